// The standalone main window: placement and content, the Options button and its menu, reset
// while audio runs, the mute-input listeners, and the files written at close.

#include "account/landing/AnonymousLandingOverlay.h"
#include "app/MasterEditor.h"
#include "onboarding/OnboardingView.h"
#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "app/standalone/NamedChannelsDeviceManager.h"
#include "app/standalone/WindowPlacement.h"
#include "app/editor/StoredFileNotices.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/RealtimeAudioState.h"
#include "common/TemplateConstantsV2.h"
#include "common/WorkerStop.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/ProcessorStateBlob.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/MenuItems.h"
#include "tests/support/Gate.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrorHandling.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;
using tessaly::test::visibleMenuItems;

namespace
{
class StandaloneWindow : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();
    int loopStops = 0;

    std::unique_ptr<CustomStandaloneFilterWindow>
    makeWindow(SimulatedAudioDeviceConfig config = tessaly::test::manualDevice())
    {
        return makeWindow(tessaly::test::simulatedOptions(std::move(config)));
    }
    std::unique_ptr<CustomStandaloneFilterWindow> makeWindow(CustomStandalonePluginHolder::Options options)
    {
        return std::make_unique<CustomStandaloneFilterWindow>("Tessaly", juce::Colours::darkgrey, std::move(options),
                                                              [this] { ++loopStops; });
    }

    static juce::String text(const char* key) { return LocaleManager::getInstance().getString(key); }

    /** Answers the notice shown through its OK and sees that no second one follows it. */
    static void answerAndSeeItToldOnce(CustomStandaloneFilterWindow& window)
    {
        auto* notice = window.getStateResetNotice();
        ASSERT_NE(notice, nullptr);
        notice->getOkButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return window.getStateResetNotice() == nullptr; }))
            << "then: " << window.getStateResetNotice()->getMessage();
        pumpFor(200);
        EXPECT_EQ(window.getStateResetNotice(), nullptr) << "told more than once";
    }

    static void pressMouse(juce::Component& target)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent down(source, centre, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, &target, &target, now, centre, now, 1, false);
        target.mouseDown(down);
        const juce::MouseEvent up(source, centre, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                  now, centre, now, 1, false);
        target.mouseUp(up);
    }

    /** The titles of the Options menu's items, opened by its button, and whether each is enabled;
        the menu is left open. */
    static std::vector<std::pair<juce::String, bool>> openMenu(CustomStandaloneFilterWindow& window)
    {
        const auto last = text("standalone_menu_reset");
        std::vector<std::pair<juce::String, bool>> items;
        // A window another test opens on the shared display may take the focus and so dismiss the
        // menu as it opens: then the button is pressed once more.
        bool shown = false;
        for (int attempt = 0; attempt < 2 && !shown; ++attempt)
        {
            if (visibleMenuItems().empty())
                pressMouse(window.getOptionsButton());
            shown = pumpUntil([&] {
                const auto items = visibleMenuItems();
                return !items.empty() && items.back().first == last;
            });
        }
        if (!shown)
            return items;
        for (const auto& [title, handler] : visibleMenuItems())
            items.emplace_back(title, handler->getActions().contains(juce::AccessibilityActionType::press));
        return items;
    }

    void openMenuAndPress(CustomStandaloneFilterWindow& window, const juce::String& item)
    {
        ASSERT_FALSE(openMenu(window).empty());
        for (auto& [title, handler] : visibleMenuItems())
            if (title == item)
            {
                ASSERT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
                ASSERT_TRUE(pumpUntil([] { return visibleMenuItems().empty(); }));
                return;
            }
        FAIL() << "no menu item " << item;
    }
};

