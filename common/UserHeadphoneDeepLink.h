#pragma once
// The user-headphone link: a headphone of the listener's account, named by its UUID, to be used
// by the next hearing-test setup. Whatever receives such a link calls handler() with the UUID
// when one is installed (the onboarding view installs it for its lifetime), or leaves the UUID in
// pendingUuid() for the next onboarding view to take. launcher() is the slot through which the
// top-level editor can be asked to bring the onboarding view forward. Message thread only.

#include <juce_core/juce_core.h>

#include <functional>

namespace UserHeadphoneDeepLink::detail
{
inline std::function<void(const juce::String&)>& handler()
{
    static std::function<void(const juce::String&)> installed;
    return installed;
}

/** A UUID that waits for a sign-in or for an onboarding view. */
inline juce::String& pendingUuid()
{
    static juce::String uuid;
    return uuid;
}

inline std::function<void()>& launcher()
{
    static std::function<void()> installed;
    return installed;
}
} // namespace UserHeadphoneDeepLink::detail
