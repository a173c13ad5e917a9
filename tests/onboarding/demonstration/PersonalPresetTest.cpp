// The personal preset of the demonstration, end to end: the panel posts to the local server, the
// runner writes the answer's preset into the shared full-user folder, the real preset service
// loads it into the processor, and the panel records the version and fills its status summary.

#include "processor/ProcessorModels.h"
#include "tests/onboarding/demonstration/DemonstrationFixture.h"
#include "tests/hearing/derivation/DerivationTestSupport.h"

#include "common/PathConstants.h"
#include "processor/ConvolutionParameterManager.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ProfileBlobUtils.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/presets/PresetService.h"
#include "net/AppState.h"
#include "net/ClientDeviceId.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/QuozFullPresetXml.h"
#include "tests/app/NoticeSteps.h"
#include "tests/support/ReadOverride.h"
#include "ui/demo/TargetRegistry.h"

#include <sys/stat.h>

using tessaly::test::HttpReply;

namespace
{
// The tests register replies on these two routes: a stored hearing test id is posted to the first,
// a borrowed reference id to the second.
const std::string fromTestPath = "/api/v1/presets/generate-from-test";
const std::string fromAveragePath = "/api/v1/presets/generate-from-average-profile";
// It goes into the answer's "uuid" and comes back twice: in the name of the written preset file
// and as the panel's base preset uuid.
const juce::String uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Each test prepares a reply or a local file, lets the panel generate, waits with
// waitForGeneration(), and only then reads the panel, the processor and the disk. The generation
// runs beside the test, so reading earlier would race with it.
class PersonalPreset : public demotest::DemonstrationFixture
{
protected:
    // The offline flag sits in a singleton that outlives the test. Clearing it here also covers a
    // test that an ASSERT ended early; otherwise the next test would start offline.
    ~PersonalPreset() override { AppState::getInstance().setOffline(false); }

    /** The processor's whole state as a full preset, with the output gain at +6 dB; the
        processor itself keeps 0 dB, so a load shows. */
    juce::String presetXml()
    {
        auto* output = processor->getMainTree().getParameter("output");
        // The host-side value is normalised to 0..1, so the 6 dB has to be converted first.
        output->setValueNotifyingHost(output->convertTo0to1(6.0f));
        const auto xml = QuozFullPresetXml::buildFromCurrentState(
            processor->getMainTree(), processor->getConvolutionTree(), processor->getCrossfeedTree());
        // Must follow the serialising above. Were the gain left at +6 dB, outputDb() would read 6
        // even if no preset had been loaded.
        output->setValueNotifyingHost(output->convertTo0to1(0.0f));
        return xml;
    }

    // Builds the body of a successful server answer as one line of JSON. The metadata comes in as
    // JSON text and is parsed, so it nests as an object instead of an escaped string. The preset
    // inside is made from the processor's state at the moment of the call.
    std::string answer(const juce::String& name, const juce::String& metadata, const juce::String& extra = {})
    {
        // A bare pointer until the var further down takes it over; the reference-counted var then
        // frees it.
        auto* root = new juce::DynamicObject();
        root->setProperty("id", 41);
        root->setProperty("uuid", uuid);
        root->setProperty("name", name);
        root->setProperty("preset_source", "vezi_rozoza");
        root->setProperty("preset_xml", presetXml());
        root->setProperty("generation_id", "gen-7");
        root->setProperty("generation_metadata", juce::JSON::parse(metadata));
        // The fractions show how the range line is formed: 125.7 must appear as 125, so the value
        // is cut to whole hertz, not rounded to 126.
        root->setProperty("profile_data", juce::JSON::parse(R"({"frequencies":[125.7, 1000, 8000.2]})"));
        auto text = juce::JSON::toString(juce::var(root), true);
        if (extra.isNotEmpty())
            text = text.dropLastCharacters(1) + "," + extra + "}";
        return text.toStdString();
    }

    // The raw value is in the parameter's own unit, here dB, unlike the 0..1 value that is sent to
    // the host.
    float outputDb() { return processor->getMainTree().getRawParameterValue("output")->load(); }

