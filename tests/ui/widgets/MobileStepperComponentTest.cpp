// The mobile stepper: stepping and its grid, texts, segments, lists, hold-to-repeat and long press
// on an injected clock, direct entry, the preset browser, failing preset loads and its caches.

#include "common/ParameterHandle.h"
#include "common/LocaleManager.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/widgets/StepperTestSupport.h"
#include "ui/widgets/MobileStepperComponent.h"

#include "ui/theme/ThemeContrast.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;
namespace R = StepperRows;

/** Exposes the tinted-icon cache. */
struct CacheProbe : MobileStepperComponent
{
    using MobileStepperComponent::getTintedIcon;
};

// Fixture that drives one stepper by calling its mouse handlers and timerCallback directly. Time
// is the `now` field, so holds of any length run without waiting, and results are read back from
// the parameter tree or from the stepper's own fields.
class Stepper : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LocaleManager::getInstance().loadLocale("en"); }

    // Order matters here: files builds its folder from home.root, and the stepper comes after the
    // tree so that it is destroyed before the parameters it is attached to.
    TempHome home;
    StepperTree t;
    PresetFiles files{home.root.getChildFile("presets")};
    CacheProbe stepper;
    // Milliseconds returned by the injected clock; time stands still until a test assigns a new
    // value.
    juce::int64 now = 0;
    // Indices passed to onListIndexChanged, in order. An index can be reported without a load, so
    // tests that care about loading also check loadedPreset.
    std::vector<int> loadedIndices;

    void SetUp() override
    {
        // The step size is static state shared by every test in the process, so it is set here and
        // put back in TearDown.
        MobileStepperPreferences::setStepSizePercent(10.0);
        stepper.setClock([this] { return now; });
        stepper.setVisible(true);
        stepper.setSize(160, 164);
        stepper.onListIndexChanged = [this](int index, const PresetStepperEntry&) { loadedIndices.push_back(index); };
    }
    void TearDown() override
    {
        // Lets work that a test left queued run while the stepper and the tree still exist.
        pumpFor(5);
        MobileStepperPreferences::setStepSizePercent(10.0);
    }

    // The value is set before attaching so that the stepper starts from it. The layout is redone
    // last, so the hit areas match the mode fields a test has just written.
    void bind(ParamId id, float plain)
    {
        t.set(id, plain);
        stepper.attachToParameter(t.handle(id));
        stepper.resized();
    }
    // Leaves the button held: a repeat started here goes on until release or until a drag leaves
    // the button.
    void press(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        stepper.mouseDown(mouseAt(stepper, p, mods));
    }
    void release(juce::Point<float> p) { stepper.mouseUp(mouseAt(stepper, p, {})); }
    void click(juce::Point<float> p)
    {
        press(p);
        release(p);
    }
    void doubleClick(juce::Point<float> p) { stepper.mouseDoubleClick(mouseAt(stepper, p)); }
    // Fills the list by writing the field directly, then selects the first entry to bring index
    // and texts in line with it. This selection is not reported: the wrapping test expects 11, 0,
    // 1, 2 with no 0 in front.
    void showList(int count)
    {
        stepper.attachToPresets(t.parameters);
        stepper.setListMode(true);
        stepper.listEntries = files.presets(count);
        stepper.setListIndex(0);
    }
};

TEST_F(Stepper, OneClickStepsByTheStepSizeScaledByThePreferenceAndStopsAtTheRangeEnds)
{
    struct Case
    {
        double preference;
        float stepSize, from;
        int direction;
        float expected;
    };
    // One click moves by stepSize * preference / 4, so 0.05 gives 0.125 at 10, 0.05 at 4 and 0.25
    // at 20. The next two cases would reach 1.075 and -0.105 and are cut to the range. With a step
    // size of zero a click still moves, by 0.000001 * 2.5; the tolerance is smaller than that, so
    // a value left at 0 would fail.
    for (const auto& c :
         {Case{10, 0.05f, 0.0f, 1, 0.125f}, Case{4, 0.05f, 0.0f, 1, 0.05f}, Case{20, 0.05f, 0.5f, -1, 0.25f},
          Case{10, 0.05f, 0.95f, 1, 1.0f}, Case{10, 0.05f, 0.02f, -1, 0.0f}, Case{10, 0.0f, 0.0f, 1, 0.0000025f}})
    {
        SCOPED_TRACE(juce::String(c.preference) + " " + juce::String(c.from));
        MobileStepperPreferences::setStepSizePercent(c.preference);
        stepper.stepSize = c.stepSize;
        bind(R::mix, c.from);
        click((c.direction > 0 ? stepper.plusBounds : stepper.minusBounds).getCentre());
        EXPECT_NEAR(t.value(R::mix), c.expected, 1.0e-6);
    }
}

