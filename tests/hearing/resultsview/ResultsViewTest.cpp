/*
 * Drives a ResultsView directly and reads back its categories, table cells, notes, dialogs and
 * layout. The fixture builds a processor, a view on top of its state and a sized parent; most
 * tests then pass points through show(), which fills the table and asks the view to update before
 * anything is asserted. Averages and the test id land in the processor's state, which lasts for a
 * whole test, so a case that expects an absent value removes the old one first. The language is
 * shared by all tests, so those that change it load English again and pump messages before they
 * end.
 */
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/resultsview/ResultsView.h"
#include "tests/common/TempHome.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/CompactLayoutProvider.h"

namespace
{
using namespace tessaly::test;
// Stands for an ear without a value. NaN compares unequal even to itself, so the code below tests
// for it with std::isfinite instead of ==.
const float nan = std::numeric_limits<float>::quiet_NaN();

/** A point with both ears' dB HL (and chart levels) at one frequency. */
ResultsView::TestDataPoint at(float hz, float left, float right)
{
    ResultsView::TestDataPoint p;
    p.frequency = hz;
    p.leftDb = p.leftDbhl = left;
    p.rightDb = p.rightDbhl = right;
    return p;
}

// Starts with both trailing flags set; show() then overwrites hasLeft and hasRight from the
// values, so a NaN ear becomes an absent one.
DBHLTableComponent::FrequencyData rowAt(float hz, float left, float right)
{
    return {hz, left, right, true, true};
}

class ResultsViewTest : public ThemeManagerTest
{
protected:
    void SetUp() override
    {
        // Many assertions compare literal English text, so the language is set before the view is
        // built, whatever an earlier test loaded.
        LocaleManager::getInstance().loadLocale("en");
        processor = std::make_unique<TessalyProcessor>();
        view = std::make_unique<ResultsView>(HearingTestModel(*processor));
        parent.setSize(920, 656);
        parent.addAndMakeVisible(*view);
        view->setBounds(parent.getLocalBounds());
        pumpFor(20);
    }
    void TearDown() override
    {
        // The view's model was built from *processor, so the view goes first. Messages still
        // queued are then handled while the processor exists.
        view.reset();
        pumpFor(20);
        processor.reset();
    }

    /** Shows these points (and table rows at the same values) as the loaders would. */
    void show(const std::vector<ResultsView::TestDataPoint>& points, const juce::String& id = "t-1")
    {
        view->testId = id;
        view->dataPoints = points;
        std::vector<DBHLTableComponent::FrequencyData> rows;
        for (const auto& p : points)
        {
            auto row = rowAt(p.frequency, p.leftDbhl, p.rightDbhl);
            row.hasLeft = std::isfinite(p.leftDbhl);
            row.hasRight = std::isfinite(p.rightDbhl);
            row.leftOutlier = p.leftOutlier;
            row.rightOutlier = p.rightOutlier;
            row.leftUnheard = p.leftUnheard;
            row.rightUnheard = p.rightUnheard;
            row.leftRawDb = p.leftRawDb;
            rows.push_back(row);
        }
        // Two inputs have to agree: the table's frequency cells come from these rows, while
        // updateUIWithTestData() classifies from dataPoints, even for a view whose table was never
        // filled.
        view->dbhlTable->setData(rows);
        view->updateUIWithTestData();
    }

    // Gives a void var when the property was never set or has been removed, which is how the tests
    // recognise that nothing was stored.
    juce::var stored(const char* name) { return processor->getTree().state.getProperty(name); }

