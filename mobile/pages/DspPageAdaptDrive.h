#pragma once
// The Adaptive Drive sheet: the adaptive input-leveling engine's power, the drive it has learned
// with COMMIT (into "drive") and RESET (restart the analysis), three preset slots that are not
// available yet, the TARGET % row and an ADVANCED section with BEND, GR COUNT, MAX DB and a
// monospaced readout of the analysis. While the engine is on and the page is showing, the
// readouts refresh once a second (timerCallback may be called directly). Parameter and language
// callbacks may arrive on any thread; there the page only posts.

#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include "common/ParameterModel.h"

#include <array>
#include <functional>
#include <memory>

class MobileAccordionSection;
class MobileStepperComponent;
class ProcessorModels;
class TargetRegistry;
class ToggleIconButtonComponent;

class DspPageAdaptDrive : public RoundedPanelBase,
                          public Theme::ThemeRefreshable,
                          public ParameterListener,
                          public juce::Timer
{
public:
    /** The analysis status lines in a monospaced font. */
    class AdaptMetricReadout : public juce::Component
    {
    public:
        AdaptMetricReadout();
        void paint(juce::Graphics& g) override;
        /** The height of one line for the current size and line count. */
        int lineHeight() const;

        juce::StringArray lines;
        juce::Font font;
    };

    static constexpr int kRefreshMs = 1000;

    explicit DspPageAdaptDrive(ProcessorModels& models);
    ~DspPageAdaptDrive() override;

    std::function<void()> onLayoutChanged;

    void registerDemoTargets(TargetRegistry& registry);
    void applyThemeColours();
    void refreshLocalizedText();
    void syncEnabledState(bool enabled);
    void updateAdaptiveDriveReadout();
    void updateMetricReadout();
    void configureRow(MobileStepperComponent& row, const char* descriptionKey);
    /** Folds the learned drive into "drive"; refreshes the readouts when the processor took it. */
    void commitLearnedDrive();
    /** Asks the audio path to restart the adaptive analysis from scratch. */
    void resetAnalysis();
    /** The advanced section's height for its current state at content width W. */
    int advancedSectionHeight(int contentWidth) const;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();
    void parameterChanged(ParamId id, float newValue) override;
    void timerCallback() override;

    ProcessorModels& models;
    juce::Label titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> enableButton;
    std::unique_ptr<ParameterHandle::ButtonAttachment> enableAttachment;
    juce::Label driveCaptionLabel, driveValueLabel;
    std::unique_ptr<ToggleIconButtonComponent> commitButton, resetButton;
    juce::Label commitCaptionLabel, resetCaptionLabel;
    std::array<std::unique_ptr<ToggleIconButtonComponent>, 3> presetSlotButtons;
    std::unique_ptr<MobileAccordionSection> advancedSection;
    std::unique_ptr<AdaptMetricReadout> metricReadout;
    juce::Rectangle<int> blurbBounds, presetSectionBounds, essentialsSectionBounds;
    juce::String blurbText, presetSectionTitle, essentialsSectionTitle;
    std::array<float, 5> laneValues{};
    bool laneValuesCleared = false;
    std::unique_ptr<MobileStepperComponent> targetRow, bendRow, grCountRow, maxDriveRow;

private:
    void handleDescriptionToggled(MobileStepperComponent* row, bool opened);
    void relayoutAndNotify();
    bool hasLevelingParameter() const;
    ParameterListening levelingListening; // "inputLevelingEnabled", while the page lives
    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPageAdaptDrive)
};
