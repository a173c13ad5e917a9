#include "account/manual/ManualDocument.h"

#include "common/AppConstants.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Css.h"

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

juce::String css(const juce::Colour& colour)
{
    return TC::toCssHex(colour);
}

juce::String manualTitle()
{
    return juce::String(AppConstants::applicationName) + " User Manual";
}

juce::String loadIfFile(const juce::File& file, bool& found)
{
    // A regular file only, read without waiting (the manual folder is the listener's to change).
    juce::String text;
    found = RegularFile::readText(file, 64 * 1024 * 1024, text);
    return text;
}

// The script put into every page: searchManual(term) marks the term's matches (a pattern, any
// case) in the text under the "docs-content" element (else the body) and returns the number of
// text nodes with a match; clearHighlights() takes every mark out again. (Raw text: the
// backslashes are the script's own.)
const char* const searchScript = R"JS(<script>
(function () {
  function clearHighlights() {
    var marks = document.querySelectorAll('mark');
    for (var i = 0; i < marks.length; ++i) {
      var mark = marks[i];
      var parent = mark.parentNode;
      parent.replaceChild(document.createTextNode(mark.textContent), mark);
      parent.normalize();
    }
  }
  function searchManual(term) {
    clearHighlights();
    if (!term) return 0;
    var root = document.querySelector('.docs-content') || document.body;
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, null);
    var nodes = [];
    while (walker.nextNode()) nodes.push(walker.currentNode);
    var pattern = new RegExp(term, 'gi');
    var count = 0;
    nodes.forEach(function (node) {
      var text = node.nodeValue;
      pattern.lastIndex = 0;
      if (!pattern.test(text)) return;
      pattern.lastIndex = 0;
      var span = document.createElement('span');
      var last = 0;
      var match;
      while ((match = pattern.exec(text)) !== null) {
        if (match[0].length === 0) { pattern.lastIndex++; continue; }
        span.appendChild(document.createTextNode(text.slice(last, match.index)));
        var mark = document.createElement('mark');
        mark.textContent = match[0];
        span.appendChild(mark);
        last = match.index + match[0].length;
      }
      span.appendChild(document.createTextNode(text.slice(last)));
      node.parentNode.replaceChild(span, node);
      ++count;
    });
    if (count > 0) {
      var first = document.querySelector('mark');
      if (first) first.scrollIntoView({ behavior: 'smooth', block: 'center' });
    }
    return count;
  }
  window.juceSearchManual = searchManual;
  // A browser that cannot run a statement itself hands it over as "#juce-eval=<n>:<statement>";
  // only a search of one string literal is taken, and nothing is evaluated.
  window.addEventListener('hashchange', function () {
    var prefix = '#juce-eval=';
    if (location.hash.indexOf(prefix) !== 0) return;
    var statement = decodeURIComponent(location.hash.substring(prefix.length));
    statement = statement.substring(statement.indexOf(':') + 1);
    var call = /^juceSearchManual\(("(?:[^"\\]|\\.)*")\);$/.exec(statement);
    if (call) searchManual(JSON.parse(call[1]));
  });
})();
</script>)JS";
} // namespace

juce::String contentForLanguage(const juce::String& code)
{
    bool found = false;
    auto text = loadIfFile(PathConstants::getManualFileForLanguage(code), found);
    if (found)
        return text;
    if (code != "en")
    {
        text = loadIfFile(PathConstants::getManualFileForLanguage("en"), found);
        if (found)
            return text;
    }
    return notInstalledPage(code);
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

juce::String searchStatement(const juce::String& term)
{
    juce::String literal("\"");
    for (auto p = term.getCharPointer(); !p.isEmpty(); ++p)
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
    return "juceSearchManual(" + literal + "\");";
}

juce::String loadErrorDataUrl(const juce::String& code)
{
    return "data:text/html;charset=utf-8,<html><body><h1>Manual Load Error</h1>"
           "<p>Could not load manual content for language: "
           + htmlEscaped(code) + "</p></body></html>";
}

juce::File copiesFolder()
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    if (home == juce::File() || !home.isDirectory())
        return {};

    const auto folder = home.getChildFile(".cache/tessaly/manual");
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
} // namespace ManualDocument
