// The runner's actions: trigger, setValue, value ramps with easing and jitter, viewport scrolls,
// view switches and snapshots.

#include "ui/demo/DemoScriptRunner.h"

#include "common/LegacyDemoTargetIds.h"
#include "ui/demo/DemoActionProps.h"
#include "ui/demo/DemoRampEasing.h"
#include "ui/demo/TargetRegistry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
enum class ScrollAxis
{
    Horizontal,
    Vertical,
    Both
};

// Rounds to the nearest integer where a plain cast would cut toward zero. In the default rounding
// mode ties go to the even neighbour, so 62.5 gives 62 and 63.5 gives 64.
int nearest(double v)
{
    return (int) std::nearbyint(v);
}

bool scrollsX(ScrollAxis axis)
{
    return axis != ScrollAxis::Vertical;
}

bool scrollsY(ScrollAxis axis)
{
    return axis != ScrollAxis::Horizontal;
}

// The largest x offset the view can take. Content narrower than the view gives 0 rather than a
// negative number, which keeps every 0..max clamp below a valid range.
int maxScrollX(const juce::Viewport& viewport, const juce::Component& viewed)
{
    return std::max(0, viewed.getWidth() - viewport.getViewWidth());
}

int maxScrollY(const juce::Viewport& viewport, const juce::Component& viewed)
{
    return std::max(0, viewed.getHeight() - viewport.getViewHeight());
}

// Tells whether the content overflows the visible area on the requested axis. The comparison is
// strict, so content exactly as large as the area does not count. For Both, overflow on one axis
// is enough, and the other axis then has a scroll range of 0.
bool isScrollable(const juce::Viewport& viewport, ScrollAxis axis)
{
    const auto* viewed = viewport.getViewedComponent();
    if (viewed == nullptr)
        return false;
    const bool horizontal = viewed->getWidth() > viewport.getMaximumVisibleWidth();
    const bool vertical = viewed->getHeight() > viewport.getMaximumVisibleHeight();
    switch (axis)
    {
        case ScrollAxis::Horizontal: return horizontal;
        case ScrollAxis::Vertical: return vertical;
        case ScrollAxis::Both: return horizontal || vertical;
    }
    return false;
}

/** Depth first, a component before its children, children in their order. */
juce::Viewport* findScrollableViewportDescendant(juce::Component& component, ScrollAxis axis)
{
    if (auto* viewport = dynamic_cast<juce::Viewport*>(&component);
        viewport != nullptr && isScrollable(*viewport, axis))
        return viewport;
    for (auto* child : component.getChildren())
        if (auto* found = findScrollableViewportDescendant(*child, axis))
            return found;
    return nullptr;
}

/** The first scrollable viewport from the component up through its parents, else below it. */
juce::Viewport* findScrollableViewportFor(juce::Component& component, ScrollAxis axis)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* viewport = dynamic_cast<juce::Viewport*>(c); viewport != nullptr && isScrollable(*viewport, axis))
            return viewport;
    return findScrollableViewportDescendant(component, axis);
}

// Maps a fraction of the scroll range to a position, leaving an axis that is not asked for where
// it stands. With content 1000 high in a view of 400 the range is 600, so 0.5 gives y = 300.
// Fractions outside 0..1 are clamped, and nullopt means there is nothing to scroll.
std::optional<juce::Point<int>> getViewportPositionTarget(const juce::Viewport& viewport, ScrollAxis axis,
                                                          double fraction)
{
    const auto* viewed = viewport.getViewedComponent();
    if (viewed == nullptr || !isScrollable(viewport, axis))
        return std::nullopt;
    const auto f = juce::jlimit(0.0, 1.0, fraction);
    auto position = viewport.getViewPosition();
    if (scrollsX(axis))
        position.x = nearest(f * maxScrollX(viewport, *viewed));
    if (scrollsY(axis))
        position.y = nearest(f * maxScrollY(viewport, *viewed));
    return position;
}

