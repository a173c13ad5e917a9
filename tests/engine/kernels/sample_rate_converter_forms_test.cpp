// The block converters against the plain per-sample polyphase forms, bit for bit: every output
// of the interpolator is the row's sum from +0 over the newest T input samples in tap order, and
// every output of the decimator is the sum, in time order, of one four-way dot product per phase.

#include "engine/kernels/sample_rate_converters.h"

#include "tests/support/KernelForms.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
double finiteOrZero(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

// The interpolator one sample at a time: for each input sample and phase p, the sum over all T
// taps of row p against the newest T samples, newest first.
struct ReferenceInterpolator
{
    const double* rows = nullptr;
    int L = 0, T = 0;
    std::vector<double> recent[2]; // newest first

    void start(const sosprocv2_Interpolator& up)
    {
        rows = up.rows;
        L = up.ratio;
        T = up.tapsPerPhase;
        for (auto& r : recent)
            r.assign((size_t) T, 0.0);
    }

    void push(int c, double x, double* y)
    {
        auto& r = recent[c];
        r.insert(r.begin(), finiteOrZero(x));
        r.pop_back();
        for (int p = 0; p < L; ++p)
        {
            double acc = 0.0;
            for (int j = 0; j < T; ++j)
                acc += rows[p * T + j] * r[(size_t) j];
            y[p] = acc;
        }
    }
};

// The decimator one sample at a time: the sample's phase row against the newest T samples of
// that phase, as four partial sums (taps 4r + m into sum m, taps past the last whole four into
// sum 0) combined as (s0 + s1) + (s2 + s3), added to the output's running sum.
struct ReferenceDecimator
{
    const double* rows = nullptr;
    int L = 0, T = 0, phase = 0;
    std::vector<double> recent[2][SOSPROCV2_MAX_RATIO];
    double acc[2] = {0.0, 0.0};

    void start(const sosprocv2_Decimator& down)
    {
        rows = down.rows;
        L = down.ratio;
        T = down.tapsPerPhase;
        phase = L - 1;
        for (auto& channel : recent)
            for (auto& r : channel)
                r.assign((size_t) T, 0.0);
        acc[0] = acc[1] = 0.0;
    }

    double dot(const double* row, const std::vector<double>& r) const
    {
        double s[4] = {0.0, 0.0, 0.0, 0.0};
        const int whole = T - T % 4;
        for (int j = 0; j < T; ++j)
            s[j < whole ? j % 4 : 0] += row[j] * r[(size_t) j];
        return (s[0] + s[1]) + (s[2] + s[3]);
    }

    // Takes one frame of both channels (channels of them); returns whether an output is due.
    bool push(const double* x, int channels, double* y)
    {
        for (int c = 0; c < channels; ++c)
        {
            auto& r = recent[c][phase];
            r.insert(r.begin(), finiteOrZero(x[c]));
            r.pop_back();
            acc[c] += dot(rows + phase * T, r);
        }
        if (phase < L - 1)
        {
            ++phase;
            return false;
        }
        phase = 0;
        for (int c = 0; c < channels; ++c)
        {
            y[c] = acc[c];
            acc[c] = 0.0;
        }
        return true;
    }
};

bool sameBits(double a, double b)
{
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

enum class Event
{
    none,
    reset,   // both instances back to their start state
    release, // released by a terminate: the next step starts from silence
    retune,  // a different base rate installed
};

struct FormCase
{
    const char* name;
    double rate;
    std::vector<int> blocks; // base-rate frames per interpolator call, cycled
    int channels;
    Event event;               // before the fourth block
    double retuneTo;           // for Event::retune
    int alikeFrom = -1;        // from this frame on both channels carry the same samples (mono material)
    bool reshapedRows = false; // dense rows of lengths other than the prototypes' (see reshapeRows)
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

// Noise with runs of -0, of exact silence and of non-finite samples.
std::vector<double> awkwardSignal(int frames, unsigned seed)
{
    auto x = tessaly::test::noise(frames, seed, 0.8);
    for (int i = 0; i < frames; ++i)
    {
        if (i % 97 == 13)
            x[(size_t) i] = std::numeric_limits<double>::quiet_NaN();
        if (i % 211 == 50)
            x[(size_t) i] = (i % 2 ? 1.0 : -1.0) * std::numeric_limits<double>::infinity();
        if (i % 500 >= 300 && i % 500 < 340)
            x[(size_t) i] = -0.0;
        if (i % 700 >= 600 && i % 700 < 650)
            x[(size_t) i] = 0.0;
    }
    return x;
}

// Gives every row of an installed instance dense coefficients up to a length of its own (zeros
// after it), lengths that the prototypes' rows do not have next to one that they have, so that
// the kernels' forms for any length run as well as those for the prototypes' lengths.
template <typename Converter>
void reshapeRows(Converter& obj, unsigned seed)
{
    const int T = obj.tapsPerPhase;
    const int lengths36[SOSPROCV2_MAX_RATIO] = {33, 36, 29, 34};
    const int lengths14[2] = {11, 13};
    const auto values = tessaly::test::noise(SOSPROCV2_MAX_RATIO * T, seed, 0.3);
    for (int p = 0; p < obj.ratio; ++p)
    {
        const int length = T == SOSPROCV2_MAX_TAPS_PER_PHASE ? lengths36[p] : lengths14[p];
        int count = 0;
        for (int j = 0; j < T; ++j)
        {
            const double v = j < length ? values[(size_t) (p * T + j)] : 0.0;
            obj.rows[p * T + j] = v;
            if (v != 0.0)
                obj.rowNonZero[p][count++] = j;
        }
        ASSERT_EQ(obj.rowNonZero[p][count - 1], length - 1);
        obj.rowNonZeroCount[p] = count;
    }
}

class ConverterForms : public ::testing::TestWithParam<FormCase>
{};
} // namespace

TEST_P(ConverterForms, BlockStreamsEqualThePerSampleForms)
{
    const FormCase& fc = GetParam();
    for (const bool narrow : {false, true})
    {
        const tessaly::test::FormsInForce forms(narrow);
        sosprocv2_Interpolator up;
        sosprocv2_Decimator down;
        ASSERT_GT(sosprocv2_install_interpolator(&up, fc.rate), 0);
        ASSERT_GT(sosprocv2_install_decimator(&down, fc.rate), 0);
        if (fc.reshapedRows)
        {
            reshapeRows(up, 8);
            reshapeRows(down, 9);
        }
        ReferenceInterpolator refUp;
        ReferenceDecimator refDown;
        refUp.start(up);
        refDown.start(down);

        const int total = 9000;
        const auto left = awkwardSignal(total, 3);
        auto right = awkwardSignal(total, 4);
        if (fc.alikeFrom >= 0)
            std::copy(left.begin() + fc.alikeFrom, left.end(), right.begin() + fc.alikeFrom);
        // The decimator runs on noise of its own (not only on band-limited interpolator output), cut
        // into blocks that are no multiple of the ratio.
        const auto highNoise = awkwardSignal(4 * total, 5);
        size_t highPos = 0;

        std::vector<double> in, y, ref, low, refLow;
        int pos = 0;
        for (int b = 0; pos < total; ++b)
        {
            if (b == 3 && fc.event != Event::none)
            {
                if (fc.event == Event::reset)
                {
                    sosprocv2_reset_interpolator(&up);
                    sosprocv2_reset_decimator(&down);
                }
                else if (fc.event == Event::release)
                {
                    up.setupState = SOSPROCV2_CONVERTER_RELEASED;
                    down.setupState = SOSPROCV2_CONVERTER_RELEASED;
                }
                else
                {
                    ASSERT_GT(sosprocv2_install_interpolator(&up, fc.retuneTo), 0);
                    ASSERT_GT(sosprocv2_install_decimator(&down, fc.retuneTo), 0);
                }
                refUp.start(up);
                refDown.start(down);
            }
            const int n = std::min(fc.blocks[(size_t) b % fc.blocks.size()], total - pos);
            const int L = up.ratio;
            in.assign(left.begin() + pos, left.begin() + pos + n);
            if (fc.channels == 2)
                in.insert(in.end(), right.begin() + pos, right.begin() + pos + n);
            y.assign((size_t) (fc.channels * n * L), -7.0);
            int inSize[2] = {n, fc.channels}, outSize[2] = {0, 0};
            sosprocv2_SampleRateConverter_s(&up, in.data(), inSize, y.data(), outSize);
            ASSERT_EQ(outSize[0], n * L);
            ASSERT_EQ(outSize[1], fc.channels);

            ref.assign((size_t) (L * n), 0.0);
            for (int c = 0; c < fc.channels; ++c)
            {
                for (int i = 0; i < n; ++i)
                    refUp.push(c, in[(size_t) (c * n + i)], ref.data() + L * i);
                for (int k = 0; k < L * n; ++k)
                    ASSERT_TRUE(sameBits(y[(size_t) (c * L * n + k)], ref[(size_t) k]))
                        << "interpolator block " << b << " channel " << c << " output " << k << ": "
                        << y[(size_t) (c * L * n + k)] << " against " << ref[(size_t) k];
            }

            // Every other block the decimator takes the interpolated block, otherwise noise; and
            // drops up to two samples, so its phase wanders.
            const int hn = L * n - (b % 3);
            if (hn <= 0)
            {
                pos += n;
                continue;
            }
            const bool alike = fc.alikeFrom >= 0 && pos >= fc.alikeFrom;
            std::vector<double> high((size_t) (fc.channels * hn));
            for (int c = 0; c < fc.channels; ++c)
                for (int i = 0; i < hn; ++i)
                    high[(size_t) (c * hn + i)] =
                        b % 2 == 0 ? y[(size_t) (c * L * n + i)]
                                   : highNoise[(highPos + (size_t) ((alike ? 0 : c) * hn + i)) % highNoise.size()];
            highPos += (size_t) (fc.channels * hn);
            const int expected = (hn + down.phase) / L;
            low.assign((size_t) (fc.channels * (expected + 1)), -7.0);
            int dSize[2] = {hn, fc.channels}, dOut[2] = {0, 0};
            sosprocv2_c_SampleRateConverter(&down, high.data(), dSize, low.data(), dOut);
            ASSERT_EQ(dOut[0], expected);

            refLow.clear();
            for (int i = 0; i < hn; ++i)
            {
                double frame[2] = {high[(size_t) i], fc.channels == 2 ? high[(size_t) (hn + i)] : 0.0};
                double out[2] = {0.0, 0.0};
                if (refDown.push(frame, fc.channels, out))
                {
                    refLow.push_back(out[0]);
                    refLow.push_back(out[1]);
                }
            }
            ASSERT_EQ(refLow.size(), (size_t) (2 * expected));
            for (int c = 0; c < fc.channels; ++c)
                for (int k = 0; k < expected; ++k)
                    ASSERT_TRUE(sameBits(low[(size_t) (c * expected + k)], refLow[(size_t) (2 * k + c)]))
                        << "decimator block " << b << " channel " << c << " output " << k << ": "
                        << low[(size_t) (c * expected + k)] << " against " << refLow[(size_t) (2 * k + c)];
            for (int c = 0; c < fc.channels; ++c)
                EXPECT_TRUE(sameBits(down.partialSum[c], refDown.acc[c])) << "partial sum, block " << b;
            pos += n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    RatesBlocksAndEvents, ConverterForms,
    ::testing::Values(FormCase{"Rate48kHostBlocks", 48000.0, {512}, 2, Event::none, 0.0},
                      FormCase{"Rate44kOddBlocks", 44100.0, {1, 3, 7, 35, 36, 37, 100, 511}, 2, Event::none, 0.0},
                      FormCase{"Rate48kChunkBoundaries", 48000.0, {1023, 1024, 1025, 2049, 5}, 2, Event::none, 0.0},
                      FormCase{"Rate96kOddBlocks", 96000.0, {1, 2, 13, 14, 15, 333}, 2, Event::none, 0.0},
                      FormCase{"Rate88kChunkBoundaries", 88200.0, {1024, 1025, 3000, 9}, 2, Event::none, 0.0},
                      FormCase{"Rate48kMono", 48000.0, {17, 512, 1030}, 1, Event::none, 0.0},
                      FormCase{"Rate48kReset", 48000.0, {300, 77}, 2, Event::reset, 0.0},
                      FormCase{"Rate44kRelease", 44100.0, {64, 129}, 2, Event::release, 0.0},
                      FormCase{"Rate48kRetunedTo96k", 48000.0, {250, 31}, 2, Event::retune, 96000.0},
                      FormCase{"Rate88kRetunedTo44k", 88200.0, {250, 31}, 2, Event::retune, 44100.0},
                      FormCase{"Rate48kChannelsAlikeLater", 48000.0, {512, 100}, 2, Event::none, 0.0, 3000},
                      FormCase{"Rate96kChannelsAlike", 96000.0, {77, 1030}, 2, Event::none, 0.0, 0},
                      FormCase{"Rate48kReshapedRows", 48000.0, {1, 35, 512, 100, 1030}, 2, Event::reset, 0.0, -1, true},
                      FormCase{"Rate96kReshapedRows", 96000.0, {13, 1030, 3, 64}, 2, Event::none, 0.0, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });
