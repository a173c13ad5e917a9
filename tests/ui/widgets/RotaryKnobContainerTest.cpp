/*
 * Checks the knob from three sides: values set by code, text typed into the read-out, and the
 * drawing and layout that follow from size, theme and enabled state. Most tests start from one
 * shared knob whose range, decimals and value are already settled, then change one thing and read
 * back the slider and its labels. Code that sets a value out of range gets it clamped, while a
 * typed one is refused, so the two paths are tested apart. The language is state shared by the
 * whole process, and the test that changes it sets it to English again before it ends.
 */
#include "common/LocaleManager.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/RotaryKnobContainer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace tessaly::test;
namespace RK = TemplateConstantsV2::RotaryKnob;

/** The demonstration player's output knob: -20 to 0 dB in steps of 0.1, one decimal, at -12. */
std::unique_ptr<RotaryKnobContainer> outputKnob()
{
    auto knob = std::make_unique<RotaryKnobContainer>("Output");
    knob->setSize(120, 140);
    // The range comes before the value: a slider clamps a value to the range it has at that
    // moment, and -12 must lie inside it.
    knob->setRange(-20.0, 0.0, 0.1);
    knob->setValueSuffix(" dB");
    knob->setDecimalPlaces(1);
    knob->setValue(-12.0, juce::sendNotificationAsync);
    // The value was announced asynchronously, so the message loop has to run before the read-out
    // is compared.
    pumpFor(10);
    return knob;
}

/** Commits a typed text as the read-out's editor does. */
void type(RotaryKnobContainer& knob, const juce::String& text)
{
    // The synchronous notification runs the label's listeners before setText returns, so the
    // result can be read on the next line.
    knob.getValueLabel().setText(text, juce::sendNotificationSync);
}

TEST(RotaryKnob, TheReadOutShowsTheValueWithItsDecimalsAndNeverTheUnit)
{
    auto knob = outputKnob();
    EXPECT_EQ(knob->getValueLabel().getText(), "-12.0");
    EXPECT_EQ(knob->getNameLabel().getText(), "OUTPUT");
    // Values set by code are clamped: -25 becomes -20 and 3 becomes 0.
    knob->setValue(-25.0, juce::sendNotificationSync);
    EXPECT_EQ(knob->getValueLabel().getText(), "-20.0");
    knob->setValue(3.0, juce::sendNotificationSync);
    EXPECT_EQ(knob->getValueLabel().getText(), "0.0");
    EXPECT_EQ(knob->getSlider().getTextValueSuffix(), " dB");

    struct Case
    {
        double value;
        const char* shown;
    };
    RotaryKnobContainer whole("Gain");
    whole.setRange(-10.0, 10.0, 0.1);
    whole.setDecimalPlaces(0);
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and -0.4 shows as 0 without a minus
    // sign.
    for (const auto& c : {Case{2.5, "3"}, Case{-2.5, "-3"}, Case{-0.4, "0"}, Case{7.0, "7"}})
    {
        whole.setValue(c.value, juce::sendNotificationSync);
        EXPECT_EQ(whole.getValueLabel().getText(), c.shown) << c.value;
    }
}

TEST(RotaryKnob, ATypedNumberInRangeIsAppliedAnythingElseIsRefused)
{
    auto knob = outputKnob();
    struct Case
    {
        const char* typed;
        double value;      // the knob's value afterwards
        const char* shown; // the read-out afterwards
    };
    // The rows share one knob, so their order matters: each refused row must leave the -7.5
    // applied by the third. Text after the number is ignored ("-8 dB"), text before it is not ("dB
    // -3"), and 5 and -30 are refused, not clamped.
    for (const auto& c :
         {Case{"-6", -6.0, "-6.0"}, Case{"-8 dB", -8.0, "-8.0"}, Case{" -7.5", -7.5, "-7.5"}, Case{"abc", -7.5, "-7.5"},
          Case{"dB -3", -7.5, "-7.5"}, Case{"5", -7.5, "-7.5"}, Case{"-30", -7.5, "-7.5"}, Case{"1e999", -7.5, "-7.5"},
          Case{"", -7.5, "-7.5"}, Case{"-.5", -0.5, "-0.5"}})
    {
        SCOPED_TRACE(c.typed);
        type(*knob, c.typed);
        EXPECT_DOUBLE_EQ(knob->getSlider().getValue(), c.value);
        EXPECT_EQ(knob->getValueLabel().getText(), c.shown);
    }

    // A number the interval turns into the current value changes nothing, so the text stays.
    knob->setValue(-6.0, juce::sendNotificationSync);
    // -6.04 lies 139.6 steps of 0.1 above -20, which rounds to 140 steps, or -6.0.
    type(*knob, "-6.04");
    EXPECT_DOUBLE_EQ(knob->getSlider().getValue(), -6.0);
    EXPECT_EQ(knob->getValueLabel().getText(), "-6.04");
}

