#pragma once
// Helpers of the widget and dialog tests: off-screen renders, pixel probes, a window on the
// (Xvfb) desktop for what only works while showing, and shared colours that a test sets and
// puts back.

#include "tests/support/MessagePump.h"
#include "tests/ui/theme/ThemeTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tessaly::test
{
/** The component as it paints now, at 1:1, with its children, on a transparent image. */
inline juce::Image render(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

/** Calls `paint` on a transparent image of the given size. */
template <typename Paint>
juce::Image paintInto(int width, int height, Paint&& paint)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    paint(g);
    return image;
}

inline juce::uint32 argbAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

/** The smallest rectangle holding every pixel that differs between two images of one size. */
inline juce::Rectangle<int> differenceBounds(const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> box;
    bool any = false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                const juce::Rectangle<int> pixel(x, y, 1, 1);
                box = any ? box.getUnion(pixel) : pixel;
                any = true;
            }
    return box;
}

inline bool sameImage(const juce::Image& a, const juce::Image& b)
{
    return a.getBounds() == b.getBounds() && differenceBounds(a, b).isEmpty();
}

/** Whether some pixel of `area` has exactly this colour. */
inline bool containsColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}

/** A mouse event on `target` at `position` (its own coordinates), as the component receives it;
    with no modifiers it is a release. */
inline juce::MouseEvent mouseAt(juce::Component& target, juce::Point<float> position,
                                juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &target, &target, now, position, now, 1, false);
}

/** Clicks the button as a user would (juce::Button::triggerClick is delivered through the message
    queue) and handles that message before returning. */
inline void click(juce::Button& button)
{
    button.triggerClick();
    pumpFor(5);
}

/** A plain component on the desktop, for children that only work while showing (timers that run
    while visible, keyboard focus). */
class DesktopWindow
{
public:
    DesktopWindow(int width, int height)
    {
        root.setSize(width, height);
        root.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        root.setVisible(true);
    }
    ~DesktopWindow() { root.removeFromDesktop(); }

    juce::Component root;
};

/** Waits until `done` holds while `component` has the keyboard focus. While another window on the
    display holds the system's keyboard (tests side by side on one display take it from each other)
    the component's window asks for it back, as often as it is taken; `take`, where given, runs each
    time the window has it and the component has not the focus (the test's own grab). False if the
    focus never came or `done` never held with it. */
inline bool awaitWithKeyboardFocus(juce::Component& component, const std::function<void()>& take,
                                   const std::function<bool()>& done, int timeoutMs = 5000)
{
    return pumpUntil(
        [&] {
            if (!component.hasKeyboardFocus(true))
            {
                if (auto* peer = component.getPeer(); peer != nullptr && !peer->isFocused())
                    peer->grabFocus();
                else if (take)
                    take();
            }
            return component.hasKeyboardFocus(true) && done();
        },
        timeoutMs);
}

/** Waits until `component` has the keyboard focus (see awaitWithKeyboardFocus). */
inline bool awaitKeyboardFocus(juce::Component& component, const std::function<void()>& take = {}, int timeoutMs = 5000)
{
    return awaitWithKeyboardFocus(
        component, take, [] { return true; }, timeoutMs);
}

/** Sets shared colours for one test and puts their values back at the end. */
class ColourOverride
{
public:
    ColourOverride() = default;
    ColourOverride(std::initializer_list<std::pair<juce::Colour*, juce::Colour>> settings)
    {
        for (const auto& [colour, value] : settings)
            set(*colour, value);
    }
    ~ColourOverride()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            *it->first = it->second;
    }
    void set(juce::Colour& colour, juce::Colour value)
    {
        saved.emplace_back(&colour, colour);
        colour = value;
    }

private:
    std::vector<std::pair<juce::Colour*, juce::Colour>> saved;
};
} // namespace tessaly::test
