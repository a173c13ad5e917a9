#include "BinaryData.h"
#include "ui/backgrounds/AnimatedBackground.h"
#include "ui/backgrounds/BackgroundClock.h"
#include "ui/backgrounds/BackgroundImageRecolorer.h"
#include "ui/backgrounds/BackgroundSpectrum.h"
#include "ui/backgrounds/BackgroundStyles.h"
#include "ui/backgrounds/HeroRenderer.h"
#include "ui/backgrounds/HeroStyle.h"
#include "ui/backgrounds/NoiseGrainBackground.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeEngine.h"
#include "ui/widgets/EmbeddedImages.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int panelWidth = 1280, panelHeight = 800;

// One frame of a painted style at a typical panel size, 7.3 minutes into its animation; the grain
// style's noise frames are already rendered, as on every frame but one in 60.
void paintFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::uint32 now = 1000000;
    BackgroundClock::ScopedSource clock([&now] { return now; });
    now -= 438000;
    auto background = BackgroundStyles::create(static_cast<BackgroundStyle>(state.range(0)), false);
    now += 438000;
    background->setSize(panelWidth, panelHeight);
    dynamic_cast<AnimatedBackground&>(*background).timerCallback();

    juce::Image frame(juce::Image::ARGB, panelWidth, panelHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g(frame);
        background->paint(g);
        benchmark::ClobberMemory();
    }
}

// A new grain frame (every four seconds the style renders two).
void renderNoiseFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    NoiseGrainBackground grain(true);
    juce::Image image;
    uint32_t frame = 0;
    for (auto _ : state)
        grain.renderNoiseToImage(image, panelWidth, panelHeight, NoiseGrainBackground::seedOf((int) frame++));
}

juce::Image defaultWave()
{
    return EmbeddedImages::fromMemory(BinaryData::hero_wave_png, BinaryData::hero_wave_pngSize);
}

// The costly part of a themed hero wave: sampling the anchors of the 3510 x 477 default wave and
// recolouring every pixel towards a theme's accents.
void recolourWave(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto wave = defaultWave();
    const auto seeds = Theme::Detail::applyPastelAmount(Theme::FactoryThemes::seeds(3));
    for (auto _ : state)
    {
        const auto anchors = BackgroundImageRecolorer::sampleAnchors(wave);
        const auto dark = Theme::Detail::deriveColour(seeds, {3, anchors.dark.colour});
        const auto light = Theme::Detail::deriveColour(seeds, {2, anchors.light.colour});
        benchmark::DoNotOptimize(BackgroundImageRecolorer::recolor(wave, anchors, dark, light, 1.15f));
    }
    state.SetItemsProcessed(state.iterations() * wave.getWidth() * wave.getHeight());
}

// A hero frame rendered again at panel size (after a resize or a theme change).
void renderHeroFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto style = HeroBackground::Style::fromTheme({}, true, 1.15f);
    const auto wave = defaultWave();
    juce::Image frame(juce::Image::ARGB, panelWidth, panelHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g(frame);
        HeroBackground::Renderer::renderPicture(g, panelWidth, panelHeight, style, wave);
        benchmark::ClobberMemory();
    }
}

// One analysis of 1024 samples: window, FFT, levels and smoothing of 512 bins.
void analyseSpectrum(benchmark::State& state)
{
    BackgroundSpectrum spectrum;
    std::vector<float> samples(BackgroundSpectrum::fftSize);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(0.1424f * (float) i) + 0.1f * std::sin(0.731f * (float) i);
    for (auto _ : state)
    {
        spectrum.analyse(samples.data());
        benchmark::DoNotOptimize(spectrum.getSmoothedBinDb().data());
    }
}
} // namespace

BENCHMARK(paintFrame)->DenseRange(0, 21)->Unit(benchmark::kMicrosecond);
BENCHMARK(renderNoiseFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(recolourWave)->Unit(benchmark::kMillisecond);
BENCHMARK(renderHeroFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(analyseSpectrum)->Unit(benchmark::kMicrosecond);
