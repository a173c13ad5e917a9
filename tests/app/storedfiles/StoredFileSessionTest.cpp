// A stored file the program may not read, through a whole session of the standalone window: for
// the processor state, the window, the audio device and the player queue, a file of another owner
// with mode 0600 and a folder in its place are each left untouched, byte for byte, by a start, a
// change and a quit; the window tells the listener which file, why, and where the session's
// settings go; and they are there (and are read back at the next start). A folder of the settings
// in which nothing can be saved although every file in it reads well (another user's, as a start
// with sudo leaves it, or the listener's own made read-only, or one that stops taking writes
// during the session) is told once, and every file in it stays as it was. The threads of this
// executable cannot read past permissions nor write in another's folder
// (tests/support/ReadOverride.h).

#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "processor/migration/MigrationFileStore.h"
#include "processor/player/PlayerController.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/NoticeSteps.h"
#include "tests/app/storedfiles/HostileStoredFiles.h"
#include "tests/app/storedfiles/StoredFileFixture.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/support/AnotherOwner.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReadOverride.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace tessaly::test;
using storedfiles::Hostile;
using storedfiles::Standing;

namespace
{
/** Before any test (and any thread): this process's threads lose the power to read past
    permissions. */
class WithoutReadOverride : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(setReadOverride(false)); }
};
[[maybe_unused]] const auto* const withoutReadOverride = ::testing::AddGlobalTestEnvironment(new WithoutReadOverride);

class StoredFileSession : public storedfiles::StoredFileFixture
{
protected:
    void SetUp() override
    {
        StoredFileFixture::SetUp();
        ASSERT_TRUE(CustomStandalonePluginHolder::getStateFolder().createDirectory().wasOk());
    }

    std::unique_ptr<CustomStandaloneFilterWindow> makeWindow()
    {
        return std::make_unique<CustomStandaloneFilterWindow>("Tessaly", juce::Colours::darkgrey,
                                                              simulatedOptions(manualDevice()), [] {});
    }

    /** Puts the form in place of the file, with bytes of its own (ASSERT_NO_FATAL_FAILURE: a
        form that cannot be put ends the test). */
    static void put(const juce::File& file, Hostile form)
    {
        ASSERT_TRUE(storedfiles::put(file, form, "VC2! settings of another start"));
        if (form == Hostile::otherOwners)
        {
            juce::MemoryBlock read;
            ASSERT_FALSE(RegularFile::readData(file, 1024, read)) << "this thread could still read it";
        }
    }

    /** The notices of a start, each read and then dismissed with OK, until none follows. */
    static juce::StringArray dismissEveryNotice(CustomStandaloneFilterWindow& window)
    {
        return tessaly::test::dismissEveryNotice([&window] { return window.getStateResetNotice(); });
    }

    /** The notice now showing names the file by what it holds, the reason and the file beside
        it, and ends with the command that mends it. */
    static void expectHeldNotice(CustomStandaloneFilterWindow& window, const juce::File& file, Hostile form)
    {
        ASSERT_TRUE(pumpUntil([&] { return window.getStateResetNotice() != nullptr; }));
        auto* notice = window.getStateResetNotice();
        EXPECT_TRUE(notice->isShowing());
        static const std::map<juce::String, juce::String> titles{
            {"plugin_state.bin", "Settings file not read"},
            {"window_state.xml", "Window position not read"},
            {"audio_device_state.xml", "Audio device settings not read"},
            {"player_queue.json", "Player queue not read"},
        };
        ASSERT_TRUE(titles.count(file.getFileName()) > 0) << file.getFileName();
        EXPECT_EQ(notice->getTitle(), titles.at(file.getFileName()));
        // Another user's file is given back with the whole corvane folder, as a start with sudo
        // leaves it; a folder in its place is moved aside whole.
        const auto corvane = PathConstants::getSharedDirectory().getParentDirectory();
        const auto mend = form == Hostile::otherOwners
                              ? "sudo chown -R \"$USER\" \"" + corvane.getFullPathName() + "\""
                              : "mv -n \"" + file.getFullPathName() + "\" \"" + file.getFullPathName() + ".moved\"";
        EXPECT_TRUE(notice->getMessage().endsWith("\n" + text("stored_file_mend") + "\n" + mend))
            << notice->getMessage();
        const auto message = notice->getMessage().removeCharacters("\n");
        EXPECT_TRUE(message.contains(file.getFullPathName())) << message;
        EXPECT_TRUE(message.contains(
            text(form == Hostile::folder ? "stored_file_reason_folder" : "stored_file_reason_permission")))
            << message;
        EXPECT_TRUE(message.contains(StoredFile::besideOf(file).getFullPathName())) << message;
        EXPECT_FALSE(message.contains("{")) << message;
    }

    /** A track in the listener's music folder. */
    juce::File aSong(const char* name)
    {
        const auto music = home.home.getChildFile("Music/songs");
        EXPECT_TRUE(music.createDirectory().wasOk());
        const auto song = music.getChildFile(name);
        EXPECT_TRUE(song.replaceWithText("x"));
        return song;
    }

    /** A player as the processor's, whose saves are driven by the test. */
    static PlayerController::Options playerOptions()
    {
        PlayerController::Options options;
        options.runTimer = false;
        return options;
    }

    static float macroKnob(CustomStandaloneFilterWindow& window)
    {
        auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(window.pluginHolder->getProcessor());
        return onyr != nullptr ? onyr->getMainTree().getParameter("macro_knob_0")->getValue() : -1.0f;
    }

    static void setMacroKnob(CustomStandaloneFilterWindow& window, float value)
    {
        auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(window.pluginHolder->getProcessor());
        ASSERT_NE(onyr, nullptr);
        onyr->getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(value);
    }