TEST_F(StandaloneWindow, OpensAtTheEditorsSizeWhereThePlacementPutsIt)
{
    auto window = makeWindow();
    EXPECT_EQ(CustomStandaloneFilterWindow::getInstanceRef(), window.get());
    ASSERT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    auto* editor = dynamic_cast<MasterEditor*>(window->getEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(&editor->getProcessor(), window->pluginHolder->getProcessor());
    EXPECT_EQ(editor->getWidth(), 960);
    EXPECT_EQ(editor->getHeight(), 840);
    EXPECT_EQ(window->getHeight(), 840 + window->getTitleBarHeight() + window->getBorderThickness().getTopAndBottom());

    const auto expected = WindowPlacement::choosePosition(WindowPlacement::currentDisplays(), std::nullopt,
                                                          {window->getWidth(), window->getHeight()});
    EXPECT_EQ(window->getPosition(), expected);

    // The editor starts in the onboarding view, which fills it; the landing page waits hidden.
    ASSERT_NE(editor->getLandingOverlay(), nullptr);
    EXPECT_FALSE(editor->getLandingOverlay()->isVisible());
    ASSERT_NE(editor->getOnboardingView(), nullptr);
    EXPECT_EQ(editor->getOnboardingView()->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE(editor->getOnboardingView()->isShowing());
    const auto picture = window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(picture.getPixelAt(window->getWidth() / 2, window->getHeight() / 2).getAlpha(), 255);

    window.reset();
    EXPECT_EQ(CustomStandaloneFilterWindow::getInstanceRef(), nullptr);
}

TEST_F(StandaloneWindow, AResizeStopsAtTheEditorsLimitsForItsView)
{
    auto window = makeWindow();
    auto* editor = window->getEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->getConstrainer(), nullptr);
    auto* constrainer = window->getConstrainer();
    ASSERT_NE(constrainer, nullptr) << "the window's resizes pass through the editor's limits";

    // Dragging the corner towards 150 x 100 stops where the view's layout needs to stop.
    const auto frame = window->getContentComponentBorder();
    constrainer->setBoundsForComponent(window.get(), window->getBounds().withSize(150, 100), false, false, true, true);
    EXPECT_EQ(editor->getWidth(), editor->getConstrainer()->getMinimumWidth());
    EXPECT_EQ(editor->getHeight(), editor->getConstrainer()->getMinimumHeight());
    EXPECT_GE(editor->getWidth(), 760);
    EXPECT_GE(editor->getHeight(), 560);
    EXPECT_EQ(window->getWidth(), editor->getWidth() + frame.getLeftAndRight());
}

TEST_F(StandaloneWindow, TheOptionsButtonOpensItsFiveItemsAndEachOneWorks)
{
    RealtimeAudioState::set(RealtimeAudioState::State::granted);
    auto window = makeWindow();
    auto& button = window->getOptionsButton();
    EXPECT_EQ(button.getButtonText(), text("standalone_options"));
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(8, 6, 60, window->getTitleBarHeight() - 8));
    ASSERT_GT(button.getHeight(), 10);
    EXPECT_TRUE(window->getTitleBarArea().contains(button.getBounds()));
    EXPECT_EQ(window->getComponentAt(button.getBounds().getCentre()), &button) << "something covers the button";

    pressMouse(button);
    ASSERT_TRUE(pumpUntil([] { return visibleMenuItems().size() == 5; }));
    juce::StringArray titles;
    for (const auto& item : visibleMenuItems())
        titles.add(item.first);
    EXPECT_EQ(titles, juce::StringArray({"Audio/MIDI Settings...", "Performance data...", "Save current state...",
                                         "Load a saved state...", "Reset to default state"}));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpUntil([] { return visibleMenuItems().empty(); }));

    auto& holder = *window->pluginHolder;

    // 1: the application's audio-settings dialog (the one the views open, with their wording),
    // modal and asynchronous; Escape in the main window closes it too.
    openMenuAndPress(*window, "Audio/MIDI Settings...");
    auto* dialog = window->getOptionsAudioSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), text("audio_settings_title"));
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), dialog);
    ASSERT_NE(window->getPeer(), nullptr);
    EXPECT_TRUE(window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(pumpUntil([&] { return window->getOptionsAudioSettings() == nullptr; }));

    // 2 and 3: the choosers open (dismissing them changes nothing).
    for (const auto& [item, title] : {std::pair{"Save current state...", "standalone_save_state_title"},
                                      std::pair{"Load a saved state...", "standalone_load_state_title"}})
    {
        SCOPED_TRACE(item);
        openMenuAndPress(*window, item);
        ASSERT_NE(holder.getStateFileChooser(), nullptr);
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*>(modal))
        {
            EXPECT_EQ(dialog->getName(), text(title));
            dialog->exitModalState(0);
            ASSERT_TRUE(pumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        }
        EXPECT_FALSE(CustomStandalonePluginHolder::getWindowStateFile().exists()) << "a dismissed chooser chose";
    }

    // 4: reset.
    auto* processor = dynamic_cast<ONYRLimiterAudioProcessor*>(holder.getProcessor());
    ASSERT_NE(processor, nullptr);
    auto* knob = processor->getMainTree().getParameter("macro_knob_2");
    knob->setValueNotifyingHost(0.9f);
    juce::Component::SafePointer<juce::Component> oldEditor(window->getEditor());
    openMenuAndPress(*window, "Reset to default state");
    EXPECT_EQ(oldEditor.getComponent(), nullptr);
    ASSERT_NE(window->getEditor(), nullptr);
    EXPECT_TRUE(tessaly::test::holdsTheDefaults(*holder.getProcessor(), tessaly::test::Defaults::asBuilt));
}

TEST_F(StandaloneWindow, ABoxThatAsksForAnAnswerKeepsTheOptionsButtonAndTheViewBehindFromKeysAndClicks)
{
    using tessaly::test::sendClick;
    using tessaly::test::sendKey;
    auto window = makeWindow();
    auto* editor = dynamic_cast<MasterEditor*>(window->getEditor());
    ASSERT_NE(editor, nullptr);
    editor->switchToTessaly();
    ASSERT_TRUE(
        pumpUntil([&] { return editor->getTessalyEditor() != nullptr && editor->getTessalyEditor()->isShowing(); }));
    auto& tessaly = *editor->getTessalyEditor();
    std::unique_ptr<CustomNotificationDialog> notice;
    const auto tab = juce::KeyPress(juce::KeyPress::tabKey);
    const auto backTab = juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

    struct Case
    {
        const char* name;
        std::function<juce::Component*()> show;
        juce::KeyPress answer;
    };
    const Case cases[] = {
        {"the test's error box, a stimulus set missing",
         [&]() -> juce::Component* {
             tessaly.handleNavigationToSetup(); // the setup loads the test's sounds, and none is installed
             pumpUntil([&] { return editor->getSampleLoadErrorDialog() != nullptr; }, 3000);
             return editor->getSampleLoadErrorDialog();
         },
         juce::KeyPress(juce::KeyPress::returnKey)},
        {"the setup's error box",
         [&]() -> juce::Component* {
             auto* setup = dynamic_cast<GettingSetupFlowView*>(tessaly.flowPanel->content.get());
             if (setup == nullptr)
                 return nullptr;
             setup->showError("The test could not be prepared.");
             return setup->errorDialog.get();
         },
         juce::KeyPress(juce::KeyPress::returnKey)},
        {"the export's wait box",
         [&]() -> juce::Component* {
             tessaly.showExportWait("Morning", 0);
             return tessaly.errorDialog.get();
         },
         juce::KeyPress(juce::KeyPress::spaceKey)},
        {"the Safety reminder after a test",
         [&]() -> juce::Component* {
             tessaly.volumeReminderShown = false;
             tessaly.handleNavigationToResults();
             return tessaly.notificationDialog.get();
         },
         juce::KeyPress(juce::KeyPress::returnKey)},
        {"a stored file's notice",
         [&]() -> juce::Component* {
             notice = StoredFileNotices::showStateResetNotice(editor, home.root.getChildFile("state.kept"), {});
             return notice.get();
         },
         juce::KeyPress(juce::KeyPress::spaceKey)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Component::SafePointer<juce::Component> box(c.show());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return box != nullptr && box->isShowing(); }, 10000));
        const int state = tessaly.viewState, step = tessaly.selectedNavigationStep;

        // Tab round and back, Return and Space between the Tabs, a letter, a click on Options and
        // one on the navigation: nothing behind the box moves.
        for (const auto& key : {tab, tab, tab, backTab, juce::KeyPress('o', {}, 'o')})
            sendKey(*window, key);
        sendClick(*window, window->getOptionsButton());
        sendClick(*window, tessaly.topNavigation->informationButton);
        // The menu shows at the press and the navigation moves at the click: what they set off is
        // done once what they posted has run.
        ASSERT_TRUE(tessaly::test::pumpPosted());
        EXPECT_TRUE(visibleMenuItems().empty()) << "the Options menu opened";
        EXPECT_EQ(window->getOptionsAudioSettings(), nullptr);
        EXPECT_EQ(tessaly.viewState, state);
        EXPECT_EQ(tessaly.selectedNavigationStep, step);
        ASSERT_TRUE(box != nullptr && box->isShowing()) << "the box went unanswered";

        // The box's own button answers it.
        sendKey(*window, c.answer);
        EXPECT_TRUE(pumpUntil([&] { return box == nullptr || box->getParentComponent() == nullptr; }, 10000));
        ASSERT_TRUE(tessaly::test::pumpPosted());
        EXPECT_TRUE(visibleMenuItems().empty());
        EXPECT_EQ(window->getOptionsAudioSettings(), nullptr);
        EXPECT_EQ(tessaly.viewState, state);
    }

    // With no box up, Options opens its menu. A window another test opens on the shared display
    // may take the focus and so dismiss the menu as it opens: then the button is pressed again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt)
    {
        if (visibleMenuItems().empty())
            sendClick(*window, window->getOptionsButton());
        opened = pumpUntil([] { return visibleMenuItems().size() == 5; }, 10000);
    }
    EXPECT_TRUE(opened) << visibleMenuItems().size() << " items show";
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpUntil([] { return visibleMenuItems().empty(); }));
}

