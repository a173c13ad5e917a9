#pragma once

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A one-line selector drawn as a pill divided into text segments, one of them selected (pink).
    The segments fill the width: labels that fit share the spare width equally, labels that do
    not fit shrink in proportion. A click selects a segment and tells the owner; hovering
    highlights one. Colours are read at paint time. */
class SegmentedPillControl : public juce::Component, public juce::SettableTooltipClient, public Theme::ThemeRefreshable
{
public:
    SegmentedPillControl();
    ~SegmentedPillControl() override;

    /** The new index after a click changed the selection. */
    std::function<void(int)> onSelectionChanged;

    /** Replaces the labels; the selection is kept within them (0 when there are none). */
    void setSegments(const juce::StringArray& labels);

    /** Selects an index (beyond the last: the last) without calling onSelectionChanged. */
    void setSelectedIndex(int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }

    void setFontHeight(float height);
    void setHorizontalPadding(int padding);

    /** One rectangle per label, left to right, filling the control. */
    juce::Array<juce::Rectangle<float>> segmentRects() const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    int segmentAt(juce::Point<float> point) const;
    juce::Font labelFont() const;

    juce::StringArray segmentLabels;
    int selectedIndex = 0;
    int hoveredIndex = -1;
    float fontHeight = 13.0f;
    int horizontalPadding = 14;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SegmentedPillControl)
};
