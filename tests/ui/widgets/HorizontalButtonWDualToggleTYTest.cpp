#include "common/LocaleManager.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/AnimationHold.h"
#include "ui/widgets/HorizontalButtonWDualToggleTY.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using namespace tessaly::test;
using Toggle = HorizontalButtonWDualToggleTY::Toggle;

const std::vector<Toggle> allToggles{Toggle::settings, Toggle::skipPrev, Toggle::center, Toggle::audition,
                                     Toggle::saveExit};

/** A bar with every toggle shown and every callback counted. */
struct Bar
{
    explicit Bar(int width = 600, int height = 64)
    {
        bar.setLeftSideVisible(true);
        bar.setRightSideVisible(true);
        bar.setSize(width, height);
        bar.onSettingsToggle = [this](bool on) { calls.push_back({Toggle::settings, on}); };
        bar.onSkipPrevToggle = [this](bool on) { calls.push_back({Toggle::skipPrev, on}); };
        bar.onCenterToggle = [this](bool on) { calls.push_back({Toggle::center, on}); };
        bar.onAuditionToggle = [this](bool on) { calls.push_back({Toggle::audition, on}); };
        bar.onSaveExitToggle = [this](bool on) { calls.push_back({Toggle::saveExit, on}); };
    }

    void press(float x, float y) { bar.mouseDown(mouseAt(bar, {x, y})); }

    HorizontalButtonWDualToggleTY bar;
    std::vector<std::pair<Toggle, bool>> calls;
};

TEST(TransportBar, LaysOutTheFiveTogglesTheirLabelsAndTheirTargets)
{
    Bar b;
    const std::map<Toggle, juce::Rectangle<float>> expected{{Toggle::center, {268, 0, 64, 64}},
                                                            {Toggle::settings, {4, 14, 36, 36}},
                                                            {Toggle::skipPrev, {136, 14, 36, 36}},
                                                            {Toggle::audition, {428, 14, 36, 36}},
                                                            {Toggle::saveExit, {560, 14, 36, 36}}};
    for (const auto& [toggle, bounds] : expected)
    {
        EXPECT_EQ(b.bar.getToggleBounds(toggle), bounds);
        EXPECT_EQ(b.bar.getTarget(toggle).getBounds(), bounds.toNearestInt());
        bool self = true, children = true;
        b.bar.getTarget(toggle).getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children);
    }
    EXPECT_EQ(b.bar.getLabelBox(Toggle::settings), juce::Rectangle<float>(43, 10, 90, 44));
    EXPECT_EQ(b.bar.getLabelBox(Toggle::skipPrev).getX(), 180.0f);
    EXPECT_EQ(b.bar.getLabelBox(Toggle::audition).getX(), 335.0f);
    EXPECT_EQ(b.bar.getLabelBox(Toggle::saveExit).getX(), 467.0f);

    // Without the settings toggle, skip-back sits in the middle of (0, w/2 - c); a hidden toggle
    // keeps its last area, but its target is empty.
    b.bar.setToggleVisible(Toggle::settings, false);
    b.bar.refreshDemoTargetBounds();
    EXPECT_EQ(b.bar.getToggleBounds(Toggle::skipPrev), juce::Rectangle<float>(116, 14, 36, 36));
    EXPECT_EQ(b.bar.getToggleBounds(Toggle::settings), expected.at(Toggle::settings));
    EXPECT_TRUE(b.bar.getTarget(Toggle::settings).getBounds().isEmpty());
    EXPECT_EQ(b.bar.getLabelBox(Toggle::skipPrev).getX(), 170.0f); // midway between 152 and 268, 80 wide
}

