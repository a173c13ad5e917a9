// The two last phases of the preset sync: the deletions recorded on this computer, and the upload
// of the local presets that the service lacks or holds in an older version.

#include "services/cloud/PresetSyncJob.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "services/presets/PresetDeletions.h"
#include "common/UuidUtils.h"
#include "services/presets/PresetService.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Tells categoryFor() where the category of an uploaded sub-preset comes from, since some trees
// are sorted into category folders and others are a single folder.
enum class CategoryRule
{
    fixed,        // the table's category
    fileOrFolder, // the file's "category", else the name of the folder holding the file
    graphsLayout  // "GRAPHS_SPLIT" in a folder named SPLIT, else "GRAPHS_FULL"
};

// One row of the upload table. The text pointers refer to string literals, so rows can be copied
// freely.
struct ScanFolder
{
    juce::File folder;
    bool recursive;
    bool fullPreset;
    const char* section; // sub-presets only
    // Used for full presets and under CategoryRule::fixed; the other two rules ignore it, and
    // their rows leave it empty.
    const char* category;
    CategoryRule rule;
};

// The local presets that take part in the upload, in the order they are sent. Mobile
// sub-presets are downloaded but never uploaded.
std::vector<ScanFolder> uploadFolders()
{
    const auto quozUser = PathConstants::getSharedQuozDirectory().getChildFile("USER");
    // Only the trees divided into category folders (eq, limiter, graphs) are walked recursively.
    // Each section name has to be one that sectionFolders() knows, or the uploaded preset could
    // not be placed when it comes back in a download.
    return {
        {quozUser.getChildFile("FULL"), false, true, "", "FULL", CategoryRule::fixed},
        {PathConstants::getSharedDirectory().getChildFile("preset/Eq/USER"), true, false, "eq", "",
         CategoryRule::fileOrFolder},
        {PathConstants::getSharedLimiterPresetDirectory().getChildFile("USER"), true, false, "limiter", "",
         CategoryRule::fileOrFolder},
        {PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED"), false, false, "crossfeed",
         "CROSSFEED", CategoryRule::fixed},
        {PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile("USER/POSTDSPEQ"), false, false, "postdspeq",
         "POSTDSPEQ", CategoryRule::fixed},
        {PathConstants::getSharedGraphsPresetDirectory().getChildFile("USER"), true, false, "graphs", "",
         CategoryRule::graphsLayout},
        {PathConstants::getSharedColorUserDirectory(), false, false, "color", "COLOR", CategoryRule::fixed},
        {PathConstants::getSharedMacroUserDirectory(), false, false, "macro", "MACRO", CategoryRule::fixed},
        {PathConstants::getSharedMetaUserDirectory(), false, false, "meta", "META", CategoryRule::fixed},
    };
}

// Looks at the direct parent folder only. An eq file in USER/BASE without a "category" is sent as
// "BASE", one marked "HC_BASE" is sent as that, and sectionFolders() leads both back to the BASE
// folder.
juce::String categoryFor(const ScanFolder& scan, const juce::File& file, const juce::String& fileCategory)
{
    const auto folderName = file.getParentDirectory().getFileName();
    switch (scan.rule)
    {
        case CategoryRule::fileOrFolder: return fileCategory.isNotEmpty() ? fileCategory : folderName;
        case CategoryRule::graphsLayout: return folderName.equalsIgnoreCase("SPLIT") ? "GRAPHS_SPLIT" : "GRAPHS_FULL";
        case CategoryRule::fixed: break;
    }
    return scan.category;
}

// Full presets from these sources stay on this computer. Case is ignored here, and
// parsePresetFileInfo() has already trimmed the text.
bool isWorkspaceSource(const juce::String& source)
{
    const auto lower = source.toLowerCase();
    return lower == "ai_workspace" || lower == "vezi_rozoza_workspace" || lower == "avg_vezi_rozoza_workspace";
}

bool serviceLacksOrIsOlder(const std::map<juce::String, int>& serviceVersions, const juce::String& uuid, int version)
{
    const auto known = serviceVersions.find(uuid);
    // An unknown uuid is sent; a known one only when the local version is higher. With service
    // version 3, a local 4 is sent and a local 3 is not.
    return known == serviceVersions.end() || known->second < version;
}