    std::vector<std::pair<juce::String, juce::String>> infoLines() { return panel->getStatusCard().infoLines; }

    /** A completed local test in the test folder: a loss of 15 dB at every frequency. */
    static juce::File writeCompletedLocalTest()
    {
        using namespace derivationtest;
        const auto& f = HearingDataCleaning::freqReduceRawList();
        const auto& r = HearingDataCleaning::referenceList();
        std::vector<double> freqs(f.begin(), f.end()), loss;
        // The two lists run in step: entry i is the reference level at frequency i plus 15, so the
        // loss is flat although the written levels are not. Both ears get the same levels.
        for (size_t i = 0; i < f.size(); ++i)
            loss.push_back(r[i] + 15.0);
        auto* root = new juce::DynamicObject();
        root->setProperty("id", 25001234);
        root->setProperty("mode", "anonymous");
        root->setProperty("results_clean", resultsClean(freqs, loss, loss));
        return writeRaw(PathConstants::TessalyData::testsDirFile().getChildFile("local.json"),
                        juce::JSON::toString(juce::var(root)));
    }
};
} // namespace

// Follows one generation from the stored test id to the loaded preset, then runs a second one to
// see the version list grow.
TEST_F(PersonalPreset, AFinishedTestBecomesTheLoadedFirstVersion)
{
    // The reply has to be in place before show(), which sends the request. The two raw strings
    // join into one JSON object. Its figures test the summary's formatting: 21.26 is rounded, 0 is
    // left out, and 1.45 falls on a rounding edge.
    server.on(
        "POST", fromTestPath,
        HttpReply::json(200, answer("Warm",
                                    R"({"hearing_test_frequencies":9,"hearing_loss_avg_db":21.26,)"
                                    R"("hearing_loss_max_db":0,"limiter_category":"soft","recommended_drive":1.45})")));
    // Collects each call, so the comparison near the end proves that the host heard of the first
    // version exactly once.
    std::vector<juce::String> changed;
    panel->onPresetChanged = [&changed](const juce::String& name) { changed.push_back(name); };

    panel->setHearingTestId(12); // hidden: stored, nothing sent yet
    EXPECT_EQ(server.requestCount(), 0u);
    show();
    EXPECT_TRUE(guide->saw("presetGenerating"));
    // From here on the request has been answered and the preset handled; the file, the processor
    // and the panel may be read.
    ASSERT_TRUE(waitForGeneration());

    const auto sent = server.requestsTo("POST", fromTestPath);
    // ASSERT, not EXPECT: the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(sent.size(), 1u);
    const auto body = juce::JSON::parse(juce::String(sent[0].body));
    EXPECT_EQ((int) body["hearing_test_id"], 12);
    EXPECT_EQ(body["client_device_id"].toString(), ClientDeviceId::getOrCreate());

    // The file name is the preset's name followed by its uuid in brackets, here "Warm
    // [id=0f8fad5b-...].xml".
    const auto file = PathConstants::getSharedQuozFullUserDirectory().getChildFile("Warm [id=" + uuid + "].xml");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FLOAT_EQ(outputDb(), 6.0f) << "the written preset was loaded into the processor";
    EXPECT_TRUE(panel->hasPersonalSound());
    EXPECT_TRUE(panel->getMasterToggleCard().getToggle().isEnabled()) << "PERSONAL can be chosen now";

    const auto& versions = panel->getVersionList();
    ASSERT_EQ(versions.versions.size(), 1u);
    EXPECT_EQ(versions.versions[0].id, "v1");
    EXPECT_EQ(versions.currentId, "v1");
    EXPECT_EQ(versions.versions[0].source, "vezi_rozoza");
    EXPECT_EQ(versions.versions[0].filePath, file.getFullPathName());
    EXPECT_EQ(versions.versions[0].presetId, 41);
    EXPECT_EQ(panel->getBasePresetUuid(), uuid);

    EXPECT_EQ(panel->getStatusCard().status, "Preset ready: Warm");
    EXPECT_EQ(panel->getStatusCard().title, "Warm");
    // A figure keeps its unit on its line: a no-break space between them.
    const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
    // The comparison covers the order too. 21.26 becomes "21.3", yet 1.45 becomes "1.4", because
    // the nearest double to 1.45 lies slightly below it. The range takes the first and last of the
    // answer's three frequencies.
    const std::vector<std::pair<juce::String, juce::String>> expected{
        {"Source", "Vezi Rozoza"}, {"Test Points", "9"}, {"Avg Loss", "21.3" + nbsp + "dB"},
        {"Category", "soft"},      {"Drive", "1.4"},     {"Freq Range", "125-8000" + nbsp + "Hz"}};
    EXPECT_EQ(infoLines(), expected) << "a loss of 0 adds no line";
    EXPECT_EQ(panel->getChatPanel().getStatusLabel().getText(), "Ready");
    EXPECT_EQ(panel->getChatPanel().getLastGenerationId(), "gen-7");
    EXPECT_TRUE(panel->getChatPanel().getReportLink().isVisible());
    EXPECT_TRUE(guide->saw("presetReady Warm"));
    EXPECT_EQ(changed, std::vector<juce::String>{"Warm"});
    EXPECT_FALSE(panel->isProcessingIndicatorActive());

    // Showing the panel again asks for nothing more; a second answer is version 2.
    panel->setVisible(false);
    show();
    EXPECT_EQ(server.requestsTo("POST", fromTestPath).size(), 1u);
    // Generates again without a new test id. The second answer repeats the name and uuid of the
    // first and still becomes v2, so an equal uuid does not merge two versions.
    panel->proceedWithFallbackGeneration();
    ASSERT_TRUE(waitForGeneration());
    ASSERT_EQ(panel->getVersionList().versions.size(), 2u);
    EXPECT_EQ(panel->getVersionList().currentId, "v2");
}