TEST_F(Stepper, ACustomRangeBoundsTheStepsWhileTheGridStartsAtTheRangeStart)
{
    MobileStepperPreferences::setStepSizePercent(4.0); // one click is exactly stepSize
    stepper.stepSize = 0.5f;
    bind(R::gain, 0.3f);
    stepper.setCustomRange(0.3f, 2.0f);
    struct Case
    {
        float from, expected;
        int direction;
    };
    // From 0.3 a step of 0.5 gives 0.8, which snaps to 1.0 on the parameter's grid; a grid counted
    // from the custom minimum would have kept 0.8. From 2.0 the step to 2.5 is held at the custom
    // maximum.
    for (const auto& c : {Case{0.3f, 1.0f, 1}, Case{1.5f, 2.0f, 1}, Case{2.0f, 2.0f, 1}, Case{1.0f, 0.5f, -1}})
    {
        SCOPED_TRACE(c.from);
        // The stepper stays attached and only the parameter changes, so the click has to start
        // from the current value and not from one read when binding.
        t.set(R::gain, c.from);
        click((c.direction > 0 ? stepper.plusBounds : stepper.minusBounds).getCentre());
        EXPECT_NEAR(t.value(R::gain), c.expected, 1.0e-5);
    }
}

TEST_F(Stepper, ABipolarValueStopsAtTheCentreWhenAStepCrossesOrNearsIt)
{
    MobileStepperPreferences::setStepSizePercent(4.0);
    stepper.stepSize = 0.1f;
    stepper.bipolar = true;
    struct Case
    {
        float from;
        int direction;
        float expected;
    };
    // From 0.45 a step of 0.1 would reach 0.55, past the centre, so it stops at 0.5, and the same
    // holds downwards from 0.55. A value already on the centre must be able to leave it, hence 0.5
    // to 0.6, while 0.3 to 0.4 stays clear of it.
    for (const auto& c : {Case{0.45f, 1, 0.5f}, Case{0.55f, -1, 0.5f}, Case{0.5f, 1, 0.6f}, Case{0.3f, 1, 0.4f}})
    {
        SCOPED_TRACE(c.from);
        bind(R::mix, c.from);
        click((c.direction > 0 ? stepper.plusBounds : stepper.minusBounds).getCentre());
        EXPECT_NEAR(t.value(R::mix), c.expected, 1.0e-5);
    }
}

TEST_F(Stepper, ValueTextsFollowTheModeAndTheBipolarColourTheSide)
{
    struct Case
    {
        bool bipolar, toggle;
        const char* unit;
        ParamId id;
        float value;
        const char* text;
    };
    // Bipolar text is (value - 0.5) * 200 with a plus sign above the centre: 0.625 gives +25% and
    // 0.3 gives -40%, while the centre has no sign. The dB literal is in two pieces because d and
    // B are hex digits and would otherwise be read as part of the escape before them.
    for (const auto& c : {Case{true, false, "", R::mix, 0.5f, "0%"}, Case{true, false, "", R::mix, 0.625f, "+25%"},
                          Case{true, false, "", R::mix, 0.3f, "-40%"},
                          Case{false, false, "dB", R::gain, 2.5f,
                               "2.50\xc2\xa0"
                               "dB"},
                          Case{false, false, "", R::gain, 2.5f, "2.50"}, Case{false, true, "", R::toggle, 1.0f, "ON"},
                          Case{false, true, "", R::toggle, 0.0f, "OFF"}})
    {
        SCOPED_TRACE(c.text);
        stepper.bipolar = c.bipolar;
        stepper.toggleMode = c.toggle;
        stepper.unitSuffix = c.unit;
        bind(c.id, c.value);
        EXPECT_EQ(stepper.valueText, c.text);
        EXPECT_EQ(stepper.valueLabel->getText(), c.text);
    }

    // The loop ended on a toggle case, so the mode goes back to bipolar before the colours are
    // checked. Values below, above and exactly on the centre each have their own colour.
    stepper.toggleMode = false;
    stepper.bipolar = true;
    stepper.unitSuffix.clear();
    bind(R::mix, 0.3f);
    EXPECT_EQ(stepper.valueLabel->findColour(juce::Label::textColourId),
              Theme::readableText(TC::CorePalette::LEFT_CHANNEL));
    bind(R::mix, 0.7f);
    EXPECT_EQ(stepper.valueLabel->findColour(juce::Label::textColourId),
              Theme::readableText(TC::CorePalette::ACCENT_PINK));
    bind(R::mix, 0.5f);
    EXPECT_EQ(stepper.valueLabel->findColour(juce::Label::textColourId), Theme::readableText(TC::Text::PRIMARY));

    // A formatter takes precedence over the bipolar percentage, which would have read 0%.
    // Assigning the field refreshes nothing, hence the explicit update.
    stepper.valueFormatter = [](float v) { return "x" + juce::String(v, 1); };
    stepper.updateValueText();
    EXPECT_EQ(stepper.valueText, "x0.5");
}

