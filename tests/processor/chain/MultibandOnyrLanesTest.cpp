// The Onyr detector of the multiband stage (ratios, links and followers side by side) against the
// band-channel by band-channel form it replaced, run on a twin chain through the chain's public
// state: gains, follower levels and ratios must agree bit for bit (any NaN counts as any NaN).

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace chaintest;

namespace
{
// Compares bit patterns, so +0 and -0 count as different, while two NaNs match whatever their
// payloads.
bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool finite(float v)
{
    return std::isfinite(v);
}

/** The serial Onyr detector and reconstruction, on a chain's public state. */
struct SerialOnyr
{
    // Held by reference: the methods below advance the ring, write indices, filters and followers
    // of this chain itself, so it must outlive this object and no other detector may run on it
    // between samples.
    OnyrLimiterChain& chain;

    // Stores the magnitude in row j of the ring, moves the caller's write index on through the
    // reference, then asks the bank for the window's peak with the index already past the new
    // sample. With four slots and w = 3, the value lands in slot 3 and w becomes 0.
    float feedWindow(juce::AudioBuffer<float>& ring, int j, int& w, float m, int n, bool guard)
    {
        const int L = ring.getNumSamples();
        if (!(L < 1 || j >= ring.getNumChannels()))
        {
            // An index outside the ring restarts at 0 before the write, which would otherwise land
            // out of bounds.
            if ((guard && w >= L) || w < 0 || w >= L)
                w = 0;
            ring.getWritePointer(j)[w] = m;
            w = w + 1 >= L ? 0 : w + 1;
        }
        return chain.bank.feedRetained(chain.mbOnyr.windowRows, &ring, j, n, m, ring.getReadPointer(j),
                                       ring.getNumSamples(), w);
    }

    OnyrLimiterChain::StereoGain reconstruct(std::array<float, 8> gains)
    {
        // A gain that is not finite becomes 1, meaning no reduction. The test must come first
        // because std::clamp passes a NaN through.
        for (auto& g : gains)
            g = !finite(g) ? 1.0f : std::clamp(g, 0.0f, 1.0f);
        OnyrLimiterChain::StereoGain out{};
        if (chain.multibandState == 3)
        {
            // The weighted method (the chain forms the weights; only the gains' arithmetic is here).
            for (int c = 0; c < 2; ++c)
            {
                // Band-channels are laid out as 2 * band + channel, so one channel's four bands
                // lie two apart.
                const float g[4] = {gains[(size_t) c], gains[(size_t) (2 + c)], gains[(size_t) (4 + c)],
                                    gains[(size_t) (6 + c)]};
                float W = 0.0f;
                // The sum starts at zero and adds the bands in ascending order; another order
                // could round differently and break the bit-for-bit match.
                for (int b = 0; b < 4; ++b)
                    W += chain.reconstructionWeights[(size_t) b] * g[b];
                out[(size_t) c] = W;
            }
            return out;
        }
        // In any other state the deepest reduction among the four bands wins: gains 1, 0.5, 0.8
        // and 0.9 give 0.5.
        for (int c = 0; c < 2; ++c)
            out[(size_t) c] = std::min(
                {gains[(size_t) c], gains[(size_t) (2 + c)], gains[(size_t) (4 + c)], gains[(size_t) (6 + c)]});
        return out;
    }

