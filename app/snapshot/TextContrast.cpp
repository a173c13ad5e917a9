#include "app/snapshot/TextContrast.h"

#include <cmath>
#include <cxxabi.h>
#include <typeinfo>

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

/** A software renderer that measures each glyph it draws outside transparency layers. */
class WatchingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    WatchingRenderer(const juce::Image& image, juce::Colour backdropColour)
        : juce::LowLevelGraphicsSoftwareRenderer(image), target(image), backdrop(backdropColour)
    {
    }

    void beginTransparencyLayer(float opacity) override
    {
        ++layers;
        juce::LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer(opacity);
    }

    void endTransparencyLayer() override
    {
        juce::LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
        --layers;
    }

    void drawGlyph(int glyphNumber, const juce::AffineTransform& position) override
    {
        if (layers > 0 || isClipEmpty())
        {
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, position);
            return;
        }
        const auto& font = getFont();
        const auto device = stack->transform.getTransformWith(position);
        const float height = font.getHeight();
        const auto box = juce::Rectangle<float>(-0.1f * height, -font.getAscent() - 1.0f,
                                                1.3f * height * font.getHorizontalScale(), height + 2.0f)
                             .transformedBy(device)
                             .getSmallestIntegerContainer()
                             .getIntersection(target.getBounds());
        std::vector<juce::Colour> before;
        if (!box.isEmpty())
        {
            before.reserve((size_t) box.getWidth() * (size_t) box.getHeight());
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    before.push_back(target.getPixelAt(x, y));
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
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x, ++i)
            {
                const auto after = target.getPixelAt(x, y);
                if (after == before[i])
                    continue;
                changed = true;
                // The text's own colour over what lay under it: a thin stroke that covers no
                // whole pixel is judged by its colour, not by its anti-aliased edge.
                const auto ground = backdrop.overlaidWith(before[i]);
                const auto ink = fill.isColour() ? ground.overlaidWith(fill.colour) : backdrop.overlaidWith(after);
                if (const double ratio = contrastRatio(ink, ground); ratio > best)
                {
                    best = ratio;
                    bestInk = ink;
                    bestGround = ground;
                }
            }
        if (!changed)
            return;

        const float deviceHeight = height * std::sqrt(std::abs(device.getDeterminant()));
        const float baseline = device.getTranslationY();
        const bool bold = font.isBold();
        if (!runs.empty())
        {
            auto& run = runs.back();
            if (run.bold == bold && std::abs(run.fontHeight - deviceHeight) < 0.5f
                && std::abs(baseline - lastBaseline) < 1.0f && box.getX() - run.bounds.getRight() < deviceHeight
                && box.getX() >= run.bounds.getX())
            {
                run.bounds = run.bounds.getUnion(box);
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
        runs.push_back({box, deviceHeight, bold, best, bestInk, bestGround, {}, true});
    }

    std::vector<TextRun> runs;

private:
    juce::Image target;
    juce::Colour backdrop;
    int layers = 0;
    float lastBaseline = 0.0f;
};
} // namespace

namespace
{
juce::String className(const juce::Component& component)
{
    int status = 0;
    const char* raw = typeid(component).name();
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    juce::String name(status == 0 && demangled != nullptr ? demangled : raw);
    std::free(demangled);
    return name;
}

/** The innermost component under the point that would take a click there (in the root's
    coordinates): layers that let clicks through do not hide what lies beneath them. */
const juce::Component* innermostAt(juce::Component& root, juce::Point<int> point)
{
    const auto* found = root.getComponentAt(point);
    return found != nullptr ? found : &root;
}
/** The innermost visible component under the point, whether or not it takes clicks. */
const juce::Component& deepestAt(const juce::Component& root, juce::Point<int> point)
{
    for (int i = root.getNumChildComponents(); --i >= 0;)
    {
        const auto* child = root.getChildComponent(i);
        if (child->isVisible() && child->getBounds().contains(point))
            return deepestAt(*child, point - child->getPosition());
    }
    return root;
}
} // namespace

double contrastRatio(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

juce::Image paintWatchingText(juce::Component& component, juce::Colour backdrop, std::vector<TextRun>& runs)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()), std::max(1, component.getHeight()), true);
    {
        WatchingRenderer renderer(image, backdrop.withAlpha(1.0f));
        {
            juce::Graphics g(renderer);
            component.paintEntireComponent(g, true);
        }
        runs = std::move(renderer.runs);
    }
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
    for (auto& run : runs)
    {
        run.owner = className(*innermostAt(component, run.bounds.getCentre()));
        run.active = deepestAt(component, run.bounds.getCentre()).isEnabled();
    }
    return image;
}
} // namespace Snapshot
