#include "processor/HearingCorrectionDesign.h"

#include "processor/AudioShadow.h"

#include "engine/kernels/band_families.h"
#include "engine/kernels/correction_targets.h"
#include "engine/kernels/fft_routines.h"
#include "engine/kernels/geq_band_design.h"
#include "engine/kernels/hearing_correction_design.h"
#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/profile_conditioning.h"
#include "engine/kernels/sos_fit_design.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace
{
std::mutex sosDesignMutex;

constexpr int kGrid = 8193;
constexpr double kReferenceDb[37] = {
    28.28667856, 17.55425112, 10.53174081, 8.457757573, 8.518437776, 9.268206645, 4.829575033, 1.930510291,
    0.356416852, 0.034231223, 0.336331407, 0.737203925, 1.278192637, 3.637180546, 4.634221263, 7.748078898,
    10.42741949, 11.57494696, 15.4770226,  18.08127646, 18.72818115, 19.69649724, 20.23530472, 20.04478841,
    18.89562486, 18.30143753, 17.82992905, 18.45575262, 21.70999867, 24.42567021, 26.46582347, 28.50561275,
    34.02567021, 42.63235603, 51.02567021, 54.66898439, 49.02567021};

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
using Workspace = std::unique_ptr<void, FreeDeleter>;

Workspace allocateZeroed(size_t bytes)
{
    return Workspace(std::calloc(1, bytes));
}

/** True when two records hold the same bytes. */
template <typename T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The kernels keep band parameters parameter-major (b + 6p); the snapshot keeps them band-major.
std::array<double, 18> kernelBandParams(const std::array<float, 18>& bandMajor)
{
    std::array<double, 18> out{};
    for (int b = 0; b < 6; ++b)
        for (int p = 0; p < 3; ++p)
            out[(size_t) (b + 6 * p)] = bandMajor[(size_t) (b * 3 + p)];
    return out;
}

struct Profiles
{
    double freq[2][37], left[2][37], right[2][37];
    double blend = 1.0;
};

Profiles prepareProfiles(const ConvolutionParameterSnapshot& s, const ONYR_HC::HearingCorrectionParams& p)
{
    Profiles pr;
    for (int slot = 0; slot < 2; ++slot)
        ONYR_HC::buildProfile37FromSnapshot(s, slot, pr.freq[slot], pr.left[slot], pr.right[slot]);
    const double g = p.globLrMono;
    if (g < 0.0)
        for (int slot = 0; slot < 2; ++slot)
            for (int i = 0; i < 37; ++i)
                std::swap(pr.left[slot][i], pr.right[slot][i]);
    pr.blend = 1.0 - std::fabs(g);
    return pr;
}

double referenceAt(double f)
{
    if (f <= 125.0)
        return kReferenceDb[0];
    if (f >= 20000.0)
        return kReferenceDb[36];
    const double x = std::max(std::log10(std::max(f, 1.0)), std::log10(125.0));
    int lo = 0, hi = 36;
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;
        if (std::log10(ONYR_HC::profileGrid37[mid]) <= x)
            lo = mid;
        else
            hi = mid;
    }
    const double x0 = std::log10(ONYR_HC::profileGrid37[lo]), x1 = std::log10(ONYR_HC::profileGrid37[hi]);
    const double t = (x - x0) / (x1 - x0);
    return kReferenceDb[lo] + t * (kReferenceDb[hi] - kReferenceDb[lo]);
}

} // namespace

// What a design thread keeps from one design to the next. The work areas are allocated zeroed
// once, at the first design that needs them (a design thread whose processor never designs, or
// designs only sections, never touches the FIR kernel's 30 MB); the kernels write every value
// they read, so a used area designs as a fresh one. The profile
// conditioning and each band family's curve are kept with the inputs they were made of, and made
// again only when those differ in a single bit: a moved band makes one family's curve.
struct HearingCorrectionDesign::Memory::State
{
    Workspace irWork;
    Workspace sosWork;
    std::vector<double> scratch = std::vector<double>(3 * (size_t) kGrid);
    std::vector<double> out; // the FIR design's responses and target curves

    // Profile conditioning of the FIR design: four loss curves.
    struct ConditioningKey
    {
        double freq[2][37], left[2][37], right[2][37];
        double subProfile0, subProfile1, outlierThresholdDb, lowFreqMode;
    };
    bool lossKept = false;
    ConditioningKey lossKey{};
    std::vector<double> loss = std::vector<double>(4 * (size_t) kGrid);

