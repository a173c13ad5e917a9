#include "services/migration/SoftColumnPresets.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "params/ParamIds.h"
#include "processor/migration/MigrationIds.h"
#include "processor/migration/MigrationPreconditions.h"
#include "services/presets/PresetDeletions.h"
#include "services/presets/PresetService.h"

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

bool newerCopyExists(const juce::File& copy)
{
    return copy != juce::File() && copy.existsAsFile();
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

int countSourceFiles(bool withNewerCopy)
{
    int count = 0;
    for (const auto& file : sourceFiles())
    {
        int version = 0;
        if (newerCopyExists(newerCopyOf(file, version)) == withNewerCopy)
            ++count;
    }
    return count;
}

Result removeStaleCopies(Progress& progress)
{
    Result result;
    for (const auto& file : sourceFiles())
    {
        if (!progress.mayGoOn())
            return result;
        int newerVersion = 0;
        const auto copy = newerCopyOf(file, newerVersion);
        if (!newerCopyExists(copy))
            continue;
        if (StoredFile::removeOrHold(file, StoredFile::Kind::item))
        {
            ++result.skipped;
            result.log.push_back(utf8("removed stale copy " + file.getFileName() + " (v" + number(newerVersion)
                                      + " already in " + copy.getParentDirectory().getFileName() + ")"));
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
int* moveOne(const juce::File& file, Result& result, std::string& line)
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

    int newerVersion = 0;
    if (newerCopyExists(newerCopyOf(file, newerVersion)))
    {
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
    auto destination = folder.getChildFile(file.getFileName());
    juce::String besideNote;
    if (destination.existsAsFile()
        && PresetDeletionManifest::extractUuidFromPreset(destination) != root->getStringAttribute("preset_uuid"))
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
    line = utf8("moved " + file.getFileName() + " -> " + target + " (v" + number(newVersion) + ")" + besideNote);
    return &result.migrated;
}

Result movePresets(Progress& progress)
{
    Result result;
    if (!sourceDirectory().isDirectory())
        return result;
    for (const auto& file : sourceFiles())
    {
        if (!progress.mayGoOn())
            return result;
        std::string line;
        int* outcome = moveOne(file, result, line);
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
    const auto folder = sourceDirectory();
    if (!folder.isDirectory())
        return files;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
        files.push_back(file);
    return files;
}

juce::File newerCopyOf(const juce::File& file, int& newerVersion)
{
    newerVersion = 0;
    const auto root = PresetService::parsePresetFile(file);
    if (root == nullptr)
        return {};
    const auto uuid = root->getStringAttribute("preset_uuid");
    if (uuid.isEmpty())
        return {};
    const int version = versionOf(*root);

    for (const char* name : {legacyCategory, mvp2Category})
    {
        const auto folder = targetDirectory(name);
        if (!folder.isDirectory())
            continue;
        for (const auto& candidate : folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
        {
            const auto other = PresetService::parsePresetFile(candidate);
            if (other == nullptr || other->getStringAttribute("preset_uuid") != uuid)
                continue;
            const int otherVersion = versionOf(*other);
            if (otherVersion > version)
            {
                newerVersion = otherVersion;
                return candidate;
            }
        }
    }
    return {};
}

void removeSourceDirIfEmpty()
{
    const auto folder = sourceDirectory();
    if (!folder.isDirectory())
        return;
    for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
    {
        if (!entry.isHidden() && !entry.getFileName().startsWithChar('.'))
            return;
        // A hidden folder that holds anything (a version history, a sync tool's record of the
        // folder) is the listener's: the folder stays, with all it holds.
        if (entry.isDirectory() && !entry.isSymbolicLink()
            && entry.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*") > 0)
            return;
    }
    folder.deleteRecursively();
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
