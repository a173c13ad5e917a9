// The history drawn as slices: the newest rows of the ring copied under historyLock, spread over
// the slice count from the oldest to the newest, sorted far to near and stroked as polylines with
// the eight-colour gradient and an opacity that falls with age and rises with the slice's peak.

#include "hearing/spectrogram/SpectrogramComponent.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
// One slice worked out before any drawing, so that the whole set can be sorted by depth first;
// rowIndex points into historySnapshot, not into the ring.
struct RenderedFrameSlice
{
    int rowIndex = 0;
    float age = 0.0f;
    float zPosition = 0.0f;
    float depth = 0.0f;
    float screenX = 0.0f;
    float screenY = 0.0f;
};
} // namespace

// Aims at one sampled bin per pixel of the front edge, plus one. With 1024 bins and an edge of 300
// pixels the target is 301 and the step 1024 / 301 = 3; the division rounds down, so sampling errs
// on the dense side. A length that is not finite gives step 1, an edge under a pixel bins / 2, and
// the result is at least 1, which the sampling loop needs to advance.
int SpectrogramComponent::binStepFor(int bins, float frontEdgeLength)
{
    int target;
    if (!std::isfinite(frontEdgeLength))
        target = bins;
    else if (juce::roundToInt(frontEdgeLength) < 1)
        target = 2;
    else
        target = juce::jmin(bins, juce::roundToInt(frontEdgeLength) + 1);
    return juce::jmax(1, bins / juce::jmax(target, 1));
}

float SpectrogramComponent::sliceAlpha(float age, float peakDb) const
{
    const float t = juce::jlimit(0.0f, 1.0f, age);
    // Two straight pieces that meet at 0.85: opacity drops from 1 to 0.85 over the first 0.08 of
    // age, then runs to fade at age 1. An age of 0.04 gives 0.925.
    const float a = t <= 0.08f ? 1.0f - 0.15f * t / 0.08f : 0.85f + (fade - 0.85f) * (t - 0.08f) / 0.92f;
    float pn = (peakDb - dbFloor) / (dbCeiling - dbFloor);
    // Equal floor and ceiling divide by zero; the infinite or NaN result counts as no level at
    // all.
    pn = std::isfinite(pn) ? juce::jlimit(0.0f, 1.0f, pn) : 0.0f;
    return juce::jlimit(0.1f, 0.96f, a * (0.16f + intensity * pn));
}