    // The section design's hearing loss of both slots, with the grid it gives.
    bool sectionLossKept = false;
    ConditioningKey sectionLossKey{};
    std::vector<double> sectionLoss = std::vector<double>(5 * (size_t) kGrid);
    bool sectionReferenceKept = false;
    std::vector<double> sectionReference = std::vector<double>((size_t) kGrid);

    // The band families' curves on the response grid.
    struct FamilyKey
    {
        double bands;
        double edges[5];
        double params[18];
    };
    bool familyKept[8] = {};
    FamilyKey familyKey[8] = {};
    std::vector<double> families = std::vector<double>(8 * (size_t) kGrid);

    double* family(int f) { return families.data() + (size_t) f * kGrid; }

    /** Family f's curve for its settings, made again only when they changed. */
    const double* familyCurve(int f, double bands, const double* edges, const double* params)
    {
        FamilyKey key{};
        key.bands = std::clamp(std::floor(bands + 0.5), 0.0, 6.0);
        std::copy(edges, edges + 5, key.edges);
        std::copy(params, params + 18, key.params);
        if (!familyKept[f] || !sameBytes(key, familyKey[f]))
        {
            familyKept[f] = false; // until made whole: a design may be abandoned at any pause
            gensoshcv2_hc_recompute_curve_l(key.edges, key.params, scratch.data(), key.bands);
            genfirhcv2_resample_design_to_response(scratch.data(), family(f));
            familyKey[f] = key;
            familyKept[f] = true;
        }
        return family(f);
    }

    static ConditioningKey conditioningKey(const ConvolutionParameterSnapshot& s,
                                           const ONYR_HC::HearingCorrectionParams& p, const Profiles& pr)
    {
        ConditioningKey key{};
        std::memcpy(key.freq, pr.freq, sizeof key.freq);
        std::memcpy(key.left, pr.left, sizeof key.left);
        std::memcpy(key.right, pr.right, sizeof key.right);
        key.subProfile0 = s.htSubProfile0.load();
        key.subProfile1 = s.htSubProfile1.load();
        key.outlierThresholdDb = p.outlierThresholdDb;
        key.lowFreqMode = p.lowFreqMode;
        return key;
    }
};

HearingCorrectionDesign::Memory::Memory() : state(std::make_unique<State>()) {}
HearingCorrectionDesign::Memory::~Memory() = default;

