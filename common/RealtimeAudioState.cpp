/*
 * Shares one atomic between threads: a reader of a new state also sees what its setter wrote
 * before.
 */
#include "common/RealtimeAudioState.h"

#include <atomic>

namespace RealtimeAudioState
{
namespace
{
std::atomic<State> state{State::notAsked};
}

State current() noexcept
{
    return state.load(std::memory_order_acquire);
}

void set(State newState) noexcept
{
    state.store(newState, std::memory_order_release);
}
} // namespace RealtimeAudioState
