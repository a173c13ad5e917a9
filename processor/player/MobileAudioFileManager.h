#pragma once
// Where a stored music path leads. Player state and playlist files hold plain absolute paths; the
// prefixed forms "app:", "shared:" and "mobile:" (the product folder, the shared folder and the
// product folder's "music" folder) are accepted on reading. An absolute path is looked up in the
// bookmark store, which follows a bookmarked file or folder that moved.

#include <juce_core/juce_core.h>

class MacSecurityScopedBookmarks;

class MobileAudioFileManager
{
public:
    /** The file a stored path names now, through the process's bookmark store. */
    static juce::File fromPortablePath(const juce::String& storedPath);
    /** The same through the given store. */
    static juce::File fromPortablePath(const juce::String& storedPath, MacSecurityScopedBookmarks& bookmarks);
};
