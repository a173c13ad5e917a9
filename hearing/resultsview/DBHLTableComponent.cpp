/*
 * Fills and lays out a table with one column per ear: four fixed test tones, then an average and a
 * classification. setData, setAverages and setClassifications each store what they are given and
 * rewrite cells from the stored state, so they may be called in any order. Whether an ear was
 * measured at all is worked out from the entries, so new entries also rewrite the average and
 * classification cells. The texts in turn drive the geometry, which is why those three setters end
 * in resized and a repaint. separatorLines reads the same rowHeights as resized, and a language
 * change reruns the whole chain on the message thread.
 */
#include "hearing/resultsview/DBHLTableComponent.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Looks the key up at each call, so rewriting a cell after a language change picks up the new
// words.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** Round half to even, as a whole number. */
juce::String whole(float value)
{
    // Under the default rounding mode 22.5 gives 22 and 23.5 gives 24. Going through an integer
    // also turns -0.4 into "0" rather than "-0".
    return juce::String((juce::int64) std::nearbyint((double) value));
}

constexpr int margin = 15;
/** The title's and the seven other rows' heights when there is room. */
constexpr int titleHeight = 35, rowHeight = 30, fullHeight = titleHeight + 7 * rowHeight;
/** What a short table gives up first, so that its last row (the classification) still shows: the
    margins above and below down to this, then the title's height down to the next. */
constexpr int shortMargin = 4, shortTitleHeight = 20;

/** The margin above the title and below the last row at a table height. */
int verticalMargin(int height)
{
    // With fullHeight at 245, a table 275 high gets 15, one of 265 gets 10, and from 253 down it
    // stays at 4. The lower limit also covers the negative difference of a table shorter than 245.
    return juce::jlimit(shortMargin, margin, (height - fullHeight) / 2);
}
} // namespace

DBHLTableComponent::DBHLTableComponent()
{
    cornerRadius = 20.0f;
    borderThickness = 1.0f;
    // The rows must exist before allCells, relabel and getCellText use them, and their number must
    // match rowFrequencies, since updateDisplay indexes both with the same i. Each row sits behind
    // a pointer because JUCE components cannot be copied or moved into a vector.
    for (int i = 0; i < 4; ++i)
    {
        rows.push_back(std::make_unique<TableRow>());
    }
    for (auto* cell : allCells())
    {
        cell->setJustification(juce::Justification::centred);
        cell->setUnderline(false);
        cell->setFont(juce::Font(16.0f));
        // The parent does not take ownership here; the cells are members or belong to rows.
        addAndMakeVisible(cell);
    }
    // Has to follow the loop above, which sets the plain font on these four as well.
    for (auto* bold : {&titleLabel, &headerFrequency, &headerLeft, &headerRight})
        bold->setFont(juce::Font(16.0f, juce::Font::bold));
    // The table still has no size here, so the layout this triggers works with zero widths and
    // heights; the real one comes with the first setBounds.
    relabel();
    applyThemeColours();
    LocaleManager::getInstance().addLocaleListener(this);
}

DBHLTableComponent::~DBHLTableComponent()
{
    // Without this the manager would keep a pointer to a destroyed table and call it at the next
    // language change.
    LocaleManager::getInstance().removeLocaleListener(this);
}

// The one list behind fonts, visibility and text colour: a new cell has to be added here to get
// any of them.
std::vector<LabelComponent*> DBHLTableComponent::allCells()
{
    std::vector<LabelComponent*> cells{&titleLabel, &headerFrequency, &headerLeft, &headerRight};
    for (auto& row : rows)
        cells.insert(cells.end(), {&row->frequency, &row->left, &row->right});
    cells.insert(cells.end(), {&averageTitle, &averageLeft, &averageRight, &classTitle, &classLeft, &classRight});
    return cells;
}

// ---- Data -------------------------------------------------------------------------------------

void DBHLTableComponent::setData(const std::vector<FrequencyData>& data)
{
    entries = data;
    updateDisplay();
}

// The limit is inclusive, so an entry at 501 Hz serves the 500 Hz row and one at 501.5 does not.
// The pointer leads into entries and is stale after the next setData.
const DBHLTableComponent::FrequencyData* DBHLTableComponent::entryFor(float rowFrequency) const
{
    for (const auto& entry : entries)
        if (std::abs(entry.frequency - rowFrequency) <= 1.0f)
            return &entry;
    return nullptr;
}