// Three different failures must leave the panel in the same state. They run on one panel in turn,
// so each one also starts from what the one before it left behind.
TEST_F(PersonalPreset, FailuresKeepTheInputClosedAndReachTheGuideAndTheHost)
{
    // One way to fail: the label for the trace, the offline flag, and a function that sets up the
    // server's reply.
    struct Case
    {
        const char* what;
        bool offline;
        std::function<void(tessaly::test::LocalHttpServer&)> serve;
    };
    // The first reply is complete but carries an error status. The second has status 200 but stops
    // after 60 bytes, far short of the whole JSON, so a good status alone must not count as
    // success. The third must fail without an answer from the server.
    const std::vector<Case> cases{
        {"status 500", false,
         [](auto& s) { s.on("POST", fromTestPath, HttpReply::json(500, R"({"detail":"down"})")); }},
        {"an answer cut off part-way", false,
         [this](auto& s) { s.on("POST", fromTestPath, HttpReply::json(200, answer("Cut", "{}")).cutAfter(60)); }},
        {"offline without a local test file", true, [](auto&) {}},
    };
    show(); // no test: the age dialog opens; close it
    panel->getAgeDialog()->getCancelButton().onClick();
    tessaly::test::pumpFor(20);

    // Counted up before use, so the cases run with the ids 31, 32 and 33 and each brings the panel
    // an id it has not had.
    int testId = 30;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, saw() could be satisfied by a call recorded in an earlier case.
        guide->calls.clear();
        c.serve(server);
        AppState::getInstance().setOffline(c.offline);
        std::vector<juce::String> errors;
        // Set anew in each round because it refers to that round's own list, and set before the id
        // below, which starts the generation at once as the panel is already visible.
        panel->onError = [&errors](const juce::String& e) { errors.push_back(e); };
        panel->setHearingTestId(++testId);
        ASSERT_TRUE(waitForGeneration());

        EXPECT_EQ(panel->getStatusCard().status, "Generation failed");
        EXPECT_FALSE(panel->getChatPanel().isInputEnabled());
        EXPECT_EQ(panel->getChatPanel().getStatusLabel().getText(), "Error");
        // Exactly one report per failure; the guide must then have received the very same text.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(errors[0].isEmpty());
        EXPECT_TRUE(guide->saw("presetError " + errors[0].toStdString()));
        // A failed generation leaves no base preset and adds no version.
        EXPECT_EQ(panel->getBasePresetId(), 0);
        EXPECT_TRUE(panel->getVersionList().versions.empty());
        // No personal sound: the switch stands on ORIGINAL, cannot be moved, and says why.
        auto& toggle = panel->getMasterToggleCard().getToggle();
        EXPECT_FALSE(panel->hasPersonalSound());
        EXPECT_FALSE(toggle.isEnabled());
        tessaly::test::pumpFor(20);
        EXPECT_FALSE(toggle.getToggleState()) << "ORIGINAL";
        // The switch and the processor must agree: bypass at 1 is the ORIGINAL sound, and PERSONAL
        // would be 0.
        EXPECT_EQ(processor->getMainTree().getRawParameterValue("bypass")->load(), 1.0f);
        EXPECT_EQ(toggle.getTooltip(), english("demo_personal_unavailable"));
        // Offline the reason is known exactly, so the text itself is compared; for the server
        // failures it just must not be empty.
        if (c.offline)
        {
            EXPECT_EQ(errors[0], DemonstrationPanel::noLocalTestFileError);
        }
    }
}

