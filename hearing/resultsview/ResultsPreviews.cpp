/*
 * Builds sample pictures of the results view, its table and its chart, each inside a backdrop of
 * fixed size that the caller then owns. The two marked results go through fill, which writes the
 * view's points, id and table directly and then lets the view refresh itself. createResultsView
 * leaves the view without results, and fillResultsDemo can load them into it afterwards. The table
 * and chart previews do without the view and use the components' own setters.
 */
#include "hearing/resultsview/ResultsPreviews.h"

#include "common/LocaleManager.h"
#include "hearing/resultsview/ResultsView.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace ResultsPreviews
{
namespace
{
/** One preview frequency, with its marks: its chart point and its table row. */
struct PreviewRow
{
    // Rows are written by position, so the member order is their format: {250, 12, 52, false,
    // true} is 12 on the left and an unheard 52 on the right. A new member belongs at the end,
    // with a default.
    float hz, left, right;
    bool leftOutlier = false, rightUnheard = false;
    float leftRawDb = 0.0f;
};

/** Shows the rows as a finished test (the frequencies from 10 kHz up forecast). */
void fill(ResultsView& view, std::initializer_list<PreviewRow> rows)
{
    std::vector<DBHLTableComponent::FrequencyData> table;
    // Filling the same view twice replaces its points instead of adding to them.
    view.dataPoints.clear();
    for (const auto& r : rows)
    {
        ResultsView::TestDataPoint point;
        point.frequency = r.hz;
        // Both scales get the same number; nothing is converted here.
        point.leftDb = point.leftDbhl = r.left;
        point.rightDb = point.rightDbhl = r.right;
        point.forecast = r.hz >= 10000.0f;
        point.leftOutlier = r.leftOutlier;
        point.rightUnheard = r.rightUnheard;
        DBHLTableComponent::FrequencyData row;
        row.frequency = r.hz;
        row.leftDbhl = r.left;
        row.rightDbhl = r.right;
        // Each sample row has a value for both ears, so no table cell falls back to the no-data
        // text.
        row.hasLeft = row.hasRight = true;
        row.leftOutlier = r.leftOutlier;
        row.rightUnheard = r.rightUnheard;
        // The sample's default raw level is 0, a finite number. Copying it for each row would
        // overwrite the table row's NaN, which stands for no raw level.
        if (r.leftOutlier)
            point.leftRawDb = row.leftRawDb = r.leftRawDb;
        view.dataPoints.push_back(point);
        table.push_back(row);
    }
    view.testId = "preview";
    // Points and table are both in place before the view refreshes, as in completeOfflineResults.
    view.dbhlTable->setData(table);
    view.updateUIWithTestData();
}

/** A listener with a mild high-frequency loss; at 1 kHz the left response was replaced (raw 52)
    and the right tone was never heard. */
void fillWithMarks(ResultsView& view)
{
    // The table receives all ten rows but shows only its four frequencies. At 1000 Hz the left
    // cell gets 22 with an asterisk and 52 in brackets, the right one 30 with a dagger. The right
    // ear still counts as measured, because its other tones were heard.
    fill(view, {{250, 12, 10},
                {500, 15, 14},
                {1000, 22, 30, true, true, 52.0f},
                {2000, 24, 21},
                {3000, 28, 26},
                {4000, 35, 31},
                {6000, 41, 37},
                {8000, 47, 44},
                {10000, 52, 49},
                {12500, 58, 55}});
}

/** A listener whose right ear responded at none of the four table frequencies: every right value
    there, and at 250, 3000 and 6000 Hz, is an estimate of a tone never heard. */
void fillWithUnmeasuredEar(ResultsView& view)
{
    // The right values from 8000 Hz up carry no unheard flag, yet the ear still counts as
    // unmeasured, since isEarUnmeasured looks only at 500, 1000, 2000 and 4000 Hz. Clearing the
    // flag on one of those four would bring back its numbers and daggers.
    fill(view, {{250, 12, 52, false, true},
                {500, 15, 56, false, true},
                {1000, 18, 58, false, true},
                {2000, 22, 62, false, true},
                {3000, 25, 64, false, true},
                {4000, 30, 66, false, true},
                {6000, 36, 70, false, true},
                {8000, 42, 72},
                {10000, 48, 74},
                {12500, 55, 78}});
}

// The view is handed over to the backdrop, so the returned reference must not be used after the
// backdrop is gone.
ResultsView& placeView(PreviewBackdrop& backdrop, TessalyProcessor& processor)
{
    return backdrop.place(std::make_unique<ResultsView>(HearingTestModel(processor)));
}
} // namespace

std::unique_ptr<juce::Component> createResultsView(TessalyProcessor& processor)
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    placeView(*preview, processor);
    return preview;
}

