#include "app/snapshot/TextAudit.h"

#include "app/snapshot/AuditFixtures.h"
#include "app/snapshot/SnapshotTool.h"
#include "app/snapshot/SnapshotViews.h"
#include "app/snapshot/TextAuditDrawing.h"
#include "app/snapshot/TextAuditTexts.h"
#include "app/snapshot/TextCheckSupport.h"
#include "common/LocaleManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace Snapshot
{
namespace
{
using Audit::Drawing;
using Audit::Glyph;
using Audit::Outline;
using Audit::Shape;

/** Glyphs of one component next to each other on one line with one font. */
struct Run
{
    size_t first = 0, last = 0; // its glyphs' places in the drawing order
    juce::String text;
    juce::Rectangle<float> bounds; // its ink
    juce::Rectangle<float> shown;  // the part of its ink its clips let through
    bool squeezed = false;
    float height = 0.0f;
    const juce::Component* component = nullptr;
};

std::vector<Run> runsOf(const std::vector<Glyph>& glyphs)
{
    std::vector<Run> runs;
    const Glyph* previous = nullptr;
    for (const auto& glyph : glyphs)
    {
        const bool joins = previous != nullptr && previous->component == glyph.component && previous->bold == glyph.bold
                           && std::abs(previous->height - glyph.height) < 0.5f
                           && std::abs(previous->baseline - glyph.baseline) < 1.0f
                           && glyph.left >= previous->left - 0.5f && glyph.left - previous->right < glyph.height;
        if (!joins)
            runs.push_back({});
        auto& run = runs.back();
        const auto place = (size_t) (&glyph - glyphs.data());
        if (!joins)
        {
            run.first = place;
            run.height = glyph.height;
            run.component = glyph.component;
        }
        run.last = place;
        // A space stands where the pen moved on past the previous glyph's advance and the ink
        // leaves a gap (a face that lends another its Latin letters may misreport the advance).
        if (joins && glyph.left - previous->right > 0.08f * glyph.height
            && (previous->ink.isEmpty() || glyph.ink.getX() - previous->ink.getRight() > 0.22f * glyph.height))
            run.text << " ";
        if (glyph.character != 0)
            run.text << juce::String::charToString(glyph.character);
        run.bounds = run.bounds.isEmpty() ? glyph.ink : run.bounds.getUnion(glyph.ink);
        if (const auto inClip = glyph.ink.getIntersection(glyph.clip.toFloat()); !inClip.isEmpty())
            run.shown = run.shown.isEmpty() ? inClip : run.shown.getUnion(inClip);
        run.squeezed = run.squeezed || glyph.squeezed;
        previous = &glyph;
    }
    return runs;
}

/** True for a scrolling area (a list, a text box, a marquee), which cuts what lies outside it on
    purpose. */
bool isScrollingArea(const juce::Component& component)
{
    if (dynamic_cast<const juce::Viewport*>(&component) != nullptr
        || dynamic_cast<const juce::TextEditor*>(&component) != nullptr)
        return true;
    const auto name = className(component);
    return name.contains("Scrolling") || name.contains("Marquee");
}

/** True when some visible component inside the root (its area given in the root's coordinates)
    passes the test. */
bool anyVisibleInside(juce::Component& root,
                      const std::function<bool(juce::Component&, juce::Rectangle<int> area)>& test)
{
    std::function<bool(juce::Component&)> visit = [&](juce::Component& parent) {
        for (auto* child : parent.getChildren())
            if (child->isVisible()
                && (test(*child, root.getLocalArea(child, child->getLocalBounds())) || visit(*child)))
                return true;
        return false;
    };
    return visit(root);
}

/** True when the clip lies inside a visible scrolling area (a list, a text box, a marquee) whose
    edge the ink crosses: the area cuts what it scrolls out of view on purpose, whatever lies over
    it (a transparent layer that takes swipes or holds dialogs, a sheet beside its card). */
bool cutByScrollingArea(juce::Component& root, juce::Rectangle<int> clip, juce::Rectangle<float> ink)
{
    return anyVisibleInside(root, [&](juce::Component& child, juce::Rectangle<int> area) {
        return isScrollingArea(child) && area.expanded(1).contains(clip)
               && !area.toFloat().expanded(1.0f).contains(ink);
    });
}

/** True when the component (its drawn extent given in the root's coordinates) is cut only at the
    visible edge of the scrolling areas that hold it: a row scrolled half out of a list is what a
    list looks like. A cut by a plain parent inside the list, or by the picture past the list's own
    bounds, is not excused. */
bool cutOnlyAtScrollingEdges(juce::Component& root, juce::Component& component, juce::Rectangle<float> extent,
                             juce::Rectangle<float> parentVisible)
{
    std::optional<juce::Rectangle<float>> scrolled;
    for (auto* holder = component.getParentComponent(); holder != nullptr && holder != &root;
         holder = holder->getParentComponent())
        if (isScrollingArea(*holder))
        {
            const auto area = root.getLocalArea(holder, holder->getLocalBounds()).toFloat();
            scrolled = scrolled ? scrolled->getIntersection(area) : area;
        }
    return scrolled && !scrolled->expanded(0.5f).contains(extent)
           && parentVisible.expanded(0.5f).contains(extent.getIntersection(*scrolled));
}

/** The whole text a component shows itself, where it says (a label, a button, a text box, a
    drop-down); empty for every other component. */
juce::String wholeTextOf(const juce::Component* component)
{
    if (component == nullptr)
        return {};
    if (const auto* label = dynamic_cast<const juce::Label*>(component))
        return label->getText();
    if (const auto* button = dynamic_cast<const juce::Button*>(component))
        return button->getButtonText();
    if (const auto* editor = dynamic_cast<const juce::TextEditor*>(component))
        return editor->getText();
    if (const auto* box = dynamic_cast<const juce::ComboBox*>(component))
        return box->getText();
    return {};
}

/** Where a component lies in the tree: the places of it and its parents among their siblings. */
juce::String placeOf(const juce::Component* component, const juce::Component& root)
{
    juce::String place;
    for (; component != nullptr && component != &root; component = component->getParentComponent())
        if (const auto* parent = component->getParentComponent())
            place = juce::String(parent->getIndexOfChildComponent(component)) + "/" + place;
    return place;
}

bool isInside(const juce::Component* component, const juce::Component* ancestor)
{
    for (; component != nullptr; component = component->getParentComponent())
        if (component == ancestor)
            return true;
    return false;
}

/** A painted box (a pill, a card, a frame): the area its outline encloses, and the area inside
    the outline's stroke when it is a frame. */
struct Box
{
    Outline outer;
    std::optional<Outline> inner;
    juce::Rectangle<int> clip;
    float area = 0.0f;

    bool holds(juce::Point<float> p) const
    {
        return clip.toFloat().contains(p) && outer.contains(p) && (!inner.has_value() || inner->contains(p));
    }
};

/** True when the outline looks like a box: it fills the rounded rectangle (up to a pill or a
    circle) of its bounds. */
bool boxLike(const Outline& outline)
{
    const auto b = outline.getBounds();
    if (b.getWidth() < 6.0f || b.getHeight() < 6.0f)
        return false;
    const auto core = b.reduced(1.0f);
    const float radius = std::min(core.getWidth(), core.getHeight()) * 0.5f;
    const auto inRounded = [&](juce::Point<float> p) {
        const float dx = std::max({core.getX() + radius - p.x, p.x - (core.getRight() - radius), 0.0f});
        const float dy = std::max({core.getY() + radius - p.y, p.y - (core.getBottom() - radius), 0.0f});
        return core.contains(p) && dx * dx + dy * dy <= radius * radius;
    };
    constexpr int steps = 9;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j)
        {
            const juce::Point<float> p(b.getX() + b.getWidth() * (i + 0.5f) / steps,
                                       b.getY() + b.getHeight() * (j + 0.5f) / steps);
            if (inRounded(p) && !outline.contains(p))
                return false;
        }
    return true;
}

Outline rectangleOutline(juce::Rectangle<float> r)
{
    juce::Path path;
    path.addRectangle(r);
    return Outline(path);
}

/** The boxes a shape draws: each part that looks like a box, with the hole inside it when the
    shape is a stroked outline; a frame of four strips (a drawn rectangle) as one. */
std::vector<Box> boxesOf(const Shape& shape)
{
    std::vector<Box> boxes;
    if (shape.image.isValid() || shape.alpha < 0.2f)
        return boxes;
    auto parts = Outline::partsOf(shape.path);
    if (parts.empty() || parts.size() > 8)
        return boxes;
    const Outline whole(shape.path);
    const auto centreOf = [](const Outline& o) { return o.getBounds().getCentre(); };
    if (parts.size() == 4 && !whole.contains(shape.bounds.getCentre()))
    {
        // Four strips along the edges of their bounds: a frame.
        float thickness = 0.0f;
        bool strips = true;
        for (const auto& part : parts)
        {
            const auto b = part.getBounds();
            const float thin = std::min(b.getWidth(), b.getHeight());
            strips = strips && thin <= 0.25f * std::min(shape.bounds.getWidth(), shape.bounds.getHeight());
            thickness = std::max(thickness, thin);
        }
        if (strips && shape.bounds.getWidth() >= 6.0f && shape.bounds.getHeight() >= 6.0f)
        {
            boxes.push_back({rectangleOutline(shape.bounds), rectangleOutline(shape.bounds.reduced(thickness)),
                             shape.clip, shape.bounds.getWidth() * shape.bounds.getHeight()});
            return boxes;
        }
    }
    std::sort(parts.begin(), parts.end(), [](const Outline& a, const Outline& b) {
        return a.getBounds().getWidth() * a.getBounds().getHeight()
               > b.getBounds().getWidth() * b.getBounds().getHeight();
    });
    std::vector<bool> isHole(parts.size(), false);
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = 0; j < i && !isHole[i]; ++j)
            isHole[i] = !isHole[j] && parts[j].getBounds().contains(parts[i].getBounds())
                        && parts[j].contains(centreOf(parts[i])) && !whole.contains(centreOf(parts[i]));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (isHole[i] || !boxLike(parts[i]))
            continue;
        Box box{parts[i], std::nullopt, shape.clip, parts[i].getBounds().getWidth() * parts[i].getBounds().getHeight()};
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (isHole[j] && parts[i].getBounds().contains(parts[j].getBounds()) && !box.inner.has_value())
                box.inner = parts[j];
        boxes.push_back(std::move(box));
    }
    return boxes;
}

