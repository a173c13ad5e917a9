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
    /** A redesign that comes within this many fades of the last one's start (150 ms: a setting
        moving, each design a step from the last) fades in over a fifth of the time, so that the
        designs of a moving setting follow each other as fast as they come. */
    static constexpr int32_t quickWithin = 3;
    static constexpr int32_t quickShare = 5;

    int32_t length = 0;     // frames of the running (or last) fade; 0 switches at once
    int32_t position = 0;   // frames of the running fade done; length when none runs
    int32_t fullLength = 0; // frames of a whole fade
    int32_t sinceStart = 0; // frames the stage ran since the last fade started (saturating)

    static int32_t framesAt(double sampleRate)
    {
        return sampleRate > 0.0 ? static_cast<int32_t>(seconds * sampleRate + 0.5) : 0;
    }

    /** The frames of a fade that starts sinceStart frames after the last one started. */
    static int32_t fadeFrames(int32_t full, int32_t sinceStart)
    {
        return sinceStart < quickWithin * full ? std::max<int32_t>(full / quickShare, 1) : full;
    }

    /** Sets the length; no fade runs afterwards, and the next one is a whole fade. */
    void prepare(int32_t frames)
    {
        fullLength = length = std::max<int32_t>(frames, 0);
        position = length;
        sinceStart = quickWithin * fullLength;
    }

    bool active() const { return position < length; }
    void start()
    {
        length = fullLength > 0 ? fadeFrames(fullLength, sinceStart) : 0;
        position = 0;
        sinceStart = 0;
    }
    void finish() { position = length; }
    /** A new design waits: the fade running ends within a quick fade's length from here, going
        on from the gain it has reached (a steeper line, no step). */
    void hurry()
    {
        const int32_t quick = std::max<int32_t>(fullLength / quickShare, 1);
        if (length - position <= quick)
            return;
        const double reached = static_cast<double>(position) / static_cast<double>(length);
        length = std::max<int32_t>(static_cast<int32_t>(quick / (1.0 - reached) + 0.5), quick);
        position = length - quick;
    }
    /** The stage ran n frames (faded or not): called for every call it filters. */
    void elapse(int n) { sinceStart = std::min<int32_t>(quickWithin * fullLength, sinceStart + std::max(n, 0)); }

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
