#include "ui/widgets/TextFit.h"

#include <cmath>

namespace TextFit
{
namespace
{
constexpr float tolerance = 0.01f;
constexpr float shrinkStep = 0.05f;
const juce::String ellipsis = juce::String::charToString((juce::juce_wchar) 0x2026);

CutWatcher*& currentWatcher()
{
    static CutWatcher* watcher = nullptr;
    return watcher;
}

/** The pieces a line may break after: a word with the spaces that follow it, or a word up to
    and including a hyphen inside it. */
juce::StringArray breakablePieces(const juce::String& paragraph)
{
    juce::StringArray pieces;
    juce::String piece;
    auto p = paragraph.getCharPointer();
    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        const bool space = juce::CharacterFunctions::isWhitespace(c);
        if (!space && piece.isNotEmpty() && juce::CharacterFunctions::isWhitespace(piece.getLastCharacter()))
        {
            pieces.add(piece);
            piece.clear();
        }
        piece += c;
        if (c == '-' && !p.isEmpty() && !juce::CharacterFunctions::isWhitespace(*p) && piece.length() > 1)
        {
            pieces.add(piece);
            piece.clear();
        }
    }
    if (piece.isNotEmpty())
        pieces.add(piece);
    return pieces;
}

float widthOf(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text.trimEnd());
}

/** The text broken into lines no wider than `width`; `tooWide` is set when a single piece is
    wider than that on its own. */
juce::StringArray breakLines(const juce::String& text, const juce::Font& font, float width, bool& tooWide)
{
    tooWide = false;
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines(text))
    {
        juce::String line;
        for (const auto& piece : breakablePieces(paragraph))
        {
            if (line.isNotEmpty() && widthOf(font, line + piece) > width + tolerance)
            {
                lines.add(line.trimEnd());
                line.clear();
            }
            line += piece;
            if (widthOf(font, line) > width + tolerance)
                tooWide = true;
        }
        lines.add(line.trimEnd());
    }
    return lines;
}

int linesThatFit(const juce::Font& font, float height, int maximumLines)
{
    const int room = std::max(1, (int) std::floor((height + tolerance) / font.getHeight()));
    return std::max(1, std::min(room, maximumLines));
}

/** The line shortened to fit `width` with "…" at its end (empty when not even that fits). */
juce::String shortened(const juce::Font& font, juce::String line, float width)
{
    line = line.trimEnd();
    while (line.isNotEmpty() && widthOf(font, line + ellipsis) > width + tolerance)
        line = line.dropLastCharacters(1).trimEnd();
    return widthOf(font, line + ellipsis) <= width + tolerance ? line + ellipsis : juce::String();
}
} // namespace

Layout layout(const juce::String& text, juce::Font font, float width, float height, int maximumLines)
{
    Layout result;
    result.font = font;
    if (text.isEmpty())
        return result;
    const float size = font.getHeight();
    for (float scale = 1.0f; scale >= floorScale - tolerance; scale -= shrinkStep)
    {
        auto shrunk = font.withHeight(size * std::max(scale, floorScale));
        bool tooWide = false;
        auto lines = breakLines(text, shrunk, width, tooWide);
        if (!tooWide && lines.size() <= linesThatFit(shrunk, height, maximumLines))
        {
            result.font = shrunk;
            result.lines = std::move(lines);
            result.shrunk = scale < 1.0f - tolerance;
            return result;
        }
    }

    // Cut: the floor size, the lines the box holds, the last one (and any too wide) ending in "…".
    result.font = font.withHeight(size * floorScale);
    result.shrunk = true;
    result.cut = true;
    bool tooWide = false;
    auto lines = breakLines(text, result.font, width, tooWide);
    const int kept = linesThatFit(result.font, height, maximumLines);
    if (lines.size() > kept)
    {
        auto last = lines[kept - 1];
        for (int i = kept; i < lines.size(); ++i)
            last << " " << lines[i];
        lines.removeRange(kept, lines.size());
        lines.set(kept - 1, shortened(result.font, last, width));
    }
    for (int i = 0; i < lines.size(); ++i)
        if (widthOf(result.font, lines[i]) > width + tolerance)
            lines.set(i, shortened(result.font, lines[i], width));
    result.lines = std::move(lines);
    return result;
}

Layout draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Font font,
            juce::Justification justification, int maximumLines, juce::Component* owner)
{
    auto placed = layout(text, font, box.getWidth(), box.getHeight(), maximumLines);
    if (placed.lines.isEmpty())
        return placed;
    const float lineHeight = placed.font.getHeight();
    const float total = lineHeight * (float) placed.lines.size();
    float y = box.getY() + (box.getHeight() - total) * 0.5f;
    if (justification.testFlags(juce::Justification::top))
        y = box.getY();
    else if (justification.testFlags(juce::Justification::bottom))
        y = box.getBottom() - total;
    const auto horizontal =
        juce::Justification(justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    g.setFont(placed.font);
    for (const auto& line : placed.lines)
    {
        g.drawText(line, juce::Rectangle<float>(box.getX(), y, box.getWidth(), lineHeight), horizontal, false);
        y += lineHeight;
    }
    if (placed.cut)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(owner);
            client != nullptr && client->getTooltip().isEmpty())
            client->setTooltip(text);
        report({text, box, owner});
    }
    return placed;
}

CutWatcher::CutWatcher(std::function<void(const Cut&)> onCut) : callback(std::move(onCut))
{
    previous = currentWatcher();
    currentWatcher() = this;
}

CutWatcher::~CutWatcher()
{
    currentWatcher() = previous;
}

void report(const Cut& cut)
{
    if (auto* watcher = currentWatcher(); watcher != nullptr && watcher->callback)
        watcher->callback(cut);
}
} // namespace TextFit
