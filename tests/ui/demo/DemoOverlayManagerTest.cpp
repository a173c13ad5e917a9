// The spotlight overlay: holes from the registry's bounds (margins, the 85 % rule, neighbours
// split apart, columns exact), the 200 ms transitions, outlines in other windows, the fade, a few
// painted pixels, and which clicks and keys it turns into next, skip and stop.

#include "tests/ui/demo/DemoTestSupport.h"

namespace
{
using namespace tessaly::test;
using Rect = juce::Rectangle<float>;

// Tests place the bench's buttons and panel, call the overlay's timer, mouse and key handlers
// directly, and read back holes, alpha, pixels or the callback counters. Each timerCallback is
// worth 16 ms, so a 200 ms change is complete after 13 ticks (208 ms). setDemoMode(true) has to
// come before painting and input, since an overlay that is off neither dims nor answers clicks or
// keys.
class DemoOverlayTest : public DemoBench
{
protected:
    int nexts = 0, skips = 0, stops = 0;

    DemoOverlayTest()
    {
        overlay.onNext = [this] { ++nexts; };
        overlay.onSkip = [this] { ++skips; };
        overlay.onStop = [this] { ++stops; };
    }

    // The default of 20 ticks is 320 ms, so a 200 ms transition or fade has ended when this
    // returns.
    void settle(int ticks = 20)
    {
        for (int i = 0; i < ticks; ++i)
            overlay.timerCallback();
    }

    // Hands mouseDown a made-up event, past JUCE's hit testing, so a click arrives even while the
    // overlay is hidden and the overlay's own checks decide. The position is in the overlay's
    // coordinates.
    void click(int x, int y)
    {
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(),
                                     juce::Point<float>((float) x, (float) y), juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &overlay, &overlay, juce::Time::getCurrentTime(),
                                     juce::Point<float>((float) x, (float) y), juce::Time::getCurrentTime(), 1, false);
        overlay.mouseDown(event);
    }
};

// Calls buildTargetHoles with the mode still off, so no transition interferes. An ordinary hole is
// the target grown by 8 px on each side: 100, 100, 80 x 30 becomes 92, 92, 96 x 46.
TEST_F(DemoOverlayTest, HolesFollowTheTargetsWithMarginsAndSplitNeighbours)
{
    // The panel now has two ids, and the id asked for decides between the grown hole (panel.a) and
    // the exact one (column.eq).
    registry.registerSpotlightOnly("column.eq", &panel);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> a, b;
        juce::StringArray ids;
        std::vector<Rect> holes;
    };
    // Side by side, the grown holes cover x 92 to 188 and 182 to 278; the shared 6 px are cut in
    // the middle at 185, leaving 93 px each. A button inside the panel overlaps it fully, yet both
    // keep their whole margins. Holes come back in the order of the ids, as the stacked row with b
    // before a shows.
    const Case cases[] = {
        {"one control", {100, 100, 80, 30}, {300, 100, 80, 30}, {"button.a"}, {{92, 92, 96, 46}}},
        {"side by side, padded overlap of 6",
         {100, 100, 80, 30},
         {190, 100, 80, 30},
         {"button.a", "button.b"},
         {{92, 92, 93, 46}, {185, 92, 93, 46}}},
        {"stacked, padded overlap of 6",
         {100, 100, 80, 30},
         {100, 140, 80, 30},
         {"button.b", "button.a"},
         {{92, 135, 96, 43}, {92, 92, 96, 43}}},
        {"a control inside a spotlighted panel",
         {60, 310, 80, 30},
         {300, 100, 80, 30},
         {"panel.a", "button.a"},
         {{42, 292, 416, 216}, {52, 302, 96, 46}}},
        {"a column keeps its exact bounds",
         {100, 100, 80, 30},
         {300, 100, 80, 30},
         {"column.eq", "button.b"},
         {{50, 300, 400, 200}, {292, 92, 96, 46}}},
        {"missing, hidden away and zero-sized targets give no hole",
         {100, 100, 0, 30},
         {900, 100, 80, 30},
         {"button.a", "button.b", "button.none"},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Holes are built from where the components are at the call, so moving the buttons is
        // enough and nothing is registered again.
        buttonA.setBounds(c.a);
        buttonB.setBounds(c.b);
        EXPECT_EQ(overlay.buildTargetHoles(c.ids), c.holes);
    }
    registry.registerSpotlightOnly(LegacyDemoTargetIds::Panel::pass1Column, &panel);
    EXPECT_EQ(overlay.buildTargetHoles({LegacyDemoTargetIds::Panel::pass1Column}),
              std::vector<Rect>({{50, 300, 400, 200}}));

    // The holes follow a moving target on the next tick.
    buttonA.setBounds(100, 100, 80, 30);
    overlay.setDemoMode(true);
    overlay.setSpotlight({"button.a"}, "label");
    settle();
    buttonA.setTopLeftPosition(200, 150);
    overlay.timerCallback();
    // 200 - 8 = 192 and 150 - 8 = 142, without another call of setSpotlight.
    EXPECT_EQ(overlay.getToHoles(), std::vector<Rect>({{192, 142, 96, 46}}));
}

