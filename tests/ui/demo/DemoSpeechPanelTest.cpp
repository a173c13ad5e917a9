// The narration card: placement and sizing of the narration, the cross-fade and slide-in, the
// question card with its keys and answers, the playlist with its two tabs and running times, the
// playback-speed popup, the learn targets, and a short walkthrough through the real runner.

#include "processor/ProcessorModels.h"
#include "tests/ui/demo/DemoTestSupport.h"

#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <memory>
#include <thread>

using namespace tessaly::test;
using Quadrant = DemoSpeechPanel::Quadrant;
using Entry = DemoSpeechPanel::DemoEntry;

namespace
{
/** What lies behind the panel: a filled page that the frosted backdrop can blur. */
class Page : public juce::Component
{
public:
    // The fill is opaque, so a blurred copy of the page has colour and full alpha for the paint
    // test to find.
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkorange); }
};

// A duration or step count left at 0 gives the panel nothing to print for that part: the details
// test builds an entry this way and gets an empty meta line.
Entry entry(const juce::String& title, int durationMs = 0, int steps = 0, bool adjustable = true)
{
    Entry e;
    e.title = title;
    e.estimatedDurationMs = durationMs;
    e.stepCount = steps;
    e.speedAdjustable = adjustable;
    return e;
}

// Five entries are two more than the three rows the playlist enables, so the same list yields both
// enabled and disabled rows.
std::vector<Entry> fiveWalkthroughs()
{
    std::vector<Entry> list;
    // The entry at index 1 alone is not speed-adjustable. The popup test selects it by that index
    // to check that the speed button stays hidden, so changing the condition breaks that test.
    for (int i = 0; i < 5; ++i)
        list.push_back(entry("Walkthrough " + juce::String(i + 1), 90000, 4, i != 1));
    return list;
}

// The title is built from the id, which lets a test work out a row's expected text from the
// entry's id after rows have been removed and renumbered.
juce::Array<TutorialInfo> tutorials(std::initializer_list<const char*> ids)
{
    juce::Array<TutorialInfo> list;
    for (const auto* id : ids)
    {
        TutorialInfo t;
        t.id = id;
        t.title = juce::String("Tutorial ") + id;
        t.step_count = 3;
        list.add(t);
    }
    return list;
}
} // namespace

// Members are destroyed in reverse order, so the panel goes first, then its parent, then the page.
// A test may also reset the panel earlier to check what its destruction cleans up.
class DemoSpeechPanelTest : public ::testing::Test
{
protected:
    TempHome home;
    Page page;            // the blurred source (the parent's parent)
    juce::Component host; // the panel's parent, in the editor the spotlight overlay
    std::unique_ptr<DemoSpeechPanel> panel = std::make_unique<DemoSpeechPanel>();

    // The panel is already built when this body runs, since it is a member. It is added without
    // being made visible, so the first narration of a test starts from the hidden state.
    DemoSpeechPanelTest()
    {
        // The locale manager is shared by the whole process and several tests switch its language.
        // The expected texts are English, so each test begins by loading that language.
        LocaleManager::getInstance().loadLocale("en");
        resizeParent(960, 840);
        page.addAndMakeVisible(host);
        host.addChildComponent(*panel);
    }

    // The animator belongs to the desktop and outlives the fixture. This body runs before the
    // members are destroyed, so animations are dropped while the panel still exists; false leaves
    // components where they are.
    ~DemoSpeechPanelTest() override { juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false); }

    // Page and host get the same size and both start at the origin, so a rectangle means the same
    // place in either of them.
    void resizeParent(int w, int h)
    {
        page.setBounds(0, 0, w, h);
        host.setBounds(0, 0, w, h);
    }

    /** Where the panel is going: the animation's destination, else its bounds. */
    juce::Rectangle<int> destination()
    {
        // A narration may still be sliding when a test looks at it. Its current bounds would then
        // be a point on the way, such as 20 pixels too low.
        auto& animator = juce::Desktop::getInstance().getAnimator();
        return animator.isAnimating(panel.get()) ? animator.getComponentDestination(panel.get()) : panel->getBounds();
    }

    // The one rectangle is passed for both spotlight arguments, so in these tests the two never
    // differ. An empty position leaves the choice of place to the panel, and an empty rectangle
    // means no spotlight.
    void narrate(const juce::String& text, const juce::String& position = {}, juce::Rectangle<int> spot = {},
                 bool awaiting = false, int index = 0, int count = 3)
    {
        panel->showNarration(text, position, spot, spot, awaiting, index, count);
    }
};