// A label's text is drawn in the room its neighbours leave (4 px off each), never less than its
// box: on a wide bar a long single word (EINSTELLUNGEN) fits whole there above the kit's floor.
TEST(TransportBar, ALabelTakesTheRoomBetweenItsNeighbours)
{
    for (const int width : {600, 1000})
    {
        SCOPED_TRACE(width);
        Bar b(width);
        const std::vector<std::pair<Toggle, std::pair<Toggle, Toggle>>> neighbours{
            {Toggle::settings, {Toggle::settings, Toggle::skipPrev}},
            {Toggle::skipPrev, {Toggle::skipPrev, Toggle::center}},
            {Toggle::audition, {Toggle::center, Toggle::audition}},
            {Toggle::saveExit, {Toggle::audition, Toggle::saveExit}}};
        for (const auto& [toggle, around] : neighbours)
        {
            const auto box = b.bar.getLabelBox(toggle), text = b.bar.getLabelTextBox(toggle);
            const float room =
                b.bar.getToggleBounds(around.second).getX() - b.bar.getToggleBounds(around.first).getRight() - 8.0f;
            EXPECT_FLOAT_EQ(text.getWidth(), std::max(room, box.getWidth()));
            EXPECT_FLOAT_EQ(text.getCentreX(), box.getCentreX());
            EXPECT_EQ(text.getY(), box.getY());
            EXPECT_EQ(text.getHeight(), box.getHeight());
        }
        if (width == 1000)
        {
            const auto placed = TextFit::layout("EINSTELLUNGEN", juce::Font(16.0f, juce::Font::bold),
                                                b.bar.getLabelTextBox(Toggle::settings).getWidth(), 44.0f, 1);
            EXPECT_FALSE(placed.cut);
            EXPECT_GE(placed.font.getHeight(), TextFit::floorScale * 16.0f - 0.01f);
        }
    }
}

TEST(TransportBar, APressFlipsTheFirstVisibleToggleHitInOrder)
{
    // A narrow bar makes the areas overlap: the centre comes before settings, settings before
    // skip-back, save-and-exit before audition.
    Bar narrow(100, 64); // centre (18, 0, 64, 64), settings x 4, skip-back x 11, audition x 53, save x 60
    struct Case
    {
        float x, y;
        Toggle expected;
    };
    for (const auto& c : {Case{30, 30, Toggle::center}, Case{12, 30, Toggle::settings}, Case{85, 30, Toggle::saveExit},
                          Case{8, 30, Toggle::settings}})
    {
        SCOPED_TRACE(juce::String(c.x) + ", " + juce::String(c.y));
        const bool before = narrow.bar.getState(c.expected);
        narrow.calls.clear();
        narrow.press(c.x, c.y);
        ASSERT_EQ(narrow.calls.size(), 1u);
        EXPECT_EQ(narrow.calls[0].first, c.expected);
        EXPECT_EQ(narrow.calls[0].second, !before);
        EXPECT_EQ(narrow.bar.getState(c.expected), !before);
    }

    // Right and bottom edges are outside; a press on nothing or inside a hidden toggle's last
    // area changes nothing.
    Bar b;
    b.press(134.0f, 30.0f); // between the settings label (ends at 133) and skip-back (from 136)
    b.press(300.0f, 64.0f); // the centre ends at 64
    b.press(210.0f, 5.0f);  // the strip between toggles
    EXPECT_TRUE(b.calls.empty());
    b.bar.setRightSideVisible(false);
    b.press(570.0f, 30.0f);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_FALSE(b.bar.getState(Toggle::saveExit));
}

TEST(TransportBar, ALabelIsPressedLikeItsToggle)
{
    for (const auto toggle : {Toggle::settings, Toggle::skipPrev, Toggle::audition, Toggle::saveExit})
    {
        Bar b;
        const auto label = b.bar.getLabelBox(toggle).getCentre();
        b.press(label.x, label.y);
        ASSERT_EQ(b.calls.size(), 1u);
        EXPECT_EQ(b.calls[0].first, toggle);
        EXPECT_TRUE(b.bar.getState(toggle));
    }
}