// Runs in stages that build on each other: which paths are accepted, a refused path, a preset made
// from the accepted file, the response drawn for it, and last a result kept in the session that
// outranks the file. The version counts depend on this order.
TEST_F(PersonalPreset, OfflineALocalTestFileInsideTheTestFolderGivesALocalPreset)
{
    using namespace derivationtest;
    // The factory presets the program installs, and a completed local test in the test folder.
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    const auto& f = HearingDataCleaning::freqReduceRawList();
    const auto& r = HearingDataCleaning::referenceList();
    const auto testFile = writeCompletedLocalTest();

    // Paths the restored state may hold: only the file inside the test folder is opened.
    const auto outside = home.home.getChildFile("elsewhere.json");
    // A copy of the valid test, so a refusal can come only from where the file lies, not from what
    // it holds.
    outside.replaceWithText(testFile.loadFileAsString());
    const auto link = PathConstants::TessalyData::testsDirFile().getChildFile("link.json");
    ASSERT_TRUE(outside.createSymbolicLink(link, true));
    // A path and whether localTestFileFor() should open it; a refusal is a default-constructed
    // juce::File.
    struct PathCase
    {
        juce::String path;
        bool accepted;
    };
    // The path with "/../../" begins with the test folder's own path, so a plain comparison of
    // prefixes would let it through. The bare "local.json" is refused although a file of that name
    // is in the folder.
    const std::vector<PathCase> paths{
        {testFile.getFullPathName(), true},
        {outside.getFullPathName(), false},
        {link.getFullPathName(), false}, // a link inside that leads out
        {PathConstants::TessalyData::testsDirFile().getFullPathName() + "/../../elsewhere.json", false},
        {PathConstants::TessalyData::testsDirFile().getFullPathName(), false}, // the folder itself
        {"local.json", false},
        {"", false},
    };
    for (const auto& c : paths)
        EXPECT_EQ(DemonstrationPanel::localTestFileFor(c.path) != juce::File(), c.accepted) << c.path;

    AppState::getInstance().setOffline(true);
    // Offline, the test is found through this property of the processor's state, not through the
    // id passed below. It has to be set before the generation starts.
    processor->getMainTree().state.setProperty("local_test_file", outside.getFullPathName(), nullptr);
    panel->setVisible(true);
    panel->setHearingTestId(5);
    ASSERT_TRUE(waitForGeneration());
    EXPECT_EQ(panel->getStatusCard().status, "Generation failed") << "a path outside the test folder is refused";
    EXPECT_FALSE(panel->getMasterToggleCard().getToggle().isEnabled());

    // Nothing but the path changes between the refused run and this one, so the different outcome
    // is due to the path.
    processor->getMainTree().state.setProperty("local_test_file", testFile.getFullPathName(), nullptr);
    panel->proceedWithFallbackGeneration();
    ASSERT_TRUE(waitForGeneration());
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_EQ(panel->getVersionList().versions.size(), 1u);
    EXPECT_EQ(panel->getVersionList().versions[0].source, "vezi_rozoza");
    // Still 0, as after a failure, because no server gave the preset an id. Success shows in the
    // version list and in the file on disk.
    EXPECT_EQ(panel->getBasePresetId(), 0);
    EXPECT_TRUE(juce::File(panel->getVersionList().versions[0].filePath).existsAsFile());
    EXPECT_TRUE(panel->getStatusCard().status.startsWith("Preset ready: "));
    // No figures come with a locally made preset, so the summary shrinks to a source line with an
    // empty value.
    const std::vector<std::pair<juce::String, juce::String>> onlySource{{"Source", ""}};
    EXPECT_EQ(infoLines(), onlySource);
    EXPECT_FALSE(panel->getChatPanel().getReportLink().isVisible());

    // The personal preset from the factory base is loaded: the correction holds the test's
    // profile, and PERSONAL can be chosen.
    EXPECT_TRUE(panel->hasPersonalSound());
    EXPECT_TRUE(panel->getMasterToggleCard().getToggle().isEnabled());
    EXPECT_TRUE(processor->getConvolutionTree()->state.getProperty("profile0_blob").toString().isNotEmpty());
    EXPECT_EQ(processor->getMainTree().state.getProperty("currentPresetName").toString(), "Vezi_Rozoza");

    // A preset made here brings no response of its own: its card shows the correction the
    // processor designed for it, once the design is there.
    auto* bypass = processor->getMainTree().getParameter("bypass");
    bypass->setValueNotifyingHost(bypass->convertTo0to1(0.0f)); // PERSONAL: the correction runs
    processor->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    auto* correction = processor->getConvolutionProcessor();
    const auto& card = panel->getFrequencyResponseCard();
    std::vector<float> tf, tl, tr;
    // Audio blocks and the message loop have to advance together here. The wait ends once a design
    // is installed, no newer one is still pending (installed equals submitted), its target can be
    // read and the card has points to show.
    ASSERT_TRUE(tessaly::test::pumpUntil(
        [&] {
            // processBlock() works in place, so without this each pass would feed the previous
            // output back in instead of silence.
            buffer.clear();
            processor->processBlock(buffer, midi);
            return correction->installedGeneration() > 0
                   && correction->installedGeneration() == correction->submittedGeneration()
                   && correction->getTargetResponse(tf, tl, tr) && !card.getFrequencies().empty();
        },
        20000));
    tessaly::test::pumpFor(50); // the newest design's redraw
    // Read again, because a newer design may have arrived during the pump above and the card would
    // then show that one.
    ASSERT_TRUE(correction->getTargetResponse(tf, tl, tr));
    for (const float hz : {250.0f, 1000.0f, 4000.0f})
    {
        // Index of the first card point at or above hz. This relies on the card's frequencies
        // ascending and reaching at least 4000 Hz.
        const auto shown = std::lower_bound(card.getFrequencies().begin(), card.getFrequencies().end(), hz)
                           - card.getFrequencies().begin();
        // Turns the card's frequency into an index of the target response, which is spaced evenly
        // at this step. A point at exactly 1000 Hz gives 409.6 and so index 410. The rounding can
        // move it by half a step, hence a comparison within 0.3 below.
        const auto k = (size_t) std::lround(card.getFrequencies()[(size_t) shown] / 2.44140625f);
        EXPECT_NEAR(card.getLeftValues()[(size_t) shown], tl[k], 0.3f) << hz << " Hz";
    }
    // The loop above would also pass if the card and the target were both flat at zero; this rules
    // that out.
    EXPECT_GT(*std::max_element(card.getLeftValues().begin(), card.getLeftValues().end()), 1.0f)
        << "a 15 dB loss is corrected, not shown flat";

    // The result the test's session kept when its results were computed is the one handed over:
    // the preset and the correction take its thresholds, not what the file holds.
    auto* session = processor->getTessalyProcessor()->getTestSession();
    ASSERT_NE(session, nullptr);
    // Names the same file as the state does but holds other thresholds, so the values found later
    // tell which of the two sources was used.
    OfflineResults::Outcome kept;
    kept.result.testFile = testFile;
    // Reference plus 30 on the left and plus 31 on the right, against plus 15 in the file. The 1
    // dB between the ears would reveal swapped sides.
    for (size_t i = 0; i < f.size(); ++i)
    {
        kept.result.thresholds.frequencies.push_back(static_cast<float>(f[i]));
        kept.result.thresholds.left.push_back(static_cast<float>(r[i] + 30.0));
        kept.result.thresholds.right.push_back(static_cast<float>(r[i] + 31.0));
    }
    // Has to be kept before the generation starts, as that is when the result is handed over.
    session->keepResult(kept);
    panel->proceedWithFallbackGeneration();
    ASSERT_TRUE(waitForGeneration());
    ASSERT_EQ(panel->getVersionList().versions.size(), 2u);
    std::vector<float> points, left, right;
    // The second version is the one made from the kept result. Its file is read back from disk, so
    // the check covers what was written and not just what the panel holds.
    const auto preset = PresetService::parsePresetFile(juce::File(panel->getVersionList().versions[1].filePath));
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(ProfileBlobUtils::decode(preset->getChildByName("EQ_PARAMS")->getStringAttribute("profile0_blob"),
                                         points, left, right));
    ASSERT_EQ(left.size(), f.size());
    EXPECT_FLOAT_EQ(left[4], static_cast<float>(r[4] + 30.0));
    EXPECT_FLOAT_EQ(right[4], static_cast<float>(r[4] + 31.0));
    // The file could be right while the processor still ran the earlier profile, so the
    // correction's live values are checked as well.
    const auto& snapshot = processor->getConvolutionProcessor()->getManager()->snapshot;
    EXPECT_EQ(snapshot.profileCount[0].load(), static_cast<int>(f.size()));
    EXPECT_FLOAT_EQ(snapshot.profileLeftDb[0][4].load(), static_cast<float>(r[4] + 30.0));
}

