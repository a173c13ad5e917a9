// The now-playing bar's layouts, painting, text measuring and repaint regions.

#include "player/mobile/NowPlayingDisplay.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"

#include <cmath>

namespace
{
// Formats a time as minutes and two-digit seconds, dropping the fraction: 125.9 becomes 125 and
// reads 2:05. There is no hours field, so 3725 seconds reads 62:05, and a negative time reads
// 0:00.
juce::String nowPlayingTime(double seconds)
{
    const int whole = (int) std::max(0.0, seconds);
    return juce::String::formatted("%d:%02d", whole / 60, whole % 60);
}

juce::Rectangle<int> roundedRegion(float x, float y, float w, float h)
{
    return {juce::roundToInt(x), juce::roundToInt(y), juce::roundToInt(w), juce::roundToInt(h)};
}

// The expanded layout's artwork side, the free space between its blocks, and the top of the title
// line. Painting, the text boxes and the repaint regions all take it from the same function, so
// the title stays inside the region that repaints it.
struct ExpandedGeometry
{
    float a, gap, titleY;
};

ExpandedGeometry expandedGeometry(float w, float h)
{
    // The artwork takes 45 % of the height but leaves 20 px at either side, and does not go below
    // 80 px even when the width allows less.
    const float a = std::max(std::min(0.45f * h, w - 40.0f), 80.0f);
    // The height left after the fixed blocks is shared among three gaps of at least 8 px. For 360
    // by 400 the artwork side is 180, the gap is (400 - 20 - 196 - 50 - 36 - 20) / 3 = 26 and the
    // title starts at 180 + 16 + 26 = 222.
    const float gap = std::max((h - 20.0f - (a + 16.0f) - 50.0f - 36.0f - 20.0f) / 3.0f, 8.0f);
    return {a, gap, a + 16.0f + gap};
}

// Width left for the compact title and artist beside the time label. The label takes up to 70 px
// of the row and a gap of up to 4 px follows: a 360 px bar gives 340 - 70 - 4 = 266. At 90 px or
// less the label takes the whole row and the result is 0, not negative.
float compactTextRoom(float w)
{
    const float tw = std::min(w - 20.0f, 70.0f);
    return (w - 20.0f) - tw - std::min((w - 20.0f) - tw, 4.0f);
}
} // namespace

// Height is tested first, so the minimal flag has no effect from 121 px up and counts again as
// soon as the bar is lower.
NowPlayingDisplay::Layout NowPlayingDisplay::currentLayout() const
{
    if (getHeight() >= expandedMinimumHeight)
        return Layout::expanded;
    return minimalLayout ? Layout::minimal : Layout::compact;
}

// The three region getters choose by height alone. Compact and minimal share one set of
// rectangles, which updateCachedRepaintRegions fills according to the minimal flag, so it has to
// run again after that flag changes.
juce::Rectangle<int> NowPlayingDisplay::getTitleRegion() const
{
    return getHeight() < expandedMinimumHeight ? compactTitleRegion : expandedTitleRegion;
}

juce::Rectangle<int> NowPlayingDisplay::getArtistRegion() const
{
    return getHeight() < expandedMinimumHeight ? compactArtistRegion : expandedArtistRegion;
}

juce::Rectangle<int> NowPlayingDisplay::getProgressRegion() const
{
    return getHeight() < expandedMinimumHeight ? compactProgressRegion : expandedProgressRegion;
}

