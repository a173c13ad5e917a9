#pragma once
// The results screen's table of hearing levels (dB HL): each ear's threshold at 500, 1000, 2000
// and 4000 Hz, each ear's average and its classification. A value replaced as an outlier is
// marked "*" with the level responded at in brackets; an estimated value of a tone never heard is
// marked "†". Rows find their entry by frequency, within 1 Hz; the first matching entry wins.
//
// An ear that responded at none of the four frequencies (every value it has there is an estimate of
// a tone never heard, none a replaced response) could not be measured: its value cells read
// "No response", its average "-" and its classification "Not measurable", whatever average
// or classification it is given; no dagger is counted for it.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

class DBHLTableComponent : public TYRoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** One measured frequency. */
    struct FrequencyData
    {
        float frequency = 0.0f;
        float leftDbhl = 0.0f;
        float rightDbhl = 0.0f;
        bool hasLeft = false;
        bool hasRight = false;
        bool leftUnheard = false; // no response at this tone; the value is estimated
        bool rightUnheard = false;
        bool leftOutlier = false; // the response was replaced by an estimate
        bool rightOutlier = false;
        float leftRawDb = std::numeric_limits<float>::quiet_NaN(); // the level responded at
        float rightRawDb = std::numeric_limits<float>::quiet_NaN();
    };

    /** The row frequencies, in their order. */
    static constexpr std::array<float, 4> rowFrequencies{500.0f, 1000.0f, 2000.0f, 4000.0f};

    DBHLTableComponent();
    ~DBHLTableComponent() override;

    /** Copies the entries (any order) and rewrites the value cells. */
    void setData(const std::vector<FrequencyData>& data);
    const std::vector<FrequencyData>& getData() const noexcept { return entries; }
    void updateDisplay();

    /** One value cell: "-" without a value; otherwise the value rounded half to even, " dBHL",
        the mark, and " (second)" rounded likewise when the second value is finite. */
    juce::String formatDBHLValue(float value, bool hasValue, const juce::String& mark, float secondValue) const;
    void setAverages(float left, float right);
    /** Empty texts show "-". */
    void setClassifications(const juce::String& left, const juce::String& right);
    /** Some row entry shows a dagger: a present, unheard, not replaced value of an ear that could
        be measured. */
    bool hasUnheardMark() const;
    /** The ear has a value at some of the four frequencies, and each is unheard and not replaced. */
    bool isEarUnmeasured(bool rightEar) const;
    /** Some row entry shows an asterisk: a present, replaced value of either ear. */
    bool hasOutlierMark() const;
    /** The first entry within 1 Hz of the frequency, or null. */
    const FrequencyData* entryFor(float rowFrequency) const;

    /** The texts of the cells, row by row: title, header, the four data rows, average, class. */
    juce::String getCellText(int row, int column) const;
    /** The y of every separator line, from the top (empty when the table is narrower than 31). */
    std::vector<int> separatorLines() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    struct TableRow
    {
        LabelComponent frequency, left, right;
    };

    void applyThemeColours();
    void relabel();
    void setAverageCells();
    void setClassificationCells();
    /** Every row's height from the top, as resized gives them. */
    std::array<int, 8> rowHeights() const;
    std::vector<LabelComponent*> allCells();

    std::vector<FrequencyData> entries;
    LabelComponent headerFrequency, headerLeft, headerRight;
    std::vector<std::unique_ptr<TableRow>> rows;
    LabelComponent averageTitle, averageLeft, averageRight;
    LabelComponent classTitle, classLeft, classRight;
    float leftAverage = std::numeric_limits<float>::quiet_NaN();
    float rightAverage = std::numeric_limits<float>::quiet_NaN();
    juce::String leftClassification, rightClassification;
    LabelComponent titleLabel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DBHLTableComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DBHLTableComponent)
};
