// The slide drawer and the account page inside it: the slide on a hand-moved clock, swipe and
// tap dismissal (distances, controls that never start one, buttons a swipe does not click), and
// the page's layout by height.

#include "mobile/MobileAccountDrawerPanel.h"
#include "processor/ProcessorModels.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "chrome/MobileClock.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"

using namespace tessaly::test;

namespace
{
using SlideDrawerTest = ShellRig;

/** A host on a parent with a content holding the controls a press may start on. */
struct DrawerRig
{
    // The controls are members of the rig and the page merely holds them as children, so the tests
    // can reach them by name after the page has gone to the host. The host joins the parent
    // through addChildComponent, which leaves it hidden; only show() makes it visible.
    DrawerRig()
    {
        auto page = std::make_unique<juce::Component>();
        for (juce::Component* c :
             {(juce::Component*) &slider, (juce::Component*) &editor, (juce::Component*) &combo,
              (juce::Component*) &scrollBar, (juce::Component*) &button, (juce::Component*) &plain})
            page->addAndMakeVisible(c);
        // The controls are stacked with no overlap, so each one has its own place on the page.
        plain.setBounds(0, 0, 300, 100);
        button.setBounds(0, 100, 100, 40);
        slider.setBounds(0, 150, 200, 30);
        editor.setBounds(0, 200, 200, 30);
        combo.setBounds(0, 250, 200, 30);
        scrollBar.setBounds(0, 300, 200, 12);
        button.onClick = [this] { ++buttonClicks; };
        // Taken before the move below, since `page` is null once the host has it.
        content = page.get();
        host.setContent(std::move(page));
        parent.setSize(390, 700);
        parent.addChildComponent(host);
        host.setBounds(parent.getLocalBounds());
        host.onClosed = [this] { ++closed; };
    }
    // The controls are declared after the host and so are destroyed before it. Giving the host a
    // null content first ends its hold on the page while they still exist.
    ~DrawerRig() { host.setContent(nullptr); }

    // Opens completely without a message loop: show() starts the slide at the clock's present
    // time, the clock jumps by the whole duration, and one timer tick by hand applies the end
    // position. Advancing before show() would leave the slide at its start.
    void open()
    {
        host.show();
        clock.advance(MobileSlideDrawerHost::durationMs);
        host.timerCallback();
    }
    // Runs a slide already begun by show() or hide() to its end, whichever way it goes.
    void finishSlide()
    {
        clock.advance(MobileSlideDrawerHost::durationMs);
        host.timerCallback();
    }
    // Builds a left-button event in the coordinates of `on`, which is both the receiver and the
    // originator. The host tells from the originator where a press began. The drag flag is set
    // only when `at` differs from `down`, so a press and release on one spot count as a tap.
    juce::MouseEvent event(juce::Component& on, juce::Point<float> down, juce::Point<float> at) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now,
                                down, now, 1, at != down);
    }
    /** A press on `on` dragged through the offsets, as JUCE delivers it: to the component, then
        to the host that listens to its content. */
    void swipe(juce::Component& on, std::initializer_list<juce::Point<float>> offsets, bool release = true)
    {
        const juce::Point<float> down(10.0f, 10.0f);
        on.mouseDown(event(on, down, down));
        host.mouseDown(event(on, down, down));
        // Each offset is measured from the press and not from the previous point: {20, 50, 60}
        // ends 60 to the right, not 130.
        for (const auto offset : offsets)
        {
            on.mouseDrag(event(on, down, down + offset));
            host.mouseDrag(event(on, down, down + offset));
        }
        if (release)
        {
            // With no offsets the release falls on the press point, which makes the gesture a tap.
            const auto last = offsets.size() > 0 ? down + *(offsets.end() - 1) : down;
            on.mouseUp(event(on, down, last));
            host.mouseUp(event(on, down, last));
        }
    }

    // Nothing hands this clock to the host, yet the host's slide follows it. As the first member
    // it exists before the host is built and is destroyed after it.
    MobileClock::Manual clock;
    juce::Component parent;
    MobileSlideDrawerHost host;
    // Not owned; the page belongs to the host and the pointer is good until the destructor clears
    // the content.
    juce::Component* content = nullptr;
    juce::Slider slider;
    juce::TextEditor editor;
    juce::ComboBox combo;
    // False makes the bar horizontal, to suit its 200 by 12 bounds.
    juce::ScrollBar scrollBar{false};
    juce::TextButton button{"Tap"};
    juce::Component plain;
    int buttonClicks = 0;
    int closed = 0;
};
} // namespace