TEST_F(DemoSpeechPanelTest, QuadrantsComeFromThePositionOrOppositeTheTarget)
{
    // The match is exact and case-sensitive: "Top-Left" is as unknown as "middle", and both fall
    // back to bottom-right. The two "center" names are aliases of the strips.
    const std::pair<const char*, Quadrant> names[] = {
        {"top-left", Quadrant::TopLeft},         {"top-right", Quadrant::TopRight},
        {"bottom-left", Quadrant::BottomLeft},   {"bottom-right", Quadrant::BottomRight},
        {"top-strip", Quadrant::TopStrip},       {"top-center", Quadrant::TopStrip},
        {"bottom-strip", Quadrant::BottomStrip}, {"bottom-center", Quadrant::BottomStrip},
        {"middle", Quadrant::BottomRight},       {"Top-Left", Quadrant::BottomRight},
    };
    for (const auto& [text, quadrant] : names)
        EXPECT_EQ(DemoSpeechPanel::parseQuadrant(text), quadrant) << text;

    const juce::Rectangle<int> area(0, 0, 960, 840);
    struct Case
    {
        juce::Rectangle<int> target;
        bool strips;
        Quadrant expected;
    };
    // The target's centre is compared with the area's centre, (480, 420). A target at (100, 100)
    // sized 50 has its centre at (125, 125), above and to the left, so the answer is bottom-right.
    // With strips only the vertical comparison counts.
    const Case cases[] = {
        {{100, 100, 50, 50}, false, Quadrant::BottomRight}, {{800, 100, 50, 50}, false, Quadrant::BottomLeft},
        {{100, 700, 50, 50}, false, Quadrant::TopRight},    {{800, 700, 50, 50}, false, Quadrant::TopLeft},
        {{100, 100, 50, 50}, true, Quadrant::BottomStrip},  {{100, 700, 50, 50}, true, Quadrant::TopStrip},
        {{455, 395, 50, 50}, false, Quadrant::TopLeft}, // centred exactly: neither above nor left
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemoSpeechPanel::calculateOppositeQuadrant(c.target, area, c.strips), c.expected)
            << c.target.toString();

    // no position: opposite the first target; a parent narrower than 421 uses the strips
    narrate("Hello", {}, {100, 100, 40, 40});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::BottomRight);
    panel->hide();
    // 420 is the widest parent that still gets the strips; one pixel more would bring back the
    // four quadrants.
    resizeParent(420, 800);
    narrate("Hello", {}, {100, 100, 40, 40});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::BottomStrip);
    // The strip is centred across the parent, 420 / 2 = 210, and its centre lies at 0.88 * 800 =
    // 704.
    EXPECT_EQ(destination().getCentreX(), 210);
    EXPECT_EQ(destination().getCentreY(), 704); // 88 % of the height
    panel->hide();
    // The target's centre is now at y = 620, below the middle of the 800 high parent, so the strip
    // moves to the top.
    narrate("Hello", {}, {100, 600, 40, 40});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::TopStrip);
    panel->hide();
    narrate("Hello", "top-center", {100, 600, 40, 40});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::TopStrip);
}

TEST_F(DemoSpeechPanelTest, CandidateSearchTakesTheSmallestOverlapWithTiesToTheEarlier)
{
    // clear of the spotlight: the preferred quadrant at once
    narrate("Hello", "top-left", {700, 600, 50, 50});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::TopLeft);
    // The card is 360 by 150 with its centre at (240, 134): a quarter of 960 across and about 16 %
    // of 840 down. The spotlight starts at (700, 600), so nothing overlaps and no other candidate
    // is needed.
    EXPECT_EQ(destination(), juce::Rectangle<int>(60, 59, 360, 150));

    // the preferred quadrant is covered, the next candidates are tried in order
    panel->hide();
    // The spotlight spans x 50 to 450 and y 50 to 200. That hits the top-left card, and also the
    // centred top strip, which starts at x = 300. The bottom strip is the first candidate that is
    // free.
    narrate("Hello", "top-left", {50, 50, 400, 150});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::BottomStrip) << "the top strip overlaps, the bottom strip does not";
    // everything covered: equal overlaps keep the preferred one
    panel->hide();
    // Every possible place lies wholly under the spotlight, so all overlaps are the same 360 * 150
    // area, and a later candidate must be strictly better to replace the preferred one.
    narrate("Hello", "bottom-left", {0, 0, 960, 840});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::BottomLeft);

    // the top row is covered whole, the bottom row partly and equally: the smallest overlap wins,
    // and of the equal ones the earliest candidate, the last quadrant (bottom-left) before the strip
    panel->hide();
    // This call depends on the one before it: the panel remembers bottom-left across hide() and
    // tries it ahead of the strips. The bottom cards span y 664 to 814 and the spotlight ends at
    // 700, so each of them is covered for 36 rows against 150 in the top row.
    narrate("Hello", "top-left", {0, 0, 960, 700});
    EXPECT_EQ(panel->getLastQuadrant(), Quadrant::BottomLeft);
}

TEST_F(DemoSpeechPanelTest, HeightFollowsTheTextAndTheWaitForTheListener)
{
    // 40 repeats of 16 characters make 640 characters, far more than the tallest card can show, so
    // the upper limit decides the height.
    juce::String longText;
    for (int i = 0; i < 40; ++i)
        longText << "many words here ";
    struct Case
    {
        juce::String text;
        bool awaiting;
        int minHeight, maxHeight;
    };
    // The height is held between 150 and 320. The first four cases sit on those limits with and
    // without the wait; the last must land strictly between them, which shows that the text itself
    // sets the height there.
    const Case cases[] = {
        {"One line", false, 150, 150},
        {"One line", true, 150, 150},
        {longText, false, 320, 320},
        {longText, true, 320, 320},
        {"A narration of three or four lines that waits for the listener to press Next before it goes on", true, 151,
         319},
    };
    for (const auto& c : cases)
    {
        panel->hide();
        narrate(c.text, "top-left", {}, c.awaiting);
        EXPECT_GE(panel->getNarrationHeight(), c.minHeight) << c.text;
        EXPECT_LE(panel->getNarrationHeight(), c.maxHeight) << c.text;
        // The panel is still sliding in, so the size is read from where it is going. The height
        // worked out for the text and the height given to the panel must agree.
        EXPECT_EQ(destination().getHeight(), panel->getNarrationHeight());
        EXPECT_EQ(destination().getWidth(), 360);
        EXPECT_EQ(panel->nextButton.isVisible(), c.awaiting);
        EXPECT_EQ(panel->skipButton.isVisible(), c.awaiting);
    }
    // a text of several lines: waiting for the listener adds 40 (72 against 32)
    const juce::String several = "A narration of several lines that waits for the listener to press Next before the "
                                 "walkthrough goes on to the following step of the tour";
    panel->hide();
    narrate(several, "top-left", {}, false);
    const int plain = panel->getNarrationHeight();
    panel->hide();
    narrate(several, "top-left", {}, true);
    // The difference of 40 shows only when neither height is held at a limit. A text needing 130
    // would be raised to 150, and with the wait it would need 170, a difference of just 20.
    ASSERT_GT(plain, 150);
    EXPECT_EQ(panel->getNarrationHeight(), plain + 40);
}

