#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small text toolkit of the chat items. A word is a maximal run of characters other than
    blank, tab and line feed (a carriage return belongs to a word). */
namespace OnyrChatText
{
/** The Markdown subset of chat lines: **bold**, *italic* and `code` (monospaced, at alpha 0xd9 of
    the colour). Marks do not nest; an unclosed mark or a pair with nothing between its marks stays
    as text. Line spacing 1.3, top-left, wrapped by word. */
juce::AttributedString parseMarkdown(const juce::String& text, const juce::Font& font, juce::Colour colour);

/** The text up to (not including) the separator after its count-th word; the whole text when it
    has no more words; empty for a count of 0 or less. Separators before the first word stay. */
juce::String firstWords(const juce::String& text, int count);

/** The number of words of the text. */
int countWords(const juce::String& text);

/** The height of a bubble holding the text (no Markdown) laid out at width - 24, plus 24. */
int measureBubbleHeight(const juce::String& text, const juce::Font& font, float width);
} // namespace OnyrChatText
