// Preset version numbering.

#include "services/assistant/fitting/PresetVersionList.h"

#include <gtest/gtest.h>

TEST(PresetVersionListTest, VersionsAreNumberedInOrderAndKeepTheirPlace)
{
    OnyrChat::PresetVersionList list;
    OnyrChat::PresetVersion first;
    first.id = "mine"; // replaced
    first.name = "First";
    auto& stored = list.add(first);
    EXPECT_EQ(stored.id, "v1");

    // Two further adds, with the reference to the first version still held, make the list grow
    // underneath it.
    list.add({});
    const auto& third = list.add({});
    EXPECT_EQ(third.id, "v3");
    EXPECT_EQ(list.nextNumber, 4);
    EXPECT_EQ(stored.name, "First"); // references stay valid as the list grows
    ASSERT_NE(list.find("v2"), nullptr);
    EXPECT_EQ(list.find("v2")->id, "v2");
    EXPECT_EQ(list.find("mine"), nullptr);
    // Adding a version does not make it current; in the audition tests that happens when one is
    // loaded.
    EXPECT_TRUE(list.currentId.isEmpty());
}
