// The preset panel's scan of every preset folder into its record lists, the group a preset file
// belongs to by its path, and the placeholders of empty categories.

#include "presets/browser/PresetPanel.h"

#include "services/inbox/InboxRegistry.h"
#include "common/FolderWalk.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/UuidUtils.h"
#include "services/migration/Migrations.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/ProcessorModels.h"
#include "processor/HearingProfileSlots.h"
#include "common/LocaleDates.h"

namespace
{
/** Folders are followed at most this deep below a scanned folder. */
constexpr int maxFolderDepth = 16;

/** The stem of the last component of a stored path (either separator). */
juce::String stemOfPath(const juce::String& path)
{
    // Both separators become "/" first, so a path stored on another platform splits the same way.
    // With no separator at all, fromLastOccurrenceOf returns the whole text, which then counts as
    // the leaf.
    const auto leaf = path.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false);
    // Only the last extension goes: "Eq\Flat.v2.xml" gives "Flat.v2".
    return leaf.containsChar('.') ? leaf.upToLastOccurrenceOf(".", false, false) : leaf;
}

// The name of the hearing profile held in a preset's XML, or empty text when the root has no
// EQ_PARAMS child. Only direct children of the root are looked at.
juce::String profileNameOf(const juce::XmlElement& root)
{
    // The first matching child decides, because the loop returns from inside it. A later EQ_PARAMS
    // is not consulted, even when the first one yields an empty name.
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("EQ_PARAMS"))
        {
            const auto slot = HearingProfileSlots::storedIn(*child, 0);
            // The stored name wins. The file stem of the slot's path stands in only when that name
            // is empty or just spaces.
            auto name = slot.name.trim();
            if (name.isEmpty())
                name = stemOfPath(slot.path);
            return PresetFilenameUtils::stripIdToken(name).trim();
        }
    return {};
}

// The day and month shown for a preset. The client_updated_at attribute comes first and the file's
// modification time is used only when that attribute is missing or blank.
juce::String dateTextOf(const juce::XmlElement& root, const juce::File& file)
{
    const auto stamp = root.getStringAttribute("client_updated_at").trim();
    juce::Time time;
    if (stamp.isNotEmpty())
        time = juce::Time::fromISO8601(stamp);
    else if (file.getFullPathName().isNotEmpty())
        time = file.getLastModificationTime();
    // JUCE gives time zero for a stamp it cannot parse and for a file whose time it cannot read.
    // Both end as empty text here rather than as a date in 1970. An unparsable stamp does not fall
    // back to the file's time.
    return time.toMilliseconds() >= 1 ? LocaleDates::dayAndMonth(time) : juce::String();
}

// The test is case-sensitive, which is why callers ask for both "/Color/" and "/COLOR/". They pass
// the segment with a slash on both sides so that only a whole folder name matches, never part of
// one or the file name.
bool pathHas(const juce::String& path, const char* segment)
{
    return path.contains(segment);
}
} // namespace

void PresetPanel::refreshPresetList()
{
    // The scan is posted, so the caller returns before any list has changed. The panel can be
    // deleted before the message arrives, and the safe pointer then reads as null.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PresetPanel>(this)] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || !panel->acceptsPostedWork())
            return;
        panel->scanBeside();
    });
}

