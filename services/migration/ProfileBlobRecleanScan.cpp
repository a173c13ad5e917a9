// The re-clean's scan: which presets need a refresh, the CSV of each slot, the scan cache and
// the dialog rows.

#include "services/migration/ProfileBlobReclean.h"

#include "common/FileTimes.h"
#include "common/FolderWalk.h"
#include "common/WorkerStop.h"
#include "common/PathConstants.h"
#include "services/hearing/results/HearingDataCleaning.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "processor/migration/MigrationIds.h"
#include "processor/migration/MigrationPreconditions.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/ProfileBlobUtils.h"
#include "processor/HearingProfileSlots.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace Migration::ProfileBlobReclean
{
namespace
{
juce::File profileLibrary()
{
    return PathConstants::getSharedDirectory().getChildFile("lib/profile");
}

juce::String realPathOf(const juce::File& file)
{
    char resolved[PATH_MAX];
    if (::realpath(file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::String::fromUTF8(resolved);
}

/** The file lies inside the folder: by its path (which JUCE keeps free of "." and ".."), and,
    when it exists, also after every link on the way has been followed. */
bool liesInside(const juce::File& file, const juce::File& folder)
{
    if (!file.isAChildOf(folder))
        return false;
    if (!file.exists())
        return true;
    const auto realFile = realPathOf(file);
    const auto realFolder = realPathOf(folder);
    return realFile.isNotEmpty() && realFolder.isNotEmpty() && juce::File(realFile).isAChildOf(juce::File(realFolder));
}

bool isUsableFile(const juce::File& file)
{
    return file != juce::File() && file.existsAsFile();
}

/** The slot's CSV rows (frequency, right, left). */
void readCsv(Profile& profile)
{
    (void) HearingProfileCsv::readFile(profile.csvFile, profile.frequencies, profile.rightThresholds,
                                       profile.leftThresholds);
    profile.hasCsvData = !profile.frequencies.empty();
}

/** A path carrying an id token names only a CSV whose file name carries the same token. */
bool csvCarriesPathToken(const juce::String& path, const juce::File& csv)
{
    const int start = path.lastIndexOf("[id=");
    if (start < 0)
        return true;
    const int end = path.indexOfChar(start, ']');
    if (end < 0)
        return true;
    return csv.getFileName().contains(path.substring(start, end + 1));
}

Profile readProfile(const juce::String& path)
{
    Profile profile;
    profile.csvFile = resolveProfileCsv(path);
    if (isUsableFile(profile.csvFile) && !csvCarriesPathToken(path, profile.csvFile))
        profile.csvFile = juce::File();
    if (isUsableFile(profile.csvFile))
        readCsv(profile);
    if (profile.hasCsvData)
        cleanIfRaw(profile);
    return profile;
}

bool blobDisagrees(const Profile& csv, const std::vector<float>& f, const std::vector<float>& l,
                   const std::vector<float>& r)
{
    if (csv.frequencies.size() != f.size() || l.size() != f.size() || r.size() != f.size())
        return true;
    for (size_t i = 0; i < f.size(); ++i)
        if (std::abs(csv.frequencies[i] - f[i]) > 0.5f || std::abs(csv.leftThresholds[i] - l[i]) > 0.26f
            || std::abs(csv.rightThresholds[i] - r[i]) > 0.26f)
            return true;
    return false;
}

bool allAtMost(const std::vector<float>& values, float limit)
{
    return std::all_of(values.begin(), values.end(), [limit](float v) { return v <= limit; });
}

/** Reads slot n of one preset into the entry; the map keeps each path's CSV, read once. */
void judgeSlot(Entry& entry, int n, const juce::XmlElement& profileElement, std::map<juce::String, Profile>& csvByPath)
{
    const auto index = static_cast<size_t>(n);
    auto& slot = entry.profiles[index];
    const auto stored = HearingProfileSlots::storedIn(profileElement, n);
    slot.path = stored.path.trim();
    slot.name = stored.name.trim();
    const auto ref = stored.reference.trim();
    if (ref.isNotEmpty() || slot.path.isEmpty() || slot.path.startsWith("Factory/"))
        return;

    auto known = csvByPath.find(slot.path);
    if (known == csvByPath.end())
        known = csvByPath.emplace(slot.path, readProfile(slot.path)).first;
    const auto& csv = known->second;
    slot.csvFile = csv.csvFile;
    slot.frequencies = csv.frequencies;
    slot.leftThresholds = csv.leftThresholds;
    slot.rightThresholds = csv.rightThresholds;
    slot.hasCsvData = csv.hasCsvData;
    slot.cleaned = csv.cleaned;

    const auto blob = stored.blob.trim();
    if (blob.isEmpty())
        return;
    std::vector<float> f, l, r;
    if (!ProfileBlobUtils::decode(blob, f, l, r) || f.empty())
        return;

    const bool raw = holdsRawValues(l, r, f.size());
    if (!raw && (!slot.hasCsvData || !blobDisagrees(slot, f, l, r)))
        return;

    entry.needsRefresh[index] = true;
    entry.csvMissing[index] = !slot.hasCsvData;
    if (raw && !slot.hasCsvData)
    {
        // The preset's own values, cleaned, may stand in for the missing CSV.
        slot.frequencies = std::move(f);
        slot.leftThresholds = std::move(l);
        slot.rightThresholds = std::move(r);
        cleanIfRaw(slot);
        entry.selfCleanable[index] = !slot.frequencies.empty() && allAtMost(slot.leftThresholds, rawThresholdDb)
                                     && allAtMost(slot.rightThresholds, rawThresholdDb);
    }
}

void readPresetFields(Entry& entry, const juce::XmlElement& root)
{
    entry.presetUuid = root.getStringAttribute("preset_uuid").trim();
    entry.name =
        (root.hasAttribute("name") ? root.getStringAttribute("name")
                                   : PresetFilenameUtils::stripIdToken(entry.file.getFileNameWithoutExtension()))
            .trim();
    entry.presetSource = root.getStringAttribute("preset_source").trim();
    entry.description = root.getStringAttribute("description").trim();
    const auto source = entry.presetSource.toLowerCase();
    entry.aiGenerated = source.contains("ai_generated") || source.contains("ai_workspace")
                        || entry.name.startsWith("AI Generated")
                        || entry.description.startsWith("Base state for AI adjustment");
    if (const auto stamp = root.getStringAttribute("client_updated_at").trim(); stamp.isNotEmpty())
        entry.updatedAtMs = juce::Time::fromISO8601(stamp).toMilliseconds();
    if (entry.updatedAtMs <= 0)
        entry.updatedAtMs = FileTimes::modificationTimeMs(entry.file);
}

const juce::String& sortKeyOf(const Entry& entry)
{
    return entry.profiles[entry.needsRefresh[0] ? 0 : 1].path;
}

/** "name|modification time in ms|size\n" of a file the walk met, with its status (none: one that
    cannot be examined). The text grows in a stream: the stamps of a large library cost their
    length, not its square. */
void appendFileStamp(juce::MemoryOutputStream& text, const juce::File& file, const struct stat* status)
{
    const auto ms = status != nullptr
                        ? static_cast<juce::int64>(status->st_mtim.tv_sec) * 1000 + status->st_mtim.tv_nsec / 1000000
                        : juce::int64(0);
    const auto size = status != nullptr ? static_cast<juce::int64>(status->st_size) : juce::int64(0);
    text << file.getFileName() << "|" << ms << "|" << size << "\n";
}

/** The stamps of every "*.csv" below the profile library that a slot's path can name (its real
    place inside the library, as resolveProfileCsv asks), walked on the calling thread: a link
    inside the library once, no loop, none that leads out of it, within the walk's allowance and
    ending with its worker (FolderWalk). What a link to a folder elsewhere holds is read by no
    scan, so its changes never make the library's stamps differ. */
juce::String stampsOfLibrary()
{
    const auto library = profileLibrary();
    if (!library.isDirectory())
        return {};
    juce::MemoryOutputStream text;
    auto budget = FolderWalk::Budget::standard();
    (void) FolderWalk::eachFile(
        library, "*.csv", budget, FolderWalk::Links::inside,
        [&text](const juce::File& file, const struct stat* status) { appendFileStamp(text, file, status); });
    return text.toString();
}

/** What the fingerprint holds for the library before its first walk has arrived. */
const juce::String pendingLibrary = "\n(the profile library is being walked)\n";

void libraryArrived(juce::String stamps);

/** The library's stamps as the last walk beside the message thread found them. Guarded by the
    lock: a walk may be asked for on a host's thread while JUCE's messages, and so the arrivals,
    run on another (FolderWalk::mustWalkBeside). The listeners are called where the walk arrives,
    outside the lock. */
struct LibraryStamps
{
    std::mutex lock;
    bool known = false;
    /** The walk that arrived last found the library changed and told it. */
    bool told = false;
    juce::String stamps;
    std::vector<std::function<bool()>> listeners;
    FolderWalk::InTurn<juce::String> walks{stampsOfLibrary, libraryArrived};
};

/** True on the message thread while the listeners of a walk that found the library changed are
    told: the detections they make read what that walk found, and ask for no walk after it. */
thread_local bool answeringWalk = false;

LibraryStamps& libraryStamps()
{
    // Never destroyed: a walk may arrive while the program ends.
    static auto* stamps = new LibraryStamps();
    return *stamps;
}

/** The scan cache's lock: the cache is read and written where a scan runs and where a walk of
    the library arrives. */
std::mutex& cacheLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

void libraryArrived(juce::String stamps)
{
    auto& state = libraryStamps();
    std::vector<std::function<bool()>> listeners;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        const bool first = !state.known;
        // News is told once in a row: the walk after a told change (one its answer asked for, on
        // the spot or later: a detection beside, the views it refreshes) keeps what it finds for
        // the scans to read and tells nothing, so a chain of walks ends there, whatever the
        // library holds; the walk after that tells again.
        const bool changed = !first && stamps != state.stamps && !state.told;
        state.told = changed;
        state.known = true;
        state.stamps = std::move(stamps);
        // The scan made before the first walk arrived read every file as it then was: it is the
        // scan of this library.
        if (first)
        {
            const std::lock_guard<std::mutex> cacheGuard(cacheLock());
            auto& cache = scanCache();
            if (cache.fingerprint.endsWith(pendingLibrary))
                cache.fingerprint = cache.fingerprint.dropLastCharacters(pendingLibrary.length()) + state.stamps;
        }
        if (!changed)
            return;
        listeners = std::move(state.listeners);
        state.listeners.clear();
    }
    std::vector<std::function<bool()>> staying;
    {
        const juce::ScopedValueSetter<bool> answering(answeringWalk, true);
        for (auto& listener : listeners)
            if (listener && listener())
                staying.push_back(std::move(listener));
    }
    const std::lock_guard<std::mutex> guard(state.lock);
    for (auto& listener : staying)
        state.listeners.push_back(std::move(listener));
}
} // namespace

bool holdsRawValues(const std::vector<float>& left, const std::vector<float>& right, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if ((i < left.size() && left[i] > rawThresholdDb) || (i < right.size() && right[i] > rawThresholdDb))
            return true;
    return false;
}

juce::XmlElement* profileElementOf(juce::XmlElement& root, bool fullPreset)
{
    if (fullPreset)
    {
        for (auto* child : root.getChildIterator())
            if (child->getTagName().equalsIgnoreCase("EQ_PARAMS"))
                return child;
        return nullptr;
    }
    return HearingProfileSlots::holdsAnyBlob(root) ? &root : nullptr;
}

ScanCache& scanCache()
{
    static ScanCache cache;
    return cache;
}

std::vector<Root> scanRoots()
{
    const auto eqUser = PathConstants::getEQPresetDirectoryRealPath().getChildFile("USER");
    return {{PathConstants::getSharedQuozFullUserDirectory(), true},
            {eqUser.getChildFile("FULL"), false},
            {eqUser.getChildFile("PROFILE"), false}};
}

juce::String folderFingerprint()
{
    juce::MemoryOutputStream text;
    for (const auto& root : scanRoots())
    {
        if (!root.dir.isDirectory())
            continue;
        text << root.dir.getFullPathName() << "\n";
        // The root alone, no folder below it.
        auto oneFolder = FolderWalk::Budget::oneFolder();
        (void) FolderWalk::eachFile(
            root.dir, "*.xml", oneFolder, FolderWalk::Links::stay,
            [&text](const juce::File& file, const struct stat* status) { appendFileStamp(text, file, status); });
    }
    // The library is walked beside the message thread or a host's (a link to a large folder, a
    // loop): there the stamps of the last walk stand in, and a new walk is asked for.
    if (FolderWalk::mustWalkBeside())
    {
        auto& state = libraryStamps();
        {
            const std::lock_guard<std::mutex> guard(state.lock);
            text << (state.known ? state.stamps : pendingLibrary);
        }
        // A detection that answers a walk's news reads that walk's stamps: no walk after it.
        if (!answeringWalk)
            state.walks.ask();
    }
    else
        text << stampsOfLibrary();
    return text.toString();
}

void whenLibraryChanges(std::function<bool()> changed)
{
    auto& state = libraryStamps();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.listeners.push_back(std::move(changed));
}

std::vector<Entry> scan()
{
    auto fingerprint = folderFingerprint();
    auto& cache = scanCache();
    {
        const std::lock_guard<std::mutex> guard(cacheLock());
        if (cache.fingerprint.isNotEmpty() && cache.fingerprint == fingerprint)
            return cache.entries;
    }
    auto entries = scanUncached();
    if (WorkerStop::requested())
        return entries; // cut short: never the cache of these folders
    const std::lock_guard<std::mutex> guard(cacheLock());
    cache.entries = entries;
    cache.fingerprint = std::move(fingerprint);
    return entries;
}

std::vector<Entry> scanUncached()
{
    std::vector<Entry> entries;
    std::map<juce::String, Profile> csvByPath;
    for (const auto& root : scanRoots())
    {
        if (!root.dir.isDirectory())
            continue;
        auto oneFolder = FolderWalk::Budget::oneFolder();
        for (const auto& file : FolderWalk::files(root.dir, "*.xml", oneFolder))
        {
            // The program's quit or the plug-in's end: what is found so far, which nobody keeps.
            if (WorkerStop::requested())
                break;
            const auto xml = PresetService::parsePresetFile(file);
            if (xml == nullptr)
                continue;
            const auto* profileElement = profileElementOf(*xml, root.fullPreset);
            if (profileElement == nullptr)
                continue;
            if (profileElement->getStringAttribute("reclean_migration") == Ids::profileBlobReclean
                || xml->getBoolAttribute("isFactory", false))
                continue;

            Entry entry;
            entry.file = file;
            entry.fullPreset = root.fullPreset;
            readPresetFields(entry, *xml);
            judgeSlot(entry, 0, *profileElement, csvByPath);
            judgeSlot(entry, 1, *profileElement, csvByPath);
            if ((entry.needsRefresh[0] || entry.needsRefresh[1]) && entry.presetUuid.isNotEmpty())
                entries.push_back(std::move(entry));
        }
    }

    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int byKey = sortKeyOf(a).compare(sortKeyOf(b));
        if (byKey != 0)
            return byKey < 0;
        return a.updatedAtMs > b.updatedAtMs;
    });
    return entries;
}