// With 22, the mark "*" and a second value of 52, the cell reads 22, the unit suffix, then "*
// (52)". A NaN second value leaves the brackets out.
juce::String DBHLTableComponent::formatDBHLValue(float value, bool hasValue, const juce::String& mark,
                                                 float secondValue) const
{
    if (!hasValue)
        return text("dbhl_table_no_data");
    auto cell = whole(value) + text("dbhl_table_unit_suffix") + mark;
    if (std::isfinite(secondValue))
        cell << " (" << whole(secondValue) << ")";
    return cell;
}

void DBHLTableComponent::updateDisplay()
{
    // Worked out once for both ears, as the answer depends on all four rows and not on the one
    // being written.
    const bool leftUnmeasured = isEarUnmeasured(false);
    const bool rightUnmeasured = isEarUnmeasured(true);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = *rows[i];
        const auto* entry = entryFor(rowFrequencies[i]);
        if (entry == nullptr)
        {
            row.left.setText(text("dbhl_table_no_data"));
            row.right.setText(text("dbhl_table_no_data"));
            continue;
        }
        // A replaced value takes the asterisk even when it is also flagged unheard. The raw level
        // is passed on just for a replaced value, because any finite number would be printed in
        // brackets.
        const auto cell = [this](float value, bool has, bool outlier, bool unheard, float raw) {
            const auto nan = std::numeric_limits<float>::quiet_NaN();
            return formatDBHLValue(value, has,
                                   outlier   ? "*"
                                   : unheard ? juce::String(juce::CharPointer_UTF8("\xe2\x80\xa0"))
                                             : "",
                                   outlier ? raw : nan);
        };
        // The "no response" text needs a value to be present: a tone without one still shows the
        // no-data text, even for an ear that could not be measured.
        row.left.setText(leftUnmeasured && entry->hasLeft ? text("dbhl_table_no_response")
                                                          : cell(entry->leftDbhl, entry->hasLeft, entry->leftOutlier,
                                                                 entry->leftUnheard, entry->leftRawDb));
        row.right.setText(
            rightUnmeasured && entry->hasRight
                ? text("dbhl_table_no_response")
                : cell(entry->rightDbhl, entry->hasRight, entry->rightOutlier, entry->rightUnheard, entry->rightRawDb));
    }
    // These two also depend on isEarUnmeasured, so they would be out of date after new entries if
    // only the value cells were rewritten.
    setAverageCells();
    setClassificationCells();
    resized(); // the columns follow the texts
    repaint();
}

// One heard or replaced value settles it as measured. Estimates at 500 and 1000 Hz with nothing at
// 2000 and 4000 give true; an ear without any value gives false, so it reads as missing data and
// not as unmeasurable.
bool DBHLTableComponent::isEarUnmeasured(bool rightEar) const
{
    bool anyValue = false;
    for (const float f : rowFrequencies)
        if (const auto* e = entryFor(f))
        {
            const bool has = rightEar ? e->hasRight : e->hasLeft;
            if (!has)
                continue;
            anyValue = true;
            if (!(rightEar ? e->rightUnheard : e->leftUnheard) || (rightEar ? e->rightOutlier : e->leftOutlier))
                return false;
        }
    return anyValue;
}

// An unmeasured ear hides its average without discarding it: the stored number shows again once
// setData brings a response for that ear.
void DBHLTableComponent::setAverageCells()
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    averageLeft.setText(formatDBHLValue(leftAverage, std::isfinite(leftAverage) && !isEarUnmeasured(false), {}, nan));
    averageRight.setText(formatDBHLValue(rightAverage, std::isfinite(rightAverage) && !isEarUnmeasured(true), {}, nan));
}

void DBHLTableComponent::setAverages(float left, float right)
{
    leftAverage = left;
    rightAverage = right;
    setAverageCells();
    resized();
    repaint();
}

void DBHLTableComponent::setClassificationCells()
{
    // The unmeasured test comes first, so it overrides a classification that was given; the stored
    // text stays as it is.
    const auto shown = [](const juce::String& classification, bool unmeasured) {
        return unmeasured                    ? text("dbhl_table_not_measured")
               : classification.isNotEmpty() ? classification
                                             : text("dbhl_table_no_data");
    };
    classLeft.setText(shown(leftClassification, isEarUnmeasured(false)));
    classRight.setText(shown(rightClassification, isEarUnmeasured(true)));
}

