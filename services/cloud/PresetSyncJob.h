#pragma once

#include "net/PresetSyncResult.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <set>

// One run of the preset sync, on a network pool thread. In order:
//  1. download the service's full presets, sub-presets and the uuids it has deleted;
//  2. delete those presets locally (never ones that the user deleted here and still has to report);
//  3. write every service preset that is newer than its local copy into the user folder of its kind;
//  4. send the deletions recorded on this computer and clear them once the service accepted them;
//  5. upload the local presets the service lacks or holds in an older version, and write the
//     versions it assigned back into the uploaded files.
// Versions alone decide which side wins; file names play no part in matching (a preset is its
// root attribute "preset_uuid"). Names that come from the service never choose a path outside
// their folder, every file is replaced through a temporary file, and a file that holds another
// preset is never overwritten. The job keeps its state only for the run.
class PresetSyncJob
{
public:
    // The HTTP verbs of the network dispatcher: (path, token, [body,] response&, status&, error&,
    // timeoutMs), true for a status from 200 to 299.
    using GetFunction =
        std::function<bool(const juce::String&, const juce::String&, juce::String&, int&, juce::String&, int)>;
    using PostFunction = std::function<bool(const juce::String&, const juce::String&, const juce::String&,
                                            juce::String&, int&, juce::String&, int)>;

    static constexpr const char* downloadPath = "api/v1/presets/sync/download";
    static constexpr const char* deletePath = "api/v1/presets/sync/delete";
    static constexpr const char* uploadPath = "api/v1/presets/sync/upload";
    static constexpr int downloadTimeoutMs = 30000;
    static constexpr int deleteTimeoutMs = 30000;
    static constexpr int uploadTimeoutMs = 60000;

    PresetSyncJob(GetFunction get, PostFunction post);

    // Runs every phase with the token; "No auth token" without one, "Download failed: <error>"
    // when the download fails (nothing local is read or changed then).
    PresetSyncResult run(const juce::String& token);

    // What the upload reads from one local preset file.
    struct PresetFileInfo
    {
        juce::String uuid; // "preset_uuid"
        juce::String name; // "name" when present, else the file name without extension
        juce::String description;
        juce::String xmlText;         // the whole file
        juce::String clientUpdatedAt; // "client_updated_at"
        juce::String presetSource;    // "preset_source", trimmed
        juce::String category;        // "category", trimmed
        int version = 1;              // "version" read like atoi; 1 when missing
        bool valid = false;           // the uuid is well-formed
    };

    // Never fails: a missing, unreadable or non-XML file, or one without a well-formed
    // "preset_uuid", gives valid == false.
    static PresetFileInfo parsePresetFileInfo(const juce::File& file);

    // Sets the root attribute "version" and rewrites the file (XML declaration, CR LF line ends)
    // through a temporary file. False when the file is not XML or could not be written.
    static bool updatePresetFileVersion(const juce::File& file, int version);

    // The first "*.xml" file directly in the folder (or in its whole tree) whose root element's
    // "preset_uuid" equals the uuid; files that do not parse are passed over. Empty File when
    // nothing matches or the uuid is empty.
    static juce::File findPresetByUuid(const juce::File& folder, const juce::String& uuid);
    static juce::File findPresetByUuidRecursive(const juce::File& folder, const juce::String& uuid);

    // The "*.xml" files directly in the folder or, when recursive, in its whole tree (a linked
    // folder walked once, no loop: FolderWalk), in the order of their paths.
    static juce::Array<juce::File> presetFilesIn(const juce::File& folder, bool recursive);

    // The root's "version" attribute read like atoi: 0 when missing or not a number.
    static int versionAttribute(const juce::XmlElement& root);

private:
    struct UuidIndex
    {
        bool built = false;
        std::map<juce::String, juce::File> files; // "preset_uuid" -> file, first found wins
    };

    // Where a sub-preset section lives; downloadFolder is empty when the category cannot name a
    // folder, supported false for an unknown section.
    struct SectionFolders
    {
        bool supported = false;
        juce::File downloadFolder;
        juce::File deletionFolder;
        juce::File indexRoot; // empty when the section has no index
    };

    static SectionFolders sectionFolders(const juce::String& lowerSection, const juce::String& category);

    void applyServiceDeletions(const juce::var& deletedPresets, const juce::var& deletedSubpresets);
    void applyFullPreset(const juce::var& entry);
    void applySubpreset(const juce::var& entry);

    // Chooses the destination in the folder (the local copy or a safe name from the suggestion),
    // applies the version rule and writes the text. A text that BoundedParse::parseXml refuses is
    // not written (and the local copy not renamed); it and a failed write add an error. Returns
    // the written file, or an empty File when nothing was written.
    juce::File placeEntry(const juce::File& folder, juce::File localCopy, const juce::String& suggestedFilename,
                          const juce::String& name, const juce::String& uuid, const juce::String& xmlText,
                          int serviceVersion, const juce::String& kind);

    UuidIndex& indexFor(const juce::File& root);

    void sendRecordedDeletions();
    void uploadLocalPresets();

    GetFunction get;
    PostFunction post;
    juce::String token;

    std::set<juce::String> recordedDeletions;
    std::map<juce::String, int> serviceFullVersions;
    std::map<juce::String, int> serviceSubVersions;
    std::map<juce::String, UuidIndex> indexes; // by the root's full path
    PresetSyncResult result;
};
