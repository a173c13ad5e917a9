#include "tests/hearing/session/ScriptedTestRun.h"

#include "hearing/audio/TessalyProcessor.h"
#include "hearing/audio/TessalyTestParameterIds.h"
#include "hearing/drive/LocalVeziRozozaGenerator.h"
#include "hearing/drive/TessalyLocalTestFile.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/engine/HearingTestConcludeFlow.h"
#include "hearing/engine/TestParameterAccess.h"
#include "hearing/engine/TestStepCode.h"
#include "hearing/engine/TestTwoEngine.h"
#include "hearing/engine/AnonymousTestMode.h"
#include "hearing/results/OfflineResults.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "net/ClientDeviceId.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/StandInStimuli.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <optional>
#include <thread>

namespace sessiontest
{
namespace
{
namespace Ids = TessalyTestParameterIds;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

/** The listener's threshold in the level scale of the test (currentDb): normal up to 1 kHz, then a
    loss rising to 40 dB at 4 kHz and above, the left ear 5 dB worse from 2 kHz on, and one tone
    (16 kHz right) never heard. */
float threshold(int frequency, bool rightEar)
{
    if (frequency == 16000 && rightEar)
        return 500.0f;
    float level = 22.0f;
    if (frequency > 1000)
        level += std::min(40.0f, 40.0f * std::log2(static_cast<float>(frequency) / 1000.0f) / 2.0f);
    if (!rightEar && frequency >= 2000)
        level += 5.0f;
    return level;
}

/** The calibrated device of the run, a row of the embedded calibration tables. */
const juce::String deviceName = "Apple AirPods Pro Generation 1";
const juce::String deviceSource = "Calibrated headphones";

class Run
{
public:
    explicit Run(StoredTest& outcome) : out(outcome) {}

    bool fail(const juce::String& what)
    {
        if (out.problem.isEmpty())
            out.problem = what;
        return false;
    }

    bool makeProcessor()
    {
        hearingProcessor = nullptr;
        mainProcessor.reset();
        mainProcessor = std::make_unique<ONYRLimiterAudioProcessor>();
        hearingProcessor = mainProcessor->getTessalyProcessor();
        if (hearingProcessor == nullptr || hearingProcessor->getTestEngine() == nullptr)
            return fail("no hearing-test processor with an engine");
        if (!pumpUntil([this] { return hearingProcessor->loadedSampleCount.load() == 69; }, 20000))
            return fail("the stimuli did not load: " + juce::String(hearingProcessor->loadedSampleCount.load()) + " "
                        + hearingProcessor->sampleLoadErrorText());
        return true;
    }

    juce::AudioProcessorValueTreeState& tree() { return hearingProcessor->getTree(); }
    TestParameterAccess access() { return TestParameterAccess(tree()); }
    TestTwoEngine& engine() { return *hearingProcessor->getTestEngine(); }
    bool flag(const char* id) { return access().flag(id); }
    int position() { return static_cast<int>(access().raw(Ids::currentFDSampleNum)); }

    int stepCodeHere()
    {
        return TestStepCode::fromPosition(position(), static_cast<int>(access().value(Ids::frequencySelectionIndex)),
                                          flag(Ids::isPartTwo));
    }

    /** The engine's save as the test screen asks for it, waited for. */
    bool save(int stepCode)
    {
        std::optional<bool> saved;
        engine().saveTestProgress(stepCode, [&saved](bool ok) { saved = ok; });
        if (!pumpUntil([&saved] { return saved.has_value(); }, 20000) || !*saved)
            return fail("the save under code " + juce::String(stepCode) + " failed");
        return true;
    }

    /** The setup's data side for a test taken anonymously with a calibrated device. */
    bool setUp()
    {
        AnonymousTestMode::setScopedAnonymousTestActive(tree(), true);
        GettingSetupFlowView setup(&tree(), false);
        setup.processor = hearingProcessor;
        setup.clock = [] { return juce::Time(2026, 2, 12, 10, 15, 0, 0, true); };
        ProfileForm form(&tree());
        form.nameEditor.setText("Ann Example");
        form.emailEditor.setText("ann@example.com");
        form.ageEditor.setText("47");
        form.genderDropDown.setSelectedItemIndex(2, juce::dontSendNotification); // female
        setup.activeProfileForm = &form;

        setup.performCreateHearingTest();
        if (!pumpUntil([&setup] { return setup.testCreated; }, 20000))
            return fail("the test was not created");
        setup.selectedDeviceName = deviceName;
        setup.selectedDeviceSource = deviceSource;
        setup.submitDeviceSelectionAsync(deviceName, deviceSource);
        if (!pumpUntil([&setup] { return setup.deviceSubmitted; }, 20000))
            return fail("the device was not submitted");
        bool started = false;
        setup.onStartTest = [&started] { started = true; };
        setup.submitSetup();
        if (!pumpUntil([&started] { return started; }, 20000))
            return fail("the setup did not start the test");
        pumpFor(50);
        setup.activeProfileForm = nullptr;
        localTestFile = juce::File(tree().state.getProperty("local_test_file").toString());
        testId = static_cast<int>(tree().state.getProperty("currentTestId"));
        return localTestFile.existsAsFile() || fail("no local test file");
    }

