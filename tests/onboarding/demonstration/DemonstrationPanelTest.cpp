// The demonstration panel's steps, showing and hiding, file drops, the A/B switch on the real
// processor, the listener's typed messages, the processing text and the reset for a new run.

#include "tests/onboarding/demonstration/DemonstrationFixture.h"

#include "net/AppState.h"
#include "net/TempSession.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/DemoFrequencyResponseCard.h"

#include <algorithm>
#include <cmath>

using tessaly::test::pumpFor;

namespace
{
// Runs the demonstration panel against a real processor and player, with a guide that records its
// calls as text, a local test server and a clock the tests move by hand. A test usually shows the
// panel, cancels the age dialog that opens, acts through a control or a handler, and then compares
// the status texts, the recorded calls and the player's state. Work that the panel posts needs
// pumpFor before it can be checked. Tests that start a generation wait for its answer before they
// end, and those that prepare the processor and play release it again.
class DemonstrationPanelTest : public demotest::DemonstrationFixture
{
protected:
    // AppState is a singleton shared with later tests. Restoring it here also covers a test that
    // an ASSERT ends early.
    ~DemonstrationPanelTest() override { AppState::getInstance().setOffline(false); }

    // Gives the value in the parameter's own range, not the normalised 0 to 1, so -12 can be
    // compared directly. The id must exist: an unknown one yields a null pointer.
    float parameter(const char* id) { return processor->getMainTree().getRawParameterValue(id)->load(); }

