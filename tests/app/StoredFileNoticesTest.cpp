// The notices about stored files over a component: each held file once, however it was learnt of
// (a hold made before the notices started and told to their listener too, a hold met again), one
// after the other as OK is pressed; a notice dismissed is not shown again in the process, one not
// dismissed comes back with the next notices (an editor closed and opened again); and each says
// what becomes of the session's settings, as the hold found it.

#include "app/editor/StoredFileNotices.h"
#include "app/editor/WalkCutNotice.h"
#include "common/FolderWalk.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/Plurals.h"
#include "common/StoredFile.h"
#include "common/StoredFileTexts.h"
#include "net/AccountIdentity.h"
#include "net/UnsentSaves.h"
#include "tests/app/NoticeSteps.h"
#include "tests/support/AnotherOwner.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ReadOverride.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <thread>
#include <utility>
#include <vector>

using namespace tessaly::test;

namespace
{
class StoredFileNoticesTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("stored_notices_" + juce::Uuid().toString());

    StoredFileNoticesTest()
    {
        LocaleManager::getInstance().initialize("en");
        StoredFile::forgetHolds();
        parent.setSize(800, 600);
        folder.createDirectory();
    }
    ~StoredFileNoticesTest() override
    {
        StoredFile::forgetHolds();
        takeBackEverythingWithin(folder);
        folder.deleteRecursively();
    }

    /** A folder in the file's place, read as a stored settings file reads it: held. */
    juce::File heldFile(const char* name)
    {
        const auto file = folder.getChildFile(name);
        file.createDirectory();
        juce::MemoryBlock data;
        EXPECT_EQ(StoredFile::readData(file, 1024, data), StoredFile::Outcome::missing);
        return file;
    }

    std::unique_ptr<StoredFileNotices> makeNotices()
    {
        return std::make_unique<StoredFileNotices>([this] { return &parent; }, std::vector<juce::File>{});
    }

    static juce::StringArray dismissAll(StoredFileNotices& notices)
    {
        return dismissEveryNotice([&notices] { return notices.current(); }, 300);
    }
};

bool names(const juce::String& message, const juce::File& file)
{
    // A path is broken between its folders onto lines of its own.
    return pathsNamedIn(message).contains(file.getFullPathName());
}
} // namespace

TEST_F(StoredFileNoticesTest, EachHeldFileIsToldOnceHoweverItIsLearntOf)
{
    auto notices = makeNotices();
    const auto first = heldFile("plugin_state.bin"); // told to the listener and found by start()
    notices->start();
    const auto second = heldFile("window_state.xml"); // held while the first shows
    juce::MemoryBlock data;
    (void) StoredFile::readData(first, 1024, data); // met again
    (void) StoredFile::readData(second, 1024, data);

    const auto messages = dismissAll(*notices);
    ASSERT_EQ(messages.size(), 2) << messages.joinIntoString("\n----\n");
    EXPECT_TRUE(names(messages[0], first)) << messages[0];
    EXPECT_TRUE(names(messages[1], second)) << messages[1];
    EXPECT_TRUE(StoredFile::wasTold(first) && StoredFile::wasTold(second));

    // Told once in the process: notices over another component later show neither again.
    auto later = makeNotices();
    later->start();
    pumpFor(100);
    EXPECT_EQ(later->current(), nullptr);
}

TEST_F(StoredFileNoticesTest, ANoticeNotDismissedComesBackWithTheNextNotices)
{
    const auto file = heldFile("migrations.json");
    {
        auto notices = makeNotices();
        notices->start();
        ASSERT_NE(notices->current(), nullptr);
    } // the editor closes before OK is pressed
    EXPECT_FALSE(StoredFile::wasTold(file));
    auto again = makeNotices();
    again->start();
    const auto messages = dismissAll(*again);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(names(messages[0], file)) << messages[0];
}

