#pragma once
// The painted cards of the player's home pages, the search rows and the onboarding fitting
// cards: one plain record (PlayerHomeCard::Model) drawn in one of five styles by static helpers,
// the artwork tiles, the chevron and word-wrapped text of a fixed font size, and the estimate of
// a text's wrapped line count that owners use to size cards before painting.
//
// Nothing here owns a component. Colours are read from the shared palette at paint time, so a
// theme change shows at the next repaint. Message thread only: the icon and line-count caches
// have no lock.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The icon artworks of the home and search cards; any value outside Queue..Playlist draws the
    home icon. */
enum class PlayerHomeIcon : int
{
    Queue = 1,
    Recent = 2,
    Waves = 3,
    Hearing = 4,
    Equalizer = 5,
    Drive = 6,
    Spatial = 7,
    Headphones = 8,
    Help = 9,
    Assistant = 10,
    Home = 11,
    Playlist = 12,
    Folder = 13
};

struct PlayerHomeCard
{
    enum Style : int
    {
        Hero = 0,
        Row = 1,
        Tile = 2,
        Wide = 3,
        TextOnly = 4
    };

    using ArtworkPainter = std::function<void(juce::Graphics&, juce::Rectangle<float>, bool compact, bool dimmed)>;

    struct Model
    {
        Model();

        int style = Hero;
        juce::String eyebrow;
        juce::String title;
        juce::String subtitle;
        juce::String value;  // Tile: the bottom line; Wide: right-aligned in the eyebrow line
        juce::String footer; // Hero: the fourth line
        bool accented = false;
        bool dimmed = false;
        bool showChevron = false;
        bool showArtwork = true;
        float artworkSize = 0.0f; // 0 or less: the style's default
        float eyebrowTrailingInset = 0.0f;
        float bottomReserve = 0.0f;  // Wide: height at the bottom left to the owner
        float textTopInset = 0.0f;   // TextOnly: space above the title
        float titleRowHeight = 0.0f; // Wide: 0 or less gives 36
        int titleMaxLines = 2;
        int bodyMaxLines = 3;
        juce::Colour accentColour;     // the palette's accent pink when the model is made
        ArtworkPainter artworkPainter; // empty: the meter artwork with seed 17
    };

    /** Where draw puts each part of a card; empty rectangles for parts the style leaves out. */
    struct Layout
    {
        juce::Rectangle<float> eyebrow, title, subtitle, value, footer, artwork, chevron;
        bool artworkShown = false;
        bool chevronShown = false;
    };

    static Layout layout(juce::Rectangle<float> area, const Model& model);

    static void draw(juce::Graphics& g, juce::Rectangle<float> area, const Model& model);
    static void drawMeterArtwork(juce::Graphics& g, juce::Rectangle<float> area, int seed, bool compact, bool dimmed);
    static void drawIconArtwork(juce::Graphics& g, juce::Rectangle<float> area, PlayerHomeIcon icon, int seed,
                                bool compact, bool dimmed);
    static void drawChevron(juce::Graphics& g, juce::Rectangle<float> area);
    /** Greedy word wrap in the Graphics' current font and colour, at most maxLines lines of
        ceil(font height + lineSpacing) px; a single word wider than the area ends in an ellipsis. */
    static void drawFixedSizeWrappedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                         int maxLines, float lineSpacing, juce::Justification justification,
                                         bool centreVertically);

    /** The lines drawFixedSizeWrappedText draws at most `cap` of. */
    static juce::StringArray wrapLines(const juce::String& text, const juce::Font& font, float width, int cap);

    /** The heights of the four meter bars as fractions of the inner height, for a seed. */
    static float meterBarFraction(int seed, int bar);

    /** The icon's SVG text (white fill, 24 x 24). */
    static const char* iconSvg(PlayerHomeIcon icon);
    /** Entries of the tinted-icon cache (emptied when a new entry would make it exceed 128). */
    static size_t tintedIconCacheSize();
};

struct PlayerHomeTextMeasure
{
    /** How many lines the text wraps to at the width, at most maxLines: 0 for an empty text or a
        width of 0 or less, 1 for a text of blanks. Cached per text, font, width and limit. */
    static int estimateWrappedLineCount(const juce::String& text, const juce::Font& font, float maxWidth, int maxLines);

    /** The cache key: the text's length, the text, the width's bit pattern in hex, the limit and
        the font's description, joined by ':'. */
    static juce::String cacheKey(const juce::String& text, const juce::Font& font, float maxWidth, int maxLines);
    static size_t cacheSize();
};