namespace
{
using Memory = HearingCorrectionDesign::Memory;

/** Places a design of the shorter length into a response of the full one, where a design of the
    full length has its energy: from the start (minimum phase) or about its centre (linear phase,
    whose delay is half the full length either way). */
void placeShorter(const double* taps, int designed, int full, bool centred, std::vector<float>& out)
{
    out.assign((size_t) full, 0.0f);
    const int offset = centred ? (full - designed) / 2 : 0;
    for (int n = 0; n < designed; ++n)
        out[(size_t) (offset + n)] = static_cast<float>(taps[n]);
}

HearingCorrectionDesign::Status designFir(const ConvolutionParameterSnapshot& s,
                                          const ONYR_HC::HearingCorrectionParams& p, double sampleRate, int firLength,
                                          int designLength, const Profiles& pr, Memory::State& m,
                                          HearingCorrectionFilterResult& r)
{
    if (m.irWork == nullptr)
        m.irWork = allocateZeroed(GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES);
    if (m.irWork == nullptr)
        return HearingCorrectionDesign::Status::outOfMemory;
    if (m.out.empty())
        m.out.resize(4 * 65536 + 3 * (size_t) kGrid);
    double* out = m.out.data();
    double* lpL = out;
    double* lpR = out + 65536;
    double* mpL = out + 2 * 65536;
    double* mpR = out + 3 * 65536;
    double* grid = out + 4 * 65536;
    double* tL = grid + kGrid;
    double* tR = tL + kGrid;
    int32_t lpLn = 0, lpRn = 0, mpLn = 0, mpRn = 0;

    const bool hq = p.stdHq != 0;
    std::array<std::array<double, 5>, 8> edges{};
    std::array<std::array<double, 18>, 8> params{};
    for (int f = 0; f < 8; ++f)
    {
        for (int e = 0; e < 5; ++e)
            edges[(size_t) f][(size_t) e] = p.bandFreq[(size_t) f][(size_t) e];
        params[(size_t) f] = kernelBandParams(p.bandParams[(size_t) f]);
    }
    // The kernel validates nothing: check the profiles and settings first.
    for (int slot = 0; slot < 2; ++slot)
        if (generate_hearing_correction_v2_check_profile(pr.freq[slot], 37, pr.left[slot], 37, pr.right[slot], 37)
            != HEARING_CORRECTION_ARGUMENTS_OK)
            return HearingCorrectionDesign::Status::badProfile;
    const genfirhcv2_target_settings settings{(double) p.htMode, p.htBlend,       (double) p.stereoMode,
                                              pr.blend,          p.maxStereoCorr, p.globCorrUp,
                                              p.globCorrDown,    p.maxCorrDb,     p.smooth};
    if (generate_hearing_correction_v2_check_settings(hq ? 2.0 : 1.0, firLength, sampleRate, &settings,
                                                      s.htSubProfile0.load(), s.htSubProfile1.load(),
                                                      p.outlierThresholdDb, p.lowFreqMode)
        != HEARING_CORRECTION_ARGUMENTS_OK)
        return HearingCorrectionDesign::Status::badSettings;
    {
        // The steps of generate_hearing_correction_v2, each on what it reads, with the curves of
        // unchanged inputs kept from the last design.
        std::lock_guard<std::mutex> lock(HearingCorrectionDesign::firKernelMutex());
        double* loss = m.loss.data();
        const genfirhcv2_loss_curves curves = {loss, loss + kGrid, loss + 2 * kGrid, loss + 3 * kGrid};
        const auto key = Memory::State::conditioningKey(s, p, pr);
        if (!m.lossKept || !sameBytes(key, m.lossKey))
        {
            m.lossKept = false;
            const genfirhcv2_profile_slot one = {pr.freq[0], 37, pr.left[0], 37, pr.right[0], 37};
            const genfirhcv2_profile_slot two = {pr.freq[1], 37, pr.left[1], 37, pr.right[1], 37};
            genfirhcv2_condition_profiles(&one, &two, key.subProfile0, key.subProfile1, p.outlierThresholdDb,
                                          p.lowFreqMode, m.scratch.data(), &curves);
            m.lossKey = key;
            m.lossKept = true;
        }
        const double* family[8];
        for (int f = 0; f < 8; ++f)
            family[f] = m.familyCurve(f, p.numBand[(size_t) f], edges[(size_t) f].data(), params[(size_t) f].data());
        genfirhcv2_target_responses(&curves, family, &settings, m.scratch.data(), grid, tL, tR);
        genfirpv1_design_impulse_responses(m.irWork.get(), tL, tR, hq ? 2.0 : 1.0, designLength, sampleRate, lpL, &lpLn,
                                           lpR, &lpRn, mpL, &mpLn, mpR, &mpRn, 1);
    }
    r.mode = 0;
    r.targetFreq.assign(grid, grid + kGrid);
    r.targetLeft.assign(tL, tL + kGrid);
    r.targetRight.assign(tR, tR + kGrid);
    const double* irL = hq ? mpL : lpL;
    const double* irR = hq ? mpR : lpR;
    const int nL = std::clamp(hq ? mpLn : lpLn, 0, 65536);
    const int nR = std::clamp(hq ? mpRn : lpRn, 0, 65536);
    if (designLength < firLength && nL == designLength && nR == designLength)
    {
        placeShorter(irL, nL, firLength, !hq, r.irLeft);
        placeShorter(irR, nR, firLength, !hq, r.irRight);
    }
    else
    {
        r.irLeft.assign(irL, irL + nL);
        r.irRight.assign(irR, irR + nR);
    }
    r.latency = hq ? 0 : (int) std::max(r.irLeft.size(), r.irRight.size()) / 2;
    r.irSampleRate = static_cast<float>(sampleRate);
    return HearingCorrectionDesign::Status::ok;
}

void toHcProfile(const Profiles& pr, int slot, hc_profile& out)
{
    for (int i = 0; i < 37; ++i)
    {
        out.freqs[i] = pr.freq[slot][i];
        out.left[i] = pr.left[slot][i];
        out.right[i] = pr.right[slot][i];
    }
    out.freqsSize = out.leftSize = out.rightSize = 37;
}

HearingCorrectionDesign::Status designSos(const ConvolutionParameterSnapshot& s,
                                          const ONYR_HC::HearingCorrectionParams& p, double sampleRate, int firLength,
                                          bool sketch, const Profiles& pr, Memory::State& m,
                                          HearingCorrectionFilterResult& r)
{
    if (m.sosWork == nullptr)
        m.sosWork = allocateZeroed(GENSOS_DESIGN_WORKSPACE_BYTES);
    if (m.sosWork == nullptr)
        return HearingCorrectionDesign::Status::outOfMemory;
    void* workspace = m.sosWork.get();
    std::vector<double> arrays((size_t) kGrid * 3);
    double* L = arrays.data();
    double* R = L + kGrid;
    double* scratch = R + kGrid;
    double* grid = m.sectionLoss.data();
    double* loss[2][2] = {{grid + kGrid, grid + 2 * kGrid}, {grid + 3 * kGrid, grid + 4 * kGrid}};
    double* reference = m.sectionReference.data();
    const double* fam[8];

    for (int k = 0; k < 2; ++k)
        if (generate_hearing_correction_v2_check_profile(pr.freq[k], 37, pr.left[k], 37, pr.right[k], 37)
            != HEARING_CORRECTION_ARGUMENTS_OK)
            return HearingCorrectionDesign::Status::badProfile;
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        return HearingCorrectionDesign::Status::badSettings;
    r.mode = 1;
    const double designRate = HearingCorrectionDesign::sosDesignRate(sampleRate, p.sosOversample);
    {
        std::lock_guard<std::mutex> lock(sosDesignMutex);
        // 2. Band-family curves on the target grid (kept while their settings stay).
        for (int f = 0; f < 8; ++f)
        {
            double edges[5];
            for (int e = 0; e < 5; ++e)
                edges[e] = p.bandFreq[(size_t) f][(size_t) e];
            const auto params = kernelBandParams(p.bandParams[(size_t) f]);
            fam[f] = m.familyCurve(f, p.numBand[(size_t) f], edges, params.data());
        }
        // 3. Reference curve.
        if (!m.sectionReferenceKept)
        {
            for (int i = 0; i < kGrid; ++i)
                reference[i] = referenceAt(i * HC_RESPONSE_SPACING_HZ);
            m.sectionReferenceKept = true;
        }
        // 1. and 4. Sub-profiles and outliers, then the hearing loss of both slots (kept while the
        // profiles and their settings stay).
        const auto key = Memory::State::conditioningKey(s, p, pr);
        if (!m.sectionLossKept || !sameBytes(key, m.sectionLossKey))
        {
            m.sectionLossKept = false;
            hc_profile slot[2];
            toHcProfile(pr, 0, slot[0]);
            toHcProfile(pr, 1, slot[1]);
            gensoshcv2_hc_build_profile_for(&slot[0], (double) s.htSubProfile0.load());
            gensoshcv2_hc_build_profile_for(&slot[1], (double) s.htSubProfile1.load());
            if (p.outlierThresholdDb > 0.0f)
            {
                gensoshcv2_hc_post_process_prof(&slot[0], p.outlierThresholdDb);
                gensoshcv2_hc_post_process_prof(&slot[1], p.outlierThresholdDb);
            }
            for (int k = 0; k < 2; ++k)
                gensoshcv2_hc_calculate_hearing(slot[k].freqs, slot[k].freqsSize, slot[k].left, slot[k].leftSize,
                                                slot[k].right, slot[k].rightSize, reference, grid, p.lowFreqMode,
                                                loss[k][0], loss[k][1]);
            m.sectionLossKey = key;
            m.sectionLossKept = true;
        }
        // 5.-7. Profile mix, stereo combination, global scaling.
        const double h = p.htMode != 0 ? p.htBlend : 0.0;
        const double sw = std::fabs((double) p.globLrMono);
        const double maxStereo = p.maxStereoCorr;
        for (int i = 0; i < kGrid; ++i)
        {
            const double hb = h * fam[1][i];
            double l = fam[0][i] * ((1.0 - hb) * loss[0][0][i] + hb * loss[1][0][i]);
            double rr = fam[0][i] * ((1.0 - hb) * loss[0][1][i] + hb * loss[1][1][i]);
            switch (p.stereoMode)
            {
                case 0:
                {
                    const double mid = fam[2][i] * (l + rr) / 2.0;
                    const double side = fam[3][i] * std::clamp(sw * (l - rr) / 2.0, -maxStereo / 2.0, maxStereo / 2.0);
                    l = mid + side;
                    rr = mid - side;
                    break;
                }
                case 1:
                {
                    const double m = (l + rr) / 2.0;
                    l = fam[4][i] * (m + sw * (l - m));
                    rr = fam[4][i] * (m + sw * (rr - m));
                    break;
                }
                case 2:
                {
                    const double mid = (fam[5][i] * l + fam[6][i] * rr) / 2.0;
                    const double side = std::clamp(sw * (fam[5][i] * l - fam[6][i] * rr), -maxStereo, maxStereo) / 2.0;
                    l = mid + side;
                    rr = mid - side;
                    break;
                }
                default: break;
            }
            auto scale = [&](double v) {
                v = fam[7][i] * (v <= 0.0 ? v * p.globCorrDown : v * p.globCorrUp);
                return std::clamp(v, -(double) p.maxCorrDb, (double) p.maxCorrDb);
            };
            L[i] = scale(l);
            R[i] = scale(rr);
        }
        // 8. Smoothing and the high-frequency blend towards the mean.
        if (p.smooth > 0.0f)
        {
            const double span = std::floor(25.0 + 125.0 * p.smooth + 0.5);
            for (double* c : {L, R})
            {
                gensoshcv2_smoothdata(c, scratch, span);
                std::copy(scratch, scratch + kGrid, c);
                double mean = 0.0;
                int count = 0;
                for (int i = 0; i < kGrid; ++i)
                    if (grid[i] >= 8000.0)
                        mean += c[i], ++count;
                mean = count > 0 ? mean / count : 0.0;
                for (int i = 0; i < kGrid; ++i)
                    if (grid[i] >= 8000.0)
                    {
                        double w = std::min((grid[i] - 8000.0) / 6000.0, 1.0);
                        w = w * w * (3.0 - 2.0 * w) * p.smooth;
                        c[i] = c[i] * (1.0 - w) + mean * w;
                    }
            }
        }
        // 10.-13. Fit targets with the normalisation gain, and the fit.
        double centres[31], bandwidths[31];
        gensoshcv2_band_set(p.sosFreqSpacing, centres, bandwidths);
        const double gainDb = gensosmagv2_gain_offset_db(workspace, L, R, firLength, sampleRate);
        double targetL[31], targetR[31];
        gensoshcv2_sample_target_at_ban(grid, L, centres, targetL);
        gensoshcv2_sample_target_at_ban(grid, R, centres, targetR);
        for (int k = 0; k < 31; ++k)
        {
            targetL[k] += gainDb;
            targetR[k] += gainDb;
        }
        gensoshcv2_acge3(targetL, r.sosLeftB.data(), r.sosLeftA.data(), designRate, p.sosFreqSpacing);
        gensoshcv2_acge3(targetR, r.sosRightB.data(), r.sosRightA.data(), designRate, p.sosFreqSpacing);

        // 14. Target response.
        r.targetFreq.assign(grid, grid + kGrid);
        r.targetLeft.assign(L, L + kGrid);
        r.targetRight.assign(R, R + kGrid);
        r.irSampleRate = static_cast<float>(sampleRate);
        r.latency = 0;
        // 15. Designed response, held flat below the first band centre (a sketch goes without:
        // it is for the graphs, which keep the last design's until the settings rest).
        if (sketch)
            return HearingCorrectionDesign::Status::ok;
        HearingCorrectionDesign::computeSosFreqz(r.sosLeftB, r.sosLeftA, designRate, r.filterFreqLeft, r.filterLeft);
        HearingCorrectionDesign::computeSosFreqz(r.sosRightB, r.sosRightA, designRate, r.filterFreqRight,
                                                 r.filterRight);
        const float first = p.sosFreqSpacing == 0 ? 19.69f : 28.0f;
        for (auto* side : {&r.filterLeft, &r.filterRight})
        {
            size_t k = 0;
            while (k < r.filterFreqLeft.size() && r.filterFreqLeft[k] < first)
                ++k;
            if (k < side->size())
                for (size_t i = 0; i < k; ++i)
                    (*side)[i] = (*side)[k];
        }
    }
    return HearingCorrectionDesign::Status::ok;
}
} // namespace