// Moves by pages, one page being the visible size, from the current position. With content 1000
// high, a view of 400 and y = 500, 0.75 pages down adds 300 and the result 800 is clamped to 600.
// Pages are held to 0..4, so a negative amount becomes 0 and the direction comes from the sign
// alone.
std::optional<juce::Point<int>> getViewportRelativeTarget(const juce::Viewport& viewport, ScrollAxis axis, double sign,
                                                          double pages)
{
    const auto* viewed = viewport.getViewedComponent();
    if (viewed == nullptr || !isScrollable(viewport, axis))
        return std::nullopt;
    const auto p = juce::jlimit(0.0, 4.0, pages);
    auto position = viewport.getViewPosition();
    if (scrollsX(axis))
        position.x = juce::jlimit(0, maxScrollX(viewport, *viewed),
                                  position.x + nearest(p * sign * std::max(viewport.getViewWidth(), 1)));
    if (scrollsY(axis))
        position.y = juce::jlimit(0, maxScrollY(viewport, *viewed),
                                  position.y + nearest(p * sign * std::max(viewport.getViewHeight(), 1)));
    return position;
}

/** Puts the target's centre at the fractions of the visible area. */
std::optional<juce::Point<int>> getViewportIntoViewTarget(const juce::Viewport& viewport, ScrollAxis axis,
                                                          juce::Component& target, double ax, double ay)
{
    const auto* viewed = viewport.getViewedComponent();
    // The target must be the content itself or lie somewhere inside it. The viewport search can
    // also return a viewport below the target, and then no offset could bring the target into
    // view.
    if (viewed == nullptr || (viewed != &target && !viewed->isParentOf(&target)))
        return std::nullopt;
    // Bounds in the content's own coordinates do not change with the scroll position. A target at
    // y = 700 with height 100 has its centre at 750; in a view of 400 with ay = 0.5 the position
    // becomes 750 - 200 = 550, then is clamped to the scroll range.
    const auto area = viewed->getLocalArea(&target, target.getLocalBounds());
    const auto centreX = area.getX() + area.getWidth() / 2;
    const auto centreY = area.getY() + area.getHeight() / 2;
    auto position = viewport.getViewPosition();
    if (scrollsX(axis))
        position.x = juce::jlimit(0, maxScrollX(viewport, *viewed),
                                  centreX - nearest(ax * std::max(viewport.getViewWidth(), 1)));
    if (scrollsY(axis))
        position.y = juce::jlimit(0, maxScrollY(viewport, *viewed),
                                  centreY - nearest(ay * std::max(viewport.getViewHeight(), 1)));
    return position;
}

// An explicit number under the key wins over the shared "align" word. That word is read for both
// axes alike, so "top" also yields 0 for alignX; this shows only when the scroll covers that axis.
// Without either, or with an unknown word, the result is the middle, 0.5.
double getAlignProp(const DemoAction& action, const char* key)
{
    if (DemoActionProps::has(action, key))
        return juce::jlimit(0.0, 1.0, DemoActionProps::getDouble(action, key, 0.5));
    const auto align = DemoActionProps::getText(action, "align", {}).toLowerCase();
    if (align == "start" || align == "top" || align == "left")
        return 0.0;
    if (align == "end" || align == "bottom" || align == "right")
        return 1.0;
    return 0.5;
}

// Only "up" and "left" go backwards; any other text, an unknown word included, counts as forwards.
double getDirectionalSign(const juce::String& direction)
{
    const auto d = direction.toLowerCase();
    return d == "up" || d == "left" ? -1.0 : 1.0;
}

// A recognised "axis" property decides first, then the direction word, and Vertical is the
// fallback. With axis "x" and direction "down" the scroll is therefore horizontal, with the
// forward sign that "down" gives. The direction is compared as it comes, so the caller lowers its
// case beforehand.
ScrollAxis scrollAxisFor(const DemoAction& action, const juce::String& direction)
{
    const auto axis = DemoActionProps::getText(action, "axis", {}).toLowerCase();
    if (axis == "x" || axis == "horizontal")
        return ScrollAxis::Horizontal;
    if (axis == "both")
        return ScrollAxis::Both;
    if (axis == "y" || axis == "vertical")
        return ScrollAxis::Vertical;
    if (direction == "left" || direction == "right" || direction == "x" || direction == "horizontal")
        return ScrollAxis::Horizontal;
    if (direction == "both")
        return ScrollAxis::Both;
    return ScrollAxis::Vertical;
}
} // namespace