// Rescans without holding the caller up for the folder walk. Records reach the panel later through
// the callback, which applies them and then rebuilds the rows and tables. With a presetSource set,
// all of that happens before this returns.
void PresetPanel::scanBeside()
{
    // The number marks this scan as the latest. If scan 4 is still walking when scan 5 begins, the
    // callback of 4 finds 4 != 5 and drops its records, so old results cannot overwrite newer
    // ones.
    const int generation = ++scanGeneration;
    // The panel comes in as an argument instead of a captured this, because the callback may run
    // after the panel is gone and must use the pointer it has just checked.
    const auto rebuildTables = [](PresetPanel& panel) {
        panel.buildMasterCategoryRows();
        panel.populateSubcategories();
        panel.populatePresets();
        panel.buildL1TableStructure();
        panel.buildL2TableStructure();
    };
    if (presetSource)
    {
        // The previews' records: nothing to walk.
        applyScan(presetSource());
        rebuildTables(*this);
    }
    else
    {
        ensurePresetFolders();
        // Counted before the walk starts, so that the callback's decrement cannot come ahead of
        // it.
        ++scansPending;
        const bool started = FolderWalk::beside<std::vector<PresetInfo>>(
            readPresetFolders, [safe = juce::Component::SafePointer<PresetPanel>(this), generation,
                                rebuildTables](std::vector<PresetInfo> records) {
                auto* panel = safe.getComponent();
                if (panel == nullptr)
                    return;
                // The count drops before the generation is compared, since a superseded scan has
                // finished too. Returning earlier would leave scansPending too high.
                --panel->scansPending;
                if (generation != panel->scanGeneration || panel->destroying.load(std::memory_order_acquire))
                    return; // a newer scan is on its way, or the panel is going
                panel->applyScan(std::move(records));
                rebuildTables(*panel);
            });
        // With no walk started, the increment above is taken back here instead of in the callback.
        if (!started)
            --scansPending;
    }
}

// The scan done in place: the walk runs on the calling thread and the preset lists are filled on
// return. Unlike scanBeside, it does not call the row and table builders itself.
void PresetPanel::loadPresetList()
{
    ++scanGeneration; // a scan beside begun before this one is older
    if (presetSource)
        applyScan(presetSource());
    else
    {
        ensurePresetFolders();
        applyScan(readPresetFolders());
    }
}

// Replaces the panel's records with a finished scan, adds placeholders, sorts, and then tells the
// listener. Both scanBeside and loadPresetList end here.
void PresetPanel::applyScan(std::vector<PresetInfo> records)
{
    // The row lists are emptied along with the presets, so no row from the previous scan outlives
    // its records. They are not refilled in this function; scanBeside does that afterwards.
    allPresets.clear();
    visiblePresets.clear();
    for (auto* rows : {&masterRows, &subcategoryRows, &presetRows, &limiterPass1Rows, &limiterPass2Rows})
        rows->clear();
    allPresets = std::move(records);

    // Placeholders go in after the records, because the test for a missing category looks through
    // allPresets, and before the sort, so that they land within their own category.
    for (const char* category : {"GRAPHS_FULL", "GRAPHS_SPLIT", "COLOR"})
        addEmptyCategoryIfMissing(category);
    for (const auto& category : PresetDirectoryManager::getAllCategories())
        addEmptyCategoryIfMissing(category);
    for (const auto& category : PresetEQDirectoryManager::getAllEQCategories())
        addEmptyCategoryIfMissing(category);

    // Ordered by category, then by name, both case-sensitive. Being stable, the sort keeps scan
    // order for records equal in both, so a factory preset stays ahead of a user preset of the
    // same name from the matching user folder.
    std::stable_sort(allPresets.begin(), allPresets.end(), [](const PresetInfo& a, const PresetInfo& b) {
        if (const int byCategory = a.category.compare(b.category); byCategory != 0)
            return byCategory < 0;
        return a.name.compare(b.name) < 0;
    });
    visiblePresets = allPresets;

    // Called once both lists are complete and sorted, so a listener can read them straight away.
    if (onPresetListChanged)
        onPresetListChanged();

    // The migrations and the inbox follow only scans on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        Migration::refreshAndRunAutomatic(models.services.migrations());
        if (auto* inbox = models.services.inbox())
            inbox->refresh(false);
    }
}

void PresetPanel::ensurePresetFolders()
{
    PresetDirectoryManager::getInstance().getDirectories().ensureDirectoriesExist();
    PresetEQDirectoryManager::getInstance().getDirectories().ensureDirectoriesExist();
    PathConstants::ensureSharedDirectoryExists();
    PathConstants::ensureSharedQuozDirectoryExists();
    PathConstants::ensureSharedMacroDirectoryExists();
    PathConstants::ensureSharedMobileDirectoryExists();
    PathConstants::ensureSharedMetaDirectoryExists();
    PathConstants::ensureSharedCrossfeedDirectoryExists();
    PathConstants::ensureSharedPostDSPEQDirectoryExists();
    PathConstants::ensureSharedGraphsDirectoryExists();
    PathConstants::ensureSharedColorDirectoryExists();
}

