#pragma once
// The sound-check clip player of the hearing-test processor. The sound-check view stores a clip
// and starts and stops it through the atomics below; the block function adds the clip to its
// output (renderAdded).
//
// The clip slot hands the audio thread the current clip without a lock or an allocation and keeps
// it alive for the whole block even when another thread replaces or unloads it meanwhile: a
// replaced clip is retired and freed by a later writer once the audio thread no longer reads it,
// so a clip is never freed on the audio thread.

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TessalyAudioPlayer
{
public:
    struct Clip
    {
        std::shared_ptr<const juce::AudioBuffer<float>> buffer; // any channel count
        double sampleRate = 0.0;                                // 0 or less: the device rate
        juce::String name;
    };

    using ClipPtr = std::shared_ptr<const Clip>;

    /** The current clip. Writers (any thread but the audio thread) use store, exchange and load as
        on an atomic shared pointer; the audio thread reads through a BlockReader. */
    class ClipSlot
    {
    public:
        ClipSlot() = default;
        ~ClipSlot() = default;
        ClipSlot(const ClipSlot&) = delete;
        ClipSlot& operator=(const ClipSlot&) = delete;

        void store(ClipPtr next) { exchange(std::move(next)); }
        /** Replaces the clip and returns the one it held. */
        ClipPtr exchange(ClipPtr next);
        ClipPtr load() const;

        /** Audio thread, one at a time: the clip published when the reader was made, alive until
            the reader goes. */
        class BlockReader
        {
        public:
            explicit BlockReader(ClipSlot& slot) noexcept;
            ~BlockReader();
            BlockReader(const BlockReader&) = delete;
            BlockReader& operator=(const BlockReader&) = delete;
            const Clip* get() const noexcept { return clip; }

        private:
            ClipSlot& owner;
            const Clip* clip = nullptr;
        };

    private:
        /** Frees the retired clips the audio thread no longer reads; holds writerLock. */
        void reclaim();

        mutable std::mutex writerLock; // writers only; the audio thread never takes it
        ClipPtr owned;
        std::vector<ClipPtr> retired;
        std::atomic<const Clip*> published{nullptr};
        std::atomic<const Clip*> inUse{nullptr}; // the clip the audio thread reads this block
    };

    TessalyAudioPlayer() = default;
    ~TessalyAudioPlayer() = default;

    TessalyAudioPlayer(const TessalyAudioPlayer&) = delete;
    TessalyAudioPlayer& operator=(const TessalyAudioPlayer&) = delete;

    /** The clip never starts at full level: over its first fadeInSeconds it rises from
        fadeInStartDb to its gain, evenly in dB, so a system volume left high is heard quietly first. */
    static constexpr double fadeInSeconds = 3.0;
    static constexpr float fadeInStartDb = -30.0f;

    /** The level of the clip at a position (in seconds from its start), relative to its gain. */
    static float fadeInFactor(double secondsFromStart) noexcept;

    /** Audio thread: adds the playing clip to the first numSamples samples of every channel of the
        output, resampled linearly from the clip's rate to deviceRate (48000 when not above 0),
        faded in over its first seconds (fadeInFactor). */
    void renderAdded(juce::AudioBuffer<float>& output, int numSamples, double deviceRate) noexcept;

    ClipSlot clip;
    std::atomic<bool> playing{false};
    std::atomic<bool> restartRequested{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<float> gain{1.0f};
    std::atomic<double> position{0.0};
};
