// The hearing-test editor's construction, wide and compact layouts, view states, scroll animation
// and the offline detection at construction.

#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/AccordionHeaderButton.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "net/AppState.h"
#include "net/LocalHearingData.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "ui/widgets/TYRoundedPanelBase.h"

namespace
{
using namespace enginetest;
using R = juce::Rectangle<int>;

// A parent for the editor that also answers whether the layout is compact. Under it
// isCompactMode() gives what the flag says, while under a plain juce::Component, as the other
// tests use, the editor lays itself out wide.
struct CompactHost : juce::Component, CompactLayoutProvider
{
    // Can be flipped in the middle of a test without a new layout, which shows that a header click
    // asks for the mode at the moment of the click.
    bool compact = true;
    bool isCompactMode() const override { return compact; }
};

// Holds one editor at a time on the processor of EngineFixture. The windows are locals of the test
// bodies and go before the editor does; a juce component that is destroyed lets go of its
// children, so the editor may outlive its parent.
class EditorLayout : public EngineFixture
{
public:
    EditorLayout() { LocaleManager::getInstance().loadLocale("en"); }
    // The editor works on the base class's processor, so it is destroyed first, while that still
    // exists.
    ~EditorLayout() override { editor.reset(); }

    // Replaces the editor of an earlier call, so a reference that call returned must not be used
    // afterwards. The parent is set before the bounds, because the parent decides between the
    // compact and the wide layout.
    TessalyEditor& make(juce::Component& parent, int w, int h)
    {
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        parent.addAndMakeVisible(*editor);
        editor->setBounds(0, 0, w, h);
        // setBounds lays out only when the size changes; the direct call makes sure that a layout
        // has run with the parent in place.
        editor->resized();
        return *editor;
    }

    /** Bounds in editor coordinates. */
    R inEditor(const juce::Component& c) const { return editor->getLocalArea(c.getParentComponent(), c.getBounds()); }

    std::unique_ptr<TessalyEditor> editor;
};

// The numbers belong together: 20 px margins leave 960 - 40 = 920 px of width, the navigation ends
// at 68 + 40 = 108, and the home runs from 124 to 780, 60 px above the lower edge. The legal
// notice ends at 948 and 828, so 12 px from the right and the lower edge.
TEST_F(EditorLayout, WideHomeAt960By840)
{
    juce::Component window;
    window.setSize(960, 840);
    auto& e = make(window, 960, 840);
    EXPECT_FALSE(e.isCompactMode());
    EXPECT_EQ(e.topBar->getBounds(), R(0, 0, 960, 60));
    EXPECT_EQ(e.topNavigation->getBounds(), R(20, 68, 920, 40));
    EXPECT_EQ(e.homeViewport->getBounds(), R(20, 124, 920, 656));
    EXPECT_EQ(e.hearingTestsPanel->getParentComponent(), e.homeStrip.get());
    EXPECT_EQ(e.legalNoticeLabel->getBounds(), R(548, 808, 400, 20));
    // The drawable's own bounds say nothing about its place on the screen; only with its transform
    // applied do they give the logo as drawn. The tolerance of 0.6 px leaves room for rounding in
    // the scaling.
    const auto logo = e.logoDrawable->getDrawableBounds().transformedBy(e.logoDrawable->getTransform());
    EXPECT_NEAR(logo.getHeight(), 36.0f, 0.6f);
    EXPECT_NEAR(logo.getX(), 10.0f, 0.6f);
    EXPECT_NEAR(logo.getY(), 11.0f, 0.6f);
    EXPECT_FALSE(e.flowPanel->isVisible());
    EXPECT_FALSE(e.topSafeArea->isVisible());
    // Side by side nothing folds, so the section's header takes no clicks here; the compact test
    // expects the opposite of the same header.
    EXPECT_EQ(e.hearingTestsPanel->header.isInteractive(), false);
}

TEST_F(EditorLayout, TheWideHomeNeverRunsWiderThanItsViewportAndWrapsItsSections)
{
    // By width: three columns side by side, two with the results below them, or one above the
    // other; the home only ever scrolls down, and every section keeps a usable size.
    struct Case
    {
        int width, height, columns;
    };
    juce::Component window;
    // The cases lie on both sides of each change of columns: 1100 still gives three and 1000 two,
    // 700 still gives two and 560 one. The low heights of 300 and 500 make the sections share
    // little room.
    for (const auto& c : {Case{1580, 960, 3}, Case{1100, 800, 3}, Case{1000, 500, 2}, Case{960, 840, 2},
                          Case{700, 560, 2}, Case{560, 840, 1}, Case{400, 300, 1}})
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        window.setSize(c.width, c.height);
        // Each size gets a new editor, so no case can lean on a layout left by the one before.
        auto& e = make(window, c.width, c.height);
        auto& viewport = *e.homeViewport;
        EXPECT_EQ(TessalyEditor::homeColumnsFor(viewport.getWidth()), c.columns);
        EXPECT_LE(e.homeStrip->getWidth(), viewport.getWidth()) << "no horizontal scrolling";
        EXPECT_FALSE(viewport.getHorizontalScrollBar().isVisible());
        for (juce::Component* section : {static_cast<juce::Component*>(e.informationCard.get()),
                                         static_cast<juce::Component*>(e.hearingTestsPanel.get()),
                                         static_cast<juce::Component*>(e.resultsPanel.get())})
        {
            EXPECT_GE(section->getX(), 0);
            EXPECT_LE(section->getRight(), e.homeStrip->getWidth());
            EXPECT_GE(section->getWidth(), 260);
            // In a low window the full minimum height would not fit, so there a section only has
            // to fill the viewport less 24 px; the smaller of the two values counts.
            EXPECT_GE(section->getHeight(),
                      std::min(TessalyEditor::minimumHomeSectionHeight, viewport.getHeight() - 24));
            EXPECT_LE(section->getBottom(), e.homeStrip->getHeight());
        }
        const bool oneRow = c.columns == 3;
        // Compares two truths: the results share the top edge of the test list with three columns,
        // and must not share it with two or one.
        EXPECT_EQ(e.resultsPanel->getY() == e.hearingTestsPanel->getY(), oneRow);
        EXPECT_EQ(viewport.getVerticalScrollBar().isVisible(), e.homeStrip->getHeight() > viewport.getHeight());
        // Checks one direction only: below the minimum width the title must be hidden, while a
        // wider bar may show it or not.
        EXPECT_FALSE(e.topBar->titleLabel.isVisible() && c.width < TYTopBarPanel::minimumWidthForTitle);
        // The navigation's compact form follows the width of the viewport and not the host, so a
        // wide-layout editor in a narrow window has it too.
        EXPECT_EQ(e.topNavigation->compactMode, viewport.getWidth() < TessalyEditor::twoHomeColumnsFrom);
    }
}

