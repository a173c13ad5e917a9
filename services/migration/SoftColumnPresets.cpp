#include "services/migration/SoftColumnPresets.h"

#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "params/ParamIds.h"
#include "processor/migration/MigrationIds.h"
#include "processor/migration/MigrationPreconditions.h"
#include "services/presets/PresetDeletions.h"
#include "services/migration/PresetFolderRecords.h"
#include "services/presets/PresetService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace Migration::SoftColumnPresets
{
namespace
{
constexpr const char* legacyCategory = "SOFT_LEGACY";
constexpr const char* mvp2Category = "SOFT_MVP2";

juce::File userLimiterFolder()
{
    return PathConstants::getSharedDirectory().getChildFile("preset/Limiter/USER");
}

/** "version" as an integer; 1 when the attribute is missing. */
int versionOf(const juce::XmlElement& root)
{
    return root.hasAttribute("version") ? root.getStringAttribute("version").getIntValue() : 1;
}

/** What the migrations take from a preset of the three folders. */
struct Record
{
    bool valid = false; // parsed to a root element
    juce::String uuid;
    int version = 1;
};

Record recordOf(const juce::File& file)
{
    Record record;
    if (const auto root = PresetService::parsePresetFile(file))
    {
        record.valid = true;
        record.uuid = root->getStringAttribute("preset_uuid");
        record.version = versionOf(*root);
    }
    return record;
}

/** The records of the three folders, kept for the process: each file read once while it stays as
    it was. */
PresetFolderRecords::Cache<Record>& records()
{
    // Never destroyed: a detection beside the message thread may still read as the program ends.
    static auto* cache = new PresetFolderRecords::Cache<Record>(recordOf);
    return *cache;
}

/** The presets of the two target folders by identity, each category's in listing order: where
    newerCopyOf looks, read once for a whole detection or run, so that looking costs nothing per
    source file. A run adds what it writes. */
class Copies
{
public:
    struct Copy
    {
        juce::File file;
        int version = 1;
    };

    static Copies read(FolderWalk::Budget& budget)
    {
        Copies copies;
        for (int category = 0; category < 2; ++category)
            for (const auto& [file, record] : records().read(targetDirectory(categories[category]), budget))
                if (record.valid && record.uuid.isNotEmpty())
                    copies.add(category, record.uuid, file, record.version);
        return copies;
    }

    void add(int category, const juce::String& uuid, const juce::File& file, int version)
    {
        byUuid[category][uuid].push_back({file, version});
    }

    /** The first copy in SOFT_LEGACY, then SOFT_MVP2, of the preset with a higher version; null
        when there is none. */
    const Copy* newerThan(const juce::String& uuid, int version) const
    {
        if (uuid.isEmpty())
            return nullptr;
        for (const auto& category : byUuid)
            if (const auto found = category.find(uuid); found != category.end())
                for (const auto& copy : found->second)
                    if (copy.version > version)
                        return &copy;
        return nullptr;
    }

    /** newerThan, with every copy of the preset read as it is now: a run relies on this alone
        before it removes an old copy, since a copy listed when the run began may have been
        replaced, or changed, since (a sync tool, the listener's own edit). */
    std::optional<Copy> newerNow(const juce::String& uuid, int version) const
    {
        if (uuid.isEmpty())
            return std::nullopt;
        for (const auto& category : byUuid)
            if (const auto found = category.find(uuid); found != category.end())
                for (const auto& copy : found->second)
                    if (const auto now = recordOf(copy.file); now.valid && now.uuid == uuid && now.version > version)
                        return Copy{copy.file, now.version};
        return std::nullopt;
    }

    static constexpr const char* categories[2] = {legacyCategory, mvp2Category};

private:
    std::map<juce::String, std::vector<Copy>> byUuid[2];
};

/** The old folder is one of the new ones (a link to it, or it bound there): what it holds is no
    old copy of anything, and nothing of it moves or goes. */
bool sourceIsATarget()
{
    struct stat source
    {};
    if (::stat(sourceDirectory().getFullPathName().toRawUTF8(), &source) != 0)
        return false;
    for (const auto* category : Copies::categories)
    {
        struct stat target
        {};
        if (::stat(targetDirectory(category).getFullPathName().toRawUTF8(), &target) == 0
            && target.st_dev == source.st_dev && target.st_ino == source.st_ino)
            return true;
    }
    return false;
}

/** A newer copy exists: it was found, and is a file. */
bool newerCopyExists(const Copies::Copy* copy)
{
    return copy != nullptr && copy->file.existsAsFile();
}

juce::String number(int value)
{
    return juce::String(value);
}

std::string utf8(const juce::String& text)
{
    return text.toStdString();
}

/** "<name> (2).xml", "<name> (3).xml" ... : the first that does not exist. */
juce::File freeNameBeside(const juce::File& file)
{
    for (int n = 2;; ++n)
    {
        const auto candidate = file.getSiblingFile(file.getFileNameWithoutExtension() + " (" + juce::String(n) + ")"
                                                   + file.getFileExtension());
        if (!candidate.exists())
            return candidate;
    }
}

/** The source files with a newer copy (withNewerCopy) or without one: each of the three folders
    listed once, and each of their files read once while it stays as it was. */
int countSourceFiles(bool withNewerCopy)
{
    if (sourceIsATarget())
        return 0;
    auto budget = FolderWalk::Budget::standard();
    const auto sources = records().read(sourceDirectory(), budget);
    if (sources.empty())
        return 0;
    const auto copies = Copies::read(budget);
    int count = 0;
    for (const auto& [file, record] : sources)
    {
        const bool newer = record.valid && newerCopyExists(copies.newerThan(record.uuid, record.version));
        if (newer == withNewerCopy)
            ++count;
    }
    return count;
}

Result removeStaleCopies(Progress& progress)
{
    Result result;
    if (sourceIsATarget())
        return result;
    auto budget = FolderWalk::Budget::standard();
    const auto sources = records().read(sourceDirectory(), budget);
    const auto copies = sources.empty() ? Copies() : Copies::read(budget);
    for (const auto& [file, record] : sources)
    {
        if (!progress.mayGoOn())
            return result;
        if (!record.valid || !newerCopyExists(copies.newerThan(record.uuid, record.version)))
            continue;
        // What was listed when the run began may have changed since: the old copy is judged, and
        // its newer copy looked for, as they are now.
        const auto now = recordOf(file);
        const auto copy = now.valid ? copies.newerNow(now.uuid, now.version) : std::nullopt;
        if (!copy)
            continue;
        if (StoredFile::removeOrHold(file, StoredFile::Kind::item))
        {
            ++result.skipped;
            result.log.push_back(utf8("removed stale copy " + file.getFileName() + " (v" + number(copy->version)
                                      + " already in " + copy->file.getParentDirectory().getFileName() + ")"));
        }
        else
        {
            ++result.failed;
            result.log.push_back(utf8("failed: could not delete stale copy " + file.getFullPathName()));
        }
        progress.step();
    }
    if (result.failed == 0)
        removeSourceDirIfEmpty();
    return result;
}

/** Moves one source file; returns the outcome's counter and writes its one log line. */
int* moveOne(const juce::File& file, Copies& copies, Result& result, std::string& line)
{
    const auto root = PresetService::parsePresetFile(file);
    if (root == nullptr)
    {
        line = utf8("failed: not valid XML: " + file.getFullPathName());
        return &result.failed;
    }

    const char* target = (root->hasAttribute(ParamIds::softSafetyAlgorithm)
                          && root->getStringAttribute(ParamIds::softSafetyAlgorithm).getDoubleValue() >= 0.5)
                             ? mvp2Category
                             : legacyCategory;
    const auto folder = targetDirectory(target);
    if (!folder.isDirectory() && !PathConstants::createFolder(folder))
    {
        line = utf8("failed: cannot create " + folder.getFullPathName());
        return &result.failed;
    }

    const int newVersion = root->hasAttribute("version") ? versionOf(*root) + 1 : 2;

    const auto uuid = root->getStringAttribute("preset_uuid");
    auto destination = folder.getChildFile(file.getFileName());
    // A copy that came into the new folder since the run began (a sync) is in no index: one of the
    // same preset at the name the move would write is looked at too, so that a newer one is never
    // written over.
    auto newer = copies.newerNow(uuid, versionOf(*root));
    struct stat standing
    {};
    if (!newer && uuid.isNotEmpty() && ::stat(destination.getFullPathName().toRawUTF8(), &standing) == 0
        && S_ISREG(standing.st_mode))
        if (const auto there = recordOf(destination);
            there.valid && there.uuid == uuid && there.version > versionOf(*root))
            newer = Copies::Copy{destination, there.version};
    if (newer)
    {
        const int newerVersion = newer->version;
        if (StoredFile::removeOrHold(file, StoredFile::Kind::item))
        {
            line = utf8("skipped: newer copy (v" + number(newerVersion) + ") already migrated (" + file.getFileName()
                        + ")");
            return &result.skipped;
        }
        line = utf8("failed: newer copy (v" + number(newerVersion) + ") exists but could not delete stale "
                    + file.getFullPathName());
        return &result.failed;
    }

    root->setAttribute("category", target);
    root->setAttribute("parameterGroupId", target);
    if (root->hasAttribute("lookupId"))
        root->setAttribute("lookupId", target);
    root->setAttribute("version", newVersion);
    root->setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));

    // A file of the same name that is another preset is never replaced: the move goes beside it.
    juce::String besideNote;
    if (destination.existsAsFile() && PresetDeletionManifest::extractUuidFromPreset(destination) != uuid)
    {
        destination = freeNameBeside(destination);
        besideNote = " as " + destination.getFileName() + " (another preset holds " + file.getFileName() + " there)";
    }

    if (!AtomicTextFile::write(destination, root->toString()))
    {
        line = utf8("failed: cannot write " + destination.getFullPathName());
        return &result.failed;
    }
    if (!StoredFile::removeOrHold(file, StoredFile::Kind::item))
    {
        line = utf8("failed: written to " + juce::String(target) + " but could not delete " + file.getFullPathName());
        return &result.failed;
    }
    // A later source file of the same preset finds this one as its newer copy.
    copies.add(target == mvp2Category ? 1 : 0, uuid, destination, newVersion);
    line = utf8("moved " + file.getFileName() + " -> " + target + " (v" + number(newVersion) + ")" + besideNote);
    return &result.migrated;
}

