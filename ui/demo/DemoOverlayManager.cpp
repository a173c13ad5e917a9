/*
 * Dims the editor around the targets of a walkthrough step and turns clicks and keys into the
 * walkthrough's callbacks. setSpotlight turns target ids into hole rectangles, and timerCallback
 * then advances the fade and the move between the old and new holes and measures the targets
 * again. paint reads the resulting state and changes none of it. Positions of the step bar's
 * buttons are written out twice, in paintStepBar and in mouseDown, and have to stay equal.
 * setDemoMode(true) comes first, as paint, mouseDown and keyPressed do nothing while the mode is
 * off.
 */
#include "ui/demo/DemoOverlayManager.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<float>;

/** Column targets are shown at their exact bounds, without the hole margin. */
bool isColumnTarget(const juce::String& id)
{
    namespace Panel = LegacyDemoTargetIds::Panel;
    // An id counts by its "column." prefix or by being one of the six older names. A column id of
    // another form has to be added here, or its hole grows by the margin.
    return id.startsWith("column.") || id == Panel::globalColumn || id == Panel::pass1Column
           || id == Panel::multibandColumn || id == Panel::pass2Column || id == Panel::autoColumn
           || id == Panel::safetyColumn;
}

// Maps an opacity to 0..255 and clamps what lies outside 0..1; 0.25 gives 63.75, rounded to 64.
juce::uint8 alphaByte(float alpha)
{
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt(alpha * 255.0f);
}

// Replaces the colour's own alpha instead of multiplying it, so the fade value alone decides the
// opacity.
juce::Colour withAlphaByte(juce::Colour colour, float alpha)
{
    return juce::Colour(colour.getRed(), colour.getGreen(), colour.getBlue(), alphaByte(alpha));
}

// Moves position and size together: t = 0 gives a, t = 1 gives b.
Rect lerp(const Rect& a, const Rect& b, float t)
{
    return {a.getX() + (b.getX() - a.getX()) * t, a.getY() + (b.getY() - a.getY()) * t,
            a.getWidth() + (b.getWidth() - a.getWidth()) * t, a.getHeight() + (b.getHeight() - a.getHeight()) * t};
}

/** Gives up half of the overlap of two neighbours, along the overlap's narrower direction:
    the first rectangle is the upper (or left) one. */
void shrinkApart(Rect& first, Rect& second, float overlap, bool vertical)
{
    // With first spanning y 0..50 and second 40..90, the overlap is 10, so first ends at 45 and
    // second starts there.
    const auto half = overlap / 2.0f;
    if (vertical)
    {
        first.setHeight(std::max(std::max(first.getY(), first.getBottom() - half) - first.getY(), 0.0f));
        // setY moves the rectangle and keeps its height, so the bottom edge is read beforehand and
        // the height is set from it afterwards.
        const auto bottom = second.getBottom();
        const auto top = std::min(second.getY() + half, bottom);
        second.setY(top);
        second.setHeight(std::max(bottom - top, 0.0f));
    }
    else
    {
        first.setWidth(std::max(std::max(first.getX(), first.getRight() - half) - first.getX(), 0.0f));
        const auto right = second.getRight();
        const auto left = std::min(second.getX() + half, right);
        second.setX(left);
        second.setWidth(std::max(right - left, 0.0f));
    }
}

// Works in place on hole pairs that overlap in part. Holes shrink but are never removed, so their
// count and order stay as they were, which the pairing by index in getHolesToDraw builds on.
void separateNeighbours(std::vector<Rect>& holes)
{
    // A split changes the sizes that later pairs are measured with. A pair left whole in one pass
    // can drop below the 85 % mark once another split has shrunk one of the two, so the pairs are
    // gone through again.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < holes.size(); ++i)
            for (size_t j = i + 1; j < holes.size(); ++j)
            {
                auto& a = holes[i];
                auto& b = holes[j];
                const auto ox = std::min(a.getRight(), b.getRight()) - std::max(a.getX(), b.getX());
                const auto oy = std::min(a.getBottom(), b.getBottom()) - std::max(a.getY(), b.getY());
                // A negative value is a gap and zero means touching edges; neither needs a split.
                if (ox <= 0.0f || oy <= 0.0f)
                    continue;
                // A 100 by 20 control wholly inside a panel overlaps it by 2000, above 0.85 * 2000
                // = 1700, so neither is cut.
                const auto smaller = std::min(a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
                // A control inside a spotlighted panel overlaps it almost whole: both stay.
                if (smaller <= 0.0f || ox * oy >= 0.85f * smaller)
                    continue;
                // Cutting along the shorter side of the overlap costs the holes less of their
                // size. The centres tell which one is upper or left; on a tie it is the earlier
                // one in the list.
                if (oy < ox)
                {
                    const bool aFirst = a.getCentreY() <= b.getCentreY();
                    shrinkApart(aFirst ? a : b, aFirst ? b : a, oy, true);
                }
                else
                {
                    const bool aFirst = a.getCentreX() <= b.getCentreX();
                    shrinkApart(aFirst ? a : b, aFirst ? b : a, ox, false);
                }
            }
}
} // namespace

