#include "processor/player/MediaBridgeClient.h"

#include "common/BoundedParse.h"
#include "common/JoinThread.h"
#include "common/PathConstants.h"
#include "common/SpawnAttributes.h"
#include "common/ThreadPriority.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
juce::String errnoText(const char* call, int error)
{
    return juce::String(call) + " failed, errno=" + juce::String(error) + " ("
           + juce::String::fromUTF8(std::strerror(error)) + ")";
}

void pauseBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
} // namespace

class MediaBridgeClient::ReaderThread : public juce::Thread
{
public:
    ReaderThread(MediaBridgeClient& c, int fd) : juce::Thread(readerThreadName), client(c), pipeFd(fd) {}

    void run() override
    {
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::reading, getThreadName().toStdString());
        client.readLines(pipeFd, [this] { return threadShouldExit(); });
    }

private:
    MediaBridgeClient& client;
    const int pipeFd;
};

MediaBridgeClient::MediaBridgeClient() = default;

MediaBridgeClient::~MediaBridgeClient()
{
    stop();
}

juce::String MediaBridgeClient::getStatus() const
{
    const juce::ScopedLock lock(statusLock);
    return status;
}

void MediaBridgeClient::setStatus(const juce::String& text)
{
    const juce::ScopedLock lock(statusLock);
    status = text;
}

// ---- the search -------------------------------------------------------------------------------

juce::Array<juce::File> MediaBridgeClient::getSearchFolders()
{
    juce::Array<juce::File> folders;
    auto add = [&folders](const juce::File& folder) {
        const auto path = folder.getFullPathName();
        if (path.isEmpty())
            return;
        for (const auto& f : folders)
            if (f.getFullPathName().equalsIgnoreCase(path))
                return;
        folders.add(folder);
    };

    const auto executableFolder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    add(executableFolder.getParentDirectory().getChildFile("Resources/MediaBridge"));
    add(executableFolder.getChildFile("MediaBridge"));
    // The application around a plug-in bundle: the nearest ".app" from the bundle's folder up.
    for (auto folder = executableFolder.getParentDirectory().getParentDirectory();
         folder.getFullPathName().length() > 1; folder = folder.getParentDirectory())
        if (folder.hasFileExtension(".app"))
        {
            add(folder.getChildFile("Contents/Resources/MediaBridge"));
            break;
        }
    add(juce::File::getSpecialLocation(juce::File::currentApplicationFile)
            .getChildFile("Contents/Resources/MediaBridge"));
    add(PathConstants::getRealHomeRoot().getChildFile("Music/corvane/shared/MediaBridge"));
    add(PathConstants::getSharedDirectory().getChildFile("MediaBridge"));
    return folders;
}

bool MediaBridgeClient::folderQualifies(const juce::File& folder)
{
    return folder.getChildFile(scriptName).existsAsFile() && folder.getChildFile(frameworkName).isDirectory();
}

juce::File MediaBridgeClient::findHelperFolder()
{
    for (const auto& folder : getSearchFolders())
        if (folderQualifies(folder))
            return folder;
    return {};
}

// ---- the helper's process -----------------------------------------------------------------------

void MediaBridgeClient::start()
{
    if (running.load())
        return;
    // A helper that ended on its own is still held (and unreaped) until stopped.
    stop();

    const auto folder = findHelperFolder();
    if (folder == juce::File())
    {
        setStatus("helper not found in any search path");
        return;
    }
    const std::string script = folder.getChildFile(scriptName).getFullPathName().toStdString();
    const std::string framework = folder.getChildFile(frameworkName).getFullPathName().toStdString();

    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        setStatus(errnoText("pipe()", errno));
        return;
    }

    // Standard input from /dev/null, output and error into the pipe; the child starts with the
    // default disposition of every signal and none blocked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const SpawnAttributes attributes;

    std::string interpreter = interpreterPath, mode = "stream";
    char* const argv[] = {interpreter.data(), const_cast<char*>(script.c_str()), const_cast<char*>(framework.c_str()),
                          mode.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, interpreterPath, &actions, attributes.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0 || pid <= 0)
    {
        ::close(fds[0]);
        setStatus(errnoText("posix_spawn()", spawned != 0 ? spawned : ECHILD));
        return;
    }

    pipeFd = fds[0];
    helperPid.store((int) pid);
    stopRequested.store(false);
    running.store(true);
    setStatus("running, helper pid=" + juce::String((int) pid) + " from \"" + folder.getFullPathName() + "\"");
    readerThread = std::make_unique<ReaderThread>(*this, pipeFd);
    readerThread->startThread();
}