TEST_F(Stepper, AParameterChangedOnAnotherThreadReachesTheTextOnTheMessageThread)
{
    stepper.unitSuffix = "dB";
    bind(R::gain, 0.0f);
    // After the join the parameter already holds 6, so the old text checked next shows that the
    // update waits for the message loop and not for the thread.
    std::thread([this] { t.set(R::gain, 6.0f); }).join();
    EXPECT_EQ(stepper.valueText, "0.00\xc2\xa0"
                                 "dB");
    EXPECT_TRUE(pumpUntil([this] {
        return stepper.valueText
               == "6.00\xc2\xa0"
                  "dB";
    }));
}

TEST_F(Stepper, SegmentsSelectTheNearestOptionAndAPressWritesItsValue)
{
    stepper.segmentMode = true;
    stepper.segmentOptions = {{"A", 0.0f}, {"B", 1.0f}, {"C", 2.0f}};
    struct Case
    {
        float value;
        int selected;
    };
    // 0.5 and 1.5 lie midway between two options, and the earlier one wins: 0.5 selects A and 1.5
    // selects B.
    for (const auto& c : {Case{0.5f, 0}, Case{1.4f, 1}, Case{1.5f, 1}, Case{2.0f, 2}})
    {
        SCOPED_TRACE(c.value);
        bind(R::mode, c.value);
        EXPECT_EQ(stepper.selectedSegment, c.selected);
    }
    ASSERT_EQ(stepper.segmentBounds.size(), 3u);
    click(stepper.segmentBounds[2].getCentre());
    EXPECT_EQ(stepper.selectedSegment, 2);
    EXPECT_FLOAT_EQ(t.value(R::mode), 2.0f);
    click(stepper.segmentBounds[0].getTopLeft() + juce::Point<float>(1.0f, 1.0f)); // a corner, outside the circle
    EXPECT_EQ(stepper.selectedSegment, 2);
}

TEST_F(Stepper, ListStepsWrapBothWaysAndShowTheNameAndPosition)
{
    showList(12);
    EXPECT_EQ(stepper.labelText, "Preset 1");
    EXPECT_EQ(stepper.valueText, "1 / 12");

    // Back from index 0 wraps to 11, and forward from 11 wraps to 0. A step by the user also loads
    // the entry, which loadedPreset confirms from the tree.
    click(stepper.previousBounds.getCentre());
    EXPECT_EQ(stepper.listIndex, 11);
    EXPECT_EQ(loadedPreset(t), 11);
    click(stepper.nextBounds.getCentre());
    EXPECT_EQ(stepper.listIndex, 0);
    click(stepper.nextBounds.getCentre());
    click(stepper.nextBounds.getCentre());
    EXPECT_EQ(stepper.labelText, "Preset 3");
    EXPECT_EQ(stepper.valueText, "3 / 12");
    EXPECT_EQ(stepper.presetNameLabel.getText(), "Preset 3");
    EXPECT_EQ(loadedIndices, (std::vector<int>{11, 0, 1, 2}));

    // The list is emptied behind the stepper's back, so its texts are refreshed by hand. With no
    // entries a click must neither divide by the count nor move the index, which keeps its old 2.
    stepper.listEntries.clear();
    stepper.updateListText();
    EXPECT_EQ(stepper.labelText, juce::String::fromUTF8("\xe2\x80\x94"));
    EXPECT_TRUE(stepper.valueText.isEmpty());
    click(stepper.nextBounds.getCentre());
    EXPECT_EQ(stepper.listIndex, 2);
}

