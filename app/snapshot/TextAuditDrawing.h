#pragma once
// What the text audit sees of a painted view: every glyph, shape and picture the view drew, in
// the picture's pixels, in the order drawn, each with the component that drew it.
//
// The view is painted once through a software renderer that records as it draws. Every component
// of the tree paints through a stand-in for its cached image for that painting, which tells the
// renderer whose paint routine is drawing, so each glyph and shape knows its component exactly.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Snapshot::Audit
{
/** A closed outline, flattened into straight edges, in the picture's pixels. */
class Outline
{
public:
    Outline() = default;

    /** The outline of the path (all of its sub-paths, each closed), with its winding rule. */
    explicit Outline(const juce::Path& path);

    /** Each sub-path of the path as an outline of its own. */
    static std::vector<Outline> partsOf(const juce::Path& path);

    bool contains(juce::Point<float> point) const;
    /** contains(), with each row's crossings of the edges kept once found: for the many points of
        a few rows (the ink of the texts a box holds), each a look-up of its row. */
    bool containsKeepingRows(juce::Point<float> point) const;
    /** For each of the points (x, y), x from xs in ascending order, whether contains() holds for
        it, found in one pass over the edges. */
    void containsAlong(float y, const std::vector<float>& xs, std::vector<bool>& inside) const;
    const juce::Rectangle<float>& getBounds() const noexcept { return bounds; }
    bool isEmpty() const noexcept { return edges.empty(); }

private:
    struct Edge
    {
        float x1, y1, x2, y2;
    };
    void add(const juce::Path& path);

    std::vector<Edge> edges;
    juce::Rectangle<float> bounds;
    bool nonZero = true;
    /** By the bits of a row's y: where each edge that crosses the row crosses it, and its winding. */
    mutable std::unordered_map<std::uint32_t, std::vector<std::pair<float, int>>> rows;
};

/** One glyph as it was drawn. */
struct Glyph
{
    juce::juce_wchar character = 0;  // 0: a glyph of a face whose numbers are not characters
    juce::Rectangle<float> ink;      // the bounds of its outline
    float left = 0.0f, right = 0.0f; // its advance
    float baseline = 0.0f, height = 0.0f;
    bool bold = false, squeezed = false;
    bool turned = false;       // drawn turned (a vertical axis's title): its line does not run across
    size_t text = 0;           // which laid-out text of the painting it belongs to, in drawing order
    juce::Rectangle<int> clip; // the clip it was drawn in
    const juce::Component* component = nullptr;
    juce::Path outline;

    /** Points inside its outline and its clip, half a pixel apart: where its ink shows. */
    const std::vector<juce::Point<float>>& inkPoints() const;

private:
    mutable std::vector<juce::Point<float>> points;
    mutable bool pointsMade = false;
};

/** A filled shape or a drawn picture. */
struct Shape
{
    juce::Path path;               // a picture's place: its bounds as a path
    juce::Rectangle<float> bounds; // of the path, before the clip
    juce::Rectangle<int> clip;
    float alpha = 1.0f; // the fill's strongest opacity, with that of the layers it is drawn in
    size_t glyphsBefore = 0;
    const juce::Component* component = nullptr;

    // A picture: its pixels and the way from the picture's pixels to its own.
    juce::Image image;
    juce::AffineTransform pictureToImage;

    /** The fill's opacity at the point, 0 where it does not cover it. */
    float coverAt(juce::Point<float> point) const;

private:
    mutable std::unique_ptr<Outline> outline;
};

/** A text the kit's fit rule drew, the size it was asked to draw it at, and the glyphs it drew it
    with. */
struct FittedText
{
    juce::String text;
    float askedHeight = 0.0f; // the font's height before the rule shrank it
    size_t firstGlyph = 0, endGlyph = 0;
};

/** Everything one painting drew. */
struct Drawing
{
    std::vector<Glyph> glyphs;
    std::vector<Shape> shapes;
    std::vector<FittedText> fittedTexts;
    juce::Image picture; // what the painting drew

    /** The whole text the fit rule drew the glyph in, empty when it drew it not. */
    juce::String fittedTextOf(size_t glyph) const;
    /** The text the fit rule drew the glyph in, null when it drew it not. */
    const FittedText* fittedAt(size_t glyph) const;
};

/** Paints the component and its children into an image of its size, as the screen shows them
    (cached images off), and records what was drawn. */
Drawing paintRecording(juce::Component& root);
} // namespace Snapshot::Audit
