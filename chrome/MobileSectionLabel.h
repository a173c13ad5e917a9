#pragma once
// Painting helpers of the phone-style cards: upper-case section titles with an optional
// right-aligned trailing text, wrapped blurb paragraphs, and a blurb's height for a width.

#include <juce_gui_basics/juce_gui_basics.h>

namespace MobileSectionLabel
{
juce::Font titleFont();
juce::Font trailingFont();
juce::Font blurbFont();

/** The title upper-cased at the left of area; the trailing text, when given, right-aligned in at
    most half of it. Returns the width the trailing text took. */
int paint(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& trailing = {});
/** The text wrapped into area, at least one line even when area is shorter. */
void paintBlurb(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);
/** The height paintBlurb needs for the text at this width (0 for no text or no width). */
int blurbHeightForWidth(const juce::String& text, int width);
/** The height of a status pill (a dot and a 12 px bold caption, wrapped, inside 10 px side and
    6 px top and bottom margins) for the text at this width (0 for no text or no width). */
int statusHeightForWidth(const juce::String& text, int width);
} // namespace MobileSectionLabel
