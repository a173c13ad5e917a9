// The simple view built on a real processor inside a plain parent: the macro router's defaults,
// the redesign request of a knob routed to the hearing correction (also from another thread and
// after the view is gone), the macro names reaching the module pages, the output-volume keys, the moods, the baseline state target, the
// tooltip, and the editor's installation step and assistant hooks.

#include "processor/ProcessorModels.h"
#include "app/SimpleEditorView.h"

#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "common/OutputVolumeHook.h"
#include "common/PathConstants.h"
#include "mobile/MobilePanel.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "processor/player/standalone/StandaloneOutputVolume.h"
#include "processor/player/standalone/SystemVolumeControl.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/MoodSlotCache.h"
#include "processor/ConvolutionProcessor.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/EventDrivenTooltip.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/OneDeviceMixer.h"

#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::editor;

namespace
{
class SimpleViewTest : public EditorFixture
{
protected:
    SimpleViewTest() { parent.setBounds(0, 0, 430, 932); }

    ~SimpleViewTest() override { view.reset(); }

    SimpleEditorView& build()
    {
        view.reset();
        view = std::make_unique<SimpleEditorView>(proc());
        parent.addAndMakeVisible(*view);
        view->setBounds(parent.getLocalBounds());
        return *view;
    }

    ParameterRouter& router() { return *proc().getParameterRouter(); }

    void clearRouter()
    {
        for (auto& bank : router().macroSlots)
            for (auto& slot : bank)
                slot = {};
        for (auto& bank : router().toggleSlots)
            for (auto& slot : bank)
                slot = {};
    }

    /** The first routable parameter of the tree (0 main, 1 hearing correction). */
    juce::String routableOf(int tree)
    {
        for (const auto& row : router().getRegistry())
            if (row.treeIndex == tree)
                return row.paramID;
        return {};
    }

    void moveKnob(const char* id, float value)
    {
        auto* knob = proc().getMainTree().getParameter(id);
        ASSERT_NE(knob, nullptr);
        knob->setValueNotifyingHost(value);
    }

    ConvolutionProcessor& correction() { return *proc().getConvolutionProcessor(); }

    /** Until the work building the view set off has come back and run. The phone layout's first
        mood check asks the service for the device's mood slots and, answered, makes the moods,
        which moves the hearing correction's parameters through the factory presets and back: the
        correction then asks for a redesign of its own, whenever the answer comes. */
    void settle()
    {
        auto& tasks = TaskManager::getInstance();
        const auto idle = [&tasks] {
            return tasks.auth()->getNumJobs() == 0 && tasks.network()->getNumJobs() == 0
                   && tasks.network()->getNumOneShotThreads() == 0;
        };
        for (int round = 0; round < 8; ++round)
        {
            ASSERT_TRUE(pumpUntil(idle, 20000)) << "a job set off by the view did not end";
            ASSERT_TRUE(pumpPosted());
            if (idle())
                return;
        }
        FAIL() << "the view's jobs kept setting off more";
    }

    float parameter(const char* id) { return proc().getMainTree().getParameter(id)->getValue(); }

    juce::Component parent;
    std::unique_ptr<SimpleEditorView> view;
};

class CountingStateListener : public juce::ValueTree::Listener
{
public:
    explicit CountingStateListener(const juce::Identifier& key) : property(key) {}
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& changed) override
    {
        if (changed == property)
            ++count;
    }
    juce::Identifier property;
    int count = 0;
};
} // namespace

TEST_F(SimpleViewTest, RouterDefaultsAreLoadedOnlyWithoutAssignments)
{
    auto& state = proc().getMainTree().state;

    // With an assignment the router and the stored state stay as they are.
    ASSERT_FALSE(routableOf(0).isEmpty());
    clearRouter();
    router().macroSlots[3][5].paramID = routableOf(0);
    state.setProperty("macro_router_state", "kept", nullptr);
    const auto before = router().serializeToBlob();
    build();
    EXPECT_EQ(router().serializeToBlob(), before);
    EXPECT_EQ(state["macro_router_state"].toString(), "kept");
    EXPECT_EQ(parameter("macro_enabled"), 1.0f);

    // Without any, the built-in routing is loaded and written to the state once.
    view.reset();
    clearRouter();
    state.removeProperty("macro_router_state", nullptr);
    CountingStateListener writes("macro_router_state");
    state.addListener(&writes);
    build();
    state.removeListener(&writes);
    EXPECT_TRUE(router().hasAnyAssignments());
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(state["macro_router_state"].toString(), router().serializeToBlob());
}