TEST_F(DemoSpeechPanelTest, NarrationCrossFadesOnlyOnANewTextAndSlidesInFromHidden)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // With nothing on screen there is no old text to fade out, so the first text is shown at once,
    // the fade phase stays 0 and only the slide-in runs.
    narrate("First", "top-left");
    const auto target = juce::Rectangle<int>(60, 59, 360, 150);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(animator.isAnimating(panel.get()));
    // The slide begins at y = 79 and ends at y = 59, with the opacity starting from zero.
    EXPECT_EQ(panel->getBounds(), target.translated(0, 20)) << "starts 20 px below";
    EXPECT_EQ(panel->getAlpha(), 0.0f);
    EXPECT_EQ(animator.getComponentDestination(panel.get()), target);
    EXPECT_EQ(panel->getFadePhase(), 0);

    narrate("First", "top-left");
    EXPECT_EQ(panel->getFadePhase(), 0) << "the same text does not restart the fade";
    EXPECT_FALSE(panel->isTimerRunning());

    // True moves the panel to its destination and ends the fade-in, so the next narration meets a
    // visible panel at rest, as it would between two steps.
    animator.cancelAllAnimations(true);
    narrate("Second", "bottom-right");
    // Phase 1 fades the old text out. The old text stays current and the new one waits as pending
    // until that phase ends, so code that asks for the text here still gets "First".
    EXPECT_EQ(panel->getFadePhase(), 1);
    EXPECT_EQ(panel->getNarrationText(), "First");
    EXPECT_EQ(panel->getPendingNarrationText(), "Second");
    EXPECT_TRUE(panel->isTimerRunning());
    EXPECT_TRUE(animator.isAnimating(panel.get())) << "visible elsewhere: it moves";
    EXPECT_EQ(panel->getAlpha(), 1.0f);
    // Bottom-right puts the centre at (720, 739): three quarters of 960 across and 88 % of 840
    // down. Taking off half of 360 and half of 150 gives (540, 664).
    EXPECT_EQ(animator.getComponentDestination(panel.get()), juce::Rectangle<int>(540, 664, 360, 150));

    // The timer callback is called by hand, so the test needs no message loop and no real time.
    // Within 24 ticks the old text is gone, the pending text takes its place and phase 2 starts to
    // fade it in.
    for (int i = 0; i < 24; ++i)
        panel->timerCallback();
    EXPECT_EQ(panel->getFadePhase(), 2);
    EXPECT_EQ(panel->getNarrationText(), "Second");
    // Another 24 ticks finish the fade-in. The timer must then stop itself, or it would go on
    // ticking with nothing left to change.
    for (int i = 0; i < 24; ++i)
        panel->timerCallback();
    EXPECT_EQ(panel->getFadePhase(), 0);
    EXPECT_FALSE(panel->isTimerRunning());

    // already in place: no animation, only a fresh backdrop
    animator.cancelAllAnimations(true);
    narrate("Second", "bottom-right");
    EXPECT_FALSE(animator.isAnimating(panel.get()));
    EXPECT_TRUE(panel->hasFrostedBackdrop());

    // step counter and progress
    narrate("Second", "bottom-right", {}, true, 2, 10);
    EXPECT_FLOAT_EQ(panel->getStepProgress(), 0.3f);
    // A count of zero must give an empty bar instead of a division by zero.
    narrate("Second", "bottom-right", {}, true, 2, 0);
    EXPECT_FLOAT_EQ(panel->getStepProgress(), 0.0f);
}

TEST_F(DemoSpeechPanelTest, CardSizesKeysAndAnswers)
{
    struct Size
    {
        int parentWidth, w, h;
        bool stacked;
    };
    // The narrow card keeps 8 pixels free on each side, 300 - 16 = 284. Two buttons side by side
    // need 140 + 16 + 140 = 296 pixels, more than that card has, so there they are stacked.
    for (const auto& s : {Size{300, 284, 290, true}, Size{600, 460, 240, false}})
    {
        resizeParent(s.parentWidth, 700);
        panel->showCard("Title", "Body", "Yes", "No", {}, {});
        EXPECT_EQ(panel->getMode(), DemoSpeechPanel::Mode::Card);
        EXPECT_EQ(panel->getWidth(), s.w);
        EXPECT_EQ(panel->getHeight(), s.h);
        // A card is put at the centre of its parent directly, so the bounds can be read without
        // asking the animator.
        EXPECT_EQ(panel->getBounds().getCentre(), juce::Point<int>(s.parentWidth / 2, 350));
        const auto primary = panel->cardPrimaryButton.getBounds(), secondary = panel->cardSecondaryButton.getBounds();
        if (s.stacked)
        {
            EXPECT_EQ(primary.getX(), secondary.getX());
            EXPECT_EQ(secondary.getY(), primary.getY() + 48);
            EXPECT_EQ(primary.getWidth(), 200);
        }
        else
        {
            EXPECT_EQ(primary.getY(), secondary.getY());
            // The primary button is on the right, and 16 pixels separate it from the secondary
            // one.
            EXPECT_EQ(primary.getX() - secondary.getRight(), 16);
            EXPECT_EQ(primary.getWidth(), 140);
        }
        EXPECT_TRUE(panel->hasFrostedBackdrop());
    }

    struct Key
    {
        juce::KeyPress key;
        int primary, secondary;
    };
    // Return stands for the primary answer and Escape for the secondary, but only without
    // modifiers. The card reports every key in this table as handled, including those that answer
    // nothing, so they do not travel on to other components.
    const Key keys[] = {
        {juce::KeyPress(juce::KeyPress::returnKey), 1, 0},
        {juce::KeyPress(juce::KeyPress::escapeKey), 0, 1},
        {juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0), 0, 0},
        {juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), 0, 0},
        {juce::KeyPress('a'), 0, 0},
    };
    for (const auto& k : keys)
    {
        int primary = 0, secondary = 0;
        // The card is shown anew for each key because an answer uses up both callbacks; a second
        // key on the same card would have nothing left to call.
        panel->showCard(
            "T", "B", "Yes", "No", [&] { ++primary; }, [&] { ++secondary; });
        EXPECT_TRUE(panel->keyPressed(k.key)) << k.key.getTextDescription();
        EXPECT_EQ(primary, k.primary) << k.key.getTextDescription();
        EXPECT_EQ(secondary, k.secondary) << k.key.getTextDescription();
    }
    narrate("Not a card");
    // Outside card mode the panel returns false, so the key stays available to whoever else
    // listens for it.
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));

    // a click hides the buttons before its callback runs and drops the other one uncalled
    auto otherAlive = std::make_shared<int>(0);
    // The weak pointer watches without owning. The shared value is moved into the second callback
    // below, so it expires exactly when the panel has destroyed that callback.
    std::weak_ptr<int> watch = otherAlive;
    bool buttonsHiddenInCallback = false;
    // The visibility is recorded inside the callback, because checking after the click could not
    // tell whether the buttons were hidden before or after it ran.
    panel->showCard(
        "T", "B", "Yes", "No",
        [&] {
            buttonsHiddenInCallback = !panel->cardPrimaryButton.isVisible() && !panel->cardSecondaryButton.isVisible();
        },
        [keep = std::move(otherAlive)] { ++*keep; });
    panel->cardPrimaryButton.onClick();
    EXPECT_TRUE(buttonsHiddenInCallback);
    EXPECT_TRUE(watch.expired()) << "the other answer is destroyed";
    EXPECT_EQ(panel->getMode(), DemoSpeechPanel::Mode::Card) << "the owner decides what follows";
    // The card's content is cleared although the mode stays Card, so the mode alone does not tell
    // whether a question is still open.
    EXPECT_TRUE(panel->getCardTitle().isEmpty());
}

