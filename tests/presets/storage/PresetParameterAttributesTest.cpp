/*
 * Checks how PresetService carries parameter values between a JUCE parameter tree and XML
 * attributes, and how it sorts category and group names. The fixture owns a bare processor and a
 * tree with one parameter for each case. Its helpers work in plain units such as decibels or
 * hertz, while the parameters themselves hold values from 0 to 1. A load returns whether it was
 * counted as applied, so the tests look at both that answer and the value left in the parameter.
 * The category tests need no processor.
 */
#include "services/presets/PresetService.h"
#include "tests/support/BareAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A processor with one parameter of each kind the preset files store, plus a few special ones.
class AttributeFixture : public ::testing::Test
{
protected:
    // Static, since it runs while the member tree is still being constructed and so must not touch
    // the object.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"flag", 1}, "Flag", false));
        l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"gain", 1}, "Gain",
                                                          juce::NormalisableRange<float>(-12.0f, 12.0f), 0.0f));
        // The skew of 0.3 makes the mapping to 0..1 non-linear, so a value can come back with a
        // small rounding error. The comparisons therefore allow a relative tolerance.
        l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"freq", 1}, "Freq",
                                                          juce::NormalisableRange<float>(20.0f, 20000.0f, 0.0f, 0.3f),
                                                          1000.0f));
        l.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"count", 1}, "Count", 1, 8, 4));
        l.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"mode", 1}, "Mode",
                                                           juce::StringArray{"A", "B", "C"}, 1));
        // The next three parameters serve the test of missing thresholds. The first range includes
        // 0, the second ends at -3, and the third belongs to an int parameter. No default equals
        // the value a fallback to 0 would give, so a load that changed nothing can be told from
        // one that did.
        l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"standardThresholdL2S1", 1}, "T",
                                                          juce::NormalisableRange<float>(-30.0f, 0.0f), -6.0f));
        l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"thresholdLimiter2Slot1", 1}, "T2",
                                                          juce::NormalisableRange<float>(-20.0f, -3.0f), -10.0f));
        l.add(
            std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"enhancedThresholdL2S1", 1}, "T3", -30, 0, -5));
        return l;
    }

    // The id must be one from layout(): getParameter returns null for an unknown one, and nothing
    // here checks for that.
    float plain(const char* id) const
    {
        auto* p = tree.getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }

    // Takes a plain value and converts it, because setValueNotifyingHost expects 0 to 1.
    void setPlain(const char* id, float value)
    {
        auto* p = tree.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    // Puts the raw text under the parameter's own id in an otherwise empty element, so a test can
    // try spellings that a save would never write.
    bool load(const char* id, const juce::String& text)
    {
        juce::XmlElement e("PARAMETERS");
        e.setAttribute(id, text);
        return PresetService::loadParameterFromXml(tree.getParameter(id), id, &e);
    }

    tessaly::test::BareAudioProcessor processor;
    // Must stay below processor: the tree is constructed with a reference to it, and members are
    // destroyed in reverse order, so the tree goes first.
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "TEST", layout()};
};

TEST_F(AttributeFixture, BoolReadsIntegerTextLikeJuce)
{
    struct Case
    {
        const char* text;
        bool on;
    };
    // The text is read as a leading integer and any value but 0 means on: "1.9" gives 1 and "-1"
    // is on, while "0.9" and "true" both give 0.
    const Case cases[] = {{"1", true},  {" 1", true},    {"1.9", true}, {"-1", true},   {"7", true},
                          {"0", false}, {"true", false}, {"", false},   {"abc", false}, {"0.9", false}};
    for (const auto& c : cases)
    {
        // Starts from the opposite state, so a load that did nothing would fail the check.
        setPlain("flag", c.on ? 0.0f : 1.0f);
        EXPECT_TRUE(load("flag", c.text)) << c.text;
        EXPECT_EQ(plain("flag") >= 0.5f, c.on) << c.text;
    }
}

TEST_F(AttributeFixture, NumbersAreClampedIntoRange)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Text without a number counts as 0 and is then clamped: "abc" gives 0 for gain but 20 for
    // freq, whose range starts there. "2.5dB" is read up to the unit. Whole-number parameters drop
    // the fraction, so "5.9" gives 5, and a choice is stored as its index, which makes 2 the
    // highest value for mode.
    const Case cases[] = {
        {"gain", "3.25", 3.25f}, {"gain", "40", 12.0f},  {"gain", "-1e9", -12.0f}, {"gain", "abc", 0.0f},
        {"gain", "2.5dB", 2.5f}, {"gain", "inf", 12.0f}, {"freq", "abc", 20.0f},   {"freq", "440", 440.0f},
        {"count", "7", 7.0f},    {"count", "99", 8.0f},  {"count", "-4", 1.0f},    {"count", "5.9", 5.0f},
        {"mode", "7", 2.0f},     {"mode", "-1", 0.0f},   {"mode", "2", 2.0f},      {"mode", "x", 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(load(c.id, c.text)) << c.id << "=" << c.text;
        // The relative part suits large values: 440 may be off by about 0.044. The fixed part is
        // needed where the expected value is 0.
        EXPECT_NEAR(plain(c.id), c.expected, std::abs(c.expected) * 1e-4f + 1e-4f) << c.id << "=" << c.text;
    }
}

