#pragma once
// The overlay at the end of part one of the hearing test: the listener either picks the part-two
// frequency sets with three tick boxes and resumes into part two, or concludes the test with the
// part-one results. Resume writes the part-two parameters and hands over (onPartTwoReady);
// conclude runs the shared conclusion and reports the test id (onTestConcluded).

#include "common/LocaleListener.h"
#include "ui/dialogs/TYAppDesLookAndFeel.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;
class TessalyProcessor;

/** The line's app look whose empty tick box is outlined in the primary text colour at 80 %. */
class InvertingTickBoxLookAndFeel : public TYAppDesLookAndFeel
{
public:
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

class StandaloneSuccessPartOneView : public juce::Component,
                                     public juce::Button::Listener,
                                     public Theme::ThemeRefreshable,
                                     public LocaleListener
{
public:
    explicit StandaloneSuccessPartOneView(TessalyProcessor* processor);
    ~StandaloneSuccessPartOneView() override;

    std::function<void()> onPartTwoReady;
    std::function<void(const juce::String&)> onTestConcluded;

    /** The part-two choice 0 to 6 of the three tick boxes (all three give 0, like none). */
    static int frequencyChoice(bool bark, bool erb, bool lows) noexcept;
    /** "frequencySelectionIndex" 0 to 27: the choice, + 7 for a pulsed tone (tone types 1 and 3),
        + 14 for enhanced calibration. */
    static int frequencySelectionIndex(int choice, int toneType, int calibrationType) noexcept;

    void buttonClicked(juce::Button* button) override;
    void updateResumeControlsVisibility();
    /** The view, resume and conclude, and the three part-two tick boxes. */
    void registerDemoTargets(TargetRegistry& registry);

    juce::ToggleButton& getBarkToggle() noexcept { return barkToggle; }
    juce::ToggleButton& getErbToggle() noexcept { return erbToggle; }
    juce::ToggleButton& getLowsToggle() noexcept { return lowsToggle; }
    HorizontalButton& getResumeButton() noexcept { return resumeButton; }
    HorizontalButton& getConcludeButton() noexcept { return concludeButton; }
    const LabelComponent& getOptionsLabel() const noexcept { return optionsLabel; }
    const LabelComponent& getCustomizeHintLabel() const noexcept { return customizeHintLabel; }
    TYCustomErrorDialog* getErrorDialog() const noexcept { return errorDialog.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    void resume();
    void conclude();
    void setStatus(const char* key);
    void relabel();
    /** Holds or gives back the part-two choices while a conclusion runs. */
    void setChoicesHeld(bool held);

    TessalyProcessor* processor;
    LabelComponent titleLabel, descriptionLabel, optionsLabel;
    HorizontalButton resumeButton{{}};
    HorizontalButton concludeButton{{}};
    InvertingTickBoxLookAndFeel tickBoxLookAndFeel;
    juce::ToggleButton barkToggle, erbToggle, lowsToggle;
    LabelComponent customizeHintLabel;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    bool concluding = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(StandaloneSuccessPartOneView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneSuccessPartOneView)
};
