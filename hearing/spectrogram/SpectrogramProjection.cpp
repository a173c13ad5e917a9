// The spectrogram's geometry: the warped logarithmic frequency axis, the Classic and True 3D
// projections of a model point (x across the axis, level in dB, z into the history) and the fit
// of the projected box into the plot area.

#include "hearing/spectrogram/SpectrogramComponent.h"

#include "ui/widgets/GridComponent.h"

#include <cmath>
#include <limits>

namespace
{
// Maps a frequency, a level and a depth into the history to a point on screen.
// buildProjectionContext sizes the model box, runs its eight corners through the full projection,
// derives the scale and offset that centre them in the plot, and caches the trigonometry.
// projectSpectrogramPointFast then turns model points into component coordinates with that
// context. The fast and full formulas must stay in step, since the fit is measured with one and
// applied by the other, and a context is stale once the size, view or level fields change.
constexpr float degreesToRadians = 3.1415927f / 180.0f;

struct RotationCentre
{
    float x, y, z;
};

// The front placements turn the box about its front left corner at the reference level, the others
// about its middle. With a history depth of 2 and a view depth of 320 the middle lies at z = 320.
RotationCentre centreFor(int placementMode, int modelWidth, int modelHeight, float historyDepth, float depth)
{
    if (placementMode == SpectrogramComponent::FrontGrid || placementMode == SpectrogramComponent::FrontAnchor)
        return {0.0f, 0.0f, 0.0f};
    return {(float) modelWidth / 2.0f, (float) modelHeight / 2.0f, juce::jmax(historyDepth * depth, 1.0f) / 2.0f};
}

// A larger perspective amount brings the camera nearer: 1.15 gives about 2.52 * k0, and the clamp
// ends 0.5 and 2.5 give 5.8 * k0 and 1.16 * k0. k0 is at least 1, so the distance stays positive.
float cameraDistanceFor(int modelWidth, int modelHeight, float historyDepth, float depth, float perspectiveAmount)
{
    const float k0 = juce::jmax(juce::jmax(historyDepth * depth, 1.0f), (float) (modelWidth + modelHeight) / 2.0f);
    const float p = juce::jlimit(0.5f, 2.5f, perspectiveAmount);
    return juce::jmax(1.1f * k0, 2.9f * k0 / p);
}
} // namespace

float SpectrogramComponent::frequencyToSpectrogramProportion(float hz) const
{
    // Written as a negation so that NaN fails the test too.
    if (!(hz > 0.0f) || !std::isfinite(hz))
        return 0.0f;
    const float f = juce::jlimit(20.0f, 20000.0f, hz);
    // 1.30103 is log10(20) and the axis spans three decades, so 20 Hz gives 0, 20 kHz gives 1 and
    // 1 kHz gives k.
    const float a = (std::log10(f) - 1.30103f) / 3.0f;
    constexpr float k = 0.56632334f;
    // At warp 0, 1 kHz sits at 0.35 of the width; at warp 1 the raw 0.01 is raised to 0.05.
    const float e = juce::jlimit(0.05f, 0.95f, 0.35f - 0.34f * warpAmount);
    // The shared monotone cubic of the log-frequency grids: 1 kHz at e, slopes matched there.
    const float p = GridComponent::smoothLogWarp(a, k, e);
    if (std::isnan(p))
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, p);
}

// The result runs downward, 0 being the top. For a range of -100 to 0 dB, scale 1 and a model
// height of 100, -25 dB gives 25 and the floor gives 100. A non-finite level counts as the floor.
float SpectrogramComponent::levelToHeight(float levelDb, int modelHeight) const
{
    const float c = std::isfinite(levelDb) ? juce::jlimit(dbFloor, dbCeiling, levelDb) : dbFloor;
    const float n = levelHeightScale * (c - dbFloor) / (dbCeiling - dbFloor);
    // An empty dB range divides 0 by 0; the NaN fails this test and the level drops to the bottom.
    if (!(n >= 0.0f) || !std::isfinite(n))
        return (float) modelHeight;
    return (float) modelHeight * (1.0f - juce::jmin(n, 1.0f));
}

