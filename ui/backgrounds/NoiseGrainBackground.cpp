/*
 * Paints drifting colour orbs under animated film grain and a moving scan band. The grain comes
 * from two cached images, for the current noise frame and the next, which paint cross-fades and
 * renders again only when the frame number or the size changes. The noise is pseudo-random but
 * fixed by its seed, so a frame can be rebuilt identically. Rendering and random numbers share the
 * member rngState, which is reseeded for each image.
 */
#include "ui/backgrounds/NoiseGrainBackground.h"

#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
// One drifting glow. The positions x and y, their swings ax and ay, and the radius are fractions
// of the component; x, ax and radius scale with the width, y and ay with the height.
struct Orb
{
    float speed, phaseOffset, x, ax, y, ay, radius, peak, pulseOffset;
    // A pointer to member, so the constant table can name a colour that is read from the themed
    // set at each paint.
    juce::Colour AtmosphereColours::*colour;
};

// clang-format off
const Orb orbs[5] = {
    {0.15f, 0.0f, 0.30f, 0.20f, 0.30f, 0.15f, 0.40f, 0.15f, 0.0f, &AtmosphereColours::radialLarge},
    {0.12f, 1.0f, 0.70f, 0.15f, 0.50f, 0.20f, 0.35f, 0.12f, 0.5f, &AtmosphereColours::radialMedium2},
    {0.18f, 2.0f, 0.50f, 0.18f, 0.70f, 0.12f, 0.30f, 0.10f, 1.0f, &AtmosphereColours::radialSmall},
    {0.14f, 0.5f, 0.20f, 0.12f, 0.60f, 0.18f, 0.25f, 0.08f, 1.5f, &AtmosphereColours::dodgePrimary},
    {0.16f, 1.5f, 0.80f, 0.10f, 0.20f, 0.15f, 0.28f, 0.10f, 2.0f, &AtmosphereColours::wavySet2},
};
// clang-format on
} // namespace

// Holds 0 for the first 15 % and 1 for the last 15 %, with a smoothstep between that starts and
// ends without a jump in speed. A fraction of 0.325 gives u = 0.25 and a result of 0.15625.
float NoiseGrainBackground::crossFade(float fraction) noexcept
{
    if (fraction < 0.15f)
        return 0.0f;
    if (fraction > 0.85f)
        return 1.0f;
    const float u = (fraction - 0.15f) / 0.7f;
    return u * u * (3.0f - 2.0f * u);
}

float NoiseGrainBackground::nextRandom() noexcept
{
    // A linear congruential step that relies on unsigned wrap-around. The low 16 bits, which vary
    // least randomly, are dropped; the result is at least 0 and stays below 1.
    rngState = rngState * 1103515245u + 12345u;
    return (float) ((rngState >> 16) & 0x7FFFu) / 32768.0f;
}

void NoiseGrainBackground::renderNoiseToImage(juce::Image& image, int width, int height, uint32_t seed)
{
    // An image of the right size is reused to save an allocation. It must be cleared, because the
    // grain is translucent and would pile up on the old frame.
    if (image.isValid() && image.getWidth() == width && image.getHeight() == height)
        image.clear(image.getBounds());
    else
        image = juce::Image(juce::Image::ARGB, width, height, true);

    juce::Graphics g(image);
    rngState = seed;
    const juce::Colour colours[5] = {
        TemplateConstantsV2::Atmospheric::OVERLAY_GRAD_1, TemplateConstantsV2::Atmospheric::DODGE_PRIMARY,
        TemplateConstantsV2::Atmospheric::WAVY_SET_2, TemplateConstantsV2::Atmospheric::RADIAL_UPPER_1,
        TemplateConstantsV2::Text::PRIMARY};

    // The last step may start at or near the edge, so a remainder is covered too: a width of 10
    // gives x = 0, 3, 6 and 9, and the image clips the final cell.
    for (int y = 0; y <= 3 * (height / 3); y += 3)
        for (int x = 0; x <= 3 * (width / 3); x += 3)
        {
            if (nextRandom() > 0.08f)
                continue; // about 8 % of the cells are filled
            // The base alpha lies between 0.03 and 0.11; about one filled cell in ten is raised by
            // 2.5, to at most 0.275. The order of the random calls is part of the pattern.
            float a = 0.03f + 0.08f * nextRandom();
            if (nextRandom() > 0.9f)
                a *= 2.5f;
            g.setColour(at(colours[(int) (5.0f * nextRandom()) % 5], a));
            g.fillRect(x, y, 3, 3);
        }

    // A fresh seed makes the specks independent of how many numbers the cells used up.
    rngState = seed + 42000u;
    // One speck per 8000 pixels: 800 x 600 gives 60.
    if (width * height >= 8000)
        for (int i = 0, specks = width * height / 8000; i < specks; ++i)
        {
            const float rx = nextRandom(), ry = nextRandom(), rs = nextRandom(), ra = nextRandom(), rc = nextRandom();
            const float size = 2.0f + 4.0f * rs;
            g.setColour(at(colours[(int) (5.0f * rc) % 5], 0.02f + 0.06f * ra));
            g.fillEllipse(rx * (float) width, ry * (float) height, size, size);
        }
}