// Collects the records of the known preset folders. It touches no panel state, so
// FolderWalk::beside can run it without a panel. The result is unsorted and has no placeholders;
// applyScan sees to both.
std::vector<PresetPanel::PresetInfo> PresetPanel::readPresetFolders()
{
    std::vector<PresetInfo> records;
    // Whether a preset is factory or user is settled by the folder it is read from, not by
    // anything in the file.
    const auto read = [&records](const juce::File& folder, bool isFactory) { readFolder(folder, isFactory, records); };
    const auto limiter = PathConstants::getLimiterPresetDirectoryRealPath();
    read(limiter.getChildFile("FACTORY"), true);
    read(limiter.getChildFile("USER"), false);
    const auto eq = PathConstants::getEQPresetDirectoryRealPath();
    read(eq.getChildFile("FACTORY"), true);
    read(eq.getChildFile("USER"), false);
    read(PathConstants::getSharedQuozFullFactoryDirectory(), true);
    read(PathConstants::getSharedQuozFullUserDirectory(), false);
    read(PathConstants::getSharedMacroFactoryDirectory(), true);
    read(PathConstants::getSharedMacroUserDirectory(), false);
    read(PathConstants::getSharedMetaFactoryDirectory(), true);
    read(PathConstants::getSharedMetaUserDirectory(), false);
    read(PathConstants::getSharedMobileUserDirectory(), false);
    const auto crossfeed = PathConstants::getSharedCrossfeedPresetDirectory();
    read(crossfeed.getChildFile("FACTORY").getChildFile("CROSSFEED"), true);
    read(crossfeed.getChildFile("USER").getChildFile("CROSSFEED"), false);
    const auto postDsp = PathConstants::getSharedPostDSPEQPresetDirectory();
    read(postDsp.getChildFile("FACTORY").getChildFile("POSTDSPEQ"), true);
    read(postDsp.getChildFile("USER").getChildFile("POSTDSPEQ"), false);
    read(PathConstants::getSharedGraphsFactoryDirectory("FULL"), true);
    read(PathConstants::getSharedGraphsUserDirectory("FULL"), false);
    read(PathConstants::getSharedGraphsFactoryDirectory("SPLIT"), true);
    read(PathConstants::getSharedGraphsUserDirectory("SPLIT"), false);
    read(PathConstants::getSharedColorPresetDirectory().getChildFile("FACTORY").getChildFile("COLOR"), true);
    read(PathConstants::getSharedColorUserDirectory(), false);
    return records;
}