TEST_F(Stepper, AListEntryThatFailsToLoadIsSteppedPastButShownAsNotInUse)
{
    stepper.attachToPresets(t.parameters);
    stepper.setListMode(true);
    stepper.listEntries = {files.preset(1, "Good"), files.unreadable("Broken"), files.preset(3, "Fine")};
    stepper.setListIndex(0);

    // The selection moves onto the broken entry although loading fails. If it stayed at 0, each
    // further click would try the same file again and the third entry could not be reached.
    click(stepper.nextBounds.getCentre());
    EXPECT_EQ(stepper.listIndex, 1);
    EXPECT_EQ(stepper.labelText, "Broken");
    EXPECT_FALSE(stepper.listActive);
    EXPECT_TRUE(loadedIndices.empty());
    EXPECT_EQ(stepper.presetNameLabel.getTextColour(), TC::Text::SECONDARY.withAlpha(0.35f));

    click(stepper.labelBounds.getCentre()); // re-applying it fails again
    EXPECT_FALSE(stepper.listActive);
    EXPECT_TRUE(loadedIndices.empty());

    click(stepper.nextBounds.getCentre());
    EXPECT_TRUE(stepper.listActive);
    EXPECT_EQ(loadedIndices, (std::vector<int>{2}));
    // The tree holds the number given to files.preset, 3, while the list index just reported is 2.
    EXPECT_EQ(loadedPreset(t), 3);
    EXPECT_EQ(stepper.presetNameLabel.getTextColour(), TC::Text::SECONDARY.withAlpha((juce::uint8) 0xFF));
}

TEST_F(Stepper, HoldingPlusRepeatsFasterAndWithGrowingSteps)
{
    MobileStepperPreferences::setStepSizePercent(4.0);
    stepper.stepSize = 0.1f;
    bind(R::gain, 0.0f);
    const auto plus = stepper.plusBounds.getCentre();

    // The press steps once by itself and starts the timer. The first repeat waits 400 ms, longer
    // than the later gaps, so a shorter click steps only once.
    press(plus);
    EXPECT_NEAR(t.value(R::gain), 0.1f, 1.0e-5);
    EXPECT_EQ(stepper.getTimerInterval(), 400);

    std::vector<int> intervals;
    std::vector<float> deltas;
    // No message loop runs in this test, so the real timer does not fire. Each pass moves the
    // clock on by the interval the stepper has just chosen and calls the callback, as an exact
    // timer would.
    juce::int64 at = 400;
    for (int i = 0; i < 16; ++i)
    {
        now = at;
        const float before = t.value(R::gain);
        stepper.timerCallback();
        deltas.push_back(t.value(R::gain) - before);
        intervals.push_back(stepper.getTimerInterval());
        at += intervals.back();
    }
    EXPECT_EQ(std::vector<int>(intervals.begin(), intervals.begin() + 3), (std::vector<int>{270, 260, 250}));
    // Each repeat takes 10 ms off the interval: the fourteenth is 270 - 13 * 10 = 140. That is the
    // floor, as the sixteenth would otherwise be 120.
    EXPECT_EQ(intervals[13], 140);
    EXPECT_EQ(intervals[15], 140);
    // Steps at 400, 670, 930 and 1180 ms take the base step; from 1.2 s at least twice it, at most
    // three times.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(deltas[(size_t) i], 0.1f, 1.0e-4) << i;
    // Summing the intervals puts the fifth callback at 1420 ms, where the step has doubled, and
    // the tenth at 2470 ms, where it has reached its limit of three times.
    EXPECT_NEAR(deltas[4], 0.2f, 1.0e-4);
    EXPECT_NEAR(deltas[9], 0.3f, 1.0e-4);
    EXPECT_NEAR(deltas[15], 0.3f, 1.0e-4);

    release(plus);
    EXPECT_FALSE(stepper.isTimerRunning());
    EXPECT_EQ(stepper.repeatDirection, 0);
}