TEST_F(AttributeFixture, NotANumberLeavesTheParameterAlone)
{
    // Away from the default of 0, so a reset would show as well. Clamping cannot catch NaN, since
    // every ordered comparison with it is false; it has to be refused before the value is set.
    setPlain("gain", 4.0f);
    for (const char* text : {"nan", "NaN", "-nan"})
    {
        EXPECT_FALSE(load("gain", text)) << text;
        EXPECT_FLOAT_EQ(plain("gain"), 4.0f) << text;
    }
}

TEST_F(AttributeFixture, SavedValuesReadBackToTheSamePlainValue)
{
    setPlain("flag", 1.0f);
    setPlain("gain", -7.123456f);
    setPlain("freq", 1234.5f);
    setPlain("count", 6.0f);
    setPlain("mode", 2.0f);

    juce::XmlElement e("PARAMETERS");
    for (const char* id : {"flag", "gain", "freq", "count", "mode"})
        ASSERT_TRUE(PresetService::saveParameterToXml(tree.getParameter(id), id, &e)) << id;

    // Bools, ints and choices are written as whole numbers, so mode is stored as index 2 and not
    // as its label "C".
    EXPECT_EQ(e.getStringAttribute("flag"), "1");
    EXPECT_EQ(e.getStringAttribute("count"), "6");
    EXPECT_EQ(e.getStringAttribute("mode"), "2");
    // Lets JUCE format the same double, so the saved text is compared with the library's own form
    // and not with a literal that would depend on its rounding.
    juce::XmlElement reference("R");
    reference.setAttribute("gain", (double) plain("gain"));
    EXPECT_EQ(e.getStringAttribute("gain"), reference.getStringAttribute("gain"));
    EXPECT_FLOAT_EQ((float) e.getStringAttribute("gain").getDoubleValue(), plain("gain"));

    // Through the document text, as a preset file carries it.
    const auto parsed = juce::parseXML(e.toString());
    ASSERT_NE(parsed, nullptr);

    // Taken from the parameters and not from the literals above, because the conversion to 0..1
    // and back may already have shifted a value slightly.
    const float before[] = {plain("flag"), plain("gain"), plain("freq"), plain("count"), plain("mode")};
    // Every parameter moves away from its saved value, so each one has to be restored by the load.
    setPlain("flag", 0.0f);
    setPlain("gain", 0.0f);
    setPlain("freq", 100.0f);
    setPlain("count", 1.0f);
    setPlain("mode", 0.0f);

    int applied = 0;
    for (const char* id : {"flag", "gain", "freq", "count", "mode"})
        applied += PresetService::loadParameterFromXml(tree.getParameter(id), id, parsed.get()) ? 1 : 0;
    EXPECT_EQ(applied, 5);
    const float after[] = {plain("flag"), plain("gain"), plain("freq"), plain("count"), plain("mode")};
    // The tolerance is purely relative, which works only because none of the saved values is 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(after[i], before[i], std::abs(before[i]) * 1e-5f) << i;
}

TEST_F(AttributeFixture, StageTwoThresholdsDefaultToZeroWhenAbsent)
{
    juce::XmlElement empty("PARAMETERS");

    // Float thresholds: 0 dB, clamped into the range, counted as applied.
    EXPECT_TRUE(PresetService::loadParameterFromXml(tree.getParameter("standardThresholdL2S1"), "standardThresholdL2S1",
                                                    &empty));
    // The parameter started at -6, so 0 proves that the missing attribute was acted on and not
    // skipped.
    EXPECT_FLOAT_EQ(plain("standardThresholdL2S1"), 0.0f);
    EXPECT_TRUE(PresetService::loadParameterFromXml(tree.getParameter("thresholdLimiter2Slot1"),
                                                    "thresholdLimiter2Slot1", &empty));
    // 0 lies above the range of -20 to -3, so the upper end is what arrives.
    EXPECT_FLOAT_EQ(plain("thresholdLimiter2Slot1"), -3.0f);

    // Not a float parameter: nothing happens.
    EXPECT_FALSE(PresetService::loadParameterFromXml(tree.getParameter("enhancedThresholdL2S1"),
                                                     "enhancedThresholdL2S1", &empty));
    EXPECT_FLOAT_EQ(plain("enhancedThresholdL2S1"), -5.0f);

    // Any other identifier missing: unchanged, not counted; attribute names match exactly.
    setPlain("gain", 5.0f);
    EXPECT_FALSE(PresetService::loadParameterFromXml(tree.getParameter("gain"), "gain", &empty));
    juce::XmlElement wrongCase("PARAMETERS");
    // XML attribute names are case-sensitive, so this 1.0 must not reach gain, which stays at 5.
    wrongCase.setAttribute("GAIN", 1.0);
    EXPECT_FALSE(PresetService::loadParameterFromXml(tree.getParameter("gain"), "gain", &wrongCase));
    EXPECT_FLOAT_EQ(plain("gain"), 5.0f);
}

