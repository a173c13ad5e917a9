// The desktop home column's layout pass: its height equals the page's preferred content height at
// the widths where the grids change, the cards and their hit regions sit where the column puts
// them before anything is painted, and clicks go to the first region that takes them.

#include "player/home/PlayerHomeDesktopLayout.h"

#include "common/LocaleManager.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "ui/widgets/HorizontalButton.h"

#include <gtest/gtest.h>

#include <array>

using namespace PlayerHomeDesktopLayout;

namespace
{
// Lays out the desktop home column on plain components and checks the resulting bounds, hit
// regions and click routing without a window. The rig supplies the three things layout() needs:
// the inputs that decide the heights, the listening cards that decide the continue regions, and
// pointers to the components to be placed. layout() moves those components and returns a Result;
// dispatchClick() and isClickable() work from that Result alone, so the click test fills one by
// hand. The pointers refer to the rig's own members, so a rig must not be copied or moved.
struct DesktopColumnRig
{
    DesktopColumnRig()
    {
        // The locale is set before the feature cards are built, so a language left by another test
        // cannot change their texts.
        LocaleManager::getInstance().initialize("en");
        PlayerHomeModelBuilder::FeatureCardState state;
        state.audioTitle = "Audio Device";
        state.balanceTitle = "Balance";
        inputs.features = PlayerHomeModelBuilder::buildFeatureCards(state);
        inputs.adaptDriveTitle = "Adaptive drive";
        inputs.hearingTestTitle = "Tessaly Hearing Test";
        inputs.hearingTestBody = "No saved tests were found. Open Tessaly to run a calibrated hearing test.";
        for (int i = 0; i < 3; ++i)
        {
            PlayerHomeListeningCard card;
            card.title = "Track " + juce::String(i);
            // The middle card has no action, so the column places three cards but only the first
            // and third get a hit region.
            card.action = i == 1 ? PlayerHomeListeningAction::None : PlayerHomeListeningAction::PlayFile;
            card.file = juce::File("/Music/a/song" + juce::String(i) + ".mp3");
            listening.push_back(card);
        }
        // This count feeds the height calculation while the vector feeds the placement; if they
        // differed, the column's height would not match what is laid out.
        inputs.listeningCards = (int) listening.size();
        for (auto& c : continueCards)
            cards.continueCards.push_back(&c);
        for (auto& c : features)
            cards.features.push_back(&c);
        cards.hero = &hero;
        cards.currentSound = &currentSound;
        cards.hearingTest = &hearingTest;
        cards.hearing = &hearing;
        cards.adaptDrive = &adaptDrive;
        cards.crossfeed = &crossfeed;
        cards.headphone = &headphone;
    }

    PlayerHomeHeights::ColumnInputs inputs;
    std::vector<PlayerHomeListeningCard> listening;
    juce::Component hero, currentSound, hearingTest, hearing, adaptDrive, crossfeed, headphone;
    std::array<juce::Component, 3> continueCards;
    std::array<juce::Component, 4> features;
    Cards cards;
};
} // namespace

TEST(PlayerHomeDesktopLayout, TheLaidOutColumnIsThePreferredContentHeightWhereTheGridsChange)
{
    DesktopColumnRig rig;
    struct WidthCase
    {
        int width, soundLabColumns, continueColumns;
    };
    // Widths are taken in pairs on both sides of each change: 555 and 556 for the second column,
    // 855 and 856 for the third sound-lab column. The continue grid stops at two columns.
    for (const auto& c :
         {WidthCase{536, 1, 1}, WidthCase{555, 1, 1}, WidthCase{556, 2, 2}, WidthCase{855, 2, 2}, WidthCase{856, 3, 2}})
    {
        // The same components are placed again at each width, so the positions read below belong
        // to the latest call.
        const auto result = layout(c.width, rig.inputs, rig.listening, rig.cards);
        const auto column = PlayerHomeHeights::column(c.width, rig.inputs);
        EXPECT_EQ((int) result.columnBottom, column.total) << c.width;
        EXPECT_EQ(column.primaryColumns, c.soundLabColumns) << c.width;
        // The grids as placed: the sound-lab slots and the continue cards side by side or stacked.
        EXPECT_EQ(rig.crossfeed.getY() == rig.hearing.getY(), c.soundLabColumns == 3) << c.width;
        // Slots fill in the order hearing, adaptive drive, crossfeed: with two columns the
        // adaptive drive shares the first row and crossfeed drops to the next.
        EXPECT_EQ(rig.adaptDrive.getY() == rig.hearing.getY(), c.soundLabColumns >= 2) << c.width;
        EXPECT_EQ(rig.continueCards[1].getY() == rig.continueCards[0].getY(), c.continueColumns == 2) << c.width;
        // The last card ends 18 px above the column's end.
        EXPECT_EQ(rig.features[3].getBottom() + 18, column.total) << c.width;
    }
}

