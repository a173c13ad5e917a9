#pragma once
// What the test screen's side sheets share (the settings overlay and the manual audition panel):
// the sheet's width, its painting over a backdrop, and the four test-setting drop-downs with their
// captions and items (the settings themselves are the test session's, TestSetting).

#include "services/hearing/engine/TestSetting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

class LabelComponent;
class RoundedDropDownContainer;

namespace TestSheet
{
/** The sheet's width for a host of this width: a third of it, at least 300 px. */
inline int widthFor(int hostWidth) noexcept
{
    return std::max(300, hostWidth / 3);
}

/** Fills the area right of the sheet with the backdrop, then the sheet: rounded body, gradient
    border (purple, magenta, light pink) and a faint magenta glow from its centre. */
void paint(juce::Graphics& g, int width, int height, int sheetWidth, juce::Colour backdrop);

/** The four test settings the sheets edit, in their order on the sheet. */
using Setting = TestSetting;
inline constexpr const auto& allSettings = allTestSettings;

/** A sheet's four setting drop-downs, in the order of the settings (allTestSettings). */
using SettingDropDowns = std::array<RoundedDropDownContainer*, std::size(allTestSettings)>;
/** The setting whose drop-down this is; none for another component. */
std::optional<Setting> settingOf(const juce::Component* dropDown, const SettingDropDowns& dropDowns) noexcept;

/** The caption's localisation key ("settings_tone_type", ...). */
const char* captionKey(Setting setting) noexcept;
/** The localised items, in index order. */
juce::StringArray items(Setting setting);
/** The caption and the items in the current language; the chosen item stays chosen. */
void relabel(LabelComponent& caption, RoundedDropDownContainer& dropDown, Setting setting);
} // namespace TestSheet
