#include "engine/MultibandCrossover.h"

#include "engine/kernels/simd_lanes.h"
#include "params/onyr_param_table.h"

#if SIMD_HAS_WIDE_FORMS
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace onyr
{

namespace
{
/** Serves a crossover's pending coefficient update and reset, in that order, before its next sample. */
inline void serveRequests(Crossover& xo) noexcept
{
    if (xo.coefficientsDirty)
    {
        xo.coefficientsDirty = false;
        xo.applyCoefficientUpdateNow();
    }
    if (xo.resetPending)
    {
        xo.resetPending = false;
        xo.clearState();
    }
}
} // namespace

// Third-order Butterworth splits at 160, 800 and 4000 Hz: (b0, b1, b2, a1, a2) of lpA[0..2],
// lpB[0..2], hpA[0..2], hpB[0..2], designed with a damping constant of exactly sqrt(2).
const XoTable kXoTables[6] = {
    {44100.0,
     {0.000127849678f,
      0.000255699357f,
      0.000127849678f,
      -1.96776414f,
      0.968275547f,
      0.00300288596f,
      0.00600577192f,
      0.00300288596f,
      -1.83911681f,
      0.85112834f,
      0.0572003722f,
      0.114400744f,
      0.0572003722f,
      -1.21887934f,
      0.447680831f,
      0.0112700993f,
      0.0112700993f,
      0.0f,
      -0.977459788f,
      0.0f,
      0.0539728552f,
      0.0539728552f,
      0.0f,
      -0.89205426f,
      0.0f,
      0.226558834f,
      0.226558834f,
      0.0f,
      -0.546882331f,
      0.0f,
      0.984009922f,
      -1.96801984f,
      0.984009922f,
      -1.96776414f,
      0.968275547f,
      0.922561288f,
      -1.84512258f,
      0.922561288f,
      -1.83911681f,
      0.85112834f,
      0.666640043f,
      -1.33328009f,
      0.666640043f,
      -1.21887934f,
      0.447680831f,
      0.988729894f,
      -0.988729894f,
      0.0f,
      -0.977459788f,
      0.0f,
      0.94602716f,
      -0.94602716f,
      0.0f,
      -0.89205426f,
      0.0f,
      0.773441136f,
      -0.773441136f,
      0.0f,
      -0.546882331f,
      0.0f}},
    {48000.0,
     {0.000108058084f,
      0.000216116168f,
      0.000108058084f,
      -1.97038293f,
      0.970815122f,
      0.00255053514f,
      0.00510107027f,
      0.00255053514f,
      -1.85214651f,
      0.862348616f,
      0.0494899563f,
      0.0989799127f,
      0.0494899563f,
      -1.27963245f,
      0.47759226f,
      0.0103638247f,
      0.0103638247f,
      0.0f,
      -0.979272366f,
      0.0f,
      0.0497979783f,
      0.0497979783f,
      0.0f,
      -0.900404036f,
      0.0f,
      0.211324871f,
      0.211324871f,
      0.0f,
      -0.577350259f,
      0.0f,
      0.985299528f,
      -1.97059906f,
      0.985299528f,
      -1.97038293f,
      0.970815122f,
      0.928623796f,
      -1.85724759f,
      0.928623796f,
      -1.85214651f,
      0.862348616f,
      0.68930614f,
      -1.37861228f,
      0.68930614f,
      -1.27963245f,
      0.47759226f,
      0.989636183f,
      -0.989636183f,
      0.0f,
      -0.979272366f,
      0.0f,
      0.950202048f,
      -0.950202048f,
      0.0f,
      -0.900404036f,
      0.0f,
      0.788675129f,
      -0.788675129f,
      0.0f,
      -0.577350259f,
      0.0f}},
    {88200.0,
     {3.22189735e-05f,
      6.4437947e-05f,
      3.22189735e-05f,
      -1.983881f,
      0.984009922f,
      0.000780326256f,
      0.00156065251f,
      0.000780326256f,
      -1.91944456f,
      0.922565877f,
      0.0168191493f,
      0.0336382985f,
      0.0168191493f,
      -1.60109234f,
      0.668368995f,
      0.00566680031f,
      0.00566680031f,
      0.0f,
      -0.988666415f,
      0.0f,
      0.0277129859f,
      0.0277129859f,
      0.0f,
      -0.944573998f,
      0.0f,
      0.125451997f,
      0.125451997f,
      0.0f,
      -0.749096036f,
      0.0f,
      0.991972744f,
      -1.98394549f,
      0.991972744f,
      -1.983881f,
      0.984009922f,
      0.960502625f,
      -1.92100525f,
      0.960502625f,
      -1.91944456f,
      0.922565877f,
      0.817365348f,
      -1.6347307f,
      0.817365348f,
      -1.60109234f,
      0.668368995f,
      0.994333208f,
      -0.994333208f,
      0.0f,
      -0.988666415f,
      0.0f,
      0.972286999f,
      -0.972286999f,
      0.0f,
      -0.944573998f,
      0.0f,
      0.874548018f,
      -0.874548018f,
      0.0f,
      -0.749096036f,
      0.0f}},
    {96000.0,
     {2.72138077e-05f,
      5.44276154e-05f,
      2.72138077e-05f,
      -1.98519063f,
      0.985299528f,
      0.000660779071f,
      0.00132155814f,
      0.000660779071f,
      -1.92598403f,
      0.928627074f,
      0.0144014405f,
      0.028802881f,
      0.0144014405f,
      -1.63299322f,
      0.690598905f,
      0.00520876236f,
      0.00520876236f,
      0.0f,
      -0.989582479f,
      0.0f,
      0.025517717f,
      0.025517717f,
      0.0f,
      -0.948964596f,
      0.0f,
      0.11633651f,
      0.11633651f,
      0.0f,
      -0.767327011f,
      0.0f,
      0.992622554f,
      -1.98524511f,
      0.992622554f,
      -1.98519063f,
      0.985299528f,
      0.96365279f,
      -1.92730558f,
      0.96365279f,
      -1.92598403f,
      0.928627074f,
      0.830898046f,
      -1.66179609f,
      0.830898046f,
      -1.63299322f,
      0.690598905f,
      0.99479121f,
      -0.99479121f,
      0.0f,
      -0.989582479f,
      0.0f,
      0.974482298f,
      -0.974482298f,
      0.0f,
      -0.948964596f,
      0.0f,
      0.883663476f,
      -0.883663476f,
      0.0f,
      -0.767327011f,
      0.0f}},
    {176400.0,
     {8.08713685e-06f,
      1.61742737e-05f,
      8.08713685e-06f,
      -1.99194038f,
      0.991972744f,
      0.000198971407f,
      0.000397942815f,
      0.000198971407f,
      -1.95970702f,
      0.960502923f,
      0.00460399827f,
      0.00920799654f,
      0.00460399827f,
      -1.79909647f,
      0.817512393f,
      0.00284142816f,
      0.00284142816f,
      0.0f,
      -0.994317114f,
      0.0f,
      0.0140483808f,
      0.0140483808f,
      0.0f,
      -0.971903265f,
      0.0f,
      0.0666057765f,
      0.0666057765f,
      0.0f,
      -0.866788447f,
      0.0f,
      0.995978296f,
      -1.99195659f,
      0.995978296f,
      -1.99194038f,
      0.991972744f,
      0.980052471f,
      -1.96010494f,
      0.980052471f,
      -1.95970702f,
      0.960502923f,
      0.904152215f,
      -1.80830443f,
      0.904152215f,
      -1.79909647f,
      0.817512393f,
      0.997158587f,
      -0.997158587f,
      0.0f,
      -0.994317114f,
      0.0f,
      0.985951602f,
      -0.985951602f,
      0.0f,
      -0.971903265f,
      0.0f,
      0.933394194f,
      -0.933394194f,
      0.0f,
      -0.866788447f,
      0.0f}},
    {192000.0,
     {6.828594e-06f,
      1.3657188e-05f,
      6.828594e-06f,
      -1.9925952f,
      0.992622554f,
      0.000168223705f,
      0.000336447411f,
      0.000168223705f,
      -1.96298003f,
      0.963652968f,
      0.00391612668f,
      0.00783225335f,
      0.00391612668f,
      -1.81534111f,
      0.831005573f,
      0.00261116377f,
      0.00261116377f,
      0.0f,
      -0.994777679f,
      0.0f,
      0.0129215643f,
      0.0129215643f,
      0.0f,
      -0.974156857f,
      0.0f,
      0.0615117699f,
      0.0615117699f,
      0.0f,
      -0.87697649f,
      0.0f,
      0.996304452f,
      -1.9926089f,
      0.996304452f,
      -1.9925952f,
      0.992622554f,
      0.98165828f,
      -1.96331656f,
      0.98165828f,
      -1.96298003f,
      0.963652968f,
      0.911586642f,
      -1.82317328f,
      0.911586642f,
      -1.81534111f,
      0.831005573f,
      0.99738884f,
      -0.99738884f,
      0.0f,
      -0.994777679f,
      0.0f,
      0.987078428f,
      -0.987078428f,
      0.0f,
      -0.974156857f,
      0.0f,
      0.938488245f,
      -0.938488245f,
      0.0f,
      -0.87697649f,
      0.0f}},
};

namespace
{
constexpr double kLn9 = 2.1972245773362196;

float sanitiseGain(float g) noexcept
{
    if (!std::isfinite(g))
        return 1.0f;
    return std::clamp(g, 0.0f, 1.0f);
}

/** The band weights of the reconstruction, recomputed when a setting they come from moved. */
void refreshReconstructionWeights(MultibandCache& cache, float toneBalance, float frequencyResponse,
                                  float freqPower) noexcept
{
    if (!cache.weightsValid || std::fabs(toneBalance - cache.weightBalance) > 1e-6f
        || std::fabs(frequencyResponse - cache.weightResponse) > 1e-6f
        || std::fabs(freqPower - cache.weightPower) > 1e-6f)
    {
        float w[4];
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const float fi = static_cast<float>(i);
            w[i] = std::max(1.0f - freqPower * frequencyResponse * fi / 3.0f, 0.01f)
                   * (1.0f + toneBalance * (1.0f - 2.0f * fi / 3.0f));
            sum += w[i];
        }
        for (int i = 0; i < 4; ++i)
            cache.weight[i] = sum > 1e-6f ? w[i] / sum : 0.25f;
        cache.weightBalance = toneBalance;
        cache.weightResponse = frequencyResponse;
        cache.weightPower = freqPower;
        cache.weightsValid = true;
    }
}
} // namespace

