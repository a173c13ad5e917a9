/*
 * Downloads the service's presets in a single answer, brings the local preset folders up to date
 * with it, and then reports local deletions and newer local files back. run() drives the phases,
 * and each relies on state left by the one before: the recorded deletions and the version maps are
 * filled first, then read while entries are applied and again during the upload. applyFullPreset()
 * and applySubpreset() choose a folder and leave the naming, the version check and the writing to
 * placeEntry(). Problems with single entries are collected in result.errors and do not stop the
 * run.
 */
#include "services/cloud/PresetSyncJob.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "services/cloud/CloudCall.h"
#include "services/presets/PresetDeletions.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "common/UuidUtils.h"

#include <algorithm>

namespace
{
juce::String textOf(const juce::var& entry, const char* key, const char* fallback = "")
{
    return CloudCall::text(entry, key, fallback);
}

int intOf(const juce::var& entry, const char* key, int fallback)
{
    // The fallback is passed twice: as the value of a missing member, and as intValue's own
    // fallback argument.
    return BoundedParse::intValue(entry.getProperty(key, juce::var(fallback)), fallback);
}

juce::var arrayMember(const juce::var& answer, const char* key)
{
    auto value = answer.getProperty(key, {});
    // A missing member or one of another type becomes an empty array, so callers can dereference
    // getArray() without a null check.
    return value.isArray() ? value : juce::var(juce::Array<juce::var>());
}

// "*.xml" files of the folder in a stable order, so that "the first match wins" does not depend on
// the file system's listing order.
juce::Array<juce::File> xmlFilesIn(const juce::File& folder, bool recursive)
{
    return PresetSyncJob::presetFilesIn(folder, recursive);
}

juce::File findInFiles(const juce::Array<juce::File>& files, const juce::String& uuid)
{
    // A file without the attribute reads as an empty uuid, so an empty search would match the
    // first such file.
    if (uuid.isEmpty())
        return {};
    for (const auto& file : files)
        if (const auto xml = PresetService::parsePresetFile(file);
            xml != nullptr && xml->getStringAttribute("preset_uuid") == uuid)
            return file;
    return {};
}

bool ensureFolder(const juce::File& folder)
{
    // createDirectory() also makes the missing parent folders, so a section's tree need not exist
    // before its first preset arrives.
    return folder.isDirectory() || folder.createDirectory().wasOk();
}

// The shared preset folders the sync reads and writes.
juce::File quozUserFolder()
{
    // uploadFolders() spells out the same USER paths for these four trees, so a change here has to
    // be made there too, or presets would be downloaded to one place and uploaded from another.
    return PathConstants::getSharedQuozDirectory().getChildFile("USER");
}
juce::File eqUserFolder()
{
    return PathConstants::getSharedDirectory().getChildFile("preset/Eq/USER");
}
juce::File limiterUserFolder()
{
    return PathConstants::getSharedLimiterPresetDirectory().getChildFile("USER");
}
juce::File graphsUserFolder()
{
    return PathConstants::getSharedGraphsPresetDirectory().getChildFile("USER");
}

// folder / name when the name is one safe folder or file name, else an empty File.
juce::File safeChild(const juce::File& folder, const juce::String& name)
{
    const auto child = PathConstants::safeChildFile(folder, name);
    // The empty File is the refusal signal: callers compare against juce::File() and drop the
    // entry instead of falling back to the parent folder.
    return child ? *child : juce::File();
}
}

juce::Array<juce::File> PresetSyncJob::presetFilesIn(const juce::File& folder, bool recursive)
{
    if (!folder.isDirectory())
        return {};
    // The preset trees are walked as the preset panel walks them: a linked folder once, no loop;
    // the walk ends with the job's worker.
    FolderWalk::Budget budget(FolderWalk::standardEntries, FolderWalk::standardTimeMs,
                              recursive ? FolderWalk::standardDepth : 0);
    auto files = FolderWalk::files(folder, "*.xml", budget, FolderWalk::Links::followOnce);
    // Ordering by full path also fixes which copy is found first when two files carry the same
    // uuid, and the order in which files are uploaded.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return files;
}

