// Adaptive drive on the processor's side: the weighted lane score, the replay of captured
// frames by the capture worker, and the commit into "drive". Also the migration hooks.

#include "processor/AdaptiveEvalCaptureWorker.h"
#include "processor/migration/MigrationContext.h"
#include "tests/processor/state/StateTestSupport.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace statetest;

namespace
{

// The weight of 3 counts as 2, so the score is (8 + 2 + 6 + 8 + 10) / 6 = 5.67. Unclamped it would
// be 38 / 7 = 5.43, so the two readings can't be confused. The all-zero weights guard the division
// by the weight sum.
TEST(AdaptiveLaneScore, WeightsAreClampedAndAZeroSumGivesZero)
{
    const float values[5] = {4.0f, 2.0f, 6.0f, 8.0f, 10.0f};
    const float zero[5] = {0, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(AdaptiveEvalDerivationCalculator::weightedScore(values, zero), 0.0f);
    const float weights[5] = {3, 1, 1, 1, 1};
    EXPECT_FLOAT_EQ(AdaptiveEvalDerivationCalculator::weightedScore(values, weights), (2 * 4 + 2 + 6 + 8 + 10) / 6.0f);
}

TEST(AdaptiveEvalDerivation, AnEmptyListDerivesNothing)
{
    const auto d = AdaptiveEvalDerivationCalculator::derive({}, AdaptiveEvalCaptureRole::laneTwoRamp,
                                                            AdaptiveEvalReplayLane::rms, {}, 48000.0);
    EXPECT_FALSE(d.evaluated);
    EXPECT_FALSE(d.reachedHold);
    EXPECT_EQ(d.driveDb, 0.0f);
    EXPECT_EQ(d.timeStamp, 0.0);
}

TEST(AdaptiveEvalDerivation, AReplayRunsWithTheFramesSettingsAndStopsAtTheHold)
{
    // Lane A and lane B frames in turn, captured at 50 ms a step with a 1 s baseline (20 steps),
    // 0.5 dB a ramp step and 2 dB at most: the drive holds after 4 ramp steps.
    std::vector<AdaptiveEvalCaptureFrame> frames(100);
    for (int i = 0; i < 100; ++i)
    {
        auto& f = frames[static_cast<size_t>(i)];
        // Even indices carry role 1 (lane A) and odd ones role 2 (lane B). The n-th lane A frame
        // therefore has clock 1000 + 2(n - 1) and the n-th lane B frame 1000 + 2n - 1; the
        // expected time stamps below rest on this.
        f.role = static_cast<uint8_t>(i % 2 == 0 ? 1 : 2);
        f.captureClock = 1000 + i;
        f.rmsInputDb = f.rmsOutputDb = -20.0f;
        f.momentaryInput = f.momentaryOutput = -99.0f; // invalid: the momentary replay never advances
        f.drivenPeak = 0.5f;
        f.evalIntervalMs = 50.0f;
        f.baselineMs = 1000.0f;
        // 10 dB per second over a 50 ms step gives 0.5 dB a step, so the 2 dB maximum is reached
        // on the fourth ramp step.
        f.rampRateDbSec = 10.0f;
        f.maxDriveDb = 2.0f;
        f.peakThreshold = 1.0f;
        f.engagementEvals = 3;
        f.engagementDb = 0.1f;
    }
    // Settings travel with each frame. They are the same in all 100 here, so taking them from the
    // last one is as good as from any other.
    const auto config = AdaptiveEvalDerivationCalculator::configOf(frames.back());
    using Role = AdaptiveEvalCaptureRole;
    struct Case
    {
        Role role;
        AdaptiveEvalReplayLane lane;
        bool reachedHold;
        // Clock of the frame on which the replay held, or of the role's last frame if it never
        // did; 0 when the list has no frame of that role.
        double timeStamp;
        float driveDb;
    };
    // Lane A spends 20 frames on the baseline and 4 on the ramp, so it holds on its 24th frame,
    // index 2 * 23 = 46. Lane B ramps from its first frame and holds on its 4th, index 2 * 3 + 1 =
    // 7. The loudness replay runs through to lane A's last frame, index 98, with no drive gained.
    // No frame has the third role, so that case keeps the values of an empty list.
    const Case cases[] = {
        {Role::laneOneAnalysis, AdaptiveEvalReplayLane::rms, true, 1000 + 46, 2.0f}, // the 24th lane A frame
        {Role::laneTwoRamp, AdaptiveEvalReplayLane::rms, true, 1000 + 7, 2.0f},      // no baseline: the 4th
        {Role::laneOneAnalysis, AdaptiveEvalReplayLane::loudness, false, 1000 + 98, 0.0f},
        {Role::laneThreeAnalysis, AdaptiveEvalReplayLane::rms, false, 0.0, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Puts role and lane into one number, role times ten plus lane, so a failure names the
        // case that broke.
        SCOPED_TRACE(static_cast<int>(c.role) * 10 + static_cast<int>(c.lane));
        const auto d = AdaptiveEvalDerivationCalculator::derive(frames, c.role, c.lane, config, 48000.0);
        EXPECT_EQ(d.evaluated, c.role != Role::laneThreeAnalysis);
        EXPECT_EQ(d.reachedHold, c.reachedHold);
        EXPECT_EQ(d.timeStamp, c.timeStamp);
        EXPECT_FLOAT_EQ(d.driveDb, c.driveDb);
        EXPECT_EQ(d.phase, c.reachedHold ? 2 : (c.role == Role::laneTwoRamp ? 1 : 0));
    }
}

class CaptureWorkerTest : public ::testing::Test
{
protected:
    // Member order matters: the worker is built last because its sources point at the lane, and it
    // is destroyed first, while the lane and the epoch it reads still exist.
    juce::ScopedJuceInitialiser_GUI juce;
    OnyrLimiterShadowProcessor lane;
    int64_t epoch = 0;
    AdaptiveEvalCaptureWorker worker{makeSources()};

    AdaptiveEvalCaptureWorker::Sources makeSources()
    {
        AdaptiveEvalCaptureWorker::Sources s;
        s.lanes = {&lane, nullptr, nullptr};
        // Reads the member at call time, so a test can set the epoch after the worker has been
        // built.
        s.committedEpoch = [this] { return epoch; };
        s.analysisActive = [] { return false; };
        s.captureEffectiveSnapshot = [](MultibandParameterSnapshot&) {};
        s.sampleRate = [] { return 48000.0; };
        return s;
    }

    // Fills a slot the way a lane hands one over: frames first, then the count, and the flag last,
    // since the flag is what offers the slot to the worker. In these tests 2 means ready, 1 being
    // written and 0 free.
    void fillSlot(size_t slot, int count, uint8_t role)
    {
        for (int i = 0; i < count; ++i)
        {
            auto& f = lane.captureSlots[slot].frames[i];
            f = {};
            f.role = role;
            f.captureClock = 1000 + i;
            f.rmsInputDb = -20.0f;
            // The output level climbs 0.5 dB a frame over a steady input, so frame 5 sits at -17.5
            // dB. Clocks start again at 1000 in every slot.
            f.rmsOutputDb = -20.0f + 0.5f * static_cast<float>(i);
            f.evalIntervalMs = 50.0f;
        }
        lane.captureSlots[slot].frameCount.store(static_cast<uint32_t>(count));
        lane.captureFlags[slot].store(2);
    }
};

TEST(CaptureWorker, AStopEndsTheWaitBetweenPassesAtOnce)
{
    // A processor going (an editor or a plug-in closed) stopped the worker and then waited out its
    // 50 ms between passes. The time from the last pass to the stop's end is judged against that
    // wait: a sleep of 50 ms never ends sooner, a wait the stop ends does in all but the slowest
    // wake-ups, so one early end of five is asked for.
    using Clock = std::chrono::steady_clock;
    int early = 0;
    for (int round = 0; round < 5; ++round)
    {
        // Written on the worker's thread and read here, hence atomic. Both are declared before the
        // worker so that they outlive it.
        std::atomic<int> passes{0};
        std::atomic<Clock::rep> lastPass{0};
        AdaptiveEvalCaptureWorker::Sources sources;
        sources.analysisActive = [&] {
            // The time is stored before the count goes up, so once the loop below sees a pass, a
            // valid time is there as well.
            lastPass.store(Clock::now().time_since_epoch().count());
            ++passes;
            return false;
        };
        AdaptiveEvalCaptureWorker worker(sources);
        worker.start();
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (passes.load() == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(passes.load(), 0) << "the worker never made a pass";
        // Gives the worker time to finish its pass and enter the wait, which is the state the stop
        // has to interrupt.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        worker.stop();
        const auto sinceLastPass = Clock::now() - Clock::time_point(Clock::duration(lastPass.load()));
        // A stop that cuts the wait short ends some 5 ms after the last pass and counts; one that
        // sits out the full 50 ms lands above 45 and doesn't.
        early += sinceLastPass < std::chrono::milliseconds(45) ? 1 : 0;
    }
    EXPECT_GT(early, 0) << "every stop waited out the worker's 50 ms between passes";
}

TEST_F(CaptureWorkerTest, ReadySlotsAreCollectedInOrderAndFreed)
{
    fillSlot(0, 3, 1);
    fillSlot(2, 5, 1);
    lane.captureFlags[1].store(1); // being written by the lane: left alone
    worker.runOnePass();
    // Three frames from slot 0 and five from slot 2; slot 1 adds none.
    EXPECT_EQ(worker.frames().size(), 8u);
    EXPECT_EQ(lane.captureFlags[0].load(), 0);
    EXPECT_EQ(lane.captureFlags[1].load(), 1);
    EXPECT_EQ(lane.captureFlags[2].load(), 0);
}

TEST_F(CaptureWorkerTest, WithoutACommittedCycleARederiveIsDropped)
{
    fillSlot(0, 4, 1);
    // The epoch is still 0, which stands for no committed cycle. The request must be cleared all
    // the same, or it would stay pending for later passes.
    worker.rederiveRequested.store(true);
    worker.runOnePass();
    EXPECT_FALSE(worker.rederiveRequested.load());
    EXPECT_FALSE(worker.resultReady.load());
}

TEST_F(CaptureWorkerTest, LaneAFramesOnlyPublishTheLaneARmsReplay)
{
    fillSlot(0, 6, 1);
    // Any epoch other than 0 lets the rederive go ahead.
    epoch = 7;
    worker.rederiveRequested.store(true);
    worker.runOnePass();
    ASSERT_TRUE(worker.resultReady.load());
    EXPECT_EQ(worker.derivationStatus.load(), 3);
    EXPECT_EQ(worker.capturedFrameCount.load(), 6);
    AdaptiveEvalCaptureConfig config = AdaptiveEvalDerivationCalculator::configOf(worker.frames().back());
    config.targetPercent = 1.0f;
    // The expected score is computed from the worker's own frames instead of being written as a
    // number, so the test pins which role and lane are published, not the replay's arithmetic.
    const auto expected = AdaptiveEvalDerivationCalculator::derive(
        worker.frames(), AdaptiveEvalCaptureRole::laneOneAnalysis, AdaptiveEvalReplayLane::rms, config, 48000.0);
    EXPECT_FLOAT_EQ(worker.derivedScoreDb.load(), expected.driveDb);
}

TEST_F(CaptureWorkerTest, ACaptureResetDiscardsReadySlotsUncopied)
{
    fillSlot(1, 4, 2);
    worker.captureResetRequested.store(true);
    worker.runOnePass();
    EXPECT_TRUE(worker.frames().empty());
    EXPECT_EQ(lane.captureFlags[1].load(), 0);
    // The count is zeroed along with the flag, so no stale frames are left announced in the freed
    // slot.
    EXPECT_EQ(lane.captureSlots[1].frameCount.load(), 0u);
}

class AdaptiveCommit : public ProcessorFixture
{};

TEST_F(AdaptiveCommit, FoldsTheAdaptiveDriveIntoDriveAndRequestsOneRow)
{
    auto* drive = dynamic_cast<juce::RangedAudioParameter*>(processor->getMainTree().getParameter("drive"));
    ASSERT_NE(drive, nullptr);
    drive->setValueNotifyingHost(drive->convertTo0to1(15.0f));
    processor->adaptiveDriveDb.store(8.0f);
    ASSERT_TRUE(processor->commitAdaptiveDriveToDriveParameter());
    // 15 + 8 would be 23 dB; the parameter ends at 20, and the adaptive part is cleared in full,
    // with no 3 dB carried over.
    EXPECT_NEAR(drive->convertFrom0to1(drive->getValue()), 20.0f, 1.0e-3f);
    EXPECT_EQ(processor->adaptiveDriveDb.load(), 0.0f);
    EXPECT_TRUE(processor->meteringResetRequested.load());
    pumpMessages();
    EXPECT_EQ(processor->getProductStateHistory().rows.back().label, "Commit adaptive drive");

    // Nothing to add: no row and no parameter change, but the members are still cleared.
    const auto rows = processor->getProductStateHistory().rows.size();
    // A negative adaptive drive isn't subtracted: drive stays at 20 rather than falling to 17, and
    // the call still reports success.
    processor->adaptiveDriveDb.store(-3.0f);
    processor->committedEpoch.store(5);
    ASSERT_TRUE(processor->commitAdaptiveDriveToDriveParameter());
    pumpMessages();
    EXPECT_EQ(processor->getProductStateHistory().rows.size(), rows);
    EXPECT_NEAR(drive->convertFrom0to1(drive->getValue()), 20.0f, 1.0e-3f);
    EXPECT_EQ(processor->adaptiveDriveDb.load(), 0.0f);
    EXPECT_EQ(processor->committedEpoch.load(), 0);
}

TEST_F(AdaptiveCommit, RefusesOffTheMessageThread)
{
    // Starts as true so that only a refusal actually returned by the call can pass; the join makes
    // the read below free of a race.
    bool result = true;
    std::thread other([&] { result = processor->commitAdaptiveDriveToDriveParameter(); });
    other.join();
    EXPECT_FALSE(result);
}

class MigrationHooks : public ProcessorFixture
{};

TEST_F(MigrationHooks, AnswerFromTheMainTree)
{
    Migration::Context context;
    processor->fillMigrationContext(context);
    EXPECT_EQ(context.product, "Tessaly");
    EXPECT_TRUE(context.desktop);

    auto& state = processor->getMainTree().state;
    state.setProperty("cloud_sync_mode", false, nullptr);
    // Counted rather than flagged, so that a callback answered twice would show.
    int answers = 0;
    bool succeeded = false;
    context.runSync([&](bool ok) {
        ++answers;
        succeeded = ok;
    });
    EXPECT_EQ(answers, 0); // posted to the message thread
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return answers > 0; }));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(succeeded);
    state.setProperty("cloud_sync_mode", true, nullptr);
    context.runSync([&](bool ok) {
        ++answers;
        succeeded = ok;
    });
    // The signed-out sync answers from a pool job, so its answer may take a while under load.
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return answers > 1; }));
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(succeeded); // signed out: the sync cannot run
    // With cloud sync off an empty callback is dropped.
    state.setProperty("cloud_sync_mode", false, nullptr);
    context.requestSync();
    pumpMessages();
    EXPECT_EQ(answers, 2);

    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("preset_dir_" + juce::Uuid().toString());
    folder.createDirectory();
    state.setProperty("currentPresetFilePath", folder.getFullPathName(), nullptr);
    // The path names a folder here, so there is no preset to read and the answer is empty.
    EXPECT_EQ(context.activePresetUuid(), "");
    const auto file = folder.getChildFile("p.xml");
    file.replaceWithText("<QUOZ_FULL_PRESET preset_uuid=\"abc-1\"/>");
    state.setProperty("currentPresetFilePath", file.getFullPathName(), nullptr);
    EXPECT_EQ(context.activePresetUuid(), "abc-1");
    // The path stays the same and only the content changes, so the empty answer shows that the
    // file is read again on each call and that malformed XML gives no id.
    file.replaceWithText("<broken");
    EXPECT_EQ(context.activePresetUuid(), "");
    folder.deleteRecursively();

    bool asked = false;
    processor->onSignInRequested = [&] { asked = true; };
    context.requestSignIn();
    // Checked before any messages are pumped: the sign-in request reaches the callback within the
    // call, unlike the sync answers above.
    EXPECT_TRUE(asked);
    pumpMessages();
}

} // namespace
