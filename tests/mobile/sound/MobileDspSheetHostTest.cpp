// The bottom sheet: surface geometry while sliding, guests lent and handed back, backdrop taps,
// dismiss drags, the keyboard inset and a host destroyed while it shows a guest.

#include "chrome/MobileClock.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/DisplayInsets.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Runs the bottom sheet on a hand-driven clock, so slides move only when a test advances time and
// calls the host's timer callback. The fixture puts a host in a 390 by 700 parent and records each
// guest handed back and each shown or hidden report. Tests open plain components as guests, send
// made-up mouse events straight to the host, and read the surface, the drag state or the records.
// Guests belong to the caller throughout: the host parents them while they are shown and must let
// go of them on replacement, hiding or its own destruction.
struct Sheet
{
    Sheet()
    {
        parent.setSize(390, 700);
        parent.addAndMakeVisible(host);
        host.setBounds(0, 0, 390, 700);
        host.onGuestRemoved = [this](juce::Component* c) { removed.push_back(c); };
        host.onShown = [this] { ++shown; };
        host.onHidden = [this] { ++hidden; };
    }
    // Advances time before each callback, since the host would otherwise see no progress. The loop
    // ends when the host stops its timer; the limit of 100 steps, 800 clock units in all, keeps a
    // slide that never ends from hanging the test.
    void settle()
    {
        for (int i = 0; i < 100 && host.isTimerRunning(); ++i)
        {
            clock.advance(8);
            host.timerCallback();
        }
    }
    /** A mouse event on `on` at `at`, dragged from `from` (both in `on`'s coordinates). */
    juce::MouseEvent drag(juce::Component& on, juce::Point<float> from, juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event and its originator are both the touched component, so the host has to
        // translate positions itself. The final flag, which says whether the mouse was dragged,
        // stays false, so distance can be judged only from the two positions.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now,
                                from, now, 1, false);
    }

    // Declared before the host so that the manual clock is in place when the host is built and is
    // still there when it is destroyed.
    MobileClock::Manual clock;
    juce::Component parent;
    MobileDspSheetHost host;
    // These come after the host and so are destroyed before it, which means a test that ends with
    // an open sheet also deletes a guest while it is shown.
    juce::Component guestA, guestB;
    std::vector<juce::Component*> removed;
    int shown = 0, hidden = 0;
};

TEST(MobileDspSheetHost, SurfaceSlidesToItsRestingPlace)
{
    DisplayInsets::Scoped none{{}};
    Sheet s;
    // At 1000 px the guest is taller than the 670 px viewport, so this opening covers scrolling
    // content, including the bottom margin.
    s.host.open(&s.guestA, true, [](int) { return 1000; });
    EXPECT_EQ(s.shown, 0);
    EXPECT_EQ(s.host.getSurface().getY(), 700) << "starts just below the host";
    // Stops partway through the slide. The checks only ask for a place strictly between start and
    // rest, so they do not depend on the easing curve.
    s.clock.advance(150);
    s.host.timerCallback();
    EXPECT_GT(s.host.getSurface().getY(), 30);
    EXPECT_LT(s.host.getSurface().getY(), 700);
    s.settle();
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(s.host.getSurface().getBounds(), juce::Rectangle<int>(15, 30, 360, 670));
    EXPECT_EQ(s.guestA.getBounds(), juce::Rectangle<int>(0, 0, 360, 1000));
    EXPECT_EQ(s.host.getContentHolder().getHeight(), 1015) << "15 px bottom margin for scrolling content";

    // Opening without animation swaps the guests within the call: the old one has lost its parent
    // and been reported before the new one is measured.
    s.host.open(&s.guestB, false, {});
    EXPECT_EQ(s.removed, std::vector<juce::Component*>({&s.guestA}));
    EXPECT_EQ(s.guestA.getParentComponent(), nullptr);
    EXPECT_EQ(s.guestB.getHeight(), 670) << "no height function: the viewport's height";
    s.host.open(&s.guestB, false, {});
    EXPECT_EQ(s.removed.size(), 1u) << "reopening the same guest hands nothing back";

    // An animated hide keeps the sheet on its way down at first. By the end of the slide the host
    // is invisible, the second guest has been handed back and one hidden report has been made.
    s.host.hide(true);
    s.clock.advance(100);
    s.host.timerCallback();
    EXPECT_GT(s.host.getSurface().getY(), 30);
    s.settle();
    EXPECT_FALSE(s.host.isVisible());
    EXPECT_EQ(s.removed, std::vector<juce::Component*>({&s.guestA, &s.guestB}));
    EXPECT_EQ(s.hidden, 1);
}

TEST(MobileDspSheetHost, BackdropTapsCloseInsideTapsDoNot)
{
    DisplayInsets::Scoped none{{}};
    struct Case
    {
        const char* name;
        bool onBackdrop;
        juce::Point<float> at;
        bool closes;
    };
    // The surface begins at x 15 and y 30, so x 5 and y 20 both fall outside it. The third point
    // is in the guest's own coordinates.
    const Case cases[] = {
        {"side margin", true, {5, 300}, true},
        {"top strip", true, {200, 20}, true},
        {"inside the guest", false, {100, 100}, false},
    };
    for (const auto& c : cases)
    {
        Sheet s;
        s.host.open(&s.guestA, false, {});
        juce::Component& on = c.onBackdrop ? static_cast<juce::Component&>(s.host) : s.guestA;
        s.host.mouseDown(s.drag(on, c.at, c.at));
        s.host.mouseUp(s.drag(on, c.at, c.at));
        // No time is advanced after the tap, so the sheet has to count as closed as soon as the
        // button is released.
        EXPECT_EQ(!s.host.isSheetOpen(), c.closes) << c.name;
    }
}

