// The session's run: its presentation loop, the answers, the breaks, the saves and the end of each
// part. The loop is driven by events, not by a clock: a window ends when the processor reports that
// it has elapsed, or 150 ms after a Heard press.
//
// One step of the loop (step): the standing break is shown (breakCheck) and the speed read; while
// a break stands or the engine moves on, nothing else happens; a finished part one or a finished
// test ends the run; otherwise the step moves the window's tick on: at its first tick a tone starts
// (or, after a Heard answer, one tick of the 600 ms gap passes), and at the window's last tick it
// is evaluated (heard or not heard) by the level procedure.

#include "services/hearing/engine/HearingTestSession.h"

#include "services/hearing/engine/TestProgressUpload.h"

#include "common/DetachedThread.h"
#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/HearingTestConcludeFlow.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoData.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/engine/TestTwoFrequencies.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr int heardEvaluationDelayMs = 150;
constexpr int gapTicksAfterHeard = 60;
constexpr int noteLimit = 75;
// An answer counts once the output is seen going on after it: this many blocks delivered since,
// looked for this often while they have not come.
constexpr std::int64_t blocksAfterAnswer = 2;
constexpr int outputWaitMs = 10;
constexpr double fallbackSampleRate = 48000.0;
constexpr int firstPartTwoSample = 33;
/** The step code of a test concluded from the end-of-part-one view. */
constexpr int concludedAfterPartOne = 6;

/** Presentation window in seconds per speed index. */
constexpr float windowSecondsForSpeed[] = {3.1f, 2.9f, 2.85f, 2.7f};

/** The part-one segments {first, last, right ear, number}. */
const TestTwoFrequencies::SegmentInfo partOneSegments[] = {
    {1, 9, true, 1}, {10, 16, false, 2}, {17, 24, true, 3}, {25, 32, false, 4}};

std::atomic<double> loopPace{1.0};

/** The FD sample numbers at which part-two segments 2, 3 and 4 start (0: none). */
const std::array<int32_t, 3>& segmentStarts(int frequencySelectionIndex)
{
    const bool valid =
        frequencySelectionIndex >= 0 && frequencySelectionIndex < static_cast<int>(TestTwoData::BREAKPOINTS.size());
    return TestTwoData::BREAKPOINTS[static_cast<size_t>(valid ? frequencySelectionIndex : 0)];
}
} // namespace

// ---- timing ----------------------------------------------------------------------------------------

void HearingTestSession::Timing::setPace(double timesFaster)
{
    loopPace.store(juce::jlimit(1.0, 100.0, timesFaster));
}

double HearingTestSession::Timing::pace() noexcept
{
    return loopPace.load();
}

HearingTestSession::Timing HearingTestSession::Timing::real()
{
    Timing timing;
    const double pace = loopPace.load();
    timing.callAfterDelay = [pace](int ms, std::function<void()> call) {
        juce::Timer::callAfterDelay(juce::jmax(1, juce::roundToInt(ms / pace)), std::move(call));
    };
    timing.nowSeconds = [pace] { return juce::Time::getMillisecondCounterHiRes() / 1000.0 * pace; };
    timing.concludeDelayMs = juce::roundToInt(timing.concludeDelayMs / pace);
    return timing;
}

// ---- the session -------------------------------------------------------------------------------------

std::unique_ptr<HearingTestSession> HearingTestSession::makeFor(TessalyProcessor& processor)
{
    auto* owner = &processor;
    auto engine = std::make_unique<TestTwoEngine>(
        processor.getTree(), [owner](int fdSampleNumber) { owner->queueNoteOn(fdSampleNumber); },
        [owner](int fdSampleNumber) { owner->queueNoteOff(fdSampleNumber); }, &processor.sampler);
    return std::make_unique<HearingTestSession>(processor, std::move(engine));
}

HearingTestSession::HearingTestSession(TessalyProcessor& processorIn, std::unique_ptr<TestTwoEngine> engineIn)
    : processor(processorIn), engine(std::move(engineIn)), store(processorIn.getTree()), setup(processorIn.getTree()),
      test(processorIn.getTree()), timing(Timing::real())
{
    afterDelay = [](int ms, std::function<void()> call) { juce::Timer::callAfterDelay(ms, std::move(call)); };
    answersKept = store.heardEntries().size();
    store.listenToSettings(this);
}

HearingTestSession::~HearingTestSession()
{
    store.stopListeningToSettings(this);
    // The processor that owns the session clears its callbacks itself; what is still posted or
    // delayed finds the session gone.
    alive.end();
}

void HearingTestSession::addListener(Listener* listener)
{
    listeners.add(listener);
}

void HearingTestSession::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void HearingTestSession::notify(Notice notice, Problem problem, const juce::String& text)
{
    Change change;
    change.notice = notice;
    change.problem = problem;
    change.text = text;
    listeners.call([&change](Listener& listener) { listener.sessionChanged(change); });
}

void HearingTestSession::attachScreen(Listener* newScreen, const void* owner, Timing newTiming,
                                      std::function<bool()> shown)
{
    ++loopGeneration;
    if (screen != nullptr)
        removeListener(screen);
    screen = newScreen;
    screenOwner = owner;
    screenShown = std::move(shown);
    timing = std::move(newTiming);
    addListener(newScreen);
    installCompletion(owner);
}