// Dispatches on the type text; a type that matches no case does nothing and reports nothing. A
// call in here can lead back into the runner and start another step, which is why executeStep
// compares its generation after each action.
void DemoScriptRunner::executeAction(const DemoAction& action)
{
    const auto& type = action.type;
    const auto& id = action.targetId;
    const bool optional = DemoActionProps::isOptional(action);

    if (type == "trigger" || type == "setValue")
    {
        // An optional action skips a missing target in silence, and below it also keeps quiet when
        // the registry refuses the call.
        if (optional && !registry.hasTarget(id))
            return;
        const bool done = type == "trigger" ? registry.trigger(id) : registry.setValue(id, action.value);
        if (!done && !optional)
            reportError(currentStepIndex, type + " failed: " + id);
    }
    else if (type == "rampValue")
        executeRamp(action);
    else if (type == "wait")
    {
        // Its "ms" lengthens the step (getRawStepDurationMs).
    }
    else if (type == "scroll")
        executeScrollAction(action);
    else if (type == "launchView")
    {
        const auto view = DemoActionProps::getText(action, "view", {});
        if (view.isEmpty())
            return;
        registry.setValue(LegacyDemoTargetIds::State::activeView, view);
        // Makes timerCallback hold the step's waits and its duration until the settle time has
        // passed. Scroll animations keep moving during the hold.
        viewSettleHold = true;
        viewSettleElapsedMs = 0;
    }
    else if (type == "saveSnapshot" || type == "restoreSnapshot")
    {
        const auto name = DemoActionProps::getText(action, "snapshotId", "script_snapshot");
        if (type == "saveSnapshot")
            registry.saveUserState(name);
        else
            registry.restoreUserState(name);
    }
}

// ---- value ramps -------------------------------------------------------------------------------

void DemoScriptRunner::executeRamp(const DemoAction& action)
{
    const auto& id = action.targetId;
    const bool optional = DemoActionProps::isOptional(action);
    if (optional && !registry.hasTarget(id))
        return;

    const auto current = registry.getValue(id);
    const bool hasFrom = DemoActionProps::has(action, "from");
    // Without "from" the ramp starts at the target's present value, which must then be a number. A
    // text, boolean or void value gives no starting point, so the ramp is dropped.
    if (!hasFrom && !(current.isDouble() || current.isInt() || current.isInt64()))
    {
        if (!optional)
            reportError(currentStepIndex, "rampValue failed: no readable start value for " + id);
        return;
    }

    ValueRamp ramp;
    ramp.targetId = id;
    ramp.startValue = hasFrom ? DemoActionProps::getDouble(action, "from", 0.0) : (double) current;
    // The end comes from "to", else from the action's value. With neither, the end equals the
    // start and the ramp merely holds that value for its duration.
    ramp.endValue = DemoActionProps::has(action, "to")
                        ? DemoActionProps::getDouble(action, "to", 0.0)
                        : (action.value.isVoid() ? ramp.startValue : (double) action.value);
    ramp.blocking = DemoActionProps::isBlockingRamp(action);
    ramp.easing = DemoRampEasing::forName(DemoActionProps::getText(action, "easing", {}));
    ramp.jitter = juce::jlimit(0.0, 1.0, DemoActionProps::getDouble(action, "jitter", 0.0));
    if (ramp.jitter > 0.0)
    {
        // Two separate statements fix the order of the draws; inside one expression the order
        // could vary and swap phase and cycles. For draws in 0..1 the wobble makes between 1 and
        // 2.5 cycles over the ramp.
        const auto u1 = random();
        const auto u2 = random();
        ramp.jitterPhase = juce::MathConstants<double>::twoPi * u1;
        ramp.jitterCycles = 1.0 + 1.5 * u2;
    }
    const auto durationMs = scaleMs(DemoActionProps::getRampDurationMs(action));
    const auto delayMs = scaleMs(DemoActionProps::getRampDelayMs(action));
    // tickRamps divides by this duration, so it is kept at 1 or more. The unclamped local still
    // tells a zero duration apart further down.
    ramp.durationMs = std::max(durationMs, 1);
    ramp.delayMs = delayMs;

    const auto info = registry.getTargetInfo(id);
    if (const auto* object = info.getDynamicObject();
        object != nullptr && object->hasProperty("min") && object->hasProperty("max"))
    {
        ramp.minValue = (double) object->getProperty("min");
        ramp.maxValue = (double) object->getProperty("max");
        // The range is used only when it is a real one. With min equal to or above max the ramp
        // runs unclamped, since jlimit needs ordered bounds.
        ramp.clampToRange = ramp.minValue < ramp.maxValue;
    }

    // A new ramp on the target replaces the running one where it stands, without a jump.
    valueRamps.erase(
        std::remove_if(valueRamps.begin(), valueRamps.end(), [&id](const ValueRamp& r) { return r.targetId == id; }),
        valueRamps.end());

    // No duration means no ramp: the end value is written at once. This comes after the erase, so
    // an older ramp on the same target cannot overwrite it later.
    if (durationMs == 0)
    {
        registry.setValue(id, ramp.endValue);
        return;
    }
    // With a delay the target keeps its own value until the delay is over, because tickRamps
    // writes nothing before then.
    if (delayMs == 0)
        registry.setValue(id, ramp.startValue);
    valueRamps.push_back(std::move(ramp));
    // The tick time is reset only when the ticker was idle. Resetting it while other ramps run
    // would drop the time they have gained since the last tick.
    if (!rampTicker.isTimerRunning())
    {
        lastRampTickMs = clock();
        rampTicker.startTimer(rampTickerPeriodMs);
    }
}

