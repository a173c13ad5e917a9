#include "app/snapshot/TextAuditDrawing.h"

#include "app/snapshot/TextCheckSupport.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Snapshot::Audit
{
Outline::Outline(const juce::Path& path)
{
    add(path);
    nonZero = path.isUsingNonZeroWinding();
}

// Runs only from the constructor, so the edges never change afterwards and the rows cached by
// containsKeepingRows stay valid.
void Outline::add(const juce::Path& path)
{
    juce::PathFlatteningIterator it(path, {}, 0.2f);
    float startX = 0.0f, startY = 0.0f, lastX = 0.0f, lastY = 0.0f;
    bool open = false;
    // A sub-path left open gets a straight edge back to its start, as a fill would close it.
    // Without that edge the crossings of a row would not balance and points outside could count as
    // inside.
    const auto closeOpen = [&] {
        if (open && (lastX != startX || lastY != startY))
            edges.push_back({lastX, lastY, startX, startY});
        open = false;
    };
    while (it.next())
    {
        if (it.subPathIndex == 0)
        {
            closeOpen();
            startX = it.x1;
            startY = it.y1;
            open = true;
        }
        edges.push_back({it.x1, it.y1, it.x2, it.y2});
        lastX = it.x2;
        lastY = it.y2;
        if (it.closesSubPath)
            open = false;
    }
    closeOpen();
    // From the corners of the edges: a union of rectangles would drop the edges that run straight
    // across or down (they have no area).
    if (edges.empty())
        return;
    float left = edges.front().x1, top = edges.front().y1, right = left, bottom = top;
    for (const auto& e : edges)
    {
        left = std::min({left, e.x1, e.x2});
        right = std::max({right, e.x1, e.x2});
        top = std::min({top, e.y1, e.y2});
        bottom = std::max({bottom, e.y1, e.y2});
    }
    // A path without edges returns before this and keeps the default empty bounds, so the point
    // tests answer false for it.
    bounds = juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom);
}

// Copies the path element by element and cuts it at each new sub-path. The copies are fresh paths
// with JUCE's default non-zero winding, whatever rule the given path uses. A sub-path with a start
// but no line or curve counts as empty and gives no part.
std::vector<Outline> Outline::partsOf(const juce::Path& path)
{
    std::vector<Outline> parts;
    juce::Path part;
    const auto finish = [&] {
        if (!part.isEmpty())
            parts.emplace_back(part);
        part.clear();
    };
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                finish();
                part.startNewSubPath(it.x1, it.y1);
                break;
            case juce::Path::Iterator::lineTo: part.lineTo(it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo: part.quadraticTo(it.x1, it.y1, it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo: part.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3); break;
            case juce::Path::Iterator::closePath: part.closeSubPath(); break;
        }
    }
    finish();
    return parts;
}