TEST_F(StandaloneWindow, TheOptionsMenuTellsOfARefusalOfRealTimeAudioAndShowsThePerformanceDataInEveryLanguage)
{
    auto window = makeWindow();
    auto* processor = dynamic_cast<ONYRLimiterAudioProcessor*>(window->pluginHolder->getProcessor());
    ASSERT_NE(processor, nullptr);
    juce::StringArray refusals;
    for (int index = 0; index < LocaleStrings::numLanguages; ++index)
    {
        // As the language picker changes it: the main tree's language, then the tables.
        const auto language = LocaleManager::languageCodes()[index];
        SCOPED_TRACE(language.toStdString());
        processor->models().parameters.setLanguage(index);
        LocaleManager::getInstance().loadLocale(language);
        tessaly::test::pumpFor(50);
        const auto refusal =
            LocaleStrings::textForLanguage(LocaleStrings::optimizationpanel_realtime_refused, index, "");
        ASSERT_TRUE(refusal.isNotEmpty());
        refusals.addIfNotAlreadyThere(refusal);
        for (const auto state : {RealtimeAudioState::State::granted, RealtimeAudioState::State::refused})
        {
            const bool refused = state == RealtimeAudioState::State::refused;
            SCOPED_TRACE(refused ? "refused" : "granted");
            RealtimeAudioState::set(state);

            // The menu the button opens: the line says so while refused, and leads to the figures.
            std::vector<std::pair<juce::String, bool>> expected{{text("standalone_menu_audio_settings"), true},
                                                                {text("standalone_menu_performance"), true}};
            if (refused)
                expected.emplace_back(refusal, true);
            for (const char* key :
                 {"standalone_menu_save_state", "standalone_menu_load_state", "standalone_menu_reset"})
                expected.emplace_back(text(key), true);
            EXPECT_EQ(openMenu(*window), expected);
            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE(pumpUntil([] { return visibleMenuItems().empty(); }));

            // The performance data: its window beside the main one, in the language, the panel's
            // line shown while refused and within the window.
            openMenuAndPress(*window, refused ? refusal : text("standalone_menu_performance"));
            auto* data = window->getPerformanceData();
            ASSERT_NE(data, nullptr);
            ASSERT_TRUE(pumpUntil([&] { return data->isShowing(); }));
            EXPECT_EQ(data->getName(), text("standalone_performance_title"));
            EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "the main window stays free";
            auto& panel = data->getPanel();
            EXPECT_TRUE(processor->isPerformanceWatched()) << "open, it has the figures measured";
            EXPECT_EQ(panel.cpuLoadCaption.getText(),
                      LocaleStrings::textForLanguage(LocaleStrings::optimizationpanel_cpu_load, index, ""));
            ASSERT_EQ(panel.realtimeNotice.isVisible(), refused);
            if (refused)
            {
                EXPECT_EQ(panel.realtimeNotice.getText(), refusal);
                const auto line = panel.realtimeNotice.getBounds();
                EXPECT_TRUE(panel.getLocalBounds().contains(line)) << line.toString();
                // On the lines its height holds (two where the language needs them), it fits whole.
                const auto font = panel.realtimeNotice.getFont();
                const int lines = (int) ((float) line.getHeight() / font.getHeight());
                EXPECT_GE(lines, 1);
                EXPECT_LE(font.getStringWidthFloat(refusal), 0.9f * (float) (lines * line.getWidth()))
                    << "the whole line fits";
            }
            // Escape hides it, as its close button does.
            ASSERT_NE(data->getPeer(), nullptr);
            EXPECT_TRUE(data->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)));
            EXPECT_FALSE(data->isVisible());
            EXPECT_FALSE(processor->isPerformanceWatched()) << "hidden, nothing is measured for it";
        }
    }
    EXPECT_EQ(refusals.size(), LocaleStrings::numLanguages) << "each language its own words";
    processor->models().parameters.setLanguage(0);
    LocaleManager::getInstance().loadLocale("en");
    RealtimeAudioState::set(RealtimeAudioState::State::notAsked);
}

