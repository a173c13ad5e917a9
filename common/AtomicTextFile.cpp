#include "common/AtomicTextFile.h"

#include <cstring>

namespace AtomicTextFile
{
bool write(const juce::File& file, const juce::String& text)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        return false;

    const auto tempName = "." + file.getFileName() + "." + juce::String::toHexString(juce::Random().nextInt64()) + ".tmp";
    juce::TemporaryFile temp(file, folder.getChildFile(tempName));
    {
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk())
            return false;
        if (!out.write(text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A short write (a full disk, a file-size limit) is not reported by the stream: the target is
    // replaced only by a temporary file that holds the whole text.
    juce::MemoryBlock written;
    if (!temp.getFile().loadFileAsData(written) || written.getSize() != text.getNumBytesAsUTF8()
        || std::memcmp(written.getData(), text.toRawUTF8(), written.getSize()) != 0)
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace AtomicTextFile