// Either function may be empty: run() tests get, and the two sending phases test post, before the
// call, because calling an empty std::function throws.
PresetSyncJob::PresetSyncJob(GetFunction getFunction, PostFunction postFunction)
    : get(std::move(getFunction)), post(std::move(postFunction))
{
}

PresetSyncResult PresetSyncJob::run(const juce::String& bearerToken)
{
    result = {};
    token = bearerToken;
    if (token.isEmpty())
    {
        result.message = "No auth token";
        return result;
    }

    juce::String response, error;
    int status = 0;
    // With an empty get the error text is still blank, so the message ends after the colon.
    // Returning here keeps a failed download from being taken for a service that holds no presets.
    if (!get || !get(downloadPath, token, response, status, error, downloadTimeoutMs))
    {
        result.message = "Download failed: " + error;
        return result;
    }

    // An answer that is not an object reads as four empty lists: nothing is deleted or written.
    const auto answer = BoundedParse::parseJson(response);
    const auto presets = arrayMember(answer, "presets");
    const auto subpresets = arrayMember(answer, "subpresets");
    const auto deletedPresets = arrayMember(answer, "deleted_presets");
    const auto deletedSubpresets = arrayMember(answer, "deleted_subpresets");

    // Read before anything is applied, because every later phase skips these uuids: they are not
    // deleted again, not downloaded again and not uploaded.
    recordedDeletions = PresetDeletionManifest::readDeletedUuids();
    // What cut-short writes left beside the presets goes before they are listed.
    PresetService::removeStaleTemporaryFilesOnce();

    // The upload compares local files with these numbers, so they are noted for all well-formed
    // uuids, even when the entry itself is later skipped. A missing version counts as 1, and for a
    // repeated uuid the last entry counts.
    for (const auto& entry : *presets.getArray())
        if (const auto uuid = textOf(entry, "uuid"); UuidUtils::isValidUuid(uuid))
            serviceFullVersions[uuid] = intOf(entry, "version", 1);
    for (const auto& entry : *subpresets.getArray())
        if (const auto uuid = textOf(entry, "uuid"); UuidUtils::isValidUuid(uuid))
            serviceSubVersions[uuid] = intOf(entry, "version", 1);

    // Deletions come before the writes, so the uuid indexes, which are built on first use by
    // applySubpreset(), do not list files that were just removed. A uuid in both the deleted and
    // the current list ends up written.
    applyServiceDeletions(deletedPresets, deletedSubpresets);

    for (const auto& entry : *presets.getArray())
        applyFullPreset(entry);
    for (const auto& entry : *subpresets.getArray())
        applySubpreset(entry);

    // The set in memory keeps its uuids after the manifest has dropped them, so the upload that
    // follows still leaves those presets out.
    sendRecordedDeletions();
    uploadLocalPresets();

    // Success means that the download worked and all phases ran. A refused entry, a failed write
    // or a failed delete or upload request shows only in result.errors.
    result.success = true;
    result.message = "Downloaded: " + juce::String(result.downloaded) + ", Uploaded: " + juce::String(result.uploaded);
    return result;
}

