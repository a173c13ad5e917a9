// The results screen's column: construction, layout, the averages and categories, the texts, the
// dialogs, onboarding mode, the demonstration result and the demonstration targets. The loaders
// are in ResultsView.cpp.

#include "hearing/resultsview/ResultsView.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/MobileScrollBarStyle.h"

#include <cmath>

namespace
{
// Looks the string up at the moment of the call. A component keeps the text it was given, so
// relabel has to fetch each caption again after a language change.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Colour primary()
{
    return TemplateConstantsV2::Text::PRIMARY;
}

// nameKey and definitionKey are lookup keys for text(), not text to show; id is the value that
// categoryFor returns and that leftCategory and rightCategory hold.
struct Category
{
    const char *id, *nameKey, *definitionKey;
};

// The ids must match the strings categoryFor returns, or the name and definition of a category
// come back empty. The order here, mildest first, is also the order of the blocks in the
// definitions dialog.
constexpr Category categories[] = {
    {"normal", "results_normal_hearing", "results_normal_hearing_def"},
    {"mild", "results_mild_hearing_loss", "results_mild_hearing_loss_def"},
    {"moderate", "results_moderate_hearing_loss", "results_moderate_hearing_loss_def"},
    {"severe", "results_severe_hearing_loss", "results_severe_hearing_loss_def"},
};

// Returns a pointer into the constant table, so it stays valid for good. An unknown id gives null,
// and so does the empty id of an ear without a category; callers must check for it.
const Category* categoryOf(const juce::String& id)
{
    for (const auto& c : categories)
        if (id == c.id)
            return &c;
    return nullptr;
}

juce::String definitionOf(const juce::String& id)
{
    const auto* c = categoryOf(id);
    return c != nullptr ? text(c->definitionKey) : juce::String();
}

// Does nothing when the caption is already shown. The caption is set for both states because the
// main button toggles when clicked and must read the same either way.
void setButtonText(HorizontalButton* button, const juce::String& caption)
{
    if (button != nullptr && button->getButtonText() != caption)
    {
        button->setStateTexts(caption, caption);
        button->repaint();
    }
}

/** The demonstration result: (Hz, right, left). */
constexpr int demoRows[][3] = {
    {125, 33, 31},   {250, 20, 20},   {500, 14, 14},   {750, 9, 9},     {1000, 14, 14},  {1400, 11, 15},
    {2000, 17, 17},  {2500, 13, 13},  {3000, 13, 13},  {3525, 13, 13},  {3800, 13, 13},  {4000, 17, 17},
    {4200, 12, 12},  {4800, 14, 11},  {5000, 15, 12},  {5550, 14, 14},  {6000, 18, 18},  {6200, 14, 11},
    {7000, 17, 17},  {7750, 15, 18},  {8000, 21, 33},  {8500, 22, 22},  {9000, 22, 30},  {10000, 28, 22},
    {10800, 18, 18}, {11200, 31, 25}, {12000, 18, 18}, {12500, 28, 25}, {13400, 23, 23}, {14000, 36, 42},
    {14500, 38, 31}, {15000, 38, 41}, {16000, 48, 59}, {17000, 60, 68}, {18000, 71, 79}, {19000, 76, 76},
    {20000, 67, 73},
};
} // namespace

// ---- Legend items ---------------------------------------------------------------------------

void ResultsView::LegendItem::setKind(const juce::String& newKind)
{
    kind = newKind;
    repaint();
}

void ResultsView::LegendItem::setLabel(const juce::String& newLabel)
{
    label = newLabel;
    repaint();
}

// Centres the marker in a column 24 wide at the left edge, or in the whole width of a narrower
// item. An item of 100 × 26 gives (24 - 8) / 2 = 8 and (26 - 8) / 2 = 9; an item 16 wide gives x =
// 4.
juce::Point<int> ResultsView::LegendItem::markerOrigin(int width, int height) noexcept
{
    return {(std::min(width, 24) - 8) / 2, (height - 8) / 2};
}

