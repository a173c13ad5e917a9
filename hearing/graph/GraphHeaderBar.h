#pragma once
// The strip across the top of the filter graph: view pills (target, filter, test), L and R
// channel toggles, a caption with the profile names, and a reserved square for the grid's y-axis
// lock button. In automatic layout it stacks the caption below the row when the panel is too
// narrow for one row.

#include "ui/dialogs/SegmentedPillControl.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GraphHeaderBar : public juce::Component, public Theme::ThemeRefreshable
{
public:
    enum LayoutMode
    {
        automatic = 0,
        full = 1,    // one row
        stacked = 2, // caption below the row
        hidden = 3
    };

    GraphHeaderBar();
    ~GraphHeaderBar() override;

    std::function<void(int)> onViewChanged;
    std::function<void(bool left, bool right)> onChannelsChanged;

    // Settings; the owner lays the bar out after changing them.
    int layoutMode = automatic;
    bool largePills = false;
    bool showViewPills = true;
    bool showChannelToggles = true;
    bool showCaption = false;
    bool reserveLockSlot = true;
    int selectedView = 0;

    /** The square reserved for the lock button, filled by resized (empty when none). */
    juce::Rectangle<int> lockSlotBounds;

    SegmentedPillControl viewPills;
    HorizontalButton leftToggle{"L"};
    HorizontalButton rightToggle{"R"};
    ScrollingNameLabel captionLabel;

    void setViewLabels(const juce::StringArray& labels);
    const juce::StringArray& getViewLabels() const noexcept { return labels; }
    void setCaptionText(const juce::String& text);
    bool hasCaption() const { return showCaption && captionLabel.getText().isNotEmpty(); }

    /** Automatic mode stacks below this width. */
    int fullLayoutMinimumWidth() const;
    /** The mode automatic resolves to at a panel width. */
    int resolvedMode(int width) const;
    /** The bar's height for a panel width. */
    int preferredHeight(int width) const;
    /** Width of the pills for their labels, text height and padding. */
    static int pillsWidth(const juce::StringArray& labels, float fontHeight, int padding);

    float pillFontHeight() const noexcept { return largePills ? 14.0f : 13.0f; }
    int pillPadding() const noexcept { return largePills ? 16 : 14; }

    void resized() override;
    void refreshThemeColours() override;

private:
    juce::StringArray labels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphHeaderBar)
};
