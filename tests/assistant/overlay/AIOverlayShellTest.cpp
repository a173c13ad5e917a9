/*
 * Checks the overlay as a component inside its host: layout, sliding, mode buttons, pickers,
 * status line, chat timing, links, demo targets and language. Animations do not depend on real
 * time: the tests move nowMs and call timerCallback, statusAnimationTick or chatClockTick
 * themselves, so each step is exact. Button clicks are delivered through the message loop, so the
 * tests pump it before looking at the effect. Several tests move the panel to another parent or
 * take it out of its host, because the slide, the callbacks and the relabelling depend on the
 * parent.
 */
#include "processor/ProcessorModels.h"
#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/LegacyDemoTargetIds.h"
#include "tests/assistant/overlay/OverlayFixture.h"
#include "tests/support/FakeExternalOpener.h"
#include "ui/demo/TargetRegistry.h"

using namespace tessaly::test;

namespace
{
using Overlay = OverlayFixture;

// Bounds are relative to the component's parent, so the expected rectangles are in the parent's
// coordinates.
juce::Rectangle<int> boundsOf(juce::Component& c)
{
    return c.getBounds();
}

// Builds a list entry from the fields that decide which hearing test is used: whether it is
// completed, and its date.
HearingTestInfo test(int id, const juce::String& testId, bool completed, const juce::String& createdAt)
{
    HearingTestInfo info;
    info.id = id;
    info.testId = testId;
    info.isCompleted = completed;
    info.createdAt = createdAt;
    return info;
}
} // namespace

TEST_F(Overlay, LaysOutBothConfigurationsAtFourTwentyBySixHundred)
{
    overlay->setBounds(0, 0, 420, 600);
    EXPECT_EQ(boundsOf(overlay->getCloseButton()), juce::Rectangle<int>(378, 3, 30, 30));
    EXPECT_EQ(boundsOf(overlay->getTitleLabel()), juce::Rectangle<int>(12, 3, 358, 30));
    // Four buttons of 93 with gaps of 8 fill the width between margins of 12: 12 + 4 * 93 + 3 * 8
    // = 408, which is 420 - 12.
    const int xs[] = {12, 113, 214, 315};
    const AIPanelMode modes[] = {AIPanelMode::autoRoute, AIPanelMode::adjust, AIPanelMode::help, AIPanelMode::learn};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(boundsOf(overlay->getModeButton(modes[i])), juce::Rectangle<int>(xs[i], 40, 93, 30)) << i;
        EXPECT_TRUE(overlay->getModeButton(modes[i]).isVisible());
    }
    EXPECT_EQ(boundsOf(*overlay->getChatPanel()), juce::Rectangle<int>(8, 86, 404, 506));
    EXPECT_EQ(boundsOf(overlay->getBackgroundContainer()), juce::Rectangle<int>(2, 2, 416, 596));
    EXPECT_EQ(overlay->getTitleLabel().getText(), "AI ASSISTANT");
    EXPECT_EQ(overlay->getModeButton(AIPanelMode::autoRoute).getButtonText(), "ASK");
    EXPECT_EQ(overlay->getModeButton(AIPanelMode::learn).getButtonText(), "LEARN");

    overlay->embedded = true;
    // Setting the flag does not lay anything out and the size stays the same, so resized() is
    // called by hand. The chat then starts at 44 instead of 86 and still ends at 592, taking over
    // the space of the mode buttons.
    overlay->resized();
    EXPECT_EQ(boundsOf(*overlay->getChatPanel()), juce::Rectangle<int>(8, 44, 404, 548));
}

