#pragma once
// The settings overlay of the hearing-test screen: a full-height panel at the left edge with the
// tone type, calibration, speed and display of the test (four parameters of the hearing-test
// processor) and a round close button, over a dimmed backdrop that closes the overlay when
// clicked. A change of tone type or calibration moves `frequencySelectionIndex` to the matching
// row of the stimulus matrix (part-two choice kept) unless the state holds "preserveFSI".
//
// The test screen creates it hidden, keeps it at its own full size, opens it with show() and
// destroys it.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TargetRegistry;
class TessalyProcessor;

class SettingsComponent : public juce::Component,
                          public RoundedDropDownContainer::Listener,
                          public juce::AudioProcessorValueTreeState::Listener,
                          public Theme::ThemeRefreshable,
                          public LocaleListener
{
public:
    /** The round "X" of the panel: a translucent disc, brighter outline while hovered. */
    class DismissButtonLF : public KitLookAndFeel
    {
    public:
        void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    };

    /** processor may be null: the overlay then neither listens nor writes. */
    explicit SettingsComponent(TessalyProcessor* processor);
    ~SettingsComponent() override;

    TessalyProcessor* const processor;
    int panelWidth = 300;
    bool isOpen = false;
    juce::TextButton backdropButton;
    juce::TextButton dismissButton;
    DismissButtonLF dismissButtonLF;
    LabelComponent titleLabel;
    LabelComponent toneTypeLabel, calibrationLabel, speedLabel, displayLabel;
    std::unique_ptr<RoundedDropDownContainer> toneTypeDropDown, calibrationDropDown, speedDropDown, displayDropDown;
    bool isSyncing = false;

    void show();
    void hide();
    /** Each drop-down shows its parameter's value; nothing while syncing. */
    void updateSettingsFromParameters();
    /** frequencySelectionIndex = 7 (pulsed) + 14 (enhanced) + the part-two choice, unless the
        state holds "preserveFSI". */
    void updateFrequencySelectionIndex();
    void applyThemeColours();
    /** The panel, the two dismissals and the four drop-downs as demonstration targets. */
    void registerDemoTargets(TargetRegistry& registry);

    /** The row of the stimulus matrix for a tone type, a calibration and the current row. */
    static int frequencySelectionFor(int toneType, int calibration, int currentIndex);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void dropdownChanged(RoundedDropDownContainer* container, int index) override;
    void refreshThemeColours() override;
    /** Any thread: a change made elsewhere is mirrored on the message thread while open. */
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void localeChanged() override;

private:
    void setupUI();
    juce::AudioProcessorValueTreeState* tree() const;
    int integerValue(const char* parameterId) const;
    void writeNormalised(const char* parameterId, float normalised);
    void relabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsComponent)
};
