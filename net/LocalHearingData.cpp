#include "net/LocalHearingData.h"

#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/WorkerStop.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace LocalHearingData
{
namespace
{
struct Answer
{
    bool found = false;
    unsigned after = 0; // the changes told before the walk began
};
void arrived(Answer answer);
Answer walkOnItsThread();

/** What the walks beside the message thread found. The answer is stored by the walk's own thread
    as it ends, so that it is read even before the walk's arrival is handled (the editor built in
    the same turn as the processor that asked for the walk); who waits is guarded by the lock, as
    a walk may be asked for on a host's thread while JUCE's messages, and so the arrivals, run on
    another (FolderWalk::mustWalkBeside). What waits runs where the walk arrives, outside the
    lock. */
struct Walked
{
    std::atomic<bool> known{false}, found{false};
    FolderWalk::InTurn<Answer> walks{walkOnItsThread, arrived};
    std::mutex lock;
    std::vector<std::function<void()>> waiting;                              // for an anonymous profile found
    std::vector<std::function<void(bool)>> whenAnswered;                     // for any answer
    std::atomic<unsigned> changes{0};                                        // told by changed()
    std::vector<std::pair<unsigned, std::function<void(bool)>>> afterChange; // for a walk begun after it
};

Walked& walked()
{
    // Never destroyed: a walk may arrive while the program ends.
    static auto* state = new Walked();
    return *state;
}

Answer walkOnItsThread()
{
    const auto after = walked().changes.load();
    const bool found = anonymousProfilePresent();
    // A walk the quit stopped is partial: it answers nothing.
    if (!WorkerStop::requested())
    {
        auto& state = walked();
        state.found.store(found);
        state.known.store(true);
    }
    return {found, after};
}

void arrived(Answer answer)
{
    const bool found = answer.found;
    auto& state = walked();
    std::vector<std::function<void()>> waiting;
    std::vector<std::function<void(bool)>> answered;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        // Those who told of a change hear only a walk that began after it.
        for (auto it = state.afterChange.begin(); it != state.afterChange.end();)
            if (it->first <= answer.after)
            {
                answered.push_back(std::move(it->second));
                it = state.afterChange.erase(it);
            }
            else
                ++it;
        if (found)
            waiting = std::move(state.waiting);
        // None was there when they asked, unless a walk asked for since finds one.
        if (found || !state.walks.isWalking())
            state.waiting.clear();
        for (auto& then : state.whenAnswered)
            answered.push_back(std::move(then));
        state.whenAnswered.clear();
    }
    for (auto& then : waiting)
        then();
    const bool present = found || savedTestPresent();
    for (auto& then : answered)
        then(present);
}
} // namespace

bool savedTestPresent()
{
    // One folder, the saved tests directly in it; the listing ends at the first one.
    bool found = false;
    FolderWalk::Budget budget(FolderWalk::standardEntries, FolderWalk::standardTimeMs, 0, [&found] { return found; });
    (void) FolderWalk::eachFile(PathConstants::TessalyData::testsDirFile(), "*.json", budget, FolderWalk::Links::stay,
                                [&found](const juce::File&, const struct stat*) { found = true; });
    return found;
}

bool anonymousProfilePresent()
{
    // The walk ends at the first one found. JUCE's wildcards have no character classes: "[" and
    // "]" are matched literally.
    bool found = false;
    auto budget = FolderWalk::Budget::standard([&found] { return found; });
    (void) FolderWalk::eachFile(PathConstants::getSharedDirectory().getChildFile("lib/profile"), "*[id=anon-*].csv",
                                budget, FolderWalk::Links::followOnce,
                                [&found](const juce::File&, const struct stat*) { found = true; });
    return found;
}

bool presentOrLater(std::function<void()> foundLater)
{
    if (savedTestPresent())
        return true;
    auto& state = walked();
    const bool found = state.found.load();
    if (!found && foundLater)
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        state.waiting.push_back(std::move(foundLater));
    }
    state.walks.ask();
    return found;
}

void walkAhead()
{
    auto& state = walked();
    if (!state.known.load() && !state.walks.isWalking())
        state.walks.ask();
}

bool known()
{
    return walked().known.load();
}

void whenKnown(std::function<void(bool present)> then)
{
    auto& state = walked();
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        if (!state.known.load())
        {
            state.whenAnswered.push_back(std::move(then));
            if (!state.walks.isWalking())
                state.walks.ask();
            return;
        }
    }
    then(state.found.load() || savedTestPresent());
}

void changed(std::function<void(bool present)> then)
{
    auto& state = walked();
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        state.afterChange.emplace_back(++state.changes, std::move(then));
    }
    state.walks.ask();
}

void forget()
{
    auto& state = walked();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.afterChange.clear();
    state.known.store(false);
    state.found.store(false);
    state.waiting.clear();
    state.whenAnswered.clear();
}
} // namespace LocalHearingData