void DBHLTableComponent::setClassifications(const juce::String& left, const juce::String& right)
{
    leftClassification = left;
    rightClassification = right;
    setClassificationCells();
    // A long rating can need more room than a third of the width, so the columns are shared out
    // again.
    resized();
    repaint();
}

// Follows the choice made in updateDisplay: a replaced value shows the asterisk instead, and an
// unmeasured ear shows words without a mark.
bool DBHLTableComponent::hasUnheardMark() const
{
    for (const auto& e : entries)
        for (const float f : rowFrequencies)
            if (std::abs(e.frequency - f) <= 1.0f
                && ((e.hasLeft && e.leftUnheard && !e.leftOutlier && !isEarUnmeasured(false))
                    || (e.hasRight && e.rightUnheard && !e.rightOutlier && !isEarUnmeasured(true))))
                return true;
    return false;
}

// Needs no check for an unmeasured ear, since a replaced value in a row's entry already makes
// isEarUnmeasured return false.
bool DBHLTableComponent::hasOutlierMark() const
{
    for (const auto& e : entries)
        for (const float f : rowFrequencies)
            if (std::abs(e.frequency - f) <= 1.0f && ((e.hasLeft && e.leftOutlier) || (e.hasRight && e.rightOutlier)))
                return true;
    return false;
}

juce::String DBHLTableComponent::getCellText(int row, int column) const
{
    // Building the grid reads rows[0] to rows[3], so all four must exist. The title spans the
    // table and counts as column 0 only; its other two columns return an empty text, as does any
    // index out of range.
    const LabelComponent* const grid[8][3] = {{&titleLabel, nullptr, nullptr},
                                              {&headerFrequency, &headerLeft, &headerRight},
                                              {&rows[0]->frequency, &rows[0]->left, &rows[0]->right},
                                              {&rows[1]->frequency, &rows[1]->left, &rows[1]->right},
                                              {&rows[2]->frequency, &rows[2]->left, &rows[2]->right},
                                              {&rows[3]->frequency, &rows[3]->left, &rows[3]->right},
                                              {&averageTitle, &averageLeft, &averageRight},
                                              {&classTitle, &classLeft, &classRight}};
    if (row < 0 || row >= 8 || column < 0 || column >= 3 || grid[row][column] == nullptr)
        return {};
    return grid[row][column]->getText();
}

// ---- Layout and painting ----------------------------------------------------------------------

std::array<int, 8> DBHLTableComponent::rowHeights() const
{
    // Room is handed out from the top. At height 245 the margins take 8, leaving 237, so the title
    // gives up 8 and becomes 27 while the other rows keep 30. At 238 the title reaches 20; below
    // that the bottom rows lose out first: at 200 the average row gets 22 and the classification
    // 0.
    int left = std::max(0, getHeight() - 2 * verticalMargin(getHeight()));
    std::array<int, 8> heights{};
    const int shortfall = std::max(0, fullHeight - left);
    for (size_t i = 0; i < heights.size(); ++i)
    {
        const int wanted = i == 0 ? std::max(shortTitleHeight, titleHeight - shortfall) : rowHeight;
        heights[i] = std::min(wanted, left);
        left -= heights[i];
    }
    return heights;
}

