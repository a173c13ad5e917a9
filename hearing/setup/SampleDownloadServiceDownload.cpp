// The download of a stimulus set: fetch, store, list, unpack, gather and swap in; and the job that
// downloads both high-rate sets.

#include "hearing/audio/SampleDownloadService.h"

#include "common/AppConstants.h"
#include "common/DetachedThread.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>

namespace
{
constexpr int connectionTimeoutMs = 12000;
constexpr int maximumRedirects = 5;
constexpr int chunkBytes = 65536;
constexpr int fileBufferBytes = 16384;
constexpr int tarTimeoutMs = 300000;

/** Held by the job of downloadAllCommonSamples: two downloads of one rate would share a staging
    folder, so the process runs one at a time. */
std::mutex& downloadLock()
{
    // A function-local static is created on first use, thread-safely, and is then shared by every
    // caller in the process.
    static std::mutex lock;
    return lock;
}

/** Runs tar with the arguments; its standard output when wanted. False when it could not start,
    ran over the time limit, or ended with a status other than 0. */
bool runTar(const juce::StringArray& arguments, juce::String* output)
{
    juce::ChildProcess tar;
    if (!tar.start(arguments, output != nullptr ? juce::ChildProcess::wantStdOut : 0))
        return false;
    // The output is read before the wait: a child whose pipe is full blocks on writing and would
    // not come to its end.
    if (output != nullptr)
        *output = tar.readAllProcessOutput();
    if (!tar.waitForProcessToFinish(tarTimeoutMs))
    {
        tar.kill();
        return false;
    }
    return tar.getExitCode() == 0;
}

/** A member name that stays inside the destination: relative, no ".." part, no control character. */
bool isSafeMemberName(const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar('/'))
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
    juce::StringArray parts;
    parts.addTokens(name, "/", "");
    return !parts.contains("..");
}

juce::StringArray listingLines(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    lines.removeEmptyStrings(false);
    return lines;
}

/** Every member a regular file or a folder with a safe name. tar lists names one a line (unusual
    characters escaped) and, in its long form, the member's kind as the first character. */
bool archiveMembersAreSafe(const juce::File& archive)
{
    // Two listings are needed: the short form gives the bare names, the long form the kind of each
    // member, which the short form does not show.
    juce::String names, kinds;
    const auto path = archive.getFullPathName();
    if (!runTar({"tar", "-t", "-z", "-f", path}, &names) || !runTar({"tar", "-t", "-v", "-z", "-f", path}, &kinds))
        return false;
    const auto nameLines = listingLines(names);
    const auto kindLines = listingLines(kinds);
    // Both listings describe the same members, so differing counts mean that at least one was not
    // read as one line per member; the archive is then refused.
    if (nameLines.size() != kindLines.size())
        return false;
    for (const auto& name : nameLines)
        if (!isSafeMemberName(name))
            return false;
    // Links, devices and other special members start with another character, and a single one
    // refuses the whole archive.
    for (const auto& line : kindLines)
        if (!line.startsWithChar('-') && !line.startsWithChar('d'))
            return false;
    return true;
}

// Takes only files directly in the folder and leaves out symbolic links, so that each file
// gathered later has its own content.
juce::Array<juce::File> regularWavFiles(const juce::File& folder)
{
    juce::Array<juce::File> wavs;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.wav"))
        if (file.existsAsFile() && !file.isSymbolicLink())
            wavs.add(file);
    return wavs;
}

/** The first sub-folder (by name) whose name contains "distribution", else the folder itself. */
juce::File sourceFolderOf(const juce::File& extracted)
{
    auto folders = extracted.findChildFiles(juce::File::findDirectories, false);
    // The search promises no order; sorting makes the choice the same on each run when several
    // folders match.
    folders.sort();
    for (const auto& folder : folders)
        if (folder.getFileName().contains("distribution") && !folder.isSymbolicLink())
            return folder;
    return extracted;
}
} // namespace

