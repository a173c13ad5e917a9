// The compact top bar: the menu press area, the menu bars' geometry, "MUTE ON" from the
// standalone window's mute flag, and mute reports from another thread after the bar was removed.

#include "onboarding/OnboardingCompactTopBar.h"

#include "common/TemplateConstantsV2.h"
#include "tests/onboarding/panels/PanelTestSupport.h"

#include <thread>

namespace
{
using namespace tessaly::test;

// Presses are fed straight into mouseDown with made-up events. The menu count runs on from one row
// to the next, so menusAfter is a running total and the rows depend on their order.
TEST(OnboardingCompactTopBar, OnlyPressesLeftOfX48OpenTheMenu)
{
    CompactHost host;
    OnboardingCompactTopBar bar;
    host.addAndMakeVisible(bar);
    bar.setBounds(0, 0, 390, 50);
    int menus = 0;
    bar.onMenu = [&menus] { ++menus; };
    bool backed = false;
    bar.onBack = [&backed] { backed = true; };

    struct Case
    {
        float x, y;
        int menusAfter;
    };
    // The limit is exclusive: x 47 raises the count to 1 and x 48 leaves it there. Zero counts as
    // inside, and x 200 is ignored.
    for (const auto& c : std::vector<Case>{{47.0f, 25.0f, 1}, {48.0f, 25.0f, 1}, {0.0f, 49.0f, 2}, {200.0f, 10.0f, 2}})
    {
        bar.mouseDown(mouseAt(bar, {c.x, c.y}));
        EXPECT_EQ(menus, c.menusAfter) << c.x;
    }
    EXPECT_FALSE(backed) << "no press reaches the back action";

    bar.setBounds(0, 0, 20, 50); // too narrow for the menu bars, still pressable
    bar.mouseDown(mouseAt(bar, {5.0f, 5.0f}));
    EXPECT_EQ(menus, 3);
}

TEST(OnboardingCompactTopBar, MenuBarsAndMuteTextGeometry)
{
    struct Case
    {
        int width;
        float barWidth;
    };
    // The expected widths fit 18 pixels kept free on both sides, with a cap of 24 and a floor of
    // zero: 60 - 36 = 24, 50 - 36 = 14, and 20 - 36 is negative, so 0.
    for (const auto& c : std::vector<Case>{{390, 24.0f}, {60, 24.0f}, {50, 14.0f}, {20, 0.0f}})
        EXPECT_FLOAT_EQ(OnboardingCompactTopBar::menuBarBounds(c.width, 50, 0).getWidth(), c.barWidth) << c.width;
    // The three bars start at y 18, 24 and 30 and are 2 high, a stack of 14 that sits centred in
    // the height of 50.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OnboardingCompactTopBar::menuBarBounds(390, 50, i),
                  juce::Rectangle<float>(18.0f, 18.0f + 6.0f * (float) i, 24.0f, 2.0f));
    EXPECT_EQ(OnboardingCompactTopBar::muteTextBounds(390, 50), juce::Rectangle<int>(52, 0, 80, 50));
}

TEST(OnboardingCompactTopBar, ShowsTheWindowsMuteFlagAndIgnoresReportsAfterRemoval)
{
    FakeStandaloneWindowLink window;
    window.muted = true;
    // Installed before the bar looks for the window, and declared outside the bar's scope, so the
    // listener list can still be read after the bar is gone.
    StandaloneWindowLink::Scoped installed(window);
    CompactHost host;
    {
        OnboardingCompactTopBar bar;
        host.addAndMakeVisible(bar);
        bar.setBounds(0, 0, 390, 50);
        bar.listenToStandaloneWindow();
        bar.listenToStandaloneWindow();
        EXPECT_EQ(window.listeners.size(), 1u) << "listed once";
        EXPECT_TRUE(bar.inputMuted);
        const auto yellow = TemplateConstantsV2::Status::MUTE;
        EXPECT_TRUE(containsColour(render(bar), {52, 0, 80, 50}, yellow)) << "MUTE ON is drawn";

        // The join ends the report before the next check, and no messages have run yet, so the
        // flag must still hold its old value.
        std::thread([&window] { window.listeners.front()->muteInputStateChanged(false); }).join();
        EXPECT_TRUE(bar.inputMuted) << "applied on the message thread";
        pumpUntil([&bar] { return !bar.inputMuted; }, 1000);
        EXPECT_FALSE(bar.inputMuted);
        EXPECT_FALSE(containsColour(render(bar), {52, 0, 80, 50}, yellow));

        host.removeChildComponent(&bar);
        // Removal from the parent does not end the listening: the bar is still the front entry
        // here, and it is the bar that has to drop the report.
        std::thread([&window] { window.listeners.front()->muteInputStateChanged(true); }).join();
        pumpFor(30);
        EXPECT_FALSE(bar.inputMuted) << "a removed bar keeps its state";
    }
    EXPECT_TRUE(window.listeners.empty()) << "the bar leaves the list when destroyed";
}
} // namespace