/** The English sizes of the texts of a view: for each component (by its place in the tree), the
    folded text and the font height of each run it drew. */
using ReferenceSizes = std::map<juce::String, std::vector<std::pair<juce::String, float>>>;

/** A view built on a processor of its own, in the language, at its default size, with its demo
    data. */
struct BuiltView
{
    BuiltView(const View& view, const juce::String& language, const juce::String& theme) : prepared(view, theme)
    {
        applyLanguage(language, processor.models());
        component = view.create(context);
        if (component == nullptr)
            return;
        component->setSize(view.defaultWidth, view.defaultHeight);
        if (view.fillDemoData)
            view.fillDemoData(*component, context);
        settle();
        component->setSize(view.defaultWidth, view.defaultHeight);
    }

    /** The theme, the English texts and the home folder, set before the processor is built. */
    struct Prepared
    {
        Prepared(const View& view, const juce::String& theme)
        {
            applyTheme(theme);
            LocaleManager::getInstance().initialize("en");
            if (view.temporaryHome)
                useTemporaryHome();
        }
    } prepared;
    ONYRLimiterAudioProcessor processor;
    Context context{processor.models(), processor};
    std::unique_ptr<juce::Component> component;
};

ReferenceSizes englishSizes(const View& view, const juce::String& theme)
{
    ReferenceSizes sizes;
    BuiltView built(view, "en", theme);
    if (built.component == nullptr)
        return sizes;
    const auto drawing = Audit::paintRecording(*built.component);
    for (const auto& run : runsOf(drawing.glyphs))
        if (run.component != nullptr && run.text.trim().isNotEmpty())
            sizes[placeOf(run.component, *built.component)].emplace_back(Audit::folded(run.text), run.height);
    return sizes;
}

