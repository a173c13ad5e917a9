// One test, one window: the claim of the test this window takes, a test deleted in another window
// found and told, and the listener's two ways on with it (its answers kept as a new test, or the
// test ended).

#include "services/hearing/engine/HearingTestSession.h"

#include "common/DetachedThread.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/PathText.h"
#include "common/StoredFile.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/setup/LocalTestFileCreation.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "net/UnsentSaves.h"

#include <juce_events/juce_events.h>

#include <sys/statvfs.h>

namespace
{
/** What a new test needs of the one it replaces, read on the message thread. */
struct NewTest
{
    bool local = false;
    LocalTestFileCreation::Fields fields; // the listener and the device
};
} // namespace

juce::String HearingTestSession::currentTestKey() const
{
    // A test kept in a local file is that file's; any other is the account's.
    const int id = store.testId();
    return id == 0 ? juce::String() : TestClaims::keyOf(id, store.localTestFilePath().isNotEmpty());
}

bool HearingTestSession::takeTest(int testId, bool local, TestClaims::Holder* elsewhere)
{
    const auto key = TestClaims::keyOf(testId, local);
    if (claim != nullptr && claim->key() == key)
        return true;
    auto taken = TestClaims::Claim::take(key, elsewhere);
    if (taken == nullptr)
        return false;
    claim = std::move(taken); // the test taken before is let go
    deletionTold = false;
    takenTestStarted = false;
    return true;
}

void HearingTestSession::letTestGo()
{
    claim.reset();
    deletionTold = false;
    takenTestStarted = false;
}

bool HearingTestSession::takenTestGone() const
{
    return claim != nullptr && claim->gone();
}

bool HearingTestSession::takeCurrentTest()
{
    const auto key = currentTestKey();
    if (key.isEmpty())
        return true; // a test with no id yet (a picture, a setup under way) shares nothing
    if (TestClaims::isGone(key))
    {
        if (!deletionTold)
        {
            deletionTold = true;
            notify(Notice::problem, takenTestStarted ? Problem::testDeleted : Problem::testDeletedUnbegun);
        }
        return false;
    }
    if (claim != nullptr && claim->key() == key)
        return true;
    if (!takeTest(store.testId(), store.localTestFilePath().isNotEmpty()))
    {
        notify(Notice::problem, Problem::openElsewhere);
        return false;
    }
    return true;
}

void HearingTestSession::lookForDeletedTest()
{
    if (claim == nullptr || keepingAsNew)
        return;
    // A local test's file gone is the test gone, whoever removed it.
    const auto path = store.localTestFilePath();
    if (claim->key().startsWith("local-test:") && juce::File::isAbsolutePath(path) && !juce::File(path).exists())
        TestClaims::markGone(claim->key());
    if (!claim->gone() || deletionTold)
        return;
    const auto run = state();
    if (screen == nullptr && !run.active && !run.breakStanding && !takenTestStarted)
    {
        // Only prepared here: the list shows it gone, and nothing of it is to be told.
        letTestGo();
        return;
    }
    deletionTold = true;
    stop();
    // A test whose loop never ran here has no answer of this window to keep.
    notify(Notice::problem, takenTestStarted ? Problem::testDeleted : Problem::testDeletedUnbegun);
}

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The box's message for a keep the service did not make: its reason in brackets, or the save's
    own failure where it gave none. */
juce::String keepFailure(const juce::String& reason)
{
    return text("test_deleted_keep_failed")
        .replace("{error}", reason.isNotEmpty() ? reason : text("test_error_save_failed"));
}

/** Why a test file could not be written on this computer: the folder in the way (one of another
    user's, or one where nothing can be saved), none where no folder refuses it (a full disk, say).
    Probed on the worker that wrote. */
struct LocalRefusal
{
    juce::File file;
    juce::File folder;
    bool foreign = false;
    /** No folder in the way, and the disk that holds the file has no room left for it. */
    bool full = false;
    /** The folder in the way lies on a file system mounted read-only: no command of the listener's mends it. */
    bool readOnly = false;

    static LocalRefusal of(const juce::File& file)
    {
        // A test file takes a few kilobytes: less than this free is a disk with no room for it.
        constexpr juce::int64 fullBelowBytes = 64 * 1024;
        LocalRefusal refusal{file, StoredFile::folderInTheWay(file)};
        refusal.foreign = refusal.folder != juce::File() && StoredFile::belongsToAnotherUser(refusal.folder);
        struct statvfs mounted
        {};
        refusal.readOnly = refusal.folder != juce::File()
                           && ::statvfs(refusal.folder.getFullPathName().toRawUTF8(), &mounted) == 0
                           && (mounted.f_flag & ST_RDONLY) != 0;
        refusal.full = refusal.folder == juce::File() && file.getParentDirectory().isDirectory()
                       && file.getParentDirectory().getBytesFreeOnVolume() < fullBelowBytes;
        return refusal;
    }