void HearingTestSession::detachScreen(Listener* leaving)
{
    removeListener(leaving);
    if (leaving != screen)
        return;
    ++loopGeneration;
    pausedForLostOutput = false; // a later screen starts as after a pause of the listener's
    const auto* owner = screenOwner;
    screen = nullptr;
    screenOwner = nullptr;
    screenShown = nullptr;
    looping = false;
    if (processor.completionOwner == owner)
    {
        processor.onPresentationComplete = nullptr;
        processor.completionOwner = nullptr;
        resetPresentationControl();
    }
}

void HearingTestSession::installCompletion(const void* owner)
{
    processor.onPresentationComplete = [this, flag = alive.watch()] {
        if (flag.isAlive())
            handleCompletion();
    };
    processor.completionOwner = const_cast<void*>(owner);
}

bool HearingTestSession::presenterShown() const
{
    return screen == nullptr || !screenShown || screenShown();
}

// ---- what the views read -------------------------------------------------------------------------------

HearingTestSession::RunState HearingTestSession::state() const
{
    RunState run;
    run.active = test.active.get();
    run.looping = looping;
    run.everStarted = everStarted;
    run.resuming = test.resuming.get();
    run.breakStanding = test.breakShowing.get();
    run.breakType = test.breakType.get();
    run.concludeOffered = run.breakType == 2 && !test.partTwo.get();
    run.partOneDone = test.partAudioDone.get() && !test.partTwo.get();
    run.finished = test.finished.get() && test.partTwo.get();
    run.toneWindowOpen = toneWindowOpen;
    auto& position = run.position;
    position.fdSampleNumber = test.fdSampleNumber.get();
    position.frequencyHz = test.frequency.get();
    position.rightEar = !test.rightEar.exists() || test.rightEar.get();
    position.levelDb = test.levelDb.get();
    position.maximumOutputDb = test.maximumOutputDb.get();
    position.partTwo = test.partTwo.get();
    position.frequencySelectionIndex = test.frequencySelectionIndex.get();
    return run;
}

int HearingTestSession::windowTicks() const noexcept
{
    return static_cast<int>(presentationWindowSeconds * 1000.0f / 10.0f);
}

int HearingTestSession::stepCodeFor(int fdSampleNumber, bool partTwo) const
{
    return TestStepCode::fromPosition(fdSampleNumber, test.frequencySelectionIndex.get(), partTwo);
}

HearingTestSession::SampleInfo HearingTestSession::sampleInfo(int m) const
{
    const int f = test.frequencySelectionIndex.get();
    const bool partTwo = m > 32;
    const int code = stepCodeFor(m, partTwo);

    int frequency = 0;
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    const auto row = static_cast<size_t>(std::max(f, 0));
    if (row < matrix.size() && !matrix[row].empty())
    {
        const auto& entries = matrix[row];
        const auto k = static_cast<size_t>(std::min(std::max(m, 0), static_cast<int>(entries.size()) - 1));
        frequency =
            std::max(0, TestTwoFrequencies::extractFrequencyFromDisplayName(entries[k].displayName.toStdString()));
    }

    SampleInfo info;
    const int segment = std::max(partTwo ? code - 6 : code - 1, 1);
    info.sampleNum = m;
    info.partTwo = partTwo;
    info.stepCode = code;
    info.segmentIndex = segment;
    // FD 2 is the left ear's 1 kHz baseline inside the right ear's first segment: the engine plays
    // it to the left ear, so its result is a left-ear result.
    info.rightEar = (segment % 2 == 1) && !(!partTwo && m == 2);
    info.frequencyHz = frequency;
    return info;
}

HearingTestSession::Progress HearingTestSession::progress() const
{
    const int n = test.fdSampleNumber.get();
    const int f = test.frequencySelectionIndex.get();
    const bool partTwo = n > 32;
    const int code = stepCodeFor(n, partTwo);
    const int segmentIndex = partTwo ? code - 6 : code - 1;
    const int current = std::max(segmentIndex, 1);

    Progress bars;
    auto& all = bars.allFrequencies;
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    if (f >= 0 && f < static_cast<int>(matrix.size()))
    {
        const auto& row = matrix[static_cast<size_t>(f)];
        const size_t first = partTwo ? 33 : 0;
        const size_t last = partTwo ? row.size() : std::min<size_t>(33, row.size());
        for (size_t k = first; k < last; ++k)
        {
            const int hz = TestTwoFrequencies::extractFrequencyFromDisplayName(row[k].displayName.toStdString());
            if (hz > 0 && std::find(all.begin(), all.end(), hz) == all.end())
                all.push_back(hz);
        }
        std::sort(all.begin(), all.end());
    }

    std::vector<TestTwoFrequencies::SegmentInfo> segments;
    if (partTwo)
        segments = TestTwoFrequencies::getPartTwoSegments(f);
    else
        segments.assign(std::begin(partOneSegments), std::end(partOneSegments));

    const auto frequenciesOf = [&](int number) {
        for (const auto& segment : segments)
            if (segment.segment == number)
                return TestTwoFrequencies::getSegmentFrequenciesFromMatrix(segment, f);
        return std::vector<int>{};
    };

    (current % 2 == 1 ? bars.rightSegment : bars.leftSegment) = frequenciesOf(current);
    for (int k = 1; k < segmentIndex; ++k)
        for (const int hz : frequenciesOf(k))
        {
            auto& done = k % 2 == 1 ? bars.rightDone : bars.leftDone;
            if (std::find(done.begin(), done.end(), hz) == done.end())
                done.push_back(hz);
        }

    bars.leftFill = segmentIndex >= 3 ? 0.5f : 0.0f;
    bars.rightFill = segmentIndex >= 4 ? 1.0f : (segmentIndex == 2 || segmentIndex == 3 ? 0.5f : 0.0f);
    return bars;
}