TEST_F(Stepper, AShiftOrRightButtonPressStepsFourTimesAtOnceAndWhileHeld)
{
    MobileStepperPreferences::setStepSizePercent(4.0);
    stepper.stepSize = 0.1f;
    for (const auto mods :
         {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier),
          juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)})
    {
        bind(R::gain, 0.0f);
        press(stepper.plusBounds.getCentre(), mods);
        EXPECT_NEAR(t.value(R::gain), 0.4f, 1.0e-5);
        // The step is 4 * 0.1 at the press and again at the first repeat. At 400 ms the growth
        // that comes with holding has not begun, so the sum is exactly 0.8.
        now = 400;
        stepper.timerCallback();
        EXPECT_NEAR(t.value(R::gain), 0.8f, 1.0e-4);
        release(stepper.plusBounds.getCentre());
        // The next press must begin at 0 again; begun at 400, its callback would see no time held.
        now = 0;
    }
}

TEST_F(Stepper, LeavingTheHeldButtonGrownByEightPixelsStopsTheRepeat)
{
    bind(R::gain, 0.0f);
    const auto plus = stepper.plusBounds;
    press(plus.getCentre());
    // The held area reaches 8 pixels beyond the button: 7 past the right edge keeps repeating, 9
    // ends it. Ending it clears the timer, the pressed state and the direction together, with no
    // release needed.
    stepper.mouseDrag(mouseAt(stepper, {plus.getRight() + 7.0f, plus.getCentreY()}));
    EXPECT_TRUE(stepper.isTimerRunning());
    EXPECT_TRUE(stepper.plusPressed);
    stepper.mouseDrag(mouseAt(stepper, {plus.getRight() + 9.0f, plus.getCentreY()}));
    EXPECT_FALSE(stepper.isTimerRunning());
    EXPECT_FALSE(stepper.plusPressed);
    EXPECT_EQ(stepper.repeatDirection, 0);
}

TEST_F(Stepper, ALongPressOnTheValueCallsBackAfterFiveHundredMilliseconds)
{
    bind(R::gain, 0.0f);
    int longPresses = 0;
    stepper.onValueLongPress = [&](MobileStepperComponent* source) {
        EXPECT_EQ(source, &stepper);
        ++longPresses;
    };
    const auto value = stepper.valueBounds.getCentre();
    struct Case
    {
        juce::int64 heldMs;
        float dragAway;
        int expected;
    };
    // 500 ms is enough and 499 is not. A drag 9 pixels below the value area cancels even a long
    // hold, while 7 pixels is within the tolerance.
    for (const auto& c : {Case{500, 0.0f, 1}, Case{499, 0.0f, 0}, Case{800, 9.0f, 0}, Case{800, 7.0f, 1}})
    {
        SCOPED_TRACE(c.heldMs);
        longPresses = 0;
        // Starting at 1000 shows that the time held is a difference: read as an absolute time, the
        // 499 ms case would be 1499 and would call back.
        now = 1000;
        press(value);
        if (c.dragAway > 0.0f)
            stepper.mouseDrag(mouseAt(stepper, {value.x, stepper.valueBounds.getBottom() + c.dragAway}));
        now = 1000 + c.heldMs;
        // The test never calls timerCallback, so the long press is decided on release. The pointer
        // is back on the centre by then, so what cancels the third case is the earlier drag.
        release(value);
        EXPECT_EQ(longPresses, c.expected);
    }
}

TEST_F(Stepper, ManualValuesToggleAroundTheMiddleAndOnlyUserStepsReport)
{
    std::vector<float> reported;
    stepper.onManualValueChanged = [&](float v) { reported.push_back(v); };
    stepper.setManualRange(0.0f, 2.0f, 0.5f);
    // 1.3 / 0.5 is 2.6, which rounds to 3 steps, so the value becomes 1.5. Even with
    // sendNotification a value set from code is not reported.
    stepper.setManualValue(1.3f, juce::sendNotification);
    EXPECT_FLOAT_EQ(stepper.manualValue, 1.5f);
    EXPECT_TRUE(reported.empty());

    stepper.toggleMode = true;
    for (const auto& [from, to] : {std::pair{0.4f, 2.0f}, std::pair{0.5f, 0.0f}})
    {
        // Written straight to the field to get past the 0.5 grid: setManualValue would round 0.4
        // to 0.5 and both cases would be the same. 0.4 counts as off and goes to the maximum, 0.5
        // counts as on and goes to the minimum.
        stepper.manualValue = from;
        stepper.stepValue(0, 0.1f, 0.1f);
        EXPECT_FLOAT_EQ(stepper.manualValue, to);
    }
    EXPECT_EQ(reported, (std::vector<float>{2.0f, 0.0f}));
}