TEST(MobileSlideDrawer, SlidesOnTheClockAndPlacesItsContent)
{
    DrawerRig rig;
    EXPECT_FALSE(rig.host.isVisible());
    // The content's width is the host's width less the uncovered strip, 390 - 52 = 338. A host
    // narrower than the strip would give 40 - 52 = -12, so the result is held at 1 or more.
    EXPECT_EQ(MobileSlideDrawerHost::travelWidth(390, 52), 338);
    EXPECT_EQ(MobileSlideDrawerHost::travelWidth(40, 52), 1);
    EXPECT_EQ(MobileSlideDrawerHost::travelWidth(1, 52), 1);

    std::vector<float> told;
    rig.host.onProgress = [&](float p) { told.push_back(p); };
    rig.host.show();
    EXPECT_TRUE(rig.host.isVisible());
    EXPECT_EQ(rig.content->getX(), 390) << "closed, the content lies beyond the right edge";
    // Half of the 300 ms slide; a linear slide would stand at exactly 0.5 here.
    rig.clock.advance(150);
    rig.host.timerCallback();
    EXPECT_GT(rig.host.getProgress(), 0.5f) << "eased: past halfway at half time";
    EXPECT_LT(rig.host.getProgress(), 1.0f);
    rig.finishSlide();
    EXPECT_EQ(rig.host.getProgress(), 1.0f);
    EXPECT_EQ(rig.content->getBounds(), juce::Rectangle<int>(52, 0, 338, 700));
    // The listener hears of the start position too, before any movement.
    EXPECT_EQ(told.front(), 0.0f);

    // No tick runs between hide() and show(), so this closing is cut short after 100 ms and never
    // reports onClosed.
    rig.host.hide();
    rig.clock.advance(100);
    rig.host.show(); // turning back starts the opening over from progress 0
    rig.clock.advance(1);
    rig.host.timerCallback();
    EXPECT_LT(rig.host.getProgress(), 0.05f);
    rig.host.hide();
    rig.finishSlide();
    EXPECT_EQ(rig.host.getProgress(), 0.0f);

    rig.host.show();
    rig.clock.advance(100);
    rig.host.timerCallback();
    rig.host.hide(); // 100 ms into the opening
    rig.clock.advance(1);
    rig.host.timerCallback();
    EXPECT_GT(rig.host.getProgress(), 0.99f) << "the closing starts from fully open";
    // 1 + 298 = 299 ms since hide(), one short of the end; the next millisecond completes the
    // closing.
    rig.clock.advance(298);
    rig.host.timerCallback();
    EXPECT_GT(rig.host.getProgress(), 0.0f) << "and takes the whole 300 ms";
    rig.clock.advance(1);
    rig.host.timerCallback();
    EXPECT_EQ(rig.host.getProgress(), 0.0f);
    EXPECT_FALSE(rig.host.isVisible());
    // Only the two closings that ran to progress 0 count, not the one that show() interrupted.
    EXPECT_EQ(rig.closed, 2);
}