// ---- shared steps ----------------------------------------------------------------------------------------

void HearingTestSession::resetPresentationControl()
{
    processor.playing.store(false, std::memory_order_release);
    processor.completed.store(false, std::memory_order_release);
    processor.completionNotified.store(false, std::memory_order_release);
    processor.elapsedSamples.store(0, std::memory_order_release);
}

void HearingTestSession::sendNoteOff(int sampleNumber)
{
    processor.queueNoteOff(sampleNumber >= 0 && sampleNumber < noteLimit ? sampleNumber : 0);
}

int HearingTestSession::clampSampleNumber()
{
    int n = test.fdSampleNumber.get();
    const int count = std::max(processor.loadedSampleCount.load(), 1);
    if (n >= count)
    {
        n = count - 1;
        test.fdSampleNumber.announce(n);
    }
    return n;
}

void HearingTestSession::stop()
{
    // What the loop had delayed (a press's evaluation, the gap after it, an answer waiting for the
    // output) belongs to the windows a stop ends: a quick start after it must not meet them.
    ++loopGeneration;
    looping = false;
    resetPresentationControl();
    test.active.setQuietly(false);
    presentationTick = 0;
    pendingGapTicks = 0;
    toneWindowOpen = false;
    waitingForOutput = false;
    answerMark = -1;
    notify(Notice::paused);
}

void HearingTestSession::refreshWindowLength()
{
    if (test.speed.exists())
    {
        const int index = juce::jlimit(0, 3, (int) std::nearbyint(test.speed.normalised() * 3.0f));
        if (index != lastSpeedIndex)
        {
            lastSpeedIndex = index;
            presentationWindowSeconds = windowSecondsForSpeed[index];
        }
    }
}

void HearingTestSession::clearBreakFlags(bool keepType)
{
    test.breakShowing.announce(false);
    if (!keepType)
        test.breakType.announce(0);
    test.transitioning.announce(false);
}

// ---- one step ----------------------------------------------------------------------------------------------

void HearingTestSession::step()
{
    notify(Notice::breakCheck);
    refreshWindowLength();

    if (test.transitioning.get() || test.breakShowing.get())
    {
        presentationTick = 0;
        toneWindowOpen = false;
        notify(Notice::stepped);
        return;
    }
    if (test.partAudioDone.get() && !test.partTwo.get())
    {
        completePartOne();
        return;
    }
    if (test.finished.get() && test.partTwo.get())
    {
        concludeFinished();
        return;
    }

    const int t = presentationTick;
    presentationTick = t + 1;
    if (t == 0)
    {
        notify(Notice::toneDue);
        if (pendingGapTicks > 0)
        {
            --pendingGapTicks;
            presentationTick = 0;
            notify(Notice::stepped);
            return;
        }
        // The output went while the test ran: paused as at a tone it cut, to go on by itself.
        if (outputAvailable && !outputAvailable())
        {
            outputLost();
            return;
        }
        startTone();
    }

    if (t + 1 >= windowTicks())
    {
        // A window whose tone the output did not play to its end is no answer either way.
        if (outputAvailable && !outputAvailable())
        {
            outputLost();
            return;
        }
        // Nor is one whose answer came after the output stopped, before its loss is told: the
        // answer waits until the output is seen going on after it, or its loss leaves it out.
        if (!outputWentOnAfterAnswer())
        {
            waitForOutput();
            return;
        }
        answerMark = -1;
        waitingForOutput = false;
        toneWindowOpen = false;
        if (heardAnswer)
        {
            heardAnswer = false;
            engine->handleClickedHeardInternal();
        }
        else
        {
            engine->handleNotClickedHeardInternal();
        }
        presentationTick = 0;
        keepNewAnswers();
    }
    notify(Notice::stepped);
}

void HearingTestSession::startTone()
{
    const auto loadError = processor.sampleLoadErrorText();
    if (loadError.isNotEmpty() || processor.loadedSampleCount.load() <= 0)
    {
        stop();
        notify(Notice::problem, Problem::stimuliMissing, loadError);
        return;
    }

    const int n = clampSampleNumber();
    if (n >= noteLimit)
    {
        notify(Notice::problem, Problem::invalidNote);
        return;
    }

    const double rate = processor.hostSampleRate.load() > 0.0 ? processor.hostSampleRate.load() : fallbackSampleRate;
    const auto length = std::max<int64_t>(1, static_cast<int64_t>(std::round(rate * presentationWindowSeconds)));
    {
        const juce::SpinLock::ScopedLockType lock(processor.pendingMidiLock);
        processor.pendingMidi.addEvent(juce::MidiMessage::noteOn(1, n, static_cast<juce::uint8>(127)), 0);
        processor.elapsedSamples.store(0, std::memory_order_release);
        processor.stopSamples.store(length, std::memory_order_release);
        processor.completed.store(false, std::memory_order_release);
        processor.completionNotified.store(false, std::memory_order_release);
        processor.playing.store(true, std::memory_order_release);
    }
    processor.watchForCompletion();
    toneWindowOpen = true;
    presentations.fetch_add(1);
}