    /** The names of everything in the folder, hidden entries too. */
    static juce::StringArray entriesOf(const juce::File& folder)
    {
        const ScopedReadOverride look;
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        names.sort(false);
        return names;
    }

    /** What stands in the folder, entry by entry, to compare before and after a session. */
    static std::vector<Standing> standingIn(const juce::File& folder, const juce::StringArray& names)
    {
        std::vector<Standing> standing;
        for (const auto& name : names)
            standing.push_back(Standing::of(folder.getChildFile(name)));
        return standing;
    }

    /** The sentence of a folder notice's text before the folder. */
    /** The folder notice's sentence after what is not kept, up to the folder. */
    static juce::String folderSentence(const char* key)
    {
        return text(key)
            .upToFirstOccurrenceOf("{folder}", false, false)
            .fromFirstOccurrenceOf("{kept}", false, false)
            .trim();
    }

    /** A change, failed saves, a language change and a quit, after the notices of the start were
        dismissed: none comes again. */
    static void changeSaveAndQuit(std::unique_ptr<CustomStandaloneFilterWindow>& window)
    {
        setMacroKnob(*window, 0.9f);
        window->setTopLeftPosition(310, 170);
        for (int save = 0; save < 3; ++save)
        {
            setMacroKnob(*window, 0.9f - 0.1f * static_cast<float>(save));
            window->pluginHolder->saveStateIfChanged();
        }
        LocaleManager::getInstance().loadLocale("fr");
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(300);
        EXPECT_EQ(window->getStateResetNotice(), nullptr) << "a failed save was told again";
        EXPECT_EQ(window->getStoredFileNotices().waiting(), 0);
        window->closeButtonPressed();
        window.reset();
    }
};

/** One stored file through its session: its path, the change a listener makes, and what the
    file beside it holds afterwards. */
struct Scenario
{
    const char* name;
    juce::File (*file)();
    std::function<void(CustomStandaloneFilterWindow&)> change;
    std::function<void(const juce::File& beside, CustomStandaloneFilterWindow* next)> holdsTheChange;
};
} // namespace

TEST_F(StoredFileSession, AFileItMayNotReadOrAFolderInItsPlaceIsLeftAsItIsAndTheSessionGoesBeside)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const float changedKnob = 0.83f;
    const Scenario scenarios[] = {
        {"plugin_state.bin", &CustomStandalonePluginHolder::getPluginStateFile,
         [&](CustomStandaloneFilterWindow& window) {
             auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(window.pluginHolder->getProcessor());
             ASSERT_NE(onyr, nullptr);
             onyr->getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(changedKnob);
         },
         [&](const juce::File& beside, CustomStandaloneFilterWindow* next) {
             EXPECT_GT(beside.getSize(), 0);
             ASSERT_NE(next, nullptr);
             EXPECT_NEAR(macroKnob(*next), changedKnob, 1e-6) << "the next start goes on from there";
         }},
        {"window_state.xml", &CustomStandalonePluginHolder::getWindowStateFile,
         [](CustomStandaloneFilterWindow& window) { window.setTopLeftPosition(151, 67); },
         [](const juce::File& beside, CustomStandaloneFilterWindow*) {
             const auto xml = juce::parseXML(beside);
             ASSERT_NE(xml, nullptr);
             EXPECT_TRUE(xml->hasTagName("WindowState"));
             EXPECT_TRUE(xml->hasAttribute("windowX") && xml->hasAttribute("windowY"));
         }},
        {"audio_device_state.xml", &CustomStandalonePluginHolder::getAudioDeviceStateFile,
         [](CustomStandaloneFilterWindow& window) {
             auto& devices = window.pluginHolder->deviceManager;
             auto setup = devices.getAudioDeviceSetup();
             setup.bufferSize = 128;
             ASSERT_TRUE(devices.setAudioDeviceSetup(setup, true).isEmpty());
         },
         [](const juce::File& beside, CustomStandaloneFilterWindow*) {
             const auto xml = juce::parseXML(beside);
             ASSERT_NE(xml, nullptr);
             EXPECT_TRUE(xml->hasTagName("DEVICESETUP"));
             EXPECT_EQ(xml->getIntAttribute("audioDeviceBufferSize"), 128);
             EXPECT_TRUE(xml->hasAttribute("shouldMuteInput"));
         }},
    };

    for (const auto form : {Hostile::otherOwners, Hostile::folder})
        for (const auto& scenario : scenarios)
        {
            SCOPED_TRACE(std::string(scenario.name) + ", " + storedfiles::nameOf(form));
            StoredFile::forgetHolds();
            const auto file = scenario.file();
            const auto beside = StoredFile::besideOf(file);
            ASSERT_TRUE(takeBackEverythingWithin(file.getParentDirectory()));
            ASSERT_TRUE(file.getParentDirectory().deleteRecursively());
            ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
            ASSERT_NO_FATAL_FAILURE(put(file, form));
            const auto before = Standing::of(file);

            // A start, a change, a quit: every file a notice names is there afterwards.
            auto window = makeWindow();
            ASSERT_NO_FATAL_FAILURE(expectHeldNotice(*window, file, form));
            const auto claimed = pathsNamedIn(window->getStateResetNotice()->getMessage());
            scenario.change(*window);
            window->closeButtonPressed();
            window.reset();
            EXPECT_TRUE(Standing::of(file) == before) << "the file was changed";
            for (const auto& path : claimed)
                EXPECT_TRUE(juce::File(path).exists()) << path << " was named, and is not there";

            // The next start: the file is still left as it is, said again, and the session's
            // settings are where the notice said.
            StoredFile::forgetHolds();
            auto next = makeWindow();
            ASSERT_NO_FATAL_FAILURE(expectHeldNotice(*next, file, form));
            scenario.holdsTheChange(beside, next.get());
            next.reset();
            EXPECT_TRUE(Standing::of(file) == before) << "the file was changed at the second start";
        }
}