    // Declared first, so it is in place before SetUp() creates the processor and is destroyed
    // after every other member.
    TempHome home;
    std::unique_ptr<TessalyProcessor> processor;
    juce::Component parent;
    std::unique_ptr<ResultsView> view;
};

TEST_F(ResultsViewTest, EachEarIsClassifiedByItsAverageOverTheFourFrequencies)
{
    // The values sit on the category limits, and an upper limit belongs to the lower category: 20
    // is still normal and 20.5 mild, 40 still mild, 60 still moderate and 60.1 severe. Ears
    // sharing a category share one definition row, and an ear without a category adds none.
    const struct
    {
        float left, right;
        const char *leftCategory, *rightCategory;
        int definitionRows;
    } cases[] = {
        {20.0f, 20.0f, "normal", "normal", 1},
        {20.5f, 40.0f, "mild", "mild", 1},
        {60.0f, 60.1f, "moderate", "severe", 2},
        {10.0f, 70.0f, "normal", "severe", 2},
        {nan, 30.0f, "", "mild", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.left) + " " + juce::String(c.right));
        // Without this the NaN case would find the 10 stored by the case before it and the
        // isVoid() check would fail.
        processor->getTree().state.removeProperty("last_left_avg_dbhl", nullptr);
        // The 90 at 8000 Hz must stay out of the average. Counted in, the first case would give (4
        // * 20 + 90) / 5 = 34, which is mild instead of normal.
        show({at(500, c.left, c.right), at(1000, c.left, c.right), at(2000, c.left, c.right), at(4000, c.left, c.right),
              at(8000, 90.0f, 90.0f)});
        EXPECT_EQ(view->leftCategory, c.leftCategory);
        EXPECT_EQ(view->rightCategory, c.rightCategory);
        EXPECT_EQ((int) view->definitionRows.size(), c.definitionRows);
        if (std::isfinite(c.left))
        {
            EXPECT_DOUBLE_EQ((double) stored("last_left_avg_dbhl"), (double) c.left);
            // The left ear's definition comes first: for 60.0 and 60.1 the moderate row precedes
            // the severe one.
            EXPECT_TRUE(view->definitionRows[0]->getText().startsWith(view->getLocalizedCategoryName(c.leftCategory)));
        }
        else
        {
            EXPECT_TRUE(stored("last_left_avg_dbhl").isVoid()) << "an ear without a value stores nothing";
            EXPECT_EQ(view->dbhlTable->getCellText(6, 1), "-");
            EXPECT_EQ(view->dbhlTable->getCellText(7, 1), "-");
        }
        EXPECT_EQ(stored("last_test_id").toString(), "t-1");
    }
    // Relies on the last case, whose right ear is at 30; a case appended after it changes what
    // this cell shows.
    EXPECT_EQ(view->dbhlTable->getCellText(7, 2), "Mild Hearing Loss");
}

TEST_F(ResultsViewTest, AveragesTakeExactFrequenciesAndEveryDuplicate)
{
    // 499.9 Hz is no 500 Hz point for the average, yet fills the table's 500 Hz row.
    show({at(499.9f, 80.0f, 80.0f), at(1000, 10.0f, 10.0f), at(1000, 30.0f, 50.0f), at(2000, 20.0f, 30.0f)});
    // Had the 80 also entered the average, the left ear would come to (80 + 10 + 30 + 20) / 4 = 35
    // and be mild, so the checks below tell the two uses of the point apart.
    EXPECT_EQ(view->dbhlTable->getCellText(2, 1), "80 dBHL");
    EXPECT_EQ(view->dbhlTable->getCellText(6, 1), "20 dBHL") << "(10 + 30 + 20) / 3";
    EXPECT_EQ(view->dbhlTable->getCellText(6, 2), "30 dBHL") << "(10 + 50 + 30) / 3";
    EXPECT_EQ(view->leftCategory, "normal");

    show({at(250, 50.0f, 50.0f)}); // nothing at the four frequencies
    // The first show() left a category, cells and a definition row behind, so these checks also
    // cover clearing an earlier result.
    EXPECT_EQ(view->leftCategory, "");
    EXPECT_EQ(view->dbhlTable->getCellText(7, 1), "-");
    EXPECT_TRUE(view->definitionRows.empty());
}

