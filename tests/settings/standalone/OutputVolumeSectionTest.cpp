/*
 * Exercises the volume slider block against a test mixer, so nothing here depends on the sound
 * hardware. The fixture installs the mixer as the platform of SystemVolumeControl, and build()
 * then makes a hook and a section on top of it. Tests change the mixer's fields to play the
 * system's side, call the section directly, and read back the slider, the labels or the mixer's
 * list of writes. The platform and the locale are process-wide state, so they are set before a
 * section is built and put back afterwards.
 */
#include "tests/support/ParameterModelOver.h"
#include "common/LocaleManager.h"
#include "processor/player/standalone/StandaloneOutputVolume.h"
#include "processor/player/standalone/SystemVolumeControl.h"
#include "settings/SystemOutputVolumeSection.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/OneDeviceMixer.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"current_language", 1}, "language",
                                                      juce::NormalisableRange<float>(0.0f, 6.0f, 1.0f), 0.0f));
    return l;
}

// Members are destroyed in reverse order of declaration, so the section goes before the hook,
// window, models and tree it was built with. Keep section last when adding members.
class OutputVolume : public ::testing::Test
{
protected:
    OutputVolume()
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
        SystemVolumeControl::setPlatform(mixer);
        SystemVolumeControl::setTargetDeviceName({});
        window.setSize(400, 400);
        window.setVisible(true);
        window.addToDesktop(0);
    }
    ~OutputVolume() override
    {
        // The section goes while the mixer is still installed, then the static platform pointer is
        // cleared so that the next test starts without this mixer.
        section.reset();
        SystemVolumeControl::setPlatform(nullptr);
    }

    SystemOutputVolumeSection& build(OutputVolumeOptions options = OutputVolumeOptions::deviceSheet(),
                                     juce::AudioDeviceManager* manager = nullptr)
    {
        // The old section was given the old hook by reference, so it must be gone before hook is
        // reassigned. A reference returned by an earlier build() dangles from here on.
        section.reset();
        // Without a manager the device name is an empty string; with one, it is looked up at each
        // call.
        hook = std::make_unique<StandaloneOutputVolume>(
            [manager] { return manager != nullptr ? manager->getAudioDeviceSetup().outputDeviceName : juce::String(); },
            manager);
        section = std::make_unique<SystemOutputVolumeSection>(models.view(), options, *hook);
        window.addAndMakeVisible(*section);
        section->setBounds(0, 0, 280, 70);
        return *section;
    }

    /** The colour at the middle of the slider's fill end. */
    juce::Colour fillPixel()
    {
        auto& s = section->getSlider();
        auto image = s.createComponentSnapshot(s.getLocalBounds());
        // In the 280 by 70 layout the slider is 256 by 10, so this samples (2, 5), inside the fill
        // once the value is well above zero.
        return image.getPixelAt(2, image.getHeight() / 2);
    }

    std::shared_ptr<OneDeviceMixer> mixer = std::make_shared<OneDeviceMixer>();
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", layout()};
    ModelsOver models{tree};
    juce::Component window;
    std::unique_ptr<StandaloneOutputVolume> hook;
    std::unique_ptr<SystemOutputVolumeSection> section;
};
} // namespace

TEST_F(OutputVolume, PollsOnlyWhenSwitchedOnAndMovesPastTheThreshold)
{
    auto& s = build();
    EXPECT_DOUBLE_EQ(s.getSlider().getValue(), 0.5);
    EXPECT_FALSE(s.isPolling()) << "polling is off until the host switches it on";
    s.setVisible(false);
    s.setVisible(true);
    EXPECT_FALSE(s.isPolling());
    s.setPollingActive(true);
    EXPECT_TRUE(s.isPolling());

    struct Case
    {
        float readBack;
        double shown;
    };
    // The cases run in order, each starting from the value the last one left. 0.505 and 0.495 are
    // 0.005 away from 0.5 and are ignored; 0.52 is 0.02 away and is taken over, and 0.1 then moves
    // the slider from 0.52.
    const Case cases[] = {{0.505f, 0.5}, {0.495f, 0.5}, {0.52f, 0.52}, {0.1f, 0.1}};
    for (const auto& c : cases)
    {
        mixer->volume = c.readBack;
        // Calling the callback by hand keeps the test free of timer delays.
        s.timerCallback();
        EXPECT_NEAR(s.getSlider().getValue(), c.shown, 1e-6) << c.readBack;
    }
    EXPECT_TRUE(mixer->writes.empty()) << "a move made by the read never sets the volume";

    // The synchronous notification reaches the listeners before setValue returns, so the write can
    // be checked without pumping messages.
    s.getSlider().setValue(0.7, juce::sendNotificationSync);
    ASSERT_EQ(mixer->writes.size(), 1u);
    EXPECT_FLOAT_EQ(mixer->writes[0], 0.7f);

    s.setPollingActive(false);
    EXPECT_FALSE(s.isPolling());
    // Polling needs both the switch and visibility: it is switched on again first, so that hiding
    // is what stops it.
    s.setPollingActive(true);
    s.setVisible(false);
    EXPECT_FALSE(s.isPolling()) << "hidden: no timer";
}