juce::String SampleDownloadService::downloadAddress(const DownloadSpec& spec)
{
    return AppConstants::stimulusContentHostFromEnvironment() + "/" + spec.label + "/" + spec.archiveName;
}

bool SampleDownloadService::extractTarGz(const juce::File& archive, const juce::File& destination)
{
    // The full member check comes before unpacking, so a refused archive writes nothing into the
    // destination. The destination must already exist.
    if (!archive.existsAsFile() || !destination.isDirectory() || !archiveMembersAreSafe(archive))
        return false;
    // The two --no-same options make the files belong to the running user, with that user's
    // default permissions instead of the ones stored in the archive.
    return runTar({"tar", "-x", "-z", "--no-same-owner", "--no-same-permissions", "-f", archive.getFullPathName(),
                   "-C", destination.getFullPathName()},
                  nullptr);
}

// Works on the calling thread and blocks until done. Everything is built in a staging folder named
// after spec.rate, such as ".staging_96000", and the installed set stays untouched until the new
// one has passed setIsComplete. Each way out goes through finish, so onComplete is called once,
// before this method returns.
void SampleDownloadService::downloadAndExtract(const DownloadSpec& spec, const ProgressCallback& onProgress,
                                               const CompletionCallback& onComplete)
{
    const auto report = [&onProgress](float progress) {
        if (onProgress)
            onProgress(progress);
    };
    const auto staging = synthFolder().getChildFile(".staging_" + juce::String(spec.rate));
    // Staging is removed before the callback, so a caller that starts again from there finds no
    // remains of this run.
    const auto finish = [&](bool success, const juce::String& error) {
        staging.deleteRecursively();
        if (onComplete)
            onComplete(success, error);
    };

    const auto address = downloadAddress(spec);
    synthFolder().createDirectory();
    // Remains of an interrupted run must go first: a FileOutputStream on an existing file writes
    // at its end, so an old partial archive would be extended.
    staging.deleteRecursively();
    staging.createDirectory();

    const auto archive = staging.getChildFile(spec.archiveName);
    std::unique_ptr<juce::FileOutputStream> out;
    bool openFailed = false, writeFailed = false;
    juce::int64 received = 0, announced = -1;

    WebRequest::Request request;
    request.address = address;
    request.timeoutMs = connectionTimeoutMs;
    request.redirectsAllowed = maximumRedirects;
    const auto answer = WebRequest::sendStreamed(
        request,
        [&](const WebRequest::StreamedResponse& head) {
            // With any other status no file is opened and out stays null, which the checks after
            // the transfer allow for.
            if (head.status != 200)
                return false;
            announced = head.totalLength;
            out = std::make_unique<juce::FileOutputStream>(archive, fileBufferBytes);
            openFailed = !out->openedOk();
            return !openFailed;
        },
        [&](const char* data, size_t size) {
            if (!out->write(data, size))
            {
                writeFailed = true;
                return false;
            }
            received += static_cast<juce::int64>(size);
            // The transfer fills the first half of the progress: 30 of 120 announced megabytes
            // give 0.125. Without an announced length it stays at 0.25.
            report(announced > 0 ? static_cast<float>(static_cast<double>(received) * 0.5 / static_cast<double>(announced))
                                 : 0.25f);
            return true;
        },
        chunkBytes);

    if (!answer.connected)
        return finish(false, "Connection failed: " + address);
    if (answer.status != 200)
        return finish(false, "HTTP error " + juce::String(answer.status) + ": " + address);
    if (openFailed)
        return finish(false, "Cannot create temp file: " + archive.getFullPathName());
    // Up to a buffer of data may still be in memory, so a full disk can show only at the flush.
    // The stream is closed before the size is checked and tar opens the archive.
    if (out != nullptr)
    {
        out->flush();
        writeFailed = writeFailed || out->getStatus().failed();
        out.reset();
    }
    // Asked before completeness, so that a write failure that cut the transfer short is reported
    // under its own name.
    if (writeFailed)
        return finish(false, "Write error during download");
    if (!answer.complete)
        return finish(false, "Download incomplete: " + address);
    if (!archive.existsAsFile() || archive.getSize() < 1)
        return finish(false, "Download resulted in empty file");
    report(0.5f);

    const auto extracted = staging.getChildFile("extracted");
    if (!extracted.createDirectory() || !extractTarGz(archive, extracted))
        return finish(false, "Failed to extract archive");
    report(0.8f);

    // The wav files may lie at the top of the archive or in its "distribution" folder; both end up
    // flat in one folder.
    const auto source = sourceFolderOf(extracted);
    const auto wavs = regularWavFiles(source);
    if (wavs.isEmpty())
        return finish(false, "No audio files found in archive");

    // The new set is gathered beside the old one and swapped in only once it is complete.
    const auto gathered = staging.getChildFile("set");
    if (!gathered.createDirectory())
        return finish(false, "Failed to extract archive");
    for (const auto& wav : wavs)
        if (!wav.moveFileTo(gathered.getChildFile(wav.getFileName())))
            return finish(false, "Failed to extract archive");
    // The last check before the installed set is touched; a failure up to here leaves that set as
    // it was.
    if (!setIsComplete(gathered, spec.folderName.getIntValue()))
        return finish(false, "Archive does not hold a complete sample set");

    // The old set is moved aside into staging, not deleted, so that it can be put back if the new
    // one cannot take its place.
    const auto target = synthFolder().getChildFile(spec.folderName);
    const auto previous = staging.getChildFile("previous");
    if (target.exists() && !target.moveFileTo(previous))
        return finish(false, "Failed to extract archive");
    if (!gathered.moveFileTo(target))
    {
        // This has to come before finish, which deletes staging and whatever still lies in it.
        if (previous.exists())
            previous.moveFileTo(target);
        return finish(false, "Failed to extract archive");
    }

    // With the new set in place the previous one is no longer needed and goes with staging; the
    // deletion inside finish then finds nothing left.
    staging.deleteRecursively();
    writeVersionFile(target);
    report(1.0f);
    finish(true, {});
}

