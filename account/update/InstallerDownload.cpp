/*
 * Fetches an installer into a folder and gives it a name made by the program. download first sends
 * a probe to learn where a redirect leads, checks both addresses, and clears partial files that no
 * one holds locked. It then streams the body through a DownloadGuard into a BodyFile, a hidden
 * locked file that gets its final name only after a complete, flushed transfer. On any earlier
 * exit the BodyFile destructor removes the partial file. The helpers before it choose the address
 * and derive a file kind from headers or URLs.
 */
#include "account/update/InstallerDownload.h"

#include "common/AppConstants.h"
#include "common/ExternalOpener.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "net/WebRequest.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace InstallerDownload
{
namespace
{
constexpr int probeTimeoutMs = 30000;
constexpr int downloadTimeoutMs = 60000;
constexpr int downloadRedirects = 10;
constexpr int readChunkBytes = 65536;
const char* const acceptAnyLine = "Accept: */*\r\n";

// Tries two spellings because HTTP header names ignore case and HTTP/2 sends them in lower case. A
// blank value counts as missing.
juce::String headerValue(const juce::StringPairArray& headers, const char* name, const char* lowerCaseName)
{
    auto value = headers.getValue(name, {});
    if (value.isEmpty())
        value = headers.getValue(lowerCaseName, {});
    return value;
}

// The last component of a path-like text, or empty when that is no usable file name.
juce::String lastComponent(const juce::String& text)
{
    // Both kinds of slash end a folder part. With neither, cut is -1 and the whole text is taken.
    const int cut = juce::jmax(text.lastIndexOfChar('/'), text.lastIndexOfChar('\\'));
    auto name = text.substring(cut + 1);
    return PathConstants::isSafeChildName(name) ? name : juce::String();
}

// Gives 0 to 15 for a hexadecimal digit in either case, and -1 for anything else.
int hexValue(juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A' + 10);
    return -1;
}

// Moves from onto a name that does not exist yet, never replacing a file that appeared meanwhile.
bool renameWithoutReplacing(const juce::File& from, const juce::File& to)
{
    // RENAME_NOREPLACE makes the existence check and the move one step in the kernel, so no other
    // process can slip a file in between.
    if (::renameat2(AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD, to.getFullPathName().toRawUTF8(),
                    RENAME_NOREPLACE)
        == 0)
        return true;
    // Only these two codes mean that the exclusive rename is unsupported; any other, such as
    // EEXIST, is a real failure and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the exclusive rename: check, then move.
    return !to.exists() && from.moveFileTo(to);
}

// open builds partial names from this prefix and suffix and removeLeftoverPartials searches by
// them, so both must keep using the same pair.
constexpr const char* partialPrefix = ".tessaly-installer-";
constexpr const char* partialSuffix = ".part";

/** Takes an advisory lock on the open file without waiting; the system drops it at the holder's
    end, so a partial file nobody holds is one a crash left. */
bool lockWithoutWaiting(int fd)
{
    // An flock lock belongs to one opening of the file, so a second open is refused the lock even
    // within the same process.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Stores the body of one answer in a hidden partial file beside its final name, locked while it
// is written; the file goes on every path that does not give it its name.
class BodyFile
{
public:
    explicit BodyFile(const juce::File& folderIn) : folder(folderIn) {}
    // Deletes the file only while partial is set; keepAs clears it once the file has its final
    // name.
    ~BodyFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (partial != juce::File())
            partial.deleteFile();
    }
    // A copy would close the same descriptor and delete the same file a second time.
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;

    bool open()
    {
        // Up to ten random names are tried, since O_EXCL refuses one that already exists.
        for (int attempt = 0; attempt < 10 && fd < 0; ++attempt)
        {
            const auto candidate = folder.getChildFile(
                partialPrefix + juce::String::toHexString(juce::Random().nextInt64()) + partialSuffix);
            // O_EXCL and O_NOFOLLOW ensure that a new file is made and no existing file or link is
            // written through. O_CLOEXEC keeps a started program from inheriting the descriptor
            // and, with it, the lock.
            fd = ::open(candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0644);
            if (fd >= 0)
                partial = candidate;
        }
        // If the lock fails the file already exists; partial is set by then, so the destructor
        // removes it.
        return fd >= 0 && lockWithoutWaiting(fd);
    }

    bool write(const char* data, size_t size)
    {
        // write may take fewer bytes than offered, so the loop continues from where it stopped. If
        // 65536 bytes are offered and 40000 are taken, the next round offers 25536.
        while (size > 0)
        {
            const auto written = ::write(fd, data, size);
            // A signal interrupted the call before anything was written, so the same bytes are
            // offered again.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    /** Closes; true when everything reached the file. */
    bool close()
    {
        const bool ok = fd >= 0 && ::fsync(fd) == 0 && ::close(fd) == 0;
        fd = -1;
        // Looks at the path as well, because the rename that follows works by name and not through
        // the descriptor.
        return ok && RegularFile::isRegular(partial);
    }

    /** Gives the file its final name; the partial one is gone afterwards either way. */
    juce::File keepAs(const juce::String& name)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            // The free name is looked up anew on each round, because another process may take it
            // between the lookup and the rename.
            const auto target = uniqueTarget(folder, name);
            if (renameWithoutReplacing(partial, target))
            {
                partial = juce::File();
                return target;
            }
            if (!target.exists())
                break; // not a name taken meanwhile: the move itself failed
        }
        return {};
    }

private:
    juce::File folder;
    juce::File partial;
    int fd = -1;
};
} // namespace

juce::File downloadsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Downloads");
}

