// The mood-preset document rewrite: identity attributes on the root, the mood flags on the first
// LIMITER_PARAMS child, the text form, and text that is not XML.

#include "services/presets/MoodPresetXml.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
constexpr const char* uuid = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

// A failed parse is recorded here but still returns null, so callers check the pointer with
// ASSERT_NE before they use it.
std::unique_ptr<juce::XmlElement> parsed(const juce::String& text)
{
    auto root = juce::parseXML(text);
    EXPECT_NE(root, nullptr);
    return root;
}

// Names come in document order, so comparing the list checks the position of each attribute as
// well as its presence.
juce::StringArray attributeNames(const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add(e.getAttributeName(i));
    return names;
}
} // namespace

TEST(MoodPresetXml, StampsTheRootReplacingPresentValuesAndAppendingMissingOnesInOrder)
{
    const auto text = MoodPresetXml::rewrite(
        R"(<MobilePreset format="mobile_state" version="9" extra="kept"><LIMITER_PARAMS drive="3"/></MobilePreset>)",
        uuid, "  Smooth Mood ", 4, 1);
    const auto root = parsed(text);
    ASSERT_NE(root, nullptr);

    // The source already has "version", which keeps its second place and only changes from 9 to 4.
    // The other three stamped attributes are new and so follow "extra".
    EXPECT_EQ(attributeNames(*root),
              juce::StringArray({"format", "version", "extra", "preset_uuid", "name", "client_updated_at"}));
    EXPECT_EQ(root->getStringAttribute("version"), "4");
    EXPECT_EQ(root->getStringAttribute("preset_uuid"), uuid);
    EXPECT_EQ(root->getStringAttribute("name"), "  Smooth Mood ") << "the name is taken as it is";
    EXPECT_EQ(root->getStringAttribute("extra"), "kept");

    const auto stamp = root->getStringAttribute("client_updated_at");
    EXPECT_TRUE(
        std::regex_match(stamp.toStdString(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))")))
        << stamp;
    // Reading the stamp back catches one that has the right shape but the wrong offset: a single
    // hour would be 3,600,000 ms off, far beyond the 5000 allowed for a slow run.
    EXPECT_LT(std::abs(juce::Time::fromISO8601(stamp).toMilliseconds() - juce::Time::currentTimeMillis()), 5000);

    EXPECT_TRUE(text.startsWith("<?xml")) << "with the XML declaration";
    EXPECT_TRUE(text.contains("\r\n"));
    // With the CR LF pairs taken out first, a line feed that is still found must have stood alone.
    EXPECT_EQ(text.replace("\r\n", "").indexOfChar('\n'), -1) << "CR LF line ends only";
    EXPECT_EQ(root->getChildByName("LIMITER_PARAMS")->getStringAttribute("drive"), "3");
}

TEST(MoodPresetXml, SetsTheMoodFlagsOfTheSlotOnTheFirstLimiterChildOnly)
{
    struct Case
    {
        int slot;
        const char* smooth;
        const char* balanced;
        const char* aggressive;
    };
    // Slots 1 to 3 switch on one flag each. For 4 and 0 the flags are still written, as "0",
    // rather than left out.
    const Case cases[] = {
        {1, "1", "0", "0"}, {2, "0", "1", "0"}, {3, "0", "0", "1"}, {4, "0", "0", "0"}, {0, "0", "0", "0"}};
    // The nested LIMITER_PARAMS comes first in document order, so a search that descends into
    // children would pick the wrong element. The lower-case one starts with balanced="1", so slots
    // other than 2 must overwrite a present flag with "0".
    const juce::String source = R"(<MobilePreset>)"
                                R"(<OTHER><LIMITER_PARAMS/></OTHER>)"
                                R"(<limiter_params mobile_mood_balanced="1" input="2"/>)"
                                R"(<LIMITER_PARAMS second="yes"/>)"
                                R"(</MobilePreset>)";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slot);
        const auto root = parsed(MoodPresetXml::rewrite(source, uuid, "Mood", 1, c.slot));
        ASSERT_NE(root, nullptr);
        const auto* first = root->getChildElement(1);
        EXPECT_EQ(first->getTagName(), "limiter_params") << "matched in any letter case";
        EXPECT_EQ(first->getStringAttribute("mobile_mood_smooth"), c.smooth);
        EXPECT_EQ(first->getStringAttribute("mobile_mood_balanced"), c.balanced);
        EXPECT_EQ(first->getStringAttribute("mobile_mood_aggressive"), c.aggressive);
        EXPECT_EQ(first->getStringAttribute("input"), "2");
        EXPECT_EQ(root->getChildElement(0)->getChildElement(0)->getNumAttributes(), 0) << "grandchildren stay";
        // The one attribute is the "second" it came with.
        EXPECT_EQ(root->getChildElement(2)->getNumAttributes(), 1) << "only the first limiter child";
    }

    // Without a limiter child only the root changes.
    const auto bare = parsed(MoodPresetXml::rewrite("<MobilePreset><X/></MobilePreset>", uuid, "Mood", 1, 2));
    ASSERT_NE(bare, nullptr);
    // Slot 2 would set a flag, yet X must not be taken for a limiter child.
    EXPECT_EQ(bare->getChildElement(0)->getNumAttributes(), 0);
}

TEST(MoodPresetXml, TextThatIsNotXmlComesBackUnchanged)
{
    // The JSON text contains the word "xml", so merely looking for that word would not be enough
    // to tell the formats apart.
    for (const char* text : {"", "not xml at all", "{\"xml\": true}"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(MoodPresetXml::rewrite(text, uuid, "Mood", 3, 1), text);
        EXPECT_EQ(MoodPresetXml::nameOf(text), "");
    }
    EXPECT_EQ(MoodPresetXml::nameOf(R"(<MobilePreset name="Night"/>)"), "Night");
    EXPECT_EQ(MoodPresetXml::nameOf("<MobilePreset/>"), "");

    // The array index is the slot number; 0 and 4 lie just outside the three named moods.
    const char* names[] = {"", "Smooth Mood", "Balanced Mood", "Aggressive Mood", ""};
    for (int slot = 0; slot <= 4; ++slot)
        EXPECT_EQ(MoodPresetXml::slotName(slot), names[slot]);
}