TEST(MobileDspSheetHost, DismissDragNeeds48PxMostlyDownFromTheTop)
{
    DisplayInsets::Scoped none{{}};
    struct Case
    {
        float dx, dy;
        bool closes, staysArmed;
    };
    // Closing needs 48 px down with the sideways part below half of that: 23 passes since 2 * 23 =
    // 46, while 24 gives exactly 48 and does not. Those near misses stay armed, so the same drag
    // may still close the sheet, but a mainly sideways or an upward move ends the attempt.
    const Case cases[] = {
        {0, 47, false, true},   {23, 48, true, false}, {24, 48, false, true},
        {49, 10, false, false}, {0, -2, false, false},
    };
    for (const auto& c : cases)
    {
        Sheet s;
        // The tall guest makes the content scrollable, yet the view is still at the top, where a
        // downward drag may dismiss.
        s.host.open(&s.guestA, false, [](int) { return 2000; });
        const juce::Point<float> from(100, 100);
        s.host.mouseDown(s.drag(s.guestA, from, from));
        ASSERT_TRUE(s.host.isDismissDragArmed());
        s.host.mouseDrag(s.drag(s.guestA, from, from + juce::Point<float>(c.dx, c.dy)));
        EXPECT_EQ(!s.host.isSheetOpen(), c.closes) << c.dx << "," << c.dy;
        EXPECT_EQ(s.host.isDismissDragArmed(), c.staysArmed) << c.dx << "," << c.dy;
    }

    Sheet scrolled;
    scrolled.host.open(&scrolled.guestA, false, [](int) { return 2000; });
    // Away from the top, a downward drag has to be left to scrolling the content back.
    scrolled.host.getViewport().setViewPosition(0, 200);
    scrolled.host.mouseDown(scrolled.drag(scrolled.guestA, {100, 300}, {100, 300}));
    EXPECT_FALSE(scrolled.host.isDismissDragArmed()) << "no dismiss while scrolled";

    Sheet sliding;
    // The clock is never advanced after this animated opening, so the press arrives while the
    // sheet is still moving.
    sliding.host.open(&sliding.guestA, true, {});
    sliding.host.mouseDown(sliding.drag(sliding.guestA, {100, 100}, {100, 100}));
    EXPECT_FALSE(sliding.host.isDismissDragArmed()) << "no dismiss while sliding";
}

TEST(MobileDspSheetHost, KeyboardInsetKeeps190PxFree)
{
    // The inset is the keyboard's height limited to what exceeds 190: of 200 only 10 can go,
    // although the keyboard covers 100, and 150 has nothing to spare. A keyboard of 800 in a
    // height of 700 gives no inset at all.
    EXPECT_EQ(MobileDspSheetHost::keyboardInsetFor(200, 100), 10);
    EXPECT_EQ(MobileDspSheetHost::keyboardInsetFor(150, 50), 0);
    EXPECT_EQ(MobileDspSheetHost::keyboardInsetFor(700, 800), 0);

    DisplayInsets::Insets keyboard;
    keyboard.hasMainDisplay = true;
    keyboard.totalArea = {0, 0, 390, 200};
    keyboard.keyboard = {0, 0, 100, 0};
    // Installed before the fixture and removed after it, so the host sees these insets for its
    // whole life.
    DisplayInsets::Scoped insets{keyboard};
    Sheet s;
    s.parent.setSize(390, 200);
    s.host.setBounds(0, 0, 390, 200);
    s.host.open(&s.guestA, false, {});
    s.host.getKeyboardWatch().timerCallback();
    EXPECT_EQ(s.host.getKeyboardWatch().keyboardInset, 10);
    // The 30 px strip above the sheet stays, and the inset comes off the rest: 200 - 30 - 10 =
    // 160.
    EXPECT_EQ(s.host.getSurface().getHeight(), 200 - 30 - 10);
}

TEST(MobileDspSheetHost, ADestroyedHostLeavesItsGuestAlive)
{
    DisplayInsets::Scoped none{{}};
    juce::Component guest;
    int removed = 0;
    {
        juce::Component parent;
        MobileDspSheetHost host;
        parent.addAndMakeVisible(host);
        host.setBounds(0, 0, 390, 700);
        host.onGuestRemoved = [&removed](juce::Component*) { ++removed; };
        // The guest lives outside this block and the host inside it, so the host is destroyed with
        // the guest still in its holder.
        host.open(&guest, false, {});
        EXPECT_EQ(guest.getParentComponent(), &host.getContentHolder());
    }
    EXPECT_EQ(guest.getParentComponent(), nullptr);
    // Destruction detaches the guest silently; the callback reports only hand-backs made by a
    // living host.
    EXPECT_EQ(removed, 0);

    // a guest deleted elsewhere is simply absent
    juce::Component parent;
    MobileDspSheetHost host;
    parent.addAndMakeVisible(host);
    host.setBounds(0, 0, 390, 700);
    host.onGuestRemoved = [&removed](juce::Component*) { ++removed; };
    {
        juce::Component shortLived;
        host.open(&shortLived, false, {});
    }
    // The guest was deleted while shown, so hiding must neither touch it nor report it: there is
    // no component left to hand back.
    host.hide(false);
    EXPECT_EQ(removed, 0);
}
} // namespace
