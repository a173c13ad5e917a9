#pragma once
// The crossfade of a filter stage from the design it ran to a new one: for the length of the fade
// both run on the same input, and the output goes linearly from the old design's to the new
// one's. Used by the engine's correction and post-DSP stages and by the in-processor chain's.
// Nothing here allocates; one owner thread.

#include <algorithm>
#include <cstdint>

namespace onyr
{

struct StageCrossfade
{
    /** The fade of a redesign, in seconds. */
    static constexpr double seconds = 0.05;

    int32_t length = 0;   // frames of a whole fade; 0 switches at once
    int32_t position = 0; // frames of the running fade done; length when none runs

    static int32_t framesAt(double sampleRate)
    {
        return sampleRate > 0.0 ? static_cast<int32_t>(seconds * sampleRate + 0.5) : 0;
    }

    /** Sets the length; no fade runs afterwards. */
    void prepare(int32_t frames)
    {
        length = std::max<int32_t>(frames, 0);
        position = length;
    }

    bool active() const { return position < length; }
    void start() { position = 0; }
    void finish() { position = length; }

    /** One channel of the next n frames of the fade, in place: out[i] = old[i] + g (out[i] -
        old[i]) with g rising by 1 / length a frame and reaching 1 at the fade's last frame; frames
        after the end keep the new output. advance() then moves the fade on by those frames. */
    void mixChannel(float* out, const float* old, int n) const
    {
        const int count = std::min<int>(n, length - position);
        if (count <= 0)
            return;
        const float step = 1.0f / static_cast<float>(length);
        for (int i = 0; i < count; ++i)
        {
            const float g = static_cast<float>(position + i + 1) * step;
            out[i] = old[i] + g * (out[i] - old[i]);
        }
    }

    void advance(int n) { position = std::min<int32_t>(length, position + std::max(n, 0)); }
};

} // namespace onyr