TEST_F(DemoSpeechPanelTest, PlaylistSelectsOnlyTheFirstThreeWalkthroughs)
{
    panel->setDemoEntries(fiveWalkthroughs());
    panel->showPlaylist();
    for (int i = 0; i < 5; ++i)
    {
        auto* row = panel->getWalkthroughRow(i);
        ASSERT_NE(row, nullptr);
        // Rows 0 to 2 can be used; rows 3 and 4 stay visible but are dimmed to 0.4 and disabled.
        EXPECT_EQ(row->isEnabled(), i < 3) << i;
        EXPECT_FLOAT_EQ(row->getAlpha(), i < 3 ? 1.0f : 0.4f) << i;
        EXPECT_TRUE(row->isVisible());
    }
    panel->getWalkthroughRow(2)->onClick();
    EXPECT_EQ(panel->getSelectedWalkthrough(), 2);
    EXPECT_TRUE(panel->playButton.isVisible());
    EXPECT_FALSE(panel->deleteButton.isVisible());
    // Calling onClick directly goes around the check that JUCE makes for real mouse clicks on a
    // disabled button, so the handler itself has to refuse the row.
    panel->getWalkthroughRow(3)->onClick();
    EXPECT_EQ(panel->getSelectedWalkthrough(), 2) << "a disabled row changes nothing";
    EXPECT_TRUE(panel->getWalkthroughRow(2)->isSelected());

    // -1 is no valid index, so a play button that calls nothing cannot pass for one that plays an
    // entry.
    int played = -1;
    panel->onPlayEntry = [&](int index) { played = index; };
    panel->playButton.onClick();
    EXPECT_EQ(played, 2);
}

