/*
 * Checks a typed drive value, turns a browser row or a stored identity into a Target, and stores
 * or resets the drive of that Target. commit and reset share one path: a server test goes through
 * runServer (numeric id, web call, cache write), a local test through writeLocal (lock, read,
 * choose, write, mirror), and other kinds are refused with notEditable. Both paths end in
 * complete, which runs onStored before onDone. The file work of a local test is finished before
 * commit or reset returns, while a server test is reported from a web callback.
 */
#include "services/hearing/profiles/ProfileDriveEditor.h"

#include "common/HearingJsonFile.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "net/TaskManager.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <optional>

namespace ProfileDriveEditor
{
namespace
{
const juce::String invalidKey = "profile_browser_drive_db_invalid_message";
const juce::String rangeKey = "profile_browser_drive_db_range_message";

const juce::String localNotFound = "Local anonymous hearing test JSON was not found.";
const juce::String localNotParsed = "Local anonymous hearing test JSON could not be parsed.";
const juce::String localWriteFailed = "Failed to write local anonymous hearing test drive settings.";
const juce::String localNoRecommendation = "This local hearing test has no stored drive recommendation.";

/** Runs onStored (when stored) and onDone on the message thread: at once when already there. */
void complete(bool stored, CommitStatus status, double value, const juce::String& message,
              std::function<void()> onStored, Completion onDone)
{
    // Only looks the manager up, so that reporting a result never creates one as a side effect.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;
    // Holds everything by value, because a posted call runs after the arguments of this function
    // are gone.
    auto run = [stored, status, value, message, onStored = std::move(onStored), onDone = std::move(onDone)] {
        if (stored && onStored)
            onStored();
        if (onDone)
            onDone(status, value, message);
    };
    // On the message thread the callbacks run inside this call, so the onDone of a local commit
    // has already run when commit returns.
    if (messageManager->isThisTheMessageThread())
        run();
    else
        juce::MessageManager::callAsync(std::move(run));
}

NetworkTaskDispatcher& network()
{
    return *TaskManager::getInstance().network();
}

/** Calls next with the numeric id of the target's test: the known one, else the first test of
    the account's list whose "test_id" is the uuid; notFound when the list fails or lacks it. */
void resolveTestId(const Target& target, std::function<void(int)> next, std::function<void()> notFound)
{
    // An id below 1 counts as unknown, so the default -1 of a Target leads to the list lookup.
    if (target.serverTestId >= 1)
    {
        next(target.serverTestId);
        return;
    }
    // The uuid is copied because target is a reference that may not outlive the request.
    network().fetchHearingTests([uuid = target.serverUuid, next = std::move(next),
                                 notFound = std::move(notFound)](bool ok, juce::Array<HearingTestInfo> tests) {
        if (ok)
            for (const auto& test : tests)
                if (test.id > 0 && test.testId == uuid)
                {
                    // Returning after the first match keeps to one outcome: otherwise a hit would
                    // run on to notFound and be reported twice.
                    next(test.id);
                    return;
                }
        notFound();
    });
}

using ServerCall = std::function<void(NetworkTaskDispatcher&, int, std::function<void(bool, double, juce::String)>)>;

/** Resolves the test, makes the call and keeps the service's answer in the drive cache under
    "server" before reporting it. */
void runServer(const Target& target, double notFoundValue, ServerCall call, std::function<void()> onStored,
               Completion onDone)
{
    const auto uuid = target.serverUuid;
    // Both branches take copies of onStored and onDone, since only one branch will run and it is
    // not yet known which.
    resolveTestId(
        target,
        [uuid, call, onStored, onDone](int testId) {
            call(network(), testId, [uuid, onStored, onDone](bool ok, double drive, juce::String error) {
                if (!ok)
                {
                    // A refused call leaves the drive cache as it was, and onStored stays silent
                    // because stored is false.
                    complete(false, CommitStatus::serverFailed, drive, error, onStored, onDone);
                    return;
                }
                // Caches the drive the service answered with, not the one sent; for a reset that
                // answer is the only source of the value. When the cache write fails the service
                // has already accepted the change, yet the result is localFailed with an empty
                // message and onStored does not run.
                const bool cached = ServerProfileDriveStore::setDriveDb(uuid, drive, "server");
                complete(cached, cached ? CommitStatus::stored : CommitStatus::localFailed, drive, {}, onStored,
                         onDone);
            });
        },
        [notFoundValue, onStored, onDone] {
            complete(false, CommitStatus::serverTestNotFound, notFoundValue, {}, onStored, onDone);
        });
}

/** The drive row of a local test file: "drive_db" and the edit marks in "drive_extra_metrics". */
void writeDriveRow(juce::DynamicObject& root, double driveDb, bool userEdited, const juce::String& source)
{
    root.setProperty("drive_db", driveDb);
    // The var refers to a shared object, so other metrics already in the file survive the edit. A
    // missing value, or one that is not an object, is replaced by a new object.
    auto metrics = root.getProperty("drive_extra_metrics");
    if (metrics.getDynamicObject() == nullptr)
        metrics = juce::var(new juce::DynamicObject());
    auto* object = metrics.getDynamicObject();
    object->setProperty("user_edited", userEdited);
    object->setProperty("edit_source", source);
    object->setProperty("updated_at", juce::Time::getCurrentTime().toISO8601(true));
    // Attaches a newly made object to the root; for an existing one it only sets the same
    // reference again.
    root.setProperty("drive_extra_metrics", metrics);
}

struct LocalOutcome
{
    bool ok = false;
    double value = 0.0;
    juce::String error;
};

/** Under the local files' lock: finds the test file, lets `choose` pick the value to write from
    the parsed root (or refuse with a text), writes the drive row and mirrors it into the cache. */
LocalOutcome writeLocal(const juce::String& anonId, bool userEdited, const juce::String& source,
                        const std::function<std::optional<double>(const juce::var& root, juce::String& error)>& choose)
{
    // Held from finding the file to mirroring the value, so no other holder of this lock can
    // change the file between choosing and writing. It is released on return, before finishLocal
    // runs the callbacks.
    const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
    LocalOutcome outcome;
    const auto file = LocalHearingTestDriveSettings::findTestFileForAnonProfile(anonId);
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
    {
        outcome.error = localNotFound;
        return outcome;
    }
    const auto root = TessalyLocalTestFile::readRoot(file);
    if (root.getDynamicObject() == nullptr)
    {
        outcome.error = localNotParsed;
        return outcome;
    }
    // Called under the lock and before anything is written: a refusal leaves file and cache
    // untouched and returns ok = false with the text that choose put in the error.
    const auto value = choose(root, outcome.error);
    if (!value)
        return outcome;
    // Set before the write, so a failed write still reports the value that was chosen.
    outcome.value = *value;

    // Missing and unparsable files are handled again here, because the file may have changed since
    // readRoot if something outside the lock touched it.
    switch (TessalyLocalTestFile::update(
        file, [&](juce::DynamicObject& object) { writeDriveRow(object, *value, userEdited, source); }))
    {
        // The file holds the value and the cache only mirrors it, so the result of the cache write
        // does not change the outcome.
        case TessalyLocalTestFile::UpdateStatus::updated:
            (void) ServerProfileDriveStore::setDriveDb(anonId, *value, "anon");
            outcome.ok = true;
            break;
        case TessalyLocalTestFile::UpdateStatus::missing: outcome.error = localNotFound; break;
        case TessalyLocalTestFile::UpdateStatus::notAnObject: outcome.error = localNotParsed; break;
        case TessalyLocalTestFile::UpdateStatus::writeFailed: outcome.error = localWriteFailed; break;
    }
    return outcome;
}

void finishLocal(const LocalOutcome& outcome, std::function<void()> onStored, Completion onDone)
{
    complete(outcome.ok, outcome.ok ? CommitStatus::stored : CommitStatus::localFailed, outcome.value,
             outcome.ok ? juce::String() : outcome.error, std::move(onStored), std::move(onDone));
}
} // namespace

ParseResult parseAndValidate(const juce::String& input)
{
    // Trimmed twice, since dropping the unit can leave a space: " 6 dB " becomes "6 dB", then "6
    // ", then "6".
    auto text = input.trim();
    if (text.endsWithIgnoreCase("db"))
        text = text.dropLastCharacters(2).trim();

    ParseResult result;
    bool digitSeen = false, pointSeen = false;
    for (int i = 0; i < text.length(); ++i)
    {
        // Checks each character because getDoubleValue reads a leading number and ignores what
        // follows, so "6abc" would pass as 6. This also refuses "+6", "6,5", "1e1" and the second
        // point of "1.2.3".
        const auto c = text[i];
        if (juce::CharacterFunctions::isDigit(c))
            digitSeen = true;
        else if (c == '.' && !pointSeen)
            pointSeen = true;
        else if (!(c == '-' && i == 0))
        {
            result.message = invalidKey;
            return result;
        }
    }
    // Catches text that passes the loop without holding a number: "", "-", "." and a lone "dB".
    if (!digitSeen)
    {
        result.message = invalidKey;
        return result;
    }
    const double value = text.getDoubleValue();
    // "-3" has only allowed characters and so fails here, with the range message. "-0" passes
    // because -0.0 < 0.0 is false. Both ends count as valid: 20 is accepted, 20.1 is not.
    if (!std::isfinite(value) || value < 0.0 || value > 20.0)
    {
        result.message = rangeKey;
        return result;
    }
    result.ok = true;
    result.value = value;
    return result;
}

Target targetFromSource(const juce::String& source, const juce::String& serverUuid, const juce::String& anonProfileId,
                        const juce::String& averageRef, int serverTestId)
{
    // A label without its id falls through to the later cases: SERVER without a uuid, or USER
    // without an anonymous id, becomes average when a reference is given and otherwise stays none.
    // A reference also wins over the FACTORY label.
    Target target;
    if (source.equalsIgnoreCase("SERVER") && serverUuid.isNotEmpty())
    {
        target.kind = TargetKind::serverTest;
        target.serverUuid = serverUuid;
        target.serverTestId = serverTestId;
    }
    else if (source.equalsIgnoreCase("USER") && anonProfileId.isNotEmpty())
    {
        target.kind = TargetKind::localTest;
        target.anonProfileId = anonProfileId;
    }
    else if (source.equalsIgnoreCase("AVERAGE") || averageRef.isNotEmpty())
        target.kind = TargetKind::average;
    else if (source.equalsIgnoreCase("FACTORY"))
        target.kind = TargetKind::factory;
    return target;
}

Target targetFromIdentity(const juce::String& identity, const juce::String& reference)
{
    // An identity carries no numeric id, so serverTestId stays -1 and a later commit or reset has
    // to look the test up by uuid. Without a marker, a reference or a factory folder the kind
    // stays none.
    Target target;
    if (const auto uuid = ProfileDriveResolver::serverUuidFromIdentity(identity); uuid.isNotEmpty())
    {
        target.kind = TargetKind::serverTest;
        target.serverUuid = uuid;
    }
    else if (const auto anonId = ProfileDriveResolver::anonProfileIdFromIdentity(identity); anonId.isNotEmpty())
    {
        target.kind = TargetKind::localTest;
        target.anonProfileId = anonId;
    }
    else if (reference.isNotEmpty())
        target.kind = TargetKind::average;
    else if (identity.startsWithIgnoreCase("Factory/") || identity.containsIgnoreCase("/Factory/"))
        target.kind = TargetKind::factory;
    return target;
}

// Takes driveDb as given: the 0..20 check is made in parseAndValidate, not here.
void commit(const Target& target, double driveDb, std::function<void()> onStored, Completion onDone)
{
    switch (target.kind)
    {
        case TargetKind::serverTest:
            runServer(
                target, driveDb,
                [driveDb](NetworkTaskDispatcher& n, int id, std::function<void(bool, double, juce::String)> cb) {
                    n.updateHearingTestDrive(id, driveDb, std::move(cb));
                },
                std::move(onStored), std::move(onDone));
            return;
        case TargetKind::localTest:
        {
            auto outcome =
                writeLocal(target.anonProfileId, true, "profile_browser",
                           [driveDb](const juce::var&, juce::String&) { return std::optional<double>(driveDb); });
            // Failures before the value was chosen leave 0 in the outcome; this makes them report
            // the requested drive too.
            outcome.value = driveDb;
            finishLocal(outcome, std::move(onStored), std::move(onDone));
            return;
        }
        case TargetKind::none:
        case TargetKind::factory:
        case TargetKind::average: break;
    }
    complete(false, CommitStatus::notEditable, driveDb, {}, std::move(onStored), std::move(onDone));
}

void reset(const Target& target, std::function<void()> onStored, Completion onDone)
{
    switch (target.kind)
    {
        case TargetKind::serverTest:
            // 0.0 is reported only when the test cannot be found; afterwards the value comes from
            // the service's answer.
            runServer(
                target, 0.0,
                [](NetworkTaskDispatcher& n, int id, std::function<void(bool, double, juce::String)> cb) {
                    n.resetHearingTestDrive(id, std::move(cb));
                },
                std::move(onStored), std::move(onDone));
            return;
        case TargetKind::localTest:
        {
            // Writes user_edited = false, so the row no longer counts as a manual edit. Unlike in
            // commit, the outcome's value is kept, so a failure before the choice reports 0.
            const auto outcome = writeLocal(target.anonProfileId, false, "profile_browser_reset",
                                            [](const juce::var& root, juce::String& error) -> std::optional<double> {
                                                // The first key with a value wins: with 7.5 under
                                                // "ir_recommended_drive_db" and 6 under
                                                // "forecast_drive_db", 7.5 is restored.
                                                for (const char* key : {"ir_recommended_drive_db", "forecast_drive_db"})
                                                    if (HearingJsonFile::hasValue(root, key))
                                                        return static_cast<double>(root[key]);
                                                error = localNoRecommendation;
                                                return std::nullopt;
                                            });
            finishLocal(outcome, std::move(onStored), std::move(onDone));
            return;
        }
        case TargetKind::none:
        case TargetKind::factory:
        case TargetKind::average: break;
    }
    complete(false, CommitStatus::notEditable, 0.0, {}, std::move(onStored), std::move(onDone));
}
} // namespace ProfileDriveEditor
