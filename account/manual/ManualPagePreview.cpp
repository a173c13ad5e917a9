#include "account/manual/ManualPagePreview.h"

#include "account/manual/ManualDocument.h"
#include "common/RegularFile.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace TC = TemplateConstantsV2;

namespace
{
constexpr int noticeHeight = 36;

// The text with every element of that tag (and what it holds) taken out.
juce::String withoutElements(juce::String html, const juce::String& tag)
{
    for (;;)
    {
        const int start = html.indexOfIgnoreCase("<" + tag);
        if (start < 0)
            return html;
        const int close = html.indexOfIgnoreCase(start, "</" + tag);
        const int end = close < 0 ? -1 : html.indexOfChar(close, '>');
        html = html.substring(0, start) + " " + (end < 0 ? juce::String() : html.substring(end + 1));
    }
}

juce::String decodedEntities(const juce::String& text)
{
    return text.replace("&nbsp;", " ")
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&#39;", "'")
        .replace("&amp;", "&");
}

juce::String collapsedBlanks(const juce::String& text)
{
    juce::StringArray words;
    words.addTokens(text, " \t\r\n", "");
    words.removeEmptyStrings();
    return words.joinIntoString(" ");
}

/** The small letter of a character in every script, whatever the process's locale (the "C"
    locale knows the Latin letters of ASCII only). */
juce::juce_wchar folded(juce::juce_wchar c)
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t) 0);
    return unicode != (locale_t) 0 ? (juce::juce_wchar) towlower_l((wint_t) c, unicode)
                                   : (juce::juce_wchar) std::towlower((wint_t) c);
}

juce::String foldedText(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8() + 4);
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        out += juce::String::charToString(folded(*p));
    return out;
}

// Japanese is written without spaces, and the text layout breaks lines only at them: the text is
// laid out with a hair space (drawn without width) wherever a line may break, as the text tables
// carry them (scripts/make-stand-in-assets.py): between two Japanese characters unless the second
// may not begin a line or the first may not end one, never inside a katakana word of up to 12
// characters (nor three from either end of a longer one), inside a quoted name of up to 40, or
// before the last six characters of a paragraph, so that its last line never holds a word alone
// ("並びます。" after a quoted name that fills the line before).
bool isJapanese(juce::juce_wchar c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60);
}

