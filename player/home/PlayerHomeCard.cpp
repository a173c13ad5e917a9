/*
 * Works out where the parts of a home card go and paints them. draw() asks layout() for the
 * rectangles, which hands over to one function per style, and then paints the model's texts,
 * artwork and chevron into them. Sizes are cut down to the space that is left, so a card that is
 * too small ends up with empty rectangles, which the text helpers skip. PlayerHomeTextMeasure
 * counts lines with the same filling code as the painter. Icons, tinted icons and line counts sit
 * in static caches without a lock, so the calls have to stay on one thread.
 */
#include "player/home/PlayerHomeCard.h"

#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/HorizontalButton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace
{
using Rect = juce::Rectangle<float>;

// Text in the palette's ink at the style's alpha, darkened or lightened where that alone would
// fall below the readable contrast on the theme's surfaces.
juce::Colour ink(juce::uint8 alpha)
{
    return Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha));
}

juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}

juce::Font plainFont(float height)
{
    return juce::Font(height);
}

void drawLine(juce::Graphics& g, const juce::String& text, Rect area, const juce::Font& font, juce::Colour colour)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    g.setFont(font);
    g.setColour(colour);
    // Text that is still too wide ends in an ellipsis.
    g.drawText(text, area, juce::Justification::centredLeft, true);
}

// One line drawn smaller, down to the kit's floor, when it is too wide at `size`.
void drawFittingLine(juce::Graphics& g, const juce::String& text, Rect area, float size, int styleFlags,
                     juce::Colour colour)
{
    // When even the smallest size is too wide, drawLine() cuts the text. The empty check is in
    // drawLine() as well, so the fitting also runs for an empty footer.
    const auto fitted = HorizontalButton::fittingFontSize(text, area.getWidth(), size, styleFlags);
    drawLine(g, text, area, juce::Font(fitted, styleFlags), colour);
}

void drawWrapped(juce::Graphics& g, const juce::String& text, Rect area, const juce::Font& font, juce::Colour colour,
                 int maxLines, float spacing, juce::Justification justification, bool centre)
{
    // The font has to be set before the call, as drawFixedSizeWrappedText() takes it from the
    // graphics context.
    g.setFont(font);
    g.setColour(colour);
    PlayerHomeCard::drawFixedSizeWrappedText(g, text, area, maxLines, spacing, justification, centre);
}

juce::StringArray splitWords(const juce::String& text)
{
    // Line breaks and tabs count as spaces, so a text cannot force a break of its own.
    auto words = juce::StringArray::fromTokens(text, " \n\r\t", "");
    words.removeEmptyStrings(true);
    return words;
}

// The greedy fill shared by the painter and the estimator: at most cap lines.
juce::StringArray fillLines(const juce::StringArray& words, const juce::Font& font, float width, int cap)
{
    juce::StringArray lines;
    juce::String current;
    for (const auto& word : words)
    {
        const auto candidate = current.isEmpty() ? word : current + " " + word;
        // The first word of a line is taken without measuring. A word wider than the line
        // therefore gets a line to itself and cannot stall the loop.
        if (current.isEmpty() || font.getStringWidthFloat(candidate) <= width)
        {
            current = candidate;
            continue;
        }
        lines.add(current);
        current.clear();
        // Reached while a word is still waiting: the rest of the text is dropped, and the rule for
        // a lone last word below is skipped.
        if (lines.size() >= cap)
            return lines;
        current = word;
    }
    if (current.isNotEmpty() && lines.size() < cap)
        lines.add(current);
    // No word alone on the last line: the word before it joins it, where the two fit and the
    // line above keeps two words (as the kit's fit rule sets its texts).
    if (const int last = lines.size() - 1; last > 0 && !lines[last].containsChar(' '))
    {
        // "a b c" over "d" becomes "a b" over "c d". "a b" over "c" stays, since only one word
        // would be left above. The number of lines does not change, so counts made from this
        // function hold for the painter.
        const auto above = lines[last - 1];
        const int cut = above.lastIndexOfChar(' ');
        const auto moved = above.substring(cut + 1) + " " + lines[last];
        if (cut > 0 && above.substring(0, cut).containsChar(' ') && font.getStringWidthFloat(moved) <= width)
        {
            lines.set(last - 1, above.substring(0, cut));
            lines.set(last, moved);
        }
    }
    return lines;
}

// The chevron's box and the width left for the rest of the card.
struct ChevronSplit
{
    Rect box;
    float widthLeft;
};

// The 24-px box touches the card's right edge: with a width of 300 it covers 276 to 300. Row and
// Tile then have 264 left. Wide has 288, and as layoutWide() takes 12 off each side, its content
// ends at 276, right at the chevron.
ChevronSplit splitChevron(Rect area, float centreHeight, bool wide)
{
    const auto w = area.getWidth();
    const auto cw = std::min(w, 24.0f);
    const Rect box(area.getX() + w - cw / 2.0f - 12.0f, area.getY() + (centreHeight - 24.0f) / 2.0f, 24.0f, 24.0f);
    return {box, wide ? std::max(w - 12.0f, 0.0f) : std::max(w - cw - 12.0f, 0.0f)};
}

