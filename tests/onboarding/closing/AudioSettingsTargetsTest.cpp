// The audio-settings targets: the chooser search by label on a real device selector (on a device
// type that opens and plays nothing, so that all four choosers show) and on laid-out labels (the
// 24 px limit, a wrong label that does not end the search), the posted refresh, empty ids, the mute toggle with
// and without the standalone window, and a panel that is gone.

#include "onboarding/AudioSettingsTargets.h"

#include "common/MobileDemoTargetIds.h"
#include "onboarding/SilentAudioDeviceType.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

/** A compact audio-settings panel: close button, mute toggle and the selector in a viewport. */
class SettingsPanel : public juce::Component
{
public:
    // The selector has to exist before the targets are built, because the targets get its raw
    // pointer. With withSelector false that pointer is null and the viewport stays empty.
    explicit SettingsPanel(bool withSelector, std::function<void(bool)> muteThroughWindow = {})
    {
        addAndMakeVisible(close);
        addAndMakeVisible(mute);
        addAndMakeVisible(viewport);
        if (withSelector)
        {
            // Installed before the selector is built, since the selector looks at the manager's
            // device types in its constructor.
            SilentAudioDeviceType::installInto(manager);
            // Up to two inputs and two outputs, without MIDI rows or stereo pairs. The last false
            // keeps sample rate and buffer size in plain view instead of behind an
            // advanced-settings button, so their choosers can be found.
            selector =
                std::make_unique<juce::AudioDeviceSelectorComponent>(manager, 0, 2, 0, 2, false, false, false, false);
            selector->setBounds(0, 0, 500, 400);
            // The false leaves ownership with the selector member; true would make the viewport
            // delete the same object as well.
            viewport.setViewedComponent(selector.get(), false);
        }
        targets = std::make_unique<AudioSettingsTargets>(AudioSettingsTargets::Controls{
            this, &close, &mute, &viewport, selector.get(), std::move(muteThroughWindow)});
        setSize(400, 600);
    }
    // The targets hold pointers to the controls, so they go first, while every control is still
    // alive. The viewport then lets go of the selector before the members are destroyed.
    ~SettingsPanel() override
    {
        targets.reset();
        viewport.setViewedComponent(nullptr, false);
    }
    void resized() override
    {
        // At 400 x 600 the viewport gets 400 x 550, narrower than the 500 px selector, so part of
        // the selector lies outside the visible area.
        close.setBounds(0, 0, 40, 40);
        mute.setBounds(50, 0, 200, 40);
        viewport.setBounds(0, 50, getWidth(), getHeight() - 50);
    }

    juce::TextButton close{"Close"};
    juce::ToggleButton mute{"Mute input"};
    juce::Viewport viewport;
    // Declared before the selector, which keeps a reference to it: members are destroyed in
    // reverse order, so the manager outlives the selector.
    juce::AudioDeviceManager manager;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
    std::unique_ptr<AudioSettingsTargets> targets;
};

// Finds a box by the exact label text and JUCE's own label attachment, without looking at
// positions. This gives the tests a second, independent answer to compare with
// findComboBoxForLabel. Returns null when no attached label has the text.
juce::ComboBox* comboLabelled(juce::Component& root, const juce::String& text)
{
    juce::Array<juce::Component*> all;
    AudioSettingsTargets::collectDescendants(&root, all);
    for (auto* c : all)
        if (auto* label = dynamic_cast<juce::Label*>(c); label != nullptr && label->getText() == text)
            if (auto* box = dynamic_cast<juce::ComboBox*>(label->getAttachedComponent()))
                return box;
    return nullptr;
}

class AudioSettingsTargetsTest : public ::testing::Test
{
protected:
    TargetRegistry registry{nullptr};
};