void Crossover::applyCoefficientUpdateNow() noexcept
{
    for (const auto& table : kXoTables)
    {
        if (std::fabs(sampleRate - table.sampleRate) < 1.0)
        {
            for (int s = 0; s < 12; ++s)
            {
                const float* c = table.coeffs + 5 * s;
                setSection(s, c[0], c[1], c[2], c[3], c[4]);
            }
            return;
        }
    }

    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    for (int k = 0; k < 3; ++k)
    {
        double f = frequency[k];
        if (f > 0.45 * fs)
            f = 0.45 * fs;
        if (f < 20.0)
            f = 20.0;
        const double K = std::tan(M_PI * f / fs);
        const double c = 1.4142271;
        const double n = 1.0 / (1.0 + c * K + K * K);
        setSection(kHpA + k, static_cast<float>(n), static_cast<float>(-2.0 * n), static_cast<float>(n),
                   static_cast<float>(2.0 * (K * K - 1.0) * n), static_cast<float>((1.0 - c * K + K * K) * n));
        const double d = 1.0 / K;
        const double m = 1.0 / (1.0 + c * d + d * d);
        setSection(kLpA + k, static_cast<float>(m), static_cast<float>(2.0 * m), static_cast<float>(m),
                   static_cast<float>(2.0 * m * (1.0 - d * d)), static_cast<float>((1.0 - c * d + d * d) * m));
        const double pole = (K - 1.0) / (K + 1.0);
        const double lb = K / (1.0 + K);
        setSection(kLpB + k, static_cast<float>(lb), static_cast<float>(lb), 0.0f, static_cast<float>(pole), 0.0f);
        const double hb = 1.0 / (1.0 + K);
        setSection(kHpB + k, static_cast<float>(hb), static_cast<float>(-hb), 0.0f, static_cast<float>(pole), 0.0f);
    }
}

void Crossover::clearState() noexcept
{
    auto clear = [](auto& stage) {
        std::fill(std::begin(stage.z1), std::end(stage.z1), 0.0f);
        std::fill(std::begin(stage.z2), std::end(stage.z2), 0.0f);
    };
    clear(stage1);
    clear(stage2);
    clear(stage3);
    clear(stage4);
}

namespace
{
/** Where a section's left channel sits: its stage (1 to 4) and lane. */
struct XoPlace
{
    int stage;
    int lane;
};

XoPlace placeOf(int index) noexcept
{
    switch (index)
    {
        case Crossover::kLpA + 0: return {1, 6};
        case Crossover::kLpA + 1: return {3, 0};
        case Crossover::kLpA + 2: return {3, 2};
        case Crossover::kLpB + 0: return {2, 6};
        case Crossover::kLpB + 1: return {4, 0};
        case Crossover::kLpB + 2: return {4, 2};
        default: break;
    }
    if (index >= Crossover::kHpB)
        return {2, 2 * (index - Crossover::kHpB)};
    return {1, 2 * (index - Crossover::kHpA)};
}

template <typename Visit>
void atPlace(Crossover& xo, int index, int channel, Visit visit) noexcept
{
    const XoPlace p = placeOf(index);
    const int lane = p.lane + channel;
    switch (p.stage)
    {
        case 1: visit(xo.stage1, lane); break;
        case 2: visit(xo.stage2, lane); break;
        case 3: visit(xo.stage3, lane); break;
        default: visit(xo.stage4, lane); break;
    }
}

/** Runs each lane's section on its own input, in place, in XoSection::run's order. */
template <int Lanes>
inline void runStage(XoLanes<Lanes>& s, float* x) noexcept
{
    using simd::f4;
    for (int h = 0; h < Lanes; h += 4)
    {
        const f4 in = simd::load(x + h);
        const f4 y = simd::load(s.b0 + h) * in + simd::load(s.z1 + h);
        simd::store(s.z1 + h, simd::load(s.b1 + h) * in - simd::load(s.a1 + h) * y + simd::load(s.z2 + h));
        simd::store(s.z2 + h, simd::load(s.b2 + h) * in - simd::load(s.a2 + h) * y);
        simd::store(x + h, y);
    }
}
} // namespace

