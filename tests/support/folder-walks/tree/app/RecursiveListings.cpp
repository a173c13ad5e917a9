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
    constexpr bool deep = true;
    auto named = folder.findChildFiles(juce::File::findFiles, deep, "*.csv");
    // clang-format off
    for (const auto& entry : juce::RangedDirectoryIterator(folder,
                                                          true,
                                                          "*.csv"))
        results.add(entry.getFile());
    // clang-format on
    juce::RangedDirectoryIterator copied = {folder, true};
    auto unique = std::make_unique<juce::DirectoryIterator>(folder, true);
    folder.copyDirectoryTo(folder.getSiblingFile("copy"));
    folder.getSiblingFile("copy").deleteRecursively(true);
}

// Walks written by hand: one folder listed at a time, the helper calling itself for each folder
// in it, as JUCE's listing, std::filesystem's and the C library's.
void walkTree(const juce::File& folder, juce::Array<juce::File>& out)
{
    for (const auto& child : folder.findChildFiles(juce::File::findDirectories, false))
        walkTree(child, out);
    out.addArray(folder.findChildFiles(juce::File::findFiles, false));
}

void walkPaths(const std::filesystem::path& path)
{
    for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_directory())
            walkPaths(entry.path());
}

void walkNames(const char* path)
{
    DIR* folder = opendir(path);
    while (auto* entry = readdir(folder))
        if (entry->d_type == DT_DIR)
            walkNames(entry->d_name);
    closedir(folder);
}

void walkInALambda(const juce::File& root)
{
    std::function<void(const juce::File&)> visit = [&visit](const juce::File& folder) {
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findDirectories))
            visit(entry.getFile());
    };
    visit(root);
}