    /** A few blocks of the onboarding player through the processor, from the start of the track. */
    juce::AudioBuffer<float> render()
    {
        // Gives 16 × 512 = 8192 frames for each channel. The caller must have prepared the
        // processor and loaded a track.
        auto& player = *processor->getOnboardingPlayer();
        player.startPlaybackFromBeginning();
        juce::AudioBuffer<float> out(2, 512 * 16), block(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 16; ++b)
        {
            // The player reads ahead on its own thread: a loaded machine may not have the next
            // frames ready yet, and a miss renders silence.
            EXPECT_TRUE(tessaly::test::player::waitForReadAhead(player, 512 + 64));
            block.clear();
            processor->processBlock(block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom(ch, b * 512, block, ch, 0, 512);
        }
        // Stops the transport, so that the next render begins from the same place and the two
        // buffers can be compared sample by sample.
        player.stopPlayback();
        return out;
    }
};

// Sum of squared sample differences over two channels. Both buffers need two channels, and b at
// least as many samples as a. Equal buffers give 0.
double differenceEnergy(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            sum += std::pow((double) a.getSample(ch, i) - (double) b.getSample(ch, i), 2.0);
    return sum;
}
} // namespace

TEST_F(DemonstrationPanelTest, StepsRelabelTheViewAndStartTheGuide)
{
    struct Case
    {
        int step;
        const char* title;
        const char* status;
        bool cardTextHidden;
        bool backEnabled;
    };
    // Step 0 comes last, so its row also shows that the intro's title, card text and disabled back
    // arrow return after later steps.
    const std::vector<Case> cases{
        {1, "demo_step1_title", "demo_ready_play", true, true},
        {3, "demo_step1_title", "demo_ai_ready", true, true},
        {0, "demo_intro_title_hearing_test", "demo_getting_started", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        panel->setDemoStep(c.step);
        EXPECT_EQ(panel->getStepTitleLabel().getText(), english(c.title));
        EXPECT_EQ(panel->getStatusCard().status, english(c.status));
        EXPECT_EQ(panel->getInstructionCard().isTextHidden(), c.cardTextHidden);
        EXPECT_EQ(panel->getBackArrow().isArrowEnabled(), c.backEnabled);
        EXPECT_TRUE(guide->saw("startGuide " + std::to_string(c.step)));
    }
    // Numbers with no step of their own, above and below the range, get the intro's texts.
    for (const int outside : {5, -1})
    {
        panel->setDemoStep(outside);
        EXPECT_EQ(panel->getStepTitleLabel().getText(), english("demo_intro_title_hearing_test"));
        EXPECT_EQ(panel->getStatusCard().status, english("demo_getting_started"));
    }
    EXPECT_FALSE(english("demo_step1_title").startsWith("["));

    // A new model in the chat panel's picker reaches the host.
    int modelChanges = 0;
    panel->onModelSelectionChanged = [&modelChanges] { ++modelChanges; };
    // The synchronous notification reaches the listeners before the call returns. The count must
    // then be exactly 1, so a choice reported twice fails as well.
    panel->getChatPanel().getModelSelector().setSelectedItemIndex(2, juce::sendNotificationSync);
    pumpFor(10);
    EXPECT_EQ(modelChanges, 1);
}

TEST_F(DemonstrationPanelTest, ShowingSetsTheDemoGainAndAsksForAnAgeOnceAndTheGuideTicksOnlyWhileShown)
{
    // The base class is named because the panel also has a plain timer, whose isTimerRunning would
    // make the call ambiguous.
    EXPECT_FALSE(panel->juce::MultiTimer::isTimerRunning(DemonstrationPanel::idleTimerId))
        << "a hidden panel wakes nobody";
    show();
    EXPECT_TRUE(panel->juce::MultiTimer::isTimerRunning(DemonstrationPanel::idleTimerId));
    // The gain and the dialog are checked after the loop has run, which lets posted work finish.
    pumpFor(30);
    EXPECT_FLOAT_EQ(parameter("demoOutputGain"), -12.0f);
    ASSERT_NE(panel->getAgeDialog(), nullptr) << "no test: the age is asked for";
    EXPECT_EQ(panel->getAgeDialog()->getParentComponent(), &panel->getDialogLayer());
    EXPECT_EQ(panel->getStatusCard().status, english("demo_select_age"));
    panel->getAgeDialog()->getCancelButton().onClick();
    pumpFor(20);

    auto& player = *processor->getOnboardingPlayer();
    // The player needs a prepared processor and a loaded track before it starts; otherwise the
    // later check that hiding stops it would prove nothing.
    processor->prepareToPlay(48000.0, 512);
    panel->getAudioPlayerCard().loadDemoTrack();
    player.startPlaybackFromBeginning();
    // Hiding has three effects to check: the track stops, the idle timer stops and the demo gain
    // goes from -12 back to 0.
    panel->setVisible(false);
    pumpFor(30);
    EXPECT_FALSE(player.isTransportPlaying());
    EXPECT_FALSE(panel->juce::MultiTimer::isTimerRunning(DemonstrationPanel::idleTimerId));
    EXPECT_FLOAT_EQ(parameter("demoOutputGain"), 0.0f);

    show();
    EXPECT_EQ(panel->getAgeDialog(), nullptr) << "asked once while the request stands";
    processor->releaseResources();
}

TEST_F(DemonstrationPanelTest, HeldAMinuteOnStepOneTheGuidesPlayButtonStaysWhereItWasDrawnAndPlaysAtTheFirstPress)
{
    // Step 1 offline, the guide's play button shown last of its lines; the listener waits a minute
    // (the guide says its nudge by itself meanwhile) and presses where the button was drawn.
    AppState::getInstance().setOffline(true);
    usePanelsOwnGuide();
    auto& transcript = panel->getChatPanel().getTranscript();
    double chatMs = 0.0;
    transcript.setClock([&chatMs] { return chatMs; });
    // Moves the transcript's own clock one tick at a time and calls its timer by hand, so that
    // minutes of typing pass without real waiting.
    const auto chatRuns = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            chatMs += ChatTranscriptView::tickMilliseconds;
            transcript.timerCallback();
        }
    };
    show();
    if (auto* age = panel->getAgeDialog())
        age->getCancelButton().onClick();
    pumpFor(20);
    auto& session = *panel->getChatSession();
    // Gives the session a preset before the step that offers playback.
    session.presetReady("Mine");
    panel->setDemoStep(DemonstrationPanel::readyToPlay);
    panel->resized();
    chatRuns(600); // its lines, typed in
    auto& queue = panel->getChatPanel().getQueue();
    const auto play = std::find_if(queue.shownItems.begin(), queue.shownItems.end(),
                                   [](const OnyrChat::ChatItem& item) { return item.type == "play_control"; });
    ASSERT_NE(play, queue.shownItems.end());
    auto* control = transcript.findComponent(play->id);
    ASSERT_NE(control, nullptr);
    // Measured in the host's coordinates, because the press below is sent to the host's window. A
    // position inside the transcript would not show a scroll of the view.
    const auto drawn = host.getLocalArea(control, control->getLocalBounds());
    const auto visible = host.getLocalArea(&transcript.getScrollArea(), transcript.getScrollArea().getLocalBounds());
    // The button must be wholly in view at the start, or a press at its centre might not reach it.
    ASSERT_TRUE(visible.contains(drawn)) << drawn.toString() << " outside " << visible.toString() << " view y "
                                         << transcript.getScrollArea().getViewPositionY() << " content "
                                         << transcript.getContent().getHeight();