TEST_F(DemoSpeechPanelTest, RunningTimesAndTheDetailsPane)
{
    struct Duration
    {
        int ms;
        const char* text;
    };
    // Times are rounded to whole seconds with halves going to the even one, so 1500 and 2500 both
    // give 2. 500 would give 0 and is raised to the least value, 1. 59500 rounds to 60 seconds and
    // is therefore written as a minute, and a zero part is left out, as in "~2 min".
    for (const auto& d :
         {Duration{500, "~1 sec"}, Duration{1500, "~2 sec"}, Duration{2500, "~2 sec"}, Duration{59500, "~1 min"},
          Duration{90000, "~1 min 30 sec"}, Duration{0, "~1 sec"}, Duration{120000, "~2 min"}})
        EXPECT_EQ(DemoSpeechPanel::formatEstimatedDuration(d.ms), d.text) << d.ms;

    struct Scaled
    {
        float slowdown;
        int ms;
    };
    // The result is the duration divided by 1 + slowdown, with the slowdown first held to -0.5 to
    // 1.0. So 1.0 gives 90000 / 2 = 45000 and -0.5 gives 90000 / 0.5 = 180000; 3.0 and -2.0 end at
    // the same two values.
    for (const auto& s :
         {Scaled{1.0f, 45000}, Scaled{-0.5f, 180000}, Scaled{3.0f, 45000}, Scaled{-2.0f, 180000}, Scaled{0.0f, 90000}})
        EXPECT_EQ(DemoSpeechPanel::scaleDuration(90000, s.slowdown), s.ms) << s.slowdown;

    // The three entries cover the sources of the texts: a description with spaces around it and a
    // duration, a detail without a duration, and an entry with nothing but a title.
    auto first = entry("Quick start", 90000, 4);
    first.description = "  Learn the basics  ";
    auto second = entry("Tour", 0, 1);
    second.detail = "Interactive";
    auto third = entry("Bare");
    panel->setDemoEntries({first, second, third});
    panel->showPlaylist();

    panel->selectPlaylistItem(0);
    auto texts = panel->getSelectedTexts();
    EXPECT_EQ(texts.title, "Quick start");
    // The description is trimmed and gets a full stop before the sentence about the time is added.
    // That sentence says "about", so the tilde of the meta line is left out.
    EXPECT_EQ(texts.description, "Learn the basics. Set aside about 1 min 30 sec.");
    // The middle dot is not ASCII. CharPointer_UTF8 tells JUCE how to read the bytes; a plain char
    // pointer is expected to hold ASCII only.
    EXPECT_EQ(texts.meta, juce::String(juce::CharPointer_UTF8("~1 min 30 sec \xc2\xb7 4 steps")));

    // Both texts follow the chosen speed: 90 seconds become 45 at 1.0 and 180, written as 3 min,
    // at -0.5.
    panel->setSelectedPlaybackSlowdown(1.0f);
    EXPECT_EQ(panel->getSelectedTexts().meta, juce::String(juce::CharPointer_UTF8("~45 sec \xc2\xb7 4 steps")));
    panel->setSelectedPlaybackSlowdown(-0.5f);
    EXPECT_TRUE(panel->getSelectedTexts().description.endsWith("Set aside about 3 min."));

    panel->selectPlaylistItem(1);
    EXPECT_FLOAT_EQ(panel->getSelectedPlaybackSlowdown(), 0.0f) << "a new selection resets the slowdown";
    texts = panel->getSelectedTexts();
    // With no description and no duration there is no sentence to build, so the text stays empty.
    EXPECT_EQ(texts.description, "");
    // Without a duration the detail takes its place at the front of the meta line.
    EXPECT_EQ(texts.meta, juce::String(juce::CharPointer_UTF8("Interactive \xc2\xb7 1 step")))
        << "one step, in the singular";
    panel->selectPlaylistItem(2);
    EXPECT_EQ(panel->getSelectedTexts().meta, "");
    // An index outside the list leaves nothing selected: the texts are marked invalid and the play
    // button goes away.
    panel->selectPlaylistItem(7);
    EXPECT_FALSE(panel->getSelectedTexts().valid);
    EXPECT_FALSE(panel->playButton.isVisible());

    // a description already ending in a full stop gets only the space
    first.description = "Done.";
    // The panel was given a copy of the entry, so the changed description reaches it only by
    // setting the entries again.
    panel->setDemoEntries({first});
    panel->selectPlaylistItem(0);
    EXPECT_EQ(panel->getSelectedTexts().description, "Done. Set aside about 1 min 30 sec.");

    // a Japanese sentence ends in its own full stop and names the time once, with one "about"
    LocaleManager::getInstance().loadLocale("jp");
    first.description = juce::String(
        juce::CharPointer_UTF8("\xe7\xb4\xb9\xe4\xbb\x8b\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"));
    panel->setDemoEntries({first});
    panel->selectPlaylistItem(0);
    // (without the hair spaces that mark where a Japanese line may break)
    const auto japanese = panel->getSelectedTexts().description.removeCharacters(juce::String::charToString(0x200A));
    // The text has already been copied out, so English can be restored before the comparison
    // without changing what is compared.
    LocaleManager::getInstance().loadLocale("en");
    // The literal is split before the digits because a hex escape in C++ takes in every hex digit
    // that follows it: "\x84" directly followed by "1" would be read as one longer escape.
    EXPECT_EQ(japanese, juce::String(juce::CharPointer_UTF8(
                            "\xe7\xb4\xb9\xe4\xbb\x8b\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"
                            "\xe6\x89\x80\xe8\xa6\x81\xe6\x99\x82\xe9\x96\x93\xe3\x81\xaf"
                            "\xe7\xb4\x84"
                            "1\xe5\x88\x86"
                            "30\xe7\xa7\x92"
                            "\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82")));
}

TEST_F(DemoSpeechPanelTest, LocalizedEntriesPreferTheLanguageMapsAndKeepTextsForMissingKeys)
{
    // The title has a map entry for the current language, which wins over the plain text. The
    // description comes from a key that exists. The detail's key does not exist, so its given text
    // must survive and the key must not appear on screen.
    Entry e = entry("Plain title");
    e.titlesByLanguage["de"] = "Deutscher Titel";
    e.titlesByLanguage["en"] = "English title";
    e.descriptionKey = "demo_playlist_intro_title";
    e.detailKey = "no_such_key_anywhere";
    e.detail = "kept detail";
    Entry missing = entry("Kept title");
    missing.titleKey = "no_such_key_anywhere";
    panel->setDemoEntries({e, missing});
    EXPECT_EQ(panel->getWalkthroughEntries()[0].title, "English title");
    EXPECT_EQ(panel->getWalkthroughEntries()[0].description, "Choose a walkthrough");
    EXPECT_EQ(panel->getWalkthroughEntries()[0].detail, "kept detail");
    EXPECT_EQ(panel->getWalkthroughEntries()[1].title, "Kept title");
    EXPECT_EQ(panel->getWalkthroughRow(0)->getButtonText(), "English title");

    LocaleManager::getInstance().loadLocale("de");
    // The entries keep their maps and keys after the first lookup, so a change of language can
    // resolve them again without the owner setting the list anew.
    panel->localeChanged();
    EXPECT_EQ(panel->getWalkthroughEntries()[0].title, "Deutscher Titel");
    EXPECT_EQ(panel->getWalkthroughRow(0)->getButtonText(), "Deutscher Titel");
    EXPECT_EQ(panel->walkthroughsTabButton.getButtonText(),
              LocaleManager::getInstance().getString("demo_tab_walkthroughs"));

    // called from another thread, the change is posted to the message thread
    LocaleManager::getInstance().loadLocale("en");
    // The condition never becomes true, so this just runs the message loop for 100 ms. A
    // notification still waiting from loadLocale would otherwise arrive later and replace the
    // "stale" marker by itself.
    pumpUntil([] { return false; }, 100); // the manager's own notification
    panel->getWalkthroughRow(0)->setStateTexts("stale", "stale");
    // After the join the call has returned, yet this thread has not run its message loop since.
    // The marker must still be there, and it may change only once the messages are pumped below.
    std::thread([this] { panel->localeChanged(); }).join();
    EXPECT_EQ(panel->getWalkthroughRow(0)->getButtonText(), "stale") << "nothing runs off the message thread";
    EXPECT_TRUE(pumpUntil([this] { return panel->getWalkthroughRow(0)->getButtonText() == "English title"; }));
}

