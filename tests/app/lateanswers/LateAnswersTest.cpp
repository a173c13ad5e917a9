// Every web call a view or a processor starts, against a local service that answers late: the owner
// goes while the answer is on its way (the plug-in's processor as a host removes it, the editor
// closed, the view or the dialog replaced) and nothing reaches it; the same call with its owner
// kept brings its answer where it belongs. The suite runs under AddressSanitizer too, where a late
// answer that reached a freed owner ends the run.

#include "account/landing/AnonymousLandingOverlay.h"
#include "account/update/VersionManager.h"
#include "app/MasterEditor.h"
#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/SessionKeychain.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/ServerProfileService.h"
#include "processor/HearingProfileSlots.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/cloud/AiPresetRequestRunner.h"
#include "services/hearing/profiles/AverageProfileRequests.h"
#include "services/hearing/setup/TYTaskManager.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using namespace tessaly::test;

// How late the service answers: long enough that every owner below is gone before the answer.
constexpr int lateMs = 400;

const char* const profilePath = "/api/v1/profile/";
const char* const savedTestsPath = "/api/v1/hearing-test/test/";
const char* const preparationPath = "/api/v1/hearing-test/test/test-preparation/77/";

enum class Owner
{
    goes,
    stays
};

const char* labelOf(Owner owner)
{
    return owner == Owner::goes ? "the owner goes while the answer is on its way" : "the owner stays";
}

class LateAnswers : public ::testing::Test
{
protected:
    LateAnswers()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("TESSALY_STIMULUS_HOST", server.baseUrl());
        home.set("XDG_DATA_HOME", home.home.getChildFile("xdg-data").getFullPathName().toStdString());
        previousStore = SessionKeychain::useStore(keychain);
        LocaleManager::getInstance().initialize("en");
        TempSession::setToken("late-token");
        AppState::getInstance().setLoggedIn(true);
        AppState::getInstance().setOffline(false);
        // Whatever a case does not answer itself is answered late, and refused.
        server.onPrefix("*", "/", HttpReply::json(404, R"({"detail": "Not found"})").withDelay(lateMs));
    }

    ~LateAnswers() override
    {
        settle();
        AppState::getInstance().setLoggedIn(false);
        TempSession::setToken({});
        SessionKeychain::useStore(previousStore);
    }

    /** Keeps a signed-in session on this computer, as a sign-in leaves it: an editor made now finds
        the account and asks for what its account needs. */
    static bool keepSession()
    {
        LoginUtilities login;
        login.token.set("late-token");
        login.refreshToken.set("late-refresh");
        login.expirationTime = juce::Time::currentTimeMillis() + 3600000;
        login.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        return login.saveTokenData("Late", "late@example.org");
    }

    /** Until every answer under way has come and what it posted has run: the one-shot threads, the
        hearing-test worker and the account and cloud dispatchers are idle, and the loop is pumped. */
    static void settle()
    {
        for (int round = 0; round < 4; ++round)
        {
            // The jobs may wait for what the message thread delivers: the loop runs meanwhile.
            EXPECT_TRUE(pumpUntil([] { return DetachedThread::running() == 0; }, 20000))
                << "a background job did not end";
            auto drained = std::make_shared<juce::WaitableEvent>();
            TYTaskManager::getInstance().getDispatcher().queueTask([drained] { drained->signal(); });
            while (!drained->wait(5))
                pumpFor(5);
            pumpUntil(
                [] {
                    auto& tasks = TaskManager::getInstance();
                    return tasks.auth()->getNumJobs() == 0 && tasks.network()->getNumJobs() == 0
                           && tasks.network()->getNumOneShotThreads() == 0;
                },
                20000);
            pumpFor(lateMs / 4);
        }
    }

    /** Runs round twice, its owner going while the answer is on its way and then kept; what each
        left running settles after it. */
    void eachWay(const std::function<void(Owner)>& round)
    {
        for (const auto owner : {Owner::goes, Owner::stays})
        {
            SCOPED_TRACE(labelOf(owner));
            server.clearRequests();
            round(owner);
            settle();
        }
    }

    /** Waits until the service has seen count requests to path (any method). */
    bool asked(const char* path, std::size_t count = 1)
    {
        return pumpUntil([&] { return server.requestsTo("*", path).size() >= count; }, 10000);
    }

    static juce::var storedProfile(TessalyProcessor& tessaly)
    {
        const auto transient = tessaly.getTree().state.getChildWithName("Transient");
        return juce::JSON::parse(transient["profile_json"].toString());
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LocalHttpServer server;
    std::shared_ptr<SessionKeychain::MemoryStore> keychain = std::make_shared<SessionKeychain::MemoryStore>();
    std::shared_ptr<SessionKeychain::Store> previousStore;
    juce::Component window;
};

} // namespace

