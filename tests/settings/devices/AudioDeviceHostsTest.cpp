/*
 * Tests the three hosts of the audio device controls: a sheet rising from the bottom, a sheet
 * entering from the right and a drawer. Each is built either with an output-volume hook, which
 * adds an output section above the compact settings panel, or without it, which leaves the compact
 * panel alone. Slides run on a clock that the test moves by hand, so positions can be checked
 * without waiting. Calls made from another thread take effect only once the message loop is
 * pumped.
 */
#include "tests/support/ParameterModelOver.h"
#include "common/LocaleManager.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "onboarding/devices/AudioDevicesPanel.h"
#include "onboarding/devices/AudioSettingsDrawerPanel.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
/** A settable device that counts nothing and changes nothing. */
struct QuietVolume : OutputVolumeHook
{
    juce::String currentOutputDeviceName() override { return "Speakers"; }
    void setTargetDeviceName(const juce::String&) override {}
    State queryState() override { return {true, 0.5f, false}; }
    void setVolume(float) override {}
};

juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"current_language", 1}, "language",
                                                      juce::NormalisableRange<float>(0.0f, 6.0f, 1.0f), 0.0f));
    return l;
}

class AudioDeviceHosts : public ::testing::Test
{
protected:
    AudioDeviceHosts()
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
        window.setSize(400, 700);
        window.setVisible(true);
        // A JUCE component counts as showing only if its top-level parent has a native window, so
        // being visible alone would not be enough for the hosts inside.
        window.addToDesktop(0);
    }

    /** Builds the host with the output-volume hook installed (standalone) or without (plug-in). */
    template <typename Host>
    std::unique_ptr<Host> build(bool standalone, int w, int h)
    {
        // The hook stays installed only until this function returns, so a host has to settle its
        // form while it is being constructed. The standalone tests rely on the output section
        // staying afterwards.
        std::unique_ptr<OutputVolumeHook::Scoped> installed;
        if (standalone)
            installed = std::make_unique<OutputVolumeHook::Scoped>(volume);
        auto host = std::make_unique<Host>(models.view());
        // Adds the host without making it visible, so that the sheets start closed. The window
        // does not own it: the caller's pointer does, and it goes before the fixture's window.
        window.addChildComponent(*host);
        host->setBounds(0, 0, w, h);
        return host;
    }

    /** Puts the host's slide on the test clock. */
    template <typename Host>
    void useClock(Host& host)
    {
        // The clock reads the fixture's counter through this, so the host must not outlive the
        // fixture.
        host.getSlideTimeline().setClock([this] { return now; });
    }

    /** Moves the clock and ticks the slide, as its timer would while one is under way. */
    template <typename Host>
    void advance(Host& host, int ms)
    {
        // Zero milliseconds is useful too: it ticks without moving time and so applies the
        // starting position of a slide that has just begun. Nothing is ticked when no slide is
        // under way.
        now += ms;
        if (host.isSliding())
            host.timerCallback();
    }

    QuietVolume volume;
    BareAudioProcessor processor;
    // The tree is attached to the processor and the models are made over the tree, so the three
    // must stay declared in this order.
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", layout()};
    ModelsOver models{tree};
    juce::Component window;
    juce::int64 now = 1000;
};

