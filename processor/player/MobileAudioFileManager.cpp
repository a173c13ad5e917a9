#include "processor/player/MobileAudioFileManager.h"

#include "common/PathConstants.h"
#include "processor/player/MacSecurityScopedBookmarks.h"

namespace
{
juce::File childOf(const juce::File& folder, juce::String relative)
{
    while (relative.startsWithChar('/') || relative.startsWithChar('\\'))
        relative = relative.substring(1);
    if (folder == juce::File())
        return {};
    return relative.isEmpty() ? folder : folder.getChildFile(relative);
}
} // namespace

juce::File MobileAudioFileManager::fromPortablePath(const juce::String& storedPath)
{
    return fromPortablePath(storedPath, MacSecurityScopedBookmarks::getInstance());
}

juce::File MobileAudioFileManager::fromPortablePath(const juce::String& storedPath,
                                                    MacSecurityScopedBookmarks& bookmarks)
{
    if (storedPath.startsWith("app:"))
        return childOf(PathConstants::getProductDirectory(), storedPath.substring(4));
    if (storedPath.startsWith("shared:"))
        return childOf(PathConstants::getSharedDirectory(), storedPath.substring(7));
    if (storedPath.startsWith("mobile:"))
    {
        const auto product = PathConstants::getProductDirectory();
        return childOf(product == juce::File() ? product : product.getChildFile("music"), storedPath.substring(7));
    }
    if (storedPath.isEmpty())
        return {};
    return bookmarks.resolveFileForPath(storedPath);
}
