/*
 * Pins down the text form of a profile blob: JUCE's base-64 text with a size prefix around a fixed
 * 776-byte record. The record holds a little-endian version and count, then three areas of 64
 * floats for frequency, left and right, so 8 + 3 * 256 = 776. Tests encode and decode matching
 * lists, then feed in altered sizes, bodies and headers. A refused text must leave the caller's
 * lists as they were, which the sentinel profile checks.
 */
#include "processor/ProfileBlobUtils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Profile
{
    std::vector<float> f, l, r;
};

// The three lists follow different formulas, so mixed-up areas show, and the fractions have to
// survive exactly because the tests compare with plain equality.
Profile makeProfile(int n)
{
    Profile p;
    for (int i = 0; i < n; ++i)
    {
        p.f.push_back(125.0f * (float) (i + 1) + 0.37f);
        p.l.push_back(-10.5f + (float) i * 1.25f);
        p.r.push_back(80.0f - (float) i * 0.75f);
    }
    return p;
}

// A raw record written the way the format lays it out, for headers the encoder never makes.
juce::String rawRecordText(juce::int32 version, juce::int32 count, int prefix = 776)
{
    // The block starts zeroed, so every point in a hand-made record decodes to 0.
    juce::MemoryBlock block(776, true);
    auto* bytes = static_cast<juce::uint8*>(block.getData());
    for (int i = 0; i < 4; ++i)
    {
        // The cast to unsigned comes before the shift, so a count of -1 is laid down as four 0xFF
        // bytes.
        bytes[i] = (juce::uint8)((juce::uint32) version >> (8 * i));
        bytes[4 + i] = (juce::uint8)((juce::uint32) count >> (8 * i));
    }
    const auto text = block.toBase64Encoding();
    // Only the first dot separates size from body; JUCE's alphabet contains the dot too, so later
    // ones are data.
    return juce::String(prefix) + text.fromFirstOccurrenceOf(".", true, false);
}

// Filled lists rather than empty ones, so that a decoder which clears its outputs before failing
// is noticed.
const Profile sentinel{{1.0f}, {2.0f}, {3.0f}};

void expectUntouched(const Profile& p)
{
    EXPECT_EQ(p.f, sentinel.f);
    EXPECT_EQ(p.l, sentinel.l);
    EXPECT_EQ(p.r, sentinel.r);
}

TEST(ProfileBlobUtils, EncodesJuceMemoryBlockTextAndDecodesItBack)
{
    const auto in = makeProfile(37);
    const auto text = ProfileBlobUtils::encode(in.f, in.l, in.r);
    // Four characters for "776." and then 776 * 8 = 6208 bits at six bits each, rounded up to
    // 1035.
    EXPECT_EQ(text.length(), 4 + 1035);
    EXPECT_TRUE(text.startsWith("776."));

    // The record is exactly what JUCE's own decoder sees.
    juce::MemoryBlock block;
    ASSERT_TRUE(block.fromBase64Encoding(text));
    ASSERT_EQ(block.getSize(), 776u);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 1u);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), 37u);
    float right5 = 0.0f;
    // The right list starts at 8 + 2 * 256 = 520, so point 5 lies at byte 540. Copying the bytes
    // avoids reading a float through a byte pointer.
    std::memcpy(&right5, bytes + 520 + 4 * 5, 4);
    EXPECT_EQ(right5, in.r[5]);
    // With 37 points the frequencies end at byte 156; the rest of their area, up to 264, must be
    // zero.
    for (int i = 8 + 4 * 37; i < 264; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;

    Profile out;
    ASSERT_TRUE(ProfileBlobUtils::decode(text, out.f, out.l, out.r));
    EXPECT_EQ(out.f, in.f);
    EXPECT_EQ(out.l, in.l);
    EXPECT_EQ(out.r, in.r);
}