TEST_F(EditorLayout, CompactHomeIsAnAccordionAndEmbeddedDropsTheChrome)
{
    CompactHost host;
    host.setSize(390, 844);
    auto& e = make(host, 390, 844);
    EXPECT_TRUE(e.isCompactMode());
    EXPECT_FALSE(e.homeViewport->isVisible());
    // The section changes its parent with the layout: in the wide home it sits in homeStrip inside
    // the viewport, here directly in the editor. Bounds of it are therefore relative to different
    // components in the two modes.
    EXPECT_EQ(e.hearingTestsPanel->getParentComponent(), &e);
    EXPECT_TRUE(e.topSafeArea->isVisible());
    EXPECT_TRUE(e.topNavigation->compactMode);
    EXPECT_EQ(e.topNavigation->setupButton.getFontSize(), 11.0f);

    // Embedded and compact: no safe areas, bar or margins; content height H - 46 = 300 + 54.
    e.embeddedInOnboarding = true;
    // The 46 px on top are the navigation's 34 and a gap of 12. The remaining 354 hold one open
    // section of 300, a gap of 10 and one closed section of 44, which is its header alone.
    e.setBounds(0, 0, 390, 46 + 354);
    e.resized();
    EXPECT_FALSE(e.topSafeArea->isVisible() || e.topBar->isVisible() || e.logoDrawable->isVisible());
    EXPECT_EQ(e.topNavigation->getBounds(), R(0, 0, 390, 34));
    struct Case
    {
        int section;
        int infoH;
        int listY;
        int listH;
    };
    // With section 0 open the card runs from 46 to 346 and the closed list from 356 to 400. With
    // section 1 open the card ends at 90 and the list runs from 100 to 400. Both ways the two
    // sections fill the height exactly.
    for (const auto c : {Case{0, 300, 46 + 310, 44}, Case{1, 44, 46 + 54, 300}})
    {
        e.compactOpenSection = c.section;
        e.resized();
        SCOPED_TRACE(c.section);
        EXPECT_EQ(e.informationCard->getBounds(), R(0, 46, 390, c.infoH));
        EXPECT_EQ(e.hearingTestsPanel->getBounds(), R(0, c.listY, 390, c.listH));
        EXPECT_EQ(e.hearingTestsPanel->isContentVisible(), c.section == 1);
        EXPECT_TRUE(e.hearingTestsPanel->header.isInteractive());
    }

    // A header click toggles the open section (compact only) through the deferred relayout.
    e.compactOpenSection = 0;
    // The number of the open section is read right after the click with no messages run in
    // between: it changes at once, and only the layout waits.
    e.howItWorksHeader->onClick();
    EXPECT_EQ(e.compactOpenSection, 1);
    // In the wide mode both sections are open side by side, so the same click must leave the
    // remembered section at 1.
    host.compact = false;
    e.howItWorksHeader->onClick();
    EXPECT_EQ(e.compactOpenSection, 1);

    // The compact results view: the results section alone, one button across the bar.
    host.compact = true;
    e.compactResultsShown = true;
    e.resized();
    EXPECT_TRUE(e.resultsPanel->isVisible());
    EXPECT_FALSE(e.hearingTestsPanel->isVisible() || e.informationCard->isVisible());
    EXPECT_FALSE(e.topNavigation->testAnonymouslyButton.isVisible());
    EXPECT_TRUE(e.topNavigation->takeNewTestButton.getToggleState());
    // In this view the button leads back and starts nothing: its callback only has to clear the
    // flag that the results are shown.
    e.topNavigation->onTakeNewTestClicked();
    EXPECT_FALSE(e.compactResultsShown);
}