void NoiseGrainBackground::resized()
{
    noiseImageA = {};
    noiseImageB = {};
    // -1 marks an image as not rendered, so the next paint fills both at the new size.
    noiseFrameA = noiseFrameB = -1;
    repaint();
}

void NoiseGrainBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto bounds = getLocalBounds();
    const float w = (float) getWidth(), h = (float) getHeight();
    const float o = omega(phase);
    const auto set = AtmosphereColours::themed();

    fill(g, bounds, set.base);
    for (const auto& orb : orbs)
    {
        // The vertical swing runs at 0.8 of the horizontal rate, so an orb does not trace a plain
        // ellipse.
        const float beta = orb.speed * o + orb.phaseOffset;
        radialGlow(g, bounds, (orb.x + orb.ax * std::sin(beta)) * w, (orb.y + orb.ay * std::cos(0.8f * beta)) * h,
                   orb.radius * w,
                   at(set.*orb.colour, orb.peak * (0.7f + 0.6f * s(std::sin(0.3f * o + orb.pulseOffset)))));
    }

    // Grain: one noise frame every four seconds, the next one fading in over the middle of it.
    const float frameTime = 15.0f * phase;
    const int frame = (int) frameTime;
    // A frameTime of 4.5 means frame 4, fraction 0.5 and a fade of 0.5, with both images drawn at
    // half opacity.
    const float fade = crossFade(frameTime - (float) frame);
    // When the frame moves from 4 to 5, this image is rendered from the seed the other one had.
    // The fade drops from 1 to 0 at that moment, so the visible grain does not jump.
    if (noiseFrameA != frame)
    {
        renderNoiseToImage(noiseImageA, getWidth(), getHeight(), seedOf(frame));
        noiseFrameA = frame;
    }
    if (noiseFrameB != frame + 1)
    {
        renderNoiseToImage(noiseImageB, getWidth(), getHeight(), seedOf(frame + 1));
        noiseFrameB = frame + 1;
    }
    if (fade < 1.0f && noiseImageA.isValid())
    {
        g.setOpacity(1.0f - fade);
        g.drawImageAt(noiseImageA, 0, 0);
    }
    if (fade > 0.0f && noiseImageB.isValid())
    {
        g.setOpacity(fade);
        g.drawImageAt(noiseImageB, 0, 0);
    }
    g.setOpacity(1.0f);

    // The band wraps over the height plus 20, so it enters and leaves outside the view: for a
    // height of 600, sy runs from -10 to just under 610.
    const float sy = std::fmod(100.0f * o, h + 20.0f) - 10.0f;
    // The alpha rises over the upper 10 pixels of the band and keeps its end value over the lower
    // 10.
    g.setGradientFill(juce::ColourGradient(at(set.overlayGrad1, 0.0f), 0.0f, sy - 10.0f,
                                           at(set.overlayGrad1, (juce::uint8) 0x08), 0.0f, sy, false));
    g.fillRect(0, (int) (sy - 10.0f), getWidth(), 20);

    fill(g, bounds, AtmosphereColours::darkOverlay());
}