    // Each round stands for one second: one idle tick for the guide and 30 transcript ticks. The
    // position is checked every round, so a failure names the second at which the button moved.
    for (int second = 1; second <= 60; ++second)
    {
        panel->timerCallback(DemonstrationPanel::idleTimerId);
        chatRuns(30);
        ASSERT_EQ(host.getLocalArea(control, control->getLocalBounds()), drawn) << "after " << second << " s";
    }
    // The nudge was said, and shows under the button.
    const auto nudge = std::find_if(queue.shownItems.begin(), queue.shownItems.end(),
                                    [](const OnyrChat::ChatItem& item) { return item.fields.contains("unprompted"); });
    ASSERT_NE(nudge, queue.shownItems.end());
    auto* said = transcript.findComponent(nudge->id);
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(visible.contains(host.getLocalArea(said, said->getLocalBounds())));

    // A press where it was drawn, through the window as the system sends it, plays the track.
    processor->prepareToPlay(48000.0, 512);
    panel->getAudioPlayerCard().loadDemoTrack();
    // Gives the host a native window, and with it a peer to send events to. With no style flags
    // there is no title bar or border.
    host.addToDesktop(0);
    host.setVisible(true);
    pumpFor(50);
    auto* peer = host.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = drawn.getCentre().toFloat();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto when = juce::Time::currentTimeMillis();
    // Move, press and release, each a millisecond later than the one before. The events go through
    // JUCE's own hit testing, so a component lying over the button would take the press and fail
    // the test.
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, when);
    peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, when + 1);
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, when + 2);
    pumpFor(30);
    EXPECT_TRUE(processor->getOnboardingPlayer()->isTransportPlaying());
    processor->getOnboardingPlayer()->stopPlayback();
    processor->releaseResources();
    host.removeFromDesktop();
}

TEST_F(DemonstrationPanelTest, TheSwitchWritesBypassAndTheTwoSoundsDiffer)
{
    show();
    processor->prepareToPlay(48000.0, 512);
    // Set for the two renders and cleared again at the end of the test.
    processor->onboardingPlayerActive = true;
    panel->getAudioPlayerCard().loadDemoTrack();
    auto* output = processor->getMainTree().getParameter("output");
    // setValueNotifyingHost expects a normalised value, hence the conversion. Without a changed
    // setting the personal and the bypassed sound could be alike, and the difference checked below
    // could be 0.
    output->setValueNotifyingHost(output->convertTo0to1(-6.0f)); // a personal sound that shows

    auto& toggle = panel->getMasterToggleCard().getToggle();
    struct Case
    {
        bool personal;
        float bypass;
    };
    std::vector<juce::AudioBuffer<float>> outputs;
    // The order fixes the indices used below: outputs[0] is the personal sound and outputs[1] the
    // bypassed one.
    for (const auto& c : {Case{true, 0.0f}, Case{false, 1.0f}})
    {
        toggle.setToggleState(c.personal, juce::sendNotificationSync);
        pumpFor(10);
        EXPECT_FLOAT_EQ(parameter("bypass"), c.bypass);
        outputs.push_back(render());
        // Rules out silence in either render, since one silent buffer would by itself make the two
        // differ.
        EXPECT_GT(outputs.back().getMagnitude(0, 0, outputs.back().getNumSamples()), 0.01f);
    }
    EXPECT_GT(differenceEnergy(outputs[0], outputs[1]), 1.0e-3);

    // Only the listener's own switch reaches the guide.
    guide->calls.clear();
    toggle.onUserToggled(true);
    EXPECT_TRUE(guide->saw("toggleChanged 1"));
    processor->onboardingPlayerActive = false;
    processor->releaseResources();
}

