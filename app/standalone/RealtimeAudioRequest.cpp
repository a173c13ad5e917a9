/*
 * Gets real-time scheduling for the thread that calls the audio back, and keeps the answer where
 * other threads can read it. The audio thread stores its id and a flag, a timer on the message
 * thread finds them, and a detached thread then makes the system calls that may take long. What
 * that thread needs lives in Shared, held jointly by it and the request object, so either may end
 * first. Shared::ask tries the process limit, then the real-time kit, then a short slice, and
 * records the outcome.
 */
#include "app/standalone/RealtimeAudioRequest.h"

#include "common/DetachedThread.h"
#include "common/ThreadPriority.h"
#include "common/linux/RealtimeKit.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Time between two looks for a published id. The timer runs only from a device start until that
// start's thread is handled.
constexpr int lookIntervalMs = 50;

// Gives the soft limit, the one the kernel checks, as text for a refusal's detail; "?" when it
// cannot be read.
std::string limitText(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return "?";
    return limit.rlim_cur == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit.rlim_cur);
}

/** Lowers RLIMIT_RTTIME to at most maxUsec (soft and hard); an existing lower limit stays. */
void limitRealtimeCpu(long long maxUsec)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return;
    const auto most = static_cast<rlim_t>(maxUsec);
    // The hard limit comes down first and the soft one then follows it, since a soft limit above
    // the hard one is refused. With maxUsec 200000, unlimited/unlimited becomes 200000/200000,
    // while a soft limit of 150000 under an unlimited hard one stays 150000. Without privileges
    // the process cannot raise the hard limit again.
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > most)
        limit.rlim_max = most;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_RTTIME, &limit);
}

RealtimeAudioRequest::Attempt askProcessLimit(long long tid, int priority)
{
    rlimit limit{};
    int asked = priority;
    // A limit of 5 turns a wanted 10 into 5, which the kernel can grant where 10 would fail. A
    // limit of 0 leaves 10 as it is: the call can then succeed only by privilege, which the limit
    // does not bind.
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        asked = std::min(priority, static_cast<int>(limit.rlim_cur));
    sched_param parameters{};
    parameters.sched_priority = asked;
    if (sched_setscheduler(static_cast<pid_t>(tid), SCHED_FIFO | SCHED_RESET_ON_FORK, &parameters) == 0)
        return {true, "SCHED_FIFO " + std::to_string(asked) + " (process limit)"};
    // Kept at once, because building the strings below may change errno.
    const int failure = errno;
    return {false, "process limit: " + std::string(std::strerror(failure)) + " (RLIMIT_RTPRIO "
                       + limitText(RLIMIT_RTPRIO) + ")"};
}

RealtimeAudioRequest::Attempt askRealtimeKit(long long pid, long long tid, int priority)
{
    const auto address = RealtimeKit::systemBusAddress();
    const auto answer = RealtimeKit::makeThreadRealtime(address, pid, tid, priority);
    if (answer.granted)
        return {true, "SCHED_RR " + std::to_string(answer.priority) + " (rtkit)"};
    return {false, "rtkit: " + answer.error};
}

RealtimeAudioRequest::Attempt askShortSlice(long long tid, long long sliceUsec)
{
    std::string reason;
    if (ThreadPriority::setSlice(static_cast<long>(tid), sliceUsec, reason))
        return {true, {}};
    return {false, reason};
}
} // namespace

// The part that outlives the request object while a request runs. The busy flag lets one ask() run
// at a time; state is atomic and detail has its own lock, as both are read from other threads
// meanwhile.
struct RealtimeAudioRequest::Shared
{
    /** The device's other threads that carry its audio: those of this process with the audio
        thread's name (the sound server's connection, SoundServerDevices). */
    std::vector<long long> deviceThreadsBeside(long long audioTid) const
    {
        std::vector<long long> tids;
        const auto threads = platform.threads ? platform.threads() : ThreadPriority::threadsOfThisProcess();
        const long long mainTid = static_cast<long long>(getpid());
        std::string name, processName;
        // Both names are gathered over the whole list before anything is matched, since the audio
        // thread may be listed after its companions. If it is not listed at all, its name stays
        // empty and no companions are returned.
        for (const auto& thread : threads)
        {
            if (thread.tid == audioTid)
                name = thread.name;
            if (thread.tid == mainTid)
                processName = thread.name;
        }
        // Only a name the device gave its threads: an unnamed thread carries the process's name, as
        // the main thread and every other unnamed thread do.
        if (name.empty() || name == processName)
            return tids;
        for (const auto& thread : threads)
            if (thread.name == name && thread.tid != audioTid && thread.tid != mainTid)
                tids.push_back(thread.tid);
        return tids;
    }

    /** The audio thread's short slice and the device's other threads': what it says of them. */
    std::string shortenSlices(long long audioTid, const std::vector<long long>& device)
    {
        // The audio thread goes first, so its refusal is the one reported when several threads are
        // refused. With two companions and all granted, the text reads "slice 500 us: 3 of 3
        // threads (the audio thread, 2 more of the device)".
        std::vector<long long> tids{audioTid};
        tids.insert(tids.end(), device.begin(), device.end());
        int given = 0;
        std::string refusal;
        for (const auto tid : tids)
        {
            const auto attempt = platform.shortSlice(tid, shortSliceUsec);
            if (attempt.granted)
                ++given;
            else if (refusal.empty())
                refusal = attempt.detail;
        }
        auto text = "slice " + std::to_string(shortSliceUsec) + " us: " + std::to_string(given) + " of "
                    + std::to_string(tids.size()) + " threads (the audio thread"
                    + (device.empty() ? ")" : ", " + std::to_string(device.size()) + " more of the device)");
        if (!refusal.empty())
            text += ", refused: " + refusal;
        return text;
    }

