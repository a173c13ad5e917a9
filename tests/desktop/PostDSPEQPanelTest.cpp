/*
 * Runs the post-DSP EQ panel against a real processor: choosing correction files, showing their
 * status and dialogs, switching filter topology, changing language and driving the graph host.
 * Input arrives either through handleChosenFile or through registry ids, and results are read from
 * the panel's widgets, the EQ processor and the post-DSP tree, which must agree. One test needs no
 * panel and checks the impulse response preview by itself. Language changes reach the panel
 * through the message loop, so those tests let it run, while file, clear and view actions are
 * checked straight away.
 */
#include "processor/ProcessorModels.h"
#include "account/signin/CustomErrorDialog.h"
#include "common/LocaleManager.h"
#include "desktop/PostDSPEQPanel.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "hearing/spectrogram/SpectrogramComponent.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/PostDSPEQProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
/** The panel on a real processor's post-DSP EQ tree, 900 by 560 inside a parent. */
class PostEqPanel : public ::testing::Test
{
protected:
    PostEqPanel()
    {
        // English has to be in place before the panel is built, since the tests compare its first
        // texts with the table.
        LocaleManager::getInstance().loadLocale("en");
        window.setSize(900, 560);
        panel = std::make_unique<PostDSPEQPanel>(processor.models().parameters, processor.models().state, postEq(),
                                                 &processor.displaySampleRings[1]);
        window.addAndMakeVisible(*panel);
        panel->setBounds(window.getLocalBounds());
        // The registry can only be filled once the panel exists, so it is created here and not
        // with the other members.
        registry.emplace(&processor.models().parameters);
        panel->registerDemoTargets(*registry);
    }
    ~PostEqPanel() override
    {
        // The panel goes first and the loop then runs once more, so late messages are delivered
        // while the processor and the window it used still exist.
        panel.reset();
        pumpFor(10);
    }

    // This is the post-DSP tree, which is separate from the parameters given to the panel and the
    // registry.
    juce::AudioProcessorValueTreeState& tree() { return *processor.getPostDSPTree(); }
    PostDSPEQProcessor& postEq() { return *processor.getPostDSPEQProcessor(); }
    juce::String key(const char* k) { return LocaleManager::getInstance().getString(k); }
    juce::File write(const juce::String& name, const juce::String& content)
    {
        auto file = home.home.getChildFile(name);
        file.replaceWithText(content, false, false, "\n");
        return file;
    }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component window;
    std::unique_ptr<PostDSPEQPanel> panel;
    // Outlives the panel, which the destructor body resets before members are destroyed, so
    // nothing may use its targets after that.
    std::optional<TargetRegistry> registry;
};
} // namespace

TEST(PostEqPreview, ImpulseResponseMagnitudes)
{
    struct Case
    {
        size_t samples;
        float rate;
        size_t points;
    };
    // The point count is half the transform size plus one. One sample uses 2048 and gives 1025;
    // 3000 samples no longer fit, so 4096 gives 2049. A zero rate or an empty response gives no
    // points.
    for (const auto& c : {Case{1, 48000.0f, 1025}, Case{3000, 48000.0f, 2049}, Case{1, 0.0f, 0}, Case{0, 48000.0f, 0}})
    {
        std::vector<float> ir(c.samples, 0.0f);
        if (!ir.empty())
            ir[0] = 1.0f;
        // Both outputs start with one stale value, so the cases that expect zero points also prove
        // that the vectors are emptied.
        std::vector<float> f{1.0f}, db{1.0f};
        computeIRFrequencyResponse(ir, c.rate, f, db);
        EXPECT_EQ(f.size(), c.points) << c.samples;
        EXPECT_EQ(db.size(), c.points) << c.samples;
        if (c.points == 1025)
        {
            EXPECT_EQ(f.front(), 0.0f);
            // The bin spacing is 48000 / 2048 = 23.4375 Hz, and the last bin, 1024, lands on half
            // the rate, 24000 Hz.
            EXPECT_FLOAT_EQ(f[1], 23.4375f);
            EXPECT_FLOAT_EQ(f.back(), 24000.0f);
            // A single unit sample has magnitude 1 at any frequency, which is 0 dB.
            EXPECT_NEAR(db[100], 0.0f, 1.0e-4f);
        }
    }
    std::vector<float> silence(64, 0.0f), f, db;
    computeIRFrequencyResponse(silence, 44100.0f, f, db);
    ASSERT_FALSE(db.empty());
    // The logarithm of zero would be minus infinity; silence must give the finite floor of -200 dB
    // instead.
    for (float v : db)
        ASSERT_FLOAT_EQ(v, -200.0f);
}