void ResultsView::LegendItem::paint(juce::Graphics& g)
{
    // The palette is read on each paint, so after a theme change a repaint is enough to recolour
    // an item.
    const auto& palette = Theme::ThemeManager::getInstance().getPalette();
    const auto origin = markerOrigin(getWidth(), getHeight());
    const float X = (float) origin.x, Y = (float) origin.y;
    if (kind == "circle")
    {
        g.setColour(palette.accentPink);
        g.drawEllipse(X, Y, 8.0f, 8.0f, 2.0f);
    }
    else if (kind == "triangle")
    {
        juce::Path triangle;
        triangle.addTriangle(X + 4.0f, Y, X, Y + 8.0f, X + 8.0f, Y + 8.0f);
        g.setColour(palette.accentPurple);
        g.strokePath(triangle, juce::PathStrokeType(2.0f));
    }
    else if (kind == "reference")
    {
        // The gradient's two ends are the two ends of the line, so the whole fade is visible
        // within its 6 pixels. The cast to uint8 selects the withAlpha overload that takes 0 to
        // 255; the other one takes a float from 0 to 1.
        g.setGradientFill(juce::ColourGradient(palette.accentPink.withAlpha((juce::uint8) 0x57), X + 1.0f, Y + 4.0f,
                                               palette.backgroundColour1.withAlpha((juce::uint8) 0xC2), X + 7.0f,
                                               Y + 4.0f, false));
        g.drawLine(X + 1.0f, Y + 4.0f, X + 7.0f, Y + 4.0f, 2.0f);
    }
    else if (kind == "replaced")
    {
        // A ring with a cross over it. The cross reaches one pixel beyond the 8 × 8 square on each
        // side, which the centred position leaves room for in a full-size item.
        g.setColour(primary().withAlpha((juce::uint8) 0xBF));
        g.drawEllipse(X, Y, 8.0f, 8.0f, 1.5f);
        g.drawLine(X - 1.0f, Y - 1.0f, X + 9.0f, Y + 9.0f, 1.8f);
        g.drawLine(X - 1.0f, Y + 9.0f, X + 9.0f, Y - 1.0f, 1.8f);
    }
    // The label starts 5 pixels after the marker column and ends 5 before the right edge. resized
    // measures items with the same 24 + 10 pixels and the same 16-point font; change both
    // together, or labels will be cut short with an ellipsis.
    const int M = std::min(getWidth(), 24);
    g.setColour(primary());
    g.setFont(juce::Font(16.0f));
    g.drawText(label, juce::Rectangle<int>(M + 5, 0, std::max(0, getWidth() - M - 10), std::max(0, getHeight())),
               juce::Justification::centredLeft, true);
}

// ---- Construction -----------------------------------------------------------------------------