TEST_F(AudioSettingsTargetsTest, TheFourChoosersOfARealSelectorAreFoundByTheirLabels)
{
    namespace C = MobileDemoTargetIds::Control;
    SettingsPanel panel(true);
    auto& selector = *panel.selector;
    struct Case
    {
        const juce::String& id;
        const char* label;
        std::initializer_list<const char*> words;
    };
    // Each label is paired with a form of its words without spaces and one as written; the input
    // and output rows need just one word.
    const Case cases[] = {
        {C::audioSettingsOutputDevice, "Output:", {"output"}},
        {C::audioSettingsInputDevice, "Input:", {"input"}},
        {C::audioSettingsSampleRate, "Sample rate:", {"samplerate", "sample rate"}},
        {C::audioSettingsBufferSize, "Audio buffer size:", {"audiobuffersize", "buffer size"}},
    };
    panel.targets->registerDemoTargets(registry, AudioSettingsTargets::simpleIds());
    for (const auto& c : cases)
    {
        auto* box = comboLabelled(selector, c.label);
        // Stops the test here, because a null box would compare equal to a failed search and to a
        // missing component in the checks below.
        ASSERT_NE(box, nullptr) << c.label;
        EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&selector, c.words), box) << c.label;
        EXPECT_EQ(registry.getComponent(c.id), box) << c.label;
        EXPECT_EQ(registry.getTargetInfo(c.id)["type"].toString(), "semantic") << c.label;
    }
    EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&selector, {"latency"}), nullptr);
    EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(nullptr, {"output"}), nullptr);
    // The full set of simpleIds gives nine targets. The refresh test clears two of the ids and
    // expects seven.
    EXPECT_EQ(registry.getTargetIds().size(), 9);
    EXPECT_EQ(registry.getTargetInfo(C::audioSettingsBufferSize)["description"].toString(),
              "The buffer-size chooser lives inside this audio settings panel. Open the panel to adjust latency and "
              "stability.");
    EXPECT_EQ(registry.getComponent(MobileDemoTargetIds::Panel::audioSettingsDeviceSelector), &selector);
}

TEST_F(AudioSettingsTargetsTest, OnlyALabelLeftOfTheBoxOrOverlappingItBy24PixelsCounts)
{
    // A box at x = 100; a label ending right of 124 is never its label. A wrong nearer label does
    // not end the search: the next box with a matching label is found.
    struct Case
    {
        int labelRight;
        bool found;
    };
    // The label is 60 px wide and the box starts at 100. A right edge of 124 overlaps by 24 px and
    // counts, 125 overlaps by 25 and does not, and 60 leaves a gap of 40 px, which is no obstacle.
    for (const auto c : {Case{124, true}, Case{125, false}, Case{60, true}})
    {
        juce::Component root;
        root.setSize(400, 200);
        juce::Label label({}, "Output:");
        juce::ComboBox box;
        root.addAndMakeVisible(label);
        root.addAndMakeVisible(box);
        label.setBounds(c.labelRight - 60, 10, 60, 24);
        box.setBounds(100, 10, 200, 24);
        EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&root, {"output"}) == &box, c.found) << c.labelRight;
    }

    juce::Component root;
    root.setSize(400, 200);
    juce::Label wrong({}, "Input:"), right({}, "Output level, dB"), farAway({}, "Output:");
    juce::ComboBox first, second;
    // The labels are plain siblings, not attached to the boxes, so the search has nothing but
    // position and text to go by.
    for (juce::Component* child : std::initializer_list<juce::Component*>{&wrong, &first, &right, &second, &farAway})
        root.addAndMakeVisible(child);
    wrong.setBounds(40, 10, 60, 24);
    first.setBounds(100, 10, 200, 24);
    farAway.setBounds(0, 60, 30, 24); // same row as the second box, but farther than its own label
    // Ends at 100, right where the second box starts, while farAway ends at 30 and leaves a gap of
    // 70 px. Both sit at y = 60, so the distance decides.
    right.setBounds(30, 60, 70, 24);
    second.setBounds(100, 60, 200, 24);
    EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&root, {"output"}), &second);
    // Matches "Output level, dB" only when spaces and case are ignored. The farther "Output:" does
    // not contain it, so this also shows which of the two labels was taken for the second box.
    EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&root, {"outputlevel"}), &second);
    EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&root, {"input"}), &first);
    // Rows more than max(20, height) apart are not neighbours.
    right.setBounds(30, 100, 70, 24);
    // Both labels now sit at y = 100 and the second box at y = 60. The 40 px between them exceed
    // max(20, 24) = 24, so the box has no label left.
    farAway.setBounds(0, 100, 30, 24);
    EXPECT_EQ(AudioSettingsTargets::findComboBoxForLabel(&root, {"output"}), nullptr);
}

