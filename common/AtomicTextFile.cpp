#include "common/AtomicTextFile.h"

#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>

namespace AtomicTextFile
{
static_assert(maxCopyBytes == BoundedParse::maxTextBytes, "a copy is as large as the largest file a reader reads");

namespace
{
// JUCE's FileOutputStream creates files with these bits (less the umask).
constexpr int defaultPermissions = 0644;
// How often a name is drawn again when the staged file was swept away before it was locked: a
// sweep that runs all the time beside a writer (another process's start after start) takes a
// third of its files in that moment at worst, and never all of these.
constexpr int stagingAttempts = 64;
} // namespace

namespace
{
// The writer's mark: eight hexadecimal digits drawn at random, then eight that only a writer that
// knows the rule gives them for that name (FNV-1a of the target's name and the drawn digits), so
// that a file another program names in the same form is never taken for one of these.
juce::String markFor(const juce::String& targetName, juce::uint32 drawn)
{
    const auto digits = juce::String::toHexString(static_cast<juce::int64>(drawn)).paddedLeft('0', 8);
    const auto hashed = targetName + "." + digits;
    juce::uint32 hash = 2166136261u;
    for (const auto* c = hashed.toRawUTF8(); *c != 0; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return digits + juce::String::toHexString(static_cast<juce::int64>(hash ^ 0x7e55a1e5u)).paddedLeft('0', 8);
}
} // namespace

juce::File temporaryNameFor(const juce::File& target)
{
    const auto drawn = static_cast<juce::uint32>(juce::Random().nextInt64());
    return target.getSiblingFile("." + target.getFileName() + "." + markFor(target.getFileName(), drawn) + ".tmp");
}

bool isOwnTemporaryName(const juce::String& name)
{
    if (!name.startsWithChar('.') || !name.endsWith(".tmp"))
        return false;
    const auto inner = name.substring(1, name.length() - 4);
    const auto target = inner.upToLastOccurrenceOf(".", false, false);
    const auto mark = inner.fromLastOccurrenceOf(".", false, false);
    if (!inner.containsChar('.') || target.isEmpty() || mark.length() != 16 || !mark.containsOnly("0123456789abcdef"))
        return false;
    return markFor(target, static_cast<juce::uint32>(mark.substring(0, 8).getHexValue64())) == mark;
}

// A whole text written beside its target, not yet in place: its hidden temporary sibling, created
// and locked (flock, exclusive) by this process, which keeps the descriptor, and with it the lock,
// until the file is in place or gone. The lock tells a sweep at a later start (or in another
// process) which of these files belong to a write still under way: the system drops it when the
// writer ends, however it ends, so an unlocked temporary is what a killed write left behind.
struct Staged
{
    juce::File temp;   // ".<name>.<mark>.tmp" beside the target (temporaryNameFor)
    juce::File target; // where it goes: the path, or the file a link at the path leads to
    int fd = -1;       // the lock's descriptor (read-only: the file is written through another)