// Another document in place of a stored file whose copy cannot be kept (the disk takes small
// writes, not the copy): the file is left as it is, told at each start, and the next start goes
// on from the session kept beside it, as it does beside a file it may not read.
TEST_F(StoredFileSession, AFileWhoseCopyCannotBeKeptIsLeftAsItIsAndTheNextStartGoesOnFromBesideIt)
{
    const float changedKnob = 0.83f;
    const juce::String thesis = "<thesis>" + juce::String::repeatedString("chapter ", 16384) + "</thesis>";
    const Scenario scenarios[] = {
        {"plugin_state.bin", &CustomStandalonePluginHolder::getPluginStateFile,
         [&](CustomStandaloneFilterWindow& window) { setMacroKnob(window, changedKnob); },
         [&](const juce::File&, CustomStandaloneFilterWindow* next) {
             EXPECT_NEAR(macroKnob(*next), changedKnob, 1e-6) << "the next start goes on from there";
         }},
        {"window_state.xml", &CustomStandalonePluginHolder::getWindowStateFile,
         [](CustomStandaloneFilterWindow& window) { window.setTopLeftPosition(151, 67); },
         [](const juce::File&, CustomStandaloneFilterWindow* next) {
             EXPECT_EQ(next->getPosition(), juce::Point<int>(151, 67)) << "the next start goes on from there";
         }},
    };
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        const auto file = scenario.file();
        ASSERT_TRUE(file.getParentDirectory().deleteRecursively());
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(file.replaceWithText(thesis));
        const ScopedFileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.active);
        for (int start = 1; start <= 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            StoredFile::forgetHolds(); // a new process
            auto window = makeWindow();
            const auto told = dismissEveryNotice(*window);
            ASSERT_EQ(told.size(), 1) << told.joinIntoString("\n----\n");
            EXPECT_TRUE(told[0].removeCharacters("\n").contains(StoredFile::besideOf(file).getFullPathName()))
                << told[0];
            if (start == 2)
                scenario.holdsTheChange(StoredFile::besideOf(file), window.get());
            scenario.change(*window);
            window->closeButtonPressed();
            window.reset();
            EXPECT_EQ(file.loadFileAsString(), thesis);
        }
    }
    {
        SCOPED_TRACE("player_queue.json");
        const auto song = aSong("a.mp3");
        const auto file = PathConstants::getProductDirectory().getChildFile("state/player_queue.json");
        ASSERT_TRUE(file.replaceWithText(thesis));
        const ScopedFileSizeLimit full(64 * 1024);
        for (int start = 1; start <= 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            StoredFile::forgetHolds();
            auto controller = std::make_unique<PlayerController>(playerOptions());
            ASSERT_TRUE(StoredFile::holdOf(file).has_value());
            if (start == 1)
                controller->enqueue(song);
            else
                EXPECT_EQ(controller->getQueueSize(), 1) << "the next start goes on from there";
            controller.reset();
            EXPECT_EQ(file.loadFileAsString(), thesis);
        }
    }
}

TEST_F(StoredFileSession, TheQueueOfAPlayerThatMayNotReadItsFileGoesBesideItAndTheWindowSaysSo)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto song = aSong("a.mp3");
    const auto options = playerOptions();
    const auto file = PathConstants::getProductDirectory().getChildFile("state/player_queue.json");
    for (const auto form : {Hostile::otherOwners, Hostile::folder})
    {
        SCOPED_TRACE(storedfiles::nameOf(form));
        ASSERT_TRUE(takeBackEverythingWithin(file) && file.deleteRecursively());
        ASSERT_TRUE(StoredFile::besideOf(file).deleteFile());
        StoredFile::forgetHolds();
        auto window = makeWindow();
        ASSERT_NO_FATAL_FAILURE(put(file, form));
        const auto before = Standing::of(file);

        // The player starts (as the processor's does, within the start), a track is queued, and
        // the player and the window go.
        auto controller = std::make_unique<PlayerController>(options);
        ASSERT_EQ(controller->getStateFile(), file);
        ASSERT_NO_FATAL_FAILURE(expectHeldNotice(*window, file, form));
        controller->enqueue(song);
        controller.reset();
        window.reset();

        EXPECT_TRUE(Standing::of(file) == before) << "the file was changed";
        const auto beside = juce::JSON::parse(StoredFile::besideOf(file).loadFileAsString());
        ASSERT_TRUE(beside["queue"].isArray());
        ASSERT_EQ(beside["queue"].size(), 1);
        EXPECT_EQ(beside["queue"][0]["path"].toString(), song.getFullPathName());
    }
}