// Starts hidden and lets clicks through until setDemoMode(true). The registry is not owned and may
// be null, in which case no target gets a hole or an outline. Both colours are fixed here for the
// overlay's lifetime.
DemoOverlayManager::DemoOverlayManager(TargetRegistry* targetRegistry)
    : registry(targetRegistry), dimColour(TemplateConstantsV2::DemoOverlay::OVERLAY_COLOUR),
      outlineColour(TemplateConstantsV2::DemoOverlay::BORDER_COLOUR)
{
    setVisible(false);
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    // A walkthrough shows and points at dialogs: their sheets and their hold on the keyboard leave
    // it be.
    DialogFrame::keepAboveDialogs(*this);
}

DemoOverlayManager::~DemoOverlayManager()
{
    stopTimer();
}

void DemoOverlayManager::setDemoMode(bool on)
{
    if (on == demoMode)
        return;
    demoMode = on;
    if (on)
    {
        setInterceptsMouseClicks(true, true);
        setWantsKeyboardFocus(true);
        // The fade starts from nothing, and its goal goes back to the default. A setOverlayAlpha
        // call therefore has to follow setDemoMode(true) to have an effect.
        currentAlpha = 0.0f;
        targetAlpha = defaultTargetAlpha;
        setVisible(true);
        toFront(false);
        // JUCE expects a component to be on screen before it asks for the focus.
        if (isShowing())
            grabKeyboardFocus();
        startTimer(timerPeriodMs);
    }
    else
    {
        // Drops the targets and the outlines in other windows as well. The narration card, the
        // hidden-label flag and the step numbers are kept for the next time the mode is switched
        // on.
        clearSpotlight();
        awaitingUser = false;
        currentAlpha = 0.0f;
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
        stopTimer();
        setVisible(false);
    }
    repaint();
}

// The pointers stay owned by this overlay and dangle after the next setSpotlight or
// clearSpotlight, so callers must not keep them.
std::vector<ExternalWindowSpotlightOverlay*> DemoOverlayManager::getExternalOverlays() const
{
    std::vector<ExternalWindowSpotlightOverlay*> alive;
    for (const auto& overlay : externalOverlays)
        alive.push_back(overlay.get());
    return alive;
}

void DemoOverlayManager::setSpotlight(const juce::StringArray& ids, const juce::String& text)
{
    label = text;
    repaint();
    if (ids.isEmpty())
    {
        clearSpotlight();
        // clearSpotlight has just emptied the label, so it is set again.
        label = text;
        return;
    }

    spotlightIds = ids;
    externalOverlays.clear();
    if (registry != nullptr)
        for (const auto& id : ids)
        {
            auto* target = registry->getComponent(id);
            // buildTargetHoles makes the same window test the other way round, so a target gets
            // either a hole here or an outline in its own window, not both.
            if (target == nullptr || target->getTopLevelComponent() == getTopLevelComponent())
                continue;
            externalOverlays.push_back(std::make_unique<ExternalWindowSpotlightOverlay>(
                *target, text.isNotEmpty() ? text : id, holeMargin, outlineColour, outlineThickness, holeCornerRadius));
        }

    // The move starts from the end positions of the previous targets, even when their own move was
    // still under way.
    fromHoles = toHoles;
    toHoles = buildTargetHoles(ids);
    transition = 0.0f;
    // The move advances in timerCallback alone, so a stopped timer has to be started. One that is
    // running keeps its rhythm.
    if (!isTimerRunning())
        startTimer(timerPeriodMs);
    repaint();
}