SpectrogramComponent::ProjectedPoint SpectrogramComponent::projectSpectrogramLocalPointForView(
    float x, float levelDb, float z, int modelWidth, int modelHeight, float referenceDb, float historyDepth, float yaw,
    float pitch, float roll, float depth, float perspectiveAmount, int model, int placementMode) const
{
    x = juce::jlimit(0.0f, 1.0f, x);
    const float referenceY = levelToHeight(referenceDb, modelHeight);
    const float levelY = levelToHeight(levelDb, modelHeight);

    if (model == Classic)
    {
        const float sy = std::sin(yaw * degreesToRadians);
        const float sp = std::sin(pitch * degreesToRadians);
        // An oblique shear, so roll, perspective and placement play no part. At yaw -60, pitch 25
        // and depth 320, one unit of z moves a point about 277 right and 135 up.
        return {x * (float) modelWidth - depth * sy * z, (levelY - referenceY) - depth * sp * z, z};
    }

    const auto centre = centreFor(placementMode, modelWidth, modelHeight, historyDepth, depth);
    const float xs = x * (float) modelWidth - centre.x;
    const float h = referenceY - levelY - centre.y;
    const float zs = z * depth - centre.z;

    const float cy = std::cos(yaw * degreesToRadians), sy = std::sin(yaw * degreesToRadians);
    const float cp = std::cos(pitch * degreesToRadians), sp = std::sin(pitch * degreesToRadians);
    const float cr = std::cos(roll * degreesToRadians), sr = std::sin(roll * degreesToRadians);
    // Yaw, then pitch, then roll, about the pivot subtracted above; another order gives another
    // view.
    const float x1 = xs * cy - zs * sy;
    const float z1 = xs * sy + zs * cy;
    const float y2 = h * cp + z1 * sp;
    const float z2 = z1 * cp - h * sp;
    const float x3 = x1 * cr - y2 * sr;
    const float y3 = x1 * sr + y2 * cr;

    const float k = cameraDistanceFor(modelWidth, modelHeight, historyDepth, depth, perspectiveAmount);
    const float depthOut = centre.z + z2;
    // Depth 0 keeps its size and depth k halves it. The 0.2 floor caps enlargement at five times
    // and keeps the divisor positive for points near or behind the camera.
    const float factor = k / juce::jmax(0.2f * k, k + depthOut);
    return {(centre.x + x3) * factor, -(centre.y + y3) * factor, depthOut};
}

SpectrogramComponent::ProjectedPoint SpectrogramComponent::projectFull(float x, float levelDb, float z,
                                                                       const SpectrogramProjectionContext& c) const
{
    // Angles, depth and placement come from the live fields; only the model size, reference level
    // and history depth come from c, so buildProjectionContext can call this before the rest is
    // filled in.
    return projectSpectrogramLocalPointForView(x, levelDb, z, c.modelWidth, c.modelHeight, c.referenceDb,
                                               c.historyDepth, yawDegrees, pitchDegrees, rollDegrees, viewDepth,
                                               perspective, projectionMode, placement);
}

juce::Point<float> SpectrogramComponent::projectSpectrogramPointFast(float x, float levelDb, float zWithOrigin,
                                                                     const SpectrogramProjectionContext& c) const
{
    // Callers pass z with the origin already added: at an origin of -0.5 the front edge arrives as
    // -0.5 and becomes 0.
    const float z = zWithOrigin - c.zOrigin;
    if (c.model != True3D)
    {
        // The Classic shear from the cached sines: the same terms as the full projection.
        x = juce::jlimit(0.0f, 1.0f, x);
        const float px = x * (float) c.modelWidth - viewDepth * c.sinYaw * z;
        const float py = (levelToHeight(levelDb, c.modelHeight) - c.referenceY) - viewDepth * c.sinPitch * z;
        return {c.offsetX + c.fitScale * px, c.offsetY + c.fitScale * py};
    }

    x = juce::jlimit(0.0f, 1.0f, x);
    const float xs = x * (float) c.modelWidth - c.centreX;
    const float h = c.referenceY - levelToHeight(levelDb, c.modelHeight) - c.centreY;
    const float zs = z * viewDepth - c.centreZ;
    const float x1 = xs * c.cosYaw - zs * c.sinYaw;
    const float z1 = xs * c.sinYaw + zs * c.cosYaw;
    const float y2 = h * c.cosPitch + z1 * c.sinPitch;
    const float z2 = z1 * c.cosPitch - h * c.sinPitch;
    const float x3 = x1 * c.cosRoll - y2 * c.sinRoll;
    const float y3 = x1 * c.sinRoll + y2 * c.cosRoll;
    const float k = c.cameraDistance;
    const float factor = k / juce::jmax(0.2f * k, k + c.centreZ + z2);
    return {c.offsetX + c.fitScale * (c.centreX + x3) * factor, c.offsetY - c.fitScale * (c.centreY + y3) * factor};
}

juce::Rectangle<float> SpectrogramComponent::getPlotArea() const
{
    const int w = getWidth(), h = getHeight();
    // The maxima keep the area at least 1 by 1 in a tiny component; 340 x 250 gives 332 by 185.
    return {4.0f, 35.0f, (float) (juce::jmax(w - 4, 5) - 4), (float) (juce::jmax(h - 30, 36) - 35)};
}