TEST_F(Stepper, ThePositionEditorSelectsByNumberAndCancelsOnTextThatIsNotOne)
{
    showList(12);
    stepper.resized();
    struct Case
    {
        const char* typed;
        int expected; // -1: unchanged
    };
    // The typed number is the position shown, counted from one, so 5 selects index 4. Numbers
    // outside the list are held at its ends, and a leading number is enough, so 7x gives index 6.
    // Text without a number leaves the selection alone and loads nothing.
    for (const auto& c :
         {Case{"5", 4}, Case{"0", 0}, Case{"-3", 0}, Case{"99", 11}, Case{" 7x", 6}, Case{"abc", -1}, Case{"", -1}})
    {
        SCOPED_TRACE(c.typed);
        stepper.setListIndex(2);
        loadedIndices.clear();
        doubleClick(stepper.valueBounds.getCentre());
        ASSERT_NE(stepper.directEditor, nullptr);
        EXPECT_EQ(stepper.directEditor->getName(), "ListIndexEditor");
        EXPECT_EQ(stepper.directEditor->getText(), "3");
        stepper.directEditor->setText(c.typed, false);
        stepper.directEditor->onReturnKey();
        EXPECT_EQ(stepper.listIndex, c.expected < 0 ? 2 : c.expected);
        EXPECT_EQ(loadedIndices, c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected});
        // The editor leaves the screen at once but is deleted later from the message loop, since
        // Return is handled inside the editor's own callback. Waiting for the deletion lets the
        // next case open a fresh editor.
        EXPECT_EQ(stepper.directEditor->getParentComponent(), nullptr);
        EXPECT_TRUE(pumpUntil([this] { return stepper.directEditor == nullptr; }));
    }

    doubleClick(stepper.valueBounds.getCentre());
    stepper.directEditor->setText("8", false);
    stepper.directEditor->onEscapeKey();
    EXPECT_EQ(stepper.listIndex, 2);
    EXPECT_TRUE(loadedIndices.empty());
}

TEST_F(Stepper, TheValueEditorSetsTheTypedValueClampedAndCancelsOnText)
{
    struct Case
    {
        bool bipolar, customRange;
        ParamId id;
        float start;
        const char* typed;
        float expectedNormalised;
    };
    // Bipolar input is a percentage from -100 to 100, so 50 becomes 0.5 + 50 / 200 = 0.75 and 150
    // is held at 1. With the custom range, 30 is held at 24, yet the result is still normalised
    // over the full 36 of the parameter. Text after a number is ignored; text alone keeps the
    // starting value.
    for (const auto& c : {Case{true, false, R::mix, 0.5f, "50", 0.75f}, Case{true, false, R::mix, 0.5f, "150", 1.0f},
                          Case{true, false, R::mix, 0.5f, "-150", 0.0f}, Case{true, false, R::mix, 0.6f, "abc", 0.6f},
                          Case{false, true, R::wide, 3.0f, "30", 24.0f / 36.0f},
                          Case{false, false, R::wide, 3.0f, "12.5 dB", 12.5f / 36.0f},
                          Case{false, false, R::wide, 3.0f, "dB", 3.0f / 36.0f}})
    {
        SCOPED_TRACE(c.typed);
        stepper.bipolar = c.bipolar;
        // Switched off for each case, so that the custom range of an earlier one cannot limit the
        // values typed later.
        stepper.useCustomRange = false;
        bind(c.id, c.start);
        if (c.customRange)
            stepper.setCustomRange(0.0f, 24.0f);
        doubleClick(stepper.valueBounds.getCentre());
        ASSERT_NE(stepper.directEditor, nullptr);
        EXPECT_EQ(stepper.directEditor->getName(), "StepperDirectEditor");
        EXPECT_FALSE(stepper.valueLabel->isVisible());
        stepper.directEditor->setText(c.typed, false);
        stepper.directEditor->onReturnKey();
        EXPECT_NEAR(t.normalised(c.id), c.expectedNormalised, 1.0e-5);
        EXPECT_TRUE(stepper.valueLabel->isVisible());
    }

    stepper.bipolar = true;
    bind(R::mix, 0.625f);
    doubleClick(stepper.valueBounds.getCentre());
    // The editor starts with the bare number, without the plus and percent sign that the label
    // shows for the same 0.625.
    EXPECT_EQ(stepper.directEditor->getText(), "25");
    stepper.directEditor->setText("-90", false);
    stepper.directEditor->onEscapeKey();
    EXPECT_FLOAT_EQ(t.value(R::mix), 0.625f);
}