HearingCorrectionDesign::TableCacheScope::TableCacheScope() : previous(genfir_thread_table_cache())
{
    thread_local std::unique_ptr<genfir_table_cache> cache;
    if (cache == nullptr)
        cache = std::make_unique<genfir_table_cache>();
    genfir_use_table_cache(cache.get());
}

HearingCorrectionDesign::TableCacheScope::~TableCacheScope()
{
    genfir_use_table_cache(previous);
}

std::mutex& HearingCorrectionDesign::firKernelMutex()
{
    static std::mutex mutex;
    return mutex;
}

double HearingCorrectionDesign::sosDesignRate(double sampleRate, int sosOversample)
{
    if (sosOversample < 1)
        return sampleRate;
    const float r = static_cast<float>(sampleRate);
    double base = 0.0;
    bool highBand = false;
    if (r <= 44200.0f)
        base = 44100.0;
    else if (r <= 48100.0f)
        base = 48000.0;
    else if (r <= 88300.0f)
        base = 44100.0;
    else if (r <= 96100.0f)
        base = 48000.0;
    else if (r <= 176500.0f)
        base = 44100.0, highBand = true;
    else if (r <= 192100.0f)
        base = 48000.0, highBand = true;
    else
        return sampleRate;
    if (sosOversample == 1)
        return highBand ? sampleRate : base * 4.0;
    return base * 8.0;
}

