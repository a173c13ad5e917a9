// The Adaptive Drive page: the engine switch greys its rows, commit and reset, the rows' value
// texts and clamps, the accordion's height, the readout's lines, targets and other threads.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/MobileAccordionSection.h"
#include "engine/onyr_dsp_state.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/host/OnyrPortEngine.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PlainParameters.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// A page over a real processor, built in member order: the home folder first, then the processor
// whose models the page uses, then the locale, then the page. Reordering the members would change
// what exists when the page is constructed, and the page must also be destroyed before its
// processor.
struct AdaptPageRig
{
    // The comma expression loads English while the int member is initialised, which puts the load
    // ahead of the page's constructor. The int itself is just 0.
    AdaptPageRig() : locale((LocaleManager::getInstance().loadLocale("en"), 0)), page(processor.models())
    {
        page.onLayoutChanged = [this] { ++layoutCalls; };
        page.setBounds(0, 0, 390, 720);
    }
    juce::AudioProcessorValueTreeState& tree() { return processor.getMainTree(); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    int locale;
    DspPageAdaptDrive page;
    int layoutCalls = 0;
};

TEST(DspPageAdaptDrive, EngineSwitchEnablesRowsAndTheRefreshFromAnyThread)
{
    AdaptPageRig rig;
    auto& page = rig.page;
    EXPECT_FALSE(page.targetRow->isEnabled());
    EXPECT_NEAR(page.maxDriveRow->getAlpha(), 0.35f, 0.01f);
    EXPECT_FALSE(page.commitButton->isEnabled());
    EXPECT_TRUE(page.resetButton->isEnabled()) << "reset stays available while the engine is off";
    // The readout is set back, but only as far as its lines still read.
    EXPECT_GE(page.metricReadout->getAlpha(), 0.35f);
    EXPECT_LT(page.metricReadout->getAlpha(), 1.0f);
    EXPECT_FALSE(page.isTimerRunning());

    // The parameter changes on another thread and the rows follow through the message queue, so
    // the test pumps until they do. The join comes first, so the worker is finished before the
    // page is looked at.
    std::thread([&] { setPlain(rig.tree(), "inputLevelingEnabled", 1.0f); }).join();
    EXPECT_TRUE(pumpUntil([&] { return page.targetRow->isEnabled(); }));
    EXPECT_TRUE(page.commitButton->isEnabled());
    EXPECT_FLOAT_EQ(page.bendRow->getAlpha(), 1.0f);
    // The refresh timer runs while the engine is on and is stopped again once leveling goes off.
    EXPECT_EQ(page.getTimerInterval(), DspPageAdaptDrive::kRefreshMs);

    // Commit with leveling on folds the learned drive in and switches leveling off.
    setPlain(rig.tree(), "drive", 18.0f);
    rig.processor.adaptiveDriveDb.store(5.0f);
    // Called directly so that the label is current without waiting for the refresh timer.
    page.updateAdaptiveDriveReadout();
    // The unit follows a no-break space written as UTF-8 bytes. The literal is split because d and
    // B are hex digits and would otherwise be read as part of the \xa0 escape.
    EXPECT_EQ(page.driveValueLabel.getText(), "5.0\xc2\xa0"
                                              "dB");
    page.commitLearnedDrive();
    // 18 + 5 would be 23, so the expected 20 shows that the committed drive is held at an upper
    // limit.
    EXPECT_FLOAT_EQ(plainOf(rig.tree(), "drive"), 20.0f);
    EXPECT_EQ(page.driveValueLabel.getText(), "0.0\xc2\xa0"
                                              "dB");
    EXPECT_TRUE(rig.processor.meteringResetRequested.load());
    // The commit writes drive and readout at once, but the rows grey out only when the parameter
    // change comes back through the message queue.
    EXPECT_TRUE(pumpUntil([&] { return !page.targetRow->isEnabled(); })) << "leveling went off";
    EXPECT_FALSE(page.isTimerRunning());

    // Nothing learned, leveling off: the drive stays and a reset is still requested.
    rig.processor.meteringResetRequested.store(false);
    page.commitLearnedDrive();
    EXPECT_FLOAT_EQ(plainOf(rig.tree(), "drive"), 20.0f);
    EXPECT_TRUE(rig.processor.meteringResetRequested.load());
    // Cleared again so that the flag can only come from the button; its click is posted and needs
    // the pump.
    rig.processor.meteringResetRequested.store(false);
    page.resetButton->triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return rig.processor.meteringResetRequested.load(); }));
}

