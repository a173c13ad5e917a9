// The quick setup flow of the setup view driven by clicks: the form, Continue (the test is
// created), the checklist, the sound check with the clip in the real hearing-test processor, and
// the final submit once the express test is ready; online against the local server and offline.
// Also the express progression, the summaries, the layout and the overlay.

#include "common/LocaleManager.h"
#include "hearing/setupviews/SetupFailureReason.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "tests/hearing/setup/SetupViewFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace setuptest;

class QuickSetupFlowTest : public SetupViewFixture
{
protected:
    /** The editor's order of calls: construct, processor, quick flow, onStartTest. */
    void makeQuickView()
    {
        makeView();
        view->processor = &tessaly;
        view->initialiseQuickSetupFlow();
        view->onStartTest = [this] { ++starts; };
    }

    void serveTheExpressRoad()
    {
        server.on("POST", "/api/v1/hearing-test/test/",
                  HttpReply::json(201, "{\"id\": 77}").withDelay(creationDelayMs));
        server.on("PUT", "/api/v1/hearing-test/test/77/", HttpReply::json(200, "{}"));
        server.on("PUT", "/api/v1/profile/", HttpReply::json(200, "{}"));
        server.on("GET", "/api/v1/hearing-test/test/test-preparation/77/",
                  HttpReply::json(200, "{\"maximum_outputs\": [{\"frequency\": 1000, \"maximum_output\": 101.5}], "
                                       "\"frequencies_decibels\": [{\"frequency\": 1000, \"starting_db_value\": 40}]}")
                      .withDelay(creationDelayMs));
    }

    void click(juce::Button& button)
    {
        button.triggerClick();
        pumpFor(30);
    }

    /** Renders one block through the hearing-test processor; the peak of its left channel. */
    float renderPeak()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        tessaly.processBlock(buffer, midi);
        return buffer.getMagnitude(0, 0, 512);
    }

    int requestsTo(const std::string& method, const std::string& path)
    {
        int n = 0;
        for (const auto& request : server.requests())
            n += request.method == method && request.path == path ? 1 : 0;
        return n;
    }

    TessalyProcessor tessaly;
    int starts = 0;
    int creationDelayMs = 1000;

public:
    // The view, which holds a pointer to this fixture's processor, goes before the processor.
    ~QuickSetupFlowTest() override { view.reset(); }
};
} // namespace

TEST_F(QuickSetupFlowTest, TheWholeQuickSetupRunsByClicksOnlineAndOffline)
{
    for (const bool offline : {false, true})
    {
        SCOPED_TRACE(offline ? "offline" : "online");
        AppState::getInstance().setOffline(offline);
        serveTheExpressRoad();
        makeQuickView();
        starts = 0;
        auto& form = *view->quickProfileForm;
        ASSERT_EQ(view->activeProfileForm, &form);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(view->pathSelectionCard.isVisible());
        EXPECT_EQ(form.quickStatusLabel.getText(), "Select a match, or continue with a generic device.");

        // Continue on the form creates the test and moves on to the checklist.
        click(*form.continueButton);
        EXPECT_EQ(view->quickSetupStep, 1);
        EXPECT_TRUE(view->quickChecklist->isVisible());
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(view->expressPathSelected);
        EXPECT_FALSE(view->expressErrorsSilenced);
        EXPECT_EQ(view->selectedDeviceName, "UNKNOWN UNKNOWN");
        EXPECT_EQ(view->selectedDeviceEntry.source, "User");
        EXPECT_EQ(view->selectedDeviceSource, "Calibrated headphones");

        // The checklist continues without a tick; the sound check shows and loads its clip.
        click(*view->quickChecklist->continueButton);
        auto& check = *view->quickSoundCheck;
        EXPECT_EQ(view->quickSetupStep, 2);
        EXPECT_TRUE(check.isVisible());
        EXPECT_TRUE(check.clipLoaded);
        const auto clip = tessaly.soundCheckPlayer.clip.load();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, "music_latte.wav");
        EXPECT_EQ(clip->buffer->getNumChannels(), 2);
        EXPECT_EQ(clip->sampleRate, 44100.0);

        // PLAY: a block of the processor carries the clip, which starts 30 dB down and rises;
        // STOP rewinds.
        click(*check.playButton);
        EXPECT_EQ(check.playButton->getButtonText(), "STOP");
        EXPECT_GT(renderPeak(), 0.001f);
        EXPECT_GT(tessaly.soundCheckPlayer.position.load(), 0.0);
        click(*check.playButton);
        EXPECT_EQ(check.statusLabel.getText(), "Playback stopped.");
        EXPECT_EQ(check.playButton->getButtonText(), "PLAY AUDIO");
        EXPECT_EQ(renderPeak(), 0.0f);
        EXPECT_EQ(tessaly.soundCheckPlayer.position.load(), 0.0);

        if (!offline)
        {
            // Continue before the preparation ends (online the creation answers late): a notice
            // says so, the step stays, and the test starts by itself once it is prepared.
            ASSERT_FALSE(view->expressTestReady);
            click(*check.continueButton);
            EXPECT_EQ(dialogTitle(), "Preparing your test");
            EXPECT_EQ(dialogMessage(), "Your test is still being prepared. Please wait a moment and try again.");
            EXPECT_EQ(view->quickSetupStep, 2);
            EXPECT_EQ(starts, 0);
            ASSERT_TRUE(pumpUntil([&] { return starts > 0; }, 15000));
            EXPECT_TRUE(view->expressTestReady);
            EXPECT_EQ(view->errorDialog, nullptr) << "the notice went with the start";
        }
        else
        {
            ASSERT_TRUE(pumpUntil([&] { return view->expressTestReady; }, 15000));
            EXPECT_EQ(starts, 0) << "the prepared test waits for the sound check";
            ASSERT_TRUE(drainWorker());
            server.clearRequests();

            // After it ends: the final submit runs once, onStartTest once, the clip is unloaded.
            click(*check.playButton);
            click(*check.continueButton);
            ASSERT_TRUE(pumpUntil([&] { return starts > 0; }, 10000));
        }
        pumpFor(100);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(tessaly.soundCheckPlayer.clip.load(), nullptr);
        EXPECT_FALSE(tessaly.soundCheckPlayer.playing.load());
        EXPECT_TRUE(DetachedThread::waitUntilIdle(10000));
        EXPECT_EQ(requestsTo("PUT", "/api/v1/profile/"), offline ? 0 : 1);
        ASSERT_TRUE(drainWorker());
    }
}

