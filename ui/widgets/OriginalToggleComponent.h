#pragma once

#include "common/ParameterHandle.h"
#include "common/LocaleListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The two-segment pill switch between the unprocessed sound (left, "Original") and the
    personalised one (right, "Personal"), with a thumb that slides under the selected segment
    (16 ms timer). The toggle state is on for Personal. Bound to a boolean parameter it works in
    inverted sense: Personal writes 0 and Original 1 (the onboarding demonstration binds it to
    "bypass"). A change of the parameter from any thread is applied on the message thread and never
    written back. */
class OriginalToggleComponent : public juce::Button, public juce::Timer, public ParameterListener, public LocaleListener
{
public:
    /** With both labels empty the labels come from the language tables and follow language
        changes; otherwise they are shown as given. */
    OriginalToggleComponent(const juce::String& originalLabel = {}, const juce::String& personalLabel = {});
    ~OriginalToggleComponent() override;

    /** Called with the new state whenever it changes, whatever changed it. */
    std::function<void(bool)> onToggleStateChanged;
    /** Called with the new state only when a mouse release changed it. */
    std::function<void(bool)> onUserToggled;

    // Look settings the owner sets directly, followed by a repaint.
    float labelFontHeight = 16.0f;
    bool useCustomLabelColours = false;
    juce::Colour activeLabelColour{0xFFFFFFFFu};
    juce::Colour inactiveLabelColour{0xFFFFFFFFu};

    /** Binds the switch to a parameter by its handle, which it keeps, replacing any earlier
        binding (an empty handle binds nothing). The switch shows its value at once: the thumb
        jumps without sliding. */
    void attachToParameter(const ParameterHandle& handle);

    /** Reads the two labels from the language tables. */
    void refreshLocalizedLabels();

    /** How far in from each end of its half a label stays: a quarter of the thumb's height, so
        that the text keeps off the thumb's rounded ends. */
    float labelInset() const noexcept;
    /** The width at which both labels, in capitals at labelFontHeight, read whole at that height
        with that room at their ends; an owner with room gives the switch at least this. */
    int getWidthToShowLabels(int height) const;

    /** Both labels in the full text colour (wins over the custom colours). */
    void setUniformLabelColours(bool uniform);

    const juce::String& getOriginalLabel() const noexcept { return originalLabel; }
    const juce::String& getPersonalLabel() const noexcept { return personalLabel; }
    float getSlidePosition() const noexcept { return slidePosition; }
    float getSlideTarget() const noexcept { return slideTarget; }

    void mouseUp(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

    /** One 16 ms step of the slide. */
    void timerCallback() override;

    /** Any thread: posts the new state of the bound parameter to the message thread. */
    void parameterChanged(ParamId id, float newValue) override;

    void localeChanged() override;

private:
    juce::String originalLabel;
    juce::String personalLabel;
    bool uniformLabelColours = false;
    ParameterHandle bound;
    bool shownToggleState = false;
    float slidePosition = 0.0f;
    float slideTarget = 0.0f;
    bool updatingFromParameter = false;
    bool usesLocalisedLabels = false;
    // Made on the message thread, so that the parameter listener only copies it on other threads.
    const juce::Component::SafePointer<OriginalToggleComponent> self{this};
    // Last, so that the parameter is no longer heard once the switch starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OriginalToggleComponent)
};