void HearingTestSession::handleCompletion()
{
    if (!presenterShown())
        return;
    if (!processor.completed.exchange(false))
        return;
    processor.completionNotified.store(false, std::memory_order_release);
    markAnswer(); // the window ran out: its answer is that nothing was pressed
    if (test.active.get())
        endWindow();
}

void HearingTestSession::endWindow()
{
    if (!presenterShown())
        return;
    presentationTick = windowTicks();
    step();
    if (waitingForOutput)
        return; // the answer waits for the output (waitForOutput goes on from here)

    const int gap = pendingGapTicks;
    if (gap <= 0)
    {
        if (test.active.get())
            step();
        return;
    }
    pendingGapTicks = 0;
    timing.callAfterDelay(gap * 10, [this, flag = alive.watch(), generation = loopGeneration] {
        if (flag.isAlive() && generation == loopGeneration && test.active.get())
            step();
    });
}

bool HearingTestSession::heard()
{
    sendNoteOff(clampSampleNumber());
    // Only a press inside an open window answers it; a second press before the evaluation, or a
    // press in the gap before the next tone, would be credited to the wrong presentation.
    if (!test.active.get() || !toneWindowOpen)
        return false;

    heardAnswer = true;
    markAnswer();
    pendingGapTicks = gapTicksAfterHeard;
    presentationTick = windowTicks();
    toneWindowOpen = false;
    resetPresentationControl();
    notify(Notice::answerTaken);
    timing.callAfterDelay(heardEvaluationDelayMs, [this, flag = alive.watch(), generation = loopGeneration] {
        if (flag.isAlive() && generation == loopGeneration && test.active.get())
            endWindow();
    });
    return true;
}

bool HearingTestSession::outputLost()
{
    if (!test.active.get() || !looping || test.transitioning.get() || test.breakShowing.get())
        return false;
    // A window under way, a Heard answer that waits for its evaluation, or an answer that waits
    // for the output to go on, is no answer: stop() closes it, the procedure stays at that tone,
    // and what was delayed for it does nothing.
    if (toneWindowOpen || heardAnswer || waitingForOutput)
        lastCut = presentations.load();
    cutStimuli = {test.frequencySelectionIndex.get(), test.toneType.get()};
    heardAnswer = false;
    stop();
    pausedForLostOutput = true;
    notify(Notice::problem, Problem::outputLost);
    return true;
}

void HearingTestSession::outputBack()
{
    if (!pausedForLostOutput || test.active.get() || (outputAvailable && !outputAvailable()))
        return;
    // A device that closed released the stimuli; the cut tone waits for them (stimuliLoaded).
    if (processor.sampler.hasSamples())
        start();
}

void HearingTestSession::stimuliLoaded()
{
    // The same stimuli again, the device back: the cut tone stands as it was. Others (the
    // listener changed the tone meanwhile) are set up as at any load.
    const bool sameStimuli = cutStimuli == std::pair{test.frequencySelectionIndex.get(), test.toneType.get()};
    if (!pausedForLostOutput || !sameStimuli)
        engine->setupInitialTestState();
    if (pausedForLostOutput && presenterShown() && screen != nullptr)
        outputBack();
}

void HearingTestSession::markAnswer()
{
    answerMark = outputBlocks ? outputBlocks() : -1;
}

bool HearingTestSession::outputWentOnAfterAnswer() const
{
    if (answerMark < 0 || !outputBlocks)
        return true;
    const auto delivered = outputBlocks();
    return delivered < 0 || delivered >= answerMark + blocksAfterAnswer;
}

void HearingTestSession::waitForOutput()
{
    // The window is over: a press now answers nothing, and the evaluation comes with the output.
    toneWindowOpen = false;
    presentationTick = windowTicks();
    waitingForOutput = true;
    notify(Notice::stepped);
    timing.callAfterDelay(outputWaitMs, [this, flag = alive.watch(), generation = loopGeneration] {
        // Still waiting while it looks: a loss it meets leaves the answer out as a waiting one.
        if (flag.isAlive() && generation == loopGeneration && test.active.get() && waitingForOutput)
            endWindow();
    });
}

bool HearingTestSession::pauseWithoutOutput()
{
    if (!outputAvailable || outputAvailable())
        return false;
    stop();
    // A play pressed while the tone a lost output cut waits: that tone still waits, as told.
    notify(Notice::problem, pausedForLostOutput ? Problem::outputLost : Problem::noOutput);
    return true;
}

// ---- start and pause ---------------------------------------------------------------------------------------

