#include "account/manual/ManualDocument.h"

#include "common/AppConstants.h"
#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/PathText.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Css.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TC = TemplateConstantsV2;

namespace ManualDocument
{
namespace
{
juce::String htmlEscaped(const juce::String& text)
{
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

/** A path, or a command that quotes its paths, as the page shows it in code: a line may break
    between the command's words and after the slashes of a path, never inside the name of a
    folder, one with spaces in it included; what is copied from the page is the text itself (the
    break hints and the spans copy as nothing). The page's search finds each folder's name. */
juce::String pathsHtml(const juce::String& text, bool wholeIsPath)
{
    juce::String out, name;
    const auto endName = [&out, &name] {
        if (name.containsChar(' '))
            out << "<span style=\"white-space: nowrap;\">" << htmlEscaped(name) << "</span>";
        else
            out << htmlEscaped(name);
        name.clear();
    };
    bool inPath = wholeIsPath;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"' && !wholeIsPath)
        {
            endName();
            out << "&quot;";
            inPath = !inPath;
        }
        else if (!inPath)
            out << htmlEscaped(juce::String::charToString(c));
        else if (c == '/')
        {
            endName();
            out << "/<wbr>";
        }
        else
            name += c;
    }
    endName();
    return out;
}

juce::String css(const juce::Colour& colour)
{
    return TC::toCssHex(colour);
}

juce::String manualTitle()
{
    return juce::String(AppConstants::applicationName) + " User Manual";
}

constexpr juce::int64 maxPageBytes = 64 * 1024 * 1024;

// Where the copies are kept, in the home folder.
constexpr const char* copiesFolderPath = ".cache/tessaly/manual";

/** The text of a regular file; why says what kept it from being read. */
juce::String loadIfFile(const juce::File& file, RegularFile::Refusal& why)
{
    // A regular file only, read without waiting (the manual folder is the listener's to change).
    juce::String text;
    why = RegularFile::probe(file, maxPageBytes);
    if (why == RegularFile::Refusal::none && !RegularFile::readText(file, maxPageBytes, text))
        why = RegularFile::Refusal::failed;
    return text;
}

juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The owner of what stands at the path, by name (its number where the system names none). */
juce::String ownerOf(const juce::File& path)
{
    struct stat info
    {};
    if (::stat(path.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    if (const auto* entry = ::getpwuid(info.st_uid); entry != nullptr && entry->pw_name != nullptr)
        return juce::String::fromUTF8(entry->pw_name);
    return juce::String((int) info.st_uid);
}

/** The trouble of a place: another user's (with its owner and the command that gives it back),
    else the listener's own that takes no writes (with the command that opens it again) where
    refuses says so, else one that cannot be read. */
Trouble troubleAt(Trouble::Kind kind, const juce::File& place, bool refuses)
{
    Trouble trouble;
    trouble.kind = kind;
    trouble.place = place;
    if (StoredFile::belongsToAnotherUser(place))
    {
        trouble.why = Trouble::Why::anotherUsers;
        trouble.owner = ownerOf(place);
        trouble.command = PathText::mendCommand(place, true);
    }
    else if (refuses)
    {
        trouble.why = Trouble::Why::refuses;
        trouble.command = PathText::mendCommand(place, false);
    }
    return trouble;
}

/** Why the page at the path cannot be read: the nearest folder above it that cannot be entered,
    else the file itself. */
Trouble unreadableTrouble(const juce::File& file)
{
    for (auto folder = file.getParentDirectory(); folder.getFullPathName().isNotEmpty();
         folder = folder.getParentDirectory())
    {
        if (folder.isDirectory()
            && ::faccessat(AT_FDCWD, folder.getFullPathName().toRawUTF8(), R_OK | X_OK, AT_EACCESS) != 0)
            return troubleAt(Trouble::Kind::unreadable, folder, false);
        if (folder.getParentDirectory() == folder)
            break;
    }
    return troubleAt(Trouble::Kind::unreadable, file, false);
}

/** The program's own page of the language, as it installs it (the English one for a code it has
    no page of). */
juce::String embeddedPage(const juce::String& code)
{
    auto page = EmbeddedResource::text("Tessaly_UserManual_" + code + "_Embed_html");
    return page.isNotEmpty() ? page : EmbeddedResource::text("Tessaly_UserManual_en_Embed_html");
}

// The script put into every page: searchManual(term) marks the term's matches (a pattern, any
// case) in the text under the "docs-content" element (else the body) and returns the number of
// text nodes with a match; clearHighlights() takes every mark out again. (Raw text: the
// backslashes are the script's own.)
const char* const searchScript = R"JS(<script>
(function () {
  function clearNoMatch() {
    var notice = document.getElementById('juce-search-none');
    if (notice) notice.parentNode.removeChild(notice);
  }
  function showNoMatch(text) {
    var notice = document.createElement('div');
    notice.id = 'juce-search-none';
    notice.setAttribute('role', 'status');
    notice.textContent = text;
    // The first thing of the page, above its first heading (which moves down for it), and kept
    // in view while the page scrolls.
    notice.style.cssText = 'position: sticky; top: 0; margin: 0 0 16px 0; padding: 10px 32px; font-weight: 600; ' +
      'background: #3a2a55; color: #ffffff; border-bottom: 2px solid #8a6ae6; z-index: 10;';
    document.body.insertBefore(notice, document.body.firstChild);
  }
  function clearHighlights() {
    clearNoMatch();
    var marks = document.querySelectorAll('mark');
    for (var i = 0; i < marks.length; ++i) {
      var mark = marks[i];
      var parent = mark.parentNode;
      parent.replaceChild(document.createTextNode(mark.textContent), mark);
      parent.normalize();
    }
  }
  function searchManual(term, noMatch) {
    clearHighlights();
    if (!term) return 0;
    var root = document.querySelector('.docs-content') || document.body;
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, null);
    var nodes = [];
    while (walker.nextNode()) nodes.push(walker.currentNode);
    var pattern = new RegExp(term, 'gi');
    var count = 0;
    nodes.forEach(function (node) {
      // The page marks where a Japanese line may break with a zero-width space: a term is matched
      // in the text as it reads, without them, and marked where it stands.
      var text = node.nodeValue;
      var read = '';
      var at = [];
      for (var i = 0; i < text.length; ++i) {
        if (text.charCodeAt(i) === 0x200B) continue;
        at.push(i);
        read += text.charAt(i);
      }
      pattern.lastIndex = 0;
      if (!pattern.test(read)) return;
      pattern.lastIndex = 0;
      var span = document.createElement('span');
      var last = 0;
      var match;
      while ((match = pattern.exec(read)) !== null) {
        if (match[0].length === 0) { pattern.lastIndex++; continue; }
        var start = at[match.index];
        var end = at[match.index + match[0].length - 1] + 1;
        span.appendChild(document.createTextNode(text.slice(last, start)));
        var mark = document.createElement('mark');
        mark.textContent = text.slice(start, end);
        span.appendChild(mark);
        last = end;
      }
      span.appendChild(document.createTextNode(text.slice(last)));
      node.parentNode.replaceChild(span, node);
      ++count;
    });
    if (count > 0) {
      var first = document.querySelector('mark');
      if (first) first.scrollIntoView({ behavior: 'smooth', block: 'center' });
    } else if (typeof noMatch === 'string' && noMatch) {
      showNoMatch(noMatch);
    }
    return count;
  }
  window.juceSearchManual = searchManual;
  // Escape in the page closes the manual's window, as it does everywhere else in it: the page
  // asks for an address of its own, which the window takes and never shows.
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') window.location.href = 'juce-manual:close';
  });
  // A browser that cannot run a statement itself hands it over as "#juce-eval=<n>:<statement>";
  // only a search of one string literal is taken, and nothing is evaluated.
  window.addEventListener('hashchange', function () {
    var prefix = '#juce-eval=';
    if (location.hash.indexOf(prefix) !== 0) return;
    var statement = decodeURIComponent(location.hash.substring(prefix.length));
    statement = statement.substring(statement.indexOf(':') + 1);
    var call = /^juceSearchManual\(("(?:[^"\\]|\\.)*")(?:, ("(?:[^"\\]|\\.)*"))?\);$/.exec(statement);
    if (call) searchManual(JSON.parse(call[1]), call[2] ? JSON.parse(call[2]) : '');
  });
})();
</script>)JS";
} // namespace

