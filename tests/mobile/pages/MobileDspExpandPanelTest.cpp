// The ADVANCED HEARING panel and the advanced page: taps on the header, the sheet setters, the
// card and sheet geometry, the parameters and names it follows, its targets, its glows, the
// status caption table and calls from other threads.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterModelOver.h"
#include "tests/support/PlainParameters.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/PresetStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// The press position inside the event equals its own position and the drag flag is false. The
// panel therefore cannot read a distance from the release event and has to remember where
// mouseDown happened.
juce::MouseEvent expandPanelMouse(juce::Component& on, int x, int y)
{
    const auto t = juce::Time::getCurrentTime();
    const juce::Point<float> at((float) x, (float) y);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, t, at, t, 1,
                            false);
}

// Members are built in the order they are declared: home, processor, locale, panel. The panel
// refers to the processor's models, so it must come after the processor and be destroyed before
// it.
struct ExpandPanelRig
{
    // The locale member exists for its initialiser alone. The comma expression loads English and
    // then yields 0, which places the load before the panel's constructor reads any text.
    ExpandPanelRig() : locale((LocaleManager::getInstance().loadLocale("en"), 0)), panel(processor.models())
    {
        panel.onLayoutChanged = [this] { ++layoutCalls; };
        panel.setBounds(0, 0, 300, 600);
    }
    // Sends press and release as two events, so the panel measures the distance between them.
    void tap(int x0, int y0, int x1, int y1)
    {
        panel.mouseDown(expandPanelMouse(panel, x0, y0));
        panel.mouseUp(expandPanelMouse(panel, x1, y1));
    }
    juce::AudioProcessorValueTreeState& main() { return processor.getMainTree(); }
    // Dereferences the pointer without a check, so the processor must have this tree.
    juce::AudioProcessorValueTreeState& hearing() { return *processor.getConvolutionTree(); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    int locale;
    MobileDspExpandPanel panel;
    int layoutCalls = 0;
};

// The tap limit is on the distance between press and release, cut down to whole pixels. Where a
// tap counts depends on the state: the whole card when collapsed, the header when open.
TEST(MobileDspExpandPanel, HeaderTapsToggleWithinNinePixels)
{
    ExpandPanelRig rig;
    rig.tap(100, 200, 109, 200);
    EXPECT_TRUE(rig.panel.isExpanded()) << "collapsed: a tap anywhere opens";
    rig.tap(100, 60, 100, 60);
    EXPECT_TRUE(rig.panel.isExpanded()) << "expanded: only the top 48 px close";
    rig.tap(100, 10, 110, 10);
    EXPECT_TRUE(rig.panel.isExpanded()) << "10 px apart is a drag";
    // 6 across and 7 down is the root of 85, about 9.2, which is truncated to 9 and still counts.
    // The tap above at exactly 10 does not.
    rig.tap(100, 10, 106, 17);
    EXPECT_FALSE(rig.panel.isExpanded()) << "9 px (truncated) is a tap";
    // The following tap is at a place that would open a collapsed card, but with the header hidden
    // taps do nothing and the owner drives the state.
    rig.panel.setHeaderVisible(false);
    rig.tap(100, 10, 100, 10);
    EXPECT_FALSE(rig.panel.isExpanded());

    int told = 0;
    // Set after the taps, so it counts just the two setExpanded calls. The second asks for the
    // current state and must not report.
    rig.panel.onExpandedChanged = [&](bool) { ++told; };
    std::thread([&] { rig.panel.setExpanded(true); }).join();
    // The thread has finished, yet nothing has changed, because the call waits in the message
    // queue until it is pumped.
    EXPECT_FALSE(rig.panel.isExpanded()) << "posted";
    EXPECT_TRUE(pumpUntil([&] { return rig.panel.isExpanded(); }));
    rig.panel.setExpanded(true);
    EXPECT_EQ(told, 1);
}

// Fixed positions for a 300 px wide card with 15 px margins, which leaves 270 for content.
TEST(MobileDspExpandPanel, CardGeometryAt300)
{
    ExpandPanelRig rig;
    auto& p = rig.panel;
    p.setExpanded(true);
    EXPECT_EQ(p.stereoMsButton->getBounds(), juce::Rectangle<int>(46, 5, 40, 40));
    EXPECT_EQ(p.stereoLrcButton->getX(), 129);
    EXPECT_EQ(p.stereoLrsButton->getX(), 212);
    EXPECT_EQ(p.presetStepper->getBounds(), juce::Rectangle<int>(41, 60, 216, 44));
    // Set in 4 px from both ends of the stepper and 4 px below it: 41 + 4 = 45, 216 - 8 = 208 and
    // 60 + 44 + 4 = 108.
    EXPECT_EQ(p.presetBarBounds, juce::Rectangle<float>(45, 108, 208, 5));
    // Two columns share 270 with a gap of 8, so each is 131 wide. The second starts at 15 + 131 +
    // 8 = 154 and ends at 285.
    EXPECT_EQ(p.intensityRow->getBounds(), juce::Rectangle<int>(15, 150, 131, 104));
    EXPECT_EQ(p.smoothRow->getX(), 154);
    // The third cell is centred under the two: 15 + (270 - 131) / 2 gives 84 in whole pixels, and
    // the top is 150 + 104 + 8 = 262.
    EXPECT_EQ(p.toggleRow->getBounds(), juce::Rectangle<int>(84, 262, 131, 104));
    EXPECT_EQ(p.presetsButton->getBounds(), juce::Rectangle<int>(80, 383, 140, 32));
    // Ends at the right margin, 249 + 36 = 285, and shares its vertical centre, 399, with the
    // presets button.
    EXPECT_EQ(p.macroPowerToggle->getBounds(), juce::Rectangle<int>(249, 381, 36, 36));
    EXPECT_EQ(render(p).getWidth(), 300);
}

// The host is told about a layout change when the height may differ, and not for a change that a
// repaint covers. The test walks through both kinds and then checks where everything lands at a
// width of 300.
TEST(MobileDspExpandPanel, SheetGeometryAndSetters)
{
    ExpandPanelRig rig;
    auto& p = rig.panel;
    p.setExpanded(true);
    p.removePresetStepper();
    p.setSheetRowLayout(true);
    // Expanding the panel, removing the stepper and choosing the sheet layout have made no call so
    // far.
    EXPECT_EQ(rig.layoutCalls, 0);
    p.setSheetTitle("ADVANCED HEARING");
    EXPECT_EQ(rig.layoutCalls, 1) << "empty to non-empty relays out";
    p.setSheetTitle("OTHER");
    EXPECT_EQ(rig.layoutCalls, 1) << "one text to another only repaints";
    // 61 is the 15 px margin, the 36 px toggle and a gap of 10. The width of 224 reaches the right
    // margin at 285.
    EXPECT_EQ(p.sheetTitleBounds, juce::Rectangle<int>(61, 15, 224, 36)) << "after the power toggle";
    EXPECT_EQ(p.hearingPowerToggle->getBounds(), juce::Rectangle<int>(15, 15, 36, 36));
    // Without the hearing-correction switch the title takes the whole width.
    p.hearingPowerToggle.reset();
    // Dropping the toggle does not lay anything out by itself, so the layout is run by hand.
    p.resized();
    EXPECT_EQ(p.sheetTitleBounds, juce::Rectangle<int>(15, 15, 270, 36));
    p.setSheetStatus("Correction off · Limiter off — pass-through", true);
    EXPECT_EQ(rig.layoutCalls, 2);
    p.setSheetStatus("Correction off · Limiter off — pass-through", false);
    EXPECT_EQ(rig.layoutCalls, 2) << "the flag alone repaints";
    // 15 + 36 + 8 = 59, directly under the title row.
    EXPECT_EQ(p.sheetStatusBounds.getY(), 59) << "no blurb";
    const int statusH = MobileSectionLabel::statusHeightForWidth(p.sheetStatus, 270);
    EXPECT_EQ(p.sheetStatusBounds.getHeight(), statusH);
    EXPECT_EQ(p.stereoMsButton->getY(), 59 + statusH + 12);
    // 55 is the 40 px stereo button and 15 px below it.
    const int rowsTop = 59 + statusH + 12 + 55;
    // In the sheet the rows are stacked at full width with SMOOTH first, while the card puts
    // INTENSITY first.
    EXPECT_EQ(p.smoothRow->getBounds(), juce::Rectangle<int>(15, rowsTop, 270, 48));
    EXPECT_EQ(p.intensityRow->getY(), rowsTop + 56);

    // An open description makes its row taller; opening another closes it, one layout call.
    p.toggleRow->expanded = true;
    // Stands for a tap on the row: the flag is set, then the panel's handler reacts to it.
    p.toggleRow->onExpandedChanged(p.toggleRow.get(), true);
    EXPECT_GT(p.toggleRow->getHeight(), 48);
    rig.layoutCalls = 0;
    p.smoothRow->expanded = true;
    p.smoothRow->onExpandedChanged(p.smoothRow.get(), true);
    EXPECT_FALSE(p.toggleRow->expanded);
    EXPECT_EQ(rig.layoutCalls, 1);
    // The text has 12 px of inset on both sides, hence 24 less than the row. The open row is the
    // usual 48, the text height rounded up, and 4 + 12 px of space.
    const auto* layout = p.smoothRow->rowDescriptionLayoutForWidth(270.0f - 24.0f);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(p.smoothRow->getHeight(), 48 + (int) std::ceil(layout->getHeight()) + 4 + 12);

    // An empty text or no width takes no height at all. A width too small for the insets still
    // gives a real height.
    EXPECT_EQ(MobileSectionLabel::statusHeightForWidth("", 300), 0);
    EXPECT_EQ(MobileSectionLabel::statusHeightForWidth("x", 0), 0);
    EXPECT_GT(MobileSectionLabel::statusHeightForWidth("x", 35), 12) << "laid out at width 0";
}

// Parameters, display names and the preset counters reach the panel by different routes, and each
// may be written off the message thread. Checks that something stays unchanged pump for a fixed
// time instead, as there is no event to wait for.
TEST(MobileDspExpandPanel, FollowsParametersAndNamesFromAnyThread)
{
    ExpandPanelRig rig;
    auto& p = rig.panel;
    struct Case
    {
        float mode;
        bool ms, lrc, lrs;
    };
    // The order 1, 0, 2 makes each case differ from the one before, so the buttons have to change
    // again each time.
    for (const auto& c :
         {Case{1.0f, false, true, false}, Case{0.0f, true, false, false}, Case{2.0f, false, false, true}})
    {
        std::thread([&] { setPlain(rig.hearing(), "stereoMode", c.mode); }).join();
        EXPECT_TRUE(pumpUntil([&] {
            return p.stereoMsButton->getToggleState() == c.ms && p.stereoLrcButton->getToggleState() == c.lrc
                   && p.stereoLrsButton->getToggleState() == c.lrs;
        })) << c.mode;
    }
    // Calls the listener directly, with a value beyond the three modes. The LRS button is still on
    // from the last case, so its going off is visible.
    p.parameterChanged(Param::stereoMode, 3.0f);
    pumpFor(10);
    EXPECT_FALSE(p.stereoLrsButton->getToggleState()) << "out of range turns all off";

    setPlain(rig.main(), "macro_enabled", 0.0f);
    EXPECT_TRUE(pumpUntil([&] { return !p.intensityRow->isEnabled(); }));
    EXPECT_NEAR(p.toggleRow->getAlpha(), 0.35f, 0.01f);
    EXPECT_FALSE(p.macroPowerToggle->getToggleState());
    // The macro switch greys out the macro rows and leaves the stereo buttons usable.
    EXPECT_TRUE(p.stereoMsButton->isEnabled());
    setPlain(rig.main(), "macro_bipolar_3", 1.0f);
    EXPECT_TRUE(pumpUntil([&] { return p.smoothRow->bipolar; }));
    // Macro 3 belongs to the smooth row and macro 2 to the intensity row, which must keep
    // following its own parameter.
    EXPECT_EQ(p.intensityRow->bipolar, plainOf(rig.main(), "macro_bipolar_2") > 0.5f);

    auto& state = rig.main().state;
    std::thread([&] { state.setProperty("macro_display_name_3", "GLIDE", nullptr); }).join();
    EXPECT_TRUE(pumpUntil([&] { return p.smoothRow->labelText == "GLIDE"; }));
    state.setProperty("macro_display_name_3", "", nullptr);
    pumpFor(10);
    EXPECT_EQ(p.smoothRow->labelText, "GLIDE") << "an empty name leaves the label";
    // Nothing is checked for slider 0 and toggle label 2, the calls just have to return. Toggle
    // label 1 is the second of the pair and lands in dualLabelB.
    p.updateSliderLabel(0, "X");
    p.updateToggleLabel(2, "X");
    p.updateToggleLabel(1, "LOUD");
    EXPECT_EQ(p.toggleRow->dualLabelB, "LOUD");

    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("de");
    pumpFor(20);
    // A built-in English name is shown in the current language, while a name of the user's own,
    // like PUNCH below, is shown as it is.
    p.updateSliderLabel(2, "INTENSITY");
    EXPECT_EQ(p.intensityRow->labelText, "INTENSITÄT");
    p.updateSliderLabel(2, "PUNCH");
    EXPECT_EQ(p.intensityRow->labelText, "PUNCH");
    locale.loadLocale("en");
    pumpFor(20);

    // Values from the state are brought into range: a count of 0 becomes 1, and an index of -2
    // becomes 0.
    state.setProperty("mobilePresetStepperCount", 0, nullptr);
    state.setProperty("mobilePresetStepperIndex", -2, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return p.presetCount == 1 && p.presetIndex == 0; }));
}

