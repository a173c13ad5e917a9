#include "desktop/EssentialsJourneyFlags.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"

namespace EssentialsJourneyFlags
{
juce::File stateFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("essentials_journey.json");
}

namespace
{
/** The file's object, or void when it is missing, not a regular file or not an object. */
juce::var readObject(const juce::File& file)
{
    // A file that cannot be read at all (a folder, a FIFO, one too large) is held: it stays, and
    // the flags go beside it.
    const auto parsed = StoredFile::readJson(file, maxFileBytes);
    if (parsed.getDynamicObject() != nullptr && !parsed.isArray())
        return parsed;
    return {};
}
} // namespace

juce::var readAll()
{
    const auto parsed = readObject(stateFile());
    return parsed.isObject() ? parsed : juce::var(new juce::DynamicObject());
}

bool isSet(const juce::var& flags, const juce::Identifier& key)
{
    const auto* object = flags.getDynamicObject();
    return object != nullptr && object->hasProperty(key) && static_cast<bool>(object->getProperty(key));
}

bool markSet(const juce::Identifier& key)
{
    const auto file = stateFile();
    auto flags = readObject(file);
    if (!flags.isObject())
    {
        // A regular file that holds no flags is kept aside before the write below replaces it;
        // one too large to be this file is left as it is (and nothing is marked). What is read is
        // the file beside a held one, which holds nothing at first.
        const auto source = StoredFile::readTarget(file);
        if (RegularFile::isRegular(file) && source.getSize() > 0
            && (source.getSize() > maxFileBytes || AtomicTextFile::keepCopy(file, ".unreadable") == juce::File()))
            return false;
        flags = juce::var(new juce::DynamicObject());
    }
    flags.getDynamicObject()->setProperty(key, true);
    if (!file.getParentDirectory().createDirectory())
        return false;
    return AtomicTextFile::write(file, juce::JSON::toString(flags, true) + "\r\n");
}
} // namespace EssentialsJourneyFlags
