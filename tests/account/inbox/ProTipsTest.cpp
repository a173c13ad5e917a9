// Pro tips: the shipped index and its texts, the index reader, the product and device filter of
// the registry, and the read file shared between processes.

#include "tests/account/InboxTestSupport.h"

using namespace tessaly::test;

namespace
{
// Checks pro tips from the catalogue to the ids already read. The first test puts the shipped
// catalogue into a registry, while the filter test and the end of the read file test go through
// makeInbox(), whose two tips are tessaly_first and tessaly_learn. The read file test is one
// sequence: each save builds on what the file held just before it.
class ProTipsTest : public InboxTest
{};
} // namespace

TEST_F(ProTipsTest, TheShippedIndexOffersItsTwoTipsToOnyrOneOnlySoTessalyShowsNone)
{
    const auto& catalog = ProTips::catalog();
    ASSERT_EQ(catalog.size(), 2u);
    EXPECT_EQ(catalog[0].id, "streaming_normalization");
    EXPECT_EQ(catalog[0].devices, juce::StringArray({"desktop", "plugin"}));
    EXPECT_TRUE(catalog[0].actionKey.isEmpty());
    EXPECT_EQ(catalog[1].id, "learn_walkthroughs");
    EXPECT_EQ(catalog[1].actionPanel, "panel.learn");
    EXPECT_EQ(catalog[1].actionKey, "protip_learn_walkthroughs_action");
    for (const auto& tip : catalog)
    {
        EXPECT_EQ(tip.products, juce::StringArray({"OnyrOne"}));
        for (const auto& key : {tip.titleKey, tip.bodyKey, tip.actionKey})
        {
            // The first tip has no action, so its empty actionKey has no text to look up.
            if (key.isNotEmpty())
            {
                EXPECT_FALSE(LocaleManager::getInstance().getString(key).startsWith("[")) << key;
            }
        }
    }
    EXPECT_EQ(LocaleManager::getInstance().getString("protip_streaming_normalization_title"),
              "Turn off volume normalization in your streaming app");

    auto shipped = config();
    // Replaces the catalogue that config() brings, so that the registry filters the shipped tips.
    // Both name only OnyrOne, which leaves none.
    shipped.tipCatalog = Inbox::Registry::Config::defaultTipCatalog;
    Inbox::Registry registry(migrations, shipped);
    EXPECT_TRUE(registry.tips.empty());
}

TEST_F(ProTipsTest, TheIndexReaderSkipsBlankIdsAndTrimsWhatItKeeps)
{
    const auto tips = ProTips::parseIndex(R"({"_version": "1.0.0", "tips": [
        {"id": "  spaced  ", "products": [" Tessaly ", ""], "devices": "desktop", "note": "ignored"},
        {"id": "   "}, {"products": ["Tessaly"]}, 42, "text",
        {"id": "with_action", "action_panel": "  panel.settings "},
        {"id": "spaced"}]})");
    // Of the seven elements, the blank id, the object without an id, the number and the string
    // drop out; the first, sixth and seventh stay in their order.
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].id, "spaced");
    EXPECT_EQ(tips[0].titleKey, "protip_spaced_title");
    EXPECT_EQ(tips[0].bodyKey, "protip_spaced_body");
    EXPECT_EQ(tips[0].products, juce::StringArray({"Tessaly", ""})) << "empty elements stay";
    EXPECT_TRUE(tips[0].devices.isEmpty()) << "a value that is not a list gives no entries";
    EXPECT_TRUE(tips[0].actionKey.isEmpty());
    EXPECT_EQ(tips[1].actionPanel, "panel.settings");
    // The key is built from the id, not the panel: "protip_" + "with_action" + "_action", hence
    // the doubled word.
    EXPECT_EQ(tips[1].actionKey, "protip_with_action_action");
    EXPECT_EQ(tips[2].id, "spaced") << "duplicates stay";

    // The last text has "tips" as an object instead of a list, which yields no tips either.
    for (const auto* text : {"", "not json", "[]", R"({"tips": {"id": "x"}})"})
        EXPECT_TRUE(ProTips::parseIndex(text).empty()) << text;
}

TEST_F(ProTipsTest, TheRegistryKeepsTheTipsOfItsProductAndDevice)
{
    auto& inbox = makeInbox();
    ASSERT_EQ(inbox.tips.size(), 2u);
    EXPECT_EQ(inbox.tips[0].id, "tessaly_first");
    EXPECT_EQ(inbox.tips[1].id, "tessaly_learn");
    EXPECT_EQ(inbox.tips[1].actionPanel, "panel.learn");
}

TEST_F(ProTipsTest, TheReadFileIsReadAfreshSoIdsWrittenElsewhereStay)
{
    const auto file = ProTips::stateFile();
    EXPECT_EQ(file, PathConstants::getProductDirectory().getChildFile("state/pro_tips.json"));
    EXPECT_TRUE(ProTips::loadRead().empty());

    ASSERT_TRUE(ProTips::saveRead("zeta"));
    EXPECT_EQ(file.loadFileAsString(), R"({"read": ["zeta"]})");

    // Another process adds an id meanwhile.
    file.replaceWithText(R"({"read": ["alpha", "zeta"]})");
    // "alpha" was written only to the file, so a save made from remembered ids would lose it.
    ASSERT_TRUE(ProTips::saveRead("mid"));
    // The ids are written in sorted order, which puts "mid" between the two older ones.
    EXPECT_EQ(file.loadFileAsString(), R"({"read": ["alpha", "mid", "zeta"]})");
    EXPECT_EQ(ProTips::loadRead(), (std::set<juce::String>{"alpha", "mid", "zeta"}));

    for (const auto* content : {"garbage", R"({"read": "alpha"})", "[]"})
    {
        file.replaceWithText(content);
        EXPECT_TRUE(ProTips::loadRead().empty()) << content;
    }

    // The registry starts with what the file holds.
    file.replaceWithText(R"({"read": ["tessaly_first"]})");
    // The inbox must be made after the write: the loop above left "[]" in the file, which reads as
    // an empty set.
    EXPECT_EQ(makeInbox().readTips, std::set<juce::String>{"tessaly_first"});
}
