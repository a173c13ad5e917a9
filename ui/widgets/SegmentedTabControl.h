#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A row of equal-width tabs in one dark rounded frame with a purple-to-pink rim. The selected tab
    is a pink gradient plate with a soft gloss and a short gradient underline; the others are faint
    plates separated by thin dividers; every tab shows its name in bold, centred. A click on
    another tab selects it and calls onTabChanged. The owner gives the names, already localised.
    The frame fill and the text and divider colours are taken once, at construction; the rim and
    plate gradients follow the theme at every paint. */
class SegmentedTabControl : public juce::Component
{
public:
    SegmentedTabControl();
    ~SegmentedTabControl() override;

    /** The new selected index after a click, or after setSelectedIndex changed it. */
    std::function<void(int)> onTabChanged;

    /** Takes the names (the selection is limited to the new range, without a callback). */
    void setTabs(const juce::StringArray& names);
    /** Selects an existing tab other than the current one, and calls back; otherwise nothing. */
    void setSelectedIndex(int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    const juce::StringArray& getTabNames() const noexcept { return tabNames; }
    const std::vector<juce::Rectangle<int>>& getTabBounds() const noexcept { return tabBounds; }

    /** One rectangle per tab, W / n wide each, the remainder added to the last. */
    void updateTabBounds();

    // Look, set by the owner.
    juce::Colour backgroundColour;
    juce::Colour textColour;
    juce::Colour selectedTextColour;
    juce::Colour dividerColour;
    float cornerRadius = 6.0f;
    float fontHeight = 10.0f;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::StringArray tabNames;
    int selectedIndex = 0;
    std::vector<juce::Rectangle<int>> tabBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SegmentedTabControl)
};
