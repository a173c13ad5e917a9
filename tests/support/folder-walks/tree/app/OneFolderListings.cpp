// Listings of one folder around the one walk, each of a form the check refuses.
#include <dirent.h>
#include <filesystem>
#include <glob.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <vector>

// Enumerates folders through JUCE, std::filesystem and C library calls, some reached by a macro,
// an alias or a forwarding template. stacked and queued go below the top folder without recursion:
// each keeps the names still to be listed in a container, takes one per turn, adds what it finds
// and stops when the container is empty. LIST_OF pastes find and ChildFiles into one token, so it
// expands to a findChildFiles call with the recursive flag off.
#define LIST_OF(folder) folder.find##ChildFiles(juce::File::findFiles, false)

using Lister = decltype(&juce::File::findChildFiles);
using Children = juce::RangedDirectoryIterator;

template <typename... Arguments>
juce::Array<juce::File> listed(const juce::File& folder, Arguments&&... arguments)
{
    return folder.findChildFiles(std::forward<Arguments>(arguments)...);
}

void oneFolder(const juce::File& folder, int kinds)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.xml");
    auto chosen = folder.findChildFiles(kinds, false);
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.json", juce::File::findFiles))
        (void) entry;
    for (const auto& entry : Children(folder, false))
        (void) entry;
    const int count = folder.getNumberOfChildFiles(juce::File::findFiles, "*.wav");
    const bool nested = folder.containsSubDirectories();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        (void) entry;
    auto viaMacro = LIST_OF(folder);
    // The arguments reach findChildFiles as they stand, so this asks for folders with the
    // recursive flag set, while the direct calls above pass false.
    auto wrapped = listed(folder, juce::File::findDirectories, true);
    (void) count;
    (void) nested;
}

// An explicit stack and an explicit queue of folders over one-folder listings.
void stacked(const std::filesystem::path& top)
{
    std::vector<std::filesystem::path> stack{top};
    while (!stack.empty())
    {
        const auto next = stack.back();
        stack.pop_back();
        for (const auto& entry : std::filesystem::directory_iterator(next))
            if (entry.is_directory())
                stack.push_back(entry.path());
    }
}

void queued(const char* top)
{
    std::deque<std::string> queue{top};
    while (!queue.empty())
    {
        // The path is used before pop_front destroys the string that c_str points into.
        DIR* folder = opendir(queue.front().c_str());
        queue.pop_front();
        while (auto* entry = readdir(folder))
            queue.push_back(entry->d_name);
        closedir(folder);
    }
}

void theCLibrary(int fd, const char* path)
{
    DIR* opened = ::fdopendir(fd);
    struct dirent** names = nullptr;
    // With no filter every entry is kept, . and .. included, in alphasort's order. The result is
    // the number of entries, or -1 on failure.
    const int found = scandir(path, &names, nullptr, alphasort);
    char buffer[4096];
    const auto read = getdents64(fd, buffer, sizeof buffer);
    const auto raw = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    const auto numbered = syscall(217, fd, buffer, sizeof buffer);
    glob_t matches{};
    ::glob("/home/*/Music/*", 0, nullptr, &matches);
    auto* through = &opendir;
    (void) opened;
    (void) found;
    (void) read;
    (void) raw;
    (void) numbered;
    (void) through;
}