// Appends a record for each listed preset file under the folder. Records already in the vector
// stay untouched, which lets readPresetFolders gather its folders into one list.
void PresetPanel::readFolder(const juce::File& folder, bool isFactory, std::vector<PresetInfo>& into)
{
    // A folder that does not exist adds nothing and is not an error.
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;

    // Every "*.xml" file in the folder and in its sub-folders, each folder walked once however
    // many links lead to it (FolderWalk), and none deeper than maxFolderDepth.
    FolderWalk::Budget budget(FolderWalk::standardEntries, FolderWalk::standardTimeMs, maxFolderDepth);
    // The budget is created anew on each call, so entries and time spent on one folder are not
    // taken from the next.
    const auto files = FolderWalk::files(folder, "*.xml", budget, FolderWalk::Links::followOnce);

    for (const auto& file : files)
    {
        const auto root = PresetService::parsePresetFile(file);
        if (root == nullptr)
        {
            // A file that cannot be read stays in the list, saying so, so that it is not taken
            // for gone.
            PresetInfo info;
            info.file = file;
            info.isFactory = isFactory;
            // A held file brings its own reason and limit. One that is not held but still exists
            // is marked as damaged. If neither applies, the file has vanished since the walk, and
            // the check below leaves it out.
            if (const auto held = StoredFile::holdOf(file))
            {
                info.unreadable.is = true;
                info.unreadable.why = held->why;
                info.unreadable.limit = held->limit;
            }
            else if (file.existsAsFile())
            {
                info.unreadable.is = true;
                info.unreadable.damaged = true;
            }
            if (!info.unreadable.is)
                continue;
            // With no XML to read, name and group both come from the path. The identity check
            // further down is not reached, so an unreadable user file is listed without a UUID.
            info.name = PresetFilenameUtils::stripIdToken(file.getFileNameWithoutExtension()).trim();
            info.description = StoredFileTexts::rowLine(info.unreadable);
            info.parameterGroupId = detectParameterGroupFromPath(file);
            info.category = info.parameterGroupId;
            into.push_back(std::move(info));
            continue;
        }

        PresetInfo info;
        info.file = file;
        info.isFactory = isFactory;
        const auto stem = file.getFileNameWithoutExtension();
        info.name =
            PresetFilenameUtils::stripIdToken(root->hasAttribute("name") ? root->getStringAttribute("name") : stem);
        info.description = root->getStringAttribute("description");
        info.presetUuid = root->getStringAttribute("preset_uuid");
        info.profileName = profileNameOf(*root);
        info.dateText = dateTextOf(*root, file);
        if (!isFactory && !UuidUtils::isValidUuid(info.presetUuid))
            continue; // a user preset without a service identity is not listed

        info.parameterGroupId = detectParameterGroupFromPath(file);
        // A category stored in the file takes precedence over the path, while parameterGroupId
        // always follows the path. The two can therefore differ for one preset.
        info.category = root->hasAttribute("category") ? root->getStringAttribute("category") : info.parameterGroupId;
        // Reached when the name attribute is present but empty, or when stripping the id token
        // left nothing.
        if (info.name.isEmpty())
            info.name = PresetFilenameUtils::stripIdToken(stem);
        // A factory preset in COLOR without a description gets "Factory COLOR preset".
        if (info.description.isEmpty())
            info.description = juce::String(isFactory ? "Factory " : "User ") + info.category + " preset";
        into.push_back(std::move(info));
    }
}

void PresetPanel::addEmptyCategoryIfMissing(const juce::String& category)
{
    // A name that starts with "[" does not count as a preset, since that is the form placeholders
    // are given below.
    for (const auto& preset : allPresets)
        if (preset.category == category && !preset.name.startsWith("["))
            return;

    auto& locale = LocaleManager::getInstance();
    PresetInfo placeholder;
    placeholder.name = "[" + category + " - " + locale.getString("presetpanel_no_presets_available") + "]";
    placeholder.description = locale.getString("presetpanel_no_presets_available_for") + " " + category;
    placeholder.category = category;
    placeholder.parameterGroupId = category;
    placeholder.isFactory = false;
    allPresets.push_back(std::move(placeholder));
}