TEST_F(Stepper, NoValueEditorOpensWhileRepeatingInAReadOnlyRowOrWithoutAParameter)
{
    bind(R::gain, 0.0f);
    // While plus is held, a double click on the value must not open an editor, as the repeat would
    // go on changing the value beneath it.
    press(stepper.plusBounds.getCentre());
    doubleClick(stepper.valueBounds.getCentre());
    EXPECT_EQ(stepper.directEditor, nullptr);
    release(stepper.plusBounds.getCentre());

    // With its sub label shown in row layout, this row takes no input: neither the editor nor the
    // plus button may change the parameter.
    MobileStepperComponent readOnly;
    readOnly.showsSubLabel = true;
    readOnly.subLabelText = "set by the profile";
    readOnly.setSize(390, 48);
    readOnly.setRowLayout(true);
    readOnly.attachToParameter(t.handle(R::gain));
    readOnly.mouseDoubleClick(mouseAt(readOnly, readOnly.valueBounds.getCentre()));
    EXPECT_EQ(readOnly.directEditor, nullptr);
    const float before = t.value(R::gain);
    readOnly.mouseDown(mouseAt(readOnly, readOnly.plusBounds.getCentre()));
    EXPECT_FLOAT_EQ(t.value(R::gain), before);

    MobileStepperComponent unbound;
    unbound.setSize(160, 164);
    // An empty handle refers to no parameter. Attaching it has to work, and with nothing to edit
    // the double click does nothing.
    unbound.attachToParameter(ParameterHandle{});
    unbound.mouseDoubleClick(mouseAt(unbound, unbound.valueBounds.getCentre()));
    EXPECT_EQ(unbound.directEditor, nullptr);
}