// The test plays the part of the meter's writer and ticks the timer by hand, so the glow can
// settle without waiting in real time.
TEST(MobileDspExpandPanel, GlowsSettleOnTheMeteredLevels)
{
    ExpandPanelRig rig;
    // Placed in a desktop window so that the panel counts as showing, which the timer rate at the
    // end depends on.
    DesktopWindow window(300, 600);
    window.root.addAndMakeVisible(rig.panel);
    auto& meters =
        const_cast<ONYRVisualization::MeterArea&>(rig.processor.getVisualisationEngine()->output().meters[0]);
    struct Case
    {
        float level, reduction, levelAlpha, reductionAlpha;
    };
    // The louder case comes second, so the glows have to rise from the first case's result: level
    // from 0.1 to 0.4, reduction from 0 to 0.3.
    for (const auto& c : {Case{-25.0f, 0.0f, 0.1f, 0.0f}, Case{-3.0f, 14.0f, 0.4f, 0.3f}})
    {
        // Slots 2 and 3 take the level, 8 and 9 the reduction. Both of a pair get the same value,
        // so taking their maximum or their mean gives the same result.
        meters.values[2].store(c.level);
        meters.values[3].store(c.level);
        meters.values[8].store(c.reduction);
        meters.values[9].store(c.reduction);
        // Set after the values and with release order, so a reader that acquires the flag also
        // sees the values stored before it.
        meters.updated.store(true, std::memory_order_release);
        for (int i = 0; i < 400; ++i)
            rig.panel.timerCallback();
        EXPECT_NEAR(rig.panel.levelGlowAlpha, c.levelAlpha, 1e-3) << c.level;
        EXPECT_NEAR(rig.panel.reductionGlowAlpha, c.reductionAlpha, 1e-3) << c.reduction;
    }
    EXPECT_EQ(rig.panel.getTimerInterval(), MobileDspExpandPanel::kShowingRateMs);
}