// A told notice (the output that was lost) is queued once however often it is told while it shows
// or waits, and goes when it no longer holds, showing or waiting; the others stay.
TEST_F(StoredFileNoticesTest, AToldNoticeIsQueuedOnceAndGoesWhenItIsWithdrawn)
{
    auto notices = makeNotices();
    notices->start();
    notices->tell("Audio output lost", "gone");
    notices->tell("Audio output lost", "gone");
    ASSERT_NE(notices->current(), nullptr);
    EXPECT_EQ(notices->waiting(), 0);
    notices->tell("Other", "another notice");
    notices->tell("Audio output lost", "gone");
    EXPECT_EQ(notices->waiting(), 1);

    notices->withdraw("Audio output lost", "gone");
    pumpFor(50);
    ASSERT_NE(notices->current(), nullptr);
    EXPECT_EQ(notices->waiting(), 0);
    EXPECT_EQ(dismissAll(*notices), juce::StringArray{"another notice"});

    // Waiting behind another, it never shows.
    notices->tell("Other", "first");
    notices->tell("Audio output lost", "gone");
    notices->withdraw("Audio output lost", "gone");
    EXPECT_EQ(dismissAll(*notices), juce::StringArray{"first"});
}

TEST_F(StoredFileNoticesTest, EachKindOfHoldSaysWhatBecomesOfTheSession)
{
    const auto text = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    const auto sentenceOf = [&](const char* key) {
        return text(key).fromLastOccurrenceOf("}", false, false).trim().upToFirstOccurrenceOf("{", false, false);
    };
    StoredFile::Hold hold;
    hold.file = folder.getChildFile("state/plugin_state.bin");
    hold.why = RegularFile::Refusal::tooLarge;
    hold.limit = 64 * 1024 * 1024;

    hold.beside = StoredFile::besideOf(hold.file);
    auto message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(names(message, hold.beside)) << message;
    EXPECT_TRUE(message.contains("64 MB")) << message;

    hold.beside = juce::File();
    hold.nowhere = StoredFile::Nowhere::folderOfAnotherUser;
    message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(names(message, hold.file.getParentDirectory())) << message;
    EXPECT_TRUE(message.contains(text("stored_file_foreign_folder_message")
                                     .fromFirstOccurrenceOf("{file} ", false, false)
                                     .upToFirstOccurrenceOf("{folder}", false, false)
                                     .trim()))
        << message;
    EXPECT_FALSE(message.contains(".session")) << message;

    hold.nowhere = StoredFile::Nowhere::taken;
    message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(message.contains(sentenceOf("standalone_state_unreadable_nowhere_message"))) << message;

    // A file that reads but holds nothing of its kind, whose copy could not be kept: said so, not
    // that its read failed.
    hold.unkept = true;
    hold.why = RegularFile::Refusal::failed;
    message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(message.contains(text("stored_file_reason_unkept"))) << message;
    EXPECT_FALSE(message.contains(text("stored_file_reason_failed"))) << message;
    hold.unkept = false;

    // A folder: the folder itself is named, and what is true of it.
    hold.kind = StoredFile::Kind::folder;
    hold.file = folder.getChildFile("state");
    for (const auto& [nowhere, key] :
         {std::pair{StoredFile::Nowhere::folderOfAnotherUser, "stored_file_folder_foreign_message"},
          std::pair{StoredFile::Nowhere::folderRefuses, "stored_file_folder_refuses_message"}})
    {
        hold.nowhere = nowhere;
        message = StoredFileNotices::heldFileMessage(hold);
        EXPECT_TRUE(names(message, hold.file)) << message;
        EXPECT_FALSE(names(message, folder)) << message;
        EXPECT_TRUE(message.contains(text(key)
                                         .upToFirstOccurrenceOf("{folder}", false, false)
                                         .fromFirstOccurrenceOf("{kept}", false, false)
                                         .trim()))
            << message;
        EXPECT_TRUE(message.contains(text("stored_file_kept_other"))) << "not a folder of the settings: " << message;
        EXPECT_TRUE(message.contains(sentenceOf(key))) << message;
    }
    hold.file = folder.getChildFile("state/plugin_state.bin");
    hold.nowhere = StoredFile::Nowhere::taken;

    hold.kind = StoredFile::Kind::item;
    message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(message.contains(sentenceOf("stored_file_item_message"))) << message;
    // A save kept unsent is in no list: it is left as it is and not sent.
    const auto itemFile = hold.file;
    hold.file = PathConstants::getUnsentSavesDirectory().getChildFile("save-0000000000000001-0000-00000000.json");
    message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(message.contains(text("stored_file_unsent_message").upToFirstOccurrenceOf("{", false, false).trim()))
        << message;
    EXPECT_FALSE(message.contains(sentenceOf("stored_file_item_message"))) << message;
    EXPECT_EQ(juce::String(StoredFileTexts::notReadTitleKey(hold.file, hold.kind)), "stored_file_title_unsent");
    hold.file = itemFile;
    hold.kind = StoredFile::Kind::cache;
    message = StoredFileNotices::heldFileMessage(hold);
    EXPECT_TRUE(names(message, hold.file)) << message;
    for (const auto kind :
         {StoredFile::Kind::settings, StoredFile::Kind::item, StoredFile::Kind::cache, StoredFile::Kind::folder})
    {
        hold.kind = kind;
        EXPECT_FALSE(StoredFileNotices::heldFileMessage(hold).contains("{")) << static_cast<int>(kind);
    }
}

