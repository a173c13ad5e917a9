#include "net/ClientDeviceId.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/UuidUtils.h"

namespace
{
struct IdCache
{
    juce::CriticalSection lock; // recursive: held for the whole of getOrCreate
    juce::String id;
};

IdCache& cache()
{
    static IdCache instance;
    return instance;
}

juce::String storedId(const juce::File& idFile)
{
    // A file that cannot be read at all is held, and its reads and writes go beside it.
    const auto parsed = StoredFile::readJson(idFile);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr || !object->hasProperty("client_device_id"))
        return {};

    const auto id = object->getProperty("client_device_id").toString().trim();
    return UuidUtils::isValidUuid(id) ? id : juce::String();
}

void writeId(const juce::File& idFile, const juce::String& id)
{
    // Written whole through AtomicTextFile (JUCE's multi-line form ends its lines with CR LF); a
    // failure is not reported. A folder in the file's place is left alone.
    auto* object = new juce::DynamicObject();
    object->setProperty("client_device_id", id);
    (void) AtomicTextFile::write(idFile, juce::JSON::toString(juce::var(object), false));
}
} // namespace

namespace ClientDeviceId
{
juce::File getIdFile()
{
    return PathConstants::getProductDirectory().getChildFile("data").getChildFile("client_device_id.json");
}

juce::String readOrCreateIn(const juce::File& idFile)
{
    if (auto id = storedId(idFile); id.isNotEmpty())
        return id;

    auto id = UuidUtils::generateUuidV4();
    writeId(idFile, id);
    return id;
}

juce::String getOrCreate()
{
    auto& state = cache();
    const juce::ScopedLock hold(state.lock);
    if (UuidUtils::isValidUuid(state.id))
        return state.id;

    PathConstants::ensureAppDataDirectoryExists();
    state.id = readOrCreateIn(getIdFile());
    return state.id;
}

void forgetCachedIdForTesting()
{
    auto& state = cache();
    const juce::ScopedLock hold(state.lock);
    state.id.clear();
}
} // namespace ClientDeviceId