ResultsView::ResultsView(std::optional<HearingTestModel> testToShow, HearingTestSession* testSession)
    : test(std::move(testToShow)), session(testSession)
{
    // Builds the fixed part of the column once; later calls change texts, visibility and bounds
    // but keep these components. Only the definition rows are made anew, in updateDefinitionsRows.
    // The panel holds the viewport, and the viewport shows content, the parent of everything that
    // scrolls.
    backgroundPanel = std::make_unique<TYRoundedPanelBase>();
    backgroundPanel->cornerRadius = 15.0f;
    backgroundPanel->borderThickness = 1.0f;
    backgroundPanel->transparent = true;
    backgroundPanel->borderless = true;
    addAndMakeVisible(*backgroundPanel);

    content = std::make_unique<juce::Component>();
    viewport = std::make_unique<VerticalOnlyViewport>();
    // false leaves ownership with the content member; with true the viewport would delete the
    // component as well.
    viewport->setViewedComponent(content.get(), false);
    MobileScrollBarStyle::applyToViewport(*viewport);
    backgroundPanel->addAndMakeVisible(*viewport);

    titleLabel = std::make_unique<LabelComponent>(text("results_title"));
    titleLabel->setFont(juce::Font(28.0f, juce::Font::bold));
    titleLabel->setJustification(juce::Justification::centred);
    titleLabel->setUnderline(false);
    content->addAndMakeVisible(*titleLabel);

    subtitleLabel.setText(text("results_subtitle"));
    subtitleLabel.setFont(juce::Font(16.0f));
    subtitleLabel.setJustification(juce::Justification::centred);
    subtitleLabel.setUnderline(false);
    subtitleLabel.setWrappedTextLayout(true);
    content->addAndMakeVisible(subtitleLabel);

    scatterPlot = std::make_unique<ScatterPlotComponent>();
    content->addAndMakeVisible(*scatterPlot);
    // The table must exist before the texts are made further down, because cleanedMarksNote asks
    // it which marks it shows.
    dbhlTable = std::make_unique<DBHLTableComponent>();
    content->addAndMakeVisible(*dbhlTable);

    const auto makeButton = [this](const char* key, float fontSize, bool toggles) {
        auto button = std::make_unique<HorizontalButton>(text(key));
        button->setFontSize(fontSize);
        button->darkStyle = false;
        button->setClickingTogglesState(toggles);
        content->addAndMakeVisible(*button);
        return button;
    };
    definitionsButton = makeButton("results_definitions_button", 16.0f, false);
    definitionsButton->onClick = [this] { openDefinitionsDialog(); };
    mainButton = makeButton("results_return_home_button", 16.0f, true);
    // The default action; setOnboardingMode replaces it. The callback is looked at when the button
    // is clicked, so the owner may set onReturnHome after construction.
    mainButton->onClick = [this] {
        if (onReturnHome)
            onReturnHome();
    };
    exportButton = makeButton("results_panel_to_onyr_button", 14.0f, false);
    // testId is read at the click, so the button exports whichever test is shown by then. Without
    // a test id the click does nothing.
    exportButton->onClick = [this] {
        if (onExportToOnyr && testId.isNotEmpty())
            onExportToOnyr(testId);
    };

    exportHintLabel = std::make_unique<juce::Label>(juce::String(), text("results_panel_export_hint"));
    exportHintLabel->setFont(juce::Font(11.0f));
    exportHintLabel->setJustificationType(juce::Justification::centred);
    content->addAndMakeVisible(*exportHintLabel);

    learnMoreLabel.setText(text("results_learn_more_label"));
    learnMoreLabel.setFont(juce::Font(14.0f));
    learnMoreLabel.setJustification(juce::Justification::centredLeft);
    learnMoreLabel.setUnderline(false);
    content->addAndMakeVisible(learnMoreLabel);

    // Holds the addresses of the four members, so that one loop can create each item and store it
    // in its own member.
    const std::tuple<std::unique_ptr<LegendItem>*, const char*, const char*> legends[] = {
        {&leftEarLegend, "circle", "results_left_ear_legend"},
        {&rightEarLegend, "triangle", "results_right_ear_legend"},
        {&referenceLegend, "reference", "results_reference_legend"},
        {&replacedLegend, "replaced", "results_replaced_legend"}};
    for (const auto& [legend, kind, key] : legends)
    {
        *legend = std::make_unique<LegendItem>();
        (*legend)->setKind(kind);
        (*legend)->setLabel(text(key));
        // addChildComponent does not make the item visible; the next step shows all of them except
        // the replaced-value legend, which waits until updateUIWithTestData finds an outlier.
        content->addChildComponent(**legend);
        (*legend)->setVisible(legend != &replacedLegend);
    }

    // The visible flag matters for layout as well: resized gives the cleaned-values note room only
    // while it is visible, so the note starts hidden and takes no space.
    const auto makeText = [this](const juce::String& initial, float fontHeight, float spacing, bool visible) {
        auto styled = std::make_unique<StyledText>();
        styled->setText(initial);
        styled->setFont(juce::Font(fontHeight));
        styled->setLineSpacing(spacing);
        content->addChildComponent(*styled);
        styled->setVisible(visible);
        return styled;
    };
    descriptionText = makeText(text("results_description_by_curve"), 16.0f, 1.5f, true);
    thresholdsText = makeText(text("results_thresholds_explanation"), 16.0f, 1.5f, true);
    cleanedMarksNoteText = makeText(cleanedMarksNote(), 13.0f, 1.4f, false);
    definitionsHeaderText = makeText(text("results_definitions_header"), 16.0f, 1.3f, true);

    LocaleManager::getInstance().addLocaleListener(this);
    // Comes after all the components are built, because it uses them without null checks.
    applyThemeColours();
}

ResultsView::~ResultsView()
{
    // Leaves the listener list first, so that no language change reaches a screen that is being
    // taken down.
    LocaleManager::getInstance().removeLocaleListener(this);
    // The dialog sits in the top-level component rather than in this view, so it is removed
    // explicitly before the rest goes.
    activeDialog.reset();
    for (auto* button : {definitionsButton.get(), mainButton.get(), exportButton.get()})
        button->onClick = nullptr;
}

// ---- Layout -----------------------------------------------------------------------------------