TEST_F(StandaloneWindow, ResetSwapsInAFreshEditorWhileAudioRuns)
{
    SimulatedAudioDeviceConfig config; // clocked: the device thread calls back throughout
    auto window = makeWindow(config);
    auto& holder = *window->pluginHolder;
    holder.setShouldMuteInput(false); // the device opens again, with its input
    auto* device = tessaly::test::simulatedDevice(holder);
    ASSERT_NE(device, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        auto* processor = dynamic_cast<ONYRLimiterAudioProcessor*>(holder.getProcessor());
        ASSERT_NE(processor, nullptr);
        processor->getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(0.8f);
        holder.savePluginState();
        ASSERT_TRUE(CustomStandalonePluginHolder::getPluginStateFile().existsAsFile());
        const auto blocks = device->getBlocksRendered();
        ASSERT_TRUE(pumpUntil([&] { return device->getBlocksRendered() > blocks + 3; }));

        juce::Component::SafePointer<juce::Component> oldEditor(window->getEditor());
        window->resetToDefaultState();

        EXPECT_EQ(oldEditor.getComponent(), nullptr);
        auto* editor = dynamic_cast<MasterEditor*>(window->getEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(&editor->getProcessor(), holder.getProcessor());
        EXPECT_FALSE(CustomStandalonePluginHolder::getPluginStateFile().exists());
        EXPECT_TRUE(tessaly::test::holdsTheDefaults(*holder.getProcessor(), tessaly::test::Defaults::asBuilt));
        EXPECT_TRUE(holder.isPrepared());
        const auto after = device->getBlocksRendered();
        EXPECT_TRUE(pumpUntil([&] { return device->getBlocksRendered() > after + 3; }));
    }
}

class RecordingListener : public CustomStandaloneFilterWindow::MuteInputListener
{
public:
    void muteInputStateChanged(bool muted) override
    {
        calls.push_back(muted);
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        if (onCall)
            onCall();
    }
    std::vector<bool> calls;
    bool onMessageThread = true;
    std::function<void()> onCall;
};

TEST_F(StandaloneWindow, MuteInputListenersHearOfRealChangesOnTheMessageThread)
{
    auto window = makeWindow();
    auto& holder = *window->pluginHolder;
    RecordingListener first, second;
    window->addMuteInputListener(&first);
    window->addMuteInputListener(&first); // no duplicates
    window->addMuteInputListener(&second);
    ASSERT_TRUE(holder.isInputMuted());

    struct Step
    {
        bool muted;
        std::vector<bool> expectedCalls;
    };
    const Step steps[] = {{true, {}}, {false, {false}}, {false, {false}}, {true, {false, true}}, {true, {false, true}}};
    for (const auto& step : steps)
    {
        window->setMuteInput(step.muted);
        EXPECT_EQ(first.calls, step.expectedCalls);
        EXPECT_EQ(second.calls, step.expectedCalls);
        EXPECT_EQ(holder.isInputMuted(), step.muted);
    }

    // From another thread: nothing is told there; the message thread hears of it once.
    first.calls.clear();
    second.calls.clear();
    std::thread background([&] {
        window->setMuteInput(false);
        window->setMuteInput(false);
    });
    background.join();
    EXPECT_TRUE(first.calls.empty());
    ASSERT_TRUE(pumpUntil([&] { return !holder.isInputMuted() && first.calls.size() == 1; }));
    tessaly::test::pumpFor(50);
    EXPECT_EQ(first.calls, std::vector<bool>{false});
    EXPECT_EQ(second.calls, std::vector<bool>{false});
    EXPECT_TRUE(first.onMessageThread && second.onMessageThread);

    // A listener removed by an earlier one in the same round is skipped.
    first.onCall = [&] { window->removeMuteInputListener(&second); };
    window->setMuteInput(true);
    EXPECT_EQ(first.calls, (std::vector<bool>{false, true}));
    EXPECT_EQ(second.calls, std::vector<bool>{false});
    window->removeMuteInputListener(&first);
}

TEST_F(StandaloneWindow, TheWindowIsTheOnboardingViewsLinkWhileItExists)
{
    ASSERT_EQ(StandaloneWindowLink::get(), nullptr);
    auto window = makeWindow();
    auto* link = StandaloneWindowLink::get();
    ASSERT_EQ(link, window.get()) << "installed before the editor is built, so its views find it";
    EXPECT_EQ(&link->getAudioDeviceManager(), &window->pluginHolder->deviceManager);

    RecordingListener listener;
    link->addMuteInputListener(&listener);
    const bool muted = link->isInputMuted();
    StandaloneWindowLink::muteThroughWindow(!muted);
    EXPECT_EQ(window->isInputMuted(), !muted);
    EXPECT_EQ(listener.calls, std::vector<bool>{!muted});
    link->removeMuteInputListener(&listener);

    window.reset();
    EXPECT_EQ(StandaloneWindowLink::get(), nullptr);
    StandaloneWindowLink::muteThroughWindow(true); // no window: nothing happens
}

TEST_F(StandaloneWindow, TheCloseButtonSavesTheStateAndTheDestructionSavesItAgainWithThePosition)
{
    auto window = makeWindow();
    const auto stateFile = CustomStandalonePluginHolder::getPluginStateFile();
    ASSERT_FALSE(stateFile.exists());

    window->closeButtonPressed();
    EXPECT_EQ(loopStops, 1);
    EXPECT_TRUE(stateFile.existsAsFile()) << "first save, before the loop stops";
    ASSERT_TRUE(stateFile.deleteFile());

    window->setTopLeftPosition(140, 90);
    const auto position = window->getPosition();
    window.reset();
    EXPECT_TRUE(stateFile.existsAsFile()) << "second save, in the destruction";

    const auto windowFile = CustomStandalonePluginHolder::getWindowStateFile();
    const auto xml = juce::parseXML(windowFile);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("WindowState"));
    EXPECT_EQ(xml->getIntAttribute("windowX", -1), position.x);
    EXPECT_EQ(xml->getIntAttribute("windowY", -1), position.y);
    EXPECT_TRUE(windowFile.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE(CustomStandalonePluginHolder::getAudioDeviceStateFile().exists());

    // The next window opens where this one was, and keeps the file's other attributes.
    auto state = juce::parseXML(windowFile);
    state->setAttribute("lastStateFile", "/tmp/kept.bin");
    ASSERT_TRUE(CustomStandalonePluginHolder::writeXmlFile(windowFile, *state));
    auto next = makeWindow();
    const auto expected = WindowPlacement::choosePosition(WindowPlacement::currentDisplays(), position,
                                                          {next->getWidth(), next->getHeight()});
    EXPECT_EQ(next->getPosition(), expected);
    next.reset();
    EXPECT_EQ(juce::parseXML(windowFile)->getStringAttribute("lastStateFile"), "/tmp/kept.bin");
}
TEST_F(StandaloneWindow, AQuitWaitsForTheSavesOnTheirWaySayingOnlyWhatIsTrueOfThem)
{
    struct QuitEnds
    {
        ~QuitEnds() { WorkerStop::endQuit(); }
    } ends;
    using WorkerStop::Keeping;
    {
        // A save the listener asked for, not yet written down: the quit waits, and says nothing of
        // what stays on this computer.
        auto window = makeWindow(); // it loads the interface texts
        // "... stays on this computer and is sent the next time Tessaly starts."
        const auto keptSentence = text("quit_finishing_message").fromLastOccurrenceOf("}", false, false).trim();
        ASSERT_TRUE(keptSentence.isNotEmpty());
        auto save = std::make_unique<WorkerStop::Kept>("quit_finishing_test_progress", Keeping::pending);
        window->closeButtonPressed();
        WorkerStop::extendFinishing(600000); // the test's own pace decides, not the finishing time
        ASSERT_NE(window->getQuitNotice(), nullptr);
        EXPECT_EQ(loopStops, 0);
        auto* notice = window->getQuitNotice();
        EXPECT_TRUE(notice->getMessage().contains(text("quit_finishing_test_progress")));
        EXPECT_FALSE(notice->getMessage().contains(keptSentence)) << notice->getMessage();

        save->setKeeping(Keeping::kept);
        ASSERT_TRUE(pumpUntil([&] { return notice->getMessage().contains(keptSentence); }));
        EXPECT_FALSE(notice->getCloseNowButton().isVisible());

        // Written down nowhere: the card says why, and the listener may wait for it or close now.
        save->setKeeping(Keeping::notKept, "quit_not_kept_disk_full");
        ASSERT_TRUE(pumpUntil([&] { return notice->getTitle() == text("quit_not_kept_title"); }));
        EXPECT_TRUE(notice->getMessage().contains(text("quit_not_kept_disk_full"))) << notice->getMessage();
        EXPECT_FALSE(notice->getMessage().contains(keptSentence)) << notice->getMessage();
        EXPECT_TRUE(notice->getWaitButton().isShowing());
        EXPECT_TRUE(notice->getCloseNowButton().isShowing());
        notice->getWaitButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return !notice->getWaitButton().isVisible(); }));
        EXPECT_EQ(loopStops, 0);
        notice->getCloseNowButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return loopStops == 1; }));
        EXPECT_EQ(WorkerStop::keptCount(), 1) << "what it was sending is told to stop, not forgotten";
    }
    WorkerStop::endQuit();
    {
        // Once the save is done the window goes by itself.
        loopStops = 0;
        auto window = makeWindow();
        auto save = std::make_unique<WorkerStop::Kept>("quit_finishing_profile");
        window->closeButtonPressed();
        WorkerStop::extendFinishing(600000);
        pumpFor(100);
        EXPECT_EQ(loopStops, 0);
        save.reset();
        EXPECT_TRUE(pumpUntil([&] { return loopStops == 1; }));
    }
}