// The two layouts offer different targets: the card has the presets button and the stepper, the
// sheet has the hearing power switch and openable descriptions. The optional mapper renames the
// ids as they are registered.
TEST(MobileDspExpandPanel, TargetsFollowTheLayoutAndTheMapper)
{
    namespace Ids = MobileDemoTargetIds;
    ExpandPanelRig rig;
    auto& p = rig.panel;
    p.setExpanded(true);
    {
        // Declared before the registry that is given its address, so it is destroyed after it. The
        // two trees not needed here are null.
        const ParameterModel cardParameters(ParameterTrees{&rig.main(), &rig.hearing(), nullptr, nullptr});
        TargetRegistry card(&cardParameters);
        p.registerDemoTargets(card);
        EXPECT_TRUE(card.hasTarget(Ids::Button::presets));
        EXPECT_FALSE(card.hasTarget(Ids::Toggle::hearingPower));
        EXPECT_TRUE(card.hasTarget(Ids::Control::presetStepper));
        card.setValue(Ids::Control::advancedSmoothOpen, true);
        EXPECT_FALSE(p.smoothRow->expanded) << "descriptions open only in the sheet";
        // Twelve entries make 3 a valid index and 12 the first invalid one.
        p.presetStepper->entries.resize(12);
        card.setValue(Ids::Control::presetStepper, 3);
        EXPECT_EQ(p.presetStepper->getCurrentIndex(), 3);
        card.setValue(Ids::Control::presetStepper, 12);
        // Indices out of range are ignored, not clamped: clamping would have moved the stepper to
        // 11 or 0.
        card.setValue(Ids::Control::presetStepper, -1);
        EXPECT_EQ(p.presetStepper->getCurrentIndex(), 3);
    }
    p.removePresetStepper();
    p.setSheetRowLayout(true);
    const ParameterModel sheetParameters(ParameterTrees{&rig.main(), &rig.hearing(), nullptr, nullptr});
    TargetRegistry sheet(&sheetParameters);
    // Each id must go through the mapper. One registered without it would lack the prefix and
    // could clash when two panels share a registry.
    p.registerDemoTargets(sheet, [](const juce::String& id) { return "essentials." + id; });
    const auto ids = sheet.getTargetIds();
    EXPECT_EQ(ids.size(), 13);
    for (const auto& id : ids)
        EXPECT_TRUE(id.startsWith("essentials.")) << id;
    EXPECT_TRUE(sheet.hasTarget("essentials." + Ids::Toggle::hearingPower));
    EXPECT_FALSE(sheet.hasTarget("essentials." + Ids::Button::presets));

    // Checks the full round trip: the target writes the parameter, and the buttons then follow the
    // parameter.
    sheet.trigger("essentials." + Ids::Button::stereoLRS);
    pumpFor(10);
    EXPECT_FLOAT_EQ(plainOf(rig.hearing(), "stereoMode"), 2.0f);
    EXPECT_TRUE(pumpUntil([&] { return p.stereoLrsButton->getToggleState() && !p.stereoMsButton->getToggleState(); }));
    rig.layoutCalls = 0;
    sheet.setValue("essentials." + Ids::Control::advancedSmoothOpen, true);
    // Opening a row that is already open must not ask for another layout, so the count stays at 1.
    sheet.setValue("essentials." + Ids::Control::advancedSmoothOpen, true);
    EXPECT_TRUE(p.smoothRow->expanded);
    EXPECT_EQ(rig.layoutCalls, 1);
}

