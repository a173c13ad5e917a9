/*
 * Drives a whole hearing test through its real session with a scripted listener in place of a
 * person. A run object owns the processor and passes through its steps in a fixed order: setup,
 * tones, breaks, save, resume, conclusion, results and personal sound. Each step returns false on
 * failure, which stops the chain and leaves the first problem in the outcome. Timed waits are
 * replaced by scripted delays, and the message loop is pumped by hand between actions. The texts a
 * full run stores are then cleared of values that change from run to run, and two helpers report
 * where such texts differ.
 */
#include "tests/hearing/session/ScriptedTestRun.h"

#include "common/DetachedThread.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/results/HearingTestResult.h"
#include "services/hearing/setup/LocalTestFileCreation.h"
#include "net/ClientDeviceId.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/StandInStimuli.h"
#include "tests/hearing/session/SessionDelays.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <optional>
#include <thread>

namespace sessiontest
{
namespace
{
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

/** The listener's threshold in the level scale of the test (currentDb): normal up to 1 kHz, then a
    loss rising to 40 dB at 4 kHz and above, the left ear 5 dB worse from 2 kHz on, and one tone
    (16 kHz right) never heard. */
float threshold(int frequency, bool rightEar)
{
    // No level the test presents is expected to reach 500, so this tone always runs out of its
    // window.
    if (frequency == 16000 && rightEar)
        return 500.0f;
    float level = 22.0f;
    // The loss grows by 20 dB per octave above 1 kHz and stops at 40. At 2 kHz the right ear has
    // 22 + 20 = 42 and the left 47; at 4 kHz it is 62 and 67. At 8 kHz the formula gives 60, which
    // is cut to 40, so the thresholds stay the same.
    if (frequency > 1000)
        level += std::min(40.0f, 40.0f * std::log2(static_cast<float>(frequency) / 1000.0f) / 2.0f);
    if (!rightEar && frequency >= 2000)
        level += 5.0f;
    return level;
}

/** The calibrated device of the run, a row of the embedded calibration tables. */
const juce::String deviceName = "Apple AirPods Pro Generation 1";
const juce::String deviceSource = "Calibrated headphones";

/** The run's own view of the session: what it says, counted. */
class Watch : public HearingTestSession::Listener
{
public:
    // Notices are only recorded here. The run reads the flags between its own steps, so it never
    // calls back into the session from inside one of its notifications.
    void sessionChanged(const HearingTestSession::Change& change) override
    {
        using Notice = HearingTestSession::Notice;
        if (change.notice == Notice::partOneDone)
            partOneDone = true;
        if (change.notice == Notice::concluded)
            concludedAs = change.text;
        if (change.notice == Notice::problem)
            problem = true;
    }

    // Starting part two clears this flag; the other two keep what they got for the rest of the
    // run, across the change of processor as well.
    bool partOneDone = false;
    bool problem = false;
    // Empty means not concluded yet, which differs from a conclusion that came with an empty text.
    std::optional<juce::String> concludedAs;
};

// Holds the state of one test across both of its sittings. The processor is replaced at the
// resume, while the watch, the delays, the file and the break count carry on.
class Run
{
public:
    // Keeps a reference, so the outcome has to outlive the run; the callers declare it before the
    // scope that holds the run.
    explicit Run(StoredTest& outcome) : out(outcome) {}

    // The body runs before any member is destroyed, so the session, the watch and the delays all
    // still exist while the screen is detached.
    ~Run() { detach(); }

    // Always returns false, so a step can end with "return fail(...)" or "condition || fail(...)".
    // The first problem is kept, since later ones tend to follow from it.
    bool fail(const juce::String& what)
    {
        if (out.problem.isEmpty())
            out.problem = what;
        return false;
    }

    // May be called any number of times: the pointer is cleared, and with no session nothing
    // happens. It has to run before the processor goes, because the session is reached through
    // that processor.
    void detach()
    {
        if (session != nullptr)
            session->detachScreen(&watch);
        session = nullptr;
    }