bool isKatakana(juce::juce_wchar c)
{
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

const juce::String& noLineStart()
{
    static const juce::String marks = juce::String::fromUTF8(
        "、。，．・：；？！ー―‐〜～…‥）〕］｝〉》」』】〙〗〟’”ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々〻ゝゞヽヾ％");
    return marks;
}

const juce::String& noLineEnd()
{
    static const juce::String marks = juce::String::fromUTF8("（〔［｛〈《「『【〘〖〝‘“");
    return marks;
}

// The fewest characters (marks not counted) the last line of a Japanese paragraph holds.
constexpr int lastLine = 6;

/** The places where a line may break before each character of a Japanese text. */
std::vector<bool> japaneseBreaks(const std::vector<juce::juce_wchar>& text)
{
    const int n = (int) text.size();
    std::vector<bool> breaks((size_t) n, false);
    constexpr int longestUnbroken = 12;
    // A quoted name (a button's words, a title) stays on one line, as the program's own texts keep
    // their quoted names.
    constexpr int longestQuotedName = 40;
    if (n <= longestUnbroken)
        return breaks;
    const auto breakAfter = juce::String::fromUTF8("、。：；！？");
    const auto at = [&](int i) { return text[(size_t) i]; };
    const auto space = [](juce::juce_wchar c) { return juce::CharacterFunctions::isWhitespace(c); };

    // Inside a short quoted name no line breaks.
    std::vector<bool> quoted((size_t) n, false);
    for (int i = 0; i < n; ++i)
    {
        const juce::juce_wchar close = at(i) == 0x300C ? 0x300D : at(i) == 0x300E ? 0x300F : 0;
        for (int end = i + 1; close != 0 && end < n && end - i - 1 <= longestQuotedName; ++end)
            if (at(end) == close)
            {
                for (int k = i + 1; k <= end; ++k)
                    quoted[(size_t) k] = true;
                break;
            }
    }
    const auto insideKatakanaWord = [&](int i) {
        if (!isKatakana(at(i - 1)) || !isKatakana(at(i)))
            return false;
        int start = i - 1, end = i;
        while (start > 0 && isKatakana(at(start - 1)))
            --start;
        while (end + 1 < n && isKatakana(at(end + 1)))
            ++end;
        return end - start + 1 <= longestUnbroken || i - start < 3 || end - i + 1 < 3;
    };
    const auto nearEnd = [&](int i) {
        int count = 0;
        for (int k = i; k < n && at(k) != '\n'; ++k)
            if (!noLineStart().containsChar(at(k)) && !space(at(k)) && ++count >= lastLine)
                return false;
        return true;
    };
    for (int i = 1; i < n; ++i)
    {
        const auto before = at(i - 1), c = at(i);
        if (space(before) || space(c) || noLineStart().containsChar(c) || noLineEnd().containsChar(before))
            continue;
        const bool afterMark = breakAfter.containsChar(before);
        breaks[(size_t) i] = (afterMark || (isJapanese(before) && isJapanese(c))) && !insideKatakanaWord(i)
                             && !quoted[(size_t) i] && !nearEnd(i);
    }
    return breaks;
}

/** The characters with a no-break space in place of each space that a line must not break at:
    inside a quoted name of up to 40 characters (a button's words, a device's name) and after a
    figure, which stays with its unit or its word. */
std::vector<juce::juce_wchar> keptTogether(std::vector<juce::juce_wchar> text)
{
    constexpr juce::juce_wchar noBreak = 0x00A0;
    constexpr int longestName = 40;
    const auto closingOf = [](juce::juce_wchar c) -> juce::juce_wchar {
        switch (c)
        {
            case 0x201C: return 0x201D; // “ ”
            case 0x201E: return 0x201C; // „ “
            case 0x00AB: return 0x00BB; // « »
            case '"': return '"';
            case 0x300C: return 0x300D; // 「 」
            case 0x300E: return 0x300F; // 『 』
            default: return 0;
        }
    };
    const int n = (int) text.size();
    for (int i = 0; i < n; ++i)
    {
        const auto close = closingOf(text[(size_t) i]);
        if (close == 0)
            continue;
        int end = i + 1;
        while (end < n && end - i <= longestName && text[(size_t) end] != close)
            ++end;
        if (end >= n || text[(size_t) end] != close)
            continue;
        for (int k = i + 1; k < end; ++k)
            if (text[(size_t) k] == ' ')
                text[(size_t) k] = noBreak;
        i = end;
    }
    for (int i = 1; i + 1 < n; ++i)
        if (text[(size_t) i] == ' ' && juce::CharacterFunctions::isDigit(text[(size_t) i - 1]))
            text[(size_t) i] = noBreak;
    return text;
}

/** The text as it is laid out, and for each of its characters the character of the block's text
    it shows (-1 for a break hint). */
struct Display
{
    juce::String text;
    std::vector<int> source;
};

Display displayOf(const juce::String& text, const std::vector<int>& pageBreaks)
{
    constexpr juce::juce_wchar hint = 0x200A;
    std::vector<juce::juce_wchar> characters;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        characters.push_back(*p);
    characters = keptTogether(std::move(characters));
    // In Japanese text a space before its last few characters ("`~/Music` です。") breaks no line
    // either, so that they do not stand alone on the last line.
    if (std::any_of(characters.begin(), characters.end(), isJapanese))
    {
        int counted = 0;
        for (auto i = characters.size(); i-- > 0 && counted < lastLine;)
        {
            const auto c = characters[i];
            if (c == ' ')
                characters[i] = 0x00A0;
            else if (c != 0x00A0 && !noLineStart().containsChar(c) && !juce::CharacterFunctions::isWhitespace(c))
                ++counted;
        }
    }
    // The program's rule for Japanese, and where the page marks its breaks (its generator's rule
    // keeps each phrase whole), only those of them.
    auto breaks = japaneseBreaks(characters);
    if (!pageBreaks.empty())
    {
        std::vector<bool> marked(characters.size(), false);
        for (const int at : pageBreaks)
            if (at > 0 && at < (int) characters.size())
                marked[(size_t) at] = true;
        for (size_t i = 0; i < breaks.size(); ++i)
            breaks[i] = breaks[i] && marked[i];
    }
    Display display;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        if (breaks[i])
        {
            display.text += juce::String::charToString(hint);
            display.source.push_back(-1);
        }
        display.text += juce::String::charToString(characters[i]);
        display.source.push_back((int) i);
    }
    return display;
}