TEST_F(EditorLayout, ViewStatesSetTheNavigationButtons)
{
    juce::Component window;
    window.setSize(960, 840);
    auto& e = make(window, 960, 840);
    auto& nav = *e.topNavigation;
    struct Case
    {
        int state;
        bool toggle, anonymous, setup, test, testDim, results, resultsDim;
    };
    // Dimming is tested in two ways: testDim means the button is disabled, resultsDim means it is
    // drawn at alpha 0.4. In state 2 both are dim, in state 3 the test button is enabled, and in
    // state 4 the results button stands alone at full strength.
    const Case cases[] = {
        {1, false, true, false, false, false, false, false},
        {2, true, false, true, true, true, true, true},
        {3, true, false, false, true, false, true, true},
        {4, true, false, false, false, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // The state is written directly and one editor serves all rows, so updateTestViewStateUI()
        // has to set every button anew and undo what the row before had shown.
        e.viewState = c.state;
        e.updateTestViewStateUI();
        EXPECT_EQ(nav.takeNewTestButton.getToggleState(), c.toggle);
        EXPECT_EQ(nav.testAnonymouslyButton.isVisible(), c.anonymous);
        EXPECT_FALSE(nav.informationButton.isVisible());
        EXPECT_EQ(nav.setupButton.isVisible(), c.setup);
        EXPECT_EQ(nav.testButton.isVisible(), c.test);
        if (c.test)
        {
            // Only looked at where the button is visible; the table's dim value means nothing for
            // a hidden one.
            EXPECT_EQ(nav.testButton.isEnabled(), !c.testDim);
        }
        EXPECT_EQ(nav.resultsButton.isVisible(), c.results);
        if (c.results)
        {
            EXPECT_EQ(nav.resultsButton.getAlpha(), c.resultsDim ? 0.4f : 1.0f);
        }
        EXPECT_EQ(nav.openPluginButton.isVisible(), c.state == 1);
    }
    // Offline, nobody may test anonymously from the home.
    AppState::getInstance().setOffline(true);
    e.viewState = 1;
    e.updateTestViewStateUI();
    EXPECT_FALSE(nav.testAnonymouslyButton.isVisible());
}

TEST_F(EditorLayout, TheResultsRouteAndTheWayHome)
{
    juce::Component window;
    window.setSize(960, 840);
    auto& e = make(window, 960, 840);
    // Counts the calls, so that a route which announces the results twice fails as well.
    int shown = 0;
    e.onResultsShown = [&] { ++shown; };
    e.topNavigation->onResultsClicked();
    EXPECT_EQ(e.viewState, 4);
    EXPECT_EQ(e.selectedNavigationStep, 4);
    EXPECT_TRUE(e.flowPanelShown);
    EXPECT_TRUE(e.volumeReminderShown);
    EXPECT_EQ(shown, 1);
    // The state fields change within the click, but the panel becomes visible only once messages
    // have run, hence the wait here and none above.
    ASSERT_TRUE(pumpUntil([&] { return e.flowPanel->isVisible(); }, 2000));
    // The flow takes exactly the rectangle the home viewport has at this size.
    EXPECT_EQ(e.flowPanel->getBounds(), R(20, 124, 920, 656));
    EXPECT_FALSE(e.homeViewport->isVisible());

    e.topNavigation->onTakeNewTestClicked(); // in a flow: back home
    EXPECT_EQ(e.viewState, 1);
    EXPECT_FALSE(e.flowPanelShown);
    EXPECT_EQ(e.selectedNavigationStep, -1);
    // The flow's content is let go after the state has changed back, so the home is looked at only
    // once that has happened.
    ASSERT_TRUE(pumpUntil([&] { return e.flowPanel->content == nullptr; }, 2000));
    EXPECT_TRUE(e.homeViewport->isVisible());
}

TEST_F(EditorLayout, TheDecorativeWavesStayOutOfTheContentAtEverySize)
{
    // The editor's own picture (the hero with its waves) under the home and under a flow view:
    // inside the content's bounds, away from its rounded corners, only the plain background shows.
    juce::Component window;
    for (const char* route : {"home", "results"})
        for (const auto& [w, h] : {std::pair{400, 300}, std::pair{700, 560}, std::pair{1000, 500}, std::pair{960, 840}})
        {
            SCOPED_TRACE(juce::String(route) + " " + juce::String(w) + "x" + juce::String(h));
            window.setSize(w, h);
            auto& e = make(window, w, h);
            e.applyDemoRoute(route);
            e.resized();
            juce::Component* content = std::string(route) == "home"
                                           ? static_cast<juce::Component*>(e.homeViewport.get())
                                           : static_cast<juce::Component*>(e.flowPanel.get());
            ASSERT_TRUE(content->isVisible());
            // The rounded corners let the background through by design, so 16 px on each side are
            // left out.
            const auto area = inEditor(*content).reduced(16);
            ASSERT_FALSE(area.isEmpty());
            EXPECT_LE(inEditor(*content).getBottom(), h);

            juce::Image picture(juce::Image::ARGB, w, h, true);
            {
                juce::Graphics g(picture);
                // Calling paint() directly draws the editor without its children. A snapshot of
                // the whole component would cover the waves with the content and hide what this
                // test looks for.
                e.paint(g);
            }
            const auto plain = TemplateConstantsV2::CorePalette::DARK_BG;
            int off = 0;
            // A grid instead of every pixel keeps the test quick: for the home at 960 x 840 the
            // area is 888 x 624, which makes 90 rows of 81 samples.
            for (int y = area.getY(); y < area.getBottom(); y += 7)
                for (int x = area.getX(); x < area.getRight(); x += 11)
                    off += picture.getPixelAt(x, y) != plain ? 1 : 0;
            EXPECT_EQ(off, 0) << "the waves show through the content";
        }
}

TEST_F(EditorLayout, TheScrollToResultsEndsExactlyOnItsTarget)
{
    juce::Component window;
    window.setSize(960, 840);
    auto& e = make(window, 960, 840);
    // Two columns: the results lie below the first row.
    const int target = e.resultsScrollTarget();
    // The results' top edge less 12 px of air, but never further than the strip can scroll, which
    // is its height less the viewport's.
    EXPECT_EQ(target, std::min(e.resultsPanel->getY() - 12, e.homeStrip->getHeight() - e.homeViewport->getHeight()));
    ASSERT_GT(target, 0);
    double now = 1000.0;
    // The animation takes its time from this clock, so the test decides how much time has passed
    // and need not sleep.
    e.nowMs = [&] { return now; };
    e.startScrollToResults();
    ASSERT_TRUE(e.scrollAnimationPending);
    now += 250.0;
    e.timerCallback();
    const int midway = e.homeViewport->getViewPositionY();
    EXPECT_GT(midway, target / 2); // eased: more than half way at half time
    EXPECT_LT(midway, target);
    // 1150 ms after the start the animation is long over; the position must stop at the target and
    // not be carried past it.
    now += 900.0; // a late tick
    e.timerCallback();
    EXPECT_EQ(e.homeViewport->getViewPositionY(), target);
    EXPECT_FALSE(e.scrollAnimationPending);
    // One timer serves both the animation and the idle work, so the end of the scroll has to give
    // it back its idle interval of five minutes.
    EXPECT_EQ(e.getTimerInterval(), 300000);

    // Already within 5 px of the target: no animation.
    e.homeViewport->setViewPosition(0, target - 5);
    e.startScrollToResults();
    EXPECT_FALSE(e.scrollAnimationPending);

    // Three columns: the results are in view already.
    window.setSize(1400, 840);
    auto& wide = make(window, 1400, 840);
    EXPECT_EQ(wide.resultsScrollTarget(), 0);
    wide.startScrollToResults();
    EXPECT_FALSE(wide.scrollAnimationPending);
}

TEST_F(EditorLayout, AScrollToTheResultsBegunBeforeTheIdleTimerStartsStillEndsOnItsTarget)
{
    // A saved test's results opened in the first half second, before the delayed start-up step
    // starts the idle timer: that step must not stop the scroll.
    juce::Component window;
    window.setSize(960, 840);
    auto& e = make(window, 960, 840);
    const int target = e.resultsScrollTarget();
    ASSERT_GT(target, 0);
    double now = 1000.0;
    e.nowMs = [&] { return now; };
    e.startScrollToResults();
    // The test's clock stands still while real time passes, so ticks of the timer find no progress
    // and the animation must still be pending afterwards.
    pumpFor(1000); // the delayed start-up step runs about 500 ms after construction
    ASSERT_TRUE(e.scrollAnimationPending);
    now += 600.0;
    // No direct timerCallback() here: the real timer has to deliver the last tick. Had the
    // start-up step put it on its five-minute interval, this wait would run out.
    EXPECT_TRUE(pumpUntil([&] { return !e.scrollAnimationPending; }));
    EXPECT_EQ(e.homeViewport->getViewPositionY(), target);
    EXPECT_EQ(e.getTimerInterval(), 300000);
}

TEST_F(EditorLayout, OfflineIsDetectedFromLocalFilesAndNeverCleared)
{
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        bool offline;
    };
    // The two places are searched differently: profiles at any depth, the tests folder on its top
    // level only. The cases with a/b/ and sub/ show this.
    const auto profiles = PathConstants::getSharedDirectory().getChildFile("lib").getChildFile("profile");
    const auto tests = PathConstants::TessalyData::testsDirFile();
    // For a CSV the tag decides: anon-7 marks local data and means offline, srv-7 belongs to the
    // service and does not.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a json only in a sub-folder", [&] { hearingtest::writeRaw(tests.getChildFile("sub/x.json"), "{}"); }, false},
        {"a json in the tests folder", [&] { hearingtest::writeRaw(tests.getChildFile("t.json"), "{}"); }, true},
        {"an anonymous CSV deep below",
         [&] { hearingtest::writeRaw(profiles.getChildFile("a/b/x [id=anon-7].csv"), "f"); }, true},
        {"a CSV without the tag", [&] { hearingtest::writeRaw(profiles.getChildFile("x [id=srv-7].csv"), "f"); },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Building an editor never clears the offline flag, so without this reset a case that
        // found something would make the ones after it offline as well. The remembered answer of
        // the last walk has to go for the same reason.
        tests.deleteRecursively();
        profiles.deleteRecursively();
        AppState::getInstance().setOffline(false);
        LocalHearingData::forget();
        c.plant();
        // The profile library is walked beside the message thread, never on it: what the walk
        // finds arrives there.
        const int walksBefore = FolderWalk::walksOnMessageThread();
        TessalyEditor e(*processor, nullptr);
        EXPECT_EQ(FolderWalk::walksOnMessageThread(), walksBefore);
        // Two steps: first the walk beside the message thread ends, then the messages run that
        // bring its answer to the editor.
        ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
        pumpFor(20);
        EXPECT_EQ(AppState::getInstance().isOffline(), c.offline);
        // Where every test is local the home offers no anonymous test, also when the walk's answer
        // came after the editor was built.
        EXPECT_EQ(e.topNavigation->testAnonymouslyButton.isVisible(), !c.offline);
    }
    {
        SCOPED_TRACE("the processor's walk ended before the editor is built");
        profiles.deleteRecursively();
        AppState::getInstance().setOffline(false);
        LocalHearingData::forget();
        hearingtest::writeRaw(profiles.getChildFile("User/default/x [id=anon-7].csv"), "f");
        LocalHearingData::walkAhead();
        ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
        // Its arrival is not handled yet: the editor reads the answer the walk left.
        TessalyEditor e(*processor, nullptr);
        // Checked before any message is run, so only the answer already stored can have set the
        // flag and hidden the button.
        EXPECT_TRUE(AppState::getInstance().isOffline());
        EXPECT_FALSE(e.topNavigation->testAnonymouslyButton.isVisible());
        // Runs the pending arrival while the editor still exists, so that it is handled here and
        // not in the next block.
        pumpFor(20);
    }
    // Nothing on the disk speaks for offline now, so the flag can stay set only because the
    // construction leaves it alone.
    AppState::getInstance().setOffline(true);
    tests.deleteRecursively();
    profiles.deleteRecursively();
    TessalyEditor e(*processor, nullptr);
    EXPECT_TRUE(AppState::getInstance().isOffline());
}
} // namespace
