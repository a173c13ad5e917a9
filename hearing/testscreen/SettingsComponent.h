#pragma once
// The settings overlay of the hearing-test screen: a full-height panel at the left edge with the
// tone type, calibration, speed and display of the test (chosen through the test session, which
// writes them) and a round close button, over a dimmed backdrop that closes the overlay when
// clicked. A change of tone type or calibration moves the frequency selection to the matching row of
// the stimulus matrix (part-two choice kept) unless a resume's preserved selection stands.
//
// The test screen creates it hidden, keeps it at its own full size, opens it with show() and
// destroys it.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "services/hearing/engine/TestSetting.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class HearingTestSession;
class TargetRegistry;
class TessalyProcessor;

class SettingsComponent : public juce::Component,
                          public RoundedDropDownContainer::Listener,
                          public TestSettingsListener,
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

    /** processor may be null (and so may its test session): the overlay then neither listens nor
        writes. */
    explicit SettingsComponent(TessalyProcessor* processor);
    ~SettingsComponent() override;

    TessalyProcessor* const processor;
    HearingTestSession* const session;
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
    /** Each drop-down shows its setting; nothing while syncing. */
    void updateSettingsFromParameters();
    void applyThemeColours();
    /** The panel, the two dismissals and the four drop-downs as demonstration targets. */
    void registerDemoTargets(TargetRegistry& registry);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void dropdownChanged(RoundedDropDownContainer* container, int index) override;
    void refreshThemeColours() override;
    /** Any thread: a change made elsewhere is mirrored on the message thread while open. */
    void testSettingChanged(TestSetting setting) override;
    void localeChanged() override;

private:
    void setupUI();
    void relabel();
    /** The four drop-downs, in the order of the settings. */
    std::array<RoundedDropDownContainer*, 4> settingDropDowns() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsComponent)
};