constexpr int sideMargin = 32;
constexpr int maxTextWidth = 760;
constexpr int topMargin = 24;
constexpr float markerWidth = 24.0f;

float fontSizeOf(int level)
{
    return level == 1 ? 26.0f : level == 2 ? 20.0f : level == 3 ? 17.0f : 14.0f;
}
} // namespace

// The page itself, as tall as its text at the viewport's width.
class ManualPagePreview::Page : public juce::Component
{
public:
    explicit Page(ManualPagePreview& ownerToUse) : owner(ownerToUse) {}

    /** Lays the blocks out at the width; the page is at least minHeight tall. */
    void layOut(int width, int minHeight)
    {
        laid.clear();
        const auto& blocks = owner.getBlocks();
        float y = (float) topMargin;
        // As wide as the page's own style sets its text at most, in the middle of the view.
        const float textWidth = juce::jlimit(1.0f, (float) maxTextWidth, (float) (width - 2 * sideMargin));
        const float left = juce::jmax((float) sideMargin, ((float) width - textWidth) / 2.0f);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const auto& block = blocks[i];
            Laid item;
            item.display = displayOf(block.text, block.breaks);
            const float indent = block.marker.isNotEmpty() ? markerWidth : 0.0f;
            const juce::Font font(fontSizeOf(block.level), block.level > 0 ? juce::Font::bold : juce::Font::plain);
            // No word alone on a paragraph's last line: its last two words kept together where they
            // share one (a space made a no-break one, so the shown text keeps its characters).
            item.display.text =
                TextFit::withUnbreakableSpaces(item.display.text, font, juce::jmax(1.0f, textWidth - indent));
            juce::AttributedString text;
            text.append(item.display.text, font, block.level > 0 ? TC::Text::PRIMARY : TC::Text::SECONDARY);
            text.setWordWrap(juce::AttributedString::byWord);
            text.setLineSpacing(block.level > 0 ? 0.0f : 4.0f);
            for (const auto& match : owner.getMatches())
                if (match.block == (int) i)
                    text.setColour(displayRange(item.display, match.range), TC::Text::PRIMARY);
            item.layout.createLayout(text, juce::jmax(1.0f, textWidth - indent));
            item.area = {left + indent, y, textWidth - indent, item.layout.getHeight()};
            const bool nextIsItem = i + 1 < blocks.size() && blocks[i + 1].marker.isNotEmpty();
            const float gap = block.level > 0 ? 8.0f : (block.marker.isNotEmpty() && nextIsItem ? 6.0f : 18.0f);
            y += item.layout.getHeight() + gap;
            laid.push_back(std::move(item));
        }
        setSize(width, juce::jmax(minHeight, juce::roundToInt(y) + topMargin));
        repaint();
    }

    juce::Rectangle<int> blockBounds(int index) const
    {
        if (index < 0 || index >= (int) laid.size())
            return {};
        return laid[(size_t) index].area.getSmallestIntegerContainer();
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(TC::CorePalette::DARK_BG_RAISED);
        const auto clip = g.getClipBounds().toFloat();
        const auto& blocks = owner.getBlocks();
        for (size_t i = 0; i < laid.size(); ++i)
        {
            const auto& item = laid[i];
            if (!item.area.intersects(clip.expanded(0.0f, 40.0f)))
                continue;
            paintMarks(g, (int) i, item);
            if (blocks[i].marker.isNotEmpty() && item.layout.getNumLines() > 0)
            {
                // On the first line's baseline, right of the gap before the text.
                const auto& first = item.layout.getLine(0);
                g.setColour(TC::Text::SECONDARY);
                g.setFont(juce::Font(fontSizeOf(0)));
                g.drawSingleLineText(blocks[i].marker, juce::roundToInt(item.area.getX() - 6.0f),
                                     juce::roundToInt(item.area.getY() + first.lineOrigin.y),
                                     juce::Justification::right);
            }
            item.layout.draw(g, item.area);
        }
    }

