#pragma once
// A controller of its own for each test: a temporary home, a bookmark store on the fake
// platform, a playlist manager, a seeded random source, no running timer, and a listener that
// records every announcement. The test's thread is the message thread, so announcements made
// on it arrive before the call returns.

#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/MessagePump.h"

#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/player/PlayerJsonFile.h"
#include "processor/player/PlaylistManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test::player
{
class ControllerFixture : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::shared_ptr<FakeBookmarkPlatform> platform = std::make_shared<FakeBookmarkPlatform>();
    MacSecurityScopedBookmarks bookmarks{platform};
    PlaylistManager playlists{bookmarks};
    juce::File music = home.home.getChildFile("Music/songs");
    int randomCalls = 0;
    std::unique_ptr<PlayerController> controller;
    RecordingListener listener;
    MediaSessionEnvironment mediaSession; // the platform's (nothing published here) unless a test sets it

    void SetUp() override
    {
        LocaleManager::getInstance().initialize("en");
        makeController();
    }

    void TearDown() override
    {
        if (controller != nullptr)
            controller->removeListener(&listener);
        controller.reset();
        // A view's playlist scan runs on a detached thread against the fixture's playlist manager,
        // which goes with the fixture: the scan has to end first.
        EXPECT_TRUE(DetachedThread::waitUntilIdle(10000)) << "a background job outlived the test";
    }

    /** A new controller, which reads the state file as the process's one does at start. */
    void makeController()
    {
        if (controller != nullptr)
            controller->removeListener(&listener);
        controller.reset();
        PlayerController::Options options;
        options.bookmarks = &bookmarks;
        options.playlists = &playlists;
        options.randomBelow = [this](int) {
            ++randomCalls;
            return 0;
        };
        options.runTimer = false;
        options.mediaSession = mediaSession;
        controller = std::make_unique<PlayerController>(options);
        controller->addListener(&listener);
        listener.clear();
    }

    /** A file that exists (enough for the queue); not audio. */
    juce::File song(const juce::String& name)
    {
        const auto file = music.getChildFile(name);
        file.getParentDirectory().createDirectory();
        if (!file.existsAsFile())
            file.replaceWithText("x");
        return file;
    }

    /** A short stereo WAV file. */
    juce::File audio(const juce::String& name, double seconds = 0.1, double rate = 44100.0)
    {
        ToneFile shape;
        shape.rate = rate;
        shape.frames = (int) (seconds * rate);
        shape.channels = rate < 20000.0 ? 1 : 2;
        shape.bits = 16;
        return writeTone(music.getChildFile(name), shape);
    }

    PlayerController::Track track(const juce::String& name)
    {
        return PlayerController::Track(song(name + ".mp3"), {}, {});
    }

    std::vector<PlayerController::Track> tracks(std::initializer_list<const char*> names)
    {
        std::vector<PlayerController::Track> list;
        for (const auto* name : names)
            list.push_back(track(name));
        return list;
    }

    static std::string titles(const std::vector<PlayerController::Track>& list)
    {
        std::string text;
        for (const auto& t : list)
        {
            if (!text.empty())
                text += ',';
            text += t.title.toStdString();
        }
        return text;
    }

    std::string queueTitles() const { return titles(controller->getQueue()); }

    /** The state file, once every change made so far is in it (the controller saves on a thread of
        its own). */
    juce::File stateFile() const
    {
        if (controller == nullptr)
            return PathConstants::getProductDirectory().getChildFile("state").getChildFile("player_queue.json");
        controller->flushSave();
        return controller->getStateFile();
    }
    juce::var stateJson() const { return PlayerJsonFile::read(stateFile()); }
};
} // namespace tessaly::test::player