TEST_F(PostEqPanel, TopologyRowsFollowTheParameterAndRelayoutOnlyOnAChange)
{
    auto* sos = tree().getParameter("postdsp_use_sos_filters");
    ASSERT_NE(sos, nullptr);
    // Sets the starting topology explicitly, so the test doesn't depend on the default. The rows
    // pick it up in refreshStatus.
    sos->setValueNotifyingHost(0.0f);
    panel->refreshStatus();
    // The two rows stay and only swap the control they host: size and phase for FIR, rate and
    // spacing for SOS. The controls that are not hosted must be disabled too.
    EXPECT_EQ(panel->primaryOptionRow->hosted, &panel->firSizeSelector);
    EXPECT_EQ(panel->secondaryOptionRow->hosted, &panel->firPhaseButton);
    EXPECT_TRUE(panel->firPhaseButton.isEnabled());
    EXPECT_FALSE(panel->sosSpacingButton.isEnabled());
    EXPECT_EQ(panel->primaryOptionRow->title.getText(), key("postdspeqpanel_fir_size"));

    // Taken just before the switch. The change must raise the count, by how much is left open, and
    // a second refresh with the same parameter must leave it alone.
    const int layouts = panel->layoutCount;
    sos->setValueNotifyingHost(1.0f);
    panel->refreshStatus();
    EXPECT_EQ(panel->primaryOptionRow->hosted, &panel->sosRateSelector);
    EXPECT_EQ(panel->secondaryOptionRow->hosted, &panel->sosSpacingButton);
    EXPECT_FALSE(panel->firSizeSelector.getComboBox().isEnabled());
    EXPECT_FALSE(panel->firPhaseButton.isVisible());
    EXPECT_GT(panel->layoutCount, layouts);
    const int after = panel->layoutCount;
    panel->refreshStatus();
    EXPECT_EQ(panel->layoutCount, after) << "a refresh without a change does not relayout";
}

TEST_F(PostEqPanel, ImportRoadStatusAndDialogs)
{
    EXPECT_EQ(panel->statusLabel.getText(), key("postdspeqpanel_status_no_curve"));
    EXPECT_FALSE(panel->clearButton.isEnabled());

    // A refused CSV shows the check's error and loads nothing.
    panel->handleChosenFile(write("one.csv", "1000,1\n"));
    // The dialog's message is the check's own error text, which tells this refusal apart from one
    // made by the processor.
    ASSERT_NE(panel->errorDialog, nullptr);
    EXPECT_EQ(panel->errorDialog->getMessage(), key("postdspeqpanel_import_not_enough_points"));
    EXPECT_FALSE(postEq().isCorrectionLoaded());

    // A CSV with a header loads and shows the notes.
    panel->handleChosenFile(write("Studio.csv", "\"Freq Hz\",\"Gain dB\"\n20,1.5\n20000,-2\n"));
    EXPECT_TRUE(postEq().isCorrectionLoaded());
    ASSERT_NE(panel->notificationDialog, nullptr);
    // The status starts with the file name without its extension, then the response line. What
    // follows the colon is not compared.
    EXPECT_TRUE(panel->statusLabel.getText().startsWith("Studio\n" + key("postdspeqpanel_ir_status") + ": "));
    EXPECT_TRUE(panel->clearButton.isEnabled());

    // A .txt file skips the check; one the processor refuses shows the load-failed text.
    panel->handleChosenFile(write("broken.txt", "nothing to read here\n"));
    // A non-null pointer alone would prove little, because this test has not reset it since the
    // first refusal. The changed message shows that this is a new error.
    ASSERT_NE(panel->errorDialog, nullptr);
    EXPECT_EQ(panel->errorDialog->getMessage(), key("postdspeqpanel_import_load_failed"));
    EXPECT_TRUE(postEq().isCorrectionLoaded()) << "a refused load keeps the previous correction";

    // A cancelled chooser shows nothing; the clear target empties the status.
    panel->errorDialog.reset();
    // Both pointers are emptied first, so finding them null afterwards means that the empty file
    // opened no dialog.
    panel->notificationDialog.reset();
    panel->handleChosenFile({});
    EXPECT_EQ(panel->errorDialog, nullptr);
    EXPECT_EQ(panel->notificationDialog, nullptr);
    registry->trigger("button.postDSPEQ.clear");
    EXPECT_FALSE(postEq().isCorrectionLoaded());
    EXPECT_EQ(panel->statusLabel.getText(), key("postdspeqpanel_status_no_curve"));
    EXPECT_FALSE(panel->clearButton.isEnabled());
}

