/*
 * Fetches a numbered set of gzip-compressed JSON files one after another into a folder. Each file
 * passes through a staging folder under changing names: .gz.part while it downloads, .gz once
 * complete, .new once decompressed, and only after it parses as a JSON object is it renamed to its
 * final place. The first failure ends the run and clears the staging folder, while files already
 * renamed stay. run() blocks its caller; fetchInBackground() queues it on a dispatcher and posts
 * progress and result to the message thread.
 */
#include "app/editor/CalibrationDataDownloader.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "services/hearing/setup/TYTaskManager.h"
#include "net/DownloadGuard.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int fileBufferBytes = 16384;

/** Decompresses a whole gzip file into destination. False when the input is not gzip, is cut
    off, is corrupt, or the output cannot be written. */
bool gunzipFile(const juce::File& source, const juce::File& destination)
{
    const auto in = RegularFile::openStream(source);
    if (in == nullptr)
        return false;
    // juce::FileOutputStream appends to a file that exists, so an old one has to go first.
    destination.deleteFile();
    juce::FileOutputStream out(destination, fileBufferBytes);
    if (!out.openedOk())
        return false;

    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept the gzip format only; raw or zlib-wrapped
    // data then fails in inflate().
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    std::vector<unsigned char> input(CalibrationDataDownloader::chunkBytes),
        output(CalibrationDataDownloader::chunkBytes);
    int status = Z_OK;
    bool ok = true;
    juce::int64 written = 0; // never more than the JSON reader takes: a gzip bomb stops here
    while (ok && status != Z_STREAM_END)
    {
        const int got = in->read(input.data(), (int) input.size());
        if (got <= 0)
            break; // ended before the stream did: cut off
        stream.next_in = input.data();
        stream.avail_in = (uInt) got;
        // One input chunk can expand to many output chunks, so inflate() gets a fresh output
        // buffer until the input is used up or the stream ends.
        while (stream.avail_in > 0 && status != Z_STREAM_END)
        {
            stream.next_out = output.data();
            stream.avail_out = (uInt) output.size();
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
            {
                ok = false;
                break;
            }
            const auto produced = output.size() - stream.avail_out;
            written += static_cast<juce::int64>(produced);
            // Counted before the write, so the chunk that passes the limit is not written; a total
            // equal to the limit is still accepted.
            if (written > BoundedParse::maxTextBytes || (produced > 0 && !out.write(output.data(), produced)))
            {
                ok = false;
                break;
            }
        }
    }
    inflateEnd(&stream);
    out.flush();
    // Reaching the end of the stream shows the file is whole: zlib has then checked the gzip
    // checksum and length. On false, partial output may stay for the caller to remove.
    return ok && status == Z_STREAM_END && out.getStatus().wasOk();
}

void post(const CalibrationDataDownloader::Progress& onProgress, float fraction)
{
    if (onProgress)
        onProgress(fraction);
}
} // namespace

juce::File CalibrationDataDownloader::finalFile(const juce::File& calFolder, int index)
{
    return calFolder.getChildFile("fr_data_" + juce::String(index) + ".json");
}

// Tests presence and size only, and an empty file counts as absent. The content is not read here;
// run() parses each file before renaming it into place.
bool CalibrationDataDownloader::allFilesPresent(const juce::File& calFolder)
{
    for (int n = 0; n < fileCount; ++n)
    {
        const auto file = finalFile(calFolder, n);
        if (!file.existsAsFile() || file.getSize() == 0)
            return false;
    }
    return true;
}

// Joined without a separator, so baseUrl has to end with a slash.
juce::String CalibrationDataDownloader::addressFor(const juce::String& baseUrl, int index)
{
    return baseUrl + "tessaly/download/cal/fr/" + juce::String(index) + "/";
}

