/*
 * Turns the profile held by a slot into one drive value and writes it to that slot's parameter.
 * applyToSlot reads the slot's path and reference, resolveDrive picks a single source from them,
 * and the chosen store or file supplies the number. Failures travel back as ordinary negative
 * values, so the writing step needs no separate error path. Only the anonymous branch writes to a
 * store: a drive found or seeded locally is copied to the server store, where a later lookup can
 * find it first.
 */
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "common/ParameterTreeAccess.h"

#include "params/ParamIds.h"
#include "services/hearing/drive/AverageProfileDriveStore.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "processor/HearingProfileSlots.h"

#include <cmath>

namespace ProfileDriveResolver
{
namespace
{
constexpr double kNothingStored = -1.0;
constexpr double kUnknownAverageProfile = -0.5;
constexpr double kFactoryProfile = 6.0;

juce::String textAfterMarker(const juce::String& identity, const juce::String& marker)
{
    const int start = identity.indexOf(marker);
    if (start < 0)
        return {};
    // For "x[id=srv-ab]" the marker starts at 1 and is 8 long, so from is 9, the bracket is at 11
    // and the result is "ab".
    const int from = start + marker.length();
    const int end = identity.indexOfChar(from, ']');
    // Covers both a missing bracket (end is -1) and empty text (end equals from). Text of blanks
    // alone passes here and becomes empty through trim().
    if (end <= from)
        return {};
    return identity.substring(from, end).trim();
}

double resolveAnonymous(const juce::String& anonId)
{
    double drive = 0.0;
    if (ServerProfileDriveStore::readDriveDb(anonId, drive))
        return drive;

    if (LocalHearingTestDriveSettings::readStoredDriveDbForAnonProfile(anonId, drive))
    {
        (void) ServerProfileDriveStore::setDriveDb(anonId, drive, "anon");
        return drive;
    }

    juce::File testFile;
    bool stored = false;
    {
        // The lock spans finding the file and reading it, and is released at the end of this
        // block, before any store write or seeding. testFile and stored are declared outside so
        // that they outlive it.
        const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
        testFile = LocalHearingTestDriveSettings::findTestFileForAnonProfile(anonId);
        if (testFile.getFullPathName().isEmpty() || !testFile.existsAsFile())
            return kNothingStored;
        // Another thread may have seeded the file since the first look.
        stored =
            LocalHearingTestDriveSettings::readStoredDriveDbFromJson(TessalyLocalTestFile::readRoot(testFile), drive);
    }
    if (stored)
    {
        (void) ServerProfileDriveStore::setDriveDb(anonId, drive, "anon");
        return drive;
    }

    const auto seed = LocalHearingTestDriveSettings::seedForecastIfMissing(testFile, "profile_load");
    // A failed seed leaves the server store untouched, so the fallback value is not saved as if it
    // were a real drive.
    if (seed.error.isNotEmpty() || !seed.hasDrive)
        return kNothingStored;
    drive = static_cast<double>(seed.driveDb);
    (void) ServerProfileDriveStore::setDriveDb(anonId, drive, "anon");
    return drive;
}

double resolveAverage(const juce::String& reference)
{
    // Held until the return value has been copied out, because table and it refer straight into
    // the shared map.
    const std::lock_guard<std::mutex> guard(AverageProfileDriveStore::mutex());
    const auto& table = AverageProfileDriveStore::table();
    const auto it = table.find(reference.toStdString());
    return it != table.end() ? it->second : kUnknownAverageProfile;
}

double resolveDrive(const juce::String& path, const juce::String& reference)
{
    // The order decides when several sources are present. Once an id is found its result is final:
    // a server profile without a stored drive gives -1 even if the slot also has a reference.
    const auto serverUuid = serverUuidFromIdentity(path);
    if (serverUuid.isNotEmpty())
    {
        double drive = 0.0;
        return ServerProfileDriveStore::readDriveDb(serverUuid, drive) ? drive : kNothingStored;
    }
    const auto anonId = anonProfileIdFromIdentity(path);
    if (anonId.isNotEmpty())
        return resolveAnonymous(anonId);
    if (reference.isNotEmpty())
        return resolveAverage(reference);
    // Matches a whole folder name in either case: "a/factory/b" counts, "MyFactory/b" does not.
    if (path.startsWithIgnoreCase("Factory/") || path.containsIgnoreCase("/Factory/"))
        return kFactoryProfile;
    return kNothingStored;
}
}

juce::String serverUuidFromIdentity(const juce::String& identity)
{
    return textAfterMarker(identity, "[id=srv-");
}

juce::String anonProfileIdFromIdentity(const juce::String& identity)
{
    const auto id = textAfterMarker(identity, "[id=anon-");
    // The marker swallowed the prefix, so "[id=anon-42]" yields "42" and becomes "anon-42" again.
    // The empty check keeps a bare "anon-" from passing as an id.
    return id.isEmpty() ? juce::String() : "anon-" + id;
}

void applyToSlot(juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState& correctionTree,
                 int slot)
{
    const bool first = slot == 0;
    auto* parameter = mainTree.getParameter(first ? ParamIds::htProfile0DriveDb : ParamIds::htProfile1DriveDb);
    if (parameter == nullptr)
        return;

    const HearingProfileSlots slots(correctionTree, nullptr);
    const auto path = slots.path(slot);
    const auto reference = slots.reference(slot);

    auto value = static_cast<float>(resolveDrive(path, reference));
    // A NaN reaching the threshold test below would compare false and leave the previous profile's
    // drive in place.
    if (!std::isfinite(value)) // a value no store could have meant; treat it as nothing stored
        value = static_cast<float>(kNothingStored);
    const auto normalised = parameter->getNormalisableRange().convertTo0to1(value);
    if (std::abs(normalised - parameter->getValue()) > 1.0e-6f)
        parameter->setValueNotifyingHost(normalised);
}

void applyToSlot(const ParameterModel& parameters, int slot)
{
    const auto& trees = ParameterTreeAccess::of(parameters);
    if (trees.main != nullptr && trees.correction != nullptr)
        applyToSlot(*trees.main, *trees.correction, slot);
}
}
