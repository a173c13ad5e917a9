/*
 * Checks a results table, a chart, a text widget and a panel base by what they put out: cell
 * texts, line positions and pixels read back from rendered images. Pixel tests either swap theme
 * colours for known ones or compare an image with and without the item drawn, so that a pixel
 * points to one cause. The theme, the backing flag and the language are global, so tests that
 * change them set them back at their end. The chart's drawing tests take expected positions from
 * its own mapping functions, which a separate test here pins to fixed numbers.
 */
#include "common/LocaleManager.h"
#include "hearing/resultsview/DBHLTableComponent.h"
#include "hearing/resultsview/ReferenceCurveData.h"
#include "hearing/resultsview/ScatterPlotComponent.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/StyledText.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace tessaly::test;
namespace RP = TemplateConstantsV2::RoundedPanel;
using Row = DBHLTableComponent::FrequencyData;
// Stands for "no value" in raw levels and averages. NaN is unequal to everything, itself included,
// so it can never be mistaken for a real level, but an == comparison cannot find it either.
const float nan = std::numeric_limits<float>::quiet_NaN();

// The cell texts below are compared with English strings, so the language is fixed before each
// test; a test that loads other languages loads English again when it is done.
class ResultsWidgetTest : public ThemeManagerTest
{
protected:
    void SetUp() override
    {
        // The loop is pumped after the load so that messages posted by a language change are
        // handled before a test builds its widgets.
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
    }
};

// ---- The panel base -------------------------------------------------------------------------

const juce::Colour styleFill{0xFF102030u}, nestedFill{0xFF203040u}, insetFill{0xFF405060u}, baseFill{0xFF708090u},
    stackedFill{0xFFA0B0C0u};

TEST_F(ResultsWidgetTest, PanelBaseFillsByThemeStyleAndBacking)
{
    struct Case
    {
        // Printed by SCOPED_TRACE when a check fails; the rows share the same EXPECT lines, so the
        // line number alone would not tell which one broke.
        const char* what;
        bool light;
        int style;
        bool transparent, backing, stacked;
        juce::Colour centre;
    };
    // The rows show an order of precedence: an enabled backing beats both the style and the
    // transparent flag, transparency beats the style, and the light theme matters to styles 2 and
    // 3. Being a child of another panel changes the backing from the base colour to the stacked
    // one.
    const Case cases[] = {
        {"default, dark", false, 0, false, false, false, styleFill},
        {"nested, dark: the panel pair", false, 2, false, false, false, styleFill},
        {"nested, light", true, 2, false, false, false, nestedFill},
        {"inset, dark: unfilled", false, 3, false, false, false, juce::Colours::transparentBlack},
        {"inset, light", true, 3, false, false, false, insetFill},
        {"transparent", false, 0, true, false, false, juce::Colours::transparentBlack},
        {"backing", false, 0, false, true, false, baseFill},
        {"backing paints even a transparent panel with a border", false, 3, true, true, false, baseFill},
        {"backing inside a painted panel", false, 0, false, true, true, stackedFill},
    };
    // The flag is a global, so its value is kept here and written back after each case. The checks
    // in between are EXPECTs, which do not leave the function, so the write-back is reached on a
    // failed check too.
    const bool backingWas = RP::MOBILE_BACKING_ENABLED;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.light)
            Theme::FactoryThemes::applyLightPreview();
        else
            Theme::FactoryThemes::applyDefault();
        EXPECT_EQ(TYRoundedPanelBase::isDarkTheme(), !c.light);
        // Both stops of a gradient get the same colour, so the centre pixel has exactly that
        // colour wherever along the gradient it lies. The override comes after the theme is
        // applied, which makes these the last colours written before the render.
        ColourOverride colours{{&RP::BG_GRADIENT_1, styleFill},
                               {&RP::BG_GRADIENT_2, styleFill},
                               {&RP::NESTED_CARD_FILL_1, nestedFill},
                               {&RP::NESTED_CARD_FILL_2, nestedFill},
                               {&RP::INSET_SECTION_FILL_1, insetFill},
                               {&RP::INSET_SECTION_FILL_2, insetFill},
                               {&RP::MOBILE_BACKING_BASE_FILL_1, baseFill},
                               {&RP::MOBILE_BACKING_BASE_FILL_2, baseFill},
                               {&RP::MOBILE_BACKING_STACKED_FILL_1, stackedFill},
                               {&RP::MOBILE_BACKING_STACKED_FILL_2, stackedFill}};
        RP::MOBILE_BACKING_ENABLED = true;
        // The outer panel is declared first and so destroyed last: the inner one, a JUCE
        // component, takes itself out of its parent before that parent goes.
        TYRoundedPanelBase outer, panel;
        outer.setSize(100, 100);
        panel.setSurfaceStyle(c.style);
        panel.setTransparent(c.transparent);
        panel.setMobileBacking(c.backing);
        panel.setBounds(10, 10, 60, 40);
        if (c.stacked)
            outer.addAndMakeVisible(panel);
        // The pixel is in the panel's own coordinates: (30, 20) is the middle of its 60 by 40
        // area, away from the border and the rounded corners. The bounds' offset of 10 plays no
        // part.
        EXPECT_EQ(hex(render(panel).getPixelAt(30, 20)), hex(c.centre));
        RP::MOBILE_BACKING_ENABLED = backingWas;
    }
    Theme::FactoryThemes::applyDefault();
}