int HearingCorrectionDesign::sosSrcLatencySamples(int sosOversample, double sampleRate)
{
    if (sosOversample <= 0)
        return 0;
    const long r = std::lround(sampleRate);
    if (r == 44100 || r == 48000)
        return 35;
    if (r == 88200 || r == 96000)
        return 13;
    return 0;
}

void HearingCorrectionDesign::computeSosFreqz(const std::array<double, 93>& b, const std::array<double, 93>& a,
                                              double rate, std::vector<float>& freqs, std::vector<float>& mag)
{
    freqs.resize(2048);
    mag.resize(2048);
    for (int i = 0; i < 2048; ++i)
    {
        if ((i & 31) == 31)
            AudioShadow::pausePoint();
        const double f = 20.0 * std::pow(10.0, 3.0 * i / 2047.0);
        const double w = -2.0 * M_PI * f / rate;
        const std::complex<double> z1 = std::polar(1.0, w), z2 = std::polar(1.0, 2.0 * w);
        double sum = 0.0;
        for (int k = 0; k < 31; ++k)
        {
            const double num = std::norm(b[(size_t) k] + b[(size_t) (31 + k)] * z1 + b[(size_t) (62 + k)] * z2);
            const double den = std::norm(a[(size_t) k] + a[(size_t) (31 + k)] * z1 + a[(size_t) (62 + k)] * z2);
            if (!(den > 1e-30))
                continue;
            sum += 10.0 * std::log10(num / den);
        }
        freqs[(size_t) i] = static_cast<float>(f);
        mag[(size_t) i] = static_cast<float>(sum);
    }
}

HearingCorrectionDesign::Status HearingCorrectionDesign::design(const ConvolutionParameterSnapshot& s,
                                                                const ONYR_HC::HearingCorrectionParams& p,
                                                                double sampleRate, HearingCorrectionFilterResult& r,
                                                                Memory* memory, int sketchLength)
{
    r = HearingCorrectionFilterResult{};
    int length = p.firLength < 1 ? 4096 : p.firLength;
    length = 1 << (int) std::ceil(std::log2((double) length));
    const int designLength = sketchLength > 0 ? std::min(length, sketchLength) : length;
    const Profiles pr = prepareProfiles(s, p);
    const TableCacheScope tables;
    std::unique_ptr<Memory> own;
    if (memory == nullptr)
        memory = (own = std::make_unique<Memory>()).get();
    if (s.useSOSFilters.load() != 0)
        return designSos(s, p, sampleRate, designLength, designLength < length, pr, *memory->state, r);
    return designFir(s, p, sampleRate, length, designLength, pr, *memory->state, r);
}