Result movePresets(Progress& progress)
{
    Result result;
    if (!sourceDirectory().isDirectory() || sourceIsATarget())
        return result;
    auto budget = FolderWalk::Budget::standard();
    const auto sources = PresetFolderRecords::list(sourceDirectory(), budget);
    auto copies = sources.empty() ? Copies() : Copies::read(budget);
    for (const auto& source : sources)
    {
        if (!progress.mayGoOn())
            return result;
        const auto& file = source.file;
        std::string line;
        int* outcome = moveOne(file, copies, result, line);
        ++*outcome;
        result.log.push_back(std::move(line));
        progress.step();
    }
    if (result.failed == 0)
        removeSourceDirIfEmpty();
    result.changed = result.migrated > 0;
    return result;
}
} // namespace

juce::File sourceDirectory()
{
    return userLimiterFolder().getChildFile("SOFT_COLUMN");
}

juce::File targetDirectory(const char* name)
{
    return userLimiterFolder().getChildFile(name);
}

std::vector<juce::File> sourceFiles()
{
    std::vector<juce::File> files;
    if (sourceIsATarget())
        return files;
    auto budget = FolderWalk::Budget::standard();
    for (const auto& entry : PresetFolderRecords::list(sourceDirectory(), budget))
        files.push_back(entry.file);
    return files;
}