void ResultsView::resized()
{
    // Stacks the column from top to bottom with y as the running position, ending with the height
    // of content. It also runs when only the contents have changed (new definition rows, a note
    // shown or hidden, new label widths), so it must work from current texts and visibility and
    // not assume a new size.
    const int W = getWidth(), H = getHeight();
    backgroundPanel->setBounds(0, 0, W, H);
    viewport->setBounds(10, 10, std::max(0, W - 20), std::max(0, H - 20));
    if (content == nullptr)
        return;

    const int V = viewport->getMaximumVisibleWidth();
    // The column keeps a margin of 20 on both sides: a visible width of 400 leaves U = 360. The
    // limit at 0 covers a view that has no size yet.
    const int U = std::max(0, V - 40);
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    const auto textJustification = compact ? juce::Justification::centredTop : juce::Justification::topLeft;
    for (auto* styled : {descriptionText.get(), thresholdsText.get(), definitionsHeaderText.get()})
        styled->setJustification(textJustification);
    // Rows made by updateDefinitionsRows get their justification here, since that method sets none
    // and calls resized at the end.
    for (auto& row : definitionRows)
        row->setJustification(textJustification);
    learnMoreLabel.setJustification(compact ? juce::Justification::centred : juce::Justification::centredLeft);
    applyThemeColours();

    // Title, subtitle and description have minimum heights and grow when their text wraps. The 48
    // added to y is the sum of the gaps, 8 + 20 + 20. With the minimum heights 46, 30 and 50 the
    // subtitle starts at 54, the description at 104 and the chart at 174.
    const int T = std::max(46, titleLabel->getPreferredHeightForWidth(U));
    titleLabel->setBounds(20, 0, U, T);
    const int S = std::max(30, subtitleLabel.getPreferredHeightForWidth(U));
    subtitleLabel.setBounds(20, T + 8, U, S);
    const int D = std::max(50, descriptionText->getPreferredHeightForWidth(U));
    descriptionText->setBounds(20, T + S + 28, U, D);
    int y = T + S + D + 48;

    // A third of the screen's height, kept within 250 to 300: a height of 600 gives 250, 800 gives
    // 266 and 1200 gives 300.
    const int K = juce::jlimit(250, 300, H / 3);
    scatterPlot->setBounds(20, y, U, K);
    y += K + 20;

    // In a row the two ear items are 100 wide, or as wide as their label needs (Левое ухо,
    // Rechtes Ohr); the reference takes the rest. Stacked when the row would not hold them.
    const auto itemWidth = [](const LegendItem& item) {
        return std::max(100, 24 + 10 + (int) std::ceil(juce::Font(16.0f).getStringWidthFloat(item.getLabel())));
    };
    const int leftW = itemWidth(*leftEarLegend), rightW = itemWidth(*rightEarLegend);
    // With both ear items at their minimum of 100 the reference starts at 20 + 100 + 20 + 100 + 20
    // = 260. In a width of 560 it then has 280 left; a longer label makes the legend stack.
    const int referenceX = 20 + leftW + 20 + rightW + 20;
    if (V < 560 || referenceX + itemWidth(*referenceLegend) > V - 20)
    {
        leftEarLegend->setBounds(20, y, U, 26);
        rightEarLegend->setBounds(20, y + 30, U, 26);
        referenceLegend->setBounds(20, y + 60, U, 26);
        // Three items of 26 at steps of 30 end at 86, and 20 more is the gap to the next block.
        // The row layout below does the same with 26 + 20 = 46.
        y += 106;
    }
    else
    {
        leftEarLegend->setBounds(20, y, leftW, 26);
        rightEarLegend->setBounds(20 + leftW + 20, y, rightW, 26);
        referenceLegend->setBounds(referenceX, y, V - 20 - referenceX, 26);
        y += 46;
    }
    if (replacedLegend->isVisible())
    {
        // y already includes the 20-pixel gap, so moving back 16 puts this item 4 below the
        // legend, the same spacing as in the stack. It ends at y + 10, and adding 30 restores the
        // gap of 20.
        replacedLegend->setBounds(20, y - 16, U, 26);
        y += 30;
    }

    const int E = thresholdsText->getPreferredHeightForWidth(U);
    thresholdsText->setBounds(20, y, U, E);
    y += E + 20;
    dbhlTable->setBounds(20, y, U, 280);
    y += 300;
    // Reads the component's own visibility flag, so updateUIWithTestData must set it before it
    // calls resized.
    if (cleanedMarksNoteText->isVisible())
    {
        const int N = cleanedMarksNoteText->getPreferredHeightForWidth(U);
        cleanedMarksNoteText->setBounds(20, y, U, N);
        y += N + 20;
    }
    const int header = definitionsHeaderText->getPreferredHeightForWidth(U);
    definitionsHeaderText->setBounds(20, y, U, header);
    y += header + 8;
    for (size_t i = 0; i < definitionRows.size(); ++i)
    {
        // Each row gets a fifth more than its preferred height: 50 becomes 60. Rows are 12 apart,
        // and the last is followed by 8.
        const int rowHeight = (int) ((float) definitionRows[i]->getPreferredHeightForWidth(U) * 1.2f);
        definitionRows[i]->setBounds(20, y, U, rowHeight);
        y += rowHeight + (i + 1 < definitionRows.size() ? 12 : 8);
    }

    // Narrow widths put the label above the button; wider ones put them side by side. At V = 400,
    // U is 360 and B is 180: the label is 168 wide and the button runs from 200 to 380, the right
    // margin. In both branches y ends up as the top of the definitions button.
    if (V < 390)
    {
        const int L = std::max(36, learnMoreLabel.getPreferredHeightForWidth(U));
        learnMoreLabel.setBounds(20, y, U, L);
        y += L + 8;
        definitionsButton->setBounds(20, y, U, 36);
    }
    else
    {
        const int B = std::min(U / 2, 280);
        learnMoreLabel.setBounds(20, y, U - B - 12, 36);
        definitionsButton->setBounds(U - B + 20, y, B, 36);
    }
    // The offsets count from the top of the definitions button: 56 is its height of 36 plus 20,
    // and 106 is 56 plus the main button's 40 plus 10. The content ends 20 below the export
    // button, or 20 below the hint when that is visible.
    const int mainWidth = std::min(U, 200), exportWidth = std::min(U, 160);
    mainButton->setBounds(20 + (U - mainWidth) / 2, y + 56, mainWidth, 40);
    exportButton->setBounds(20 + (U - exportWidth) / 2, y + 106, exportWidth, 40);
    int contentHeight = y + 166;
    if (exportHintLabel->isVisible())
    {
        exportHintLabel->setBounds(20, y + 150, U, 14);
        contentHeight = y + 184;
    }
    // The viewport scrolls by moving content, so the current position is kept; setting it to 0, 0
    // would jump to the top whenever the column is laid out again.
    content->setBounds(content->getX(), content->getY(), V, contentHeight);
}