// Old and new holes are paired by index and move in a straight line. If the lists differ in
// length, a missing old hole starts at the last new one, and a missing new hole ends at the last
// old one.
TEST_F(DemoOverlayTest, HolesMoveFromTheOldTargetsToTheNewOnesOverTwoHundredMilliseconds)
{
    overlay.setDemoMode(true);
    EXPECT_FLOAT_EQ(overlay.getCurrentAlpha(), 0.0f);
    overlay.setSpotlight({"button.a", "button.b"}, "two");
    EXPECT_FLOAT_EQ(overlay.getTransition(), 0.0f);
    EXPECT_TRUE(overlay.getFromHoles().empty());
    settle(13);
    EXPECT_FLOAT_EQ(overlay.getTransition(), 1.0f);
    EXPECT_FLOAT_EQ(overlay.getCurrentAlpha(), 0.25f); // faded in over the same 200 ms
    const Rect holeA{92, 92, 96, 46}, holeB{292, 92, 96, 46}, holePanel{42, 292, 416, 216};
    EXPECT_EQ(overlay.getHolesToDraw(), std::vector<Rect>({holeA, holeB}));

    overlay.setSpotlight({"button.b", "button.a", "panel.a"}, "three");
    EXPECT_EQ(overlay.getFromHoles(), std::vector<Rect>({holeA, holeB}));
    EXPECT_EQ(overlay.getToHoles(), std::vector<Rect>({holeB, holeA, holePanel}));
    settle(5); // 80 ms of 200
    EXPECT_NEAR(overlay.getTransition(), 0.4f, 1e-5f);
    const auto mid = overlay.getHolesToDraw();
    ASSERT_EQ(mid.size(), 3u);
    // Index 0 goes from x 92 to 292 and index 1 the other way, so after 80 ms they stand at 172
    // and 212.
    EXPECT_NEAR(mid[0].getX(), 92 + 200 * 0.4f, 1e-3f);
    EXPECT_NEAR(mid[1].getX(), 292 - 200 * 0.4f, 1e-3f);
    EXPECT_EQ(mid[2], holePanel); // the new hole grows out of the last new target's place
    settle(8);
    EXPECT_EQ(overlay.getHolesToDraw(), std::vector<Rect>({holeB, holeA, holePanel}));

    // Back to one: the vanishing holes shrink into the last old hole.
    overlay.setSpotlight({"button.a"}, "one");
    settle(5);
    const auto shrinking = overlay.getHolesToDraw();
    ASSERT_EQ(shrinking.size(), 3u);
    EXPECT_EQ(shrinking[2], holePanel);
    // Index 1 was button.a and now heads for the panel's hole: 96 + 320 * 0.4 = 224 px wide.
    EXPECT_NEAR(shrinking[1].getWidth(), 96 + (416 - 96) * 0.4f, 1e-3f);

    // An empty spotlight keeps the label but no holes.
    overlay.setSpotlight({}, "only words");
    EXPECT_TRUE(overlay.getHolesToDraw().empty());
    EXPECT_EQ(overlay.getLabel(), "only words");
    overlay.clearSpotlight();
    EXPECT_EQ(overlay.getLabel(), "");
}

// Switching the mode on sets the target alpha to 0.25 and the current alpha to 0, so a value set
// while off is lost. Switching it off has no fade: alpha is 0 and the timer stopped at once.
TEST_F(DemoOverlayTest, TheDimFadesInAgainFromZeroWhateverAlphaWasSetWhileOff)
{
    overlay.setOverlayAlpha(0.8f);
    EXPECT_FLOAT_EQ(overlay.getTargetAlpha(), 0.8f);
    overlay.setDemoMode(true);
    EXPECT_FLOAT_EQ(overlay.getTargetAlpha(), 0.25f);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.isTimerRunning());
    settle();
    overlay.setOverlayAlpha(0.6f); // while on it holds
    settle();
    EXPECT_FLOAT_EQ(overlay.getCurrentAlpha(), 0.6f);
    overlay.setOverlayAlpha(3.0f);
    EXPECT_FLOAT_EQ(overlay.getTargetAlpha(), 1.0f);

    overlay.setDemoMode(false);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FLOAT_EQ(overlay.getCurrentAlpha(), 0.0f);
    EXPECT_FALSE(overlay.isTimerRunning());
    overlay.setDemoMode(true);
    EXPECT_FLOAT_EQ(overlay.getCurrentAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(overlay.getTargetAlpha(), 0.25f);
    overlay.timerCallback();
    // One tick of the fade: 0.25 * 16 / 200 = 0.02.
    EXPECT_FLOAT_EQ(overlay.getCurrentAlpha(), 0.02f);
}