TEST_F(DemoSpeechPanelTest, CustomTutorialsAreSelectedPlayedAndRemoved)
{
    panel->appendTutorialEntries(tutorials({"a", "b", "c", "d"}));
    panel->showPlaylist();
    panel->switchTab(DemoSpeechPanel::PlaylistTab::CustomTutorials);
    EXPECT_TRUE(panel->customTutorialsTabButton.isSelected());
    EXPECT_FALSE(panel->walkthroughsTabButton.isSelected());

    std::vector<std::pair<int, juce::String>> deleted;
    panel->onDeleteEntry = [&](int index, const juce::String& id) { deleted.emplace_back(index, id); };
    panel->getTutorialRow(2)->onClick();
    EXPECT_EQ(panel->getSelectedTutorial(), 2);
    EXPECT_TRUE(panel->playButton.isVisible());
    EXPECT_TRUE(panel->deleteButton.isVisible());
    // The button only reports the index and id. Tutorial "c" is still in the list afterwards, and
    // the owner removes it by calling removeEntry.
    panel->deleteButton.onClick();
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], std::make_pair(2, juce::String("c")));

    // Taking out index 0 moves "c" from 2 to 1, and the selection has to move with it, or it would
    // point to "d".
    panel->removeEntry(0); // above the selection: the same tutorial stays selected
    EXPECT_EQ(panel->getSelectedTutorial(), 1);
    EXPECT_EQ(panel->getTutorialEntries()[1].id, "c");
    panel->removeEntry(1); // the selection itself
    EXPECT_EQ(panel->getSelectedTutorial(), -1);
    EXPECT_FALSE(panel->playButton.isVisible());
    EXPECT_FALSE(panel->deleteButton.isVisible());
    // Only two entries are left, so index 5 is out of range and must change nothing.
    panel->removeEntry(5);
    ASSERT_EQ(panel->getTutorialEntries().size(), 2u);
    // The remaining rows have to report their new positions. "d" was created at index 3 and is now
    // at 1; a row that kept its old number would select an entry that no longer exists.
    for (int i = 0; i < 2; ++i)
    {
        panel->getTutorialRow(i)->onClick();
        EXPECT_EQ(panel->getSelectedTutorial(), i);
        EXPECT_EQ(panel->getTutorialRow(i)->getButtonText(), "Tutorial " + panel->getTutorialEntries()[(size_t) i].id);
    }

    // Leaving the tab drops its selection, so the delete button cannot act on a tutorial that is
    // out of sight.
    panel->switchTab(DemoSpeechPanel::PlaylistTab::Walkthroughs);
    EXPECT_EQ(panel->getSelectedTutorial(), -1);
    EXPECT_FALSE(panel->deleteButton.isVisible());
}

TEST_F(DemoSpeechPanelTest, PlaylistSizesAndLayout)
{
    struct Case
    {
        int parentWidth, w, h;
    };
    for (const auto& c : {Case{400, 310, 480}, Case{700, 460, 370}})
    {
        resizeParent(c.parentWidth, 800);
        panel->setDemoEntries({entry("One")});
        panel->appendTutorialEntries(tutorials({"a"}));
        panel->showPlaylist();
        EXPECT_EQ(panel->getWidth(), c.w) << c.parentWidth;
        EXPECT_EQ(panel->getHeight(), c.h) << c.parentWidth;
        // The close button is 28 pixels square and sits 6 pixels from the top and right edges:
        // width - 28 - 6 = width - 34.
        EXPECT_EQ(panel->closeButton.getBounds(), juce::Rectangle<int>(c.w - 34, 6, 28, 28));
        panel->switchTab(DemoSpeechPanel::PlaylistTab::CustomTutorials);
        // A JUCE viewport wraps its content in a holder of its own, so the way up from a row is
        // list, holder, viewport. Looking the result up among the panel's children gives null if
        // the viewport is not a direct child, which the assertion then catches.
        auto* viewport = panel->getChildComponent(panel->getIndexOfChildComponent(
            panel->getTutorialRow(0)->getParentComponent()->getParentComponent()->getParentComponent()));
        ASSERT_NE(viewport, nullptr);
        // Three rows of 32 make 96. The wide layout gives the list the remaining height of the
        // card instead: 370 - 14 - 72 = 284.
        if (c.parentWidth < 500)
            EXPECT_EQ(viewport->getHeight(), 96) << "the narrow list keeps the height of three rows";
        else
            EXPECT_EQ(viewport->getHeight(), c.h - 14 - 72);
        panel->switchTab(DemoSpeechPanel::PlaylistTab::Walkthroughs);
    }
}