TEST_F(QuickSetupFlowTest, AServiceThatCannotPrepareTheTestOffersItOnThisComputer)
{
    // The service answers the creation with an error, before or after the sound check's Continue;
    // either way the listener is told why and may take the test locally, which then starts.
    struct Case
    {
        const char* label;
        int answerDelayMs;
        bool continueFirst;
    };
    for (const auto& c : {Case{"the failure came first", 0, false}, Case{"Continue came first", 800, true}})
    {
        SCOPED_TRACE(c.label);
        server.on("POST", "/api/v1/hearing-test/test/", HttpReply::json(500, "{}").withDelay(c.answerDelayMs));
        makeQuickView();
        starts = 0;
        view->quickProfileForm->nameEditor.setText("Ann", juce::dontSendNotification);
        click(*view->quickProfileForm->continueButton);
        click(*view->quickChecklist->continueButton);
        if (!c.continueFirst)
        {
            ASSERT_TRUE(pumpUntil([&] { return view->expressFailed; }, 10000));
        }
        click(*view->quickSoundCheck->continueButton);
        if (c.continueFirst)
        {
            EXPECT_EQ(dialogTitle(), "Preparing your test");
            ASSERT_TRUE(pumpUntil([&] { return view->localTestOffer != nullptr; }, 10000));
            EXPECT_EQ(view->errorDialog, nullptr) << "the offer replaces the notice";
        }
        ASSERT_NE(view->localTestOffer, nullptr);
        EXPECT_EQ(view->localTestOffer->getTitle(), "Test not prepared online");
        // The reason in the listener's words, never the transport's own English.
        EXPECT_TRUE(view->localTestOffer->getMessage().contains("(the service answered with error 500)"))
            << view->localTestOffer->getMessage();
        EXPECT_FALSE(view->expressTestReady);
        EXPECT_EQ(starts, 0);

        view->localTestOffer->getConfirmButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return starts > 0; }, 15000));
        const auto file = juce::File(stateProperty("local_test_file").toString());
        ASSERT_TRUE(file.existsAsFile());
        EXPECT_EQ(TessalyLocalTestFile::readRoot(file)["name"].toString(), "Ann")
            << "the form's profile, not anonymous";
        EXPECT_FALSE(AnonymousTestMode::isScopedAnonymousTestActive(&tree));
        EXPECT_EQ(requestsTo("POST", "/api/v1/hearing-test/test/"), 1) << "the local test asks the service nothing";
        ASSERT_TRUE(drainWorker());
        server.clearRequests();
    }
}

