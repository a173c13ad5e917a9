// What one move of a hearing-correction band costs the design worker, step by step: the whole
// design of a snapshot whose band moved (afresh, as the worker makes it, and as it sketches a band
// still moving), and each of its steps on its own: the design kernel's profile conditioning, band-family curves, target
// responses and impulse-response pair; the run-time convolutions cut from the pair, the decay
// measure of an install, and the engine's segmentation of the pair (the install thread's part).
// Settings: the plug-in's defaults (FIR of 16384 taps, HQ) with a two-ear profile in both slots,
// and the same as STD and as second-order sections.
//
//   taskset -c 13 build/bench/processor/tessaly_correction_bench --benchmark_filter=BandMove

#include "tests/support/BareAudioProcessor.h"
#include "tests/support/ListeningRig.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/HearingCorrectionDesign.h"
#include "processor/HostTransitions.h"
#include "processor/UniformConvolution.h"

#include "engine/FirSpectra.h"
#include "engine/FirStage.h"
#include "engine/UniformEngine.h"
#include "engine/kernels/band_families.h"
#include "engine/kernels/correction_targets.h"
#include "engine/kernels/fft_routines.h"
#include "engine/kernels/hearing_correction_design.h"
#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/profile_conditioning.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Settings kind: 0 FIR HQ (the defaults), 1 FIR STD, 2 sections.
struct MovingBand
{
    juce::ScopedJuceInitialiser_GUI juce;
    tessaly::test::BareAudioProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
    std::unique_ptr<ConvolutionProcessor> processor;
    ConvolutionParameterSnapshot snapshot;
    int step = 0;

    explicit MovingBand(int kind)
    {
        tree = ConvolutionValueTreeState::create(owner);
        auto set = [this](const char* id, float plain) {
            auto* p = tree->getParameter(id);
            p->setValueNotifyingHost(p->convertTo0to1(plain));
        };
        set("stdHq", kind == 1 ? 0.0f : 1.0f);
        set("useSOSFilters", kind == 2 ? 1.0f : 0.0f);
        processor = std::make_unique<ConvolutionProcessor>(*tree);
        processor->initializeParameterManager();
        auto* manager = processor->getManager();
        manager->setProfileSlotDataWithPersistence(0, tessaly::test::slopingProfile("A", 35.0f), *tree);
        manager->setProfileSlotDataWithPersistence(1, tessaly::test::slopingProfile("B", 45.0f), *tree);
        manager->snapshot.copyTo(snapshot);
    }

    /** The next position of the moving band (the first band of the first family). */
    void move()
    {
        step = (step + 1) % 100;
        snapshot.bandParam[0][0].store(0.2f + 0.006f * (float) step);
    }
};