// Climbs from the executable to the nearest enclosing .app folder:
// /Applications/X.app/Contents/MacOS/X gives /Applications/X.app. A path that does not exist ends
// the search at once with an empty File.
juce::File findApplicationBundle(const juce::File& executable)
{
    for (auto current = executable; current.getFullPathName().isNotEmpty() && current.exists();)
    {
        if (current.hasFileExtension(".app"))
            return current;
        const auto parent = current.getParentDirectory();
        // The root folder is its own parent in JUCE; without this test the loop would never end
        // there.
        if (parent.getFullPathName().equalsIgnoreCase(current.getFullPathName()))
            return {};
        current = parent;
    }
    return {};
}

// Picks between the two Mac addresses by what is installed. The AUv2 address is used only when a
// bundle exists, holds no .appex folder in Contents/PlugIns, and the address is not empty; every
// other case gets downloadUrlMac.
juce::String chooseAddress(const VersionCheckService::VersionInfo& info, const juce::File& executable,
                           const juce::File& fallbackBundle)
{
    auto bundle = findApplicationBundle(executable);
    if (bundle == juce::File() || !bundle.exists())
        bundle = fallbackBundle;
    if (!bundle.exists())
        return info.downloadUrlMac;

    const auto plugIns = bundle.getChildFile("Contents/PlugIns");
    if (plugIns.isDirectory() && !FolderWalk::foldersIn(plugIns, "*.appex").isEmpty())
        return info.downloadUrlMac;
    return info.downloadUrlMacAuv2.isNotEmpty() ? info.downloadUrlMacAuv2 : info.downloadUrlMac;
}

// https needs a non-empty host; any other openable address passes only if its host is the local
// machine. download applies this to the given address and again to the redirect target.
bool isAcceptedAddress(const juce::String& address)
{
    if (!ExternalOpener::isOpenableWebAddress(address))
        return false;
    if (address.startsWithIgnoreCase("https://"))
        return WebRequest::hostOf(address).isNotEmpty();
    return AppConstants::isLoopbackHost(WebRequest::hostOf(address));
}