private:
    struct Laid
    {
        Display display;
        juce::TextLayout layout;
        juce::Rectangle<float> area;
    };

    static juce::Range<int> displayRange(const Display& display, juce::Range<int> range)
    {
        int start = -1, end = -1;
        for (int d = 0; d < (int) display.source.size(); ++d)
        {
            const int s = display.source[(size_t) d];
            if (s == range.getStart() && start < 0)
                start = d;
            if (s == range.getEnd() - 1)
                end = d + 1;
        }
        return start >= 0 && end > start ? juce::Range<int>(start, end) : juce::Range<int>();
    }

    // The marks behind the matches of the block, glyph by glyph.
    void paintMarks(juce::Graphics& g, int index, const Laid& item) const
    {
        std::vector<juce::Range<int>> ranges;
        for (const auto& match : owner.getMatches())
            if (match.block == index)
                ranges.push_back(displayRange(item.display, match.range));
        if (ranges.empty())
            return;
        g.setColour(TC::CorePalette::ACCENT_PURPLE.withAlpha(0.55f));
        for (int l = 0; l < item.layout.getNumLines(); ++l)
        {
            const auto& line = item.layout.getLine(l);
            const auto origin = item.area.getPosition() + line.lineOrigin;
            for (const auto* run : line.runs)
            {
                if (run->glyphs.size() != run->stringRange.getLength())
                    continue; // no glyph for each character: its places are not known
                for (int k = 0; k < run->glyphs.size(); ++k)
                {
                    const int character = run->stringRange.getStart() + k;
                    for (const auto& range : ranges)
                        if (range.contains(character))
                        {
                            const auto& glyph = run->glyphs.getReference(k);
                            g.fillRect(juce::Rectangle<float>(origin.x + glyph.anchor.x, origin.y - line.ascent,
                                                              juce::jmax(glyph.width, 1.0f),
                                                              line.ascent + line.descent));
                        }
                }
            }
        }
    }

    ManualPagePreview& owner;
    std::vector<Laid> laid;
};

ManualPagePreview::ManualPagePreview() : page(std::make_unique<Page>(*this))
{
    viewport.setViewedComponent(page.get(), false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(10);
    addAndMakeVisible(viewport);
    noMatchNotice.setFont(juce::Font(fontSizeOf(0), juce::Font::bold));
    noMatchNotice.setJustificationType(juce::Justification::centredLeft);
    noMatchNotice.setMinimumHorizontalScale(1.0f);
    noMatchNotice.setBorderSize({0, sideMargin, 0, sideMargin});
    noMatchNotice.setColour(juce::Label::backgroundColourId, TC::CorePalette::DARK_BG);
    noMatchNotice.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    noMatchNotice.setColour(juce::Label::outlineColourId, TC::CorePalette::ACCENT_PURPLE);
    addChildComponent(noMatchNotice);
}

ManualPagePreview::~ManualPagePreview()
{
    viewport.setViewedComponent(nullptr, false);
}

std::vector<ManualPagePreview::Block> ManualPagePreview::readBlocks(const juce::String& html)
{
    auto body = html;
    if (const int bodyStart = body.indexOfIgnoreCase("<body"); bodyStart >= 0)
        body = body.substring(bodyStart);
    for (const char* tag : {"script", "style", "head"})
        body = withoutElements(body, tag);
    if (const int content = body.indexOfIgnoreCase("docs-content"); content >= 0)
        body = body.substring(juce::jmax(0, body.substring(0, content).lastIndexOfChar('<')));

    std::vector<Block> result;
    Block current;
    // The page marks where a Japanese line may break with a zero-width space: once the text is
    // whole, each becomes a break of the block.
    constexpr juce::juce_wchar breakMark = 0x200B;
    const auto flush = [&] {
        const auto marked = collapsedBlanks(decodedEntities(current.text));
        current.text.clear();
        for (auto p = marked.getCharPointer(); !p.isEmpty(); ++p)
            if (*p == breakMark)
                current.breaks.push_back(current.text.length());
            else
                current.text += juce::String::charToString(*p);
        if (current.text.isNotEmpty())
            result.push_back(current);
        current = {};
    };

    // The lists open around the text: for each, 0 for a list of items, else the next step's number.
    std::vector<int> lists;
    for (int i = 0; i < body.length();)
    {
        if (body[i] != '<')
        {
            const int next = body.indexOfChar(i, '<');
            current.text << body.substring(i, next < 0 ? body.length() : next);
            i = next < 0 ? body.length() : next;
            continue;
        }
        const int end = body.indexOfChar(i, '>');
        if (end < 0)
            break;
        const auto tag = body.substring(i + 1, end).trim().toLowerCase();
        const bool closing = tag.startsWithChar('/');
        const auto name = tag.trimCharactersAtStart("/").upToFirstOccurrenceOf(" ", false, false);
        if (name == "h1" || name == "h2" || name == "h3")
        {
            flush();
            if (!closing)
                current.level = name.getTrailingIntValue();
        }
        else if (name == "ul" || name == "ol")
        {
            flush();
            if (!closing)
                lists.push_back(name == "ol" ? 1 : 0);
            else if (!lists.empty())
                lists.pop_back();
        }
        else if (name == "li")
        {
            flush();
            if (!closing)
            {
                if (lists.empty() || lists.back() == 0)
                    current.marker = juce::String::charToString(0x2022);
                else
                    current.marker = juce::String(lists.back()++) + ".";
            }
        }
        else if (name == "p" || name == "div" || name == "br" || name == "tr" || name == "section" || name == "table")
        {
            flush();
        }
        i = end + 1;
    }
    flush();
    return result;
}

std::vector<ManualPagePreview::Match> ManualPagePreview::findMatches(const std::vector<Block>& blocks,
                                                                     const juce::String& term)
{
    std::vector<Match> found;
    if (term.isEmpty())
        return found;
    const auto wanted = foldedText(term);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const auto text = foldedText(blocks[b].text);
        for (int at = text.indexOf(wanted); at >= 0; at = text.indexOf(at + wanted.length(), wanted))
            found.push_back({(int) b, {at, at + wanted.length()}});
    }
    return found;
}