TEST_F(DemonstrationPanelTest, DropsAcceptAndLoadTheFirstAudioFile)
{
    // The upper-case extension checks that the file type is matched without regard to case.
    const auto song = home.home.getChildFile("SONG.WAV");
    {
        // The block ends the writer's life, and with it closes the stream and completes the WAV
        // header, before the panel opens the file. The writer owns the stream it was given.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(song), 48000.0, 2, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> tone(2, 4800);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample(0, i, 0.3f * std::sin(0.05f * (float) i)),
                tone.setSample(1, i, 0.2f * std::sin(0.07f * (float) i));
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    }
    const auto notes = home.home.getChildFile("notes.txt");
    notes.replaceWithText("not audio");

    struct Case
    {
        juce::StringArray files;
        bool interested;
    };
    // One audio file among others is enough for interest; text alone or an empty list is not.
    const std::vector<Case> cases{
        {{notes.getFullPathName()}, false},
        {{song.getFullPathName()}, true},
        {{notes.getFullPathName(), song.getFullPathName()}, true},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel->isInterestedInFileDrag(c.files), c.interested) << c.files.joinIntoString(", ");

    // A text file first and a song second: the song is what plays.
    panel->filesDropped({notes.getFullPathName(), song.getFullPathName()}, 0, 0);
    EXPECT_EQ(panel->getAudioPlayerCard().getTrackLabelMode(), DemoAudioPlayerCard::UserFile);
    // The song was second in the list, so the text file was passed over and did not end the drop.
    EXPECT_EQ(processor->getOnboardingPlayer()->getLoadedURL(), juce::URL(song));
}

