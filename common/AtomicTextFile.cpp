#include "common/AtomicTextFile.h"

#include "common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace AtomicTextFile
{
namespace
{
// JUCE's FileOutputStream creates files with these bits (less the umask).
constexpr int defaultPermissions = 0644;

// Writes the whole text into a new file created with the permission bits (exactly those when
// exact, else less the umask); false, removing what was created, when any step fails.
bool createWithText(const juce::File& temp, const juce::String& text, int permissions, bool exact)
{
    const auto path = temp.getFullPathName();
    const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(permissions & 0777));
    if (fd < 0)
        return false;
    bool ok = !exact || ::fchmod(fd, static_cast<mode_t>(permissions & 0777)) == 0;
    const char* data = text.toRawUTF8();
    for (size_t left = text.getNumBytesAsUTF8(); ok && left > 0;)
    {
        const auto written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ok = false;
        else
        {
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.toRawUTF8());
    return ok;
}

// The text in the target's hidden temporary sibling, or nullptr (and no sibling) when that
// cannot be written.
std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, const juce::String& text, int permissions,
                                           bool exact)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return nullptr;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        return nullptr;

    const auto tempName =
        "." + file.getFileName() + "." + juce::String::toHexString(juce::Random().nextInt64()) + ".tmp";
    auto temp = std::make_unique<juce::TemporaryFile>(file, folder.getChildFile(tempName));
    if (!createWithText(temp->getFile(), text, permissions, exact))
        return nullptr;
    // A short write (a full disk, a file-size limit) is not always reported: only a temporary
    // file that holds the whole text is staged.
    juce::MemoryBlock written;
    if (!temp->getFile().loadFileAsData(written) || written.getSize() != text.getNumBytesAsUTF8()
        || (written.getSize() > 0 && std::memcmp(written.getData(), text.toRawUTF8(), written.getSize()) != 0))
        return nullptr;
    return temp;
}
} // namespace

bool write(const juce::File& file, const juce::String& text)
{
    auto temp = stage(file, text, defaultPermissions, false);
    return temp != nullptr && temp->overwriteTargetFileWithTemporary();
}

bool write(const juce::File& file, const juce::String& text, int permissions)
{
    auto temp = stage(file, text, permissions, true);
    return temp != nullptr && temp->overwriteTargetFileWithTemporary();
}

Batch::Batch() = default;
Batch::~Batch() = default;

bool Batch::add(const juce::File& file, const juce::String& text)
{
    auto temp = stage(file, text, defaultPermissions, false);
    if (temp == nullptr)
        return false;
    staged.push_back(std::move(temp));
    return true;
}

bool Batch::commit()
{
    bool all = true;
    for (auto& entry : staged)
        all = entry->overwriteTargetFileWithTemporary() && all;
    staged.clear();
    return all;
}

namespace
{
bool isHex(const juce::String& text, int minLength, int maxLength)
{
    return text.length() >= minLength && text.length() <= maxLength && text.containsOnly("0123456789abcdefABCDEF");
}

// ".<name>.<hex>.tmp": the name write() gives its temporaries.
bool isOwnTemporaryName(const juce::String& name)
{
    if (!name.startsWithChar('.') || !name.endsWith(".tmp"))
        return false;
    const auto inner = name.substring(1, name.length() - 4);
    return inner.containsChar('.') && isHex(inner.fromLastOccurrenceOf(".", false, false), 1, 16);
}

// "<stem>_temp<hex><ext>" (or hidden, with a leading "."), as JUCE's TemporaryFile names the
// sibling of "<stem><ext>"; only when that file exists beside it.
bool isJuceTemporaryOfSibling(const juce::File& file)
{
    auto stem = file.getFileNameWithoutExtension();
    const auto marker = stem.lastIndexOf("_temp");
    if (marker <= 0 || !isHex(stem.substring(marker + 5), 1, 8))
        return false;
    auto target = stem.substring(0, marker);
    if (target.startsWithChar('.') && !file.getSiblingFile(target + file.getFileExtension()).existsAsFile())
        target = target.substring(1);
    return target.isNotEmpty() && file.getSiblingFile(target + file.getFileExtension()).existsAsFile();
}
} // namespace

int removeStaleTemporaries(const juce::File& folder, bool recursive, juce::Time notAfter)
{
    if (!folder.isDirectory())
        return 0;
    int removed = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, recursive, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        if (entry.getModificationTime() >= notAfter || !RegularFile::isRegular(file))
            continue;
        if ((isOwnTemporaryName(file.getFileName()) || isJuceTemporaryOfSibling(file)) && file.deleteFile())
            ++removed;
    }
    return removed;
}

juce::File keepCopy(const juce::File& file, const juce::String& suffix)
{
    juce::MemoryBlock content;
    if (!RegularFile::readData(file, std::numeric_limits<juce::int64>::max(), content))
        return {};
    // The names getNonexistentSibling gives, in its order: an earlier copy of the same bytes is
    // the copy (a file kept aside at every start until it is replaced makes one copy, not one
    // per start); the first free name gets a new one.
    const auto first = file.getSiblingFile(file.getFileName() + suffix);
    for (int n = 1; n < 10000; ++n)
    {
        const auto candidate = n == 1 ? first
                                      : first.getSiblingFile(first.getFileNameWithoutExtension() + "(" + juce::String(n)
                                                             + ")" + first.getFileExtension());
        if (!candidate.exists())
            return file.copyFileTo(candidate) ? candidate : juce::File();
        juce::MemoryBlock earlier;
        if (RegularFile::readData(candidate, static_cast<juce::int64>(content.getSize()), earlier)
            && earlier == content)
            return candidate;
    }
    return {};
}
} // namespace AtomicTextFile