TEST(MobileSlideDrawer, SwipesAndTapsThatDismissAndThoseThatDoNot)
{
    using P = juce::Point<float>;
    // The pairs stand close to the limits: 39 to the right is too little and 45 is enough, even
    // with 20 of vertical drift. Moving 25 to the left, up or down first rules the press out for
    // good, so the later 60 to the right does nothing, while 24 to the left is still forgiven.
    const struct
    {
        const char* what;
        std::vector<P> drags;
        bool dismisses;
    } cases[] = {
        {"45 right, 20 down", {P(45, 20)}, true},        {"39 right", {P(39, 0)}, false},
        {"25 left first", {P(-25, 0), P(60, 0)}, false}, {"25 up first", {P(0, -25), P(60, 0)}, false},
        {"25 down first", {P(0, 25), P(60, 0)}, false},  {"24 left, then right", {P(-24, 0), P(50, 0)}, true},
    };
    for (const auto& c : cases)
    {
        DrawerRig rig;
        rig.open();
        const juce::Point<float> down(10, 10);
        rig.host.mouseDown(rig.event(rig.plain, down, down));
        for (const auto& d : c.drags)
            rig.host.mouseDrag(rig.event(rig.plain, down, down + d));
        // Read with no release and no timer tick: the drag itself dismisses, and the drawer counts
        // as closed as soon as its closing begins.
        EXPECT_EQ(!rig.host.isDrawerOpen(), c.dismisses) << c.what;
    }

    for (const char* control : {"slider", "editor", "combo", "scroll bar"})
    {
        DrawerRig rig;
        rig.open();
        juce::Component* on = juce::String(control) == "slider"   ? (juce::Component*) &rig.slider
                              : juce::String(control) == "editor" ? (juce::Component*) &rig.editor
                              : juce::String(control) == "combo"  ? (juce::Component*) &rig.combo
                                                                  : (juce::Component*) &rig.scrollBar;
        const juce::Point<float> down(10, 5);
        rig.host.mouseDown(rig.event(*on, down, down));
        // 80 to the right is well past the 45 that dismisses from plain content, so only the
        // control under the press can keep the drawer open.
        rig.host.mouseDrag(rig.event(*on, down, down + P(80, 0)));
        EXPECT_TRUE(rig.host.isDrawerOpen()) << "a press on a " << control << " never dismisses";
    }

    DrawerRig rig;
    rig.open();
    rig.swipe(rig.button, {});
    EXPECT_EQ(rig.buttonClicks, 1) << "a tap on the button clicks it";
    rig.swipe(rig.button, {P(20, 0), P(50, 0), P(60, 0)});
    EXPECT_FALSE(rig.host.isDrawerOpen());
    // Lets posted messages run, so that a click delivered late would be counted too.
    pumpFor(5);
    EXPECT_EQ(rig.buttonClicks, 1) << "the swipe clicks nothing";
    // Completes the closing, so that the next open() starts from a closed drawer.
    rig.finishSlide();

    rig.open();
    rig.swipe(rig.plain, {});
    EXPECT_TRUE(rig.host.isDrawerOpen()) << "a tap on the content";
    // x = 30 lies left of the content, which starts at 52, so the press lands on the host itself.
    const P strip(30, 300);
    rig.host.mouseDown(rig.event(rig.host, strip, strip));
    rig.host.mouseUp(rig.event(rig.host, strip, strip));
    EXPECT_FALSE(rig.host.isDrawerOpen()) << "a tap on the uncovered 52-pixel strip closes";
}

TEST_F(SlideDrawerTest, AccountPageBarHeightFollowsThePageHeight)
{
    MobileAccountDrawerPanel page(processor.models());
    EXPECT_TRUE(page.getAccountTopBar().isBackButtonShown());
    // The bar shrinks with a low page, 70 at 490 and 56 at 390, but hardly grows on a tall one:
    // 700 gives only 72.
    for (const auto& [height, bar] : {std::pair{700, 72}, {390, 56}, {490, 70}})
    {
        page.setSize(338, height);
        EXPECT_EQ(page.getAccountTopBar().getHeight(), bar) << height;
        const auto content = page.getContentView()->getBounds();
        EXPECT_EQ(content.getY(), page.getAccountTopBar().getBottom() + 8);
        EXPECT_EQ(content.getBottom(), page.getBottomSafeArea().getY());
    }

    std::vector<int> told;
    page.onSubViewChanged = [&](MobileAccountContentView::SubView v) { told.push_back(v); };
    int closeRequests = 0;
    page.onCloseRequested = [&] { ++closeRequests; };
    // The page has filled in these callbacks itself; calling them directly stands in for a press
    // on the button.
    page.getAccountTopBar().onSettingsClicked();
    EXPECT_EQ(page.getAccountTopBar().getActiveSubView(), 1);
    EXPECT_EQ(page.getContentView()->getCurrentSubView(), 1);
    // Back asks for the whole page to close and does not return to an earlier sub-view, so `told`
    // still holds the single 1 from the settings click.
    page.getAccountTopBar().onBackClicked();
    EXPECT_EQ(told, std::vector<int>{1});
    EXPECT_EQ(closeRequests, 1);
}