/** The height the run's text has in English: the one size its component draws there, or, when it
    draws several, the size of the English run of the same text (by the keys that hold it). */
std::optional<float> englishHeightOf(const Run& run, const juce::String& place, const ReferenceSizes& sizes,
                                     const juce::String& language)
{
    const auto found = sizes.find(place);
    if (found == sizes.end() || found->second.empty())
        return std::nullopt;
    const auto& runs = found->second;
    float lowest = runs.front().second, highest = lowest;
    for (const auto& [text, height] : runs)
    {
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    if (highest - lowest < 0.5f)
        return highest;
    juce::StringArray englishTexts;
    for (const auto& key : Audit::keysHolding(run.text, language))
        if (const auto text = Audit::textsOf("en").textOf(key); text.isNotEmpty())
            englishTexts.add(Audit::folded(text));
    std::optional<float> height;
    for (const auto& [text, size] : runs)
        if (text.isNotEmpty()
            && std::any_of(englishTexts.begin(), englishTexts.end(),
                           [&text = text](const juce::String& english) { return english.contains(text); }))
            height = height.has_value() ? std::min(*height, size) : size;
    return height;
}

/** True when the run ends in the framework's "..." while no text of the language (or English, for
    names kept in English) holds it so. */
bool endsCut(const juce::String& runText, const juce::String& language)
{
    const auto text = runText.trim();
    if (!text.endsWith("..") || text.length() < 3)
        return false;
    const auto wanted = Audit::folded(text);
    for (const auto* texts : {&Audit::textsOf(language), &Audit::textsOf("en")})
        for (const auto& known : texts->foldedTexts)
            if (known.contains(wanted))
                return false;
    return true;
}

/** A unit written in capitals where the texts write it in its own case ("DB" for dB). */
juce::String unitInCapitals(const juce::String& runText)
{
    const auto tokens = juce::StringArray::fromTokens(
        runText,
        juce::String(" ()+-/,:") + juce::String(juce::CharPointer_UTF8("\xef\xbc\x88\xef\xbc\x89\xe2\x88\x92")), "");
    for (const auto* unit : {"DB", "HZ", "KHZ", "DBFS"})
        if (tokens.contains(unit))
            return unit;
    return {};
}

juce::Rectangle<float> boundsOf(const std::vector<juce::Point<float>>& points)
{
    juce::Rectangle<float> bounds;
    for (const auto& p : points)
        bounds = bounds.isEmpty() ? juce::Rectangle<float>(p.x - 0.25f, p.y - 0.25f, 0.5f, 0.5f)
                                  : bounds.getUnion({p.x - 0.25f, p.y - 0.25f, 0.5f, 0.5f});
    return bounds;
}

/** The audit of one painted view. */
class ViewAudit
{
public:
    ViewAudit(const View& viewToAudit, juce::Component& rootComponent, const Drawing& drawnView,
              const juce::String& languageCode)
        : view(viewToAudit), root(rootComponent), drawing(drawnView), language(languageCode),
          picture(rootComponent.getLocalBounds().toFloat()), runs(runsOf(drawnView.glyphs))
    {
    }

    void add(const juce::String& kind, const juce::Component* owner, const juce::String& text,
             juce::Rectangle<float> bounds)
    {
        const auto ownerName = owner != nullptr ? className(*owner) : juce::String();
        const auto cleaned = text.replaceCharacters("\t\r\n", "   ");
        for (const auto& finding : result.findings)
            if (finding.kind == kind && finding.owner == ownerName && finding.text == cleaned)
                return;
        result.findings.push_back({view.name, kind, ownerName, cleaned, bounds.getSmallestIntegerContainer()});
    }

    void checkRuns(const ReferenceSizes* english)
    {
        covers.reserve(runs.size());
        for (const auto& run : runs)
            covers.push_back(run.shown.isEmpty() ? Cover{true, false, {}} : coverOf(run));
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const auto& run = runs[i];
            if (covers[i].hidden)
                continue;
            ++result.textsChecked;
            checkClip(run);
            checkOutline(run);
            if (covers[i].partly)
                add("covered", run.component, run.text, covers[i].where);
            checkWords(run);
            if (english != nullptr)
                checkFloor(run, *english);
        }
        checkOverlaps();
    }

    /** Every control or text that ends outside its parent's visible bounds or the picture. */
    void checkComponents()
    {
        std::map<const juce::Component*, juce::Rectangle<float>> drawn;
        std::map<const juce::Component*, size_t> lastShape;
        for (size_t i = 0; i < drawing.shapes.size(); ++i)
        {
            const auto& shape = drawing.shapes[i];
            if (shape.component == nullptr || shape.alpha < 0.05f)
                continue;
            auto& area = drawn[shape.component];
            area = area.isEmpty() ? shape.bounds : area.getUnion(shape.bounds);
            lastShape[shape.component] = i;
        }
        std::map<const juce::Component*, juce::String> texts;
        for (const auto& run : runs)
            if (run.component != nullptr)
            {
                auto& area = drawn[run.component];
                area = area.isEmpty() ? run.bounds : area.getUnion(run.bounds);
                if (texts[run.component].isEmpty())
                    texts[run.component] = run.text;
            }
        visitComponents(root, picture,
                        [&](juce::Component& c, juce::Rectangle<float> area, juce::Rectangle<float> parentVisible) {
                            const auto found = drawn.find(&c);
                            if (found == drawn.end())
                                return;
                            const bool control = dynamic_cast<juce::Button*>(&c) != nullptr
                                                 || dynamic_cast<juce::Slider*>(&c) != nullptr
                                                 || dynamic_cast<juce::ComboBox*>(&c) != nullptr
                                                 || dynamic_cast<juce::TextEditor*>(&c) != nullptr
                                                 || dynamic_cast<juce::Label*>(&c) != nullptr;
                            if (!control && texts.count(&c) == 0)
                                return;
                            auto text = wholeTextOf(&c);
                            if (text.isEmpty())
                                text = texts.count(&c) > 0 ? texts[&c] : juce::String();
                            if (text.isEmpty())
                                text = "(" + className(c) + ")";
                            if (control && dynamic_cast<juce::Label*>(&c) == nullptr && lastShape.count(&c) > 0)
                                checkControlCovered(c, text, lastShape[&c], parentVisible);
                            const auto extent = found->second.getIntersection(area);
                            if (extent.isEmpty() || parentVisible.expanded(0.5f).contains(extent)
                                || !extent.intersects(parentVisible))
                                return;
                            const auto seen = extent.getIntersection(parentVisible);
                            if (hiddenAfter(seen, &c, lastShape.count(&c) > 0 ? lastShape[&c] : 0)
                                || cutOnlyAtScrollingEdges(root, c, extent, parentVisible))
                                return;
                            const auto kind =
                                picture.expanded(0.5f).contains(extent) ? "outside its parent" : "outside the picture";
                            if (Audit::exemptionFor(kind, text, text, &c) == nullptr)
                                add(kind, &c, text, extent);
                        });
    }

    AuditResult result;

private:
    /** A control (a button, a drop-down, a text box, a slider) whose box a shape painted after it by
        another component covers in part: a wave over a button. */
    void checkControlCovered(juce::Component& control, const juce::String& text, size_t lastShapeOfIt,
                             juce::Rectangle<float> visible)
    {
        const Box* largest = nullptr;
        for (const auto& candidate : boxesDrawnBy(&control))
            if (largest == nullptr || candidate.box.area > largest->area)
                largest = &candidate.box;
        if (largest == nullptr)
            return;
        std::vector<juce::Point<float>> points;
        const auto bounds = largest->outer.getBounds().getIntersection(visible);
        for (float y = bounds.getY() + 1.0f; y < bounds.getBottom(); y += 2.0f)
            for (float x = bounds.getX() + 1.0f; x < bounds.getRight(); x += 2.0f)
                if (largest->holds({x, y}))
                    points.emplace_back(x, y);
        const std::vector<Patch> patches{
            {&points, bounds, [lastShapeOfIt](size_t shape) { return shape > lastShapeOfIt; }}};
        if (const auto cover = coverOf(patches, &control, bounds, false); cover.partly)
            add("covered", &control, text, cover.where);
    }

    struct Cover
    {
        bool hidden = false, partly = false;
        juce::Rectangle<float> where;
    };

    /** Points of something drawn, and which shapes (by their place in the drawing order) were
        painted after them. */
    struct Patch
    {
        const std::vector<juce::Point<float>>* points;
        juce::Rectangle<float> bounds;
        std::function<bool(size_t shape)> paintedAfter;
    };

    /** How much of what a component drew shapes and pictures painted after it cover: wholly under
        an opaque one (a drawer over the page) it is not seen; wholly under a veil (the dimmed page
        behind a dialog) it lies behind a layer; a part of it under one that can be seen is
        covered. */
    Cover coverOf(const std::vector<Patch>& patches, const juce::Component* owner, juce::Rectangle<float> area,
                  bool ownShapesCover) const
    {
        // The components that lay a panel over it (a dialog, a popup, a drawer): what they and
        // their children draw hides what lies beneath, which is no fault of what they hide.
        std::vector<const juce::Component*> layers;
        for (const auto& patch : patches)
            for (size_t i = 0; i < drawing.shapes.size(); ++i)
                if (const auto& shape = drawing.shapes[i];
                    patch.paintedAfter(i) && shape.bounds.intersects(patch.bounds) && isPanelOver(shape, owner, area)
                    && std::find(layers.begin(), layers.end(), shape.component) == layers.end())
                    layers.push_back(shape.component);
        const auto inLayer = [&layers](const Shape& shape) {
            return std::any_of(layers.begin(), layers.end(),
                               [&shape](const juce::Component* layer) { return isInside(shape.component, layer); });
        };
        size_t points = 0, opaque = 0, veiled = 0, seen = 0;
        std::vector<juce::Point<float>> coveredPoints;
        for (const auto& patch : patches)
        {
            if (patch.points->empty())
                continue;
            std::vector<const Shape*> later;
            for (size_t i = 0; i < drawing.shapes.size(); ++i)
                if (const auto& shape = drawing.shapes[i];
                    patch.paintedAfter(i) && shape.bounds.intersects(patch.bounds) && shape.alpha >= 0.1f
                    && !exemptCover(shape) && (ownShapesCover || !isInside(shape.component, owner)))
                    later.push_back(&shape);
            points += patch.points->size();
            if (later.empty())
                continue;
            for (const auto& p : *patch.points)
            {
                float strongest = 0.0f, strongestOfItsOwn = 0.0f;
                for (const auto* shape : later)
                {
                    const auto c = shape->coverAt(p);
                    strongest = std::max(strongest, c);
                    if (!inLayer(*shape))
                        strongestOfItsOwn = std::max(strongestOfItsOwn, c);
                }
                opaque += strongest >= 0.85f ? 1 : 0;
                veiled += strongest >= 0.1f ? 1 : 0;
                if (strongestOfItsOwn >= 0.3f)
                {
                    ++seen;
                    coveredPoints.push_back(p);
                }
            }
        }
        Cover cover;
        if (points == 0)
            return cover;
        const auto most = 0.9 * (double) points;
        cover.hidden = (double) opaque >= most;
        cover.partly = (double) veiled < most && seen >= std::max<size_t>(4, points / 30);
        cover.where = boundsOf(coveredPoints);
        return cover;
    }

    Cover coverOf(const Run& run) const
    {
        std::vector<Patch> patches;
        for (auto place = run.first; place <= run.last; ++place)
            patches.push_back({&drawing.glyphs[place].inkPoints(), drawing.glyphs[place].ink,
                               [this, place](size_t shape) { return drawing.shapes[shape].glyphsBefore > place; }});
        return coverOf(patches, run.component, run.shown, true);
    }

    /** True for a panel (a box at least 40 pixels each way) laid over the area by a component
        outside the owner's branch. */
    bool isPanelOver(const Shape& shape, const juce::Component* owner, juce::Rectangle<float> area) const
    {
        if (shape.component == nullptr || (owner != nullptr && isInside(owner, shape.component))
            || shape.image.isValid() || shape.alpha < 0.1f)
            return false;
        const auto boxes = boxesOf(shape);
        return std::any_of(boxes.begin(), boxes.end(), [&area](const Box& box) {
            return box.outer.getBounds().getWidth() >= 40.0f && box.outer.getBounds().getHeight() >= 40.0f
                   && box.outer.getBounds().intersects(area);
        });
    }

    bool exemptCover(const Shape& shape) const
    {
        return shape.component != nullptr && Audit::exemptionFor("covered", {}, {}, shape.component) != nullptr;
    }

    /** Ink past the clip it was drawn in, away from the picture's edge (a component cut by the
        picture's edge is named by checkComponents) and outside any scrolling area. */
    void checkClip(const Run& run)
    {
        for (auto place = run.first; place <= run.last; ++place)
        {
            const auto& glyph = drawing.glyphs[place];
            if (glyph.ink.isEmpty() || glyph.clip.toFloat().expanded(1.0f).contains(glyph.ink))
                continue;
            const auto past = glyph.ink.getIntersection(picture);
            if (past.isEmpty() || glyph.clip.toFloat().expanded(1.0f).contains(past))
                continue; // cut by the picture's edge only
            if (Audit::exemptionFor("over its box", run.text, wholeTextOf(run.component), run.component) != nullptr
                || cutByScrollingArea(root, glyph.clip, glyph.ink))
                return;
            add("over its box", run.component, run.text, run.bounds);
            return;
        }
    }

    /** Ink on or past the outline of the boxes its component (or the nearest parent that paints
        one) paints around it: past a filled box, or on or past the stroke of a drawn frame. A box
        lower than the text's font, or narrower than half the text, is no box of the text (a stripe
        of a backdrop). */
    void checkOutline(const Run& run)
    {
        const auto anchor = run.shown.getCentre();
        std::vector<const Box*> boxes;
        for (const auto* c = run.component; c != nullptr && boxes.empty(); c = c->getParentComponent())
        {
            for (const auto& candidate : boxesDrawnBy(c))
                if (candidate.holdsAnchor(anchor) && candidate.box.outer.getBounds().getHeight() >= 0.75f * run.height
                    && candidate.box.outer.getBounds().getWidth() >= 0.5f * run.shown.getWidth())
                    boxes.push_back(&candidate.box);
            if (c == &root)
                break;
        }
        std::vector<juce::Point<float>> outside;
        for (const auto* box : boxes)
            outsideOf(*box, run, outside);
        if (outside.size() >= 2)
            add("on its outline", run.component, run.text, boundsOf(outside));
    }

    /** Adds the run's ink on or past the box's outline; nothing when the box holds less than 70 %
        of the run's ink: then it is no box of the run (the edge of a band behind a paragraph). */
    void outsideOf(const Box& box, const Run& run, std::vector<juce::Point<float>>& outside) const
    {
        size_t points = 0, held = 0;
        for (auto place = run.first; place <= run.last; ++place)
            for (const auto& p : drawing.glyphs[place].inkPoints())
            {
                ++points;
                held += box.holds(p) ? 1 : 0;
            }
        if ((double) held < 0.7 * (double) points)
            return;
        const float margin = box.inner.has_value() ? 0.5f : 0.0f;
        const auto holds = [&box, margin](juce::Point<float> p) {
            return box.holds(p) && box.holds(p + juce::Point<float>(margin, 0.0f))
                   && box.holds(p - juce::Point<float>(margin, 0.0f)) && box.holds(p + juce::Point<float>(0.0f, margin))
                   && box.holds(p - juce::Point<float>(0.0f, margin));
        };
        // Ink its own clip cuts is named by checkClip, and ink at the picture's edge by
        // checkComponents.
        const auto inside = picture.reduced(1.0f);
        for (auto place = run.first; place <= run.last; ++place)
        {
            const auto& glyph = drawing.glyphs[place];
            const auto uncut = glyph.clip.toFloat().reduced(0.75f);
            for (const auto& p : glyph.inkPoints())
                if (inside.contains(p) && uncut.contains(p) && !holds(p))
                    outside.push_back(p);
        }
    }

    void checkWords(const Run& run)
    {
        auto whole = drawing.fittedTextOf(run.first);
        if (whole.isEmpty())
            whole = wholeTextOf(run.component);
        if (const auto unit = unitInCapitals(run.text); unit.isNotEmpty())
            add("unit in capitals", run.component, run.text + "  [" + unit + "]", run.bounds);
        if (run.squeezed)
            add("squeezed", run.component, run.text, run.bounds);
        if (endsCut(run.text, language))
            add("cut", run.component, run.text, run.bounds);
        // A name the program puts into a text's placeholder is judged as the name it is.
        if (auto words = Audit::englishWordsIn(run.text, language);
            !words.isEmpty() && Audit::exemptionFor("in English", run.text, whole, run.component) == nullptr
            && !(words = Audit::englishWordsIn(Audit::withoutExemptValues(run.text, language, "in English"), language))
                    .isEmpty())
            add("in English", run.component, run.text + "  [" + words.joinIntoString(" ") + "]", run.bounds);
        if (auto faults = Audit::countFaultsIn(run.text, language);
            !faults.isEmpty() && Audit::exemptionFor("count", run.text, whole, run.component) == nullptr
            && !(faults = Audit::countFaultsIn(Audit::withoutExemptValues(run.text, language, "count"), language))
                    .isEmpty())
            add("count", run.component, run.text + "  [" + faults.joinIntoString("; ") + "]", run.bounds);
    }

    void checkFloor(const Run& run, const ReferenceSizes& english)
    {
        if (run.text.trim().isEmpty())
            return;
        const auto height = englishHeightOf(run, placeOf(run.component, root), english, language);
        if (!height.has_value() || run.height >= TextFit::floorScale * *height - 0.25f)
            return;
        add("below the floor", run.component,
            run.text + "  [" + juce::String(run.height, 1) + " of " + juce::String(*height, 1) + " px, "
                + juce::String(juce::roundToInt(100.0f * run.height / *height)) + " %]",
            run.bounds);
    }

    /** One text drawn over another (a shadow or an outline repeats its own text); ink its clip
        hides (a marquee's name running on past its cell) is not drawn over anything. */
    void checkOverlaps()
    {
        for (size_t i = 0; i < runs.size(); ++i)
            for (size_t j = i + 1; j < runs.size(); ++j)
            {
                if (covers[i].hidden || covers[j].hidden)
                    continue;
                const auto& a = runs[i];
                const auto& b = runs[j];
                const auto overlap = a.shown.getIntersection(b.shown);
                const float smaller =
                    std::min(a.shown.getWidth() * a.shown.getHeight(), b.shown.getWidth() * b.shown.getHeight());
                if (a.text == b.text || a.text.isEmpty() || b.text.isEmpty() || smaller <= 0.0f
                    || overlap.getWidth() * overlap.getHeight() <= 0.2f * smaller)
                    continue;
                const bool covered = std::any_of(drawing.shapes.begin(), drawing.shapes.end(), [&](const Shape& s) {
                    return s.glyphsBefore > a.last && s.glyphsBefore <= b.first && s.alpha >= 0.85f
                           && !s.image.isValid() && s.bounds.contains(overlap) && s.coverAt(overlap.getCentre()) > 0;
                });
                if (!covered)
                    add("over another text", b.component, a.text + " / " + b.text, overlap);
            }
    }

    /** True when the area lies under an opaque fill painted, after the component's own last
        shape, by a component outside it (a dialog over the page). */
    bool hiddenAfter(juce::Rectangle<float> area, const juce::Component* component, size_t after) const
    {
        for (size_t i = after + 1; i < drawing.shapes.size(); ++i)
        {
            const auto& shape = drawing.shapes[i];
            if (shape.alpha < 0.85f || isInside(shape.component, component))
                continue;
            const auto core = shape.image.isValid()
                                  ? shape.bounds
                                  : shape.bounds.reduced(std::min(
                                      12.0f, std::min(shape.bounds.getWidth(), shape.bounds.getHeight()) * 0.15f));
            if (core.getIntersection(shape.clip.toFloat()).contains(area))
                return true;
        }
        return false;
    }

    /** Visits every visible component under the root with its area and the visible part of its
        parent, in the root's coordinates. */
    void
    visitComponents(juce::Component& parent, juce::Rectangle<float> parentVisible,
                    const std::function<void(juce::Component&, juce::Rectangle<float>, juce::Rectangle<float>)>& visit)
    {
        for (auto* child : parent.getChildren())
        {
            if (!child->isVisible() || child->getAlpha() <= 0.0f)
                continue;
            const auto area = root.getLocalArea(child, child->getLocalBounds()).toFloat();
            visit(*child, area, parentVisible);
            visitComponents(*child, parentVisible.getIntersection(area), visit);
        }
    }

    struct DrawnBox
    {
        Box box;
        bool holdsAnchor(juce::Point<float> p) const { return box.clip.toFloat().contains(p) && box.outer.contains(p); }
    };

    const std::vector<DrawnBox>& boxesDrawnBy(const juce::Component* component)
    {
        auto& boxes = boxCache[component];
        if (!boxes.has_value())
        {
            boxes.emplace();
            for (const auto& shape : drawing.shapes)
                if (shape.component == component)
                    for (auto& box : boxesOf(shape))
                        boxes->push_back({std::move(box)});
        }
        return *boxes;
    }

    const View& view;
    juce::Component& root;
    const Drawing& drawing;
    const juce::String language;
    const juce::Rectangle<float> picture;
    const std::vector<Run> runs;
    std::map<const juce::Component*, std::optional<std::vector<DrawnBox>>> boxCache;
    std::vector<Cover> covers;
};
} // namespace