TEST_F(Stepper, ThePresetBrowserCollapsesToTheNearestCuratedPresetAndExpandsWithoutLoading)
{
    stepper.attachToPresets(t.parameters);
    stepper.setPresetBrowserSource(files.presets(6), {0, 2, 4});
    EXPECT_EQ(stepper.listEntries.size(), 3u);
    // listIndex counts within the list on show and browserAllIndex within all six presets:
    // position 1 of {0, 2, 4} is preset 2.
    EXPECT_EQ(stepper.listIndex, 1);
    EXPECT_EQ(stepper.browserAllIndex, 2);
    EXPECT_EQ(loadedPreset(t), -1);

    stepper.setPresetBrowserExpanded(true);
    EXPECT_EQ(stepper.listEntries.size(), 6u);
    EXPECT_EQ(stepper.listIndex, 2);
    EXPECT_EQ(loadedPreset(t), -1); // expanding loads nothing
    // The callback runs because the position changed from 1 to 2, though the preset is the same
    // one and nothing is loaded.
    EXPECT_EQ(loadedIndices, (std::vector<int>{2}));

    click(stepper.nextBounds.getCentre()); // preset 3, not curated
    EXPECT_EQ(loadedPreset(t), 3);
    EXPECT_EQ(stepper.browserAllIndex, 3);

    loadedIndices.clear();
    // Preset 3 is not in the short list, so collapsing has to move to another preset and, unlike
    // expanding, loads it.
    stepper.setPresetBrowserExpanded(false); // 2 and 4 are as near: the first wins
    EXPECT_EQ(stepper.listIndex, 1);
    EXPECT_EQ(stepper.browserAllIndex, 2);
    EXPECT_EQ(loadedPreset(t), 2);
    EXPECT_EQ(loadedIndices, (std::vector<int>{1}));

    MobileStepperComponent none;
    none.attachToPresets(t.parameters);
    // Neither index exists among four presets. With no usable curated entry left, all of them
    // count as curated, so the browser is not left empty.
    none.setPresetBrowserSource(files.presets(4), {7, -1});
    EXPECT_EQ(none.curatedIndices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(none.listEntries.size(), 4u);
    EXPECT_FALSE(none.presetBrowserExpanded);
}

TEST_F(Stepper, ThePresetRowShowsTheHintInPlaceOfThePositionAndTheBrowserSwitchIsAPress)
{
    stepper.setSize(390, 96);
    stepper.attachToPresets(t.parameters);
    stepper.setPresetBrowserSource(files.presets(6), {0, 2, 4});
    stepper.setPresetRowLayout(true);
    EXPECT_TRUE(stepper.rowLayout);
    EXPECT_EQ(stepper.positionDisplayText, "2 / 3");
    stepper.setPresetRowHint("edited");
    EXPECT_EQ(stepper.positionDisplayText, "edited");
    stepper.setPresetRowHint({});
    EXPECT_EQ(stepper.positionDisplayText, "2 / 3");

    std::vector<bool> modern;
    stepper.onModernToggled = [&](bool on) { modern.push_back(on); };
    click(stepper.modernPillBounds.getCentre());
    // The first click reports false, so the switch starts out on.
    EXPECT_EQ(modern, (std::vector<bool>{false}));
    // The same preset is position 2 of 3 in the short list and position 3 of 6 in the full one.
    click(stepper.browserToggleBounds.getCentre());
    EXPECT_TRUE(stepper.presetBrowserExpanded);
    EXPECT_EQ(stepper.positionDisplayText, "3 / 6");
}

TEST_F(Stepper, TintedIconsAndTheDescriptionAreCached)
{
    auto* icon = stepper.chevronUpIcon.get();
    ASSERT_NE(icon, nullptr);
    for (juce::uint32 i = 0; i < 128; ++i)
        ASSERT_NE(stepper.getTintedIcon(icon, juce::Colour(0xFF000000u | i)), nullptr);
    EXPECT_EQ(stepper.tintedIconCache.size(), 128u);
    auto* cached = stepper.getTintedIcon(icon, juce::Colour(0xFF000005u));
    EXPECT_EQ(stepper.getTintedIcon(icon, juce::Colour(0xFF000005u)), cached);
    EXPECT_EQ(stepper.tintedIconCache.size(), 128u); // hits add nothing
    // Blue 255 is not among the 0 to 127 used above, so this is a miss on a full cache. The cache
    // is emptied before the new icon goes in, which leaves one entry; `cached` is not used from
    // here on.
    stepper.getTintedIcon(icon, juce::Colour(0xFF0000FFu));
    EXPECT_EQ(stepper.tintedIconCache.size(), 1u);
    EXPECT_EQ(stepper.getTintedIcon(nullptr, juce::Colours::red), nullptr);

    stepper.setRowDescription("A description long enough to wrap over a few lines of the row's width.");
    ASSERT_NE(stepper.rowDescriptionLayoutForWidth(200.0f), nullptr);
    EXPECT_FLOAT_EQ(stepper.descriptionLayoutWidth, 200.0f);
    // A width within half a pixel reuses the layout: 200.4 keeps the one made for 200, while 200.6
    // builds a new one. A width too small for text, or an empty description, gives no layout.
    stepper.rowDescriptionLayoutForWidth(200.4f);
    EXPECT_FLOAT_EQ(stepper.descriptionLayoutWidth, 200.0f);
    stepper.rowDescriptionLayoutForWidth(200.6f);
    EXPECT_FLOAT_EQ(stepper.descriptionLayoutWidth, 200.6f);
    EXPECT_EQ(stepper.rowDescriptionLayoutForWidth(1.0f), nullptr);
    stepper.setRowDescription({});
    EXPECT_EQ(stepper.rowDescriptionLayoutForWidth(200.0f), nullptr);
}

TEST_F(Stepper, RowsExpandTheirDescriptionBelowTheLine)
{
    stepper.setSize(390, 200);
    stepper.setRowLayout(true);
    stepper.setLabel("Drive");
    bind(R::gain, 0.0f);
    std::vector<bool> changes;
    stepper.onExpandedChanged = [&](MobileStepperComponent*, bool on) { changes.push_back(on); };

    click(stepper.labelBounds.getCentre());
    EXPECT_TRUE(stepper.expanded);
    // The line of the row is 48 pixels high and the description starts right below it. A row
    // without text still expands, with an area of no height.
    EXPECT_FLOAT_EQ(stepper.descriptionBounds.getY(), 48.0f);
    EXPECT_FLOAT_EQ(stepper.descriptionBounds.getHeight(), 0.0f); // no description text

    // Setting the text on an expanded row must lay it out again by itself, as the test does not
    // call resized().
    stepper.setRowDescription("How hard the limiter is driven.");
    EXPECT_GT(stepper.descriptionBounds.getHeight(), 15.0f);
    click(stepper.chevronBounds.getCentre());
    EXPECT_FALSE(stepper.expanded);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}
} // namespace