    bool makeProcessor()
    {
        detach();
        hearingProcessor = nullptr;
        // The old processor is destroyed before the new one is built. Assigning the new one
        // directly would build it first, and for a moment both would exist.
        mainProcessor.reset();
        mainProcessor = std::make_unique<ONYRLimiterAudioProcessor>();
        hearingProcessor = mainProcessor->getTessalyProcessor();
        session = hearingProcessor != nullptr ? hearingProcessor->getTestSession() : nullptr;
        if (session == nullptr)
            return fail("no hearing-test processor with a session");
        // The run watches the session as a screen would, with scripted delays.
        session->attachScreen(&watch, &watch, delays.timing(), {});
        // The tones cannot be presented before all 69 samples are in. The wait pumps the message
        // loop, and a timeout reports how many did load.
        if (!pumpUntil([this] { return hearingProcessor->loadedSampleCount.load() == 69; }, 20000))
            return fail("the stimuli did not load: " + juce::String(hearingProcessor->loadedSampleCount.load()) + " "
                        + hearingProcessor->sampleLoadErrorText());
        return true;
    }

    /** Waits for a save's outcome. */
    static std::function<void(bool)> into(std::optional<bool>& saved)
    {
        // The optional has three states: empty while the save is pending, then true or false. The
        // callback holds a reference to it, so the caller keeps it alive until the answer is in.
        return [&saved](bool ok) { saved = ok; };
    }

    bool waitFor(std::optional<bool>& saved, const juce::String& what)
    {
        // The value is read only when the wait succeeded, so an empty optional is never
        // dereferenced; a timeout and a refused save end in the same failure.
        if (!pumpUntil([&saved] { return saved.has_value(); }, 20000) || !*saved)
            return fail(what + " failed");
        return true;
    }

    /** The setup of a test taken anonymously with a calibrated device, as the setup view sends it. */
    bool setUp()
    {
        auto setup = HearingTestModel(*hearingProcessor).setup();
        // The anonymous mode is switched on in the processor's tree before the test file is
        // created and adopted.
        AnonymousTestMode::setScopedAnonymousTestActive(hearingProcessor->getTree(), true);
        LocalTestFileCreation::Fields fields;
        fields.name = "Ann Example";
        fields.email = "ann@example.com";
        fields.age = 47;
        fields.gender = "female";
        // A fixed local time keeps the stored test the same from run to run. juce::Time counts
        // months from 0, so the 2 stands for March.
        const auto created = LocalTestFileCreation::create(fields, juce::Time(2026, 2, 12, 10, 15, 0, 0, true));
        if (!created.written)
            return fail("the test was not created");
        setup.adoptLocalTest(created.file, created.id);

        HearingTestSetup::OfflineDevice device;
        device.calibratedName = deviceName;
        device.chosenName = deviceName;
        device.chosenSource = deviceSource;
        device.age = fields.age;
        device.gender = fields.gender;
        const juce::String noHeadphone;
        // The device goes into the test's file first and is then adopted by the setup, with the
        // same source and the same 112, so that the file and the processor agree.
        HearingTestSetup::writeDeviceToLocalTestFile(created.file, deviceName, deviceSource, 112, &noHeadphone);
        juce::String error;
        // Any outcome other than calibrated ends the run, because the levels the listener is
        // compared with would then rest on another basis.
        if (setup.adoptLocalDevice(device, deviceSource, 112, {}, error) != HearingTestSetup::DeviceOutcome::calibrated)
            return fail("the device was not calibrated: " + error);

        setup.markTestActive();
        setup.keepLocalListener(fields.name, fields.email, fields.age, fields.gender);
        setup.prepareFirstTone(false);
        // Kept for the later steps: the resume finds the test by its id, the conclusion is
        // compared with it, and the results are looked up by the file.
        localTestFile = created.file;
        testId = created.id;
        return true;
    }

