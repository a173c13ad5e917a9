#pragma once

#include "assistant/transcript/ChatItemComponent.h"

/** A chat line ("text"): a bubble of the sender's colours holding the resolved text with its
    Markdown marks; the assistant's and the system's lines type their words in while they reveal.
    A right click offers "Copy". */
class TextItemComponent : public ChatItemComponent
{
public:
    int getPreferredHeight(int width) override;
    void itemChanged() override;
    void styleChanged() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /** The text as resolved, marks included, and what shows of it at the current reveal time. */
    const juce::String& getText() const noexcept { return text; }
    juce::String getShownText() const;

    /** The context menu's answer: 1 copies the text to the clipboard. */
    void handleMenuResult(int result);

private:
    juce::String text;
    int wordCount = 0;
};

/** The assistant's working bubble ("generating"): lines of progress text, the newest one typed in
    when it arrives, above a typing indicator while the item is live. */
class GeneratingItemComponent : public ChatItemComponent
{
public:
    int getPreferredHeight(int width) override;
    void itemChanged() override;
    void styleChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& event) override;

    const juce::StringArray& getLines() const noexcept { return lines; }
    bool isShowingDot() const noexcept { return showDot; }
    const std::vector<juce::Rectangle<int>>& getBubbles() const noexcept { return bubbles; }
    juce::Rectangle<int> getDotBounds() const noexcept { return dotBounds; }
    /** The part of line i that shows now, and the opacity of its bubble. */
    juce::String shownLine(int index, float& opacity) const;

private:
    void layoutBubbles(int width);

    juce::StringArray lines;
    std::vector<juce::Rectangle<int>> bubbles;
    juce::Rectangle<int> dotBounds;
    int shownLineCount = 0;
    bool showDot = true;
    int totalHeight = 0;
};

namespace ChatTyping
{
/** The words of a typed line that show `elapsed` seconds into its reveal: none before 0.045 s,
    then one more every 0.015 s, at most all of them. */
int wordsShownAt(double elapsed, int wordCount);
} // namespace ChatTyping