TEST_F(LateAnswers, TheHearingTestEditorsProfileAndTestListReachOnlyAProcessorThatIsThere)
{
    // Another instance of the plug-in stays in the host: the account and cloud dispatchers live on
    // with it, and the answers of the removed one still come.
    const auto otherInstance = std::make_unique<ONYRLimiterAudioProcessor>();
    server.on("GET", profilePath, HttpReply::json(200, R"({"full_name": "Late Listener"})").withDelay(lateMs));
    server.on("GET", savedTestsPath,
              HttpReply::json(200, R"([{"id": 5, "name": "Late test", "updated_at": "2026-01-01T00:00:00Z"}])")
                  .withDelay(lateMs));
    eachWay([&](Owner owner) {
        auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
        auto* tessaly = processor->models().hearingTest();
        ASSERT_NE(tessaly, nullptr);
        auto editor = std::make_unique<TessalyEditor>(*tessaly, nullptr);
        window.addAndMakeVisible(*editor);
        ASSERT_TRUE(asked(profilePath));
        ASSERT_TRUE(asked(savedTestsPath));
        if (owner == Owner::stays)
        {
            ASSERT_TRUE(
                pumpUntil([&] { return storedProfile(*tessaly)["full_name"].toString() == "Late Listener"; }, 10000));
            ASSERT_TRUE(pumpUntil([&] { return !editor->savedTestItems.empty(); }, 10000));
        }
        // As a host removes the plug-in: the editor first, then the processor.
        editor.reset();
        processor.reset();
    });
}

TEST_F(LateAnswers, TheSetupsTestPreparationReachesOnlyAProcessorThatIsThere)
{
    const auto otherInstance = std::make_unique<ONYRLimiterAudioProcessor>();
    server.on("GET", preparationPath,
              HttpReply::json(200, R"({"maximum_outputs": [{"frequency": 1000, "maximum_output": 101.5}]})")
                  .withDelay(lateMs));
    // The final setup's own preparation, and the one that fills the response card after the device
    // was submitted.
    for (const auto start :
         {&GettingSetupFlowView::performFinalTestSetup, &GettingSetupFlowView::fetchCalibrationDataForCard})
        eachWay([&](Owner owner) {
            auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
            auto* tessaly = processor->models().hearingTest();
            ASSERT_NE(tessaly, nullptr);
            auto copy = tessaly->getTree().copyState();
            copy.setProperty("currentTestId", 77, nullptr);
            tessaly->getTree().replaceState(copy);
            auto view = std::make_unique<GettingSetupFlowView>(HearingTestModel(*tessaly), false);
            window.addAndMakeVisible(*view);
            (view.get()->*start)();
            ASSERT_TRUE(asked(preparationPath));
            if (owner == Owner::stays)
            {
                ASSERT_TRUE(
                    pumpUntil([&] { return tessaly->getTree().state.hasProperty("maximum_outputs_original"); }, 10000));
            }
            view.reset();
            processor.reset();
        });
}

TEST_F(LateAnswers, AnAverageProfileReachesOnlyAProcessorThatIsThere)
{
    const auto otherInstance = std::make_unique<ONYRLimiterAudioProcessor>();
    ServerProfileService::setInstance(AverageProfileRequests::makeWebService());
    eachWay([&](Owner owner) {
        auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
        auto* manager = processor->models().stages.correction().getManager();
        ASSERT_NE(manager, nullptr);
        manager->loadServerProfileToSlot(0, "average-7", *processor->getConvolutionTree());
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 0; }, 10000));
        if (owner == Owner::stays)
        {
            // The refused answer is kept as the slot's fetch status.
            const auto status = [&] {
                return processor->getConvolutionTree()->state.getProperty(HearingProfileSlots::fetchStatusKey());
            };
            ASSERT_TRUE(pumpUntil([&] { return status().toString().startsWith("error:"); }, 10000));
        }
        processor.reset();
    });
    ServerProfileService::setInstance(nullptr);
}

TEST_F(LateAnswers, AnExportAskingForItsRecordReachesOnlyAnEditorThatIsThere)
{
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    auto* tessaly = processor->models().hearingTest();
    ASSERT_NE(tessaly, nullptr);
    eachWay([&](Owner owner) {
        auto editor = std::make_unique<TessalyEditor>(*tessaly, nullptr);
        window.addAndMakeVisible(*editor);
        settle();
        server.clearRequests();
        editor->continueExportAfterConfirmation("77", editor->getCSVDirectory());
        ASSERT_TRUE(asked("/api/v1/hearing-test/test/77/"));
        if (owner == Owner::goes)
        {
            editor.reset();
            settle();
            EXPECT_EQ(server.requestCount(), 1u) << "the export went no further";
            return;
        }
        // Its answer lets the export go on to the test's results.
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 1; }, 10000));
        editor.reset();
    });
}

