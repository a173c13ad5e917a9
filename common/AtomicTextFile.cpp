#include "common/AtomicTextFile.h"

#include "common/RegularFile.h"

#include <cstring>
#include <memory>

namespace AtomicTextFile
{
namespace
{
// The text in the target's hidden temporary sibling, or nullptr (and no sibling) when that
// cannot be written.
std::unique_ptr<juce::TemporaryFile> stage(const juce::File& file, const juce::String& text)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return nullptr;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        return nullptr;

    const auto tempName = "." + file.getFileName() + "." + juce::String::toHexString(juce::Random().nextInt64()) + ".tmp";
    auto temp = std::make_unique<juce::TemporaryFile>(file, folder.getChildFile(tempName));
    {
        juce::FileOutputStream out(temp->getFile());
        if (!out.openedOk())
            return nullptr;
        if (!out.write(text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return nullptr;
        out.flush();
        if (out.getStatus().failed())
            return nullptr;
    }
    // A short write (a full disk, a file-size limit) is not reported by the stream: only a
    // temporary file that holds the whole text is staged.
    juce::MemoryBlock written;
    if (!temp->getFile().loadFileAsData(written) || written.getSize() != text.getNumBytesAsUTF8()
        || (written.getSize() > 0 && std::memcmp(written.getData(), text.toRawUTF8(), written.getSize()) != 0))
        return nullptr;
    return temp;
}
} // namespace

bool write(const juce::File& file, const juce::String& text)
{
    auto temp = stage(file, text);
    return temp != nullptr && temp->overwriteTargetFileWithTemporary();
}

Batch::Batch() = default;
Batch::~Batch() = default;

bool Batch::add(const juce::File& file, const juce::String& text)
{
    auto temp = stage(file, text);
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
    if (!RegularFile::isRegular(file))
        return {};
    const auto copy = file.getSiblingFile(file.getFileName() + suffix).getNonexistentSibling(true);
    return file.copyFileTo(copy) ? copy : juce::File();
}
} // namespace AtomicTextFile
