#include "common/WorkerStop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace WorkerStop
{
namespace
{
thread_local const Scope* innermost = nullptr;
thread_local int keptDepth = 0;
thread_local const char* queuingKept = nullptr;

std::atomic<bool> quitBegun{false};
// The end of the quit's finishing time, in steady-clock nanoseconds.
std::atomic<std::int64_t> finishingEndsAt{0};

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct KeptRegistry
{
    std::mutex lock;
    std::vector<const Kept*> alive; // in the order made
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
    const bool asked = quitBegun.load() || (innermost->check != nullptr && innermost->check());
    if (!asked)
        return false;
    // Kept work is asked only once the finishing time is over (at once outside a quit).
    return keptDepth == 0 || finishingTimeOver() || !quitBegun.load();
}

Kept::Kept(juce::String whatIn) : what(std::move(whatIn))
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.alive.push_back(this);
}

Kept::~Kept()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.alive.erase(std::remove(r.alive.begin(), r.alive.end(), this), r.alive.end());
}

KeptScope::KeptScope()
{
    ++keptDepth;
}

KeptScope::~KeptScope()
{
    --keptDepth;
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
    bool expected = false;
    if (!quitBegun.compare_exchange_strong(expected, true))
        return;
    finishingEndsAt.store(nowNs() + static_cast<std::int64_t>(juce::jmax(0, finishMs)) * 1000000);
}

bool quitting()
{
    return quitBegun.load();
}

bool finishingTimeOver()
{
    return quitBegun.load() && nowNs() >= finishingEndsAt.load();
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
    for (const auto* kept : r.alive)
        what.addIfNotAlreadyThere(kept->what);
    return what;
}

void endQuit()
{
    quitBegun.store(false);
    finishingEndsAt.store(0);
}
}
