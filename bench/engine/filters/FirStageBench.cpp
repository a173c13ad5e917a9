// Cost of the engine's FIR stage per stereo block for the response lengths the hearing
// correction designs (the firSize choices), against a direct-form FIR and against JUCE's
// convolution with the same response, the block that switches to a new response, plus the engine
// FFT against JUCE's FFT.
//
// Run: tessaly_filter_stage_bench --benchmark_min_time=0.2

#include "engine/FirSpectra.h"
#include "engine/FirStage.h"
#include "engine/RealFFT.h"
#include "engine/UniformEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;

std::vector<float> response(int taps, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> h(static_cast<size_t>(taps));
    for (int k = 0; k < taps; ++k)
        h[static_cast<size_t>(k)] = u(rng) * std::exp(-4.0f * static_cast<float>(k) / static_cast<float>(taps)) * 0.01f;
    return h;
}

std::vector<float> signal(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = u(rng);
    return x;
}

struct EngineFir
{
    std::unique_ptr<onyr::FirStage> stage = std::make_unique<onyr::FirStage>();
    std::unique_ptr<onyr::FirSpectra> slot = std::make_unique<onyr::FirSpectra>();
    std::unique_ptr<onyr::RealFFT[]> ffts{new onyr::RealFFT[3]()};

    EngineFir(int taps, int block, bool twoLevels)
    {
        stage->prepare(block, sampleRate);
        const auto hl = response(taps, 1u), hr = response(taps, 2u);
        int hop = 1;
        while (hop < block)
            hop <<= 1;
        const int size = onyr::UniformEngine::fftSizeForHop(hop);
        slot->tapCount = taps;
        slot->headHop = hop;
        slot->headSize = size;
        slot->headLengthLimit = twoLevels ? 128 : 0;
        const int head = twoLevels ? std::min(taps, 128) : taps;
        int k = 0;
        onyr::FirSpectra::segmentize(hl.data(), head, hop, size, slot->headLeft, k, ffts[2]);
        onyr::FirSpectra::segmentize(hr.data(), head, hop, size, slot->headRight, k, ffts[2]);
        slot->headSegments = k;
        if (twoLevels && taps > 128)
        {
            const int tailSize = onyr::UniformEngine::fftSizeForHop(128);
            onyr::FirSpectra::segmentize(hl.data() + 128, taps - 128, 128, tailSize, slot->tailLeft, k, ffts[2]);
            onyr::FirSpectra::segmentize(hr.data() + 128, taps - 128, 128, tailSize, slot->tailRight, k, ffts[2]);
            slot->tailSegments = k;
        }
        stage->fades[0].length = stage->fades[1].length = 0;
        stage->handOver(slot.get(), false);
    }
};

