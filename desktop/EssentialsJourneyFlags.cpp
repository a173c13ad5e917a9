#include "desktop/EssentialsJourneyFlags.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"

namespace EssentialsJourneyFlags
{
juce::File stateFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("essentials_journey.json");
}

juce::var readAll()
{
    const auto file = stateFile();
    if (file.existsAsFile())
    {
        juce::var parsed;
        if (BoundedParse::parseJson(file.loadFileAsString(), parsed).wasOk() && parsed.getDynamicObject() != nullptr
            && !parsed.isArray())
            return parsed;
    }
    return juce::var(new juce::DynamicObject());
}

bool isSet(const juce::var& flags, const juce::Identifier& key)
{
    const auto* object = flags.getDynamicObject();
    return object != nullptr && object->hasProperty(key) && static_cast<bool>(object->getProperty(key));
}

bool markSet(const juce::Identifier& key)
{
    auto flags = readAll();
    flags.getDynamicObject()->setProperty(key, true);
    const auto file = stateFile();
    if (!file.getParentDirectory().createDirectory())
        return false;
    return AtomicTextFile::write(file, juce::JSON::toString(flags, true) + "\r\n");
}
} // namespace EssentialsJourneyFlags