// The snapshots hold the overlay without the buttons behind it, so a hole shows as alpha 0.
TEST_F(DemoOverlayTest, PaintsTheDimOutsideTheHolesAndTheStepBarWhileAwaitingTheListener)
{
    overlay.setDemoMode(true);
    overlay.setSpotlight({"button.a"}, "Press the button");
    overlay.setStepProgress(1, 4);
    overlay.setAwaitingUser(true);
    settle();
    const auto image = overlay.createComponentSnapshot(overlay.getLocalBounds(), true, 1.0f);
    const auto dim = image.getPixelAt(700, 20);
    // 0.25 * 255 = 63.75, which rounds to 64.
    EXPECT_EQ(dim.getAlpha(), 64);
    EXPECT_EQ(dim.getRed(), 0);
    EXPECT_EQ(image.getPixelAt(140, 115).getAlpha(), 0);        // inside the hole
    EXPECT_GT(image.getPixelAt(92, 115).getBrightness(), 0.5f); // the outline
    const auto stop = image.getPixelAt(24, 600 - 48);           // Stop, bottom left
    EXPECT_GT(stop.getRed(), 170);
    EXPECT_LT(stop.getGreen(), 100);
    const auto label = image.getPixelAt(30, 600 / 2 - 40 + 20); // the label's plate
    // The plate (0xCC = 204) lies over the dim (64): 204 + 51 * 64 / 255 gives 216 in integers,
    // with 2 either way for rounding.
    EXPECT_NEAR(label.getAlpha(), 0xCC + (255 - 0xCC) * 64 / 255, 2);

    // The label yields to the narration card, and the bar too once a card is attached.
    DemoSpeechPanel card;
    // Added without being made visible, so the card paints nothing and the pixels below show the
    // overlay alone.
    overlay.addChildComponent(card);
    overlay.setLabelHidden(true);
    overlay.setNarrationCard(&card);
    const auto quiet = overlay.createComponentSnapshot(overlay.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(quiet.getPixelAt(24, 600 - 48).getAlpha(), 64);
    EXPECT_EQ(quiet.getPixelAt(30, 600 / 2 - 40 + 20).getAlpha(), 64);

    overlay.setDemoMode(false);
    const auto off = overlay.createComponentSnapshot(overlay.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(off.getPixelAt(700, 20).getAlpha(), 0);
}

// The dialog shares no parent with the overlay, so the overlay puts an outline component into the
// dialog instead of cutting a hole. That component then has to follow the dialog's size and
// survive its end.
TEST_F(DemoOverlayTest, ATargetInAnotherWindowIsOutlinedThereAndLosesItsOutlineWithIt)
{
    auto dialog = std::make_unique<juce::Component>();
    juce::Component control;
    dialog->setBounds(0, 0, 300, 200);
    dialog->addAndMakeVisible(control);
    control.setBounds(40, 60, 100, 30);
    registry.registerSpotlightOnly("button.dialog", &control);

    overlay.setDemoMode(true);
    overlay.setSpotlight({"button.a", "button.dialog"}, "");
    EXPECT_EQ(overlay.getToHoles().size(), 1u); // no hole in the editor for it
    const auto externals = overlay.getExternalOverlays();
    ASSERT_EQ(externals.size(), 1u);
    auto* outline = externals[0];
    EXPECT_EQ(outline->getParentComponent(), dialog.get());
    EXPECT_EQ(outline->getBounds(), dialog->getLocalBounds());
    EXPECT_TRUE(outline->isAlwaysOnTop());
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(outline->getLabel(), "button.dialog"); // the step's label is empty
    // The same 8 px margin, in the dialog's coordinates: 40 - 8, 60 - 8, 100 + 16, 30 + 16.
    EXPECT_EQ(outline->getOutlineBounds(), juce::Rectangle<int>(32, 52, 116, 46));
    // Both start as true, so a false can only come from the layer. It covers the whole window and
    // would otherwise take clicks meant for the controls.
    bool clicks = true, childClicks = true;
    outline->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);

    const auto picture = dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f);
    EXPECT_GT(picture.getPixelAt(32, 75).getAlpha(), 100); // the outline's left edge
    EXPECT_EQ(picture.getPixelAt(90, 75).getAlpha(), 0);   // transparent inside
    EXPECT_GT(picture.getPixelAt(45, 35).getAlpha(), 100); // the label chip above the target

    // The window grows: the outline layer goes with it on its next tick.
    dialog->setSize(500, 400);
    outline->timerCallback();
    EXPECT_EQ(outline->getBounds(), juce::Rectangle<int>(0, 0, 500, 400));

    // A new spotlight labels it with the step's text.
    overlay.setSpotlight({"button.dialog"}, "Pick a device");
    ASSERT_EQ(overlay.getExternalOverlays().size(), 1u);
    outline = overlay.getExternalOverlays()[0];
    EXPECT_EQ(outline->getLabel(), "Pick a device");

    // The window closes: the outline hides itself without error.
    dialog.reset();
    // Destroying a JUCE parent does not delete its children, so the outline is still there and has
    // to notice on this tick that its window is gone.
    outline->timerCallback();
    EXPECT_FALSE(outline->isVisible());
    EXPECT_FALSE(outline->isTimerRunning());
    overlay.clearSpotlight();
    EXPECT_TRUE(overlay.getExternalOverlays().empty());
}