TEST_F(StoredFileSession, ADamagedQueueIsKeptAsideAndToldOnceWhereItsCopyIs)
{
    const auto options = playerOptions();
    const auto file = PathConstants::getProductDirectory().getChildFile("state/player_queue.json");
    const juce::String queue = R"({"queue": [{"path": "/home/listener/Music/a.flac"}], "currentIndex": 0})";
    for (const auto form : {Hostile::cutInHalf, Hostile::randomBytes})
    {
        SCOPED_TRACE(storedfiles::nameOf(form));
        StoredFile::forgetHolds();
        for (const auto& old : file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "player_queue*"))
            ASSERT_TRUE(old.deleteFile());
        ASSERT_TRUE(storedfiles::put(file, form, queue));
        juce::MemoryBlock damaged;
        ASSERT_TRUE(file.loadFileAsData(damaged));

        // The player starts within the start (the processor's), before the window's notices do;
        // a second player of the same process meets the same file and is not told again.
        auto controller = std::make_unique<PlayerController>(options);
        EXPECT_TRUE(controller->getQueue().empty());
        auto window = makeWindow();
        auto again = std::make_unique<PlayerController>(options);
        const auto messages = dismissEveryNotice(*window);
        ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n----\n");
        const auto copy = file.getSiblingFile("player_queue.json.unreadable");
        EXPECT_EQ(pathsNamedIn(messages[0]), juce::StringArray(copy.getFullPathName())) << messages[0];
        EXPECT_TRUE(messages[0].removeCharacters("\n").startsWith(
            text("player_queue_reset_message").upToFirstOccurrenceOf("{path}", false, false).trim()))
            << messages[0];
        juce::MemoryBlock kept;
        ASSERT_TRUE(copy.loadFileAsData(kept));
        EXPECT_TRUE(kept == damaged) << "the original is kept aside, byte for byte";
        again.reset();
        controller.reset();
        window.reset();
    }
}

namespace
{
/** The titles and messages of the notices a start shows, each dismissed with OK. */
juce::StringArray noticesOfAStart(CustomStandaloneFilterWindow& window)
{
    juce::StringArray told;
    while (pumpUntil([&] { return window.getStateResetNotice() != nullptr; }, 1500))
    {
        auto* notice = window.getStateResetNotice();
        told.add(notice->getTitle() + "\n" + notice->getMessage());
        notice->getOkButton().triggerClick();
        pumpUntil([&] { return window.getStateResetNotice() != notice; }, 1000);
    }
    return told;
}

/** A device file as the holder writes one: the simulated device at 96 kHz with 256 samples, the
    input unmuted. */
juce::String storedDeviceSetup()
{
    juce::XmlElement xml("DEVICESETUP");
    xml.setAttribute("deviceType", "Simulated");
    xml.setAttribute("audioOutputDeviceName", "Simulated Device");
    xml.setAttribute("audioInputDeviceName", "Simulated Device");
    xml.setAttribute("audioDeviceRate", 96000.0);
    xml.setAttribute("audioDeviceBufferSize", 256);
    xml.setAttribute("shouldMuteInput", 0);
    return xml.toString();
}
} // namespace

/** Each stored file as a session wrote it, then cut in half or random bytes in its place; three
    starts after: the first keeps its bytes aside and tells where, once; the file that takes its
    place reads well, so the next two tell nothing. */
class DamagedStoredFile : public StoredFileSession, public ::testing::WithParamInterface<Hostile>
{};

INSTANTIATE_TEST_SUITE_P(CutInHalfOrRandomBytes, DamagedStoredFile,
                         ::testing::Values(Hostile::cutInHalf, Hostile::randomBytes), [](const auto& info) {
                             return info.param == Hostile::cutInHalf ? "CutInHalf" : "RandomBytes";
                         });

TEST_P(DamagedStoredFile, IsSetAsideOnceAndToldOnceOverThreeStarts)
{
    const auto form = GetParam();
    const auto song = aSong("a.flac");
    const auto player = playerOptions();
    struct Case
    {
        const char* name;
        juce::File file;
        const char* cutTexts; // the notice's texts for the file cut in half
        const char* randomTexts;
    };
    const auto state = CustomStandalonePluginHolder::getStateFolder();
    const Case cases[] = {
        {"plugin_state.bin", CustomStandalonePluginHolder::getPluginStateFile(), StoredFileNotices::stateResetTexts,
         StoredFileNotices::stateResetTexts},
        {"window_state.xml", CustomStandalonePluginHolder::getWindowStateFile(),
         CustomStandalonePluginHolder::windowResetTexts, CustomStandalonePluginHolder::windowResetTexts},
        // Cut in half, the device's name still stands whole: that much is kept.
        {"audio_device_state.xml", CustomStandalonePluginHolder::getAudioDeviceStateFile(),
         CustomStandalonePluginHolder::devicePartlyResetTexts, CustomStandalonePluginHolder::deviceResetTexts},
        {"player_queue.json", state.getChildFile("player_queue.json"), PlayerController::queueResetTexts,
         PlayerController::queueResetTexts},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(state.deleteRecursively() && state.createDirectory().wasOk());
        StoredFile::forgetHolds();
        // A session that writes every file.
        {
            auto first = makeWindow();
            setMacroKnob(*first, 0.3f);
            PlayerController controller(player);
            controller.enqueue(song);
            controller.flushSave();
            first->closeButtonPressed();
        }
        ASSERT_TRUE(c.file.getFileName() != "audio_device_state.xml" || c.file.replaceWithText(storedDeviceSetup()));
        ASSERT_TRUE(c.file.existsAsFile());
        ASSERT_TRUE(storedfiles::put(c.file, form, c.file.loadFileAsString()));
        juce::MemoryBlock damaged;
        ASSERT_TRUE(c.file.loadFileAsData(damaged));

        const auto* texts = form == Hostile::cutInHalf ? c.cutTexts : c.randomTexts;
        const auto copy = c.file.getSiblingFile(c.file.getFileName() + ".unreadable");
        for (int start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            StoredFile::forgetHolds(); // a new process
            auto window = makeWindow();
            PlayerController controller(player);
            const auto told = noticesOfAStart(*window);
            if (start == 1)
            {
                ASSERT_EQ(told.size(), 1) << told.joinIntoString("\n----\n");
                const auto title = told[0].upToFirstOccurrenceOf("\n", false, false);
                const auto message = told[0].fromFirstOccurrenceOf("\n", false, false);
                EXPECT_EQ(title, text((juce::String(texts) + "_title").toRawUTF8()));
                EXPECT_TRUE(message.removeCharacters("\n").startsWith(
                    text((juce::String(texts) + "_message").toRawUTF8()).upToFirstOccurrenceOf("{", false, false)))
                    << message;
                EXPECT_EQ(pathsNamedIn(message), juce::StringArray(copy.getFullPathName())) << message;
                EXPECT_FALSE(message.contains("{")) << message;
            }
            else
                EXPECT_TRUE(told.isEmpty()) << told.joinIntoString("\n----\n");
            window->closeButtonPressed();
            window.reset();
        }
        juce::MemoryBlock kept;
        ASSERT_TRUE(copy.loadFileAsData(kept));
        EXPECT_TRUE(kept == damaged) << "the damaged file is kept aside, byte for byte";
        EXPECT_EQ(state.getNumberOfChildFiles(juce::File::findFiles, "*.unreadable"), 1) << "one copy, kept once";
        juce::MemoryBlock now;
        ASSERT_TRUE(c.file.loadFileAsData(now));
        EXPECT_FALSE(now == damaged) << "the damaged file was left in place";
    }
}