TEST_F(StoredFileNoticesTest, AFolderInTheWayIsNamedOnALineOfItsOwnEvenWhenItIsTheRoot)
{
    StoredFile::Hold hold;
    hold.kind = StoredFile::Kind::folder;
    hold.why = RegularFile::Refusal::permission;
    hold.nowhere = StoredFile::Nowhere::folderOfAnotherUser;
    hold.file = folder.getChildFile("a/b/state");
    for (const auto& within : {juce::File("/"), folder})
    {
        hold.within = within;
        const auto notice = StoredFileNotices::showHeldFileNotice(&parent, hold, {});
        ASSERT_NE(notice, nullptr);
        const auto message = StoredFileNotices::heldFileMessage(hold);
        EXPECT_FALSE(message.contains("\n\n")) << message;
        EXPECT_TRUE(names(message, within)) << message;
        juce::StringArray lines;
        lines.addLines(message);
        if (within == juce::File("/"))
            EXPECT_TRUE(lines.contains("/")) << message;
    }
}

TEST_F(StoredFileNoticesTest, AFolderNoticeSaysWhatIsNotKeptThereAndNothingElse)
{
    // The listener's folders made read-only, the test's thread an ordinary user's: as after a start
    // with sudo, where "corvane" stands but "shared" (with its "state" and "inbox") was never made,
    // or where the product's "state" was made and then given to root.
    using Content = PathConstants::SettingsContent;
    struct Case
    {
        const char* label;
        const char* readOnly; // below Music/corvane; "" for corvane itself
        std::vector<Content> kept;
    };
    const Case cases[] = {
        {"shared missing in corvane", "", {Content::sharedPresets, Content::migrations, Content::inbox}},
        {"the product's state held", "product/TESSALY/state", {Content::state}},
        {"the product's data held", "product/TESSALY/data", {Content::tests}},
        {"shared held, its state and inbox missing",
         "shared",
         {Content::sharedPresets, Content::migrations, Content::inbox}},
    };
    const juce::StringArray every{"stored_file_kept_state",          "stored_file_kept_tests",
                                  "stored_file_kept_shared_presets", "stored_file_kept_migrations",
                                  "stored_file_kept_inbox",          "stored_file_kept_layout",
                                  "stored_file_kept_other"};
    const std::map<Content, const char*> keyOf{{Content::state, "stored_file_kept_state"},
                                               {Content::tests, "stored_file_kept_tests"},
                                               {Content::sharedPresets, "stored_file_kept_shared_presets"},
                                               {Content::migrations, "stored_file_kept_migrations"},
                                               {Content::inbox, "stored_file_kept_inbox"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        StoredFile::forgetHolds();
        TempHome home;
        const auto corvane = home.musicCorvane();
        ASSERT_TRUE(corvane.getChildFile("product/TESSALY/state").createDirectory().wasOk());
        ASSERT_TRUE(corvane.getChildFile("product/TESSALY/data").createDirectory().wasOk());
        if (juce::String(c.readOnly) == "shared")
            ASSERT_TRUE(corvane.getChildFile("shared").createDirectory().wasOk());
        const auto held = juce::String(c.readOnly).isEmpty() ? corvane : corvane.getChildFile(c.readOnly);
        ASSERT_EQ(::chmod(held.getFullPathName().toRawUTF8(), 0555), 0);
        {
            const ScopedReadOverride ordinaryUser(false);
            auto notices = std::make_unique<StoredFileNotices>([this] { return &parent; });
            notices->start();
            ASSERT_NE(notices->current(), nullptr);
            const auto holds = StoredFile::holds();
            ASSERT_FALSE(holds.empty());
            EXPECT_EQ(StoredFileNotices::keptIn(holds.front()), c.kept);

            // In every language: what is not kept, each named once, and nothing more.
            for (const auto& language : LocaleManager::languageCodes())
            {
                SCOPED_TRACE(language.toStdString());
                LocaleManager::getInstance().initialize(language);
                const auto message = StoredFileNotices::heldFileMessage(holds.front());
                const auto flat = message.replace("\n", "");
                EXPECT_FALSE(message.contains("{") || message.contains("\n\n")) << message;
                EXPECT_TRUE(names(message, held)) << message;
                for (const auto& key : every)
                {
                    const auto named =
                        std::any_of(c.kept.begin(), c.kept.end(), [&](Content k) { return key == keyOf.at(k); });
                    const auto phrase = LocaleManager::getInstance().getString(key);
                    EXPECT_EQ(flat.contains(phrase), named) << key << ": " << message;
                }
            }
            LocaleManager::getInstance().initialize("en");
            EXPECT_EQ(dismissAll(*notices).size(), 1) << "one notice for the folders in one folder's way";
        }
        ASSERT_EQ(::chmod(held.getFullPathName().toRawUTF8(), 0755), 0);
    }
}

TEST_F(StoredFileNoticesTest, AFolderOfAnotherUserThatAHeldFilesNoticeNamesIsNotToldAgainOnItsOwn)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // A settings folder another user's, where a write failed; then a file in it that cannot be read
    // (a folder in its place, made while the folder was still this user's).
    const auto state = folder.getChildFile("state");
    const auto file = state.getChildFile("plugin_state.bin");
    ASSERT_TRUE(file.createDirectory().wasOk());
    ASSERT_TRUE(giveToAnotherOwner(state, 0755));
    StoredFile::checkFolders({state});
    StoredFile::writeFailed(state.getChildFile("window_state.xml"));
    const auto held = StoredFile::holdOf(state);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->nowhere, StoredFile::Nowhere::folderOfAnotherUser);
    juce::MemoryBlock data;
    EXPECT_EQ(StoredFile::readData(file, 1024, data), StoredFile::Outcome::missing);
    ASSERT_EQ(StoredFile::holdOf(file)->nowhere, StoredFile::Nowhere::folderOfAnotherUser);

    // The file's notice says that the folder is another user's: it is the one notice.
    auto notices = makeNotices();
    notices->start();
    const auto messages = dismissAll(*notices);
    ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n----\n");
    EXPECT_TRUE(names(messages[0], file) && names(messages[0], state)) << messages[0];
    EXPECT_TRUE(StoredFile::wasTold(state));
    auto later = makeNotices();
    later->start();
    pumpFor(100);
    EXPECT_EQ(later->current(), nullptr);
}

