/*
 * Lays out six strips it does not own in a flex column that is rebuilt on every resized(). The
 * player flag decides which strip takes the spare height: the scroll host normally, the preview
 * when expanded. Safe-area heights and the preview's form are read during layout, so a change in
 * them shows only when resized() runs again.
 */
#include "chrome/MobileStagePanel.h"

#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"

MobileStagePanel::MobileStagePanel(MobileTopSafeArea& topSafeArea, juce::Component& topBarToUse,
                                   juce::Component& scrollHostToUse, juce::Component& previewStrip,
                                   juce::Component& tabBarToUse, MobileBottomSafeArea& bottomSafeArea)
    : topSafe(topSafeArea), topBar(topBarToUse), scrollHost(scrollHostToUse), preview(previewStrip),
      tabBar(tabBarToUse), bottomSafe(bottomSafeArea)
{
    // The stage lets clicks through where no strip lies, while its children still receive theirs.
    setInterceptsMouseClicks(false, true);
    // The casts give the braced list one element type, without which the loop would not compile.
    for (auto* strip : {static_cast<juce::Component*>(&topSafe), &topBar, &scrollHost, &preview, &tabBar,
                        static_cast<juce::Component*>(&bottomSafe)})
        addAndMakeVisible(*strip);
}

void MobileStagePanel::setPlayerExpanded(bool expanded)
{
    if (expanded == playerExpanded)
        return;
    playerExpanded = expanded;
    // The stage's own size has not changed, so JUCE would not call this by itself.
    resized();
}

// The form is asked anew on each call: a compact strip with its own tab bar needs 64 + 66 = 130, a
// full one without it 88.
float MobileStagePanel::previewHeight() const
{
    const auto* form = dynamic_cast<const MobilePreviewStripForm*>(&preview);
    const bool compact = form != nullptr && form->isCompactPreview();
    const bool ownTabBar = form != nullptr && form->showsOwnTabBar();
    return (compact ? 64.0f : 88.0f) + (ownTabBar ? 66.0f : 0.0f);
}

void MobileStagePanel::resized()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    const auto item = [](juce::Component& component, float height) {
        auto flexItem = juce::FlexItem(component).withHeight(height);
        flexItem.flexBasis = 0.0f;
        // Strips may shrink below their preferred heights when the stage is too short for all of
        // them.
        flexItem.flexShrink = 1.0f;
        return flexItem;
    };
    // With basis 0 the flex box takes an item's height as its preferred size.
    const auto fixed = item;

    const float height = (float) getHeight();
    column.items.add(fixed(topSafe, topSafe.getEffectiveHeight() + 15.0f));
    column.items.add(fixed(topBar, 88.0f).withMargin({0.0f, 15.0f, 0.0f, 15.0f}));
    // Items are placed in the order they are added, so the preview must go in between the top bar
    // and the tab bar in both branches.
    if (playerExpanded)
    {
        column.items.add(item(preview, 0.0f).withFlex(1.0f, 1.0f, 0.0f).withMargin({15.0f, 15.0f, 10.0f, 15.0f}));
    }
    else
    {
        column.items.add(item(scrollHost, 0.0f).withFlex(1.0f, 1.0f, 0.0f));
        column.items.add(fixed(preview, previewHeight()).withMargin({0.0f, 15.0f, 10.0f, 15.0f}));
    }
    // A tenth of the height, but at least 50: a stage 800 high gives 80, one 400 high gives 50.
    column.items.add(fixed(tabBar, std::max(0.1f * height, 50.0f)));
    column.items.add(fixed(bottomSafe, bottomSafe.getEffectiveHeight()));
    column.performLayout(getLocalBounds().toFloat());
}

juce::Rectangle<int> MobileStagePanel::getOverlayContentBounds() const
{
    auto area = getLocalArea(&scrollHost, scrollHost.getLocalBounds());
    if (preview.isVisible())
    {
        const auto strip = getLocalArea(&preview, preview.getLocalBounds());
        // An empty rectangle still has a position, and a union would stretch towards it, so empty
        // areas are left out.
        if (area.isEmpty())
            area = strip;
        else if (!strip.isEmpty())
            area = area.getUnion(strip);
    }
    // The height loses only the 15 added at the top, so the bottom edge stays: 400 by 600 at the
    // origin becomes 370 by 585 at (15, 15).
    return {area.getX() + 15, area.getY() + 15, std::max(0, area.getWidth() - 30), std::max(0, area.getHeight() - 15)};
}
