#include "app/snapshot/TextContrast.h"

#include "app/snapshot/TextCheckSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Snapshot
{
namespace
{
double channel(juce::uint8 value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(juce::Colour c)
{
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

/** A software renderer that measures each glyph it draws, also inside transparency layers. */
class WatchingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    WatchingRenderer(const juce::Image& image, juce::Colour groundColour)
        : juce::LowLevelGraphicsSoftwareRenderer(image), target(image), ground(groundColour)
    {
    }

    void beginTransparencyLayer(float opacity) override
    {
        // With nothing left to draw into, the renderer keeps drawing (nothing) into the image it
        // has: no layer of its own.
        Layer layer;
        if (!isClipEmpty())
        {
            layer.origin = origin() + stack->clip->getClipBounds().getPosition();
            layer.opacity = opacity;
            layer.separate = true;
        }
        juce::LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer(opacity);
        layer.image = stack->image;
        layers.push_back(std::move(layer));
    }

    void endTransparencyLayer() override
    {
        juce::LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
        layers.pop_back();
    }

    void drawGlyph(int glyphNumber, const juce::AffineTransform& position) override
    {
        if (isClipEmpty())
        {
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, position);
            return;
        }
        // The glyph lands in the image drawn into now (the innermost layer's, or the picture);
        // `offset` places that image in the picture.
        const auto& drawn = stack->image;
        const auto offset = origin();
        const auto& font = getFont();
        const auto device = stack->transform.getTransformWith(position);
        const float height = font.getHeight();
        const auto box = juce::Rectangle<float>(-0.1f * height, -font.getAscent() - 1.0f,
                                                1.3f * height * font.getHorizontalScale(), height + 2.0f)
                             .transformedBy(device)
                             .getSmallestIntegerContainer()
                             .getIntersection(drawn.getBounds());
        std::vector<juce::Colour> before;
        if (!box.isEmpty())
        {
            before.reserve((size_t) box.getWidth() * (size_t) box.getHeight());
            const juce::Image::BitmapData pixels(drawn, juce::Image::BitmapData::readOnly);
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    before.push_back(pixels.getPixelColour(x, y));
        }

        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, position);

        auto fill = stack->fillType;
        if (fill.isGradient())
        {
            // The gradient's colour at the middle of the glyph.
            const auto centre = box.getCentre().toFloat().transformedBy(fill.transform.inverted());
            const auto& gradient = *fill.gradient;
            const auto from = gradient.point1, to = gradient.point2;
            const float length = from.getDistanceSquaredFrom(to);
            const float along =
                length > 0.0f ? juce::jlimit(0.0f, 1.0f, (centre - from).getDotProduct(to - from) / length) : 0.0f;
            fill = juce::FillType(gradient.getColourAtPosition(gradient.isRadial ? 0.5 : along)
                                      .withMultipliedAlpha(fill.colour.getFloatAlpha()));
        }
        double best = 0.0;
        juce::Colour bestInk, bestGround;
        bool changed = false;
        size_t i = 0;
        {
            const juce::Image::BitmapData pixels(drawn, juce::Image::BitmapData::readOnly);
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x, ++i)
                {
                    const auto after = pixels.getPixelColour(x, y);
                    if (after == before[i])
                        continue;
                    changed = true;
                    // The text's own colour over what lay under it, both as they end up in the
                    // picture: a thin stroke that covers no whole pixel is judged by its colour,
                    // not by its anti-aliased edge.
                    const juce::Point<int> at(x, y);
                    const auto under = seen(at, before[i]);
                    const auto ink = seen(at, fill.isColour() ? before[i].overlaidWith(fill.colour) : after);
                    if (const double ratio = contrastRatio(ink, under); ratio > best)
                    {
                        best = ratio;
                        bestInk = ink;
                        bestGround = under;
                    }
                }
        }
        if (!changed)
            return;

        const auto placed = (box + offset).getIntersection(target.getBounds());
        const float deviceHeight = height * std::sqrt(std::abs(device.getDeterminant()));
        const float baseline = device.getTranslationY() + (float) offset.y;
        const bool bold = font.isBold();
        if (!runs.empty())
        {
            auto& run = runs.back();
            if (run.bold == bold && std::abs(run.fontHeight - deviceHeight) < 0.5f
                && std::abs(baseline - lastBaseline) < 1.0f && placed.getX() - run.bounds.getRight() < deviceHeight
                && placed.getX() >= run.bounds.getX())
            {
                run.bounds = run.bounds.getUnion(placed);
                if (best > run.contrast)
                {
                    run.contrast = best;
                    run.ink = bestInk;
                    run.ground = bestGround;
                }
                return;
            }
        }
        lastBaseline = baseline;
        runs.push_back({placed, deviceHeight, bold, best, bestInk, bestGround, {}, true});
    }

    std::vector<TextRun> runs;

private:
    /** A transparency layer: the image it draws into, placed in the picture at `origin`, and
        laid over what lies beneath it at `opacity` when it ends. */
    struct Layer
    {
        juce::Image image;
        juce::Point<int> origin;
        float opacity = 1.0f;
        bool separate = false; // false: drawn straight into the image beneath (nothing to draw into)
    };

    /** Where the image drawn into now lies in the picture. */
    juce::Point<int> origin() const
    {
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
            if (layer->separate)
                return layer->origin;
        return {};
    }

    /** How a pixel of the image drawn into now (at `at` in that image) will look in the finished
        picture: laid, at each open layer's opacity, over what the layers beneath hold there, then
        over the picture and its ground. */
    juce::Colour seen(juce::Point<int> at, juce::Colour pixel) const
    {
        auto colour = pixel;
        const auto inPicture = at + origin();
        for (size_t i = layers.size(); i-- > 0;)
        {
            if (!layers[i].separate)
                continue;
            const Layer* beneath = nullptr;
            for (size_t j = i; j-- > 0 && beneath == nullptr;)
                if (layers[j].separate)
                    beneath = &layers[j];
            const auto& image = beneath != nullptr ? beneath->image : target;
            const auto p = inPicture - (beneath != nullptr ? beneath->origin : juce::Point<int>());
            colour = image.getPixelAt(p.x, p.y).overlaidWith(colour.withMultipliedAlpha(layers[i].opacity));
        }
        return ground.overlaidWith(colour);
    }

    juce::Image target;
    juce::Colour ground;
    std::vector<Layer> layers;
    float lastBaseline = 0.0f;
};
} // namespace

