#include "net/LocalHearingData.h"

#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/WorkerStop.h"

#include <atomic>
#include <vector>

namespace LocalHearingData
{
namespace
{
/** What the walks beside the message thread found. The answer is stored by the walk's own thread
    as it ends, so that the message thread reads it even before the walk's arrival is handled
    there (the editor built in the same turn as the processor that asked for the walk); the rest
    is the message thread's only. */
struct Walked
{
    std::atomic<bool> known{false}, found{false};
    bool walking = false, again = false;
    std::vector<std::function<void()>> waiting;          // for an anonymous profile found
    std::vector<std::function<void(bool)>> whenAnswered; // for any answer
};

Walked& walked()
{
    // Never destroyed: a walk may arrive while the program ends.
    static auto* state = new Walked();
    return *state;
}

void arrived(bool found);

bool walkOnItsThread()
{
    const bool found = anonymousProfilePresent();
    // A walk the quit stopped is partial: it answers nothing.
    if (!WorkerStop::requested())
    {
        auto& state = walked();
        state.found.store(found);
        state.known.store(true);
    }
    return found;
}

void walkBeside()
{
    auto& state = walked();
    if (state.walking)
        state.again = true; // the walk under way may have begun before what is asked about
    else
        state.walking = FolderWalk::beside<bool>(walkOnItsThread, arrived);
}

void arrived(bool found)
{
    auto& state = walked();
    state.walking = false;
    if (found)
    {
        auto waiting = std::move(state.waiting);
        state.waiting.clear();
        for (auto& then : waiting)
            then();
    }
    auto answered = std::move(state.whenAnswered);
    state.whenAnswered.clear();
    const bool present = found || savedTestPresent();
    for (auto& then : answered)
        then(present);
    if (state.again)
    {
        state.again = false;
        walkBeside();
    }
    else if (!found)
        state.waiting.clear();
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
        state.waiting.push_back(std::move(foundLater));
    walkBeside();
    return found;
}

void walkAhead()
{
    auto& state = walked();
    if (!state.known.load() && !state.walking)
        walkBeside();
}

bool known()
{
    return walked().known.load();
}

void whenKnown(std::function<void(bool present)> then)
{
    auto& state = walked();
    if (state.known.load())
    {
        then(state.found.load() || savedTestPresent());
        return;
    }
    state.whenAnswered.push_back(std::move(then));
    if (!state.walking)
        walkBeside();
}

void forget()
{
    auto& state = walked();
    state.known.store(false);
    state.found.store(false);
    state.waiting.clear();
    state.whenAnswered.clear();
}
} // namespace LocalHearingData