juce::var uploadItem(const PresetSyncJob::PresetFileInfo& info, bool fullPreset, const juce::String& section,
                     const juce::String& category)
{
    // The object is reference-counted and is owned from the moment it is wrapped in the returned
    // var.
    auto* item = new juce::DynamicObject();
    item->setProperty("uuid", info.uuid);
    item->setProperty("name", info.name);
    item->setProperty("description", info.description);
    item->setProperty("product", "QUOZ");
    if (!fullPreset)
        item->setProperty("plugin_section", section);
    item->setProperty("category", category);
    // Full presets are marked "user" whatever the file's own "preset_source" says; sub-presets
    // carry a section instead.
    if (fullPreset)
        item->setProperty("preset_source", "user");
    item->setProperty("version", info.version);
    item->setProperty("is_active", true);
    if (info.clientUpdatedAt.isNotEmpty())
        item->setProperty("client_updated_at", info.clientUpdatedAt);
    auto* body = new juce::DynamicObject();
    body->setProperty("xml_content", info.xmlText);
    body->setProperty("format", "xml");
    // Despite the key's name, the value wraps the file's unchanged XML text, and "format" says so.
    item->setProperty("preset_json", juce::var(body));
    return juce::var(item);
}

// Writes the versions the service assigned into the files that were sent for those uuids.
void writeBackVersions(const juce::var& versions, const std::map<juce::String, juce::File>& sent)
{
    // Null when the member is missing or not an object; the files then keep their versions.
    auto* object = versions.getDynamicObject();
    if (object == nullptr)
        return;
    for (const auto& member : object->getProperties())
        if (const auto file = sent.find(member.name.toString()); file != sent.end())
            PresetSyncJob::updatePresetFileVersion(file->second, static_cast<int>(member.value));
}
}

void PresetSyncJob::sendRecordedDeletions()
{
    if (recordedDeletions.empty())
        return;

    juce::Array<juce::var> uuids;
    // Keeps exactly what is sent, so that only these records are cleared and one added to the
    // manifest in the meantime survives.
    juce::StringArray sentUuids;
    for (const auto& uuid : recordedDeletions) // ascending
    {
        uuids.add(uuid);
        sentUuids.add(uuid);
    }
    auto* body = new juce::DynamicObject();
    // The recorded set does not say which kind a uuid belongs to, so the same list goes out under
    // both keys.
    body->setProperty("preset_uuids", uuids);
    body->setProperty("subpreset_uuids", uuids);
    body->setProperty("product", "QUOZ");

    juce::String response, error;
    int status = 0;
    // If post is empty, no request is made and the error reports status 0.
    if (!post
        || !post(deletePath, token, juce::JSON::toString(juce::var(body), false), response, status, error,
                 deleteTimeoutMs))
    {
        // The records stay in the file and go out again with the next sync.
        result.errors.add("Preset deletion sync failed (HTTP " + juce::String(status) + "): " + error);
        return;
    }

    const auto answer = BoundedParse::parseJson(response);
    // The two counts are added in 64 bits, so the sum cannot overflow an int, and then limited: 2
    // and 1 give 3, a negative sum gives 0, and a sum above the int range gives its maximum.
    result.deleted = static_cast<int>(
        juce::jlimit<juce::int64>(0, std::numeric_limits<int>::max(),
                                  (juce::int64) BoundedParse::intValue(answer.getProperty("presets_deleted", 0))
                                      + BoundedParse::intValue(answer.getProperty("subpresets_deleted", 0))));
    // Cleared only after the request succeeded; clearing earlier would lose the deletions if it
    // failed.
    PresetDeletionManifest::removeUuids(sentUuids);
}