TEST(PlayerHomeDesktopLayout, CardsAndTheirRegionsArePlacedWithoutPainting)
{
    DesktopColumnRig rig;
    const auto r = layout(760, rig.inputs, rig.listening, rig.cards);
    // With 18 px on both sides, 760 leaves 760 - 36 = 724 px.
    EXPECT_EQ(rig.hero.getBounds(), juce::Rectangle<int>(18, 60, 724, 150));
    // Two columns with a 12-px gap: (724 - 12) / 2 = 356.
    EXPECT_EQ(rig.continueCards[0].getBounds(), juce::Rectangle<int>(18, 266, 356, 86));
    // The third card starts the second row, one 86-px card and a 12-px gap further down.
    EXPECT_EQ(rig.continueCards[2].getY(), 266 + 98);
    EXPECT_EQ(rig.currentSound.getHeight(), 180);
    // Regions are 44-px squares at the cards' right edges; a continue card without action has none.
    ASSERT_EQ(r.continueHitRegions.size(), 2u);
    // The card's right edge is 18 + 356 = 374, and (86 - 44) / 2 = 21 centres the square
    // vertically.
    EXPECT_EQ(r.continueHitRegions[0].area, juce::Rectangle<float>(374.0f - 44.0f, 266.0f + 21.0f, 44.0f, 44.0f));
    EXPECT_EQ(r.continueHitRegions[0].path, "/Music/a/song0.mp3");
    EXPECT_EQ(r.currentSoundHitArea.getCentreY(), (float) rig.currentSound.getBounds().getCentreY());
    EXPECT_EQ(r.currentSoundHitArea.getRight(), (float) rig.currentSound.getRight());
    const auto t = rig.hearingTest.getBounds().toFloat();
    // The region is centred on half of the height beyond 152 px, measured from the card's top. A
    // card 172 px tall would give a centre 10 px down, and one of 152 px or less a centre on the
    // top edge itself.
    EXPECT_EQ(r.hearingTestHitArea.getY(), t.getY() + std::max(t.getHeight() - 152.0f, 0.0f) / 2.0f - 22.0f);
    // Sound lab: the hearing model's action, the adaptive drive (2), crossfeed and headphone models;
    // then the two compact and two wide feature cards.
    std::vector<int> actions;
    for (const auto& region : r.featureHitRegions)
        actions.push_back(region.action);
    // The adaptive drive has no entry in the feature models, so its fixed action 2 stands between
    // features[0] and features[1].
    std::vector<int> expected{(int) rig.inputs.features[0].action, 2, (int) rig.inputs.features[1].action,
                              (int) rig.inputs.features[2].action};
    // A feature card whose action is 0 gets no region, so it is left out of the expected list as
    // well.
    for (size_t i = 3; i < 7; ++i)
        if ((int) rig.inputs.features[i].action != 0)
            expected.push_back((int) rig.inputs.features[i].action);
    EXPECT_EQ(actions, expected);
}