// A save the web service refused for good stays on this computer: told once with where its file
// is, in the plug-in's editor as over the window, whether it was refused in an earlier run or
// while the notices show.
TEST_F(StoredFileNoticesTest, ASaveTheServiceRefusedIsToldOnceWithItsFile)
{
    TempHome home;
    LocalHttpServer server;
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    const auto unsent = PathConstants::getUnsentSavesDirectory();
    ASSERT_TRUE(PathConstants::createFolder(unsent));
    // Refused while an earlier run quit: no notice was shown then.
    const auto earlier = unsent.getChildFile("save-0000000000000001-0000-00000000.json");
    ASSERT_TRUE(earlier.replaceWithText(
        R"({"what": "quit_finishing_profile", "key": "account-profile", "account": "a@example.org", "next": 0,)"
        R"( "refused": 404, "told": false, "steps": [{"method": "PUT", "path": "api/v1/profile/", "body": "{}"}]})"));

    auto notices = makeNotices();
    notices->start();
    // Refused now, while the notices show.
    server.on("PUT", "/api/v1/profile/", HttpReply::json(403, "{}"));
    UnsentSaves::Save save{"quit_finishing_test_progress", "hearing-test:7", {{"PUT", "api/v1/profile/", "{}", 2000}}};
    AccountIdentity::note("a-token", juce::JSON::parse(R"({"id": 1, "email": "a@example.org"})"));
    const auto name = UnsentSaves::keep(save, "a-token").name;
    ASSERT_TRUE(name.isNotEmpty());
    std::thread([&] { UnsentSaves::send(save, name, "a-token"); }).join();

    const auto messages = dismissAll(*notices);
    ASSERT_EQ(messages.size(), 2) << messages.joinIntoString("\n----\n");
    EXPECT_TRUE(messages[0].contains("404") && names(messages[0], earlier)) << messages[0];
    EXPECT_TRUE(messages[1].contains("403") && names(messages[1], unsent.getChildFile(name))) << messages[1];
    EXPECT_TRUE(messages[1].contains(unsent.getChildFile(name).getFullPathName()))
        << "a path copied from the notice holds no line break: " << messages[1];
    EXPECT_TRUE(UnsentSaves::untold().empty());
    EXPECT_EQ(UnsentSaves::list().size(), 2u) << "both stay on this computer";

    auto later = makeNotices();
    later->start();
    EXPECT_TRUE(dismissAll(*later).isEmpty()) << "each is told once";
    AccountIdentity::forget();
}

