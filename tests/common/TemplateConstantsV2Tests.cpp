/*
 * Compares the colour constants with a table that pairs each constant's address with its expected
 * ARGB value and a shared flag. The table built here holds the addresses this file sees, while the
 * probe's table holds those seen elsewhere; matching the two by index shows which constants are
 * one object and which are copies. One test overwrites the shared colours in place, so later tests
 * in the same process rely on ThemeRewrite's destructor to put the start-up values back.
 */
#include "common/TemplateConstantsV2.h"

#include "tests/common/ConstantsProbeUnit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using tessaly::test::ColourEntry;

// The rows are expanded inside this file on purpose: for a constant with one copy per file, the
// pointer is then to this file's copy. Fetched from another unit, the table would no longer differ
// from the probe's.
std::vector<ColourEntry> localColourTable()
{
    return {
#include "tests/common/TemplateConstantsV2Table.inc"
    };
}

std::string hex(juce::uint32 argb)
{
    // Hex conversion drops leading zeros, so 0x00AA14F0 comes out as aa14f0 and is padded to
    // 00AA14F0. A failure message thus shows the alpha byte even when it is zero.
    return juce::String::toHexString((juce::int64) argb).paddedLeft('0', 8).toUpperCase().toStdString();
}

// Writes every shared colour, as the theme manager does on a theme change, and puts the start-up
// values back when the test ends so that later tests see the default theme again.
class ThemeRewrite
{
public:
    explicit ThemeRewrite(const std::vector<ColourEntry>& table) : entries(table)
    {
        for (const auto& e : entries)
            if (e.shared)
                *const_cast<juce::Colour*>(e.colour) = juce::Colour(rewritten(e.argb));
    }

    ~ThemeRewrite()
    {
        // Restores from the table's expected value, not from one read before the rewrite.
        for (const auto& e : entries)
            if (e.shared)
                *const_cast<juce::Colour*>(e.colour) = juce::Colour(e.argb);
    }

    // The mask has a zero top byte, so alpha survives while red, green and blue must change:
    // 0xFFC315FF becomes 0xFF66B05A.
    static juce::uint32 rewritten(juce::uint32 argb) { return argb ^ 0x00A5A5A5u; }

private:
    std::vector<ColourEntry> entries;
};
} // namespace

TEST(TemplateConstantsV2, EveryColourHoldsItsStartUpValue)
{
    for (const auto& e : localColourTable())
        EXPECT_EQ(hex(e.colour->getARGB()), hex(e.argb)) << e.name;
}

TEST(TemplateConstantsV2, ThemedColoursStartFromTheDefaultTheme)
{
    namespace D = TemplateConstantsV2Default;

    // The four seeds the theme manager starts from.
    EXPECT_EQ(D::CorePalette::DARK_BG.getARGB(), 0xFF0A0A0Au);
    EXPECT_EQ(D::MasterTint::BACKGROUND_COLOR_1.getARGB(), 0xFF4E198Eu);
    EXPECT_EQ(D::CorePalette::ACCENT_PINK.getARGB(), 0xFFC315FFu);
    EXPECT_EQ(D::CorePalette::ACCENT_PURPLE.getARGB(), 0xFF511CE3u);

    // Every default-theme colour has a themed namesake that starts with the same value, but for
    // the timeline's slider fill, whose themed form is one step more opaque.
    const std::string defaultRoot = "TemplateConstantsV2Default::";
    // Keyed by the name without its root, as in CorePalette::ACCENT_PINK. The values point into
    // the table below, which must stay alive and unchanged while the map is used.
    std::map<std::string, const ColourEntry*> themed;
    const auto table = localColourTable();
    for (const auto& e : table)
        if (e.shared)
            themed[std::string(e.name).substr(std::string("TemplateConstantsV2::").size())] = &e;

    int twins = 0;
    for (const auto& e : table)
    {
        const std::string name(e.name);
        if (name.rfind(defaultRoot, 0) != 0)
            continue;

        const auto it = themed.find(name.substr(defaultRoot.size()));
        ASSERT_NE(it, themed.end()) << name << " has no themed namesake";
        ++twins;

        if (name == defaultRoot + "AdaptTimeline::CONTROL_SLIDER_FILL")
        {
            EXPECT_EQ(e.colour->getARGB(), 0xB2C315FFu);
            EXPECT_EQ(it->second->colour->getARGB(), 0xB3C315FFu);
        }
        else
        {
            EXPECT_EQ(hex(e.colour->getARGB()), hex(it->second->colour->getARGB())) << name;
        }
    }
    // Without this the test would pass if no name matched the default root and the loop compared
    // nothing.
    EXPECT_GT(twins, 0);
}