    /** The start control of the test screen. */
    void start()
    {
        if (!flag(Ids::isResuming))
            engine().setupInitialTestState();
        const auto a = access();
        a.writeValueOnly(Ids::isTestActive, 1.0f);
        a.writeValueOnly(Ids::heardButtonPressed, 0.0f);
        a.writeNotifying(Ids::showingModal, 0.0f);
        a.writeNotifying(Ids::currentModalType, 0.0f);
        a.writeNotifying(Ids::isTransitioning, 0.0f);
    }

    /** One presentation answered by the listener at the level it sounds at. */
    void present()
    {
        const int fd = position();
        const int frequency = hearingProcessor->sampler.getSampleFrequency(fd);
        const bool rightEar = hearingProcessor->sampler.getSampleDisplayName(fd).contains("Right");
        const auto a = access();
        if (a.raw(Ids::currentDb) >= threshold(frequency, rightEar))
        {
            a.writeValueOnly(Ids::heardButtonPressed, 1.0f);
            engine().handleClickedHeardInternal();
            a.writeValueOnly(Ids::heardButtonPressed, 0.0f);
        }
        else
        {
            engine().handleNotClickedHeardInternal();
        }
        ++presentations;
    }

    /** Presents until the part ends, or until the position reaches stopAt; every break is saved
        and resumed as the break overlay's Resume does. */
    bool runUntil(int stopAt = 0)
    {
        for (int n = 0; n < 4000; ++n)
        {
            if (flag(Ids::showingModal))
            {
                if (!save(stepCodeHere()))
                    return false;
                const auto a = access();
                a.writeNotifying(Ids::showingModal, 0.0f);
                a.writeNotifying(Ids::currentModalType, 0.0f);
                a.writeNotifying(Ids::isTransitioning, 0.0f);
                ++breaks;
                continue;
            }
            if (!flag(Ids::isPartTwo) && flag(Ids::audioCompleted))
                return true;
            if (flag(Ids::isPartTwo) && flag(Ids::finishedTest))
                return true;
            if (stopAt > 0 && position() == stopAt)
                return true;
            present();
        }
        return fail("the part did not end");
    }

    /** The end-of-part-one view: the middle frequencies (bark and lows), then the start control. */
    bool startPartTwo()
    {
        auto view = std::make_unique<StandaloneSuccessPartOneView>(hearingProcessor);
        bool ready = false;
        view->onPartTwoReady = [&ready] { ready = true; };
        view->getBarkToggle().setToggleState(true, juce::sendNotificationSync);
        view->getLowsToggle().setToggleState(true, juce::sendNotificationSync);
        view->getResumeButton().triggerClick();
        if (!pumpUntil([&ready] { return ready; }, 5000))
            return fail("part two was not set up");
        engine().setupInitialTestState(); // the test screen's part-two hand-over
        view.reset();
        start();
        return true;
    }

    bool saveAndExit()
    {
        access().writeValueOnly(Ids::isTestActive, 0.0f);
        if (!save(stepCodeHere()))
            return false;
        out.savedTest = localTestFile.loadFileAsString();
        return true;
    }

    /** The saved test's Resume and Begin Test on the home list, in a new processor. */
    bool resume()
    {
        const auto progress = TessalyLocalTestFile::readProgress(TessalyLocalTestFile::readRoot(localTestFile));
        if (!makeProcessor())
            return false;
        auto editor = std::make_unique<TessalyEditor>(*hearingProcessor, nullptr);
        bool ready = false;
        juce::String status;
        editor->resumeSavedTest(
            testId, progress.currentStep, [&status](const juce::String& text) { status = text; },
            [&ready] { ready = true; });
        if (!pumpUntil([&ready] { return ready; }, 20000))
            return fail("the resume did not get ready: " + status);
        editor->beginPreparedTest(testId);
        pumpFor(50);
        editor.reset();
        start();
        return true;
    }

    bool conclude()
    {
        std::optional<juce::String> concluded;
        bool failed = false;
        HearingTestConcludeFlow::run(
            *hearingProcessor, TestStepCode::finished, [&concluded](const juce::String& id) { concluded = id; },
            [&failed] { failed = true; }, 0);
        if (!pumpUntil([&] { return concluded.has_value() || failed; }, 20000) || failed)
            return fail("the conclusion failed");
        return *concluded == juce::String(testId) || fail("concluded as " + *concluded);
    }