// The whole design of a moved band: afresh (no memory), as the worker makes it (with its memory,
// which keeps the work areas and the curves of unchanged settings), and as the worker sketches a
// band still moving (4096 taps, or sections levelled at that length).
void BandMoveWholeDesign(benchmark::State& state)
{
    MovingBand band((int) state.range(0));
    const int how = (int) state.range(1);
    HearingCorrectionDesign::Memory memory;
    HearingCorrectionFilterResult result;
    for (auto _ : state)
    {
        band.move();
        const auto params = ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(band.snapshot);
        HearingCorrectionDesign::design(band.snapshot, params, 48000.0, result, how == 0 ? nullptr : &memory,
                                        how == 2 ? 4096 : 0);
        benchmark::DoNotOptimize(result.targetLeft.data());
    }
}
BENCHMARK(BandMoveWholeDesign)
    ->ArgNames({"kind", "how"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The kernel's steps of a FIR design, each on its own, on the same work area.
struct KernelSteps
{
    MovingBand band{0};
    ONYR_HC::HearingCorrectionParams params;
    double freq[2][37], left[2][37], right[2][37];
    std::vector<double> work;
    std::array<std::array<double, 5>, 8> edges{};
    std::array<std::array<double, 18>, 8> bands{};
    std::vector<double> targetFreq, targetLeft, targetRight, out;
    genfir_table_cache* previous = nullptr;
    std::unique_ptr<genfir_table_cache> tables = std::make_unique<genfir_table_cache>();

    KernelSteps()
        : work(GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES / sizeof(double)), targetFreq(HC_RESPONSE_POINTS),
          targetLeft(HC_RESPONSE_POINTS), targetRight(HC_RESPONSE_POINTS), out(4 * 65536)
    {
        params = ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(band.snapshot);
        for (int slot = 0; slot < 2; ++slot)
            ONYR_HC::buildProfile37FromSnapshot(band.snapshot, slot, freq[slot], left[slot], right[slot]);
        for (int f = 0; f < 8; ++f)
        {
            for (int e = 0; e < 5; ++e)
                edges[(size_t) f][(size_t) e] = params.bandFreq[(size_t) f][(size_t) e];
            for (int b = 0; b < 6; ++b)
                for (int p = 0; p < 3; ++p)
                    bands[(size_t) f][(size_t) (b + 6 * p)] = params.bandParams[(size_t) f][(size_t) (b * 3 + p)];
        }
        previous = genfir_thread_table_cache();
        genfir_use_table_cache(tables.get());
    }
    ~KernelSteps() { genfir_use_table_cache(previous); }

    double* scratch() { return work.data() + GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES / sizeof(double); }
    double* loss(int i) { return scratch() + (size_t) i * HC_RESPONSE_POINTS; }
    double* curve(int f) { return scratch() + (size_t) (4 + f) * HC_RESPONSE_POINTS; }
    double* tail() { return scratch() + (size_t) 12 * HC_RESPONSE_POINTS; }

    genfirhcv2_loss_curves lossCurves() { return {loss(0), loss(1), loss(2), loss(3)}; }

    void conditionProfiles()
    {
        const genfirhcv2_profile_slot one = {freq[0], 37, left[0], 37, right[0], 37};
        const genfirhcv2_profile_slot two = {freq[1], 37, left[1], 37, right[1], 37};
        const auto curves = lossCurves();
        genfirhcv2_condition_profiles(&one, &two, band.snapshot.htSubProfile0.load(),
                                      band.snapshot.htSubProfile1.load(), params.outlierThresholdDb, params.lowFreqMode,
                                      tail(), &curves);
    }

    void familyCurves()
    {
        genfirhcv2_band_family families[8];
        double* curves[8];
        for (int f = 0; f < 8; ++f)
        {
            families[f] = {(double) params.numBand[(size_t) f], edges[(size_t) f].data(), bands[(size_t) f].data()};
            curves[f] = curve(f);
        }
        genfirhcv2_band_family_curves(families, tail(), curves);
    }

    void targets()
    {
        const auto curves = lossCurves();
        const double* family[8];
        for (int f = 0; f < 8; ++f)
            family[f] = curve(f);
        const double blend = 1.0 - std::fabs((double) params.globLrMono);
        const genfirhcv2_target_settings settings{
            (double) params.htMode, params.htBlend,      (double) params.stereoMode, blend,        params.maxStereoCorr,
            params.globCorrUp,      params.globCorrDown, params.maxCorrDb,           params.smooth};
        genfirhcv2_target_responses(&curves, family, &settings, tail(), targetFreq.data(), targetLeft.data(),
                                    targetRight.data());
    }

    void impulseResponses()
    {
        int n[4] = {};
        genfirpv1_design_impulse_responses(work.data(), targetLeft.data(), targetRight.data(), 2.0, 16384, 48000.0,
                                           out.data(), &n[0], out.data() + 65536, &n[1], out.data() + 2 * 65536, &n[2],
                                           out.data() + 3 * 65536, &n[3], 1);
    }
};

// 0 profile conditioning, 1 the eight band-family curves, 2 one family's curve, 3 target
// responses, 4 the impulse-response pair (HQ, 16384 taps), 5 a zeroed work area of the kernel's
// size, allocated and touched where the design writes.
void BandMoveKernelStep(benchmark::State& state)
{
    KernelSteps steps;
    steps.conditionProfiles();
    steps.familyCurves();
    steps.targets();
    const int which = (int) state.range(0);
    for (auto _ : state)
    {
        switch (which)
        {
            case 0: steps.conditionProfiles(); break;
            case 1: steps.familyCurves(); break;
            case 2:
            {
                gensoshcv2_hc_recompute_curve_l(steps.edges[0].data(), steps.bands[0].data(), steps.tail(),
                                                (double) steps.params.numBand[0]);
                genfirhcv2_resample_design_to_response(steps.tail(), steps.curve(0));
                break;
            }
            case 3: steps.targets(); break;
            case 4: steps.impulseResponses(); break;
            case 5:
            {
                auto* area = static_cast<double*>(std::calloc(1, GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES));
                const size_t used = GENFIR_FFT_WORKSPACE_DOUBLES + 12 * 65536;
                for (size_t i = 0; i < used; i += 512)
                    area[i] = 1.0;
                benchmark::DoNotOptimize(area);
                std::free(area);
                break;
            }
            default: break;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BandMoveKernelStep)->ArgName("step")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// What follows the kernel for a FIR pair of 16384 taps: 0 the two run-time convolutions cut for
// blocks of 64, 1 the decay measure of both sides, 2 the engine's segmentation of both sides at
// blocks of 64 (the install thread's part).
void BandMoveAfterTheKernel(benchmark::State& state)
{
    std::vector<float> left(16384), right(16384);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::exp(-0.001f * (float) i) * std::sin(0.01f * (float) i);
        right[i] = 0.9f * left[i];
    }
    onyr::RealFFT fft;
    auto spectra = std::make_unique<onyr::FirSpectra>();
    const int which = (int) state.range(0);
    for (auto _ : state)
    {
        switch (which)
        {
            case 0:
            {
                UniformConvolution l(left, 64), r(right, 64);
                benchmark::DoNotOptimize(&l);
                benchmark::DoNotOptimize(&r);
                break;
            }
            case 1:
                benchmark::DoNotOptimize(HostTransitions::firDecaySeconds(left, 48000.0)
                                         + HostTransitions::firDecaySeconds(right, 48000.0));
                break;
            case 2:
            {
                const int hop = onyr::FirStage::headHopFor(64);
                const int size = onyr::UniformEngine::fftSizeForHop(hop);
                const int tailHop = onyr::UniformEngine::laterLevelHopFor(hop, 16384);
                const int head = tailHop > 0 ? std::min(16384, tailHop) : 16384;
                int segments = 0;
                onyr::FirSpectra::segmentize(left.data(), head, hop, size, spectra->headLeft, segments, fft);
                onyr::FirSpectra::segmentize(right.data(), head, hop, size, spectra->headRight, segments, fft);
                if (tailHop > 0)
                {
                    const int tailSize = onyr::UniformEngine::fftSizeForHop(tailHop);
                    onyr::FirSpectra::segmentize(left.data() + head, 16384 - head, tailHop, tailSize, spectra->tailLeft,
                                                 segments, fft);
                    onyr::FirSpectra::segmentize(right.data() + head, 16384 - head, tailHop, tailSize,
                                                 spectra->tailRight, segments, fft);
                }
                break;
            }
            default: break;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BandMoveAfterTheKernel)->ArgName("step")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
} // namespace
