/*
 * Records callbacks in atomics on the driver's thread and judges from another thread whether they
 * still come, by combining the silence since the last one with the recorded thread's state. Every
 * time is passed in, so all callers must use one clock. After a start, nothing counts as stalled
 * or ended until a callback has stored its thread id.
 */
#include "app/standalone/CallbackThreadWatch.h"

#include "common/ThreadPriority.h"

#include <juce_core/juce_core.h>

#include <sys/syscall.h>
#include <unistd.h>

void CallbackThreadWatch::starting(double nowMs) noexcept
{
    thread.store(0, std::memory_order_relaxed);
    last.store(nowMs, std::memory_order_relaxed);
    start.store(nowMs, std::memory_order_relaxed);
    // Stored last, with release: a callback that sees the flag stores its id after the zero above,
    // which therefore cannot wipe it out.
    takeThread.store(true, std::memory_order_release);
}

void CallbackThreadWatch::callback(double nowMs) noexcept
{
    if (takeThread.load(std::memory_order_acquire))
    {
        takeThread.store(false, std::memory_order_relaxed);
        thread.store(static_cast<int>(::syscall(SYS_gettid)), std::memory_order_relaxed);
    }
    last.store(nowMs, std::memory_order_relaxed);
    inside.store(true, std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_relaxed);
}

CallbackThreadWatch::ThreadState CallbackThreadWatch::threadState() const
{
    const int tid = thread.load(std::memory_order_relaxed);
    return tid > 0 ? stateOf(tid) : ThreadState::unknown;
}

CallbackThreadWatch::ThreadState CallbackThreadWatch::stateOf(int tid)
{
    const auto thread = ThreadPriority::readThread(tid);
    if (thread.tid == 0)
        return ThreadState::ended;
    switch (thread.state)
    {
        case 'R': return ThreadState::running;
        case 'S':
        case 'T':
        case 't': return ThreadState::waiting;
        case 'D': return ThreadState::paging;
        default: return ThreadState::ended; // Z, X: gone
    }
}

bool CallbackThreadWatch::isStalled(double nowMs, double stallMs, double judgedFromMs, double waitMs) const
{
    // With the last callback at 1000, judgedFromMs 5000 and now 5200, the silence is 200 ms, not
    // 4200.
    const double silentMs = nowMs - juce::jmax(lastMs(), judgedFromMs);
    if (!calledBack() || inside.load(std::memory_order_relaxed) || silentMs <= stallMs)
        return false;
    const auto state = threadState();
    // At limits of 250 and 2500 ms, a silence of 1000 ms condemns an ended thread but not a
    // waiting one.
    return state == ThreadState::ended || (state == ThreadState::waiting && silentMs > waitMs);
}

bool CallbackThreadWatch::hasEnded(double nowMs) const
{
    // A driver thread ends only when it can no longer deliver (its device failed): at once.
    return calledBack() && nowMs - lastMs() > endedMs && threadState() == ThreadState::ended;
}

double CallbackThreadWatch::stallMsFor(double sampleRate, int blockSize) noexcept
{
    const double blockMs = sampleRate > 0.0 && blockSize > 0 ? 1000.0 * blockSize / sampleRate : 0.0;
    // 4096 samples at 48000 Hz last about 85 ms, giving 683 ms; 512 samples, or an unknown rate or
    // size, give 250.
    return juce::jmax(250.0, 8.0 * blockMs);
}
