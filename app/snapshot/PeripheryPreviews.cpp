/*
 * Builds sets of interface widgets bound to the caller's parameter model and filled with fixed
 * demo content, and hands them over as owned components. Apart from the settings card, which
 * brings a backdrop of its own, a builder makes a PreviewBackdrop of fixed pixel size, places its
 * widgets on it and returns it. Labels are looked up while the widgets are built, so the language
 * has to be loaded before a builder is called.
 */
#include "app/snapshot/PeripheryPreviews.h"

#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "ui/widgets/HorizontalButtonWToggle.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "presets/views/PresetSettingsComponent.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "ui/widgets/SegmentedTabControl.h"
#include "ui/widgets/WaveformAdaptTimelineOverlay.h"
#include "common/LocaleForms.h"

namespace TC = TemplateConstantsV2;

namespace PeripheryPreviews
{
namespace
{
/** The theme's background with soft colour bands, for the frosted card to blur. */
class CardBackdrop : public juce::Component
{
public:
    // Takes its size from the card, so the card's own constructor must already have given it one.
    // setSize() calls resized() at once, while the card is not yet a child, so the first capture
    // sees the colour bands without the card on them.
    explicit CardBackdrop(const ParameterModel& parameters) : card(parameters)
    {
        setSize(card.getWidth(), card.getHeight());
        addAndMakeVisible(card);
    }

    void paint(juce::Graphics& g) override
    {
        const float w = (float) getWidth(), h = (float) getHeight();
        g.fillAll(TC::CorePalette::DARK_BG);
        g.setGradientFill(juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE.withAlpha(0.7f), 0.0f, 0.0f,
                                               TC::CorePalette::ACCENT_PINK.withAlpha(0.5f), w, h, false));
        g.fillEllipse(-60.0f, -40.0f, w * 0.7f, h * 0.9f);
        g.setColour(TC::CorePalette::ACCENT_PINK.withAlpha(0.45f));
        g.fillEllipse(w * 0.55f, h * 0.35f, w * 0.55f, h * 0.8f);
    }

    void resized() override
    {
        // The card gets its bounds first because the capture reads them back: the area captured
        // must be the one the card covers.
        card.setBounds(getLocalBounds());
        card.getGlassCard().captureBackgroundForArea(this, card.getBounds());
    }

private:
    PresetSettingsComponent card;
};

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::String capitals(const char* key)
{
    return TextCase::toUpperCase(text(key));
}

// The entries carry an empty juce::File, so the list can be drawn without preset files on disk.
std::vector<PresetStepperEntry> demoPresets()
{
    const char* names[] = {"Warm Studio [id=f01]",   "Bright Air [id=f02]",   "Late Night [id=f03]",
                           "Podcast Voice [id=f04]", "Concert Hall [id=f05]", "Deep Focus [id=f06]"};
    std::vector<PresetStepperEntry> entries;
    for (const char* name : names)
        entries.push_back({name, juce::File()});
    return entries;
}
} // namespace

std::unique_ptr<juce::Component> createPresetSettings(const ParameterModel& parameters)
{
    return std::make_unique<CardBackdrop>(parameters);
}

std::unique_ptr<juce::Component> createStepperTiles(const ParameterModel& parameters)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(790, 180);
    constexpr int gap = 7, top = 8, height = 164;
    int x = 8;
    // Hands out places from left to right: a call returns the bounds at x and moves x on, so the
    // order of the calls is the order on screen. Widths 160, 146, 112, 132 and 198 with four gaps
    // of 7 run from 8 to 784 of the backdrop's 790; a wider tile needs a wider backdrop.
    const auto next = [&](int width) {
        const juce::Rectangle<int> bounds(x, top, width, height);
        x += width + gap;
        return bounds;
    };

    auto& drive = backdrop->place(std::make_unique<MobileStepperComponent>(), next(160));
    drive.stepSize = 0.5f;
    drive.decimalPlaces = 1;
    drive.unitSuffix = "dB";
    drive.setLabel(capitals("stepperpreview_drive"));
    drive.attachToParameter(parameters.handle(Param::drive));
    // A fixed demo value, not a measured peak: the caption, a line break, then 1.5 with one
    // decimal in the locale's form, a plus sign and the unit.
    drive.setSecondaryValueText(
        capitals("stepperpreview_peak") + "\n"
        + LocaleForms::withUnit("+" + LocaleNumbers::shown(1.5, 1), LocaleForms::Unit::decibel));

    auto& link = backdrop->place(std::make_unique<MobileStepperComponent>(), next(146));
    link.bipolar = true;
    link.setLabel(capitals("stepperpreview_channel_link"));
    link.attachToParameter(parameters.handle(Param::ch_link));

    auto& leveling = backdrop->place(std::make_unique<MobileStepperComponent>(), next(112));
    leveling.toggleMode = true;
    leveling.setLabel(capitals("stepperpreview_leveling"));
    leveling.attachToParameter(parameters.handle(Param::inputLevelingEnabled));

    auto& shadow = backdrop->place(std::make_unique<MobileStepperComponent>(), next(132));
    shadow.segmentMode = true;
    shadow.segmentOptions = {{"F", 0.0f}, {"S", 1.0f}};
    shadow.setLabel(capitals("stepperpreview_shadow"));
    shadow.attachToParameter(parameters.handle(Param::adaptShadowAnalysisMode));
    // The tile got its bounds before it was told of its segments, so it is laid out again once
    // mode and options are set.
    shadow.resized();

    // Wide enough for the longest language's MODERN pill between its arrows.
    auto& presets = backdrop->place(std::make_unique<MobileStepperComponent>(), next(198));
    presets.attachToPresets(parameters);
    presets.setPresetBrowserSource(demoPresets(), {0, 2, 4});
    return backdrop;
}

