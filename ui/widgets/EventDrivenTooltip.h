#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small floating window that shows the tooltip of whatever lies under the pointer inside one
    attached component tree. Driven by the tree's mouse events (not by polling): after the pointer
    settles on a component with a tooltip (its own or its nearest ancestor's) for showDelayMs, the
    window appears centred under that component, kept inside the top-level window, and goes when
    the pointer leaves or a button is pressed. A view can also show a text beside a component at
    once (showTooltip). The window lives on the desktop only while it shows. Message thread only. */
class EventDrivenTooltip : public juce::Component, public juce::Timer
{
public:
    /** Receives the mouse events of the attached root and all its descendants. */
    class TooltipMouseListener : public juce::MouseListener
    {
    public:
        explicit TooltipMouseListener(EventDrivenTooltip& ownerToUse) : owner(ownerToUse) {}
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        EventDrivenTooltip& owner;
    };

    EventDrivenTooltip();
    ~EventDrivenTooltip() override;

    /** Delay between settling on a component and showing its tip. */
    int showDelayMs = 800;

    void attachToComponent(juce::Component& root);
    /** Stops following `root` (when given), hides the window and forgets the text and target. */
    void detachFromComponent(juce::Component* root);

    /** Shows the text beside the target at once; nothing for a null target or an empty text. */
    void showTooltip(const juce::String& text, juce::Component* target);

    /** Hides the window (taking it off the desktop, its delay stopped) and forgets the text and
        the target; it keeps following the attached tree. */
    void hideAndForget();

    /** The first non-empty tooltip of the component or its nearest ancestor; empty when none. */
    static juce::String getTooltipForComponent(juce::Component* component);

    bool isTooltipShowing() const noexcept { return isShowingTip; }
    const juce::String& getText() const noexcept { return text; }
    juce::Component* getTipComponent() const noexcept { return tipComponent.getComponent(); }
    juce::Component* getHoveredComponent() const noexcept { return hoveredComponent.getComponent(); }
    /** The listener that follows the attached tree (owners that route events themselves call it). */
    TooltipMouseListener& getMouseListener() noexcept { return mouseListener; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    /** The delay has passed: shows the pending text when its target still exists. */
    void timerCallback() override;

private:
    void hide();
    void restartDelay();
    void pointerEntered(juce::Component* component);
    void pointerMoved(juce::Component* component);

    juce::String text;
    juce::Component::SafePointer<juce::Component> tipComponent;
    juce::Component::SafePointer<juce::Component> hoveredComponent;
    bool isShowingTip = false;
    TooltipMouseListener mouseListener;
    juce::Component::SafePointer<juce::Component> attachedComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EventDrivenTooltip)
};