TEST_F(SimpleViewTest, OnlyAKnobRoutedToTheHearingCorrectionRequestsARedesign)
{
    const auto mainTarget = routableOf(0);
    const auto correctionTarget = routableOf(1);
    ASSERT_TRUE(mainTarget.isNotEmpty() && correctionTarget.isNotEmpty());
    clearRouter();
    auto& slots = router().macroSlots[2];
    slots[0] = {mainTarget, true, {}};
    slots[1] = {correctionTarget, false, {}};   // switched off
    slots[2] = {"no_such_parameter", true, {}}; // not routable
    build();
    correction().takeRedesignRequest();

    moveKnob("macro_knob_2", 0.8f);
    moveKnob("macro_knob_2", 0.2f);
    EXPECT_FALSE(correction().takeRedesignRequest());

    slots[3] = {correctionTarget, true, {}};
    for (const float value : {0.9f, 0.1f})
    {
        moveKnob("macro_knob_2", value);
        EXPECT_TRUE(correction().takeRedesignRequest()) << value;
    }
    moveKnob("macro_knob_1", 0.7f); // another knob, routed nowhere
    EXPECT_FALSE(correction().takeRedesignRequest());
}

TEST_F(SimpleViewTest, AKnobMovedOnAnotherThreadIsCheckedOnTheMessageThread)
{
    clearRouter();
    router().macroSlots[0][0] = {routableOf(1), true, {}};
    build();
    // Only the view's own requests are judged here: the moods are made before the knob moves.
    settle();
    correction().takeRedesignRequest();

    std::thread automation([this] { proc().getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(0.6f); });
    automation.join();
    EXPECT_FALSE(correction().takeRedesignRequest()); // the check waits for the message thread
    EXPECT_TRUE(pumpUntil([this] { return correction().takeRedesignRequest(); }, 2000));

    // Posted, then the view goes before the message thread gets to it: nothing happens. The
    // language and router changes post their work the same way.
    std::thread late([this] {
        proc().getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(0.3f);
        view->localeChanged();
        view->routerStateChanged();
    });
    late.join();
    view.reset();
    pumpFor(50);
    EXPECT_FALSE(correction().takeRedesignRequest());

    // No view listens any more.
    std::thread after([this] { proc().getMainTree().getParameter("macro_knob_0")->setValueNotifyingHost(0.9f); });
    after.join();
    pumpFor(50);
    EXPECT_FALSE(correction().takeRedesignRequest());
}

TEST_F(SimpleViewTest, RouterNamesReachTheModulePagesWhenTheRouterReportsFromAnotherThread)
{
    auto& v = build();
    auto* essentials = v.getEssentialsPage();
    auto* expand = v.getExpandPage();
    ASSERT_TRUE(essentials != nullptr && expand != nullptr);
    router().macroNames[1] = "Punch";
    router().macroNames[2] = {}; // an empty name shows the slot's default
    router().toggleNames[1] = "Air";

    std::thread notifier([&v] { v.routerStateChanged(); });
    notifier.join();
    EXPECT_NE(essentials->macroTwoRow->labelText, "Punch"); // left to the message thread
    EXPECT_TRUE(pumpUntil([essentials] { return essentials->macroTwoRow->labelText == "Punch"; }, 2000));
    EXPECT_TRUE(pumpUntil([expand] { return expand->toggleRow->dualLabelB == "Air"; }, 2000));
    EXPECT_EQ(expand->intensityRow->labelText, LocaleManager::getInstance().getString("macro_display_intensity"));
}