// Places the buttons for the current layout, then the marquee windows, then the repaint regions.
// Each layout must either place or hide all eight buttons, because a button keeps the visibility
// and bounds that the previous layout gave it.
void NowPlayingDisplay::resized()
{
    // Drops the scaled copy of the artwork; the next paint makes one for the new size from the
    // full picture.
    scaledArtwork = {};
    scaledArtworkSize = 0;
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Shows the button again as well as moving it, since an earlier layout may have hidden it. A
    // button that does not exist is skipped, and fractional positions are cut to whole pixels.
    auto place = [](ToggleIconButtonComponent* button, float x, float y, float bw, float bh) {
        if (button == nullptr)
            return;
        button->setVisible(true);
        button->setBounds((int) x, (int) y, (int) bw, (int) bh);
    };
    auto hide = [](std::initializer_list<ToggleIconButtonComponent*> buttons) {
        for (auto* b : buttons)
            if (b != nullptr)
                b->setVisible(false);
    };

    switch (currentLayout())
    {
        case Layout::expanded:
        {
            place(powerButton.get(), w - 48.0f, 12.0f, 36.0f, 36.0f);
            // Without a power button the blackout button moves up into its place, so no hole is
            // left in the corner.
            place(blackoutButton.get(), w - 48.0f, powerButton != nullptr ? 56.0f : 12.0f, 36.0f, 36.0f);
            const float a = std::max(std::min(0.45f * h, w - 40.0f), 80.0f);
            const float g = std::max((h - 20.0f - (a + 16.0f) - 50.0f - 44.0f - 20.0f) / 3.0f, 8.0f);
            const float t = a + 16.0f + g + 50.0f + g;
            // Left edge of the transport group: three 44 px buttons with two 20 px gaps span 172
            // px, half of which is 86. At a width of 360 this is 94, so play/pause covers 158 to
            // 202, centred on 180.
            const float l = w / 2.0f - 86.0f;
            // The 40 px buttons sit 2 px lower than the 44 px ones so that their centres line up;
            // the same offset is used in the other layouts.
            place(queueButton.get(), l - 56.0f, t + 2.0f, 40.0f, 40.0f);
            place(prevButton.get(), l, t, 44.0f, 44.0f);
            place(playPauseButton.get(), l + 64.0f, t, 44.0f, 44.0f);
            place(nextButton.get(), l + 128.0f, t, 44.0f, 44.0f);
            place(repeatButton.get(), l + 188.0f, t + 2.0f, 40.0f, 40.0f);
            hide({audioSettingsButton.get()});
            break;
        }
        case Layout::compact:
        {
            // The compact contents form an 80 px block centred in the height, with the buttons in
            // its last 44 px. paintCompact and textBoxes start from the same block top, (h - 80) /
            // 2.
            const float t = (h - 80.0f) / 2.0f + 36.0f;
            place(prevButton.get(), w / 2.0f - 74.0f, t + 2.0f, 40.0f, 40.0f);
            place(playPauseButton.get(), w / 2.0f - 22.0f, t, 44.0f, 44.0f);
            place(nextButton.get(), w / 2.0f + 34.0f, t + 2.0f, 40.0f, 40.0f);
            place(powerButton.get(), w - 50.0f, t + 2.0f, 40.0f, 40.0f);
            // Repeat stands to the left of power, or takes the right-hand place when there is no
            // power button.
            place(repeatButton.get(), powerButton != nullptr ? w - 96.0f : w - 50.0f, t + 2.0f, 40.0f, 40.0f);
            hide({blackoutButton.get(), queueButton.get(), audioSettingsButton.get()});
            break;
        }
        case Layout::minimal:
            // The minimal row is fixed to the right edge with 12 px between buttons. The text room
            // of w - 232 depends on this: text starts at 64 and ends at w - 168, 10 px before
            // play/pause.
            place(playPauseButton.get(), w - 158.0f, 10.0f, 44.0f, 44.0f);
            place(nextButton.get(), w - 102.0f, 12.0f, 40.0f, 40.0f);
            place(audioSettingsButton.get(), w - 50.0f, 12.0f, 40.0f, 40.0f);
            hide({blackoutButton.get(), queueButton.get(), prevButton.get(), repeatButton.get(), powerButton.get()});
            break;
    }
    // The windows get the same boxes that painting uses for the lines, so a line that starts to
    // scroll stays where the still text was.
    const auto [titleBox, artistBox] = textBoxes();
    if (titleWindow != nullptr)
        titleWindow->setBounds(titleBox.toNearestInt());
    if (artistWindow != nullptr)
        artistWindow->setBounds(artistBox.toNearestInt());
    updateCachedRepaintRegions();
}

