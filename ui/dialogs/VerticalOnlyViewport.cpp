/*
 * Keeps a viewport at horizontal position 0 and stops the viewport around it from drag-scrolling
 * while this one moves. visibleAreaChanged pauses the outer viewport and starts the timer afresh;
 * once changes stop, timerCallback hands drag-scrolling back and reports the resting position.
 * Suspending and resuming concern this viewport's own drag mode only, with dragMode remembering
 * what to return to.
 */
#include "ui/dialogs/VerticalOnlyViewport.h"

VerticalOnlyViewport::VerticalOnlyViewport(const juce::String& componentName) : juce::Viewport(componentName) {}

VerticalOnlyViewport::~VerticalOnlyViewport()
{
    stopTimer();
}

void VerticalOnlyViewport::setDragScrollMode(juce::Viewport::ScrollOnDragMode mode)
{
    // Remembered even while suspended, so that resumeDragScroll applies the newest mode.
    dragMode = mode;
    if (!dragSuspended)
        setScrollOnDragMode(mode);
}

void VerticalOnlyViewport::suspendDragScroll()
{
    if (dragSuspended)
        return;
    dragSuspended = true;
    setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
}

void VerticalOnlyViewport::resumeDragScroll()
{
    if (!dragSuspended)
        return;
    dragSuspended = false;
    setScrollOnDragMode(dragMode);
}

juce::Viewport* VerticalOnlyViewport::enclosingViewport() const
{
    for (auto* ancestor = getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
        if (dynamic_cast<VerticalOnlyViewport*>(ancestor) == nullptr)
            if (auto* viewport = dynamic_cast<juce::Viewport*>(ancestor))
                return viewport;
    return nullptr;
}

void VerticalOnlyViewport::visibleAreaChanged(const juce::Rectangle<int>&)
{
    const auto position = getViewPosition();
    // This moves the visible area again and so re-enters the method; x is 0 by then, which ends
    // the nesting.
    if (position.x != 0 && getViewedComponent() != nullptr)
        setViewPosition(0, position.y);

    if (!parentDragPaused)
    {
        parentDragPaused = true;
        if (auto* outer = enclosingViewport())
            outer->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    }

    // Starting a running timer restarts its interval, so the delay counts from the latest change.
    startTimer(settleDelayMs);

    if (!inScrollCallback && onVerticalScroll)
    {
        inScrollCallback = true;
        onVerticalScroll(getViewPositionY());
        inScrollCallback = false;
    }
}

void VerticalOnlyViewport::timerCallback()
{
    stopTimer();
    if (parentDragPaused)
    {
        parentDragPaused = false;
        if (auto* outer = enclosingViewport())
            outer->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    }
    if (onScrollSettled)
        onScrollSettled(getViewPositionY());
}