    /** Presents until the part ends, until the position reaches stopAt, or until the break
        numbered standAtBreak (from 1) stands; every earlier break is saved and resumed as the break
        overlay's Resume does. The listener hears every tone at or above its threshold, and presses
        Heard within the tone's window. */
    bool runUntil(int stopAt = 0, int standAtBreak = 0)
    {
        // The bound ends a session that never gets anywhere; the loop takes at most one action per
        // pass, so a tone can need several passes.
        for (int n = 0; n < 4000; ++n)
        {
            // Due delays and posted messages are handled before the state is read, so each
            // decision is made on what the session has just become.
            delays.runAll();
            pumpFor(0);
            const auto run = session->state();
            if (watch.problem)
                return fail("the session reported a problem");
            if (run.breakStanding)
            {
                // The count holds the breaks already resumed, so with standAtBreak 2 the first
                // break is passed and the second left standing and uncounted. The default 0 never
                // equals a count plus one, so then no break is left standing.
                if (standAtBreak == breaks + 1)
                    return true;
                session->resumeFromBreak();
                // The save a break asks for must end before the next tone, or a later step could
                // read the file in an older state.
                if (!settleSaves())
                    return false;
                ++breaks;
                continue;
            }
            // Three different endings give true here, so the callers check for themselves which
            // one it was.
            if (watch.partOneDone || watch.concludedAs.has_value() || !run.active)
                return true;
            // Reached only on an exact match of the sample number, and before that sample is
            // answered.
            if (stopAt > 0 && run.position.fdSampleNumber == stopAt)
                return true;
            if (!run.toneWindowOpen)
                continue;
            const int fd = run.position.fdSampleNumber;
            const int frequency = hearingProcessor->sampler.getSampleFrequency(fd);
            // The ear is read from the sample's display name, so this relies on "Right" being part
            // of the names of the right ear's samples.
            const bool rightEar = hearingProcessor->sampler.getSampleDisplayName(fd).contains("Right");
            // A level equal to the threshold is heard: at 4 kHz on the left a tone of 67 gets a
            // press and one of 66 runs out.
            if (run.position.levelDb >= threshold(frequency, rightEar))
                session->heard();
            else
                session->endWindow(); // the window ran out
        }
        return fail("the part did not end");
    }

    /** Lets every save asked for so far end and answer. */
    bool settleSaves()
    {
        // One idle wait is not enough: a finished save answers through the message loop, and
        // handling that answer may start another. Waiting and pumping therefore alternate for five
        // rounds.
        for (int round = 0; round < 5; ++round)
        {
            if (!DetachedThread::waitUntilIdle(20000))
                return fail("a save did not end");
            pumpFor(5);
        }
        return true;
    }

    /** The end-of-part-one choice: the middle frequencies (bark and lows), then the start control. */
    bool startPartTwo()
    {
        if (!watch.partOneDone)
            return fail("part one did not end");
        // Left set, this flag would end the next runUntil on its first pass.
        watch.partOneDone = false;
        session->startPartTwo(3); // bark and lows: the middle frequencies
        session->setUpStartPosition();
        session->start();
        return true;
    }

    bool saveAndExit()
    {
        std::optional<bool> saved;
        session->saveAndExit(into(saved));
        if (!waitFor(saved, "SAVE & EXIT") || !settleSaves())
            return false;
        // Read once the saves have ended and before the resume, so the snapshot shows the test
        // exactly as the first sitting left it.
        out.savedTest = localTestFile.loadFileAsString();
        return true;
    }

    /** The saved test's Resume and Begin Test on the home list, in a new processor. */
    bool resume()
    {
        // The step is read back from the file, not taken from the old session, so the second
        // sitting depends on nothing but what was saved.
        const auto progress = TessalyLocalTestFile::readProgress(TessalyLocalTestFile::readRoot(localTestFile));
        if (!makeProcessor())
            return false;
        juce::String status;
        if (!session->resumeLocal(TessalyLocalTestFile::findById(testId), testId, progress.currentStep,
                                  [&status](const juce::String& text) { status = text; }))
            return fail("the resume did not get ready: " + status);
        // The setup is fetched from the model of the new processor; one kept from the first
        // sitting would refer to a processor that is gone.
        auto setup = HearingTestModel(*hearingProcessor).setup();
        setup.markTestActive();
        setup.getStore().dropPreservedSelection();
        session->start();
        return true;
    }

