#pragma once
// The in-plot chrome of the filter graph: a view chip inside the plot, an optional gear and the
// settings popover it opens (view pills, L and R toggles, the grid's lock button, the caption).
// Owned by the panel, created by FilterGraphPanel::ensureInPlotChrome.

#include "hearing/graph/FilterGraphPanel.h"
#include "ui/dialogs/SegmentedPillControl.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ScrollingNameLabel.h"

struct FilterGraphPanel::Chrome
{
    /** An opaque card: the curves beneath must not show through its controls. */
    class Popover : public GraphCard
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    Chrome();

    void refreshThemeColours();

    HorizontalButton chip{""};
    ToggleIconButtonComponent gear;
    Popover popover;
    ToggleIconButtonComponent close;
    SegmentedPillControl pills;
    HorizontalButton left{"L"};
    HorizontalButton right{"R"};
    ScrollingNameLabel caption;

    static constexpr float pillFontHeight = 12.0f;
    static constexpr int pillPadding = 10;
};
