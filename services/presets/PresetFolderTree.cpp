/*
 * Creates the shared preset folder, then the named subtree, leaving existing folders alone.
 */
#include "services/presets/PresetFolderTree.h"

#include "common/PathConstants.h"

namespace PresetFolderTreeDetail
{
void createSharedTree(const char* sharedSubTree)
{
    PathConstants::ensureSharedPresetDirectoryExists();
    createIfMissing(PathConstants::getSharedDirectory().getChildFile(sharedSubTree));
}

void createIfMissing(const juce::File& folder)
{
    // A default-constructed File has an empty path and names no folder to create.
    if (folder.getFullPathName().isNotEmpty() && !folder.isDirectory())
        (void) PathConstants::createFolder(folder);
}
} // namespace PresetFolderTreeDetail