// Finds the parameter group from folder names first and from words in the file name last. The
// first match returns, so the order of the tests is part of the result. Some group is always
// returned, with FULL_STATE as the last resort.
juce::String PresetPanel::detectParameterGroupFromPath(const juce::File& file)
{
    const auto path = file.getFullPathName().replaceCharacter('\\', '/');

    // The same folder name can mean different groups: "/FULL/" is QUOZ_FULL_PRESET here, but
    // GRAPHS_FULL or EQ_FULL in the blocks below. A path with none of these four folders falls
    // through to the later tests.
    if (pathHas(path, "/OnyrOne/"))
    {
        if (pathHas(path, "/META/"))
            return "META_PRESET";
        if (pathHas(path, "/FULL/"))
            return "QUOZ_FULL_PRESET";
        if (pathHas(path, "/MACRO/"))
            return "MACRO_PRESET";
        if (pathHas(path, "/MOBILE/"))
            return "MOOD_PRESET";
    }
    if (pathHas(path, "/Crossfeed/") && pathHas(path, "/CROSSFEED/"))
        return "CROSSFEED";
    if (pathHas(path, "/Color/") || pathHas(path, "/COLOR/"))
        return "COLOR";
    if (pathHas(path, "/Graphs/") || pathHas(path, "/GRAPHS/"))
    {
        if (pathHas(path, "/SPLIT/"))
            return "GRAPHS_SPLIT";
        if (pathHas(path, "/FULL/"))
            return "GRAPHS_FULL";
    }
    if (pathHas(path, "/CorrectiveEq/") && pathHas(path, "/POSTDSPEQ/"))
        return "POSTDSPEQ";
    if (pathHas(path, "/FULL_STATE/"))
        return "FULL_STATE";
    // The folder name is itself the group id here. These are tried before the EQ block and before
    // any guess from the file name.
    for (const char* id :
         {"ONYR_PASS1_L1", "ONYR_PASS1_L2", "SIMPLE_L1", "SIMPLE_L2", "STANDARD_L1", "STANDARD_L2", "ENHANCED_L1",
          "ENHANCED_L2", "GLOBAL_COLUMN", "MULTIBAND_COLUMN", "SOFT_COLUMN", "SOFT_LEGACY", "SOFT_MVP2",
          "SAFETY_COLUMN", "METER_CONTAINER", "DRIVE_REDUCTION", "ADAPT_IN"})
        if (path.contains("/" + juce::String(id) + "/"))
            return id;
    if (pathHas(path, "/EQ/") || pathHas(path, "/Eq/"))
    {
        if (pathHas(path, "/FULL/"))
            return "EQ_FULL";
        if (pathHas(path, "/BASE/"))
            return "HC_BASE";
        if (pathHas(path, "/PROFILE/"))
            return "PROFILE";
        // The slashes around the id keep similar names apart, so "/MBE_MSM/" is not taken for
        // MBE_MS.
        for (const char* id :
             {"MBE_REF", "MBE_HTB", "MBE_MSM", "MBE_MSS", "MBE_MS", "MBE_LRP", "MBE_LRL", "MBE_LRR", "MBE_CR"})
            if (path.contains("/" + juce::String(id) + "/"))
                return id;
    }

    // No folder settled the group, so the file name is searched, in lower case, for plain
    // substrings.
    const auto name = file.getFileNameWithoutExtension().toLowerCase();
    const bool l1 = name.contains("l1");
    const bool l2 = name.contains("l2");
    // Tested before the algorithm words, so "Onyr Simple L2" gives ONYR_PASS1_L2 and not
    // SIMPLE_L2. When a name holds both "l1" and "l2", L1 wins.
    if (name.contains("onyr") && (l1 || l2))
        return l1 ? "ONYR_PASS1_L1" : "ONYR_PASS1_L2";
    // The id is built from the word found: "Standard Glue L2" becomes "STANDARD" + "_L2". Without
    // "l1" or "l2" in the name, the search moves on to the word table.
    for (const char* algorithm : {"simple", "standard", "enhanced"})
        if (name.contains(algorithm) && (l1 || l2))
            return juce::String(algorithm).toUpperCase() + (l1 ? "_L1" : "_L2");
    // Table order decides between several words: "Soft Drive" gives SOFT_COLUMN, because "soft"
    // stands before "drive".
    const std::pair<const char*, const char*> words[] = {
        {"global", "GLOBAL_COLUMN"},  {"multiband", "MULTIBAND_COLUMN"},
        {"soft", "SOFT_COLUMN"},      {"output", "SOFT_COLUMN"}, // not a parameter: a word of preset file names
        {"safety", "SAFETY_COLUMN"},  {"meter", "METER_CONTAINER"},
        {"drive", "DRIVE_REDUCTION"}, {"adapt", "ADAPT_IN"}, // not a parameter: a word of preset file names
        {"crossfeed", "CROSSFEED"},   {"postdspeq", "POSTDSPEQ"}};
    for (const auto& [word, id] : words)
        if (name.contains(word))
            return id;
    return "FULL_STATE";
}