TEST_F(LateAnswers, AStimulusDownloadReportsOnlyToADialogThatIsThere)
{
    eachWay([&](Owner owner) {
        auto dialog = std::make_unique<SampleDownloadDialog>();
        window.addAndMakeVisible(*dialog);
        dialog->onDownloadClicked();
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 0; }, 10000));
        const auto before = dialog->getStatusLabel().getText();
        if (owner == Owner::stays)
        {
            ASSERT_TRUE(pumpUntil([&] { return dialog->getStatusLabel().getText() != before; }, 30000));
        }
        dialog.reset();
    });
}

TEST_F(LateAnswers, TheCalibrationDownloadOfANewEditorOutlivesTheEditorAndItsProcessor)
{
    ASSERT_TRUE(keepSession());
    const auto cal = PathConstants::getProductDirectory().getChildFile("cal");
    eachWay([&](Owner owner) {
        auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
        auto editor = std::make_unique<MasterEditor>(*processor);
        ASSERT_TRUE(asked("/tessaly/download/cal/fr/0/"));
        if (owner == Owner::goes)
        {
            editor.reset();
            processor.reset();
        }
        // The download keeps nothing of a refused answer; it ends either way.
        settle();
        EXPECT_FALSE(cal.getChildFile("fr_data_0.json").existsAsFile());
        editor.reset();
        processor.reset();
    });
}

TEST_F(LateAnswers, EditorsOpenedAndClosedAgainLeaveNoQueueOfCalibrationDownloadsOnTheHearingTestWorker)
{
    // As a host opens and closes the plug-in's window again and again, the calibration missing:
    // each editor asks for the download, and only one that had started by the time its editor went
    // is still sent; the others are dropped from the one worker the saved-test lists wait on.
    constexpr int rounds = 12;
    ASSERT_TRUE(keepSession());
    server.onPrefix("GET", "/tessaly/download/cal/",
                    HttpReply::json(404, R"({"detail": "Not found"})").withDelay(3000));
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    for (int round = 0; round < rounds; ++round)
    {
        auto editor = std::make_unique<MasterEditor>(*processor);
        ASSERT_TRUE(pumpUntil([&] { return editor->hasCalibrationCheckStarted(); }, 10000)) << round;
        pumpFor(20);
    }
    settle();
    const auto sent = server.requestsTo("GET", "/tessaly/download/cal/fr/0/").size();
    EXPECT_GE(sent, 1u);
    EXPECT_LT(sent, static_cast<std::size_t>(rounds / 2)) << "the closed editors' downloads stayed queued";
}

TEST_F(LateAnswers, AVersionCheckAnswersOnlyAManagerThatIsThere)
{
    eachWay([&](Owner owner) {
        auto manager = std::make_unique<VersionManager>();
        manager->hostComponent = &window;
        int failures = 0;
        manager->onCheckFailed = [&failures](juce::String) { ++failures; };
        manager->performVersionCheck();
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 0; }, 10000));
        if (owner == Owner::goes)
        {
            manager.reset();
            settle();
            EXPECT_EQ(failures, 0);
            return;
        }
        ASSERT_TRUE(pumpUntil([&] { return failures == 1; }, 10000));
    });
}

TEST_F(LateAnswers, AnAssistantsPresetReachesOnlyARunnerThatIsThere)
{
    eachWay([&](Owner owner) {
        auto runner = std::make_unique<AiPresetRequestRunner>();
        int answers = 0;
        runner->generateBaselineFromTest(
            77, [&answers](const PresetNetworkService::PresetResponse&, const juce::File&) { ++answers; });
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 0; }, 10000));
        if (owner == Owner::goes)
        {
            runner.reset();
            settle();
            EXPECT_EQ(answers, 0);
            return;
        }
        ASSERT_TRUE(pumpUntil([&] { return answers == 1; }, 30000));
    });
}

TEST_F(LateAnswers, ASignInAnswersOnlyALandingOverlayThatIsThere)
{
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    TempSession::setToken({});
    AppState::getInstance().setLoggedIn(false);
    eachWay([&](Owner owner) {
        auto overlay = std::make_unique<AnonymousLandingOverlay>(processor->models().view());
        window.addAndMakeVisible(*overlay);
        overlay->setBounds(window.getLocalBounds());
        overlay->setView(AnonymousLandingOverlay::View::LogIn);
        settle();
        server.clearRequests();
        ASSERT_NE(overlay->getSignupDialog(), nullptr);
        overlay->getSignupDialog()->onLoginRequested("late@example.org", "Secret9pw");
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 0; }, 10000));
        if (owner == Owner::goes)
        {
            overlay.reset();
            settle();
            EXPECT_TRUE(TempSession::getToken().isEmpty());
            return;
        }
        // The refusal comes back to the overlay, which gives the form its address again.
        ASSERT_TRUE(
            pumpUntil([&] { return overlay->getSignupDialog()->getLoginEmail() == "late@example.org"; }, 10000));
    });
}
