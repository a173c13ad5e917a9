#pragma once

#include "common/TemplateConstantsV2.h"
#include "tests/support/MessagePump.h"
#include "ui/theme/ThemeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly::test
{
inline std::string hex(juce::Colour c)
{
    return juce::String::toHexString((juce::int64) c.getARGB()).paddedLeft('0', 8).toUpperCase().toStdString();
}

/** The factory themes whose colours ThemedColourTable.inc lists, one column each. */
inline constexpr int themedColourColumns[] = {1, 6, 7, 8, 10};
inline constexpr int numThemedColourColumns = 5;

struct ThemedColour
{
    const char* name;
    juce::Colour* colour;
    juce::uint32 argb[numThemedColourColumns]; // argb[0]: the default theme
};

/** Every themed colour with the values the factory themes of themedColourColumns give it. */
inline const std::vector<ThemedColour>& themedColours()
{
#define THEMED(name) #name, &TemplateConstantsV2::name
    static const std::vector<ThemedColour> table = {
#include "tests/ui/theme/ThemedColourTable.inc"
    };
#undef THEMED
    return table;
}

/** What every themed colour (and the panel-backing flag) holds right now. */
struct ThemedSnapshot
{
    std::vector<juce::uint32> colours;
    bool backingFlag = false;

    static ThemedSnapshot take()
    {
        ThemedSnapshot s;
        for (const auto& e : themedColours())
            s.colours.push_back(e.colour->getARGB());
        s.backingFlag = TemplateConstantsV2::RoundedPanel::MOBILE_BACKING_ENABLED;
        return s;
    }

    /** Names of the colours that differ from `other`, for failure messages. */
    std::vector<std::string> differencesFrom(const ThemedSnapshot& other) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] != other.colours[i])
                names.push_back(themedColours()[i].name);
        if (backingFlag != other.backingFlag)
            names.push_back("RoundedPanel::MOBILE_BACKING_ENABLED");
        return names;
    }
};

inline Theme::ThemeSeeds makeSeeds(juce::uint32 background, juce::uint32 panel, juce::uint32 primary,
                                   juce::uint32 secondary, float pastel = 0.0f, float basePastel = 0.0f,
                                   float stackedPastel = 0.0f, bool backing = false)
{
    Theme::ThemeSeeds s;
    s.backgroundBase = juce::Colour(background);
    s.panelTint = juce::Colour(panel);
    s.accentPrimary = juce::Colour(primary);
    s.accentSecondary = juce::Colour(secondary);
    s.pastelAmount = pastel;
    s.sunlightBasePastel = basePastel;
    s.sunlightStackedPastel = stackedPastel;
    s.sunlightPanelBacking = backing;
    return s;
}

/** Tests that change the process-wide theme; each one ends on the default theme again, with any
    change message delivered. */
class ThemeManagerTest : public ::testing::Test
{
protected:
    Theme::ThemeManager& manager = Theme::ThemeManager::getInstance();

    void TearDown() override
    {
        manager.setSeeds({});
        pumpFor(20);
    }
};
} // namespace tessaly::test