TEST(DspPageAdaptDrive, ResetClearsTheLearnedDriveAtTheNextBlock)
{
    AdaptPageRig rig;
    rig.processor.prepareToPlay(48000.0, 512);
    // The engine state is reached directly so that the test can plant a learned drive in it. It is
    // checked for null after prepareToPlay(), since everything below writes through it.
    auto* state = rig.processor.getPortEngine()->bridge.state;
    ASSERT_NE(state, nullptr);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    auto runAdaptPageBlock = [&] {
        // Processing works in place, so the buffer is silenced before each block and no output is
        // fed back in.
        block.clear();
        rig.processor.processBlock(block, midi);
    };
    // Plants a result as if the engine had learned 6 dB; the next block carries it to the value
    // the readout shows.
    state->adaptive.status.publishedDrive.store(6.0f);
    state->adaptive.status.resultSessionId.store(3);
    runAdaptPageBlock();
    rig.page.updateAdaptiveDriveReadout();
    ASSERT_EQ(rig.page.driveValueLabel.getText(), "6.0\xc2\xa0"
                                                  "dB");

    rig.page.resetButton->triggerClick();
    // The click only raises a request. The planted values are cleared by the block that follows,
    // which is why both are checked after another processBlock().
    EXPECT_TRUE(pumpUntil([&] { return state->adaptive.status.restartRequest.load(); }));
    runAdaptPageBlock();
    EXPECT_EQ(state->adaptive.status.publishedDrive.load(), 0.0f);
    EXPECT_EQ(state->adaptive.status.resultSessionId.load(), 0);
    // One more block before reading the label: if the engine published the old 6 dB again, it
    // would show up here.
    runAdaptPageBlock();
    rig.page.updateAdaptiveDriveReadout();
    EXPECT_EQ(rig.page.driveValueLabel.getText(), "0.0\xc2\xa0"
                                                  "dB")
        << "the engine no longer publishes the old drive";
    rig.processor.releaseResources();
}

