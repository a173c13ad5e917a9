/*
 * Holds one replaceable time source for the program and reads the wall clock while that source is
 * empty.
 */
#include "chrome/MobileClock.h"

namespace MobileClock
{
namespace
{
Source& installed()
{
    static Source source;
    return source;
}
} // namespace

juce::int64 nowMs()
{
    if (const auto& source = installed())
        return source();
    return juce::Time::currentTimeMillis();
}

void setSource(Source source)
{
    installed() = std::move(source);
}
} // namespace MobileClock