TEST_F(OutputVolume, MutedFillAndTheForceFlag)
{
    auto& s = build();
    // A full slider puts the sampled pixel in the fill, and sending no notification keeps this
    // set-up from reaching the mixer.
    s.getSlider().setValue(1.0, juce::dontSendNotification);
    const auto pink = fillPixel();
    mixer->muted = true;
    s.syncFromSystemState();
    EXPECT_TRUE(s.isMutedShown());
    EXPECT_TRUE(s.getSlider().isEnabled());
    const auto grey = fillPixel();
    EXPECT_NE(pink.toString(), grey.toString());
    // The margin of 0.2 demands a visibly duller fill, where the inequality above would accept a
    // tiny colour change.
    EXPECT_GT(pink.getSaturation(), grey.getSaturation() + 0.2f);

    mixer->settable = false;
    s.syncFromSystemState();
    EXPECT_FALSE(s.getSlider().isEnabled());

    // The property is in the tree before the new section is built. That build destroys the section
    // behind s, so the checks go on through forced.
    tree.state.setProperty("force_volume_slider", true, nullptr);
    auto& forced = build();
    EXPECT_TRUE(forced.getSlider().isEnabled());
    // Starting at 0.8 shows that the 0 below comes from the sync and was not there already.
    forced.getSlider().setValue(0.8, juce::dontSendNotification);
    forced.syncFromSystemState();
    EXPECT_DOUBLE_EQ(forced.getSlider().getValue(), 0.0) << "nothing settable reads 0";
}

TEST_F(OutputVolume, FallbackLabelsAndTitles)
{
    juce::AudioDeviceManager manager; // no device opened: the name is empty
    auto& s = build(OutputVolumeOptions::settingsDrawer(), &manager);
    EXPECT_EQ(s.getTitleLabel().getText(), "Output Volume");
    EXPECT_EQ(s.getDeviceLabel().getText(), "System Output");
    // The labels are checked straight after applyStrings(), with no messages pumped in between.
    LocaleManager::getInstance().loadLocale("de");
    s.applyStrings();
    EXPECT_EQ(s.getTitleLabel().getText(), "Ausgabelautstärke");
    EXPECT_EQ(s.getDeviceLabel().getText(), "Systemausgabe") << "the fallback is relabelled";

    auto& sheet = build(OutputVolumeOptions::deviceSheet(), &manager);
    EXPECT_EQ(sheet.getTitleLabel().getText(), "Ausgabelautstärke") << "the sheets speak the language too";
    EXPECT_EQ(sheet.getDeviceLabel().getText(), "Systemausgabe");
    section.reset(); // before the device manager it listens to
    // The locale manager is a singleton, so English is restored for whatever runs next in this
    // process.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(10);
}

TEST_F(OutputVolume, TargetSetterClampsAndPostsFromOtherThreads)
{
    auto& s = build();
    const auto registryParameters = tessaly::test::modelOver(tree);
    TargetRegistry registry(registryParameters.get());
    s.registerDemoTargets(registry, "panel.audioDevices.outputSection", {}, "control.audioDevices.outputVolume",
                          "Adjust.");
    struct Case
    {
        double value, expected;
    };
    // Values outside 0 to 1 are clamped: -0.2 gives 0 and 1.7 gives 1. The last case leaves the
    // slider at 0.25, which the thread check below relies on.
    for (const auto& c : {Case{-0.2, 0.0}, Case{1.7, 1.0}, Case{0.25, 0.25}})
    {
        mixer->writes.clear();
        EXPECT_TRUE(registry.setValue("control.audioDevices.outputVolume", c.value));
        EXPECT_DOUBLE_EQ(s.getSlider().getValue(), c.expected);
        ASSERT_EQ(mixer->writes.size(), 1u) << "set once, not echoed by the slider";
        EXPECT_FLOAT_EQ(mixer->writes[0], static_cast<float>(c.expected));
        EXPECT_DOUBLE_EQ(static_cast<double>(registry.getValue("control.audioDevices.outputVolume")), c.expected);
    }
    // After join() the call has returned, yet the slider still shows 0.25: the change waits for
    // the message thread and arrives as 0.6 while messages are pumped.
    std::thread([&] { s.setVolumeFromTarget(0.6); }).join();
    EXPECT_DOUBLE_EQ(s.getSlider().getValue(), 0.25);
    pumpFor(20);
    EXPECT_DOUBLE_EQ(s.getSlider().getValue(), 0.6);
}

TEST_F(OutputVolume, LayoutsAndTheHook)
{
    auto& h = build();
    // The width is 280 less 12 on both sides, which is 256.
    EXPECT_EQ(h.getSlider().getBounds(), juce::Rectangle<int>(12, 50, 256, 10));
    auto& v = build(OutputVolumeOptions::playerPopup());
    v.setBounds(0, 0, 60, 200);
    // The inner width is 60 - 24 = 36, so a slider 10 wide is centred at 12 + 13 = 25.
    EXPECT_EQ(v.getSlider().getBounds(), juce::Rectangle<int>(12 + (36 - 10) / 2, 50, 10, 142));
    v.setBounds(0, 0, 20, 200);
    // Here the inner width 20 - 24 is held at 0, and 12 - 5 puts the slider at 7.
    EXPECT_EQ(v.getSlider().getX(), 12 + (0 - 10) / 2) << "narrow: left of 12 by the same formula";

    EXPECT_EQ(SystemOutputVolumeSection::createIfAvailable(models.view(), OutputVolumeOptions::deviceSheet()), nullptr)
        << "without a hook (the plug-in) no block is built";
    // The hook stays installed until the end of the test body, so it is withdrawn before the
    // fixture destroys the hook itself.
    OutputVolumeHook::Scoped installed{*hook};
    EXPECT_NE(SystemOutputVolumeSection::createIfAvailable(models.view(), OutputVolumeOptions::deviceSheet()), nullptr);
}