juce::String contentForLanguage(const juce::String& code, Trouble* trouble)
{
    if (trouble != nullptr)
        *trouble = {};
    std::optional<Trouble> found;
    for (const auto& language : code == "en" ? juce::StringArray{"en"} : juce::StringArray{code, "en"})
    {
        const auto file = PathConstants::getManualFileForLanguage(language);
        RegularFile::Refusal why{};
        const auto text = loadIfFile(file, why);
        if (why == RegularFile::Refusal::none && !found.has_value())
            return text;
        if (why == RegularFile::Refusal::none || found.has_value())
            break; // a page of the language that cannot be read: the program's own stands in for it
        if (why != RegularFile::Refusal::missing)
            found = unreadableTrouble(file);
        else if (const auto inTheWay = StoredFile::folderInTheWay(file.getParentDirectory()); inTheWay != juce::File())
            found = troubleAt(Trouble::Kind::unreadable, inTheWay, true); // the page could not be installed
    }
    if (!found.has_value())
        return notInstalledPage(code);
    if (trouble != nullptr)
        *trouble = *found;
    return withNotice(embeddedPage(code), *found);
}

juce::File expectedManualFile(const juce::String& code)
{
    // Where the pages are looked for: the home folder's product folder, unless a page exists in
    // the "/Users" tree.
    return PathConstants::getManualFileForLanguage(code);
}