TEST_F(ResultsViewTest, MarksBringTheNoteTheReplacedLegendAndTheDescriptionSentence)
{
    // What follows the legend, measured from the chart (the description above may grow).
    const auto belowChart = [this] { return view->thresholdsText->getY() - view->scatterPlot->getBottom(); };
    show({at(1000, 20, 20)});
    const int thresholdsBefore = belowChart();
    EXPECT_FALSE(view->cleanedMarksNoteText->isVisible());
    EXPECT_FALSE(view->replacedLegend->isVisible());

    auto outlier = at(1000, 20, 20);
    // The point's own value stays the estimate, 20, while leftRawDb holds the replaced response,
    // 48. The unheard mark goes on another point and the other ear, so the note has to explain
    // both marks at once.
    outlier.leftOutlier = true;
    outlier.leftRawDb = 48.0f;
    auto unheard = at(2000, 30, 30);
    unheard.rightUnheard = true;
    show({outlier, unheard});
    EXPECT_TRUE(view->replacedLegend->isVisible());
    EXPECT_EQ(belowChart(), thresholdsBefore + 30) << "the replaced legend moves what follows";
    EXPECT_TRUE(view->cleanedMarksNoteText->isVisible());
    EXPECT_TRUE(view->cleanedMarksNoteText->getText().startsWith("* This response"));
    EXPECT_TRUE(view->cleanedMarksNoteText->getText().contains(
        juce::String(juce::CharPointer_UTF8(" \xe2\x80\xa0 No response"))));
    EXPECT_TRUE(view->descriptionText->getText().endsWith("the dashed line leads to the estimated value now used."));

    // A replaced response away from the table's frequencies: the legend and sentence, no note.
    auto far = at(8000, 20, 20);
    // show() gives the table this 8000 Hz row too, mark included, so the note must depend on the
    // frequencies the table displays and not on every row it receives.
    far.rightOutlier = true;
    show({at(1000, 20, 20), far});
    EXPECT_TRUE(view->replacedLegend->isVisible());
    EXPECT_FALSE(view->cleanedMarksNoteText->isVisible());
}

// An ear with no response at any of the four frequencies has only estimates there: it is not
// averaged or classified but reported as not measured, with the reason; one estimated frequency
// keeps its dagger and the ear its classification.
TEST_F(ResultsViewTest, AnEarThatRespondedAtNoneOfTheFourFrequenciesIsNotMeasured)
{
    const juce::String dagger(juce::CharPointer_UTF8("\xe2\x80\xa0"));
    // Only the right ear can be flagged unheard here; the left stays measured throughout, as the
    // ear to compare with.
    const auto point = [](float hz, float left, float right, bool rightUnheard) {
        auto p = at(hz, left, right);
        p.rightUnheard = rightUnheard;
        return p;
    };
    for (const char* language : {"en", "jp"})
    {
        SCOPED_TRACE(language);
        auto& locale = LocaleManager::getInstance();
        locale.loadLocale(language);
        // Lets the view take up the new language before its texts are compared with the locale's.
        pumpFor(30);

        // No response on the right at 500, 1000, 2000 and 4000 Hz (estimated 56 to 66 dB HL).
        processor->getTree().state.removeProperty("last_right_avg_dbhl", nullptr);
        // The left ear averages (15 + 18 + 22 + 30) / 4 = 21.25, hence mild. The right ear's
        // estimates would average 60.5 and read as severe, so an empty category shows they were
        // left out. Its real response at 8000 Hz does not make the ear count as measured.
        show({point(500, 15, 56, true), point(1000, 18, 58, true), point(2000, 22, 62, true), point(4000, 30, 66, true),
              point(8000, 42, 72, false)});
        EXPECT_EQ(view->rightCategory, "");
        EXPECT_EQ(view->leftCategory, "mild");
        for (int row = 2; row <= 5; ++row)
            EXPECT_EQ(view->dbhlTable->getCellText(row, 2), locale.getString("dbhl_table_no_response")) << row;
        EXPECT_EQ(view->dbhlTable->getCellText(6, 2), "-");
        // Differs from an ear without any values, whose classification cell shows "-": here the
        // cell says why there is no category.
        EXPECT_EQ(view->dbhlTable->getCellText(7, 2), locale.getString("dbhl_table_not_measured"));
        EXPECT_EQ(view->dbhlTable->getCellText(7, 1), view->getLocalizedCategoryName("mild"));
        EXPECT_TRUE(stored("last_right_avg_dbhl").isVoid()) << "no average is stored for the ear";
        EXPECT_EQ(view->definitionRows.size(), 1u) << "only the measured ear's category is defined";
        EXPECT_TRUE(view->cleanedMarksNoteText->isVisible());
        EXPECT_EQ(view->cleanedMarksNoteText->getText(), locale.getString("results_not_measured_note_right"));
        EXPECT_FALSE(view->dbhlTable->hasUnheardMark()) << "no dagger stands for the unmeasured ear";

        // One estimated frequency: its dagger and the note as before, the ear classified.
        show({point(500, 15, 16, false), point(1000, 18, 58, true), point(2000, 22, 20, false),
              point(4000, 30, 26, false)});
        // Row 3 is 1000 Hz, the one estimated frequency; the rows from 2 to 5 run through 500,
        // 1000, 2000 and 4000 Hz.
        EXPECT_TRUE(view->dbhlTable->getCellText(3, 2).endsWith(dagger));
        EXPECT_EQ(view->rightCategory, "mild") << "(16 + 58 + 20 + 26) / 4 = 30";
        EXPECT_EQ(view->dbhlTable->getCellText(7, 2), view->getLocalizedCategoryName("mild"));
        EXPECT_EQ(view->cleanedMarksNoteText->getText(), locale.getString("results_cleaned_marks_note_unheard"));
    }
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(30);
}