// The listener's own XML document where a stored XML file belongs, as a link to it (its name ends
// as the stored file's does) or a copy of it: never read as the program's file, never written
// over nor through. Over three starts the first tells once where its bytes were kept; the document
// stays byte for byte, and the file the program writes takes the link's place.
TEST_F(StoredFileSession, AnotherDocumentInPlaceOfAStoredXmlFileIsToldOnceAndNeverWrittenOver)
{
    const auto thesis =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Documents/thesis.xml");
    const juce::String chapter = "<thesis>chapter one</thesis>";
    struct Case
    {
        const char* name;
        juce::File file;
        const char* texts;
        bool asLink;
    };
    const auto state = CustomStandalonePluginHolder::getStateFolder();
    const auto window = CustomStandalonePluginHolder::getWindowStateFile();
    const auto device = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    const Case cases[] = {
        {"window_state.xml, a link", window, CustomStandalonePluginHolder::windowResetTexts, true},
        {"window_state.xml, a copy", window, CustomStandalonePluginHolder::windowResetTexts, false},
        {"audio_device_state.xml, a link", device, CustomStandalonePluginHolder::deviceResetTexts, true},
        {"audio_device_state.xml, a copy", device, CustomStandalonePluginHolder::deviceResetTexts, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(state.deleteRecursively() && state.createDirectory().wasOk());
        ASSERT_TRUE(thesis.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(thesis.replaceWithText(chapter));
        if (c.asLink)
        {
            ASSERT_EQ(::symlink(thesis.getFullPathName().toRawUTF8(), c.file.getFullPathName().toRawUTF8()), 0);
        }
        else
            ASSERT_TRUE(c.file.replaceWithText(chapter));
        const auto copy = c.file.getSiblingFile(c.file.getFileName() + ".unreadable");
        for (int start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            StoredFile::forgetHolds(); // a new process
            auto session = makeWindow();
            const auto told = noticesOfAStart(*session);
            if (start == 1)
            {
                ASSERT_EQ(told.size(), 1) << told.joinIntoString("\n----\n");
                EXPECT_EQ(told[0].upToFirstOccurrenceOf("\n", false, false),
                          text((juce::String(c.texts) + "_title").toRawUTF8()));
                EXPECT_EQ(pathsNamedIn(told[0]), juce::StringArray(copy.getFullPathName())) << told[0];
            }
            else
                EXPECT_TRUE(told.isEmpty()) << told.joinIntoString("\n----\n");
            session->closeButtonPressed();
            session.reset();
            EXPECT_EQ(thesis.loadFileAsString(), chapter);
        }
        EXPECT_EQ(copy.loadFileAsString(), chapter);
        EXPECT_FALSE(c.file.isSymbolicLink());
        EXPECT_NE(c.file.loadFileAsString(), chapter);
        ASSERT_TRUE(thesis.deleteFile());
    }
}

TEST_F(StoredFileSession, ADamagedDeviceFileKeepsWhatItStillHoldsWholeAndSaysWhatNowPlays)
{
    // The device file cut at three places: after the buffer's size, inside the rate, and before
    // anything naming a device.
    const auto file = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    const auto whole = storedDeviceSetup();
    struct Case
    {
        const char* name;
        int cutAt;
        double rate;
        int buffer;
        const char* texts;
    };
    const auto after = [&](const char* text) { return whole.indexOf(text) + (int) std::strlen(text); };
    const Case cases[] = {
        {"after the buffer", after("audioDeviceBufferSize=\"256\""), 96000.0, 256,
         CustomStandalonePluginHolder::devicePartlyResetTexts},
        {"inside the rate", after("audioDeviceRate=\"96"), 48000.0, 512,
         CustomStandalonePluginHolder::devicePartlyResetTexts},
        {"before the device", after("deviceType=\"Sim"), 48000.0, 512, CustomStandalonePluginHolder::deviceResetTexts},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredFile::forgetHolds();
        for (const auto& old : file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "audio_device*"))
            ASSERT_TRUE(old.deleteFile());
        ASSERT_TRUE(file.replaceWithText(whole.substring(0, c.cutAt)));

        auto window = makeWindow();
        auto* device = window->pluginHolder->deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getCurrentSampleRate(), c.rate);
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), c.buffer);
        const auto told = noticesOfAStart(*window);
        ASSERT_EQ(told.size(), 1) << told.joinIntoString("\n----\n");
        EXPECT_TRUE(told[0].startsWith(text((juce::String(c.texts) + "_title").toRawUTF8()))) << told[0];
        const auto message = told[0].removeCharacters("\n");
        for (const auto& now : {juce::String("\"Simulated Device\""), juce::String(juce::roundToInt(c.rate)) + " Hz",
                                juce::String(c.buffer) + " samples"})
            EXPECT_TRUE(message.contains(now)) << now << " is not named: " << message;
        window.reset();

        // What now plays is what the file holds, for the next start.
        const auto xml = juce::parseXML(file);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getStringAttribute("audioOutputDeviceName"), "Simulated Device");
        EXPECT_EQ(xml->getDoubleAttribute("audioDeviceRate"), c.rate);
        EXPECT_EQ(xml->getIntAttribute("audioDeviceBufferSize", 512), c.buffer);
    }
}

