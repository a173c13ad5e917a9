// The spectrogram's scene and history slices: which layers each placement and view draws, the
// level and depth labels, the warp zone and its wheel, the control row's layout, the slices'
// opacity, selection, bin sampling and skips, and a few pixels of a painted plot.

#include "common/LocaleManager.h"
#include "hearing/spectrogram/SpectrogramComponent.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/LanguageFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace tessaly::test;

namespace
{
/** Writes `rows` history rows: row r (oldest first) holds value(r, point). */
void fillHistory(SpectrogramComponent& s, int rows, const std::function<float(int, int)>& value)
{
    const juce::ScopedLock lock(s.historyLock);
    for (int r = 0; r < rows; ++r)
    {
        auto& row = s.historyRows[(size_t) r];
        for (int j = 0; j < (int) row.size(); ++j)
            row[(size_t) j] = value(r, j);
    }
    s.historyWriteRow = rows % s.historyCapacity;
    s.historyFilledRows = rows;
}

float bump(int row, int point)
{
    const float centre = 120.0f + 2.0f * (float) (row % 90);
    return juce::jmax(-100.0f, -10.0f - 0.02f * (point - centre) * (point - centre));
}

struct Rendering : ::testing::Test
{
    Rendering() { parent.addAndMakeVisible(s); }
    ~Rendering() override { parent.removeChildComponent(&s); }

    const SpectrogramComponent::PaintReport& paint()
    {
        paintInto(s.getWidth(), s.getHeight(), [this](juce::Graphics& g) { s.paint(g); });
        return s.getLastPaintReport();
    }

    void makeFixedView(int w, int h)
    {
        s.controlRowVisible = s.titleVisible = false;
        s.embeddedFixedView = true;
        s.setSize(w, h);
    }

    juce::Component parent;
    SpectrogramComponent s;
};
} // namespace