void NowPlayingDisplay::updateCachedRepaintRegions()
{
    // All six are cleared first, so the regions of a layout no longer in use, or of a bar without
    // size, are empty rather than stale.
    compactTitleRegion = compactArtistRegion = compactProgressRegion = {};
    expandedTitleRegion = expandedArtistRegion = expandedProgressRegion = {};
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    if (w < 1.0f || h < 1.0f)
        return;
    if (h >= (float) expandedMinimumHeight)
    {
        const auto geo = expandedGeometry(w, h);
        // The regions reach 4 px past the text boxes on both sides and 2 px above and below, which
        // covers glyph edges that overhang the box. They must follow any change in textBoxes.
        const float tw = std::max(w - 40.0f, 0.0f) + 8.0f;
        expandedTitleRegion = roundedRegion(16.0f, geo.titleY - 2.0f, tw, 28.0f);
        expandedArtistRegion = roundedRegion(16.0f, geo.titleY + 22.0f, tw, 30.0f);
        // Covers the two time labels as well as the bar, since all of them change with the
        // position.
        expandedProgressRegion = roundedRegion(16.0f, h - 46.0f, tw, 32.0f);
    }
    else if (!minimalLayout)
    {
        const float y = (h - 80.0f) / 2.0f;
        const float tw = std::max(compactTextRoom(w) + 8.0f, 0.0f);
        compactTitleRegion = roundedRegion(6.0f, y + 5.0f, tw, 17.0f);
        compactArtistRegion = roundedRegion(6.0f, y + 18.0f, tw, 17.0f);
        compactProgressRegion = roundedRegion(6.0f, y - 10.0f, std::max(w - 12.0f, 0.0f), 23.0f);
    }
    else
    {
        const float tw = std::max(w - 232.0f, 0.0f) + 8.0f;
        compactTitleRegion = roundedRegion(60.0f, 8.0f, tw, 26.0f);
        compactArtistRegion = roundedRegion(60.0f, 30.0f, tw, 26.0f);
        compactProgressRegion = roundedRegion(6.0f, 50.0f, std::max(w - 12.0f, 0.0f), 19.0f);
    }
}

// Looks the text and font up among the last eight measurements before laying out the glyphs,
// because both lines are measured at each paint that shows them. The slots are reused in turn: a
// ninth new pair overwrites the first.
float NowPlayingDisplay::measureTextWidth(const juce::String& text, const juce::Font& font)
{
    for (const auto& entry : textWidthMemo)
        if (entry.valid && entry.text == text && entry.font == font)
            return entry.width;
    const float width = font.getStringWidthFloat(text);
    auto& slot = textWidthMemo[(size_t) nextMemoSlot];
    slot.text = text;
    slot.font = font;
    slot.width = width;
    slot.valid = true;
    nextMemoSlot = (nextMemoSlot + 1) % (int) textWidthMemo.size();
    return width;
}

juce::String NowPlayingDisplay::titleText() const
{
    return displayTitle.isNotEmpty() ? displayTitle : unknownTitleText;
}

// Joins artist and album into one line that scrolls as a whole. An album without an artist follows
// the unknown-artist text. The separator is not ASCII, so it has to go through fromUTF8.
juce::String NowPlayingDisplay::artistLine() const
{
    auto line = displayArtist.isNotEmpty() ? displayArtist : unknownArtistText;
    if (displayAlbum.isNotEmpty())
        line << " " << juce::String::fromUTF8("\xe2\x80\x94") << " " << displayAlbum;
    return line;
}

namespace
{
/** The notice shown without media: the theme's text at the disabled look's opacity, kept readable. */
juce::Colour noMediaColour()
{
    using namespace TemplateConstantsV2;
    return Theme::readableText(Text::PRIMARY.withAlpha(Text::DISABLED.getAlpha()));
}
} // namespace

