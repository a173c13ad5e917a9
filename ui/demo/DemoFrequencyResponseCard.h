#pragma once
// A small rounded card that plots a left and a right frequency response in dB over an evenly
// logarithmic frequency axis (20 Hz to 20 kHz, a decade as wide as the next): each a stroked line
// over a gradient-filled area, drawn over a GridComponent child. The vertical range follows the
// data (see setResponseData).
//
// Two looks: the plain card with a localised title above the plot, and the embedded card (chat
// messages, home cards, module pages) with a status dot, title and status text in a header row,
// a one-line footer of up to three key/value pairs and tighter plot margins.
//
// Threads: the message thread; a language change from another thread is posted to it.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/GridComponent.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <memory>
#include <utility>
#include <vector>

class DemoFrequencyResponseCard : public RoundedPanelBase, public LocaleListener, public Theme::ThemeRefreshable
{
public:
    using SummaryItems = std::vector<std::pair<juce::String, juce::String>>;

    static constexpr float minFrequency = 20.0f;
    static constexpr float maxFrequency = 20000.0f;
    /** The bottom of the range moves up once the data's low end lies this far above it. */
    static constexpr float bottomFollowDb = 4.0f;

    DemoFrequencyResponseCard();
    ~DemoFrequencyResponseCard() override;

    /** Stores the curves (an empty right vector becomes a copy of the left), adapts the range and
        repaints. Values that are not finite are not drawn and do not move the range. */
    void setResponseData(const std::vector<float>& frequencies, const std::vector<float>& left,
                         const std::vector<float>& right);
    /** Header title (empty: the localised title), status text and footer items of the embedded look. */
    void setEmbeddedSummary(const juce::String& title, const juce::String& status, const SummaryItems& items);
    /** Switching on sets the tighter plot margins and lays the card out again; there is no way back. */
    void setEmbeddedMode(bool embedded);
    void setShowLeft(bool show);
    void setShowRight(bool show);

    bool isEmbedded() const noexcept { return embedded; }
    GridComponent& getGrid() noexcept { return *grid; }
    const std::vector<float>& getLeftValues() const noexcept { return leftValues; }
    const std::vector<float>& getRightValues() const noexcept { return rightValues; }
    const std::vector<float>& getFrequencies() const noexcept { return frequencies; }
    const juce::String& getSummaryTitle() const noexcept { return summaryTitle; }
    const juce::String& getSummaryStatus() const noexcept { return summaryStatus; }
    const SummaryItems& getSummaryItems() const noexcept { return summaryItems; }

    /** The footer line: the first three items with key and value both set, "key: value" joined by
        three spaces; the localised title when there is none. */
    juce::String footerText() const;
    /** The header dot: green for a ready or loaded status, the accent colour otherwise. */
    juce::Colour statusDotColour() const;
    /** A channel's line through the drawable points, in grid coordinates (empty when none). */
    juce::Path curveFor(const std::vector<float>& values) const;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void localeChanged() override;
    void refreshThemeColours() override;

private:
    struct Curve
    {
        juce::Path line, area;
        bool empty = true;
        float lastX = 0.0f;
    };

    void relabel();
    Curve buildCurve(const std::vector<float>& values) const;
    /** The grid's axis-lock and parameter-lock buttons are not offered on this card. */
    void hideGridLocks();
    void adaptRange();

    std::unique_ptr<GridComponent> grid;
    std::vector<float> frequencies, leftValues, rightValues;
    bool showLeft = true, showRight = true;
    bool embedded = false;
    bool rangeAdapted = false;
    juce::String summaryTitle, summaryStatus;
    SummaryItems summaryItems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DemoFrequencyResponseCard)
};
