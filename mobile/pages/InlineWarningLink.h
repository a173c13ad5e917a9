#pragma once
// A warning sentence in the danger colour followed, in the same paragraph, by an underlined link
// that lightens while the pointer is over the component. A click anywhere on it (not dragged,
// released inside) calls onClick. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InlineWarningLink : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void()> onClick;
    juce::String message;
    juce::String linkText;
    float fontHeight = 12.0f;
    bool hovered = false;

    /** Replaces both texts and drops the cached layout. */
    void setTexts(const juce::String& newMessage, const juce::String& newLinkText);
    /** The texts laid out for a width; cached until the width moves by more than 0.5 px, the
        texts change, the size changes or the hover state flips. */
    const juce::TextLayout& layoutForWidth(float width) const;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    mutable juce::TextLayout layout;
    mutable float layoutWidth = -1.0f;
    mutable bool layoutValid = false;
};
