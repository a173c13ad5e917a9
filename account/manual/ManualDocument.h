#pragma once
// The pages of the user manual: which installed file stands for a language, the page shown when
// none is installed, the search script put into every page the dialog shows, the statement that
// runs a search, and the copies the dialog writes for its browser and for the system browser.
// Where the installed page cannot be read, or its copy cannot be written, the page shown says so
// at its top: what is in the way, whose it is and the command that mends it.

#include <juce_core/juce_core.h>

#include <optional>

namespace ManualDocument
{
/** What keeps the manual from being shown as it is installed, or from being copied. */
struct Trouble
{
    enum class Kind
    {
        none,
        unreadable, // the installed page cannot be read (or cannot be installed): the program's own is shown
        notCopied   // the copy for the browser cannot be written: the page is shown from memory
    };
    enum class Why
    {
        anotherUsers, // place belongs to another user (owner)
        refuses,      // place is the listener's own folder, in which nothing can be saved
        unreadable,   // place cannot be read
        notAFolder,   // something other than a folder stands where the copies' folder belongs
        unwritten     // the copy could not be written (its folder takes writes)
    };
    Kind kind = Kind::none;
    Why why = Why::unreadable;
    juce::File place;     // the file, or the folder in the way
    juce::String owner;   // place's owner by name (anotherUsers)
    juce::String command; // the command that mends it, for a terminal; empty where there is none

    bool operator==(const Trouble&) const = default;
};

/** The manual of a language (PathConstants::getManualFileForLanguage), else the English one when
    the language is not "en", else notInstalledPage(code). Where the page stands but cannot be
    read, or cannot be installed because a folder refuses, the program's own page of the language
    (as it installs it) is shown with a notice at its top, and trouble (when given) says why. */
juce::String contentForLanguage(const juce::String& code, Trouble* trouble = nullptr);

/** The page with a notice of the trouble at the start of its text (inside "docs-content" where it
    has one, else at the start of its body), in the interface language. */
juce::String withNotice(const juce::String& page, const Trouble& trouble);

/** The trouble in a message box's words: the place on a line of its own, why, then what to run
    and the command on a line of its own. */
juce::String noticeText(const Trouble& trouble);

/** Why a copy of the language's page cannot be written now (kind notCopied): the copies' folder
    that cannot be had and the folder in the way, or the copy itself. */
Trouble copyTrouble(const juce::String& code, bool forEmbeddedBrowser);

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
    characters of markup are written as \uXXXX escapes, so the page receives the term unchanged.
    With a noMatchText, a page in which the term finds nothing shows that text at its top (until
    the next search), so that a search that finds nothing says so. */
juce::String searchStatement(const juce::String& term, const juce::String& noMatchText = {});

/** What searchStatement passes: the term, and the text shown where it finds nothing (may be
    empty). */
struct SearchCall
{
    juce::String term;
    juce::String noMatchText;
};
/** The call that searchStatement wrote; nothing for any other statement. */
std::optional<SearchCall> searchCallOf(const juce::String& statement);

/** A "data:" URL that shows the page: its text percent-encoded as UTF-8, so that no character of
    it ("#", "%", "+") can end the address or change the text. */
juce::String dataUrl(const juce::String& page);
/** The page that a "data:" URL of text holds, its percent escapes decoded ("+" stays "+"). */
juce::String pageOfDataUrl(const juce::String& url);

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