namespace
{
/** The innermost component under the point that would take a click there (in the root's
    coordinates): layers that let clicks through do not hide what lies beneath them. */
const juce::Component* innermostAt(juce::Component& root, juce::Point<int> point)
{
    const auto* found = root.getComponentAt(point);
    return found != nullptr ? found : &root;
}
/** Sets every disabled component under the root (the outermost of each disabled branch) fully
    transparent for its lifetime, so that a painting then shows only the text of enabled controls;
    puts their opacity back after. */
class DisabledHidden
{
public:
    explicit DisabledHidden(juce::Component& root) { hide(root); }

    ~DisabledHidden()
    {
        for (auto& [component, alpha] : hidden)
            if (component != nullptr)
                component->setAlpha(alpha);
    }

    DisabledHidden(const DisabledHidden&) = delete;
    DisabledHidden& operator=(const DisabledHidden&) = delete;

private:
    void hide(juce::Component& component)
    {
        for (auto* child : component.getChildren())
        {
            if (child->isEnabled())
                hide(*child);
            else
            {
                hidden.emplace_back(child, child->getAlpha());
                child->setAlpha(0.0f);
            }
        }
    }

    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, float>> hidden;
};

/** The text a component shows itself, through the look and feel, with a colour that can be seen;
    empty for every other component. */
juce::String shownText(const juce::Component& component)
{
    const auto visibleColour = [&component](int id) { return component.findColour(id).getAlpha() > 0; };
    if (const auto* label = dynamic_cast<const juce::Label*>(&component))
        return label->isBeingEdited() || !visibleColour(juce::Label::textColourId) ? juce::String()
                                                                                   : label->getText().trim();
    if (const auto* editor = dynamic_cast<const juce::TextEditor*>(&component))
        return visibleColour(juce::TextEditor::textColourId) ? editor->getText().trim() : juce::String();
    // Only the kit's own text buttons: other buttons may keep a text they never draw (a name
    // behind an icon).
    if (const auto* button = dynamic_cast<const juce::TextButton*>(&component))
        return visibleColour(button->getToggleState() ? juce::TextButton::textColourOnId
                                                      : juce::TextButton::textColourOffId)
                   ? button->getButtonText().trim()
                   : juce::String();
    if (const auto* toggle = dynamic_cast<const juce::ToggleButton*>(&component))
        return visibleColour(juce::ToggleButton::textColourId) ? toggle->getButtonText().trim() : juce::String();
    return {};
}

/** The components under `component` (at `offset` in the picture, seen within `visible`) that
    show a text, with the part of them inside the picture. Hidden, fully transparent and
    transformed components, and what lies outside the picture, are not seen. */
struct ShownText
{
    juce::Rectangle<int> bounds;
    juce::String owner, text;
    juce::Component* component;
};

void collectShownTexts(juce::Component& component, juce::Point<int> offset, juce::Rectangle<int> visible,
                       std::vector<ShownText>& shown)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible() || child->getAlpha() <= 0.0f || child->isTransformed())
            continue;
        const auto bounds = child->getBounds() + offset;
        const auto inside = bounds.getIntersection(visible);
        if (inside.isEmpty())
            continue;
        // A text is drawn across the middle of its box: a box cut off above or below its middle
        // shows at most a sliver of it.
        if (const auto text = shownText(*child);
            text.isNotEmpty() && inside.getY() <= bounds.getCentreY() && inside.getBottom() > bounds.getCentreY())
            shown.push_back({inside, className(*child), text, child});
        collectShownTexts(*child, bounds.getPosition(), inside, shown);
    }
}