void Crossover::setSection(int index, float b0, float b1, float b2, float a1, float a2) noexcept
{
    for (int c = 0; c < 2; ++c)
        atPlace(*this, index, c, [&](auto& stage, int lane) {
            stage.b0[lane] = b0;
            stage.b1[lane] = b1;
            stage.b2[lane] = b2;
            stage.a1[lane] = a1;
            stage.a2[lane] = a2;
        });
}

XoSection Crossover::section(int index, int channel) const noexcept
{
    XoSection s;
    atPlace(const_cast<Crossover&>(*this), index, channel, [&](auto& stage, int lane) {
        s.setCoefficients(stage.b0[lane], stage.b1[lane], stage.b2[lane], stage.a1[lane], stage.a2[lane]);
        s.z1 = stage.z1[lane];
        s.z2 = stage.z2[lane];
    });
    return s;
}

namespace
{
/** Runs the four lanes of stage s from lane h on over count samples, sample k's input from
    in(k) and its output to out(k, y), each lane in XoSection::run's order, with coefficients and
    memory in registers. */
template <int Lanes, typename In, typename Out>
__attribute__((always_inline)) inline void runStageLanes(XoLanes<Lanes>& s, int h, int count, In in, Out out) noexcept
{
    using simd::f4;
    const f4 b0 = simd::load(s.b0 + h);
    const f4 b1 = simd::load(s.b1 + h);
    const f4 b2 = simd::load(s.b2 + h);
    const f4 a1 = simd::load(s.a1 + h);
    const f4 a2 = simd::load(s.a2 + h);
    f4 z1 = simd::load(s.z1 + h);
    f4 z2 = simd::load(s.z2 + h);
    for (int k = 0; k < count; ++k)
    {
        const f4 x = in(k);
        const f4 y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        out(k, y);
    }
    simd::store(s.z1 + h, z1);
    simd::store(s.z2 + h, z2);
}

/** One run of at most 64 samples through the four stages, lanes as in split. The stages depend
    on one another only forwards, so each runs over the whole run in turn: lanes 0 to 3 of
    stages 1 and 2 (the high parts of points 0 and 1) feed stages 3 and 4 through one row per
    sample, and the band outputs go straight to their places in the band rows. */
__attribute__((always_inline)) inline void splitRun(Crossover& xo, const float (*x)[2], int m, float (*out)[8]) noexcept
{
    using simd::f4;
    typedef float f2 __attribute__((vector_size(8)));
    constexpr int kRun = 64;
    float upper[kRun][4];
    float lower[kRun][4];
    // The input pair (left, right) twice over, the input of every lane of stage 1.
    auto input = [x](int k) {
        f2 pair;
        std::memcpy(&pair, x[k], sizeof pair);
        return __builtin_shufflevector(pair, pair, 0, 1, 0, 1);
    };
    auto row = [](float(*r)[4]) { return [r](int k) { return simd::load(r[k]); }; };
    auto toRow = [](float(*r)[4]) { return [r](int k, f4 y) { simd::store(r[k], y); }; };
    runStageLanes(xo.stage1, 0, m, input, toRow(upper));      // HpA 0, 1
    runStageLanes(xo.stage1, 4, m, input, toRow(lower));      // HpA 2, LpA 0
    runStageLanes(xo.stage2, 0, m, row(upper), toRow(upper)); // HpB 0, 1
    runStageLanes(xo.stage2, 4, m, row(lower), [out](int k, f4 y) {
        // HpB 2 is band 3, LpB 0 band 0.
        const f2 band3 = __builtin_shufflevector(y, y, 0, 1);
        const f2 band0 = __builtin_shufflevector(y, y, 2, 3);
        std::memcpy(out[k] + 6, &band3, sizeof band3);
        std::memcpy(out[k], &band0, sizeof band0);
    });
    runStageLanes(xo.stage3, 0, m, row(upper), toRow(upper));                                       // LpA 1, 2
    runStageLanes(xo.stage4, 0, m, row(upper), [out](int k, f4 y) { simd::store(out[k] + 2, y); }); // bands 1, 2
}

#if SIMD_HAS_WIDE_FORMS
/** Four floats from lo and four from hi. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 joinRows(const float* lo, const float* hi) noexcept
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

/** The eight lanes of a stage pair (lanes 0 to 3 from first, 4 to 7 from second) in one 256-bit
    register, each lane in XoSection::run's order. */
struct XoWide
{
    simd::f8 b0, b1, b2, a1, a2, z1, z2;

    template <int LanesA, int LanesB>
    SIMD_WIDE __attribute__((always_inline)) void load(const XoLanes<LanesA>& first, int h,
                                                       const XoLanes<LanesB>& second, int g) noexcept
    {
        b0 = joinRows(first.b0 + h, second.b0 + g);
        b1 = joinRows(first.b1 + h, second.b1 + g);
        b2 = joinRows(first.b2 + h, second.b2 + g);
        a1 = joinRows(first.a1 + h, second.a1 + g);
        a2 = joinRows(first.a2 + h, second.a2 + g);
        z1 = joinRows(first.z1 + h, second.z1 + g);
        z2 = joinRows(first.z2 + h, second.z2 + g);
    }

    template <int LanesA, int LanesB>
    SIMD_WIDE __attribute__((always_inline)) void store(XoLanes<LanesA>& first, int h, XoLanes<LanesB>& second,
                                                        int g) const noexcept
    {
        _mm_storeu_ps(first.z1 + h, _mm256_castps256_ps128(z1));
        _mm_storeu_ps(second.z1 + g, _mm256_extractf128_ps(z1, 1));
        _mm_storeu_ps(first.z2 + h, _mm256_castps256_ps128(z2));
        _mm_storeu_ps(second.z2 + g, _mm256_extractf128_ps(z2, 1));
    }

    SIMD_WIDE __attribute__((always_inline)) simd::f8 run(simd::f8 x) noexcept
    {
        const simd::f8 y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** Stages 1 and 2 of sample k (the input pair in every pair of stage 1's lanes), with stage 2's
    bands (HpB 2 is band 3, LpB 0 band 0) written to out[k]; returns stage 2's output. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 splitFront(XoWide& first, XoWide& second, const float* x,
                                                                    float* out) noexcept
{
    const __m256 pairs = _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(x)));
    const simd::f8 y = second.run(first.run(pairs));
    const __m128 high = _mm256_extractf128_ps(y, 1);
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 6), high);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out), high);
    return y;
}

