// JUCE's base-64 text form read only when its byte count is one the text can hold and the text
// is valid UTF-8.

#include "common/JuceBase64Text.h"

#include <gtest/gtest.h>

TEST(JuceBase64Text, DecodesOnlyCountsTheTextCanHold)
{
    const juce::MemoryBlock bytes("picture bytes", 13);
    const auto text = bytes.toBase64Encoding();
    juce::MemoryBlock out;
    ASSERT_TRUE(JuceBase64Text::decode(text, out));
    EXPECT_EQ(out, bytes);

    const auto payload = text.fromFirstOccurrenceOf(".", false, false);
    const juce::MemoryBlock untouched("keep", 4);
    const juce::String refused[] = {
        "-5." + payload,
        "2000000000." + payload,
        "99999999999999999999." + payload,
        "." + payload,
        "13" + payload,
        "1 3." + payload,
        "+13." + payload,
        "",
        juce::String(juce::CharPointer_UTF8("13.\xff\xff\xff")),
    };
    for (const auto& t : refused)
    {
        out = untouched;
        EXPECT_FALSE(JuceBase64Text::decode(t, out)) << t;
        EXPECT_EQ(out, untouched) << t;
    }
    ASSERT_TRUE(JuceBase64Text::decode("0.", out));
    EXPECT_EQ(out.getSize(), 0u);
}