TEST_F(AudioDeviceHosts, MobileSheetSlidesRevertsAndClosesOnce)
{
    auto sheet = build<MobileAudioDevicesPanel>(true, 400, 700);
    ASSERT_NE(sheet->outputSection, nullptr) << "the standalone form has the block";
    useClock(*sheet);
    int closed = 0;
    sheet->onClosed = [&closed] { ++closed; };

    sheet->hide(true);
    EXPECT_FALSE(sheet->isVisible()) << "hide on a closed sheet changes nothing";
    EXPECT_FALSE(sheet->isSliding());

    sheet->show();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->outputSection->isPollingActive());
    EXPECT_EQ(sheet->sheetSurface->getY(), 700) << "closed: just below the bottom edge";
    advance(*sheet, 150);
    const int halfway = sheet->sheetSurface->getY();
    // The limits are the open position 15 and the closed position 700. The exact value in between
    // is left open, so the test does not depend on the easing curve.
    EXPECT_GT(halfway, 15);
    EXPECT_LT(halfway, 700);

    sheet->hide(true); // reversal: restarts from fully open
    // Polling stops as soon as hiding begins, not when the slide ends.
    EXPECT_FALSE(sheet->outputSection->isPollingActive());
    advance(*sheet, 0);
    EXPECT_EQ(sheet->sheetSurface->getY(), 15);
    sheet->show(); // and back: restarts from fully closed
    advance(*sheet, 0);
    EXPECT_EQ(sheet->sheetSurface->getY(), 700);
    advance(*sheet, 300);
    EXPECT_FLOAT_EQ(sheet->getSlideProgress(), 1.0f);
    // In a panel of 400 by 700 the card keeps 15 free at the left, right and top and reaches the
    // bottom edge: 400 - 30 = 370 and 700 - 15 = 685.
    EXPECT_EQ(sheet->sheetSurface->getBounds(), juce::Rectangle<int>(15, 15, 370, 685));
    EXPECT_FALSE(sheet->isSliding());

    sheet->show();
    EXPECT_FALSE(sheet->isSliding()) << "show on an open sheet changes nothing";

    // A release inside the card stays; one beside it closes with notification.
    sheet->mouseUp(mouseAt(*sheet, {200.0f, 400.0f}, {}));
    EXPECT_TRUE(sheet->isSheetShown());
    sheet->mouseUp(mouseAt(*sheet, {5.0f, 400.0f}, {}));
    EXPECT_FALSE(sheet->isSheetShown());
    advance(*sheet, 300);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(closed, 1);
    sheet->mouseUp(mouseAt(*sheet, {5.0f, 400.0f}, {}));
    advance(*sheet, 300);
    EXPECT_EQ(closed, 1) << "while closed releases are ignored";

    // The compact panel's close button closes it too; without notification nothing is called.
    sheet->show();
    advance(*sheet, 300);
    click(sheet->audioSettings->getCloseButton());
    advance(*sheet, 300);
    EXPECT_EQ(closed, 2);
    sheet->show();
    advance(*sheet, 300);
    sheet->hide(false);
    advance(*sheet, 300);
    sheet->show();
    // Called while the opening slide has only just begun; the sheet must be gone at once, without
    // another tick.
    sheet->hideImmediately(false);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(sheet->isVisible());
    // The sheet is already hidden, yet the callback still runs. hide(true) on a closed sheet, by
    // contrast, did not count at the start of the test.
    sheet->hideImmediately(true);
    EXPECT_EQ(closed, 3);
}

TEST_F(AudioDeviceHosts, SheetsSplitTheirInnerHeight)
{
    // Card inner height = panel height - 15 - 24 (mobile) or - 16 - 24 (player).
    struct Case
    {
        int innerHeight, section, compactY, compactHeight;
    };
    // The section gets up to 74, then a gap of up to 12, and the compact panel takes the rest.
    // With 60 the section takes it all and the compact panel starts at 12 + 60 = 72. With 80 the 6
    // left over go to the gap: 12 + 74 + 6 = 92, height 0. With 200 the gap is full: y is 98 and
    // 200 - 74 - 12 = 114 remain.
    const Case cases[] = {{60, 60, 72, 0}, {74, 74, 86, 0}, {80, 74, 92, 0}, {200, 74, 98, 114}};
    for (const auto& c : cases)
    {
        auto mobile = build<MobileAudioDevicesPanel>(true, 400, c.innerHeight + 39);
        auto player = build<AudioDevicesPanel>(true, 400, c.innerHeight + 40);
        for (auto* section : {static_cast<juce::Component*>(mobile->outputSection.get()),
                              static_cast<juce::Component*>(player->outputSection.get())})
            EXPECT_EQ(section->getHeight(), c.section) << c.innerHeight;
        for (auto* compact : {static_cast<juce::Component*>(mobile->audioSettings.get()),
                              static_cast<juce::Component*>(player->audioSettings.get())})
        {
            EXPECT_EQ(compact->getY(), c.compactY) << c.innerHeight;
            EXPECT_EQ(compact->getHeight(), c.compactHeight) << c.innerHeight;
        }
    }
}