// ---- Results ----------------------------------------------------------------------------------

juce::String ResultsView::categoryFor(float average)
{
    // This test must come first: NaN fails all three comparisons below and would come out as
    // "severe". The limits belong to the lower category, so 20 is normal, 20.5 is mild and 60.1 is
    // severe; a negative average is normal.
    if (!std::isfinite(average))
        return {};
    return average <= 20.0f ? "normal" : average <= 40.0f ? "mild" : average <= 60.0f ? "moderate" : "severe";
}

juce::String ResultsView::getLocalizedCategoryName(const juce::String& categoryId) const
{
    const auto* c = categoryOf(categoryId);
    return c != nullptr ? text(c->nameKey) : juce::String();
}

void ResultsView::updateUIWithTestData()
{
    updateUIWithTestData(true);
}

// Expects dataPoints and the table's rows to be filled already, as the averages come from the
// points and the marks from the table. It passes the points to the chart, works out averages and
// categories, rebuilds the definition rows, shows or hides the notes, and stores the result last.
// storeLastTest is false for the demonstration.
void ResultsView::updateUIWithTestData(bool storeLastTest)
{
    std::vector<ScatterPlotComponent::DataPoint> points;
    for (const auto& p : dataPoints)
    {
        ScatterPlotComponent::DataPoint point;
        point.frequency = p.frequency;
        point.leftDb = p.leftDb;
        point.rightDb = p.rightDb;
        // A missing level is NaN, and NaN > -100 is false, so one comparison covers both a missing
        // value and anything at or below -100.
        point.hasLeft = p.leftDb > -100.0f;
        point.hasRight = p.rightDb > -100.0f;
        point.forecast = p.forecast;
        point.leftUnheard = p.leftUnheard;
        point.rightUnheard = p.rightUnheard;
        point.leftOutlier = p.leftOutlier;
        point.rightOutlier = p.rightOutlier;
        point.leftRawDb = p.leftRawDb;
        point.rightRawDb = p.rightRawDb;
        points.push_back(point);
    }
    scatterPlot->setDataPoints(points);

    // Each ear over the four frequencies, exactly; an ear without a finite value there has no
    // average, no category and stores nothing.
    double sums[2] = {0.0, 0.0};
    // Each ear is divided by the number of values it really has. In the demonstration the left ear
    // has 14, 14, 17 and 17, so 62 / 4 = 15.5, which is normal; an ear with only 30 and 50
    // averages 40, which is mild.
    int counts[2] = {0, 0};
    for (const auto& p : dataPoints)
        if (p.frequency == 500.0f || p.frequency == 1000.0f || p.frequency == 2000.0f || p.frequency == 4000.0f)
            for (const auto& [ear, value] : {std::pair{0, p.leftDbhl}, std::pair{1, p.rightDbhl}})
                if (std::isfinite(value))
                {
                    sums[ear] += value;
                    ++counts[ear];
                }
    // An ear that responded at none of the four frequencies could not be measured: its estimates
    // give no average and no category.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The count is tested before the division, so there is no division by zero. The argument of
    // isEarUnmeasured selects the ear: false is left, true is right.
    const float left = counts[0] > 0 && !dbhlTable->isEarUnmeasured(false) ? (float) (sums[0] / counts[0]) : nan;
    const float right = counts[1] > 0 && !dbhlTable->isEarUnmeasured(true) ? (float) (sums[1] / counts[1]) : nan;

    dbhlTable->setAverages(left, right);
    // Both categories must be set before updateDefinitionsRows, which chooses its rows from them.
    // They are kept as ids, not names, so that relabel can translate them later.
    leftCategory = categoryFor(left);
    rightCategory = categoryFor(right);
    dbhlTable->setClassifications(getLocalizedCategoryName(leftCategory), getLocalizedCategoryName(rightCategory));
    updateDefinitionsRows();

    // The same four conditions that cleanedMarksNote turns into sentences. A new kind of mark has
    // to be added in both places, or its sentence would stay hidden when it is the only one.
    const bool noteNeeded = dbhlTable->hasOutlierMark() || dbhlTable->hasUnheardMark()
                            || dbhlTable->isEarUnmeasured(false) || dbhlTable->isEarUnmeasured(true);
    const bool replaced = std::any_of(dataPoints.begin(), dataPoints.end(),
                                      [](const TestDataPoint& p) { return p.leftOutlier || p.rightOutlier; });
    cleanedMarksNoteText->setText(cleanedMarksNote());
    if (noteNeeded != cleanedMarksNoteShown || replaced != hasReplacedValues)
    {
        // The order matters: descriptionWithReplacedSentence reads hasReplacedValues, and resized
        // reads the visibility of the note and the legend item, so both are updated before those
        // calls.
        cleanedMarksNoteShown = noteNeeded;
        hasReplacedValues = replaced;
        cleanedMarksNoteText->setVisible(noteNeeded);
        replacedLegend->setVisible(replaced);
        descriptionText->setText(descriptionWithReplacedSentence());
        resized();
    }

    // Needs a test to store into; a view built without one only displays. An ear without an
    // average is passed as NaN.
    if (storeLastTest && test)
        test->store().rememberLastTest(testId, left, right);
    repaint();
    // Called last, so the listener sees the new categories, texts and layout.
    if (onDataUpdated)
        onDataUpdated();
}