void engineStage(benchmark::State& state, bool twoLevels)
{
    const int taps = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    EngineFir fir(taps, block, twoLevels);
    auto left = signal(block, 3u), right = signal(block, 4u);
    for (auto _ : state)
    {
        if (twoLevels)
        {
            fir.stage->beginBlock();
            fir.stage->processChannel(0, left.data(), left.data(), block, fir.ffts[0], fir.ffts[1]);
            fir.stage->processChannel(1, right.data(), right.data(), block, fir.ffts[0], fir.ffts[1]);
        }
        else
        {
            onyr::hcFirProcess(*fir.stage, fir.ffts[0], fir.ffts[1], left.data(), right.data(), block,
                               onyr::SosRouting{});
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_EngineFirStage(benchmark::State& state)
{
    engineStage(state, false);
}
void BM_EngineFirStageTwoLevels(benchmark::State& state)
{
    engineStage(state, true);
}

// Direct-form FIR: a linear history twice the response long, one dot product per sample.
struct DirectFir
{
    std::vector<float> taps; // reversed
    std::vector<float> history;
    size_t position = 0;

    explicit DirectFir(const std::vector<float>& h) : taps(h.rbegin(), h.rend()), history(2 * h.size(), 0.0f) {}

    void process(float* x, int n)
    {
        const size_t len = taps.size();
        for (int i = 0; i < n; ++i)
        {
            history[position] = x[i];
            history[position + len] = x[i];
            position = position + 1 == len ? 0 : position + 1;
            const float* window = history.data() + position; // oldest first
            // Eight partial sums so that the dot product vectorises like a tuned direct form.
            float partial[8] = {};
            size_t k = 0;
            for (; k + 8 <= len; k += 8)
                for (size_t j = 0; j < 8; ++j)
                    partial[j] += window[k + j] * taps[k + j];
            float acc = 0.0f;
            for (; k < len; ++k)
                acc += window[k] * taps[k];
            for (float p : partial)
                acc += p;
            x[i] = acc;
        }
    }
};

void BM_DirectFormFir(benchmark::State& state)
{
    const int taps = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    DirectFir l(response(taps, 1u)), r(response(taps, 2u));
    auto left = signal(block, 3u), right = signal(block, 4u);
    for (auto _ : state)
    {
        l.process(left.data(), block);
        r.process(right.data(), block);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_JuceConvolution(benchmark::State& state)
{
    const int taps = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    juce::dsp::Convolution convolution; // zero latency, uniform partitioned
    convolution.prepare({sampleRate, static_cast<juce::uint32>(block), 2});
    juce::AudioBuffer<float> ir(2, taps);
    const auto hl = response(taps, 1u), hr = response(taps, 2u);
    ir.copyFrom(0, 0, hl.data(), taps);
    ir.copyFrom(1, 0, hr.data(), taps);
    convolution.loadImpulseResponse(std::move(ir), sampleRate, juce::dsp::Convolution::Stereo::yes,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    juce::AudioBuffer<float> buffer(2, block);
    // The response is loaded on JUCE's background thread and faded in while processing.
    for (int i = 0; i < 400 && convolution.getCurrentIRSize() != taps; ++i)
    {
        juce::dsp::AudioBlock<float> b(buffer);
        convolution.process(juce::dsp::ProcessContextReplacing<float>(b));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (convolution.getCurrentIRSize() != taps)
    {
        state.SkipWithError("JUCE convolution did not load the response");
        return;
    }
    for (int i = 0; i < 200; ++i) // let its crossfade finish
    {
        juce::dsp::AudioBlock<float> b(buffer);
        convolution.process(juce::dsp::ProcessContextReplacing<float>(b));
    }
    const auto x = signal(block, 3u);
    buffer.copyFrom(0, 0, x.data(), block);
    buffer.copyFrom(1, 0, x.data(), block);
    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> b(buffer);
        convolution.process(juce::dsp::ProcessContextReplacing<float>(b));
        benchmark::DoNotOptimize(buffer.getWritePointer(0));
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void firArguments(benchmark::internal::Benchmark* b)
{
    for (int block : {128, 512})
        for (int taps : {4096, 8192, 16384, 32768, 65536})
            b->Args({taps, block});
}

// The blocks in which the stage switches to another response, cut as the engine cuts the hearing
// correction (the head at the block's hop, the rest at the later level's), against blocks of the
// same response that switch nothing: `mode` 0 switches nothing, 1 switches to a cleared bank
// (as a stage that is not heard does), 2 switches over the stage's own fade, on which the new
// response goes on from the input the one in force ran: at once where that costs little, else
// taking over a share each block before it fades in. The fade is off and a new response comes
// every block, so that one is always switching or taking over. "longest_cpu_us": the longest
// block in this thread's CPU time (its clock read around each block, which costs a microsecond
// or two here, in the figure).
struct SwitchingFir
{
    std::unique_ptr<onyr::FirStage> stage = std::make_unique<onyr::FirStage>();
    std::unique_ptr<onyr::FirSpectra[]> slots{new onyr::FirSpectra[2]()};
    std::unique_ptr<onyr::RealFFT[]> ffts{new onyr::RealFFT[3]()};

    SwitchingFir(int taps, int block)
    {
        stage->prepare(block, sampleRate);
        const int hop = onyr::FirStage::headHopFor(block);
        const int size = onyr::UniformEngine::fftSizeForHop(hop);
        const int later = onyr::UniformEngine::laterLevelHopFor(hop, taps);
        const int head = later > 0 ? std::min(taps, later) : taps;
        for (int s = 0; s < 2; ++s)
        {
            auto& slot = slots[s];
            const auto hl = response(taps, 1u + 2u * static_cast<unsigned>(s));
            const auto hr = response(taps, 2u + 2u * static_cast<unsigned>(s));
            slot.tapCount = taps;
            slot.headHop = hop;
            slot.headSize = size;
            slot.headLengthLimit = later;
            int k = 0;
            onyr::FirSpectra::segmentize(hl.data(), head, hop, size, slot.headLeft, k, ffts[2]);
            onyr::FirSpectra::segmentize(hr.data(), head, hop, size, slot.headRight, k, ffts[2]);
            slot.headSegments = k;
            if (taps > head)
            {
                const int tailSize = onyr::UniformEngine::fftSizeForHop(later);
                onyr::FirSpectra::segmentize(hl.data() + head, taps - head, later, tailSize, slot.tailLeft, k, ffts[2]);
                onyr::FirSpectra::segmentize(hr.data() + head, taps - head, later, tailSize, slot.tailRight, k,
                                             ffts[2]);
                slot.tailSegments = k;
            }
        }
        stage->fades[0].length = stage->fades[1].length = 0;
        stage->handOver(&slots[0], false);
    }
};

void BM_EngineFirStageSwitch(benchmark::State& state)
{
    const int taps = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    SwitchingFir fir(taps, block);
    auto left = signal(block, 3u), right = signal(block, 4u);
    const auto run = [&] {
        fir.stage->beginBlock();
        fir.stage->processChannel(0, left.data(), left.data(), block, fir.ffts[0], fir.ffts[1]);
        fir.stage->processChannel(1, right.data(), right.data(), block, fir.ffts[0], fir.ffts[1]);
    };
    // Long enough that the delay lines hold every segment's input.
    for (int i = 0; i < 2 * taps / block + 8; ++i)
        run();
    int next = 1;
    double longest = 0.0;
    const auto threadMicroseconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return 1.0e6 * static_cast<double>(t.tv_sec) + 1.0e-3 * static_cast<double>(t.tv_nsec);
    };
    for (auto _ : state)
    {
        const double start = threadMicroseconds();
        if (mode != 0)
        {
            fir.stage->handOver(&fir.slots[next], false);
            next ^= 1;
            if (mode == 1)
                fir.stage->takePendingAtOnce();
        }
        run();
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
        longest = std::max(longest, threadMicroseconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * block);
    state.counters["longest_cpu_us"] = longest;
}

void switchArguments(benchmark::internal::Benchmark* b)
{
    for (int block : {64, 512})
        for (int taps : {16384, 65536})
            for (int mode : {0, 1, 2})
                b->Args({taps, block, mode});
}

BENCHMARK(BM_EngineFirStage)->Apply(firArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFirStageSwitch)->Apply(switchArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFirStageTwoLevels)->Apply(firArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JuceConvolution)->Apply(firArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFormFir)->Apply(firArguments)->Unit(benchmark::kMicrosecond);

// One forward and one inverse real transform.
void BM_EngineRealFFT(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto fft = std::make_unique<onyr::RealFFT>();
    fft->setSize(n);
    auto x = signal(n, 5u);
    std::vector<float> re(static_cast<size_t>(n / 2 + 1)), im(re.size());
    for (auto _ : state)
    {
        fft->forward(x.data(), re.data(), im.data());
        fft->inverse(re.data(), im.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_JuceFFT(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int order = 0;
    while ((1 << order) < n)
        ++order;
    juce::dsp::FFT fft(order);
    auto x = signal(n, 5u);
    std::vector<float> data(static_cast<size_t>(2 * n));
    for (auto _ : state)
    {
        std::copy(x.begin(), x.end(), data.begin());
        fft.performRealOnlyForwardTransform(data.data(), true);
        fft.performRealOnlyInverseTransform(data.data());
        benchmark::DoNotOptimize(data.data());
    }
}

BENCHMARK(BM_EngineRealFFT)->Arg(256)->Arg(1024)->Arg(16384);
BENCHMARK(BM_JuceFFT)->Arg(256)->Arg(1024)->Arg(16384);

} // namespace
