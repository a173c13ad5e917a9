// The spectrogram's geometry: the warped frequency axis, the two projection models with their
// placements, and the fit of the box into the plot area.

#include "hearing/spectrogram/SpectrogramComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Each test gets a new component, so fields changed in one don't reach another. No size is set
// here: the numbers in the fit test rest on the component's initial 340 x 250.
struct Projection : ::testing::Test
{
    SpectrogramComponent s;

    /** Screen points of the eight box corners through the context's fit. */
    std::vector<juce::Point<float>> corners()
    {
        // The context is a snapshot of the component's current fields, so corners() must be called
        // again after an angle or placement changes. The loops below run in a fixed order, x
        // outermost and z innermost, so an index means the same corner in each result: 0 is x 0,
        // reference level, front; 7 is x 1, ceiling, back.
        const auto c = s.buildProjectionContext();
        std::vector<juce::Point<float>> points;
        for (float x : {0.0f, 1.0f})
            for (float level : {c.referenceDb, s.dbCeiling})
                for (float z : {0.0f, c.historyDepth})
                {
                    // projectFull() gives coordinates before the fit; scale and offset turn them
                    // into screen pixels.
                    const auto p = s.projectFull(x, level, z, c);
                    points.push_back({c.offsetX + c.fitScale * p.x, c.offsetY + c.fitScale * p.y});
                }
        return points;
    }
};
} // namespace

