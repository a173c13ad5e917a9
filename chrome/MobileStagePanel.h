#pragma once
// The column the phone-style root panel stacks its strips in: top safe area, top bar, scroll
// host, preview strip, tab bar and bottom safe area, with the scroll host giving way to an
// expanded player. It neither paints nor takes clicks; it also tells overlays the area they may
// cover. The strips are owned by the root panel.

#include <juce_gui_basics/juce_gui_basics.h>

class MobileTopSafeArea;
class MobileBottomSafeArea;

/** What the stage asks of its preview strip; a strip that does not implement it counts as full
    size without a tab bar of its own. */
class MobilePreviewStripForm
{
public:
    virtual ~MobilePreviewStripForm() = default;
    /** The strip is in its compact form (64 high rather than 88). */
    virtual bool isCompactPreview() const = 0;
    /** The strip shows a tab bar of its own below the preview (66 more). */
    virtual bool showsOwnTabBar() const = 0;
};

class MobileStagePanel : public juce::Component
{
public:
    MobileStagePanel(MobileTopSafeArea& topSafeArea, juce::Component& topBar, juce::Component& scrollHost,
                     juce::Component& previewStrip, juce::Component& tabBar, MobileBottomSafeArea& bottomSafeArea);

    /** The scroll host is left where it was while the player is expanded (its owner hides it). */
    void setPlayerExpanded(bool expanded);
    bool isPlayerExpanded() const noexcept { return playerExpanded; }

    /** The scroll host's area, joined with the preview strip's while it is visible, inset 15 at
        the sides and top; in the stage's coordinates. */
    juce::Rectangle<int> getOverlayContentBounds() const;

    /** The preferred height of the preview strip in the collapsed layout. */
    float previewHeight() const;

    void resized() override;

private:
    MobileTopSafeArea& topSafe;
    juce::Component& topBar;
    juce::Component& scrollHost;
    juce::Component& preview;
    juce::Component& tabBar;
    MobileBottomSafeArea& bottomSafe;
    bool playerExpanded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileStagePanel)
};