void DemoOverlayManager::clearSpotlight()
{
    spotlightIds.clear();
    label.clear();
    externalOverlays.clear();
    fromHoles.clear();
    toHoles.clear();
    // A finished transition makes getHolesToDraw return the empty toHoles, so the holes vanish at
    // once instead of moving away.
    transition = 1.0f;
    repaint();
}

void DemoOverlayManager::setLabel(const juce::String& text)
{
    label = text;
    repaint();
}

void DemoOverlayManager::setStepProgress(int index, int count)
{
    stepIndex = index;
    stepCount = count;
    // The index counts from zero: index 2 of 8 is the third step and gives 3 / 8 = 0.375. A count
    // of zero gives an empty bar instead of a division by zero.
    progress = count > 0 ? (float) (index + 1) / (float) count : 0.0f;
    repaint();
}

void DemoOverlayManager::setAwaitingUser(bool awaiting)
{
    awaitingUser = awaiting;
    repaint();
}

void DemoOverlayManager::setLabelHidden(bool hidden)
{
    labelHidden = hidden;
    repaint();
}

void DemoOverlayManager::setOverlayAlpha(float alpha)
{
    targetAlpha = juce::jlimit(0.0f, 1.0f, alpha);
    repaint();
}

void DemoOverlayManager::setNarrationCard(juce::Component* card)
{
    // Held through a SafePointer: once the card is deleted elsewhere this reads as null, and the
    // step bar with its click areas comes back.
    narrationCard = card;
    repaint();
}

// Measures the targets where they are now. Targets less than a pixel wide or high are left out, so
// the result can be shorter than the id list and its indices need not match it.
std::vector<juce::Rectangle<float>> DemoOverlayManager::buildTargetHoles(const juce::StringArray& ids) const
{
    std::vector<Rect> holes;
    if (registry == nullptr)
        return holes;
    for (const auto& id : ids)
    {
        // A target in another window is outlined there instead.
        if (auto* target = registry->getComponent(id);
            target != nullptr && target->getTopLevelComponent() != getTopLevelComponent())
            continue;
        auto r = registry->getBounds(id, this);
        if (r.getWidth() < 1 || r.getHeight() < 1)
            continue;
        // The margin goes on all four sides: a 100 by 40 target at (50, 60) gets a 116 by 56 hole
        // at (42, 52).
        if (!isColumnTarget(id))
            r = {r.getX() - holeMargin, r.getY() - holeMargin, std::max(r.getWidth() + 2 * holeMargin, 0),
                 std::max(r.getHeight() + 2 * holeMargin, 0)};
        if (r.getWidth() != 0 && r.getHeight() != 0)
            holes.push_back(r.toFloat());
    }
    if (holes.size() >= 2)
        separateNeighbours(holes);
    return holes;
}

std::vector<juce::Rectangle<float>> DemoOverlayManager::getHolesToDraw() const
{
    if (transition >= 1.0f)
        return toHoles;
    if (transition <= 0.0f && !fromHoles.empty())
        return fromHoles;

    // Holes are paired by index. Going from one hole to three, the second and third start at the
    // last new hole's place; going from three to one, the surplus old holes move to the last old
    // one's place and disappear when the transition ends.
    const auto count = std::max(fromHoles.size(), toHoles.size());
    std::vector<Rect> holes;
    for (size_t k = 0; k < count; ++k)
    {
        const auto a = k < fromHoles.size() ? fromHoles[k] : (toHoles.empty() ? Rect() : toHoles.back());
        const auto b = k < toHoles.size() ? toHoles[k] : (fromHoles.empty() ? Rect() : fromHoles.back());
        holes.push_back(lerp(a, b, transition));
    }
    return holes;
}