void layoutHero(PlayerHomeCard::Layout& out, Rect area, const PlayerHomeCard::Model& m)
{
    const auto x = area.getX(), y = area.getY();
    const auto cw = std::max(area.getWidth() - 24.0f, 0.0f);
    const auto ch = std::max(area.getHeight() - 24.0f, 0.0f);
    // This width is kept for the artwork column even when no artwork is shown, so the texts start
    // at the same place either way.
    const auto a = std::min(m.artworkSize > 0.0f ? m.artworkSize : 94.0f, cw);
    const auto artHeight = std::max(ch - 10.0f, 0.0f);
    if (m.showArtwork && a > 2.0f && artHeight > 2.0f)
    {
        // Five pixels further in than the texts at the top and bottom. The height follows the
        // card, so the artwork is not necessarily square.
        out.artwork = {x + 12.0f, y + 17.0f, a, artHeight};
        out.artworkShown = true;
    }
    const auto gap = std::min(cw - a, 12.0f);
    const auto tx = x + 12.0f + a + gap;
    const auto tw = cw - a - gap;
    auto top = y + 12.0f;
    auto remaining = ch;
    // Hands out rows from the top until the height is used up. A card 100 high has 76 for them: 25
    // + 28 + 23 uses it all and a footer gets height 0. At 120 the footer gets its full 20.
    const auto take = [&](float wanted) {
        const auto h = std::min(remaining, wanted);
        const Rect r(tx, top, tw, h);
        top += h;
        remaining -= h;
        return r;
    };
    out.eyebrow = take(25.0f);
    // Just the eyebrow gives way to what sits at its right end; the clamp stops its width from
    // going below 0.
    if (m.eyebrowTrailingInset > 0.0f)
        out.eyebrow.setWidth(tw - std::min(m.eyebrowTrailingInset, tw));
    out.title = take(28.0f);
    out.subtitle = take(23.0f);
    if (m.footer.isNotEmpty())
        out.footer = take(20.0f);
}

void layoutRow(PlayerHomeCard::Layout& out, Rect area, const PlayerHomeCard::Model& m, float w)
{
    const auto x = area.getX(), y = area.getY();
    const auto cw = std::max(w - 18.0f, 0.0f);
    const auto ch = std::max(area.getHeight() - 18.0f, 0.0f);
    const auto size = m.artworkSize > 0.0f ? m.artworkSize : 42.0f;
    const auto a = std::min(size, cw);
    // Extra margin above and below the artwork. A row 72 high has 54 inside its borders, so a
    // 42-wide artwork is 54 - 10 = 44 high.
    const auto t = size < 42.0f ? 3.0f : 5.0f;
    const Rect art(x + 9.0f, y + 9.0f + t, std::max(a, 0.0f), std::max(ch - 2.0f * t, 0.0f));
    if (m.showArtwork && art.getWidth() > 2.0f && art.getHeight() > 2.0f)
    {
        out.artwork = art;
        out.artworkShown = true;
    }
    const auto gap = std::min(cw - a, 8.0f);
    const auto tx = x + 9.0f + a + gap;
    const auto fullWidth = cw - a - gap;
    auto tw = fullWidth;
    // The eyebrow and title both use the narrowed width, as without an eyebrow the title is the
    // first line.
    if (m.eyebrowTrailingInset > 0.0f)
        tw -= std::min(m.eyebrowTrailingInset, tw);
    auto top = y + 9.0f;
    auto remaining = ch;
    if (m.eyebrow.isNotEmpty())
    {
        const auto h = std::min(ch, 17.0f);
        out.eyebrow = {tx, top, tw, h};
        top += h;
        remaining -= h;
    }
    // Without an eyebrow the title starts at the top and gets a slightly taller line.
    const auto titleHeight = std::min(remaining, m.eyebrow.isNotEmpty() ? 22.0f : 24.0f);
    out.title = {tx, top, tw, titleHeight};
    // The trailing badge sits on the first line only; a subtitle below it has the row's full width.
    const auto subtitleTop = top + titleHeight;
    // 22 below the content's top counts as clear of the badge. With an eyebrow the subtitle starts
    // at 17 + 22 = 39, without one at 24, so both get the full width. A title cut short below 22
    // leaves the subtitle narrowed, and also without height.
    out.subtitle = {tx, subtitleTop, subtitleTop >= y + 9.0f + 22.0f ? fullWidth : tw, remaining - titleHeight};
}