void ResultsView::updateDefinitionsRows()
{
    // The rows are rebuilt from nothing each time, for new results as well as a new language. Each
    // is taken out of content before clear destroys it.
    for (auto& row : definitionRows)
        content->removeChildComponent(row.get());
    definitionRows.clear();
    juce::StringArray shown;
    if (leftCategory.isNotEmpty())
        shown.add(leftCategory);
    // Two ears in the same category share one row; normal on the left and severe on the right give
    // two, the left ear's first. With no category there are no rows.
    if (rightCategory.isNotEmpty() && rightCategory != leftCategory)
        shown.add(rightCategory);
    for (const auto& id : shown)
    {
        auto row = std::make_unique<StyledText>();
        row->setText(getLocalizedCategoryName(id) + "\n" + definitionOf(id));
        row->setFont(juce::Font(16.0f));
        row->setColour(primary());
        row->setLineSpacing(1.45f);
        content->addAndMakeVisible(*row);
        definitionRows.push_back(std::move(row));
    }
    // Places the new rows and moves everything below them.
    resized();
}

// Used for new results and for a language change, so the extra sentence survives relabelling.
juce::String ResultsView::descriptionWithReplacedSentence() const
{
    auto description = text("results_description_by_curve");
    if (hasReplacedValues)
        description << " " << text("results_description_replaced");
    return description;
}

juce::String ResultsView::cleanedMarksNote() const
{
    if (dbhlTable == nullptr)
        return {};
    // One sentence for each condition that holds, joined by spaces; the result is empty when there
    // is nothing to explain.
    juce::StringArray parts;
    if (dbhlTable->hasOutlierMark())
        parts.add(text("results_cleaned_marks_note_outlier"));
    if (dbhlTable->hasUnheardMark())
        parts.add(text("results_cleaned_marks_note_unheard"));
    if (dbhlTable->isEarUnmeasured(false))
        parts.add(text("results_not_measured_note_left"));
    if (dbhlTable->isEarUnmeasured(true))
        parts.add(text("results_not_measured_note_right"));
    return parts.joinIntoString(" ");
}