// Meant for one run at a time per folder, since each run starts by removing the same staging
// folder. It begins at file 0 whatever is present already.
bool CalibrationDataDownloader::run(const juce::File& calFolder, const juce::String& baseUrl,
                                    const Progress& onProgress, juce::String& message)
{
    // Inside calFolder, so that the final rename stays within one file system, which std::rename
    // needs.
    const auto staging = calFolder.getChildFile(".staging");
    const auto fail = [&](const juce::String& text) {
        (void) FolderWalk::remove(staging);
        message = text;
        return false;
    };

    if (!calFolder.isDirectory())
        (void) PathConstants::createFolder(calFolder);
    (void) FolderWalk::remove(staging);
    if (!staging.createDirectory())
        return fail("Cannot open temp file for write: " + staging.getFullPathName());

    for (int n = 0; n < fileCount; ++n)
    {
        const auto address = addressFor(baseUrl, n);
        const auto name = "fr_data_" + juce::String(n) + ".json";
        const auto part = staging.getChildFile(name + ".gz.part");
        const auto compressed = staging.getChildFile(name + ".gz");
        const auto decompressed = staging.getChildFile(name + ".new");
        const auto target = finalFile(calFolder, n);

        WebRequest::Request request;
        request.address = address;
        request.headers = "Accept: application/json\r\n";
        request.timeoutMs = connectionTimeoutMs;
        request.redirectsAllowed = maximumRedirects;
        // Made anew for each file, so its size, deadline and stall limits apply per file, not to
        // the whole set.
        DownloadGuard guard({maxDownloadBytes, downloadDeadlineMs, stallWindowMs, stallMinBytes, {}});

        std::unique_ptr<juce::FileOutputStream> out;
        // The callbacks can only return false to stop the transfer; these flags keep the reason
        // for the checks after it.
        bool openFailed = false, writeFailed = false;
        juce::int64 length = -1, received = 0;
        const auto response = guard.send(
            request, [](int status) { return status == 200; },
            [&](const WebRequest::StreamedResponse& head) {
                part.deleteFile();
                out = std::make_unique<juce::FileOutputStream>(part, fileBufferBytes);
                if (!out->openedOk())
                {
                    openFailed = true;
                    out.reset();
                    return false;
                }
                length = head.totalLength;
                return true;
            },
            [&](const char* data, size_t size) {
                if (!out->write(data, size))
                {
                    writeFailed = true;
                    return false;
                }
                received += (juce::int64) size;
                // Each file owns an equal share of the progress. At n = 2, 50 of 200 bytes
                // received gives (0.25 + 2) / fileCount; without a known length it stays at the
                // middle of the share, 2.5 / fileCount.
                post(onProgress, length > 0 ? (float) (((double) received / (double) length + n) / fileCount)
                                            : (float) ((n + 0.5) / fileCount));
                return true;
            },
            chunkBytes);

        // The guard is asked first, so a transfer it ended is reported with its reason and not as
        // one of the failures that follow from it.
        if (guard.verdict() != DownloadGuard::Verdict::none)
            return fail(guard.describe() + ": " + address);
        if (!response.connected)
            return fail("Connect failed: " + address);
        if (response.status != 200)
            return fail("HTTP error " + juce::String(response.status) + ": " + address);
        if (openFailed)
            return fail("Cannot open temp file for write: " + part.getFullPathName());
        if (writeFailed)
            return fail("Error reading from network stream: " + address);
        if (out != nullptr)
        {
            // Writes are buffered, so a full disk may show only at this flush. The stream is then
            // closed by reset() before the file is measured and moved.
            out->flush();
            const bool flushed = out->getStatus().wasOk();
            out.reset();
            if (!flushed)
                return fail("Error reading from network stream: " + address);
        }
        if (!part.existsAsFile() || part.getSize() < 1)
            return fail("Download failed - zero byte response for: " + address);
        // A body that stopped short of its stated length, or broke off, is not a download.
        if (!response.complete)
            return fail("Error reading from network stream: " + address);

        if (!part.moveFileTo(compressed))
        {
            if (!AtomicTextFile::copyFile(part, compressed, maxDownloadBytes))
                return fail("Failed to move/copy downloaded file: " + part.getFullPathName());
            part.deleteFile();
        }
        if (!compressed.existsAsFile())
            return fail("Download file missing after download: " + compressed.getFullPathName());
        if (compressed.getSize() < 1)
            return fail("Download resulted in empty file: " + compressed.getFullPathName());

        if (!gunzipFile(compressed, decompressed))
            return fail("Decompression failed for: " + compressed.getFullPathName());
        if (!decompressed.existsAsFile() || decompressed.getSize() < 1)
            return fail("Decompression produced no output for: " + compressed.getFullPathName());
        juce::var parsed;
        // An array or a bare value may parse but has no dynamic object, so it is refused too. The
        // parsed value serves this check only.
        if (BoundedParse::parseJsonFile(decompressed, parsed).failed() || parsed.getDynamicObject() == nullptr)
            return fail("Decompressed data is not a JSON object for: " + compressed.getFullPathName());

        // Renamed over the old file, so a reader sees the old or the new one, never none.
        if (target.isDirectory())
            target.deleteFile(); // an empty folder of that name only; one with contents stays
        if (target.isDirectory()
            || std::rename(decompressed.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return fail("Failed to move decompressed file to final location: " + target.getFullPathName());
        post(onProgress, (float) (n + 1) / (float) fileCount);
    }

    (void) FolderWalk::remove(staging);
    message = {};
    return true;
}

namespace
{
/** The download's job: its progress and its end posted to the message thread. */
std::function<void()> downloadJob(CalibrationDataDownloader::Progress onProgress,
                                  CalibrationDataDownloader::Completion onComplete)
{
    // Folder and address are read when the job is built, on the caller's thread, and captured by
    // value; the job does not look them up again.
    const auto calFolder = PathConstants::getProductDirectory().getChildFile("cal");
    const auto baseUrl = NetworkTaskDispatcher::getApiBaseUrl();
    return [calFolder, baseUrl, onProgress = std::move(onProgress), onComplete = std::move(onComplete)] {
        // Stays empty when the caller gave no progress function, so post() does nothing and no
        // messages are queued.
        CalibrationDataDownloader::Progress posted;
        if (onProgress)
            posted = [onProgress](float fraction) {
                // Captured by value, as the job may have ended by the time the message thread runs
                // the call.
                juce::MessageManager::callAsync([onProgress, fraction] { onProgress(fraction); });
            };
        juce::String message;
        const bool ok = CalibrationDataDownloader::run(calFolder, baseUrl, posted, message);
        if (onComplete)
            juce::MessageManager::callAsync([onComplete, ok, message] { onComplete(ok, message); });
    };
}
} // namespace

// Either callback may be empty: the job tests each before it posts.
void CalibrationDataDownloader::fetchInBackground(Progress onProgress, Completion onComplete)
{
    TYTaskManager::getInstance().getDispatcher().queueTask(downloadJob(std::move(onProgress), std::move(onComplete)));
}

// Builds the same job as the overload above; the watch goes to queueTask(), and downloadJob()
// never sees it.
void CalibrationDataDownloader::fetchInBackground(Liveness::Watch owner, Progress onProgress, Completion onComplete)
{
    TYTaskManager::getInstance().getDispatcher().queueTask(std::move(owner),
                                                           downloadJob(std::move(onProgress), std::move(onComplete)));
}
