#pragma once
// Starts the media-bridge helper, a script that reports what another application plays, and
// reads its reports on a thread of its own ("MediaBridgeReader").
//
// The helper is "onyr-media-bridge.pl" in the first folder of the search list that holds it
// beside a folder "ONYRMediaBridge.framework". It is run as /usr/bin/perl with the argument list
// script, framework folder, "stream" (no shell is involved, so no character of an install path
// means anything), with its standard output and error on one pipe.
//
// The line protocol it writes: UTF-8 lines ending in a line feed, of any length. Each is trimmed;
// an empty line is ignored, "{}" means nothing plays now, any other line beginning with "{" is
// one JSON object with the keys "title", "artist", "album", "duration", "elapsed", "playing",
// "bundleId", "timestamp" and "artwork" (missing keys take their defaults, a report with an
// empty title is ignored), and a line not beginning with "{" is a diagnostic of the helper,
// ignored. End of the stream means the helper has exited.
//
// Threads: start() and stop() on the owner's thread; onMetadata and onCleared on the reader
// thread, assigned before start(). Nothing is shown to the user: getStatus() tells how the last
// start or exit went.

#include "processor/player/NowPlayingSource.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class MediaBridgeClient
{
public:
    /** One report of the helper. */
    using Metadata = NowPlayingSource::Report;

    enum class LineKind
    {
        ignored,
        cleared,
        report
    };

    static constexpr const char* scriptName = "onyr-media-bridge.pl";
    static constexpr const char* frameworkName = "ONYRMediaBridge.framework";
    static constexpr const char* interpreterPath = "/usr/bin/perl";
    static constexpr const char* readerThreadName = "MediaBridgeReader";
    /** stop() waits this many rounds of 10 ms for the helper to end after SIGTERM. */
    static constexpr int terminationRounds = 50;
    /** stop() waits this long for the reader before it says so in the log (and then waits on). */
    static constexpr int readerStopPatienceMs = 2000;

    MediaBridgeClient();
    /** Stops the helper. */
    ~MediaBridgeClient();
    MediaBridgeClient(const MediaBridgeClient&) = delete;
    MediaBridgeClient& operator=(const MediaBridgeClient&) = delete;

    /** Finds and starts the helper and the reader, and returns at once; nothing while running.
        A helper that exited before is reaped first. */
    void start();
    /** Ends the helper (SIGTERM, SIGKILL after about 500 ms), reaps it once, ends the reader and
        closes the pipe. Nothing unless a helper was started. */
    void stop();

    bool isRunning() const { return running.load(); }
    /** The helper's process id while one is held, else -1. */
    int getHelperPid() const { return helperPid.load(); }
    /** "not started", "running, helper pid=<id> from \"<folder>\"", "helper exited unexpectedly",
        "helper not found in any search path", or why the start failed. */
    juce::String getStatus() const;

    /** The folders searched for the helper, in order, each once. */
    static juce::Array<juce::File> getSearchFolders();
    /** The folder holds the script as a regular file and the framework folder. */
    static bool folderQualifies(const juce::File& folder);
    /** The first qualifying folder of the search list; a default File when none qualifies. */
    static juce::File findHelperFolder();

    /** Classifies one line of the helper (trimmed here) and fills out for a report. */
    static LineKind parseLine(const juce::String& line, Metadata& out);

    std::function<void(const Metadata&)> onMetadata;
    std::function<void()> onCleared;

private:
    class ReaderThread;

    /** The reading loop of the reader thread over the pipe's read end. */
    void readLines(int fd, const std::function<bool()>& shouldExit);
    void handleLine(const juce::String& line);
    void setStatus(const juce::String& text);

    int pipeFd = -1; // the read end of the helper's output; the owner's thread only
    std::atomic<int> helperPid{-1};
    std::unique_ptr<ReaderThread> readerThread;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    juce::CriticalSection statusLock;
    juce::String status{"not started"};
};
