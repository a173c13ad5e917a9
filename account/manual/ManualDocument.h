#pragma once
// The pages of the user manual: which installed file stands for a language, the page shown when
// none is installed, the search script put into every page the dialog shows, the statement that
// runs a search, and the copies the dialog writes for its browser and for the system browser.

#include <juce_core/juce_core.h>

namespace ManualDocument
{
/** The manual of a language (PathConstants::getManualFileForLanguage), else the English one when
    the language is not "en", else notInstalledPage(code). */
juce::String contentForLanguage(const juce::String& code);

/** The page that says no manual is installed: the expected path of the language's file under the
    real-path product folder and a link to the online manual, in the theme's colours. */
juce::String notInstalledPage(const juce::String& code);

/** Where a language's manual page is looked for (PathConstants::getManualFileForLanguage). */
juce::File expectedManualFile(const juce::String& code);

/** A line break, a script element defining window.juceSearchManual, and a line break. */
juce::String searchScriptBlock();

/** The page with searchScriptBlock() put before every "</head>" (exact case). */
juce::String withSearchScript(const juce::String& page);

/** The statement that searches the shown page for the term, which it passes as one JavaScript
    string literal: control characters, line terminators, the quotes, the backslash and the
    characters of markup are written as \uXXXX escapes, so the page receives the term unchanged. */
juce::String searchStatement(const juce::String& term);

/** The data page shown when the copy of a manual cannot be written. */
juce::String loadErrorDataUrl(const juce::String& code);

/** The folder of the copies: this user's own (mode 0700), in the home folder's cache, created
    when missing; an empty File when it cannot be made private. */
juce::File copiesFolder();

/** "ONYRONE_UserManual_<code>_temp.html" (the embedded browser's copy) or
    "ONYRONE_UserManual_<code>.html" (the system browser's) in copiesFolder(); an empty File when
    there is no such folder or the code cannot be part of a file name. */
juce::File copyFile(const juce::String& code, bool forEmbeddedBrowser);

/** Writes the whole text as UTF-8 without byte-order mark, every line break as CR LF, replacing
    the file atomically; false when that failed. */
bool writeCopy(const juce::File& file, const juce::String& text);
} // namespace ManualDocument