/** The low four lanes of lo and of hi, in that order. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 lowHalves(simd::f8 lo, simd::f8 hi) noexcept
{
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 8, 9, 10, 11);
}

/** The low four lanes of lo and the high four of hi. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 lowThenHigh(simd::f8 lo, simd::f8 hi) noexcept
{
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 12, 13, 14, 15);
}

/** Bands 1 and 2 (stage 4's LpB 1 and 2, the high lanes of y) to out. */
SIMD_WIDE __attribute__((always_inline)) inline void splitBands12(simd::f8 y, float* out) noexcept
{
    _mm_storeu_ps(out + 2, _mm256_extractf128_ps(y, 1));
}

/** splitRun for 256-bit machines, in one pass over the run: stage 1 and stage 2 take one
    register of eight lanes each, and stages 3 and 4 share a third, stage 4 one sample behind
    stage 3 (its lanes run on stage 3's output of the step before). The first step's stage 4
    lanes and the extra last step's stage 3 lanes run on spare inputs and keep no memory. Every
    lane keeps XoSection::run's arithmetic and order (no fused multiply-add). */
SIMD_WIDE void splitRunWide(Crossover& xo, const float (*x)[2], int m, float (*out)[8]) noexcept
{
    using simd::f8;
    XoWide first;
    XoWide second;
    XoWide last;
    first.load(xo.stage1, 0, xo.stage1, 4);
    second.load(xo.stage2, 0, xo.stage2, 4);
    last.load(xo.stage3, 0, xo.stage4, 0);

    // Step 0: stage 4 has no input yet, and its lanes' memory stays.
    f8 y34;
    {
        const f8 z1 = last.z1;
        const f8 z2 = last.z2;
        y34 = last.run(lowHalves(splitFront(first, second, x[0], out[0]), f8{}));
        last.z1 = lowThenHigh(last.z1, z1);
        last.z2 = lowThenHigh(last.z2, z2);
    }
    // Stage 3 on HpB 0 and 1 of sample k, stage 4 on stage 3's LpA 1 and 2 of sample k - 1.
#pragma GCC unroll 2
    for (int k = 1; k < m; ++k)
    {
        y34 = last.run(lowHalves(splitFront(first, second, x[k], out[k]), y34));
        splitBands12(y34, out[k - 1]);
    }
    // The extra step: stage 4 takes stage 3's last output, and stage 3's memory stays.
    {
        const f8 z1 = last.z1;
        const f8 z2 = last.z2;
        y34 = last.run(lowHalves(f8{}, y34));
        last.z1 = lowThenHigh(z1, last.z1);
        last.z2 = lowThenHigh(z2, last.z2);
        splitBands12(y34, out[m - 1]);
    }

    first.store(xo.stage1, 0, xo.stage1, 4);
    second.store(xo.stage2, 0, xo.stage2, 4);
    last.store(xo.stage3, 0, xo.stage4, 0);
}
#endif
} // namespace

void Crossover::splitBlock(const float (*lr)[2], int count, float (*bands)[8]) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    // The wide form keeps no rows of its own, so it takes the whole call in one run.
    if (simd::wideFormsOn())
    {
        if (count > 0)
            splitRunWide(*this, lr, count, bands);
        return;
    }
#endif
    constexpr int kRun = 64;
    for (int start = 0; start < count; start += kRun)
        splitRun(*this, lr + start, std::min(kRun, count - start), bands + start);
}

void Crossover::split(float left, float right, float* leftBands, float* rightBands) noexcept
{
    float v[8] = {left, right, left, right, left, right, left, right};
    runStage(stage1, v); // HpA 0..2, LpA 0
    runStage(stage2, v); // HpB 0..2 (HpB 2 gives band 3), LpB 0 (band 0)
    float w[4] = {v[0], v[1], v[2], v[3]};
    runStage(stage3, w); // LpA 1, 2
    runStage(stage4, w); // LpB 1 (band 1), 2 (band 2)
    leftBands[0] = v[6];
    rightBands[0] = v[7];
    leftBands[1] = w[0];
    rightBands[1] = w[1];
    leftBands[2] = w[2];
    rightBands[2] = w[3];
    leftBands[3] = v[4];
    rightBands[3] = v[5];
}

MultibandTiming deriveMultibandTiming(float attackMs, float releaseMs, const double* params) noexcept
{
    MultibandTiming t{};
    if (params[ONYR_PARAM_attackReleaseScaleNew] == 0.0)
    {
        for (int b = 0; b < 4; ++b)
        {
            t.bandScale[b] = 1.0f;
            t.attackMs[b] = attackMs;
            t.releaseMs[b] = releaseMs;
        }
        return t;
    }
    static constexpr float kAlpha[4] = {-0.3f, -0.1f, 0.1f, 0.3f};
    static constexpr float kBeta[4] = {-0.15f, -0.05f, 0.05f, 0.15f};
    const float k = std::clamp(static_cast<float>(params[ONYR_PARAM_frequency_response]), 0.0f, 1.0f);
    const float b = std::clamp(static_cast<float>(params[ONYR_PARAM_tone_balance]), -1.0f, 1.0f) * k;
    const float sa = std::clamp(static_cast<float>(params[ONYR_PARAM_freq_attack_scale]), 0.0f, 1.0f);
    const float sr = std::clamp(static_cast<float>(params[ONYR_PARAM_freq_release_scale]), 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        const float scale = std::clamp(1.0f + kAlpha[i] * k + kBeta[i] * b, 0.35f, 1.65f);
        t.bandScale[i] = scale;
        t.attackMs[i] = attackMs / std::max(1.0f + (scale - 1.0f) * sa, 0.1f);
        t.releaseMs[i] = releaseMs / std::max(1.0f + (scale - 1.0f) * sr, 0.1f);
    }
    return t;
}