// The header row's square artwork slot of the Tile and Wide styles.
float squareSlot(PlayerHomeCard::Layout& out, const PlayerHomeCard::Model& m, float left, float rowTop, float rowHeight,
                 float cw)
{
    // The slot is 2 px wider than the artwork, which leaves 1 px on each side: 24 gives a slot of
    // 26. It is returned, and so reserved, even when no artwork is shown, which keeps titles
    // aligned between cards.
    const auto s = m.artworkSize > 0.0f ? m.artworkSize : 24.0f;
    const auto slot = std::min(s + 2.0f, cw);
    if (m.showArtwork && s > 2.0f)
    {
        out.artwork = {left + (slot - s) / 2.0f, rowTop + (rowHeight - s) / 2.0f, s, s};
        out.artworkShown = true;
    }
    return slot;
}

// The header, title and their gaps are placed from the top, the value at the bottom, and the
// subtitle gets what is between. A tile 140 high has 120 inside: header 0 to 26, title 33 to 73,
// subtitle 77 to 104, value 104 to 120.
void layoutTile(PlayerHomeCard::Layout& out, Rect area, const PlayerHomeCard::Model& m, float w)
{
    const auto x = area.getX() + 10.0f, y = area.getY() + 10.0f;
    const auto cw = std::max(w - 20.0f, 0.0f);
    const auto ch = std::max(area.getHeight() - 20.0f, 0.0f);
    const auto bottom = y + ch;
    const auto r = std::min(ch, 26.0f);
    const auto slot = squareSlot(out, m, x, y, r, cw);
    const auto gap = std::min(cw - slot, 6.0f);
    out.eyebrow = {x + slot + gap, y, cw - slot - gap, r};
    const auto titleTop = y + r + std::min(ch - r, 7.0f);
    out.title = {x, titleTop, cw, std::min(bottom - titleTop, 40.0f)};
    const auto subtitleTop = out.title.getBottom() + std::min(bottom - out.title.getBottom(), 4.0f);
    const auto rest = bottom - subtitleTop;
    // The value takes its height before the subtitle, so in a short tile the subtitle is the first
    // of the two to vanish.
    const auto v = std::min(rest, 16.0f);
    out.subtitle = {x, subtitleTop, cw, rest - v};
    out.value = {x, bottom - v, cw, v};
}

// Here h is the height above the model's bottomReserve, not the card's full height, so nothing is
// placed in the reserved strip.
void layoutWide(PlayerHomeCard::Layout& out, Rect area, const PlayerHomeCard::Model& m, float w, float h)
{
    const auto x = area.getX() + 12.0f, y = area.getY() + 12.0f;
    const auto cw = std::max(w - 24.0f, 0.0f);
    const auto ch = std::max(h - 24.0f, 0.0f);
    const auto bottom = y + ch;
    const auto e = std::min(ch, 19.0f);
    // Set aside even when the value is empty: with 276 inside, the eyebrow gets 150. At 126 or
    // less the eyebrow has no width and is not drawn.
    const auto vw = std::min(cw, 126.0f);
    out.eyebrow = {x, y, cw - vw, e};
    // Rounded here so that draw(), which needs whole pixels for its fitted text, paints exactly
    // the rectangle that the layout reports.
    out.value = Rect(x + cw - vw, y, vw, e).toNearestInt().toFloat();
    const auto rowTop = y + e;
    // The title row may not grow past the content's end; the subtitle then gets whatever remains
    // below it, possibly nothing.
    const auto r = std::min(m.titleRowHeight > 0.0f ? m.titleRowHeight : 36.0f, ch - e);
    const auto slot = squareSlot(out, m, x, rowTop, r, cw);
    const auto gap = std::min(cw - slot, 6.0f);
    out.title = {x + slot + gap, rowTop, cw - slot - gap, r};
    const auto subtitleTop = rowTop + r + std::min(bottom - rowTop - r, 4.0f);
    out.subtitle = {x, subtitleTop, cw, bottom - subtitleTop};
}

void layoutTextOnly(PlayerHomeCard::Layout& out, Rect area, const PlayerHomeCard::Model& m)
{
    const auto x = area.getX() + 12.0f, y = area.getY() + 12.0f;
    const auto cw = std::max(area.getWidth() - 24.0f, 0.0f);
    const auto ch = std::max(area.getHeight() - 24.0f, 0.0f);
    // Pushes both texts down. It is cut to the height available, so a large inset squeezes out the
    // subtitle first and then the title.
    const auto t = std::min(m.textTopInset, ch);
    const auto titleHeight = std::min(ch - t, 23.0f);
    out.title = {x, y + t, cw, titleHeight};
    out.subtitle = {x, y + t + titleHeight, cw, ch - t - titleHeight};
}

void drawArtwork(juce::Graphics& g, const PlayerHomeCard::Layout& l, const PlayerHomeCard::Model& m, bool compact)
{
    if (!l.artworkShown)
        return;
    // The model's own painter replaces the artwork completely; without one the card shows the
    // meter bars.
    if (m.artworkPainter)
        m.artworkPainter(g, l.artwork, compact, m.dimmed);
    else
        PlayerHomeCard::drawMeterArtwork(g, l.artwork, 17, compact, m.dimmed);
}