TEST_F(DemoSpeechPanelTest, SpeedPopupFormatsSizesAndPausesAroundItself)
{
    // Values are held to -50 % and +100 % before they are printed. 0.004 is 0.4 % and rounds to
    // zero, which must carry no plus sign.
    for (const auto& [value, text] : std::initializer_list<std::pair<float, const char*>>{{-0.5f, "-50%"},
                                                                                          {-0.1f, "-10%"},
                                                                                          {0.0f, "0%"},
                                                                                          {0.1f, "+10%"},
                                                                                          {1.0f, "+100%"},
                                                                                          {-3.0f, "-50%"},
                                                                                          {4.0f, "+100%"},
                                                                                          {0.004f, "0%"}})
        EXPECT_EQ(DemoPlaybackSpeedPopup::formatSlowdown(value), text) << value;

    struct Size
    {
        int pw, ph, w, h;
    };
    // In a narrow parent the width is the parent's less 24 but at least 120, and never more than
    // the parent's less 16: 300 gives 276, 140 gives 120 and 100 gives 84. The height gives way
    // too, 200 - 16 = 184.
    for (const auto& s : {Size{300, 700, 276, 220}, Size{300, 200, 276, 184}, Size{600, 700, 250, 210},
                          Size{140, 700, 120, 220}, Size{100, 700, 84, 220}})
    {
        DemoPlaybackSpeedPopup popup;
        juce::Component parent;
        parent.setSize(s.pw, s.ph);
        parent.addChildComponent(popup);
        popup.showPopup({});
        EXPECT_EQ(popup.getWidth(), s.w) << s.pw << "x" << s.ph;
        EXPECT_EQ(popup.getHeight(), s.h) << s.pw << "x" << s.ph;
        EXPECT_TRUE(popup.isVisible());
    }
    {
        DemoPlaybackSpeedPopup popup;
        juce::Component parent;
        parent.setSize(600, 700);
        parent.addChildComponent(popup);
        popup.showPopup({200, 300, 100, 50});
        // The popup is centred on its anchor: (200 + 50, 300 + 25).
        EXPECT_EQ(popup.getBounds().getCentre(), juce::Point<int>(250, 325));
        // Centred on (570, 670) the 250 wide popup would reach x = 695, beyond the parent's 600.
        // It is pushed back until 8 pixels remain on the right and at the bottom.
        popup.showPopup({550, 650, 40, 40});
        EXPECT_EQ(popup.getRight(), 592) << "kept 8 pixels inside";
        EXPECT_EQ(popup.getBottom(), 692);
    }

    // The title stops short of the close button's ring, in the languages whose title is longest:
    // with the ring hidden, no title ink lies in the ring's column.
    for (const char* language : {"ru", "es", "en"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        DemoPlaybackSpeedPopup popup;
        juce::Component parent;
        parent.setSize(960, 840);
        parent.addChildComponent(popup);
        popup.showPopup({});
        // The button's own drawing is bright and would be counted as title ink. Hiding it leaves
        // its bounds valid, so the column to check is still known.
        popup.getCloseButton().setVisible(false);
        const auto ring = popup.getCloseButton().getBounds();
        const auto image = render(popup);
        int bright = 0;
        // The scan starts inside the gap kept before the ring and runs to the ring's right edge.
        // Any pixel brighter than 0.6 there counts as ink from a title that runs too far.
        for (int y = 18; y < 44; ++y)
            for (int x = ring.getX() - DemoPlaybackSpeedPopup::titleGapBeforeClose + 1; x < ring.getRight(); ++x)
                bright += image.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
        EXPECT_EQ(bright, 0);
    }
    LocaleManager::getInstance().loadLocale("en");

    int toggles = 0;
    // The panel only asks for a pause; its owner decides and reports back through setPaused. The
    // callback plays that part here, and the counter shows how often the panel asked.
    panel->onPauseToggle = [&] {
        ++toggles;
        panel->setPaused(!panel->isPaused());
    };
    std::vector<float> notified;
    panel->onPlaybackSlowdownChanged = [&](float s) { notified.push_back(s); };
    panel->setDemoEntries(fiveWalkthroughs());
    panel->selectPlaylistItem(0);
    EXPECT_FALSE(panel->speedButton.isVisible()) << "hidden in the playlist";
    narrate("Step");
    EXPECT_TRUE(panel->speedButton.isVisible());

    panel->togglePlaybackSpeedPopup();
    auto& popup = panel->getSpeedPopup();
    EXPECT_TRUE(popup.isVisible());
    // The popup is a child of the panel's parent and not of the panel, so the panel's bounds do
    // not clip it.
    EXPECT_EQ(popup.getParentComponent(), &host);
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(panel->isPaused());
    // Opening the popup caused the pause, so closing it asks for the second toggle and the
    // walkthrough resumes.
    popup.getCloseButton().onClick();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(panel->isPaused());

    // paused by the listener first: the popup neither pauses nor resumes
    panel->setPaused(true);
    panel->togglePlaybackSpeedPopup();
    panel->togglePlaybackSpeedPopup();
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(panel->isPaused());
    panel->setPaused(false);

    notified.clear();
    // The value is limited before it is stored and passed on, so the owner, the panel and the
    // popup all hold 1.0, and the owner hears of it once.
    panel->setSelectedPlaybackSlowdown(3.0f);
    EXPECT_FLOAT_EQ(panel->getSelectedPlaybackSlowdown(), 1.0f);
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_FLOAT_EQ(notified[0], 1.0f);
    EXPECT_FLOAT_EQ(popup.getValue(), 1.0f);

    // an entry that is not speed-adjustable, and the card: no speed button
    panel->selectPlaylistItem(1);
    narrate("Step");
    EXPECT_FALSE(panel->speedButton.isVisible());
    panel->togglePlaybackSpeedPopup();
    EXPECT_FALSE(popup.isVisible());
    // Entry 2 is speed-adjustable, so here it is the card mode alone that hides the button.
    panel->selectPlaylistItem(2);
    panel->showCard("T", "B", "Y", "N", {}, {});
    EXPECT_FALSE(panel->speedButton.isVisible());
}

TEST_F(DemoSpeechPanelTest, LearnTargetsActOnThePanelAndStopWithIt)
{
    ONYRLimiterAudioProcessor processor;
    // The registry points into the processor's parameters, so the processor is declared first and
    // destroyed last.
    TargetRegistry registry{&processor.models().parameters};
    int closes = 0, stops = 0;
    panel->onClose = [&] { ++closes; };
    panel->onStop = [&] { ++stops; };
    panel->registerDemoTargets(registry);
    for (const auto* id : {"learn.panel", "learn.dismiss", "learn.play", "learn.delete", "learn.playbackSpeed",
                           "learn.walkthroughsTab", "learn.tutorialsTab", "learn.speechPause", "learn.speechBack",
                           "learn.speechStop", "learn.cardPrimary", "learn.cardSecondary"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;

    // The panel has not been shown at this point; its targets work from registration on and do not
    // wait for it to be visible.
    EXPECT_TRUE(registry.trigger("learn.tutorialsTab"));
    EXPECT_EQ(panel->getCurrentTab(), DemoSpeechPanel::PlaylistTab::CustomTutorials);
    registry.trigger("learn.dismiss");
    registry.trigger("learn.speechStop");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(stops, 1);
    int answered = 0;
    panel->showCard("T", "B", "Y", "N", [&] { ++answered; }, {});
    registry.trigger("learn.cardPrimary");
    EXPECT_EQ(answered, 1);

    // Destroying the panel must take its targets out of the registry, because their actions refer
    // to the panel. It is done here, while the local registry still exists; the fixture would
    // destroy the panel only after it.
    panel.reset();
    EXPECT_FALSE(registry.hasTarget("learn.dismiss"));
    EXPECT_FALSE(registry.trigger("learn.tutorialsTab"));
}

class DemoSpeechPanelWalkthrough : public DemoBench
{};

TEST_F(DemoSpeechPanelWalkthrough, AShortScriptPlaysThroughTheRealCardAndOverlay)
{
    DemoSpeechPanel card;
    overlay.addChildComponent(card);
    runner->setSpeechPanel(&card);
    // The card knows nothing of the runner: its buttons only call these callbacks. Pausing also
    // needs the way back, so the runner's state is copied to the card after each toggle.
    card.onNext = [this] { runner->continueAfterUser(); };
    card.onSkip = [this] { runner->finishScript(); };
    card.onStop = [this] { runner->stop(); };
    card.onPauseToggle = [this, &card] {
        runner->togglePause();
        card.setPaused(runner->isPaused());
    };

    // All three steps wait for the user, so the script moves on only when a button is clicked and
    // the test does not depend on timing.
    ASSERT_TRUE(runner->loadScript(
        scriptJson(steps({step("one", R"("label": "First words", "spotlight": ["button.a"], "waitForUser": true)"),
                          step("two", R"("label": "Second words", "spotlight": ["panel.a"], "waitForUser": true)"),
                          step("three", R"("label": "Last words", "waitForUser": true)")}))));
    runner->start();
    // start() first puts up a question, and the steps begin only once the primary answer has been
    // given, here with the Return key.
    ASSERT_EQ(card.getMode(), DemoSpeechPanel::Mode::Card);
    EXPECT_EQ(card.getCardPrimaryText(), "Start Walkthrough");
    EXPECT_TRUE(card.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(runner->isRunning());

    EXPECT_EQ(card.getMode(), DemoSpeechPanel::Mode::Narration);
    EXPECT_EQ(card.getNarrationText(), "First words");
    EXPECT_EQ(card.getStepIndex(), 0);
    EXPECT_EQ(card.getStepCount(), 3);
    EXPECT_TRUE(card.nextButton.isVisible());
    EXPECT_FALSE(card.getBounds().intersects(buttonA.getBounds().expanded(10))) << "beside the spotlight";

    card.pauseButton.onClick();
    EXPECT_TRUE(runner->isPaused());
    EXPECT_TRUE(card.isPaused());
    card.pauseButton.onClick();
    EXPECT_FALSE(card.isPaused());

    card.nextButton.onClick();
    EXPECT_EQ(runner->getCurrentStepIndex(), 1);
    // The new text is still pending because the cross-fade has just begun and no timer tick has
    // run, while the step index has already changed.
    EXPECT_EQ(card.getPendingNarrationText(), "Second words");
    EXPECT_EQ(card.getStepIndex(), 1);

    // Skipping ends the run but not the conversation: the card asks whether to bring back the
    // earlier state.
    card.skipButton.onClick();
    EXPECT_FALSE(runner->isRunning());
    ASSERT_EQ(card.getMode(), DemoSpeechPanel::Mode::Card) << "the restore question";
    EXPECT_EQ(card.getCardPrimaryText(), "Restore Previous");
    // Escape gives the secondary answer. After it the saved user state is gone from the registry
    // and the end has been reported exactly once.
    EXPECT_TRUE(card.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(registry.hasSnapshot(DemoScriptRunner::userStateSnapshot));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DemoSpeechPanelTest, PaintsTheFrostedBackdropAndTheStepBar)
{
    narrate("Step", "top-left", {}, true, 2, 10);
    // The slide-in starts at zero opacity and away from its place. It is ended here and the
    // opacity set to full, so the backdrop is captured for the final bounds and the rendering
    // shows the finished card.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    panel->setAlpha(1.0f);
    panel->captureBlurredBackgroundForBounds(panel->getBounds());
    ASSERT_TRUE(panel->hasFrostedBackdrop());
    const auto image = render(*panel);
    EXPECT_GT(image.getPixelAt(180, 40).getAlpha(), 200) << "the blurred page fills the card";

    // the progress bar starts in the accent purple on the step row
    const auto purple = TemplateConstantsV2::CorePalette::ACCENT_PURPLE;
    // The search covers one pixel row from the left end of the bar and accepts a colour within 40
    // of the accent in each channel, which leaves room for blending. At step 3 of 10 the bar is
    // filled for 30 %, so the colour is expected near its start.
    const auto hasPurple = [purple](const juce::Image& img) {
        for (int x = 14; x < 200; ++x)
        {
            const auto c = img.getPixelAt(x, 121);
            if (std::abs(c.getRed() - purple.getRed()) < 40 && std::abs(c.getGreen() - purple.getGreen()) < 40
                && std::abs(c.getBlue() - purple.getBlue()) < 40)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasPurple(image));

    // 288 pixels wide or less leaves no room for the counter and its bar
    // (Next and Skip move into that row; they are hidden here, only the painted row counts)
    panel->setSize(288, 150);
    panel->nextButton.setVisible(false);
    panel->skipButton.setVisible(false);
    EXPECT_FALSE(hasPurple(render(*panel)));
}
