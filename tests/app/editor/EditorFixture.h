#pragma once
// The top-level editor on a real processor in a temporary home: the web service is a local server
// (every unrouted request is a 404), the sign-in tokens live in an in-memory keychain, nobody is
// signed in, and the test's thread is the message thread.

#include "app/MasterEditor.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/AppState.h"
#include "net/SessionKeychain.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test::editor
{
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("XDG_DATA_HOME", home.home.getChildFile("xdg-data").getFullPathName().toStdString());
        previousStore = SessionKeychain::useStore(keychain);
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
        AppState::getInstance().setOffline(false);
        LocaleManager::getInstance().initialize("en");
    }

    ~EditorFixture() override
    {
        editor.reset();
        // Jobs still running (a token check, a tutorial list) must not outlive this message loop.
        pumpUntil(
            [] {
                auto& tasks = TaskManager::getInstance();
                return tasks.auth()->getNumJobs() == 0 && tasks.network()->getNumJobs() == 0;
            },
            30000);
        pumpFor(50);
        processor.reset();
        SessionKeychain::useStore(previousStore);
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
    }

    ONYRLimiterAudioProcessor& proc()
    {
        if (processor == nullptr)
            processor = std::make_unique<ONYRLimiterAudioProcessor>();
        return *processor;
    }

    /** A new editor on the processor (the previous one is closed first). */
    MasterEditor& open()
    {
        editor.reset();
        editor = std::make_unique<MasterEditor>(proc());
        return *editor;
    }

    /** The main state's integer property, 0 when absent. */
    int stored(const char* key) { return (int) proc().getMainTree().state.getProperty(key, 0); }

    void setEditorMode(float value)
    {
        auto* mode = proc().getMainTree().getParameter("editor_mode");
        ASSERT_NE(mode, nullptr);
        mode->setValueNotifyingHost(mode->convertTo0to1(value));
    }

    juce::File product() const { return PathConstants::getProductDirectory(); }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LocalHttpServer server;
    std::shared_ptr<SessionKeychain::MemoryStore> keychain = std::make_shared<SessionKeychain::MemoryStore>();
    std::shared_ptr<SessionKeychain::Store> previousStore;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    std::unique_ptr<MasterEditor> editor;
};
} // namespace tessaly::test::editor
