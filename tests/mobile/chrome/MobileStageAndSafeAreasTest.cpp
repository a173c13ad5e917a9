// The stage's column and overlay area, and the bottom safe area: its height, hairline, selector
// geometry and the editor-mode selector bound to "editor_mode" both ways.

#include "chrome/MobileStagePanel.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "common/MobileDemoTargetIds.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/DisplayInsets.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Checks the stage's vertical column and the strip at its bottom edge, with display insets set by
// the test. Stage wires plain components and a switchable preview into a real MobileStagePanel,
// whose resized() places them all. The bottom strip takes its height from the inset and carries a
// selector tied to "editor_mode". Parameter changes reach that selector through the message loop,
// while values set through the demo registry are in the parameter at once.
DisplayInsets::Insets bottomInset(int bottom)
{
    DisplayInsets::Insets insets;
    insets.hasMainDisplay = true;
    insets.safeArea = {0, 0, bottom, 0};
    return insets;
}

// Plays the preview in whatever form a test needs: the stage asks these two questions when it lays
// out, so changing a flag takes effect at the next layout.
struct PreviewStrip : juce::Component, MobilePreviewStripForm
{
    bool isCompactPreview() const override { return compact; }
    bool showsOwnTabBar() const override { return ownTabBar; }
    bool compact = false;
    bool ownTabBar = false;
};

// The panel is the last member: the components it is given are built before it and outlive it.
struct Stage
{
    Stage() : stage(topSafe, topBar, scrollHost, preview, tabBar, bottomSafe) {}
    MobileTopSafeArea topSafe{20.0f};
    juce::Component topBar, scrollHost, tabBar;
    PreviewStrip preview;
    MobileBottomSafeArea bottomSafe{20.0f};
    MobileStagePanel stage;
};

TEST(MobileStage, ColumnFollowsHeightPreviewFormAndPlayer)
{
    // Empty insets replace those of the machine's display, so the numbers below hold wherever the
    // test runs.
    DisplayInsets::Scoped none{{}};
    Stage s;
    struct Case
    {
        int height;
        bool compact, ownTabBar;
        int tabBarHeight, previewHeight;
    };
    // The tab bar shrinks from 80 to 50 in a low window. The preview is 88 high in full form, 64
    // when compact, and 130 when compact with its own tab bar.
    for (const auto& c : {Case{800, false, false, 80, 88}, Case{300, false, false, 50, 88},
                          Case{800, true, false, 80, 64}, Case{800, true, true, 80, 130}})
    {
        s.preview.compact = c.compact;
        s.preview.ownTabBar = c.ownTabBar;
        s.stage.setBounds(0, 0, 390, c.height);
        // The last two cases have the same size, and setBounds calls resized() only on a change of
        // size. Without this call the new preview form would not be laid out.
        s.stage.resized();
        EXPECT_EQ(s.topSafe.getBounds(), juce::Rectangle<int>(0, 0, 390, 35)) << c.height;
        EXPECT_EQ(s.topBar.getBounds(), juce::Rectangle<int>(15, 35, 360, 88)) << c.height;
        EXPECT_EQ(s.tabBar.getHeight(), c.tabBarHeight) << c.height;
        EXPECT_EQ(s.preview.getHeight(), c.previewHeight) << c.height;
        EXPECT_EQ(s.bottomSafe.getBounds(), juce::Rectangle<int>(0, c.height - 20, 390, 20)) << c.height;
        EXPECT_EQ(s.preview.getBottom() + 10, s.tabBar.getY());
        // The host takes what is left between the top bar, which ends at 35 + 88 = 123, and the
        // preview.
        EXPECT_EQ(s.scrollHost.getBounds(), juce::Rectangle<int>(0, 123, 390, s.preview.getY() - 123));
    }

    const auto hostBefore = s.scrollHost.getBounds();
    s.stage.setPlayerExpanded(true);
    EXPECT_EQ(s.scrollHost.getBounds(), hostBefore) << "left where it was";
    // The expanded player covers the host's area: it starts 15 below the top bar, at 138, and ends
    // 10 above the tab bar.
    EXPECT_EQ(s.preview.getBounds(), juce::Rectangle<int>(15, 123 + 15, 360, s.tabBar.getY() - 10 - 138));
}

TEST(MobileStage, OverlayAreaJoinsHostAndVisiblePreview)
{
    DisplayInsets::Scoped none{{}};
    Stage s;
    s.stage.setBounds(0, 0, 390, 800);
    const auto host = s.scrollHost.getBounds();
    const auto strip = s.preview.getBounds();
    // The area is inset by 15 on the left, right and top but not at the bottom, so it ends level
    // with the preview strip.
    const auto joined = host.getUnion(strip);
    EXPECT_EQ(s.stage.getOverlayContentBounds(), juce::Rectangle<int>(joined.getX() + 15, joined.getY() + 15,
                                                                      joined.getWidth() - 30, joined.getHeight() - 15));
    // A hidden preview keeps its bounds, so the stage must look at visibility and not just at
    // size.
    s.preview.setVisible(false);
    EXPECT_EQ(s.stage.getOverlayContentBounds(),
              juce::Rectangle<int>(15, host.getY() + 15, 360, host.getHeight() - 15));
}