TEST_F(ResultsViewTest, LayoutSteps)
{
    show({at(1000, 20, 20)});
    const auto visibleWidth = [this] { return view->viewport->getMaximumVisibleWidth(); };
    // Takes the scroll bar's width from the live view, so the test holds for any thickness. The 20
    // is the width the view keeps outside the viewport, and widthFor() reverses the sum to get a
    // chosen visible width V.
    const int scrollBar = (view->getWidth() - 20) - visibleWidth();
    const auto widthFor = [&](int V) { return V + 20 + scrollBar; };

    // Each pair straddles one switch: the learn-more row stops stacking at 390 and the legends at
    // 560.
    const struct
    {
        int V;
        bool legendsStacked, learnMoreStacked;
    } widths[] = {{389, true, true}, {390, true, false}, {559, true, false}, {560, false, false}};
    for (const auto& c : widths)
    {
        SCOPED_TRACE(c.V);
        view->setSize(widthFor(c.V), 840);
        // Everything below is worked out from V, so a wrong visible width ends the test here
        // instead of causing misleading failures.
        ASSERT_EQ(visibleWidth(), c.V);
        EXPECT_EQ(view->rightEarLegend->getX() == 20, c.legendsStacked);
        EXPECT_EQ(view->definitionsButton->getY() > view->learnMoreLabel.getY(), c.learnMoreStacked);
        // U is the content width left after 20 on each side. At V = 390 it is 350 and the button
        // takes half, 175; at V = 389 the button is stacked and takes all 349.
        const int U = c.V - 40;
        if (!c.learnMoreStacked)
            EXPECT_EQ(view->definitionsButton->getWidth(), std::min(U / 2, 280));
        else
            EXPECT_EQ(view->definitionsButton->getWidth(), U);
    }
    // The chart never goes below 250 or above 300 in these cases; between the limits it follows
    // the view's height, with 280 at 840.
    const struct
    {
        int h, chart;
    } heights[] = {{600, 250}, {700, 250}, {840, 280}, {1000, 300}, {1200, 300}};
    for (const auto& c : heights)
    {
        view->setSize(560, c.h);
        EXPECT_EQ(view->scatterPlot->getHeight(), c.chart) << c.h;
    }
}