TEST_F(StandaloneWindow, ADamagedStateIsKeptAsideTheListenerIsToldOnceAndTheNextFileLoads)
{
    const auto stateFile = CustomStandalonePluginHolder::getPluginStateFile();
    ASSERT_TRUE(stateFile.getParentDirectory().createDirectory());
    const juce::MemoryBlock damaged("VC2!\x40\x00\x00\x00<ONYRLimiterState><PARAM id=", 37);
    ASSERT_TRUE(stateFile.replaceWithData(damaged.getData(), damaged.getSize()));
    const auto copy = stateFile.getSiblingFile("plugin_state.bin.unreadable");
    const auto bytesOf = [](const juce::File& f) {
        juce::MemoryBlock bytes;
        f.loadFileAsData(bytes);
        return bytes;
    };

    // Start: the notice lies over the editor, in the application's dialog, and names the copy.
    auto window = makeWindow();
    auto* notice = window->getStateResetNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->getParentComponent(), window->getEditor());
    EXPECT_EQ(notice->getTitle(), text("standalone_state_reset_title"));
    // The path is broken between its folders onto lines of its own.
    EXPECT_TRUE(notice->getMessage().removeCharacters("\n").contains(copy.getFullPathName())) << notice->getMessage();
    EXPECT_FALSE(notice->getMessage().contains("{path}"));
    EXPECT_EQ(bytesOf(copy), damaged);

    // OK takes it away; closing writes the settings the program runs with.
    notice->getOkButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() == nullptr; }));
    window->closeButtonPressed();
    window.reset();
    EXPECT_EQ(bytesOf(copy), damaged) << "nothing overwrote the copy";
    const auto written = bytesOf(stateFile);
    EXPECT_TRUE(ProcessorStateBlob::parse(written.getData(), static_cast<int>(written.getSize())).recognised);

    // The next start loads the new file: no notice, and no further copy.
    auto next = makeWindow();
    EXPECT_EQ(next->getStateResetNotice(), nullptr);
    EXPECT_EQ(next->pluginHolder->getKeptStateCopy(), juce::File());
    next.reset();
    EXPECT_EQ(bytesOf(copy), damaged);
    EXPECT_FALSE(stateFile.getSiblingFile("plugin_state.bin(2).unreadable").exists());
}

TEST_F(StandaloneWindow, ADeviceTheListenerChoseThatDoesNotOpenIsToldOnceWithItsNameAndWhatToTry)
{
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    const auto storeDevice = [&deviceFile](const char* name) {
        ASSERT_TRUE(deviceFile.getParentDirectory().createDirectory());
        ASSERT_TRUE(deviceFile.replaceWithText(juce::String("<DEVICESETUP deviceType=\"Simulated\" "
                                                            "audioOutputDeviceName=\"")
                                               + name + "\" audioInputDeviceName=\"\" shouldMuteInput=\"1\"/>"));
    };
    struct Case
    {
        const char* name;
        bool anyDevice;
        const char* messageKey;
    };
    for (const auto& c : {Case{"nothing opens", false, "audio_device_missing_none_message"},
                          Case{"the default opens instead", true, "audio_device_missing_other_message"}})
    {
        SCOPED_TRACE(c.name);
        storeDevice("USB Headphones");
        auto config = tessaly::test::manualDevice();
        config.available = c.anyDevice;
        auto window = makeWindow(config);
        auto* notice = window->getStateResetNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isShowing());
        EXPECT_EQ(notice->getTitle(), text("audio_device_missing_title"));
        EXPECT_EQ(notice->getMessage(), text(c.messageKey)
                                            .replace("{device}", "USB Headphones")
                                            .replace("{opened}", c.anyDevice ? "Simulated Device" : ""));
        EXPECT_TRUE(notice->getMessage().contains("\"USB Headphones\"")) << notice->getMessage();
        EXPECT_TRUE(notice->getMessage().contains(text("top_bar_audio_settings_button").toUpperCase()))
            << "what to try: " << notice->getMessage();
        notice->getOkButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() == nullptr; }));
        pumpFor(100);
        EXPECT_EQ(window->getStateResetNotice(), nullptr) << "told once";
        window.reset();
    }

    // A later start with the device there tells nothing.
    storeDevice("Simulated Device");
    auto window = makeWindow();
    pumpFor(100);
    EXPECT_EQ(window->getStateResetNotice(), nullptr);
}
} // namespace