// Casts a ray to the right of the point and sums the directions of the edges it crosses. With
// crossings at x = 2 (-1) and x = 8 (+1), a point at 5 sees only the second and winds 1, so it is
// inside; a point at 1 sees both, winds 0 and is outside.
bool Outline::contains(juce::Point<float> p) const
{
    if (!bounds.contains(p))
        return false;
    int winding = 0;
    for (const auto& e : edges)
    {
        // An end exactly on the row counts as above it, so a corner shared by two edges is not
        // counted twice as the outline passes through. Horizontal edges are skipped here too,
        // which keeps the division below from dividing by zero.
        if ((e.y1 <= p.y) == (e.y2 <= p.y))
            continue;
        const float x = e.x1 + (p.y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
        if (x > p.x)
            winding += e.y2 > e.y1 ? 1 : -1;
    }
    return nonZero ? winding != 0 : (winding & 1) != 0;
}

// The cache is filled from a const method without a lock, so one Outline must not be queried from
// several threads at once.
bool Outline::containsKeepingRows(juce::Point<float> p) const
{
    if (!bounds.contains(p))
        return false;
    std::uint32_t key = 0;
    // The key is the exact bit pattern of y: rows match only when their y is identical, with no
    // tolerance. Points should therefore come from a fixed grid of rows for the cache to pay off.
    std::memcpy(&key, &p.y, sizeof key);
    auto row = rows.find(key);
    if (row == rows.end())
    {
        // The crossings as contains() finds them for every point of the row.
        std::vector<std::pair<float, int>> crossings;
        for (const auto& e : edges)
        {
            if ((e.y1 <= p.y) == (e.y2 <= p.y))
                continue;
            const float x = e.x1 + (p.y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
            crossings.emplace_back(x, e.y2 > e.y1 ? 1 : -1);
        }
        row = rows.emplace(key, std::move(crossings)).first;
    }
    int winding = 0;
    for (const auto& [x, direction] : row->second)
        if (x > p.x)
            winding += direction;
    return nonZero ? winding != 0 : (winding & 1) != 0;
}

// Sweeps the row from left to right. The winding starts as the sum of all crossings, and each
// crossing the sweep passes is taken off again. With crossings at 2 (-1) and 8 (+1) it starts at
// 0, becomes 1 at x = 5 and 0 at x = 9. The sweep never steps back, so xs must ascend.
void Outline::containsAlong(float y, const std::vector<float>& xs, std::vector<bool>& inside) const
{
    inside.assign(xs.size(), false);
    // The same half-open test as Rectangle::contains, so the bottom edge is outside; written
    // negated so that a NaN row is rejected as well.
    if (!(y >= bounds.getY() && y < bounds.getY() + bounds.getHeight()))
        return;
    // Where each edge crosses the row, as contains() finds it for every point of the row; a point
    // winds by the crossings to its right.
    std::vector<std::pair<float, int>> crossings;
    int winding = 0;
    for (const auto& e : edges)
    {
        if ((e.y1 <= y) == (e.y2 <= y))
            continue;
        const float x = e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
        // A NaN would also break the ordering that std::sort depends on.
        if (std::isnan(x))
            continue; // never to the right of a point
        crossings.emplace_back(x, e.y2 > e.y1 ? 1 : -1);
        winding += crossings.back().second;
    }
    std::sort(crossings.begin(), crossings.end());
    size_t passed = 0;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        const float px = xs[i];
        // A crossing exactly at px counts as passed, matching the strict x > p.x in contains().
        for (; passed < crossings.size() && !(crossings[passed].first > px); ++passed)
            winding -= crossings[passed].second;
        inside[i] = px >= bounds.getX() && px < bounds.getX() + bounds.getWidth()
                    && (nonZero ? winding != 0 : (winding & 1) != 0);
    }
}

// Samples the ink on first use and keeps the points, so the outline, ink and clip must be final
// before the first call.
const std::vector<juce::Point<float>>& Glyph::inkPoints() const
{
    if (pointsMade)
        return points;
    // Set before the early return, so a glyph with no visible ink is not examined again.
    pointsMade = true;
    const auto area = ink.getIntersection(clip.toFloat());
    if (area.isEmpty())
        return points;
    const Outline shape(outline);
    constexpr float step = 0.5f;
    std::vector<float> xs;
    // Samples sit at the centres of half-pixel cells aligned to the picture, not to the glyph. An
    // area starting at 3.4 gives floor(6.8) * 0.5 + 0.25 = 3.25, which lies left of the area; the
    // area.contains test below drops such points.
    for (float x = std::floor(area.getX() / step) * step + step * 0.5f; x < area.getRight(); x += step)
        xs.push_back(x);
    std::vector<bool> inside;
    for (float y = std::floor(area.getY() / step) * step + step * 0.5f; y < area.getBottom(); y += step)
    {
        shape.containsAlong(y, xs, inside);
        for (size_t i = 0; i < xs.size(); ++i)
            if (inside[i] && area.contains(xs[i], y))
                points.emplace_back(xs[i], y);
    }
    return points;
}

float Shape::coverAt(juce::Point<float> point) const
{
    if (!bounds.contains(point) || !clip.toFloat().contains(point))
        return 0.0f;
    if (image.isValid())
    {
        const auto at = point.transformedBy(pictureToImage);
        // floor, not a plain cast: -0.3 must become -1 and be rejected, where a cast would give
        // pixel 0.
        const auto x = (int) std::floor(at.x), y = (int) std::floor(at.y);
        if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
            return 0.0f;
        return alpha * image.getPixelAt(x, y).getFloatAlpha();
    }
    // Built at the first question and kept, since many shapes may never be asked; the path must
    // not change after that.
    if (outline == nullptr)
        outline = std::make_unique<Outline>(path);
    return outline->contains(point) ? alpha : 0.0f;
}

namespace
{
/** The renderer that records. It keeps a stack of the components whose paint routines are
    running, which their stand-in caches push and pop. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    RecordingRenderer(const juce::Image& image, Drawing& into)
        : juce::LowLevelGraphicsSoftwareRenderer(image), drawing(into)
    {
    }

    // The innermost component being painted is at the back. Glyphs and shapes take it as their
    // component, or null when the stack is empty.
    std::vector<const juce::Component*> painting;

    void beginTransparencyLayer(float opacity) override
    {
        // A layer draws into an image of its own, placed at the clip's corner.
        const auto base = layers.empty() ? juce::Point<int>() : layers.back().origin;
        // Read before the base class begins the layer, because from then on the clip is relative
        // to the layer's own image. Origins add up: a layer at (5, 5) inside one at (10, 20)
        // starts at (15, 25) in the picture. Opacities multiply likewise, 0.5 inside 0.5 giving
        // 0.25.
        const auto origin = isClipEmpty() ? base : base + stack->clip->getClipBounds().getPosition();
        const float outer = layers.empty() ? 1.0f : layers.back().opacity;
        juce::LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer(opacity);
        layers.push_back({origin, outer * opacity});
    }

    void endTransparencyLayer() override
    {
        juce::LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
        if (!layers.empty())
            layers.pop_back();
    }

    /** The framework asks for the font as it begins to draw each laid-out text: what is drawn
        from here on is another text. */
    const juce::Font& getFont() override
    {
        // The numbers serve to tell texts apart; a font asked for without drawing merely leaves a
        // gap.
        ++textsBegun;
        return juce::LowLevelGraphicsSoftwareRenderer::getFont();
    }

    void drawGlyph(int glyphNumber, const juce::AffineTransform& position) override
    {
        if (!isClipEmpty())
            recordGlyph(glyphNumber, position);
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, position);
    }

    void fillRect(const juce::Rectangle<int>& r, bool replaceExistingContents) override
    {
        recordFill(rectanglePath(r.toFloat()));
        juce::LowLevelGraphicsSoftwareRenderer::fillRect(r, replaceExistingContents);
    }

    void fillRect(const juce::Rectangle<float>& r) override
    {
        recordFill(rectanglePath(r));
        juce::LowLevelGraphicsSoftwareRenderer::fillRect(r);
    }

    void fillRectList(const juce::RectangleList<float>& list) override
    {
        // The whole list becomes one shape, whose bounds also span the gaps between the
        // rectangles; coverAt still tells the gaps apart through the path.
        juce::Path path;
        for (const auto& r : list)
            path.addRectangle(r);
        recordFill(path);
        juce::LowLevelGraphicsSoftwareRenderer::fillRectList(list);
    }

    void fillPath(const juce::Path& path, const juce::AffineTransform& transform) override
    {
        auto copy = path;
        copy.applyTransform(transform);
        recordFill(copy);
        juce::LowLevelGraphicsSoftwareRenderer::fillPath(path, transform);
    }

    void drawLine(const juce::Line<float>& line) override
    {
        juce::Path path;
        path.addLineSegment(line, 1.0f);
        recordFill(path);
        juce::LowLevelGraphicsSoftwareRenderer::drawLine(line);
    }

    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        if (!isClipEmpty() && image.isValid())
        {
            // From image pixels through the call's transform, the context's transform and the
            // layer's origin. The inverse is kept for coverAt: for an image drawn at twice its
            // size at (100, 50), the picture's point (107, 54) leads back to (3.5, 2), pixel (3,
            // 2).
            const auto toPicture = transform.followedBy(stack->transform.getTransform())
                                       .translated(origin().toFloat().x, origin().toFloat().y);
            juce::Path place;
            place.addRectangle(image.getBounds().toFloat());
            place.applyTransform(toPicture);
            Shape shape;
            shape.path = place;
            shape.bounds = place.getBounds();
            shape.clip = clipInPicture();
            shape.alpha = stack->fillType.getOpacity() * layerOpacity();
            shape.glyphsBefore = drawing.glyphs.size();
            shape.component = painting.empty() ? nullptr : painting.back();
            shape.image = image;
            shape.pictureToImage = toPicture.inverted();
            drawing.shapes.push_back(std::move(shape));
        }
        juce::LowLevelGraphicsSoftwareRenderer::drawImage(image, transform);
    }