    Staged() = default;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged()
    {
        if (temp != juce::File())
            ::unlink(temp.getFullPathName().toRawUTF8());
        if (fd >= 0)
            ::close(fd);
    }
    /** In place (or gone): the name is no longer this one's to remove. */
    void release() { temp = juce::File(); }
};

namespace
{
bool writeAllBytes(int fd, const char* data, size_t size)
{
    for (size_t left = size; left > 0;)
    {
        const auto written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool lockExclusively(int fd, bool wait)
{
    for (;;)
    {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

/** Creates the staged file beside staged.target with the permission bits (exactly those when
    exact, else less the umask), locked through a descriptor of its own that the staged file keeps
    (so that the descriptor it is written through is closed before the file is moved into place,
    as a watcher of the folder expects of a write), and writes the bytes (writeAll's) into it,
    flushed to the disk, so that the rename (or link) that follows never makes a name point at
    blocks not yet written (after a power cut the target then holds either its old content or the
    whole new one). A file a sweep removed between its creation and its lock is given up for a new
    name. False, removing what was created, when any step fails. */
bool createWith(Staged& staged, int permissions, bool exact, const std::function<bool(int fd)>& writeAll)
{
    for (int attempt = 0; attempt < stagingAttempts; ++attempt)
    {
        const auto temp = temporaryNameFor(staged.target);
        const int fd = ::open(temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(permissions & 0777));
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        staged.temp = temp;
        staged.fd = RegularFile::openHandle(temp);
        struct stat info
        {};
        if (staged.fd >= 0 && (!lockExclusively(staged.fd, true) || ::fstat(staged.fd, &info) != 0))
        {
            ::close(fd);
            return false;
        }
        if (staged.fd < 0 || info.st_nlink == 0)
        {
            // Swept before it was locked: it is no longer at its name (nor left there, where it
            // could not be opened again).
            if (staged.fd < 0)
                ::unlink(temp.getFullPathName().toRawUTF8());
            staged.release();
            ::close(fd);
            if (staged.fd >= 0)
                ::close(staged.fd);
            staged.fd = -1;
            continue;
        }
        bool ok = !exact || ::fchmod(fd, static_cast<mode_t>(permissions & 0777)) == 0;
        ok = ok && writeAll(fd);
        ok = ok && ::fsync(fd) == 0;
        return ::close(fd) == 0 && ok;
    }
    return false;
}

bool createWithBytes(Staged& staged, const char* data, size_t size, int permissions, bool exact)
{
    return createWith(staged, permissions, exact, [data, size](int fd) { return writeAllBytes(fd, data, size); });
}

// Flushes a folder's entries (a rename done in it) to the disk.
bool syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Moves the staged file over its target, then flushes the folder so that the new name survives a
// power cut. The lock is dropped once the file is in place.
bool renameIntoPlace(Staged& staged)
{
    if (::rename(staged.temp.getFullPathName().toRawUTF8(), staged.target.getFullPathName().toRawUTF8()) != 0)
        return false;
    staged.release();
    return true;
}

bool moveIntoPlace(Staged& staged)
{
    if (!renameIntoPlace(staged))
        return false;
    syncFolder(staged.target.getParentDirectory());
    return true;
}

// Links the staged file in under its target's name only where no entry of that name exists, then
// flushes the folder; the staged name goes either way.
bool linkIntoPlace(Staged& staged)
{
    const bool linked =
        ::link(staged.temp.getFullPathName().toRawUTF8(), staged.target.getFullPathName().toRawUTF8()) == 0;
    ::unlink(staged.temp.getFullPathName().toRawUTF8());
    staged.release();
    if (linked)
        syncFolder(staged.target.getParentDirectory());
    return linked;
}

// What kind of document a file holds, as the program's readers tell one, judged from its head
// alone (kindHeadBytes: a file of any size costs that much to judge): an XML document by its root
// element's name, JUCE's binary XML form (a processor's state) by the same, a JSON object by the
// names of its members, a JSON array as such, any other text by its first line (a CSV's header). A
// file no longer than the head is judged whole: its document must parse. Of a longer one the head
// must show the root element's name, a member whole, or the first line. None for what none of
// them reads: nothing, bytes that are no text, a document that does not parse, a head that cannot
// tell.
struct DocumentKind
{
    enum class Form
    {
        none,
        xml,
        binaryXml,
        jsonObject,
        jsonArray,
        firstLine
    } form = Form::none;
    juce::String mark;      // the root element's name, or the first line
    juce::StringArray keys; // a JSON object's members (none: an empty object)

    // Two documents are of one kind when a reader of the one would read the other as its own: the
    // same root element, JSON objects with a member in common (or both empty), two arrays, the same
    // first line.
    bool sameAs(const DocumentKind& other) const
    {
        if (form == Form::none || form != other.form)
            return false;
        if (form == Form::jsonArray)
            return true;
        if (form == Form::jsonObject)
        {
            if (keys.isEmpty() && other.keys.isEmpty())
                return true;
            for (const auto& key : keys)
                if (other.keys.contains(key))
                    return true;
            return false;
        }
        return mark.isNotEmpty() && mark == other.mark;
    }
};

// The name of the root element of an XML text's head: the prolog (declaration, processing
// instructions, comments, a document type with its internal subset) skipped; empty when the head
// holds no whole name.
juce::String rootElementOf(const juce::String& text)
{
    auto rest = text.trimStart();
    for (;;)
    {
        if (rest.startsWith("<?"))
        {
            const int end = rest.indexOf("?>");
            if (end < 0)
                return {};
            rest = rest.substring(end + 2).trimStart();
        }
        else if (rest.startsWith("<!--"))
        {
            const int end = rest.indexOf(4, "-->");
            if (end < 0)
                return {};
            rest = rest.substring(end + 3).trimStart();
        }
        else if (rest.startsWith("<!"))
        {
            const int subset = rest.indexOfChar('[');
            int end = rest.indexOfChar('>');
            if (subset >= 0 && (end < 0 || subset < end))
                end = rest.indexOf(subset, "]") < 0 ? -1 : rest.indexOfChar(rest.indexOf(subset, "]"), '>');
            if (end < 0)
                return {};
            rest = rest.substring(end + 1).trimStart();
        }
        else if (rest.startsWithChar('<'))
        {
            const auto name = rest.substring(1).initialSectionNotContaining(" \t\r\n/>");
            // A name the head cuts off is no name.
            return name.length() + 1 < rest.length() ? name : juce::String();
        }
        else
            return {};
    }
}

// The names of the members of a JSON object that stand whole in a text's head (the text starts at
// its "{").
juce::StringArray jsonMembersOf(const juce::String& text)
{
    juce::StringArray keys;
    auto p = text.getCharPointer();
    const auto skipSpace = [&p] {
        while (!p.isEmpty() && p.isWhitespace())
            ++p;
    };
    // A string from its opening quote; false when the head ends inside it.
    const auto readString = [&p](juce::String* into) {
        ++p;
        juce::String value;
        while (!p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            if (c == '"')
            {
                if (into != nullptr)
                    *into = value;
                return true;
            }
            if (c == '\\')
            {
                if (p.isEmpty())
                    return false;
                const auto escaped = p.getAndAdvance();
                value += escaped == 'n' ? juce::juce_wchar('\n') : escaped == 't' ? juce::juce_wchar('\t') : escaped;
                continue;
            }
            value += c;
        }
        return false;
    };
    // A value; false when the head ends inside it.
    const auto skipValue = [&]() {
        if (*p == '"')
            return readString(nullptr);
        if (*p == '{' || *p == '[')
        {
            int depth = 0;
            while (!p.isEmpty())
            {
                if (*p == '"')
                {
                    if (!readString(nullptr))
                        return false;
                    continue;
                }
                const auto c = p.getAndAdvance();
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        while (!p.isEmpty() && *p != ',' && *p != '}' && !p.isWhitespace())
            ++p;
        return !p.isEmpty();
    };
    ++p; // the "{"
    for (;;)
    {
        skipSpace();
        if (*p == '}')
            return keys;
        juce::String key;
        if (*p != '"' || !readString(&key))
            return keys;
        skipSpace();
        if (*p != ':')
            return keys;
        ++p;
        keys.add(key);
        skipSpace();
        if (!skipValue())
            return keys;
        skipSpace();
        if (*p == ',')
        {
            ++p;
            continue;
        }
        return keys;
    }
}

// The bytes of a head, less an incomplete UTF-8 sequence its bound cut off.
size_t wholeCharacters(const char* bytes, size_t size)
{
    size_t start = size;
    for (int back = 0; back < 4 && start > 0; ++back)
    {
        const auto c = static_cast<unsigned char>(bytes[start - 1]);
        if ((c & 0xc0) != 0x80)
        {
            const size_t length = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
            return start - 1 + length <= size ? size : start - 1;
        }
        --start;
    }
    return size;
}

// The kind of a file's head; whole: the head is the whole file, which is then judged whole (its
// document must parse), as its reader would read it.
DocumentKind kindOfHead(const void* data, size_t size, bool whole)
{
    DocumentKind kind;
    if (size == 0)
        return kind;
    const auto* bytes = static_cast<const char*>(data);
    if (size > 8 && std::memcmp(bytes, "VC2!", 4) == 0)
    {
        if (whole)
        {
            if (const auto xml =
                    BoundedParse::parseBinaryXml(data, static_cast<int>(std::min<size_t>(size, INT32_MAX))))
                kind = {DocumentKind::Form::binaryXml, xml->getTagName(), {}};
            return kind;
        }
        // The text of JUCE's binary form follows its length; its head names the root element.
        const char* text = bytes + 8;
        auto textSize = size - 8;
        if (const auto* nul = static_cast<const char*>(std::memchr(text, 0, textSize)); nul != nullptr)
            textSize = static_cast<size_t>(nul - text);
        const auto name =
            rootElementOf(juce::String::fromUTF8(text, static_cast<int>(wholeCharacters(text, textSize))));
        if (name.isNotEmpty())
            kind = {DocumentKind::Form::binaryXml, name, {}};
        return kind;
    }
    if (!RegularFile::holdsNoNul(data, size))
        return kind;
    const auto usable = whole ? size : wholeCharacters(bytes, size);
    const auto text = juce::String::createStringFromData(data, static_cast<int>(std::min<size_t>(usable, INT32_MAX)));
    const auto start = text.trimStart();
    if (start.startsWithChar('<'))
    {
        if (whole)
        {
            if (const auto xml = BoundedParse::parseXml(text))
                kind = {DocumentKind::Form::xml, xml->getTagName(), {}};
        }
        else if (const auto name = rootElementOf(start); name.isNotEmpty())
            kind = {DocumentKind::Form::xml, name, {}};
        return kind;
    }
    if (start.startsWithChar('{') || start.startsWithChar('['))
    {
        if (whole)
        {
            juce::var value;
            if (BoundedParse::parseJson(text, value).failed())
                return kind;
            if (value.isArray())
                kind.form = DocumentKind::Form::jsonArray;
            else if (auto* object = value.getDynamicObject())
            {
                kind.form = DocumentKind::Form::jsonObject;
                for (const auto& member : object->getProperties())
                    kind.keys.add(member.name.toString());
            }
            return kind;
        }
        if (start.startsWithChar('['))
        {
            kind.form = DocumentKind::Form::jsonArray;
            return kind;
        }
        kind.keys = jsonMembersOf(start);
        // An object whose head shows no member (and does not end in it) is not known yet.
        if (!kind.keys.isEmpty())
            kind.form = DocumentKind::Form::jsonObject;
        return kind;
    }
    if (!whole && !text.containsChar('\n'))
        return kind; // a first line longer than the head
    const auto line = text.upToFirstOccurrenceOf("\n", false, false).trimEnd();
    if (line.isNotEmpty())
        kind = {DocumentKind::Form::firstLine, line, {}};
    return kind;
}

// The kind of a document being written, judged as a file's is: from its head.
DocumentKind kindOf(const void* data, size_t size)
{
    return kindOfHead(data, std::min(size, kindHeadBytes), size <= kindHeadBytes);
}

// The kind a regular file holds, from its head (read as RegularFile reads it; within the budget
// when a walk judges it).
DocumentKind kindOfFile(const juce::File& file, FolderWalk::Budget* budget = nullptr)
{
    juce::MemoryBlock head;
    bool whole = false;
    const bool read = budget != nullptr ? FolderWalk::readHead(file, kindHeadBytes, *budget, head, &whole)
                                        : RegularFile::readHead(file, kindHeadBytes, head, &whole);
    return read ? kindOfHead(head.getData(), head.getSize(), whole) : DocumentKind{};
}

// The file a symbolic link at the path leads to, when a whole-file write could go through it: a
// regular file of this user's in a folder that takes writes. None for anything else (no link, one
// that leads nowhere, to another user's file, or into a folder this user cannot write).
juce::File writableLinkTarget(const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat entry
    {};
    if (::lstat(path.toRawUTF8(), &entry) != 0 || !S_ISLNK(entry.st_mode))
        return {};
    char* resolved = ::realpath(path.toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};
    const juce::File real{juce::String(juce::CharPointer_UTF8(resolved))};
    std::free(resolved);
    struct stat info
    {};
    if (::stat(real.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || ::access(real.getParentDirectory().getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return {};
    return real;
}

// Where a whole-file write of the path goes. A symbolic link at the path (as a dotfiles manager
// keeps a settings file, a link to its copy) is written through: the file it leads to is replaced,
// in its own folder, and the link stays. Only a link to a regular file of this user's that holds a
// document of the kind being written (kindOf: its root element, its members, its header, as the
// file's reader would take it for its own), in a folder that takes writes, is followed; any other
// (one that leads nowhere, to another user's file, to a file of another kind whatever its name, or
// into a folder this user cannot write) is replaced by the file itself, as a plain file is, and
// what it leads to stays as it is.
juce::File throughLink(const juce::File& file, const DocumentKind& writing)
{
    const auto real = writableLinkTarget(file);
    if (real == juce::File() || !kindOfFile(real).sameAs(writing))
        return file;
    return real;
}

bool isSymbolicLink(const juce::File& file)
{
    struct stat entry
    {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

// The target's staged file (not yet created) with its target set; nullptr for an empty path, a
// missing parent folder, or anything that stands at the path but cannot be read (no permission, a
// folder, a FIFO or a device): what the program cannot read it never replaces. Nothing is written
// in a folder that refuses writes (StoredFile::checkFolders). followLinks: a link at the path is
// written through (throughLink); a secret's file is never written anywhere but at its path.
std::unique_ptr<Staged> temporaryFor(const juce::File& file, bool followLinks, const void* writing, size_t size,
                                     bool whole = true)
{
    if (file.getFullPathName().isEmpty() || StoredFile::standsUnreadable(file))
        return nullptr;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() || StoredFile::refusesWrites(folder))
        return nullptr;
    auto staged = std::make_unique<Staged>();
    staged->target = followLinks && isSymbolicLink(file)
                         ? throughLink(file, whole ? kindOf(writing, size)
                                                   : kindOfHead(writing, std::min(size, kindHeadBytes), false))
                         : file;
    return staged;
}

// The bytes in the target's staged file, or nullptr (and no file) when that cannot be written.
std::unique_ptr<Staged> stage(const juce::File& file, const char* bytes, size_t size, int permissions, bool exact,
                              bool followLinks = true)
{
    auto staged = temporaryFor(file, followLinks, bytes, size);
    if (staged == nullptr || !createWithBytes(*staged, bytes, size, permissions, exact))
        return nullptr;
    // A short write (a full disk, a file-size limit) is not always reported: only a staged file
    // that holds all the bytes is staged.
    juce::MemoryBlock written;
    if (!RegularFile::readData(staged->temp, static_cast<juce::int64>(size), written) || written.getSize() != size
        || (size > 0 && std::memcmp(written.getData(), bytes, size) != 0))
        return nullptr;
    return staged;
}

// The whole of a stream in the target's staged file, copied a chunk at a time, or nullptr (and no
// file).
std::unique_ptr<Staged> stage(const juce::File& file, juce::InputStream& source)
{
    // The kind of what is copied, for a link at the path: judged from the stream's head, which is
    // then copied from its start.
    juce::MemoryBlock leading;
    if (isSymbolicLink(file) && source.setPosition(0))
        source.readIntoMemoryBlock(leading, static_cast<ssize_t>(kindHeadBytes));
    const bool wholeSource = source.getTotalLength() <= static_cast<juce::int64>(leading.getSize());
    auto staged = temporaryFor(file, true, leading.getData(), leading.getSize(), wholeSource);
    if (staged == nullptr || !source.setPosition(0))
        return nullptr;
    juce::int64 copied = 0;
    const bool made = createWith(*staged, defaultPermissions, false, [&source, &copied](int fd) {
        char chunk[65536];
        for (;;)
        {
            const int got = source.read(chunk, static_cast<int>(sizeof(chunk)));
            if (got <= 0)
                return true;
            if (!writeAllBytes(fd, chunk, static_cast<size_t>(got)))
                return false;
            copied += got;
        }
    });
    // A stream that ended early (a read error) or a short write is no copy.
    if (!made || copied != source.getTotalLength() || staged->temp.getSize() != copied)
        return nullptr;
    return staged;
}

std::unique_ptr<Staged> stage(const juce::File& file, const juce::String& text, int permissions, bool exact,
                              bool followLinks = true)
{
    return stage(file, text.toRawUTF8(), text.getNumBytesAsUTF8(), permissions, exact, followLinks);
}

// The outcome of a whole-file write of a stored file: one that failed is told to StoredFile,
// which holds what made it fail when the file is one of the settings.
bool finished(const juce::File& file, bool written)
{
    if (!written)
        StoredFile::writeFailed(file);
    return written;
}
} // namespace

bool write(const juce::File& file, const juce::String& text)
{
    auto temp = stage(StoredFile::writeTarget(file), text, defaultPermissions, false);
    return finished(file, temp != nullptr && moveIntoPlace(*temp));
}

bool write(const juce::File& file, const juce::String& text, int permissions)
{
    auto temp = stage(StoredFile::writeTarget(file), text, permissions, true, false);
    return finished(file, temp != nullptr && moveIntoPlace(*temp));
}

bool writeData(const juce::File& file, const void* data, size_t size)
{
    auto temp = stage(StoredFile::writeTarget(file), static_cast<const char*>(data), size, defaultPermissions, false);
    return finished(file, temp != nullptr && moveIntoPlace(*temp));
}

bool createNew(const juce::File& file, const void* data, size_t size)
{
    if (file.exists())
        return false;
    auto temp = stage(file, static_cast<const char*>(data), size, defaultPermissions, false, false);
    return temp != nullptr && linkIntoPlace(*temp);
}

bool copyFile(const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    auto stream = RegularFile::openStream(source);
    if (stream == nullptr || stream->getTotalLength() > maxBytes)
        return false;
    auto temp = stage(StoredFile::writeTarget(target), *stream);
    return temp != nullptr && moveIntoPlace(*temp);
}

Batch::Batch() = default;
Batch::~Batch() = default;

bool Batch::add(const juce::File& file, const juce::String& text)
{
    auto temp = stage(StoredFile::writeTarget(file), text, defaultPermissions, false);
    if (temp == nullptr)
        return finished(file, false);
    staged.push_back(std::move(temp));
    return true;
}

bool Batch::commit()
{
    bool all = true;
    juce::Array<juce::File> folders;
    for (auto& entry : staged)
    {
        all = renameIntoPlace(*entry) && all;
        folders.addIfNotAlreadyThere(entry->target.getParentDirectory());
    }
    // One flush per folder, once every file is in place.
    for (const auto& folder : folders)
        syncFolder(folder);
    staged.clear();
    return all;
}

namespace
{
// Removes one of write()'s temporaries, named name in the folder open at folderFd, when no writer
// holds it: what stands there must be what write() makes (a regular file of this user's with one
// name, never a link), and its lock is taken first, so that a writer that has just created it (and
// not yet locked it) finds it gone and draws a new name. A file whose lock cannot be looked at
// (another user's, a file system without locks) stays: nothing says its write is over.
bool removeIfUnclaimed(int folderFd, const char* name)
{
    const int fd = RegularFile::openHandleAt(folderFd, name);
    if (fd < 0)
        return false;
    struct stat opened
    {};
    bool removed = false;
    if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() && opened.st_nlink == 1 && lockExclusively(fd, false))
    {
        // Still the file at that name (not renamed into place meanwhile): it goes.
        struct stat named
        {};
        removed = ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino
                  && named.st_dev == opened.st_dev && ::unlinkat(folderFd, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}

// The temporaries write() left beside the file a link leads to (it writes through a link to a
// file of the kind it writes): only those named for that file, in its folder, not below it, whose
// bytes are of that file's kind, as the text a write of it was staging. Each file is judged by its
// head alone, read within the budget, so a link to a large file costs no more than a small one and
// the sweep ends as soon as the budget does. Returns how many went.
int removeStaleTemporariesBesideLinkTarget(const juce::File& link, FolderWalk::Budget& budget)
{
    // A link write() would not write through leaves no temporary beside its file.
    const auto real = writableLinkTarget(link);
    if (real == juce::File())
        return 0;
    const auto kind = kindOfFile(real, &budget);
    if (kind.form == DocumentKind::Form::none)
        return 0;
    const auto prefix = "." + real.getFileName() + ".";
    juce::Array<juce::File> candidates;
    auto listing = FolderWalk::Budget::oneFolderWithin(budget);
    (void) FolderWalk::walk(real.getParentDirectory(), listing, [&](const FolderWalk::Entry& entry) {
        if (S_ISREG(entry.info.st_mode) && entry.file.getFileName().startsWith(prefix)
            && isOwnTemporaryName(entry.file.getFileName()))
            candidates.add(entry.file);
    });
    if (candidates.isEmpty())
        return 0;
    const int folderFd =
        ::open(real.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    int removed = 0;
    for (const auto& temporary : candidates)
        if (kind.sameAs(kindOfFile(temporary, &budget))
            && removeIfUnclaimed(folderFd, temporary.getFileName().toRawUTF8()))
            ++removed;
    ::close(folderFd);
    return removed;
}
} // namespace

int removeStaleTemporaries(const juce::File& folder, bool recursive)
{
    FolderWalk::Budget budget(sweepEntries, sweepTimeMs, recursive ? sweepDepth : 0);
    return removeStaleTemporaries(folder, budget);
}

int removeStaleTemporaries(const juce::File& folder, FolderWalk::Budget& budget)
{
    int removed = 0;
    juce::Array<juce::File> links;
    (void) FolderWalk::walk(folder, budget, [&](const FolderWalk::Entry& entry) {
        const auto name = entry.file.getFileName();
        if (S_ISLNK(entry.info.st_mode))
        {
            // A stored file kept as a link (write() writes through it), never one of write()'s
            // temporaries: no writer here makes a link.
            if (!isOwnTemporaryName(name))
                links.add(entry.file);
            return;
        }
        // Left by a write that did not end (its lock is gone), whatever its age.
        if (S_ISREG(entry.info.st_mode) && isOwnTemporaryName(name) && removeIfUnclaimed(entry.folderFd, entry.name))
            ++removed;
    });
    for (const auto& link : links)
    {
        if (budget.spent())
            break; // the program ends, or the sweep's time, entries or bytes are spent
        removed += removeStaleTemporariesBesideLinkTarget(link, budget);
    }
    return removed;
}

namespace
{
// True when the stream holds exactly the bytes of the file, compared a chunk at a time.
bool sameBytes(juce::InputStream& source, const juce::File& file)
{
    auto other = RegularFile::openStream(file);
    if (other == nullptr || other->getTotalLength() != source.getTotalLength() || !source.setPosition(0))
        return false;
    char mine[65536], theirs[65536];
    for (;;)
    {
        const int got = source.read(mine, static_cast<int>(sizeof(mine)));
        if (got <= 0)
            return source.isExhausted() && other->isExhausted();
        if (other->read(theirs, got) != got || std::memcmp(mine, theirs, static_cast<size_t>(got)) != 0)
            return false;
    }
}

// The names getNonexistentSibling gives, in its order: an earlier copy of the same bytes is the
// copy (a file kept aside at every start until it is replaced makes one copy, not one per start);
// the first free name gets a new one.
juce::File keepCopyOf(const juce::File& source, juce::InputStream& content, const juce::String& suffix)
{
    const auto first = source.getSiblingFile(source.getFileName() + suffix);
    for (int n = 1; n < 10000; ++n)
    {
        const auto candidate = n == 1 ? first
                                      : first.getSiblingFile(first.getFileNameWithoutExtension() + "(" + juce::String(n)
                                                             + ")" + first.getFileExtension());
        // A name taken by anything (a link that leads nowhere too) is no place for the copy.
        struct stat taken
        {};
        if (::lstat(candidate.getFullPathName().toRawUTF8(), &taken) != 0)
        {
            auto temp = stage(candidate, content);
            if (temp != nullptr && linkIntoPlace(*temp))
                return candidate;
            if (::lstat(candidate.getFullPathName().toRawUTF8(), &taken) == 0)
                continue; // another copy took the name meanwhile
            return {};
        }
        if (sameBytes(content, candidate))
            return candidate;
    }
    return {};
}
} // namespace

juce::File keepCopy(const juce::File& file, const juce::String& suffix, juce::int64 maxBytes)
{
    // What the file's readers read: for a held file, the file beside it.
    const auto source = StoredFile::readTarget(file);
    if (source.getFullPathName().isEmpty())
        return {};
    auto why = RegularFile::Refusal::none;
    auto stream = RegularFile::openStream(source, &why);
    if (stream != nullptr && stream->getTotalLength() > maxBytes)
        why = RegularFile::Refusal::tooLarge;
    if (why == RegularFile::Refusal::missing)
        return {};
    if (stream != nullptr && stream->getTotalLength() == 0 && StoredFile::holdOf(file).has_value())
        return {}; // the empty file the hold wrote beside it: nothing of the listener's yet
    if (why != RegularFile::Refusal::none)
    {
        // Not copied, so not to be replaced either: it stays as it is, and the listener is told.
        StoredFile::hold(file, why, why == RegularFile::Refusal::tooLarge ? maxBytes : 0);
        return {};
    }
    return keepCopyOf(source, *stream, suffix);
}

juce::File keepCopy(const juce::File& file, const juce::MemoryBlock& content, const juce::String& suffix)
{
    const auto source = StoredFile::readTarget(file);
    if (source.getFullPathName().isEmpty())
        return {};
    juce::MemoryInputStream stream(content, false);
    return keepCopyOf(source, stream, suffix);
}

namespace
{
const char* const asideSuffix = ".unreadable";

juce::File recorded(const juce::File& file, const juce::File& copy, const juce::String& what,
                    const juce::StringPairArray& fills)
{
    // No copy of what stands there (its folder is full, every name for one is taken): it is not
    // written over either. It is held, so that the session goes beside it, and the listener is told
    // once.
    struct stat entry
    {};
    if (copy == juce::File() && !StoredFile::holdOf(file).has_value()
        && ::lstat(file.getFullPathName().toRawUTF8(), &entry) == 0)
    {
        StoredFile::holdUnkept(file);
        return copy;
    }
    // A link that leads to something that is no file of the program's is no copy of one: what it
    // leads to stays as it is (kept in the copy too), and the file the reader writes next takes
    // the link's place instead of being written through it.
    if (copy != juce::File() && !StoredFile::holdOf(file).has_value() && isSymbolicLink(file))
        ::unlink(file.getFullPathName().toRawUTF8());
    StoredFile::keptCopy(file, copy, what, fills);
    return copy;
}
} // namespace

juce::File setAside(const juce::File& file, const juce::String& what, const juce::StringPairArray& fills)
{
    return recorded(file, keepCopy(file, asideSuffix), what, fills);
}

juce::File setAside(const juce::File& file, const juce::MemoryBlock& content, const juce::String& what,
                    const juce::StringPairArray& fills)
{
    return recorded(file, keepCopy(file, content, asideSuffix), what, fills);
}
} // namespace AtomicTextFile
