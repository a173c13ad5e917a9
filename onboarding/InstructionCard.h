#pragma once
// A rounded card of the sound check: a centred title, one bullet row per instruction and an
// optional control (a button the owner keeps) at its bottom centre. It reads its colours at every
// paint; its owner repaints it after a theme change.
//
// The texts wrap at word boundaries. A title too wide for one line takes a second one, and an
// instruction longer than a row's two lines makes its row taller, as far as the card has room above
// its control; where even that is not enough, the title and instructions are set a size or two
// smaller (down to 12 px for instructions), so that every word can still be read; a word too
// long for a line even then breaks where the line ends.

#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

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

    /** Where the title and the bullet rows lie in the card at its current size, and the font sizes
        they are set in (a row of height 0 no longer fits). */
    struct TextPlacement
    {
        float titleFontHeight = 18.0f;
        juce::Rectangle<float> titleArea;
        float stepFontHeight = 16.0f;
        std::vector<juce::Rectangle<float>> rows;
    };
    TextPlacement layoutTexts() const;

    /** How tall a text is when wrapped at word boundaries into `width` in `font`. */
    static float wrappedHeight(const juce::String& text, const juce::Font& font, float width);

    void resized() override;
    void paintContent(juce::Graphics& g) override;

private:
    juce::String title;
    juce::StringArray steps;
    juce::Component* actionComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InstructionCard)
};