TEST_F(ResultsViewTest, TheDemonstrationShowsItsResultAndStoresNothing)
{
    // Planted so that an overwrite by the demonstration would be noticed.
    processor->getTree().state.setProperty("last_test_id", "real-test", nullptr);
    view->loadDemoData();
    EXPECT_EQ(view->testId, "demo-results");
    EXPECT_EQ(view->dbhlTable->getCellText(6, 1), juce::String("16 dBHL")) << "15.5 rounds to even";
    EXPECT_EQ(view->leftCategory, "normal");
    EXPECT_EQ(view->rightCategory, "normal");
    EXPECT_EQ(view->definitionRows.size(), 1u);
    EXPECT_FALSE(view->cleanedMarksNoteText->isVisible());
    EXPECT_FALSE(view->replacedLegend->isVisible());
    EXPECT_EQ(stored("last_test_id").toString(), "real-test") << "the listener's last test stays";
    EXPECT_TRUE(stored("last_left_avg_dbhl").isVoid());
    EXPECT_EQ(view->scatterPlot->getDataPoints().size(), 37u);

    // From another thread it is posted.
    ResultsView other(std::nullopt);
    // Joining first means dataPoints is read only once the thread has finished. It is still empty
    // then, because the load waits for this thread to handle messages, which pumpFor() does next.
    std::thread([&] { other.loadDemoData(); }).join();
    EXPECT_TRUE(other.dataPoints.empty());
    pumpFor(20);
    EXPECT_EQ(other.dataPoints.size(), 37u);
}

TEST_F(ResultsViewTest, DialogsReplaceEachOther)
{
    // The dialog is added to the topmost component, so the fixture's parent is placed under one
    // whose size and child count the test controls.
    juce::Component top;
    top.setSize(500, 400);
    top.addAndMakeVisible(parent);
    view->openDefinitionsDialog();
    ASSERT_NE(view->activeDialog, nullptr);
    EXPECT_EQ(view->activeDialog->getParentComponent(), &top);
    // The dialog leaves 32 in each direction: 500 - 32 = 468 and 400 - 32 = 368.
    EXPECT_EQ(view->activeDialog->getBounds().getWidth(), 468);
    EXPECT_EQ(view->activeDialog->getBounds().getHeight(), 368);
    EXPECT_TRUE(view->activeDialog->getMessage().startsWith("Normal Hearing\nThe ability"));
    EXPECT_EQ(view->activeDialog->getMessage().indexOf("\n\nMild Hearing Loss\n") > 0, true);

    view->showError("Server down");
    EXPECT_EQ(top.getNumChildComponents(), 3) << "the definitions dialog is gone (the view, the error and its sheet)";
    EXPECT_EQ(view->activeDialog->getTitle(), "Results Error");
    view->openDefinitionsDialog();
    EXPECT_EQ(top.getNumChildComponents(), 3);
    EXPECT_EQ(view->activeDialog->getTitle(), "Definitions of Hearing Loss:");
    // The view and parent outlive the local top, so the dialog and the parent are both detached
    // before top is destroyed.
    view->activeDialog.reset();
    top.removeChildComponent(&parent);
}

TEST_F(ResultsViewTest, ButtonsAndOnboardingMode)
{
    int homes = 0, personalised = 0;
    juce::StringArray exported;
    view->onReturnHome = [&] { ++homes; };
    view->onExportToOnyr = [&](const juce::String& id) { exported.add(id); };
    view->onContinueToPersonalization = [&] { ++personalised; };

    view->testId = {};
    click(*view->exportButton);
    EXPECT_TRUE(exported.isEmpty()) << "no id, no export";
    view->testId = "t-9";
    click(*view->exportButton);
    EXPECT_EQ(exported, juce::StringArray{"t-9"});
    click(*view->mainButton);
    EXPECT_EQ(homes, 1);

    // The same button changes both its label and its callback; homes staying at 1 below shows that
    // the earlier callback no longer runs.
    view->setOnboardingMode(true);
    EXPECT_EQ(view->mainButton->getButtonText(), "To Personalization");
    click(*view->mainButton);
    EXPECT_EQ(personalised, 1);
    EXPECT_EQ(homes, 1);
    // Relabelling has to respect the mode: after a language change the button must still offer
    // personalisation, not the way home.
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(20);
    EXPECT_EQ(view->mainButton->getButtonText(), "Zur Personalisierung");
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
    EXPECT_EQ(view->mainButton->getButtonText(), "To Personalization");

    TargetRegistry registry(nullptr);
    view->registerDemoTargets(registry);
    EXPECT_TRUE(registry.trigger(OnboardingDemoTargetIds::Tessaly::Results::returnHomeBtn));
    // The triggered click is delivered through the message queue, so the counter is read only
    // after pumping.
    pumpFor(20);
    EXPECT_EQ(personalised, 2) << "the target goes through the same click";
    EXPECT_EQ(registry.getComponent(OnboardingDemoTargetIds::Tessaly::Results::dbhlTable), view->dbhlTable.get());
}