    bool conclude()
    {
        if (!pumpUntil([this] { return watch.concludedAs.has_value(); }, 20000))
            return fail("the conclusion did not come");
        // The conclusion carries the test's id as text, so this also shows that it is this test
        // that was concluded.
        return *watch.concludedAs == juce::String(testId) || fail("concluded as " + *watch.concludedAs);
    }

    /** An early conclusion (CONCLUDE TEST NOW or CONCLUDE TEST) through the session, to its end. */
    bool concludeEarly(EarlyEnd how)
    {
        struct Ending
        {
            std::optional<juce::String> id;
            bool failed = false;
        };
        // Shared with both callbacks, so a late answer still has somewhere to write after a
        // timeout has returned from this function.
        auto ending = std::make_shared<Ending>();
        auto concluded = [ending](const juce::String& id) { ending->id = id; };
        auto failed = [ending] { ending->failed = true; };
        if (how == EarlyEnd::atTheHalfwayBreak)
            session->concludeNow(true, concluded, failed);
        else
            session->concludeAfterPartOne(concluded, failed);
        // Either callback ends the wait; a reported failure is told apart from no answer at all.
        if (!pumpUntil([ending] { return ending->id.has_value() || ending->failed; }, 20000))
            return fail("the early conclusion did not end");
        if (ending->failed)
            return fail("the early conclusion failed");
        return *ending->id == juce::String(testId) || fail("concluded as " + *ending->id);
    }

    /** The result of the ended test, kept by the session unasked: nothing here requests it. */
    bool resultKeptUnasked()
    {
        // The session is only asked what it holds. Requesting the result here would have it
        // computed on demand and hide that the session had not kept it.
        if (!pumpUntil([this] { return session->resultOf(localTestFile).has_value(); }, 20000))
            return fail("the session kept no result when the test ended early");
        const auto kept = session->resultOf(localTestFile);
        if (kept->thresholds.empty() || kept->clean.empty())
            return fail("the kept result holds no thresholds");
        return true;
    }

    /** Runs the job on a thread of its own while the message loop turns. */
    bool offThread(std::function<void()> job, const juce::String& what)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            job();
            done = true;
        });
        // The message loop has to keep turning, because a plain join would block any part of the
        // job that waits for this thread. The join afterwards also guards the captured references,
        // which must outlive the worker.
        const bool ended = pumpUntil([&done] { return done.load(); }, 120000);
        worker.join();
        return ended || fail(what + " did not end");
    }

    /** The session computes the result when the test ends, unasked; the results screen's request
        then gets the one it kept. */
    bool results()
    {
        // Waiting for the kept result first means the request that follows finds it already there.
        if (!pumpUntil([this] { return session->resultOf(localTestFile).has_value(); }, 120000))
            return fail("the session kept no result when the test ended");
        auto outcome = std::make_shared<std::optional<OfflineResults::Outcome>>();
        session->localResult([outcome](const OfflineResults::Outcome& kept) { *outcome = kept; });
        if (!pumpUntil([outcome] { return outcome->has_value(); }, 20000))
            return fail("the results screen got no result");
        if ((*outcome)->errorKey.isNotEmpty())
            return fail("the results failed: " + (*outcome)->errorKey);
        return true;
    }

    bool personalise()
    {
        // The onboarding's hand-over of a local test to the demonstration: the result the session
        // kept makes the personal preset, whose hearing profile the slots take as it is.
        mainProcessor->setPersonalSoundTestFile(HearingTestModel(*hearingProcessor).store().localTestFilePath());
        // The file is looked up by the path the main processor was given, not by the run's own
        // copy, so a path lost or changed in the hand-over would show up here.
        const auto result = session->resultOf(juce::File(mainProcessor->personalSoundTestFile()));
        if (!result.has_value())
            return fail("the session kept no result for the test's file");
        LocalVeziRozozaGenerator::GenerationResult made;
        if (!offThread([&] { made = LocalVeziRozozaGenerator::generate(*result); }, "the personal preset"))
            return false;
        if (!settleSaves())
            return false;
        if (!made.success)
            return fail("the personal preset failed: " + made.errorMessage);
        const juce::File preset(made.presetPath);
        const auto loaded = PresetService::loadPersonalPreset(preset, *mainProcessor, made.profile);
        if (!loaded.success)
            return fail("the personal preset did not load: " + loaded.errorMessage);
        // Gives the updates that follow the loading of a preset time to arrive before the state is
        // taken.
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
        // Writing the XML back must give the same bytes. This lets stateXml stand for the whole
        // blob, in a form that can be compared line by line.
        juce::AudioProcessor::copyXmlToBinary(*xml, again);
        if (again != blob)
            return fail("the state blob is not the binary form of its XML");
        out.finishedTest = localTestFile.loadFileAsString();
        return true;
    }

    StoredTest& out;
    std::unique_ptr<ONYRLimiterAudioProcessor> mainProcessor;
    // This and the session below are plain pointers into what mainProcessor owns, so they are
    // cleared or replaced whenever it is.
    TessalyProcessor* hearingProcessor = nullptr;
    HearingTestSession* session = nullptr;
    SessionDelays delays;
    Watch watch;
    juce::File localTestFile;
    int testId = 0;
    // Counts across both sittings, as the resume does not reset it.
    int breaks = 0;
};
} // namespace