    Platform platform;
    std::ostream* log = nullptr;
    std::atomic<RealtimeAudioState::State> state{RealtimeAudioState::State::notAsked};
    std::atomic<bool> busy{false};
    std::atomic<bool> refusalLogged{false};
    mutable std::mutex detailLock;
    std::string detail;

    void ask(long long tid)
    {
        state.store(RealtimeAudioState::State::asking);
        RealtimeAudioState::set(RealtimeAudioState::State::asking);
        // Must come before both ways of asking, so that no thread becomes real-time while its CPU
        // time is still unlimited.
        limitRealtimeCpu(realtimeCpuLimitUsec);
        const auto device = deviceThreadsBeside(tid);
        // An empty function counts as a refusal without a reason, so a Platform may leave out any
        // of the ways.
        Attempt outcome = platform.processLimit ? platform.processLimit(tid, wantedPriority) : Attempt{};
        bool byKit = false;
        if (!outcome.granted && platform.realtimeKit)
        {
            auto kit = platform.realtimeKit(static_cast<long long>(getpid()), tid, wantedPriority);
            byKit = kit.granted;
            if (kit.granted)
                outcome = std::move(kit);
            else
                outcome.detail += "; " + kit.detail;
        }
        if (outcome.granted && !device.empty())
        {
            // The device's other threads the same way, so that its input is not left behind.
            int given = 0;
            // byKit picks the way that has just worked for the audio thread, so the function
            // called here is not empty. A companion's refusal only lowers the count; the audio
            // thread's grant stands.
            for (const auto other : device)
                if ((byKit ? platform.realtimeKit(static_cast<long long>(getpid()), other, wantedPriority)
                           : platform.processLimit(other, wantedPriority))
                        .granted)
                    ++given;
            outcome.detail +=
                "; " + std::to_string(given) + " of " + std::to_string(device.size()) + " more of the device's threads";
        }
        if (!outcome.granted && platform.shortSlice)
            outcome.detail += "; " + shortenSlices(tid, device);
        {
            // The detail is written before the state, so whoever sees granted or refused already
            // finds the text that belongs to it.
            const std::lock_guard<std::mutex> guard(detailLock);
            detail = outcome.detail;
        }
        const auto result = outcome.granted ? RealtimeAudioState::State::granted : RealtimeAudioState::State::refused;
        state.store(result);
        RealtimeAudioState::set(result);
        // The flag is only taken on a refusal, so an earlier grant does not use up the one log
        // line.
        if (!outcome.granted && !refusalLogged.exchange(true))
        {
            auto& out = log != nullptr ? *log : std::cerr;
            out << refusedLogLine << " (" << outcome.detail << ")" << std::endl;
        }
    }
};

RealtimeAudioRequest::Platform RealtimeAudioRequest::Platform::system()
{
    // The empty last member makes deviceThreadsBeside read the real thread list.
    return {askProcessLimit, askRealtimeKit, askShortSlice, {}};
}

RealtimeAudioRequest::RealtimeAudioRequest(Platform platform, std::ostream* log) : shared(std::make_shared<Shared>())
{
    shared->platform = std::move(platform);
    // Not owned. A request still under way may write to it after this object is gone, so the
    // stream must outlive that too.
    shared->log = log;
}

RealtimeAudioRequest::~RealtimeAudioRequest()
{
    // The update goes before the timer, because its handler would start the timer again.
    cancelPendingUpdate();
    stopTimer();
    // A request under way ends on its own thread: it holds the shared part, not this object.
}

void RealtimeAudioRequest::publish() noexcept
{
    // The kernel's thread id, which the scheduling calls take, not the pthread handle. It is
    // stored before the flag, so a look that sees the flag also sees this id.
    publishedTid.store(static_cast<long long>(syscall(SYS_gettid)), std::memory_order_release);
    published.store(true, std::memory_order_release);
}

void RealtimeAudioRequest::deviceStarting()
{
    // Clearing the flag makes the next callback publish again. The timer is started through the
    // async update, as this may be called on a thread other than the message thread.
    published.store(false, std::memory_order_release);
    triggerAsyncUpdate();
}

void RealtimeAudioRequest::handleAsyncUpdate()
{
    startTimer(lookIntervalMs);
}

void RealtimeAudioRequest::timerCallback()
{
    checkPublished();
}

void RealtimeAudioRequest::checkPublished()
{
    if (!published.load(std::memory_order_acquire))
        return;
    const long long tid = publishedTid.load(std::memory_order_acquire);
    // The device restarted on the thread that was already handled, so nothing is asked again and
    // the looking ends.
    if (tid == handledTid)
    {
        stopTimer();
        return;
    }
    // One request at a time; the next look takes the newer thread.
    if (shared->busy.exchange(true))
        return;
    handledTid = tid;
    stopTimer();
    const bool started = DetachedThread::launch([kept = shared, tid] {
        // Uses only the captured shared part, never this object. Busy is released after the
        // outcome is stored, so two requests cannot mix their results.
        kept->ask(tid);
        kept->busy.store(false);
    });
    // Undoes the three steps above. With handledTid left at tid, the next look would take the
    // thread for handled and stop; with busy left set, no later request could start.
    if (!started)
    {
        shared->busy.store(false);
        handledTid = 0;
        startTimer(lookIntervalMs);
    }
}

RealtimeAudioState::State RealtimeAudioRequest::state() const noexcept
{
    return shared->state.load();
}

std::string RealtimeAudioRequest::detail() const
{
    const std::lock_guard<std::mutex> guard(shared->detailLock);
    return shared->detail;
}