juce::File resolveProfileCsv(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    const auto library = profileLibrary();
    if (path.startsWithChar('~') || path.startsWithChar('/'))
    {
        const juce::File absolute(path);
        return liesInside(absolute, library) ? absolute : juce::File();
    }

    const auto candidate = library.getChildFile(path);
    const bool candidateInside = liesInside(candidate, library);
    if (candidateInside && candidate.existsAsFile())
        return candidate;

    const auto normalised = path.replace("\\", "/");
    if (normalised.startsWith("Server/account/"))
    {
        const auto alternative =
            library.getChildFile("Server/synced/" + normalised.fromFirstOccurrenceOf("Server/account/", false, false));
        if (liesInside(alternative, library) && alternative.existsAsFile())
            return alternative;
    }
    return candidateInside ? candidate : juce::File();
}

void cleanIfRaw(Profile& profile)
{
    const auto n = profile.frequencies.size();
    if (n == 0)
        return;
    if (!holdsRawValues(profile.leftThresholds, profile.rightThresholds, n))
        return;

    HearingDataCleaning::PointList left, right;
    for (size_t i = 0; i < n && i < profile.leftThresholds.size() && i < profile.rightThresholds.size(); ++i)
    {
        left.emplace_back(profile.frequencies[i], profile.leftThresholds[i]);
        right.emplace_back(profile.frequencies[i], profile.rightThresholds[i]);
    }
    const auto cleaned = HearingDataCleaning::computeUnheardFlags(HearingDataCleaning::arrayMatch(left, right));
    const auto points = cleaned.frequencies.size();
    if (points == 0 || cleaned.firstValues.size() < points || cleaned.secondValues.size() < points)
        return;

    profile.frequencies.assign(cleaned.frequencies.begin(), cleaned.frequencies.end());
    profile.leftThresholds.assign(cleaned.firstValues.begin(), cleaned.firstValues.begin() + static_cast<long>(points));
    profile.rightThresholds.assign(cleaned.secondValues.begin(),
                                   cleaned.secondValues.begin() + static_cast<long>(points));
    profile.cleaned = true;
}

