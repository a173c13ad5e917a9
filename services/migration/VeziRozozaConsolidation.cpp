#include "services/migration/VeziRozozaConsolidation.h"

#include "common/BoundedParse.h"
#include "common/StoredFile.h"
#include "common/FileTimes.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "processor/migration/MigrationIds.h"
#include "processor/migration/MigrationPreconditions.h"
#include "services/presets/PresetDeletions.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/HearingProfileSlots.h"
#include "services/migration/PresetFolderRecords.h"

#include <algorithm>
#include <map>
#include <optional>

namespace Migration::VeziRozozaConsolidation
{
namespace
{
bool isPureTheorySource(const juce::String& source)
{
    const auto lower = source.toLowerCase();
    return lower == "vezi_rozoza" || lower == "avg_vezi_rozoza" || lower == "vezi_rozoza_workspace"
           || lower == "avg_vezi_rozoza_workspace";
}

juce::XmlElement* firstEqParams(juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("EQ_PARAMS"))
            return child;
    return nullptr;
}

/** The entry a file of the folder makes, when it is a pure-theory preset the consolidation keeps
    one of. */
std::optional<Entry> entryOf(const juce::File& file)
{
    juce::String text;
    if (!PresetService::readPresetFileText(file, text))
        return std::nullopt;
    // Every mark of a pure-theory preset holds the word (its source, its name, or the file's name
    // its name comes from): a preset without it is not parsed at all, which in a folder of
    // thousands is nearly every one.
    if (!text.containsIgnoreCase("vezi_rozoza") && !file.getFileName().startsWith("Vezi_Rozoza"))
        return std::nullopt;
    const auto root = BoundedParse::parseXml(text);
    if (root == nullptr)
        return std::nullopt;

    const auto source = root->getStringAttribute("preset_source").trim();
    const auto name =
        (root->hasAttribute("name") ? root->getStringAttribute("name")
                                    : PresetFilenameUtils::stripIdToken(file.getFileNameWithoutExtension()))
            .trim();
    if (source.isNotEmpty() ? !isPureTheorySource(source) : !name.startsWith("Vezi_Rozoza"))
        return std::nullopt;

    auto* eq = firstEqParams(*root);
    const auto* marks = eq != nullptr ? eq : root.get();
    if (marks->getStringAttribute("thresholds_source").trim() == "raw_legacy" || name.endsWith("(legacy)"))
        return std::nullopt;
    if (eq == nullptr)
        return std::nullopt;

    juce::String key;
    const auto slot = HearingProfileSlots::storedIn(*eq, 0);
    if (const auto ref = slot.reference.trim(); ref.isNotEmpty())
        key = "avg:" + ref;
    else if (const auto path = slot.path.trim(); path.isNotEmpty())
        key = "test:" + path;
    else
        return std::nullopt;

    juce::int64 updated = 0;
    if (const auto stamp = root->getStringAttribute("client_updated_at").trim(); stamp.isNotEmpty())
        updated = juce::Time::fromISO8601(stamp).toMilliseconds();
    if (updated < 1)
        updated = FileTimes::modificationTimeMs(file);
    return Entry{file, key, updated};
}

/** What each file of the folder makes, kept for the process: a detection at every refresh reads
    only the files that changed since the one before. */
PresetFolderRecords::Cache<std::optional<Entry>>& entriesOfFolder()
{
    // Never destroyed: a detection beside the message thread may still read as the program ends.
    static auto* cache = new PresetFolderRecords::Cache<std::optional<Entry>>(entryOf);
    return *cache;
}

Result removeDuplicates(Progress& progress)
{
    Result result;
    const auto doomed = duplicates(scan());
    progress.total = static_cast<int>(doomed.size());
    if (doomed.empty())
        return result;

    for (const auto& entry : doomed)
    {
        if (!progress.mayGoOn())
            break;
        // The record comes first, so a failed deletion is still retried on the server side.
        const auto uuid = PresetDeletionManifest::extractUuidFromPreset(entry.file);
        if (uuid.isNotEmpty())
            PresetDeletionManifest::logDeletion(uuid);
        if (StoredFile::removeOrHold(entry.file, StoredFile::Kind::item))
        {
            ++result.migrated;
            result.log.push_back(
                ("removed duplicate " + entry.file.getFileName() + " (" + entry.profileKey + ")").toStdString());
        }
        else
        {
            ++result.failed;
            result.log.push_back(("failed: could not delete " + entry.file.getFullPathName()).toStdString());
        }
        progress.step();
    }
    result.changed = result.migrated > 0;
    return result;
}
} // namespace

std::vector<Entry> scan()
{
    std::vector<Entry> entries;
    const auto folder = PathConstants::getSharedQuozFullUserDirectory();
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return entries;
    auto budget = FolderWalk::Budget::standard();
    for (const auto& [file, entry] : entriesOfFolder().read(folder, budget))
        if (entry.has_value())
            entries.push_back(*entry);
    return entries;
}

std::vector<Entry> duplicates(const std::vector<Entry>& entries)
{
    // Keys compare by code point, which is what juce::String's operator< does.
    std::map<juce::String, std::vector<Entry>> groups;
    for (const auto& entry : entries)
        groups[entry.profileKey].push_back(entry);

    std::vector<Entry> doomed;
    for (auto& [key, group] : groups)
    {
        if (group.size() < 2)
            continue;
        std::stable_sort(group.begin(), group.end(), [](const Entry& a, const Entry& b) {
            if (a.updatedAtMs != b.updatedAtMs)
                return a.updatedAtMs > b.updatedAtMs;
            return a.file.getFileName().compare(b.file.getFileName()) < 0;
        });
        doomed.insert(doomed.end(), group.begin() + 1, group.end());
    }
    return doomed;
}

Definition makeDefinition(std::function<bool()> isSignedIn, std::function<void()> requestSignIn)
{
    Definition definition;
    definition.id = Ids::pureTheoryConsolidation;
    definition.titleKey = "migration_vezi_rozoza_title";
    definition.descriptionKey = "migration_vezi_rozoza_description";
    definition.mode = Manual;
    definition.lockScope = 1;
    definition.preconditions.push_back(Preconditions::signIn(std::move(isSignedIn), std::move(requestSignIn)));
    definition.detect = [] { return static_cast<int>(duplicates(scan()).size()); };
    definition.run = removeDuplicates;
    return definition;
}
} // namespace Migration::VeziRozozaConsolidation