private:
    struct Layer
    {
        juce::Point<int> origin;
        float opacity = 1.0f;
    };

    static juce::Path rectanglePath(juce::Rectangle<float> r)
    {
        juce::Path path;
        path.addRectangle(r);
        return path;
    }

    juce::Point<int> origin() const { return layers.empty() ? juce::Point<int>() : layers.back().origin; }
    float layerOpacity() const { return layers.empty() ? 1.0f : layers.back().opacity; }
    // Needs a clip that is not empty, as JUCE holds no clip object otherwise; the recording
    // methods check isClipEmpty first.
    juce::Rectangle<int> clipInPicture() const { return stack->clip->getClipBounds() + origin(); }

    /** The strongest opacity of the current fill. */
    float fillAlpha() const
    {
        const auto& fill = stack->fillType;
        // A plain colour's alpha is already the fill's opacity, so multiplying by getOpacity as
        // below would count it twice: 0.5 would become 0.25.
        if (fill.isColour())
            return fill.colour.getFloatAlpha();
        float strongest = 0.0f;
        if (fill.isGradient())
            for (int i = 0; i < fill.gradient->getNumColours(); ++i)
                strongest = std::max(strongest, fill.gradient->getColour(i).getFloatAlpha());
        else
            strongest = 1.0f; // a tiled picture
        return strongest * fill.getOpacity();
    }

    // Expects the path in the context's coordinates. Shapes that do not meet the clip, or whose
    // bounds have no area, are not recorded.
    void recordFill(const juce::Path& path)
    {
        if (isClipEmpty())
            return;
        auto placed = path;
        placed.applyTransform(stack->transform.getTransform().translated(origin().toFloat().x, origin().toFloat().y));
        Shape shape;
        // Taken before the path is moved away on the next line.
        shape.bounds = placed.getBounds();
        shape.path = std::move(placed);
        shape.clip = clipInPicture();
        shape.alpha = fillAlpha() * layerOpacity();
        // Glyphs with a lower index were drawn before this shape and may lie under it; later ones
        // lie on top.
        shape.glyphsBefore = drawing.glyphs.size();
        shape.component = painting.empty() ? nullptr : painting.back();
        if (!shape.bounds.getIntersection(shape.clip.toFloat()).isEmpty())
            drawing.shapes.push_back(std::move(shape));
    }

    void recordGlyph(int glyphNumber, const juce::AffineTransform& position)
    {
        const auto& font = stack->font;
        const float height = font.getHeight();
        const float scale = font.getHorizontalScale();
        const auto device = stack->transform.getTransformWith(position);
        const auto offset = origin().toFloat();
        // Typeface outlines are made for a font of height 1, so they are scaled by the font's
        // height, and across by its horizontal scale too, before being placed.
        const auto toPicture =
            juce::AffineTransform::scale(height * scale, height).followedBy(device).translated(offset.x, offset.y);
        Glyph glyph;
        // Only for the default sans-serif name is the glyph number read as a character. Other
        // faces record 0 and an assumed advance of half the height: at height 20 with no scaling,
        // 10 pixels.
        const bool ownNumbers = font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName();
        glyph.character = ownNumbers ? (juce::juce_wchar) glyphNumber : 0;
        if (auto typeface = font.getTypefacePtr())
        {
            typeface->getOutlineForGlyph(glyphNumber, glyph.outline);
            // The extra kerning spaces the glyphs out as part of their advance.
            const float advance = ownNumbers ? typeface->getStringWidth(juce::String::charToString(glyph.character))
                                                   + font.getExtraKerningFactor()
                                             : 0.5f;
            const auto start = juce::Point<float>(0.0f, 0.0f).transformedBy(toPicture);
            const auto end = juce::Point<float>(advance, 0.0f).transformedBy(toPicture);
            glyph.left = start.x;
            glyph.right = end.x;
            glyph.baseline = start.y;
        }
        glyph.turned = std::abs(device.mat01) > 1.0e-4f || std::abs(device.mat10) > 1.0e-4f;
        glyph.outline.applyTransform(toPicture);
        glyph.ink = glyph.outline.getBounds();
        // The square root of the determinant is the mean scale of the two axes: 14 drawn at twice
        // the size has determinant 4 and gives 28. The font's horizontal squeeze is left out, so
        // it does not lower the height.
        glyph.height = height * std::sqrt(std::abs(device.getDeterminant()));
        glyph.bold = font.isBold();
        glyph.squeezed = scale < 0.99f;
        glyph.clip = clipInPicture();
        glyph.component = painting.empty() ? nullptr : painting.back();
        glyph.text = textsBegun;
        drawing.glyphs.push_back(std::move(glyph));
    }

    Drawing& drawing;
    std::vector<Layer> layers;
    size_t textsBegun = 0;
};