TEST(MobileBottomSafeArea, HeightHairlineAndSelectorGeometry)
{
    EditorModeTree modes;
    struct Case
    {
        int inset;
        int stripHeight;
        float effective;
        bool hairline;
        juce::Rectangle<int> selector;
    };
    // The selector is 120 wide and centred: (390 - 120) / 2 = 135. Its vertical margin is 4 in a
    // strip of 34 and 2 in one of 20. An inset of 40 replaces the 34, and both hairline and
    // selector give way. The effective height follows the inset, not the bounds: it stays 34 in a
    // strip of 20.
    const Case cases[] = {
        {0, 34, 34.0f, true, {135, 4, 120, 26}},
        {0, 20, 34.0f, true, {135, 2, 120, 16}},
        {40, 40, 40.0f, false, {}},
    };
    for (const auto& c : cases)
    {
        // In place before the strip is built and removed after it is destroyed, so no case sees
        // another's inset.
        DisplayInsets::Scoped insets{bottomInset(c.inset)};
        MobileBottomSafeArea strip(34.0f, modes.mode());
        strip.setBounds(0, 0, 390, c.stripHeight);
        EXPECT_FLOAT_EQ(strip.getEffectiveHeight(), c.effective) << c.inset;
        EXPECT_EQ(strip.getSelector()->getBounds(), c.selector) << c.inset << " " << c.stripHeight;
        // Calls the strip's own paint(), which leaves out child components, so a pixel in the top
        // row can come only from the hairline.
        const auto image = paintInto(390, c.stripHeight, [&strip](juce::Graphics& g) { strip.paint(g); });
        EXPECT_EQ(image.getPixelAt(200, 0).getAlpha() > 0, c.hairline) << c.inset;
    }

    DisplayInsets::Scoped noDisplay{{}};
    // Built without a parameter, the strip has no selector and registers no editor-mode target,
    // but the strip itself can still be found.
    MobileBottomSafeArea bare(20.0f);
    EXPECT_EQ(bare.getSelector(), nullptr);
    EXPECT_FLOAT_EQ(bare.getEffectiveHeight(), 20.0f);
    TargetRegistry registry(nullptr);
    bare.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Panel::bottomSafe));
    EXPECT_FALSE(registry.hasTarget(MobileDemoTargetIds::Control::editorMode));
}

/** Counts every change of one parameter, on whatever thread it arrives. */
struct ChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged(const juce::String&, float) override { ++changes; }
    std::atomic<int> changes{0};
};

TEST(MobileBottomSafeArea, SelectorFollowsEditorModeWithoutWritingBack)
{
    DisplayInsets::Scoped none{{}};
    EditorModeTree params;
    juce::Component parent;
    MobileBottomSafeArea strip(34.0f, params.mode());
    parent.addAndMakeVisible(strip);
    ChangeCounter counter;
    // Registered after the strip, so the count covers the change below and anything the strip
    // might write in reply.
    params.tree.addParameterListener("editor_mode", &counter);

    params.set(1.0f); // another view chooses Simple
    pumpUntil([&] { return strip.getSelector()->getComboBox().getSelectedItemIndex() == 1; }, 1000);
    pumpFor(10);
    EXPECT_EQ(strip.getSelector()->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(counter.changes.load(), 1) << "nothing written back";

    TargetRegistry registry(nullptr);
    strip.registerDemoTargets(registry);
    struct Case
    {
        int value;
        float mode;
    };
    // Values outside the three modes are clamped, not refused: -3 becomes 0 and 7 becomes 2, and
    // setValue still reports success.
    for (const auto& c : {Case{-3, 0.0f}, Case{7, 2.0f}})
    {
        EXPECT_TRUE(registry.setValue(MobileDemoTargetIds::Control::editorMode, c.value));
        EXPECT_FLOAT_EQ(params.value(), c.mode) << c.value;
        EXPECT_EQ((int) registry.getValue(MobileDemoTargetIds::Control::editorMode), (int) c.mode);
    }
    // The counter is destroyed before the tree, so it has to be unregistered first.
    params.tree.removeParameterListener("editor_mode", &counter);
}

TEST(MobileBottomSafeArea, NotificationOnAnotherThreadAllocatesNothingAndIsDroppedOnceGone)
{
    DisplayInsets::Scoped none{{}};
    EditorModeTree params;
    juce::Component parent;
    auto strip = std::make_unique<MobileBottomSafeArea>(34.0f, params.mode());
    parent.addAndMakeVisible(*strip);

    // The strip's update message is prepared once; a notification only flags and posts it.
    std::size_t allocations = 0;
    std::thread([&] {
        // Made outside the counted scope, so that the figure covers the notifications alone.
        const ParamId id = Param::editor_mode;
        AllocationScope scope;
        strip->parameterChanged(id, 1.0f);
        for (int i = 0; i < 100; ++i)
            strip->parameterChanged(id, 2.0f);
        allocations = scope.count();
    }).join();
    EXPECT_EQ(allocations, 0u);
    pumpFor(10);
    // The notifications carried 1 and 2 but the parameter itself was not changed, so the selector
    // must stay at 0.
    EXPECT_EQ(strip->getSelector()->getComboBox().getSelectedItemIndex(), 0) << "the handler reads the current value";

    // This time the parameter really changes, and the strip is deleted before its update message
    // can run.
    std::thread([&params] { params.set(2.0f); }).join();
    strip.reset();
    pumpFor(20); // nothing left to run into the deleted strip
    SUCCEED();
}
} // namespace