    /** Runs the job on a thread of its own while the message loop turns. */
    bool offThread(std::function<void()> job, const juce::String& what)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            job();
            done = true;
        });
        const bool ended = pumpUntil([&done] { return done.load(); }, 120000);
        worker.join();
        return ended || fail(what + " did not end");
    }

    bool results()
    {
        OfflineResults::Outcome outcome;
        const auto path = tree().state.getProperty("local_test_file").toString();
        if (!offThread([&] { outcome = OfflineResults::compute(path); }, "the results"))
            return false;
        return outcome.errorKey.isEmpty() || fail("the results failed: " + outcome.errorKey);
    }

    bool personalise()
    {
        // The onboarding's hand-over of a local test to the demonstration.
        {
            auto copy = mainProcessor->getMainTree().copyState();
            copy.setProperty("local_test_file", tree().state.getProperty("local_test_file"), nullptr);
            mainProcessor->getMainTree().replaceState(copy);
        }
        LocalVeziRozozaGenerator::GenerationResult made;
        if (!offThread([&] { made = LocalVeziRozozaGenerator::generate(localTestFile); }, "the personal preset"))
            return false;
        if (!made.success)
            return fail("the personal preset failed: " + made.errorMessage);
        const juce::File preset(made.presetPath);
        const auto loaded =
            PresetService::loadQuozFullPreset(preset, mainProcessor->getMainTree(), mainProcessor->getConvolutionTree(),
                                              *mainProcessor, mainProcessor->getCrossfeedTree());
        if (!loaded.success)
            return fail("the personal preset did not load: " + loaded.errorMessage);
        pumpFor(200);
        out.personalPreset = preset.loadFileAsString();

        juce::MemoryBlock blob;
        mainProcessor->getStateInformation(blob);
        const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
        if (xml == nullptr)
            return fail("the state blob holds no XML");
        out.stateXml = xml->toString();
        // The blob is JUCE's binary form of exactly that text.
        juce::MemoryBlock again;
        juce::AudioProcessor::copyXmlToBinary(*xml, again);
        if (again != blob)
            return fail("the state blob is not the binary form of its XML");
        out.finishedTest = localTestFile.loadFileAsString();
        return true;
    }

    StoredTest& out;
    std::unique_ptr<ONYRLimiterAudioProcessor> mainProcessor;
    TessalyProcessor* hearingProcessor = nullptr;
    juce::File localTestFile;
    int testId = 0;
    int presentations = 0;
    int breaks = 0;
};
} // namespace

StoredTest runScriptedTest()
{
    StoredTest out;
    tessaly::test::TempHome home;
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    hearingtest::stimuli::writeMonoSet(44100);
    hearingtest::stimuli::writeMonoSet(48000);
    if (!FactoryPresets::installMissing().ok())
    {
        out.problem = "the factory presets were not installed";
        return out;
    }
    ClientDeviceId::forgetCachedIdForTesting();
    ClientDeviceId::getIdFile().getParentDirectory().createDirectory();
    ClientDeviceId::getIdFile().replaceWithText(R"({"client_device_id": "0f3c5a1e-8b2d-4c6e-9a7f-1d2b3c4e5f60"})");

    {
        Run run(out);
        // The first sitting: the setup, part one, part two up to its second segment, SAVE & EXIT.
        // The second: the rest in a new processor, the results and the personal sound.
        const bool ran = run.makeProcessor() && run.setUp() && (run.start(), run.runUntil()) && run.startPartTwo()
                         && run.runUntil(42) && run.saveAndExit() && run.resume() && run.runUntil() && run.conclude()
                         && run.results() && run.personalise();
        if (ran && run.breaks != 6)
            run.fail("the run took " + juce::String(run.breaks) + " breaks, not 6");
        run.hearingProcessor = nullptr;
        run.mainProcessor.reset();
        pumpFor(50);
    }
    ClientDeviceId::forgetCachedIdForTesting();

    for (auto* text : {&out.savedTest, &out.finishedTest, &out.personalPreset, &out.stateXml})
        *text = withPlaceholders(*text, home.home);
    return out;
}

juce::String withPlaceholders(const juce::String& text, const juce::File& home)
{
    auto result = text.replace(home.getFullPathName(), "<home>");
    // The instants of the saves and of the drive's seeding.
    for (const char* member : {"\"updatedAt\": \"", "\"seeded_at\": \""})
    {
        int from = 0;
        while ((from = result.indexOf(from, member)) >= 0)
        {
            const int start = from + static_cast<int>(std::strlen(member));
            const int end = result.indexOfChar(start, '"');
            if (end < 0)
                break;
            result = result.replaceSection(start, end - start, "<instant>");
            from = start;
        }
    }
    // The drawn profile id: "anon-" and 32 hexadecimal digits.
    int from = 0;
    while ((from = result.indexOf(from, "anon-")) >= 0)
    {
        const int start = from + 5;
        int end = start;
        while (end < result.length() && juce::CharacterFunctions::getHexDigitValue(result[end]) >= 0)
            ++end;
        if (end - start == 32)
            result = result.replaceSection(start, 32, "<id>");
        from = start;
    }
    return result;
}

juce::String firstDifference(const juce::String& expected, const juce::String& actual)
{
    const auto a = juce::StringArray::fromLines(expected);
    const auto b = juce::StringArray::fromLines(actual);
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return "line " + juce::String(i + 1) + ":\n  expected: " + a[i].substring(0, 400)
                   + "\n  actual:   " + b[i].substring(0, 400);
    return expected == actual ? juce::String() : juce::String("the line ends differ");
}
} // namespace sessiontest