bool programShows(const juce::String& viewName)
{
    static const juce::StringArray neverShownPrefixes{"master-editor",
                                                      "kit-buttons",
                                                      "transport-bar",
                                                      "ab-toggle",
                                                      "dropdown",
                                                      "frosted-card",
                                                      "table",
                                                      "pill-selector",
                                                      "knob",
                                                      "text-fields",
                                                      "filter-graph",
                                                      "profile-browser",
                                                      "preset-",
                                                      "stepper-",
                                                      "tab-row",
                                                      "nested-toggle-pill",
                                                      "adapt-strip",
                                                      "hero",
                                                      "chat-panel",
                                                      "assistant-",
                                                      "spectrogram",
                                                      "player-",
                                                      "home-cards",
                                                      "adapt-drive-card",
                                                      "now-playing",
                                                      "mobile-",
                                                      "sync-panel",
                                                      "output-volume",
                                                      "settings-general",
                                                      "performance-",
                                                      "postdsp-eq-panel",
                                                      "essentials-home",
                                                      "control-panel",
                                                      "bottom-bar",
                                                      "navigation-panel",
                                                      "advanced-editor",
                                                      "simple-editor",
                                                      "audio-settings-drawer",
                                                      "dsp-",
                                                      "library-sheet",
                                                      "devices",
                                                      "device-card",
                                                      "product-tab-bar",
                                                      "background-",
                                                      "draggable-table",
                                                      "account-panel-mobile"};
    for (const auto& prefix : neverShownPrefixes)
        if (viewName.startsWith(prefix))
            return false;
    return true;
}