void updateMultibandCache(MultibandCache& cache, DriveReductionReadout& readout, float passThreshold, float driveGain,
                          float toneBalance, int kind, bool useMath, float driveReductionScale,
                          const double* params) noexcept
{
    if (!cache.toneCacheValid || std::fabs(toneBalance - cache.toneCacheBalance) > 1e-6f)
    {
        const float c = toneBalance;
        float m[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (c >= 0.0f && c <= 0.3f)
        {
            const float t = c / 0.3f;
            m[1] = 1.0f + 1.2f * t;
            m[2] = 1.0f + t;
        }
        else if (c > 0.3f && c <= 0.6f)
        {
            const float t = (c - 0.3f) / 0.3f;
            m[1] = 2.2f + 0.5f * t;
            m[2] = 2.0f + 0.3f * t;
            m[3] = 1.0f + 1.5f * t;
        }
        else if (c > 0.6f)
        {
            const float t = (c - 0.6f) / 0.4f;
            m[1] = 2.7f + 0.8f * t;
            m[2] = 2.3f + 0.2f * t;
            m[3] = 2.5f + t;
        }
        else if (c > -0.3f && c < 0.0f)
        {
            const float e = std::fabs(c) / 0.3f;
            m[0] = 1.0f + 0.26f * e;
            m[1] = 1.0f + 0.42f * e;
            m[2] = 1.0f - 0.1f * e;
            m[3] = 1.0f - 0.2f * e;
        }
        else if (c > -0.6f && c <= -0.3f)
        {
            const float e = std::fabs(c + 0.3f) / 0.3f;
            m[0] = 1.0f + 1.3f * e;
            m[1] = 1.0f + 1.36f * e;
            m[2] = 1.0f - 0.2f * e;
            m[3] = 1.0f - 0.3f * e;
        }
        else if (c <= -0.6f)
        {
            const float e = std::fabs(c + 0.6f) / 0.4f;
            m[0] = 1.0f + 1.68f * e;
            m[1] = 1.0f + 0.16f * e;
            m[2] = 1.0f - 0.4f * e;
            m[3] = 1.0f - 0.6f * e;
        }
        for (int b = 0; b < 4; ++b)
            cache.toneMultiplier[b] = std::clamp(m[b], 0.1f, 3.0f);
        cache.toneCacheBalance = c;
        cache.toneCacheValid = true;
    }

    const float driveDb = driveGain > 0.0f ? std::max(20.0f * std::log10(driveGain), -100.0f) : -100.0f;
    const float reduction = reductionRealtime(kind, driveDb, useMath, params);
    readout.kind = kind;
    readout.driveDb = driveDb;
    readout.reduction = reduction;
    readout.mathMode = useMath;
    readout.valid = true;

    float effective = std::max(driveGain * (1.0f - reduction), 0.001f);
    if (!(effective >= 0.001f))
        effective = 0.001f; // a non-finite reduction
    const float s =
        driveReductionScale < 0.0f ? 1.0f + 0.14f * driveReductionScale : 1.0f + 0.15f * driveReductionScale;
    for (int b = 0; b < 4; ++b)
    {
        cache.effectiveDrive[b] = effective;
        cache.thresholdBase[b] = s * passThreshold / effective;
    }
}

void prepareMultibandInputs(MultibandCache& cache, Crossover* crossovers, MBInputs& out, const float* lr,
                            float fallbackThreshold, bool enabled, int kind) noexcept
{
    switch (cache.state)
    {
        case 0:
            if (enabled)
            {
                cache.state = 1;
                cache.stateCounter = 0;
            }
            break;
        case 1:
            if (cache.stateCounter++ >= 0)
            {
                cache.state = 2;
                cache.stateCounter = 0;
            }
            break;
        case 2:
            if (cache.stateCounter++ > 0)
            {
                cache.state = 3;
                cache.stateCounter = 0;
            }
            break;
        default:
            if (!enabled)
            {
                cache.state = 0;
                cache.stateCounter = 0;
                cache.toneCacheValid = false;
                cache.passCacheValid = false;
                cache.thresholdCacheValid = false;
            }
            break;
    }

    if (!enabled)
    {
        for (int b = 0; b < 4; ++b)
        {
            out.band[b][0] = lr[0];
            out.band[b][1] = lr[1];
            out.threshold[b] = fallbackThreshold;
            out.toneMultiplier[b] = 1.0f;
            out.level[b] = 0.0f;
        }
        out.levelSum = 0.0f;
        return;
    }

    Crossover& xo = crossovers[kind >= 0 && kind <= 3 ? kind : 0];
    serveRequests(xo);
    float left[4];
    float right[4];
    xo.split(lr[0], lr[1], left, right);
    float levelSum = 0.0f;
    for (int b = 0; b < 4; ++b)
    {
        cache.bandSample[b][0] = left[b];
        cache.bandSample[b][1] = right[b];
        out.level[b] = std::max(std::sqrt((left[b] * left[b] + right[b] * right[b]) * 0.5f), 1e-6f);
        levelSum += out.level[b];
    }
    out.levelSum = levelSum;
    for (int b = 0; b < 4; ++b)
    {
        out.toneMultiplier[b] = cache.toneMultiplier[b];
        const float share = levelSum > 1e-6f ? out.level[b] / levelSum : 0.25f;
        const float threshold = cache.thresholdBase[b] * 0.98f * out.toneMultiplier[b] * (0.8f + 0.4f * share);
        out.threshold[b] = threshold;
        cache.bandThreshold[b] = threshold;
        out.band[b][0] = cache.bandSample[b][0];
        out.band[b][1] = cache.bandSample[b][1];
    }
}

namespace
{
using simd::f4;

/** Lane-wise std::min and std::max (the first argument on a tie or a NaN), in the forms that
    compile to single minimum and maximum instructions. */
inline f4 minOf(f4 a, f4 b) noexcept
{
    return b < a ? b : a;
}

inline f4 maxOf(f4 a, f4 b) noexcept
{
    return b > a ? b : a;
}

/** sanitiseGain lane by lane: a non-finite gain is 1, the rest clamped to [0, 1]. The minimum
    with 1 takes NaN and +inf to 1 already (and keeps -0), the maximum with 0 lifts the rest
    below 0, which leaves -inf to be told apart. */
inline f4 sanitiseGains(f4 g) noexcept
{
    const f4 zero = simd::splat(0.0f);
    const f4 one = simd::splat(1.0f);
    const f4 upper = g < one ? g : one;
    const f4 clamped = zero > upper ? zero : upper;
    return g == simd::splat(-std::numeric_limits<float>::infinity()) ? one : clamped;
}

/** The thresholds of count settled samples from their band samples: scale[b] times 0.8 plus 0.4
    times the band's share of the four band levels. */
__attribute__((always_inline)) inline void bandThresholds(const float* scale, const float (*bands)[8], int count,
                                                          float (*threshold)[4]) noexcept
{
    const f4 base = simd::load(scale);
    for (int k = 0; k < count; ++k)
    {
        // The four bands side by side: left samples in one vector, right in the other.
        const f4 lower = simd::load(bands[k]);
        const f4 upper = simd::load(bands[k] + 4);
        const f4 l = __builtin_shufflevector(lower, upper, 0, 2, 4, 6);
        const f4 r = __builtin_shufflevector(lower, upper, 1, 3, 5, 7);
        const f4 level = maxOf(simd::squareRoot((l * l + r * r) * simd::splat(0.5f)), simd::splat(1e-6f));
        float levelSum = 0.0f;
        for (int b = 0; b < 4; ++b)
            levelSum += level[b];
        const f4 share = levelSum > 1e-6f ? level / simd::splat(levelSum) : simd::splat(0.25f);
        simd::store(threshold[k], base * (simd::splat(0.8f) + simd::splat(0.4f) * share));
    }
}

#if SIMD_HAS_WIDE_FORMS
/** bandThresholds for 256-bit machines, four samples at a time with the sums across samples: the
    pairwise sum of the squared rows gives l * l + r * r of every band (the two terms in the other
    order, which only a NaN could tell, and a NaN level gives every band the even share), then
    the levels of four samples lie band by band side by side and their sum is taken in band order
    as one vector. The leading zero of the scalar sum is left out: it changes no level (each is
    at least 1e-6 or NaN). The rest of a call goes sample by sample. */
SIMD_WIDE void bandThresholdsWide(const float* scale, const float (*bands)[8], int count,
                                  float (*threshold)[4]) noexcept
{
    using simd::f8;
    const f8 half = _mm256_set1_ps(0.5f);
    const f8 floor = _mm256_set1_ps(1e-6f);
    const f8 even = _mm256_set1_ps(0.25f);
    const f8 offset = _mm256_set1_ps(0.8f);
    const f8 slope = _mm256_set1_ps(0.4f);
    // The factors of bands 0 and 2 (low half, high half), and of bands 1 and 3.
    const f8 baseEven = _mm256_setr_ps(scale[0], scale[0], scale[0], scale[0], scale[2], scale[2], scale[2], scale[2]);
    const f8 baseOdd = _mm256_setr_ps(scale[1], scale[1], scale[1], scale[1], scale[3], scale[3], scale[3], scale[3]);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        f8 q[4];
        for (int t = 0; t < 4; ++t)
        {
            const f8 row = _mm256_loadu_ps(bands[k + t]);
            q[t] = row * row;
        }
        // Samples 0 and 1: bands 0, 1 of each low, bands 2, 3 high; likewise samples 2 and 3.
        f8 level01 = _mm256_hadd_ps(q[0], q[1]);
        f8 level23 = _mm256_hadd_ps(q[2], q[3]);
        level01 = _mm256_sqrt_ps(level01 * half);
        level23 = _mm256_sqrt_ps(level23 * half);
        // The floor when it is above the level (a NaN level stays), as maxOf takes it.
        level01 = _mm256_max_ps(floor, level01);
        level23 = _mm256_max_ps(floor, level23);
        // Each band's levels of the four samples: bands 0 and 2, and bands 1 and 3.
        const f8 levelEven = _mm256_shuffle_ps(level01, level23, 0x88);
        const f8 levelOdd = _mm256_shuffle_ps(level01, level23, 0xdd);
        __m128 sum = _mm256_castps256_ps128(levelEven) + _mm256_castps256_ps128(levelOdd);
        sum = sum + _mm256_extractf128_ps(levelEven, 1);
        sum = sum + _mm256_extractf128_ps(levelOdd, 1);
        const f8 sums = _mm256_insertf128_ps(_mm256_castps128_ps256(sum), sum, 1);
        const auto shared = sums > floor;
        const f8 shareEven = shared ? levelEven / sums : even;
        const f8 shareOdd = shared ? levelOdd / sums : even;
        const f8 even02 = baseEven * (offset + slope * shareEven);
        const f8 odd13 = baseOdd * (offset + slope * shareOdd);
        // Back to rows of four bands: samples 0 and 2, then 1 and 3.
        const f8 low = _mm256_unpacklo_ps(even02, odd13);
        const f8 high = _mm256_unpackhi_ps(even02, odd13);
        const f8 lows = _mm256_permute2f128_ps(low, high, 0x20);
        const f8 highs = _mm256_permute2f128_ps(low, high, 0x31);
        const f8 rows02 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(lows), _mm256_castps_pd(highs)));
        const f8 rows13 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(lows), _mm256_castps_pd(highs)));
        _mm_storeu_ps(threshold[k], _mm256_castps256_ps128(rows02));
        _mm_storeu_ps(threshold[k + 1], _mm256_castps256_ps128(rows13));
        _mm_storeu_ps(threshold[k + 2], _mm256_extractf128_ps(rows02, 1));
        _mm_storeu_ps(threshold[k + 3], _mm256_extractf128_ps(rows13, 1));
    }
    bandThresholds(scale, bands + k, count - k, threshold + k);
}
#endif
} // namespace

