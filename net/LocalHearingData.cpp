#include "net/LocalHearingData.h"

#include "common/FolderWalk.h"
#include "common/PathConstants.h"

#include <vector>

namespace LocalHearingData
{
namespace
{
/** What the walks beside the message thread found. Message thread only: they arrive there. */
struct Walked
{
    bool found = false; // by the last walk that arrived
    bool walking = false, again = false;
    std::vector<std::function<void()>> waiting;
};

Walked& walked()
{
    // Never destroyed: a walk may arrive while the program ends.
    static auto* state = new Walked();
    return *state;
}

void arrived(bool found);

void walkBeside()
{
    auto& state = walked();
    if (state.walking)
        state.again = true; // the walk under way may have begun before what is asked about
    else
        state.walking = FolderWalk::beside<bool>(anonymousProfilePresent, arrived);
}

void arrived(bool found)
{
    auto& state = walked();
    state.walking = false;
    state.found = found;
    if (found)
    {
        auto waiting = std::move(state.waiting);
        state.waiting.clear();
        for (auto& then : waiting)
            then();
    }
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
    const bool found = state.found;
    if (!found && foundLater)
        state.waiting.push_back(std::move(foundLater));
    walkBeside();
    return found;
}

void forget()
{
    auto& state = walked();
    state.found = false;
    state.waiting.clear();
}
} // namespace LocalHearingData
