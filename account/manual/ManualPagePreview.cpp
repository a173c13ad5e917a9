#include "account/manual/ManualPagePreview.h"

#include "account/manual/ManualDocument.h"
#include "common/RegularFile.h"
#include "common/TemplateConstantsV2.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace TC = TemplateConstantsV2;

namespace
{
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
// laid out with a hair space (drawn without width) between two Japanese characters wherever a
// line may break there, never before a closing mark or a small kana nor after an opening mark.
bool isJapanese(juce::juce_wchar c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60);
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

/** The text as it is laid out, and for each of its characters the character of the block's text
    it shows (-1 for a break hint). */
struct Display
{
    juce::String text;
    std::vector<int> source;
};

Display displayOf(const juce::String& text)
{
    constexpr juce::juce_wchar hint = 0x200A;
    Display display;
    juce::juce_wchar before = 0;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p, ++index)
    {
        const auto c = *p;
        const bool mayBreak = before != 0
                              && (isJapanese(before) || juce::String::fromUTF8("、。：；！？").containsChar(before))
                              && isJapanese(c) && !noLineStart().containsChar(c) && !noLineEnd().containsChar(before);
        if (mayBreak)
        {
            display.text += juce::String::charToString(hint);
            display.source.push_back(-1);
        }
        display.text += juce::String::charToString(c);
        display.source.push_back(index);
        before = c;
    }
    return display;
}

constexpr int sideMargin = 32;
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

    void layOut(int width)
    {
        laid.clear();
        const auto& blocks = owner.getBlocks();
        float y = (float) topMargin;
        const float textWidth = juce::jmax(1.0f, (float) (width - 2 * sideMargin));
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const auto& block = blocks[i];
            Laid item;
            item.display = displayOf(block.text);
            const float indent = block.marker.isNotEmpty() ? markerWidth : 0.0f;
            juce::AttributedString text;
            text.append(item.display.text,
                        juce::Font(fontSizeOf(block.level), block.level > 0 ? juce::Font::bold : juce::Font::plain),
                        block.level > 0 ? TC::Text::PRIMARY : TC::Text::SECONDARY);
            text.setWordWrap(juce::AttributedString::byWord);
            text.setLineSpacing(block.level > 0 ? 0.0f : 4.0f);
            for (const auto& match : owner.getMatches())
                if (match.block == (int) i)
                    text.setColour(displayRange(item.display, match.range), TC::Text::PRIMARY);
            item.layout.createLayout(text, juce::jmax(1.0f, textWidth - indent));
            item.area = {(float) sideMargin + indent, y, textWidth - indent, item.layout.getHeight()};
            const bool nextIsItem = i + 1 < blocks.size() && blocks[i + 1].marker.isNotEmpty();
            const float gap = block.level > 0 ? 8.0f : (block.marker.isNotEmpty() && nextIsItem ? 6.0f : 18.0f);
            y += item.layout.getHeight() + gap;
            laid.push_back(std::move(item));
        }
        setSize(width, juce::roundToInt(y) + topMargin);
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
            if (blocks[i].marker.isNotEmpty())
            {
                g.setColour(TC::Text::SECONDARY);
                g.setFont(juce::Font(fontSizeOf(0)));
                g.drawText(blocks[i].marker,
                           juce::Rectangle<float>(item.area.getX() - markerWidth, item.area.getY(), markerWidth - 6.0f,
                                                  fontSizeOf(0) * 1.4f),
                           juce::Justification::centredRight, false);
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
    const auto flush = [&] {
        current.text = collapsedBlanks(decodedEntities(current.text));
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
    page->layOut(viewport.getMaximumVisibleWidth());
    viewport.setViewPosition(0, 0);
}

void ManualPagePreview::evaluateJavascript(const juce::String& statement)
{
    const auto term = ManualDocument::searchTermOf(statement);
    if (!term.has_value())
        return;
    matches = findMatches(blocks, *term);
    page->layOut(viewport.getMaximumVisibleWidth());
    if (!matches.empty())
    {
        // The first match a third of the way down the view, as near as the page allows.
        const auto first = getBlockBounds(matches.front().block);
        viewport.setViewPosition(0, juce::jmax(0, first.getY() - viewport.getHeight() / 3));
    }
}

void ManualPagePreview::resized()
{
    viewport.setBounds(getLocalBounds());
    page->layOut(viewport.getMaximumVisibleWidth());
}

juce::Rectangle<int> ManualPagePreview::getBlockBounds(int index) const
{
    return page->blockBounds(index);
}