TEST(TemplateConstantsV2, AlphaDefinitionsReplaceOnlyTheTopByte)
{
    namespace V = TemplateConstantsV2;
    EXPECT_EQ(V::Button::PINK_GRADIENT_1.getARGB(), 0xD9C315FFu);
    // Alpha 00 keeps the colour channels: transparent magenta, not transparent black.
    EXPECT_EQ(V::DialogOverlay::RADIAL_EDGE.getARGB(), 0x00AA14F0u);
    EXPECT_EQ(V::Transport::RADIAL_EDGE.getARGB(), 0x00AA14F0u);
    EXPECT_EQ(V::TYDialog::RADIAL_EDGE_ALT.getARGB(), 0x00000000u);
}

TEST(TemplateConstantsV2, SharedColoursAreOneObjectPerProgramAndOthersOneCopyPerFile)
{
    const auto local = localColourTable();
    const auto probe = tessaly::test::probeColourTable();
    ASSERT_EQ(local.size(), probe.size());

    for (size_t i = 0; i < local.size(); ++i)
    {
        // Addresses are compared by index, so both tables must list the same constant at each
        // position.
        ASSERT_STREQ(local[i].name, probe[i].name);
        if (local[i].shared)
            EXPECT_EQ(local[i].colour, probe[i].colour) << local[i].name << " must be one object";
        else
            EXPECT_NE(local[i].colour, probe[i].colour) << local[i].name << " must be a per-file copy";

        EXPECT_EQ(local[i].colour->getARGB(), probe[i].colour->getARGB()) << local[i].name;
    }

    EXPECT_EQ(&TemplateConstantsV2::RoundedPanel::MOBILE_BACKING_ENABLED, tessaly::test::probeMobileBackingFlag());
    EXPECT_FALSE(TemplateConstantsV2::RoundedPanel::MOBILE_BACKING_ENABLED);
}

TEST(TemplateConstantsV2, ThemeRewritesReachEveryFileAndLeaveFixedColoursAlone)
{
    const auto local = localColourTable();
    const auto probe = tessaly::test::probeColourTable();

    {
        ThemeRewrite rewrite(local);

        for (size_t i = 0; i < local.size(); ++i)
        {
            const auto expected = local[i].shared ? ThemeRewrite::rewritten(local[i].argb) : local[i].argb;
            // The rewrite went through this file's pointers; reading through the probe's shows
            // that it reached the other side.
            EXPECT_EQ(hex(probe[i].colour->getARGB()), hex(expected)) << probe[i].name;
            EXPECT_EQ(hex(local[i].colour->getARGB()), hex(expected)) << local[i].name;
        }

        // A fixed colour defined from a themed one keeps the default theme's value.
        EXPECT_NE(TemplateConstantsV2::CorePalette::ACCENT_PINK.getARGB(), 0xFFC315FFu);
        EXPECT_EQ(TemplateConstantsV2::AIChat::USER_BUBBLE_GRAD_1.getARGB(), 0x4CC315FFu);
        EXPECT_EQ(TemplateConstantsV2::Onboarding::TYFlow::RESPONSE_LINE.getARGB(), 0xE6C401FFu);
    }

    for (const auto& e : local)
        ASSERT_EQ(e.colour->getARGB(), e.argb) << e.name;
}