void HearingTestSession::start()
{
    const auto loadError = processor.sampleLoadErrorText();
    if (loadError.isNotEmpty() || processor.loadedSampleCount.load() < 1)
    {
        stop();
        notify(Notice::problem, Problem::stimuliMissing, loadError);
        return;
    }
    if (pauseWithoutOutput())
        return;
    // One test, one window: a test another window takes, or one deleted meanwhile, does not go on.
    if (!takeCurrentTest())
    {
        stop();
        return;
    }
    takenTestStarted = true;
    // A tone a lost output cut is presented again as it stood; the listener's own pause sets the
    // stimulus up afresh (its level search begins again).
    const bool cutToneWaits = std::exchange(pausedForLostOutput, false);
    if (!test.resuming.get() && !cutToneWaits)
        engine->setupInitialTestState();
    everStarted = true;

    presentationTick = 0;
    pendingGapTicks = 0;
    toneWindowOpen = false;
    heardAnswer = false;
    waitingForOutput = false;
    answerMark = -1;
    answersKept = store.heardEntries().size();
    test.active.setQuietly(true);
    clearBreakFlags(false);
    if (screen == nullptr)
        installCompletion(this);
    looping = true;
    notify(Notice::started);
    step();
}

void HearingTestSession::pause()
{
    stop();
}

// ---- part one done, the end of the test ------------------------------------------------------------------

void HearingTestSession::completePartOne()
{
    stop();
    notify(Notice::partOneDone);
}

void HearingTestSession::concludeFinished()
{
    stop();
    HearingTestConcludeFlow::run(
        processor, TestStepCode::finished,
        [this, flag = alive.watch()](const juce::String& id) {
            if (!flag.isAlive() || id.isEmpty())
                return;
            computeResultOfEndedTest();
            letTestGo(); // finished: nobody takes it any more
            if (presenterShown())
                notify(Notice::concluded, Problem::none, id);
        },
        [this, flag = alive.watch()] {
            if (!flag.isAlive())
                return;
            if (takenTestGone())
                lookForDeletedTest();
            else
                notify(Notice::problem, Problem::concludeFailed);
        },
        timing.concludeDelayMs);
}

void HearingTestSession::keepNewAnswers()
{
    // A local test's file takes each answer as it comes, under the position's step code (the code
    // names only a segment's start: a resume takes the segment again from its first tone, and the
    // newest answer of a tone is the one that counts).
    const auto count = store.heardEntries().size();
    if (count == answersKept)
        return;
    answersKept = count;
    engine->keepLocalProgress(stepCodeFor(test.fdSampleNumber.get(), test.partTwo.get()));
}

// ---- the break's answers, saving ---------------------------------------------------------------------------

void HearingTestSession::resumeFromBreak()
{
    const auto run = state();
    engine->saveTestProgress(
        stepCodeFor(run.position.fdSampleNumber, run.position.partTwo), [this, flag = alive.watch()](bool saved) {
            if (!flag.isAlive() || saved)
                return;
            if (takenTestGone())
                lookForDeletedTest();
            else
                notify(Notice::problem, progressKeptUnsent() ? Problem::saveKept : Problem::saveFailed);
        });
    clearBreakFlags(false);
    notify(Notice::breakCleared);
    presentationTick = 0;
    step();
}

bool HearingTestSession::progressKeptUnsent() const
{
    return TestProgressUpload::keptUnsent(store.testId());
}

bool HearingTestSession::progressKeptHere() const
{
    return TestProgressUpload::keptHere(store.testId());
}

int HearingTestSession::progressTestId() const
{
    return store.testId();
}

void HearingTestSession::saveAndExit(std::function<void(bool)> done)
{
    sendNoteOff(clampSampleNumber());
    stop();
    const auto run = state();
    engine->saveTestProgress(stepCodeFor(run.position.fdSampleNumber, run.position.partTwo), std::move(done));
}

void HearingTestSession::saveAndExitFromBreak(std::function<void(bool)> done)
{
    const auto before = state();
    const int stepCode = stepCodeFor(before.position.fdSampleNumber, before.position.partTwo);
    sendNoteOff(clampSampleNumber());
    stop();
    clearBreakFlags(true);
    notify(Notice::breakCleared);
    engine->saveTestProgress(stepCode, std::move(done));
}

void HearingTestSession::concludeNow(bool handedOver, std::function<void(const juce::String&)> onConcluded,
                                     std::function<void()> onFailed)
{
    const int count = std::max(processor.loadedSampleCount.load(), 1);
    sendNoteOff(std::min(state().position.fdSampleNumber, count - 1));
    HearingTestConcludeFlow::run(
        processor, TestStepCode::partOneSegment3,
        [this, flag = alive.watch(), handedOver, onConcluded, onFailed](const juce::String& id) {
            if (!flag.isAlive())
                return;
            if (id.isNotEmpty())
            {
                computeResultOfEndedTest();
                letTestGo();
            }
            if (id.isEmpty() || !handedOver)
            {
                if (onFailed)
                    onFailed();
                return;
            }
            stop();
            clearBreakFlags(false);
            notify(Notice::breakCleared);
            if (onConcluded)
                onConcluded(id);
        },
        [flag = alive.watch(), onFailed] {
            if (flag.isAlive() && onFailed)
                onFailed();
        },
        timing.concludeDelayMs);
}

