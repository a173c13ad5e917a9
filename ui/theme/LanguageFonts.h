#pragma once
// The typefaces the texts of each language are drawn in.
//
// JUCE draws every text whose font names no family of its own (the default sans-serif placeholder)
// in one typeface of the default look-and-feel, and on Linux it neither finds the font
// collections (.ttc) that hold the CJK faces nor falls back to another face for a character the
// typeface lacks. Here the default look-and-feel hands out typefaces of our own: the language's
// face ("Noto Sans CJK JP" for Japanese, "DejaVu Sans", a Latin and Cyrillic face, for the other
// six), followed by the faces of the other scripts for any character the first one lacks (a name
// written in another script, the language picker's own names). Faces are found through
// fontconfig, in regular, bold, italic and bold italic.
//
// The typefaces stay the same objects across language changes (only their faces change), so a
// font a view keeps from before a change draws in the new language's face as well.
//
// The Japanese tables carry a hair space (U+200A) wherever a line may break; these typefaces draw
// it without width, and apply makes sure the C library counts it as a space (a UTF-8 character
// type), since JUCE breaks lines only where it sees one.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LocaleManager;

namespace LanguageFonts
{
/** The family of the language's own face: "Noto Sans CJK JP" for "jp", "DejaVu Sans" for the
    other codes. The code is compared ignoring case. */
juce::String familyFor(const juce::String& languageCode);

/** A typeface drawing from the language's own face only (withFallbacks false), or from it and the
    faces behind it; null when the language's own face is not installed. A character that none of
    its faces has gets glyph number 0 and no width from getGlyphPositions. */
juce::Typeface::Ptr createTypeface(const juce::String& languageCode, bool bold, bool italic, bool withFallbacks);

/** Draws every text of the default sans-serif typeface in the language's faces from now on:
    installs the look-and-feel that hands them out as the default (the first time), switches the
    faces, drops JUCE's cached typefaces and glyphs and repaints every window; gives the process a
    UTF-8 character type when it has another. Message thread. */
void apply(const juce::String& languageCode);

/** The code last given to apply, lower-cased; empty before the first. */
juce::String currentLanguage();

/** Applies the manager's current language now, and every language it loads from now on, at the
    moment it loads it (before any view relabels itself). Message thread; calling it again is
    harmless. */
void follow(LocaleManager& locales);

/** Decides about the message boxes that JUCE's own components open through the default
    look-and-feel (the device selector's warning when a device cannot open): true when it told
    the listener itself, so that JUCE's box is never shown; false leaves the box to JUCE. */
using AlertHandler = std::function<bool(const juce::String& title, const juce::String& message)>;

/** Installs the handler (an empty one removes it). It takes effect once apply has installed the
    look-and-feel. Message thread. */
void setAlertHandler(AlertHandler handler);
} // namespace LanguageFonts