TEST_F(SimpleViewTest, TheEssentialsPagesMoodButtonsAndTooltipsReachTheView)
{
    auto& v = build();
    auto* essentials = v.getEssentialsPage();
    ASSERT_NE(essentials, nullptr);
    auto& state = proc().getMainTree().state;

    // The armed Save stores the slot (locally, cloud sync off); choosing the mood loads it back.
    state.setProperty("cloud_sync_mode", false, nullptr);
    essentials->handleArmedMoodSelection(1);
    EXPECT_EQ(MoodSlotCache::getSlot(2).second, "Balanced Mood");
    state.setProperty("currentPresetName", "Before", nullptr);
    essentials->activateMood(1);
    EXPECT_EQ(state["currentPresetName"].toString(), "Balanced Mood");
    EXPECT_EQ(state["currentPresetCategory"].toString(), "MOOD_PRESET");

    v.runAfterDelay = [](int, std::function<void()>) {};
    essentials->onTooltipRequested("Balanced", essentials);
    EXPECT_TRUE(v.getTooltip()->isTooltipShowing());
    EXPECT_EQ(v.getTooltip()->getText(), "Balanced");
}

TEST_F(SimpleViewTest, CommandF10ToF12SetTheSystemOutputInTheStandaloneOnly)
{
    auto& v = build();
    auto mixer = std::make_shared<OneDeviceMixer>();
    SystemVolumeControl::setPlatform(mixer);
    const juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
    const juce::ModifierKeys commandShift(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);

    // The plug-in has no output-volume hook: no key is handled.
    mixer->volume = 0.5f;
    EXPECT_FALSE(v.keyPressed(juce::KeyPress(juce::KeyPress::F11Key, command, 0)));
    EXPECT_TRUE(mixer->writes.empty());

    StandaloneOutputVolume hook([] { return juce::String("Speakers"); });
    const OutputVolumeHook::Scoped installed(hook);
    struct Case
    {
        int key;
        juce::ModifierKeys modifiers;
        float volumeBefore;
        bool handled;
        float volumeAfter;
    };
    const Case cases[] = {
        {juce::KeyPress::F11Key, command, 0.02f, true, 0.0f},      {juce::KeyPress::F12Key, command, 0.98f, true, 1.0f},
        {juce::KeyPress::F12Key, commandShift, 0.5f, true, 0.55f}, {juce::KeyPress::F11Key, {}, 0.5f, false, 0.5f},
        {juce::KeyPress::F9Key, command, 0.5f, false, 0.5f},
    };
    for (const auto& c : cases)
    {
        mixer->volume = c.volumeBefore;
        EXPECT_EQ(v.keyPressed(juce::KeyPress(c.key, c.modifiers, 0)), c.handled) << c.key;
        EXPECT_NEAR(mixer->volume, c.volumeAfter, 1e-6f) << c.key << " from " << c.volumeBefore;
    }

    EXPECT_TRUE(v.keyPressed(juce::KeyPress(juce::KeyPress::F10Key, command, 0)));
    EXPECT_TRUE(mixer->muted);
    EXPECT_TRUE(v.keyPressed(juce::KeyPress(juce::KeyPress::F10Key, command, 0)));
    EXPECT_FALSE(mixer->muted);

    // A device whose volume cannot be set: the keys are taken, nothing changes.
    mixer->settable = false;
    mixer->writes.clear();
    mixer->muteWrites.clear();
    EXPECT_TRUE(v.keyPressed(juce::KeyPress(juce::KeyPress::F10Key, command, 0)));
    EXPECT_TRUE(v.keyPressed(juce::KeyPress(juce::KeyPress::F12Key, command, 0)));
    EXPECT_TRUE(mixer->writes.empty());
    EXPECT_TRUE(mixer->muteWrites.empty());
    SystemVolumeControl::setPlatform(nullptr);
}