void HearingTestSession::concludeAfterPartOne(std::function<void(const juce::String&)> onConcluded,
                                              std::function<void()> onFailed)
{
    HearingTestConcludeFlow::run(
        processor, concludedAfterPartOne,
        [this, flag = alive.watch(), onConcluded](const juce::String& id) {
            if (!flag.isAlive())
                return;
            if (id.isNotEmpty())
            {
                computeResultOfEndedTest();
                letTestGo();
            }
            if (onConcluded)
                onConcluded(id);
        },
        [this, flag = alive.watch(), onFailed] {
            if (!flag.isAlive())
                return;
            if (takenTestGone())
                lookForDeletedTest(); // its own box says so, where the view lets its choice go
            if (onFailed)
                onFailed();
        });
}

void HearingTestSession::startPartTwo(int choice)
{
    const int toneType = juce::roundToInt(test.toneType.normalised() * 3.0f);
    const int calibrationType = juce::roundToInt(test.calibrationType.normalised());
    test.frequencySelectionIndex.announce(frequencySelectionIndex(choice, toneType, calibrationType));
    test.calibrationLoaded.setQuietly(true);

    const int f = static_cast<int>(test.frequencySelectionIndex.normalised() * 27.0f);
    const int pulsed = (f >= 7 && f <= 13) || (f >= 21 && f <= 27) ? 1 : 0;
    const int noise = toneType == 2 || toneType == 3 ? 1 : 0;
    test.toneType.announce(pulsed + 2 * noise);
    test.calibrationType.announce(f > 13 ? 1 : 0);

    for (const auto& [flag, on] : {std::pair{&test.audioLoaded, false},
                                   {&test.triggerTooLow, true},
                                   {&test.triggerTooHigh, true},
                                   {&test.partAudioDone, false},
                                   {&test.breakShowing, false},
                                   {&test.partTwo, true},
                                   {&test.finished, false}})
        flag->setQuietly(on);
    test.startingFdSampleNumber.announce(firstPartTwoSample);
    test.fdSampleNumber.announce(firstPartTwoSample);
    engine->setupInitialTestState();
}

int HearingTestSession::frequencySelectionIndex(int choice, int toneType, int calibrationType) noexcept
{
    const bool pulsed = toneType == 1 || toneType == 3;
    return choice + (pulsed ? 7 : 0) + (calibrationType == 1 ? 14 : 0);
}

void HearingTestSession::setUpStartPosition()
{
    engine->setupInitialTestState();
}

void HearingTestSession::audition(int frequencyHz, bool rightEar, float levelDb)
{
    const juce::String earWord = rightEar ? "Right" : "Left";
    const int count = processor.loadedSampleCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (processor.sampler.getSampleFrequency(i) != frequencyHz
            || !processor.sampler.getSampleDisplayName(i).contains(earWord))
            continue;

        const float maximumOutput = store.installedMaximumOutput(frequencyHz).value_or(100.0f);
        test.levelDb.announce(levelDb);
        test.maximumOutputDb.announce(maximumOutput);
        // No window starts: nothing is evaluated after an audition.
        processor.queueNoteOn(i);
        return;
    }
}

void HearingTestSession::dropPreservedSelection()
{
    store.dropPreservedSelection();
}

std::optional<float> HearingTestSession::installedMaximumOutput(int frequencyHz) const
{
    return store.installedMaximumOutput(frequencyHz);
}

juce::String HearingTestSession::chosenDeviceName() const
{
    return store.chosenDeviceName();
}

void HearingTestSession::chooseTest(int testId)
{
    store.chooseTest(testId);
}

void HearingTestSession::showResultsOfLocalTestFile(const juce::File& localTestFile)
{
    store.pointAtLocalTestFile(localTestFile);
}

juce::String HearingTestSession::localTestFilePath() const
{
    return store.localTestFilePath();
}

juce::String HearingTestSession::lastTestId() const
{
    return store.lastTestId();
}

void HearingTestSession::publishSavedTestList(const juce::String& json, int count, juce::int64 loadedAtMs)
{
    store.setSavedTestList(json, count, loadedAtMs);
}

void HearingTestSession::setCloudSyncMode(bool on)
{
    store.setCloudSyncMode(on);
}

void HearingTestSession::chooseAuditionEar(bool rightEar)
{
    test.rightEar.announce(rightEar);
}

bool HearingTestSession::auditionEar() const
{
    return test.rightEar.get();
}

// ---- the settings ------------------------------------------------------------------------------------------

void HearingTestSession::addSettingsListener(SettingsListener* listener)
{
    settingsListeners.add(listener);
}

void HearingTestSession::removeSettingsListener(SettingsListener* listener)
{
    settingsListeners.remove(listener);
}

void HearingTestSession::parameterChanged(const juce::String& parameterId, float)
{
    if (const auto which = HearingTestStore::settingNamedBy(parameterId))
        settingsListeners.call([which](SettingsListener& listener) { listener.testSettingChanged(*which); });
    else if (HearingTestStore::namesFrequencySelection(parameterId))
        settingsListeners.call([](SettingsListener& listener) { listener.frequencySelectionChanged(); });
}

int HearingTestSession::setting(TestSetting which) const
{
    const int last = lastIndexOf(which);
    return juce::jlimit(0, last, juce::roundToInt(test.of(which).normalised() * static_cast<float>(last)));
}