TEST_F(ResultsWidgetTest, PanelBorderFollowsThicknessAndHideBorder)
{
    // With both fill colours transparent, any alpha in the image must come from the border.
    ColourOverride colours{{&RP::BG_GRADIENT_1, juce::Colours::transparentBlack},
                           {&RP::BG_GRADIENT_2, juce::Colours::transparentBlack}};
    TYRoundedPanelBase panel;
    panel.setSize(80, 40);
    // Square corners keep the border a plain straight edge, so that the top middle pixel depends
    // on the thickness and the hide flag alone.
    panel.setRoundedCorners(false);
    // Zero and negative thicknesses both draw nothing, and hiding wins over a thickness of 3.
    const struct
    {
        float thickness;
        bool hide;
        bool edgeInk;
    } cases[] = {{1.0f, false, true}, {0.0f, false, false}, {-1.0f, false, false}, {3.0f, true, false}};
    // One panel serves all cases, so a setter must also undo what an earlier case set: the 1 px
    // border of the first has to vanish in the second.
    for (const auto& c : cases)
    {
        panel.setBorderThickness(c.thickness);
        panel.setHideBorder(c.hide);
        EXPECT_EQ(render(panel).getPixelAt(40, 0).getAlpha() != 0, c.edgeInk) << c.thickness << c.hide;
        EXPECT_EQ(render(panel).getPixelAt(40, 20).getAlpha(), 0) << "no fill";
    }
}

// ---- The dB HL table ------------------------------------------------------------------------

TEST_F(ResultsWidgetTest, TableValueCellText)
{
    DBHLTableComponent table;
    // Halves round to the even neighbour: 12.5 gives 12 and 13.5 gives 14, where rounding up would
    // give 13 and 14. The second level in brackets rounds the same way and is left out when it is
    // NaN. A missing value gives "-" whatever mark and second level come with it.
    const struct
    {
        float value;
        bool has;
        const char* mark;
        float second;
        const char* text;
    } cases[] = {
        {35.0f, true, "*", 50.0f, "35 dBHL* (50)"}, {80.0f, true, "\xe2\x80\xa0", nan, "80 dBHL\xe2\x80\xa0"},
        {25.0f, true, "", nan, "25 dBHL"},          {12.5f, true, "", nan, "12 dBHL"},
        {13.5f, true, "", nan, "14 dBHL"},          {35.0f, true, "*", nan, "35 dBHL*"},
        {20.49f, true, "", nan, "20 dBHL"},         {42.0f, false, "*", 50.0f, "-"},
        {35.0f, true, "*", 12.5f, "35 dBHL* (12)"},
    };
    // The marks and expected texts hold UTF-8 bytes, so they go through CharPointer_UTF8;
    // juce::String's plain char constructor is meant for ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(table.formatDBHLValue(c.value, c.has, juce::CharPointer_UTF8(c.mark), c.second),
                  juce::String(juce::CharPointer_UTF8(c.text)))
            << c.value;
}

