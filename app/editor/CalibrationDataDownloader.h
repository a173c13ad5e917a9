#pragma once
// Downloads the six offline calibration files of the hearing-test setup: gzip-compressed JSON
// from "tessaly/download/cal/fr/<n>/" under the web-service base address, stored as
// "cal/fr_data_<n>.json" in the product folder. Each body goes to a staging folder, must arrive
// whole, is decompressed in-process and must be a JSON object before it replaces its final file
// (renamed over it). The first failure ends the run; files already replaced stay. Each download
// keeps to a size cap, a deadline and a stall detector (DownloadGuard), and decompression stops
// once the output passes the largest text the JSON reader takes, so a gzip bomb fills nothing.

#include "common/Liveness.h"

#include <juce_core/juce_core.h>

#include <functional>

class CalibrationDataDownloader
{
public:
    static constexpr int fileCount = 6;
    static constexpr int connectionTimeoutMs = 12000;
    static constexpr int maximumRedirects = 5;
    static constexpr int chunkBytes = 65536;
    /** The bounds of one file's download (a calibration file packs to a few hundred KiB). */
    static constexpr juce::int64 maxDownloadBytes = 64 * 1024 * 1024;
    static constexpr juce::int64 downloadDeadlineMs = 10 * 60 * 1000;
    static constexpr juce::int64 stallWindowMs = 60 * 1000;
    static constexpr juce::int64 stallMinBytes = 16 * 1024;

    using Progress = std::function<void(float fraction)>;
    using Completion = std::function<void(bool success, juce::String message)>;

    /** Queues the download on the hearing-test worker and returns at once. onProgress (fractions
        0 to 1) and onComplete (once, at the end) are posted to the message thread; an empty
        callback is never posted. */
    static void fetchInBackground(Progress onProgress, Completion onComplete);
    /** The same for an owner: dropped unrun (nothing posted) when the owner went before the
        download's turn on the worker; once started it runs to its end, the owner there or not. */
    static void fetchInBackground(Liveness::Watch owner, Progress onProgress, Completion onComplete);

    /** The download itself, on the calling thread, into calFolder from baseUrl (ending in "/").
        onProgress is called on the calling thread. The message is empty on success. */
    static bool run(const juce::File& calFolder, const juce::String& baseUrl, const Progress& onProgress,
                    juce::String& message);

    /** "cal/fr_data_<n>.json" of the folder. */
    static juce::File finalFile(const juce::File& calFolder, int index);
    /** Whether every one of the six files exists as a file and is not empty. */
    static bool allFilesPresent(const juce::File& calFolder);
    /** The address of file n under the base address. */
    static juce::String addressFor(const juce::String& baseUrl, int index);
};