void NowPlayingDisplay::drawArtwork(juce::Graphics& g, float x, float y, float side, float corner, juce::Colour outline,
                                    juce::Colour placeholderFill, const juce::Font& glyphFont)
{
    const juce::Rectangle<float> square(x, y, side, side);
    // Recorded with or without a picture, so the owner can find the square even when it shows the
    // placeholder.
    artworkBounds = square;
    if (artwork.isValid())
    {
        const int whole = (int) side;
        // The scaled copy is remembered by size only. Code that replaces the artwork must also
        // clear scaledArtwork, or the old picture stays on screen at an unchanged size.
        if (whole > 0 && (scaledArtwork.isNull() || scaledArtworkSize != whole))
        {
            scaledArtwork = artwork.rescaled(whole, whole, juce::Graphics::mediumResamplingQuality);
            scaledArtworkSize = whole;
        }
        // Limits the rounded clip to this block; the outline drawn further down straddles the
        // square's edge and would lose its outer half under it.
        juce::Graphics::ScopedSaveState save(g);
        juce::Path clip;
        clip.addRoundedRectangle(square, corner);
        g.reduceClipRegion(clip);
        // drawImage uses the context's current opacity, so a translucent colour set earlier would
        // otherwise fade the picture.
        g.setOpacity(1.0f);
        if (scaledArtwork.isValid())
            g.drawImage(scaledArtwork, square);
    }
    else
    {
        g.setColour(placeholderFill);
        g.fillRoundedRectangle(square, corner);
        // The faint note that stands in for missing artwork, clear on the placeholder (large glyphs need less).
        g.setColour(Theme::readableOnFill(TemplateConstantsV2::Mobile::TRANSPORT_ICON.withAlpha((juce::uint8) 0x40),
                                          placeholderFill, glyphFont.getHeight() >= 24.0f ? 3.0 : 4.5));
        g.setFont(glyphFont);
        g.drawText(juce::String::fromUTF8("\xe2\x99\xab"), square, juce::Justification::centred, true);
    }
    if (artwork.isValid())
    {
        g.setColour(outline);
        g.drawRoundedRectangle(square, corner, 0.5f);
    }
}

// Draws a line that fits, or only records one that scrolls, for its MarqueeWindow to paint. The
// caller must have set the line's font on the graphics context, because both cases take it from
// there.
void NowPlayingDisplay::drawMarquee(juce::Graphics& g, MarqueeLine& line, const juce::String& text,
                                    juce::Rectangle<float> box, float offset, float textWidth, bool scrolls,
                                    bool centred, juce::Justification still, juce::Colour colour)
{
    line.scrolls = scrolls;
    g.setColour(colour);
    if (!scrolls)
    {
        g.drawText(text, box, still, true);
        return;
    }
    // The window over the box draws the repeats.
    line.text = text;
    line.font = g.getCurrentFont();
    line.colour = colour;
    // A centred line keeps its middle on the box's middle, so the start can lie left of the box:
    // text 400 px wide in a box from 20 to 340 starts at 20 + 160 - 200 = -20.
    line.start = centred ? box.getX() + box.getWidth() / 2.0f - textWidth / 2.0f : box.getX();
    line.offset = offset;
    line.width = textWidth;
}

// Keeps a reference, so the line must outlive the window. The bar declares its lines before its
// windows, which destroys the windows first.
NowPlayingDisplay::MarqueeWindow::MarqueeWindow(const MarqueeLine& shown) : line(shown)
{
    setInterceptsMouseClicks(false, false);
}