// Probes the hit areas at their edges: Stop covers x 20 to 99 and y 548 to 579, Skip x 700 to 779.
// The other points in the table count as next, so an edge off by one shows in the wrong counter.
TEST_F(DemoOverlayTest, BarClicksCountOnlyWhileTheStepAwaitsTheListener)
{
    const int w = 800, h = 600;
    struct Case
    {
        int x, y;
        int next, skip, stop;
    };
    const Case cases[] = {
        {20, h - 52, 0, 0, 1},      {99, h - 21, 0, 0, 1},      {100, h - 40, 1, 0, 0},    {w - 188, h - 40, 1, 0, 0},
        {w - 109, h - 40, 1, 0, 0}, {w - 100, h - 40, 0, 1, 0}, {w - 21, h - 40, 0, 1, 0}, {w - 20, h - 40, 1, 0, 0},
        {30, h - 20, 1, 0, 0},      {400, 300, 1, 0, 0},
    };
    overlay.setDemoMode(true);
    for (const bool awaiting : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.x) + "," + juce::String(c.y) + (awaiting ? " awaiting" : ""));
            nexts = skips = stops = 0;
            overlay.setAwaitingUser(awaiting);
            click(c.x, c.y);
            EXPECT_EQ(nexts, awaiting ? c.next : 0);
            EXPECT_EQ(skips, awaiting ? c.skip : 0);
            EXPECT_EQ(stops, awaiting ? c.stop : 0);
        }

    // With a narration card attached every click is a next.
    DemoSpeechPanel card;
    // The step still awaits the listener from the last round of the loop, and without the card
    // this click would be Stop.
    overlay.setNarrationCard(&card);
    nexts = stops = 0;
    click(25, h - 40);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(stops, 0);

    overlay.setDemoMode(false);
    // Set after switching off, so that only the mode can be what stops this click.
    overlay.setAwaitingUser(true);
    nexts = 0;
    click(400, 300);
    EXPECT_EQ(nexts, 0);
}

// Return and space mean next and escape means stop, but only without modifiers. Other keys are
// reported as not consumed.
TEST_F(DemoOverlayTest, KeysAreConsumedAsStated)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    struct Case
    {
        KeyPress key;
        bool consumed;
        int next, stop;
    };
    const Case cases[] = {
        {KeyPress(KeyPress::returnKey), true, 1, 0},
        {KeyPress(KeyPress::spaceKey), true, 1, 0},
        {KeyPress(KeyPress::escapeKey), true, 0, 1},
        {KeyPress(KeyPress::returnKey, ModifierKeys::shiftModifier, 0), false, 0, 0},
        {KeyPress(KeyPress::escapeKey, ModifierKeys::commandModifier, 0), false, 0, 0},
        {KeyPress(KeyPress::spaceKey, ModifierKeys::altModifier, 0), false, 0, 0},
        {KeyPress('a'), false, 0, 0},
        {KeyPress(KeyPress::rightKey), false, 0, 0},
    };
    overlay.setDemoMode(true); // whether or not the step awaits the listener
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.getTextDescription());
        nexts = stops = 0;
        EXPECT_EQ(overlay.keyPressed(c.key), c.consumed);
        EXPECT_EQ(nexts, c.next);
        EXPECT_EQ(stops, c.stop);
    }
    overlay.onNext = nullptr;
    EXPECT_TRUE(overlay.keyPressed(KeyPress(KeyPress::returnKey))); // consumed though unset

    overlay.setDemoMode(false);
    EXPECT_FALSE(overlay.keyPressed(KeyPress(KeyPress::escapeKey)));
    EXPECT_FALSE(overlay.keyPressed(KeyPress(KeyPress::returnKey)));
}
} // namespace
