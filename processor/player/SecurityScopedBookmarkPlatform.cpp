/*
 * Keeps a path's own UTF-8 text as its bookmark, so resolving gives back the same path and never
 * reports stale data.
 */
#include "processor/player/SecurityScopedBookmarkPlatform.h"

std::shared_ptr<SecurityScopedBookmarkPlatform> SecurityScopedBookmarkPlatform::createDefault()
{
    return std::make_shared<PathBookmarkPlatform>();
}

juce::MemoryBlock PathBookmarkPlatform::createBookmark(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return juce::MemoryBlock(path.toRawUTF8(), path.getNumBytesAsUTF8());
}

SecurityScopedBookmarkPlatform::Resolution PathBookmarkPlatform::resolveBookmark(const juce::MemoryBlock& data)
{
    Resolution result;
    result.path = data.toString();
    // Empty data gives an empty path, which counts as unresolved.
    result.resolved = result.path.isNotEmpty();
    return result;
}