// Goes from the bare decision table, through reading single switches, to a real page that follows
// the processor.
TEST(DspPageAdvanced, CaptionFollowsTheChainSwitches)
{
    struct Case
    {
        bool bypassed, correction, limiter, crossfeed;
        const char* key;
    };
    // Bypass wins even with everything else on. With the correction off, limiter and crossfeed
    // give four captions between them.
    for (const auto& c : {Case{true, true, true, true, "mobiledsp_status_bypassed"},
                          Case{false, true, true, true, "mobiledsp_status_full"},
                          Case{false, true, false, false, "mobiledsp_status_filters_only"},
                          Case{false, false, true, true, "mobiledsp_status_crossfeed_limiter"},
                          Case{false, false, true, false, "mobiledsp_status_limiter_only"},
                          Case{false, false, false, true, "mobiledsp_status_pure_crossfeed"},
                          Case{false, false, false, false, "mobiledsp_status_passthrough"}})
        EXPECT_STREQ(DspPageAdvanced::captionKey(c.bypassed, c.correction, c.limiter, c.crossfeed), c.key);

    // Exactly 0.5 counts as off; a missing switch takes its stated default.
    {
        // This tree holds bypass alone, at exactly 0.5, so it serves both the threshold check and
        // the check for a switch that is not there.
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"bypass", 1}, "b", 0.0f, 1.0f, 0.5f));
        BareAudioProcessor host;
        juce::AudioProcessorValueTreeState halfTree(host, nullptr, "T", std::move(layout));
        const auto half = modelOver(halfTree);
        // The default passed is true, so false can only come from the stored 0.5.
        EXPECT_FALSE(DspPageAdvanced::switchOn(half.get(), Param::bypass, true));
        EXPECT_TRUE(DspPageAdvanced::switchOn(half.get(), Param::limiter_bypass, true));
        // Without a model the default is returned as well.
        EXPECT_FALSE(DspPageAdvanced::switchOn(nullptr, Param::cf_enabled, false));
    }

    TempHome home;
    LocaleManager::getInstance().loadLocale("en");
    ONYRLimiterAudioProcessor processor;
    auto page = std::make_unique<DspPageAdvanced>(processor.models());
    int layoutCalls = 0;
    page->onLayoutChanged = [&] { ++layoutCalls; };
    auto& locale = LocaleManager::getInstance();
    auto caption = [&] { return page->expandPanel->sheetStatus; };
    auto& main = processor.getMainTree();
    auto* crossfeed = processor.getCrossfeedTree();
    // These three writes give the row false, false, false, true of the table. limiter_bypass is
    // inverted: 1 means the limiter is off.
    setPlain(*processor.getConvolutionTree(), "hearingCorrectionEnabled", 0.0f);
    setPlain(main, "limiter_bypass", 1.0f);
    setPlain(*crossfeed, "cf_enabled", 1.0f);
    EXPECT_TRUE(pumpUntil([&] { return caption() == locale.getString("mobiledsp_status_pure_crossfeed"); }));
    std::thread([&] { setPlain(*crossfeed, "cf_enabled", 0.0f); }).join();
    EXPECT_TRUE(pumpUntil([&] { return caption() == locale.getString("mobiledsp_status_passthrough"); }));
    EXPECT_GE(layoutCalls, 1);

    // With the correction and crossfeed off, switching the limiter back on leaves it as the one
    // stage running.
    setPlain(main, "limiter_bypass", 0.0f);
    EXPECT_TRUE(pumpUntil([&] { return caption() == locale.getString("mobiledsp_status_limiter_only"); }));
    // The limiter is still on, so this shows bypass taking precedence on the live page too.
    setPlain(main, "bypass", 1.0f);
    EXPECT_TRUE(pumpUntil([&] { return caption() == locale.getString("mobiledsp_status_bypassed"); }));
    EXPECT_FALSE(page->expandPanel->sheetStatusActive);

    // The caption has to be translated again although no switch changed, since getString now
    // answers in the new language.
    locale.loadLocale("jp");
    EXPECT_TRUE(pumpUntil(
        [&] { return page->expandPanel->sheetTitle == locale.getString("mobile_module_advanced_hearing_title"); }));
    EXPECT_EQ(caption(), locale.getString("mobiledsp_status_bypassed"));

    std::thread([&] {
        // Queues a caption update and a relabelling, then the page is deleted before either can
        // run. The pump afterwards must find them harmless.
        setPlain(main, "bypass", 0.0f);
        page->localeChanged();
    }).join();
    page.reset();
    pumpFor(20);
    locale.loadLocale("en");
    pumpFor(20);
}
} // namespace