TEST_F(StoredFileSession, BesideAHeldQueueOrDeviceFileStandTheSessionsValuesWithoutAnyChange)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto player = playerOptions();
    const auto queue = CustomStandalonePluginHolder::getStateFolder().getChildFile("player_queue.json");
    const auto device = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    ASSERT_NO_FATAL_FAILURE(put(queue, Hostile::otherOwners));
    ASSERT_NO_FATAL_FAILURE(put(device, Hostile::otherOwners));
    const auto queueBefore = Standing::of(queue), deviceBefore = Standing::of(device);

    // A start and a quit, with nothing changed.
    {
        auto window = makeWindow();
        PlayerController controller(player);
        EXPECT_EQ(noticesOfAStart(*window).size(), 2);
        window->closeButtonPressed();
    }
    EXPECT_TRUE(Standing::of(queue) == queueBefore && Standing::of(device) == deviceBefore);
    const auto queueSession = juce::JSON::parse(StoredFile::besideOf(queue).loadFileAsString());
    EXPECT_TRUE(queueSession["queue"].isArray()) << StoredFile::besideOf(queue).loadFileAsString();
    const auto deviceSession = juce::parseXML(StoredFile::besideOf(device));
    ASSERT_NE(deviceSession, nullptr) << StoredFile::besideOf(device).loadFileAsString();
    EXPECT_TRUE(deviceSession->hasTagName("DEVICESETUP"));
    EXPECT_EQ(deviceSession->getStringAttribute("audioOutputDeviceName"), "Simulated Device");
    EXPECT_TRUE(deviceSession->hasAttribute("shouldMuteInput"));
}

TEST_F(StoredFileSession, WhenNothingBesideCanBeWrittenTheNoticeSaysTheSettingsWillNotBeKept)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto file = CustomStandalonePluginHolder::getPluginStateFile();
    ASSERT_NO_FATAL_FAILURE(put(file, Hostile::otherOwners));
    const auto beside = StoredFile::besideOf(file);
    ASSERT_TRUE(beside.createDirectory().wasOk());
    const auto before = Standing::of(file);

    auto window = makeWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() != nullptr; }));
    const auto message = window->getStateResetNotice()->getMessage().removeCharacters("\n");
    EXPECT_TRUE(message.contains(text("stored_file_reason_permission"))) << message;
    EXPECT_TRUE(message.contains(file.getFullPathName())) << message;
    EXPECT_FALSE(message.contains(beside.getFullPathName())) << message;
    EXPECT_TRUE(message.contains("will not be kept")) << message;
    auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(window->pluginHolder->getProcessor());
    ASSERT_NE(onyr, nullptr);
    onyr->getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(0.77f);
    window.reset();

    EXPECT_TRUE(Standing::of(file) == before);
    EXPECT_TRUE(beside.isDirectory());
    EXPECT_EQ(beside.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "nothing went into it";
}

TEST_F(StoredFileSession, AStateFolderOfAnotherUserGivesOneNoticePerFileThatSaysTheChangesCannotBeKept)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // What a start with sudo leaves: the state folder and its files another user's.
    const auto folder = CustomStandalonePluginHolder::getStateFolder();
    const juce::File files[] = {CustomStandalonePluginHolder::getPluginStateFile(),
                                CustomStandalonePluginHolder::getWindowStateFile(),
                                CustomStandalonePluginHolder::getAudioDeviceStateFile()};
    std::vector<Standing> before;
    for (const auto& file : files)
    {
        ASSERT_NO_FATAL_FAILURE(put(file, Hostile::otherOwners));
        before.push_back(Standing::of(file));
    }
    ASSERT_TRUE(storedfiles::giveToAnotherOwner(folder, 0755));
    ASSERT_FALSE(folder.getChildFile("probe").create().wasOk()) << "this thread could still write there";

    auto window = makeWindow();
    auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(window->pluginHolder->getProcessor());
    ASSERT_NE(onyr, nullptr);
    onyr->getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(0.61f);
    window->setTopLeftPosition(140, 90);
    LocaleManager::getInstance().loadLocale("fr");
    LocaleManager::getInstance().loadLocale("en");
    const auto messages = dismissEveryNotice(*window);
    window->closeButtonPressed();
    window.reset();

    ASSERT_EQ(messages.size(), 3) << messages.joinIntoString("\n----\n");
    const auto sentence = text("stored_file_foreign_folder_message")
                              .fromFirstOccurrenceOf("{file} ", false, false)
                              .upToFirstOccurrenceOf("{folder}", false, false)
                              .trim();
    for (const auto& file : files)
    {
        int naming = 0;
        for (const auto& message : messages)
            naming += pathsNamedIn(message).contains(file.getFullPathName()) ? 1 : 0;
        EXPECT_EQ(naming, 1) << file.getFileName() << " is told of once";
    }
    for (const auto& message : messages)
    {
        EXPECT_TRUE(message.contains(sentence)) << message;
        EXPECT_TRUE(pathsNamedIn(message).contains(folder.getFullPathName())) << message;
        EXPECT_TRUE(message.contains(text("stored_file_reason_permission"))) << message;
        EXPECT_FALSE(message.contains(".session")) << message;
        for (const auto& path : pathsNamedIn(message))
            EXPECT_TRUE(juce::File(path).exists()) << path << " was named, and is not there after the quit";
    }

    // Nothing was kept anywhere, nor claimed to be; the files are as they were.
    {
        const ScopedReadOverride look;
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 3);
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3) << "no probe left behind";
    }
    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_TRUE(Standing::of(files[i]) == before[i]) << files[i].getFileName() << " was changed";
}