// ---- Dialogs ----------------------------------------------------------------------------------

void ResultsView::showDialog(const juce::String& title, const juce::String& message, int width, int height)
{
    // Any open dialog goes first, so the screen has at most one. The new one is shown in the
    // top-level component, so it is not confined to this view's area.
    activeDialog.reset();
    auto* top = getTopLevelComponent();
    activeDialog = TYCustomErrorDialog::show(top != nullptr ? top : this, title, message, {}, width, height);
    // Focus and stacking order only make sense for a dialog that was really placed in a parent, so
    // they are skipped otherwise.
    if (activeDialog != nullptr && activeDialog->getParentComponent() != nullptr)
    {
        activeDialog->toFront(true);
        activeDialog->grabKeyboardFocus();
        activeDialog->setAlwaysOnTop(true);
    }
}

void ResultsView::showError(const juce::String& message)
{
    showDialog(text("results_error_title"), message, -1, -1);
}

void ResultsView::openDefinitionsDialog()
{
    juce::StringArray blocks;
    // Lists all four categories whatever the result, unlike the rows in the column, which show
    // only those that apply.
    for (const auto& c : categories)
        blocks.add(text(c.nameKey) + "\n" + text(c.definitionKey));
    showDialog(text("results_definitions_title"), blocks.joinIntoString("\n\n"), 600, 640);
}

// ---- Onboarding and the demonstration ---------------------------------------------------------

void ResultsView::setOnboardingMode(bool onboarding)
{
    // Set before the early return because relabel reads it to choose the main button's caption.
    // With true, the button's caption and action are both replaced, so a click no longer calls
    // onReturnHome.
    onboardingMode = onboarding;
    if (!onboarding || mainButton == nullptr || mainButton->getParentComponent() == nullptr)
        return;
    setButtonText(mainButton.get(), text("results_to_personalization_button"));
    mainButton->onClick = [this] {
        if (onContinueToPersonalization)
            onContinueToPersonalization();
    };
}

void ResultsView::loadDemoData()
{
    // Components may only be changed on the message thread, so a call from another thread posts
    // itself there and returns before anything is loaded. The weak reference turns the posted call
    // into nothing if the view has gone by then.
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::WeakReference<ResultsView> weak(this);
        juce::MessageManager::callAsync([weak] {
            if (auto* view = weak.get())
                view->loadDemoData();
        });
        return;
    }
    testId = demoTestId;
    testName = "Demo Hearing Test";
    profileCsvFileName = {};
    dataPoints.clear();
    std::vector<DBHLTableComponent::FrequencyData> rows;
    // The table lists the right ear before the left, so the names here must keep that order:
    // {8000, 21, 33} means 21 on the right and 33 on the left.
    for (const auto& [hz, right, left] : demoRows)
    {
        TestDataPoint point;
        point.frequency = (float) hz;
        // The demonstration uses one number for both the plotted level and the dB HL value. The
        // raw levels stay NaN and the outlier flags false, so the replaced-value legend is hidden.
        point.leftDb = point.leftDbhl = (float) left;
        point.rightDb = point.rightDbhl = (float) right;
        dataPoints.push_back(point);
        DBHLTableComponent::FrequencyData row;
        row.frequency = (float) hz;
        row.leftDbhl = (float) left;
        row.rightDbhl = (float) right;
        row.hasLeft = row.hasRight = true;
        rows.push_back(row);
    }
    // The table is filled first, because updateUIWithTestData asks it about marks and unmeasured
    // ears.
    dbhlTable->setData(rows);
    // A demonstration is not the listener's last test: nothing goes into the state.
    updateUIWithTestData(false);
}

// ---- Theme and language -----------------------------------------------------------------------

void ResultsView::applyThemeColours()
{
    // Only hands out colours and repaints. resized calls this method, so nothing here may lead to
    // a new layout, or the two would call each other without end.
    for (auto* label : {titleLabel.get(), &learnMoreLabel})
        label->setTextColour(primary());
    subtitleLabel.setTextColour(primary().withAlpha((juce::uint8) 0xCC));
    for (auto* styled :
         {descriptionText.get(), thresholdsText.get(), cleanedMarksNoteText.get(), definitionsHeaderText.get()})
        styled->setColour(primary());
    for (auto& row : definitionRows)
        row->setColour(primary());
    // The alpha is out of 255: 0xD9 is 217, about 85 percent. The subtitle's 0xCC above is 204, or
    // 80 percent.
    exportHintLabel->setColour(juce::Label::textColourId, primary().withAlpha((juce::uint8) 0xD9));
    scatterPlot->refreshThemeColours();
    dbhlTable->refreshThemeColours();
    for (auto* legend : {leftEarLegend.get(), rightEarLegend.get(), referenceLegend.get(), replacedLegend.get()})
        legend->repaint();
}