juce::String notInstalledPage(const juce::String& code)
{
    const auto linkHover = TC::Status::LINK_BLUE.darker(0.15f);
    juce::String page;
    page << "<!DOCTYPE html>\n"
         << "<html>\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>" << htmlEscaped(manualTitle()) << "</title>\n"
         << "<style>\n"
         << "body { font-family: -apple-system, sans-serif; padding: 40px; max-width: 800px; margin: 0 auto; "
         << "background: " << css(TC::CorePalette::DARK_BG) << "; color: " << css(TC::Text::PRIMARY) << "; }\n"
         << ".notice { background: " << css(TC::CorePalette::DARK_BG_RAISED) << "; border: 2px solid "
         << css(TC::Status::LINK_BLUE) << "; padding: 20px; border-radius: 8px; }\n"
         << "h1 { color: " << css(TC::Text::PRIMARY) << "; }\n"
         << "p { line-height: 1.6; }\n"
         << "a.btn { display: inline-block; background: " << css(TC::Status::LINK_BLUE)
         << "; color: " << css(TC::Text::PRIMARY) << "; padding: 12px 24px; border-radius: 6px; text-decoration: none; "
         << "font-weight: 600; margin-top: 10px; }\n"
         << "a.btn:hover { background: " << css(linkHover) << "; }\n"
         << "</style>\n</head>\n<body>\n"
         << "<h1>" << htmlEscaped(manualTitle()) << "</h1>\n"
         << "<div class=\"notice\">\n"
         << "<h2>Manual Not Installed</h2>\n"
         << "<p>The local user manual was not found. This can happen if the application was not installed "
            "using the official installer.</p>\n"
         << "<p>You can view the manual online:</p>\n"
         << "<a class=\"btn\" href=\"" << htmlEscaped(AppConstants::onlineManualUrl)
         << "\" target=\"_blank\">Open Manual Online</a>\n"
         << "<p style=\"margin-top: 20px; color: " << css(TC::Text::SECONDARY) << ";\">Expected path: <code>"
         << htmlEscaped(expectedManualFile(code).getFullPathName()) << "</code></p>\n"
         << "</div>\n</body>\n</html>\n";
    return page;
}

juce::String searchScriptBlock()
{
    return juce::String("\n") + searchScript + "\n";
}

juce::String withSearchScript(const juce::String& page)
{
    return page.replace("</head>", searchScriptBlock() + "</head>");
}

namespace
{
/** The text as one JavaScript string literal: control characters, line terminators, the quotes,
    the backslash and the characters of markup written as \\uXXXX escapes. */
juce::String scriptLiteral(const juce::String& text)
{
    juce::String literal("\"");
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Controls, the quotes and the backslash, the characters of markup, and the two characters
        // that end a line in older JavaScript are escaped; every other character stands as it is.
        const bool escaped = c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029
                             || juce::String("\"'\\<>&/").containsChar(c);
        if (escaped)
            literal << "\\u" << juce::String::toHexString((int) c).paddedLeft('0', 4);
        else
            literal << juce::String::charToString(c);
    }
    return literal + "\"";
}
} // namespace

juce::String searchStatement(const juce::String& term, const juce::String& noMatchText)
{
    return "juceSearchManual(" + scriptLiteral(term)
           + (noMatchText.isNotEmpty() ? ", " + scriptLiteral(noMatchText) : "") + ");";
}

