/*
 * Checks the mapping between inbox action names and their integer kinds in both directions. It is
 * not one-to-one: "url" and "link" both read as 3, which is written back as "url".
 */
#include "net/InboxMessage.h"

#include <gtest/gtest.h>

TEST(InboxActionKind, NamesMapToKindsIgnoringCaseAndSurroundingSpace)
{
    // Only outer spaces are ignored, so "mig ration" gives 0.
    const std::pair<const char*, int> cases[] = {
        {"migration", 1}, {" Migration ", 1}, {"panel", 2}, {"PANEL", 2}, {"url", 3},        {"link", 3},
        {"Link", 3},      {"none", 0},        {"", 0},      {"urls", 0},  {"mig ration", 0},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(Inbox::actionKindFromString(text), kind) << '"' << text << '"';
}

TEST(InboxActionKind, KindsMapBackToNamesWithNoneForUnknownValues)
{
    EXPECT_EQ(Inbox::actionKindToString(1), "migration");
    EXPECT_EQ(Inbox::actionKindToString(2), "panel");
    EXPECT_EQ(Inbox::actionKindToString(3), "url");
    EXPECT_EQ(Inbox::actionKindToString(0), "none");
    EXPECT_EQ(Inbox::actionKindToString(7), "none");
}