// The other correction formats go straight to the importer: no CSV check, no check notes, the
// file's name without its extension as the curve's name.
TEST_F(PostEqPanel, GraphicEqAndEqualizerApoFilesLoadWithoutTheCsvCheck)
{
    struct Case
    {
        const char* file;
        const char* content;
        bool loads;
    };
    // The content decides how a file is read, not its extension: the two loading .eq files hold
    // different syntaxes. An upper-case extension, an unnumbered "Filter:" and the type PEQ are
    // accepted. The last file is refused because its only filter is OFF, which leaves nothing to
    // build a curve from.
    const Case cases[] = {
        {"Wavelet.eq", "GraphicEQ: 20 -1; 100 0.5; 1000 0; 10000 2.5; 20000 3\n", true},
        {"Parametric.eq", "Preamp: -3 dB\nFilter 1: ON PK Fc 1000 Hz Gain 3 dB Q 1.41\n", true},
        {"config.apo",
         "# Equalizer APO\r\nDevice: all\r\nChannel: all\r\nPreamp: -6.5 dB\r\n"
         "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\r\nFilter 2: ON PK Fc 3000 Hz Gain -2 dB Q 2\r\n"
         "Filter 3: ON HSC Fc 10000 Hz Gain -3 dB Q 0.71\r\n",
         true},
        {"SHOUTED.APO", "Filter: ON PEQ Fc 250 Hz Gain 2 dB Q 1\n", true},
        // A single row is no curve, but a CSV check would have named it; the importer's refusal
        // shows the load-failed text.
        {"single.eq", "1000 1\n", false},
        {"words.apo", "Device: all\nFilter 1: OFF PK Fc 1000 Hz Gain 3 dB Q 1\n", false},
    };
    for (const auto& c : cases)
    {
        // A refused load keeps the correction that was there, so without this a file that should
        // fail would still find the previous one loaded. The dialogs are reset for the same
        // reason.
        postEq().clearCorrection();
        panel->errorDialog.reset();
        panel->notificationDialog.reset();
        panel->handleChosenFile(write(c.file, c.content));
        const auto name = juce::File(c.file).getFileNameWithoutExtension();
        EXPECT_EQ(postEq().isCorrectionLoaded(), c.loads) << c.file;
        if (c.loads)
        {
            EXPECT_EQ(panel->errorDialog, nullptr) << c.file;
            ASSERT_NE(panel->notificationDialog, nullptr) << c.file;
            EXPECT_EQ(panel->notificationDialog->getMessage(), key("postdspeqpanel_import_success_message")) << c.file;
            EXPECT_EQ(postEq().getLoadedFileName(), name) << c.file;
            EXPECT_TRUE(panel->statusLabel.getText().startsWith(name + "\n")) << c.file;
        }
        else
        {
            ASSERT_NE(panel->errorDialog, nullptr) << c.file;
            EXPECT_EQ(panel->errorDialog->getMessage(), key("postdspeqpanel_import_load_failed")) << c.file;
        }
    }
}

TEST_F(PostEqPanel, LanguageChangesRelabelThePanelAndItsGraphHost)
{
    LocaleManager::getInstance().loadLocale("de");
    // The test never calls relabel; the panel and its graph host have to hear of the new language
    // by themselves, and the loop gives them time for it.
    pumpFor(50);
    EXPECT_EQ(panel->importButton.getButtonText(), key("desktop_postdsp_import"));
    EXPECT_EQ(panel->graphHost->viewButtons[0]->getButtonText(), key("desktop_graph_scope"));
    EXPECT_EQ(panel->statusLabel.getText(), key("postdspeqpanel_status_no_curve"));
    // Guards the check on the import button above: if the German word were the English one, that
    // check would pass without any relabelling.
    EXPECT_NE(key("desktop_postdsp_import"), "IMPORT");
    // Tests the way back and also leaves the shared manager in English.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(50);
    EXPECT_EQ(panel->importButton.getButtonText(), "IMPORT");
}