juce::File newerCopyOf(const juce::File& file, int& newerVersion)
{
    newerVersion = 0;
    const auto record = recordOf(file);
    if (!record.valid || record.uuid.isEmpty())
        return {};
    auto budget = FolderWalk::Budget::standard();
    const auto copies = Copies::read(budget);
    const auto* copy = copies.newerThan(record.uuid, record.version);
    if (copy == nullptr)
        return {};
    newerVersion = copy->version;
    return copy->file;
}

bool removeSourceDirIfEmpty()
{
    const auto folder = sourceDirectory();
    if (!folder.isDirectory())
        return true;
    // What the program itself leaves there is a temporary of a write that was cut short; everything
    // else is the listener's (a note, a sync tool's marker, a link, a version history), and the
    // folder stays with it. rmdir removes only an empty folder, so that whatever comes in meanwhile
    // keeps it too; a link in the folder's place is never a folder to remove.
    AtomicTextFile::removeStaleTemporaries(folder, false);
    return ::rmdir(folder.getFullPathName().toRawUTF8()) == 0 || !folder.exists();
}

void forgetWhatWasRead()
{
    records().forget();
    PresetFolderRecords::forgetListings();
}

Definition makeStaleCopiesDefinition()
{
    Definition definition;
    definition.id = Ids::softColumnStaleCopies;
    definition.titleKey = "migration_soft_column_stale_title";
    definition.descriptionKey = "migration_soft_column_stale_description";
    definition.mode = AutoSilent;
    definition.lockScope = 1;
    definition.detect = [] { return countSourceFiles(true); };
    definition.run = removeStaleCopies;
    return definition;
}

Definition makeDefinition(std::function<bool()> isSignedIn, std::function<void()> requestSignIn)
{
    Definition definition;
    definition.id = Ids::softColumnPresets;
    definition.titleKey = "migration_soft_column_title";
    definition.descriptionKey = "migration_soft_column_description";
    definition.mode = Manual;
    definition.lockScope = 1;
    definition.preconditions.push_back(Preconditions::signIn(std::move(isSignedIn), std::move(requestSignIn)));
    definition.detect = [] { return countSourceFiles(false); };
    definition.run = movePresets;
    return definition;
}
} // namespace Migration::SoftColumnPresets
