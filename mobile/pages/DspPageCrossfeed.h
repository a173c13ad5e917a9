#pragma once
// The crossfeed page of the Sound page's bottom sheet: the crossfeed power toggle and title, a
// blurb, three factory preset buttons (NATURAL, LUMBREL, DEFAULT) and below them the crossfeed
// panel, which the host owns and hands over with setCrossfeedPanel. Without a crossfeed tree the
// page stays inert. Language changes may arrive on any thread; there the page only posts.

#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include "common/ParameterModel.h"

#include <array>
#include <functional>
#include <memory>

class HorizontalButton;
class MobileCrossfeedPanel;
class TargetRegistry;
class ToggleIconButtonComponent;

class DspPageCrossfeed : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    /** One factory preset: its button and tooltip keys, its file and the file used without it. */
    struct FactoryPreset
    {
        const char* buttonKey;
        const char* tooltipKey;
        const char* classicFile;
        const char* fallbackTooltipKey;
        const char* fallbackFile;
    };
    static const std::array<FactoryPreset, 3> kCrossfeedPresets;

    /** FACTORY/CROSSFEED of the shared crossfeed preset folder. */
    static juce::File factoryFolder();
    /** Writes the embedded factory preset files that are missing from the factory folder. */
    static void installMissingFactoryPresets();

    explicit DspPageCrossfeed(const ParameterModel* parameters);
    ~DspPageCrossfeed() override;

    std::function<void()> onLayoutChanged;

    void setCrossfeedPanel(MobileCrossfeedPanel* panel);
    /** Highlights and applies factory preset 0, 1 or 2; the highlighted one again clears the
        highlight and changes nothing. */
    void selectPreset(int index);
    void refreshLocalizedText();
    void registerDemoTargets(TargetRegistry& registry);
    /** The height the page needs at this width. */
    int preferredHeight(int width) const;

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();
    void resized() override;

    juce::Rectangle<int> blurbBounds, presetSectionBounds;
    juce::String blurbText, presetSectionText;
    /** Null without parameters or without a crossfeed tree among them. */
    const ParameterModel* const parameters;
    juce::Label titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> powerToggle;
    std::unique_ptr<ParameterHandle::ButtonAttachment> powerAttachment;
    juce::Component::SafePointer<MobileCrossfeedPanel> crossfeedPanel;
    std::array<std::unique_ptr<HorizontalButton>, 3> presetButtons;
    int selectedPreset = -1;
    std::array<int, 3> presetButtonWidths{};
    float presetFontSize = 0.0f;
    int measuredWidth = -1;

private:
    void applyPresetFile(const juce::File& file);
    void measurePresetButtons(int contentWidth);
    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPageCrossfeed)
};
