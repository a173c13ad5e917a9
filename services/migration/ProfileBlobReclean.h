#pragma once
// Presets carry each correction slot's hearing profile twice: as the path of a hearing-profile
// CSV and as a profile blob. Blobs written before unheard tones were handled hold raw thresholds
// (a value above 130 dB); other blobs no longer match their CSV. This migration finds such
// presets and rewrites their blobs from the cleaned profile, optionally keeping a legacy copy of
// the preset as it was, rewrites raw local CSVs with their cleaned values, marks the preset so
// it is never listed again, and reloads it when it is the preset playing now.
//
// Scanned folders, in order: the user full presets (profile attributes on "EQ_PARAMS"), then the
// EQ presets' USER/FULL and USER/PROFILE (profile attributes on the root). A slot's CSV is looked
// for only inside the shared "lib/profile" folder: preset files come from the web service, so a
// path that leads anywhere else names no CSV, and nothing outside that folder is ever written.
//
// The scan result is cached per process and reused while no preset file or CSV changed its name,
// size or modification time. Not thread-safe: its callers take turns on the message thread.

#include "processor/migration/MigrationTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace Migration::ProfileBlobReclean
{
/** A preset folder to scan. */
struct Root
{
    juce::File dir;
    /** Profile attributes on the "EQ_PARAMS" child (full presets), else on the root. */
    bool fullPreset = false;
};

/** One correction slot of one preset, as read for the re-clean. */
struct Profile
{
    juce::String path;
    juce::String name;
    /** The CSV found for path, or no file. */
    juce::File csvFile;
    /** One entry per point, in CSV row order; always of equal length. */
    std::vector<float> frequencies, leftThresholds, rightThresholds;
    bool hasCsvData = false;
    /** cleanIfRaw replaced the three lists. */
    bool cleaned = false;
};

/** One preset file that needs a refresh. */
struct Entry
{
    juce::File file;
    bool fullPreset = false;
    juce::String presetUuid, name, presetSource, description;
    std::array<bool, 2> needsRefresh{}, csvMissing{}, selfCleanable{};
    std::array<Profile, 2> profiles;
    bool aiGenerated = false;
    juce::int64 updatedAtMs = 0;
};

/** The process-wide scan cache. */
struct ScanCache
{
    /** Fingerprint of the folders at the last uncached scan; empty = no valid cache. */
    juce::String fingerprint;
    std::vector<Entry> entries;
};

/** What the run needs of the host. */
struct Hooks
{
    std::function<juce::String()> activePresetUuid;
    std::function<void(const juce::File&)> reloadPresetFile;
};

/** A threshold above this marks a raw, uncleaned profile. */
inline constexpr float rawThresholdDb = 130.0f;

/** Some left or right threshold among the first count points is above rawThresholdDb. */
bool holdsRawValues(const std::vector<float>& left, const std::vector<float>& right, size_t count);

/** The element carrying a preset's profile attributes: the first "EQ_PARAMS" child (tag
    compared ignoring case) of a full preset, or the root of an EQ preset when it carries
    "profile0_blob" or "profile1_blob"; null otherwise. */
juce::XmlElement* profileElementOf(juce::XmlElement& root, bool fullPreset);

ScanCache& scanCache();

/** The cached entries while the folders' fingerprint is unchanged, else a new scanUncached. */
std::vector<Entry> scan();
/** Every preset that needs a refresh, sorted, without touching the cache. */
std::vector<Entry> scanUncached();
/** The three roots in their fixed order. */
std::vector<Root> scanRoots();
/** The fingerprint scan compares: every root's "*.xml" files and every CSV under lib/profile
    (walked as FolderWalk walks: a linked folder once, no loop) with modification time and size.
    On the message thread the library is not walked: its part is what the last walk beside it
    found (or, before the first arrived, a mark that no walk's stamps equal), and a new walk is
    asked for; when that finds the CSVs changed, whenLibraryChanges tells it. */
juce::String folderFingerprint();

/** changed is called on the message thread whenever a walk of the library beside it finds its
    CSVs changed since the walk before (a detection made meanwhile may be out of date), for as
    long as it returns true; but not for the walk right after one that told a change (what that
    walk finds, the scans read: a chain of walks and detections ends there). A detection changed
    calls itself asks for no walk. */
void whenLibraryChanges(std::function<bool()> changed);

/** The CSV a slot path names, inside lib/profile only ("Server/account/..." falling back to
    "Server/synced/..."); no file for an empty path or one leading outside that folder. */
juce::File resolveProfileCsv(const juce::String& path);

/** Replaces the lists by the cleaned profile when some threshold is above 130. */
void cleanIfRaw(Profile& profile);

/** One selectable row per entry, grouped by the hearing profile of the slot shown. */
std::vector<Item> itemsFor(const std::vector<Entry>& entries);

/** The 36-character id of a preset's legacy copy, derived from its own id alone. */
juce::String legacyIdFor(const juce::String& presetUuid);

/** Refreshes the selected entries of a fresh scan (all of them with allItems). */
Result runSelected(Progress& progress, const Selection& selection, const Hooks& hooks);

/** Writes a cleaned local CSV (never one under "Server/"); true when it was rewritten. */
bool rewriteCleanedCsv(const Profile& profile);

/** The migration's definition with its sign-in precondition and sync-first step. */
Definition makeDefinition(std::function<bool()> isSignedIn, std::function<void()> requestSignIn,
                          std::function<void(std::function<void(bool)>)> syncFirst, Hooks hooks);
} // namespace Migration::ProfileBlobReclean