TEST_F(PostEqPanel, CurveBlobTargetKeepsTheCorrectionOnAMalformedText)
{
    // The three arrays must match in length, one left and one right gain for each frequency.
    CorrectionCurve curve;
    curve.frequencies = {20.0f, 1000.0f, 20000.0f};
    curve.leftDb = {1.0f, 0.0f, -1.0f};
    curve.rightDb = curve.leftDb;
    curve.fileName = "Blob";
    const auto blob = CorrectionCurveBlob::encode(curve);

    registry->setValue("state.postDSPEQCurveBlob", blob);
    EXPECT_TRUE(postEq().isCorrectionLoaded());
    // Reading the target returns the very text that was written, so a stored value can be put back
    // unchanged.
    EXPECT_EQ(registry->getValue("state.postDSPEQCurveBlob").toString(), blob);
    EXPECT_TRUE(panel->statusLabel.getText().startsWith("Blob\n"));

    for (const char* malformed : {"not a blob", "AAAA", "%%%"})
    {
        registry->setValue("state.postDSPEQCurveBlob", juce::String(malformed));
        // The tree must still hold the first blob, and not the refused text, so that the saved
        // state and the loaded curve stay in step.
        EXPECT_EQ(tree().state.getProperty(CorrectionCurveBlob::propertyName).toString(), blob) << malformed;
        EXPECT_TRUE(postEq().isCorrectionLoaded()) << malformed;
    }
    // An empty text is not a malformed one: it is the way to remove the correction through this
    // target.
    registry->setValue("state.postDSPEQCurveBlob", juce::String());
    EXPECT_FALSE(postEq().isCorrectionLoaded());
}

TEST_F(PostEqPanel, GraphDataTargetAndTheGraphHostsViewSwitchAndLayout)
{
    // Writing 2 reads back as 0. The 1 written before it shows that the value was really reset and
    // not just left where it was, and the second 1 does the same for the final 0.
    for (const auto& [written, shown] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{1, 1}, std::pair{0, 0}})
    {
        registry->setValue("control.postDSPEQ.graphData", written);
        EXPECT_EQ(static_cast<int>(registry->getValue("control.postDSPEQ.graphData")), shown) << written;
    }

    auto& host = *panel->graphHost;
    auto* scope = host.vectorscope();
    auto* fft = host.fft();
    registry->trigger("button.postDSPEQ.vectorscope");
    EXPECT_TRUE(host.views[0]->isVisible());
    EXPECT_TRUE(host.viewButtons[0]->getToggleState());
    EXPECT_TRUE(scope->isTimerRunning());
    // Plants a sample by hand so that the clearing can be seen when another view takes over.
    scope->historyLeft = {0.5f};
    registry->trigger("button.postDSPEQ.fft");
    // Opening one view closes the other: the scope is hidden, drops its history and stops its
    // timer, while the FFT view starts its own with curves at -100 dB.
    EXPECT_FALSE(host.views[0]->isVisible());
    EXPECT_TRUE(scope->historyLeft.empty());
    EXPECT_FALSE(scope->isTimerRunning());
    EXPECT_TRUE(fft->isTimerRunning());
    EXPECT_EQ(fft->curves[0].displayed.front(), -100.0f);
    // Pressing the button of the view that is already open closes it. No view or button may stay
    // on after that, and the host's refresh timer stops too.
    registry->trigger("button.postDSPEQ.fft");
    for (int m = 0; m < PostDSPEQGraphHost::numModes; ++m)
    {
        EXPECT_FALSE(host.views[static_cast<size_t>(m)]->isVisible()) << m;
        EXPECT_FALSE(host.viewButtons[static_cast<size_t>(m)]->getToggleState()) << m;
    }
    EXPECT_FALSE(host.isRefreshTimerRunning());
    registry->trigger("button.postDSPEQ.loudness");
    EXPECT_EQ(host.visualMode, 5);
    EXPECT_TRUE(host.views[5]->isVisible());
    registry->trigger("button.postDSPEQ.spectrogram");
    // Analysis runs only while the spectrogram is open; the second trigger closes the view and
    // must switch it off.
    EXPECT_TRUE(host.spectrogramView()->spectrogram->isAnalysisEnabled());
    registry->trigger("button.postDSPEQ.spectrogram");
    EXPECT_FALSE(host.spectrogramView()->spectrogram->isAnalysisEnabled());

    // Counts both directions of the layout switch, so one expand and one restore give 2.
    int expandedCalls = 0;
    host.onExpandedChanged = [&expandedCalls](bool) { ++expandedCalls; };
    registry->trigger("button.postDSPEQ.graphLayout");
    // The layout is kept as a property of the post-DSP tree's state, so it is checked there as
    // well as in the tooltip, which names the opposite action.
    EXPECT_TRUE(static_cast<bool>(tree().state.getProperty("postdsp_graph_host_expanded")));
    EXPECT_EQ(host.layoutButton->getTooltip(), "Restore embedded graph layout");
    registry->trigger("button.postDSPEQ.graphLayout");
    EXPECT_FALSE(static_cast<bool>(tree().state.getProperty("postdsp_graph_host_expanded")));
    EXPECT_EQ(host.layoutButton->getTooltip(), "Expand embedded graph layout");
    EXPECT_EQ(expandedCalls, 2);
}