namespace
{
// The audio-settings dialog is modal and lies over the window: a notice of the lost output told
// while it is open stands in front of it, where it can be read and answered, and once the dialog
// closes it stands over the editor, still to be answered.
TEST_F(StandaloneWindow, TheNoticeOfALostOutputStandsInFrontOfAnOpenAudioSettingsDialogAndStaysOnceItCloses)
{
    auto window = makeWindow();
    openMenuAndPress(*window, "Audio/MIDI Settings...");
    auto* dialog = window->getOptionsAudioSettings();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(window->pluginHolder->onOutputLost != nullptr);
    window->pluginHolder->onOutputLost("Simulated Device");
    auto* notice = window->getStateResetNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->getTopLevelComponent(), dialog) << "the notice lies behind the dialog";
    EXPECT_EQ(notice->getTitle(), text("audio_output_lost_title"));

    dialog->setVisible(false); // as its close button does
    ASSERT_TRUE(pumpUntil([&] {
        auto* shown = window->getStateResetNotice();
        return shown != nullptr && shown->isShowing();
    })) << "the notice went with the dialog";
    notice = window->getStateResetNotice();
    EXPECT_EQ(notice->getTopLevelComponent(), window.get());
    EXPECT_EQ(notice->getTitle(), text("audio_output_lost_title"));

    // The dialog opened again over the notice: the notice comes in front of it.
    openMenuAndPress(*window, "Audio/MIDI Settings...");
    dialog = window->getOptionsAudioSettings();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        auto* shown = window->getStateResetNotice();
        return shown != nullptr && shown->getTopLevelComponent() == dialog;
    })) << "the notice stayed behind the dialog";
    notice = window->getStateResetNotice();
    notice->getOkButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() == nullptr; }));
}
} // namespace

namespace
{
// An unmute in the audio settings whose input does not open (the input gone): one notice, in front
// of the dialog, naming the input and the system's reason; the dialog's switch shows the input
// muted, as it is, and the output plays on.
TEST_F(StandaloneWindow, AnUnmuteWhoseInputDoesNotOpenIsToldOnceAndTheSettingsShowTheInputMuted)
{
    CustomStandalonePluginHolder::Options options;
    auto type = std::make_unique<tessaly::test::DriverLikeType>("ALSA");
    auto* driver = type.get();
    options.deviceType = std::move(type);
    options.deviceTypeIsDrivers = true;
    auto window = makeWindow(std::move(options));
    auto* device = window->pluginHolder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    openMenuAndPress(*window, "Audio/MIDI Settings...");
    auto* dialog = window->getOptionsAudioSettings();
    ASSERT_NE(dialog, nullptr);
    std::function<juce::ToggleButton*(juce::Component&)> findMute = [&](juce::Component& c) -> juce::ToggleButton* {
        if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&c);
            toggle != nullptr && c.getComponentID() == "demo.nativeAudio.muteInput")
            return toggle;
        for (auto* child : c.getChildren())
            if (auto* toggle = findMute(*child))
                return toggle;
        return nullptr;
    };
    auto* mute = findMute(*dialog);
    ASSERT_NE(mute, nullptr);
    ASSERT_TRUE(mute->getToggleState());

    driver->inputFails = true;
    mute->triggerClick();
    pumpFor(200);
    auto* notice = window->getStateResetNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getTitle(), text("audio_input_failed_title"));
    EXPECT_TRUE(notice->getMessage().contains("\"Card\"")) << notice->getMessage();
    EXPECT_TRUE(notice->getMessage().contains("Input/output error")) << notice->getMessage();
    EXPECT_EQ(notice->getTopLevelComponent(), dialog) << "the notice lies behind the dialog";
    EXPECT_TRUE(mute->getToggleState()) << "the settings show the input open";
    EXPECT_TRUE(window->isInputMuted());
    ASSERT_NE(window->pluginHolder->deviceManager.getCurrentAudioDevice(), nullptr) << "the output went with the input";
    EXPECT_FALSE(window->pluginHolder->deviceManager.getCurrentAudioDevice()->getActiveOutputChannels().isZero());
    answerAndSeeItToldOnce(*window);
}
} // namespace

namespace
{
/** The parts of the audio-settings dialog a listener works with: the controls of JUCE's device
    panel by their captions, the mute switch and the advanced-settings button. */
struct SettingsParts
{
    juce::ComboBox* output = nullptr;
    juce::ComboBox* rate = nullptr;
    juce::ComboBox* buffer = nullptr;
    juce::ListBox* inputChannels = nullptr;
    juce::ToggleButton* mute = nullptr;
    juce::TextButton* advanced = nullptr;
};

SettingsParts partsOf(juce::Component& root)
{
    SettingsParts parts;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        // The controls that show (the simple view holds the rate and buffer boxes hidden).
        if (auto* caption = dynamic_cast<juce::Label*>(&c); caption != nullptr
                                                            && caption->getAttachedComponent() != nullptr
                                                            && caption->getAttachedComponent()->isShowing())
        {
            auto* attached = caption->getAttachedComponent();
            const auto text = caption->getText();
            if (text == TRANS("Output:"))
                parts.output = dynamic_cast<juce::ComboBox*>(attached);
            else if (text == TRANS("Sample rate:"))
                parts.rate = dynamic_cast<juce::ComboBox*>(attached);
            else if (text == TRANS("Audio buffer size:"))
                parts.buffer = dynamic_cast<juce::ComboBox*>(attached);
            else if (text == TRANS("Active input channels:"))
                parts.inputChannels = dynamic_cast<juce::ListBox*>(attached);
        }
        if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&c);
            toggle != nullptr && c.getComponentID() == "demo.nativeAudio.muteInput")
            parts.mute = toggle;
        if (auto* button = dynamic_cast<juce::TextButton*>(&c);
            button != nullptr && button->getButtonText() == TRANS("Show advanced settings..."))
            parts.advanced = button;
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return parts;
}