/** Stands in for a component's cached image while the view is painted: paints the component as
    it would be painted without one, and tells the renderer whose paint routine runs. */
class PaintTracker : public juce::CachedComponentImage
{
public:
    PaintTracker(juce::Component& owner, RecordingRenderer& into) : component(owner), renderer(into) {}

    // Children paint inside this call through trackers of their own, so the stack mirrors the
    // nesting, and what a parent draws over its children is again credited to the parent. Calling
    // paintEntireComponent directly bypasses the cached image and so does not come back here.
    void paint(juce::Graphics& g) override
    {
        renderer.painting.push_back(&component);
        component.paintEntireComponent(g, false);
        renderer.painting.pop_back();
    }

    // There is no buffer to refresh; true lets JUCE carry a repaint on as it does for a component
    // without a cache.
    bool invalidateAll() override { return true; }
    bool invalidate(const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    juce::Component& component;
    RecordingRenderer& renderer;
};

/** Paints every component of the tree as not opaque for its lifetime. The framework leaves out,
    from what it paints behind a component that says it is opaque, the area that component
    covers; the recording would not know the area was left out, and would take what lies behind
    as drawn. Painted in full, what lies behind is drawn and then covered, as the recording
    expects; the picture is the same. A window keeps its own setting (its system window would be
    made anew). */
class OpaqueOff : private SwitchedOff
{
public:
    explicit OpaqueOff(juce::Component& root)
        : SwitchedOff(
            root, [](juce::Component& c) { return c.isOpaque() && !c.isOnDesktop(); },
            [](juce::Component& c) { c.setOpaque(false); }, [](juce::Component& c) { c.setOpaque(true); })
    {
    }
};

/** Puts a tracker in the place of every cached image under the root for its lifetime. */
class TrackersIn
{
public:
    TrackersIn(juce::Component& root, RecordingRenderer& renderer) { install(root, renderer); }