TEST(PlayerHomeDesktopLayout, AClickGoesToTheFirstRegionThatTakesIt)
{
    Result r;
    r.currentSoundHitArea = {0, 0, 44, 44};
    r.hearingTestHitArea = {0, 100, 44, 44};
    // Both regions cover the same square: the one with action 0 is passed over and the one with
    // action 3 takes the click.
    r.featureHitRegions = {{{200, 0, 44, 44}, 0}, {{200, 0, 44, 44}, 3}};
    // The first continue region lies under the feature regions, which are asked earlier, so a.mp3
    // is never started; b.mp3 lies clear of them.
    r.continueHitRegions = {{{200, 0, 44, 44}, 1, "/Music/a.mp3"}, {{300, 0, 44, 44}, 1, "/Music/b.mp3"}};
    std::vector<juce::String> calls;
    Callbacks callbacks;
    callbacks.onOpenHearingTest = [&] { calls.push_back("test"); };
    callbacks.onFeatureAction = [&](int action) { calls.push_back("feature " + juce::String(action)); };
    callbacks.onListeningAction = [&](int action, juce::File f) {
        calls.push_back("listen " + juce::String(action) + " " + f.getFullPathName());
    };
    for (const auto& p : {juce::Point<float>(10, 10), juce::Point<float>(10, 110), juce::Point<float>(210, 10),
                          juce::Point<float>(310, 10), juce::Point<float>(500, 10)})
        dispatchClick(r, p, callbacks);
    // Five clicks give four calls, as (500, 10) hits nothing. The current-sound area goes through
    // onFeatureAction with action 1.
    EXPECT_EQ(calls, (std::vector<juce::String>{"feature 1", "test", "feature 3", "listen 1 /Music/b.mp3"}));

    EXPECT_TRUE(isClickable(r, {210, 10}, callbacks));
    callbacks.onFeatureAction = nullptr;
    EXPECT_FALSE(isClickable(r, {210, 10}, callbacks)) << "a feature region wins even without its callback";
    // The click counts as taken although no callback runs, so it does not fall through to the
    // continue region beneath and the number of calls stays at 4.
    EXPECT_TRUE(dispatchClick(r, {210, 10}, callbacks));
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_FALSE(isClickable(r, {500, 10}, callbacks));
}

TEST(PlayerHomeDesktopLayout, ASectionHeaderTooWideForANarrowPageIsSetSmallerWithinTheSqueeze)
{
    struct Case
    {
        const char* language;
        const char* key;
        bool title;
        float width;
    };
    const Case cases[] = {
        {"en", "dsppage_home_local_listening_room", true, 250.0f},
        {"ru", "dsppage_home_local_listening_room", true, 250.0f},
        {"ru", "dsppage_home_continue_listening", true, 250.0f},
        {"ru", "dsppage_home_import_or_queue", false, 250.0f},
        {"de", "dsppage_home_import_or_queue", false, 250.0f},
        {"fr", "dsppage_home_import_or_queue", false, 250.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.language) + " " + c.key);
        LocaleManager::getInstance().loadLocale(c.language);
        const auto text = LocaleManager::getInstance().getString(c.key);
        const float own = c.title ? 18.0f : 12.0f;
        const float size = c.title ? sectionTitleFontSize(text, c.width) : sectionSubtitleFontSize(text, c.width);
        const float floor = HorizontalButton::smallestFontSize(own); // the kit's floor
        EXPECT_GE(size, floor);
        EXPECT_LE(size, own);
        // Measured at the returned size and in the matching weight, bold for titles and plain for
        // subtitles, since the weight changes the width.
        const float width = juce::Font(size, c.title ? juce::Font::bold : juce::Font::plain).getStringWidthFloat(text);
        // Either the text fits at the chosen size, or the size is already at the floor and the
        // rest is left to horizontal squeezing down to 0.7. For 250 px that allows a text of up to
        // about 357 px.
        EXPECT_TRUE(width <= c.width || (size == floor && width <= c.width / 0.7f)) << size << " px, " << width;
    }
    // A title that fits keeps its full 18 px.
    EXPECT_EQ(sectionTitleFontSize("Continue Listening", 600.0f), 18.0f);
    // The locale manager is shared by the whole process, so English is put back for the tests that
    // run later.
    LocaleManager::getInstance().loadLocale("en");
}