juce::File copiesFolder()
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    if (home == juce::File() || !home.isDirectory())
        return {};

    const auto folder = home.getChildFile(copiesFolderPath);
    if (!PathConstants::createFolder(folder))
        return {};

    // Private to this user: nobody else may read or replace the copies.
    struct stat info
    {};
    const auto path = folder.getFullPathName().toRawUTF8();
    if (::lstat(path, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & 0777) != 0700 && ::chmod(path, 0700) != 0)
        return {};
    return folder;
}

juce::File copyFile(const juce::String& code, bool forEmbeddedBrowser)
{
    const auto name = "ONYRONE_UserManual_" + code + (forEmbeddedBrowser ? "_temp.html" : ".html");
    const auto folder = copiesFolder();
    if (folder == juce::File())
        return {};
    return PathConstants::safeChildFile(folder, name).value_or(juce::File());
}

bool writeCopy(const juce::File& file, const juce::String& text)
{
    return file != juce::File() && file.replaceWithText(text, false, false, "\r\n");
}
juce::String dataUrl(const juce::String& page)
{
    return "data:text/html;charset=utf-8," + juce::URL::addEscapeChars(page, true, false);
}

juce::String pageOfDataUrl(const juce::String& url)
{
    const auto encoded = url.fromFirstOccurrenceOf(",", false, false);
    juce::MemoryOutputStream bytes;
    const auto* raw = encoded.toRawUTF8();
    for (size_t i = 0; raw[i] != 0; ++i)
    {
        const int high = juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char) raw[i + 1]);
        const int low =
            high < 0 ? -1 : juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char) raw[i + 2]);
        if (raw[i] == '%' && high >= 0 && low >= 0)
        {
            bytes.writeByte((char) (high * 16 + low));
            i += 2;
        }
        else
        {
            bytes.writeByte(raw[i]);
        }
    }
    return bytes.toUTF8();
}

std::optional<SearchCall> searchCallOf(const juce::String& statement)
{
    const juce::String start("juceSearchManual("), end(");");
    if (!statement.startsWith(start) || !statement.endsWith(end))
        return std::nullopt;
    const auto literals = statement.substring(start.length(), statement.length() - end.length());
    if (!literals.startsWithChar('"') || !literals.endsWithChar('"') || literals.length() < 2)
        return std::nullopt;
    // The literals are JSON's form of strings (searchStatement writes \\uXXXX escapes only).
    juce::var parsed;
    if (BoundedParse::parseJson("[" + literals + "]", parsed).failed() || !parsed.isArray() || parsed.size() < 1
        || parsed.size() > 2 || !parsed[0].isString() || (parsed.size() == 2 && !parsed[1].isString()))
        return std::nullopt;
    return SearchCall{parsed[0].toString(), parsed.size() == 2 ? parsed[1].toString() : juce::String()};
}

namespace
{
const char* whyKey(Trouble::Why why)
{
    switch (why)
    {
        case Trouble::Why::anotherUsers: return "manual_notice_why_foreign";
        case Trouble::Why::refuses: return "manual_notice_why_refuses";
        case Trouble::Why::notAFolder: return "manual_notice_why_not_folder";
        case Trouble::Why::unwritten: return "manual_notice_why_unwritten";
        case Trouble::Why::unreadable: break;
    }
    return "manual_notice_why_unreadable";
}

/** The notice's texts: its title, the sentence before the place, why, and what to run. */
struct NoticeTexts
{
    juce::String title, intro, why, mend;
};

NoticeTexts noticeTexts(const Trouble& trouble)
{
    const bool unreadable = trouble.kind == Trouble::Kind::unreadable;
    NoticeTexts texts;
    texts.title = localised(unreadable ? "manual_notice_unreadable_title" : "manual_notice_uncopied_title");
    texts.intro = localised(unreadable ? "manual_notice_unreadable_intro" : "manual_notice_uncopied_intro");
    texts.why = localised(whyKey(trouble.why)).replace("{owner}", trouble.owner);
    if (trouble.command.isNotEmpty())
        texts.mend = localised(trouble.why == Trouble::Why::anotherUsers ? "manual_notice_mend_foreign"
                               : trouble.why == Trouble::Why::notAFolder ? "manual_notice_mend_move"
                                                                         : "manual_notice_mend_refuses");
    return texts;
}
} // namespace