TEST_F(SimpleViewTest, MoodApplyLoadsTheSlotsPresetOrOnlySetsTheSwitches)
{
    auto& v = build();
    auto& state = proc().getMainTree().state;
    state.setProperty("currentPresetName", "Before", nullptr);

    // An empty slot, then a slot whose file is missing: only the three switches move.
    MoodSlotCache::setSlot(2, "", "");
    MoodSlotCache::setSlot(3, "0b7e6c1e-missing", "Lost");
    for (const int mood : {1, 2})
    {
        v.applyMoodSlot(mood);
        EXPECT_EQ(state["currentPresetName"].toString(), "Before") << mood;
        EXPECT_EQ(parameter("mobile_mood_smooth"), 0.0f) << mood;
        EXPECT_EQ(parameter("mobile_mood_balanced"), mood == 1 ? 1.0f : 0.0f) << mood;
        EXPECT_EQ(parameter("mobile_mood_aggressive"), mood == 2 ? 1.0f : 0.0f) << mood;
    }

    // A stored mood file without a slot name is named after the file.
    auto xml =
        juce::parseXML(MobileStateXml::buildFromVTS(proc().getMainTree(), proc().getConvolutionTree(), &router()));
    ASSERT_NE(xml, nullptr);
    xml->setAttribute("preset_uuid", "c0ffee00-night");
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("Night [id=c0ffee00-night].xml");
    ASSERT_TRUE(xml->writeTo(file));
    MoodSlotCache::setSlot(1, "c0ffee00-night", "");
    v.applyMoodSlot(0);
    EXPECT_EQ(state["currentPresetName"].toString(), "Night");
    EXPECT_EQ(state["currentPresetCategory"].toString(), "MOOD_PRESET");
    EXPECT_EQ(state["currentPresetFilePath"].toString(), file.getFullPathName());
    EXPECT_FALSE((bool) state["currentPresetDirty"]);
    EXPECT_EQ(parameter("mobile_mood_smooth"), 1.0f);
    EXPECT_EQ(parameter("mobile_mood_aggressive"), 0.0f);

    // Without a parent nothing happens.
    parent.removeChildComponent(&v);
    v.applyMoodSlot(2);
    EXPECT_EQ(parameter("mobile_mood_smooth"), 1.0f);
}

TEST_F(SimpleViewTest, ASpecialFileInPlaceOfAMoodFileLeavesTheSoundAndAnswersAtOnce)
{
    auto& v = build();
    auto& state = proc().getMainTree().state;
    state.setProperty("currentPresetName", "Before", nullptr);
    auto xml =
        juce::parseXML(MobileStateXml::buildFromVTS(proc().getMainTree(), proc().getConvolutionTree(), &router()));
    ASSERT_NE(xml, nullptr);
    xml->setAttribute("preset_uuid", "c0ffee00-dawn");
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    ASSERT_TRUE(folder.createDirectory());
    const auto& forms = tessaly::test::hostileFiles();
    for (size_t i = 0; i < forms.size(); ++i)
        ASSERT_TRUE(forms[i].make(folder.getChildFile("Odd " + juce::String((int) i) + ".xml"))) << forms[i].what;
    MoodSlotCache::setSlot(1, "c0ffee00-dawn", "Dawn");

    // No regular file holds the slot's preset: only the switches move.
    EXPECT_LT(tessaly::test::bytesReadBy("the mood switch", [&] { v.applyMoodSlot(0); }),
              tessaly::test::messageThreadReadBudget);
    EXPECT_EQ(state["currentPresetName"].toString(), "Before");
    EXPECT_EQ(parameter("mobile_mood_smooth"), 1.0f);

    // Beside them the regular file is found and loaded (applying a whole sound takes what it
    // takes: only the reads are held to the budget).
    ASSERT_TRUE(xml->writeTo(folder.getChildFile("Dawn.xml")));
    v.applyMoodSlot(0);
    EXPECT_EQ(state["currentPresetName"].toString(), "Dawn");
}

TEST_F(SimpleViewTest, MoodFileNamesGiveThePresetName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Night [id=c0ffee].xml", "Night"},
        {"Plain.xml", "Plain"},
        {"Two [id=1] [id=2].xml", "Two [id=1]"},
        {"Open [id=1] tail.xml", "Open [id=1] tail"},
        {"Bracket].xml", "Bracket]"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SimpleEditorView::presetNameOfMoodFile(juce::File("/tmp").getChildFile(name)), expected) << name;
}