TEST(DspPageAdaptDrive, RowsShowTheirValuesWithinTheirClamps)
{
    AdaptPageRig rig;
    auto& page = rig.page;
    struct Case
    {
        MobileStepperComponent* row;
        const char* id;
        float value;
        const char* shown;
    };
    // The target is stored as a fraction and shown times 100, so 0.5 reads 50%. The count of 8 is
    // above the 5 where the row's own steps stop, yet it is shown as it is: the limit applies to
    // stepping and not to the text.
    for (const auto& c : {Case{page.targetRow.get(), "adaptTargetPercent", 1.0f, "100%"},
                          Case{page.targetRow.get(), "adaptTargetPercent", 0.5f, "50%"},
                          Case{page.bendRow.get(), "adaptAccelThreshold", 1.7f, "1.70"},
                          Case{page.grCountRow.get(), "adaptGrEngagementEvals", 8.0f, "8"},
                          Case{page.maxDriveRow.get(), "adaptMaxDriveDb", 12.0f,
                               "12.0\xc2\xa0"
                               "dB"}})
    {
        setPlain(rig.tree(), c.id, c.value);
        // Refreshes the text directly, so no messages need to run between the write and the check.
        c.row->updateValueText();
        EXPECT_EQ(c.row->valueText, c.shown) << c.id;
    }
    setPlain(rig.tree(), "adaptGrEngagementEvals", 5.0f);
    page.grCountRow->stepValue(1, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(plainOf(rig.tree(), "adaptGrEngagementEvals"), 5.0f) << "the row stops at 5";
    // The lower end of the same row: a step down from 1 stays at 1.
    setPlain(rig.tree(), "adaptGrEngagementEvals", 1.0f);
    page.grCountRow->stepValue(-1, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(plainOf(rig.tree(), "adaptGrEngagementEvals"), 1.0f);
    // A step of 0.01 from 2.0 would give 2.01, so an unchanged value means 2.0 is the row's top.
    setPlain(rig.tree(), "adaptTargetPercent", 2.0f);
    page.targetRow->stepValue(1, 0.01f, 0.01f);
    EXPECT_FLOAT_EQ(plainOf(rig.tree(), "adaptTargetPercent"), 2.0f);
}

TEST(DspPageAdaptDrive, AccordionDescriptionsAndReadoutLayout)
{
    AdaptPageRig rig;
    auto& page = rig.page;
    EXPECT_EQ(page.advancedSection->getHeight(), 48);
    EXPECT_FALSE(page.bendRow->isVisible());
    EXPECT_FALSE(page.metricReadout->isVisible());
    EXPECT_EQ(page.advancedSection->paintedTitle, "ADVANCED");
    EXPECT_EQ(page.advancedSection->subtitle, "3 parameters");

    // Only the main tree is given, which is enough for the targets used here. The model is
    // declared before the registry that points to it, so it outlives it.
    const ParameterModel registryParameters(ParameterTrees{&rig.tree(), nullptr, nullptr, nullptr});

    TargetRegistry registry(&registryParameters);
    page.registerDemoTargets(registry);
    rig.layoutCalls = 0;
    registry.setValue(MobileDemoTargetIds::Control::adaptDriveAdvancedOpen, true);
    // Opened, the section is 182 + 168 = 350 px high. Three rows of 48 px at a pitch of 56 start
    // at y 56, the readout follows at 224, and its 118 px end at 342, 8 px above the bottom edge.
    EXPECT_EQ(page.advancedSection->getHeight(), 182 + 3 * 56);
    EXPECT_EQ(rig.layoutCalls, 1);
    registry.setValue(MobileDemoTargetIds::Control::adaptDriveAdvancedOpen, true);
    EXPECT_EQ(rig.layoutCalls, 1) << "an open section stays as it is";
    EXPECT_TRUE(page.metricReadout->isVisible());
    EXPECT_EQ(page.metricReadout->getBounds(), juce::Rectangle<int>(8, 56 + 3 * 56, 360 - 16, 118));
    EXPECT_EQ(page.bendRow->getBounds(), juce::Rectangle<int>(8, 56, 360 - 16, 48));

    // Sets the flag and calls the callback by hand, in place of a tap on the row. Opening a second
    // row has to close the first and report a single layout change; the counter is cleared in
    // between to leave out the first opening.
    page.targetRow->expanded = true;
    page.targetRow->onExpandedChanged(page.targetRow.get(), true);
    rig.layoutCalls = 0;
    page.bendRow->expanded = true;
    page.bendRow->onExpandedChanged(page.bendRow.get(), true);
    EXPECT_FALSE(page.targetRow->expanded);
    EXPECT_EQ(rig.layoutCalls, 1);

    // Five lines in 118 px are 20 px each; the same lines again do not repaint.
    page.metricReadout->lines = {"a", "b", "c", "d", "e"};
    EXPECT_EQ(page.metricReadout->lineHeight(), 20);
    page.updateMetricReadout();
    // A copy, so the second update is compared with the text as it was before.
    const auto lines = page.metricReadout->lines;
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(LocaleManager::getInstance().getString("ramptimeline_status_phase")));
    page.updateMetricReadout();
    EXPECT_EQ(page.metricReadout->lines, lines);

    for (const auto* id :
         {&MobileDemoTargetIds::Panel::dspAdaptDrivePage, &MobileDemoTargetIds::Button::adaptDriveEnable,
          &MobileDemoTargetIds::Button::adaptDriveCommit, &MobileDemoTargetIds::Control::adaptDriveMaxDb})
        EXPECT_TRUE(registry.hasTarget(*id)) << *id;
    registry.setValue(MobileDemoTargetIds::Control::adaptDriveMaxDb, 6.0f);
    EXPECT_FLOAT_EQ(plainOf(rig.tree(), "adaptMaxDriveDb"), 6.0f);
}

TEST(DspPageAdaptDrive, LanguageChangeOffTheMessageThreadRelabelsLater)
{
    // Held by pointer so that the page can be destroyed in the middle of the test.
    auto rig = std::make_unique<AdaptPageRig>();
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("fr");
    std::thread([&] { rig->page.localeChanged(); }).join();
    EXPECT_TRUE(pumpUntil([&] { return rig->page.commitCaptionLabel.getText() == "VALIDER"; }));
    EXPECT_EQ(rig->page.advancedSection->subtitle, "3 paramètres");
    // Queues a relabel and a parameter change from another thread, then destroys the page before
    // either is handled. The pump after the reset delivers what is left, and none of it may touch
    // the deleted page.
    std::thread([&] {
        rig->page.localeChanged();
        setPlain(rig->tree(), "inputLevelingEnabled", 1.0f);
    }).join();
    rig.reset();
    pumpFor(20);
    // LocaleManager is shared by all tests in the process, so English is put back for the next
    // one.
    locale.loadLocale("en");
    pumpFor(20);
}

TEST(DspPageAdaptDrive, TheCommitAndResetCaptionsAreWholeInEveryLanguage)
{
    AdaptPageRig rig;
    auto& locale = LocaleManager::getInstance();
    for (const auto* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        locale.loadLocale(language);
        rig.page.localeChanged();
        for (auto* label : {&rig.page.commitCaptionLabel, &rig.page.resetCaptionLabel})
        {
            const auto room = (float) label->getWidth();
            // A label may squeeze its text down to its minimum horizontal scale before it cuts it
            // off, so the narrowest form must fit: at a scale of 0.7, text 100 px wide would need
            // 70 px.
            EXPECT_LE(label->getFont().getStringWidthFloat(label->getText()) * label->getMinimumHorizontalScale(), room)
                << language << " " << label->getText();
        }
    }
    locale.loadLocale("en");
    rig.page.localeChanged();
}
} // namespace