juce::String withNotice(const juce::String& page, const Trouble& trouble)
{
    if (trouble.kind == Trouble::Kind::none)
        return page;
    const auto texts = noticeTexts(trouble);
    juce::String notice;
    notice << "\n<div class=\"notice\" role=\"alert\" style=\"border: 2px solid " << css(TC::Status::LINK_BLUE)
           << "; border-radius: 8px; padding: 4px 20px; margin: 16px 0;\">\n"
           << "<h2>" << htmlEscaped(texts.title) << "</h2>\n"
           << "<p>" << htmlEscaped(texts.intro) << "</p>\n"
           << "<p style=\"overflow-x: auto;\"><code style=\"overflow-wrap: normal; word-break: normal;\">"
           << pathsHtml(trouble.place.getFullPathName(), true) << "</code></p>\n"
           << "<p>" << htmlEscaped(texts.why) << "</p>\n";
    if (texts.mend.isNotEmpty())
        // The place and the command break only between the command's words and after the slashes
        // of their paths, never inside a folder's name (the page's own code style breaks
        // anywhere); a name wider than the page scrolls in its line.
        notice << "<p>" << htmlEscaped(texts.mend) << "</p>\n"
               << "<p style=\"overflow-x: auto;\"><code style=\"overflow-wrap: normal; word-break: normal;\">"
               << pathsHtml(trouble.command, false) << "</code></p>\n";
    notice << "</div>\n";

    // After the opening tag of the text the search reads, else of the body, else first (the head,
    // with its script that names the same class, is not looked in).
    const int body = page.indexOfIgnoreCase("<body");
    int at = -1;
    if (const int content = page.indexOf(juce::jmax(0, body), "docs-content"); content >= 0)
        at = page.indexOfChar(content, '>');
    else if (body >= 0)
        at = page.indexOfChar(body, '>');
    return at < 0 ? notice + page : page.substring(0, at + 1) + notice + page.substring(at + 1);
}

juce::String noticeText(const Trouble& trouble)
{
    if (trouble.kind == Trouble::Kind::none)
        return {};
    const auto texts = noticeTexts(trouble);
    auto text = trouble.place.getFullPathName() + "\n" + texts.why;
    if (texts.mend.isNotEmpty())
        text << "\n\n" << texts.mend << "\n" << trouble.command;
    return text;
}

Trouble copyTrouble(const juce::String& code, bool forEmbeddedBrowser)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto folder = home.getChildFile(copiesFolderPath);
    Trouble trouble;
    trouble.kind = Trouble::Kind::notCopied;

    // The copies' folder or the nearest thing above it that stands: something else in a folder's
    // place, another user's folder, or one of the listener's own that takes no writes.
    for (auto place = folder; place.getFullPathName().isNotEmpty() && place != home.getParentDirectory();
         place = place.getParentDirectory())
    {
        struct stat info
        {};
        if (::lstat(place.getFullPathName().toRawUTF8(), &info) != 0)
        {
            if (errno == ENOENT || errno == ENOTDIR)
                continue; // not there, or something else stands above it
            break;        // a folder above cannot be entered: StoredFile names the one in the way
        }
        if (!S_ISDIR(info.st_mode))
        {
            // Moved aside whole, so that the folder can be made there and nothing that stood
            // there is lost.
            trouble.why = Trouble::Why::notAFolder;
            trouble.place = place;
            trouble.command = PathText::mendCommand(place, RegularFile::Refusal::notAFile);
            return trouble;
        }
        const bool mustBeOwn = place == folder; // the copies are kept private, in a folder of this user's
        if ((mustBeOwn && info.st_uid != ::geteuid())
            || ::faccessat(AT_FDCWD, place.getFullPathName().toRawUTF8(), W_OK | X_OK, AT_EACCESS) != 0)
            return troubleAt(Trouble::Kind::notCopied, place, true);
        break;
    }
    if (const auto inTheWay = StoredFile::folderInTheWay(folder); inTheWay != juce::File())
        return troubleAt(Trouble::Kind::notCopied, inTheWay, true);

    trouble.why = Trouble::Why::unwritten;
    trouble.place = folder.getChildFile("ONYRONE_UserManual_" + code + (forEmbeddedBrowser ? "_temp.html" : ".html"));
    return trouble;
}
} // namespace ManualDocument