TEST(TransportBar, AHeldPulseStaysAtItsStartUntilLetGo)
{
    // A still picture holds every timed animation: the pulse's ticks change nothing, and it goes
    // on from where it was once let go.
    Bar b;
    b.bar.timerCallback();
    AnimationHold::holdAll(true);
    for (int i = 0; i < 30; ++i)
        b.bar.timerCallback();
    EXPECT_NEAR(b.bar.getPulsePhase(), 0.01f, 1e-6f);
    AnimationHold::holdAll(false);
    b.bar.timerCallback();
    EXPECT_NEAR(b.bar.getPulsePhase(), 0.02f, 1e-6f);
}

TEST(TransportBar, TheCentrePulseRunsOnlyWhileOffAndRestartsFromItsStart)
{
    Bar b;
    EXPECT_TRUE(b.bar.isPulseRunning());
    EXPECT_TRUE(b.bar.isTimerRunning());
    for (int i = 0; i < 30; ++i)
        b.bar.timerCallback();
    EXPECT_NEAR(b.bar.getPulsePhase(), 0.30f, 1e-4f);
    for (int i = 0; i < 70; ++i)
        b.bar.timerCallback();
    EXPECT_EQ(b.bar.getPulsePhase(), 0.0f); // 100 ticks a cycle, no pause

    const auto* play = b.bar.getIcon(Toggle::center);
    ASSERT_NE(play, nullptr);
    b.press(300.0f, 32.0f);
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(b.calls[0], std::make_pair(Toggle::center, true));
    EXPECT_FALSE(b.bar.isTimerRunning());
    EXPECT_NE(b.bar.getIcon(Toggle::center), play); // the pause icon

    for (int i = 0; i < 5; ++i)
        b.bar.timerCallback();
    b.bar.setCenterToggleState(false, juce::dontSendNotification);
    EXPECT_TRUE(b.bar.isTimerRunning());
    EXPECT_EQ(b.bar.getPulsePhase(), 0.0f);
    EXPECT_EQ(b.bar.getIcon(Toggle::center), play);
    b.bar.timerCallback();
    b.bar.setCenterToggleState(false, juce::sendNotificationSync); // unchanged: nothing
    EXPECT_NEAR(b.bar.getPulsePhase(), 0.01f, 1e-6f);
    EXPECT_EQ(b.calls.size(), 1u);

    b.bar.setCenterToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(b.calls.back(), std::make_pair(Toggle::center, true));
}

TEST(TransportBar, StateSettersNotifyOnlyWhenAskedAndOnlyOnChange)
{
    Bar b;
    b.bar.setSettingsState(true, juce::dontSendNotification);
    b.bar.setSkipPrevState(true, juce::sendNotificationSync);
    b.bar.setAuditionState(true, juce::sendNotificationAsync);
    b.bar.setSaveExitState(false, juce::sendNotificationSync); // unchanged
    const std::vector<std::pair<Toggle, bool>> expected{{Toggle::skipPrev, true}, {Toggle::audition, true}};
    EXPECT_EQ(b.calls, expected);
    EXPECT_TRUE(b.bar.getState(Toggle::settings));
}

TEST(TransportBar, TargetsFollowTheTogglesAndAreEmptyWhileHidden)
{
    Bar b;
    b.bar.setCenterVisible(false);
    b.bar.setRightSideVisible(false);
    b.bar.refreshDemoTargetBounds();
    EXPECT_TRUE(b.bar.getTarget(Toggle::center).getBounds().isEmpty());
    EXPECT_TRUE(b.bar.getTarget(Toggle::audition).getBounds().isEmpty());
    EXPECT_TRUE(b.bar.getTarget(Toggle::saveExit).getBounds().isEmpty());
    EXPECT_FALSE(b.bar.getTarget(Toggle::settings).getBounds().isEmpty());

    b.bar.setCenterVisible(true);
    b.bar.setSize(800, 80); // resizing lays the targets out again
    EXPECT_EQ(b.bar.getTarget(Toggle::center).getBounds(), juce::Rectangle<int>(360, 0, 80, 80));
    b.bar.setRightSideVisible(true);
    b.press(1.0f, 1.0f); // every press lays out first
    EXPECT_EQ(b.bar.getTarget(Toggle::saveExit).getBounds(), juce::Rectangle<int>(760, 22, 36, 36));
    for (const auto toggle : allToggles)
        EXPECT_TRUE(b.bar.getTarget(toggle).isVisible());
}