void ResultsView::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void ResultsView::localeChanged()
{
    LocaleRefresh::postOnce(*this, &ResultsView::relabelPending, [](ResultsView& view) { view.relabel(); });
}

void ResultsView::relabel()
{
    // Skips an element that does not exist or is not in the component tree, so each line below can
    // name its element without checking it.
    const auto set = [](auto* element, auto&& apply) {
        if (element != nullptr && element->getParentComponent() != nullptr)
            apply(*element);
    };
    set(titleLabel.get(), [](LabelComponent& l) { l.setText(text("results_title")); });
    set(&subtitleLabel, [](LabelComponent& l) { l.setText(text("results_subtitle")); });
    set(descriptionText.get(), [this](StyledText& t) { t.setText(descriptionWithReplacedSentence()); });
    set(thresholdsText.get(), [](StyledText& t) { t.setText(text("results_thresholds_explanation")); });
    set(cleanedMarksNoteText.get(), [this](StyledText& t) { t.setText(cleanedMarksNote()); });
    set(definitionsButton.get(), [](HorizontalButton& b) { setButtonText(&b, text("results_definitions_button")); });
    set(mainButton.get(), [this](HorizontalButton& b) {
        setButtonText(&b, text(onboardingMode ? "results_to_personalization_button" : "results_return_home_button"));
    });
    set(exportButton.get(), [](HorizontalButton& b) { setButtonText(&b, text("results_panel_to_onyr_button")); });
    set(exportHintLabel.get(),
        [](juce::Label& l) { l.setText(text("results_panel_export_hint"), juce::dontSendNotification); });
    set(&learnMoreLabel, [](LabelComponent& l) { l.setText(text("results_learn_more_label")); });
    const std::pair<LegendItem*, const char*> legends[] = {{leftEarLegend.get(), "results_left_ear_legend"},
                                                           {rightEarLegend.get(), "results_right_ear_legend"},
                                                           {referenceLegend.get(), "results_reference_legend"},
                                                           {replacedLegend.get(), "results_replaced_legend"}};
    // The lambda copies key under its own name because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [legend, key] : legends)
        set(legend, [key = key](LegendItem& item) { item.setLabel(text(key)); });
    set(definitionsHeaderText.get(), [](StyledText& t) { t.setText(text("results_definitions_header")); });
    // Before any results arrive both categories are empty and the table has no names to translate.
    // Afterwards the stored ids are enough; the averages need not be worked out again.
    if (dbhlTable != nullptr && (leftCategory.isNotEmpty() || rightCategory.isNotEmpty()))
        dbhlTable->setClassifications(getLocalizedCategoryName(leftCategory), getLocalizedCategoryName(rightCategory));
    updateDefinitionsRows();
    resized(); // the legend items take the width of their new labels
    applyThemeColours();
    repaint();
}

// ---- Demonstration targets --------------------------------------------------------------------

void ResultsView::registerDemoTargets(TargetRegistry& registry)
{
    namespace Results = OnboardingDemoTargetIds::Tessaly::Results;
    // The registrations take plain pointers to components that the constructor makes once and that
    // live as long as this view. The main button has a single target for both of its roles, since
    // setOnboardingMode changes the same button instead of making another.
    OnboardingDemoRegistration::registerPanel(
        registry, Results::view, this,
        "Tessaly results view for reviewing hearing-test output, charts, and next-step actions.");
    OnboardingDemoRegistration::registerSemantic(registry, Results::scatterPlot, scatterPlot.get(),
                                                 "Scatter plot showing Tessaly hearing-test results.");
    OnboardingDemoRegistration::registerSemantic(registry, Results::dbhlTable, dbhlTable.get(),
                                                 "Table of Tessaly hearing-test results.");
    TYDialogCard::registerClickTargets(
        registry, *this,
        {{&Results::returnHomeBtn, mainButton.get(),
          "Return home or continue to personalization from the Tessaly results view."},
         {&Results::exportOnyrBtn, exportButton.get(), "Export Tessaly results to ONYR from the results view."}});
}