// Works on bytes and decodes UTF-8 only at the end, because one character may span several
// escapes: "%C3%A9" gives the bytes 195 and 169, which together are one letter. Broken escapes
// such as "%zz" or a trailing "%4" are copied unchanged.
juce::String percentDecode(const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    const char* utf8 = text.toRawUTF8();
    const size_t length = std::strlen(utf8);
    for (size_t i = 0; i < length; ++i)
    {
        if (utf8[i] == '%' && i + 2 < length)
        {
            const int high = hexValue((juce::juce_wchar)(unsigned char) utf8[i + 1]);
            const int low = hexValue((juce::juce_wchar)(unsigned char) utf8[i + 2]);
            if (high >= 0 && low >= 0 && high + low > 0) // "%00" stays as written: no name holds a NUL
            {
                // For "%2E" this is 2 * 16 + 14 = 46, the full stop. The loop's own step then
                // passes the third character.
                bytes.writeByte((char) (high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.writeByte(utf8[i]);
    }
    return juce::String::fromUTF8((const char*) bytes.getData(), (int) bytes.getDataSize());
}

// Prefers the extended form, so filename*=UTF-8''My%20App.dmg gives "My App.dmg". The result still
// goes through lastComponent, as decoding can bring in slashes.
juce::String fileNameFromDisposition(const juce::String& disposition)
{
    juce::String name;
    if (const int extended = disposition.indexOfIgnoreCase("filename*="); extended >= 0)
    {
        name = disposition.substring(extended + 10).upToFirstOccurrenceOf(";", false, false).trim();
        // Drops the character set in front of the two quotes; the bytes are read as UTF-8 whatever
        // it says.
        if (name.contains("''"))
            name = name.fromFirstOccurrenceOf("''", false, false);
        name = percentDecode(name).unquoted();
    }
    else if (const int plain = disposition.indexOfIgnoreCase("filename="); plain >= 0)
    {
        name = disposition.substring(plain + 9).upToFirstOccurrenceOf(";", false, false).trim().unquoted();
    }
    return lastComponent(name);
}

juce::String fileNameFromAddress(const juce::String& address)
{
    auto path = address.fromFirstOccurrenceOf("://", false, false);
    path = path.substring(juce::jmax(0, path.indexOfChar('/')));
    if (!path.startsWithChar('/'))
        return {};
    // The query is cut off before decoding, so an encoded "%3F" stays part of the name.
    if (const int end = path.indexOfAnyOf("?#"); end >= 0)
        path = path.substring(0, end);

    const auto segment = path.fromLastOccurrenceOf("/", false, false);
    if (segment.isEmpty() || !segment.containsChar('.'))
        return {};
    return lastComponent(percentDecode(segment));
}

// Returns the plain name if it is free, otherwise the first free numbered one: App.dmg, then
// App_(1).dmg, then App_(2).dmg. It reserves nothing, so keepAs still has to rename without
// replacing.
juce::File uniqueTarget(const juce::File& folder, const juce::String& name)
{
    auto target = folder.getChildFile(name);
    if (!target.exists())
        return target;

    const auto stem = target.getFileNameWithoutExtension();
    const auto extension = target.getFileExtension();
    for (int n = 1;; ++n)
    {
        target = folder.getChildFile(stem + "_(" + juce::String(n) + ")" + extension);
        if (!target.exists())
            return target;
    }
}

// Only the ending of the suggested name survives. With version parts 1, 4 and 2, a suggested
// "Setup.TAR.GZ" becomes the application name followed by "-1.4.2.tar.gz". Without version parts
// "update" stands in for the numbers, and an unlisted ending becomes ".bin".
juce::String storedName(const juce::String& version, const juce::String& suggested)
{
    juce::StringArray numbers;
    for (const auto part : VersionCheckService::parseVersion(version))
        numbers.add(juce::String(part));
    const auto stem = juce::String(AppConstants::applicationName) + "-"
                      + (numbers.isEmpty() ? juce::String("update") : numbers.joinIntoString("."));

    const auto lower = suggested.toLowerCase();
    for (const char* extension :
         {".tar.gz", ".tar.xz", ".tgz", ".pkg", ".dmg", ".zip", ".deb", ".rpm", ".appimage", ".exe", ".msi"})
        if (lower.endsWith(extension))
            return stem
                   + (juce::String(extension) == ".appimage" ? juce::String(".AppImage") : juce::String(extension));
    return stem + ".bin";
}

// A file counts as left over when its lock can be taken, since a running download holds its own.
// The lock is kept until after the delete, and only files really deleted are counted.
int removeLeftoverPartials(const juce::File& folder)
{
    int removed = 0;
    for (const auto& file : FolderWalk::filesIn(folder, juce::String(partialPrefix) + "*" + partialSuffix))
    {
        // Opened for the lock alone (written to, never read); a FIFO without a reader refuses it.
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A download under way holds its file locked.
        if (RegularFile::isRegular(file) && lockWithoutWaiting(fd) && file.deleteFile())
            ++removed;
        ::close(fd);
    }
    return removed;
}

Result download(const juce::String& address, const juce::File& folder, const std::function<void(Progress)>& onProgress,
                const Options& options)
{
    Result result;
    if (!isAcceptedAddress(address))
    {
        result.error = "Address not accepted";
        return result;
    }

    // The probe: where the address sends us, without reading what it answers.
    auto source = address;
    {
        WebRequest::Request probe;
        probe.address = address;
        probe.headers = acceptAnyLine;
        probe.timeoutMs = probeTimeoutMs;
        // Returning false from the header callback declines the body, as only the status and
        // headers matter here.
        const auto head =
            WebRequest::sendStreamed(probe, [](const WebRequest::StreamedResponse&) { return false; }, {});
        // If the probe fails or gets no redirect, source stays the given address and the real
        // request reports any error.
        if (head.connected && head.status >= 300 && head.status <= 399)
        {
            const auto location = headerValue(head.headers, "Location", "location").trim();
            if (location.isNotEmpty())
                source = WebRequest::resolveLocation(address, location);
        }
    }
    // A redirect may lead elsewhere, for example from https to plain http on another host, which
    // is refused here before any folder or file is touched.
    if (!isAcceptedAddress(source))
    {
        result.error = "Redirect not accepted";
        return result;
    }

    if (!PathConstants::createFolder(folder))
    {
        result.error = "No download folder";
        return result;
    }
    (void) removeLeftoverPartials(folder);

    // Declared outside the callbacks so that it outlives the transfer; each early return below
    // lets its destructor clean up.
    BodyFile body(folder);
    juce::String name;
    // Starts true and turns false only when opening or writing the file fails, which tells a local
    // failure from a network one.
    bool stored = true;
    Progress progress;
    DownloadGuard guard(options.limits);

    WebRequest::Request request;
    request.address = source;
    request.headers = acceptAnyLine;
    request.timeoutMs = downloadTimeoutMs;
    request.redirectsAllowed = downloadRedirects;

    const auto answer = guard.send(
        request, [](int status) { return status >= 200 && status <= 299; },
        [&](const WebRequest::StreamedResponse& head) {
            // The server's names only suggest the kind of file; the name is the program's.
            auto suggested =
                fileNameFromDisposition(headerValue(head.headers, "Content-Disposition", "content-disposition"));
            // The addresses are asked only when the header gave no usable name: first the redirect
            // target, then the address originally given.
            if (suggested.isEmpty())
                suggested = fileNameFromAddress(source);
            if (suggested.isEmpty())
                suggested = fileNameFromAddress(address);
            name = storedName(options.version, suggested);
            progress.total = head.totalLength;
            stored = body.open();
            return stored;
        },
        [&](const char* data, size_t size) {
            // Returning false stops the transfer; the flag records that the file was the reason.
            if (!body.write(data, size))
                return stored = false;
            progress.bytes += (juce::int64) size;
            if (onProgress != nullptr)
                onProgress(progress);
            return true;
        },
        readChunkBytes);

    // The first matching cause wins. A failed write also cuts the transfer short, so it is tested
    // before completeness to keep its own message.
    if (guard.verdict() != DownloadGuard::Verdict::none)
        result.error = guard.describe();
    else if (!answer.connected)
        result.error = "Network connect failed";
    else if (answer.status < 200 || answer.status > 299)
        result.error = "HTTP " + juce::String(answer.status);
    else if (!stored)
        result.error = "Could not write the file";
    else if (!answer.complete)
        result.error = "Download incomplete";

    // Closing before the verdict: a file that cannot be flushed is a failure too.
    const bool closed = stored && name.isNotEmpty() && body.close();
    // An earlier error is kept, since a missing or unclosed file is then only its consequence.
    if (result.error.isEmpty() && !closed)
        result.error = "Could not write the file";
    if (result.error.isNotEmpty())
        return result; // the partial file goes with body

    result.file = body.keepAs(name);
    // keepAs returns an empty File when no name could be given, and that does not exist as a file,
    // so success stays false.
    result.success = result.file.existsAsFile();
    if (!result.success)
        result.error = "Could not name the file";
    return result;
}
} // namespace InstallerDownload