SpectrogramComponent::SpectrogramProjectionContext SpectrogramComponent::buildProjectionContext() const
{
    SpectrogramProjectionContext c;
    const int w = getWidth(), h = getHeight();
    const auto roundEven = [](float v) { return (int) std::nearbyint(v); };

    if (embeddedFixedView)
    {
        c.modelWidth = juce::jmax(1, roundEven(fixedViewScale * (float) juce::jmax(w - 102, 1)));
        const int d0 = juce::jmax(1, roundEven(fixedViewScale * (float) juce::jmax(h - 111, 1)));
        c.modelHeight = juce::jmax(1, d0 + roundEven((fixedViewHeightFactor - 1.0f) * (float) d0));
    }
    else
    {
        c.modelWidth = juce::jmax(1, roundEven(plotWidthScale * (float) juce::jmax(w - 140, 1)));
        c.modelHeight =
            juce::jmax(1, roundEven(plotHeightScale * (float) juce::jmax(h - 149 - (controlRowVisible ? 24 : 0), 1)));
    }

    // 179 row steps make one unit: 360 visible rows give about 2.006 at a depth scale of 1, and
    // 180 or fewer give 1.
    const float r = historyVisibleRows > 1 ? (float) (historyVisibleRows - 1) / 179.0f : 0.0f;
    c.historyDepth = juce::jmax(1.0f, r * historyDepthScale);
    c.plotBounds = getPlotArea();

    float s = 1.0f, margin = 4.0f, textSize = 12.0f;
    if (w >= 1 && h >= 1)
    {
        s = juce::jmin((float) w / 340.0f, (float) h / 250.0f);
        s = s < 0.8f ? 0.8f : juce::jmin(s, 1.5f);
        margin = 4.0f * s;
        textSize = 12.0f * s;
    }
    c.interfaceScale = s;
    c.textSize = textSize;
    const float pad = juce::jlimit(2.0f, 6.0f, margin);
    // Room for labels at the left follows the text size: 48 at size 12, at most 64.
    const float gutter = textSize < 10.0f ? 40.0f : juce::jmin(textSize, 16.0f) / 12.0f * 48.0f;
    const float left = juce::jmax(pad + 4.0f, gutter);
    const float top = pad + 35.0f;
    const float right = c.plotBounds.getRight() - pad;
    const float bottom = c.plotBounds.getBottom() - pad;
    const float fitWidth = juce::jmax(right - left, 0.0f);
    const float fitHeight = juce::jmax(bottom - top, 0.0f);

    c.referenceDb = juce::jmax(dbFloor, -100.0f);
    c.model = projectionMode;

    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    // The corners need the model size, history depth and reference level set above, as projectFull
    // reads them from c.
    for (float x : {0.0f, 1.0f})
        for (float level : {c.referenceDb, dbCeiling})
            for (float z : {0.0f, c.historyDepth})
            {
                const auto p = projectFull(x, level, z, c);
                minX = juce::jmin(minX, p.x);
                maxX = juce::jmax(maxX, p.x);
                minY = juce::jmin(minY, p.y);
                maxY = juce::jmax(maxY, p.y);
            }
    c.boundsX = minX;
    c.boundsY = minY;
    c.boundsWidth = maxX - minX;
    c.boundsHeight = maxY - minY;

    // The tighter direction sets the scale. Bounds count as at least 1, so a flat projection
    // cannot divide by zero.
    c.fitScale = juce::jlimit(
        0.05f, 18.0f,
        juce::jmin(fitWidth / juce::jmax(c.boundsWidth, 1.0f), fitHeight / juce::jmax(c.boundsHeight, 1.0f)));
    // Halves the spare space and cancels the box's own origin: left 48, width 284, bounds from -20
    // to 80 and scale 2 give 48 + 42 + 40 = 130, so the box spans 90 to 290.
    c.offsetX = left + (fitWidth - c.boundsWidth * c.fitScale) / 2.0f - c.boundsX * c.fitScale;
    c.offsetY = top + (fitHeight - c.boundsHeight * c.fitScale) / 2.0f - c.boundsY * c.fitScale;

    c.zOrigin = -0.5f;
    c.cameraDistance = cameraDistanceFor(c.modelWidth, c.modelHeight, c.historyDepth, viewDepth, perspective);
    const auto centre = centreFor(placement, c.modelWidth, c.modelHeight, c.historyDepth, viewDepth);
    // These terms must come from the same fields projectFull uses, or drawn points leave the
    // fitted box.
    c.centreX = centre.x;
    c.centreY = centre.y;
    c.centreZ = centre.z;
    c.cosYaw = std::cos(yawDegrees * degreesToRadians);
    c.sinYaw = std::sin(yawDegrees * degreesToRadians);
    c.cosPitch = std::cos(pitchDegrees * degreesToRadians);
    c.sinPitch = std::sin(pitchDegrees * degreesToRadians);
    c.cosRoll = std::cos(rollDegrees * degreesToRadians);
    c.sinRoll = std::sin(rollDegrees * degreesToRadians);
    c.referenceY = levelToHeight(c.referenceDb, c.modelHeight);
    return c;
}