// At the test screen's width every label reads whole in every language: the fit rule shrinks it
// no further than its floor and shortens none.
TEST(TransportBar, EveryLabelReadsWholeInEveryLanguage)
{
    auto& locale = LocaleManager::getInstance();
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        locale.loadLocale(language);
        Bar b;
        for (const auto toggle : {Toggle::settings, Toggle::skipPrev, Toggle::audition, Toggle::saveExit})
        {
            const auto label = b.bar.getLabel(toggle);
            SCOPED_TRACE(juce::String(language) + ": " + label);
            const auto box = b.bar.getLabelTextBox(toggle).toNearestInt().toFloat();
            EXPECT_FALSE(TextFit::layout(label, juce::Font(16.0f, juce::Font::bold), box.getWidth(), box.getHeight(),
                                         label.containsChar(' ') ? 2 : 1)
                             .cut);
        }
    }
    locale.loadLocale("en");
    pumpFor(10);
}

TEST(TransportBar, LabelsAreReadInCapitalsAndRelabelledByAPostedCall)
{
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("en");
    pumpFor(10);

    juce::Component parent;
    Bar b;
    EXPECT_EQ(b.bar.getLabel(Toggle::settings), "SETTINGS");
    EXPECT_EQ(b.bar.getLabel(Toggle::skipPrev), "RESTART");
    EXPECT_EQ(b.bar.getLabel(Toggle::audition), "AUDITION"); // "Audition" in the table
    EXPECT_EQ(b.bar.getLabel(Toggle::saveExit), "SAVE & EXIT");
    EXPECT_EQ(b.bar.getLabel(Toggle::center), "");

    Bar orphan; // a bar without a parent ignores the relabelling
    parent.addAndMakeVisible(b.bar);
    locale.loadLocale("de");
    b.bar.localeChanged();
    EXPECT_EQ(b.bar.getLabel(Toggle::settings), "SETTINGS"); // not at once
    pumpFor(20);
    EXPECT_EQ(b.bar.getLabel(Toggle::settings), "OPTIONEN");
    EXPECT_EQ(b.bar.getLabel(Toggle::skipPrev), "NEUSTART");
    EXPECT_EQ(b.bar.getLabel(Toggle::audition), juce::String(juce::CharPointer_UTF8("ANH\xc3\x96REN")));
    EXPECT_EQ(orphan.bar.getLabel(Toggle::settings), "SETTINGS");

    locale.loadLocale("en");
    pumpFor(20);
    EXPECT_EQ(b.bar.getLabel(Toggle::settings), "SETTINGS");
}

TEST(TransportBar, HiddenLabelsLeaveOnlyTheStripAndTheDiscs)
{
    Bar b;
    b.bar.title = "Part 1";
    const auto withLabels = render(b.bar);
    b.bar.labelsHidden = true;
    const auto withoutLabels = render(b.bar);
    // The label of the settings toggle and the title differ; the discs do not.
    EXPECT_FALSE(
        sameImage(withLabels.getClippedImage({43, 10, 90, 44}), withoutLabels.getClippedImage({43, 10, 90, 44})));
    EXPECT_TRUE(
        sameImage(withLabels.getClippedImage({268, 0, 64, 64}), withoutLabels.getClippedImage({268, 0, 64, 64})));
    EXPECT_TRUE(sameImage(withLabels.getClippedImage({4, 14, 36, 36}), withoutLabels.getClippedImage({4, 14, 36, 36})));
}
} // namespace