TEST_F(ResultsWidgetTest, TableRowsTakeTheFirstEntryWithin1HzAndTheMarksFollowTheirRules)
{
    DBHLTableComponent table;
    // The fields are frequency, left level, right level, has-left and has-right. 999.5 and 1000.4
    // both lie within 1 Hz of 1000, so both entries match table row 3 and their order in the data
    // decides which is shown.
    Row first{999.5f, 30.0f, 20.0f, true, true};
    Row second{1000.4f, 44.0f, 44.0f, true, true};
    second.leftUnheard = true; // a dagger only on the entry that does not fill the row
    Row unrelated{250.0f, 70.0f, 70.0f, true, true};
    unrelated.rightOutlier = true;
    table.setData({first, second, unrelated});
    // Column 0 holds the row's name, column 1 the left ear and column 2 the right.
    EXPECT_EQ(table.getCellText(3, 1), "30 dBHL");
    EXPECT_EQ(table.getCellText(3, 2), "20 dBHL");
    // The mark queries scan all entries that belong to a table row, while the cell text uses the
    // first match alone. Here the query is true although no cell shows a dagger.
    EXPECT_TRUE(table.hasUnheardMark()) << "sees the second entry too";
    EXPECT_FALSE(table.hasOutlierMark()) << "250 Hz is no row of the table";
    for (int row : {2, 4, 5})
        EXPECT_EQ(table.getCellText(row, 1), "-");
    EXPECT_EQ(table.getCellText(2, 0), juce::String::fromUTF8("500\u00a0Hz"))
        << "the number keeps its unit on its line";

    // The order of the rules is: no value, then outlier, then unheard. The raw level of 50 appears
    // in brackets for an outlier only; an unheard value with the same raw level shows just the
    // dagger.
    const struct
    {
        const char* what;
        bool has, outlier, unheard;
        float raw;
        const char* cell;
        bool outlierMark, unheardMark;
    } marks[] = {
        {"absent value counts for neither", false, true, true, 50.0f, "-", false, false},
        {"outlier wins over unheard", true, true, true, 50.0f, "40 dBHL* (50)", true, false},
        {"outlier without a raw level", true, true, false, nan, "40 dBHL*", true, false},
        {"unheard", true, false, true, 50.0f, "40 dBHL\xe2\x80\xa0", false, true},
    };
    for (const auto& m : marks)
    {
        SCOPED_TRACE(m.what);
        Row r{4000.0f, 40.0f, 10.0f, m.has, true};
        r.leftOutlier = m.outlier;
        r.leftUnheard = m.unheard;
        r.leftRawDb = m.raw;
        // Without this second entry the unheard case would leave the left ear with no heard value
        // at all, and its cell would read "No response" instead of the level with a dagger.
        table.setData({r, Row{500.0f, 20.0f, 20.0f, true, true}}); // the left ear heard at 500 Hz
        EXPECT_EQ(table.getCellText(5, 1), juce::String(juce::CharPointer_UTF8(m.cell)));
        EXPECT_EQ(table.hasOutlierMark(), m.outlierMark);
        EXPECT_EQ(table.hasUnheardMark(), m.unheardMark);
    }

    // The left ear's only values are unheard: it could not be measured, and shows no dagger.
    Row alone{4000.0f, 40.0f, 10.0f, true, true};
    alone.leftUnheard = true;
    Row absent{1000.0f, 0.0f, 12.0f, false, true};
    // The left ear has one unheard value at 4000 Hz and none at 1000 Hz; the right ear was heard
    // at both. This separates the two empty-looking cells: an unheard value reads "No response", a
    // missing one "-".
    table.setData({alone, absent});
    // The argument picks the ear: false is left, true is right.
    EXPECT_TRUE(table.isEarUnmeasured(false));
    EXPECT_FALSE(table.isEarUnmeasured(true));
    EXPECT_EQ(table.getCellText(5, 1), "No response");
    EXPECT_EQ(table.getCellText(3, 1), "-") << "a missing value stays missing";
    EXPECT_EQ(table.getCellText(7, 1), "Not measurable");
    EXPECT_FALSE(table.hasUnheardMark());
    // The unheard flag is still set here, so this shows that the outlier flag alone is enough for
    // the ear to count as measured.
    alone.leftOutlier = true; // a replaced response is a response
    table.setData({alone});
    EXPECT_FALSE(table.isEarUnmeasured(false));

    // An ear without any entries is not "unmeasured": its classification stays "-" rather than
    // "Not measurable". Averages and classifications are set apart from the rows, so they show
    // although the data is empty.
    table.setData({});
    EXPECT_FALSE(table.hasOutlierMark() || table.hasUnheardMark());
    table.setAverages(nan, 20.49f);
    table.setClassifications({}, "Mild Hearing Loss");
    EXPECT_EQ(table.getCellText(6, 1), "-");
    EXPECT_EQ(table.getCellText(6, 2), "20 dBHL");
    EXPECT_EQ(table.getCellText(7, 1), "-");
    EXPECT_EQ(table.getCellText(7, 2), "Mild Hearing Loss");
}