TEST_F(StoredFileSession, FourHeldFilesGiveFourNoticesEachOnce)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto proTips = PathConstants::getProductDirectory().getChildFile("state/pro_tips.json");
    const std::pair<juce::File, Hostile> held[] = {
        {CustomStandalonePluginHolder::getPluginStateFile(), Hostile::otherOwners},
        {CustomStandalonePluginHolder::getWindowStateFile(), Hostile::folder},
        {CustomStandalonePluginHolder::getAudioDeviceStateFile(), Hostile::fifo},
        {proTips, Hostile::folder}};
    for (const auto& [file, form] : held)
        ASSERT_NO_FATAL_FAILURE(put(file, form));

    auto window = makeWindow();
    const auto messages = dismissEveryNotice(*window);
    pumpFor(300); // nothing more comes
    EXPECT_EQ(window->getStateResetNotice(), nullptr);
    EXPECT_EQ(window->getStoredFileNotices().waiting(), 0);

    ASSERT_EQ(messages.size(), 4) << messages.joinIntoString("\n----\n");
    for (const auto& [file, form] : held)
    {
        int naming = 0;
        for (const auto& message : messages)
            naming += pathsNamedIn(message).contains(file.getFullPathName()) ? 1 : 0;
        EXPECT_EQ(naming, 1) << file.getFullPathName();
    }
    window.reset();
}

TEST_F(StoredFileSession, AStateFolderOfAnotherUserWithReadableFilesIsToldOnceAndItsFilesStayAsTheyWere)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // A first session leaves its files.
    {
        auto first = makeWindow();
        setMacroKnob(*first, 0.3f);
        first->closeButtonPressed();
    }
    // What a start with sudo leaves: the folder and its files another user's, the files readable.
    const auto folder = CustomStandalonePluginHolder::getStateFolder();
    const auto names = entriesOf(folder);
    ASSERT_TRUE(names.contains("plugin_state.bin") && names.contains("window_state.xml")) << names.joinIntoString(", ");
    for (const auto& name : names)
        ASSERT_TRUE(storedfiles::giveToAnotherOwner(folder.getChildFile(name), 0644)) << name;
    ASSERT_TRUE(storedfiles::giveToAnotherOwner(folder, 0755));
    ASSERT_FALSE(folder.getChildFile("probe").create().wasOk()) << "this thread could still write there";
    const auto before = standingIn(folder, names);
    StoredFile::forgetHolds();

    auto window = makeWindow();
    EXPECT_NEAR(macroKnob(*window), 0.3f, 1e-6) << "the files are read as they are";
    ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() != nullptr; }));
    EXPECT_EQ(window->getStateResetNotice()->getTitle(), text("stored_file_folder_title"));
    const auto messages = dismissEveryNotice(*window);
    ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n----\n");
    const auto& message = messages[0];
    EXPECT_TRUE(message.removeCharacters("\n").contains(folderSentence("stored_file_folder_foreign_message")))
        << message;
    EXPECT_EQ(pathsNamedIn(message), juce::StringArray(folder.getFullPathName())) << message;
    EXPECT_FALSE(message.contains(".session") || message.contains("{")) << message;

    changeSaveAndQuit(window);

    EXPECT_EQ(entriesOf(folder), names) << "something was added or removed";
    const auto after = standingIn(folder, names);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << names[static_cast<int>(i)] << " was changed";
}

