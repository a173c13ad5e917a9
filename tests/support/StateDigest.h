#pragma once
// Digests of stored bytes (a state blob, a preset file) for tests that hold a scripted session's
// output to what an earlier form of the code wrote, and the comparison of a session's digests with
// the table taken then.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::test
{
/** The bytes' length and 64-bit FNV-1a hash ("<length>:<hex>"), enough to tell any change apart;
 *  the path of the temporary home, which differs from run to run (with the temporary folder it
 *  lies in, TMPDIR), counts as "<home>". A state blob (a plug-in's XML behind JUCE's header, which
 *  holds the text's length) is counted with the length of the text as it reads with "<home>". */
inline juce::String digestOf(const juce::MemoryBlock& block, const juce::File& home)
{
    std::string bytes(static_cast<const char*>(block.getData()), block.getSize());
    const auto root = home.getFullPathName().toStdString();
    bool replaced = false;
    for (auto at = bytes.find(root); at != std::string::npos; at = bytes.find(root, at))
    {
        bytes.replace(at, root.size(), "<home>");
        replaced = true;
    }
    // JUCE's header: a magic number, then the length of what follows it less its closing zero.
    constexpr std::uint32_t xmlMagic = 0x21324356;
    const auto field = [&bytes](size_t at) {
        std::uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
        return value;
    };
    if (replaced && bytes.size() >= 9 && field(0) == xmlMagic)
    {
        const auto length = static_cast<std::uint32_t>(bytes.size() - 9);
        for (size_t i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    return juce::String(static_cast<juce::int64>(bytes.size())) + ":"
           + juce::String::toHexString(static_cast<juce::int64>(hash));
}

using StepDigests = std::vector<std::pair<juce::String, juce::String>>;

/** Each step's digest against the table's, in order; a step past the table's end is reported
 *  with its row, ready to be taken into the table. */
inline void expectDigests(const StepDigests& actual, const std::vector<std::pair<const char*, const char*>>& expected)
{
    for (size_t i = 0; i < actual.size(); ++i)
        if (i < expected.size())
        {
            EXPECT_EQ(actual[i].first, expected[i].first);
            EXPECT_EQ(actual[i].second, expected[i].second) << actual[i].first;
        }
        else
            ADD_FAILURE() << "{\"" << actual[i].first << "\", \"" << actual[i].second << "\"},";
    EXPECT_EQ(actual.size(), expected.size());
}
} // namespace tessaly::test