    // Takes one sample through peak, ratio, link, follower and gain. The thresholds are read from
    // the chain and not from the inputs passed in, so prepareMultibandInputs must have run on this
    // same chain for this sample.
    OnyrLimiterChain::StereoGain run(const OnyrLimiterChain::MultibandInputs& in,
                                     const OnyrLimiterChain::MultibandTimingParameters& timing,
                                     const LimiterChainParameters& params, const OnyrLimiterChain::BlockValues& values,
                                     std::array<float, 8>& gainsOut)
    {
        auto& c = chain;
        const bool scaled = params.attackReleaseScaleNew >= 0.5f;
        // The window takes over once the warm-up count reaches 16. Counting from 0, sixteen
        // samples go through the hold and the seventeenth is the first to use the window.
        const bool useWindow = !c.shadow && c.onyr1.warmup >= 16 && !values.forceHold;
        const bool lowPassOn = params.maxFilterEnableLimiter1Slot1 >= 0.5f;
        auto& ring = c.mbOnyr.ring;
        const int L = ring.getNumSamples();
        // The inner maximum keeps the upper bound at 1 for an empty ring, since std::clamp needs
        // its bounds in order.
        const int n = std::clamp(values.lookOnyr1, 1, std::max(L, 1));
        std::array<float, 8> rho{};
        for (int j = 0; j < 8; ++j)
        {
            const int b = j / 2;
            const float m = std::fabs(in.bandSamples[(size_t) j]);
            float peak = m;
            // Scaled timing feeds the ring even while the hold supplies the peak, so the window
            // already has history when it takes over.
            if ((useWindow || scaled) && ring.getNumSamples() >= 1 && j < ring.getNumChannels())
            {
                const float windowPeak =
                    feedWindow(ring, j, c.mbOnyr.writeIndex[(size_t) j], m, n, c.indexGuard || c.shadow);
                if (useWindow)
                    peak = windowPeak;
            }
            // Scaled timing has a hold per band-channel. Plain timing shares one per channel, fed
            // by its four bands in turn, so the loop order is part of the result: j = 5 uses hold
            // 5 when scaled and hold 1 otherwise.
            if (!useWindow)
                peak = c.mbOnyr.holdMax[(size_t) (scaled ? j : (j & 1))].process(m);
            float r = peak / c.bandThresholds[(size_t) b];
            // An infinite or NaN ratio, as from a zero threshold, counts as 0 and so asks for no
            // reduction.
            r = (!finite(r) || r < 0.0f) ? 0.0f : r;
            if (lowPassOn)
            {
                const float y = c.onyr1.lowPass[(size_t) j].run(r);
                if (finite(y))
                    r = std::max(y, 0.0f);
                else
                {
                    // Without the reset, a non-finite value kept in the filter's memory could
                    // spoil later samples too.
                    c.onyr1.lowPass[(size_t) j].reset();
                    r = 0.0f;
                }
            }
            rho[(size_t) j] = r;
        }
        // Counted after the loop, so all eight band-channels of a sample make the same choice
        // between window and hold.
        if (!c.shadow && !values.forceHold && c.onyr1.warmup <= 15)
            ++c.onyr1.warmup;
        const float link = params.ch_link;
        if (link > 0.0f)
            for (int b = 0; b < 4; ++b)
            {
                // Both ratios are read before either is written, so the right side sees the
                // unlinked left. Ratios 2 and 0.5 with link 0.6 become 2 and 1.2.
                const float l = rho[(size_t) (2 * b)], r = rho[(size_t) (2 * b + 1)];
                rho[(size_t) (2 * b)] = std::max(l, link * r);
                rho[(size_t) (2 * b + 1)] = std::max(r, link * l);
            }
        std::array<float, 8> gains{};
        for (int j = 0; j < 8; ++j)
        {
            // Plain timing gives every band the timing of band 0.
            const size_t b = scaled ? (size_t) (j / 2) : 0;
            auto& f = c.onyr1.followers[(size_t) j];
            OnyrLimiterChain::applyBandTiming(f, timing, b);
            c.onyr1.ratios[(size_t) j] = rho[(size_t) j];
            const float x = rho[(size_t) j];
            // A ratio equal to the level takes the release coefficient. From level 1, a ratio of 2
            // with an attack of 0.9 moves the level to 2 - 0.9 = 1.1.
            const float coeff = x > f.level ? f.attack : f.release;
            f.level = x + (f.level - x) * coeff;
            // Levels up to 1 leave the signal alone; a level of 2 gives a gain of 0.5.
            gains[(size_t) j] = (finite(f.level) && f.level > 1.0f) ? 1.0f / f.level : 1.0f;
        }
        gainsOut = gains;
        return reconstruct(gains);
    }
};
} // namespace