// The transport's English error texts become the reason in the current language.
TEST(SetupFailureReason, TheTransportsErrorsReadInTheListenersLanguage)
{
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("de");
    const struct
    {
        const char* error;
        const char* key;
    } cases[] = {{"Network connect failed", "setup_reason_unreachable"},
                 {"HTTP 503: {\"detail\": \"busy\"}", "setup_reason_service_status"},
                 {"HTTP 500", "setup_reason_service_status"},
                 {"Invalid JSON response", "setup_reason_unreadable"},
                 {"HTTP teapot", "setup_reason_unreadable"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        const auto reason = SetupFailureReason::forListener(c.error);
        const auto status = juce::String(c.error).substring(5).initialSectionContainingOnly("0123456789");
        EXPECT_EQ(reason, locale.getString(c.key).replace("{status}", status));
        EXPECT_FALSE(reason.contains(juce::String(c.error).upToFirstOccurrenceOf(":", false, false)));
    }
    locale.loadLocale("en");
}

TEST_F(QuickSetupFlowTest, TheExpressRoadShowsEachStepOnceAndTheSummaryFollowsIt)
{
    // The fresh summary.
    EXPECT_EQ(view->summaryLabel->getText(),
              "SETUP SUMMARY\n\nName: Not entered\nEmail: Not entered\nAge: 18\n"
              "Gender: Not specified\nDevice: Not selected\n\nStatus: Please create test");

    // What the status line shows between turns of the message loop: every step runs on a thread
    // of its own (the message thread never waits on the service), and the local preparation
    // completes at once.
    struct Case
    {
        bool offline;
        std::vector<juce::String> steps;
    };
    const Case cases[] = {
        {false, {"Creating test...", "Submitting headphones...", "Preparing test...", "Ready to start test"}},
        {true, {"Creating test...", "Submitting headphones...", "Ready to start test"}}};
    for (const auto& c : cases)
    {
        const bool offline = c.offline;
        SCOPED_TRACE(offline ? "offline" : "online");
        AppState::getInstance().setOffline(offline);
        creationDelayMs = 0;
        serveTheExpressRoad();
        server.on("PUT", "/api/v1/hearing-test/test/77/", HttpReply::json(200, "{}").withDelay(300));
        server.on("GET", "/api/v1/hearing-test/test/test-preparation/77/",
                  HttpReply::json(200, "{\"maximum_outputs\": []}").withDelay(300));
        makeView();
        std::vector<juce::String> steps;
        auto& status = view->pathSelectionCard.expressStatusLabel;
        const auto note = [&] {
            if (steps.empty() || steps.back() != status.getText())
                steps.push_back(status.getText());
        };
        view->handlePathSelection(PathSelectionCard::express);
        note();
        ASSERT_TRUE(pumpUntil(
            [&] {
                note();
                return view->expressTestReady;
            },
            15000));
        pumpFor(50);
        note();
        if (offline)
        {
            // Offline the headphones are submitted locally and at once: between two turns of the
            // message loop that step may come and go unseen. What is seen keeps the order, and
            // the first and last steps always show.
            ASSERT_FALSE(steps.empty());
            EXPECT_EQ(steps.front(), c.steps.front());
            EXPECT_EQ(steps.back(), c.steps.back());
            auto next = c.steps.begin();
            for (const auto& seen : steps)
            {
                next = std::find(next, c.steps.end(), seen);
                ASSERT_NE(next, c.steps.end()) << "unexpected or out-of-order step " << seen;
            }
        }
        else
        {
            EXPECT_EQ(steps, c.steps);
        }
        ASSERT_TRUE(drainWorker());
        if (!offline)
        {
            EXPECT_EQ(requestsTo("POST", "/api/v1/hearing-test/test/"), 1);
            EXPECT_EQ(requestsTo("PUT", "/api/v1/hearing-test/test/77/"), 1);
        }

        // Later calls start nothing more.
        server.clearRequests();
        view->updateFinalSubmitButtonState();
        view->updateFinalSubmitButtonState();
        pumpFor(50);
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_EQ(status.getText(), "Ready to start test");
        EXPECT_TRUE(view->finalSubmitButton->isEnabled());
    }

    // The volume line only for the two sources that carry no level of their own.
    struct SourceCase
    {
        const char* source;
        bool volumeLine;
    };
    for (const auto& c : {SourceCase{"Community database", true}, SourceCase{"My headphones", true},
                          SourceCase{"Calibrated headphones", false}, SourceCase{"community database", false}})
    {
        view->selectedDeviceSource = c.source;
        view->referenceLevel = 95;
        view->updateCurrentSummary();
        EXPECT_EQ(view->summaryLabel->getText().contains("Volume (1kHz): 95 dB\n"), c.volumeLine) << c.source;
        EXPECT_TRUE(view->summaryLabel->getText().endsWith("Status: Ready to start test"));
    }
}

TEST_F(QuickSetupFlowTest, ThePanelsAndTheOverlaySitWhereTheLayoutPutsThem)
{
    // The slide wizard: card and list, and a view too short for the list.
    view->setBounds(0, 0, 1000, 800);
    EXPECT_EQ(view->pathSelectionCard.getBounds(), juce::Rectangle<int>(0, 0, 1000, 340));
    EXPECT_EQ(view->slideList.getBounds(), juce::Rectangle<int>(0, 350, 1000, 450));
    view->setBounds(0, 0, 1000, 345);
    EXPECT_EQ(view->pathSelectionCard.getBounds(), juce::Rectangle<int>(0, 0, 1000, 340));
    EXPECT_EQ(view->slideList.getBounds(), juce::Rectangle<int>(0, 345, 1000, 0));
    view->handlePathSelection(PathSelectionCard::calibrated);
    EXPECT_TRUE(view->slideList.isVisible());
    EXPECT_EQ(view->slideList.getBounds(), juce::Rectangle<int>(0, 0, 1000, 345));
    EXPECT_EQ(view->slideList.cards.size(), 10u);

    // The quick flow at 1000 by 800.
    view->processor = &tessaly;
    view->initialiseQuickSetupFlow();
    view->setBounds(0, 0, 1000, 800);
    auto& form = *view->quickProfileForm;
    form.getProperties().set("preferredHeight", 500);
    view->resized();
    EXPECT_EQ(form.getBounds(), juce::Rectangle<int>(120, 150, 760, 500));
    view->showQuickStep(1);
    EXPECT_EQ(view->quickChecklist->getBounds(), juce::Rectangle<int>(120, 170, 760, 460));

    // The overlay: one instance, its panel and parts; the close is posted.
    view->showFrequencyResponseOverlay();
    auto* overlay = view->frequencyResponseOverlay.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getBounds(), juce::Rectangle<int>(0, 0, 1000, 800));
    EXPECT_EQ(GettingSetupFlowView::FrequencyResponseOverlay::panelBounds(1000, 800),
              juce::Rectangle<int>(190, 220, 620, 360));
    EXPECT_EQ(overlay->closeButton.getBounds(), juce::Rectangle<int>(764, 246, 24, 24));
    EXPECT_EQ(overlay->titleLabel.getBounds(), juce::Rectangle<int>(248, 242, 504, 32));
    EXPECT_EQ(overlay->card.getBounds(), juce::Rectangle<int>(212, 286, 576, 272));
    EXPECT_EQ(overlay->titleLabel.getText(), "FREQUENCY RESPONSE");
    view->selectedDeviceName = "Sennheiser HD 600";
    click(view->quickChecklist->frequencyResponseButton);
    EXPECT_EQ(view->frequencyResponseOverlay.get(), overlay);
    EXPECT_EQ(overlay->card.captionLabel.getText(), "Sennheiser HD 600");
    overlay->closeButton.onClick();
    EXPECT_NE(view->frequencyResponseOverlay, nullptr) << "never deleted inside its own click";
    pumpFor(30);
    EXPECT_EQ(view->frequencyResponseOverlay, nullptr);
}

