#pragma once
// The inbox's two tabs: a pill of text segments, one selected. Stand-in with the interface of the
// shared segmented pill selector, until that selector is in the tree.

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InboxTabs : public juce::Component, public juce::SettableTooltipClient, public Theme::ThemeRefreshable
{
public:
    InboxTabs();

    /** Called with the new index after a click changed the selection. */
    std::function<void(int)> onSelectionChanged;

    void setSegments(const juce::StringArray& labels);
    /** Selects without calling onSelectionChanged; an index past the end selects the last. */
    void setSelectedIndex(int index);
    void setFontHeight(float height);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    juce::Array<juce::Rectangle<float>> segmentRects() const;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void refreshThemeColours() override { repaint(); }

private:
    juce::StringArray segmentLabels;
    int selectedIndex = 0;
    float fontHeight = 13.0f;
    int horizontalPadding = 14;
};
