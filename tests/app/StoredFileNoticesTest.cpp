// The notices about stored files over a component: each held file once, however it was learnt of
// (a hold made before the notices started and told to their listener too, a hold met again), one
// after the other as OK is pressed; a notice dismissed is not shown again in the process, one not
// dismissed comes back with the next notices (an editor closed and opened again); and each says
// what becomes of the session's settings, as the hold found it.

#include "app/editor/StoredFileNotices.h"
#include "common/LocaleManager.h"
#include "common/StoredFile.h"
#include "tests/app/NoticeSteps.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
    return message.replace("\n/", "/").contains(file.getFullPathName() + "\n")
           || message.replace("\n/", "/").endsWith(file.getFullPathName());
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
    auto message = StoredFileNotices::heldFileMessage(hold, nullptr);
    EXPECT_TRUE(names(message, hold.beside)) << message;
    EXPECT_TRUE(message.contains("64 MB")) << message;

    hold.beside = juce::File();
    hold.nowhere = StoredFile::Nowhere::folderOfAnotherUser;
    message = StoredFileNotices::heldFileMessage(hold, nullptr);
    EXPECT_TRUE(names(message, hold.file.getParentDirectory())) << message;
    EXPECT_TRUE(message.contains(text("stored_file_foreign_folder_message")
                                     .fromFirstOccurrenceOf("{file} ", false, false)
                                     .upToFirstOccurrenceOf("{folder}", false, false)
                                     .trim()))
        << message;
    EXPECT_FALSE(message.contains(".session")) << message;

    hold.nowhere = StoredFile::Nowhere::taken;
    message = StoredFileNotices::heldFileMessage(hold, nullptr);
    EXPECT_TRUE(message.contains(sentenceOf("standalone_state_unreadable_nowhere_message"))) << message;

    // A folder: the folder itself is named, and what is true of it.
    hold.kind = StoredFile::Kind::folder;
    hold.file = folder.getChildFile("state");
    for (const auto& [nowhere, key] :
         {std::pair{StoredFile::Nowhere::folderOfAnotherUser, "stored_file_folder_foreign_message"},
          std::pair{StoredFile::Nowhere::folderRefuses, "stored_file_folder_refuses_message"}})
    {
        hold.nowhere = nowhere;
        message = StoredFileNotices::heldFileMessage(hold, nullptr);
        EXPECT_TRUE(names(message, hold.file)) << message;
        EXPECT_FALSE(names(message, folder)) << message;
        EXPECT_TRUE(message.contains(text(key).upToFirstOccurrenceOf("{folder}", false, false).trim())) << message;
        EXPECT_TRUE(message.contains(sentenceOf(key))) << message;
    }
    hold.file = folder.getChildFile("state/plugin_state.bin");
    hold.nowhere = StoredFile::Nowhere::taken;

    hold.kind = StoredFile::Kind::item;
    message = StoredFileNotices::heldFileMessage(hold, nullptr);
    EXPECT_TRUE(message.contains(sentenceOf("stored_file_item_message"))) << message;
    hold.kind = StoredFile::Kind::cache;
    message = StoredFileNotices::heldFileMessage(hold, nullptr);
    EXPECT_TRUE(names(message, hold.file)) << message;
    for (const auto kind :
         {StoredFile::Kind::settings, StoredFile::Kind::item, StoredFile::Kind::cache, StoredFile::Kind::folder})
    {
        hold.kind = kind;
        EXPECT_FALSE(StoredFileNotices::heldFileMessage(hold, nullptr).contains("{")) << static_cast<int>(kind);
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
        const auto message = StoredFileNotices::heldFileMessage(hold, notice.get());
        EXPECT_FALSE(message.contains("\n\n")) << message;
        EXPECT_TRUE(names(message, within)) << message;
        juce::StringArray lines;
        lines.addLines(message);
        if (within == juce::File("/"))
            EXPECT_TRUE(lines.contains("/")) << message;
    }
}

TEST_F(StoredFileNoticesTest, AFolderOfAnotherUserThatAHeldFilesNoticeNamesIsNotToldAgainOnItsOwn)
{
    // A settings folder another user's, where a write failed; then a file in it that cannot be read.
    const auto state = folder.getChildFile("state");
    ASSERT_TRUE(state.createDirectory().wasOk());
    ASSERT_EQ(::chown(state.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    StoredFile::checkFolders({state});
    StoredFile::writeFailed(state.getChildFile("window_state.xml"));
    const auto held = StoredFile::holdOf(state);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->nowhere, StoredFile::Nowhere::folderOfAnotherUser);
    const auto file = state.getChildFile("plugin_state.bin");
    ASSERT_TRUE(file.createDirectory().wasOk());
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