juce::Colour valueColour(const PlayerHomeCard::Model& m, juce::uint8 plainAlpha)
{
    return m.accented ? Theme::readableText(m.accentColour.withAlpha((juce::uint8) 0xE6)) : ink(plainAlpha);
}

void fillArtworkTile(juce::Graphics& g, Rect area, bool compact, juce::uint8 purpleAlpha, juce::uint8 pinkAlpha)
{
    const auto& palette = Theme::ThemeManager::getInstance().getPalette();
    // Half the shorter side is the limit for the radius: a 20 x 20 tile that is not compact gets
    // 10 instead of 15 and becomes a circle.
    const auto corner = std::min({area.getWidth() / 2.0f, area.getHeight() / 2.0f, compact ? 8.0f : 15.0f});
    g.setGradientFill(juce::ColourGradient(palette.accentPurple.withAlpha(purpleAlpha), area.getX(), area.getY(),
                                           palette.accentPink.withAlpha(pinkAlpha), area.getRight(), area.getBottom(),
                                           false));
    g.fillRoundedRectangle(area, corner);
}

// The icons: our own 24 x 24 white renderings of the Material Design shapes.
#define PH_SVG(path)                                                                                                              \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path fill=\"#FFFFFF\" d=\"" path \
    "\"/></svg>"
// The white fill is what tintedIcon() swaps for the tint. An icon drawn in a colour that it does
// not look for would keep that colour.
constexpr const char* kQueueMusicSvg = PH_SVG(
    "M15 6H3v2h12V6zm0 4H3v2h12v-2zM3 16h8v-2H3v2zM17 6v8.18c-.31-.11-.65-.18-1-.18-1.66 0-3 1.34-3 3s1.34 3 3 3 3-1.34 3-3V8h3V6h-5z");
constexpr const char* kHistorySvg = PH_SVG(
    "M13 3c-4.97 0-9 4.03-9 9H1l4 4 4-4H6c0-3.87 3.13-7 7-7s7 3.13 7 7-3.13 7-7 7c-1.93 0-3.68-.79-4.94-2.06l-1.42 1.42"
    "C8.27 19.99 10.51 21 13 21c4.97 0 9-4.03 9-9s-4.03-9-9-9zm-1 5v5l4.28 2.54.72-1.21-3.5-2.08V8H12z");
constexpr const char* kWavesSvg = PH_SVG(
    "M2 7.5c2.5 0 2.5-1.5 5-1.5s2.5 1.5 5 1.5 2.5-1.5 5-1.5 2.5 1.5 5 1.5v2c-2.5 0-2.5-1.5-5-1.5s-2.5 1.5-5 1.5-2.5-1.5-5-1.5"
    "-2.5 1.5-5 1.5zm0 5c2.5 0 2.5-1.5 5-1.5s2.5 1.5 5 1.5 2.5-1.5 5-1.5 2.5 1.5 5 1.5v2c-2.5 0-2.5-1.5-5-1.5s-2.5 1.5-5 "
    "1.5-2.5-1.5-5-1.5-2.5 1.5-5 1.5zm0 5c2.5 0 2.5-1.5 5-1.5s2.5 1.5 5 1.5 2.5-1.5 5-1.5 2.5 1.5 5 1.5v2c-2.5 0-2.5-1.5-5"
    "-1.5s-2.5 1.5-5 1.5-2.5-1.5-5-1.5-2.5 1.5-5 1.5z");
constexpr const char* kHearingSvg = PH_SVG(
    "M17 20c-.29 0-.56-.06-.76-.15-.71-.37-1.21-.88-1.71-2.38-.51-1.56-1.47-2.29-2.39-3-.79-.61-1.61-1.24-2.32-2.53"
    "C9.29 10.98 9 9.93 9 9c0-2.8 2.2-5 5-5s5 2.2 5 5h2c0-3.93-3.07-7-7-7S7 5.07 7 9c0 1.26.38 2.65 1.07 3.9.91 1.65 1.98 "
    "2.48 2.85 3.15.81.62 1.39 1.07 1.71 2.05.6 1.82 1.37 2.84 2.73 3.55.51.23 1.07.35 1.64.35 2.21 0 4-1.79 4-4h-2c0 "
    "1.1-.9 2-2 2zM7.64 2.64L6.22 1.22C4.23 3.21 3 5.96 3 9s1.23 5.79 3.22 7.78l1.41-1.41C6.01 13.74 5 11.49 5 9s1.01-4.74 "
    "2.64-6.36zM11.5 9c0 1.38 1.12 2.5 2.5 2.5s2.5-1.12 2.5-2.5-1.12-2.5-2.5-2.5-2.5 1.12-2.5 2.5z");