TEST_F(DemonstrationPanelTest, TypedMessagesWaitForAPresetAndForTheService)
{
    show();
    panel->getAgeDialog()->getCancelButton().onClick();
    pumpFor(20);

    // Before any preset: the guide explains and the age dialog opens again.
    guide->calls.clear();
    panel->handleUserMessage("more bass");
    EXPECT_TRUE(guide->saw("handleUserMessage more bass"));
    EXPECT_TRUE(guide->saw("notice demo_ai_generate_first"));
    EXPECT_NE(panel->getAgeDialog(), nullptr);

    // A message the guide takes goes no further.
    guide->takesMessages = true;
    guide->calls.clear();
    panel->handleUserMessage("the second one");
    // Compares the whole list, so a notice added after the guide took the message would fail.
    EXPECT_EQ(guide->calls, std::vector<std::string>{"handleUserMessage the second one"});
    guide->takesMessages = false;

    PresetNetworkService::PresetResponse ready;
    ready.success = true;
    ready.id = 3;
    ready.name = "Mine";
    // An id of 0 means no hearing test. The preset is then known but the test is not, which is why
    // the online row below ends in demo_need_test.
    panel->setHearingTestId(0);
    panel->handleVeziRozozaResponse(ready, {});

    // Without the service (the application offline, or nobody signed in, as at a first start with
    // no web service) the box says the assistant needs it, and a message gets the offline notice.
    struct Case
    {
        bool offline;
        const char* token;
        const char* notice;
    };
    const auto offlineHint = LocaleManager::getInstance().getString("demo_assistant_offline_hint");
    // The first three rows each lack the service in another way: the offline state, an empty
    // token, and a token that begins with "offline-" while the application is online. The last row
    // has both and gets past that check.
    for (const auto& c : {Case{true, "test-token", "notice demo_ai_offline_unavailable"},
                          Case{false, "", "notice demo_ai_offline_unavailable"},
                          Case{false, "offline-0123456789abcdef0123456789abcdef", "notice demo_ai_offline_unavailable"},
                          Case{false, "test-token", "notice demo_need_test"}})
    {
        SCOPED_TRACE(juce::String(c.offline ? "offline, " : "online, ") + c.token);
        AppState::getInstance().setOffline(c.offline);
        TempSession::setToken(c.token);
        guide->calls.clear();
        panel->handleUserMessage("warmer");
        EXPECT_TRUE(guide->saw(c.notice)) << c.notice;
        auto& chat = panel->getChatPanel();
        // The hint is read with the input disabled, and the comparison works both ways: it must
        // show in the three rows without the service and must not show in the last.
        chat.setInputEnabled(false);
        EXPECT_EQ(chat.getShownHint() == offlineHint, std::string(c.notice) != "notice demo_need_test");
    }
    AppState::getInstance().setOffline(false);
    TempSession::setToken("test-token");
    std::vector<juce::String> requests;
    panel->onAdjustmentRequested = [&requests](const juce::String& r) { requests.push_back(r); };
    // Setting a hearing test starts a generation of its own. It has to finish first, or the
    // message would get the still-working notice.
    panel->setHearingTestId(6);
    EXPECT_TRUE(waitForGeneration());
    panel->handleVeziRozozaResponse(ready, {});
    panel->handleUserMessage("brighter");
    EXPECT_EQ(requests, std::vector<juce::String>{"brighter"}) << "everything known: the request goes on";
    panel->proceedWithAverageProfileGeneration("avg_20_39"); // no back end answer yet: still running
    // Cleared while the generation is still running, so the notice belongs to this message.
    guide->calls.clear();
    panel->handleUserMessage("warmer");
    EXPECT_TRUE(guide->saw("notice demo_still_working"));
    EXPECT_TRUE(waitForGeneration());
}

TEST_F(DemonstrationPanelTest, TheProcessingTextCountsDotsAndSeconds)
{
    show();
    panel->getAgeDialog()->getCancelButton().onClick();
    pumpFor(20);
    // Registered before the id below sends the request. The 300 ms delay keeps the request open
    // while the texts are read; the ticks themselves use nowMs and take hardly any real time.
    server.on("POST", "/api/v1/presets/generate-from-test", tessaly::test::HttpReply::json(500, "{}").withDelay(300));
    panel->setHearingTestId(8);
    ASSERT_TRUE(panel->isProcessingIndicatorActive());

    // The dots go from one to three and start again: the fourth tick is back at one. The seconds
    // are absent at 1.2 s and shown at 3 s.
    const std::vector<std::pair<int, juce::String>> ticks{
        {400, "Processing."}, {800, "Processing.."}, {1200, "Processing..."}, {3000, "Processing. (3s)"}};
    const auto start = nowMs;
    for (const auto& [elapsed, expected] : ticks)
    {
        nowMs = start + elapsed;
        // The callback without an id belongs to the plain timer that drives the processing text,
        // not to the idle or fold timers.
        panel->timerCallback();
        EXPECT_EQ(panel->getChatPanel().getStatusLabel().getText(), expected);
        EXPECT_EQ(panel->getStatusCard().status, expected);
    }
    EXPECT_TRUE(waitForGeneration());
}

