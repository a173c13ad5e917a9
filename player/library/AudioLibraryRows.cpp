// The rows of the library's three lists, painted from the live data.

#include "player/library/AudioLibraryRows.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"

namespace TC = TemplateConstantsV2;

namespace
{
// Paints the parts of a list row, text lines beside either a one-glyph tile or a small grid of
// notes, straight into the Graphics it is given. Sizes and positions follow from the row height,
// so tile and text line up only when both calls get the same height. The painter keeps no row
// data; the one thing that changes between calls is the glyph font last built, which both tile
// methods share.
const juce::String noteGlyph = juce::CharPointer_UTF8("\xe2\x99\xab");
const juce::String quaverGlyph = juce::CharPointer_UTF8("\xe2\x99\xaa");
const juce::String folderGlyph = juce::CharPointer_UTF8("\xf0\x9f\x93\x81");
} // namespace

void LibraryRowPainter::paintLines(juce::Graphics& g, int width, int height, const juce::String& first,
                                   const juce::String& second, bool hasSecond) const
{
    // A 200 by 50 row puts the text at x 58 with width 136, ending 6 short of the right edge. The
    // two line heights are cut to whole pixels, here 27 and 22.
    const int x = height + 8;
    const int w = width - height - 14;
    const int firstHeight = hasSecond ? (int) (height * 0.55) : height;
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xF2));
    g.setFont(titleFont);
    g.drawText(first, x, 0, w, firstHeight, juce::Justification::centredLeft, true);
    if (!hasSecond)
        return;
    g.setColour(Theme::readableText(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x8C)));
    g.setFont(detailFont);
    g.drawText(second, x, firstHeight, w, (int) (height * 0.45), juce::Justification::centredLeft, true);
}

const juce::Font& LibraryRowPainter::glyphFontOf(float size)
{
    // The starting size of -1 makes the first tile build the font. The returned reference follows
    // the next size asked for, so it is for immediate use.
    if (size != glyphSize)
    {
        glyphSize = size;
        glyphFont = juce::Font(size);
    }
    return glyphFont;
}

void LibraryRowPainter::paintGlyphTile(juce::Graphics& g, int height, float corner, const juce::String& glyph)
{
    const juce::Rectangle<float> tile{6.0f, 2.0f, (float) (height - 4), (float) (height - 4)};
    g.setColour(TC::AudioBrowser::WHITE_12);
    g.fillRoundedRectangle(tile, corner);
    g.setColour(Theme::readableText(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x73), 3.0));
    g.setFont(glyphFontOf((float) (height - 4) / 2.0f));
    g.drawText(glyph, tile, juce::Justification::centred, false);
}

void LibraryRowPainter::paintPlaylistTile(juce::Graphics& g, int height, bool hovered)
{
    const float side = (float) (height - 6);
    const juce::Rectangle<float> tile{6.0f, 3.0f, side, side};
    g.setColour(TC::AudioBrowser::WHITE_15);
    g.fillRoundedRectangle(tile, 4.0f);
    const float cell = side / 2.0f;
    // At row height 46 the side is 40, a cell 20 and the font 11, while paintGlyphTile asks for
    // 21, so alternating the two tiles on one painter rebuilds the font each time.
    g.setFont(glyphFontOf(cell * 0.55f));
    const juce::String glyphs[2][2] = {{noteGlyph, quaverGlyph}, {quaverGlyph, noteGlyph}};
    for (int r = 0; r < 2; ++r)
    {
        g.setColour(r == 0 ? TC::AudioBrowser::WHITE_25 : TC::AudioBrowser::WHITE_19);
        for (int c = 0; c < 2; ++c)
            g.drawText(
                glyphs[r][c],
                juce::Rectangle<float>(tile.getX() + cell * (float) c, tile.getY() + cell * (float) r, cell, cell),
                juce::Justification::centred, false);
    }
    if (!hovered)
        return;
    g.setColour(TC::AudioBrowser::HOVER_OVERLAY);
    g.fillRoundedRectangle(tile, 4.0f);
    const auto centre = tile.getCentre();
    // For side 40 this is 14: the mark reaches 5.6 left and 8.4 right of the centre, and 7 up and
    // down.
    const float a = 0.35f * side;
    juce::Path triangle;
    triangle.addTriangle(centre.x - 0.4f * a, centre.y - 0.5f * a, centre.x - 0.4f * a, centre.y + 0.5f * a,
                         centre.x + 0.6f * a, centre.y);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xF2));
    g.fillPath(triangle);
}

juce::String LibraryRowPainter::folderGlyphText()
{
    return folderGlyph;
}

juce::String LibraryRowPainter::noteGlyphText()
{
    return noteGlyph;
}
