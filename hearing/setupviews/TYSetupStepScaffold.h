#pragma once
// The frame of the full-panel setup steps (profile form, audio checklist, sound check): a
// vertically scrolling viewport over a content component that holds every control of the step,
// an optional header (title and subtitle) at the top of the content, and paddings chosen by the
// compact mode of the hosting editor. The step places its rows in layoutScaffoldContent and
// paints beneath them in paintScaffoldContent.

#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TYSetupStepScaffold : public juce::Component, public Theme::ThemeRefreshable
{
public:
    /** The step's canvas inside the viewport; its paint is the step's paintScaffoldContent. */
    class ContentComponent : public juce::Component
    {
    public:
        explicit ContentComponent(TYSetupStepScaffold& scaffold) : owner(&scaffold) {}
        void paint(juce::Graphics& g) override { owner->paintScaffoldContent(g); }

        TYSetupStepScaffold* owner;
    };

    TYSetupStepScaffold();
    ~TYSetupStepScaffold() override;

    std::unique_ptr<VerticalOnlyViewport> viewport;
    std::unique_ptr<ContentComponent> contentComponent;
    LabelComponent titleLabel;
    LabelComponent subtitleLabel;
    bool headerVisible = false;
    bool scrollBarVisible = true;
    bool themeInitialised = false;
    bool lastCompactMode = false;

    virtual int getScaffoldHorizontalPadding(bool compact) const { return compact ? 18 : 8; }
    virtual int getScaffoldTopPadding(bool) const { return 8; }
    virtual int getScaffoldBottomPadding(bool) const { return 8; }
    /** Places the step's controls in the area (height 10000) and takes what they use from its
        top, so that on return its top edge lies below the last row. */
    virtual void layoutScaffoldContent(juce::Rectangle<int>& area, bool compact) = 0;
    virtual void paintScaffoldContent(juce::Graphics&) {}
    /** The height of a footer kept below the viewport (0: none): what the step places there in
        layoutScaffoldFooter stays in view however far the content scrolls. */
    virtual int getScaffoldFooterHeight(bool) const { return 0; }
    /** Places the footer's controls (children of the step itself) in the area below the viewport,
        as wide as the content's rows. */
    virtual void layoutScaffoldFooter(juce::Rectangle<int>, bool) {}
    /** Header colours, the viewport's scroll bar, repaint. */
    void refreshThemeColours() override;

    /** Shows each header label that has text while visible is true; does not lay out. */
    void setScaffoldHeaderVisible(bool visible);
    void setScaffoldScrollBarVisible(bool visible);
    void applyViewportTheme();
    void resized() override;

    /** The compact mode of the nearest CompactLayoutProvider above the step. */
    bool isCompactLayout() const;
    /** The step's primary text colour: the fixed default one in compact mode, else the theme's. */
    juce::Colour primaryColour() const;
    /** The step's divider: a 1 px line along the top of the bounds in the primary colour at alpha
        0x2e; nothing for bounds smaller than 1 by 1. */
    void paintDivider(juce::Graphics& g, juce::Rectangle<int> bounds) const;
    /** Takes a slot of slotHeight from the top of the area and returns a box of the size centred
        on it (horizontally in the area; a short slot leaves the box overhanging it equally). */
    static juce::Rectangle<int> takeCentredSlot(juce::Rectangle<int>& area, int slotHeight, int width, int height);

    static constexpr int scrollBarWidth = 14;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYSetupStepScaffold)
};