void SpectrogramComponent::paintHistorySlices(juce::Graphics& g, const SpectrogramProjectionContext& c)
{
    int n = 0;
    {
        // The lock covers just the copy. Projection and stroking work on historySnapshot, so
        // whoever else takes the lock does not wait for the drawing.
        const juce::ScopedLock history(historyLock);
        n = juce::jmin(historyVisibleRows, historyCapacity, historyFilledRows);
        n = juce::jmin(n, (int) historyRows.size());
        // The snapshot grows but never shrinks here, so rows past n can hold older data and n, not
        // its size, bounds the reads.
        if (historySnapshot.size() < (size_t) n)
            historySnapshot.resize((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // Oldest row first, ending just before the write row. With capacity 8, write row 2 and
            // n = 4 the rows are 6, 7, 0, 1; adding the capacity keeps the dividend from going
            // negative.
            const auto& source = historyRows[(size_t) ((historyWriteRow - n + historyCapacity + i) % historyCapacity)];
            historySnapshot[(size_t) i].assign(source.begin(), source.end());
        }
    }
    if (n == 0)
        return;

    g.saveState();
    g.reduceClipRegion(c.plotBounds.getSmallestIntegerContainer());

    const float midLevel = (c.referenceDb + dbCeiling) / 2.0f;
    const int s = juce::jmin(sliceCount, n);
    std::vector<RenderedFrameSlice> records((size_t) s);
    for (int k = 0; k < s; ++k)
    {
        auto& r = records[(size_t) k];
        // Spreads the slices so that both ends are hit: 8 rows and 4 slices give positions 0,
        // 2.33, 4.67 and 7, hence rows 0, 2, 5 and 7. A single slice takes the newest row and
        // avoids dividing by zero.
        const double pos = s == 1 ? (double) (n - 1) : (double) k * (double) (n - 1) / (double) (s - 1);
        r.rowIndex = juce::jlimit(0, n - 1, (int) std::nearbyint(pos));
        // Age comes from the unrounded position, so spacing stays even where the row index is
        // rounded. The divisor is fixed: 179 rows behind the newest is age 1 however many rows are
        // present.
        r.age = n < 2 ? 0.0f : juce::jmax((float) (((double) (n - 1) - pos) / 179.0), 0.0f);
        const float z = r.age * historyDepthScale;
        r.zPosition = z - 0.5f;
        // projectFull gets the depth before the half shift, projectSpectrogramPointFast the
        // shifted zPosition; the two must not be swapped.
        r.depth = projectFull(0.5f, midLevel, z, c).depth;
        const auto centre = projectSpectrogramPointFast(0.5f, midLevel, r.zPosition, c);
        r.screenX = centre.x;
        r.screenY = centre.y;
    }
    // Far slices come first so that nearer ones paint over them; equal depths keep their order
    // from oldest to newest.
    std::stable_sort(records.begin(), records.end(),
                     [](const RenderedFrameSlice& a, const RenderedFrameSlice& b) { return a.depth > b.depth; });
    lastPaint.sliceRecords = s;

    const int bins = (int) historySnapshot[0].size();
    // The frequency formula below divides by bins - 1. This exit must undo saveState as the normal
    // one does.
    if (bins < 2)
    {
        g.restoreState();
        return;
    }
    const float origin = c.zOrigin;
    const auto frontEdge = [&](float level) {
        return projectSpectrogramPointFast(1.0f, level, origin, c)
            .getDistanceFrom(projectSpectrogramPointFast(0.0f, level, origin, c));
    };
    // The longer of the two edges decides, so the level that spreads widest on screen still gets
    // enough points.
    const int step = binStepFor(bins, juce::jmax(frontEdge(c.referenceDb), frontEdge(dbCeiling)));
    lastPaint.binStep = step;
    sampledBinIndices.clear();
    sampledBinPositions.clear();
    for (int b = 0; b < bins; b += step)
    {
        sampledBinIndices.push_back(b);
        // Bins are spaced logarithmically from 20 Hz to 20 kHz: bin 256 of 513 has exponent 0.5
        // and lies near 632 Hz.
        const float hz = 20.0f * std::pow(1000.0f, juce::jmin((float) b / (float) (bins - 1), 1.0f));
        sampledBinPositions.push_back(frequencyToSpectrogramProportion(hz));
    }

    const auto bounds = juce::Rectangle<float>(c.offsetX + c.boundsX * c.fitScale, c.offsetY + c.boundsY * c.fitScale,
                                               c.boundsWidth * c.fitScale, c.boundsHeight * c.fitScale);
    const juce::Colour stops[] = {TC::CorePalette::ACCENT_PURPLE,      TC::CorePalette::PURPLE_VARIANT,
                                  TC::CorePalette::WAVEFORM_PURPLE,    TC::CorePalette::PURPLE_MAGENTA,
                                  TC::CorePalette::ACCENT_PINK,        TC::CorePalette::WAVEFORM_PINK,
                                  TC::CorePalette::ACCENT_PINK_BRIGHT, TC::CorePalette::HOVER_PINK};
    const double positions[] = {0.0, 0.16, 0.33, 0.5, 0.67, 0.8, 0.9, 1.0};
    const juce::PathStrokeType stroke(sliceLineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path path;
    bool drawnAny = false;
    juce::Point<float> previous;
    const auto sampled = sampledBinIndices.size();
    for (size_t index = 0; index < records.size(); ++index)
    {
        const auto& r = records[index];
        const juce::Point<float> centre(r.screenX, r.screenY);
        const bool last = index + 1 == records.size();
        // Skips a slice whose centre is under a pixel from the last one drawn. The final record is
        // exempt, so the nearest slice is not thinned away.
        if (drawnAny && !last && std::isfinite(centre.x) && std::isfinite(centre.y)
            && centre.getDistanceFrom(previous) < 1.0f)
            continue;
        const auto& row = historySnapshot[(size_t) r.rowIndex];
        if ((int) row.size() != bins)
            continue;

        path.clear();
        bool started = false;
        float peak = dbFloor;
        for (size_t j = 0; j < sampled; ++j)
        {
            const int from = sampledBinIndices[j];
            // Each point takes the highest level of its group, so a narrow peak between sampled
            // bins still shows. With 10 bins and step 3 the groups start at 0, 3, 6 and 9, and the
            // last runs to the end of the row.
            const int to = j + 1 < sampled ? sampledBinIndices[j + 1] : bins;
            float level = row[(size_t) from];
            for (int b = from + 1; b < to; ++b)
                level = juce::jmax(level, row[(size_t) b]);
            const auto p = projectSpectrogramPointFast(sampledBinPositions[j], level, r.zPosition, c);
            // A dropped point leaves no gap: the next good one is joined to the one before.
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            if (started)
                path.lineTo(p);
            else
                path.startNewSubPath(p);
            started = true;
            peak = juce::jmax(peak, std::isnan(level) ? dbFloor : juce::jlimit(dbFloor, dbCeiling, level));
        }
        if (!started)
            continue;

        const auto alpha = (juce::uint8) juce::roundToInt(sliceAlpha(r.age, peak) * 255.0f);
        juce::ColourGradient gradient(stops[0].withAlpha(alpha), bounds.getTopLeft(), stops[7].withAlpha(alpha),
                                      bounds.getBottomRight(), false);
        // The opacity is part of every stop, so the gradient is rebuilt per slice; the constructor
        // has already set stops 0 and 7.
        for (int i = 1; i < 7; ++i)
            gradient.addColour(positions[i], stops[i].withAlpha(alpha));
        g.setGradientFill(gradient);
        g.strokePath(path, stroke);

        // Moves on for drawn slices only, so the distances of skipped ones add up until a pixel is
        // reached.
        previous = centre;
        drawnAny = true;
        ++lastPaint.slicesDrawn;
        lastPaint.drawnRows.push_back(r.rowIndex);
    }
    g.restoreState();
}
