#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The pill-shaped strip of tabs at the top of the sign-in dialog. A click on another tab selects
    it and calls onTabChanged; the owner may also set the selection directly (without a call). Tabs
    may carry a small icon after their label. Colours are read at every paint. Message thread. */
class AuthModeTabStrip : public juce::Component
{
public:
    AuthModeTabStrip() = default;
    ~AuthModeTabStrip() override = default;

    /** Called with the new index after a click changed the selection. */
    std::function<void(int)> onTabChanged;

    /** Replaces the labels (one tab each) and repaints; selection and hover stay. */
    void setTabs(const juce::StringArray& labels);
    const juce::StringArray& getTabs() const noexcept { return labels; }

    /** The icon of one tab from SVG text (no icon when it does not parse). */
    void setTabIcon(int index, const juce::String& svg);
    bool hasIcon(int index) const noexcept { return index >= 0 && index < icons.size() && icons[index] != nullptr; }

    /** Written by the owner, who repaints; never calls onTabChanged. */
    int selectedIndex = 0;
    int getHoveredIndex() const noexcept { return hoveredIndex; }

    /** The tab under x (between its edges, limited to the tabs), or -1 without tabs or width. */
    int tabAt(int x) const;

    /** The tabs' left edges and the strip's right edge (labels + 1 values). The tabs share the
        width equally while every label keeps clear of its pill's rounded ends so; otherwise each
        takes what its label needs and an equal part of the rest, or, on a strip narrower than
        all of them need, its need's share of the strip. */
    std::vector<float> tabEdges() const;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    juce::StringArray labels;
    juce::OwnedArray<juce::Drawable> icons;
    int hoveredIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AuthModeTabStrip)
};