void PresetSyncJob::uploadLocalPresets()
{
    const auto scans = uploadFolders();

    // Every folder is listed before the first file is read.
    std::vector<juce::Array<juce::File>> listed;
    listed.reserve(scans.size());
    for (const auto& scan : scans)
    {
        // Adds one list per row, an empty one for a missing folder, because the loop below pairs
        // listed[i] with scans[i].
        listed.push_back(presetFilesIn(scan.folder, scan.recursive));
    }

    juce::Array<juce::var> fullItems, subItems;
    std::map<juce::String, juce::File> sentFull, sentSub;

    for (size_t i = 0; i < scans.size(); ++i)
    {
        const auto& scan = scans[i];
        for (const auto& file : listed[i])
        {
            const auto info = parsePresetFileInfo(file);
            // Uuids deleted here are skipped even though their records may just have been cleared:
            // uploading a file that is still around would bring the preset back on the service.
            if (!info.valid || recordedDeletions.count(info.uuid) != 0)
                continue;
            if (scan.fullPreset)
            {
                if (isWorkspaceSource(info.presetSource)
                    || !serviceLacksOrIsOlder(serviceFullVersions, info.uuid, info.version))
                    continue;
                fullItems.add(uploadItem(info, true, {}, scan.category));
                // Remembers which file a uuid came from, so that writeBackVersions() can find it.
                // Full and sub-presets have separate maps, as the service answers with separate
                // version lists.
                sentFull[info.uuid] = file;
            }
            else
            {
                if (!serviceLacksOrIsOlder(serviceSubVersions, info.uuid, info.version))
                    continue;
                subItems.add(uploadItem(info, false, scan.section, categoryFor(scan, file, info.category)));
                sentSub[info.uuid] = file;
            }
        }
    }

    // With nothing to send, no request is made.
    if (fullItems.isEmpty() && subItems.isEmpty())
        return;

    auto* body = new juce::DynamicObject();
    if (!fullItems.isEmpty())
        body->setProperty("presets", fullItems);
    if (!subItems.isEmpty())
        body->setProperty("subpresets", subItems);

    juce::String response, error;
    int status = 0;
    if (!post
        || !post(uploadPath, token, juce::JSON::toString(juce::var(body), false), response, status, error,
                 uploadTimeoutMs))
    {
        result.errors.add("Preset upload failed (HTTP " + juce::String(status) + "): " + error);
        return;
    }

    // Counts all items as accepted at first; the skipped ones are taken off below.
    result.uploaded = fullItems.size() + subItems.size();
    const auto answer = BoundedParse::parseJson(response);
    writeBackVersions(answer.getProperty("preset_versions", {}), sentFull);
    writeBackVersions(answer.getProperty("subpreset_versions", {}), sentSub);

    // The pointer outlives the temporary var because the array is shared with answer, which has to
    // stay in scope through the loop.
    if (const auto* skipped = answer.getProperty("skipped_details", {}).getArray(); skipped != nullptr)
    {
        // With 5 items sent and 2 skipped, 3 remain. The lower limit of 0 covers an answer that
        // lists more skipped items than were sent.
        result.uploaded = std::max(0, result.uploaded - skipped->size());
        for (const auto& detail : *skipped)
            result.errors.add("Skipped " + detail.getProperty("type", "").toString() + " \""
                              + detail.getProperty("name", "").toString()
                              + "\": " + detail.getProperty("reason", "").toString());
    }
}

// valid is set last, so each early return leaves it false even though xmlText or uuid may already
// be filled. Callers have to test it before using the other fields.
PresetSyncJob::PresetFileInfo PresetSyncJob::parsePresetFileInfo(const juce::File& file)
{
    PresetFileInfo info;
    if (!PresetService::readPresetFileText(file, info.xmlText))
        return info;
    // Parses the same text that is later uploaded, so the item's fields and its XML cannot come
    // from two different states of the file.
    const auto xml = BoundedParse::parseXml(info.xmlText);
    if (xml == nullptr)
        return info;
    info.uuid = xml->getStringAttribute("preset_uuid");
    if (!UuidUtils::isValidUuid(info.uuid))
        return info;

    // hasAttribute() separates an empty name, which is kept, from a missing one, which falls back
    // to the file name.
    info.name = xml->hasAttribute("name") ? xml->getStringAttribute("name") : file.getFileNameWithoutExtension();
    info.description = xml->getStringAttribute("description");
    // A missing version counts as 1, so the file is uploaded if the service lacks it, but not over
    // a service version 1. A version that is not a number still reads as 0.
    info.version = xml->hasAttribute("version") ? versionAttribute(*xml) : 1;
    info.clientUpdatedAt = xml->getStringAttribute("client_updated_at");
    info.presetSource = xml->getStringAttribute("preset_source").trim();
    info.category = xml->getStringAttribute("category").trim();
    info.valid = true;
    return info;
}

bool PresetSyncJob::updatePresetFileVersion(const juce::File& file, int version)
{
    if (!file.existsAsFile())
        return false;
    // Reads the file again instead of reusing the uploaded text, so an edit saved during the
    // request is kept and only the version attribute changes.
    const auto xml = PresetService::parsePresetFile(file);
    if (xml == nullptr)
        return false;
    xml->setAttribute("version", version);
    return PresetService::writePresetFile(file, *xml);
}
