#pragma once
// What the operating system does for the bookmark store: make bookmark data for a location,
// resolve such data to where the location is now, and open or close access to it. A sandboxed
// macOS build does this with security-scoped URL bookmarks; this platform has no sandbox, so its
// default keeps the path itself as the data, resolves it to itself and always grants access.

#include <juce_core/juce_core.h>

#include <memory>

class SecurityScopedBookmarkPlatform
{
public:
    struct Resolution
    {
        bool resolved = false; // false: the data leads nowhere
        juce::String path;     // where the bookmarked location is now
        bool stale = false;    // the system asks for fresh data
    };

    virtual ~SecurityScopedBookmarkPlatform() = default;

    /** Bookmark data for a file or folder; empty when none can be made. */
    virtual juce::MemoryBlock createBookmark(const juce::String& path) = 0;
    /** Where the data leads now. */
    virtual Resolution resolveBookmark(const juce::MemoryBlock& data) = 0;
    /** Opens access to a resolved location; false when it is refused. */
    virtual bool startAccessing(const juce::String& path) = 0;
    /** Ends an access that startAccessing granted. */
    virtual void stopAccessing(const juce::String& path) = 0;

    /** The platform's own implementation. */
    static std::shared_ptr<SecurityScopedBookmarkPlatform> createDefault();
};

/** Bookmarks where every readable path stays readable: the data is the path's UTF-8 text. */
class PathBookmarkPlatform : public SecurityScopedBookmarkPlatform
{
public:
    juce::MemoryBlock createBookmark(const juce::String& path) override;
    Resolution resolveBookmark(const juce::MemoryBlock& data) override;
    bool startAccessing(const juce::String&) override { return true; }
    void stopAccessing(const juce::String&) override {}
};