    /** The box's message: the folder whole on a line of its own and the command that mends it (the
        keep can be asked again at once); the file whole where no folder is in the way, with the
        full disk where that is why. */
    juce::String message() const
    {
        if (folder == juce::File())
            return text(full ? "test_deleted_keep_failed_disk_full" : "test_deleted_keep_failed_file")
                .replace("{file}", file.getFullPathName());
        if (readOnly)
            return text("test_deleted_keep_failed_read_only").replace("{folder}", folder.getFullPathName());
        return HearingTestSession::keepRefusedByFolderText(folder, foreign);
    }
};
} // namespace

juce::String HearingTestSession::keepRefusedByFolderText(const juce::File& folder, bool foreign)
{
    return text(foreign ? "test_deleted_keep_failed_folder_foreign" : "test_deleted_keep_failed_folder_refuses")
        .replace("{folder}", folder.getFullPathName())
        .replace("{command}", PathText::mendCommand(folder, foreign));
}

void HearingTestSession::keepAsNewTest(std::function<void(bool, const juce::String&)> done)
{
    const auto reply = [done](bool kept, const juce::String& error) {
        if (done)
            done(kept, error);
    };
    if (keepingAsNew)
        return;
    NewTest made;
    made.local = AnonymousTestMode::isLocalTest(processor.getTree().state);
    auto& fields = made.fields;
    fields.name = store.listenerName();
    fields.email = store.listenerEmail();
    fields.age = store.listenerAge();
    fields.gender = store.listenerGender();
    const auto profile = BoundedParse::parseJson(store.accountProfileJson());
    if (profile.getDynamicObject() != nullptr)
    {
        if (fields.name.isEmpty())
            fields.name = profile.getProperty("full_name", {}).toString();
        if (fields.email.isEmpty())
            fields.email = profile.getProperty("email", {}).toString();
        if (fields.age < 1)
            fields.age = static_cast<int>(profile.getProperty("age", 0));
        if (fields.gender.isEmpty())
            fields.gender = profile.getProperty("gender", {}).toString();
    }
    fields.device = store.chosenDeviceName().isNotEmpty() ? store.chosenDeviceName() : store.headphoneData();
    fields.deviceSource = store.chosenDeviceSource();
    fields.oneKhzDbVolume = juce::roundToInt(test.oneKhzLevelDb.get());
    const auto run = state();
    const int stepCode = stepCodeFor(run.position.fdSampleNumber, run.position.partTwo);

    keepingAsNew = true;
    const bool started = DetachedThread::launch([this, flag = alive.watch(), made, stepCode, reply] {
        int id = 0;
        juce::File file;
        juce::String error;
        LocalRefusal refusal;
        if (made.local)
        {
            const auto created = LocalTestFileCreation::create(made.fields, juce::Time::getCurrentTime());
            id = created.written ? created.id : 0;
            file = created.file;
            if (!created.written)
                refusal = LocalRefusal::of(file);
        }
        else
        {
            const auto created = HearingTestWebClient::createTestNow(
                made.fields.name, made.fields.age > 0 ? made.fields.age : 18,
                made.fields.gender.isNotEmpty() ? made.fields.gender : juce::String("male"));
            id = juce::jmax(0, created.id);
            error = created.error;
            // The device goes with it where the setup would have sent it by its name alone.
            if (id > 0 && HearingTestSetup::isCalibratedSource(made.fields.deviceSource))
            {
                juce::String deviceError;
                HearingTestWebClient::submitDeviceNow(id, made.fields.device, made.fields.deviceSource, {},
                                                      made.fields.oneKhzDbVolume, deviceError);
            }
        }
        juce::MessageManager::callAsync([this, flag, made, stepCode, reply, id, file, error, refusal] {
            if (!flag.isAlive())
                return;
            keepingAsNew = false;
            if (id <= 0)
            {
                reply(false, made.local ? refusal.message() : keepFailure(error));
                return;
            }
            if (made.local)
                store.adoptLocalTest(file, id);
            else
                store.chooseTest(id);
            // The new test is this window's; the deleted one's claim goes with its mark.
            takeTest(id, made.local);
            engine->saveTestProgress(stepCode, [this, flag, reply](bool saved) {
                if (!flag.isAlive())
                    return;
                reply(saved, {});
            });
        });
    });
    if (!started)
    {
        keepingAsNew = false;
        reply(false, {});
    }
}

void HearingTestSession::endDeletedTest()
{
    stop();
    const int id = store.testId();
    const bool local = store.localTestFilePath().isNotEmpty();
    letTestGo();
    // Whatever of it is still kept here (a save kept before its delete was seen) goes with it.
    if (id != 0 && !local)
        DetachedThread::launch([id] { UnsentSaves::endSavesOfTest(id, [] { return true; }); });
}