void MediaBridgeClient::stop()
{
    if (!running.load() && pipeFd < 0)
        return;
    stopRequested.store(true);

    // The helper is reaped here and only here, so its id is never signalled after it was reaped.
    const int pid = helperPid.exchange(-1);
    if (pid > 0)
    {
        ::kill(pid, SIGTERM);
        bool gone = false;
        for (int round = 0; round < terminationRounds && !gone; ++round)
        {
            const pid_t answer = ::waitpid(pid, nullptr, WNOHANG);
            gone = answer == pid || (answer < 0 && errno == ECHILD);
            if (!gone)
                pauseBriefly();
        }
        if (!gone)
        {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
            {
            }
        }
    }

    if (readerThread != nullptr)
    {
        // The reader leaves its loop within one poll slice of the stop; one held up in a callback
        // is waited for (and said so), never killed, since it reads the pipe closed below.
        joinThread(*readerThread, readerStopPatienceMs);
        readerThread.reset();
    }
    if (pipeFd >= 0)
    {
        ::close(pipeFd);
        pipeFd = -1;
    }
    running.store(false);
}

// ---- reading --------------------------------------------------------------------------------------

void MediaBridgeClient::readLines(int fd, const std::function<bool()>& shouldExit)
{
    constexpr size_t maxLineBytes = 16 * 1024 * 1024;
    std::string pending;
    bool skippingLongLine = false;
    char buffer[8192];
    // Waits in short slices, so that a stop ends the loop even while a child of the helper
    // still holds the pipe open.
    while (!stopRequested.load() && !shouldExit())
    {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 50);
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        const ssize_t got = polled > 0 ? ::read(fd, buffer, sizeof(buffer)) : -1;
        if (got == 0)
            break; // the helper has exited
        if (got < 0)
        {
            if (errno != EINTR)
                pauseBriefly();
            continue;
        }
        pending.append(buffer, (size_t) got);
        // A line is complete only with its line feed, however many reads it took. A line longer
        // than any report (artwork included) is dropped up to its line feed, unread.
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
        {
            if (!skippingLongLine)
                handleLine(BoundedParse::textUpToNul(pending.data() + start, end - start));
            skippingLongLine = false;
        }
        pending.erase(0, start);
        if (pending.size() > maxLineBytes)
        {
            pending.clear();
            skippingLongLine = true;
        }
    }
    if (!stopRequested.load())
    {
        setStatus("helper exited unexpectedly");
        running.store(false);
    }
}

void MediaBridgeClient::handleLine(const juce::String& line)
{
    Metadata report;
    switch (parseLine(line, report))
    {
        case LineKind::report:
            if (onMetadata)
                onMetadata(report);
            break;
        case LineKind::cleared:
            if (onCleared)
                onCleared();
            break;
        case LineKind::ignored: break;
    }
}

MediaBridgeClient::LineKind MediaBridgeClient::parseLine(const juce::String& rawLine, Metadata& out)
{
    const auto line = rawLine.trim();
    if (line == "{}")
        return LineKind::cleared;
    if (!line.startsWithChar('{'))
        return LineKind::ignored; // empty, or a diagnostic of the helper
    juce::var parsed;
    if (BoundedParse::parseJson(line, parsed).failed() || !parsed.isObject())
        return LineKind::ignored;

    Metadata report;
    report.title = parsed.getProperty("title", {}).toString();
    if (report.title.isEmpty())
        return LineKind::ignored;
    report.artist = parsed.getProperty("artist", {}).toString();
    report.album = parsed.getProperty("album", {}).toString();
    report.duration = (double) parsed.getProperty("duration", 0.0);
    report.elapsed = (double) parsed.getProperty("elapsed", 0.0);
    report.playing = (bool) parsed.getProperty("playing", false);
    report.bundleId = parsed.getProperty("bundleId", {}).toString();
    report.timestamp = (double) parsed.getProperty("timestamp", 0.0);
    report.artwork = parsed.getProperty("artwork", {}).toString();
    out = std::move(report);
    return LineKind::report;
}