TEST_F(QuickSetupFlowTest, WithoutAProcessorNoQuickFlowIsBuilt)
{
    view->initialiseQuickSetupFlow();
    EXPECT_FALSE(view->quickSetupActive);
    EXPECT_EQ(view->quickProfileForm, nullptr);
    EXPECT_TRUE(view->pathSelectionCard.isVisible());
}

TEST_F(QuickSetupFlowTest, DestructionUnloadsTheClipAndLeavesEveryPostedCallbackHarmless)
{
    serveTheExpressRoad();
    makeQuickView();
    view->showQuickStep(2);
    click(*view->quickSoundCheck->playButton);
    ASSERT_TRUE(tessaly.soundCheckPlayer.playing.load());
    view->showFrequencyResponseOverlay();
    view->frequencyResponseOverlay->closeButton.onClick(); // posts the close
    juce::Component::SafePointer<juce::Button> play(view->quickSoundCheck->playButton.get());
    view->quickSoundCheck->playButton->triggerClick(); // posts a click
    view->localeChanged();                             // posts a relabel
    view.reset();
    EXPECT_EQ(tessaly.soundCheckPlayer.clip.load(), nullptr);
    EXPECT_FALSE(tessaly.soundCheckPlayer.playing.load());
    pumpFor(50);
    EXPECT_EQ(play, nullptr);
    EXPECT_EQ(tessaly.soundCheckPlayer.clip.load(), nullptr) << "no posted call loaded the clip again";
    EXPECT_EQ(starts, 0);
}
