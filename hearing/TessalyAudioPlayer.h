#pragma once
// The sound-check clip player of the hearing-test processor. The sound-check view stores a clip
// and starts and stops it through the atomics below; the block function adds the clip to its
// output (renderAdded). The clip is swapped with atomic shared-pointer operations, so the audio
// thread keeps a clip alive for the whole block even when the message thread unloads it.

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

class TessalyAudioPlayer
{
public:
    struct Clip
    {
        std::shared_ptr<const juce::AudioBuffer<float>> buffer; // any channel count
        double sampleRate = 0.0;                                // 0 or less: the device rate
        juce::String name;
    };

    TessalyAudioPlayer() = default;
    ~TessalyAudioPlayer() = default;

    TessalyAudioPlayer(const TessalyAudioPlayer&) = delete;
    TessalyAudioPlayer& operator=(const TessalyAudioPlayer&) = delete;

    /** Audio thread: adds the playing clip to the first numSamples samples of every channel of the
        output, resampled linearly from the clip's rate to deviceRate (48000 when not above 0). */
    void renderAdded(juce::AudioBuffer<float>& output, int numSamples, double deviceRate) noexcept;

    std::atomic<std::shared_ptr<const Clip>> clip;
    std::atomic<bool> playing{false};
    std::atomic<bool> restartRequested{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<float> gain{1.0f};
    std::atomic<double> position{0.0};
};
