// The corrective-EQ page: without a tree or a processor, the import result (success, failure,
// twice failed), the status until the processor's update, Clear, the gain row both ways, the
// description rule, the graph-mode target and the impulse-response preview.

#include "tests/support/ParameterModelOver.h"
#include "account/signin/CustomErrorDialog.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/PostDSPEQProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PlainParameters.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// A curve that imports: a header, then six rising frequencies with one gain per side. The sides
// differ at 20, 3000 and 8000, so they are not interchangeable.
const char* const kPostEqPageCsv =
    "Frequency,Left,Right\n20,4,3\n200,1,1\n1000,0,0\n3000,-4,-3\n8000,2,1\n20000,-6,-6\n";

juce::String postEqText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A page over a real processor. The page gets raw pointers to the processor's parameters and EQ
// stage, so the processor is declared before it and destroyed after it.
struct PostEqPageRig
{
    PostEqPageRig()
        : locale((LocaleManager::getInstance().loadLocale("en"), 0)),
          page(&processor.models().parameters, processor.getPostDSPEQProcessor())
    {
        page.onLayoutChanged = [this] { ++layoutCalls; };
        page.setBounds(0, 0, 390, 720);
    }
    // Replaces a file of the same name, so a test can write the same name repeatedly and always
    // import the latest text.
    juce::File write(const juce::String& name, const juce::String& text)
    {
        auto f = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(name);
        f.replaceWithText(text);
        return f;
    }
    PostDSPEQProcessor& eq() { return *processor.getPostDSPEQProcessor(); }
    // Counts dialogs by type among the page's direct children, which is how a test sees that a
    // second result did not stack another one. A name other than "error" or "notice" gives 0.
    int dialogsOfType(const char* name)
    {
        int n = 0;
        for (auto* child : page.getChildren())
            if ((std::string(name) == "error" && dynamic_cast<CustomErrorDialog*>(child) != nullptr)
                || (std::string(name) == "notice" && dynamic_cast<CustomNotificationDialog*>(child) != nullptr))
                ++n;
        return n;
    }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    int locale;
    DspPagePostDSPEQ page;
    int layoutCalls = 0;
};

TEST(DspPagePostDSPEQ, WorksWithoutTreeOrProcessor)
{
    TempHome home;
    LocaleManager::getInstance().loadLocale("en");
    {
        // With neither model nor processor the page still has to build, lay out and paint:
        // controls are disabled, the gain reads 0.0 and the note stands in for the graph.
        DspPagePostDSPEQ page(nullptr, nullptr);
        page.setBounds(0, 0, 390, 720);
        EXPECT_FALSE(page.powerToggle->isEnabled());
        EXPECT_FALSE(page.mixRow->isEnabled());
        EXPECT_EQ(page.gainRow->valueText, "0.0\xc2\xa0"
                                           "dB");
        EXPECT_EQ(page.responseGraph, nullptr);
        EXPECT_TRUE(page.emptyGraphNote.isVisible());
        // With a tree this would write +6 dB. Without one the callback has to return quietly and
        // leave the secondary text empty.
        page.gainRow->onManualValueChanged(0.75f);
        EXPECT_TRUE(page.gainRow->secondaryValueText.isEmpty()) << "no tree: nothing is written";
        TargetRegistry registry(nullptr);
        page.registerDemoTargets(registry);
        // There is no graph, so the target has no view to report and returns a void value instead
        // of 0.
        EXPECT_TRUE(registry.getValue(MobileDemoTargetIds::Control::postDSPEQGraphMode).isVoid());
        page.openCorrectionFileChooser();
        EXPECT_EQ(page.fileChooser, nullptr) << "no processor: no chooser";
        EXPECT_EQ(render(page).getWidth(), 390);
    }
    ONYRLimiterAudioProcessor processor;
    // The other half: parameters are there but no processor, so there is no correction to clear
    // and the status says that no curve is loaded.
    DspPagePostDSPEQ page(&processor.models().parameters, nullptr);
    EXPECT_FALSE(page.clearButton->isEnabled());
    EXPECT_EQ(page.statusLine.getText(), postEqText("postdspeqpanel_status_no_curve"));
    EXPECT_TRUE(page.emptyGraphNote.isVisible());
}

