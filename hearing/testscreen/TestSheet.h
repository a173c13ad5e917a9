#pragma once
// What the test screen's side sheets share (the settings overlay and the manual audition panel):
// the sheet's width, its painting over a backdrop, and the four test-setting drop-downs with their
// captions, items and parameters.

#include <juce_gui_basics/juce_gui_basics.h>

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
enum class Setting
{
    ToneType,
    Calibration,
    Speed,
    Display
};
inline constexpr Setting allSettings[] = {Setting::ToneType, Setting::Calibration, Setting::Speed, Setting::Display};

/** The caption's localisation key ("settings_tone_type", ...). */
const char* captionKey(Setting setting) noexcept;
/** The localised items, in index order. */
juce::StringArray items(Setting setting);
/** The hearing-test parameter the setting writes. */
const char* parameterId(Setting setting) noexcept;
/** The highest item index (3, 1, 3, 2). */
int lastIndex(Setting setting) noexcept;
/** The caption and the items in the current language; the chosen item stays chosen. */
void relabel(LabelComponent& caption, RoundedDropDownContainer& dropDown, Setting setting);
} // namespace TestSheet