TEST_F(ResultsViewTest, WithoutATestNothingIsStoredAndTwoViewsBothRelabel)
{
    ResultsView loose(std::nullopt);
    loose.dataPoints = {at(1000, 20, 20)};
    loose.updateUIWithTestData(); // no test: nothing to store, no failure
    EXPECT_EQ(loose.leftCategory, "normal");

    juce::Component home;
    home.setSize(510, 632);
    // Declared after home, so it is destroyed first and leaves its parent while that still exists.
    ResultsView second{HearingTestModel(*processor)};
    home.addAndMakeVisible(second);
    second.setBounds(home.getLocalBounds());
    show({at(1000, 20, 20)});
    // 50 is moderate while the first view's 20 is normal, so each view must relabel from its own
    // result. show() only serves the fixture's view, hence the direct assignment.
    second.dataPoints = {at(1000, 50, 50)};
    second.updateUIWithTestData();

    LocaleManager::getInstance().loadLocale("fr");
    pumpFor(30);
    for (auto* v : {view.get(), &second})
    {
        EXPECT_EQ(v->titleLabel->getText(), LocaleManager::getInstance().getString("results_title"));
        EXPECT_EQ(v->exportButton->getButtonText(), "Exporter le test");
        EXPECT_TRUE(
            v->definitionRows[0]->getText().startsWith(v == &second ? "Perte auditive moyenne" : "Audition normale"));
    }
    EXPECT_EQ(view->dbhlTable->getCellText(7, 1), "Audition normale");
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(30);
}

TEST_F(ResultsViewTest, EveryTextResolvesAndLegendMarkersSitWhereTheyShould)
{
    // Needed before the list below, which reads definitionRows[0]: that row exists only once an
    // ear has a category.
    show({at(1000, 20, 20)});
    const auto legend = ResultsView::LegendItem::markerOrigin(20, 26);
    EXPECT_EQ(legend, juce::Point<int>(6, 9));
    // A wider item moves the marker right only as far as 8; y stays at 9 because the height is the
    // same.
    EXPECT_EQ(ResultsView::LegendItem::markerOrigin(100, 26), juce::Point<int>(8, 9));
    // Includes the replaced legend's label although that legend is hidden without marks. A text
    // counts as unresolved if it is empty or contains a bracket.
    for (const auto& text :
         {view->titleLabel->getText(), view->subtitleLabel.getText(), view->descriptionText->getText(),
          view->thresholdsText->getText(), view->definitionsHeaderText->getText(), view->learnMoreLabel.getText(),
          view->definitionsButton->getButtonText(), view->mainButton->getButtonText(),
          view->exportButton->getButtonText(), view->exportHintLabel->getText(), view->leftEarLegend->getLabel(),
          view->rightEarLegend->getLabel(), view->referenceLegend->getLabel(), view->replacedLegend->getLabel(),
          view->definitionRows[0]->getText(), view->dbhlTable->getCellText(0, 0), view->dbhlTable->getCellText(1, 1)})
        EXPECT_FALSE(text.isEmpty() || text.contains("[")) << text;
}
} // namespace