TEST_F(Rendering, LayersOfEachPlacementAndView)
{
    struct Case
    {
        int placement, projection;
        bool fixed;
        bool floor, grid, box;
    };
    const Case cases[] = {
        {0, 1, false, true, true, true},    {2, 1, false, true, true, true},    {0, 0, false, false, true, true},
        {1, 1, false, false, false, false}, {3, 0, false, false, false, false}, {0, 1, true, false, false, true},
        {3, 1, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        s.placement = c.placement;
        s.projectionMode = c.projection;
        s.embeddedFixedView = c.fixed;
        const auto& report = paint();
        EXPECT_EQ(report.floorDrawn, c.floor) << c.placement << c.projection << c.fixed;
        EXPECT_EQ(report.gridDrawn, c.grid) << c.placement << c.projection << c.fixed;
        EXPECT_EQ(report.boxDrawn, c.box) << c.placement << c.projection << c.fixed;
        EXPECT_TRUE(report.axesDrawn);
        EXPECT_EQ(report.slicesDrawn, 0); // an empty history draws the scene only
    }
}

TEST_F(Rendering, LevelLabelsRunFromTheCeilingToTheReferenceLevel)
{
    using Labels = std::vector<juce::String>;
    const std::pair<float, Labels> cases[] = {
        {-20.0f, {"0", "-20"}},
        {-90.0f, {"0", "-20", "-40", "-60", "-80", "-90"}},
        {-120.0f, {"0", "-20", "-40", "-60", "-80", "-100"}},
    };
    for (const auto& [floor, labels] : cases)
    {
        s.dbFloor = floor;
        EXPECT_EQ(paint().levelLabels, labels) << floor;
    }
}

TEST_F(Rendering, DepthLabelsDropBelowTheirAnchorsWhenTheLevelAxisStandsAtTheBack)
{
    for (float yaw : {-20.0f, 20.0f})
    {
        s.yawDegrees = yaw;
        const auto& report = paint();
        ASSERT_FALSE(report.depthLabelsMoved) << yaw;
        const auto ctx = s.buildProjectionContext();
        const auto d = s.projectFull(0.0f, ctx.referenceDb, ctx.historyDepth, ctx);
        const float anchorY = ctx.offsetY + ctx.fitScale * d.y;
        const int drop = yaw > 0.0f ? 16 + 4 : 0; // label height + round(4k) at k = 1
        EXPECT_EQ(report.depthLabelBoxes[1].getY(), (int) (anchorY - 8.0f) + drop) << yaw;
    }

    // Classic without shear puts the back corner on the front one, under the level labels: both
    // depth labels move right of their anchors.
    s.projectionMode = SpectrogramComponent::Classic;
    s.yawDegrees = s.pitchDegrees = 0.0f;
    const auto& report = paint();
    EXPECT_TRUE(report.depthLabelsMoved);
    const auto ctx = s.buildProjectionContext();
    const auto d = s.projectFull(0.0f, ctx.referenceDb, ctx.historyDepth, ctx);
    EXPECT_EQ(report.depthLabelBoxes[1].getX(), (int) (ctx.offsetX + ctx.fitScale * d.x) + 6);
}

TEST_F(Rendering, TheWarpSlidersThumbKeepsClearOfTheFrequencyLabels)
{
    // The wide views: the thumb sits at the slider's middle, below the "200" above it.
    for (const int projection : {0, 1})
        for (const auto& size : {juce::Point<int>{700, 250}, juce::Point<int>{340, 250}})
        {
            SCOPED_TRACE(juce::String(projection) + " " + size.toString());
            s.projectionMode = projection;
            s.setSize(size.x, size.y);
            s.resized();
            const auto& report = paint();
            const auto slider = s.warpSlider.getBounds();
            const auto thumb = juce::Rectangle<int>(slider.getX(), slider.getCentreY() - 6, slider.getWidth(), 12);
            ASSERT_FALSE(report.drawnLabels.empty());
            for (const auto& label : report.drawnLabels)
                EXPECT_FALSE(label.box.intersects(thumb))
                    << label.text << " " << label.box.toString() << " thumb " << thumb.toString();
        }
}

TEST_F(Rendering, WarpZoneFollowsThePointerAndTheWheel)
{
    const int h = s.getHeight();
    struct Move
    {
        int x, y;
        bool hovered;
    };
    for (const auto& m : {Move{150, h - 10, true}, Move{150, h - 4, false}, Move{192, h - 6, true},
                          Move{193, h - 6, false}, Move{93, h - 25, true}, Move{92, h - 25, false}})
    {
        s.mouseMove(mouseAt(s, {(float) m.x, (float) m.y}, {}));
        EXPECT_EQ(s.warpZoneHovered, m.hovered) << m.x << "," << m.y;
    }
    s.mouseMove(mouseAt(s, {150.0f, (float) h - 10.0f}, {}));
    s.mouseExit(mouseAt(s, {150.0f, (float) h + 5.0f}, {}));
    EXPECT_FALSE(s.warpZoneHovered);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.2f;
    s.mouseWheelMove(mouseAt(s, {150.0f, (float) h - 10.0f}, {}), wheel);
    EXPECT_NEAR(s.warpSlider.getValue(), -0.05, 1e-9);
    ASSERT_TRUE(pumpUntil([this] { return std::abs(s.warpAmount + 0.05f) < 1e-6f; }));
    for (int i = 0; i < 60; ++i)
        s.mouseWheelMove(mouseAt(s, {150.0f, (float) h - 10.0f}, {}), wheel);
    EXPECT_EQ(s.warpSlider.getValue(), -1.0);
    s.mouseWheelMove(mouseAt(s, {20.0f, 20.0f}, {}), wheel); // outside the zone: not the warp's
    EXPECT_EQ(s.warpSlider.getValue(), -1.0);
}

TEST_F(Rendering, ControlRowLayout)
{
    // The English texts in the program's face, which the pills measure their texts in.
    LanguageFonts::apply("en");
    LocaleManager::getInstance().loadLocale("en");
    s.localeChanged();
    ASSERT_EQ(s.channelButtons[0]->getButtonText(), "STEREO");
    s.setSize(340, 250);
    EXPECT_EQ(s.dbRangeBox.getBounds(), juce::Rectangle<int>(30, 3, 22, 22));
    // Stereo, L and R run right from x 52, Mid and Sides end at x 290, 5 pixels apart; a pill is
    // its nominal width or, where its text needs more, the text's width and 4 pixels each side.
    auto& stereo = *s.channelButtons[0];
    const int stereoText =
        (int) std::ceil(juce::Font(12.0f, juce::Font::bold).getStringWidthFloat(stereo.getButtonText()));
    EXPECT_EQ(stereo.getBounds(), juce::Rectangle<int>(52, 3, juce::jmax(44, stereoText + 8), 22));
    EXPECT_EQ(s.channelButtons[1]->getBounds(), juce::Rectangle<int>(stereo.getRight() + 5, 3, 22, 22));
    EXPECT_EQ(s.channelButtons[2]->getBounds(), juce::Rectangle<int>(stereo.getRight() + 32, 3, 22, 22));
    EXPECT_EQ(s.channelButtons[3]->getBounds(), juce::Rectangle<int>(197, 3, 44, 22)); // "MID" fits 44
    EXPECT_EQ(s.channelButtons[4]->getBounds(), juce::Rectangle<int>(246, 3, 44, 22));
    EXPECT_FALSE(s.titleLabel.isVisible());
    EXPECT_EQ(s.warpSlider.getBounds(), juce::Rectangle<int>(93, 229, 100, 20)) << "in the lower part of its zone";

    s.setSize(700, 250);
    EXPECT_EQ(s.channelButtons[3]->getX(), 557);
    EXPECT_TRUE(s.titleLabel.isVisible());
    const int titleX = s.channelButtons[2]->getRight() + 12;
    EXPECT_EQ(s.titleLabel.getBounds(), juce::Rectangle<int>(titleX, 3, 557 - 12 - titleX, 22));

    // Texts too wide for the row together: the pills share what the row has, in order and apart.
    for (int c = 0; c < 5; ++c)
        s.channelButtons[(size_t) c]->setStateTexts("WWWWWWWWWW", "WWWWWWWWWW");
    s.setSize(340, 250);
    EXPECT_EQ(s.channelButtons[0]->getX(), 52);
    EXPECT_EQ(s.channelButtons[4]->getRight(), 290);
    for (int c = 1; c < 5; ++c)
        EXPECT_GE(s.channelButtons[(size_t) c]->getX(), s.channelButtons[(size_t) c - 1]->getRight() + 5) << c;

    makeFixedView(900, 305);
    EXPECT_TRUE(s.dbRangeBox.getBounds().isEmpty());
    EXPECT_TRUE(s.warpSlider.getBounds().isEmpty());
}

TEST_F(Rendering, SliceOpacity)
{
    struct Case
    {
        float fade, intensity, age, peak, expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, -100.0f, 0.16f},          // silent newest slice: a * 0.16
        {1.0f, 1.0f, 0.08f, -100.0f, 0.85f * 0.16f}, // the faintest point of fade 1
        {0.05f, 1.0f, 1.0f, -100.0f, 0.1f},          // 0.05 * 0.16 held at 0.1
        {1.0f, 1.0f, 0.0f, 0.0f, 0.96f},             // 1.16 held at 0.96
        {0.5f, 1.0f, 2.0f, 0.0f, 0.5f * 1.16f},      // fade reached at 179 rows and beyond
        {1.0f, 0.5f, 0.0f, -50.0f, 0.16f + 0.25f},
    };
    for (const auto& c : cases)
    {
        s.fade = c.fade;
        s.intensity = c.intensity;
        EXPECT_NEAR(s.sliceAlpha(c.age, c.peak), c.expected, 1e-6f) << c.fade << " " << c.age << " " << c.peak;
    }
}

