/*
 * Holds one replaceable clock for the program and turns the difference of two readings into a
 * phase.
 */
#include "ui/backgrounds/BackgroundClock.h"

#include <cmath>

namespace BackgroundClock
{
namespace
{
Source& installed()
{
    static Source source;
    return source;
}
} // namespace

juce::uint32 nowMs()
{
    const auto& source = installed();
    return source ? source() : juce::Time::getMillisecondCounter();
}

void setSource(Source source)
{
    installed() = std::move(source);
}

float phaseMinutes(juce::uint32 startMs, juce::uint32 now) noexcept
{
    const auto elapsed = static_cast<float>(static_cast<juce::uint32>(now - startMs));
    // For example, 90,000 ms give 1.5, and 101 minutes come back as 1.
    return std::fmod(elapsed / 1000.0f / 60.0f, 100.0f);
}
} // namespace BackgroundClock