// Types each age into the dialog and looks at which dialog follows: the confirmation, the age
// question again, or neither.
TEST_F(PersonalPreset, TheBorrowedProfileFollowsTheTypedAge)
{
    struct Case
    {
        const char* typed;
        const char* reference; // empty: no confirmation
        bool reasks;           // the age dialog opens again
    };
    // Both sides of each limit are covered: 17 and 100 are refused, 18 to 39, 40 to 59 and 60 to
    // 99 each map to one reference. Text after the number is ignored, so "  45 years old" counts
    // as 45. Text without a number is asked for again, but a blank field counts as declining and
    // closes the dialog.
    const std::vector<Case> cases{
        {"17", "", true},           {"100", "", true},          {"18", "avg_20_39", false},
        {"39", "avg_20_39", false}, {"40", "avg_40_59", false}, {"59", "avg_40_59", false},
        {"60", "avg_60_99", false}, {"99", "avg_60_99", false}, {"  45 years old", "avg_40_59", false},
        {"abc", "", true},          {"   ", "", false},
    };
    show();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // After a refused age the dialog is already open again and is reused: "100" is typed into
        // the one that "17" brought back. After the other cases it has to be opened.
        if (panel->getAgeDialog() == nullptr)
            panel->showAgeSelectionDialog();
        ASSERT_NE(panel->getAgeDialog(), nullptr);
        guide->calls.clear();
        panel->getAgeDialog()->getTextEditor().setText(c.typed);
        panel->getAgeDialog()->getConfirmButton().onClick();
        // The click runs its handler directly, but the dialogs change over on the message loop, so
        // it has to turn before they are looked at.
        tessaly::test::pumpFor(30);

        EXPECT_EQ(panel->getBorrowedProfileDialog() != nullptr, juce::String(c.reference).isNotEmpty());
        EXPECT_EQ(panel->getAgeDialog() != nullptr, c.reasks);
        if (c.reasks)
        {
            EXPECT_TRUE(guide->saw("notice demo_age_range_error"));
            EXPECT_FALSE(english("demo_invalid_age").startsWith("["));
        }
        if (juce::String(c.typed).trim().isEmpty())
        {
            EXPECT_EQ(panel->getStatusCard().status, "Waiting for hearing test");
            EXPECT_TRUE(guide->saw("notice demo_no_problem"));
        }
        // Reached just by the ages that lead to a reference; each confirmation is closed again so
        // that the next case can open the age dialog.
        if (auto* confirm = panel->getBorrowedProfileDialog())
        {
            // "Take Hearing Test Instead" answers for the test; the reference is only remembered on start.
            int takeTest = 0;
            panel->onTakeHearingTest = [&takeTest] { ++takeTest; };
            confirm->getCancelButton().onClick();
            tessaly::test::pumpFor(20);
            EXPECT_EQ(takeTest, 1);
            EXPECT_EQ(panel->getBorrowedProfileDialog(), nullptr);
            EXPECT_EQ(server.requestCount(), 0u);
        }
        // Holds for each case, including those that reached the confirmation, since none of them
        // pressed start.
        EXPECT_TRUE(panel->getBorrowedReferenceId().isEmpty());
    }
}