void DemoScriptRunner::RampTicker::timerCallback()
{
    runner.tickRamps();
}

void DemoScriptRunner::tickRamps()
{
    const auto now = clock();
    // One tick counts for at most 100 ms, so after a stall a ramp goes on with a small step
    // instead of leaping. The last tick time also moves on while paused, so a pause adds nothing
    // to any ramp.
    const auto dt = juce::jlimit(0.0, 100.0, now - lastRampTickMs);
    lastRampTickMs = now;

    if (valueRamps.empty())
    {
        rampTicker.stopTimer();
        return;
    }
    if (paused)
        return;

    // Values first, writes after the list is settled: a write may call back into the runner.
    std::vector<std::pair<juce::String, double>> writes;
    for (auto& ramp : valueRamps)
    {
        ramp.elapsedMs += dt;
        if (ramp.elapsedMs < ramp.delayMs)
            continue;
        // Progress counts from the end of the delay. With a delay of 100, a duration of 400 and
        // 300 elapsed, p is 200 / 400 = 0.5.
        const auto p = juce::jlimit(0.0, 1.0, (ramp.elapsedMs - ramp.delayMs) / ramp.durationMs);
        const auto span = ramp.endValue - ramp.startValue;
        double value = ramp.endValue;
        if (p < 1.0)
        {
            // The factor 4p(1-p) is 0 at both ends and 1 in the middle, so jitter fades in and out
            // and never shifts the end value. With a span of 100 and jitter 0.5 the value strays
            // by at most 100 * 0.5 * 0.08 = 4, at the midpoint. The last tick skips this branch
            // and writes the exact end value.
            value = ramp.startValue + span * ramp.easing(p);
            if (ramp.jitter > 0.0)
                value += 4.0 * p * (1.0 - p) * (span * ramp.jitter * 0.08)
                         * std::sin(juce::MathConstants<double>::twoPi * p * ramp.jitterCycles + ramp.jitterPhase);
        }
        if (ramp.clampToRange)
            value = juce::jlimit(ramp.minValue, ramp.maxValue, value);
        writes.emplace_back(ramp.targetId, value);
        if (p >= 1.0)
            ramp.elapsedMs = -1.0; // finished: removed below
    }
    valueRamps.erase(
        std::remove_if(valueRamps.begin(), valueRamps.end(), [](const ValueRamp& r) { return r.elapsedMs < 0.0; }),
        valueRamps.end());
    if (valueRamps.empty())
        rampTicker.stopTimer();

    for (const auto& [id, value] : writes)
        registry.setValue(id, value);
}

// ---- scrolling ---------------------------------------------------------------------------------