void DBHLTableComponent::resized()
{
    const int W = std::max(0, getWidth() - 2 * margin);
    const auto heights = rowHeights();
    int y = verticalMargin(getHeight());
    titleLabel.setBounds(margin, y, W, heights[0]);
    y += heights[0];
    // Three even columns; where a third would set an ear's text smaller than the others (a long
    // rating), the frequency column gives the ears' columns the room that text needs, keeping what
    // its own texts need.
    std::vector<const LabelComponent*> frequencies{&headerFrequency, &averageTitle, &classTitle};
    std::vector<const LabelComponent*> ears{&headerLeft,   &headerRight, &averageLeft,
                                            &averageRight, &classLeft,   &classRight};
    for (const auto& row : rows)
    {
        frequencies.push_back(&row->frequency);
        ears.insert(ears.end(), {&row->left, &row->right});
    }
    // The widest text in its own font, rounded up, plus the label's side borders, so that a column
    // of this width holds each text in full.
    const auto needs = [](const std::vector<const LabelComponent*>& cells) {
        int widest = 0;
        for (const auto* cell : cells)
            widest = std::max(widest, (int) std::ceil(cell->getFont().getStringWidthFloat(cell->getText()))
                                          + cell->getLabel().getBorderSize().getLeftAndRight());
        return widest;
    };
    int first = W / 3;
    // For W = 510 a third is 170. If an ear needs 200, the frequency column drops to 110, or stops
    // at 120 if its own texts need that, leaving each ear 195. The inner min keeps the lower limit
    // from exceeding the upper one, which std::clamp requires.
    if (const int ear = needs(ears); ear > (W - first) / 2)
        first = std::clamp(W - 2 * ear, std::min(first, needs(frequencies)), first);
    // Each call moves y down by its row, so the calls below must run from top to bottom. The last
    // column takes the odd pixel: W = 511 gives 170, 170 and 171.
    const auto place = [&](LabelComponent& a, LabelComponent& b, LabelComponent& c, int h) {
        const int second = std::min((W - first) / 2, W - first);
        a.setBounds(margin, y, first, h);
        b.setBounds(margin + first, y, second, h);
        c.setBounds(margin + first + second, y, W - first - second, h);
        y += h;
    };
    place(headerFrequency, headerLeft, headerRight, heights[1]);
    for (size_t i = 0; i < rows.size(); ++i)
        place(rows[i]->frequency, rows[i]->left, rows[i]->right, heights[2 + i]);
    place(averageTitle, averageLeft, averageRight, heights[6]);
    place(classTitle, classLeft, classRight, heights[7]);
}

// At height 275 the lines fall at 80, 110, 140, 170, 200 and 202: one under the header, one under
// each of the first three data rows, then the double line.
std::vector<int> DBHLTableComponent::separatorLines() const
{
    if (getWidth() - 2 * margin < 1)
        return {};
    const auto heights = rowHeights();
    std::vector<int> lines;
    int y = verticalMargin(getHeight()) + heights[0] + heights[1];
    lines.push_back(y);
    for (int i = 0; i < 3; ++i)
    {
        y += heights[(size_t) (2 + i)];
        lines.push_back(y);
    }
    // The double line under the last data row keeps its place below the third row's line.
    lines.push_back(y + 30);
    lines.push_back(y + 32);
    return lines;
}

void DBHLTableComponent::paint(juce::Graphics& g)
{
    // The base paints first, so the separators lie on top of what it draws; the cells, being child
    // components, are painted after both.
    TYRoundedPanelBase::paint(g);
    g.setColour(TemplateConstantsV2::TYDataViz::TABLE_SEPARATOR);
    const int W = getWidth() - 2 * margin;
    for (const int y : separatorLines())
        g.fillRect(margin, y, W, 1);
}

// ---- Theme and language -----------------------------------------------------------------------

void DBHLTableComponent::applyThemeColours()
{
    for (auto* cell : allCells())
        cell->setTextColour(TemplateConstantsV2::Text::PRIMARY);
}

void DBHLTableComponent::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void DBHLTableComponent::relabel()
{
    titleLabel.setText(text("dbhl_table_title"));
    headerFrequency.setText(text("dbhl_table_header_frequency"));
    headerLeft.setText(text("dbhl_table_header_left_ear"));
    headerRight.setText(text("dbhl_table_header_right_ear"));
    averageTitle.setText(text("dbhl_table_row_average"));
    classTitle.setText(text("dbhl_table_row_classification"));
    // The row frequencies are whole numbers, so the cast loses nothing.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->frequency.setText(LocaleForms::withUnit((juce::int64) rowFrequencies[i], LocaleForms::Unit::hertz));
    updateDisplay();
    setAverageCells();
    // The stored classifications are finished texts: they are shown as they were given and not
    // translated here.
    setClassificationCells();
    resized();
    repaint();
}

void DBHLTableComponent::localeChanged()
{
    // The call runs later, when the table may be gone or taken out of its parent. The weak
    // reference covers the first case; in the second the table keeps its old texts.
    juce::WeakReference<DBHLTableComponent> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* table = weak.get(); table != nullptr && table->getParentComponent() != nullptr)
            table->relabel();
    });
}