void NowPlayingDisplay::MarqueeWindow::paint(juce::Graphics& g)
{
    if (!line.scrolls || getWidth() < 1)
        return;
    // Two repeats 60 px apart, left-aligned and vertically centred, each laid out from its start up
    // to the end of the word that crosses the window's right edge.
    const float width = std::max(line.width + 10.0f, 0.0f);
    // Turns the bar's coordinates into the window's. A line starting at 20 with an offset of 150,
    // in a window at 20, begins at -150; if it is 400 px wide the second repeat begins at 310. At
    // an offset of width + 60 the second repeat stands where the first stood at 0, so a wrap there
    // shows no jump.
    const float left = line.start - line.offset - (float) getX();
    juce::GlyphArrangement glyphs;
    for (const float x : {left, left + line.width + 60.0f})
    {
        // A repeat that begins past the right edge cannot show, and neither can one after it.
        if (x >= (float) getWidth())
            break;
        juce::GlyphArrangement repeat;
        repeat.addLineOfText(line.font, line.text, 0.0f, 0.0f);
        repeat.justifyGlyphs(0, repeat.getNumGlyphs(), x, 0.0f, width, (float) getHeight(),
                             juce::Justification::centredLeft);
        // Runs after justifying, when the glyphs have their final positions. Cutting at the first
        // space beyond the edge keeps the crossing word whole, and the component's own clip trims
        // what sticks out. Text without such a space is kept entirely.
        for (int i = 0; i < repeat.getNumGlyphs(); ++i)
            if (const auto& glyph = repeat.getGlyph(i); glyph.isWhitespace() && glyph.getLeft() >= (float) getWidth())
            {
                repeat.removeRangeOfGlyphs(i, -1);
                break;
            }
        glyphs.addGlyphArrangement(repeat);
    }
    g.setColour(line.colour);
    glyphs.draw(g);
}

// The one source of the text boxes for resized and for painting. Widths stop at 0 on a bar too
// narrow for text.
std::pair<juce::Rectangle<float>, juce::Rectangle<float>> NowPlayingDisplay::textBoxes() const
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    switch (currentLayout())
    {
        case Layout::expanded:
        {
            const auto geo = expandedGeometry(w, h);
            const float room = std::max(w - 40.0f, 0.0f);
            return {{20.0f, geo.titleY, room, 24.0f}, {20.0f, geo.titleY + 24.0f, room, 26.0f}};
        }
        case Layout::compact:
        {
            const float y = (h - 80.0f) / 2.0f;
            const float room = compactTextRoom(w);
            return {{10.0f, y + 7.0f, room, 13.0f}, {10.0f, y + 20.0f, room, 13.0f}};
        }
        case Layout::minimal:
        default:
        {
            const float room = std::max(w - 232.0f, 0.0f);
            return {{64.0f, 10.0f, room, 22.0f}, {64.0f, 32.0f, room, 22.0f}};
        }
    }
}

// Measures both lines and leaves their widths and scroll flags in members, so these describe the
// last paint that showed text. Text exactly as wide as its box stays still.
void NowPlayingDisplay::drawTextLines(juce::Graphics& g, juce::Rectangle<float> titleBox, const juce::Font& titleFont,
                                      juce::Rectangle<float> artistBox, const juce::Font& artistFont, bool centred)
{
    using namespace TemplateConstantsV2;
    const auto still = centred ? juce::Justification::centred : juce::Justification::centredLeft;
    const auto title = titleText();
    g.setFont(titleFont);
    titleTextWidth = measureTextWidth(title, titleFont);
    titleAvailableWidth = titleBox.getWidth();
    titleScrolls = titleTextWidth > titleAvailableWidth;
    drawMarquee(g, titleMarquee, title, titleBox, titleScrollOffset, titleTextWidth, titleScrolls, centred, still,
                Mobile::TRANSPORT_ICON);
    const auto artist = artistLine();
    g.setFont(artistFont);
    artistTextWidth = measureTextWidth(artist, artistFont);
    artistAvailableWidth = artistBox.getWidth();
    artistScrolls = artistTextWidth > artistAvailableWidth;
    drawMarquee(g, artistMarquee, artist, artistBox, artistScrollOffset, artistTextWidth, artistScrolls, centred, still,
                Mobile::TRANSPORT_ICON_DIM);
}

