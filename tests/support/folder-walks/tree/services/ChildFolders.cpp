// A helper of another file that lists one folder: a walk by hand may call it.
#include "common/FolderWalk.h"

juce::Array<juce::File> childFolders(const juce::File& folder, FolderWalk::Budget& budget)
{
    auto listing = FolderWalk::Budget::oneFolderWithin(budget);
    return FolderWalk::folders(folder, "*", listing);
}
