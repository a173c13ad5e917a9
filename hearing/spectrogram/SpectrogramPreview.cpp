// Pictures of the spectrogram for tessaly-snapshot.

#include "hearing/spectrogram/SpectrogramPreview.h"

#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/spectrogram/SharedSpectrogramContainer.h"
#include "ui/widgets/PreviewBackdrop.h"

#include <cmath>

namespace SpectrogramPreview
{
namespace
{
// Builds preview components inside a backdrop and feeds synthetic audio into whichever spectrogram
// a preview holds. The create functions push no samples themselves, so fillDemo runs on their
// result to fill the history. This lookup joins the two: it tries a bare spectrogram first, then
// the two wrappers, and gives null for a component that is not a backdrop.
SpectrogramComponent* spectrogramOf(juce::Component& preview)
{
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&preview);
    if (backdrop == nullptr)
        return nullptr;
    if (auto* s = backdrop->find<SpectrogramComponent>())
        return s;
    if (auto* view = backdrop->find<HearingTestSpectrogramView>())
        return &view->getSpectrogram();
    if (auto* container = backdrop->find<SharedSpectrogramContainer>())
        return &container->spectrogram;
    return nullptr;
}
} // namespace

std::unique_ptr<juce::Component> createStandard(int projection)
{
    auto backdrop =
        std::make_unique<PreviewBackdrop>(SpectrogramComponent::defaultWidth, SpectrogramComponent::defaultHeight);
    auto& s = backdrop->place(std::make_unique<SpectrogramComponent>());
    s.projectionMode = projection;
    s.stopTimer(); // a picture: nothing repaints it
    return backdrop;
}

std::unique_ptr<juce::Component> createFixed(const ParameterModel& parameters)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(900, 305);
    backdrop->place(std::make_unique<HearingTestSpectrogramView>(&parameters));
    return backdrop;
}

std::unique_ptr<juce::Component> createContainer(const ParameterModel& parameters, bool settingsOpen)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(900, 520);
    auto& container = backdrop->place(std::make_unique<SharedSpectrogramContainer>(&parameters, true, true));
    container.stopTimer();
    container.pointerOverProbe = [](const juce::Component&) { return true; };
    // With the timer stopped the fade advances here only by direct calls, and the probe answers
    // true without a real pointer.
    for (int tick = 0; tick < 8; ++tick)
        container.updateViewControlOverlayFade();
    if (settingsOpen)
    {
        container.setSettingsOverlayVisible(true);
        for (int tick = 0; tick < 8; ++tick) // the panel fades out behind the card
            container.updateViewControlOverlayFade();
    }
    return backdrop;
}

void fillDemo(juce::Component& preview)
{
    auto* s = spectrogramOf(preview);
    if (s == nullptr)
        return;
    s->sampleRate = 48000.0;
    // The fixed seed feeds identical noise on each run.
    juce::Random noise(11);
    // One hop per history row plus four spare: 1080 rows and a hop of 768 make 1084 * 768 = 832512
    // pairs, about 17.3 s.
    const int frames = (s->historyCapacity + 4) * s->hopSize;
    const double sweepFrames = 48000.0 * 6.0;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        // A sweep from 40 Hz to 16 kHz and back, over pink-ish noise and a steady low tone.
        const double t = std::fmod((double) i, 2.0 * sweepFrames) / sweepFrames;
        // Folds t, which runs from 0 to 2, into a triangle: 9 s in, t is 1.5 and position 0.5, so
        // hz is 40 * 20 = 800.
        const double position = t < 1.0 ? t : 2.0 - t;
        const double hz = 40.0 * std::pow(400.0, position);
        // Summing phase steps keeps the sine continuous while hz moves.
        phase += 2.0 * juce::MathConstants<double>::pi * hz / 48000.0;
        const float tone = 0.25f * (float) std::sin(phase)
                           + 0.1f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * i / 48000.0);
        const float hiss = 0.02f * (noise.nextFloat() - 0.5f);
        // Opposite hiss and unequal tone gains leave a difference between left and right.
        s->pushSample(tone + hiss, 0.9f * tone - hiss);
    }
}
} // namespace SpectrogramPreview
