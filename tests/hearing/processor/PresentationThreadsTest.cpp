// The audio thread's promises: no allocation or free, no waiting for a lock, and a clean run while
// the message thread drives the presentation (also run under ThreadSanitizer).

#include "tests/hearing/StandInStimuli.h"
#include "tests/hearing/processor/HearingProcessorFixture.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using hearingtest::stimulus;

// Builds a stereo clip whose right channel is the left one inverted. Its 4800 samples last 0.1 s
// at 48000 Hz. The rate is stored as given, and one caller passes 0 on purpose.
std::shared_ptr<const TessalyAudioPlayer::Clip> makeClip(float level, double rate)
{
    juce::AudioBuffer<float> audio(2, 4800);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample(0, i, level * std::sin(0.02f * static_cast<float>(i)));
        audio.setSample(1, i, -level * std::sin(0.02f * static_cast<float>(i)));
    }
    auto clip = std::make_shared<TessalyAudioPlayer::Clip>();
    clip->buffer = std::make_shared<const juce::AudioBuffer<float>>(std::move(audio));
    clip->sampleRate = rate;
    clip->name = "sound check";
    return clip;
}

// Restarts the sound check in an order that suits a block running at the same time: playback is
// switched off before the clip is exchanged, and playing is set last, so a block that sees it
// finds the clip, position and gain already in place.
void startClip(TessalyProcessor& p, std::shared_ptr<const TessalyAudioPlayer::Clip> clip)
{
    auto& player = p.soundCheckPlayer;
    player.stopRequested.store(true);
    player.playing.store(false);
    player.clip.store(std::move(clip));
    player.position.store(0.0);
    player.gain.store(1.0f);
    player.stopRequested.store(false);
    player.restartRequested.store(true);
    player.playing.store(true);
}

class PresentationThreads : public hearingtest::HearingProcessorFixture
{};

TEST(ClipSlot, AReplacedClipLivesWhileTheAudioThreadReadsItAndAWriterFreesItLater)
{
    TessalyAudioPlayer player;
    auto first = makeClip(0.1f, 48000.0);
    // The raw address is kept for the comparisons because the move into the slot empties first.
    // The weak pointer watches the clip's lifetime without prolonging it.
    const auto* firstAddress = first.get();
    std::weak_ptr<const TessalyAudioPlayer::Clip> watch = first;
    player.clip.store(std::move(first));
    {
        const TessalyAudioPlayer::ClipSlot::BlockReader reader(player.clip);
        EXPECT_EQ(reader.get(), firstAddress);
        const auto returned = player.clip.exchange(makeClip(0.2f, 48000.0));
        EXPECT_EQ(returned.get(), firstAddress);
        EXPECT_NE(player.clip.load().get(), firstAddress);
        EXPECT_EQ(reader.get(), firstAddress) << "the block keeps reading the clip it started with";
    }
    // The exchanged pointer went out of scope before the reader did, as locals are destroyed in
    // reverse order. The clip still lives, so the slot itself must be holding it.
    EXPECT_FALSE(watch.expired()) << "retired, not freed by the audio thread";
    player.clip.store(nullptr);
    EXPECT_TRUE(watch.expired()) << "the next writer frees it";
    const TessalyAudioPlayer::ClipSlot::BlockReader empty(player.clip);
    EXPECT_EQ(empty.get(), nullptr);
}

