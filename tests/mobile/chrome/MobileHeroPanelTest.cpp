// The hero card: display names of stored profile names, following the hearing-correction tree,
// device reports that change nothing, slot presses and calls from another thread.

#include "chrome/MobileHeroPanel.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Checks the hero card from the stored profile name to the text on screen, then its layout and
// presses. displayNameOf turns a stored name into a shown one, and the labels put "P1: " or "P2: "
// before it. Names come from properties of the hearing-correction tree, the device line from
// setActiveDeviceName. Calls from other threads pass through the message loop and must not outlive
// the card.
TEST(MobileHeroPanel, DisplayNamesOfStoredProfileNames)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // The folder path and the id suffix are dropped and spaces trimmed: "dir/Spaced  [id=7] "
    // gives "Spaced". When nothing but the suffix follows the slash, that part is shown unchanged,
    // leading space included, so the label is not blank.
    for (const auto& c : {Case{"a/b/Name [id=x]", "Name"}, Case{"folder/ [id=x]", " [id=x]"},
                          Case{"Plain name", "Plain name"}, Case{"", ""}, Case{"dir/Spaced  [id=7] ", "Spaced"}})
        EXPECT_EQ(MobileHeroPanel::displayNameOf(c.stored), c.shown) << c.stored;
}

TEST(MobileHeroPanel, FollowsTheHearingCorrectionTree)
{
    ChromeTree trees;
    juce::Component parent;
    MobileHeroPanel hero;
    parent.addAndMakeVisible(hero);
    hero.setBounds(0, 0, 360, 46);
    EXPECT_EQ(hero.getLabel(0).getText(), "P1: ") << "without a tree only the prefixes";

    // Set before the tree is attached, so setParameters has to read the names already there and
    // not wait for a change.
    trees.correction.state.setProperty("htProfile0Name", "factory/Left ear [id=12]", nullptr);
    hero.setParameters(&trees.parameters);
    EXPECT_EQ(hero.getLabel(0).getText(), "P1: Left ear");
    trees.correction.state.setProperty("htProfile1Name", "Average", nullptr);
    pumpUntil([&] { return hero.getProfileName(1) == "Average"; }, 1000);
    EXPECT_EQ(hero.getLabel(1).getText(), "P2: Average");
}

TEST(MobileHeroPanel, DeviceReportsLayoutAndPresses)
{
    ChromeTree main;
    juce::Component parent;
    MobileHeroPanel hero;
    parent.addAndMakeVisible(hero);
    hero.setBounds(0, 0, 360, 64);
    // The width less 10 on each side is halved: (360 - 20) / 2 = 170, so slot 1 starts at 180. The
    // height is 64 - 8 = 56.
    EXPECT_EQ(hero.getHitArea(1), juce::Rectangle<float>(180, 4, 170, 56));

    hero.setActiveDeviceName("Studio", false);
    EXPECT_EQ(hero.getDeviceLine(), "Studio  (remote)");
    EXPECT_EQ(hero.getHitArea(0), juce::Rectangle<float>(10, 4, 170, 38)) << "the device line takes 18";
    hero.setActiveDeviceName("Studio", false);
    EXPECT_EQ(hero.getDeviceChanges(), 1) << "the same device twice changes nothing";
    // The name is the same but the device is now local, so the line loses its suffix.
    hero.setActiveDeviceName("Studio", true);
    EXPECT_EQ(hero.getDeviceLine(), "Studio");

    std::vector<int> slots;
    hero.onProfileSlotTapped = [&slots](int slot) { slots.push_back(slot); };
    hero.mouseDown(mouseAt(hero, {300, 20}));
    hero.mouseDown(mouseAt(hero, {20, 20}));
    // The slots end at 4 + 38 = 42, so a press at y 50 lies below them and calls nothing.
    hero.mouseDown(mouseAt(hero, {180, 50})); // on the device line
    EXPECT_EQ(slots, std::vector<int>({1, 0}));
}

TEST(MobileHeroPanel, CallsFromAnotherThreadArriveOnceAndNotAfterTheCardIsGone)
{
    ChromeTree main;
    juce::Component parent;
    auto hero = std::make_unique<MobileHeroPanel>();
    parent.addAndMakeVisible(*hero);
    std::thread([&hero] { hero->setActiveDeviceName("Kitchen", true); }).join();
    EXPECT_TRUE(hero->getDeviceLine().isEmpty());
    pumpUntil([&] { return hero->getDeviceChanges() > 0; }, 1000);
    // A second delivery would turn up in this extra pump and raise the count to 2.
    pumpFor(10);
    EXPECT_EQ(hero->getDeviceChanges(), 1);
    std::thread([&hero] { hero->setActiveDeviceName("Hall", true); }).join();
    hero.reset();
    pumpFor(20);
    SUCCEED();
}
} // namespace
