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
    if (!temp.overwriteTargetFileWithTemporary())
        return false;

    juce::MemoryBlock written;
    if (!file.loadFileAsData(written))
        return false;
    return written.getSize() == text.getNumBytesAsUTF8()
           && std::memcmp(written.getData(), text.toRawUTF8(), written.getSize()) == 0;
}
} // namespace AtomicTextFile
