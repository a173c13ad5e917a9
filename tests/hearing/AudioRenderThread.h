#pragma once
// An audio thread for the tests that drive a processor from the message thread while blocks keep
// rendering: stereo blocks of the given size, one every 200 microseconds, until the object goes.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace hearingtest
{
class AudioRenderThread
{
public:
    AudioRenderThread(juce::AudioProcessor& processor, int blockSize)
        : thread([this, &processor, blockSize] {
              juce::AudioBuffer<float> buffer(2, blockSize);
              juce::MidiBuffer none;
              while (running.load())
              {
                  processor.processBlock(buffer, none);
                  blocks.fetch_add(1);
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
    }

    ~AudioRenderThread() { stop(); }

    /** Ends the rendering and waits for the thread. */
    void stop()
    {
        running.store(false);
        if (thread.joinable())
            thread.join();
    }

    /** Blocks rendered so far. */
    int count() const { return blocks.load(); }

private:
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread thread;
};
} // namespace hearingtest
