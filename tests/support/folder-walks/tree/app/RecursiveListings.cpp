// Recursive listings around the one walk, each of a form the check refuses.
#include "net/ProfileFolders.h"

#include <filesystem>
#include <ftw.h>
#include <fts.h>

namespace fs = std::filesystem;
using Walk = juce::RangedDirectoryIterator;
typedef juce::DirectoryIterator OldWalk;

int visit(const char*, const struct stat*, int, struct FTW*);

void listings(const juce::File& folder, bool recursive, juce::Array<juce::File>& results)
{
    auto profiles = folder.findChildFiles(juce::File::findFiles, true, "*.csv");
    auto presets = folder.findChildFiles(juce::File::findFiles, recursive, "*.xml");
    // clang-format off
    folder.findChildFiles (results, juce::File::findFiles, true);
    auto split = folder.findChildFiles(juce::File::findFiles,
                                       true,
                                       "*.wav");
    // clang-format on
    auto spliced = folder.findChild\
Files(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true);
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        results.add(entry.getFile());
    juce::RangedDirectoryIterator braced{folder, true};
    juce::DirectoryIterator iterator(folder, true, "*.json");
    auto* made = new juce::DirectoryIterator(folder, recursive);
    for (const auto& entry : Walk(folder, true, "*.csv"))
        results.add(entry.getFile());
    OldWalk old(folder, !recursive);
    for (const auto& entry : fs::recursive_directory_iterator(folder.getFullPathName().toStdString()))
        (void) entry;
    std::filesystem::recursive_directory_iterator end;
    nftw(folder.getFullPathName().toRawUTF8(), visit, 16, FTW_PHYS);
    char* paths[] = {nullptr};
    fts_open(paths, FTS_PHYSICAL, nullptr);
    auto list = &juce::File::findChildFiles;
    delete made;
}
