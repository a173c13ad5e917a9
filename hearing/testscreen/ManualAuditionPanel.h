#pragma once
// The manual audition sheet of the test screen: at the left edge, over a dimmed backdrop that
// closes it, it offers the test's tone type, calibration, speed and display (chosen through the
// test session, which writes them), the ear, the frequencies that have a loaded stimulus for that ear,
// a target level with -1/+1 steps, and PLAY. Four lines tell the chosen frequency, the stimulus
// that will sound, its file's rate beside the host's, and the selected headphone.
//
// The sheet plays nothing itself: PLAY hands frequency, ear and level to the test screen through
// onPlayRequested. Closing it restores nothing.
//
// Threads: everything on the message thread except frequencySelectionChanged, which only posts.

#include "common/LocaleListener.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "services/hearing/engine/TestSetting.h"
#include "hearing/testscreen/TestScreenSheets.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class HearingTestSession;
class TargetRegistry;
class TessalyProcessor;

class ManualAuditionPanel : public AuditionSheet,
                            public RoundedDropDownContainer::Listener,
                            public TestSettingsListener,
                            private LocaleListener,
                            private juce::Timer
{
public:
    /** The round "X", the same as the settings sheet's. */
    using DismissButtonLF = SettingsComponent::DismissButtonLF;

    /** processor may be null (and so may its test session): the sheet then writes and reads
        nothing. */
    explicit ManualAuditionPanel(TessalyProcessor* processor);
    ~ManualAuditionPanel() override;

    /** Opens the sheet: the controls take the current settings and ear without writing them back. */
    void show() override;
    /** Closes the sheet like its backdrop and close button. */
    void dismiss() override;
    bool isShown() const noexcept { return isOpen.load(); }
    void registerDemoTargets(TargetRegistry& registry) override;

    /** The highest target level for a frequency: its "maximum_output" in the state's
        "maximum_outputs_original", 100 without one. */
    float maximumLevelFor(int frequencyHz) const;
    /** The frequency of the selected list item; 0 when the list is empty. */
    int getSelectedFrequency() const;

    RoundedDropDownContainer* getToneTypeDropdown() noexcept { return toneTypeDropdown.get(); }
    RoundedDropDownContainer* getCalibrationDropdown() noexcept { return calibrationDropdown.get(); }
    RoundedDropDownContainer* getSpeedDropdown() noexcept { return speedDropdown.get(); }
    RoundedDropDownContainer* getDisplayDropdown() noexcept { return displayDropdown.get(); }
    RoundedDropDownContainer* getFrequencyDropdown() noexcept { return frequencyDropdown.get(); }
    HorizontalButton& getEarToggle() noexcept { return earToggle; }
    juce::TextEditor& getTargetDbEditor() noexcept { return targetDbEditor; }
    HorizontalButton& getMinusButton() noexcept { return dbMinusButton; }
    HorizontalButton& getPlusButton() noexcept { return dbPlusButton; }
    HorizontalButton& getPlayButton() noexcept { return playButton; }
    juce::TextButton& getDismissButton() noexcept { return dismissButton; }
    juce::TextButton& getBackdropButton() noexcept { return backdropButton; }
    const LabelComponent& getTitleLabel() const noexcept { return titleLabel; }
    const LabelComponent& getFrequencyLabel() const noexcept { return frequencyLabel; }
    const LabelComponent& getLoadedSampleLabel() const noexcept { return loadedSampleLabel; }
    const LabelComponent& getSampleRateLabel() const noexcept { return sampleRateLabel; }
    const LabelComponent& getHeadphoneLabel() const noexcept { return headphoneLabel; }
    int getPanelWidth() const noexcept { return panelWidth; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Any thread: a new frequency selection while open rebuilds the list on the message thread. */
    void frequencySelectionChanged() override;
    void refreshThemeColours() override;
    void dropdownChanged(RoundedDropDownContainer* dropdown, int index) override;
    /** Every 500 ms while open: a host rate that moved by more than 1 Hz is shown. */
    void timerCallback() override;

private:
    void localeChanged() override;
    void setupLabel(LabelComponent& label, const juce::String& text, float fontHeight, int styleFlags);
    void updateFrequencyDropdown();
    void adjustTargetDb(float step);
    void updateInfoLabels();
    void setEarText();
    void setEar(bool right);
    void requestPlay();
    /** The first FD sample number with this frequency for the chosen ear; -1 when none. */
    int firstSampleFor(int frequencyHz) const;
    juce::String earWord() const;
    void relabel();
    /** The four setting drop-downs, in the order of the settings. */
    std::array<RoundedDropDownContainer*, 4> settingDropdowns() const;

    TessalyProcessor* processor;
    HearingTestSession* session;
    std::atomic<bool> isOpen{false};
    int panelWidth = 300;
    double lastHostSampleRate = 0.0;
    juce::TextButton backdropButton;
    LabelComponent titleLabel, frequencyLabel, loadedSampleLabel, sampleRateLabel, headphoneLabel, toneTypeLabel,
        calibrationLabel, speedLabel, displayLabel;
    std::unique_ptr<RoundedDropDownContainer> toneTypeDropdown, calibrationDropdown, speedDropdown, displayDropdown;
    HorizontalButton earToggle{juce::String()};
    std::unique_ptr<RoundedDropDownContainer> frequencyDropdown;
    LabelComponent targetDbLabel;
    juce::TextEditor targetDbEditor;
    HorizontalButton dbMinusButton{"-"}, dbPlusButton{"+"}, playButton{juce::String()};
    juce::TextButton dismissButton;
    DismissButtonLF dismissLookAndFeel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ManualAuditionPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ManualAuditionPanel)
};
