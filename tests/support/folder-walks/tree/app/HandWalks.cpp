// Walks made by hand around the one walk's listings of one folder, each of a form the check
// refuses: recursion direct, mutual, in a named lambda, in a generic lambda handed itself, through
// another object, in a walk's visit, and an explicit stack of folders.
#include "common/FolderWalk.h"

#include <functional>
#include <vector>

namespace fw = FolderWalk;

// Works depth first: the subfolders are finished before the folder's own CSV files are added. A
// root holding a.csv and a folder sub with b.csv leaves b.csv before a.csv in out. A folder with
// no subfolders skips the loop, which ends the recursion.
void intoEach(const juce::File& folder, FolderWalk::Budget& budget, juce::Array<juce::File>& out)
{
    auto listing = FolderWalk::Budget::oneFolderWithin(budget);
    for (const auto& child : FolderWalk::folders(folder, "*", listing))
        intoEach(child, budget, out);
    out.addArray(FolderWalk::files(folder, "*.csv", listing));
}

// Declared ahead because the two functions call each other: intoChildren does the listing, and
// intoOthers only hands the folder back to it.
void intoOthers(const juce::File& folder, FolderWalk::Budget& budget);

void intoChildren(const juce::File& folder, FolderWalk::Budget& budget)
{
    auto listing = FolderWalk::Budget::oneFolderWithin(budget);
    for (const auto& child : fw::folders(folder, "*", listing))
        intoOthers(child, budget);
}

void intoOthers(const juce::File& folder, FolderWalk::Budget& budget)
{
    intoChildren(folder, budget);
}

void inLambdas(const juce::File& root, FolderWalk::Budget& budget)
{
    // The type is spelt out because an auto variable cannot be used in its own initialiser. visit
    // is captured by reference, which holds good because the calls are made before inLambdas
    // returns.
    std::function<void(const juce::File&)> visit = [&visit, &budget](const juce::File& folder) {
        auto listing = FolderWalk::Budget::oneFolderWithin(budget);
        for (const auto& child : FolderWalk::folders(folder, "*", listing))
            visit(child);
    };
    visit(root);

    // The lambda has no name for itself inside its body, so it is passed in as self. The return
    // type has to be written, since it could not yet be deduced at the recursive call.
    auto generic = [&budget](auto& self, const juce::File& folder) -> void {
        auto listing = FolderWalk::Budget::oneFolderWithin(budget);
        for (const auto& child : FolderWalk::folders(folder, "*", listing))
            self(self, child);
    };
    generic(generic, root);
}

struct FolderNode
{
    juce::File folder;
    void expand(FolderWalk::Budget& budget)
    {
        auto listing = FolderWalk::Budget::oneFolderWithin(budget);
        for (const auto& sub : FolderWalk::folders(folder, "*", listing))
            FolderNode{sub}.expand(budget);
    }
};

void inAVisit(const juce::File& folder, FolderWalk::Budget& budget)
{
    auto listing = FolderWalk::Budget::oneFolderWithin(budget);
    (void) FolderWalk::walk(folder, listing, [&](const FolderWalk::Entry& entry) {
        if (S_ISDIR(entry.info.st_mode))
            inAVisit(entry.file, budget);
    });
}

void stackOfFolders(const juce::File& top, FolderWalk::Budget& budget)
{
    std::vector<juce::File> stack{top};
    while (!stack.empty())
    {
        // Copied, not referenced, since pop_back destroys the element. The last folder pushed is
        // taken first: with children A and B pushed in that order, B is listed before A.
        const auto next = stack.back();
        stack.pop_back();
        auto listing = FolderWalk::Budget::oneFolderWithin(budget);
        for (const auto& child : FolderWalk::folders(next, "*", listing))
            stack.push_back(child);
    }
}

namespace unqualified
{
using namespace FolderWalk;

void deeper(const juce::File& folder, Budget& budget)
{
    auto listing = Budget::oneFolderWithin(budget);
    for (const auto& child : folders(folder, "*", listing))
        deeper(child, budget);
}
} // namespace unqualified
