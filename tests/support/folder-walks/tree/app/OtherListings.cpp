// Listings of a folder that lie outside the names of the C library's and JUCE's listings, and
// walks by hand in forms a call graph of free functions misses: std::filesystem's removal and copy
// of a tree and its test for an empty folder, wordexp and getdirentries, the system call by a
// number held in a variable or cast, a listing looked up by its name, another program that lists
// (a command line, an argument list), a work list read by its index or taken from its front, a
// call operator, a constructor that makes its children, a macro that lists, a lister three calls
// below the recursion, and a walk that goes on folder by folder from callbacks.
#include "common/FolderWalk.h"

#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
#include <wordexp.h>

namespace files = std::filesystem;

void treesOfTheStandardLibrary(const files::path& folder, const files::path& copy)
{
    files::remove_all(folder);
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
    files::copy(folder, copy);
    (void) std::filesystem::is_empty(folder);
}

long byOtherNames(int fd, char* buffer, unsigned size, const char* pattern)
{
    wordexp_t words;
    wordexp(pattern, &words, 0);
    off_t base = 0;
    (void) getdirentries(fd, buffer, size, &base);
    constexpr long listing = 217;
    (void) syscall(listing, fd, buffer, size);
    (void) dlsym(RTLD_DEFAULT, "readdir64");
    return syscall(static_cast<long>(217), fd, buffer, size);
}

void byAnotherProgram(const juce::File& folder)
{
    juce::ChildProcess find;
    find.start(juce::StringArray{"find", folder.getFullPathName(), "-name", "*.csv"});
    FILE* listed = popen("ls -R ~/Music", "r");
    pclose(listed);
}

void workLists(const juce::File& root, juce::Array<juce::File>& all)
{
    all.add(root);
    for (int i = 0; i < all.size(); ++i)
        all.addArray(FolderWalk::foldersIn(all[i]));

    juce::Array<juce::File> queue{root};
    while (!queue.isEmpty())
    {
        const auto next = queue.removeAndReturn(0);
        queue.addArray(FolderWalk::foldersIn(next));
    }
}

struct EachFolder
{
    void operator()(const juce::File& folder)
    {
        for (const auto& child : FolderWalk::foldersIn(folder))
            (*this)(child);
    }
};

struct FolderTree
{
    explicit FolderTree(const juce::File& folder)
    {
        for (const auto& child : FolderWalk::foldersIn(folder))
            children.emplace_back(child);
    }
    std::vector<FolderTree> children;
};

struct OwnedTree
{
    explicit OwnedTree(const juce::File& folder)
    {
        for (const auto& child : FolderWalk::foldersIn(folder))
            below.push_back(std::make_unique<OwnedTree>(child));
    }
    std::vector<std::unique_ptr<OwnedTree>> below;
};

#define FOLDERS_OF(folder) FolderWalk::foldersIn(folder)

void throughAMacro(const juce::File& folder)
{
    for (const auto& child : FOLDERS_OF(folder))
        throughAMacro(child);
}

juce::Array<juce::File> listedBelow(const juce::File& folder)
{
    return FolderWalk::foldersIn(folder);
}

juce::Array<juce::File> handedOn(const juce::File& folder)
{
    return listedBelow(folder);
}

juce::Array<juce::File> handedOnAgain(const juce::File& folder)
{
    return handedOn(folder);
}

void threeCallsAbove(const juce::File& folder)
{
    for (const auto& child : handedOnAgain(folder))
        threeCallsAbove(child);
}

void laterForEach(const juce::File& folder)
{
    for (const auto& child : FolderWalk::foldersIn(folder))
        juce::MessageManager::callAsync([child] { laterForEach(child); });
}

void afterADelayForEach(const juce::File& folder)
{
    for (const auto& child : FolderWalk::foldersIn(folder))
        juce::Timer::callAfterDelay(10, [child] { afterADelayForEach(child); });
}
