// The preset stepper: wrapping steps that soft-load, the numbered name, the veil before the first
// load, and presets that fail to load.

#include "tests/ui/KitTestSupport.h"
#include "tests/ui/widgets/StepperTestSupport.h"
#include "ui/widgets/PresetStepperComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace tessaly::test;

// Drives the stepper with simulated presses and records in loaded what it reports, so each test
// can compare three views of one step: the index, the text shown and the preset found in the
// parameters.
class PresetStepper : public ::testing::Test
{
protected:
    // Members are built in the order written: files needs home's folder and stepper needs t's
    // parameters. Destruction runs backwards, so the stepper goes before both.
    TempHome home;
    StepperTree t;
    PresetFiles files{home.root.getChildFile("presets")};
    PresetStepperComponent stepper{t.parameters};
    std::vector<int> loaded;

    void SetUp() override
    {
        stepper.setSize(300, 36);
        stepper.onPresetLoaded = [this](int index, const PresetStepperEntry&) { loaded.push_back(index); };
    }
    // Presses land on bounds taken from the current layout, so the stepper must have its size
    // first.
    void press(juce::Point<float> p) { stepper.mouseDown(mouseAt(stepper, p)); }
    void previous() { press(stepper.getPreviousBounds().getCentre()); }
    void next() { press(stepper.getNextBounds().getCentre()); }
    void name() { press(stepper.getNameBounds().getCentre()); }
    const juce::String& shown() const { return stepper.getNameLabel().getText(); }
};

TEST_F(PresetStepper, AnEmptyListShowsTheDashAndLoadsNothing)
{
    EXPECT_TRUE(shown().isEmpty()); // the label shows its placeholder
    name();
    EXPECT_FALSE(stepper.hasLoaded());
    // The name press above leaves hasLoaded false. The arrow presses turn it true although there
    // is nothing to load.
    next();
    previous();
    EXPECT_TRUE(stepper.hasLoaded());
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(stepper.getCurrentIndex(), -1);
    EXPECT_TRUE(stepper.getNameLabel().dimmed); // until the label is next updated
    EXPECT_EQ(loadedPreset(t), -1);
}

TEST_F(PresetStepper, StepsWrapAtBothEndsAndLoadEachPreset)
{
    // The bracketed id is cut from the name shown, so the third entry keeps only its number, "3.
    // ".
    stepper.entries = {files.preset(1, "Warm [id=a1]"), files.preset(2, "Bright"), files.preset(3, "[id=only]")};
    // Selecting does not load: the recorded list further down begins with 0, not 2.
    stepper.setCurrentIndex(2);
    EXPECT_EQ(shown(), "3. ");
    next();
    EXPECT_EQ(stepper.getCurrentIndex(), 0);
    EXPECT_EQ(shown(), "1. Warm");
    EXPECT_EQ(loadedPreset(t), 1);
    previous();
    EXPECT_EQ(stepper.getCurrentIndex(), 2);
    EXPECT_EQ(loadedPreset(t), 3);
    next();
    next();
    EXPECT_EQ(shown(), "2. Bright");
    name(); // loads the current entry again
    // From 2: next wraps to 0, previous wraps back to 2, two nexts give 0 and 1, and the name
    // repeats 1.
    EXPECT_EQ(loaded, (std::vector<int>{0, 2, 0, 1, 1}));
    EXPECT_FALSE(stepper.getNameLabel().dimmed);

    // With three entries, 7 and -1 are out of range and leave index 1 selected.
    stepper.setCurrentIndex(7);
    stepper.setCurrentIndex(-1);
    EXPECT_EQ(stepper.getCurrentIndex(), 1);
}

TEST_F(PresetStepper, WithOneEntryBothArrowsReloadIt)
{
    stepper.entries = {files.preset(4, "Solo")};
    next();
    previous();
    EXPECT_EQ(loaded, (std::vector<int>{0, 0}));
    EXPECT_EQ(shown(), "1. Solo");
}

TEST_F(PresetStepper, APresetThatFailsToLoadShowsDimmedAndIsNotReported)
{
    stepper.entries = {files.preset(1, "Good"), files.unreadable("Broken")};
    stepper.setCurrentIndex(0);
    // The step still moves to the failing entry and shows its name; just the report is withheld.
    next();
    EXPECT_EQ(shown(), "2. Broken");
    EXPECT_FALSE(stepper.isCurrentEntryInUse());
    EXPECT_TRUE(stepper.getNameLabel().dimmed);
    EXPECT_TRUE(loaded.empty());
    next();
    EXPECT_TRUE(stepper.isCurrentEntryInUse());
    EXPECT_FALSE(stepper.getNameLabel().dimmed);
    EXPECT_EQ(loaded, (std::vector<int>{0}));
}

TEST_F(PresetStepper, TheArrowsSitAtTheEndsAndAreVeiledUntilTheFirstLoad)
{
    // Arrows are squares of the full height, 36. A gap of 4 beside each leaves the name 300 - 2 *
    // 40 = 220.
    EXPECT_EQ(stepper.getPreviousBounds(), juce::Rectangle<float>(0.0f, 0.0f, 36.0f, 36.0f));
    EXPECT_EQ(stepper.getNextBounds(), juce::Rectangle<float>(264.0f, 0.0f, 36.0f, 36.0f));
    EXPECT_EQ(stepper.getNameBounds(), juce::Rectangle<float>(40.0f, 0.0f, 220.0f, 36.0f));

    stepper.entries = {files.preset(1, "Good")};
    const auto veiled = render(stepper);
    next();
    const auto engaged = render(stepper);
    const auto area = differenceBounds(veiled, engaged);
    EXPECT_TRUE(stepper.getPreviousBounds().toNearestInt().intersects(area));
    EXPECT_TRUE(stepper.getNextBounds().toNearestInt().intersects(area));

    // 70 - 2 * 40 would be -10, so the width stops at 0.
    stepper.setSize(70, 36);
    EXPECT_FLOAT_EQ(stepper.getNameBounds().getWidth(), 0.0f);
}
} // namespace