TEST(DspPagePostDSPEQ, ImportResultsKeepOneDialogAndThePreviousCorrection)
{
    PostEqPageRig rig;
    auto& page = rig.page;
    setPlain(*rig.processor.getPostDSPTree(), "postdsp_enabled", 1.0f);
    rig.eq().prepareToPlay(48000, 512);
    page.handleChosenFile(rig.write("HD 600.csv", kPostEqPageCsv));
    ASSERT_TRUE(rig.eq().isCorrectionLoaded());
    EXPECT_EQ(rig.dialogsOfType("notice"), 1);
    // The status starts with the file name without its extension. It stays at "preparing" after
    // the import because no audio block has picked up the design yet.
    const auto preparing =
        "HD 600 - " + postEqText("postdspeqpanel_ir_status") + ": " + postEqText("postdspeqpanel_ir_preparing");
    EXPECT_EQ(page.statusLine.getText(), preparing);
    EXPECT_TRUE(page.clearButton->isEnabled());
    EXPECT_FALSE(page.emptyGraphNote.isVisible());
    ASSERT_NE(page.responseGraph->getDataSet(0), nullptr);
    EXPECT_EQ(page.responseGraph->getDataSet(0)->frequencies.size(), 8193u);

    // Two failures: the text in the danger colour, one error dialog, the correction kept.
    for (int i = 0; i < 2; ++i)
        page.handleChosenFile(rig.write("broken.csv", "not,a,curve\n"));
    EXPECT_EQ(rig.dialogsOfType("error"), 1);
    EXPECT_EQ(page.statusLine.getText(), postEqText("postdspeqpanel_import_load_failed"));
    EXPECT_TRUE(rig.eq().isCorrectionLoaded());
    // A failed import changes the status line but not the processor, which keeps the earlier curve
    // and its name.
    EXPECT_EQ(rig.eq().getLoadedFileName(), "HD 600");

    // Cancelled, missing and folder choices do nothing.
    page.handleChosenFile({});
    page.handleChosenFile(rig.write("x.csv", "").getSiblingFile("missing.csv"));
    page.handleChosenFile(juce::File::getSpecialLocation(juce::File::userHomeDirectory));
    EXPECT_EQ(rig.dialogsOfType("error"), 1);

    // The design reaching the audio path turns the status to ready through the processor's update.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 512);
        for (int b = 0; b < 5000 && !rig.eq().isDesignApplied(); ++b)
        {
            buffer.clear();
            rig.eq().processStage(buffer);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    audio.join();
    ASSERT_TRUE(rig.eq().isDesignApplied()) << rig.eq().getLastDesignFailure();
    const auto ready =
        "HD 600 - " + postEqText("postdspeqpanel_ir_status") + ": " + postEqText("postdspeqpanel_ir_ready");
    // The status text changes on the message thread, which was blocked during the join, so the
    // pump has to run before "ready" can appear.
    EXPECT_TRUE(pumpUntil([&] { return page.statusLine.getText() == ready; }));

    // Clearing takes effect within the call; the button, note and status are checked without
    // pumping.
    page.clearCorrection();
    EXPECT_FALSE(rig.eq().isCorrectionLoaded());
    EXPECT_FALSE(page.clearButton->isEnabled());
    EXPECT_TRUE(page.emptyGraphNote.isVisible());
    EXPECT_EQ(page.statusLine.getText(), postEqText("postdspeqpanel_status_no_curve"));
}

TEST(DspPagePostDSPEQ, GainRowFollowsTheParameterWithoutWritingBack)
{
    PostEqPageRig rig;
    auto& page = rig.page;
    auto& tree = *rig.processor.getPostDSPTree();
    struct Case
    {
        float v;
        const char* text;
    };
    // The row works on a 0 to 1 value with 0 dB in the middle: (v - 0.5) * 24. So 0.625 gives +3.0
    // and 0.3125 gives -4.5; zero carries no sign.
    for (const auto& c : {Case{0.625f, "+3.0\xc2\xa0"
                                       "dB"},
                          Case{0.5f, "0.0\xc2\xa0"
                                     "dB"},
                          Case{0.3125f, "-4.5\xc2\xa0"
                                        "dB"}})
        EXPECT_EQ(DspPagePostDSPEQ::gainText(c.v), c.text);

    std::thread([&] { setPlain(tree, "postdsp_gain_db", 6.0f); }).join();
    // The write came from another thread, so the row follows once messages run. +6 dB is 6 / 24 +
    // 0.5 = 0.75 as the manual value, and the secondary text leaves out the plus sign.
    EXPECT_TRUE(pumpUntil([&] {
        return page.gainRow->valueText
               == "+6.0\xc2\xa0"
                  "dB";
    }));
    EXPECT_EQ(page.gainRow->secondaryValueText, "6.0\xc2\xa0"
                                                "dB");
    EXPECT_FLOAT_EQ(page.gainRow->manualValue, 0.75f);
    // The other direction: (0.25 - 0.5) * 24 = -6 dB reaches the parameter within the call.
    page.gainRow->onManualValueChanged(0.25f);
    EXPECT_FLOAT_EQ(plainOf(tree, "postdsp_gain_db"), -6.0f);

    // Only one row's description stays open: expanding the mix row closes the gain row, with one
    // layout report for both changes. The counter is cleared after the first opening so that it
    // counts just the second.
    page.gainRow->expanded = true;
    page.gainRow->onExpandedChanged(page.gainRow.get(), true);
    rig.layoutCalls = 0;
    page.mixRow->expanded = true;
    page.mixRow->onExpandedChanged(page.mixRow.get(), true);
    EXPECT_FALSE(page.gainRow->expanded);
    EXPECT_EQ(rig.layoutCalls, 1);
}

TEST(DspPagePostDSPEQ, GraphModeTargetAndImpulseResponsePreview)
{
    PostEqPageRig rig;
    auto& page = rig.page;
    TargetRegistry registry(&rig.processor.models().parameters);
    page.registerDemoTargets(registry);
    // -1 is not a view, so it shows whether the callback ran at all.
    int told = -1;
    page.responseGraph->onViewChanged = [&](int view) { told = view; };
    EXPECT_EQ((int) registry.getValue(MobileDemoTargetIds::Control::postDSPEQGraphMode), 0);
    registry.setValue(MobileDemoTargetIds::Control::postDSPEQGraphMode, 1);
    EXPECT_EQ(page.responseGraph->getCurrentView(), 1);
    EXPECT_EQ(told, 1);
    registry.setValue(MobileDemoTargetIds::Control::postDSPEQGraphMode, 7);
    EXPECT_EQ(page.responseGraph->getCurrentView(), 0) << "anything but 1 is the target view";
    // Reset because the fallback to view 0 may have called back as well.
    told = -1;
    registry.setValue(MobileDemoTargetIds::Control::postDSPEQGraphMode, 0);
    EXPECT_EQ(told, -1) << "the same view again does nothing";

    // Both outputs are reused by every call below, so each call has to size them itself.
    std::vector<float> f, db;
    struct Case
    {
        size_t samples;
        size_t bins;
    };
    // The bin count is half the transform size plus one. 4096 samples give 2049; 2049 samples
    // round up to 4096 and give the same; 100 samples give 1025, which is a transform of 2048.
    for (const auto& c : {Case{4096, 2049}, Case{2049, 2049}, Case{100, 1025}})
    {
        std::vector<float> ir(c.samples, 0.0f);
        ir[0] = 1.0f;
        FilterGraphPanel::computeIRFrequencyResponse(ir, 48000.0f, f, db);
        EXPECT_EQ(f.size(), c.bins) << c.samples;
        EXPECT_NEAR(db[5], 0.0f, 1e-4) << "a unit impulse is flat";
    }
    // A sample rate of 0 gives no frequencies. The vector still held 1025 entries from the loop,
    // so an empty one shows that the call clears old results.
    FilterGraphPanel::computeIRFrequencyResponse({1.0f}, 0.0f, f, db);
    EXPECT_TRUE(f.empty());
}
} // namespace
