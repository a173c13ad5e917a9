// A shadow lane's input peak, which it takes while it cleans its input (NaN and infinities become
// silence): every evaluation record must carry the largest magnitude of the block's cleaned input,
// taken sample by sample in order, times the drive offset's gain, bit for bit. Blocks of odd
// lengths and mono blocks, with hostile and denormal samples, under the engine's denormal mode
// (flush to zero, denormals as zero) and without it.

#include "engine/ShadowLane.h"
#include "params/onyr_param_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
using onyr::ShadowLane;

float sampleAt(int channel, int64_t frame)
{
    switch ((frame + 11 * channel) % 613)
    {
        case 7: return std::numeric_limits<float>::quiet_NaN();
        case 100: return -std::numeric_limits<float>::infinity();
        case 101: return std::numeric_limits<float>::infinity();
        case 300: return 2.0e-41f;
        case 301: return -3.0e-42f;
        default: break;
    }
    const double t = static_cast<double>(frame) / 48000.0;
    const double level = (frame / 5000) % 3 == 2 ? 1.3 : 0.25;
    return static_cast<float>(level * std::sin(2.0 * M_PI * (180.0 + 90.0 * channel) * t + 0.4 * channel));
}

/** The per-sample form: the largest magnitude of the cleaned samples, in order. */
float expectedPeak(const std::vector<float>& left, const std::vector<float>& right, bool mono)
{
    float peak = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float l = std::isfinite(left[i]) ? left[i] : 0.0f;
        const float r = mono ? l : (std::isfinite(right[i]) ? right[i] : 0.0f);
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    return peak;
}

class DenormalMode
{
public:
    explicit DenormalMode(bool flush)
    {
#if defined(__x86_64__) || defined(__SSE__)
        saved = _mm_getcsr();
        _mm_setcsr(flush ? (saved | 0x8040u) : (saved & ~0x8040u));
#endif
        (void) flush;
    }
    ~DenormalMode()
    {
#if defined(__x86_64__) || defined(__SSE__)
        _mm_setcsr(saved);
#endif
    }

private:
    unsigned int saved = 0;
};
} // namespace

TEST(ShadowLaneInputPeak, EveryRecordCarriesThePeakOfTheCleanedInput)
{
    std::vector<double> params(ONYR_PARAM_COUNT, 0.0);
    for (int i = 0; i < ONYR_PARAM_COUNT; ++i)
        if (onyr_param_table[i].defaultValue != ONYR_PARAM_NONE)
            params[static_cast<size_t>(i)] = onyr_param_table[i].defaultValue;
    params[ONYR_PARAM_inputLevelingEnabled] = 1.0;
    params[ONYR_PARAM_adaptEvalIntervalMs] = 5.0;

    const int sizes[] = {509, 3, 1024, 777, 64, 1, 255, 4096, 130, 2};
    for (const bool flush : {true, false})
    {
        SCOPED_TRACE(flush ? "denormals flushed" : "denormals kept");
        DenormalMode mode(flush);
        auto lane = std::make_unique<ShadowLane>();
        lane->construct(params.data());
        lane->prepare(48000.0, 4096);
        lane->beginShadowAnalysisSession();
        int64_t frame = 0;
        int checked = 0;
        for (int round = 0; round < 6; ++round)
            for (size_t b = 0; b < std::size(sizes); ++b)
            {
                const int n = sizes[b];
                const bool mono = (b + static_cast<size_t>(round)) % 4 == 3;
                std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                {
                    left[static_cast<size_t>(i)] = sampleAt(0, frame + i);
                    right[static_cast<size_t>(i)] = sampleAt(1, frame + i);
                }
                frame += n;
                const float driveOffset = lane->report.driveOffset;
                const int32_t recordsBefore = lane->recordTotal;
                lane->parametersPending = true;
                lane->process(left.data(), mono ? nullptr : right.data(), n, mono ? 1 : 2, params.data(),
                              ShadowLane::HcShare{});
                if (lane->recordTotal == recordsBefore || !lane->captureActive || lane->capture.count < 1)
                    continue;
                const float expected = expectedPeak(left, right, mono) * std::pow(10.0f, driveOffset / 20.0f);
                const float got = lane->capture.records[lane->capture.count - 1].peak;
                EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(expected))
                    << "block " << b << " of round " << round << ", " << n << " frames" << (mono ? ", mono" : "");
                ++checked;
            }
        EXPECT_GT(checked, 20);
    }
}
