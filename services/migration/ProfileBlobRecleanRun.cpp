// The re-clean's run: legacy copies, new blobs, rewritten local CSVs, marks, save and reload.

#include "services/migration/ProfileBlobReclean.h"

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "common/Md5Digest.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "processor/migration/MigrationIds.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/ProfileBlobUtils.h"
#include "processor/HearingProfileSlots.h"

#include <algorithm>

namespace Migration::ProfileBlobReclean
{
namespace
{
bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A missing CSV matters only for a slot that needs a refresh; a slot that is fine as it stands
// never holds the preset back.
bool lacksCsv(const Entry& entry, size_t n)
{
    return entry.needsRefresh[n] && entry.csvMissing[n];
}

bool writeXml(const juce::XmlElement& element, const juce::File& file)
{
    return AtomicTextFile::write(file, element.toString());
}

void log(Result& result, const juce::String& line)
{
    result.log.push_back(line.toStdString());
}

/** Refreshes one selected entry; counts and logs its outcome. */
void refreshEntry(const Entry& entry, const Selection& selection, const Hooks& hooks, Result& result)
{
    const auto fileName = entry.file.getFileName();
    // Both slots are checked before anything is written, so a preset is refreshed whole or not at
    // all: if slot 0 has its CSV but slot 1 lacks one and cannot clean itself, slot 0 is left
    // alone too.
    for (size_t n = 0; n < 2; ++n)
        if (lacksCsv(entry, n) && !entry.selfCleanable[n])
        {
            ++result.skipped;
            log(result, "skipped " + fileName + ": profile CSV not on this device yet (sync profiles)");
            return;
        }

    for (size_t n = 0; n < 2; ++n)
    {
        const auto& slot = entry.profiles[n];
        if (!entry.needsRefresh[n] || slot.frequencies.empty())
            continue;
        // The test is strict: a threshold of exactly 130 passes, 130.5 skips the whole preset.
        if (holdsRawValues(slot.leftThresholds, slot.rightThresholds, slot.frequencies.size()))
        {
            ++result.skipped;
            log(result, "skipped " + fileName + ": profile CSV still holds raw values; sync profiles and retry");
            return;
        }
    }

    // The edits go into a fresh parse of the file, so attributes that Entry does not hold survive
    // the save. profileElement points into root, which must outlive it.
    auto root = PresetService::parsePresetFile(entry.file);
    auto* profileElement = root != nullptr ? profileElementOf(*root, entry.fullPreset) : nullptr;
    if (profileElement == nullptr)
    {
        ++result.failed;
        log(result, "failed: could not re-read " + entry.file.getFullPathName());
        return;
    }

    const auto id = entry.presetUuid.toStdString();
    // With allItems the copy list of the selection is ignored and only AI-generated presets get a
    // copy.
    const bool keepCopy = selection.allItems ? entry.aiGenerated : contains(selection.copyItemIds, id);
    juce::String copyNote;
    if (keepCopy)
    {
        const auto legacyName = entry.name + " (legacy)";
        const auto legacyFile = entry.file.getSiblingFile(
            PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(legacyName, legacyIdFor(entry.presetUuid)));
        // The name is built from the preset's name and an id derived from its own id, so a
        // repeated run meets the same file. It is kept as it is, since the preset may have been
        // refreshed by then.
        if (legacyFile.existsAsFile())
        {
            log(result, "legacy copy already exists: " + legacyFile.getFileName());
        }
        else
        {
            // Taken before the blobs are replaced below, so the copy keeps the old ones.
            juce::XmlElement copy(*root);
            copy.setAttribute("preset_uuid", legacyIdFor(entry.presetUuid));
            copy.setAttribute("name", legacyName);
            copy.setAttribute("version", 1);
            copy.setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));
            copy.setAttribute("description",
                              (juce::String::fromUTF8("Legacy raw blob \xe2\x80\x94 ") + entry.description).trim());
            // Looked up again inside the copy, because profileElement belongs to the original
            // tree.
            if (auto* copyProfile = profileElementOf(copy, entry.fullPreset))
            {
                copyProfile->setAttribute("reclean_migration", Ids::profileBlobReclean);
                copyProfile->setAttribute("thresholds_source", "raw_legacy");
            }
            // Giving up here leaves the preset untouched, so its old blobs are not replaced
            // without the copy that was asked for.
            if (!writeXml(copy, legacyFile))
            {
                ++result.failed;
                log(result, "failed: could not write legacy copy " + legacyFile.getFullPathName());
                return;
            }
            log(result, "kept copy " + legacyFile.getFileName());
        }
        // A copy that already existed counts as well.
        ++result.copies;
        copyNote = " (+ legacy copy)";
    }

