#include "account/manual/ManualPagePreview.h"
#include "ui/widgets/TextFit.h"

#include "common/RegularFile.h"
#include "common/TemplateConstantsV2.h"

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
} // namespace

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
        const auto name = tag.trimCharactersAtStart("/").upToFirstOccurrenceOf(" ", false, false);
        if (name == "h1" || name == "h2" || name == "h3")
        {
            flush();
            if (!tag.startsWithChar('/'))
                current.level = name.getTrailingIntValue();
        }
        else if (name == "p" || name == "div" || name == "li" || name == "br" || name == "tr" || name == "section"
                 || name == "ul" || name == "ol" || name == "table")
        {
            flush();
        }
        i = end + 1;
    }
    flush();
    return result;
}

void ManualPagePreview::goToUrl(const juce::String& newAddress)
{
    address = newAddress;
    juce::String page;
    if (address.startsWith("data:"))
        page = address.fromFirstOccurrenceOf(",", false, false);
    else if (address.startsWith("file:"))
        (void) RegularFile::readText(juce::URL(address).getLocalFile(), 64 * 1024 * 1024, page); // never waits
    blocks = readBlocks(page);
    repaint();
}

void ManualPagePreview::evaluateJavascript(const juce::String&) {}

void ManualPagePreview::paint(juce::Graphics& g)
{
    g.fillAll(TC::CorePalette::DARK_BG_RAISED);

    auto area = getLocalBounds().reduced(32, 24).toFloat();
    for (const auto& block : blocks)
    {
        if (area.getHeight() <= 0.0f)
            break;
        const float size = block.level == 1 ? 26.0f : block.level == 2 ? 20.0f : block.level == 3 ? 17.0f : 14.0f;
        juce::AttributedString text;
        text.append(
            TextFit::withUnbreakableSpaces(
                block.text, juce::Font(size, block.level > 0 ? juce::Font::bold : juce::Font::plain), area.getWidth()),
            juce::Font(size, block.level > 0 ? juce::Font::bold : juce::Font::plain),
            block.level > 0 ? TC::Text::PRIMARY : TC::Text::SECONDARY);
        text.setWordWrap(juce::AttributedString::byWord);
        text.setLineSpacing(block.level > 0 ? 0.0f : 4.0f);

        juce::TextLayout layout;
        layout.createLayout(text, area.getWidth());
        layout.draw(g, area.withHeight(layout.getHeight()));
        area.removeFromTop(layout.getHeight() + (block.level > 0 ? 8.0f : 18.0f));
    }
}
