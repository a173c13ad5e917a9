/*
 * Tells a running job whether it must stop, by combining scopes chained per thread with one
 * process-wide deadline for the quit. Scope objects link themselves in when made and restore the
 * previous one when destroyed, so each must end on the thread that made it, in reverse order. The
 * deadline is a lock-free atomic; the registry of kept work takes a mutex, because its entries may
 * be added, changed and removed from different threads.
 */
#include "common/WorkerStop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <vector>

namespace WorkerStop
{
namespace
{
thread_local const Scope* innermost = nullptr;
thread_local int keptDepth = 0;
thread_local const char* queuingKept = nullptr;
thread_local const KeptScope* innermostKept = nullptr;

// The end of the quit's finishing time, in steady-clock nanoseconds; 0 outside a quit. The quit and
// its finishing time are this one value, so that nobody ever sees the one without the other.
std::atomic<std::int64_t> finishingEndsAt{0};

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Alive
{
    // Identifies the entry and gives access to its text; it cannot dangle, since the destructor of
    // Kept removes the entry under the lock before the members go.
    const Kept* work;
    Keeping keeping;
    juce::String why;
};

struct KeptRegistry
{
    std::mutex lock;
    std::vector<Alive> alive; // in the order made
};

KeptRegistry& registry()
{
    // Never destroyed: kept work may still end on its own thread while the process exits.
    static auto* instance = new KeptRegistry();
    return *instance;
}
}

Scope::Scope(std::function<bool()> checkToUse) : check(std::move(checkToUse)), outer(innermost)
{
    innermost = this;
}

Scope::~Scope()
{
    innermost = outer;
}

bool requested()
{
    if (innermost == nullptr)
        return false;
    // Loaded once, so that both decisions below judge the same deadline even if another thread
    // moves or clears it meanwhile. After beginQuit(5000) an ordinary job gets true at once, a
    // kept one 5 s later.
    const auto endsAt = finishingEndsAt.load();
    const bool asked = endsAt != 0 || (innermost->check != nullptr && innermost->check());
    if (!asked)
        return false;
    // Kept work is asked only once the finishing time is over (at once outside a quit).
    return keptDepth == 0 || endsAt == 0 || nowNs() >= endsAt;
}

Kept::Kept(juce::String whatIn, Keeping keeping, juce::String whyNotKept) : what(std::move(whatIn))
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.alive.push_back({this, keeping, std::move(whyNotKept)});
}

Kept::~Kept()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.alive.erase(std::remove_if(r.alive.begin(), r.alive.end(), [this](const Alive& a) { return a.work == this; }),
                  r.alive.end());
}

void Kept::setKeeping(Keeping now, const juce::String& why)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    for (auto& a : r.alive)
        if (a.work == this)
        {
            a.keeping = now;
            a.why = now == Keeping::notKept ? why : juce::String();
        }
}

KeptScope::KeptScope(Kept* workIn) : work(workIn), outer(innermostKept)
{
    ++keptDepth;
    innermostKept = this;
}

KeptScope::~KeptScope()
{
    innermostKept = outer;
    --keptDepth;
}

void setKeeping(Keeping now, const juce::String& why)
{
    // A nested scope that was given no work does not hide the work of one further out.
    for (const auto* scope = innermostKept; scope != nullptr; scope = scope->outer)
        if (scope->work != nullptr)
        {
            scope->work->setKeeping(now, why);
            return;
        }
}

KeepQueued::KeepQueued(const char* what) : outer(queuingKept)
{
    queuingKept = what;
}

KeepQueued::~KeepQueued()
{
    queuingKept = outer;
}

const char* keptBeingQueued()
{
    return queuingKept;
}

void beginQuit(int finishMs)
{
    std::int64_t none = 0;
    // The floor of 1 keeps 0 free to mean "no quit". Widening comes before multiplying, as 5000 ms
    // is already 5,000,000,000 ns, too much for a 32-bit int.
    const auto endsAt =
        juce::jmax<std::int64_t>(1, nowNs() + static_cast<std::int64_t>(juce::jmax(0, finishMs)) * 1000000);
    finishingEndsAt.compare_exchange_strong(none, endsAt); // the first call counts
}

bool quitting()
{
    return finishingEndsAt.load() != 0;
}

bool finishingTimeOver()
{
    const auto endsAt = finishingEndsAt.load();
    return endsAt != 0 && nowNs() >= endsAt;
}

int finishingMsLeft()
{
    const auto endsAt = finishingEndsAt.load();
    if (endsAt == 0)
        return 0;
    // Division drops the fraction, so 0 can be returned up to a millisecond before
    // finishingTimeOver() turns true.
    return static_cast<int>(
        juce::jlimit<std::int64_t>(0, std::numeric_limits<int>::max(), (endsAt - nowNs()) / 1000000));
}

void endFinishingNow()
{
    auto endsAt = finishingEndsAt.load();
    const auto now = juce::jmax<std::int64_t>(1, nowNs());
    // A failed exchange reloads endsAt and the conditions run again, so a quit ended meanwhile
    // stays ended and a deadline already past is not moved.
    while (endsAt != 0 && endsAt > now && !finishingEndsAt.compare_exchange_weak(endsAt, now))
    {
    }
}

void extendFinishing(int ms)
{
    auto endsAt = finishingEndsAt.load();
    const auto later = nowNs() + static_cast<std::int64_t>(juce::jmax(0, ms)) * 1000000;
    // The new end replaces the old one rather than adding to it: with 2 s left, 5000 gives 5 s,
    // not 7.
    while (endsAt != 0 && !finishingEndsAt.compare_exchange_weak(endsAt, later))
    {
    }
}

int keptCount()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<int>(r.alive.size());
}

juce::StringArray keptNow()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    juce::StringArray what;
    for (const auto& a : r.alive)
        what.addIfNotAlreadyThere(a.work->what);
    return what;
}

std::vector<KeptWork> keptWork()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    std::vector<KeptWork> work;
    const auto rank = [](Keeping k) { return k == Keeping::notKept ? 2 : k == Keeping::pending ? 1 : 0; };
    for (const auto& a : r.alive)
    {
        auto found = std::find_if(work.begin(), work.end(), [&](const KeptWork& w) { return w.what == a.work->what; });
        if (found == work.end())
        {
            work.push_back({a.work->what, a.keeping, a.why});
            continue;
        }
        // Strictly greater, so among equals the first reason stays: kept, notKept "a", notKept "b"
        // under one key give notKept with "a".
        if (rank(a.keeping) > rank(found->keeping))
        {
            found->keeping = a.keeping;
            found->why = a.why;
        }
    }
    return work;
}

void endQuit()
{
    // Back at 0, the exchange in beginQuit can succeed again for a later quit.
    finishingEndsAt.store(0);
}
}
