#include "app/snapshot/TextAuditChecks.h"

#include "app/snapshot/TextAuditDrawing.h"
#include "app/snapshot/TextAuditTexts.h"
#include "app/snapshot/TextCheckSupport.h"
#include "assistant/transcript/TextItemComponents.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace Snapshot
{
namespace
{
using Audit::Drawing;
using Audit::Glyph;
using Audit::Outline;
using Audit::ReferenceSizes;
using Audit::Shape;

/** Glyphs of one component next to each other on one line with one font: a gap of three
    quarters of the font's height or more (two labels of a switch, two cells of a row) begins
    another run. */
struct Run
{
    size_t first = 0, last = 0; // its glyphs' places in the drawing order
    juce::String text;
    juce::Rectangle<float> bounds; // its ink
    juce::Rectangle<float> shown;  // the part of its ink its clips let through
    bool squeezed = false, bold = false, turned = false;
    float height = 0.0f, baseline = 0.0f;
    const juce::Component* component = nullptr;
};

std::vector<Run> runsOf(const std::vector<Glyph>& glyphs)
{
    std::vector<Run> runs;
    const Glyph* previous = nullptr;
    for (const auto& glyph : glyphs)
    {
        const bool joins =
            previous != nullptr && previous->component == glyph.component && previous->bold == glyph.bold
            && std::abs(previous->height - glyph.height) < 0.5f && std::abs(previous->baseline - glyph.baseline) < 1.0f
            && glyph.left >= previous->left - 0.5f && glyph.left - previous->right < 0.75f * glyph.height;
        if (!joins)
            runs.push_back({});
        auto& run = runs.back();
        const auto place = (size_t) (&glyph - glyphs.data());
        if (!joins)
        {
            run.first = place;
            run.height = glyph.height;
            run.baseline = glyph.baseline;
            run.bold = glyph.bold;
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
        run.turned = run.turned || glyph.turned;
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
    // A chat line shows its words as they are typed in: its text is the whole of them.
    if (const auto* line = dynamic_cast<const TextItemComponent*>(component))
        return line->getText();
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
    float alpha = 1.0f; // of its fill

    bool holds(juce::Point<float> p) const
    {
        return clip.toFloat().contains(p) && outer.containsKeepingRows(p)
               && (!inner.has_value() || inner->containsKeepingRows(p));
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
                             shape.clip, shape.bounds.getWidth() * shape.bounds.getHeight(), shape.alpha});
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
        Box box{parts[i], std::nullopt, shape.clip, parts[i].getBounds().getWidth() * parts[i].getBounds().getHeight(),
                shape.alpha};
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (isHole[j] && parts[i].getBounds().contains(parts[j].getBounds()) && !box.inner.has_value())
                box.inner = parts[j];
        boxes.push_back(std::move(box));
    }
    return boxes;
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
    // The texts of the language that hold the run, in English; not the manual's (its page and its
    // rows), whose prose repeats the program's titles in its own words ("kept on this computer"
    // beside the heading "Kept on this computer"): a run they hold is not thereby sized as a title.
    juce::StringArray englishTexts;
    for (const auto& key : Audit::keysHolding(run.text, language))
        if (const auto text = Audit::textsOf("en").textOf(key); text.isNotEmpty() && !key.startsWith("manual"))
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

/** The share of a neighbour's size below which a text reads as smaller than it: a label at 85 %
    of the one beside it is seen to shrink, one at 89 % reads as the same size (the fixtures
    audit-fixture-sizes-edge and its clean twin stand on either side of the edge). */
constexpr float seenSmaller = 0.87f;

/** True when a text of the height reads as the same size as its neighbour's. */
bool visiblyEven(float height, float beside)
{
    return height >= seenSmaller * beside;
}

/** The share of the largest tab's size below which a tab of a row stands out: a row of like
    pills is read as one, and a tab at 90 % of its neighbours shows there. */
constexpr float tabsEven = 0.94f;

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
    ViewAudit(juce::String viewName, juce::Component& rootComponent, const Drawing& drawnView,
              const juce::String& languageCode)
        : name(std::move(viewName)), root(rootComponent), drawing(drawnView), language(languageCode),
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
        result.findings.push_back({name, kind, ownerName, cleaned, bounds.getSmallestIntegerContainer()});
    }

    void checkRuns(const ReferenceSizes* english)
    {
        covers.reserve(runs.size());
        for (const auto& run : runs)
            if (run.shown.isEmpty())
            {
                Cover unseen;
                unseen.hidden = true;
                covers.push_back(unseen);
            }
            else
                covers.push_back(coverOf(run));
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const auto& run = runs[i];
            if (covers[i].hidden)
                continue;
            ++result.textsChecked;
            checkClip(run);
            checkOutline(run);
            if (covers[i].partly && (run.component == nullptr || !atScrollingEdge(*run.component, covers[i].where)))
                add("covered", run.component, run.text, covers[i].where);
            // A pane or a sheet of the window whose edge runs through the letters (a card over the
            // top half of a button's label, a letter peeking out at a card's side); one that ends a
            // long line beneath it cuts a letter or two.
            // A dialog laid over its own page (a box centred over the page that holds the text,
            // asking for an answer) hides what lies beneath it as a reader expects.
            if (!covers[i].behind && covers[i].cutByPane > 0
                && (double) covers[i].cutByPane >= 0.3 * (double) covers[i].inkedPatches
                && !(!covers[i].cuttingPanes.empty()
                     && std::all_of(
                         covers[i].cuttingPanes.begin(), covers[i].cuttingPanes.end(),
                         [&run](const juce::Component* pane) { return dialogOverThePageOf(pane, run.component); })))
            {
                // The pane names the fault: the same line under another pane's edge is another one.
                juce::StringArray panes;
                for (const auto* pane : covers[i].cuttingPanes)
                    panes.addIfNotAlreadyThere(className(*pane));
                panes.sort(false);
                add("half covered", run.component,
                    run.text + "  [under the edge of " + panes.joinIntoString(", ") + "]", covers[i].cutWhere);
            }
            checkWords(run);
            if (english != nullptr)
                checkFloor(run, *english);
            if (!covers[i].partly && !covers[i].behind)
                checkUnderControls(i);
            checkTouchingWithin(run);
        }
        checkOverlaps();
        checkTouchingBetween();
        checkLines();
        checkFieldMarks();
        checkGroups(english);
    }

    /** A text the kit's fit rule or the framework had to cut, the area it was drawn in given in the
        picture's pixels: "cut beside room" when its component could grow into free room beside
        it, else "cut". */
    void addCut(const juce::Component* owner, const juce::String& whole, juce::Rectangle<float> area)
    {
        std::vector<const Run*> lines;
        for (const auto& run : runs)
            if (run.component == owner && run.shown.intersects(area.expanded(1.0f)))
                lines.push_back(&run);
        if (owner != nullptr && !lines.empty())
        {
            const float missing = widthMissing(whole, lines);
            const float room = roomBeside(*owner);
            if (missing > 0.0f && room >= missing)
            {
                add("cut beside room", owner,
                    lines.back()->text + "  [" + juce::String(juce::roundToInt(missing)) + " px more would show \""
                        + whole.trim() + "\"; " + juce::String(juce::roundToInt(room)) + " px stand free beside it]",
                    area);
                return;
            }
        }
        add("cut", owner, whole, area);
    }

    /** True when the pane, or a parent of it, is a dialog laid over the page the component stands
        on: a box centred in a parent that holds the component, with room left around it on every
        side, that holds a button (it asks for an answer). A card that a layout sets beside or
        over other parts of its window (a panel whose edge runs through the window's footer) is
        none. */
    static bool dialogOverThePageOf(const juce::Component* pane, const juce::Component* component)
    {
        for (const auto* box = pane; box != nullptr && !isInside(component, box); box = box->getParentComponent())
        {
            const auto* page = box->getParentComponent();
            if (page == nullptr || !isInside(component, page))
                continue;
            const auto b = box->getBoundsInParent().toFloat();
            const auto tolerance = 2.0f;
            const bool centred = std::abs(b.getCentreX() - (float) page->getWidth() * 0.5f) <= tolerance
                                 && std::abs(b.getCentreY() - (float) page->getHeight() * 0.5f) <= tolerance;
            const bool roomAround = b.getX() >= 16.0f && b.getY() >= 16.0f
                                    && b.getRight() <= (float) page->getWidth() - 16.0f
                                    && b.getBottom() <= (float) page->getHeight() - 16.0f;
            return centred && roomAround && holdsAButton(*box);
        }
        return false;
    }

    static bool holdsAButton(const juce::Component& component)
    {
        for (auto* child : component.getChildren())
            if (dynamic_cast<const juce::Button*>(child) != nullptr || holdsAButton(*child))
                return true;
        return false;
    }

    /** True when the area lies along the visible edge of a scrolling area that holds the
        component: a row scrolled under the frame a page draws round its edge is what a scrolling
        page looks like. */
    bool atScrollingEdge(const juce::Component& component, juce::Rectangle<float> area) const
    {
        for (auto* holder = component.getParentComponent(); holder != nullptr && holder != &root;
             holder = holder->getParentComponent())
            if (isScrollingArea(*holder))
            {
                const auto edge = root.getLocalArea(holder, holder->getLocalBounds()).toFloat();
                const auto inner = edge.reduced(4.0f);
                if (!inner.isEmpty() && !inner.intersects(area) && edge.expanded(4.0f).contains(area))
                    return true;
            }
        return false;
    }

    /** True when a parent of the component, a page at least half as wide as the picture, stands
        mostly beside the picture: a sheet laid over its page slides the page aside, out of the
        picture, on purpose. */
    bool slidAside(const juce::Component& component) const
    {
        for (auto* page = component.getParentComponent(); page != nullptr && page != &root;
             page = page->getParentComponent())
        {
            const auto area = root.getLocalArea(page, page->getLocalBounds()).toFloat();
            const float across = std::min(area.getRight(), picture.getRight()) - std::max(area.getX(), picture.getX());
            if (area.getWidth() >= 0.5f * picture.getWidth() && across < 0.5f * area.getWidth())
                return true;
        }
        return false;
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
                            if (juce::String(kind) == "outside the picture" && slidAside(c))
                                return;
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
        // A badge on the control's edge (a count on a bell) and a control laid inside its box (the
        // send button of a text box) are there on purpose.
        const auto box = largest->outer.getBounds();
        const std::vector<Patch> patches{{&points, bounds, [this, lastShapeOfIt, box](size_t shape) {
                                              const auto& later = drawing.shapes[shape];
                                              return shape > lastShapeOfIt && !isBadgeOn(later, box)
                                                     && !controlInside(later.component, box);
                                          }}};
        if (const auto cover = coverOf(patches, &control, bounds, false);
            cover.partly && !atScrollingEdge(control, cover.where))
            add("covered", &control, text, cover.where);
    }

    /** True when the component lies in a control that stands wholly inside the box. */
    bool controlInside(const juce::Component* component, juce::Rectangle<float> box) const
    {
        for (auto* c = component; c != nullptr && c != &root; c = c->getParentComponent())
            if (isPaintedControl(*c))
                return box.expanded(1.0f).contains(root.getLocalArea(c, c->getLocalBounds()).toFloat());
        return false;
    }

    /** True for a badge on the box: a small disc or pill (24 pixels each way at most) whose
        middle lies on or near the box's edge, not well inside it. */
    static bool isBadgeOn(const Shape& shape, juce::Rectangle<float> box)
    {
        const auto b = shape.bounds;
        if (shape.image.isValid() || b.getWidth() > 24.0f || b.getHeight() > 24.0f || b.getWidth() < 4.0f
            || b.getHeight() < 4.0f || box.reduced(b.getWidth() * 0.25f + 2.0f).contains(b.getCentre()))
            return false;
        const auto parts = Outline::partsOf(shape.path);
        return !parts.empty() && boxLike(parts.front());
    }

    struct Cover
    {
        bool hidden = false, partly = false;
        juce::Rectangle<float> where;
        bool behind = false;         // wholly under a veil or a pane: behind a layer laid over it
        std::vector<bool> hiddenAt;  // for each point, in the patches' order: under an opaque fill
        juce::Rectangle<float> seen; // the points left in sight
        // Under a pane or a sheet laid over it: the patches (glyphs) with ink, those the pane's edge
        // cuts (a fifth of their ink or more hidden under it, and as much left in sight), and the
        // cut ink left in sight.
        size_t inkedPatches = 0, cutByPane = 0;
        juce::Rectangle<float> cutWhere;
        std::set<const juce::Component*> cuttingPanes; // the layers whose edges cut them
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
        const auto layerOf = [&layers](const Shape& shape) -> const juce::Component* {
            for (const auto* layer : layers)
                if (isInside(shape.component, layer))
                    return layer;
            return nullptr;
        };
        const auto inLayer = [&layerOf](const Shape& shape) { return layerOf(shape) != nullptr; };
        size_t points = 0, opaque = 0, veiled = 0, seen = 0;
        std::vector<juce::Point<float>> coveredPoints;
        Cover cover;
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
            cover.inkedPatches += 1;
            points += patch.points->size();
            if (later.empty())
            {
                cover.hiddenAt.insert(cover.hiddenAt.end(), patch.points->size(), false);
                for (const auto& p : *patch.points)
                    cover.seen = cover.seen.isEmpty() ? juce::Rectangle<float>(p.x, p.y, 0.5f, 0.5f)
                                                      : cover.seen.getUnion({p.x, p.y, 0.5f, 0.5f});
                continue;
            }
            size_t underPane = 0, inSight = 0;
            std::vector<juce::Point<float>> leftInSight;
            std::set<const juce::Component*> panesHere;
            for (const auto& p : *patch.points)
            {
                float strongest = 0.0f, strongestOfItsOwn = 0.0f, strongestPane = 0.0f;
                const juce::Component* pane = nullptr;
                for (const auto* shape : later)
                {
                    auto c = shape->coverAt(p);
                    // A translucent hairline across a text leaves it to be read.
                    if (c > 0.0f && hairlineAt(*shape, p, c))
                        c = 0.0f;
                    strongest = std::max(strongest, c);
                    if (!inLayer(*shape))
                        strongestOfItsOwn = std::max(strongestOfItsOwn, c);
                    else if (c > strongestPane)
                    {
                        strongestPane = c;
                        pane = layerOf(*shape);
                    }
                }
                if (strongestPane >= 0.5f)
                    panesHere.insert(pane);
                opaque += strongest >= 0.85f ? 1 : 0;
                veiled += strongest >= 0.1f ? 1 : 0;
                // Out of sight: under an opaque fill, or under a pane laid over it (frosted glass,
                // a popup's card) that lets less than half of it through.
                const bool outOfSight = strongest >= 0.85f || strongestPane >= 0.5f;
                cover.hiddenAt.push_back(outOfSight);
                if (strongestPane >= 0.5f)
                    ++underPane;
                else if (!outOfSight)
                {
                    ++inSight;
                    leftInSight.push_back(p);
                }
                if (!outOfSight)
                    cover.seen = cover.seen.isEmpty() ? juce::Rectangle<float>(p.x, p.y, 0.5f, 0.5f)
                                                      : cover.seen.getUnion({p.x, p.y, 0.5f, 0.5f});
                if (strongestOfItsOwn >= 0.3f)
                {
                    ++seen;
                    coveredPoints.push_back(p);
                }
            }
            const auto share = (double) patch.points->size() / 5.0;
            if ((double) underPane >= share && (double) inSight >= share)
            {
                ++cover.cutByPane;
                cover.cuttingPanes.insert(panesHere.begin(), panesHere.end());
                const auto cut = boundsOf(leftInSight);
                cover.cutWhere = cover.cutWhere.isEmpty() ? cut : cover.cutWhere.getUnion(cut);
            }
        }
        if (points == 0)
            return cover;
        const auto most = 0.9 * (double) points;
        cover.hidden = (double) opaque >= most;
        cover.behind = (double) veiled >= most;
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

    /** True for a panel (a box, or the surface of a frosted pane, at least 40 pixels each way) laid
        over the area by a component outside the owner's branch. */
    bool isPanelOver(const Shape& shape, const juce::Component* owner, juce::Rectangle<float> area) const
    {
        if (shape.component == nullptr || (owner != nullptr && isInside(owner, shape.component)) || shape.alpha < 0.1f)
            return false;
        // A pane of frosted glass paints its surface as a picture: what lies behind is blurred
        // away under it.
        if (shape.image.isValid())
            return dynamic_cast<const FrostedGlassCard*>(shape.component) != nullptr && shape.bounds.getWidth() >= 40.0f
                   && shape.bounds.getHeight() >= 40.0f && shape.bounds.intersects(area);
        const auto boxes = boxesOf(shape);
        return std::any_of(boxes.begin(), boxes.end(), [&area](const Box& box) {
            return box.outer.getBounds().getWidth() >= 40.0f && box.outer.getBounds().getHeight() >= 40.0f
                   && box.outer.getBounds().intersects(area);
        });
    }

    /** True when the shape is a line thinner than `width` pixels at the point, across or down. */
    static bool thinAt(const Shape& shape, juce::Point<float> p, float width)
    {
        const auto thinAlong = [&](juce::Point<float> step) {
            return shape.coverAt(p + step) <= 0.0f && shape.coverAt(p - step) <= 0.0f;
        };
        return thinAlong({width, 0.0f}) || thinAlong({0.0f, width});
    }

    /** True when the shape is a hairline at the point that leaves a text under it to be read: a
        line under a pixel wide (the screen draws it at a fraction of its opacity), or one up to a
        pixel and a half wide that lets half of what lies under it through (a grid's or a
        spectrum slice's line). */
    static bool hairlineAt(const Shape& shape, juce::Point<float> p, float cover)
    {
        return thinAt(shape, p, 1.0f) || (cover < 0.5f && thinAt(shape, p, 1.5f));
    }

    bool exemptCover(const Shape& shape) const
    {
        return shape.component != nullptr && Audit::exemptionFor("covered", {}, {}, shape.component) != nullptr;
    }

    /** True when the component draws a line of text that scrolls within its own box (a marquee,
        a text box), which cuts the line at its ends on purpose. */
    static bool scrollsItsText(const juce::Component* component)
    {
        return component != nullptr
               && (dynamic_cast<const juce::Viewport*>(component) == nullptr && isScrollingArea(*component));
    }

    /** True when the component's bounds reach past the picture: its cut is named by
        checkComponents ("outside the picture"). */
    bool reachesPastThePicture(const juce::Component* component) const
    {
        return component != nullptr && component != &root
               && !picture.expanded(0.5f).contains(root.getLocalArea(component, component->getLocalBounds()).toFloat());
    }

    /** True when the glyph's ink runs past a side of its clip that lies at the picture's side (no
        further from it than a line's height): the line reads as running off the view, whatever
        cut it (its box, a marquee's end). */
    bool cutAtTheViewsSide(const Glyph& glyph, float lineHeight) const
    {
        const auto clip = glyph.clip.toFloat();
        const float margin = std::max(lineHeight, 1.0f);
        return (glyph.ink.getRight() > clip.getRight() + 1.0f && picture.getRight() - clip.getRight() <= margin)
               || (glyph.ink.getX() < clip.getX() - 1.0f && clip.getX() - picture.getX() <= margin);
    }

    /** Ink past the clip it was drawn in, outside any scrolling area ("over its box"); a line cut
        at the view's side, where its box ends at the picture's edge or a marquee ends beside it
        ("cut at the view's edge"). A component that reaches past the picture is named by
        checkComponents. */
    void checkClip(const Run& run)
    {
        for (auto place = run.first; place <= run.last; ++place)
        {
            const auto& glyph = drawing.glyphs[place];
            if (glyph.ink.isEmpty() || glyph.clip.toFloat().expanded(1.0f).contains(glyph.ink))
                continue;
            const bool atTheSide = cutAtTheViewsSide(glyph, run.height);
            const auto past = glyph.ink.getIntersection(picture);
            if (past.isEmpty() || glyph.clip.toFloat().expanded(1.0f).contains(past))
            {
                // Cut by the picture's edge only: a box that ends there cuts its own line.
                if (!atTheSide || reachesPastThePicture(run.component)
                    || (cutByScrollingArea(root, glyph.clip, glyph.ink) && !scrollsItsText(run.component)))
                    continue;
                addCutAtTheEdge(run);
                return;
            }
            // A marquee scrolls its line on purpose, but one that ends at the view's side shows a
            // line running off the view.
            if (atTheSide && scrollsItsText(run.component))
            {
                addCutAtTheEdge(run);
                return;
            }
            if (Audit::exemptionFor("over its box", run.text, wholeTextOf(run.component), run.component) != nullptr
                || cutByScrollingArea(root, glyph.clip, glyph.ink))
                return;
            add("over its box", run.component, run.text, run.bounds);
            return;
        }
    }

    void addCutAtTheEdge(const Run& run)
    {
        const auto whole = wholeTextOf(run.component).isNotEmpty() ? wholeTextOf(run.component)
                           : dynamic_cast<const ScrollingNameLabel*>(run.component) != nullptr
                               ? static_cast<const ScrollingNameLabel*>(run.component)->getText()
                               : juce::String();
        add("cut at the view's edge", run.component,
            run.text
                + (whole.isNotEmpty() && Audit::folded(whole) != Audit::folded(run.text) ? "  [of \"" + whole + "\"]"
                                                                                         : juce::String()),
            run.shown);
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
            // A ground that is no box (a pane's frosted picture) is the text's ground all the same:
            // the boxes of the parents behind it are not the text's.
            if (boxesDrawnBy(c).empty() && groundUnder(*c, anchor))
                break;
            // A translucent fill inside a control (a pulse's glow, a hover's shade) is no box of it.
            for (const auto& candidate : boxesDrawnBy(c))
                if (candidate.box.alpha >= 0.5f && candidate.holdsAnchor(anchor)
                    && candidate.box.outer.getBounds().getHeight() >= 0.75f * run.height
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

    /** True when the component paints a picture of at least 40 pixels each way under the point, or a
        shape that is no box: a ground of its own that the texts on it stand on. */
    bool groundUnder(const juce::Component& component, juce::Point<float> point) const
    {
        for (const auto& shape : drawing.shapes)
            if (shape.component == &component && shape.alpha >= 0.2f && shape.clip.toFloat().contains(point)
                && shape.bounds.getWidth() >= 40.0f && shape.bounds.getHeight() >= 40.0f && shape.coverAt(point) > 0.0f
                && boxesOf(shape).empty())
                return true;
        return false;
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
        // Ink within half a pixel of a frame's stroke, or a pixel of a filled box's edge (a label
        // that fills its pill to the rounded ends), touches the outline.
        const float margin = box.inner.has_value() ? 0.5f : 1.0f;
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
            const auto uncut = glyph.clip.toFloat().reduced(margin + 0.25f);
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
        if (const auto units = Audit::unitsInCapitalsIn(run.text); !units.isEmpty())
            add("unit in capitals", run.component, run.text + "  [" + units.joinIntoString("; ") + "]", run.bounds);
        if (run.squeezed)
            add("squeezed", run.component, run.text, run.bounds);
        if (endsCut(run.text, language))
            addCut(run.component, whole.isNotEmpty() ? whole : run.text, run.bounds);
        if (const auto units = Audit::latinUnitsIn(run.text, language);
            !units.isEmpty() && Audit::exemptionFor("unit in Latin letters", run.text, whole, run.component) == nullptr)
            add("unit in Latin letters", run.component, run.text + "  [" + units.joinIntoString("; ") + "]",
                run.bounds);
        if (const auto own = Audit::ownChannelLetterFor(run.text, language); own.isNotEmpty())
            add("Latin channel letter", run.component, run.text + "  [" + language + " writes " + own + "]",
                run.bounds);
        // A quoted name a break splits is judged in the whole text.
        auto quotes = Audit::englishQuotesIn(run.text, language);
        if (quotes.isEmpty() && run.text.containsAnyOf(juce::CharPointer_UTF8("\"\xe2\x80\x9c")))
            quotes = Audit::englishQuotesIn(whole, language);
        if (!quotes.isEmpty() && Audit::exemptionFor("English quotes", run.text, whole, run.component) == nullptr)
            add("English quotes", run.component, run.text + "  [" + quotes.joinIntoString("; ") + "]", run.bounds);
        if (const auto marks = Audit::decimalMarkFaultsIn(run.text, language);
            !marks.isEmpty() && Audit::exemptionFor("decimal mark", run.text, whole, run.component) == nullptr)
            add("decimal mark", run.component, run.text + "  [" + marks.joinIntoString("; ") + "]", run.bounds);
        // What a text puts in its placeholders that an exemption lets pass (a name someone gave:
        // "Test_42" in "Exporting test 'Test_42'…") is judged as the name it is.
        juce::StringArray keys;
        for (const auto& key : Audit::internalKeysIn(run.text))
            if (!Audit::exemptWord("internal key", key.toLowerCase()))
                keys.add(key);
        if (!keys.isEmpty())
        {
            const auto left = Audit::withoutExemptValues(run.text, language, "internal key").toLowerCase();
            keys.strings.removeIf([&left](const juce::String& key) { return !left.contains(key.toLowerCase()); });
        }
        if (!keys.isEmpty() && Audit::exemptionFor("internal key", run.text, whole, run.component) == nullptr)
            add("internal key", run.component, run.text + "  [" + keys.joinIntoString(" ") + "]", run.bounds);
        // A name the program puts into a text's placeholder is judged as the name it is.
        if (auto words = Audit::englishWordsIn(run.text, language);
            !words.isEmpty() && Audit::exemptionFor("in English", run.text, whole, run.component) == nullptr
            && !(words = Audit::englishWordsIn(Audit::withoutExemptValues(run.text, language, "in English"), language))
                    .isEmpty())
            add("in English", run.component, run.text + "  [" + words.joinIntoString(" ") + "]", run.bounds);
        if (const auto other = Audit::secondFormOfAddressIn(run.text, language); !other.isEmpty())
            add("second form of address", run.component, run.text + "  [" + other.joinIntoString(" ") + "]",
                run.bounds);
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
        if (!height.has_value() || run.height >= TextFit::floorScale * *height - 0.25f
            || Audit::exemptionFor("below the floor", run.text, {}, run.component) != nullptr)
            return;
        add("below the floor", run.component,
            run.text + "  [" + juce::String(run.height, 1) + " of " + juce::String(*height, 1) + " px, "
                + juce::String(juce::roundToInt(100.0f * run.height / *height)) + " %]",
            run.bounds);
    }

    /** True when one of the two runs lies behind a pane laid over it (frosted glass, the veil of
        a dialog) and the other does not: they stand on different layers, and the pane keeps the
        one behind from being read together with the one on it. */
    bool onDifferentLayers(size_t i, size_t j) const { return covers[i].behind != covers[j].behind; }

    /** One text drawn over another (a shadow or an outline repeats its own text); ink its clip
        hides (a marquee's name running on past its cell) is not drawn over anything, and a text
        behind a pane is not drawn over by the texts on the pane. */
    void checkOverlaps()
    {
        for (size_t i = 0; i < runs.size(); ++i)
            for (size_t j = i + 1; j < runs.size(); ++j)
            {
                if (covers[i].hidden || covers[j].hidden || onDifferentLayers(i, j))
                    continue;
                const auto& a = runs[i];
                const auto& b = runs[j];
                // Only what is left in sight of each: a popup hides the part of a line it lies over.
                const auto& aSeen = covers[i].seen;
                const auto& bSeen = covers[j].seen;
                const auto overlap = aSeen.getIntersection(bSeen);
                const float smaller =
                    std::min(aSeen.getWidth() * aSeen.getHeight(), bSeen.getWidth() * bSeen.getHeight());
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

    /** True for what a component paints as a control a reader aims at: a button, a toggle, a
        slider, a drop-down, an icon. */
    static bool isPaintedControl(const juce::Component& component)
    {
        if (dynamic_cast<const juce::Button*>(&component) != nullptr
            || dynamic_cast<const juce::Slider*>(&component) != nullptr
            || dynamic_cast<const juce::ComboBox*>(&component) != nullptr
            || dynamic_cast<const juce::Drawable*>(&component) != nullptr
            || dynamic_cast<const juce::ImageComponent*>(&component) != nullptr)
            return true;
        const auto name = className(component);
        return name.contains("Button") || name.contains("Toggle") || name.contains("Icon") || name.contains("Knob")
               || name.contains("Switch");
    }

    struct PaintedControl
    {
        const juce::Component* component = nullptr;
        struct Part
        {
            size_t shape;           // its place in the drawing order
            std::optional<Box> box; // a box or a ring it draws, with the area it encloses
        };
        std::vector<Part> parts;        // what it and its children paint, strong enough to be seen
        std::vector<size_t> laterFills; // opaque fills by other components painted after its first part
        juce::Rectangle<float> bounds;
    };

    /** The controls of the tree that paint something. */
    const std::vector<PaintedControl>& paintedControls()
    {
        if (controls.has_value())
            return *controls;
        controls.emplace();
        visitComponents(root, picture, [&](juce::Component& c, juce::Rectangle<float>, juce::Rectangle<float>) {
            if (!isPaintedControl(c))
                return;
            PaintedControl control{&c, {}, {}, {}};
            for (size_t i = 0; i < drawing.shapes.size(); ++i)
                if (const auto& shape = drawing.shapes[i];
                    shape.alpha >= 0.3f && isInside(shape.component, &c)
                    && !shape.bounds.getIntersection(shape.clip.toFloat()).isEmpty())
                {
                    control.parts.push_back({i, std::nullopt});
                    for (auto& box : boxesOf(shape))
                        control.parts.push_back({i, std::move(box)});
                    const auto seen = shape.bounds.getIntersection(shape.clip.toFloat());
                    control.bounds = control.bounds.isEmpty() ? seen : control.bounds.getUnion(seen);
                }
            if (control.parts.empty())
                return;
            for (size_t i = control.parts.front().shape + 1; i < drawing.shapes.size(); ++i)
                if (const auto& shape = drawing.shapes[i];
                    shape.alpha >= 0.85f && !isInside(shape.component, &c) && shape.bounds.intersects(control.bounds))
                    control.laterFills.push_back(i);
            controls->push_back(std::move(control));
        });
        return *controls;
    }

    /** True when the control shows at the point: a part of it covers it (or, for a ring or a
        frame, encloses it) and no opaque fill of another component was painted over that part
        there (a panel laid over the control). */
    bool controlShowsAt(const PaintedControl& control, juce::Point<float> p) const
    {
        if (!control.bounds.expanded(1.0f).contains(p))
            return false;
        for (const auto& part : control.parts)
        {
            const auto& shape = drawing.shapes[part.shape];
            bool covers = false;
            if (part.box.has_value())
            {
                // Ink within a pixel of a ring or a frame touches it.
                for (const auto q : {p, p.translated(1.0f, 0.0f), p.translated(-1.0f, 0.0f), p.translated(0.0f, 1.0f),
                                     p.translated(0.0f, -1.0f)})
                    covers = covers || (part.box->clip.toFloat().contains(q) && part.box->outer.contains(q));
            }
            else
                covers = shape.coverAt(p) >= 0.3f;
            if (covers && std::none_of(control.laterFills.begin(), control.laterFills.end(), [&](size_t later) {
                    return later > part.shape && drawing.shapes[later].coverAt(p) >= 0.85f;
                }))
                return true;
        }
        return false;
    }

    /** A run whose ink crosses what another component paints as a control: part of its ink on,
        inside or within a pixel of the control's ring, frame, edge or icon, whichever was painted
        first, where no panel hides the control. A text wholly on a control is the label laid over
        it; the controls the run's own component lies in are its own. */
    void checkUnderControls(size_t index)
    {
        const auto& run = runs[index];
        const auto seen = seenInkOf(index);
        for (const auto& control : paintedControls())
        {
            if (control.component == run.component || isInside(run.component, control.component)
                || !control.bounds.intersects(covers[index].seen.expanded(1.0f)))
                continue;
            size_t points = 0;
            std::vector<juce::Point<float>> on;
            for (const auto& glyph : seen)
                for (const auto& p : glyph)
                {
                    ++points;
                    if (controlShowsAt(control, p))
                        on.push_back(p);
                }
            if (on.size() >= 3 && (double) on.size() < 0.9 * (double) points)
            {
                add("under a control", run.component, run.text + "  [" + className(*control.component) + "]",
                    boundsOf(on));
                return;
            }
        }
    }

    /** True when the ink of the two glyphs comes within the distance of each other (in pixels, up
        to one). */
    static bool inkTouches(const Glyph& a, const Glyph& b, float distance = 1.0f)
    {
        return inkTouches(a.inkPoints(), a.ink, b.inkPoints(), b.ink, distance);
    }

    static bool inkTouches(const std::vector<juce::Point<float>>& a, juce::Rectangle<float> aInk,
                           const std::vector<juce::Point<float>>& b, juce::Rectangle<float> bInk, float distance)
    {
        if (a.empty() || b.empty() || !aInk.expanded(1.0f).intersects(bInk))
            return false;
        const auto nearB = bInk.expanded(1.0f), nearA = aInk.expanded(1.0f);
        for (const auto& p : a)
            if (nearB.contains(p))
                for (const auto& q : b)
                    if (nearA.contains(q) && p.getDistanceSquaredFrom(q) <= distance * distance)
                        return true;
        return false;
    }

    /** The ink points of each glyph of the run (in order) left in sight: not under an opaque fill
        painted after them (a popup laid over the line). */
    std::vector<std::vector<juce::Point<float>>> seenInkOf(size_t index) const
    {
        const auto& run = runs[index];
        const auto& hidden = covers[index].hiddenAt;
        std::vector<std::vector<juce::Point<float>>> seen;
        size_t k = 0;
        for (auto place = run.first; place <= run.last; ++place)
        {
            auto& glyph = seen.emplace_back();
            for (const auto& p : drawing.glyphs[place].inkPoints())
                if (k++ >= hidden.size() || !hidden[k - 1])
                    glyph.push_back(p);
        }
        return seen;
    }

    /** Two texts drawn one after the other on a line as if one ("16k" and "20k" of an axis): where
        another text begins and its ink comes within a pixel of the last glyph of the one before. */
    void checkTouchingWithin(const Run& run)
    {
        for (auto place = run.first + 1; place <= run.last; ++place)
        {
            const auto& a = drawing.glyphs[place - 1];
            const auto& b = drawing.glyphs[place];
            if (a.text == b.text || a.turned || b.turned)
                continue; // the letters of one text
            if (inkTouches(a, b, 1.0f))
            {
                add("texts touching", run.component, run.text, a.ink.getUnion(b.ink));
                return;
            }
        }
    }

    /** Two runs whose ink touches without lying over each other (that is "over another text"). */
    void checkTouchingBetween()
    {
        for (size_t i = 0; i < runs.size(); ++i)
            for (size_t j = i + 1; j < runs.size(); ++j)
            {
                const auto& a = runs[i];
                const auto& b = runs[j];
                const auto& aSeen = covers[i].seen;
                const auto& bSeen = covers[j].seen;
                if (covers[i].hidden || covers[j].hidden || onDifferentLayers(i, j) || a.turned || b.turned
                    || a.text == b.text || a.text.trim().isEmpty() || b.text.trim().isEmpty()
                    || !aSeen.expanded(1.0f).intersects(bSeen))
                    continue;
                const auto overlap = aSeen.getIntersection(bSeen);
                const float smaller =
                    std::min(aSeen.getWidth() * aSeen.getHeight(), bSeen.getWidth() * bSeen.getHeight());
                if (overlap.getWidth() * overlap.getHeight() > 0.2f * smaller)
                    continue;
                const auto aInk = seenInkOf(i), bInk = seenInkOf(j);
                const auto touching = [&]() -> std::optional<juce::Rectangle<float>> {
                    for (auto p = a.first; p <= a.last; ++p)
                        if (drawing.glyphs[p].ink.expanded(1.0f).intersects(bSeen))
                            for (auto q = b.first; q <= b.last; ++q)
                                if (inkTouches(aInk[p - a.first], drawing.glyphs[p].ink, bInk[q - b.first],
                                               drawing.glyphs[q].ink, 1.0f))
                                    return drawing.glyphs[p].ink.getUnion(drawing.glyphs[q].ink);
                    return std::nullopt;
                }();
                if (touching.has_value())
                    add("texts touching", b.component, a.text + " / " + b.text, *touching);
            }
    }

    /** The run of the same text on the line above (direction -1) or below (+1) the run: the same
        component and font, the next baseline, overlapping it across; null when there is none. */
    const Run* lineBeside(size_t index, int direction) const
    {
        const auto& run = runs[index];
        const auto fitted = drawing.fittedTextOf(run.first);
        const Run* nearest = nullptr;
        for (size_t k = 0; k < runs.size(); ++k)
        {
            const auto& other = runs[k];
            const float step = (other.baseline - run.baseline) * (float) direction;
            if (k == index || covers[k].hidden || other.component != run.component || other.bold != run.bold
                || std::abs(other.height - run.height) >= 0.5f || step < 0.8f * run.height || step > 2.2f * run.height
                || other.text.trim().isEmpty() || other.shown.getRight() < run.shown.getX() - run.height
                || other.shown.getX() > run.shown.getRight() + run.height
                || drawing.fittedTextOf(other.first) != fitted)
                continue;
            if (nearest == nullptr
                || std::abs(other.baseline - run.baseline) < std::abs(nearest->baseline - run.baseline))
                nearest = &other;
        }
        return nearest;
    }

    /** True when the text itself gives the run's words a line of their own (a name heading the
        list under it, "\n\nAlice\n• Warm Studio"): the line is no break of a sentence. */
    static bool aLineOfItsOwn(const Run& run)
    {
        for (const auto* c = run.component; c != nullptr; c = c->getParentComponent())
            if (const auto whole = wholeTextOf(c); whole.isNotEmpty())
                return juce::StringArray::fromLines(whole).contains(run.text.trim());
        return false;
    }

    /** True when another run of the component stands on the run's line. */
    bool sharesItsLine(size_t index) const
    {
        const auto& run = runs[index];
        for (size_t k = 0; k < runs.size(); ++k)
            if (k != index && !covers[k].hidden && runs[k].component == run.component
                && std::abs(runs[k].baseline - run.baseline) < 1.0f && runs[k].text.trim().isNotEmpty())
                return true;
        return false;
    }

    /** The whole text the run is a line of, as the view gave it to be drawn (the fit rule's text,
        or the text its component or the nearest parent that tells one shows); empty when
        unknown. */
    juce::String wholeTextAround(const Run& run) const
    {
        if (const auto fitted = drawing.fittedTextOf(run.first); fitted.isNotEmpty())
            return fitted;
        for (const auto* c = run.component; c != nullptr; c = c->getParentComponent())
            if (const auto whole = wholeTextOf(c); whole.isNotEmpty())
                return whole;
        return {};
    }

    static bool holdsALetter(const juce::String& word)
    {
        for (auto p = word.getCharPointer(); !p.isEmpty();)
            if (juce::CharacterFunctions::isLetter(p.getAndAdvance()))
                return true;
        return false;
    }

    /** The words of a line of Latin or Cyrillic letters (no CJK), split at its spaces. */
    static juce::StringArray wordsOfLine(const juce::String& line)
    {
        // A no-break space (one that keeps two words on one line) parts them all the same.
        const juce::String spaces = juce::String(" ") + juce::String::charToString((juce::juce_wchar) 0x00A0)
                                    + juce::String::charToString((juce::juce_wchar) 0x202F)
                                    + juce::String::charToString((juce::juce_wchar) 0x2007);
        auto words = juce::StringArray::fromTokens(line.trim(), spaces, "");
        words.removeEmptyStrings();
        return words;
    }

    /** A paragraph's last line that holds one word alone under a line of the same paragraph that
        could give it one and keep two ("1000 Hz - Left Ear (will delete: not / heard)", "…and
        start Tessaly / again:"). A line the text gives the word itself is none; nor is a line
        of a text written without spaces. The paragraph ends at the run when nothing follows it,
        or when the whole text (where it is known) breaks its line after the word. */
    bool lastWordAlone(size_t index, const Run* above, const Run* below) const
    {
        const auto& run = runs[index];
        if (above == nullptr || Audit::holdsCJK(run.text) || Audit::holdsCJK(above->text) || aLineOfItsOwn(run))
            return false;
        const auto words = wordsOfLine(run.text);
        if (words.size() != 1 || !holdsALetter(words[0]))
            return false;
        // A word broken after its hyphen or a slash goes on below: no word alone.
        const auto aboveText = above->text.trimEnd();
        if (aboveText.endsWithChar('-') || aboveText.endsWithChar('/') || aboveText.endsWithChar(0x2010))
            return false;
        juce::StringArray aboveWords;
        for (const auto& word : wordsOfLine(above->text))
            if (holdsALetter(word))
                aboveWords.add(word);
        if (aboveWords.size() < 3)
            return false;
        // The word before it could not join it on a line as wide as the line above (a path, a long
        // name): nothing is to be had there.
        const float perCharacter = above->bounds.getWidth() / (float) std::max(1, aboveText.length());
        if (run.bounds.getWidth() + perCharacter * (float) (aboveWords[aboveWords.size() - 1].length() + 1)
            > above->bounds.getWidth())
            return false;
        // The run ends its paragraph where the whole text (where it is known) ends a line with it
        // (not a text typed in so far); else where nothing follows it.
        const auto whole = wholeTextAround(run);
        if (whole.isEmpty())
            return below == nullptr;
        const auto ending = Audit::folded(above->text + run.text);
        for (const auto& paragraph : juce::StringArray::fromLines(whole))
            if (Audit::folded(paragraph).endsWith(ending))
                return true;
        return false;
    }

    /** Lines of a wrapped text that a reader stumbles on: one that holds only punctuation (a
        colon the break before it left alone), and a Latin word alone on a line of a sentence
        written without spaces ("Google" between two lines of Japanese). */
    void checkLines()
    {
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const auto& run = runs[i];
            if (covers[i].hidden || run.turned || sharesItsLine(i))
                continue;
            const auto* above = lineBeside(i, -1);
            const auto* below = lineBeside(i, 1);
            if (Audit::onlyPunctuation(run.text) && above != nullptr)
                add("punctuation alone", run.component, above->text + " / " + run.text, run.bounds);
            else if (above != nullptr && below == nullptr && Audit::holdsCJK(above->text)
                     && Audit::kanaAloneAfter(run.text, above->text) && !aLineOfItsOwn(run))
                add("kana alone", run.component, above->text + " / " + run.text, run.bounds);
            else if (Audit::singleLatinWord(run.text) && !aLineOfItsOwn(run)
                     && ((above != nullptr && Audit::holdsCJK(above->text))
                         || (below != nullptr && Audit::holdsCJK(below->text))))
                add("word alone", run.component,
                    (above != nullptr ? above->text + " / " : juce::String()) + run.text
                        + (below != nullptr ? " / " + below->text : juce::String()),
                    run.bounds);
            if (lastWordAlone(i, above, below))
                add("last word alone", run.component, above->text + " / " + run.text, run.bounds);
            if (below == nullptr)
                continue;
            // A break inside a quoted name ("«Vezi / Rozoza»"), and one between a number and its
            // unit or counted word ("environ 8 / minutes", "48 / kHz").
            const auto both = run.bounds.getUnion(below->bounds);
            if (const auto quoted = Audit::quoteSplitBetween(run.text, below->text); quoted.isNotEmpty())
                add("quote split", run.component, run.text + " / " + below->text + "  [" + quoted + "]", both);
            if (const auto number = Audit::numberAloneBefore(run.text, below->text, language);
                number.isNotEmpty() && !aLineOfItsOwn(*below))
                add("number alone", run.component, run.text + " / " + below->text + "  [" + number + "]", both);
        }
    }

    /** What a component drew in sight: the height of its largest run, its lines and its text. */
    struct DrawnText
    {
        float height = 0.0f;
        std::vector<float> baselines;
        juce::String text;
        juce::Rectangle<float> bounds;
        std::vector<float> heights; // of each run
        std::vector<float> asked;   // the sizes the fit rule was asked for its runs, where it drew them
        bool allFitted = true;      // every run drawn by the fit rule
    };

    std::map<const juce::Component*, DrawnText> drawnTexts() const
    {
        std::map<const juce::Component*, DrawnText> drawn;
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const auto& run = runs[i];
            if (covers[i].hidden || covers[i].behind || run.turned || run.component == nullptr
                || run.text.trim().isEmpty())
                continue;
            auto& d = drawn[run.component];
            d.height = std::max(d.height, run.height);
            d.heights.push_back(run.height);
            if (std::none_of(d.baselines.begin(), d.baselines.end(),
                             [&run](float b) { return std::abs(b - run.baseline) < 1.0f; }))
                d.baselines.push_back(run.baseline);
            d.text = d.text.isEmpty() ? run.text : d.text + " / " + run.text;
            d.bounds = d.bounds.isEmpty() ? run.shown : d.bounds.getUnion(run.shown);
            if (const auto* fitted = drawing.fittedAt(run.first))
                d.asked.push_back(fitted->askedHeight);
            else
                d.allFitted = false;
        }
        return drawn;
    }

    /** The one size a component was asked to draw its texts at, as the view itself tells it: the
        font the kit's fit rule was asked for every text it drew (before it shrank one), a label's
        font, the look's font for a menu's item (a menu asks all its items one font). Only where
        the view tells nothing of it (a component that picks its font and draws it itself), the one
        size it draws in English. None where it asks several. */
    std::optional<float> askedSizeOf(const juce::Component& component, const DrawnText& d,
                                     const ReferenceSizes* english) const
    {
        const auto oneOf = [](const std::vector<float>& sizes) -> std::optional<float> {
            if (sizes.empty())
                return std::nullopt;
            const auto [lowest, highest] = std::minmax_element(sizes.begin(), sizes.end());
            return *highest - *lowest < 0.5f ? std::optional<float>(*highest) : std::nullopt;
        };
        if (d.allFitted && !d.asked.empty())
            return oneOf(d.asked);
        if (const auto* label = dynamic_cast<const juce::Label*>(&component))
            return label->getFont().getHeight();
        if (isMenuItem(component))
            return const_cast<juce::Component&>(component).getLookAndFeel().getPopupMenuFont().getHeight();
        if (english == nullptr)
            return std::nullopt;
        const auto found = english->find(placeOf(&component, root));
        if (found == english->end())
            return std::nullopt;
        std::vector<float> sizes;
        for (const auto& [text, height] : found->second)
            sizes.push_back(height);
        return oneOf(sizes);
    }

    /** True for an item of a menu the framework lays out (the Options menu, a drop-down's list). */
    static bool isMenuItem(const juce::Component& component)
    {
        const auto name = className(component);
        return name.contains("PopupMenu") && name.endsWith("ItemComponent");
    }

    /** Texts of one group drawn at different sizes, where the design gives them one:
        - a row of three or more tabs (components of one class side by side, of one height) some
          of which are drawn smaller than the others or wrapped onto more lines, one finding for
          the row's smaller tabs and one for its wrapped ones ("uneven tabs");
        - components of one class on one row or in one column, asked for one size (askedSizeOf:
          as the view itself tells it, so that a drop English has too is one), and buttons of one
          class side by side at one height whatever each was asked for, drawn at sizes an eye sees
          differ (visiblyEven), and the runs of one component asked for one size drawn at several
          ("mixed sizes"). */
    void checkGroups(const ReferenceSizes* english)
    {
        const auto drawn = drawnTexts();
        std::map<const juce::Component*, std::map<juce::String, std::vector<const juce::Component*>>> groups;
        // Components of one class are one group under their parent, or, where each stands alone
        // in a holder of its own (a list's rows), under the nearest parent that holds several.
        const auto groupOf = [this](const juce::Component& component) {
            auto* parent = component.getParentComponent();
            while (parent != nullptr && parent != &root && parent->getNumChildComponents() == 1
                   && parent->getParentComponent() != nullptr)
                parent = parent->getParentComponent();
            return parent;
        };
        for (const auto& [component, text] : drawn)
            if (auto* parent = groupOf(*component))
                groups[parent][className(*component)].push_back(component);
        const auto areaOf = [this](const juce::Component* c) {
            return root.getLocalArea(c, c->getLocalBounds()).toFloat();
        };
        std::set<const juce::Component*> judged;
        for (const auto& [parent, byClass] : groups)
            for (const auto& [type, members] : byClass)
            {
                if (members.size() < 2)
                    continue;
                for (const auto* first : members)
                {
                    std::vector<const juce::Component*> row;
                    const auto a = areaOf(first);
                    for (const auto* other : members)
                        if (const auto b = areaOf(other);
                            std::abs(a.getY() - b.getY()) <= 1.0f && std::abs(a.getHeight() - b.getHeight()) <= 1.0f)
                            row.push_back(other);
                    // Tabs are a line or two tall: a row of cards holding paragraphs is no row of tabs.
                    const auto tall = std::any_of(row.begin(), row.end(), [&](const juce::Component* tab) {
                        return drawn.at(tab).baselines.size() > 2
                               || areaOf(tab).getHeight() > 4.0f * drawn.at(tab).height;
                    });
                    if (row.size() < 3 || row.front() != first || tall)
                        continue;
                    // Read from left to right, as the reader does.
                    std::sort(row.begin(), row.end(), [&areaOf](const juce::Component* a, const juce::Component* b) {
                        return areaOf(a).getX() < areaOf(b).getX();
                    });
                    float largest = 0.0f;
                    std::map<size_t, int> lineCounts;
                    for (const auto* tab : row)
                    {
                        largest = std::max(largest, drawn.at(tab).height);
                        ++lineCounts[drawn.at(tab).baselines.size()];
                    }
                    const auto usual = std::max_element(lineCounts.begin(), lineCounts.end(), [](auto& x, auto& y) {
                                           return x.second < y.second;
                                       })->first;
                    // The row is one fault however many of its tabs stand out: the smaller tabs
                    // named together, and the wrapped ones.
                    juce::StringArray smallerTexts, smallerSizes, wrappedTexts, wrappedLines;
                    juce::Rectangle<float> smallerBounds, wrappedBounds;
                    const auto join = [](juce::Rectangle<float>& into, juce::Rectangle<float> more) {
                        into = into.isEmpty() ? more : into.getUnion(more);
                    };
                    for (const auto* tab : row)
                    {
                        judged.insert(tab);
                        const auto& d = drawn.at(tab);
                        if (d.height < tabsEven * largest)
                        {
                            smallerTexts.add(d.text);
                            smallerSizes.addIfNotAlreadyThere(juce::String(d.height, 1));
                            join(smallerBounds, d.bounds);
                        }
                        else if (usual == 1 && d.baselines.size() > usual)
                        {
                            wrappedTexts.add(d.text);
                            wrappedLines.addIfNotAlreadyThere(juce::String((int) d.baselines.size()));
                            join(wrappedBounds, d.bounds);
                        }
                    }
                    if (!smallerTexts.isEmpty())
                        add("uneven tabs", row.front(),
                            smallerTexts.joinIntoString(" | ") + "  [" + smallerSizes.joinIntoString(", ") + " of "
                                + juce::String(largest, 1) + " px]",
                            smallerBounds);
                    if (!wrappedTexts.isEmpty())
                        add("uneven tabs", row.front(),
                            wrappedTexts.joinIntoString(" | ") + "  [" + wrappedLines.joinIntoString(", ")
                                + " lines where its row has " + juce::String((int) usual) + "]",
                            wrappedBounds);
                }
                for (size_t i = 0; i < members.size(); ++i)
                    for (size_t j = i + 1; j < members.size(); ++j)
                    {
                        const auto *x = members[i], *y = members[j];
                        if (judged.count(x) > 0 && judged.count(y) > 0)
                            continue;
                        const auto ax = areaOf(x), ay = areaOf(y);
                        const bool oneRow = std::abs(ax.getCentreY() - ay.getCentreY()) <= 2.0f;
                        const bool oneColumn =
                            std::abs(ax.getX() - ay.getX()) <= 2.0f || std::abs(ax.getRight() - ay.getRight()) <= 2.0f;
                        // Buttons of one class side by side at one height (a pair of pills) are
                        // read as one set, whatever size each was asked for.
                        const bool pair = dynamic_cast<const juce::Button*>(x) != nullptr
                                          && std::abs(ax.getY() - ay.getY()) <= 1.0f
                                          && std::abs(ax.getHeight() - ay.getHeight()) <= 1.0f;
                        const auto askedX = askedSizeOf(*x, drawn.at(x), english),
                                   askedY = askedSizeOf(*y, drawn.at(y), english);
                        const bool oneSizeAsked =
                            askedX.has_value() && askedY.has_value() && std::abs(*askedX - *askedY) <= 0.3f;
                        if (!pair && (!(oneRow || oneColumn) || !oneSizeAsked))
                            continue;
                        const auto &dx = drawn.at(x), &dy = drawn.at(y);
                        const auto* smaller = dx.height < dy.height ? x : y;
                        const float low = std::min(dx.height, dy.height), high = std::max(dx.height, dy.height);
                        if (!visiblyEven(low, high))
                            add("mixed sizes", smaller,
                                drawn.at(smaller).text + "  [" + juce::String(low, 1) + " px beside "
                                    + juce::String(high, 1) + " px, "
                                    + juce::String(juce::roundToInt(100.0f * low / high)) + " %]",
                                drawn.at(smaller).bounds);
                    }
            }
        for (const auto& [component, d] : drawn)
        {
            const auto asked = askedSizeOf(*component, d, english);
            if (!asked.has_value() || dynamic_cast<const juce::Label*>(component) != nullptr || d.heights.size() < 2)
                continue;
            const float low = *std::min_element(d.heights.begin(), d.heights.end());
            if (!visiblyEven(low, d.height))
                add("mixed sizes", component,
                    d.text + "  [" + juce::String(low, 1) + " px beside " + juce::String(d.height, 1) + " px, "
                        + juce::String(juce::roundToInt(100.0f * low / d.height)) + " %]",
                    d.bounds);
        }
    }

    /** How much wider each of the lines would have to be for the whole text to show. */
    static float widthMissing(const juce::String& whole, const std::vector<const Run*>& lines)
    {
        const auto& last = *lines.back();
        const juce::Font font(last.height, last.bold ? juce::Font::bold : juce::Font::plain);
        float shown = 0.0f;
        for (const auto* line : lines)
            shown += line->bounds.getWidth();
        shown -= font.getStringWidthFloat(juce::String::charToString((juce::juce_wchar) 0x2026));
        return (font.getStringWidthFloat(whole.trim()) - shown) / (float) lines.size();
    }

    /** True when something drawn by a component other than the given one (and outside it) lies in
        the area: a glyph, or a shape that is not the ground the component stands on. */
    bool somethingDrawnIn(juce::Rectangle<float> area, const juce::Component& component,
                          juce::Rectangle<float> componentArea, float& nearestEdge, int side) const
    {
        bool found = false;
        const auto take = [&](juce::Rectangle<float> seen) {
            seen = seen.getIntersection(area);
            if (seen.isEmpty())
                return;
            found = true;
            nearestEdge = side > 0 ? std::min(nearestEdge, seen.getX()) : std::max(nearestEdge, seen.getRight());
        };
        for (const auto& shape : drawing.shapes)
            if (shape.alpha >= 0.1f && !isInside(shape.component, &component)
                && !shape.bounds.contains(componentArea.reduced(1.0f)))
                take(shape.bounds.getIntersection(shape.clip.toFloat()));
        for (const auto& glyph : drawing.glyphs)
            if (!isInside(glyph.component, &component))
                take(glyph.ink.getIntersection(glyph.clip.toFloat()));
        return found;
    }

    /** The free room beside the component on its row, on the side that has more, less a margin of
        8 pixels: up to the nearest thing drawn there by another component (the ground it stands on
        aside), or its parent's edge; at the parent's edge, the room beside the parent in its own
        parent is added (three levels up at most). */
    float roomBeside(const juce::Component& component) const
    {
        constexpr float margin = 8.0f;
        float best = 0.0f;
        for (const int side : {-1, 1})
        {
            float room = 0.0f;
            const juce::Component* level = &component;
            for (int depth = 0; depth < 3 && level != &root && level->getParentComponent() != nullptr; ++depth)
            {
                const auto* parent = level->getParentComponent();
                const auto area = root.getLocalArea(level, level->getLocalBounds()).toFloat();
                const auto parentArea =
                    root.getLocalArea(parent, parent->getLocalBounds()).toFloat().getIntersection(picture);
                const float edge = side > 0 ? parentArea.getRight() : parentArea.getX();
                const auto row = side > 0 ? juce::Rectangle<float>::leftTopRightBottom(area.getRight(), area.getY(),
                                                                                       edge, area.getBottom())
                                          : juce::Rectangle<float>::leftTopRightBottom(edge, area.getY(), area.getX(),
                                                                                       area.getBottom());
                float nearest = edge;
                const bool blocked = somethingDrawnIn(row, *level, area, nearest, side);
                room += std::max(0.0f, (nearest - (side > 0 ? area.getRight() : area.getX())) * (float) side - margin);
                if (blocked || parent == &root)
                    break;
                level = parent;
            }
            best = std::max(best, room);
        }
        return best;
    }

    /** Marks a parent paints for a field's state (a tracer round it, busy dots) that stand beside
        the field's painted box instead of on its edge or inside it: a reader takes them for a
        control of their own. Small marks centred within 10 pixels outside a text box's or a
        drop-down's box, more than a pixel off its edge, three or more. */
    void checkFieldMarks()
    {
        visitComponents(
            root, picture, [&](juce::Component& field, juce::Rectangle<float> area, juce::Rectangle<float>) {
                if ((dynamic_cast<juce::TextEditor*>(&field) == nullptr
                     && dynamic_cast<juce::ComboBox*>(&field) == nullptr)
                    || area.getWidth() < 1.0f || area.getHeight() < 1.0f)
                    return;
                const Box* largest = nullptr;
                for (const auto& candidate : boxesDrawnBy(&field))
                    if (largest == nullptr || candidate.box.area > largest->area)
                        largest = &candidate.box;
                const auto box = largest != nullptr ? largest->outer.getBounds() : area;
                std::vector<juce::Point<float>> marks;
                for (const auto& shape : drawing.shapes)
                {
                    const auto b = shape.bounds.getIntersection(shape.clip.toFloat());
                    if (shape.image.isValid() || shape.alpha < 0.3f || isInside(shape.component, &field) || b.isEmpty()
                        || b.getWidth() > 10.0f || b.getHeight() > 10.0f)
                        continue;
                    const auto c = b.getCentre();
                    const float dx = std::max({box.getX() - c.x, c.x - box.getRight(), 0.0f});
                    const float dy = std::max({box.getY() - c.y, c.y - box.getBottom(), 0.0f});
                    // A mark centred on the box's edge (within a pixel of it) or inside it belongs there.
                    bool touches = false;
                    for (const auto q : {c, c.translated(1.0f, 0.0f), c.translated(-1.0f, 0.0f),
                                         c.translated(0.0f, 1.0f), c.translated(0.0f, -1.0f)})
                        touches = touches || (largest != nullptr ? largest->outer.contains(q) : box.contains(q));
                    if (!touches && dx * dx + dy * dy <= 100.0f)
                        marks.push_back(c);
                }
                if (marks.size() >= 3)
                {
                    auto text = wholeTextOf(&field);
                    if (const auto* editor = dynamic_cast<juce::TextEditor*>(&field);
                        editor != nullptr && text.isEmpty())
                        text = editor->getTextToShowWhenEmpty();
                    add("outside its field", &field, text.isNotEmpty() ? text : className(field), boundsOf(marks));
                }
            });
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

    const juce::String name;
    juce::Component& root;
    const Drawing& drawing;
    const juce::String language;
    const juce::Rectangle<float> picture;
    const std::vector<Run> runs;
    std::map<const juce::Component*, std::optional<std::vector<DrawnBox>>> boxCache;
    std::optional<std::vector<PaintedControl>> controls;
    std::vector<Cover> covers;
};
} // namespace

namespace Audit
{
namespace
{
ReferenceSizes sizesIn(const Drawing& drawing, juce::Component& root)
{
    ReferenceSizes sizes;
    for (const auto& run : runsOf(drawing.glyphs))
        if (run.component != nullptr && run.text.trim().isNotEmpty())
            sizes[placeOf(run.component, root)].emplace_back(folded(run.text), run.height);
    return sizes;
}
} // namespace

ReferenceSizes textSizesOf(juce::Component& root)
{
    return sizesIn(paintRecording(root), root);
}

AuditResult auditTree(juce::Component& root, const juce::String& name, const juce::String& language,
                      const ReferenceSizes* english, ReferenceSizes* sizesDrawn)
{
    std::vector<TextFit::Cut> cuts;
    const auto drawing = [&] {
        const TextFit::CutWatcher watcher([&](const TextFit::Cut& cut) { cuts.push_back(cut); });
        return paintRecording(root);
    }();
    if (sizesDrawn != nullptr)
        *sizesDrawn = sizesIn(drawing, root);
    ViewAudit audit(name, root, drawing, language);
    audit.result.picture = drawing.picture;
    for (const auto& cut : cuts)
        audit.addCut(cut.owner, cut.text, cut.owner != nullptr ? root.getLocalArea(cut.owner, cut.box) : cut.box);
    audit.checkRuns(english);
    audit.checkComponents();
    return audit.result;
}
} // namespace Audit
} // namespace Snapshot