void DemoOverlayManager::timerCallback()
{
    bool changed = false;
    if (demoMode && currentAlpha < targetAlpha)
    {
        // A step of target / 12.5 every 16 ms takes about 200 ms whatever the goal is. For 0.25 it
        // is 0.02, and the 13th tick is cut to land on the goal.
        currentAlpha = std::min(currentAlpha + targetAlpha / 12.5f, targetAlpha);
        changed = true;
    }
    else if (!demoMode && currentAlpha > 0.0f)
    {
        currentAlpha = std::max(currentAlpha - targetAlpha / 12.5f, 0.0f);
        changed = true;
    }
    if (transition < 1.0f)
    {
        // Each tick adds 16 / 200 = 0.08. The clamp makes the 13th tick end on exactly 1, from
        // where getHolesToDraw returns toHoles.
        transition = std::min(transition + (float) timerPeriodMs / transitionMs, 1.0f);
        changed = true;
    }
    // A target that scrolls or is resized is followed directly, without a new transition; during a
    // move just its end point shifts. The comparison avoids repaints while nothing has moved.
    if (!spotlightIds.isEmpty())
    {
        auto holes = buildTargetHoles(spotlightIds);
        if (holes != toHoles)
        {
            toHoles = std::move(holes);
            changed = true;
        }
    }
    // The card's bounds are read in paint and not compared here, so a visible card means a repaint
    // on each tick.
    if (changed || (narrationCard != nullptr && narrationCard->isVisible()))
        repaint();
}

void DemoOverlayManager::paint(juce::Graphics& g)
{
    if (!demoMode)
        return;
    namespace Colours = TemplateConstantsV2::DemoOverlay;

    const auto holes = getHolesToDraw();
    juce::Path dim;
    dim.addRectangle(getLocalBounds().toFloat());
    for (const auto& hole : holes)
        dim.addRoundedRectangle(hole, holeCornerRadius);
    if (narrationCard != nullptr && narrationCard->isVisible() && narrationCard->getWidth() > 0
        && narrationCard->getHeight() > 0)
        dim.addRoundedRectangle(narrationCard->getBounds().toFloat(), cardHoleCornerRadius);
    // With the even-odd rule a point inside the full rectangle and one hole is covered twice and
    // stays clear. A point in two holes would be covered three times and dimmed again, so the
    // split in buildTargetHoles keeps the strip between neighbours open.
    dim.setUsingNonZeroWinding(false);
    if (!dim.isEmpty())
    {
        g.setColour(withAlphaByte(dimColour, currentAlpha));
        g.fillPath(dim);
    }

    // The outlines fade in with the dim but stay stronger: 0.25 gives 0.375.
    g.setColour(withAlphaByte(outlineColour, std::min(1.0f, 1.5f * currentAlpha)));
    for (const auto& hole : holes)
        g.drawRoundedRectangle(hole, holeCornerRadius, outlineThickness);

    const int w = getWidth(), h = getHeight();
    if (!labelHidden && label.isNotEmpty())
    {
        // Starts 40 above the middle and moves to 20 below the lowest hole that leaves room. At a
        // height of 800, a hole ending at 500 puts the label at 520, while one ending at 690 would
        // need 710, past the limit of 700, and is ignored. It uses toHoles, so the label does not
        // slide along with a transition.
        int y = h / 2 - 40;
        for (const auto& hole : toHoles)
        {
            const int c = juce::roundToInt(hole.getBottom()) + 20;
            if (c < h - 100 && c > y)
                y = c;
        }
        g.setColour(Colours::LABEL_BG);
        g.fillRoundedRectangle(juce::Rectangle<int>(28, y - 6, std::max(w - 56, 0), 72).toFloat(), 8.0f);
        g.setColour(Colours::LABEL_TEXT.withAlpha((juce::uint8) 0xF2));
        g.setFont(juce::Font(16.0f));
        g.drawText(label, juce::Rectangle<int>(40, y, w - 80, 60), juce::Justification::centred, true);
    }

    // An attached card suppresses the bar even while it is hidden; mouseDown makes the same test
    // before it looks at button areas.
    if (awaitingUser && narrationCard == nullptr)
        paintStepBar(g);
}

