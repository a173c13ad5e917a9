#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/StackBlur.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int width = 1280;
constexpr int height = 800;

juce::Image noise()
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    std::mt19937 random(1);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x, y))
                ->setARGB(255, (juce::uint8) random(), (juce::uint8) random(), (juce::uint8) random());
    return image;
}

// The blur in place on a full window; its cost per pixel does not depend on the radius.
void stackBlur1280x800(benchmark::State& state)
{
    const auto source = noise();
    auto image = source.createCopy();
    for (auto _ : state)
    {
        StackBlur::apply(image, (int) state.range(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

/** A window's worth of gradients, shapes and text for the card to capture. */
class BusyWindow : public juce::Component
{
public:
    BusyWindow() { setSize(width, height); }
    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient(juce::Colours::darkblue, 0, 0, juce::Colours::purple, (float) width,
                                               (float) height, false));
        g.fillAll();
        for (int i = 0; i < 40; ++i)
        {
            g.setColour(juce::Colour::fromHSV((float) i / 40.0f, 0.8f, 0.9f, 0.8f));
            g.fillEllipse((float) (i * 31 % width), (float) (i * 57 % height), 90.0f, 90.0f);
        }
        g.setColour(juce::Colours::white);
        g.setFont(28.0f);
        for (int y = 40; y < height; y += 60)
            g.drawText("Frosted glass over the listener's view", 20, y, width - 40, 40, juce::Justification::left);
    }
};

// One capture as the card makes it with its defaults: a quarter-scale snapshot of the window,
// Stack Blur at radius 5 and the saturation change.
void frostedCaptureQuarterScale(benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI gui;
    BusyWindow window;
    FrostedGlassCard card;
    window.addAndMakeVisible(card);
    card.setBounds(window.getLocalBounds());
    for (auto _ : state)
    {
        card.captureBackgroundForArea(&window, window.getLocalBounds());
        benchmark::DoNotOptimize(card.getBackgroundImage().getWidth());
    }
    if (!card.hasCapturedBackground())
        state.SkipWithError("no capture");
}
} // namespace

BENCHMARK(stackBlur1280x800)->Arg(5)->Arg(20)->Arg(254)->Unit(benchmark::kMillisecond);
BENCHMARK(frostedCaptureQuarterScale)->Unit(benchmark::kMillisecond);