StoredTest runScriptedTest()
{
    StoredTest out;
    // Declared before the run, so the temporary home still exists while the processor shuts down
    // and its last messages are handled.
    tessaly::test::TempHome home;
    // Points the web service at the machine itself, so the run does not depend on a network.
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    // Stimuli are written at both rates, so the samples are found whichever of the two the
    // processor asks for.
    hearingtest::stimuli::writeMonoSet(44100);
    hearingtest::stimuli::writeMonoSet(48000);
    if (!FactoryPresets::installMissing().ok())
    {
        out.problem = "the factory presets were not installed";
        return out;
    }
    // The cached id is dropped so that the fixed one written below is read from the file; it would
    // otherwise differ between runs and appear in the texts.
    ClientDeviceId::forgetCachedIdForTesting();
    ClientDeviceId::getIdFile().getParentDirectory().createDirectory();
    ClientDeviceId::getIdFile().replaceWithText(R"({"client_device_id": "0f3c5a1e-8b2d-4c6e-9a7f-1d2b3c4e5f60"})");

    {
        // The steps are chained with &&, so the first failure skips the rest. start() is joined to
        // runUntil() by a comma because its own result is not used: the bracket has the value of
        // runUntil().
        Run run(out);
        // The first sitting: the setup, part one, part two up to its second segment, SAVE & EXIT.
        // The second: the rest in a new processor, the results and the personal sound.
        const bool ran = run.makeProcessor() && run.setUp() && (run.session->start(), run.runUntil())
                         && run.startPartTwo() && run.runUntil(42) && run.saveAndExit() && run.resume()
                         && run.runUntil() && run.conclude() && run.results() && run.personalise();
        if (ran && run.breaks != 6)
            run.fail("the run took " + juce::String(run.breaks) + " breaks, not 6");
        // The screen is detached first, then the pointer cleared and the processor destroyed; the
        // last pump handles messages still waiting, while the temporary home is there.
        run.detach();
        run.hearingProcessor = nullptr;
        run.mainProcessor.reset();
        pumpFor(50);
    }
    // The id belonged to the temporary home, so it must not stay cached for whatever runs next in
    // this process.
    ClientDeviceId::forgetCachedIdForTesting();

    for (auto* text : {&out.savedTest, &out.finishedTest, &out.personalPreset, &out.stateXml})
        *text = withPlaceholders(*text, home.home);
    return out;
}