TEST_F(AudioDeviceHosts, PlayerSheetSlidesInFromTheRightAndAnnouncesItsState)
{
    auto sheet = build<AudioDevicesPanel>(true, 600, 500);
    useClock(*sheet);
    std::vector<bool> announced;
    sheet->onOpenStateChanged = [&announced](bool open) { announced.push_back(open); };
    const int w = 600, sw = 420;

    sheet->hide();
    EXPECT_TRUE(announced.empty()) << "hide on a closed sheet announces nothing";
    sheet->show();
    // When closed, the sheet rests 16 beyond the right edge, not flush with it.
    EXPECT_EQ(sheet->sheetSurface->getX(), w + 16);
    advance(*sheet, 300);
    EXPECT_EQ(sheet->sheetSurface->getBounds(), juce::Rectangle<int>(w - sw, 0, sw, 500));
    EXPECT_EQ(sheet->contentSurface->getBounds(), juce::Rectangle<int>(8, 8, sw - 16, 500 - 16));
    sheet->show();
    EXPECT_EQ(announced, std::vector<bool>({true})) << "show on an open sheet announces nothing";

    // The open card covers x 180 to 600, so 590 hits it and 20 lies beside it.
    sheet->mouseUp(mouseAt(*sheet, {float(w - 10), 100.0f}, {}));
    EXPECT_TRUE(sheet->isSheetShown()) << "inside the card";
    sheet->mouseUp(mouseAt(*sheet, {20.0f, 100.0f}, {}));
    EXPECT_FALSE(sheet->isSheetShown());
    advance(*sheet, 300);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->sheetSurface->getX(), w + 16);
    sheet->hideImmediately();
    // The three entries come from show, the release beside the card and hideImmediately, which
    // announces although the sheet was already closed. Code that listens must accept a repeated
    // false.
    EXPECT_EQ(announced, std::vector<bool>({true, false, false})) << "hideImmediately always announces";

    // From a pool thread the calls are posted to the message thread.
    std::thread([&] { sheet->show(); }).join();
    EXPECT_FALSE(sheet->isSheetShown());
    pumpFor(20);
    EXPECT_TRUE(sheet->isSheetShown());
    std::thread([&] { sheet->hideImmediately(); }).join();
    pumpFor(20);
    EXPECT_FALSE(sheet->isVisible());

    auto narrow = build<AudioDevicesPanel>(true, 300, 1);
    EXPECT_EQ(narrow->sheetSurface->getWidth(), 300) << "narrower than 420: as wide as the player";
    EXPECT_EQ(narrow->sheetSurface->getHeight(), 1);
}

TEST_F(AudioDeviceHosts, PluginFormFillsTheCardWithTheCompactPanel)
{
    auto mobile = build<MobileAudioDevicesPanel>(false, 400, 700);
    auto player = build<AudioDevicesPanel>(false, 400, 700);
    auto drawer = build<AudioSettingsDrawerPanel>(false, 420, 560);
    EXPECT_EQ(mobile->outputSection, nullptr);
    EXPECT_EQ(player->outputSection, nullptr);
    EXPECT_EQ(drawer->getOutputSection(), nullptr);
    // The compact panel is inset by 12 on every side of the mobile card of 370 by 685.
    EXPECT_EQ(mobile->audioSettings->getBounds(), juce::Rectangle<int>(12, 12, 370 - 24, 685 - 24));
    // The player is narrower than 420, so the sheet is 400 wide. The content inset of 8 leaves 384
    // by 684, and the inner 12 per side comes off that.
    EXPECT_EQ(player->audioSettings->getBounds(), juce::Rectangle<int>(12, 12, 384 - 24, 684 - 24));
    // The drawer has no card of its own, so the compact panel gets the full area.
    EXPECT_EQ(drawer->getAudioSettings()->getBounds(), juce::Rectangle<int>(0, 0, 420, 560));
    EXPECT_FALSE(mobile->audioSettings->isEmbeddedMode()) << "the mobile sheet keeps the compact card";
    EXPECT_TRUE(player->audioSettings->isEmbeddedMode());
    EXPECT_TRUE(drawer->getAudioSettings()->isEmbeddedMode());
    drawer->prepareToShow();
    drawer->prepareToHide(); // nothing to switch

    mobile->getSlideTimeline().setClock([this] { return now; });
    mobile->show();
    advance(*mobile, 300);
    EXPECT_FLOAT_EQ(mobile->getSlideProgress(), 1.0f) << "the plug-in sheet slides all the same";
}