TEST_F(AudioSettingsTargetsTest, RefreshesArePostedOnceAndEmptyIdsSkipOnlyTheirTarget)
{
    SettingsPanel panel(true);
    auto& targets = *panel.targets;
    targets.scheduleRefresh();
    EXPECT_FALSE(targets.isRefreshPending()) << "no registry yet: nothing to refresh";

    auto ids = AudioSettingsTargets::simpleIds();
    ids.panel = {};
    ids.closeButton = {};
    targets.registerDemoTargets(registry, ids);
    // Registering alone leaves a refresh pending, before any further call to scheduleRefresh.
    EXPECT_TRUE(targets.isRefreshPending());
    targets.scheduleRefresh();
    targets.scheduleRefresh();
    EXPECT_FALSE(registry.hasTarget(MobileDemoTargetIds::Panel::audioSettingsPanel));
    EXPECT_FALSE(registry.hasTarget(MobileDemoTargetIds::Button::audioSettingsClose));
    // Nine ids less the two emptied ones: an empty id drops its own target and leaves the others
    // registered.
    EXPECT_EQ(registry.getTargetIds().size(), 7);

    // The one posted refresh re-finds the boxes JUCE shows now.
    auto* output = comboLabelled(*panel.selector, "Output:");
    ASSERT_NE(output, nullptr);
    // Binds the id to the wrong component on purpose. Without this the check after the pump would
    // pass even if the refresh did nothing.
    registry.registerSpotlightOnly(MobileDemoTargetIds::Control::audioSettingsOutputDevice, &panel);
    pumpFor(10);
    EXPECT_FALSE(targets.isRefreshPending());
    EXPECT_EQ(registry.getComponent(MobileDemoTargetIds::Control::audioSettingsOutputDevice), output);

    // A refresh posted for targets that are gone does nothing.
    targets.scheduleRefresh();
    // Destroyed while the refresh is still queued. The pump then delivers the message, which must
    // not touch the freed object; the test passes by getting through it.
    panel.targets.reset();
    pumpFor(10);
}

TEST_F(AudioSettingsTargetsTest, WithoutASelectorTheChoosersPointAtThePanelAndMuteOnlyChecksTheToggle)
{
    namespace C = MobileDemoTargetIds::Control;
    // Declared outside the loop because the window callback captures it by reference and must find
    // it alive for as long as a panel or registry could call it.
    std::vector<bool> windowMutes;
    struct Case
    {
        bool standalone;
        std::vector<bool> expectedWindowMutes;
    };
    for (const auto& c : {Case{false, {}}, Case{true, {true}}})
    {
        windowMutes.clear();
        // A registry for each case, so that ids bound to the previous case's panel cannot satisfy
        // the checks.
        TargetRegistry own(nullptr);
        auto panel = std::make_unique<SettingsPanel>(
            false,
            c.standalone ? std::function<void(bool)>([&](bool muted) { windowMutes.push_back(muted); }) : nullptr);
        // Stays at 0: setting the value changes the toggle's state without running its onClick
        // handler.
        int toggleClicks = 0;
        panel->mute.onClick = [&] { ++toggleClicks; };
        panel->targets->registerDemoTargets(own, AudioSettingsTargets::simpleIds());
        // With no selector there are no boxes to point at, so the four ids stay registered and
        // resolve to the panel itself.
        for (const auto& id : {C::audioSettingsOutputDevice, C::audioSettingsInputDevice, C::audioSettingsSampleRate,
                               C::audioSettingsBufferSize})
            EXPECT_EQ(own.getComponent(id), panel.get()) << id;
        EXPECT_FALSE(own.hasTarget(MobileDemoTargetIds::Panel::audioSettingsDeviceSelector));

        EXPECT_TRUE(own.setValue(C::audioSettingsMuteInput, true));
        EXPECT_TRUE(panel->mute.getToggleState());
        EXPECT_TRUE(static_cast<bool>(own.getValue(C::audioSettingsMuteInput)));
        EXPECT_EQ(toggleClicks, 0);
        // With the window callback the mute arrives there exactly once, as true; without it the
        // list stays empty and the toggle is the only thing that changes.
        EXPECT_EQ(windowMutes, c.expectedWindowMutes);

        int closes = 0;
        panel->close.onClick = [&] { ++closes; };
        EXPECT_TRUE(own.trigger(MobileDemoTargetIds::Button::audioSettingsClose));
        pumpFor(10);
        EXPECT_EQ(closes, 1);

        // The registry outlives the panel here. Reading then gives a void value rather than false,
        // and writing false reaches neither the toggle nor the window, so the recorded mutes stay
        // as they were.
        panel.reset();
        EXPECT_TRUE(own.getValue(C::audioSettingsMuteInput).isVoid());
        own.setValue(C::audioSettingsMuteInput, false);
        EXPECT_EQ(windowMutes, c.expectedWindowMutes);
        pumpFor(10);
    }
}
} // namespace