void HearingTestSession::chooseSetting(TestSetting which, int index)
{
    test.of(which).announceNormalised(static_cast<float>(index) / static_cast<float>(lastIndexOf(which)));
}

int HearingTestSession::frequencySelectionFor(int toneType, int calibration, int currentIndex) noexcept
{
    return (toneType == 1 || toneType == 3 ? 7 : 0) + (calibration == 1 ? 14 : 0) + currentIndex % 7;
}

void HearingTestSession::followSettingsWithFrequencySelection()
{
    if (store.hasPreservedSelection())
        return;
    const int current = static_cast<int>(test.frequencySelectionIndex.normalised() * 27.0f);
    const int row = frequencySelectionFor(setting(TestSetting::toneType), setting(TestSetting::calibration), current);
    test.frequencySelectionIndex.announceNormalised(static_cast<float>(row) / 27.0f);
}

// ---- leaving the test, starting afresh ---------------------------------------------------------------------

void HearingTestSession::leave()
{
    test.active.announce(false);
}

void HearingTestSession::clearForNewSetup()
{
    letTestGo();
    pausedForLostOutput = false;
    processor.purgeSensitiveState();
    for (auto* parameter : processor.getParameters())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}

void HearingTestSession::clearAfterReturnHome(std::function<bool()> stillWanted)
{
    silenceServiceResumes();
    clearForNewSetup();
    AnonymousTestMode::setScopedAnonymousTestActive(processor.getTree(), false);
    processor.releaseResources();
    if (processor.getSampleRate() > 0.0)
        processor.prepareToPlay(processor.getSampleRate(), processor.getBlockSize());

    // Moved one row and back, so that whoever follows the selection (the stimulus loading) hears of
    // it although it ends where it was.
    const float selectionDefault = test.frequencySelectionIndex.defaultNormalised();
    test.frequencySelectionIndex.announceNormalised(selectionDefault + 1.0f / 27.0f);
    test.frequencySelectionIndex.announceNormalised(selectionDefault);

    afterDelay(50, [this, flag = alive.watch(), stillWanted = std::move(stillWanted)] {
        if (!flag.isAlive() || (stillWanted && !stillWanted()))
            return;
        test.startingFdSampleNumber.announce(1);
        test.fdSampleNumber.announce(1);
    });
}

// ---- the result ----------------------------------------------------------------------------------------------

namespace
{
/** The file a computation read and wrote, as it left it: when it is there still as it was, its
    result stands. */
struct FileStamp
{
    juce::Time modified;
    juce::int64 size = -1;
};

FileStamp stampOf(const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    if (!file.existsAsFile())
        return {};
    return {file.getLastModificationTime(), file.getSize()};
}
} // namespace

void HearingTestSession::computeResultOfEndedTest()
{
    if (AnonymousTestMode::isLocalTest(processor.getTree().state))
        computeResult(store.localTestFilePath());
}

void HearingTestSession::localResult(std::function<void(const OfflineResults::Outcome&)> done)
{
    const auto path = store.localTestFilePath();
    if (keptOutcome.has_value() && keptOutcome->path == path && keptOutcome->size >= 0)
    {
        const auto now = stampOf(path);
        if (now.size == keptOutcome->size && now.modified == keptOutcome->modified)
        {
            // Handed over as a fresh computation would be: later, on the message thread.
            juce::MessageManager::callAsync(
                [flag = alive.watch(), done = std::move(done), outcome = keptOutcome->outcome] {
                    if (flag.isAlive() && done)
                        done(outcome);
                });
            return;
        }
    }
    if (done)
        waitingForResult.push_back(std::move(done));
    computeResult(path);
}

void HearingTestSession::computeResult(const juce::String& path)
{
    if (computing && computingPath == path)
        return;
    computing = true;
    computingPath = path;
    const int generation = ++computeGeneration;
    const bool launched = DetachedThread::launch([this, flag = alive.watch(), path, generation] {
        auto outcome = std::make_shared<OfflineResults::Outcome>(OfflineResults::compute(path));
        const auto stamp = stampOf(path);
        juce::MessageManager::callAsync([this, flag, generation, outcome, stamp] {
            if (flag.isAlive())
                resultComputed(generation, *outcome, stamp.modified, stamp.size);
        });
    });
    if (!launched)
        computing = false; // the next request tries again
}

void HearingTestSession::resultComputed(int generation, const OfflineResults::Outcome& outcome, juce::Time modified,
                                        juce::int64 size)
{
    if (generation != computeGeneration)
        return; // a newer computation answers those who wait
    computing = false;
    keepResult(outcome);
    if (outcome.errorKey.isEmpty())
        keptOutcome = KeptOutcome{outcome, computingPath, modified, size};
    else
        keptOutcome.reset();
    auto waiting = std::exchange(waitingForResult, {});
    for (auto& done : waiting)
        done(outcome);
}

void HearingTestSession::keepResult(const OfflineResults::Outcome& outcome)
{
    if (outcome.errorKey.isNotEmpty())
        return;
    store.setResults(outcome.resultsCleanJson, outcome.resultsDbhlJson);
    keptResult = outcome.result;
}