TEST(ProfileBlobUtils, EncodesTheShortestListUpToSixtyFourPoints)
{
    struct Case
    {
        int f, l, r, expected;
    };
    // The expected count is the smallest of the three lengths, capped at 64: 10, 7 and 12 give 7.
    // An empty list still makes a valid record, which decodes to zero points.
    const Case cases[] = {{10, 7, 12, 7}, {70, 70, 70, 64}, {0, 5, 5, 0}, {64, 64, 65, 64}};
    for (const auto& c : cases)
    {
        auto p = makeProfile(70);
        p.f.resize((size_t) c.f);
        p.l.resize((size_t) c.l);
        p.r.resize((size_t) c.r);
        Profile out = sentinel;
        ASSERT_TRUE(ProfileBlobUtils::decode(ProfileBlobUtils::encode(p.f, p.l, p.r), out.f, out.l, out.r));
        ASSERT_EQ((int) out.f.size(), c.expected);
        ASSERT_EQ(out.l.size(), out.f.size());
        ASSERT_EQ(out.r.size(), out.f.size());
        for (int i = 0; i < c.expected; ++i)
        {
            EXPECT_EQ(out.f[(size_t) i], p.f[(size_t) i]);
            EXPECT_EQ(out.l[(size_t) i], p.l[(size_t) i]);
            EXPECT_EQ(out.r[(size_t) i], p.r[(size_t) i]);
        }
    }
}

TEST(ProfileBlobUtils, SizePrefixAndBodyForms)
{
    const auto in = makeProfile(12);
    const auto text = ProfileBlobUtils::encode(in.f, in.l, in.r);
    const auto body = text.fromFirstOccurrenceOf(".", false, false);

    struct Case
    {
        juce::String text;
        bool ok;
    };
    juce::String spaced;
    // Scatters blanks and line breaks through the body, since characters outside the alphabet must
    // be skipped without shifting the data.
    for (int i = 0; i < body.length(); ++i)
        spaced << juce::String::charToString(body[i]) << (i % 7 == 0 ? " " : "") << (i % 50 == 0 ? "\r\n" : "");

    // A size of 0 is accepted beside 776, while near misses such as 76 and 777 are refused.
    const Case cases[] = {
        {"776." + body, true},
        {"0." + body, true},
        {"  776." + body, true}, // blanks before the size are read past
        {"776." + spaced, true},
        {"776." + body + "\n", true},
        {"76." + body, false},
        {"777." + body, false},
        {body, false}, // the body alone starts with "A.", read as a prefix of 0
        {"776." + body.substring(0, 1000), false},
        {"", false},
        {"776.", false},
        {"garbage", false},
    };
    for (const auto& c : cases)
    {
        Profile out = sentinel;
        const bool ok = ProfileBlobUtils::decode(c.text, out.f, out.l, out.r);
        EXPECT_EQ(ok, c.ok) << c.text.substring(0, 12);
        if (ok)
            EXPECT_EQ(out.f, in.f);
        else
            expectUntouched(out);
    }
}

TEST(ProfileBlobUtils, RejectsHeadersOutsideTheFormat)
{
    struct Case
    {
        juce::int32 version, count;
        bool ok;
    };
    // The version must be exactly 1, and the count may run from 0 to 64 with both ends included.
    const Case cases[] = {{1, 0, true}, {1, 64, true}, {2, 10, false}, {0, 10, false}, {1, 65, false}, {1, -1, false}};
    for (const auto& c : cases)
    {
        Profile out = sentinel;
        EXPECT_EQ(ProfileBlobUtils::decode(rawRecordText(c.version, c.count), out.f, out.l, out.r), c.ok)
            << c.version << "/" << c.count;
        if (c.ok)
        {
            EXPECT_EQ((int) out.f.size(), c.count);
            for (auto v : out.f)
                EXPECT_EQ(v, 0.0f);
        }
        else
        {
            expectUntouched(out);
        }
    }
}

TEST(ProfileBlobUtils, DamagedCharactersNeverCrashAndFailTheVersionCheck)
{
    const auto in = makeProfile(20);
    const auto text = ProfileBlobUtils::encode(in.f, in.l, in.r);

    // The fixed seed repeats the same 200 damaged texts on every run, so a failure can be
    // reproduced.
    juce::Random random(42);
    for (int round = 0; round < 200; ++round)
    {
        auto damaged = text;
        // Replace the first characters (the header) with random bytes of any kind.
        juce::String header;
        // Codes run from 1 to 0x2FF, beyond the base-64 alphabet and a single byte. Zero is left
        // out because it would end the string.
        for (int i = 0; i < 6; ++i)
            header += juce::String::charToString((juce::juce_wchar)(1 + random.nextInt(0x2FF)));
        damaged = "776." + header + text.substring(10);
        Profile out = sentinel;
        // A random header could still happen to be valid, so both outcomes are allowed: a refusal
        // must leave the lists alone, and a success must stay within 64 points.
        if (!ProfileBlobUtils::decode(damaged, out.f, out.l, out.r))
            expectUntouched(out);
        else
            EXPECT_LE(out.f.size(), 64u);
    }
}
} // namespace