TEST_F(ResultsWidgetTest, TableRowsShrinkButTheDoubleLineKeepsItsPlace)
{
    DBHLTableComponent table;
    // The first line lies under the header row: at 245 high that is 4 + 27 + 30 = 61. The next
    // four follow 30 apart, and the last is 2 below its neighbour, which makes the double line. At
    // 150 high the rows shrink but the spacing does not, so the last lines, 174 and 176, fall
    // below the table's bottom. A width of 30 or less gives no lines, 31 gives them all.
    const struct
    {
        int w, h;
        std::vector<int> lines;
    } cases[] = {
        {540, 275, {80, 110, 140, 170, 200, 202}},
        // 245 high: margins of 4 and a title of 27 leave every row its 30.
        {540, 245, {61, 91, 121, 151, 181, 183}},
        // 150 high: 142 of content; title 20, header 30, rows 30, 30, 30, 2.
        {540, 150, {54, 84, 114, 144, 174, 176}},
        {31, 275, {80, 110, 140, 170, 200, 202}},
        {30, 275, {}},
    };
    for (const auto& c : cases)
    {
        table.setSize(c.w, c.h);
        EXPECT_EQ(table.separatorLines(), c.lines) << c.w << "x" << c.h;
    }
    // At 540x245 every row, the classification last, is whole inside the table.
    table.setSize(540, 245);
    for (auto* child : table.getChildren())
    {
        EXPECT_GE(child->getHeight(), 20) << child->getBounds().toString();
        EXPECT_TRUE(table.getLocalBounds().contains(child->getBounds())) << child->getBounds().toString();
    }
    // The lines are where the table paints them.
    table.setSize(540, 275);
    // Red lines on transparent fills let the pixel checks tell a line from bare ground.
    ColourOverride colours{{&TemplateConstantsV2::TYDataViz::TABLE_SEPARATOR, juce::Colours::red},
                           {&RP::BG_GRADIENT_1, juce::Colours::transparentBlack},
                           {&RP::BG_GRADIENT_2, juce::Colours::transparentBlack}};
    // The labels are children drawn over the table, so they are hidden to leave just what the
    // table itself paints.
    for (auto* child : table.getChildren())
        child->setVisible(false);
    const auto image = render(table);
    for (int y : {80, 200, 202})
        EXPECT_EQ(image.getPixelAt(100, y), juce::Colours::red) << y;
    // Row 201 is the gap inside the double line at 200 and 202; ink here would mean the two had
    // merged into one thick line.
    EXPECT_EQ(image.getPixelAt(100, 201).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(100, 230).getAlpha(), 0) << "nothing under the averages";
}

// A rating reads whole at the table's size in every language: where a third of the table does not
// hold it (Russian "Умеренное снижение слуха"), the frequency column gives the ears' columns the
// room it needs; where a third holds it (English), the columns stay even thirds.
TEST_F(ResultsWidgetTest, TheRatingsReadWholeInEveryLanguageAndTheColumnsStayEvenWhereTheyFit)
{
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        // The table is made after the language is loaded, so its own texts and column widths are
        // those of this language from the start.
        DBHLTableComponent table;
        table.setSize(540, 245);
        const auto rating = LocaleManager::getInstance().getString("results_moderate_hearing_loss");
        table.setClassifications(rating, rating);
        std::vector<int> widths; // of the header row's three cells
        int ratings = 0;
        for (auto* child : table.getChildren())
            if (auto* cell = dynamic_cast<LabelComponent*>(child))
            {
                if (cell->getText() == rating)
                {
                    ++ratings;
                    // The text needs its own width plus 10 px in the cell; a cell exactly as wide
                    // as the text would fail.
                    EXPECT_GE((float) cell->getWidth(), cell->getFont().getStringWidthFloat(rating) + 10.0f);
                }
                // Child 1 is a cell of the header row, so labels at the same y are that row's
                // cells.
                if (cell->getY() == table.getChildComponent(1)->getY())
                    widths.push_back(cell->getWidth());
            }
        EXPECT_EQ(ratings, 2);
        if (language == "en")
        {
            ASSERT_EQ(widths.size(), 3u);
            // The table's inner width need not divide by three, so rounding may leave the columns
            // 1 px apart.
            EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()),
                      1);
        }
    }
    // The locale manager is a singleton; the loop's last language would otherwise stay loaded for
    // the tests that follow.
    LocaleManager::getInstance().loadLocale("en");
}

