#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace PresetFolderTreeDetail
{
// Creates the shared preset folder and its subfolder sharedSubTree when they are missing.
void createSharedTree(const char* sharedSubTree);
// Creates the folder when it is set and missing.
void createIfMissing(const juce::File& folder);
} // namespace PresetFolderTreeDetail

// The layout both preset folder maps share: a root with a "FACTORY" and a "USER" side, each
// holding one folder per preset group, in the map's group-index order. A map derives from it,
// names its groups' folders and says under which subfolder of the shared tree it lives.
template <std::size_t NumGroups>
struct PresetFolderTree
{
    juce::File root;
    juce::File factoryRoot;
    juce::File userRoot;
    std::array<juce::File, NumGroups> FactoryDirs;
    std::array<juce::File, NumGroups> UserDirs;

    // The folder of the group at index on the chosen side.
    const juce::File& folderAt(std::size_t index, bool factory) const
    {
        return factory ? FactoryDirs[index] : UserDirs[index];
    }

protected:
    // Sets every path for a tree rooted at treeRoot; folderName(i) names group i's folder.
    template <typename FolderName>
    void layOut(const juce::File& treeRoot, FolderName folderName)
    {
        root = treeRoot;
        factoryRoot = treeRoot.getChildFile("FACTORY");
        userRoot = treeRoot.getChildFile("USER");
        for (std::size_t i = 0; i < NumGroups; ++i)
        {
            FactoryDirs[i] = factoryRoot.getChildFile(folderName(i));
            UserDirs[i] = userRoot.getChildFile(folderName(i));
        }
    }

    // Creates the shared preset folder, its subfolder sharedSubTree ("preset/Limiter") and every
    // missing folder of the map; existing folders and their content are left alone.
    void createFolders(const char* sharedSubTree) const
    {
        PresetFolderTreeDetail::createSharedTree(sharedSubTree);
        for (const auto* folder : {&root, &factoryRoot, &userRoot})
            PresetFolderTreeDetail::createIfMissing(*folder);
        for (const auto& folder : FactoryDirs)
            PresetFolderTreeDetail::createIfMissing(folder);
        for (const auto& folder : UserDirs)
            PresetFolderTreeDetail::createIfMissing(folder);
    }
};
