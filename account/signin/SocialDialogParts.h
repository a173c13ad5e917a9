#pragma once
// What the social sign-in's dialogs (phone, notice, claim) share: texts, heights, button colours and the button pair.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SocialDialogParts
{
/** The key's text in the current language. */
juce::String text(const char* key);

/** Replaces the button's text, and repaints it, only when it differs. */
void setButtonTextIfChanged(juce::Button& button, const juce::String& newText);

/** The height, rounded up, of the text laid out top-left with word wrapping at the width. */
int measuredHeight(const juce::String& text, const juce::Font& font, int width);

/** The bright placeholder colour on a dark card; on a light card (where white would not show)
    the theme's text colour, dimmed. */
juce::Colour placeholderColour();

/** Text colours of a pill button: off in Text::PRIMARY, on in CorePalette::ACCENT_PINK. */
void applyPillButtonColours(juce::TextButton& button);

/** Makes dialog a visible child of host, width by height (neither below 0) and centred, in
    front with the keyboard focus and always on top. */
void presentOnTop(juce::Component& host, juce::Component& dialog, int width, int height);

/** After a language change (on any thread): posts relabel to the message thread, where it runs
    only while the dialog still exists and has a parent. */
void relabelWhenStillShown(juce::Component& dialog, std::function<void()> relabel);

/** Two buttons side by side in row: each (min(row width, maxWidth) - gap) / 2 wide, gap apart,
    the pair centred, left first. */
void placeButtonPair(juce::Rectangle<int> row, int maxWidth, int gap, juce::Component& left, juce::Component& right);
} // namespace SocialDialogParts