// ---- The chart ------------------------------------------------------------------------------

TEST_F(ResultsWidgetTest, ChartMapsFrequencyAndLevelAndHasTwoMarginSets)
{
    // The margin set changes between 400 and 401 wide. Up to 400 the plot loses 62 at the left and
    // 24 at the right, 40 above and 62 below; from 401 on it is 50, 20, 40 and 50. At 50 wide, 50
    // - 86 would be negative, so the width stops at 0.
    EXPECT_EQ(ScatterPlotComponent::plotAreaFor(400, 300), juce::Rectangle<float>(62, 40, 400 - 86, 300 - 102));
    EXPECT_EQ(ScatterPlotComponent::plotAreaFor(401, 300), juce::Rectangle<float>(50, 40, 401 - 70, 300 - 90));
    EXPECT_EQ(ScatterPlotComponent::plotAreaFor(50, 50).getWidth(), 0.0f) << "margins cut to what is there";

    ScatterPlotComponent chart;
    const auto plot = ScatterPlotComponent::plotAreaFor(401, 300);
    const struct
    {
        // The frequency axis is clamped: 25000 Hz lands on the right edge and -5 Hz on the left.
        // 10000 Hz in the middle fits a linear axis from 0 to 20000.
        float hz, x;
    } xs[] = {{25000.0f, plot.getRight()}, {-5.0f, plot.getX()}, {10000.0f, plot.getCentreX()}};
    for (const auto& c : xs)
        EXPECT_FLOAT_EQ(ScatterPlotComponent::xFor(plot, c.hz), c.x) << c.hz;
    const struct
    {
        // The level axis runs linearly from 0 dB at the bottom to 120 dB at the top and, unlike
        // the frequency axis, is not clamped. With a plot 210 high from y 40 to 250, 130 dB lies
        // 17.5 px above it at 22.5, and -12 dB 21 px below it at 271.
        float db, y;
    } ys[] = {{0.0f, plot.getBottom()},
              {120.0f, plot.getY()},
              {60.0f, plot.getCentreY()},
              {130.0f, plot.getY() - plot.getHeight() / 12.0f},
              {-12.0f, plot.getBottom() + plot.getHeight() / 10.0f}};
    for (const auto& c : ys)
        EXPECT_NEAR(chart.yFor(plot, c.db), c.y, 1e-3f) << c.db;
}