std::optional<HearingTestResult> HearingTestSession::resultOf(const juce::File& testFile) const
{
    if (keptResult.has_value() && testFile != juce::File() && keptResult->testFile == testFile)
        return keptResult;
    return std::nullopt;
}

// ---- restarts ------------------------------------------------------------------------------------------------

bool HearingTestSession::offersPriorAndCheckpoint(int fdSampleNumber, bool partTwo, int frequencySelectionIndex)
{
    if (!partTwo)
        return fdSampleNumber != 1 && fdSampleNumber != 10 && fdSampleNumber != 17 && fdSampleNumber != 25;
    if (fdSampleNumber == firstPartTwoSample)
        return false;
    for (const int start : segmentStarts(frequencySelectionIndex))
        if (start > 0 && fdSampleNumber == start)
            return false;
    return true;
}

HearingTestSession::RestartTarget HearingTestSession::checkpointTarget(int fdSampleNumber, bool partTwo,
                                                                       int frequencySelectionIndex)
{
    if (!partTwo)
    {
        switch (TestStepCode::fromPosition(fdSampleNumber, frequencySelectionIndex, false))
        {
            case TestStepCode::partOneSegment2: return {10, false};
            case TestStepCode::partOneSegment3: return {17, true};
            case TestStepCode::partOneSegment4:
            case TestStepCode::partOneDone: return {fdSampleNumber >= 32 ? 32 : 25, false};
            default: return {1, true};
        }
    }
    const auto& starts = segmentStarts(frequencySelectionIndex);
    for (int k = 2; k >= 0; --k)
        if (starts[(size_t) k] > 0 && fdSampleNumber >= starts[(size_t) k])
            return {starts[(size_t) k], k == 1};
    return {firstPartTwoSample, true};
}

HearingTestSession::RestartOffer HearingTestSession::restartOffer() const
{
    const auto run = state();
    const auto& position = run.position;
    RestartOffer offer;
    offer.stepCode = stepCodeFor(position.fdSampleNumber, position.partTwo);
    offer.partTwo = position.partTwo;
    offer.canGoPrior = offer.canRestartCheckpoint =
        offersPriorAndCheckpoint(position.fdSampleNumber, position.partTwo, position.frequencySelectionIndex);
    offer.currentHz = position.frequencyHz;
    offer.currentRightEar = position.rightEar;
    offer.hasExistingResult = store.newestHeard(offer.currentHz, offer.currentRightEar).has_value();

    if (position.fdSampleNumber >= 2)
        if (const auto prior = sampleInfo(position.fdSampleNumber - 1); prior.frequencyHz > 0)
        {
            offer.priorHz = prior.frequencyHz;
            offer.priorRightEar = prior.rightEar;
            if (const auto entry = store.newestHeard(offer.priorHz, offer.priorRightEar))
            {
                offer.priorDb = static_cast<float>(entry->heardDb);
                offer.priorNotHeard = entry->notHeard();
            }
        }
    return offer;
}

bool HearingTestSession::restart(Restart which)
{
    const auto run = state();
    switch (which)
    {
        case Restart::current:
            engine->removeHeardDataForFrequencyEar(run.position.frequencyHz, run.position.rightEar);
            engine->onCurrentFDSampleNumChanged();
            break;
        case Restart::prior:
        {
            const int fd = run.position.fdSampleNumber;
            if (fd < 2)
                return false;
            const auto prior = sampleInfo(fd - 1);
            test.fdSampleNumber.announce(fd - 1);
            test.rightEar.announce(prior.rightEar);
            engine->removeHeardDataForFrequencyEar(prior.frequencyHz, prior.rightEar);
            engine->onCurrentFDSampleNumChanged();
            break;
        }
        case Restart::checkpoint:
        {
            const auto target = checkpointTarget(run.position.fdSampleNumber, run.position.partTwo,
                                                 run.position.frequencySelectionIndex);
            test.fdSampleNumber.announce(target.fdSampleNumber);
            test.rightEar.announce(target.rightEar);
            engine->setupInitialTestState();
            break;
        }
    }
    pausedForLostOutput = false; // the listener took the position back: no cut tone waits any more
    answersKept = store.heardEntries().size();
    test.active.announce(false);
    return true;
}

// ---- previews --------------------------------------------------------------------------------------------------

void HearingTestSession::showPosition(int fdSampleNumber, float levelDb)
{
    test.partTwo.announce(false);
    test.frequencySelectionIndex.announce(0);
    test.fdSampleNumber.announce(fdSampleNumber);
    engine->onCurrentFDSampleNumChanged();
    // The picture needs no stimuli on disk: the position's frequency and ear come from the matrix.
    const auto label = Sounds::buildFDSampleDataMatrix()[0][static_cast<size_t>(fdSampleNumber)].displayName;
    test.frequency.announce(juce::jmax(0, TestTwoFrequencies::extractFrequencyFromDisplayName(label.toStdString())));
    test.rightEar.announce(label.contains("Right"));
    test.levelDb.announce(levelDb);
    test.active.setQuietly(false);
}

void HearingTestSession::showStandingBreak(int type)
{
    test.breakType.announce(type);
    test.breakShowing.announce(true);
}

void HearingTestSession::showNoOutput()
{
    notify(Notice::problem, Problem::noOutput);
}
