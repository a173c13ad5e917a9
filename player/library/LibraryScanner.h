#pragma once
// The music library's one background job for walking folders. Each request has a key; a newer
// request with the same key supersedes an older one (a pending one is dropped, a running one is
// told to stop). The work runs on the scanner's thread and returns what to apply; that runs on the
// message thread, only while the scanner exists and only for the newest request of its key. So a
// result that arrives after its owner is gone does nothing.
//
// Threads: request, cancelAll and the destructor on the message thread; work on the scanner's own.

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class LibraryScanner
{
public:
    /** Asked by a running work item from time to time: true once it has been superseded. */
    using Cancelled = std::function<bool()>;
    /** Runs on the scanner's thread; returns what to apply on the message thread (may be empty). */
    using Work = std::function<std::function<void()>(const Cancelled& cancelled)>;

    LibraryScanner();
    ~LibraryScanner();

    void request(const juce::String& key, Work work);
    /** Drops every pending request and stops the running one; no result is applied. */
    void cancelAll();
    /** No request pending or running (results may still be on their way to the message thread). */
    bool isIdle() const;

    /** Every audio file below a folder (recursive, hidden files included; a link to a folder is
        followed, no folder walked twice: FolderWalk), in the order the walk gives them; stops
        early, with what it has, once cancelled or once the walk's allowance is spent. */
    static juce::Array<juce::File> findAudioFiles(const juce::File& folder, const Cancelled& cancelled);

    /** The allowance of one walk of a library folder: a large collection, walked beside the
        window. */
    static constexpr int walkEntries = 500000;
    static constexpr int walkTimeMs = 60000;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE(LibraryScanner)
};
