#pragma once
// The drawing the library's three lists share: a tile with a glyph at the left and two text lines
// (16 pt over 14 pt) at x = row height + 8; the tile glyph's font is kept until its size changes.

#include <juce_gui_basics/juce_gui_basics.h>

class LibraryRowPainter
{
public:
    /** The lines; without a second one the first takes the whole row height. */
    void paintLines(juce::Graphics& g, int width, int height, const juce::String& first, const juce::String& second,
                    bool hasSecond) const;
    /** A tile of side height - 4 at (6, 2) with one glyph (folders and songs). */
    void paintGlyphTile(juce::Graphics& g, int height, float corner, const juce::String& glyph);
    /** A tile of side height - 6 at (6, 3) with a 2 x 2 grid of notes; a play mark while hovered. */
    void paintPlaylistTile(juce::Graphics& g, int height, bool hovered);

    float getGlyphSize() const noexcept { return glyphSize; }

    static juce::String folderGlyphText();
    static juce::String noteGlyphText();

private:
    const juce::Font& glyphFontOf(float size);

    juce::Font titleFont{16.0f};
    juce::Font detailFont{14.0f};
    float glyphSize = -1.0f;
    juce::Font glyphFont;
};
