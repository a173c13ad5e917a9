#include "assistant/transcript/OnyrChatText.h"

#include "ui/widgets/TextFit.h"

namespace OnyrChatText
{
namespace
{
bool isSeparator(juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

constexpr float lineSpacing = 1.3f;
} // namespace

juce::AttributedString parseMarkdown(const juce::String& shown, const juce::Font& font, juce::Colour colour)
{
    // Broken as the kit breaks a line: never inside a short quoted name, never after a figure.
    const auto text = TextFit::withUnbreakableSpaces(shown);
    juce::AttributedString result;
    result.setLineSpacing(lineSpacing);
    result.setJustification(juce::Justification::topLeft);
    result.setWordWrap(juce::AttributedString::byWord);

    const auto bold = font.boldened();
    const auto italic = font.italicised();
    const juce::Font code(juce::Font::getDefaultMonospacedFontName(), "Regular", font.getHeight());
    const auto codeColour = colour.withAlpha((juce::uint8) 0xd9);

    juce::String plain;
    const auto flush = [&] {
        if (plain.isNotEmpty())
            result.append(plain, font, colour);
        plain.clear();
    };

    const int n = text.length();
    int i = 0;
    while (i < n)
    {
        const auto c = text[i];
        if (c == '*' && i + 1 < n && text[i + 1] == '*')
        {
            flush();
            const int close = text.indexOf(i + 2, "**");
            if (close > i + 2)
            {
                result.append(text.substring(i + 2, close), bold, colour);
                i = close + 2;
                continue;
            }
        }
        else if (c == '*' || c == '`')
        {
            flush();
            const int close = text.indexOfChar(i + 1, c);
            if (close > i + 1)
            {
                result.append(text.substring(i + 1, close), c == '*' ? italic : code, c == '*' ? colour : codeColour);
                i = close + 1;
                continue;
            }
        }
        plain += juce::String::charToString(c);
        ++i;
    }
    flush();
    return result;
}

juce::String firstWords(const juce::String& text, int count)
{
    if (count <= 0)
        return {};
    int words = 0;
    bool inWord = false;
    const int n = text.length();
    for (int i = 0; i < n; ++i)
    {
        if (isSeparator(text[i]))
        {
            if (inWord && words >= count)
                return text.substring(0, i);
            inWord = false;
        }
        else if (!inWord)
        {
            inWord = true;
            ++words;
        }
    }
    return text;
}

int countWords(const juce::String& text)
{
    int words = 0;
    bool inWord = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (isSeparator(*p))
            inWord = false;
        else if (!inWord)
        {
            inWord = true;
            ++words;
        }
    }
    return words;
}

int measureBubbleHeight(const juce::String& text, const juce::Font& font, float width)
{
    juce::AttributedString string;
    string.append(TextFit::withUnbreakableSpaces(text), font);
    string.setLineSpacing(lineSpacing);
    string.setJustification(juce::Justification::left);
    string.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(string, width - 24.0f, 10000000.0f);
    return (int) (layout.getHeight() + 24.0f);
}
} // namespace OnyrChatText