void fillResultsDemo(juce::Component& view)
{
    // The cast is unchecked: the component must be a backdrop such as createResultsView returns. A
    // backdrop holding no results view is left as it is.
    if (auto* results = static_cast<PreviewBackdrop&>(view).find<ResultsView>())
        results->loadDemoData();
}

std::unique_ptr<juce::Component> createResultsWithMarks(TessalyProcessor& processor)
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    fillWithMarks(placeView(*preview, processor));
    return preview;
}

std::unique_ptr<juce::Component> createResultsWithUnmeasuredEar(TessalyProcessor& processor)
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    fillWithUnmeasuredEar(placeView(*preview, processor));
    return preview;
}

std::unique_ptr<juce::Component> createDBHLTable()
{
    auto preview = std::make_unique<PreviewBackdrop>(540, 245);
    auto& table = preview->place(std::make_unique<DBHLTableComponent>());
    DBHLTableComponent::FrequencyData at500, at1000, at2000, at4000;
    // The five values are frequency, left and right level, and the two presence flags; the other
    // members keep their defaults. The marks at 1000 Hz must be set after this kind of assignment,
    // which resets the whole entry.
    at500 = {500, 15, 14, true, true};
    at1000 = {1000, 22, 30, true, true};
    at1000.leftOutlier = true;
    at1000.leftRawDb = 52.0f;
    at1000.rightUnheard = true;
    at2000 = {2000, 24, 21, true, true};
    at4000 = {4000, 35, 31, true, true};
    table.setData({at500, at1000, at2000, at4000});
    // The table does not compute averages. These match its rows: 15 + 22 + 24 + 35 and 14 + 30 +
    // 21 + 31 both make 96, and a quarter of that is 24.
    table.setAverages(24.0f, 24.0f);
    const auto mild = LocaleManager::getInstance().getString("results_mild_hearing_loss");
    table.setClassifications(mild, mild);
    return preview;
}

std::unique_ptr<juce::Component> createScatterChart()
{
    auto preview = std::make_unique<PreviewBackdrop>(400, 300);
    auto& chart = preview->place(std::make_unique<ScatterPlotComponent>());
    std::vector<ScatterPlotComponent::DataPoint> points;
    const float hz[] = {250, 500, 1000, 2000, 4000, 6000, 8000, 10000, 12500, 16000};
    for (size_t i = 0; i < std::size(hz); ++i)
    {
        ScatterPlotComponent::DataPoint p;
        p.frequency = hz[i];
        // The levels climb evenly with the index: the left ear runs from 12 at 250 Hz to 57 at
        // 16000 Hz, the right from 10 to 50.5.
        p.leftDb = 12.0f + 5.0f * (float) i;
        p.rightDb = 10.0f + 4.5f * (float) i;
        p.hasLeft = p.hasRight = true;
        p.forecast = hz[i] >= 10000.0f;
        // Comparing floats for equality works here because the values come unchanged from the
        // array and whole numbers of this size are exact.
        if (hz[i] == 1000.0f)
        {
            p.leftOutlier = true;
            p.leftRawDb = 52.0f;
            p.rightUnheard = true;
        }
        if (hz[i] == 4000.0f)
        {
            p.rightOutlier = true;
            p.rightRawDb = 60.0f;
        }
        points.push_back(p);
    }
    chart.setDataPoints(points);
    return preview;
}
} // namespace ResultsPreviews
