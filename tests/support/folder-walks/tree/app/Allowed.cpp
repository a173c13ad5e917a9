// What the check passes over: the one walk's listings, comments, literals, members and variables
// of a walker's name, recursion that lists no folder, forwarding overloads, callbacks for later.
#include "common/FolderWalk.h"

#include <dirent.h>

// folder.findChildFiles(juce::File::findFiles, true, "*.csv") in a comment
/* juce::RangedDirectoryIterator(folder, true) and opendir(path) in a block comment */

struct Options
{
    int ftw = 0;
    bool glob = false;
    int readdirCount = 0;
};

void oneFolder(const juce::File& folder, Options& options)
{
    auto budget = FolderWalk::Budget::oneFolder();
    auto files = FolderWalk::files(folder, "*.xml", budget);
    juce::String text = "folder.findChildFiles(juce::File::findFiles, true) and readdir(folder)";
    options.ftw = 2;
    options.glob = true;
    struct dirent* none = nullptr;
    (void) none;
    (void) FolderWalk::remove(folder.getChildFile("old"));
}

// The program's folders, each walked in its turn: a loop over a fixed list is no stack of folders.
void everyRoot(const juce::Array<juce::File>& roots)
{
    auto shared = FolderWalk::Budget::standard();
    for (const auto& root : roots)
        (void) FolderWalk::walk(root, shared, [](const FolderWalk::Entry&) {});
}

// A recursive function that lists no folder, and one that lists a folder and calls another.
int depthOf(const juce::XmlElement& element)
{
    int deepest = 0;
    for (auto* child : element.getChildIterator())
        deepest = juce::jmax(deepest, depthOf(*child));
    return deepest + 1;
}

int countOf(const juce::File& folder);

int listed(const juce::File& folder)
{
    auto budget = FolderWalk::Budget::oneFolder();
    return FolderWalk::files(folder, "*", budget).size() + countOf(folder);
}

// Two forms of one listing, one handing on to the other.
juce::Array<juce::File> presetsIn(const juce::File& folder, const juce::String& pattern)
{
    auto budget = FolderWalk::Budget::oneFolder();
    return FolderWalk::files(folder, pattern, budget);
}

juce::Array<juce::File> presetsIn(const juce::String& path, const juce::String& pattern)
{
    return presetsIn(juce::File(path), pattern);
}

// A listing told again later, when its answer arrives: a callback, not a walk.
void refreshWhenReady(const juce::File& folder)
{
    auto budget = FolderWalk::Budget::oneFolder();
    (void) FolderWalk::folders(folder, "*", budget);
    juce::MessageManager::callAsync([folder] { refreshWhenReady(folder); });
}

// Names other libraries share with std::filesystem's listings, a system call by its name, words
// of a listing program in a sentence, a queue of work that lists no folder, and a callback for
// each file of a listing that lists nothing again.
template <typename T>
constexpr bool emptyType = std::is_empty<T>::value;

void sharedNames(std::vector<int>& from, std::vector<int>& to, std::vector<int>& work, const juce::File& folder)
{
    std::copy(from.begin(), from.end(), to.begin());
    (void) ::syscall(SYS_gettid);
    juce::Logger::writeToLog("find the device again, or ls it later");
    while (!work.empty())
        work.erase(work.begin());
    for (const auto& file : FolderWalk::filesIn(folder))
        juce::MessageManager::callAsync([file] { juce::Logger::writeToLog(file.getFileName()); });
}