// The level axis's title, read upwards along the left edge, is drawn whole: no ink of it (the
// accent of Nível, the kanji of 聴力) reaches the component's left edge, where it would be cut.
TEST_F(ResultsWidgetTest, TheLevelAxisTitleStaysInsideTheChartInEveryLanguage)
{
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        // These two widths take one from each margin set, as the title has a different left margin
        // to fit into in each.
        for (const int width : {401, 400})
        {
            ScatterPlotComponent chart;
            chart.setSize(width, 300);
            const auto image = tessaly::test::render(chart);
            const auto plot = ScatterPlotComponent::plotAreaFor(width, 300);
            for (int y = (int) plot.getY(); y < (int) plot.getBottom(); ++y)
                ASSERT_LT(image.getPixelAt(0, y).getAlpha(), 60) << "ink at the edge, row " << y;
        }
    }
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(ResultsWidgetTest, ReferenceCurvePassesItsRowsWithoutOvershoot)
{
    const auto& curve = ReferenceCurveData::points();
    ASSERT_EQ(curve.size(), 200u);
    const struct
    {
        float hz, db;
    } rows[] = {{39, 58.12f},    {139, 26.40f},   {539, 10.02f},   {839, 8.27f},    {1239, 9.60f},   {2039, 4.56f},
                {3039, 0.29f},   {3439, 0.003f},  {4039, 0.83f},   {6039, 10.65f},  {8039, 18.82f},  {9339, 20.36f},
                {11839, 17.81f}, {14039, 24.59f}, {16039, 34.31f}, {18039, 51.29f}, {18939, 54.67f}, {19939, 49.72f}};
    for (const auto& r : rows)
    {
        // The curve has a point every 100 Hz from 39 on, so 539 Hz is index 5 and the last, index
        // 199, is 19939 Hz.
        const auto& p = curve[(size_t) ((r.hz - 39.0f) / 100.0f)];
        EXPECT_FLOAT_EQ(p.frequency, r.hz);
        EXPECT_NEAR(p.level, r.db, 0.01f) << r.hz;
    }
    // Between two neighbouring rows the curve stays within them (no overshoot).
    for (size_t k = 0; k + 1 < std::size(rows); ++k)
        for (const auto& p : curve)
            if (p.frequency > rows[k].hz && p.frequency < rows[k + 1].hz)
            {
                // Between 139 Hz (26.40 dB) and 539 Hz (10.02 dB), for instance, the points at
                // 239, 339 and 439 must stay between those two levels.
                EXPECT_GE(p.level, std::min(rows[k].db, rows[k + 1].db) - 1e-3f) << p.frequency;
                EXPECT_LE(p.level, std::max(rows[k].db, rows[k + 1].db) + 1e-3f) << p.frequency;
            }
    ScatterPlotComponent chart;
    EXPECT_EQ(chart.getReferenceCurve().size(), 200u);
}

/** The bounds of everything a point adds to an empty chart. */
juce::Rectangle<int> inkOf(const ScatterPlotComponent::DataPoint& point)
{
    ScatterPlotComponent chart;
    chart.setSize(401, 300);
    // The same chart is drawn before and after the point is set, so the grid, the titles and the
    // reference curve cancel out and what differs is the point's own ink.
    const auto before = render(chart);
    chart.setDataPoints({point});
    return differenceBounds(before, render(chart));
}

TEST_F(ResultsWidgetTest, ChartMarksOutliersAtTheirRawLevelOrOnTheMarker)
{
    ScatterPlotComponent chart;
    // In this plot 3000 Hz is at x 50 + 331 × 0.15 = 99.65, 90 dB at y 250 - 210 × 0.75 = 92.5,
    // and 110 dB at y 57.5.
    const auto plot = ScatterPlotComponent::plotAreaFor(401, 300);
    // 3 kHz at 90 dB is clear of the grid and the curve.
    const float x = ScatterPlotComponent::xFor(plot, 3000.0f), y = chart.yFor(plot, 90.0f);
    // A square around the marker's x, rounded outwards to whole pixels: a half size of 7 at y 92.5
    // spans 85.5 to 99.5 and becomes rows 85 to 99.
    const auto around = [&](float cy, float half) {
        return juce::Rectangle<float>(x - half, cy - half, 2 * half, 2 * half).getSmallestIntegerContainer();
    };
    ScatterPlotComponent::DataPoint left;
    left.frequency = 3000.0f;
    left.leftDb = 90.0f;
    left.hasLeft = true;
    const auto plain = inkOf(left);
    EXPECT_TRUE(around(y, 7.0f).contains(plain)) << plain.toString();

    // A NaN raw level: a cross of ±6.5 px on the marker itself; the right ear's sits 1 px higher.
    auto crossed = left;
    crossed.leftOutlier = true;
    const auto leftCross = inkOf(crossed);
    EXPECT_NEAR(leftCross.toFloat().getCentreY(), y, 1.5f);
    EXPECT_GE(leftCross.getHeight(), 13);
    ScatterPlotComponent::DataPoint right;
    right.frequency = 3000.0f;
    right.rightDb = 90.0f;
    right.hasRight = true;
    const auto plainRight = inkOf(right);
    right.rightOutlier = true;
    const auto rightCross = inkOf(right);
    // 92.5 - 1 - 6.5 is 85, so the cross must start at row 85 or above.
    EXPECT_LE(rightCross.getY(), (int) std::floor(y - 1.0f - 6.5f)) << "the right ear's cross is 1 px higher";
    EXPECT_TRUE(around(y - 1.0f, 9.0f).contains(rightCross)) << rightCross.toString();
    EXPECT_FALSE(plainRight.isEmpty());

    // A raw level equal to the level: no link, the hollow marker and the cross at the same place.
    crossed.leftRawDb = 90.0f;
    EXPECT_TRUE(around(y, 9.0f).contains(inkOf(crossed)));
    // A raw level above it: the link and the hollow marker reach up there.
    crossed.leftRawDb = 110.0f;
    const auto linked = inkOf(crossed);
    // 110 dB is at y 57.5, so the ink must start at row 51 or higher. The check after it makes
    // sure it still reaches down past the marker at 92.5, which proves the two are joined in one
    // drawing.
    EXPECT_LE(linked.getY(), (int) (chart.yFor(plot, 110.0f) - 6.0f));
    EXPECT_GE(linked.getBottom(), (int) (y + 3.0f));
}

