#pragma once
// A rounded card of the sound check: a centred title, one bullet row per instruction and an
// optional control (a button the owner keeps) at its bottom centre. It reads its colours at every
// paint; its owner repaints it after a theme change.

#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InstructionCard : public RoundedPanelBase
{
public:
    InstructionCard(const juce::String& title, const juce::StringArray& steps);

    void setTitle(const juce::String& newTitle);
    void setSteps(const juce::StringArray& newSteps);
    /** The control at the bottom (not owned; null for none); a control is shown and added. */
    void setActionComponent(juce::Component* component);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::StringArray& getSteps() const noexcept { return steps; }
    juce::Component* getActionComponent() const noexcept { return actionComponent; }

    /** The bounds of the action control in a card of this size. */
    static juce::Rectangle<int> actionBounds(int width, int height);
    /** Where the bullet row `index` lies in a card of this size (height 0 when it no longer fits). */
    static juce::Rectangle<float> stepRowBounds(float width, float height, int stepCount, int index);

    void resized() override;
    void paintContent(juce::Graphics& g) override;

private:
    juce::String title;
    juce::StringArray steps;
    juce::Component* actionComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InstructionCard)
};