std::pair<CustomStandalonePluginHolder::Options, tessaly::test::DriverLikeType*>
alsaLikeOptions(const juce::String& typeName = "ALSA")
{
    CustomStandalonePluginHolder::Options options;
    auto type = std::make_unique<tessaly::test::DriverLikeType>(typeName);
    auto* driver = type.get();
    driver->names = {"Card", "Card 2"};
    options.deviceType = std::move(type);
    options.deviceTypeIsDrivers = true;
    return {std::move(options), driver};
}

// JUCE's device panel rebuilds its rate and buffer boxes and its channel lists at every change of the
// device beneath the settings, destroying them with no device open: the dialog's own layout never
// reads one in the middle of its destruction (a drop-down that has deleted its text, a list its
// viewport), in the simple view and in the advanced one, and once the change is whole the dialog
// shows the device as it is: none open while the output is lost, the one that comes back named in
// the device list, and its rate once it plays again.
TEST_F(StandaloneWindow, TheAudioSettingsOutliveEveryChangeOfTheDeviceAndShowItAsItIs)
{
    for (const bool advanced : {false, true})
    {
        SCOPED_TRACE(advanced ? "the advanced settings" : "the simple settings");
        auto [options, driver] = alsaLikeOptions();
        auto window = makeWindow(std::move(options));
        auto& manager = window->pluginHolder->deviceManager;
        window->setMuteInput(false);
        ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
        ASSERT_FALSE(manager.getCurrentAudioDevice()->getActiveInputChannels().isZero());
        const auto playing = manager.getAudioDeviceSetup();
        openMenuAndPress(*window, "Audio/MIDI Settings...");
        juce::Component::SafePointer<juce::DialogWindow> dialog(window->getOptionsAudioSettings());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(partsOf(*dialog).advanced, nullptr);
        if (advanced)
        {
            partsOf(*dialog).advanced->triggerClick();
            ASSERT_TRUE(pumpUntil([&] { return partsOf(*dialog).rate != nullptr; }));
        }

        const auto lose = [&] {
            // As the watch over the output closes a device that stopped delivering.
            manager.showAsChosenWhileClosed(playing.outputDeviceName, playing.inputDeviceName);
            manager.closeAudioDevice();
            manager.sendChangeMessage();
        };
        const auto comeBack = [&] {
            manager.showAsChosenWhileClosed({}, {});
            manager.setAudioDeviceSetup(playing, true);
        };
        // A start may find the rate the last pass chose: the change is to the other one.
        const int before = juce::roundToInt(playing.sampleRate), other = before == 96000 ? 48000 : 96000;
        const auto chooseRate = [&] {
            driver->inputFails = true;
            if (auto* rate = partsOf(*dialog).rate)
                rate->setSelectedId(other, juce::sendNotificationSync);
            else // the simple view has no rate box: the rate comes as another device's would
            {
                auto setup = manager.getAudioDeviceSetup();
                setup.sampleRate = other;
                manager.setAudioDeviceSetup(setup, true);
            }
        };
        struct Case
        {
            const char* name;
            std::function<void()> change;
            const char* output; // what the output's list shows
            int rate;           // the rate of the device open (0: none open)
        };
        const Case cases[] = {
            {"the output lost (its sound server ended or froze)", lose, "Card", 0},
            {"the output back", comeBack, "Card", before},
            {"a rate change with the input's source gone", chooseRate, "Card", other},
            {"the output lost again", lose, "Card", 0},
            {"nothing to come back to",
             [&] {
                 manager.showAsChosenWhileClosed({}, {});
                 manager.sendChangeMessage();
             },
             "<< none >>", 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            c.change();
            // The rate box shows the device's rate in the advanced view, and nothing without a device.
            EXPECT_TRUE(pumpUntil([&] {
                if (dialog == nullptr)
                    return false;
                const auto parts = partsOf(*dialog);
                return parts.output != nullptr && parts.output->getText() == c.output
                       && (c.rate == 0 || !advanced ? parts.rate == nullptr
                                                    : parts.rate != nullptr && parts.rate->getSelectedId() == c.rate);
            })) << "the output's list reads \""
                << (dialog != nullptr && partsOf(*dialog).output != nullptr ? partsOf(*dialog).output->getText() : "-")
                << "\"";
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isShowing());
            auto* device = manager.getCurrentAudioDevice();
            EXPECT_EQ(device != nullptr ? juce::roundToInt(device->getCurrentSampleRate()) : 0, c.rate);
            if (auto* notice = window->getStateResetNotice())
                notice->getOkButton().triggerClick();
        }
        window.reset();
    }
}
} // namespace

namespace
{
// Settings opened while the output is lost show the device that comes back in their lists from the
// start, as settings open at the loss show it, in place of "<< none >>".
TEST_F(StandaloneWindow, AudioSettingsOpenedWhileTheOutputIsLostShowTheDeviceThatComesBack)
{
    auto [options, driver] = alsaLikeOptions();
    auto window = makeWindow(std::move(options));
    auto& manager = window->pluginHolder->deviceManager;
    const auto playing = manager.getAudioDeviceSetup();
    ASSERT_EQ(playing.outputDeviceName, "Card");
    // As the watch over the output closes a device that stopped delivering.
    manager.showAsChosenWhileClosed(playing.outputDeviceName, playing.inputDeviceName);
    manager.closeAudioDevice();
    openMenuAndPress(*window, "Audio/MIDI Settings...");
    juce::Component::SafePointer<juce::DialogWindow> dialog(window->getOptionsAudioSettings());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(partsOf(*dialog).output, nullptr);
    EXPECT_EQ(partsOf(*dialog).output->getText(), "Card");
    window.reset();
}
} // namespace

