// A stored file the program may not read, through a whole session of the standalone window: for
// the processor state, the window, the audio device and the player queue, a file of another owner
// with mode 0600 and a folder in its place are each left untouched, byte for byte, by a start, a
// change and a quit; the window tells the listener which file, why, and where the session's
// settings go; and they are there (and are read back at the next start). The threads of this
// executable cannot read past permissions (tests/support/ReadOverride.h).

#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "processor/player/PlayerController.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReadOverride.h"
#include "tests/support/XErrorHandling.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace tessaly::test;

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

constexpr uid_t otherOwner = 65534;

enum class Form
{
    otherOwners, // mode 0600, another owner: cannot be read
    folder       // a folder, with a file in it, where the file belongs
};

/** What stands at a path, compared after the session. */
struct Standing
{
    struct stat info
    {};
    juce::MemoryBlock bytes; // of the file, or of the file inside the folder

    static Standing of(const juce::File& file, Form form)
    {
        const ScopedReadOverride look;
        Standing s;
        ::lstat(file.getFullPathName().toRawUTF8(), &s.info);
        (void) (form == Form::folder ? file.getChildFile("inside.txt") : file).loadFileAsData(s.bytes);
        return s;
    }
    bool operator==(const Standing& o) const
    {
        return info.st_ino == o.info.st_ino && info.st_mode == o.info.st_mode && info.st_uid == o.info.st_uid
               && info.st_size == o.info.st_size && info.st_mtim.tv_sec == o.info.st_mtim.tv_sec
               && info.st_mtim.tv_nsec == o.info.st_mtim.tv_nsec && bytes == o.bytes;
    }
};

class StoredFileSession : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const bool xErrorsPass = letXErrorsPassAsInAnApplication();

    void SetUp() override
    {
        LocaleManager::getInstance().initialize("en");
        StoredFile::forgetHolds();
        ASSERT_TRUE(CustomStandalonePluginHolder::getStateFolder().createDirectory().wasOk());
    }
    void TearDown() override { StoredFile::forgetHolds(); }

    static juce::String text(const char* key) { return LocaleManager::getInstance().getString(key); }

    std::unique_ptr<CustomStandaloneFilterWindow> makeWindow()
    {
        return std::make_unique<CustomStandaloneFilterWindow>("Tessaly", juce::Colours::darkgrey,
                                                              simulatedOptions(manualDevice()), [] {});
    }

    /** Puts the form in place of the file, with bytes of its own. */
    static void put(const juce::File& file, Form form)
    {
        if (form == Form::folder)
        {
            ASSERT_TRUE(file.createDirectory().wasOk());
            ASSERT_TRUE(file.getChildFile("inside.txt").replaceWithText("the listener's"));
            return;
        }
        const juce::MemoryBlock bytes("VC2!\x00\xff settings of another start \x01", 34);
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        ASSERT_EQ(::chown(file.getFullPathName().toRawUTF8(), otherOwner, otherOwner), 0);
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0600), 0);
        juce::MemoryBlock read;
        ASSERT_FALSE(RegularFile::readData(file, 1024, read)) << "this thread could still read it";
    }

    /** The notice now showing names the file, the reason and the file beside it. */
    static void expectHeldNotice(CustomStandaloneFilterWindow& window, const juce::File& file, Form form)
    {
        ASSERT_TRUE(pumpUntil([&] { return window.getStateResetNotice() != nullptr; }));
        auto* notice = window.getStateResetNotice();
        EXPECT_TRUE(notice->isShowing());
        EXPECT_EQ(notice->getTitle(), text("standalone_state_unreadable_title"));
        const auto message = notice->getMessage().removeCharacters("\n");
        EXPECT_TRUE(message.contains(file.getFullPathName())) << message;
        EXPECT_TRUE(message.contains(
            text(form == Form::folder ? "stored_file_reason_folder" : "stored_file_reason_permission")))
            << message;
        EXPECT_TRUE(message.contains(StoredFile::besideOf(file).getFullPathName())) << message;
        EXPECT_FALSE(message.contains("{")) << message;
    }

    static float macroKnob(CustomStandaloneFilterWindow& window)
    {
        auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(window.pluginHolder->getProcessor());
        return onyr != nullptr ? onyr->getMainTree().getParameter("macro_knob_0")->getValue() : -1.0f;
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

    for (const auto form : {Form::otherOwners, Form::folder})
        for (const auto& scenario : scenarios)
        {
            SCOPED_TRACE(std::string(scenario.name) + (form == Form::folder ? ", a folder" : ", another owner's"));
            StoredFile::forgetHolds();
            const auto file = scenario.file();
            const auto beside = StoredFile::besideOf(file);
            ASSERT_TRUE(file.getParentDirectory().deleteRecursively());
            ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
            put(file, form);
            const auto before = Standing::of(file, form);

            // A start, a change, a quit.
            auto window = makeWindow();
            expectHeldNotice(*window, file, form);
            scenario.change(*window);
            window->closeButtonPressed();
            window.reset();
            EXPECT_TRUE(Standing::of(file, form) == before) << "the file was changed";

            // The next start: the file is still left as it is, said again, and the session's
            // settings are where the notice said.
            StoredFile::forgetHolds();
            auto next = makeWindow();
            expectHeldNotice(*next, file, form);
            scenario.holdsTheChange(beside, next.get());
            next.reset();
            EXPECT_TRUE(Standing::of(file, form) == before) << "the file was changed at the second start";
        }
}