constexpr const char* kEqualizerSvg = PH_SVG("M10 20h4V4h-4v16zm-6 0h4v-8H4v8zM16 9v11h4V9h-4z");
constexpr const char* kSurroundSvg = PH_SVG(
    "M20 4H4c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zM7.76 16.24l-1.41 1.41C4.78 16.1 4 14.05 4 "
    "12s.78-4.1 2.34-5.66l1.41 1.41C6.59 8.93 6 10.46 6 12s.59 3.07 1.76 4.24zM12 16c-2.21 0-4-1.79-4-4s1.79-4 4-4 4 1.79 4 "
    "4-1.79 4-4 4zm5.66 1.66l-1.41-1.41C17.41 15.07 18 13.54 18 12s-.59-3.07-1.76-4.24l1.41-1.41C19.22 7.9 20 9.95 20 12s-.78 "
    "4.1-2.34 5.66zM12 10c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2z");
constexpr const char* kHeadsetSvg = PH_SVG(
    "M12 1c-4.97 0-9 4.03-9 9v7c0 1.66 1.34 3 3 3h3v-8H5v-2c0-3.87 3.13-7 7-7s7 3.13 7 7v2h-4v8h3c1.66 0 3-1.34 3-3v-7"
    "c0-4.97-4.03-9-9-9z");
constexpr const char* kHelpSvg = PH_SVG(
    "M11 18h2v-2h-2v2zm1-16C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 "
    "8 3.59 8 8-3.59 8-8 8zm0-14c-2.21 0-4 1.79-4 4h2c0-1.1.9-2 2-2s2 .9 2 2c0 2-3 1.75-3 5h2c0-2.25 3-2.5 3-5 0-2.21-1.79-4-4-4z");
constexpr const char* kAutoAwesomeSvg = PH_SVG(
    "M19 9l1.25-2.75L23 5l-2.75-1.25L19 1l-1.25 2.75L15 5l2.75 1.25L19 9zm-7.5.5L9 4 6.5 9.5 1 12l5.5 2.5L9 20l2.5-5.5"
    "L17 12l-5.5-2.5zM19 15l-1.25 2.75L15 19l2.75 1.25L19 23l1.25-2.75L23 19l-2.75-1.25L19 15z");
constexpr const char* kHomeSvg = PH_SVG("M10 20v-6h4v6h5v-8h3L12 3 2 12h3v8z");
#undef PH_SVG

const juce::Drawable* baseIcon(PlayerHomeIcon icon)
{
    // Entries are not removed and a map's nodes do not move, so the returned pointer stays valid
    // while other icons are added.
    static std::map<int, std::unique_ptr<juce::Drawable>> iconDrawableCache;
    const auto key = (int) icon;
    auto found = iconDrawableCache.find(key);
    if (found == iconDrawableCache.end())
    {
        // A failed parse is cached as null too.
        std::unique_ptr<juce::Drawable> drawable;
        if (const auto xml = BoundedParse::parseXml(juce::String(PlayerHomeCard::iconSvg(icon))))
            drawable = juce::Drawable::createFromSVG(*xml);
        found = iconDrawableCache.emplace(key, std::move(drawable)).first;
    }
    return found->second.get();
}

std::map<std::pair<int, juce::uint32>, std::unique_ptr<juce::Drawable>>& tintedIconDrawableCache()
{
    static std::map<std::pair<int, juce::uint32>, std::unique_ptr<juce::Drawable>> cache;
    return cache;
}

const juce::Drawable* tintedIcon(PlayerHomeIcon icon, const juce::Drawable& base, juce::Colour tint)
{
    auto& cache = tintedIconDrawableCache();
    // The key includes the alpha, so the dimmed and the normal look of an icon are two entries.
    const auto key = std::make_pair((int) icon, tint.getARGB());
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second.get();
    // Comes after the lookup, so a hit does not empty the cache, and it keeps the size at 128 or
    // less. Clearing destroys the drawables handed out before: use the returned pointer straight
    // away and do not store it.
    if (cache.size() > 127)
        cache.clear();
    // Recolouring works on a copy, as the base must stay white for the next tint.
    auto copy = base.createCopy();
    copy->replaceColour(juce::Colours::black, tint);
    copy->replaceColour(juce::Colours::white, tint);
    copy->replaceColour(TemplateConstantsV2::Transport::ICON_SVG_SOURCE, tint);
    return cache.emplace(key, std::move(copy)).first->second.get();
}

std::unordered_map<juce::String, int>& lineCountCache()
{
    static std::unordered_map<juce::String, int> cache;
    return cache;
}
} // namespace

PlayerHomeCard::Model::Model() : accentColour(TemplateConstantsV2::CorePalette::ACCENT_PINK) {}