TEST_F(SimpleViewTest, SavingAMoodWithoutCloudSyncStoresItLocally)
{
    auto& v = build();
    proc().getMainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    v.saveMoodSlot(1);
    const auto [uuid, name] = MoodSlotCache::getSlot(2);
    EXPECT_EQ(name, "Balanced Mood");
    const auto file = MobileStateXml::findByUuid(uuid);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(juce::parseXML(file)->getTagName(), "MobilePreset");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SimpleViewTest, TheBaselineStateTargetResetsOnlyOnTheExactWord)
{
    TargetRegistry registry(&proc().models().parameters);
    auto& v = build();
    v.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget("simple.panel.mobile"));
    const juce::String baseline("simple.state.simpleBaseline");
    EXPECT_EQ(registry.getValue(baseline).toString(), "ready");

    auto& phone = *v.getMobilePanel();
    auto& tabs = phone.getTabBarPanel()->getTabBar();
    tabs.setSelectedTab(MobileTabBarComponent::Library);
    phone.switchToTab(MobileTabBarComponent::Library);
    phone.setPlayerExpanded(true);
    pumpFor(20);
    ASSERT_TRUE(phone.isPlayerExpanded());
    for (const char* ignored : {"Reset", "RESET", " reset", "baseline"})
    {
        registry.setValue(baseline, juce::String(ignored));
        pumpFor(20);
        EXPECT_TRUE(phone.isPlayerExpanded()) << ignored;
        EXPECT_EQ(tabs.getSelectedTab(), MobileTabBarComponent::Library) << ignored;
    }
    registry.setValue(baseline, juce::String("reset"));
    pumpFor(20);
    EXPECT_FALSE(phone.isPlayerExpanded());
    EXPECT_EQ(tabs.getSelectedTab(), MobileTabBarComponent::Home);

    view.reset();
    EXPECT_EQ(registry.getValue(baseline).toString(), "inactive");
    registry.setValue(baseline, juce::String("reset")); // nothing to reset, nothing happens
}

TEST_F(SimpleViewTest, TheTooltipShowsATextAndSchedulesItsHide)
{
    auto& v = build();
    std::vector<std::pair<int, std::function<void()>>> scheduled;
    v.runAfterDelay = [&scheduled](int ms, std::function<void()> call) { scheduled.emplace_back(ms, std::move(call)); };
    juce::Component anchor;
    v.addAndMakeVisible(anchor);
    anchor.setBounds(10, 10, 40, 20);

    v.showTooltipFor({}, &anchor);
    v.showTooltipFor("Balanced", nullptr);
    EXPECT_TRUE(scheduled.empty());
    EXPECT_FALSE(v.getTooltip()->isTooltipShowing());

    v.showTooltipFor("Balanced", &anchor);
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, SimpleEditorView::tooltipHideDelayMs);
    EXPECT_TRUE(v.getTooltip()->isTooltipShowing());
    EXPECT_EQ(v.getTooltip()->getText(), "Balanced");
    scheduled[0].second();
    EXPECT_FALSE(v.getTooltip()->isTooltipShowing());
    EXPECT_TRUE(v.getTooltip()->getText().isEmpty());

    // A hide that comes after the view is gone does nothing.
    v.showTooltipFor("Smooth", &anchor);
    const auto lateHide = scheduled.back().second;
    v.removeChildComponent(&anchor);
    view.reset();
    lateHide();
}

TEST_F(SimpleViewTest, TheEditorNeverBuildsAFirstSimpleViewAndHooksTheAssistants)
{
    auto& master = open();
    master.installSimpleView();
    EXPECT_EQ(master.getSimpleView(), nullptr);
    master.switchToSimple();
    pumpFor(50);
    master.installSimpleView();
    EXPECT_EQ(master.getSimpleView(), nullptr);
    EXPECT_EQ(master.getAdvancedEditor(), nullptr);

    auto& v = build();
    master.configureAITutorialHooks(v);
    for (auto* overlay : {v.getAssistantOverlay(), v.getMobilePanel()->getAIOverlay()})
    {
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->targetManifestProvider && overlay->onPlayTutorial);
        EXPECT_TRUE(overlay->targetManifestProvider().isObject());
    }
    const auto play = v.getAssistantOverlay()->onPlayTutorial;
    const auto manifest = v.getAssistantOverlay()->targetManifestProvider;
    editor.reset();
    play("tutorial-1", "Title"); // the editor is gone: nothing happens
    manifest();
}