TEST_F(ResultsWidgetTest, ForecastPointsAreFadedTo45Percent)
{
    const auto strongestAlpha = [](bool forecast) {
        ScatterPlotComponent chart;
        chart.setSize(401, 300);
        ScatterPlotComponent::DataPoint p;
        p.frequency = 3000.0f;
        p.leftDb = 90.0f;
        p.hasLeft = true;
        p.forecast = forecast;
        const auto before = render(chart);
        chart.setDataPoints({p});
        const auto after = render(chart);
        // The search is limited to the pixels the point changed, as the axis texts and grid
        // elsewhere may be stronger than a faded marker.
        const auto area = differenceBounds(before, after);
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max(best, (int) after.getPixelAt(x, y).getAlpha());
        return best;
    };
    const int normal = strongestAlpha(false), forecast = strongestAlpha(true);
    // The ratio below divides by this value, so the normal marker must first be shown to be nearly
    // opaque.
    ASSERT_GT(normal, 200);
    EXPECT_NEAR((double) forecast / normal, 0.45, 0.12);
    // Fading multiplies the alpha the colour already has: 0xC0 is 192, and 192 × 0.45 = 86.4 gives
    // 86. The next line multiplies both factors: 255 × 0.14 × 0.45 = 16.07 gives 16.
    EXPECT_EQ(ScatterPlotComponent::faded(juce::Colour(0xC0FF0000u), 0.45f).getAlpha(), 86);
    EXPECT_EQ(ScatterPlotComponent::atAlpha(juce::Colours::white, 0.14f, 0.45f).getAlpha(), 16);
}

// ---- Styled text and the legend -------------------------------------------------------------

TEST_F(ResultsWidgetTest, StyledTextMeasuresAndPaintsAtTheSameWrap)
{
    StyledText t;
    t.setText("We evaluate your hearing thresholds at four frequencies commonly used to assess overall hearing.");
    // The line spacing is a factor of the font height, while the attributed string takes the extra
    // pixels between lines: the default 1.45 at 16 px gives 16 × 0.45 = 7.2. Factors of 1 and
    // below give 0, never a negative gap.
    EXPECT_FLOAT_EQ(t.buildAttributedString(200.0f).getLineSpacing(), 16.0f * 0.45f);
    t.setLineSpacing(1.0f);
    EXPECT_FLOAT_EQ(t.buildAttributedString(200.0f).getLineSpacing(), 0.0f);
    t.setLineSpacing(0.5f);
    EXPECT_FLOAT_EQ(t.buildAttributedString(200.0f).getLineSpacing(), 0.0f);
    t.setLineSpacing(1.45f);

    for (int width : {120, 200, 333})
    {
        const int h = t.getPreferredHeightForWidth(width);
        // The 40 px added below the measured height leave room for text that runs too far; without
        // them it would be clipped and the check against h could not fail.
        t.setSize(width, h + 40);
        const auto image = render(t);
        int lowest = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < width; ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    lowest = y;
        EXPECT_GT(lowest, h - 24) << width << ": the last line is drawn near the measured bottom";
        EXPECT_LT(lowest, h) << width << ": nothing below what was measured";
    }
    // The widget keeps the size its owner gave it, so after a text change the owner has to ask for
    // the height again and set it.
    t.setSize(10, 10);
    t.setText("changed");
    EXPECT_EQ(t.getWidth(), 10) << "setters do not lay out";
}
} // namespace
