// The download of a stimulus set: fetch, store, list, unpack, gather and swap in; and the job that
// downloads both high-rate sets.

#include "processor/hearingtest/SampleDownloadService.h"
#include "common/PathConstants.h"

#include "common/AppConstants.h"
#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/RegularFile.h"
#include "common/SpawnAttributes.h"
#include "net/DownloadGuard.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr int connectionTimeoutMs = 12000;
constexpr int maximumRedirects = 5;
constexpr int chunkBytes = 65536;
constexpr int fileBufferBytes = 16384;
constexpr int watchSliceMs = 20;

/** Held by every download: two downloads of one rate would share a staging folder, so the
    process runs one at a time. Every download ends within its bounds, so a waiting one waits
    no longer than those. */
std::mutex& downloadLock()
{
    static std::mutex lock;
    return lock;
}

constexpr const char* stagingPrefix = ".staging_";

/** A staging folder held by the download that works in it: the folder itself is locked (flock)
    from before anything goes into it until it is gone, so that a start's sweep in this process or
    another tells a download under way from what a killed one left, and a download of the same
    rate in another process waits for this one instead of clearing its folder. The system drops
    the lock when the holder ends, however it ends. */
class HeldStaging
{
public:
    /** Makes the folder when missing, waits for its lock (another process's download of the rate
        holds it until it ends), and keeps it only while the folder locked is the one at the path
        (a sweep may have removed it meanwhile: it is made again). What a download that did not
        end left in it goes. */
    explicit HeldStaging(const juce::File& folder) : path(folder)
    {
        const auto name = path.getFullPathName();
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
        {
            if (::mkdir(name.toRawUTF8(), 0755) != 0 && errno != EEXIST)
                return;
            const int opened = RegularFile::openFolderAt(AT_FDCWD, name.toRawUTF8());
            if (opened < 0)
            {
                // A link or a file in the folder's place is no staging folder of a download: it
                // goes (what a link leads to stays), and the folder is made.
                if (errno == ELOOP || errno == ENOTDIR)
                    (void) ::unlink(name.toRawUTF8());
                continue;
            }
            int locked;
            do
                locked = ::flock(opened, LOCK_EX);
            while (locked != 0 && errno == EINTR);
            struct stat held
            {
            }, named{};
            if (locked == 0 && ::fstat(opened, &held) == 0 && ::lstat(name.toRawUTF8(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                fd = opened;
            else
                ::close(opened);
        }
        if (fd < 0)
            return;
        // What a killed download of this rate left: everything in the folder goes.
        FolderWalk::Budget budget(1 << 20, 60 * 1000, 0);
        std::vector<std::string> names;
        (void) FolderWalk::walk(path, budget,
                                [&names](const FolderWalk::Entry& entry) { names.emplace_back(entry.name); });
        for (const auto& left : names)
            (void) FolderWalk::removeTree(fd, left.c_str(), budget);
    }
    ~HeldStaging() { release(); }
    HeldStaging(const HeldStaging&) = delete;
    HeldStaging& operator=(const HeldStaging&) = delete;

    bool held() const noexcept { return fd >= 0; }

    /** Removes the folder with all it holds (never following a link), then lets go of it. */
    void release()
    {
        if (fd < 0)
            return;
        const int parent =
            ::open(path.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent >= 0)
        {
            FolderWalk::Budget budget(1 << 20, 60 * 1000, 0);
            (void) FolderWalk::removeTree(parent, path.getFileName().toRawUTF8(), budget);
            ::close(parent);
        }
        ::close(fd);
        fd = -1;
    }

private:
    juce::File path;
    int fd = -1;
};

/** ".staging_<digits>": the name a download gives its staging folder. */
bool isStagingName(const juce::String& name)
{
    const auto rate = name.fromFirstOccurrenceOf(stagingPrefix, false, false);
    return name.startsWith(stagingPrefix) && rate.isNotEmpty() && rate.length() <= 9 && rate.containsOnly("0123456789");
}

juce::String sizeText(juce::int64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return juce::String(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return juce::String(bytes / 1024) + " KiB";
    return juce::String(bytes) + " bytes";
}

/** One run of the system's tar: started from an argument list (never a shell), its output read
    as it comes when wanted, stopped (SIGKILL) when the watch says so or the time-out passes. */
class TarRun
{
public:
    /** Called with each whole line of output (listing runs); false stops tar. */
    std::function<bool(const std::string& line)> onLine;
    /** Called every few milliseconds while tar runs; false stops tar. */
    std::function<bool()> watch;
    /** When above 0, the largest file tar may write (the kernel stops it beyond). */
    juce::int64 fileSizeLimit = 0;

    /** True when tar ended by itself with status 0. */
    bool run(const juce::StringArray& arguments, int timeoutMs)
    {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (onLine)
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const SpawnAttributes attributes;

        std::vector<std::string> words;
        for (const auto& argument : arguments)
            words.push_back(argument.toStdString());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        pid_t pid = -1;
        const int spawned = ::posix_spawnp(&pid, argv[0], &actions, attributes.get(), argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0 || pid <= 0)
        {
            ::close(fds[0]);
            return false;
        }
        if (fileSizeLimit > 0)
        {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr);
        }

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        bool stopped = false, outputOpen = onLine != nullptr;
        std::string pending;
        int status = 0;
        for (;;)
        {
            if (outputOpen)
            {
                pollfd ready{fds[0], POLLIN, 0};
                if (::poll(&ready, 1, watchSliceMs) > 0)
                {
                    char buffer[8192];
                    const auto got = ::read(fds[0], buffer, sizeof(buffer));
                    if (got <= 0 && !(got < 0 && errno == EINTR))
                        outputOpen = false;
                    else if (got > 0)
                    {
                        pending.append(buffer, static_cast<size_t>(got));
                        size_t from = 0;
                        for (size_t end; !stopped && (end = pending.find('\n', from)) != std::string::npos;
                             from = end + 1)
                            stopped = !onLine(pending.substr(from, end - from));
                        pending.erase(0, from);
                    }
                }
            }
            else
            {
                ::usleep(watchSliceMs * 1000);
            }

            const auto waited = ::waitpid(pid, &status, WNOHANG);
            if (waited == pid)
            {
                // Whatever output is still in the pipe, then the verdict.
                for (char buffer[8192]; outputOpen && !stopped;)
                {
                    const auto got = ::read(fds[0], buffer, sizeof(buffer));
                    if (got <= 0)
                        break;
                    pending.append(buffer, static_cast<size_t>(got));
                    size_t from = 0;
                    for (size_t end; !stopped && (end = pending.find('\n', from)) != std::string::npos; from = end + 1)
                        stopped = !onLine(pending.substr(from, end - from));
                    pending.erase(0, from);
                }
                ::close(fds[0]);
                return !stopped && (!watch || watch()) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            if (!stopped && watch && !watch())
                stopped = true;
            if (stopped || juce::Time::getMillisecondCounterHiRes() > deadline)
            {
                ::kill(pid, SIGKILL);
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
                {
                }
                ::close(fds[0]);
                return false;
            }
        }
    }
};

/** A member name that stays inside the destination: relative, no ".." part, no control
    character, at most maxDepth parts and maxBytes bytes. */
bool isSafeMemberName(const juce::String& name, int maxDepth, int maxBytes)
{
    if (name.isEmpty() || name.startsWithChar('/') || static_cast<int>(name.getNumBytesAsUTF8()) > maxBytes)
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    juce::StringArray parts;
    parts.addTokens(name, "/", "");
    parts.removeEmptyStrings();
    parts.removeString(".");
    return !parts.contains("..") && parts.size() <= maxDepth;
}

/** What the listing of an archive says of its members. */
struct Listing
{
    juce::StringArray names;
    juce::StringArray kinds; // the long form's lines
    juce::String refusal;    // why the archive is refused, empty when it is not
};

/** Lists the archive twice (the long form with sizes, then the names) and refuses it as soon as a
    member breaks a rule: tar is stopped at once, so a bomb is never unpacked even for a listing. */
Listing listArchive(const juce::File& archive, const SampleDownloadService::Limits& limits)
{
    Listing listing;
    const auto path = archive.getFullPathName();
    const auto refuse = [&listing](const juce::String& why) {
        if (listing.refusal.isEmpty())
            listing.refusal = why;
        return false;
    };

    // The long form first: its sizes refuse a bomb at its first header, before tar has
    // inflated anything behind it.
    // "-rw-r--r-- 1000/1000  12345 2026-01-01 12:00 name": kind, owner, size, date, time, name.
    juce::int64 total = 0;
    const auto archiveBytes = archive.getSize();
    TarRun kinds;
    kinds.onLine = [&](const std::string& line) {
        if (line.empty())
            return true;
        if (listing.kinds.size() >= limits.maxMembers)
            return refuse("more than " + juce::String(limits.maxMembers) + " members");
        if (line[0] != '-' && line[0] != 'd')
            return refuse("a member that is neither a file nor a folder");
        juce::StringArray fields;
        fields.addTokens(juce::String::fromUTF8(line.data(), static_cast<int>(line.size())), " ", "");
        fields.removeEmptyStrings();
        const auto size = fields.size() > 2 && fields[2].containsOnly("0123456789") ? fields[2].getLargeIntValue() : -1;
        if (size < 0)
            return refuse("a member of unknown size");
        if (size > limits.maxMemberBytes)
            return refuse("a member larger than " + sizeText(limits.maxMemberBytes));
        total += size;
        if (total > limits.maxUnpackedBytes)
            return refuse("it unpacks to more than " + sizeText(limits.maxUnpackedBytes));
        if (total > archiveBytes * limits.maxUnpackRatio)
            return refuse("it unpacks to more than " + juce::String(limits.maxUnpackRatio) + " times its size");
        listing.kinds.add(juce::String(line));
        return true;
    };
    if (!kinds.run({"tar", "-t", "-v", "--numeric-owner", "-z", "-f", path}, limits.tarTimeoutMs))
        refuse("not a readable archive");
    if (listing.refusal.isNotEmpty())
        return listing;

    TarRun names;
    names.onLine = [&](const std::string& line) {
        if (line.empty())
            return true;
        const auto name = juce::String::fromUTF8(line.data(), static_cast<int>(line.size()));
        if (!isSafeMemberName(name, limits.maxNameDepth, limits.maxNameBytes))
            return refuse("a member outside the set folder or too deep in it");
        listing.names.add(name);
        return true;
    };
    if (!names.run({"tar", "-t", "-z", "-f", path}, limits.tarTimeoutMs))
        refuse("not a readable archive");
    if (listing.refusal.isNotEmpty())
        return listing;

    if (listing.names.size() != listing.kinds.size())
        refuse("a listing that does not add up");
    return listing;
}

/** The files and bytes below a folder, and the largest file. */
struct Unpacked
{
    int entries = 0;
    juce::int64 bytes = 0;
    juce::int64 largest = 0;
};

Unpacked measure(const juce::File& folder)
{
    Unpacked found;
    // What the archive unpacked, and nothing a link in it leads to.
    auto budget = FolderWalk::Budget::standard();
    (void) FolderWalk::walk(folder, budget, [&found](const FolderWalk::Entry& entry) {
        ++found.entries;
        if (!S_ISDIR(entry.info.st_mode))
        {
            const auto size = static_cast<juce::int64>(entry.info.st_size);
            found.bytes += size;
            found.largest = juce::jmax(found.largest, size);
        }
    });
    return found;
}

juce::Array<juce::File> regularWavFiles(const juce::File& folder)
{
    juce::Array<juce::File> wavs;
    for (const auto& file : FolderWalk::filesIn(folder, "*.wav"))
        if (file.existsAsFile() && !file.isSymbolicLink())
            wavs.add(file);
    return wavs;
}

/** The first sub-folder (by name) whose name contains "distribution", else the folder itself. */
juce::File sourceFolderOf(const juce::File& extracted)
{
    auto folders = FolderWalk::foldersIn(extracted);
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
    return extractTarGz(archive, destination, Limits(), nullptr);
}

bool SampleDownloadService::extractTarGz(const juce::File& archive, const juce::File& destination, const Limits& limits,
                                         juce::String* why)
{
    const auto refuse = [why](const juce::String& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (!archive.existsAsFile() || !destination.isDirectory())
        return refuse("no archive");
    const auto listing = listArchive(archive, limits);
    if (listing.refusal.isNotEmpty())
        return refuse(listing.refusal);

    // The listing holds a header's word; what tar writes is watched as well.
    juce::String overrun;
    TarRun unpack;
    unpack.fileSizeLimit = limits.maxMemberBytes + 1;
    unpack.watch = [&] {
        const auto found = measure(destination);
        if (found.entries > limits.maxMembers)
            overrun = "more than " + juce::String(limits.maxMembers) + " members";
        else if (found.largest > limits.maxMemberBytes)
            overrun = "a member larger than " + sizeText(limits.maxMemberBytes);
        else if (found.bytes > limits.maxUnpackedBytes)
            overrun = "it unpacks to more than " + sizeText(limits.maxUnpackedBytes);
        return overrun.isEmpty();
    };
    if (!unpack.run({"tar", "-x", "-z", "--no-same-owner", "--no-same-permissions", "-f", archive.getFullPathName(),
                     "-C", destination.getFullPathName()},
                    limits.tarTimeoutMs))
        return refuse(overrun.isNotEmpty() ? overrun : juce::String("tar could not unpack it"));
    if (why != nullptr)
        why->clear();
    return true;
}

void SampleDownloadService::downloadAndExtract(const DownloadSpec& spec, const ProgressCallback& onProgress,
                                               const CompletionCallback& onComplete)
{
    downloadAndExtract(spec, onProgress, onComplete, Limits());
}

void SampleDownloadService::downloadAndExtract(const DownloadSpec& spec, const ProgressCallback& onProgress,
                                               const CompletionCallback& onComplete, const Limits& limits)
{
    const std::lock_guard<std::mutex> oneAtATime(downloadLock());
    const auto report = [&onProgress](float progress) {
        if (onProgress)
            onProgress(progress);
    };
    const auto staging = synthFolder().getChildFile(stagingPrefix + juce::String(spec.rate));
    std::unique_ptr<HeldStaging> held;
    const auto finish = [&](bool success, const juce::String& error) {
        if (held != nullptr)
            held->release();
        if (onComplete)
            onComplete(success, error);
    };

    const auto address = downloadAddress(spec);
    (void) PathConstants::createFolder(synthFolder());
    held = std::make_unique<HeldStaging>(staging);
    if (!held->held())
        return finish(false, "Cannot create temp file: " + staging.getFullPathName());

    const auto archive = staging.getChildFile(spec.archiveName);
    std::unique_ptr<juce::FileOutputStream> out;
    bool openFailed = false, writeFailed = false;
    juce::int64 received = 0, announced = -1;

    DownloadLimits bounds;
    bounds.maxBytes = limits.maxArchiveBytes;
    bounds.deadlineMs = limits.deadlineMs;
    bounds.stallWindowMs = limits.stallWindowMs;
    bounds.stallMinBytes = limits.stallMinBytes;
    bounds.nowMs = limits.nowMs;
    DownloadGuard guard(bounds);

    WebRequest::Request request;
    request.address = address;
    request.timeoutMs = connectionTimeoutMs;
    request.redirectsAllowed = maximumRedirects;
    const auto answer = guard.send(
        request, [](int status) { return status == 200; },
        [&](const WebRequest::StreamedResponse& head) {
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
            report(announced > 0
                       ? static_cast<float>(static_cast<double>(received) * 0.5 / static_cast<double>(announced))
                       : 0.25f);
            return true;
        },
        chunkBytes);
    out.reset();

    // The bounds first: a drip or an endless answer is no failed connection.
    if (guard.verdict() != DownloadGuard::Verdict::none)
        return finish(false, guard.describe() + ": " + address);
    if (!answer.connected)
        return finish(false, "Connection failed: " + address);
    if (answer.status != 200)
        return finish(false, "HTTP error " + juce::String(answer.status) + ": " + address);
    if (openFailed)
        return finish(false, "Cannot create temp file: " + archive.getFullPathName());
    if (writeFailed || (answer.complete && !archive.existsAsFile()))
        return finish(false, "Write error during download");
    if (!answer.complete)
        return finish(false, "Download incomplete: " + address);
    if (!archive.existsAsFile() || archive.getSize() < 1)
        return finish(false, "Download resulted in empty file");
    report(0.5f);

    const auto extracted = staging.getChildFile("extracted");
    juce::String why;
    if (!extracted.createDirectory())
        return finish(false, "Failed to extract archive");
    if (!extractTarGz(archive, extracted, limits, &why))
        return finish(false, "Failed to extract archive: " + why);
    report(0.8f);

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
    if (!setIsComplete(gathered, spec.folderName.getIntValue()))
        return finish(false, "Archive does not hold a complete sample set");

    const auto target = synthFolder().getChildFile(spec.folderName);
    const auto previous = staging.getChildFile("previous");
    if (target.exists() && !target.moveFileTo(previous))
        return finish(false, "Failed to extract archive");
    if (!gathered.moveFileTo(target))
    {
        if (previous.exists())
            previous.moveFileTo(target);
        return finish(false, "Failed to extract archive");
    }

    held->release();
    writeVersionFile(target);
    report(1.0f);
    finish(true, {});
}

int SampleDownloadService::removeLeftoverStaging(FolderWalk::Budget& budget)
{
    int removed = 0;
    auto listing = FolderWalk::Budget::oneFolderWithin(budget);
    (void) FolderWalk::walk(synthFolder(), listing, [&](const FolderWalk::Entry& entry) {
        if (!S_ISDIR(entry.info.st_mode) || !isStagingName(juce::String(juce::CharPointer_UTF8(entry.name))))
            return;
        // A download under way holds its folder: only one nobody holds goes, taken first so that
        // a download starting meanwhile waits and then finds it gone.
        const int fd = RegularFile::openFolderAt(entry.folderFd, entry.name);
        if (fd < 0)
            return;
        struct stat held
        {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
            && ::fstatat(entry.folderFd, entry.name, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev && FolderWalk::removeTree(entry.folderFd, entry.name, budget))
            ++removed;
        ::close(fd);
    });
    return removed;
}

void SampleDownloadService::downloadAllCommonSamples(ProgressCallback onProgress, CompletionCallback onComplete)
{
    downloadAllCommonSamples(std::move(onProgress), std::move(onComplete), Limits());
}

void SampleDownloadService::downloadAllCommonSamples(ProgressCallback onProgress, CompletionCallback onComplete,
                                                     const Limits& limits)
{
    const auto post = [](std::function<void()> call) { juce::MessageManager::callAsync(std::move(call)); };

    const bool started = DetachedThread::launch([onProgress, onComplete, post, limits] {
        const int rates[] = {96000, 192000};
        for (int index = 0; index < 2; ++index)
        {
            bool succeeded = false;
            juce::String error;
            downloadAndExtract(
                getDownloadSpec(rates[index]),
                [&](float progress) {
                    if (onProgress)
                        post([onProgress, overall = (progress + static_cast<float>(index)) * 0.5f] {
                            onProgress(overall);
                        });
                },
                [&](bool success, const juce::String& text) {
                    succeeded = success;
                    error = text;
                },
                limits);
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

    if (!started && onComplete)
        post([onComplete] { onComplete(false, "Could not start the download"); });
}