TEST_F(Projection, FrequencyProportions)
{
    struct Case
    {
        float hz, warp, expected;
    };
    // The ends stay at 0 and 1 under warp while 1 kHz moves from 0.35 to 0.69 or 0.05. Even
    // unwarped the axis is not plainly logarithmic, which would put 1 kHz at log10(50) / 3, about
    // 0.57. Frequencies past the range are held at the ends, but infinity goes to 0 like NaN, not
    // to 1 like 40 kHz.
    const Case cases[] = {
        {20.0f, 0.0f, 0.0f},
        {20000.0f, 0.0f, 1.0f},
        {1000.0f, 0.0f, 0.35f},
        {1000.0f, -1.0f, 0.69f},
        {1000.0f, 1.0f, 0.05f},
        {0.0f, 0.0f, 0.0f},
        {-5.0f, 0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
        {40000.0f, 0.0f, 1.0f},
        {20.0f, -1.0f, 0.0f},
        {20000.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        s.warpAmount = c.warp;
        EXPECT_NEAR(s.frequencyToSpectrogramProportion(c.hz), c.expected, 1e-5f) << c.hz << " Hz, warp " << c.warp;
    }

    // 0.125 is exact in binary, so the 17 steps land on 0 and on 1 without drift.
    for (float warp = -1.0f; warp <= 1.0f; warp += 0.125f)
    {
        s.warpAmount = warp;
        // Below the lowest proportion, so the first step passes.
        float previous = -1.0f;
        for (int i = 0; i <= 400; ++i)
        {
            // Steps evenly in pitch over the range: i = 0 gives 20 Hz, 200 about 632 Hz, 400 gives
            // 20 kHz. Equal neighbours are allowed; a fall or a NaN stops the test.
            const float p = s.frequencyToSpectrogramProportion(20.0f * std::pow(1000.0f, (float) i / 400.0f));
            ASSERT_GE(p, previous) << "warp " << warp << " step " << i;
            previous = p;
        }
    }
}

TEST_F(Projection, ModelsAndPlacements)
{
    // Classic without shear: every row lies on the newest.
    const auto classic = [this](float z, float yaw, float pitch) {
        // Only depth and the two angles vary, so a difference between two results comes from them
        // alone.
        return s.projectSpectrogramLocalPointForView(0.3f, -40.0f, z, 200, 100, -100.0f, 1.0f, yaw, pitch, 0.0f, 320.0f,
                                                     1.15f, SpectrogramComponent::Classic, 0);
    };
    EXPECT_EQ(classic(0.0f, 0.0f, 0.0f).x, classic(1.0f, 0.0f, 0.0f).x);
    EXPECT_EQ(classic(0.0f, 0.0f, 0.0f).y, classic(1.0f, 0.0f, 0.0f).y);
    EXPECT_GT(classic(1.0f, -60.0f, 25.0f).x, classic(0.0f, -60.0f, 25.0f).x); // older rows to the right
    EXPECT_LT(classic(1.0f, -60.0f, 25.0f).y, classic(0.0f, -60.0f, 25.0f).y); // and up

    // True 3D at zero angles: the corner placement scales a row at depth z by K / (K + z * depth)
    // toward the front-left-bottom corner, and the front face is unscaled.
    const auto true3d = [this](float x, float level, float z, int placement, float yaw) {
        return s.projectSpectrogramLocalPointForView(x, level, z, 200, 100, -100.0f, 1.0f, yaw, 0.0f, 0.0f, 320.0f,
                                                     1.15f, SpectrogramComponent::True3D, placement);
    };
    // The second term wins here: 2.9 * 320 / 1.15 is about 807 against 352. The back corner is
    // then scaled by 807 / 1127, about 0.716, and lands near (143.2, -71.6).
    const float k = std::max(1.1f * 320.0f, 2.9f * 320.0f / 1.15f);
    const auto front = true3d(1.0f, 0.0f, 0.0f, SpectrogramComponent::FrontGrid, 0.0f);
    EXPECT_NEAR(front.x, 200.0f, 1e-3f);
    EXPECT_NEAR(front.y, -100.0f, 1e-3f);
    const auto back = true3d(1.0f, 0.0f, 1.0f, SpectrogramComponent::FrontGrid, 0.0f);
    EXPECT_NEAR(back.x, 200.0f * k / (k + 320.0f), 1e-3f);
    EXPECT_NEAR(back.y, -100.0f * k / (k + 320.0f), 1e-3f);
}

TEST_F(Projection, CentreAndCornerPlacementsGiveOnePictureOnlyWithoutRotation)
{
    s.yawDegrees = s.pitchDegrees = s.rollDegrees = 0.0f;
    s.placement = SpectrogramComponent::EnvelopeGrid;
    const auto centred = corners();
    s.placement = SpectrogramComponent::FrontGrid;
    const auto cornered = corners();
    // Compared after the fit, so this is about the picture on screen, not the raw coordinates of
    // the two placements.
    for (size_t i = 0; i < centred.size(); ++i)
        EXPECT_LT(centred[i].getDistanceFrom(cornered[i]), 0.01f) << i;

    s.yawDegrees = 30.0f;
    s.placement = SpectrogramComponent::EnvelopeGrid;
    const auto turnedCentre = corners();
    s.placement = SpectrogramComponent::FrontGrid;
    const auto turnedCorner = corners();
    // One corner moved by more than a pixel is enough; others may still coincide.
    float largest = 0.0f;
    for (size_t i = 0; i < turnedCentre.size(); ++i)
        largest = std::max(largest, turnedCentre[i].getDistanceFrom(turnedCorner[i]));
    EXPECT_GT(largest, 1.0f);
}

TEST_F(Projection, FitCentresTheBoxInItsRectangle)
{
    struct Case
    {
        int projection;
        float yaw, pitch;
    };
    for (const auto& c :
         {Case{SpectrogramComponent::True3D, -60.0f, 25.0f}, Case{SpectrogramComponent::Classic, -60.0f, 25.0f},
          Case{SpectrogramComponent::True3D, 20.0f, 40.0f}})
    {
        s.projectionMode = c.projection;
        s.yawDegrees = c.yaw;
        s.pitchDegrees = c.pitch;
        const auto ctx = s.buildProjectionContext();
        // In a component of 340 x 250 this leaves 4 pixels at the left and right, 35 above and 30
        // below.
        EXPECT_EQ(ctx.plotBounds, juce::Rectangle<float>(4.0f, 35.0f, 332.0f, 185.0f));
        // The context's bounds are in units before the fit, so they take the same scale and offset
        // as the points in corners().
        const float left = ctx.offsetX + ctx.boundsX * ctx.fitScale, top = ctx.offsetY + ctx.boundsY * ctx.fitScale;
        const float width = ctx.boundsWidth * ctx.fitScale, height = ctx.boundsHeight * ctx.fitScale;
        // The fit rectangle of 340 x 250 is (48, 39) to (332, 216): filled one way, centred the other.
        EXPECT_GE(left, 48.0f - 1e-3f);
        EXPECT_GE(top, 39.0f - 1e-3f);
        EXPECT_LE(left + width, 332.0f + 1e-3f);
        EXPECT_LE(top + height, 216.0f + 1e-3f);
        // One scale serves both directions, so usually only one side fills the rectangle, whose
        // size is 332 - 48 = 284 by 216 - 39 = 177. Which side it is depends on the angles.
        EXPECT_TRUE(std::abs(width - 284.0f) < 1e-2f || std::abs(height - 177.0f) < 1e-2f);
        EXPECT_NEAR(left + width / 2.0f, 190.0f, 1e-2f);
        EXPECT_NEAR(top + height / 2.0f, 127.5f, 1e-2f);
        // The fast projection agrees with the full one.
        for (float z : {0.0f, 0.4f, ctx.historyDepth})
        {
            const auto full = s.projectFull(0.7f, -30.0f, z, ctx);
            // The fast version expects depth with zOrigin already added and returns screen pixels;
            // projectFull() takes depth from 0 and still needs the fit.
            const auto fast = s.projectSpectrogramPointFast(0.7f, -30.0f, z + ctx.zOrigin, ctx);
            EXPECT_NEAR(fast.x, ctx.offsetX + ctx.fitScale * full.x, 1e-2f);
            EXPECT_NEAR(fast.y, ctx.offsetY + ctx.fitScale * full.y, 1e-2f);
        }
    }

    s.historyDepthScale = 2.22f;
    s.historyVisibleRows = 90;
    // Depth grows with the rows after the first: 89 / 179 * 2.22 is about 1.10. With 30 rows the
    // same formula gives about 0.36, and the depth is held at 1 instead.
    EXPECT_NEAR(s.buildProjectionContext().historyDepth, 89.0f / 179.0f * 2.22f, 1e-5f);
    s.historyVisibleRows = 30;
    EXPECT_EQ(s.buildProjectionContext().historyDepth, 1.0f);
}