AuditResult auditView(const View& view, const juce::String& language, const juce::String& theme)
{
    std::optional<ReferenceSizes> english;
    if (language != "en")
        english = englishSizes(view, theme);

    BuiltView built(view, language, theme);
    if (built.component == nullptr)
    {
        AuditResult result;
        result.findings.push_back({view.name, "not built", {}, {}, {}});
        return result;
    }
    std::vector<TextFit::Cut> cuts;
    const auto drawing = [&] {
        const TextFit::CutWatcher watcher([&](const TextFit::Cut& cut) { cuts.push_back(cut); });
        return Audit::paintRecording(*built.component);
    }();
    ViewAudit audit(view, *built.component, drawing, language);
    for (const auto& cut : cuts)
        audit.add("cut", cut.owner, cut.text,
                  cut.owner != nullptr ? built.component->getLocalArea(cut.owner, cut.box) : cut.box);
    audit.checkRuns(english.has_value() ? &*english : nullptr);
    audit.checkComponents();
    return audit.result;
}

int auditViews(const juce::String& group, const juce::String& language, const juce::String& theme, int part, int parts,
               std::ostream& out)
{
    int index = 0, audited = 0, found = 0, texts = 0;
    const auto& list = group == "fixtures" ? fixtureViews() : views();
    const bool groupOfViews = juce::StringArray{"shown", "hidden", "all", "fixtures"}.contains(group);
    std::vector<View> named;
    for (const auto& name : juce::StringArray::fromTokens(groupOfViews ? juce::String() : group, ",", ""))
        if (const auto* view = findView(name))
            named.push_back(*view);
    for (const auto& view : groupOfViews ? list : named)
    {
        const bool shown = programShows(view.name);
        if ((group == "shown" && !shown) || (group == "hidden" && shown))
            continue;
        if (index++ % std::max(1, parts) != part)
            continue;
        ++audited;
        const auto result = auditView(view, language, theme);
        texts += result.textsChecked;
        for (const auto& finding : result.findings)
        {
            const auto& b = finding.bounds;
            out << finding.view << "\t" << finding.kind << "\t" << finding.owner << "\t" << finding.text << "\t"
                << b.getX() << "," << b.getY() << "," << b.getWidth() << "," << b.getHeight() << "\n";
            ++found;
        }
    }
    out << "audited " << audited << " views (" << group << ", " << language << ", " << theme << "): " << texts
        << " texts checked, " << found << " findings\n";
    out.flush();
    return found;
}
} // namespace Snapshot