TEST_F(AudioDeviceHosts, DrawerLayoutPollingTargetsAndClose)
{
    auto drawer = build<AudioSettingsDrawerPanel>(true, 420, 560);
    auto* section = drawer->getOutputSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getTitleLabel().getText(), "Output Volume");

    struct Case
    {
        int w, h;
        juce::Rectangle<int> section, compact;
    };
    // The section is inset by 12 and at most 74 high, and the compact panel starts at its bottom
    // edge with the full width. Height 50 leaves 50 - 12 = 38 for the section and none for the
    // panel. Height 8 is less than the inset, so y stops at 8. Width 20 is less than both side
    // insets together, and the section's width becomes 0, not negative.
    const Case cases[] = {{420, 560, {12, 12, 396, 74}, {0, 86, 420, 474}},
                          {300, 50, {12, 12, 276, 38}, {0, 50, 300, 0}},
                          {300, 8, {12, 8, 276, 0}, {0, 8, 300, 0}},
                          {20, 200, {12, 12, 0, 74}, {0, 86, 20, 114}}};
    for (const auto& c : cases)
    {
        drawer->setSize(c.w, c.h);
        EXPECT_EQ(section->getBounds(), c.section) << c.w << "x" << c.h;
        EXPECT_EQ(drawer->getAudioSettings()->getBounds(), c.compact) << c.w << "x" << c.h;
    }

    drawer->setVisible(true);
    drawer->prepareToShow();
    EXPECT_TRUE(section->isPollingActive());
    // The join shows that the call has returned, yet polling goes on until the message thread
    // handles it.
    std::thread([&] { drawer->prepareToHide(); }).join();
    EXPECT_TRUE(section->isPollingActive()) << "posted to the message thread";
    pumpFor(20);
    EXPECT_FALSE(section->isPollingActive());

    // onCloseRequested is still unset at this point, so the close button has to cope with an empty
    // callback.
    click(drawer->getAudioSettings()->getCloseButton()); // nobody listening: nothing happens
    int closeRequests = 0;
    drawer->onCloseRequested = [&closeRequests] { ++closeRequests; };
    click(drawer->getAudioSettings()->getCloseButton());
    EXPECT_EQ(closeRequests, 1);

    // The registry receives a plain pointer, so the model is held in a local declared before it
    // and outlives it.
    const auto registryParameters = tessaly::test::modelOver(tree);

    TargetRegistry registry(registryParameters.get());
    drawer->registerDemoTargets(registry);
    for (const char* id : {"panel.nativeAudioSettingsDrawer", "panel.nativeAudioSettingsDialog",
                           "panel.nativeAudioSettings.outputSection", "control.nativeAudioSettings.outputVolume",
                           "button.nativeAudioSettings.close"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    // The compact panel's own targets must not appear beside those of the drawer, or the same
    // panel could be reached under two names.
    EXPECT_FALSE(registry.hasTarget("simple.panel.audioSettings")) << "the drawer stands for the compact panel";
    EXPECT_FALSE(registry.hasTarget("simple.button.audioSettingsClose"));
}
} // namespace
