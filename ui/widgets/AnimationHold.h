#pragma once
// A still picture of a view (tessaly-snapshot) must not depend on how many frames of its timed
// animations happened to pass before it was taken. While held, the kit's timed animations (the
// attention pulses, the setup form's tracer and glow, the loading spinner, the now-playing bar's
// marquees) keep the frame they were built with, and the chat transcript's clock stands still;
// their timers still run and change nothing. The program never holds them.

namespace AnimationHold
{
namespace detail
{
inline bool& held() noexcept
{
    static bool value = false;
    return value;
}
} // namespace detail

/** Holds (or lets go of) every timed animation of the process. Message thread. */
inline void holdAll(bool hold) noexcept
{
    detail::held() = hold;
}

/** Whether the animations are held. Message thread. */
inline bool isHeld() noexcept
{
    return detail::held();
}
} // namespace AnimationHold