// Paints nothing and depends on the area and the model alone. An area without width or height
// gives a default Layout, with nothing shown. Hero and TextOnly leave showChevron out of account.
PlayerHomeCard::Layout PlayerHomeCard::layout(juce::Rectangle<float> area, const Model& m)
{
    Layout out;
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return out;
    const auto w = area.getWidth();
    switch (m.style)
    {
        case Hero: layoutHero(out, area, m); break;
        case Row:
        case Tile:
        {
            // The chevron takes its share of the width first; the style's own function sees what
            // is left.
            auto widthLeft = w;
            if (m.showChevron)
            {
                const auto split = splitChevron(area, area.getHeight(), false);
                out.chevron = split.box;
                out.chevronShown = true;
                widthLeft = split.widthLeft;
            }
            if (m.style == Row)
                layoutRow(out, area, m, widthLeft);
            else
                layoutTile(out, area, m, widthLeft);
            break;
        }
        case Wide:
        {
            // The reserve is removed before the chevron is placed, so the chevron is centred
            // beside the texts and not on the whole card.
            const auto h =
                m.bottomReserve > 0.0f ? std::max(area.getHeight() - m.bottomReserve, 0.0f) : area.getHeight();
            auto widthLeft = w;
            if (m.showChevron)
            {
                const auto split = splitChevron(area, h, true);
                out.chevron = split.box;
                out.chevronShown = true;
                widthLeft = split.widthLeft;
            }
            layoutWide(out, area, m, widthLeft, h);
            break;
        }
        case TextOnly: layoutTextOnly(out, area, m); break;
        default: break;
    }
    return out;
}

void PlayerHomeCard::draw(juce::Graphics& g, juce::Rectangle<float> area, const Model& m)
{
    // Takes Hero as the lowest and TextOnly as the highest style: a new one outside that span
    // would draw nothing.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || m.style < Hero || m.style > TextOnly)
        return;
    const auto l = layout(area, m);
    if (l.chevronShown)
        drawChevron(g, l.chevron);
    const auto topLeft = juce::Justification::topLeft;
    switch (m.style)
    {
        case Hero:
            // Dimming changes the artwork and the title here; the other texts keep their alpha.
            drawArtwork(g, l, m, false);
            drawFittingLine(g, m.eyebrow, l.eyebrow, 12.0f, juce::Font::bold, ink(0xA3));
            drawFittingLine(g, m.title, l.title, 16.0f, juce::Font::bold, ink(m.dimmed ? 0xCC : 0xFF));
            drawFittingLine(g, m.subtitle, l.subtitle, 14.0f, juce::Font::plain, ink(0xA8));
            drawFittingLine(g, m.footer, l.footer, 12.0f, juce::Font::plain, ink(0x85));
            break;
        case Row:
            drawArtwork(g, l, m, true);
            drawLine(g, m.eyebrow, l.eyebrow, boldFont(12.0f), ink(m.dimmed ? 0x75 : 0x94));
            drawFittingLine(g, m.title, l.title, 16.0f, juce::Font::bold, ink(m.dimmed ? 0xC2 : 0xF2));
            drawFittingLine(g, m.subtitle, l.subtitle, 14.0f, juce::Font::plain, ink(0xA3));
            break;
        case Tile:
            // In Tile and Wide, `dimmed` reaches the artwork alone; the texts look the same either
            // way.
            drawArtwork(g, l, m, true);
            drawLine(g, m.eyebrow, l.eyebrow, boldFont(12.0f), ink(0x80));
            drawWrapped(g, m.title, l.title, boldFont(16.0f), ink(0xF0), m.titleMaxLines, 2.0f, topLeft, false);
            drawWrapped(g, m.subtitle, l.subtitle, plainFont(14.0f), ink(0xA3), m.bodyMaxLines, 3.0f, topLeft, false);
            drawLine(g, m.value, l.value, boldFont(10.5f), valueColour(m, 0x7A));
            break;
        case Wide:
            drawLine(g, m.eyebrow, l.eyebrow, boldFont(12.0f), ink(0x94));
            if (m.value.isNotEmpty())
            {
                g.setFont(boldFont(12.0f));
                g.setColour(valueColour(m, 0x7A));
                // A long value is squeezed to as little as 0.68 of its width before it is cut,
                // since its column does not grow.
                g.drawFittedText(m.value, l.value.toNearestInt(), juce::Justification::centredRight, 1, 0.68f);
            }
            drawArtwork(g, l, m, true);
            // Centred in the title row, so a one-line title sits level with the artwork beside it.
            drawWrapped(g, m.title, l.title, boldFont(16.0f), ink(0xFF), m.titleMaxLines, 2.0f,
                        juce::Justification::centredLeft, true);
            drawWrapped(g, m.subtitle, l.subtitle, plainFont(14.0f), ink(0xA3), m.bodyMaxLines, 3.0f, topLeft, false);
            break;
        case TextOnly:
            drawLine(g, m.title, l.title, boldFont(14.0f), ink(0xFF));
            drawWrapped(g, m.subtitle, l.subtitle, plainFont(12.0f), ink(0x8F), m.bodyMaxLines, 2.0f,
                        juce::Justification::centredLeft, true);
            break;
        default: break;
    }
}