void NowPlayingDisplay::drawProgress(juce::Graphics& g, juce::Rectangle<float> bar, juce::Colour track,
                                     juce::Colour fill)
{
    g.setColour(track);
    g.fillRoundedRectangle(bar, 2.0f);
    // An unknown or zero length draws the empty track and avoids the division. A position past the
    // end fills the bar and a negative one fills nothing: 30 of 120 seconds on a 200 px bar fills
    // 50 px.
    if (durationSeconds > 0.0)
    {
        const float fraction = (float) std::min(positionSeconds / durationSeconds, 1.0);
        g.setColour(fill);
        g.fillRoundedRectangle(bar.withWidth(std::max(bar.getWidth() * fraction, 0.0f)), 2.0f);
    }
}

void NowPlayingDisplay::paintContent(juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Must come before the layouts, which return before drawTextLines when there is no media; the
    // windows would otherwise go on painting the previous track.
    titleMarquee.scrolls = artistMarquee.scrolls = false; // a bar without media shows no lines
    switch (currentLayout())
    {
        case Layout::expanded: paintExpanded(g, w, h); break;
        case Layout::compact: paintCompact(g, w, h); break;
        case Layout::minimal: paintMinimal(g, w, h); break;
    }
}

// Unlike the lower layouts this one has no notice for missing media: it shows the unknown-title
// and unknown-artist texts with the placeholder. The glows come first so that everything else lies
// over them.
void NowPlayingDisplay::paintExpanded(juce::Graphics& g, float w, float h)
{
    using namespace TemplateConstantsV2;
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    const float radius = 0.477f * w;
    const auto glow = CorePalette::PURPLE_MAGENTA;
    g.setGradientFill(juce::ColourGradient(glow.withAlpha(juce::jlimit(0.0f, 1.0f, levelGlowAlpha)), centre,
                                           glow.withAlpha(0.0f), centre.translated(radius, 0.0f), true));
    g.fillRect(getLocalBounds());
    // Gain reduction widens the inner glow by 5 % at an amount of 1: for a width of 360 the outer
    // radius is about 172 and the inner one grows from about 95 to 100.
    const float innerRadius = radius * 0.554f * (1.0f + 0.05f * reductionGlowAmount);
    const auto reductionColour = Graph::LEFT_CHANNEL;
    g.setGradientFill(juce::ColourGradient(reductionColour.withAlpha(juce::jlimit(0.0f, 1.0f, reductionGlowAlpha)),
                                           centre, reductionColour.withAlpha(0.0f),
                                           centre.translated(innerRadius, 0.0f), true));
    g.fillRect(getLocalBounds());

    const auto geo = expandedGeometry(w, h);
    // Exact comparison is enough, since the same side gives the same product. The initial -1 makes
    // the first paint build the font.
    if (placeholderFontHeight != 0.4f * geo.a)
    {
        placeholderFontHeight = 0.4f * geo.a;
        placeholderFont = juce::Font(placeholderFontHeight);
    }
    drawArtwork(g, w / 2.0f - geo.a / 2.0f, 16.0f, geo.a, 12.0f, Mobile::TRANSPORT_BG_LIGHT, Mobile::TRANSPORT_BG_FAINT,
                placeholderFont);

    const float room = std::max(w - 40.0f, 0.0f);
    const auto [titleBox, artistBox] = textBoxes();
    drawTextLines(g, titleBox, expandedTitleFont, artistBox, expandedArtistFont, true);

    g.setFont(expandedTimeFont);
    g.setColour(Mobile::TRANSPORT_ICON_DIM);
    // The row is divided from the left, each piece taking at most what remains, so no width turns
    // negative. At a width of 360 the room is 320: 40 for each time, 4 for each gap, and a bar of
    // 232 from 64 to 296.
    const float j = std::min(room, 40.0f);
    g.drawText(nowPlayingTime(positionSeconds), juce::Rectangle<float>(20.0f, h - 40.0f, j, 20.0f),
               juce::Justification::centredLeft, false);
    const float k = room - j;
    const float l = std::min(k, 40.0f);
    g.drawText(nowPlayingTime(durationSeconds), juce::Rectangle<float>(room + 20.0f - l, h - 40.0f, l, 20.0f),
               juce::Justification::centredRight, false);

    const float free = k - l;
    const float g1 = std::min(free, 4.0f);
    const float barW = free - g1 - std::min(free - g1, 4.0f);
    const float barX = 20.0f + j + g1;
    drawProgress(g, {barX, h - 32.0f, barW, 4.0f}, Mobile::TRANSPORT_BG_LIGHT, Mobile::REPEAT_ACTIVE_FILL_BRIGHT);
    // The seek area is 20 px high around the 4 px bar, so it is easier to hit.
    seekBounds = {barX, h - 40.0f, std::max(barW, 0.0f), 20.0f};
}