TEST_F(AttributeFixture, NullElementAndOtherParameterClassesDoNothing)
{
    EXPECT_FALSE(PresetService::saveParameterToXml(tree.getParameter("gain"), "gain", nullptr));
    EXPECT_FALSE(PresetService::loadParameterFromXml(tree.getParameter("gain"), "gain", nullptr));
    // The fallback to 0 needs an element that lacks the attribute. With no element at all, even a
    // threshold is left alone and not counted.
    EXPECT_FALSE(PresetService::loadParameterFromXml(tree.getParameter("standardThresholdL2S1"),
                                                     "standardThresholdL2S1", nullptr));

    // Derives straight from RangedAudioParameter and is none of JUCE's bool, float, int or choice
    // classes, so the service has no stored form for it. The overrides are only what the base
    // class requires.
    struct OtherParameter : juce::RangedAudioParameter
    {
        OtherParameter() : juce::RangedAudioParameter(juce::ParameterID{"other", 1}, "Other") {}
        float getValue() const override { return value; }
        void setValue(float v) override { value = v; }
        float getDefaultValue() const override { return 0.0f; }
        float getValueForText(const juce::String&) const override { return 0.0f; }
        const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
        juce::NormalisableRange<float> range{0.0f, 1.0f};
        // Differs from both the default of 0 and the 1 offered below, so either kind of write
        // would be seen.
        float value = 0.25f;
    } other;

    juce::XmlElement e("PARAMETERS");
    EXPECT_FALSE(PresetService::saveParameterToXml(&other, "other", &e));
    // A refused save must not leave an empty or half-written attribute behind.
    EXPECT_EQ(e.getNumAttributes(), 0);
    e.setAttribute("other", 1);
    EXPECT_FALSE(PresetService::loadParameterFromXml(&other, "other", &e));
    EXPECT_FLOAT_EQ(other.value, 0.25f);
}

TEST(PresetCategories, FamiliesIgnoreCase)
{
    struct Case
    {
        const char* category;
        bool eq, crossfeed, postDsp;
    };
    // No row belongs to more than one family. The underscore is part of the prefix: "eq_" alone is
    // enough, but "MBE" is not. "CROSSFEED" counts alone or followed by an underscore, so
    // "CROSSFEEDX" is out, and "POSTDSPEQ" must be the whole name. "POSTDSPEQ" is also no EQ
    // category, although it ends in those letters.
    const Case cases[] = {
        {"EQ_FULL", true, false, false},      {"hc_base", true, false, false},        {"Profile", true, false, false},
        {"mbe_anything", true, false, false}, {"Hc_x", true, false, false},           {"eq_", true, false, false},
        {"MBE_MS", true, false, false},       {"POSTDSPEQ", false, false, true},      {"PostDspEq", false, false, true},
        {"CROSSFEED", false, true, false},    {"crossfeed_x", false, true, false},    {"cf_warm", false, true, false},
        {"CROSSFEEDX", false, false, false},  {"GLOBAL_COLUMN", false, false, false}, {"", false, false, false},
        {"POSTDSPEQ_X", false, false, false}, {"MBE", false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PresetService::isEQCategory(c.category), c.eq) << c.category;
        EXPECT_EQ(PresetService::isCrossfeedCategory(c.category), c.crossfeed) << c.category;
        EXPECT_EQ(PresetService::isPostDSPEQCategory(c.category), c.postDsp) << c.category;
    }
}

TEST(PresetCategories, CanonicalGroupIds)
{
    // Short names such as "global" or "safety" are aliases for the column ids and match only in
    // this exact lower case: "Global" is merely put into capitals and gives "GLOBAL". Names that
    // are not aliases are put into capitals as well, so an id that is already canonical comes back
    // unchanged, and an empty one stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"global", "GLOBAL_COLUMN"},
        {"GLOBAL_COLUMN", "GLOBAL_COLUMN"},
        {"global_column", "GLOBAL_COLUMN"},
        {"Global", "GLOBAL"},
        {"multiband", "MULTIBAND_COLUMN"},
        {"safety", "SAFETY_COLUMN"},
        {"onyr_pass1_l2", "ONYR_PASS1_L2"},
        {"soft_column", "SOFT_COLUMN"},
        {"drive_reduction", "DRIVE_REDUCTION"},
        {"meter_container", "METER_CONTAINER"},
        {"postdspeq", "POSTDSPEQ"},
        {"PostDSPEq", "POSTDSPEQ"},
        {"eq_full", "EQ_FULL"},
        {"", ""},
        {"Simple_L1", "SIMPLE_L1"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(PresetService::toCanonicalGroupId(input), juce::String(expected)) << input;
}
} // namespace