/** Paints the component (caches already off) through a watching renderer; the runs before the
    shadows are taken out. */
juce::Image paintWatched(juce::Component& component, juce::Colour ground, std::vector<TextRun>& runs)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()), std::max(1, component.getHeight()), true);
    WatchingRenderer renderer(image, ground.withAlpha(1.0f));
    {
        juce::Graphics g(renderer);
        component.paintEntireComponent(g, true);
    }
    runs = std::move(renderer.runs);
    return image;
}
} // namespace

double contrastRatio(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

juce::Image paintWatchingText(juce::Component& component, juce::Colour ground, std::vector<TextRun>& runs,
                              std::vector<MissedText>& missed)
{
    const CachesOff cachesOff(component);
    auto image = paintWatched(component, ground, runs);

    // A run that a later run of the same size draws over (nearly exactly) was its shadow or
    // outline, not text of its own.
    std::vector<TextRun> kept;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        bool covered = false;
        for (size_t j = i + 1; j < runs.size() && !covered; ++j)
        {
            const auto overlap = runs[i].bounds.getIntersection(runs[j].bounds);
            covered = std::abs(runs[i].fontHeight - runs[j].fontHeight) < 0.5f
                      && overlap.getWidth() * overlap.getHeight()
                             >= 0.8 * runs[i].bounds.getWidth() * runs[i].bounds.getHeight();
        }
        if (!covered)
            kept.push_back(runs[i]);
    }
    runs = std::move(kept);
    // The text of a disabled control is what disappears when the disabled components are not
    // drawn (a layer drawn over the view does not stand for the control beneath it).
    std::vector<TextRun> enabledRuns;
    {
        const DisabledHidden disabledHidden(component);
        paintWatched(component, ground, enabledRuns);
    }
    for (auto& run : runs)
    {
        run.owner = className(*innermostAt(component, run.bounds.getCentre()));
        run.active =
            component.isEnabled() && std::any_of(enabledRuns.begin(), enabledRuns.end(), [&run](const TextRun& other) {
                const auto overlap = other.bounds.getIntersection(run.bounds);
                return std::abs(other.fontHeight - run.fontHeight) < 0.5f
                       && overlap.getWidth() * overlap.getHeight()
                              >= run.bounds.getWidth() * run.bounds.getHeight() / 2;
            });
    }

    std::vector<ShownText> shown;
    collectShownTexts(component, {}, component.getLocalBounds(), shown);
    // A text shown where no run lies never reached the watcher (a component effect paints into an
    // image of its own), if its component draws it when painted alone: a button whose look draws
    // an icon keeps a text it never shows.
    missed.clear();
    for (const auto& text : shown)
    {
        if (std::any_of(runs.begin(), runs.end(),
                        [&text](const TextRun& run) { return run.bounds.intersects(text.bounds); }))
            continue;
        // Painted alone without its effect (which would paint it into an image of its own).
        std::vector<TextRun> alone;
        auto* effect = text.component->getComponentEffect();
        text.component->setComponentEffect(nullptr);
        paintWatched(*text.component, ground, alone);
        text.component->setComponentEffect(effect);
        if (!alone.empty())
            missed.push_back({text.bounds, text.owner, text.text});
    }
    return image;
}
} // namespace Snapshot