TEST_F(Overlay, DrawsOnlyTheSeparatorsOfItsConfiguration)
{
    // On a plain white-on-black palette the separators are the only light rows at these heights.
    ColourOverride colours{{&TemplateConstantsV2::Text::PRIMARY, juce::Colours::white}};
    // Paints into an image and compares a pixel in the middle of the row with one three rows
    // below. A background common to both cancels out, so what remains is the separator.
    auto rowBrightness = [this](int y) {
        juce::Image image(juce::Image::ARGB, 420, 600, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        overlay->paint(g);
        return image.getPixelAt(210, y).getBrightness() - image.getPixelAt(210, y + 3).getBrightness();
    };
    overlay->setBounds(0, 0, 420, 600);
    overlay->setFrostedBackgroundDisabled(true);
    openFully();
    // Opening places the panel according to its parent, so the size is set again before drawing.
    overlay->setBounds(0, 0, 420, 600);
    // Row 36 lies between the title, which ends at 33, and the buttons, which start at 40. Row 74
    // lies between the buttons, which end at 70, and the chat at 86.
    EXPECT_GT(rowBrightness(36), 0.05f);
    EXPECT_GT(rowBrightness(74), 0.05f);

    overlay->embedded = true;
    EXPECT_GT(rowBrightness(36), 0.05f);
    // Embedded, the line below the mode buttons is gone while the one below the title stays.
    EXPECT_LE(rowBrightness(74), 0.01f);
}

// The parent is 300 wide, narrower than the panel's usual 420, so the width has to shrink to fit.
// The top inset of 40 leaves 600 - 40 = 560 for the height.
TEST_F(Overlay, SlidesFromTheParentsRightEdgeWithinItsInsetAndWidth)
{
    juce::Component narrow;
    narrow.setSize(300, 600);
    narrow.addChildComponent(*overlay);
    int shown = 0;
    overlay->onShown = [&] { ++shown; };

    overlay->show();
    EXPECT_TRUE(overlay->isSliding());
    // No time has passed yet, so this step shows the starting position, just outside the right
    // edge.
    overlay->timerCallback();
    EXPECT_EQ(overlay->getBounds(), juce::Rectangle<int>(300, 40, 300, 560));
    nowMs += 150;
    overlay->timerCallback();
    // Halfway through the 300 ms only a position between the two ends is required, so the test
    // does not depend on the easing curve.
    EXPECT_GT(overlay->getX(), 0);
    EXPECT_LT(overlay->getX(), 300);
    EXPECT_EQ(shown, 0);
    nowMs += 150;
    overlay->timerCallback();
    EXPECT_EQ(overlay->getBounds(), juce::Rectangle<int>(0, 40, 300, 560));
    EXPECT_FLOAT_EQ(overlay->getShowProgress(), 1.0f);
    EXPECT_FALSE(overlay->isSliding());
    EXPECT_EQ(shown, 1);
    // The local parent ends with this test, so the panel goes back to the fixture's host first.
    host.addChildComponent(*overlay);
}

// Walks through show and hide in each state, including each one interrupting the other. The clock
// moves in 100 ms steps to stay inside a slide and by 300 ms to finish one.
TEST_F(Overlay, ShowAndHideFollowTheVisibilityTable)
{
    int shown = 0, hidden = 0;
    overlay->onShown = [&] { ++shown; };
    overlay->onHidden = [&] { ++hidden; };

    overlay->hide(); // hidden: nothing
    EXPECT_FALSE(overlay->isSliding());

    openFully();
    EXPECT_EQ(shown, 1);
    // Remembers the number of lines, so that the check after reopening can prove that no further
    // welcome was added.
    const auto welcomes = lines().size();
    overlay->show(); // open and fully shown: nothing
    EXPECT_FALSE(overlay->isSliding());

    // hide during the slide-in jumps to fully shown and slides out from there
    overlay->hide();
    // At 100 ms into the slide-out, show() starts a slide-in and hide() interrupts it at once. The
    // next step finds the progress at 1, so the new slide-out starts from the fully shown
    // position.
    nowMs += 100;
    overlay->timerCallback();
    overlay->show();
    overlay->hide();
    overlay->timerCallback();
    EXPECT_FLOAT_EQ(overlay->getShowProgress(), 1.0f);
    // The open state follows the last request and not the progress: it is already false while the
    // panel is still completely visible.
    EXPECT_FALSE(overlay->isOpenNow());

    // show during the slide-out puts it at the hidden position and slides in again
    nowMs += 100;
    overlay->timerCallback();
    EXPECT_LT(overlay->getShowProgress(), 1.0f);
    overlay->show();
    overlay->timerCallback();
    EXPECT_FLOAT_EQ(overlay->getShowProgress(), 0.0f);
    nowMs += 300;
    overlay->timerCallback();
    // The count is 2, not 3, because the slide-in that was interrupted never finished and so gave
    // no callback.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(lines().size(), welcomes); // the conversation is kept, no second welcome

    overlay->hide();
    nowMs += 300;
    overlay->timerCallback();
    // In the same way, only the slide-out that ran to its end is counted.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(overlay->isVisible());

    // Embedded: at once, with the same callbacks.
    overlay->embedded = true;
    overlay->show();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(shown, 3);
    overlay->hide();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(hidden, 2);
}

// Without a parent the panel still opens and hides, but calls none of its host's callbacks. Back
// in the host, the same steps give one call each.
TEST_F(Overlay, CallsItsHostOnlyWhileItHasAParent)
{
    int shown = 0, hidden = 0, closeRequests = 0;
    overlay->onShown = [&] { ++shown; };
    overlay->onHidden = [&] { ++hidden; };
    overlay->onCloseRequested = [&] { ++closeRequests; };
    host.removeChildComponent(overlay.get());

    openFully();
    EXPECT_FLOAT_EQ(overlay->getShowProgress(), 1.0f);
    overlay->getCloseButton().triggerClick();
    // triggerClick() posts the click, so without pumping the check below would pass before the
    // click was handled.
    pumpFor(20);
    EXPECT_EQ(closeRequests, 0);
    overlay->hide();
    nowMs += 300;
    overlay->timerCallback();
    EXPECT_EQ(shown + hidden, 0);

    host.addChildComponent(*overlay);
    openFully();
    overlay->getCloseButton().triggerClick();
    pumpFor(20);
    EXPECT_EQ(closeRequests, 1);
    // With the backdrop in use the close button does two things: it tells the host and starts
    // hiding the panel.
    EXPECT_FALSE(overlay->isOpenNow());
    nowMs += 300;
    overlay->timerCallback();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);

    // Without a backdrop the close button leaves hiding to the host.
    overlay->setFrostedBackgroundDisabled(true);
    openFully();
    overlay->getCloseButton().triggerClick();
    pumpFor(20);
    EXPECT_EQ(closeRequests, 2);
    EXPECT_TRUE(overlay->isOpenNow());
}