// Scaled and plain timing, the ratio low-pass, channel link, a forced hold and the lane form,
// with look-ahead changes between blocks and a stretch of non-finite input.
TEST(MultibandOnyrLanes, DetectorMatchesTheSerialForm)
{
    struct Case
    {
        const char* name;
        bool scaled, lowPass, shadow, forceHold;
        float link;
    };
    const Case cases[] = {
        {"defaults", false, false, false, false, 0.0f},  {"scaled", true, false, false, false, 0.0f},
        {"low-pass", false, true, false, false, 0.0f},   {"linked", true, true, false, false, 0.6f},
        {"forced hold", true, false, false, true, 0.3f}, {"lane", false, false, true, false, 0.0f},
        {"scaled lane", true, true, true, false, 1.0f},
    };
    const auto material = loudMaterial(5000);
    for (const Case& tc : cases)
    {
        SCOPED_TRACE(tc.name);
        LimiterChainParameters p;
        p.tone = 1.0f;
        p.typeLimiter1Slot1 = 0.0f;
        p.attackReleaseScaleNew = tc.scaled ? 1.0f : 0.0f;
        p.frequency_response = 0.7f;
        p.freq_attack_scale = 0.5f;
        p.freq_release_scale = 1.0f;
        p.maxFilterEnableLimiter1Slot1 = tc.lowPass ? 1.0f : 0.0f;
        p.ch_link = tc.link;
        p.isOnyrMaxFilter = tc.forceHold ? 1.0f : 0.0f;
        // The serial reconstruction knows just the weighted sum, so another method here would not
        // match it.
        p.reconstruction_method = 1.0f;
        OnyrLimiterChain lanes(tc.shadow), serialChain(tc.shadow);
        lanes.prepare(kRate, kBlock, 2, p);
        serialChain.prepare(kRate, kBlock, 2, p);
        SerialOnyr serial{serialChain};

        int at = 0;
        // One round of lengths is 801 samples, so the non-finite stretch at 4800 falls inside a
        // 257-sample block and a last block of 194 follows it.
        const int lengths[] = {512, 31, 1, 257};
        for (int block = 0; at < 5000; ++block)
        {
            p.lookaheadLimiter1Slot1 = block % 3 == 2 ? 1.5f : 3.0f; // the window changes between blocks
            p.drive = block % 2 == 0 ? 6.0f : 9.0f;
            // Both chains take these same values, so a mismatch points to the per-sample work.
            const auto values = lanes.computeBlockValues(p, 0.0f);
            const int n = std::min(lengths[block % 4], 5000 - at);
            for (int i = 0; i < n; ++i, ++at)
            {
                float l = material[0][(size_t) at], r = material[1][(size_t) at];
                if (at >= 4800 && at < 4804)
                    l = std::numeric_limits<float>::quiet_NaN(), r = -std::numeric_limits<float>::infinity();
                // Runs before the twin, which copies the weights this call leaves behind.
                const auto a = lanes.processMultibandSample(l, r, p, values);

                const auto in =
                    serialChain.prepareMultibandInputs(l, r, values.passThreshold, values.driveGain, p.tone_balance,
                                                       p.driveReductionScale, 0, p.useMathFunctions >= 0.5f, p);
                const auto timing = serialChain.calculateMultibandTimingParameters(
                    p.attackLimiter1Slot1, p.releaseLimiter1Slot1, p.tone_balance, p.frequency_response, p);
                // The twin's weights come from its own reconstruction, as the lanes chain forms them.
                serialChain.reconstructionWeights = lanes.reconstructionWeights;
                std::array<float, 8> gains{};
                const auto b = serial.run(in, timing, p, values, gains);
                for (size_t c = 0; c < 2; ++c)
                    ASSERT_TRUE(same(a[c], b[c])) << "sample " << at << ": " << a[c] << " vs " << b[c];
                // Gains alone would hide differences below the threshold: levels of 0.3 and 0.4
                // both give a gain of 1.
                for (size_t j = 0; j < 8; ++j)
                {
                    ASSERT_TRUE(same(lanes.onyr1.followers[j].level, serialChain.onyr1.followers[j].level))
                        << "sample " << at << " band-channel " << j;
                    ASSERT_TRUE(same(lanes.onyr1.ratios[j], serialChain.onyr1.ratios[j])) << at << " " << j;
                    ASSERT_TRUE(same(lanes.onyr1.followers[j].attack, serialChain.onyr1.followers[j].attack));
                    ASSERT_TRUE(same(lanes.onyr1.followers[j].release, serialChain.onyr1.followers[j].release));
                }
            }
        }
    }
}