float PlayerHomeCard::meterBarFraction(int seed, int bar)
{
    // The second modulo brings negative seeds into 0..5 too: seed -1 at bar 1 gives -1, then 5.
    // The result runs from 0.35 to 0.725. Seed 17 gives the steps 5, 4, 3, 2 for bars 1 to 4, so
    // heights of 0.725, 0.65, 0.575 and 0.5.
    const auto step = ((seed + 5 * (bar - 1)) % 6 + 6) % 6;
    return ((float) step / 6.0f) * 0.45f + 0.35f;
}

void PlayerHomeCard::drawMeterArtwork(juce::Graphics& g, juce::Rectangle<float> area, int seed, bool compact,
                                      bool dimmed)
{
    const auto w = area.getWidth(), h = area.getHeight();
    if (w <= 2.0f || h <= 2.0f)
        return;
    // The tile comes before the size checks below, so an area too small for bars still shows its
    // background.
    fillArtworkTile(g, area, compact, dimmed ? 0x47 : 0x94, dimmed ? 0x57 : 0xB2);
    const auto inset = compact ? 8.0f : 12.0f;
    const auto iw = std::max(w - 2.0f * inset, 0.0f);
    const auto ih = std::max(h - 2.0f * inset, 0.0f);
    if (!(iw > 4.0f && ih > 4.0f))
        return;
    // Seven slots for four bars, the first slot left free. A tile 94 wide that is not compact has
    // 70 inside, so slots of 10 and bars 4.5 wide at 22, 32, 42 and 52 from its left edge.
    const auto slot = iw / 7.0f;
    if (!(slot > 0.5f))
        return;
    const auto bw = 0.45f * slot;
    if (!(bw > 0.5f))
        return;
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(dimmed ? 0.18f : 0.34f));
    for (int k = 1; k <= 4; ++k)
    {
        const auto height = ih * meterBarFraction(seed, k);
        if (height <= 0.5f)
            continue;
        // The bars share a base line at the lower inset and grow upwards from it. The radius is
        // held to half the shorter side, so a very low bar keeps a valid shape.
        g.fillRoundedRectangle(area.getX() + inset + (float) k * slot, area.getY() + inset + ih - height, bw, height,
                               std::min(height / 2.0f, bw / 2.0f));
    }
}

void PlayerHomeCard::drawIconArtwork(juce::Graphics& g, juce::Rectangle<float> area, PlayerHomeIcon icon, int seed,
                                     bool compact, bool dimmed)
{
    const auto w = area.getWidth(), h = area.getHeight();
    if (w <= 2.0f || h <= 2.0f)
        return;
    fillArtworkTile(g, area, compact, dimmed ? 0x47 : 0xB2, dimmed ? 0x57 : 0xD1);
    // The margin comes from the width and is used for both directions.
    const auto p = 0.1f * w;
    const auto hw = std::max(w - 2.0f * p, 0.0f), hh = std::max(h - 2.0f * p, 0.0f);
    if (hw > 1.0f && hh > 1.0f)
    {
        // The highlight stays inside the tile's rounded outline.
        juce::Graphics::ScopedSaveState clipped(g);
        juce::Path tile;
        tile.addRoundedRectangle(area, std::min({w / 2.0f, h / 2.0f, compact ? 8.0f : 15.0f}));
        g.reduceClipRegion(tile);
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8)(dimmed ? 0x12 : 0x29)));
        // The ellipse is shifted right and up past the tile, which is why the clip is needed: on a
        // 50 x 50 tile it spans 16 to 56 across and -4 to 36 down. The clip ends with this block,
        // so the icon is not affected by it.
        g.fillEllipse(area.getX() + p + 0.22f * w, area.getY() + p - 0.18f * h, hw, hh);
    }
    const auto* base = baseIcon(icon);
    // No drawable could be made for the icon: meter bars stand in for it, and this is the one case
    // in which the seed matters.
    if (base == nullptr)
    {
        drawMeterArtwork(g, area, seed, compact, dimmed);
        return;
    }
    const auto tint = TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8)(dimmed ? 0x57 : 0xD6));
    const auto* tinted = tintedIcon(icon, *base, tint);
    // The share left free on each side: a compact icon fills 0.52 of the tile and a large one 0.4,
    // so 26 px of a 50-px compact tile.
    const auto f = compact ? 0.24f : 0.3f;
    const juce::Rectangle<float> target(area.getX() + f * w, area.getY() + f * h, std::max(w - 2.0f * f * w, 0.0f),
                                        std::max(h - 2.0f * f * h, 0.0f));
    tinted->drawWithin(g, target, juce::RectanglePlacement::centred, 1.0f);
}

