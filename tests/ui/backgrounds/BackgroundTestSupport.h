#pragma once
// Helpers of the background tests: a clock the test moves by hand, backgrounds built at a chosen
// phase, and paints into images (also with an origin offset, so that shapes drawn outside the
// component's bounds can be probed).

#include "tests/ui/KitTestSupport.h"
#include "ui/backgrounds/AnimatedBackground.h"
#include "ui/backgrounds/BackgroundClock.h"
#include "ui/backgrounds/BackgroundStyles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <typeinfo>

namespace tessaly::test
{
/** The background parameters of the main tree: "backgroundStyle" with one choice per style and
    "bgAnimationPaused". */
inline juce::AudioProcessorValueTreeState::ParameterLayout backgroundParameters()
{
    juce::StringArray names;
    for (int i = 0; i < BackgroundStyles::count; ++i)
        names.add("Style " + juce::String(i));
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"backgroundStyle", 1}, "Background Style",
                                                            names, 0));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"bgAnimationPaused", 1},
                                                          "Background Animation Paused", true));
    return layout;
}

/** Whether the component is exactly of class T. */
template <typename T>
bool is(juce::Component& c)
{
    return typeid(c) == typeid(T);
}

/** The backgrounds' clock, moved by the test; the system counter comes back at the end. */
class ManualClock
{
public:
    juce::uint32 now = 10000000;

    void advanceMs(juce::uint32 ms) noexcept { now += ms; }
    void advanceMinutes(float minutes) { now += (juce::uint32) std::lround(minutes * 60000.0f); }

private:
    BackgroundClock::ScopedSource scope{[this] { return now; }};
};

/** A running style built `minutes` before the clock's present time and ticked once, so it shows
    that phase (and keeps showing it while the clock stands). */
inline std::unique_ptr<juce::Component> styleAtPhase(int style, float minutes, ManualClock& clock, int width,
                                                     int height)
{
    const auto age = (juce::uint32) std::lround(minutes * 60000.0f);
    clock.now -= age;
    auto background = BackgroundStyles::create(static_cast<BackgroundStyle>(style), false);
    clock.now += age;
    background->setSize(width, height);
    if (auto* animated = dynamic_cast<AnimatedBackground*>(background.get()))
        animated->timerCallback();
    return background;
}

/** The component's own paint (no children, no clip to its bounds) into a transparent image,
    with the component's origin at (originX, originY) of the image. */
inline juce::Image paintWithOrigin(juce::Component& component, int imageWidth, int imageHeight, int originX,
                                   int originY)
{
    return paintInto(imageWidth, imageHeight, [&](juce::Graphics& g) {
        g.setOrigin(originX, originY);
        component.paint(g);
    });
}

/** The component's own paint at its size. */
inline juce::Image paintOf(juce::Component& component)
{
    return paintWithOrigin(component, std::max(1, component.getWidth()), std::max(1, component.getHeight()), 0, 0);
}
} // namespace tessaly::test
