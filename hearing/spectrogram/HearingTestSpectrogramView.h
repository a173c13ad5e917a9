#pragma once
// The spectrogram of the hearing-test screen: a container without background, overlay or view
// controls around a spectrogram stripped to the bare plot (the fixed view), running the test
// screen's own stored settings. The screen's timer drains the stimulus ring into it.

#include "processor/hearingtest/SharedVisualization.h"
#include "hearing/spectrogram/SharedSpectrogramContainer.h"

#include <array>
#include <memory>

class HearingTestSpectrogramView : public juce::Component
{
public:
    /** Most pairs one drain hands to the analysis (one tick of the test screen's 10 ms timer). */
    static constexpr int maxPairsPerDrain = 2048;

    /** Over the host's parameter model, or none (the spectrogram then keeps its own settings). */
    explicit HearingTestSpectrogramView(const ParameterModel* parameters);
    ~HearingTestSpectrogramView() override;

    /** Gives the spectrogram the stored settings below (again after wideLayout changed). */
    void applySpectrogramSettings();
    /** Moves up to maxPairsPerDrain pairs from the ring into the analysis; returns how many. */
    int drainFeed(SharedVisualization::TYSharedFFTBuffer& ring);

    SpectrogramComponent& getSpectrogram() noexcept { return container->spectrogram; }
    SharedSpectrogramContainer& getContainer() noexcept { return *container; }

    void resized() override;

    // Stored settings, as item numbers from 1 (the screen never changes them but wideLayout).
    int fftOrderSetting = 10;
    int windowItem = 3;
    int averagingItem = 2;
    int releaseItem = 1;
    int historyItem = 5;
    int slicesItem = 6;
    int fadeItem = 8;
    int intensityStep = 6;
    int dbFloorItem = 4;
    float viewScaleSetting = 1.0f;
    float viewHeightSetting = 1.0f;
    bool wideLayout = false;

private:
    std::unique_ptr<SharedSpectrogramContainer> container;
    std::array<SharedVisualization::TYSharedFFTBuffer::Pair, maxPairsPerDrain> drainBuffer{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HearingTestSpectrogramView)
};