// Through a test's stimulus changes (new records stored over the sounding one, the store cleared
// and filled again), the sound-check clip and notes with no stimulus, the block function allocates
// and frees nothing: the records it lets go of are freed by the releasing thread.
TEST_F(PresentationThreads, TheBlockFunctionAllocatesAndFreesNothing)
{
    prepare(48000.0);
    // The tone lasts 30000 / 44100 = 0.68 s, longer than a round of 50 blocks (0.53 s), so it does
    // not run out between two changes.
    auto longTone = [] {
        return stimulus(
            44100.0, 30000, [](int i) { return 0.3f * std::sin(0.01f * i); }, [](int) { return 0.2f; });
    };
    tessaly.sampler.storeSample(5, longTone());
    tessaly.sampler.storeSample(6, stimulus(
                                       48000.0, 900, [](int) { return 0.1f; }, [](int) { return 0.1f; }));
    setLevel(70.0f, 100.0f);
    int completions = 0;
    tessaly.onPresentationComplete = [&completions] { ++completions; };

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer blockMidi;
    blockMidi.ensureSize(64);
    std::size_t allocations = 0, frees = 0;
    // Weak pointers, so that watching the replaced records does not itself keep them alive.
    std::vector<std::weak_ptr<const SimpleHearingTestSampler::SampleData>> replaced;
    // Eight rounds of 50 blocks. Each round arms one window, plays through the same changes and
    // waits for that window's completion.
    for (int block = 0; block < 400; ++block)
    {
        // The message thread's side, outside the counted scope.
        switch (block % 50)
        {
            // 6000 samples are 11.7 blocks of 512, so the window ends inside the round's twelfth
            // block.
            case 0: armWindow(5, 6000); break;
            case 5:
            case 8:
                // A new record over the one sounding: the audio thread holds the last reference
                // to the old one until it takes the new.
                replaced.push_back(tessaly.sampler.getSampleDataSnapshot(5));
                tessaly.sampler.storeSample(5, longTone());
                break;
            case 10: tessaly.queueNoteOff(5); break;
            // 900 samples fill one block and 388 samples of the next.
            case 15: tessaly.queueNoteOn(6); break; // ends inside a block
            // The rate alternates by round: 44100 at block 20, 0 at block 70, 44100 again at block
            // 120.
            case 20: startClip(tessaly, makeClip(0.1f, block % 100 == 20 ? 44100.0 : 0.0)); break;
            // Queued two blocks before the store is cleared, so the record of note 5 leaves the
            // store while the voice may still be reading it.
            case 25:
                tessaly.queueNoteOn(5);
                replaced.push_back(tessaly.sampler.getSampleDataSnapshot(5));
                break;
            case 27:
                tessaly.sampler.clearAllSamples();
                tessaly.sampler.storeSample(6, stimulus(
                                                   48000.0, 900, [](int) { return 0.1f; }, [](int) { return 0.1f; }));
                break;
            case 29: tessaly.sampler.storeSample(5, longTone()); break;
            case 30: tessaly.queueNoteOn(9); break; // no stimulus
            case 40: tessaly.unloadSoundCheckClip(); break;
            default: break;
        }
        if (block % 7 == 0)
            blockMidi.addEvent(juce::MidiMessage::noteOn(1, 5, static_cast<juce::uint8>(127)), 17);
        {
            // The scope surrounds the one call, and its counters are read before it closes, so the
            // records and clips created above do not count.
            tessaly::test::AllocationScope scope;
            main->processBlock(buffer, blockMidi);
            allocations += scope.count();
            frees += scope.frees();
        }
        blockMidi.clear();
        // The test screen presents the next stimulus once it heard of the last window's end.
        if (block % 50 == 49)
        {
            // armWindow resets the completion flags, so arming the next window before this report
            // arrived could lose it. At block 49 one completion is expected, at block 399 eight.
            ASSERT_TRUE(tessaly::test::pumpUntil([&] { return completions == block / 50 + 1; }));
        }
    }
    const char* counted = tessaly::test::countsMallocCalls() ? "operator new and delete, malloc and free counted"
                                                             : "operator new and delete counted";
    EXPECT_EQ(allocations, 0u) << counted;
    EXPECT_EQ(frees, 0u) << counted;
    tessaly::test::pumpFor(50);
    EXPECT_EQ(completions, 8);
    // Every replaced record is freed, off the audio thread.
    EXPECT_TRUE(tessaly::test::pumpUntil(
        [&] { return std::all_of(replaced.begin(), replaced.end(), [](const auto& w) { return w.expired(); }); }));
}