// Each mode change starts a fresh conversation: the old lines, the generation id and the adjusted
// flag go, and one welcome for the new mode remains.
TEST_F(Overlay, EveryModeChangeLeavesOneWelcomeAndClearsTheAdjustedFlag)
{
    openFully();
    EXPECT_EQ(lines(), juce::StringArray("ai: " + tr("ai_panel_auto_welcome")));
    EXPECT_EQ(overlay->getChatPanel()->getInputEditor().getHintText(), tr("ai_panel_auto_placeholder"));

    struct Case
    {
        AIPanelMode mode;
        const char* welcome;
        const char* placeholder;
    };
    // Each row differs from the mode before it, so every click is a real change. The last row
    // returns to auto, which makes the call after the loop a repeat of the current mode.
    const Case cases[] = {{AIPanelMode::help, "ai_panel_help_welcome", "ai_panel_help_placeholder"},
                          {AIPanelMode::learn, "ai_panel_learn_welcome", "ai_panel_learn_placeholder"},
                          {AIPanelMode::adjust, "ai_panel_adjust_welcome", "ai_panel_adjust_placeholder"},
                          {AIPanelMode::autoRoute, "ai_panel_auto_welcome", "ai_panel_auto_placeholder"}};
    for (const auto& c : cases)
    {
        // A line and an id are planted in each round, so the checks prove that the change removed
        // them.
        overlay->chatSayAi("earlier line", {});
        overlay->getChatPanel()->setLastGenerationId("g");
        overlay->getModeButton(c.mode).triggerClick();
        pumpFor(20);
        EXPECT_EQ(overlay->getMode(), c.mode);
        EXPECT_EQ(lines(), juce::StringArray("ai: " + tr(c.welcome))) << c.welcome;
        EXPECT_EQ(overlay->getChatPanel()->getInputEditor().getHintText(), tr(c.placeholder));
        EXPECT_TRUE(overlay->getChatPanel()->getLastGenerationId().isEmpty());
        EXPECT_FALSE(overlay->getHasAdjustedThisSession());
        // All four buttons are checked, so a previous button that stayed selected would be found.
        for (auto m : {AIPanelMode::autoRoute, AIPanelMode::adjust, AIPanelMode::help, AIPanelMode::learn})
            EXPECT_EQ(overlay->getModeButton(m).isSelected(), m == c.mode);
    }

    overlay->setMode(AIPanelMode::autoRoute); // the current mode: nothing
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(Overlay, LocalOnlyModeSaysOneLineAndDisablesTheInput)
{
    // Set before the panel opens, because opening it decides between the welcome and the
    // local-only message.
    processor->getMainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    // A marker text: finding it again later shows that local-only mode leaves the placeholder as
    // it was.
    overlay->getChatPanel()->setInputPlaceholder("kept");
    overlay->chatSayAi("old", {});
    openFully();
    const juce::StringArray expected("ai: " + tr("ai_panel_local_only_message"));
    EXPECT_EQ(lines(), expected);
    EXPECT_FALSE(overlay->getChatPanel()->isInputEnabled());
    EXPECT_EQ(overlay->getChatPanel()->getInputEditor().getHintText(), "kept");

    // A mode change must not bring back a welcome or unlock the input while the service is off.
    overlay->setMode(AIPanelMode::help);
    EXPECT_EQ(lines(), expected);
    EXPECT_FALSE(overlay->getChatPanel()->isInputEnabled());

    // No hearing-test request and no request at all in local-only mode.
    submit("more bass");
    // Called directly, so the refusal cannot rest on the disabled input alone.
    overlay->submitHelpQuery("how?");
    pumpFor(100);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(overlay->isBusy());
    EXPECT_EQ(overlay->getHearingTestId(), 0);
}

// Learn mode pins the model picker to one row and locks both pickers. Leaving it brings the user's
// own choice back, and only adjust mode unlocks the agent picker.
TEST_F(Overlay, PickersFollowTheMode)
{
    auto& panel = *overlay->getChatPanel();
    auto& models = panel.getModelSelector();
    // Row 5 differs from row 3, which learn mode selects, so a choice that was not restored would
    // be noticed.
    pick(models, 5);
    auto modelRow = [&] { return selectedAgentDropdownIndex(models); };
    auto locked = [](RoundedDropDownContainer& picker) { return !picker.getComboBox().isEnabled(); };

    // auto (the start): only the agent picker locked
    EXPECT_FALSE(locked(models));
    EXPECT_TRUE(locked(panel.getAgentSelector()));

    overlay->setMode(AIPanelMode::learn);
    EXPECT_EQ(modelRow(), 3);
    // The row is checked by number and also by its code, so changing the order of the models makes
    // one of the two checks fail.
    EXPECT_EQ(modelRow(), AIModelConfig::indexOf("sonnet_5"));
    EXPECT_TRUE(locked(models));
    EXPECT_TRUE(locked(panel.getAgentSelector()));

    overlay->setMode(AIPanelMode::adjust);
    EXPECT_EQ(modelRow(), 5);
    EXPECT_FALSE(locked(models));
    EXPECT_FALSE(locked(panel.getAgentSelector()));

    overlay->setMode(AIPanelMode::autoRoute);
    EXPECT_EQ(modelRow(), 5);
    EXPECT_FALSE(locked(models));
    EXPECT_TRUE(locked(panel.getAgentSelector()));
}

TEST_F(Overlay, StatusLineCountsDotsAndShowsSecondsFromTheThird)
{
    auto& status = overlay->getChatPanel()->getStatusLabel();
    overlay->startStatusAnimation("ai_panel_status_building_tutorial");
    // The first four ticks add 500 ms each and reach 2 s, with the dots going 1, 2, 3 and back to
    // 1. The last two add a second each, so the elapsed time first appears at 3 s.
    const juce::String expected[] = {"Building.", "Building..",      "Building...",
                                     "Building.", "Building.. (3s)", "Building... (4s)"};
    for (int i = 0; i < 6; ++i)
    {
        nowMs += i < 4 ? 500 : 1000;
        overlay->statusAnimationTick();
        EXPECT_EQ(status.getText(), expected[i]) << i;
    }

    // Embedded, the seconds go onto a line of their own only where the status line cannot hold
    // them beside the text.
    overlay->embedded = true;
    status.setSize(400, 20);
    // The clock has not moved since the last tick, so the seconds stay at 4 while the dots go on:
    // they count ticks, not time.
    overlay->statusAnimationTick();
    EXPECT_EQ(status.getText(), "Building. (4s)");
    // A width of 60 is too narrow for the text and the seconds side by side, so the line breaks
    // before them.
    status.setSize(60, 20);
    overlay->statusAnimationTick();
    EXPECT_EQ(status.getText(), "Building..\n(4s)");

    overlay->stopStatusAnimation();
    // A tick after the stop must leave the last text in place.
    overlay->statusAnimationTick();
    EXPECT_EQ(status.getText(), "Building..\n(4s)");
    EXPECT_FALSE(overlay->isStatusAnimating());
}

// Checks the timing of the filler lines shown during a long wait and the two forms they take:
// separate chat lines, or lines inside the working item.
TEST_F(Overlay, HoldingBubblesComeEveryTwelveSecondsAndRepeatTheLastFromTheEighth)
{
    auto& session = *overlay->getChatSession();

    // Outside a working item each bubble is a line of its own.
    overlay->startHoldingBubbles();
    EXPECT_TRUE(overlay->getChatClock()->isTimerRunning());
    overlay->chatClockTick(11.9);
    EXPECT_TRUE(lines().isEmpty());
    // The total is now 11.9 + 0.1 + 96 = 108 seconds, or nine periods of 12. One large tick must
    // therefore deliver every bubble that fell due, not just one.
    overlay->chatClockTick(0.1 + 12.0 * 8);
    auto all = lines();
    ASSERT_EQ(all.size(), 9);
    // There are eight texts, 0 to 7. The ninth bubble, at i = 8, uses text 7 again.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(all[i], "ai: " + tr("ai_holding_bubble_" + juce::String(std::min(i, 7)))) << i;

    // Inside a working item they gather as its lines, each after a half-second pause.
    session.reset();
    session.showWorking();
    overlay->startHoldingBubbles();
    session.hasShownLine = true;
    // Two periods of 12 seconds pass in one tick, so two bubbles are expected in the queue, each
    // with its own pause.
    overlay->chatClockTick(24.0);
    auto& queue = overlay->getChatPanel()->getQueue();
    int pauses = 0;
    juce::StringArray updated;
    for (const auto& entry : queue.pending)
    {
        if (entry.kind == OnyrChat::ChatQueue::Entry::Kind::delay)
        {
            ++pauses;
            EXPECT_DOUBLE_EQ(entry.seconds, 0.5);
        }
        if (entry.kind == OnyrChat::ChatQueue::Entry::Kind::update)
            updated.add(entry.targetId);
    }
    EXPECT_EQ(pauses, 2);
    // Both updates aim at the same item, so the lines collect there and no new item is added. The
    // texts start again from 0 after the reset.
    EXPECT_EQ(updated, juce::StringArray(session.workingItemId, session.workingItemId));
    EXPECT_EQ(session.holdingLines, juce::StringArray(tr("ai_holding_bubble_0"), tr("ai_holding_bubble_1")));

    // The clock stops once nothing is left to do.
    session.holdingActive = false;
    // The clock is stopped from within a tick, so one more tick is needed after the last piece of
    // work has gone.
    overlay->chatClockTick(0.1);
    EXPECT_FALSE(overlay->getChatClock()->isTimerRunning());
}

TEST_F(Overlay, DeferredLinesShowInOrderWhenTheirDelayRunsDown)
{
    auto& session = *overlay->getChatSession();
    // The lines are added out of time order. Those with a delay of 0.3 are equal and must keep the
    // order in which they were added.
    session.deferredLines.push_back({0.3, "second", {}});
    session.deferredLines.push_back({0.1, "first", {}});
    session.deferredLines.push_back({0.3, "third", {{"Go", "go"}}});
    overlay->startChatClockIfNeeded();
    overlay->chatClockTick(0.1);
    EXPECT_EQ(lines(), juce::StringArray("ai: first"));
    overlay->chatClockTick(0.0); // no time passed: nothing
    // Together with the first tick this makes 0.3 seconds, so both remaining lines fall due at
    // once. The button follows the text of the line it belongs to.
    overlay->chatClockTick(0.2);
    EXPECT_EQ(lines(), juce::StringArray({"ai: first", "ai: second", "ai: third", "button: Go"}));
    EXPECT_TRUE(session.deferredLines.empty());
    EXPECT_FALSE(overlay->getChatClock()->isTimerRunning());
}

// Covers the actions a chat button can carry: starting a tutorial, which happens at once, and
// opening an address, which first needs the user's confirmation.
TEST_F(Overlay, ChatActionsPlayTutorialsAndOpenOnlyConfirmedWebAddresses)
{
    juce::StringArray played;
    overlay->onPlayTutorial = [&](const juce::String& id, const juce::String& title) { played.add(id + "|" + title); };
    FakeExternalOpener opener;
    // For the length of this test, addresses go to the fake, which records them, so no browser
    // opens.
    ExternalOpener::ScopedDefault useFake(opener);
    overlay->setBounds(0, 0, 420, 600);

    auto act = [this](const juce::String& action) {
        OnyrChat::ChatFields fields;
        fields.set("action", action);
        overlay->handleChatAction({}, fields);
    };
    // The text is split at the first colon after the id, so the title keeps its own colon. Without
    // a title an empty one is passed on, and an unknown action does nothing.
    act("play_tutorial:t1:EQ: the basics");
    act("play_tutorial:t2");
    act("something_else");
    EXPECT_EQ(played, juce::StringArray({"t1|EQ: the basics", "t2|"}));

    // An empty address and the schemes file, javascript and smb are turned down before any dialog
    // appears.
    for (const char* refused :
         {"open_url:", "open_url:file:///etc/passwd", "open_url:javascript:alert(1)", "open_url:smb://host/share"})
    {
        act(refused);
        EXPECT_EQ(overlay->getUrlConfirmDialog(), nullptr) << refused;
    }

    act("open_url:https://corvane.example/help");
    auto* dialog = overlay->getUrlConfirmDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog must show the user the full address that would be opened.
    EXPECT_TRUE(dialog->getMessageText().contains("https://corvane.example/help"));
    EXPECT_TRUE(opener.urls.empty());
    dialog->getCancelButton().triggerClick();
    pumpFor(30);
    EXPECT_TRUE(opener.urls.empty());

    act("open_url:https://corvane.example/help");
    // The dialog is fetched again, because the pointer taken above belongs to the one that was
    // cancelled.
    overlay->getUrlConfirmDialog()->getConfirmButton().triggerClick();
    pumpUntil([&] { return !opener.urls.empty(); }, 500);
    EXPECT_EQ(opener.urls, std::vector<juce::String>{"https://corvane.example/help"});
}

TEST_F(Overlay, KeepsTheLatestCompletedHearingTest)
{
    // The first argument says whether the fetch succeeded. A failed one is ignored even with a
    // completed test in its list, and an empty list or one with only unfinished tests leaves the
    // id at 0.
    overlay->takeHearingTests(false, {test(5, "a", true, "2026-01-01")});
    overlay->takeHearingTests(true, {});
    overlay->takeHearingTests(true, {test(5, "a", false, "2026-05-01")});
    EXPECT_EQ(overlay->getHearingTestId(), 0);

    // Test 2 has the latest date but is not completed, so it does not count. Tests 3 and 4 share
    // the same time, and the one listed first wins.
    overlay->takeHearingTests(true,
                              {test(1, "a", true, "2026-01-02T10:00:00Z"), test(2, "b", false, "2027-01-01"),
                               test(3, "c", true, "2026-03-01T09:00:00Z"), test(4, "d", true, "2026-03-01T09:00:00Z")});
    EXPECT_EQ(overlay->getHearingTestId(), 3);
    // Only the completed tests 1, 3 and 4 are kept.
    EXPECT_EQ(overlay->getHearingTests().size(), 3);

    // A later list without a completed test does not erase the one already known.
    overlay->takeHearingTests(true, {test(9, "z", false, "2028-01-01")});
    EXPECT_EQ(overlay->getHearingTestId(), 3);
}

// The list is fetched the first time the panel opens, and closing and reopening it must not ask
// again. Of the two tests the March one, 8, is chosen over the February one.
TEST_F(Overlay, AsksForTheHearingTestsOnceFromTheService)
{
    server.on("GET", hearingTestsPath,
              HttpReply::json(200, R"([{"id":7,"test_id":"ab","is_completed":true,"created_at":"2026-02-01"},)"
                                   R"({"id":8,"test_id":"cd","is_completed":true,"created_at":"2026-03-01"}])"));
    openFully();
    ASSERT_TRUE(pumpUntil([this] { return overlay->getHearingTestId() != 0; }));
    EXPECT_EQ(overlay->getHearingTestId(), 8);
    overlay->hide();
    nowMs += 300;
    overlay->timerCallback();
    openFully();
    // Leaves time for a second request to reach the server before the requests are counted.
    pumpFor(100);
    EXPECT_EQ(server.requestsTo("GET", hearingTestsPath).size(), 1u);
}

// Looks at the panel as the demo system does: through target ids, with values read and set by the
// registry instead of by direct calls.
TEST_F(Overlay, RegistersItsTargetsWithWorkingGettersAndSetters)
{
    TargetRegistry registry(&processor->models().parameters);
    overlay->registerDemoTargets(registry);
    for (const char* id :
         {"panel.ai", "button.ai.close", "button.ai.autoMode", "button.ai.presetMode", "button.ai.helpMode",
          "button.ai.tutorialMode", "panel.ai.chat", "panel.ai.chatViewport", "control.ai.input", "button.ai.send",
          "control.ai.modelSelector", "control.ai.agentSelector"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    EXPECT_EQ(registry.getComponent(LegacyDemoTargetIds::Panel::ai), overlay.get());

    struct Case
    {
        const char* id;
        juce::var value;
        int expected;
    };
    // Row numbers outside the list are clamped, not refused: 9 becomes 6, the last model row, and
    // -2 becomes 0. Values within the range pass unchanged.
    for (const auto& c : {Case{"control.ai.modelSelector", 9, 6}, Case{"control.ai.modelSelector", -2, 0},
                          Case{"control.ai.modelSelector", 2, 2}, Case{"control.ai.agentSelector", -2, 0},
                          Case{"control.ai.agentSelector", 4, 4}})
    {
        // Both pickers are unlocked in adjust mode.
        overlay->setMode(AIPanelMode::adjust);
        EXPECT_TRUE(registry.setValue(c.id, c.value));
        EXPECT_EQ((int) registry.getValue(c.id), c.expected) << c.id << " " << c.value.toString();
    }

    registry.setValue("control.ai.input", "more air");
    EXPECT_EQ(overlay->getChatPanel()->getInputEditor().getText(), "more air");
    EXPECT_EQ(registry.getValue("control.ai.input").toString(), "more air");

    registry.trigger("button.ai.helpMode");
    pumpFor(20);
    EXPECT_EQ(overlay->getMode(), AIPanelMode::help);

    // The registry outlives the panel here, so its getters and setters must notice that the panel
    // is gone: reading then gives a void value.
    overlay.reset();
    EXPECT_TRUE(registry.getValue("control.ai.modelSelector").isVoid());
    registry.setValue("control.ai.input", "gone"); // does nothing, and does not crash
}

TEST_F(Overlay, RelabelsItselfAfterALanguageChangeOnlyWhileItHasAParent)
{
    overlay->setMode(AIPanelMode::help);
    {
        // The language applies inside this block only. The panel leaves its parent before the
        // block ends, so the change back reaches it without a parent, and the German title stays.
        ScopedLanguage german("de");
        EXPECT_EQ(overlay->getTitleLabel().getText(), "KI-ASSISTENT");
        EXPECT_EQ(overlay->getModeButton(AIPanelMode::autoRoute).getButtonText(), "FRAGEN");
        // The hint belongs to help mode, which was set above, so relabelling must follow the
        // current mode and not the initial one.
        EXPECT_EQ(overlay->getChatPanel()->getInputEditor().getHintText(), "Stellen Sie eine Frage...");
        host.removeChildComponent(overlay.get());
    }
    EXPECT_EQ(overlay->getTitleLabel().getText(), "KI-ASSISTENT"); // no parent: left as it was
}