// Maps a section and category to folders. The comparison is exact, so callers lower-case the
// section first. Deletion entries pass an empty category and use only deletionFolder, which for
// eq, graphs and limiter is the whole USER tree, because the category folder holding the file is
// not known then.
PresetSyncJob::SectionFolders PresetSyncJob::sectionFolders(const juce::String& section, const juce::String& category)
{
    SectionFolders folders;
    folders.supported = true;
    // For sections kept in one folder. indexRoot stays empty, since no second category folder
    // exists in which an older copy could lie.
    auto same = [&folders](const juce::File& folder) {
        folders.downloadFolder = folder;
        folders.deletionFolder = folder;
    };

    if (section == "eq")
    {
        const auto root = eqUserFolder();
        // Two categories have a folder of another name: "EQ_FULL" goes to USER/FULL and "HC_BASE"
        // to USER/BASE. Any other category is itself the folder name, which safeChild() may
        // refuse.
        const auto sub = category == "EQ_FULL"   ? juce::String("FULL")
                         : category == "HC_BASE" ? juce::String("BASE")
                                                 : category;
        folders.downloadFolder = safeChild(root, sub);
        folders.deletionFolder = root;
        folders.indexRoot = root;
    }
    else if (section == "crossfeed")
        same(PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED"));
    else if (section == "postdspeq")
        same(PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile("USER/POSTDSPEQ"));
    else if (section == "macro")
        same(PathConstants::getSharedMacroUserDirectory());
    else if (section == "meta")
        same(PathConstants::getSharedMetaUserDirectory());
    else if (section == "mobile")
        same(PathConstants::getSharedMobileUserDirectory());
    else if (section == "color")
        same(PathConstants::getSharedColorUserDirectory());
    else if (section == "graphs")
    {
        // Whatever is not a split layout goes to FULL, so the service's text never becomes part of
        // the path here.
        const bool split = category.equalsIgnoreCase("GRAPHS_SPLIT") || category.equalsIgnoreCase("SPLIT");
        folders.downloadFolder = PathConstants::getSharedGraphsUserDirectory(split ? "SPLIT" : "FULL");
        folders.deletionFolder = graphsUserFolder();
        folders.indexRoot = folders.deletionFolder;
    }
    else if (section == "limiter" || section.isEmpty())
    {
        const auto root = limiterUserFolder();
        folders.downloadFolder = safeChild(root, category);
        folders.deletionFolder = root;
        folders.indexRoot = root;
    }
    else
        folders.supported = false;
    return folders;
}

void PresetSyncJob::applyServiceDeletions(const juce::var& deletedPresets, const juce::var& deletedSubpresets)
{
    // The searches return an empty File when nothing matches, and existsAsFile() is false for it,
    // so a uuid this computer never held is passed over.
    auto deleteFound = [](const juce::File& file) {
        if (file.existsAsFile())
            (void) StoredFile::removeOrHold(file, StoredFile::Kind::item);
    };

    for (const auto& entry : *deletedPresets.getArray())
    {
        const auto uuid = textOf(entry, "uuid");
        if (UuidUtils::isValidUuid(uuid) && recordedDeletions.count(uuid) == 0)
            deleteFound(findPresetByUuidRecursive(quozUserFolder().getChildFile("FULL"), uuid));
    }

    for (const auto& entry : *deletedSubpresets.getArray())
    {
        const auto uuid = textOf(entry, "uuid");
        if (!UuidUtils::isValidUuid(uuid) || recordedDeletions.count(uuid) != 0)
            continue;
        const auto folders = sectionFolders(textOf(entry, "plugin_section").toLowerCase(), {});
        if (folders.supported)
            deleteFound(findPresetByUuidRecursive(folders.deletionFolder, uuid));
    }
}

void PresetSyncJob::applyFullPreset(const juce::var& entry)
{
    const auto uuid = textOf(entry, "uuid");
    const auto name = textOf(entry, "name");
    const auto product = textOf(entry, "product", "QUOZ");
    auto category = textOf(entry, "category", "FULL");
    const auto xmlText = textOf(entry, "preset_xml");
    const auto suggested = textOf(entry, "suggested_filename");
    const int version = intOf(entry, "version", 1);

    // Incomplete entries and presets the user deleted here are dropped silently, before the
    // product check, so they add no error.
    if (name.isEmpty() || xmlText.isEmpty() || recordedDeletions.count(uuid) != 0)
        return;
    if (!product.equalsIgnoreCase("QUOZ"))
    {
        result.errors.add("Skipping cloud preset with unsupported product '" + product + "'");
        return;
    }
    // Without an identity the entry could only be matched with local files that have none.
    if (uuid.isEmpty())
        return;
    // The default above covers a missing member; this covers one that is present but empty.
    if (category.isEmpty())
        category = "FULL";

    const auto folder = safeChild(quozUserFolder(), category);
    if (folder == juce::File() || !ensureFolder(folder))
        return;
    placeEntry(folder, findPresetByUuid(folder, uuid), suggested, name, uuid, xmlText, version, "preset");
}

void PresetSyncJob::applySubpreset(const juce::var& entry)
{
    const auto uuid = textOf(entry, "uuid");
    const auto name = textOf(entry, "name");
    const auto section = textOf(entry, "plugin_section").toLowerCase();
    const auto category = textOf(entry, "category");
    const auto xmlText = textOf(entry, "subpreset_xml");
    const auto suggested = textOf(entry, "suggested_filename");
    const int version = intOf(entry, "version", 1);

    // Stricter than for full presets: the uuid has to be well-formed because it is the key of the
    // index, and the category has to be given even for sections that have a single folder.
    if (name.isEmpty() || xmlText.isEmpty() || !UuidUtils::isValidUuid(uuid) || recordedDeletions.count(uuid) != 0
        || category.isEmpty())
        return;

    const auto folders = sectionFolders(section, category);
    if (!folders.supported)
    {
        result.errors.add("Skipping cloud subpreset with unsupported plugin section '" + section + "'");
        return;
    }
    if (folders.downloadFolder == juce::File())
        return; // the category cannot name a folder

    const auto localCopy = findPresetByUuid(folders.downloadFolder, uuid);

    // A copy filed under another category folder of the same tree is replaced by the newer one;
    // it is removed only once the new file has been written.
    juce::File staleCopy;
    // Looked up only when the target folder has no copy. A root that does not exist yet is not
    // indexed, since an index is built once and would stay empty for the rest of the scan.
    if (!localCopy.existsAsFile() && folders.indexRoot != juce::File() && folders.indexRoot.isDirectory())
    {
        auto& index = indexFor(folders.indexRoot);
        if (const auto found = index.files.find(uuid); found != index.files.end())
        {
            const auto& file = found->second;
            if (file.existsAsFile()
                && !file.getParentDirectory().getFullPathName().equalsIgnoreCase(
                    folders.downloadFolder.getFullPathName()))
            {
                const auto xml = PresetService::parsePresetFile(file);
                const int localVersion = xml != nullptr ? versionAttribute(*xml) : 0;
                // If the copy in BASE has version 3 and the service sends version 3 for FULL, the
                // entry is dropped and the file stays in BASE. Version 4 is written to FULL, and
                // the BASE copy is then removed.
                if (localVersion >= version)
                    return;
                staleCopy = file;
            }
        }
    }

    // The folder is made only after the version check, so an entry dropped there leaves no empty
    // folder behind.
    if (!ensureFolder(folders.downloadFolder))
        return;
    const auto written =
        placeEntry(folders.downloadFolder, localCopy, suggested, name, uuid, xmlText, version, "subpreset");
    // Nothing was written, so the older copy must stay: it may be the only one.
    if (written == juce::File())
        return;

    if (staleCopy != juce::File())
        (void) StoredFile::removeOrHold(staleCopy, StoredFile::Kind::item);
    // Updates an index that exists but does not build one, because a later build reads the new
    // file from disk anyway. Plain assignment replaces the old path, so a further entry with this
    // uuid finds the new file.
    if (folders.indexRoot != juce::File())
        if (const auto index = indexes.find(folders.indexRoot.getFullPathName()); index != indexes.end())
            index->second.files[uuid] = written;
}

juce::File PresetSyncJob::placeEntry(const juce::File& folder, juce::File localCopy, const juce::String& suggested,
                                     const juce::String& name, const juce::String& uuid, const juce::String& xmlText,
                                     int serviceVersion, const juce::String& kind)
{
    // Only a text that reads as a preset may replace (or become) the user's file, and nothing is
    // renamed for one that does not.
    juce::String problem;
    if (BoundedParse::parseXml(xmlText, &problem) == nullptr)
    {
        result.errors.add("Skipping cloud " + kind + " '" + name + "': its XML is not readable (" + problem + ")");
        return {};
    }

    juce::File destination;
    if (suggested.isNotEmpty())
    {
        auto leaf = PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(suggested);
        if (leaf.isEmpty())
            leaf = UuidUtils::isValidUuid(uuid) ? PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, uuid)
                                                : PresetFilenameUtils::sanitizePresetFilenameKeepSpaces(name) + ".xml";
        const auto target = safeChild(folder, leaf);
        if (target == juce::File())
            return {};
        // The local copy takes the suggested name only if that name is free. This happens before
        // the version check: a local "Old.xml" at version 5 becomes "New.xml" even when the
        // service offers version 4, but its content stays. If the move fails, the copy is used
        // under its old name.
        if (localCopy.existsAsFile() && localCopy.getFullPathName() != target.getFullPathName()
            && !target.existsAsFile() && StoredFile::moveOrHold(localCopy, target, StoredFile::Kind::item))
            localCopy = target;
        destination = localCopy.existsAsFile() ? localCopy : target;
    }
    else
    {
        // Without a suggested name a preset the computer does not hold yet is not created.
        if (!localCopy.existsAsFile())
            return {};
        destination = localCopy;
    }

    // A file at the chosen name that is not this preset (another uuid, or unreadable) is never
    // replaced: the preset goes under its name with its id token instead.
    auto holdsThisPreset = [&uuid](const juce::File& file) {
        const auto xml = PresetService::parsePresetFile(file);
        return xml != nullptr && xml->getStringAttribute("preset_uuid") == uuid;
    };
    // Reached with a difference only when there was no local copy. exists() is used rather than
    // existsAsFile() so that a folder of that name also counts as taken.
    if (destination != localCopy && destination.exists() && !holdsThisPreset(destination))
    {
        const auto alternative = safeChild(folder, PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, uuid));
        if (alternative == juce::File() || (alternative.exists() && !holdsThisPreset(alternative)))
        {
            result.errors.add("Skipping cloud " + kind + " '" + name + "': its file name is taken by another preset");
            return {};
        }
        destination = alternative;
    }

    // Equal versions are left alone: local 2 against service 2 writes nothing, service 3 replaces
    // the file. A file without a version reads as 0 here, so service version 1 already replaces
    // it.
    if (destination.existsAsFile())
        if (const auto xml = PresetService::parsePresetFile(destination);
            xml != nullptr && versionAttribute(*xml) >= serviceVersion)
            return {};

    if (!AtomicTextFile::write(destination, xmlText))
    {
        result.errors.add("Failed to write cloud " + kind + " '" + name + "' to " + destination.getFullPathName());
        return {};
    }
    // Counts written files only; a mere rename does not raise it.
    ++result.downloaded;
    return destination;
}