// The buttons are painted shapes, not child components. Moving one here means changing its range
// in mouseDown too.
void DemoOverlayManager::paintStepBar(juce::Graphics& g)
{
    namespace Colours = TemplateConstantsV2::DemoOverlay;
    auto& locale = LocaleManager::getInstance();
    const int w = getWidth(), h = getHeight();

    const juce::Rectangle<float> bar(12.0f, (float) (h - 60), (float) (w - 24), 48.0f);
    g.setColour(Colours::BAR_BG);
    g.fillRoundedRectangle(bar, 8.0f);
    g.setColour(Colours::BAR_BORDER.withAlpha((juce::uint8) 0x33));
    g.drawRoundedRectangle(bar, 8.0f, 1.0f);

    const juce::Rectangle<int> stop(20, h - 52, 80, 32);
    g.setColour(Colours::STOP_BTN_BG);
    g.fillRoundedRectangle(stop.toFloat(), 4.0f);
    g.setColour(Colours::BUTTON_TEXT);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(locale.getString("demo_overlay_stop"), stop, juce::Justification::centred, true);

    // What lies between Stop and Next is shared by the step text (40 %) and the progress track. At
    // a width of 1000, free is 688, the text takes 275 from x = 112, and the track runs from 391
    // to 796, short of Next at 812. Below 312 free is 0 and both collapse.
    const int x = std::min(w - 200, 112);
    const int free = std::max(w - 312, 0);
    const int textWidth = (int) (0.4 * free);
    g.setColour(Colours::BUTTON_TEXT.withAlpha((juce::uint8) 0xCC));
    g.setFont(juce::Font(12.0f));
    g.drawText(locale.getString("demo_overlay_step")
                   .replace("{step}", juce::String(stepIndex + 1))
                   .replace("{count}", juce::String(stepCount)),
               juce::Rectangle<int>(x, h - 52, textWidth, 32), juce::Justification::centredLeft, true);

    const int track = std::max(free - textWidth - 8, 0);
    const juce::Rectangle<float> trackArea((float) (x + textWidth + 4), (float) (h - 48), (float) track, 24.0f);
    g.setColour(Colours::PROGRESS_TRACK.withAlpha((juce::uint8) 0x26));
    g.fillRoundedRectangle(trackArea, 3.0f);
    g.setColour(Colours::ACCENT_PURPLE);
    g.fillRoundedRectangle(trackArea.withWidth(std::max((float) track * progress, 0.0f)), 3.0f);

    const juce::Rectangle<int> next(w - 188, h - 52, 80, 32);
    g.setColour(Colours::ACCENT_PURPLE);
    g.fillRoundedRectangle(next.toFloat(), 4.0f);
    g.setColour(Colours::BUTTON_TEXT);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(locale.getString("demo_overlay_next"), next, juce::Justification::centred, true);

    const juce::Rectangle<int> skip(w - 100, h - 52, 80, 32);
    g.setColour(Colours::BUTTON_TEXT.withAlpha((juce::uint8) 0x26));
    g.fillRoundedRectangle(skip.toFloat(), 4.0f);
    g.setColour(Colours::BUTTON_TEXT.withAlpha((juce::uint8) 0xCC));
    g.setFont(juce::Font(12.0f));
    g.drawText(locale.getString("demo_overlay_skip"), skip, juce::Justification::centred, true);
}

void DemoOverlayManager::mouseDown(const juce::MouseEvent& event)
{
    // While no step waits, a click is still swallowed by the overlay but has no effect.
    if (!demoMode || !awaitingUser)
        return;
    const auto call = [](const std::function<void()>& callback) {
        if (callback)
            callback();
    };
    // Clicks on the card's own area go to the card as a child, so what arrives here lies outside
    // it and means next.
    if (narrationCard != nullptr)
    {
        call(onNext);
        return;
    }
    const int x = event.getPosition().x, y = event.getPosition().y;
    const int w = getWidth(), h = getHeight();
    // The ranges repeat the rectangles in paintStepBar: 32 high from h - 52, each 80 wide. A click
    // anywhere else also means next, including one inside a hole, as holes are just painted and do
    // not let clicks through.
    const bool inRow = y >= h - 52 && y < h - 20;
    if (inRow && x >= 20 && x <= 99)
        call(onStop);
    else if (inRow && x >= w - 188 && x < w - 108)
        call(onNext);
    else if (inRow && x >= w - 100 && x < w - 20)
        call(onSkip);
    else
        call(onNext);
}

// Unlike mouseDown this does not look at awaitingUser, so the keys also work while no step waits.
// Combinations with a modifier return false and stay available to other key handlers.
bool DemoOverlayManager::keyPressed(const juce::KeyPress& key)
{
    if (!demoMode)
        return false;
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        if (onNext)
            onNext();
        // The key counts as used even without a callback, so it does not travel on to the parent
        // components.
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (onStop)
            onStop();
        return true;
    }
    return false;
}