juce::String runEarlyConclusion(EarlyEnd how)
{
    StoredTest out;
    tessaly::test::TempHome home;
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    hearingtest::stimuli::writeMonoSet(44100);
    hearingtest::stimuli::writeMonoSet(48000);
    ClientDeviceId::forgetCachedIdForTesting();
    {
        Run run(out);
        // The halfway break is the second one, so the first is resumed as usual. For the other
        // ending 0 lets part one run to its end.
        const int standAtBreak = how == EarlyEnd::atTheHalfwayBreak ? 2 : 0;
        const bool ran = run.makeProcessor() && run.setUp() && (run.session->start(), run.runUntil(0, standAtBreak));
        // runUntil also gives true when the part ends or the session stops, so reaching the right
        // spot is checked apart from its result.
        if (ran && how == EarlyEnd::atTheHalfwayBreak && !run.session->state().breakStanding)
            run.fail("no halfway break stood");
        if (ran && how == EarlyEnd::afterPartOne && !run.watch.partOneDone)
            run.fail("part one did not end");
        // The value of the chain is dropped on purpose: a step that fails has already written its
        // problem, and that text is what is returned, empty on success.
        if (out.problem.isEmpty())
            (void) (run.concludeEarly(how) && run.resultKeptUnasked() && run.settleSaves());
        run.detach();
        run.hearingProcessor = nullptr;
        run.mainProcessor.reset();
        pumpFor(50);
    }
    ClientDeviceId::forgetCachedIdForTesting();
    return out.problem;
}

juce::String withPlaceholders(const juce::String& text, const juce::File& home)
{
    auto result = text.replace(home.getFullPathName(), "<home>");
    // The instants of the saves and of the drive's seeding.
    for (const char* member : {"\"updatedAt\": \"", "\"seeded_at\": \""})
    {
        // The search restarts for each member name, so the order in which the two appear in the
        // text does not matter.
        int from = 0;
        while ((from = result.indexOf(from, member)) >= 0)
        {
            const int start = from + static_cast<int>(std::strlen(member));
            const int end = result.indexOfChar(start, '"');
            // A value without a closing quote is left as it is, and the search for this member
            // stops there.
            if (end < 0)
                break;
            result = result.replaceSection(start, end - start, "<instant>");
            // Going on from behind the member name keeps the loop moving, as the same name cannot
            // be found twice.
            from = start;
        }
    }
    // The drawn profile id: "anon-" and 32 hexadecimal digits.
    int from = 0;
    while ((from = result.indexOf(from, "anon-")) >= 0)
    {
        const int start = from + 5;
        int end = start;
        // Stops at the first character that is no hexadecimal digit, or at the end of the text.
        while (end < result.length() && juce::CharacterFunctions::getHexDigitValue(result[end]) >= 0)
            ++end;
        // Only a run of exactly 32 digits is replaced; a shorter or longer one after "anon-"
        // stays, so a change in the id's form shows up as a difference.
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
    // Runs to the longer of the two, so extra lines at the end count as a difference; a
    // StringArray gives an empty string for an index past its end.
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return "line " + juce::String(i + 1) + ":\n  expected: " + a[i].substring(0, 400)
                   + "\n  actual:   " + b[i].substring(0, 400);
    // Splitting drops the line ends, so texts that differ in nothing else, such as "\r\n" against
    // "\n", get through the loop and are caught here.
    return expected == actual ? juce::String() : juce::String("the line ends differ");
}

juce::String differences(const juce::String& expected, const juce::String& actual, int maxLines)
{
    const auto a = juce::StringArray::fromLines(expected);
    const auto b = juce::StringArray::fromLines(actual);
    juce::String listed;
    int differing = 0;
    // Lines are compared by their number and not realigned, so one inserted line makes the lines
    // after it differ as well, unless they happen to be equal.
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
    {
        if (i < a.size() && i < b.size() && a[i] == b[i])
            continue;
        // Counting goes on past the limit: with 12 differing lines and a limit of 10, ten are
        // listed and the closing line says 2 more.
        if (++differing > maxLines)
            continue;
        listed << "  line " << (i + 1) << ":\n";
        listed << "    - " << (i < a.size() ? a[i].substring(0, 400) : juce::String("(no line)")) << "\n";
        listed << "    + " << (i < b.size() ? b[i].substring(0, 400) : juce::String("(no line)")) << "\n";
    }
    if (differing > maxLines)
        listed << "  ... and " << (differing - maxLines) << " more differing lines\n";
    if (differing == 0 && expected != actual)
        listed << "  the line ends differ\n";
    return listed;
}
} // namespace sessiontest
