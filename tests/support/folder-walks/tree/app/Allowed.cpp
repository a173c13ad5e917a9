// What the check passes over: listings of one folder, comments, literals, declarations, pointers.
#include <filesystem>

// folder.findChildFiles(juce::File::findFiles, true, "*.csv") in a comment
/* juce::RangedDirectoryIterator(folder, true) in a block comment */

class Listing
{
public:
    juce::Array<juce::File> findChildFiles(int whatToLookFor, bool recursive) const;
    juce::DirectoryIterator* current = nullptr;
};

struct Options
{
    int ftw = 0;
};

void oneFolder(const juce::File& folder, Options& options)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.xml");
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.json", juce::File::findFiles))
        (void) entry;
    juce::RangedDirectoryIterator plain(folder, false);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        (void) entry;
    juce::String text = "folder.findChildFiles(juce::File::findFiles, true)";
    options.ftw = 2;
    const juce::DirectoryIterator& reference = *static_cast<juce::DirectoryIterator*>(nullptr);
    (void) reference;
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
    return folder.findChildFiles(juce::File::findFiles, false).size() + countOf(folder);
}

void removals(const juce::File& folder)
{
    folder.deleteRecursively();
    folder.getChildFile("old").deleteRecursively(false);
}