void prepareMultibandInputsBlock(MultibandCache& cache, Crossover* crossovers, const float (*lr)[2], int count,
                                 int kind, float (*bands)[8], float (*threshold)[4]) noexcept
{
    int i = 0;
    // While the state machine moves, sample by sample (the fallback threshold is for a disabled
    // path only).
    for (; i < count && cache.state != 3; ++i)
    {
        MBInputs in;
        prepareMultibandInputs(cache, crossovers, in, lr[i], 1.0f, true, kind);
        std::copy(&in.band[0][0], &in.band[0][0] + 8, bands[i]);
        std::copy(in.threshold, in.threshold + 4, threshold[i]);
    }
    if (i >= count)
        return;

    // Settled and enabled, the state stays: the requests are served at the first sample as the
    // per-sample form serves them, and the crossover takes the rest at once.
    Crossover& xo = crossovers[kind >= 0 && kind <= 3 ? kind : 0];
    serveRequests(xo);
    xo.splitBlock(lr + i, count - i, bands + i);

    // thresholdBase * 0.98 * toneMultiplier, the leading factors of every sample's threshold.
    float scale[4];
    for (int b = 0; b < 4; ++b)
        scale[b] = cache.thresholdBase[b] * 0.98f * cache.toneMultiplier[b];
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        bandThresholdsWide(scale, bands + i, count - i, threshold + i);
    else
#endif
        bandThresholds(scale, bands + i, count - i, threshold + i);
    const float* last = bands[count - 1];
    for (int b = 0; b < 4; ++b)
    {
        cache.bandSample[b][0] = last[2 * b];
        cache.bandSample[b][1] = last[2 * b + 1];
        cache.bandThreshold[b] = threshold[count - 1][b];
    }
}

void reconstructMultibandOutput(MultibandCache& cache, const float* lr, const MBPassResult& result, float toneBalance,
                                float frequencyResponse, float freqPower, int method, float* gainOut,
                                float* out) noexcept
{
    float g[4][2];
    for (int b = 0; b < 4; ++b)
        for (int c = 0; c < 2; ++c)
            g[b][c] = sanitiseGain(result.gain[b][c]);

    if (cache.state == 1 || cache.state == 2)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float m = std::min({std::min(g[0][c], 1.0f), g[1][c], g[2][c], g[3][c]});
            gainOut[c] = m;
            out[c] = lr[c] * m;
        }
        return;
    }
    if (cache.state == 0)
    {
        for (int c = 0; c < 2; ++c)
        {
            gainOut[c] = 1.0f;
            out[c] = lr[c];
        }
        return;
    }

    refreshReconstructionWeights(cache, toneBalance, frequencyResponse, freqPower);
    cache.methodChanged = method != cache.lastMethod;
    cache.lastMethod = method;

    const float* w = cache.weight;
    for (int c = 0; c < 2; ++c)
    {
        float s = 0.0f;
        float s2 = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            s += w[i] * g[i][c];
            s2 += w[i] * g[i][c] * g[i][c];
        }
        const float m = std::min({std::min(g[0][c], 1.0f), g[1][c], g[2][c], g[3][c]});
        float gain = s;
        switch (method)
        {
            case 0:
                gain = m;
                if (freqPower != 1.0f)
                    gain = m + 0.3f * (freqPower - 1.0f) * (s - m);
                break;
            case 2: gain = std::sqrt(std::max(s2, 0.0f)); break;
            case 3: gain = 0.7f * s + 0.3f * m; break;
            case 4:
            {
                float r = 1.0f;
                if (s * s > 1e-6f)
                    r = std::clamp(std::sqrt(s2 / (s * s)), 0.5f, 2.0f);
                gain = s * r * 1.05f;
                break;
            }
            default: gain = s; break;
        }
        gainOut[c] = gain;
        out[c] = lr[c] * gain;
    }
}