// Takes the borrowed profile to the end, and checks that a second confirmation cannot change or
// repeat a generation under way.
TEST_F(PersonalPreset, StartListeningGeneratesFromTheAverageProfile)
{
    // The delay keeps the first generation running while the second confirmation is made. Two
    // pumps of 20 lie between the two clicks, well within 200; without the delay the answer could
    // arrive first and the test would prove nothing.
    server.on("POST", fromAveragePath, HttpReply::json(200, answer("Borrowed", "{}")).withDelay(200));
    TargetRegistry registry(&processor->models().parameters);
    panel->registerDemoTargets(registry);
    show();
    ASSERT_NE(panel->getAgeDialog(), nullptr);
    ASSERT_TRUE(registry.hasTarget("onboarding.dialog.borrowReferenceProfile"));
    ASSERT_TRUE(registry.hasTarget("onboarding.demo.prevArrow"));

    // The dismiss target answers as Cancel does.
    registry.trigger("onboarding.dialog.borrowReferenceProfile.dismiss");
    tessaly::test::pumpFor(20);
    EXPECT_EQ(panel->getAgeDialog(), nullptr);
    EXPECT_EQ(panel->getStatusCard().status, "Waiting for hearing test");

    panel->showAgeSelectionDialog();
    panel->getAgeDialog()->getTextEditor().setText("52");
    panel->getAgeDialog()->getConfirmButton().onClick();
    tessaly::test::pumpFor(20);
    ASSERT_NE(panel->getBorrowedProfileDialog(), nullptr);
    panel->getBorrowedProfileDialog()->getConfirmButton().onClick();
    tessaly::test::pumpFor(20);
    EXPECT_TRUE(panel->isGeneratingPreset());
    EXPECT_EQ(panel->getBorrowedReferenceId(), "avg_40_59");

    // A second confirmation while the first runs is ignored.
    panel->showAgeSelectionDialog();
    // 70 would select avg_60_99, so if the second confirmation were taken, the reference id below
    // would change and a second request would be sent.
    panel->getAgeDialog()->getTextEditor().setText("70");
    panel->getAgeDialog()->getConfirmButton().onClick();
    tessaly::test::pumpFor(20);
    ASSERT_NE(panel->getBorrowedProfileDialog(), nullptr);
    panel->getBorrowedProfileDialog()->getConfirmButton().onClick();
    ASSERT_TRUE(waitForGeneration());
    EXPECT_EQ(panel->getBorrowedReferenceId(), "avg_40_59");

    const auto sent = server.requestsTo("POST", fromAveragePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(juce::JSON::parse(juce::String(sent[0].body))["ref_id"].toString(), "avg_40_59");
    ASSERT_EQ(panel->getVersionList().versions.size(), 1u);
    // The answer itself says "vezi_rozoza"; the version is marked "average_profile" all the same,
    // so its source does not simply repeat the answer's field.
    EXPECT_EQ(panel->getVersionList().versions[0].source, "average_profile");
}

// Closes both places where the preset could be written and checks the message: the reason, the two
// folders and the command that restores access.
TEST_F(PersonalPreset, APresetThatCanBeMadeNowhereSaysWhyAndWhatMendsIt)
{
    // Its folder the listener's own, made read-only; the private folder for the session's own
    // files open to others, so that it is not used either. As an ordinary user sees it.
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    const auto testFile = writeCompletedLocalTest();
    const auto runtime = home.root.getChildFile("run");
    // The mode is given directly: a runtime directory must be open to its owner alone, so that the
    // "tessaly" folder inside is the one thing wrong.
    ASSERT_EQ(::mkdir(runtime.getFullPathName().toRawUTF8(), 0700), 0);
    home.set("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
    const auto privateFolder = runtime.getChildFile("tessaly");
    // 0755 lets others list and enter the folder, which is what makes it unfit for the session's
    // files. It stays writable for its owner, so a refusal is due to the mode and not to a failed
    // write.
    ASSERT_EQ(::mkdir(privateFolder.getFullPathName().toRawUTF8(), 0755), 0);
    const auto presets = PathConstants::getSharedQuozFullUserDirectory();
    ASSERT_TRUE(presets.createDirectory().wasOk());
    // 0555 still allows reading and entering but not creating files. The folder has to exist
    // first, hence the order.
    ASSERT_EQ(::chmod(presets.getFullPathName().toRawUTF8(), 0555), 0);

    AppState::getInstance().setOffline(true);
    processor->getMainTree().state.setProperty("local_test_file", testFile.getFullPathName(), nullptr);
    std::vector<juce::String> errors;
    panel->onError = [&errors](const juce::String& e) { errors.push_back(e); };
    {
        // An account such as root is not held back by permission bits, and the write into the 0555
        // folder would then succeed. The wait stays inside this scope so that it lasts until the
        // generation has ended.
        const tessaly::test::ScopedReadOverride ordinaryUser(false); // the generation's thread starts here
        panel->setVisible(true);
        panel->setHearingTestId(5);
        ASSERT_TRUE(waitForGeneration());
    }
    // Write access comes back before the next ASSERT, which could end the test and leave a folder
    // that cannot be emptied.
    ASSERT_EQ(::chmod(presets.getFullPathName().toRawUTF8(), 0755), 0);

    ASSERT_EQ(errors.size(), 1u);
    const auto& error = errors[0];
    EXPECT_TRUE(guide->saw("presetError " + error.toStdString()));
    // Compares the first line of the message alone; the reason and the paths are looked for
    // separately below.
    EXPECT_TRUE(
        error.startsWith(english("demo_personal_preset_not_made_refuses").upToFirstOccurrenceOf("\n", false, false)))
        << error;
    EXPECT_TRUE(error.contains(english("demo_session_folder_open"))) << error;
    const auto paths = tessaly::test::pathsNamedIn(error);
    EXPECT_TRUE(paths.contains(presets.getFullPathName()) && paths.contains(privateFolder.getFullPathName())) << error;
    // The command stands on a line of its own at the very end, ready to copy. It names the parent
    // of the shared directory rather than the presets folder, so the recursive change reaches the
    // whole tree.
    EXPECT_TRUE(error.endsWith("\nchmod -R u+w \""
                               + PathConstants::getSharedDirectory().getParentDirectory().getFullPathName() + "\""))
        << error;
    EXPECT_FALSE(panel->getMasterToggleCard().getToggle().isEnabled());
    // The refused folder must stay empty: no preset and no leftover of an attempt to write one.
    EXPECT_EQ(privateFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}