TEST_F(StoredFileNoticesTest, ARefusedSaveThatEndsWithItsTestTakesItsNoticeWithIt)
{
    // Told at a start, then ended with its test (finished here, or the service has it no more):
    // the notice naming its file goes, showing or waiting.
    TempHome home;
    const auto unsent = PathConstants::getUnsentSavesDirectory();
    ASSERT_TRUE(PathConstants::createFolder(unsent));
    for (const auto* name : {"save-0000000000000001-0000-00000000.json", "save-0000000000000002-0000-00000000.json"})
        ASSERT_TRUE(unsent.getChildFile(name).replaceWithText(
            R"({"what": "quit_finishing_test_progress", "key": "hearing-test:7", "account": "a@example.org",)"
            R"( "next": 0, "refused": 404, "told": false, "steps": [{"method": "PUT", "path": "api/v1/x/", "body": "{}"}]})"));
    auto notices = makeNotices();
    notices->start();
    ASSERT_TRUE(pumpUntil([&] { return notices->current() != nullptr; }));
    UnsentSaves::endRefusedOf("hearing-test:7");
    EXPECT_TRUE(pumpUntil([&] { return notices->current() == nullptr; }));
    EXPECT_TRUE(dismissAll(*notices).isEmpty()) << "neither the one showing nor the one waiting";
    EXPECT_TRUE(UnsentSaves::list().empty());
}

// A walk of the listener's folders that its allowance cut short is told once, with the folder it
// walked and where it stopped: one cut before the notices started, and one cut while they show.
TEST_F(StoredFileNoticesTest, AWalkItsAllowanceCutShortIsToldOnceWithItsFolderAndWhereItStopped)
{
    auto deep = folder.getChildFile("deep");
    for (int i = 0; i < 4; ++i)
        deep = deep.getChildFile("level" + juce::String(i));
    ASSERT_TRUE(deep.createDirectory().wasOk());
    const auto wide = folder.getChildFile("wide");
    ASSERT_TRUE(wide.createDirectory().wasOk());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(wide.getChildFile(juce::String(i) + ".csv").replaceWithText("x"));
    const auto walk = [](const juce::File& root, FolderWalk::Budget budget) {
        (void) FolderWalk::walk(root, budget, [](const FolderWalk::Entry&) {});
    };

    walk(folder.getChildFile("deep"), FolderWalk::Budget(1000, 10000, 2));
    auto notices = makeNotices();
    notices->start();
    std::thread([&] { walk(wide, FolderWalk::Budget(5, 10000, 2)); }).join();

    const auto messages = dismissAll(*notices);
    ASSERT_EQ(messages.size(), 2) << messages.joinIntoString("\n----\n");
    EXPECT_TRUE(names(messages[0], folder.getChildFile("deep"))
                && names(messages[0], folder.getChildFile("deep/level0/level1/level2")))
        << messages[0];
    EXPECT_TRUE(messages[0].contains("2 levels")) << messages[0];
    EXPECT_TRUE(names(messages[1], wide) && messages[1].contains("5 files and folders")) << messages[1];

    auto later = makeNotices();
    later->start();
    EXPECT_TRUE(dismissAll(*later).isEmpty()) << "each is told once";
}