    // Setting null deletes the tracker, which the component owns. Components deleted in the
    // meantime have taken theirs along, and their safe pointers read null.
    ~TrackersIn()
    {
        for (auto& component : tracked)
            if (component != nullptr)
                component->setCachedComponentImage(nullptr);
    }

    TrackersIn(const TrackersIn&) = delete;
    TrackersIn& operator=(const TrackersIn&) = delete;

private:
    // Covers the descendants but not the root, which paintRecording puts on the stack by hand.
    void install(juce::Component& parent, RecordingRenderer& renderer)
    {
        for (auto* child : parent.getChildren())
        {
            child->setCachedComponentImage(new PaintTracker(*child, renderer));
            tracked.emplace_back(child);
            install(*child, renderer);
        }
    }

    std::vector<juce::Component::SafePointer<juce::Component>> tracked;
};
} // namespace

const FittedText* Drawing::fittedAt(size_t glyph) const
{
    // The range is half-open: 12 to 17 holds glyphs 12 to 16, and a text that drew nothing matches
    // none. The pointer returned stays good only while fittedTexts is unchanged.
    for (const auto& fitted : fittedTexts)
        if (glyph >= fitted.firstGlyph && glyph < fitted.endGlyph)
            return &fitted;
    return nullptr;
}

juce::String Drawing::fittedTextOf(size_t glyph) const
{
    const auto* fitted = fittedAt(glyph);
    return fitted != nullptr ? fitted->text : juce::String();
}

Drawing paintRecording(juce::Component& root)
{
    Drawing drawing;
    const TextFit::DrawWatcher watcher(
        [&drawing](const juce::String& text, const juce::Font& asked) {
            // Both ends start at the current glyph count, so the range is empty until the second
            // callback moves its end. With 12 glyphs recorded before and 5 drawn for the text, it
            // becomes 12 to 17.
            drawing.fittedTexts.push_back({text, asked.getHeight(), drawing.glyphs.size(), drawing.glyphs.size()});
        },
        [&drawing] {
            if (!drawing.fittedTexts.empty())
                drawing.fittedTexts.back().endGlyph = drawing.glyphs.size();
        });
    // A component without size still gets one pixel, since an image needs a positive width and
    // height. It starts out transparent.
    juce::Image image(juce::Image::ARGB, std::max(1, root.getWidth()), std::max(1, root.getHeight()), true);
    RecordingRenderer renderer(image, drawing);
    const CachesOff cachesOff(root);
    const OpaqueOff opaqueOff(root);
    {
        // The inner block removes the trackers before opaqueOff and cachesOff end. Their removal
        // clears a component's cached image whatever it is, so it must not come after another one
        // has been put in place.
        const TrackersIn trackers(root, renderer);
        juce::Graphics g(renderer);
        renderer.painting.push_back(&root);
        // true ignores the root's own alpha; the trackers pass false, so the children's alpha
        // applies.
        root.paintEntireComponent(g, true);
        renderer.painting.pop_back();
    }
    // Copies of a juce::Image share their pixels, so this is the image the renderer drew into.
    drawing.picture = image;
    return drawing;
}
} // namespace Snapshot::Audit