    for (size_t n = 0; n < 2; ++n)
    {
        if (!entry.needsRefresh[n])
            continue;
        const auto& slot = entry.profiles[n];
        HearingProfileSlots::replaceBlob(
            *profileElement, static_cast<int>(n),
            ProfileBlobUtils::encode(slot.frequencies, slot.leftThresholds, slot.rightThresholds));
        // A false return is no failure: the new blob comes from the lists in memory and does not
        // depend on the CSV being rewritten.
        if (slot.cleaned && rewriteCleanedCsv(slot))
            log(result, "rewrote raw local profile CSV with cleaned values: " + slot.csvFile.getFileName());
    }

    profileElement->setAttribute("reclean_migration", Ids::profileBlobReclean);
    profileElement->setAttribute("thresholds_source", "clean_v1");
    // A version of 4 becomes 5; a preset without one counts as version 1 and becomes 2.
    root->setAttribute("version",
                       root->hasAttribute("version") ? root->getStringAttribute("version").getIntValue() + 1 : 2);
    root->setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));

    if (!writeXml(*root, entry.file))
    {
        ++result.failed;
        log(result, "failed: could not write " + entry.file.getFullPathName());
        return;
    }

    ++result.migrated;
    // The log names one source only, that of the first slot refreshed: slot 0 when both were, slot
    // 1 when only it was.
    const bool selfCleaned =
        entry.needsRefresh[0] ? entry.selfCleanable[0] : (entry.needsRefresh[1] && entry.selfCleanable[1]);
    const auto source = selfCleaned ? juce::String("its own blob values (profile CSV unavailable)")
                                    : entry.profiles[entry.needsRefresh[0] ? 0 : 1].path;
    log(result, "refreshed " + fileName + " from " + source + copyNote);

    // Comes after the save, because the hook is handed the file and not the tree in memory.
    if (entry.fullPreset && hooks.activePresetUuid && hooks.reloadPresetFile
        && hooks.activePresetUuid().trim().equalsIgnoreCase(entry.presetUuid))
    {
        hooks.reloadPresetFile(entry.file);
        log(result, "reloaded the active preset so the convolution restarts from the new blob");
    }
}
} // namespace

// Trimming and lower-casing make " AB-1" and "ab-1" give the same id. With another prefix, copies
// made earlier would no longer be recognised.
juce::String legacyIdFor(const juce::String& presetUuid)
{
    return Md5Digest::uuidLayoutOfUtf8("onyr-one:legacy-reclean-v1:" + presetUuid.trim().toLowerCase());
}

Result runSelected(Progress& progress, const Selection& selection, const Hooks& hooks)
{
    Result result;
    // An empty fingerprint marks the cache as invalid, so the selection is matched against the
    // files as they are now.
    scanCache().fingerprint = {};
    const auto entries = scan();

    // These point into entries, which must stay unchanged until the loop ends. Selected ids that
    // the scan no longer lists are passed over without being counted.
    std::vector<const Entry*> selected;
    for (const auto& entry : entries)
        if (selection.allItems || contains(selection.itemIds, entry.presetUuid.toStdString()))
            selected.push_back(&entry);
    progress.total = static_cast<int>(selected.size());

    for (const auto* entry : selected)
    {
        // A stop takes effect between presets only; those not reached are counted nowhere.
        if (!progress.mayGoOn())
            break;
        refreshEntry(*entry, selection, hooks, result);
        progress.step();
    }

    // One copy with no migrated preset is enough for true; skips and failures alone give false,
    // and then the completion step asks for no sync.
    result.changed = result.migrated + result.copies > 0;
    // The scan above cached entries from before these writes, so they must not be reused.
    scanCache().fingerprint = {};
    return result;
}

// The preconditions are checked here and not left to the caller. Backslashes are turned first, so
// a path such as "Server\account\a.csv" is refused too, as is any file lying in the server folder
// whatever its path says.
bool rewriteCleanedCsv(const Profile& profile)
{
    if (!profile.cleaned || profile.csvFile == juce::File() || !profile.csvFile.existsAsFile())
        return false;
    // Profiles that came from the service are the service's: never rewritten here.
    if (profile.path.replace("\\", "/").startsWith("Server/")
        || profile.csvFile.isAChildOf(PathConstants::CloudSync::getServerDirectory()))
        return false;
    const std::vector<double> frequencies(profile.frequencies.begin(), profile.frequencies.end());
    const std::vector<double> right(profile.rightThresholds.begin(), profile.rightThresholds.end());
    const std::vector<double> left(profile.leftThresholds.begin(), profile.leftThresholds.end());
    // The right ear goes before the left here, the reverse of the order the blob encoder takes.
    const auto text = HearingProfileCsv::buildText(frequencies, right, left);
    // Empty text is not written, so the existing CSV stays.
    return text.isNotEmpty() && AtomicTextFile::write(profile.csvFile, text);
}
} // namespace Migration::ProfileBlobReclean