void PlayerHomeCard::drawChevron(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (w <= 2.0f || h <= 2.0f)
        return;
    juce::Path path;
    // The tip is at 0.64 of the width and the ends at 0.36, so the shape stays centred in its box
    // at any size.
    path.startNewSubPath(x + 0.36f * w, y + 0.25f * h);
    path.lineTo(x + 0.64f * w, y + 0.5f * h);
    path.lineTo(x + 0.36f * w, y + 0.75f * h);
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x57));
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::StringArray PlayerHomeCard::wrapLines(const juce::String& text, const juce::Font& font, float width, int cap)
{
    // fillLines() checks the cap after adding a line, so a cap of 0 would still give one.
    if (cap < 1)
        return {};
    return fillLines(splitWords(text), font, width, cap);
}

void PlayerHomeCard::drawFixedSizeWrappedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                              int maxLines, float lineSpacing, juce::Justification justification,
                                              bool centreVertically)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || maxLines < 1)
        return;
    const auto font = g.getCurrentFont();
    // Whole-pixel line heights keep the lines evenly spaced. A bold 16 with a spacing of 2 gives
    // 18, so a 40-px title area holds two lines whatever maxLines allows beyond that.
    const auto lh = std::ceil(font.getHeight() + lineSpacing);
    const auto fit = (int) std::floor(area.getHeight() / lh);
    const auto cap = std::min(std::max(fit, 0), maxLines);
    // An area lower than one line draws nothing rather than a clipped line.
    if (cap < 1)
        return;
    const auto lines = wrapLines(text, font, area.getWidth(), cap);
    auto top = area.getY();
    // Centres the lines actually produced, not the cap, so a short text does not stick to the top.
    if (centreVertically)
        top += std::max((area.getHeight() - lh * (float) lines.size()) * 0.5f, 0.0f);
    for (int i = 0; i < lines.size(); ++i)
        g.drawText(lines[i], juce::Rectangle<float>(area.getX(), top + (float) i * lh, area.getWidth(), lh),
                   justification, true);
}

const char* PlayerHomeCard::iconSvg(PlayerHomeIcon icon)
{
    // There is a result for any value, Home being the fallback, so callers need no null check. The
    // pointers refer to string literals and stay valid.
    switch (icon)
    {
        case PlayerHomeIcon::Queue:
        case PlayerHomeIcon::Playlist: return kQueueMusicSvg;
        case PlayerHomeIcon::Recent: return kHistorySvg;
        case PlayerHomeIcon::Waves:
        case PlayerHomeIcon::Drive: return kWavesSvg;
        case PlayerHomeIcon::Hearing: return kHearingSvg;
        case PlayerHomeIcon::Equalizer: return kEqualizerSvg;
        case PlayerHomeIcon::Spatial: return kSurroundSvg;
        case PlayerHomeIcon::Headphones: return kHeadsetSvg;
        case PlayerHomeIcon::Help: return kHelpSvg;
        case PlayerHomeIcon::Assistant: return kAutoAwesomeSvg;
        case PlayerHomeIcon::Home:
        case PlayerHomeIcon::Folder:
        default: return kHomeSvg;
    }
}

size_t PlayerHomeCard::tintedIconCacheSize()
{
    return tintedIconDrawableCache().size();
}

// The text and font description are preceded by their lengths, so a colon inside them cannot make
// two different inputs share a key. The width goes in as its exact bits: "ab" at 100 px and 2
// lines starts with "2:ab:42c80000:2:". Anything that changes the wrapping must be part of the
// key, or an old count would be returned.
juce::String PlayerHomeTextMeasure::cacheKey(const juce::String& text, const juce::Font& font, float maxWidth,
                                             int maxLines)
{
    juce::uint32 bits = 0;
    std::memcpy(&bits, &maxWidth, sizeof(bits));
    const auto description = font.toString();
    return juce::String(text.length()) + ":" + text + ":" + juce::String::toHexString((int) bits) + ":"
           + juce::String(maxLines) + ":" + juce::String(description.length()) + ":" + description;
}

size_t PlayerHomeTextMeasure::cacheSize()
{
    return lineCountCache().size();
}

int PlayerHomeTextMeasure::estimateWrappedLineCount(const juce::String& text, const juce::Font& font, float maxWidth,
                                                    int maxLines)
{
    // Zero lines is reserved for no text or no width; these cases do not enter the cache.
    if (maxWidth <= 0.0f || text.isEmpty())
        return 0;
    auto& cache = lineCountCache();
    auto key = cacheKey(text, font, maxWidth, maxLines);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const auto words = splitWords(text);
    // Text made of blanks only, or a maxLines below 1, still counts as one line.
    int result = 1;
    if (!words.isEmpty() && maxLines >= 1)
        result = std::max(fillLines(words, font, maxWidth, maxLines).size(), 1);
    // Emptied as a whole at 4096 entries, before the new one is added. This costs some measuring
    // again but keeps resizing, where each width makes new keys, from growing the cache without
    // end.
    if (cache.size() >= 4096)
        cache.clear();
    cache.emplace(std::move(key), result);
    return result;
}