TEST_F(DemonstrationPanelTest, AResetReturnsEveryField)
{
    PresetNetworkService::PresetResponse ready;
    ready.success = true;
    ready.id = 9;
    ready.uuid = "u";
    ready.name = "Mine";
    // Gives the filter response something to lose, so that the checks for a cleared flag and an
    // empty list mean something.
    ready.filter_response.computed = true;
    ready.filter_response.frequencies = {100.0, 1000.0};
    ready.generation_id = "g";
    panel->setHearingTestId(4);
    panel->handleVeziRozozaResponse(ready, {});
    // Leaves a request running across the reset, which must still clear the generating and
    // processing flags at once.
    panel->proceedWithAverageProfileGeneration("avg_40_59");
    panel->showAgeSelectionDialog();
    resize(370, 700, true);
    // In the compact column this sets the scroll guard, and no loop runs before the reset, so the
    // reset itself has to clear it.
    panel->setDemoStep(1);
    panel->setCompactRowsProgressForPreview(1.0f);
    guide->calls.clear();

    panel->resetForNewOnboarding();

    EXPECT_EQ(panel->getCurrentStep(), 0);
    EXPECT_EQ(panel->getHearingTestId(), 0);
    EXPECT_EQ(panel->getBasePresetId(), 0);
    EXPECT_EQ(panel->getBasePresetName(), "");
    EXPECT_EQ(panel->getBasePresetUuid(), "");
    EXPECT_EQ(panel->getBorrowedReferenceId(), "");
    EXPECT_FALSE(panel->isGeneratingPreset());
    EXPECT_FALSE(panel->isGenerationRequested());
    EXPECT_FALSE(panel->isProcessingIndicatorActive());
    EXPECT_FALSE(panel->getFilterResponse().computed);
    EXPECT_TRUE(panel->getFilterResponse().frequencies.empty());
    EXPECT_TRUE(panel->getVersionList().versions.empty());
    EXPECT_EQ(panel->getVersionList().nextNumber, 1);
    EXPECT_EQ(panel->getVersionList().currentId, "");
    EXPECT_EQ(panel->getAgeDialog(), nullptr);
    EXPECT_EQ(panel->getBorrowedProfileDialog(), nullptr);
    EXPECT_FLOAT_EQ(panel->getCompactRowsProgress(), 0.0f);
    EXPECT_FALSE(panel->areCompactRowsCollapsed());
    EXPECT_FALSE(panel->isScrollGuardSet());
    EXPECT_EQ(panel->getLastCompactScrollY(), 0);
    EXPECT_EQ(panel->getChatPanel().getLastGenerationId(), "");
    EXPECT_TRUE(guide->saw("reset"));
    EXPECT_EQ(panel->getStepTitleLabel().getText(), english("demo_intro_title_hearing_test"));

    // The answer of the request that ran before the reset is still handled as any answer.
    EXPECT_TRUE(waitForGeneration());
}

