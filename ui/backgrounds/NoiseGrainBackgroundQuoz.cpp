/*
 * Draws a spectrum as two mirrored banks of cells. The timer tick feeds the spectrum object,
 * chooses the next interval and requests a repaint; it computes no bar heights. The paint call
 * then turns the smoothed bins into one target per band, moves each stored level part of the way
 * to its target and draws the columns from those levels. Since the levels move in the paint call,
 * their speed follows the number of painted frames, not elapsed time.
 */
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"

#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
constexpr float lowestBandLog = 2.0791812f; // log10 of 120 Hz; the bands span two decades
// Cells are 28 by 10 px, so these pitches leave gaps of 4 px across and 3 px down.
constexpr float columnPitch = 32.0f;
constexpr float rowPitch = 13.0f;
} // namespace

void NoiseGrainBackgroundQuoz::timerCallback()
{
    if (isAnimationPaused())
        return; // nothing is read while paused: the producer simply overwrites the ring

    // Consumed first, so that the interval chosen below rests on the state after this tick's
    // samples.
    spectrum.consume();
    const int wanted = spectrum.hasSpectrum() && spectrum.isAudible() ? liveIntervalMs : quietIntervalMs;
    if (wanted != timerIntervalMs)
    {
        timerIntervalMs = wanted;
        startTimer(wanted);
    }
    advancePhase();
    repaint();
}

// Averages the dB bins of each band, then stretches the result so the quietest band gets 0 and the
// loudest at most 0.8. With bands from -80 to -20 dB, one at -50 gets 0.8 * 30 / 60 = 0.4. Needs
// bands from 1 to maxBands.
void NoiseGrainBackgroundQuoz::updateBandTargets(int bands)
{
    if (!spectrum.hasSpectrum())
    {
        // A level of 0.01 lights no cell while a bank has fewer than 100 of them.
        std::fill(bandTargets.begin(), bandTargets.begin() + bands, 0.01f);
        return;
    }

    const auto& bins = spectrum.getSmoothedBinDb();
    float highest = -100.0f, lowest = 0.0f;
    for (int b = 0; b < bands; ++b)
    {
        // Equal steps of the exponent: with 64 bands, band 32 starts at 10^3.079, about 1200 Hz.
        const float f0 = std::pow(10.0f, lowestBandLog + 2.0f * (float) b / (float) bands);
        const float f1 = std::pow(10.0f, lowestBandLog + 2.0f * (float) (b + 1) / (float) bands);
        const int k0 = juce::jlimit(0, BackgroundSpectrum::numBins - 1, (int) (f0 / BackgroundSpectrum::binWidthHz));
        int k1 = std::max(k0, std::min((int) (f1 / BackgroundSpectrum::binWidthHz), BackgroundSpectrum::numBins - 1));
        // A narrow low band can fall inside one bin; it then takes the next bin too. At the last
        // bin the sum gives that same bin again, so the index stays in the array.
        if (k1 == k0)
            k1 = std::min(k0, BackgroundSpectrum::numBins - 2) + 1;
        float sum = 0.0f;
        for (int k = k0; k <= k1; ++k)
            sum += bins[(size_t) k];
        const float level = sum / (float) (k1 - k0 + 1);
        bandTargets[(size_t) b] = level; // the level for now; scaled below
        highest = std::max(highest, level);
        lowest = std::min(lowest, level);
    }

    // Without this exit the stretch below would blow a near-silent floor up to full-height bars.
    if (highest < BackgroundSpectrum::audibleDb)
    {
        std::fill(bandTargets.begin(), bandTargets.begin() + bands, 0.0f);
        return;
    }
    // The 1 dB floor prevents a division by zero when all bands are equal.
    const float range = std::max(highest - lowest, 1.0f);
    for (int b = 0; b < bands; ++b)
        bandTargets[(size_t) b] = 0.8f * (bandTargets[(size_t) b] - lowest) / range;
}

void NoiseGrainBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto bounds = getLocalBounds();
    const float w = (float) getWidth(), h = (float) getHeight();
    const float o = omega(phase);
    const auto set = AtmosphereColours::fixed();

    fill(g, bounds, set.base);
    const float glow = 0.12f + 0.08f * std::sin(0.5f * o);
    radialGlow(g, bounds, (0.5f + 0.35f * std::sin(0.25f * o)) * w, (0.5f + 0.3f * std::cos(0.2f * o)) * h, 0.4f * w,
               at(set.radialLarge, glow));
    radialGlow(g, bounds, (0.7f + 0.2f * std::cos(0.18f * o)) * w, (0.3f + 0.25f * std::sin(0.22f * o)) * h, 0.28f * w,
               at(set.radialMedium2, 0.6f * glow));

    // Columns run from 0 to count inclusive, so the last one covers the remainder at the edge. A
    // width of 1000 gives count 31 and 32 bands; a width of 0 still gives one band.
    const int count = (int) (w / columnPitch);
    const int lastBand = std::min(count, maxBands - 1);
    const int bands = lastBand + 1;
    updateBandTargets(bands);
    for (int b = 0; b < bands; ++b)
    {
        float& level = bandLevels[(size_t) b];
        const float target = bandTargets[(size_t) b];
        // Rises fast and falls slowly: towards 0.8 a level goes 0, 0.24, 0.408, while from 0.8
        // towards 0 its first step only reaches 0.736.
        level += (target > level ? 0.3f : 0.08f) * (target - level);
    }

    const juce::Colour cellColours[4] = {set.overlayGrad1, set.wavySet2, set.radialUpper1, set.dodgePrimary};
    const int rows = (int) (0.5f * h / rowPitch);
    for (int c = 0; c <= count; ++c)
    {
        const int b = std::min(c, lastBand); // columns past band 63 repeat it
        const float level = bandLevels[(size_t) b];
        // At height 520 a bank has rows = 20, thus 21 cells, and level 0.8 lights (int) 16.8 = 16
        // of them.
        const int lit = (int) (level * (float) (rows + 1));
        const float pulse = s(std::sin(0.5f * o + 0.15f * (float) c));
        const juce::Colour colour = cellColours[b & 3];
        for (int v = 0; v <= rows; ++v)
        {
            // The upper bank grows up from the middle; the lower one mirrors it downwards and
            // left to right.
            drawCell(g, {columnPitch * (float) c, 0.5f * h - rowPitch * (float) (v + 1), 28.0f, 10.0f}, colour, v < lit,
                     v, lit, level, pulse);
            drawCell(g, {columnPitch * (float) (count - c), 0.5f * h + rowPitch * (float) v, 28.0f, 10.0f}, colour,
                     v < lit, v, lit, level, pulse);
        }
    }

    linearFill(g, bounds, at(set.radialMedium1, (juce::uint8) 0x0F), 0.0f, h, at(set.radialRoam, (juce::uint8) 0x08), w,
               0.0f);
    fill(g, bounds, AtmosphereColours::darkOverlay());
}

// Called for every cell, but all cells of a frame share one size, so normally only the first ever
// drawn builds the paths.
void NoiseGrainBackgroundQuoz::prepareCellShapes(juce::Rectangle<float> cell)
{
    const juce::Rectangle<float> size(cell.getWidth(), cell.getHeight());
    if (size == cellShapeSize)
        return;
    cellShapeSize = size;
    litCell.clear();
    litCell.addRoundedRectangle(size, 2.0f);
    juce::Path outline;
    outline.addRoundedRectangle(size, 3.0f); // stroked as drawRoundedRectangle strokes it
    unlitOutline.clear();
    // The stroke is turned into a fillable path once, so an unlit cell costs a translated fill and
    // no new stroking.
    juce::PathStrokeType(1.0f).createStrokedPath(unlitOutline, outline);
}

void NoiseGrainBackgroundQuoz::drawCell(juce::Graphics& g, juce::Rectangle<float> cell, juce::Colour colour, bool lit,
                                        int index, int litCount, float level, float pulse)
{
    namespace B = TemplateConstantsV2::AtmosphericB;
    prepareCellShapes(cell);
    const auto place = juce::AffineTransform::translation(cell.getX(), cell.getY());
    if (!lit)
    {
        g.setColour(at(colour, 0.15f + 0.1f * pulse));
        g.fillPath(unlitOutline, place);
        return;
    }
    // Grows up the column and stays below 1: with 16 lit cells it runs from sqrt(1/17) = 0.24 to
    // sqrt(16/17) = 0.97.
    const float t = std::sqrt((float) (index + 1) / (float) (litCount + 1));
    const auto fillColour = colour.interpolatedWith(B::WAVY_SET_2, 0.25f)
                                .interpolatedWith(colour.interpolatedWith(B::DODGE_PRIMARY, 0.75f), t);
    g.setColour(at(fillColour, 0.03f * (0.5f + 0.6f * t * level)));
    g.fillPath(litCell, place);
    // Leaves out the lowest cells of tall columns: with 30 lit, the first has t = 0.18 and gets no
    // tint, the second has 0.25 and does.
    if (t > 0.2f)
    {
        g.setColour(at(TemplateConstantsV2::CorePalette::PURPLE_MAGENTA, 0.25f * t));
        g.fillPath(litCell, place);
        g.setColour(at(TemplateConstantsV2::CorePalette::LEFT_CHANNEL, 0.15f * t));
        g.fillPath(litCell, place);
    }
}