TEST_F(PresentationThreads, TheBlockFunctionWaitsForNoLock)
{
    prepare(48000.0);
    // One second of sound is 93.75 blocks, more than the 41 rendered here, so the note does not
    // end on its own.
    tessaly.sampler.storeSample(5, stimulus(
                                       48000.0, 48000, [](int) { return 0.3f; }, [](int) { return 0.3f; }));
    setLevel(100.0f, 100.0f);
    tessaly.queueNoteOn(5);
    startClip(tessaly, makeClip(0.1f, 48000.0));

    {
        // Has to run before the other thread takes the queue lock: a note still queued by then
        // would wait, and the rendering below would lack the stimulus.
        juce::AudioBuffer<float> first(2, 512);
        juce::MidiBuffer none;
        main->processBlock(first, none); // takes the note
    }
    // Another thread holds the error lock and the note queue meanwhile: the sounding note plays
    // on, and queued notes wait.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        const juce::ScopedLock errorLock(tessaly.errorLock);
        const juce::SpinLock::ScopedLockType queueLock(tessaly.pendingMidiLock);
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the rendering could start before both locks are held, and the test would
    // prove nothing.
    held.get_future().wait();
    // Rendering on its own thread lets the test give up after ten seconds instead of hanging with
    // a blocked block function.
    auto rendering = std::async(std::launch::async, [this] {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer none;
        float peak = 0.0f;
        for (int i = 0; i < 40; ++i)
        {
            main->processBlock(buffer, none);
            peak = std::max(peak, buffer.getMagnitude(0, 0, 512));
        }
        return peak;
    });
    const bool finished = rendering.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released and joined before the assertion, which returns on failure: destroying a joinable
    // thread ends the program, and the future's destructor would wait for a rendering still stuck
    // on a lock.
    release.set_value();
    holder.join();
    ASSERT_TRUE(finished) << "the block function waited for a lock";
    // The record holds a constant 0.3 and the clip swings by up to 0.1, so the limit asks for more
    // than the record's own value.
    EXPECT_GT(rendering.get(), 0.3f);
}

TEST_F(PresentationThreads, TheMessageThreadDrivesThePresentationWhileTheAudioThreadRenders)
{
    // Written before the preparation, whose loads read them from the temporary HOME.
    hearingtest::stimuli::writeMonoSet(44100);
    hearingtest::stimuli::writeMonoSet(48000);
    prepare(48000.0);
    ASSERT_EQ(tessaly.loadedSampleCount.load(), 69);
    setLevel(80.0f, 100.0f);
    std::atomic<int> completions{0};
    tessaly.onPresentationComplete = [&completions] { ++completions; };

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer none;
        // Blocks follow one another without real-time pacing, so they meet the other thread's
        // changes far more often than on a device.
        while (!stop.load())
        {
            main->processBlock(buffer, none);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (!std::isfinite(buffer.getSample(ch, i)) || std::abs(buffer.getSample(ch, i)) > 2.0f)
                        finite.store(false);
        }
    });

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int step = 0; std::chrono::steady_clock::now() < end; ++step)
    {
        const int fd = step % 69;
        switch (step % 6)
        {
            case 0: armWindow(fd, 2000); break;
            case 1: tessaly.queueNoteOff(fd); break;
            case 2: startClip(tessaly, makeClip(0.2f, step % 12 == 2 ? 44100.0 : 48000.0)); break;
            case 3: tessaly.unloadSoundCheckClip(); break;
            case 4:
                // Of the steps that land here (4, 10, 16, 22, 28) every fourth one reloads: 4, 28,
                // 52.
                if (step % 24 == 4)
                    tessaly.loadTestSamples(); // clears and refills the store under the audio thread
                break;
            case 5: setPlain("currentDb", static_cast<float>(step % 90)); break;
            default: break;
        }
        // Runs the posted work, such as completion reports, between two steps.
        tessaly::test::pumpFor(2);
    }
    stop.store(true);
    audio.join();
    // A reload may have been asked for shortly before the end; the pump lets it finish, so the
    // store is full again when the count is checked.
    tessaly::test::pumpFor(50);
    EXPECT_TRUE(finite.load());
    // No exact number can be expected, since a window may be armed again before the previous one
    // has ended.
    EXPECT_GT(completions.load(), 0);
    EXPECT_EQ(tessaly.loadedSampleCount.load(), 69);
}
} // namespace
