#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The scrolling container of long, narrow content. It never scrolls sideways, and while it
    scrolls it keeps the first enclosing drag-scrollable viewport (skipping other vertical-only
    ones) from scrolling along, handing drag-scrolling back to it 200 ms after its last movement.
    A child control can switch the viewport's own drag-scrolling off while it is dragged. */
class VerticalOnlyViewport : public juce::Viewport, public juce::Timer
{
public:
    explicit VerticalOnlyViewport(const juce::String& componentName = {});
    ~VerticalOnlyViewport() override;

    /** The new vertical view position whenever the visible area changes (not again for a change
        made while it runs). */
    std::function<void(int)> onVerticalScroll;
    /** The vertical view position, 200 ms after the last change. */
    std::function<void(int)> onScrollSettled;

    static constexpr int settleDelayMs = 200;

    /** The drag-scrolling mode the owner wants; it takes effect unless a child has suspended
        drag-scrolling, then on resumeDragScroll. */
    void setDragScrollMode(juce::Viewport::ScrollOnDragMode mode);

    /** Called by a child control (a slider) when a drag starts and when it ends. */
    void suspendDragScroll();
    void resumeDragScroll();

    bool isDragScrollSuspended() const noexcept { return dragSuspended; }
    bool isParentDragPaused() const noexcept { return parentDragPaused; }

    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

    /** Hands drag-scrolling back to the enclosing viewport and reports the settled position. */
    void timerCallback() override;

private:
    juce::Viewport* enclosingViewport() const;

    bool inScrollCallback = false;
    bool dragSuspended = false;
    bool parentDragPaused = false;
    juce::Viewport::ScrollOnDragMode dragMode = juce::Viewport::ScrollOnDragMode::all;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VerticalOnlyViewport)
};