PresetSyncJob::UuidIndex& PresetSyncJob::indexFor(const juce::File& root)
{
    auto& index = indexes[root.getFullPathName()];
    // The flag tells an index that is empty from one not built yet, so a tree without presets is
    // scanned once and not for every entry. The returned reference stays valid when other roots
    // are added, as std::map does not move its elements.
    if (!index.built)
    {
        index.built = true;
        for (const auto& file : xmlFilesIn(root, true))
            if (const auto xml = PresetService::parsePresetFile(file))
                if (const auto uuid = xml->getStringAttribute("preset_uuid"); uuid.isNotEmpty())
                    index.files.emplace(uuid, file); // keeps the first file of a uuid
    }
    return index;
}

juce::File PresetSyncJob::findPresetByUuid(const juce::File& folder, const juce::String& uuid)
{
    // Parses files one after another until one matches, so each call costs up to the whole folder;
    // indexFor() spares sub-presets the same cost for a whole tree.
    return findInFiles(xmlFilesIn(folder, false), uuid);
}

juce::File PresetSyncJob::findPresetByUuidRecursive(const juce::File& folder, const juce::String& uuid)
{
    return findInFiles(xmlFilesIn(folder, true), uuid);
}

int PresetSyncJob::versionAttribute(const juce::XmlElement& root)
{
    // Leading digits count: "12b" gives 12, and "b12" gives 0.
    return std::atoi(root.getStringAttribute("version").toRawUTF8());
}