namespace
{
/** Four samples of the settled reconstruction: g[j] holds lane j's gains (band j / 2, channel
    j % 2) and x[c] channel c's samples, four samples side by side in each. */
__attribute__((always_inline)) inline void reconstructFour(const float* weight, const f4* g, const f4* x,
                                                           float freqPower, int method, f4* gain, f4* out) noexcept
{
    const f4 one = simd::splat(1.0f);
    for (int c = 0; c < 2; ++c)
    {
        f4 s = simd::splat(0.0f);
        f4 s2 = simd::splat(0.0f);
        for (int i = 0; i < 4; ++i)
        {
            const f4 w = simd::splat(weight[i]);
            s += w * g[2 * i + c];
            s2 += w * g[2 * i + c] * g[2 * i + c];
        }
        f4 m = minOf(g[c], one);
        for (int i = 1; i < 4; ++i)
            m = minOf(m, g[2 * i + c]);
        f4 r = s;
        switch (method)
        {
            case 0:
                r = m;
                if (freqPower != 1.0f)
                    r = m + simd::splat(0.3f * (freqPower - 1.0f)) * (s - m);
                break;
            case 2: r = simd::squareRoot(maxOf(s2, simd::splat(0.0f))); break;
            case 3: r = simd::splat(0.7f) * s + simd::splat(0.3f) * m; break;
            case 4:
            {
                const f4 ratio = simd::squareRoot(s2 / (s * s));
                const f4 bounded = ratio < simd::splat(0.5f) ? simd::splat(0.5f)
                                                             : (simd::splat(2.0f) < ratio ? simd::splat(2.0f) : ratio);
                const f4 q = s * s > simd::splat(1e-6f) ? bounded : one;
                r = s * q * simd::splat(1.05f);
                break;
            }
            default: break;
        }
        gain[c] = r;
        out[c] = x[c] * r;
    }
}

/** The settled reconstruction of count samples with the given band weights, four at a time. */
__attribute__((always_inline)) inline void reconstructSettled(const float* weight, const float (*lr)[2],
                                                              const MBPassResult* result, int count, float freqPower,
                                                              int method, float* gainLeft, float* gainRight,
                                                              float* outLeft, float* outRight) noexcept
{
    for (int k = 0; k < count; k += 4)
    {
        const int m = std::min(4, count - k);
        f4 g[8];
        f4 x[2];
        if (m == 4)
        {
            f4 row[8];
            for (int t = 0; t < 4; ++t)
            {
                row[t] = simd::load(&result[k + t].gain[0][0]);
                row[4 + t] = simd::load(&result[k + t].gain[0][0] + 4);
            }
            simd::transpose(row[0], row[1], row[2], row[3]);
            simd::transpose(row[4], row[5], row[6], row[7]);
            for (int j = 0; j < 8; ++j)
                g[j] = row[j];
            const f4 x01 = simd::load(lr[k]);
            const f4 x23 = simd::load(lr[k + 2]);
            x[0] = __builtin_shufflevector(x01, x23, 0, 2, 4, 6);
            x[1] = __builtin_shufflevector(x01, x23, 1, 3, 5, 7);
        }
        else
        {
            // A short run: the spare lanes carry unit gains of silence and are not written.
            for (int j = 0; j < 8; ++j)
                g[j] = simd::splat(1.0f);
            x[0] = x[1] = simd::splat(0.0f);
            for (int t = 0; t < m; ++t)
            {
                for (int j = 0; j < 8; ++j)
                    g[j][t] = result[k + t].gain[j / 2][j % 2];
                x[0][t] = lr[k + t][0];
                x[1][t] = lr[k + t][1];
            }
        }
        for (int j = 0; j < 8; ++j)
            g[j] = sanitiseGains(g[j]);
        f4 gain[2];
        f4 out[2];
        reconstructFour(weight, g, x, freqPower, method, gain, out);
        if (m == 4)
        {
            simd::store(gainLeft + k, gain[0]);
            simd::store(gainRight + k, gain[1]);
            simd::store(outLeft + k, out[0]);
            simd::store(outRight + k, out[1]);
            continue;
        }
        for (int t = 0; t < m; ++t)
        {
            gainLeft[k + t] = gain[0][t];
            gainRight[k + t] = gain[1][t];
            outLeft[k + t] = out[0][t];
            outRight[k + t] = out[1][t];
        }
    }
}

#if SIMD_HAS_WIDE_FORMS
/** minOf, maxOf and sanitiseGains on eight lanes. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 minOf(simd::f8 a, simd::f8 b) noexcept
{
    return _mm256_min_ps(b, a);
}

SIMD_WIDE __attribute__((always_inline)) inline simd::f8 maxOf(simd::f8 a, simd::f8 b) noexcept
{
    return _mm256_max_ps(b, a);
}

SIMD_WIDE __attribute__((always_inline)) inline simd::f8 sanitiseGains(simd::f8 g) noexcept
{
    const simd::f8 one = _mm256_set1_ps(1.0f);
    const simd::f8 clamped = _mm256_max_ps(_mm256_setzero_ps(), _mm256_min_ps(g, one));
    const simd::f8 negativeInfinity = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
    return g == negativeInfinity ? one : clamped;
}

/** reconstructFour with both channels in one register: band[i] holds band i's gains, the left
    channel's four samples low and the right's high, and x the samples likewise. Every lane keeps
    reconstructFour's arithmetic and order. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 reconstructEight(const simd::f8* weight, const simd::f8* band,
                                                                          simd::f8 x, float freqPower, int method,
                                                                          simd::f8& gain) noexcept
{
    using simd::f8;
    const f8 one = _mm256_set1_ps(1.0f);
    f8 s = _mm256_setzero_ps();
    f8 s2 = _mm256_setzero_ps();
    for (int i = 0; i < 4; ++i)
    {
        const f8 wg = weight[i] * band[i];
        s += wg;
        s2 += wg * band[i];
    }
    f8 m = minOf(band[0], one);
    for (int i = 1; i < 4; ++i)
        m = minOf(m, band[i]);
    f8 r = s;
    switch (method)
    {
        case 0:
            r = m;
            if (freqPower != 1.0f)
                r = m + _mm256_set1_ps(0.3f * (freqPower - 1.0f)) * (s - m);
            break;
        case 2: r = _mm256_sqrt_ps(maxOf(s2, _mm256_setzero_ps())); break;
        case 3: r = _mm256_set1_ps(0.7f) * s + _mm256_set1_ps(0.3f) * m; break;
        case 4:
        {
            const f8 ss = s * s;
            const f8 ratio = _mm256_sqrt_ps(s2 / ss);
            const f8 low = _mm256_set1_ps(0.5f);
            const f8 high = _mm256_set1_ps(2.0f);
            const f8 bounded = ratio < low ? low : (high < ratio ? high : ratio);
            const f8 q = ss > _mm256_set1_ps(1e-6f) ? bounded : one;
            r = s * q * _mm256_set1_ps(1.05f);
            break;
        }
        default: break;
    }
    gain = r;
    return x * r;
}

/** reconstructSettledWide with the method fixed (Method 1 stands for every method that takes the
    weighted sum). */
template <int Method>
SIMD_WIDE __attribute__((always_inline)) inline void
reconstructRunsWide(const float* weight, const float (*lr)[2], const MBPassResult* result, int count, float freqPower,
                    float* gainLeft, float* gainRight, float* outLeft, float* outRight) noexcept
{
    constexpr int method = Method;
    using simd::f8;
    f8 w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = _mm256_set1_ps(weight[i]);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        // Rows of eight gains (band b, channel c at 2b + c), turned four by four within each half:
        // lanes of gain j of the four samples, gains j and j + 4 in the two halves.
        f8 row[4];
        for (int t = 0; t < 4; ++t)
            row[t] = _mm256_loadu_ps(&result[k + t].gain[0][0]);
        const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(row[0], row[1]));
        const __m256d t1 = _mm256_castps_pd(_mm256_unpackhi_ps(row[0], row[1]));
        const __m256d t2 = _mm256_castps_pd(_mm256_unpacklo_ps(row[2], row[3]));
        const __m256d t3 = _mm256_castps_pd(_mm256_unpackhi_ps(row[2], row[3]));
        const f8 g04 = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t2));
        const f8 g15 = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t2));
        const f8 g26 = _mm256_castpd_ps(_mm256_unpacklo_pd(t1, t3));
        const f8 g37 = _mm256_castpd_ps(_mm256_unpackhi_pd(t1, t3));
        f8 band[4] = {
            _mm256_permute2f128_ps(g04, g15, 0x20),
            _mm256_permute2f128_ps(g26, g37, 0x20),
            _mm256_permute2f128_ps(g04, g15, 0x31),
            _mm256_permute2f128_ps(g26, g37, 0x31),
        };
        for (f8& b : band)
            b = sanitiseGains(b);
        const __m128 x01 = _mm_loadu_ps(lr[k]);
        const __m128 x23 = _mm_loadu_ps(lr[k + 2]);
        const f8 x = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_shuffle_ps(x01, x23, 0x88)),
                                          _mm_shuffle_ps(x01, x23, 0xdd), 1);
        f8 gain;
        const f8 out = reconstructEight(w, band, x, freqPower, method, gain);
        _mm_storeu_ps(gainLeft + k, _mm256_castps256_ps128(gain));
        _mm_storeu_ps(gainRight + k, _mm256_extractf128_ps(gain, 1));
        _mm_storeu_ps(outLeft + k, _mm256_castps256_ps128(out));
        _mm_storeu_ps(outRight + k, _mm256_extractf128_ps(out, 1));
    }
    if (k < count)
    {
        // A short run: the spare lanes carry unit gains of silence and are not written.
        const int m = count - k;
        f8 band[4];
        f8 x = _mm256_setzero_ps();
        for (f8& b : band)
            b = _mm256_set1_ps(1.0f);
        for (int t = 0; t < m; ++t)
        {
            for (int i = 0; i < 4; ++i)
            {
                band[i][t] = result[k + t].gain[i][0];
                band[i][4 + t] = result[k + t].gain[i][1];
            }
            x[t] = lr[k + t][0];
            x[4 + t] = lr[k + t][1];
        }
        for (f8& b : band)
            b = sanitiseGains(b);
        f8 gain;
        const f8 out = reconstructEight(w, band, x, freqPower, method, gain);
        for (int t = 0; t < m; ++t)
        {
            gainLeft[k + t] = gain[t];
            gainRight[k + t] = gain[4 + t];
            outLeft[k + t] = out[t];
            outRight[k + t] = out[4 + t];
        }
    }
}