TEST_F(Rendering, SliceBinStepFollowsTheFrontEdge)
{
    struct Case
    {
        int bins;
        float length;
        int step;
    };
    const Case cases[] = {{512, 300.0f, 1}, {512, 100.0f, 5},  {512, 0.3f, 256},
                          {512, NAN, 1},    {1024, 300.0f, 3}, {512, 2000.0f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SpectrogramComponent::binStepFor(c.bins, c.length), c.step) << c.bins << " " << c.length;
}

TEST_F(Rendering, SlicesSpreadOverTheRowsAndRepeatedCentresDrawOnce)
{
    makeFixedView(900, 305);
    s.historyVisibleRows = 90;
    s.sliceCount = 160;
    s.historyDepthScale = 2.22f;
    s.yawDegrees = -18.0f;
    s.pitchDegrees = 16.0f;
    s.viewDepth = 360.0f;
    fillHistory(s, 300, bump);

    const auto& report = paint();
    EXPECT_EQ(report.sliceRecords, 90); // never more slices than rows
    const std::set<int> unique(report.drawnRows.begin(), report.drawnRows.end());
    EXPECT_EQ(unique.size(), report.drawnRows.size());
    EXPECT_EQ(report.drawnRows.front(), 0); // far to near
    EXPECT_EQ(report.drawnRows.back(), 89);
    // Seen at the test screen's angle neighbouring rows lie closer than a pixel: a centre within
    // a pixel of the last drawn one is drawn once.
    EXPECT_LT(report.slicesDrawn, 90);
    EXPECT_GT(report.slicesDrawn, 30);

    // Spread out by the oblique view, every one of the 90 rows draws once.
    s.projectionMode = SpectrogramComponent::Classic;
    s.yawDegrees = -60.0f;
    s.pitchDegrees = 25.0f;
    s.historyDepthScale = 4.0f;
    const auto& spread = paint();
    EXPECT_EQ(spread.slicesDrawn, 90);
    EXPECT_EQ(std::set<int>(spread.drawnRows.begin(), spread.drawnRows.end()).size(), 90u);

    // One row only: one slice at the front.
    fillHistory(s, 1, bump);
    EXPECT_EQ(paint().slicesDrawn, 1);
}

TEST_F(Rendering, ARowOfAnotherWidthIsSkipped)
{
    s.historyVisibleRows = 30;
    s.sliceCount = 40;
    fillHistory(s, 30, bump);
    {
        const juce::ScopedLock lock(s.historyLock);
        s.historyRows[10].resize(1024, -50.0f);
    }
    const auto& report = paint();
    EXPECT_EQ(std::count(report.drawnRows.begin(), report.drawnRows.end(), 10), 0);
    EXPECT_GT(report.slicesDrawn, 20);
}

TEST_F(Rendering, PaintedPlotPixels)
{
    makeFixedView(900, 305);
    s.historyVisibleRows = 90;
    s.historyDepthScale = 2.22f;
    s.yawDegrees = -18.0f;
    s.pitchDegrees = 16.0f;
    s.viewDepth = 360.0f;
    fillHistory(s, 90, [](int, int) { return -5.0f; }); // loud, flat rows
    ColourOverride colours{{&TemplateConstantsV2::CorePalette::ACCENT_PURPLE, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::PURPLE_VARIANT, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::WAVEFORM_PURPLE, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::PURPLE_MAGENTA, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::ACCENT_PINK, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::WAVEFORM_PINK, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::ACCENT_PINK_BRIGHT, juce::Colour(0xff0000ffu)},
                           {&TemplateConstantsV2::CorePalette::HOVER_PINK, juce::Colour(0xff0000ffu)}};
    const auto image = paintInto(900, 305, [this](juce::Graphics& g) { s.paint(g); });

    // No background of its own; the slices lie at the top of the box, blue over the box's middle.
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(899, 304).getAlpha(), 0);
    const auto ctx = s.buildProjectionContext();
    const auto top = s.projectSpectrogramPointFast(0.5f, -5.0f, 0.5f * ctx.historyDepth + ctx.zOrigin, ctx);
    int blue = 0;
    for (int dy = -3; dy <= 3; ++dy)
    {
        const auto p = image.getPixelAt((int) top.x, (int) top.y + dy);
        blue += p.getAlpha() > 0 && p.getBlue() > 200 && p.getRed() < 60 ? 1 : 0;
    }
    EXPECT_GT(blue, 0);
    // Nothing is drawn below the floor of the box in the middle of the plot.
    const auto floorPoint = s.projectSpectrogramPointFast(0.5f, -100.0f, ctx.zOrigin, ctx);
    EXPECT_EQ(image.getPixelAt((int) floorPoint.x, (int) floorPoint.y + 30).getAlpha(), 0);
}