void ManualPagePreview::goToUrl(const juce::String& newAddress)
{
    address = newAddress;
    juce::String shown;
    if (address.startsWith("data:"))
        shown = ManualDocument::pageOfDataUrl(address);
    else if (address.startsWith("file:"))
        (void) RegularFile::readText(juce::URL(address).getLocalFile(), 64 * 1024 * 1024, shown); // never waits
    blocks = readBlocks(shown);
    matches.clear();
    noMatchNotice.setVisible(false);
    resized();
    viewport.setViewPosition(0, 0);
}

void ManualPagePreview::evaluateJavascript(const juce::String& statement)
{
    const auto call = ManualDocument::searchCallOf(statement);
    if (!call.has_value())
        return;
    matches = findMatches(blocks, call->term);
    page->layOut(viewport.getMaximumVisibleWidth(), viewport.getMaximumVisibleHeight());
    noMatchNotice.setText(call->noMatchText, juce::dontSendNotification);
    noMatchNotice.setVisible(matches.empty() && call->noMatchText.isNotEmpty());
    resized();
    if (!matches.empty())
    {
        // The first match a third of the way down the view, as near as the page allows.
        const auto first = getBlockBounds(matches.front().block);
        viewport.setViewPosition(0, juce::jmax(0, first.getY() - viewport.getHeight() / 3));
    }
}

void ManualPagePreview::resized()
{
    // The line of a search that found nothing stands above the page, which moves down for it:
    // it never lies over the page's first heading.
    auto area = getLocalBounds();
    noMatchNotice.setBounds(area.withHeight(juce::jmin(area.getHeight(), noticeHeight)));
    if (noMatchNotice.isVisible())
        area.removeFromTop(noMatchNotice.getHeight());
    viewport.setBounds(area);
    page->layOut(viewport.getMaximumVisibleWidth(), viewport.getMaximumVisibleHeight());
}

juce::String ManualPagePreview::laidOutText(const Block& block)
{
    return displayOf(block.text, block.breaks).text;
}

juce::Rectangle<int> ManualPagePreview::getBlockBounds(int index) const
{
    return page->blockBounds(index);
}
