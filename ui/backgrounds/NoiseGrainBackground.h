#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

#include <cstdint>

/** Style 10: five drifting coloured orbs under a film grain that cross-fades between seeded noise
    frames (one every four seconds), with a faint sweep, in the themed colours. A noise frame
    depends only on its number and the size, and is rendered only when the frame number moves or
    after a resize; every other frame composites the two cached images. */
class NoiseGrainBackground : public BackgroundStyleBase
{
public:
    explicit NoiseGrainBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    ~NoiseGrainBackground() override = default;

    void paint(juce::Graphics& g) override;
    /** Drops both noise frames (they are rendered again at the new size). */
    void resized() override;

    /** Renders noise frame `seed` into the image (reused when it has the size, else replaced):
        grain cells on a 3 px lattice, about 8 % filled, then one speck per 8000 pixels. */
    void renderNoiseToImage(juce::Image& image, int width, int height, uint32_t seed);

    /** The weight of the next noise frame at a fraction of the current one: 0 below 0.15, 1 above
        0.85, a smooth step between. */
    static float crossFade(float fraction) noexcept;

    /** The seed of noise frame `frame`. */
    static uint32_t seedOf(int frame) noexcept { return (uint32_t) frame * 7919u + 12345u; }

    int getNoiseFrameA() const noexcept { return noiseFrameA; }
    int getNoiseFrameB() const noexcept { return noiseFrameB; }

private:
    float nextRandom() noexcept;

    uint32_t rngState = 12345;
    juce::Image noiseImageA, noiseImageB;
    int noiseFrameA = -1, noiseFrameB = -1;
};