TEST_F(StoredFileSession, EachFolderOfTheSettingsThatTakesNoWritesIsToldOnceForWhatItIs)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // The state folder another user's; the shared migrations' folder the listener's own, made
    // read-only, with a log that could still be written at its end.
    const auto state = CustomStandalonePluginHolder::getStateFolder();
    const auto migrations = Migration::FileStore::stateDirectory();
    ASSERT_TRUE(state.getChildFile("window_state.xml").replaceWithText("<WindowState windowX=\"90\" windowY=\"60\"/>"));
    ASSERT_TRUE(migrations.getChildFile("migrations.json").replaceWithText("{}"));
    ASSERT_TRUE(migrations.getChildFile("migrations.log").replaceWithText("2026-01-01 [Tessaly] the listener's\r\n"));
    ASSERT_TRUE(storedfiles::giveToAnotherOwner(state.getChildFile("window_state.xml"), 0644));
    ASSERT_TRUE(storedfiles::giveToAnotherOwner(state, 0755));
    ASSERT_EQ(::chmod(migrations.getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_FALSE(migrations.getChildFile("probe").create().wasOk()) << "this thread could still write there";
    const juce::File folders[] = {state, migrations};
    std::vector<juce::StringArray> names;
    std::vector<std::vector<Standing>> before;
    for (const auto& folder : folders)
    {
        names.push_back(entriesOf(folder));
        before.push_back(standingIn(folder, names.back()));
    }

    auto window = makeWindow();
    const auto messages = dismissEveryNotice(*window);
    ASSERT_EQ(messages.size(), 2) << messages.joinIntoString("\n----\n");
    const char* sentences[] = {"stored_file_folder_foreign_message", "stored_file_folder_refuses_message"};
    for (size_t i = 0; i < std::size(folders); ++i)
    {
        SCOPED_TRACE(folders[i].getFullPathName().toStdString());
        int naming = 0;
        for (const auto& message : messages)
            if (pathsNamedIn(message).contains(folders[i].getFullPathName()))
            {
                ++naming;
                EXPECT_TRUE(message.removeCharacters("\n").contains(folderSentence(sentences[i]))) << message;
                EXPECT_EQ(pathsNamedIn(message).size(), 1) << message;
            }
        EXPECT_EQ(naming, 1);
    }

    changeSaveAndQuit(window);

    for (size_t i = 0; i < std::size(folders); ++i)
    {
        EXPECT_EQ(entriesOf(folders[i]), names[i]) << folders[i].getFullPathName();
        const auto after = standingIn(folders[i], names[i]);
        for (size_t j = 0; j < after.size(); ++j)
            EXPECT_TRUE(after[j] == before[i][j]) << names[i][static_cast<int>(j)] << " was changed";
    }
    ASSERT_EQ(::chmod(migrations.getFullPathName().toRawUTF8(), 0755), 0);
}

TEST_F(StoredFileSession, AFolderThatStopsTakingWritesIsToldAtTheFirstFailedSaveAndOnlyThen)
{
    auto window = makeWindow();
    EXPECT_TRUE(tessaly::test::dismissEveryNotice([&] { return window->getStateResetNotice(); }, 300).isEmpty());
    const auto folder = CustomStandalonePluginHolder::getStateFolder();
    setMacroKnob(*window, 0.4f);
    ASSERT_TRUE(window->pluginHolder->saveStateIfChanged());
    const auto names = entriesOf(folder);
    const auto before = standingIn(folder, names);

    // The listener's own folder made read-only in the middle of the session.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0555), 0);
    setMacroKnob(*window, 0.7f);
    EXPECT_FALSE(window->pluginHolder->saveStateIfChanged()) << "a save that failed was reported made";
    ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() != nullptr; }));
    EXPECT_EQ(window->getStateResetNotice()->getTitle(), text("stored_file_folder_title"));
    const auto messages = dismissEveryNotice(*window);
    ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n----\n");
    EXPECT_TRUE(messages[0].removeCharacters("\n").contains(folderSentence("stored_file_folder_refuses_message")))
        << messages[0];
    EXPECT_EQ(pathsNamedIn(messages[0]), juce::StringArray(folder.getFullPathName())) << messages[0];

    // Made writable again: nothing more is tried in this session, as the notice said.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0755), 0);
    changeSaveAndQuit(window);

    EXPECT_EQ(entriesOf(folder), names);
    const auto after = standingIn(folder, names);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << names[static_cast<int>(i)] << " was changed";
}

TEST_F(StoredFileSession, ASettingsFolderThatCannotBeMadeIsToldOnceByTheFolderInItsWay)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // The product folder another user's (a start with sudo), or the listener's own made read-only,
    // and the settings folders in it gone: they cannot be made.
    struct Case
    {
        const char* label;
        bool anotherUser;
        const char* sentence;
    };
    for (const auto& c : {Case{"another user's", true, "stored_file_folder_unmade_foreign_message"},
                          Case{"read-only", false, "stored_file_folder_unmade_refuses_message"}})
    {
        SCOPED_TRACE(c.label);
        StoredFile::forgetHolds();
        const auto state = CustomStandalonePluginHolder::getStateFolder();
        const auto product = state.getParentDirectory();
        {
            const ScopedReadOverride power;
            ASSERT_TRUE(state.deleteRecursively() && product.getChildFile("data").deleteRecursively());
        }
        ASSERT_TRUE(c.anotherUser ? storedfiles::giveToAnotherOwner(product, 0755)
                                  : ::chmod(product.getFullPathName().toRawUTF8(), 0555) == 0);
        ASSERT_FALSE(state.createDirectory().wasOk()) << "this thread could still make it";
        const auto names = entriesOf(product);

        auto window = makeWindow();
        const auto messages = dismissEveryNotice(*window);
        ASSERT_EQ(messages.size(), 1) << messages.joinIntoString("\n----\n");
        EXPECT_EQ(window->getStateResetNotice(), nullptr);
        const auto& message = messages[0];
        EXPECT_TRUE(message.removeCharacters("\n").contains(folderSentence(c.sentence))) << message;
        EXPECT_TRUE(message.contains(text("stored_file_kept_state")) && message.contains(text("stored_file_kept_tests"))
                    && !message.contains(text("stored_file_kept_shared_presets")))
            << "what the two folders keep, and only that: " << message;
        EXPECT_EQ(pathsNamedIn(message), juce::StringArray(product.getFullPathName())) << message;
        EXPECT_FALSE(message.contains(".session") || message.contains("{")) << message;

        // The language and the place of the window changed, saves tried, a quit: nothing told
        // again, and nothing made or written.
        changeSaveAndQuit(window);
        EXPECT_EQ(entriesOf(product), names);
        EXPECT_FALSE(state.exists());

        const ScopedReadOverride power;
        ASSERT_TRUE(takeBackFromAnotherOwner(product));
        ASSERT_EQ(::chmod(product.getFullPathName().toRawUTF8(), 0755), 0);
    }
}