// Two editors of one process (two instances in a host) both show a walk's cut as they open; its
// OK in one takes it from the other too, as from every editor opened later: told once.
TEST_F(StoredFileNoticesTest, ANoticeAnsweredInOneEditorGoesFromTheOthersOfTheProcess)
{
    const auto wide = folder.getChildFile("wide");
    ASSERT_TRUE(wide.createDirectory().wasOk());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(wide.getChildFile(juce::String(i) + ".csv").replaceWithText("x"));
    FolderWalk::Budget budget(5, 10000, 2);
    (void) FolderWalk::walk(wide, budget, [](const FolderWalk::Entry&) {});

    juce::Component otherParent;
    otherParent.setSize(800, 600);
    auto first = makeNotices();
    StoredFileNotices second([&otherParent] { return &otherParent; }, std::vector<juce::File>{});
    first->start();
    second.start();
    ASSERT_TRUE(pumpUntil([&] { return first->current() != nullptr && second.current() != nullptr; }, 1500));
    ASSERT_EQ(first->current()->getMessage(), second.current()->getMessage());

    const auto answered = dismissAll(second);
    ASSERT_FALSE(answered.isEmpty());
    // Every notice the other editor showed is gone from this one: none of them asks again.
    const auto asked = dismissAll(*first);
    for (const auto& message : answered)
        EXPECT_FALSE(asked.contains(message)) << "the first editor still asks for it:\n" << message;
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

// A walk that left folders out for their owners names, in every language, the folder it did not
// read first and the listener's own folder it was reached from after it; every such folder the
// walk met is told, in one notice, and those beyond the named ones are counted.
TEST_F(StoredFileNoticesTest, AFolderOfAnotherUserIsNamedAsTheOneNotReadAndEveryOneIsTold)
{
    FolderWalk::Cut one;
    one.folder = folder.getChildFile("lib/profile");
    one.why = FolderWalk::Cut::Why::owner;
    one.leftOut = one.folder.getChildFile("User/clinic-share");
    auto several = one;
    several.alsoLeftOut = {one.folder.getChildFile("User/family"), one.folder.getChildFile("Server/nas")};
    several.leftOutCount = 5;
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language.toStdString());
        LocaleManager::getInstance().initialize(language);
        const auto [title, message] = WalkCutNotice::textsOf(one);
        const auto shown = StoredFileNotices::showAboutFile(&parent, title, message, one.leftOut, {});
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(pathsNamedIn(shown->getMessage()).joinIntoString(" "),
                  one.leftOut.getFullPathName() + " " + one.folder.getFullPathName())
            << shown->getMessage();
        const auto [titles, list] = WalkCutNotice::textsOf(several);
        EXPECT_EQ(pathsNamedIn(list).joinIntoString(" "),
                  juce::StringArray(one.leftOut.getFullPathName(), several.alsoLeftOut[0].getFullPathName(),
                                    several.alsoLeftOut[1].getFullPathName(), one.folder.getFullPathName())
                      .joinIntoString(" "))
            << list;
        EXPECT_TRUE(list.contains(Plurals::format("count_walk_more_folders", 2))) << list;
        EXPECT_FALSE(list.contains("{")) << list;
    }
    LocaleManager::getInstance().initialize("en");

    // A walk that meets two folders of another user's through links: both in the one notice. Two
    // folders made here and given away where the test may, else two of the system's.
    const auto library = folder.getChildFile("library");
    ASSERT_TRUE(library.getChildFile("User").createDirectory().wasOk());
    juce::StringArray theirs{"/etc", "/var"};
    if (::geteuid() == 0)
    {
        theirs.clear();
        for (const auto* name : {"etc", "usr"})
        {
            const auto given = folder.getChildFile(juce::String("theirs/") + name);
            ASSERT_TRUE(given.createDirectory().wasOk());
            ASSERT_EQ(::chown(given.getFullPathName().toRawUTF8(), 65534, 65534), 0);
            theirs.add(given.getFullPathName());
        }
    }
    for (const auto& target : theirs)
        ASSERT_EQ(
            ::symlink(target.toRawUTF8(),
                      library.getChildFile("User/" + juce::File(target).getFileName()).getFullPathName().toRawUTF8()),
            0);
    auto notices = makeNotices();
    notices->start();
    std::thread([&] {
        auto budget = FolderWalk::Budget::standard();
        (void) FolderWalk::walk(
            library, budget, [](const FolderWalk::Entry&) {}, FolderWalk::Links::followOnce);
    }).join();
    const auto messages = dismissAll(*notices);
    ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n----\n");
    auto named = pathsNamedIn(messages[0]);
    ASSERT_EQ(named.size(), 3) << messages[0];
    EXPECT_EQ(named[2], library.getFullPathName());
    named.remove(2);
    named.sort(false);
    juce::StringArray links;
    for (const auto& target : theirs)
        links.add(library.getChildFile("User/" + juce::File(target).getFileName()).getFullPathName());
    links.sort(false);
    EXPECT_EQ(named.joinIntoString(" "), links.joinIntoString(" "));
}