// In a language that writes a decimal comma the read-out shows one, and a typed comma reads as a
// decimal mark.
TEST(RotaryKnob, TheReadOutWritesTheLanguagesDecimalMark)
{
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("de");
    auto knob = outputKnob();
    knob->setValue(-12.0, juce::sendNotificationSync);
    EXPECT_EQ(knob->getValueLabel().getText(), "-12,0");
    type(*knob, "-7,5");
    EXPECT_DOUBLE_EQ(knob->getSlider().getValue(), -7.5);
    EXPECT_EQ(knob->getValueLabel().getText(), "-7,5");
    // The locale manager is a single shared instance, so the tests that follow would otherwise see
    // decimal commas. A failed EXPECT does not end the test, so this line is still reached after
    // one.
    locale.loadLocale("en");
    knob->setValue(-3.0, juce::sendNotificationSync);
    EXPECT_EQ(knob->getValueLabel().getText(), "-3.0");
}

TEST(RotaryKnob, ANameThatDoesNotFitShrinksThenBreaksOntoTwoLines)
{
    struct Case
    {
        const char* title;
        int width;
        const char* shown;
    };
    // With spaces the break falls between words, and the third word, MNOPQ, is dropped. Without
    // spaces the break falls inside the word: 14 letters at width 60 split into 10 and 4, and 7
    // letters at width 30 into 3 and 4.
    for (const auto& c : {Case{"Output", 120, "OUTPUT"}, Case{"ABCDEF GHIJKL MNOPQ", 70, "ABCDEF\nGHIJKL"},
                          Case{"ABCDEFGHIJKLMN", 60, "ABCDEFGHIJ\nKLMN"}, Case{"ABCDEFG", 30, "ABC\nDEFG"}})
    {
        SCOPED_TRACE(c.title);
        RotaryKnobContainer knob(c.title);
        knob.setSize(c.width, 140);
        const auto& label = knob.getNameLabel();
        EXPECT_EQ(label.getText(), c.shown);
        if (juce::String(c.shown).contains("\n"))
        {
            EXPECT_LE(label.getFont().getHeight(), 12.0f); // two lines start at 11, shown at 12 or less
            // Two lines need 2.2 times the font height: at 11 that is 24.2, so at least 24 pixels.
            EXPECT_GE(label.getHeight(), (int) (2.2f * label.getFont().getHeight()));
            // Laid out again, the name is split from the whole title, not from the split text.
            knob.setSize(c.width, 141);
            EXPECT_EQ(knob.getNameLabel().getText(), c.shown);
        }
        else
            EXPECT_EQ(label.getFont().getHeight(), 14.0f);
    }

    // A label with no room, or an empty title, is left as it is.
    RotaryKnobContainer tiny("Output");
    // With width 0 nothing is split or shrunk to fit, but the capitals still apply.
    tiny.setSize(0, 140);
    EXPECT_EQ(tiny.getNameLabel().getText(), "OUTPUT");
    tiny.setLabelText("Ausgang");
    EXPECT_EQ(tiny.getNameLabel().getText(), "AUSGANG");
}

TEST(RotaryKnob, ADisabledKnobShowsOnlyItsTrack)
{
    ColourOverride theme({{&RK::ARC_FILL, juce::Colour(0xFFFF00FFu)}});
    auto knob = outputKnob();
    auto& slider = knob->getSlider();
    // Calls the look and feel directly. Position 0.4 on the sweep from 1.2 pi to 2.8 pi is 1.84
    // pi, past the start, so an enabled knob has an arc to show in the marker colour.
    const auto draw = [&] {
        return paintInto(120, 100, [&](juce::Graphics& g) {
            slider.getLookAndFeel().drawRotarySlider(g, 0, 0, 120, 100, 0.4f, 1.2f * juce::MathConstants<float>::pi,
                                                     2.8f * juce::MathConstants<float>::pi, slider);
        });
    };
    EXPECT_TRUE(containsColour(draw(), {0, 0, 120, 100}, juce::Colour(0xFFFF00FFu)));
    knob->setEnabled(false);
    EXPECT_FALSE(containsColour(draw(), {0, 0, 120, 100}, juce::Colour(0xFFFF00FFu)));
}

TEST(RotaryKnob, ThemeColoursReachBothLabels)
{
    auto knob = outputKnob();
    // The colours change after the knob is built, so the checks below test the refresh and not the
    // construction.
    ColourOverride theme({{&RK::VALUE_TEXT, juce::Colour(0xFF112233u)}, {&RK::LABEL_TEXT, juce::Colour(0xFF445566u)}});
    knob->refreshThemeColours();
    EXPECT_EQ(knob->getValueLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF112233u));
    EXPECT_EQ(knob->getValueLabel().findColour(juce::Label::textWhenEditingColourId), juce::Colour(0xFF112233u));
    EXPECT_EQ(knob->getNameLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF445566u));
    // The read-out is 50 wide and centred in 120: (120 - 50) / 2 = 35.
    EXPECT_EQ(knob->getValueLabel().getBounds(), juce::Rectangle<int>(35, 40, 50, 20));
}
} // namespace