// Returns at once; the work runs on a detached thread, which holds its own copies of both
// callbacks. They are posted to the message thread, so they may touch the user interface.
void SampleDownloadService::downloadAllCommonSamples(ProgressCallback onProgress, CompletionCallback onComplete)
{
    const auto post = [](std::function<void()> call) { juce::MessageManager::callAsync(std::move(call)); };

    const bool started = DetachedThread::launch([onProgress, onComplete, post] {
        // Held for both sets: a second job waits here until the first has ended, then downloads
        // them again.
        const std::lock_guard<std::mutex> oneAtATime(downloadLock());
        const int rates[] = {96000, 192000};
        for (int index = 0; index < 2; ++index)
        {
            bool succeeded = false;
            juce::String error;
            // Its callbacks run before it returns, so the locals they capture by reference are
            // alive and succeeded can be read right after.
            downloadAndExtract(
                getDownloadSpec(rates[index]),
                [&](float progress) {
                    // Each set covers half of the overall progress: 0.5 within the second set
                    // (index 1) gives 0.75.
                    if (onProgress)
                        post([onProgress, overall = (progress + static_cast<float>(index)) * 0.5f] { onProgress(overall); });
                },
                [&](bool success, const juce::String& text) {
                    succeeded = success;
                    error = text;
                });
            // The first failure ends the job. When the second set fails, the first stays installed
            // although the job reports failure.
            if (!succeeded)
            {
                if (onComplete)
                    post([onComplete, error] { onComplete(false, error); });
                return;
            }
        }
        if (onComplete)
            post([onComplete] { onComplete(true, {}); });
    });

    // No thread runs in this case, so the failure is reported from here, posted like the other
    // results.
    if (!started && onComplete)
        post([onComplete] { onComplete(false, "Could not start the download"); });
}