void DemoScriptRunner::executeScrollAction(const DemoAction& action)
{
    // Components may be touched only on the message thread, so a call from elsewhere posts itself
    // there. It carries a copy of the action, since the caller's may be gone by then, and a weak
    // reference that drops the call if the runner no longer exists.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([weak = self, copy = action] {
            if (auto* runner = weak.get())
                runner->executeScrollAction(copy);
        });
        return;
    }

    const auto& id = action.targetId;
    const bool optional = DemoActionProps::isOptional(action);
    auto* component = registry.getComponent(id);
    if (component == nullptr)
    {
        if (!optional)
            reportError(currentStepIndex, "scroll failed: missing target " + id);
        return;
    }

    const bool hasPosition = DemoActionProps::has(action, "position");
    // The into-view modes win over everything else. After them a "position" property forces the
    // position path even if another mode is named, and the relative path takes what remains.
    const auto mode = DemoActionProps::getText(action, "mode", hasPosition ? "position" : "relative").toLowerCase();
    const auto direction = DemoActionProps::getText(action, "direction", "down").toLowerCase();
    const auto axis = scrollAxisFor(action, direction);

    // Stays 0 when "animate" is off, which makes the scroll a direct jump. Otherwise
    // "scrollDurationMs" wins over "durationMs", with 650 as the default.
    int durationMs = 0;
    if (DemoActionProps::getFlag(action, "animate", true))
        durationMs =
            std::max(0, nearest(DemoActionProps::getDouble(action, "scrollDurationMs",
                                                           DemoActionProps::getDouble(action, "durationMs", 650.0))));

    auto* viewport = findScrollableViewportFor(*component, axis);
    std::optional<juce::Point<int>> target;
    if (viewport != nullptr)
    {
        if (mode == "intoview" || mode == "reveal" || mode == "target")
            target = getViewportIntoViewTarget(*viewport, axis, *component, getAlignProp(action, "alignX"),
                                               getAlignProp(action, "alignY"));
        else if (mode == "position" || hasPosition)
            target = getViewportPositionTarget(*viewport, axis,
                                               DemoActionProps::getDouble(action, "position", (double) action.value));
        else
            target = getViewportRelativeTarget(
                *viewport, axis, getDirectionalSign(direction),
                DemoActionProps::getDouble(action, "amount", DemoActionProps::getDouble(action, "pages", 0.75)));
    }

    // An optional scroll that finds no viewport or no valid position is skipped quietly, like one
    // with a missing target above.
    if (viewport != nullptr && target)
        startViewportScrollAnimation(*viewport, target->x, target->y, durationMs);
    else if (!optional)
        reportError(currentStepIndex, "scroll failed: no scrollable surface for " + id);
}

void DemoScriptRunner::startViewportScrollAnimation(juce::Viewport& viewport, int x, int y, int durationMs)
{
    const auto* viewed = viewport.getViewedComponent();
    if (viewed != nullptr)
    {
        x = juce::jlimit(0, maxScrollX(viewport, *viewed), x);
        y = juce::jlimit(0, maxScrollY(viewport, *viewed), y);
    }
    else
        x = y = 0;

    if (durationMs < 1)
    {
        if (viewed != nullptr)
            viewport.setViewPosition(x, y);
        viewport.repaint();
        return;
    }

    // Two animations on one viewport would pull it to different places on each tick, so the new
    // one takes over from the current position.
    scrollAnimations.erase(std::remove_if(scrollAnimations.begin(), scrollAnimations.end(),
                                          [&viewport](const ScrollAnimation& a) { return a.viewport == &viewport; }),
                           scrollAnimations.end());
    const auto start = viewport.getViewPosition();
    // At least 50 ms, one period of the step clock, so the shortest animation ends on its first
    // tick.
    scrollAnimations.push_back({&viewport, start.x, start.y, x, y, 0, std::max(durationMs, 50)});
}

// Runs from the step clock only, so scrolls stand still while the script is paused or stopped.
// Each tick adds a fixed period rather than measured time.
void DemoScriptRunner::advanceScrollAnimations()
{
    for (auto it = scrollAnimations.begin(); it != scrollAnimations.end();)
    {
        // The viewport may have been deleted since the scroll began, for instance by a view
        // switch; the guarded pointer then reads null and the entry is dropped.
        auto* viewport = it->viewport.getComponent();
        if (viewport == nullptr)
        {
            it = scrollAnimations.erase(it);
            continue;
        }
        it->elapsedMs = std::min(it->elapsedMs + stepClockPeriodMs, it->durationMs);
        const auto u = juce::jlimit(0.0, 1.0, (double) it->elapsedMs / (double) it->durationMs);
        // Smoothstep, slow at both ends. After 50 of 200 ms u is 0.25 and e = 0.0625 * 2.5 =
        // 0.15625, so a scroll from 0 to 400 stands at 62.5, rounded to 62.
        const auto e = u * u * (3.0 - 2.0 * u);
        const int x = nearest(it->startX + (it->targetX - it->startX) * e);
        const int y = nearest(it->startY + (it->targetY - it->startY) * e);
        const bool done = it->elapsedMs >= it->durationMs;
        // The iterator moves on here, and erasing invalidates the old entry, so x, y and done have
        // to be worked out beforehand.
        it = done ? scrollAnimations.erase(it) : std::next(it);
        viewport->setViewPosition(x, y);
        viewport->repaint();
    }
}