void NowPlayingDisplay::paintCompact(juce::Graphics& g, float w, float h)
{
    using namespace TemplateConstantsV2;
    const float y = (h - 80.0f) / 2.0f;
    // Set before the early return, so the seek area matches the bar with or without media.
    seekBounds = {10.0f, y - 8.0f, std::max(w - 20.0f, 0.0f), 19.0f};
    drawProgress(g, {10.0f, y, w - 20.0f, 3.0f}, Mobile::TRANSPORT_BG_LIGHT, Mobile::REPEAT_ACTIVE_FILL);
    if (!hasMedia)
    {
        g.setColour(noMediaColour());
        g.setFont(noMediaFont);
        g.drawText(noMediaText, juce::Rectangle<float>(10.0f, y + 7.0f, w - 20.0f, 26.0f),
                   juce::Justification::centredLeft, true);
        return;
    }
    g.setFont(compactDetailFont);
    g.setColour(Mobile::TRANSPORT_ICON_DIM);
    // The same split as in compactTextRoom; the two must change together or the title would run
    // into the time.
    const float tw = std::min(w - 20.0f, 70.0f);
    g.drawText(nowPlayingTime(positionSeconds) + " / " + nowPlayingTime(durationSeconds),
               juce::Rectangle<float>(w - 10.0f - tw, y + 7.0f, tw, 26.0f), juce::Justification::centredRight, false);
    const auto [titleBox, artistBox] = textBoxes();
    drawTextLines(g, titleBox, compactTitleFont, artistBox, compactDetailFont, false);

    drawArtwork(g, 10.0f, y + 36.0f, 44.0f, 6.0f, Mobile::TRANSPORT_BG_CIRCLE, Mobile::TRANSPORT_BG_LIGHT,
                compactPlaceholderFont);
}

void NowPlayingDisplay::paintMinimal(juce::Graphics& g, float w, float)
{
    using namespace TemplateConstantsV2;
    seekBounds = {10.0f, 49.5f, std::max(w - 20.0f, 0.0f), 19.0f};
    drawProgress(g, {10.0f, 57.5f, w - 20.0f, 3.0f}, Mobile::TRANSPORT_BG_LIGHT, Mobile::REPEAT_ACTIVE_FILL);
    // Drawn before the media check, so the square with its placeholder also stands beside the
    // notice.
    drawArtwork(g, 10.0f, 10.0f, 44.0f, 6.0f, Mobile::TRANSPORT_BG_CIRCLE, Mobile::TRANSPORT_BG_LIGHT,
                compactPlaceholderFont);
    const float room = std::max(w - 232.0f, 0.0f);
    if (!hasMedia)
    {
        g.setColour(noMediaColour());
        g.setFont(noMediaFont);
        g.drawText(noMediaText, juce::Rectangle<float>(64.0f, 10.0f, room, 44.0f), juce::Justification::centredLeft,
                   true);
        return;
    }
    const auto [titleBox, artistBox] = textBoxes();
    drawTextLines(g, titleBox, compactTitleFont, artistBox, compactDetailFont, false);
}