namespace
{
// The input's source gone, every way the settings open the input again (a channel, a rate, a
// buffer, another output) tells it once, in front of the dialog, and shows it muted, as an unmute
// does: the output plays on, the input's choice is kept for the next unmute, and the program never
// takes itself for unmuted with no channel open. A start that opens the stored input finds it gone
// and tells it too.
TEST_F(StandaloneWindow, AnInputThatDoesNotOpenIsToldOnceOnEveryPathThatOpensItAndTheSettingsShowItMuted)
{
    auto [options, driver] = alsaLikeOptions();
    auto window = makeWindow(std::move(options));
    auto& manager = window->pluginHolder->deviceManager;
    openMenuAndPress(*window, "Audio/MIDI Settings...");
    juce::Component::SafePointer<juce::DialogWindow> dialog(window->getOptionsAudioSettings());
    ASSERT_NE(dialog, nullptr);
    partsOf(*dialog).advanced->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return partsOf(*dialog).rate != nullptr; }));

    struct Case
    {
        const char* name;
        std::function<void(const SettingsParts&)> change;
    };
    const Case cases[] = {
        {"an input channel unticked",
         [](const SettingsParts& parts) {
             ASSERT_NE(parts.inputChannels, nullptr);
             // As Return on its row, or a click on its tick, flips it.
             parts.inputChannels->getModel()->returnKeyPressed(1);
         }},
        {"a rate chosen",
         [](const SettingsParts& parts) { parts.rate->setSelectedId(96000, juce::sendNotificationSync); }},
        {"a buffer chosen",
         [](const SettingsParts& parts) { parts.buffer->setSelectedId(1024, juce::sendNotificationSync); }},
        {"another output chosen",
         [](const SettingsParts& parts) { parts.output->setSelectedId(2, juce::sendNotificationSync); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        driver->inputFails = false;
        window->setMuteInput(false);
        ASSERT_TRUE(pumpUntil([&] {
            return !partsOf(*dialog).mute->getToggleState() && manager.getCurrentAudioDevice() != nullptr
                   && !manager.getCurrentAudioDevice()->getActiveInputChannels().isZero();
        })) << "toggle "
            << partsOf(*dialog).mute->getToggleState() << " muted " << window->isInputMuted() << " device "
            << (manager.getCurrentAudioDevice() != nullptr) << " inputs "
            << (manager.getCurrentAudioDevice() != nullptr
                    ? manager.getCurrentAudioDevice()->getActiveInputChannels().toString(2)
                    : juce::String("-"))
            << " choice " << window->pluginHolder->getInputChoice().channels.toString(2);
        driver->inputFails = true; // the input's source went away
        c.change(partsOf(*dialog));
        ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() != nullptr; })) << "not told";
        auto* notice = window->getStateResetNotice();
        EXPECT_EQ(notice->getTitle(), text("audio_input_failed_title"));
        EXPECT_TRUE(notice->getMessage().contains("Input/output error")) << notice->getMessage();
        EXPECT_EQ(notice->getTopLevelComponent(), dialog.getComponent()) << "the notice lies behind the dialog";
        EXPECT_TRUE(window->isInputMuted());
        EXPECT_TRUE(pumpUntil([&] { return partsOf(*dialog).mute->getToggleState(); })) << "the settings show it open";
        auto* device = manager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr) << "the output went with the input";
        EXPECT_FALSE(device->getActiveOutputChannels().isZero());
        EXPECT_FALSE(window->pluginHolder->getInputChoice().channels.isZero()) << "the choice became none";
        answerAndSeeItToldOnce(*window);
    }
    driver->inputFails = false;
    window->setMuteInput(false);
    window.reset();

    // The next start opens the stored input, which is gone by then.
    auto [again, gone] = alsaLikeOptions();
    gone->inputFails = true;
    window = makeWindow(std::move(again));
    auto* notice = window->getStateResetNotice();
    ASSERT_NE(notice, nullptr) << "not told at the start";
    EXPECT_EQ(notice->getTitle(), text("audio_input_failed_title"));
    EXPECT_TRUE(window->isInputMuted());
    ASSERT_NE(window->pluginHolder->deviceManager.getCurrentAudioDevice(), nullptr);
    answerAndSeeItToldOnce(*window);
}
} // namespace

namespace
{
// While the output is lost, a device the listener chooses is the one that comes back: the notice of
// the loss, showing or answered already, names it from then on, once, and goes when it plays.
TEST_F(StandaloneWindow, TheNoticeOfALostOutputNamesTheDeviceChosenMeanwhile)
{
    auto window = makeWindow();
    auto& holder = *window->pluginHolder;
    ASSERT_TRUE(holder.onOutputLost != nullptr && holder.onOutputAwaited != nullptr);
    const auto lostText = text("audio_output_lost_message").replace("{device}", "Simulated Device");
    struct Case
    {
        const char* name;
        bool answeredFirst, serverAnswers;
    };
    // Where the sound server answers, the device chosen is itself away: told as a lost one, not as
    // one whose server is away.
    for (const auto& c : {Case{"the notice showing", false, false}, Case{"the notice answered", true, false},
                          Case{"the chosen device away", false, true}})
    {
        const auto chosenText = text(c.serverAnswers ? "audio_output_lost_message" : "audio_output_lost_chosen_message")
                                    .replace("{device}", "USB Headphones");
        SCOPED_TRACE(c.name);
        holder.onOutputLost("Simulated Device");
        ASSERT_NE(window->getStateResetNotice(), nullptr);
        EXPECT_EQ(window->getStateResetNotice()->getMessage(), lostText);
        if (c.answeredFirst)
        {
            window->getStateResetNotice()->getOkButton().triggerClick();
            ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() == nullptr; }));
        }
        holder.onOutputAwaited("USB Headphones", c.serverAnswers);
        ASSERT_TRUE(pumpUntil([&] {
            auto* notice = window->getStateResetNotice();
            return notice != nullptr && notice->getMessage() == chosenText;
        })) << "the notice does not name the chosen device";
        holder.onOutputAwaited("USB Headphones", c.serverAnswers); // told again: nothing new
        ASSERT_TRUE(tessaly::test::pumpPosted());
        holder.onOutputBack();
        ASSERT_TRUE(pumpUntil([&] { return window->getStateResetNotice() == nullptr; }));
        ASSERT_TRUE(tessaly::test::pumpPosted());
        EXPECT_EQ(window->getStateResetNotice(), nullptr) << "a notice of the loss stayed after the return";
    }
}
} // namespace