TEST_F(StoredFileSession, TheQueueOfAPlayerThatMayNotReadItsFileGoesBesideItAndTheWindowSaysSo)
{
    const auto music = home.home.getChildFile("Music/songs");
    ASSERT_TRUE(music.createDirectory().wasOk());
    const auto song = music.getChildFile("a.mp3");
    ASSERT_TRUE(song.replaceWithText("x"));

    PlayerController::Options options;
    options.runTimer = false;
    const auto file = PathConstants::getProductDirectory().getChildFile("state/player_queue.json");
    for (const auto form : {Form::otherOwners, Form::folder})
    {
        SCOPED_TRACE(form == Form::folder ? "a folder" : "another owner's");
        ASSERT_TRUE(file.deleteRecursively());
        ASSERT_TRUE(StoredFile::besideOf(file).deleteFile());
        StoredFile::forgetHolds();
        auto window = makeWindow();
        put(file, form);
        const auto before = Standing::of(file, form);

        // The player starts (as the processor's does, within the start), a track is queued, and
        // the player and the window go.
        auto controller = std::make_unique<PlayerController>(options);
        ASSERT_EQ(controller->getStateFile(), file);
        expectHeldNotice(*window, file, form);
        controller->enqueue(song);
        controller.reset();
        window.reset();

        EXPECT_TRUE(Standing::of(file, form) == before) << "the file was changed";
        const auto beside = juce::JSON::parse(StoredFile::besideOf(file).loadFileAsString());
        ASSERT_TRUE(beside["queue"].isArray());
        ASSERT_EQ(beside["queue"].size(), 1);
        EXPECT_EQ(beside["queue"][0]["path"].toString(), song.getFullPathName());
    }
}

TEST_F(StoredFileSession, WhenNothingBesideCanBeWrittenTheNoticeSaysTheSettingsWillNotBeKept)
{
    const auto file = CustomStandalonePluginHolder::getPluginStateFile();
    put(file, Form::otherOwners);
    const auto beside = StoredFile::besideOf(file);
    ASSERT_TRUE(beside.createDirectory().wasOk());
    const auto before = Standing::of(file, Form::otherOwners);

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

    EXPECT_TRUE(Standing::of(file, Form::otherOwners) == before);
    EXPECT_TRUE(beside.isDirectory());
    EXPECT_EQ(beside.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "nothing went into it";
}