std::vector<Item> itemsFor(const std::vector<Entry>& entries)
{
    std::vector<Item> items;
    items.reserve(entries.size());
    for (const auto& entry : entries)
    {
        const auto& shown = entry.profiles[(!entry.needsRefresh[0] && entry.needsRefresh[1]) ? 1 : 0];
        Item item;
        item.id = entry.presetUuid.toStdString();
        item.label = entry.name.toStdString();
        item.groupKey = shown.path.toStdString();
        auto group = shown.name;
        if (group.isEmpty())
        {
            group = shown.path.replace("\\", "/").fromLastOccurrenceOf("/", false, false);
            if (group.lastIndexOfChar('.') > 0)
                group = group.upToLastOccurrenceOf(".", false, false);
        }
        item.groupLabel = PresetFilenameUtils::stripIdToken(group).trim().toStdString();

        bool lacksCsv = false, selfClean = false;
        for (size_t n = 0; n < 2; ++n)
            if (entry.needsRefresh[n] && entry.csvMissing[n])
            {
                lacksCsv = true;
                selfClean = selfClean || entry.selfCleanable[n];
            }
        const bool blocked = lacksCsv && !selfClean;

        item.selectable = !blocked;
        item.disabledReasonKey = blocked ? "migration_reclean_sync_profiles_first" : nullptr;
        item.detailKey = selfClean ? "migration_reclean_self_clean_subtitle"
                                   : (entry.aiGenerated ? "migration_reclean_ai_subtitle" : nullptr);
        item.preselected = true;
        item.offersCopy = true;
        item.copyByDefault = entry.aiGenerated;
        items.push_back(std::move(item));
    }
    return items;
}

Definition makeDefinition(std::function<bool()> isSignedIn, std::function<void()> requestSignIn,
                          std::function<void(std::function<void(bool)>)> syncFirst, Hooks hooks)
{
    Definition definition;
    definition.id = Ids::profileBlobReclean;
    definition.titleKey = "migration_reclean_title";
    definition.descriptionKey = "migration_reclean_description";
    definition.mode = Manual;
    definition.lockScope = 1;
    definition.preconditions.push_back(Preconditions::signIn(std::move(isSignedIn), std::move(requestSignIn)));
    definition.detect = [] { return static_cast<int>(scan().size()); };
    definition.listItems = [] { return itemsFor(scan()); };
    definition.run = [hooks](Progress& progress) { return runSelected(progress, Selection{}, hooks); };
    definition.runSelected = [hooks](Progress& progress, const Selection& selection) {
        return runSelected(progress, selection, hooks);
    };
    definition.actionKey = "migration_reclean_action";
    definition.syncFirst = std::move(syncFirst);
    return definition;
}
} // namespace Migration::ProfileBlobReclean
