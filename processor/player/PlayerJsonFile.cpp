/*
 * Turns away empty paths, then hands reads to StoredFile under one size limit and writes to
 * AtomicTextFile. toText only builds text; writeText takes that or a string the caller made
 * itself.
 */
#include "processor/player/PlayerJsonFile.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"

namespace PlayerJsonFile
{
juce::var read(const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};
    return StoredFile::readJson(file, BoundedParse::maxTextBytes);
}

juce::var readListed(const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};
    return StoredFile::readJson(file, BoundedParse::maxTextBytes, StoredFile::Kind::item);
}

juce::String toText(const juce::var& value)
{
    // JUCE's writer ends every line with juce::newLine, CR LF; line breaks inside strings are
    // escaped.
    return juce::JSON::toString(value, false);
}

bool writeText(const juce::File& file, const juce::String& text)
{
    if (file.getFullPathName().isEmpty())
        return false;
    const auto folder = file.getParentDirectory();
    // An existing folder skips createFolder; if creating one fails, the call ends before the
    // target is touched.
    if (!folder.isDirectory() && !PathConstants::createFolder(folder))
        return false;
    return AtomicTextFile::write(file, text);
}
} // namespace PlayerJsonFile