std::unique_ptr<juce::Component> createStepperRows(const ParameterModel& parameters)
{
    // As tall as the rows with the longest language's description need (the page scrolls them).
    auto backdrop = std::make_unique<PreviewBackdrop>(390, 340);
    int y = 2;
    // Stacks the rows: a row starts at y and moves y on by its height plus 4, so the first, at 2
    // and 48 high, puts the next at 54. The stepper is moved in, so it must be fully set up before
    // the call.
    const auto place = [&](std::unique_ptr<MobileStepperComponent> stepper, int height) {
        auto& placed = backdrop->place(std::move(stepper), {0, y, 390, height});
        y += height + 4;
        return &placed;
    };

    auto drive = std::make_unique<MobileStepperComponent>();
    drive->stepSize = 0.5f;
    drive->decimalPlaces = 1;
    drive->unitSuffix = "dB";
    drive->setRowLayout(true);
    drive->setLabel(text("stepperpreview_drive"));
    drive->attachToParameter(parameters.handle(Param::drive));
    drive->setSecondaryValueText(text("stepperpreview_auto"));
    drive->setRowDescription(text("stepperpreview_drive_description"));
    place(std::move(drive), 48);

    auto output = std::make_unique<MobileStepperComponent>();
    output->decimalPlaces = 1;
    output->unitSuffix = "dB";
    output->setRowLayout(true);
    output->setLabel(text("stepperpreview_output"));
    output->attachToParameter(parameters.handle(Param::output));
    output->setRowDescription(text("stepperpreview_output_description"));
    output->expanded = true;
    // The description wraps differently in each language, so its height is measured at the row's
    // 390 less 24. A text 30.4 high gives 48 + 31 + 4 + 8 = 91, no layout gives 56. This has to
    // come before the move below, which leaves output empty.
    const auto* layout = output->rowDescriptionLayoutForWidth(390.0f - 24.0f);
    place(std::move(output), 48 + (layout != nullptr ? (int) std::ceil(layout->getHeight()) + 4 : 0) + 8);

    auto dual = std::make_unique<MobileStepperComponent>();
    dual->setRowLayout(true);
    dual->setDualToggleLabels(text("stepperpreview_leveling"), text("stepperpreview_peak_gate"));
    dual->setDualToggleParameters(parameters.handle(Param::inputLevelingEnabled),
                                  parameters.handle(Param::adaptPeakGateMode));
    place(std::move(dual), 48);

    auto presets = std::make_unique<MobileStepperComponent>();
    presets->attachToPresets(parameters);
    presets->presetRowTitle = capitals("stepperpreview_limiter_preset");
    presets->setPresetBrowserSource(demoPresets(), {0, 2, 4});
    presets->setPresetRowLayout(true);
    // Takes what is left of the 340, less 2 at the bottom. With an output row of 91, y is 201 here
    // and the row gets 137; once y passes 242 the minimum of 96 applies.
    place(std::move(presets), std::max(340 - y - 2, 96));
    return backdrop;
}

std::unique_ptr<juce::Component> createTabRow()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(300, 32);
    auto& tabs = backdrop->place(std::make_unique<SegmentedTabControl>());
    auto& locale = LocaleManager::getInstance();
    tabs.setTabs({locale.getString("audiolibrary_tab_playlists"), locale.getString("audiolibrary_tab_folders"),
                  locale.getString("audiolibrary_tab_songs")});
    tabs.setSelectedIndex(1);
    return backdrop;
}

std::unique_ptr<juce::Component> createNestedTogglePill()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(160, 40);
    auto pill = std::make_unique<HorizontalButtonWToggle>(LocaleManager::getInstance().getString("topbarpanel_reset"));
    pill->setClickingTogglesState(false);
    pill->setMainIconFromSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<path fill=\"#FFFFFF\" d=\"M12 5V2L7 6l5 4V7a5 5 0 1 1-5 5H5a7 7 0 1 0 7-7z\"/></svg>");
    pill->setNestedToggle(true, HorizontalButtonWToggle::ChevronMode);
    pill->fontSize = 14.0f;
    // Inset by 4 on all sides: 4 + 152 + 4 fills the backdrop's 160, and 4 + 32 + 4 its 40.
    backdrop->place(std::move(pill), {4, 4, 152, 32});
    return backdrop;
}

std::unique_ptr<juce::Component> createAdaptStrip(const ParameterModel& parameters, AdaptiveStateFeed& feed)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(1200, 400);
    auto& overlay = backdrop->place(std::make_unique<WaveformAdaptTimelineOverlay>(&parameters, &feed, 1));
    overlay.setAdvancedShown(true);
    return backdrop;
}
} // namespace PeripheryPreviews
