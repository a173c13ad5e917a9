#pragma once
// The advanced desktop editor's panel for the post-DSP correction EQ (the headphone correction at
// the end of the chain): the filter topology with its FIR and SOS option rows, gain and mix knobs,
// a status line naming the loaded correction and the readiness of its impulse response, the
// import and clear buttons, a preview graph of the curve and the designed filter, and the graph
// host with its visual views.
//
// Import: a .csv file is checked first (validateCsvFile); every accepted file goes to the
// processor, which parses and stores it in "postdsp_curve_blob". The chooser is asynchronous and
// its completion handler can be called directly. Message thread.

#include "desktop/PostDSPEQCsvCheck.h"
#include "common/LocaleListener.h"
#include "desktop/PostDSPEQGraphHost.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RotaryKnobContainer.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CustomErrorDialog;
class CustomNotificationDialog;
class DisplaySampleRing;
class FilterGraphPanel;
class PostDSPEQProcessor;
class TargetRegistry;

class PostDSPEQPanel : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    /** A titled option row that hosts one control at a time. */
    class SettingRow : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        SettingRow();
        /** Hides the control hosted before (when another), shows and adds this one. */
        void hostControl(juce::Component* control, const juce::String& titleText, const juce::String& tooltip);
        void resized() override;
        LabelComponent title;
        juce::Component* hosted = nullptr;
    };

    PostDSPEQPanel(const ParameterModel& parameters, const StateModel& state, PostDSPEQProcessor& processor,
                   DisplaySampleRing* displayRing);
    ~PostDSPEQPanel() override;

    void openCsvChooser();
    /** What the chooser's completion does with the chosen file (empty for a cancelled dialog). */
    void handleChosenFile(const juce::File& file);
    void showImportError(const juce::String& message);
    void showImportNotification(const juce::String& title, const juce::String& message);
    void refreshStatus();
    void updateCurvePreview();
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void paint(juce::Graphics& g) override;
    void refreshThemeColours() override;
    /** Relabels the panel and its graph host in the current language. */
    void localeChanged() override;

    /** Counts full layouts, so a test can tell a relayout from none. */
    int layoutCount = 0;

    const ParameterModel& parameters;
    const StateModel& state;
    PostDSPEQProcessor& postDspEqProcessor;
    std::shared_ptr<juce::FileChooser> activeChooser;
    std::unique_ptr<CustomErrorDialog> errorDialog;
    std::unique_ptr<CustomNotificationDialog> notificationDialog;

    LabelComponent titleLabel;
    HorizontalButton topologyButton;
    HorizontalButton firPhaseButton;
    HorizontalButton sosSpacingButton;
    RoundedDropDownContainer firSizeSelector;
    RoundedDropDownContainer sosRateSelector;
    std::unique_ptr<SettingRow> filterTypeRow, primaryOptionRow, secondaryOptionRow;
    juce::Label statusLabel;
    HorizontalButton importButton;
    HorizontalButton clearButton;
    std::unique_ptr<RotaryKnobContainer> gainKnob, mixKnob;
    std::unique_ptr<ToggleIconButtonComponent> powerToggle;
    std::unique_ptr<FilterGraphPanel> graphPanel;
    std::unique_ptr<PostDSPEQGraphHost> graphHost;

private:
    juce::String text(const char* key) const;
    void applyButtonTexts();

    bool rowsShowSos = false;

    std::vector<std::unique_ptr<ParameterHandle::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<ParameterHandle::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ParameterHandle::ComboBoxAttachment>> comboAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PostDSPEQPanel)
};

/** The magnitude response of an impulse response (the preview graph's rule). */
void computeIRFrequencyResponse(const std::vector<float>& impulseResponse, float sampleRate,
                                std::vector<float>& frequenciesHz, std::vector<float>& magnitudesDb);
