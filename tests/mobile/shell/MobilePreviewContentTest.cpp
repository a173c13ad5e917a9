// The preview strip: the tab-bar switch, expansion through the state property (taps, the queue
// button, the arrow), and the swipe that collapses an expanded player.

#include "mobile/MobilePreviewContent.h"
#include "mobile/MobileTabBarPanel.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/MobileDemoTargetIds.h"

using namespace tessaly::test;

namespace
{
using PreviewStripTest = ShellRig;

// Builds a strip on the fixture's models and keeps a handle to the same state tree. A
// juce::ValueTree copy refers to shared data, so a property set through `state` is a change to the
// fixture's tree itself, not to a snapshot.
struct PreviewRig
{
    explicit PreviewRig(ShellRig& rig) : strip(rig.processor.models()), state(rig.mainTree().state)
    {
        parent.addAndMakeVisible(strip);
        strip.setBounds(0, 0, 360, 154);
    }
    // A missing property reads as false, so this can't tell "removed" from "set to false".
    bool expandedProperty() const { return (bool) state.getProperty("player_expanded", false); }

    /** A press at `down` on the bar followed by drags to each offset (bar coordinates). */
    void drag(juce::Point<float> down, std::initializer_list<juce::Point<float>> offsets)
    {
        // Events go straight to the swipe listener, with the bar as their component. Each offset
        // is added to `down`, not to the preceding drag, and no mouseUp is sent, so a later call
        // starts with a fresh mouseDown.
        auto& bar = *strip.getNowPlaying();
        auto& listener = strip.getSwipeListener();
        const auto now = juce::Time::getCurrentTime();
        auto event = [&](juce::Point<float> at) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                    juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar,
                                    now, down, now, 1, true);
        };
        listener.mouseDown(event(down));
        for (const auto offset : offsets)
            listener.mouseDrag(event(down + offset));
    }

    juce::Component parent;
    MobilePreviewContent strip;
    juce::ValueTree state;
};
} // namespace

TEST_F(PreviewStripTest, TabBarSwitchAndExpansionThroughTheStateProperty)
{
    PreviewRig rig(*this);
    auto& strip = rig.strip;
    EXPECT_EQ(strip.getTabBar()->getHeight(), 66);
    EXPECT_EQ(strip.getNowPlaying()->getHeight(), 154 - 66);
    // Sampled before the repeated value, so the comparison covers just that one call; 154 high
    // less 66 of tab bar has already given the bar its 88.
    const int layouts = strip.getLayoutCount();
    strip.setShowTabBar(true);
    EXPECT_EQ(strip.getLayoutCount(), layouts) << "the same value lays nothing out";
    strip.setShowTabBar(false);
    EXPECT_FALSE(strip.getTabBar()->isVisible());
    EXPECT_EQ(strip.getNowPlaying()->getBounds(), strip.getLocalBounds()) << "the bar takes the whole strip";
    EXPECT_FALSE(strip.showsOwnTabBar());

    rig.state.removeProperty("player_expanded", nullptr);
    strip.getNowPlaying()->onCompactTap();
    EXPECT_TRUE(rig.expandedProperty()) << "a tap with the property missing writes true";
    EXPECT_TRUE(strip.isExpanded());
    EXPECT_TRUE(strip.getCollapseButton()->isVisible());
    EXPECT_EQ(strip.getCollapseButton()->getBounds(), juce::Rectangle<int>(8, 8, 36, 36));

    // Registered after the tab bar was turned off, which is what the missing library target below
    // depends on.
    strip.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Button::previewCollapse));
    EXPECT_FALSE(registry.hasTarget(MobileDemoTargetIds::Button::tabLibrary))
        << "no tab targets while its tab bar is off";
    ASSERT_TRUE(registry.trigger(MobileDemoTargetIds::Button::previewCollapse));
    // The property is polled instead of read once, so the collapse need not have happened by the
    // time trigger() returns.
    EXPECT_TRUE(pumpUntil([&] { return !rig.expandedProperty(); }, 2000));
    EXPECT_FALSE(strip.getCollapseButton()->isVisible());

    rig.state.setProperty("player_expanded", true, nullptr);
    bool collapsedFirst = false;
    // The property is sampled inside the callback because a check after the click couldn't show
    // the order. If the callback never ran, the flag would stay false and the test would fail.
    strip.onQueueRequested = [&] { collapsedFirst = !rig.expandedProperty(); };
    strip.getNowPlaying()->onQueueClicked();
    EXPECT_TRUE(collapsedFirst) << "the queue button collapses before its callback";
}

TEST_F(PreviewStripTest, SwipesCollapseOnlyWhenMostlyDownwardAndNeverFromTheSeekBar)
{
    PreviewRig rig(*this);
    rig.strip.setShowTabBar(false);
    using P = juce::Point<float>;
    // The first three cases pin the slope: the downward distance must exceed twice the sideways
    // one. 48 > 2 * 23 = 46 collapses, 48 > 2 * 24 = 48 does not, and 49 > 48 does. The rest show
    // that a disarmed press ignores even a long straight drag after it.
    const struct
    {
        const char* what;
        // Offsets from the press point, so {24, 48} then {24, 49} is a move of one pixel.
        std::vector<P> drags;
        bool collapses;
    } cases[] = {
        {"48 down, 23 sideways", {P(23, 48)}, true},
        {"48 down, 24 sideways stays armed", {P(24, 48)}, false},
        {"armed, then far enough down", {P(24, 48), P(24, 49)}, true},
        {"a pixel up disarms for good", {P(0, -1), P(0, 80)}, false},
        {"over 48 sideways disarms", {P(49, 10), P(0, 120)}, false},
        {"exactly 48 sideways stays armed", {P(48, 10), P(0, 60)}, true},
    };
    const P start(200.0f, 10.0f);
    // Each case is one press with its drags in order.
    for (const auto& c : cases)
    {
        // Expanded again for each case, since the one before may have collapsed it.
        rig.state.setProperty("player_expanded", true, nullptr);
        auto& bar = *rig.strip.getNowPlaying();
        auto& listener = rig.strip.getSwipeListener();
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&](P at) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                    juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar,
                                    now, start, now, 1, true);
        };
        listener.mouseDown(event(start));
        for (const auto& d : c.drags)
            listener.mouseDrag(event(start + d));
        // Checked before mouseUp, so the collapse has to come from the drags themselves.
        EXPECT_EQ(!rig.expandedProperty(), c.collapses) << c.what;
        listener.mouseUp(event(start));
    }

    // The expanded bar records its seek bar when painted; a press there never collapses.
    rig.state.setProperty("player_expanded", true, nullptr);
    rig.strip.setBounds(0, 0, 360, 400);
    (void) render(rig.strip);
    const auto seek = rig.strip.getNowPlaying()->getSeekBounds();
    // Without a real seek area, the press at its centre would prove nothing.
    ASSERT_FALSE(seek.isEmpty());
    rig.drag(seek.getCentre(), {P(0, 60), P(0, 200)});
    EXPECT_TRUE(rig.expandedProperty()) << "seeking while expanded never collapses";
    // The control: the same 60 down, pressed 30 above the seek bar, does collapse. The property is
    // still true from the check above, so it needs no reset.
    rig.drag(P(seek.getCentreX(), seek.getY() - 30.0f), {P(0, 60)});
    EXPECT_FALSE(rig.expandedProperty());
}