TEST_F(DemonstrationPanelTest, WithNoAudioOutputNothingSeemsToPlayAndAnOutputThatOpensBringsItBack)
{
    bool outputOpen = false, returning = false;
    juce::ChangeBroadcaster devices;
    // The three hooks replace the real audio devices and are set before the panel is shown. The
    // flags are captured by reference, so a test step changes them first and then announces it
    // through devices.
    panel->outputAvailable = [&outputOpen] { return outputOpen; };
    panel->outputReturning = [&returning] { return returning; };
    panel->deviceChanges = [&devices] { return &devices; };
    show();
    EXPECT_EQ(panel->getStatusCard().status, english("demo_select_age")) << "a line that asks stays as it is";
    panel->getAgeDialog()->getCancelButton().onClick();
    pumpFor(20);
    panel->setDemoStep(DemonstrationPanel::readyToPlay);
    auto& player = *processor->getOnboardingPlayer();
    auto& card = panel->getAudioPlayerCard();
    card.loadDemoTrack();
    auto chatPlay = panel->createChatControl("play_button");
    // A plain pointer into the control that chatPlay owns, so chatPlay has to stay alive for the
    // whole test; the same holds for summaryCard and summary.
    auto* embeddedPlay = dynamic_cast<DemonstrationPanel::EmbeddablePlayButton*>(chatPlay.get());
    ASSERT_NE(embeddedPlay, nullptr);
    auto summary = panel->createChatControl("preset_summary_card");
    auto* summaryCard = dynamic_cast<DemoFrequencyResponseCard*>(summary.get());
    ASSERT_NE(summaryCard, nullptr);
    auto& toggle = panel->getMasterToggleCard();

    // Every place that would say the sound is ready says that no output is open; nothing starts.
    ASSERT_TRUE(panel->nothingPlays());
    EXPECT_EQ(panel->getStatusCard().status, english("demo_no_output_status"));
    EXPECT_EQ(summaryCard->getSummaryStatus(), english("demo_no_output_status"));
    EXPECT_EQ(card.getNothingPlays(), english("demo_no_output_status"));
    EXPECT_EQ(card.getPlayButton().getTooltip(), english("demo_no_output_status"));
    EXPECT_EQ(toggle.hintText(), english("demo_no_output_hint"));
    guide->calls.clear();
    // Four ways to ask for sound or a comparison. The waveform is asked whether a start is allowed
    // and must refuse; the others act as a press would.
    const std::vector<std::pair<const char*, std::function<void()>>> presses{
        {"the player's play", [&] { card.getPlayButton().triggerClick(); }},
        {"the waveform", [&] { EXPECT_FALSE(card.getWaveform().startAllowed()); }},
        {"the guide's play", [&] { embeddedPlay->mouseDown(tessaly::test::mouseAt(*embeddedPlay, {})); }},
        {"PERSONAL", [&] { toggle.getToggle().onUserToggled(true); }},
    };
    // A lost output that comes back by itself sends the listener to no device choice.
    for (const bool lost : {false, true})
        for (const auto& [what, press] : presses)
        {
            SCOPED_TRACE(testing::Message() << what << (lost ? ", the output lost" : ", none open"));
            returning = lost;
            guide->calls.clear();
            press();
            // triggerClick posts its click, so the loop has to run before the result can be
            // checked.
            pumpFor(40);
            EXPECT_FALSE(player.isTransportPlaying());
            EXPECT_FALSE(card.isShowingPauseIcon());
            EXPECT_FALSE(embeddedPlay->showsPause());
            // The list is cleared before each press and compared whole: exactly one notice, with
            // no playbackStarted or toggleChanged beside it.
            EXPECT_EQ(guide->calls, std::vector<std::string>{lost ? "notice demo_output_returning_notice"
                                                                  : "notice demo_no_output_notice"})
                << "said why, and taken neither for a play nor for a comparison";
        }
    returning = false;
    // Another step would set its own ready text, so the missing output has to win there as well.
    panel->setDemoStep(DemonstrationPanel::assistantFirst);
    EXPECT_EQ(panel->getStatusCard().status, english("demo_no_output_status"));
    panel->setDemoStep(DemonstrationPanel::readyToPlay);

    // The output opens: the panel reads as before, and play plays.
    outputOpen = true;
    // The panel learns of the change from this message, not from the flag alone. It is delivered
    // before the call returns, so the checks need no pump.
    devices.sendSynchronousChangeMessage();
    EXPECT_FALSE(panel->nothingPlays());
    EXPECT_EQ(panel->getStatusCard().status, english("demo_ready_play"));
    EXPECT_EQ(summaryCard->getSummaryStatus(), english("demo_ready_play"));
    EXPECT_TRUE(card.getNothingPlays().isEmpty());
    EXPECT_EQ(toggle.hintText(), english("demo_toggle_hint"));
    guide->calls.clear();
    card.getPlayButton().triggerClick();
    pumpFor(40);
    EXPECT_TRUE(player.isTransportPlaying());
    EXPECT_TRUE(guide->saw("playbackStarted"));
    toggle.getToggle().onUserToggled(true);
    EXPECT_TRUE(guide->saw("toggleChanged 1"));

    // It closes again while the track plays: the track stops.
    outputOpen = false;
    devices.sendSynchronousChangeMessage();
    EXPECT_FALSE(player.isTransportPlaying());
    EXPECT_EQ(panel->getStatusCard().status, english("demo_no_output_status"));
}