/** reconstructSettled for 256-bit machines: four samples at a time as there, the two channels
    side by side in one register, the method chosen once for the call. */
SIMD_WIDE void reconstructSettledWide(const float* weight, const float (*lr)[2], const MBPassResult* result, int count,
                                      float freqPower, int method, float* gainLeft, float* gainRight, float* outLeft,
                                      float* outRight) noexcept
{
    switch (method)
    {
        case 0:
            reconstructRunsWide<0>(weight, lr, result, count, freqPower, gainLeft, gainRight, outLeft, outRight);
            break;
        case 2:
            reconstructRunsWide<2>(weight, lr, result, count, freqPower, gainLeft, gainRight, outLeft, outRight);
            break;
        case 3:
            reconstructRunsWide<3>(weight, lr, result, count, freqPower, gainLeft, gainRight, outLeft, outRight);
            break;
        case 4:
            reconstructRunsWide<4>(weight, lr, result, count, freqPower, gainLeft, gainRight, outLeft, outRight);
            break;
        default:
            reconstructRunsWide<1>(weight, lr, result, count, freqPower, gainLeft, gainRight, outLeft, outRight);
            break;
    }
}
#endif
} // namespace

void reconstructMultibandOutputBlock(MultibandCache& cache, const float (*lr)[2], const MBPassResult* result, int count,
                                     float toneBalance, float frequencyResponse, float freqPower, int method,
                                     float* gainLeft, float* gainRight, float* outLeft, float* outRight) noexcept
{
    if (count <= 0)
        return;
    if (cache.state != 3)
    {
        // The state is not the reconstruction's to change: every sample takes the same branch.
        for (int k = 0; k < count; ++k)
        {
            float g[2];
            float o[2];
            reconstructMultibandOutput(cache, lr[k], result[k], toneBalance, frequencyResponse, freqPower, method, g,
                                       o);
            gainLeft[k] = g[0];
            gainRight[k] = g[1];
            outLeft[k] = o[0];
            outRight[k] = o[1];
        }
        return;
    }
    // The weights and the method are those of the first sample for the whole run; from the second
    // sample on the method is the last one.
    refreshReconstructionWeights(cache, toneBalance, frequencyResponse, freqPower);
    cache.methodChanged = count == 1 && method != cache.lastMethod;
    cache.lastMethod = method;

#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        reconstructSettledWide(cache.weight, lr, result, count, freqPower, method, gainLeft, gainRight, outLeft,
                               outRight);
        return;
    }
#endif
    reconstructSettled(cache.weight, lr, result, count, freqPower, method, gainLeft, gainRight, outLeft, outRight);
}

void resetSimpleMultibandSidechain(SimpleMultibandSidechain& sidechain, const MultibandTiming& timing,
                                   double sampleRate) noexcept
{
    sidechain.envelopesInitialised = false;
    sidechain.envelopeResetPending = true;
    for (auto& e : sidechain.envelope)
        e = 0.0;
    for (int b = 0; b < 4; ++b)
    {
        const double a = timing.attackMs[b] / 1000.0;
        const double r = timing.releaseMs[b] / 1000.0;
        sidechain.attackCoef[b] = a > 0.0 ? std::exp(-kLn9 / (a * sampleRate)) : 0.0;
        sidechain.releaseCoef[b] = r > 0.0 ? std::exp(-kLn9 / (r * sampleRate)) : 0.0;
    }
}

} // namespace onyr
