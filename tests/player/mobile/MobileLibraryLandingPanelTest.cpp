// The library landing page: the card grid by width and height, inactive Artists and Albums, the
// strip of top buttons spread evenly, the view mode set from another thread, the callbacks, and
// the gradient cache that only rebuilds when a tile changes.

#include "player/mobile/MobileLibraryLandingPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
// The panel is held by pointer so that SetUp can create it after the language is set, and so that
// a test can destroy it midway. Being declared after juceInit, it goes while JUCE is still up.
class LandingTest : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<MobileLibraryLandingPanel> panel;

    void SetUp() override
    {
        LocaleManager::getInstance().initialize("en");
        panel = std::make_unique<MobileLibraryLandingPanel>();
    }

    // The mode is set before the size, so the layout is already that of the cards. JUCE calls
    // resized only when the size changes, hence the explicit call.
    void cards(int w, int h)
    {
        panel->cardsMode = true;
        panel->setSize(w, h);
        panel->resized();
    }

    static void paint(juce::Component& c)
    {
        // At least one pixel each way, because an image cannot have an empty side.
        juce::Image image(juce::Image::ARGB, std::max(c.getWidth(), 1), std::max(c.getHeight(), 1), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
    }
};
} // namespace

TEST_F(LandingTest, CardGridByWidthAndHeight)
{
    struct Case
    {
        int width, height;
        int columns, contentHeight, rowHeight;
    };
    // The viewport shows no scroll bars, so its visible width is the panel's.
    const Case cases[] = {{300, 400, 2, 530, 104}, {299, 400, 1, 866, 104}, {390, 1200, 2, 1200, 104}};
    for (const auto& c : cases)
    {
        cards(c.width, c.height);
        auto& content = panel->getScrollContent();
        EXPECT_EQ(content.getWidth(), c.width);
        EXPECT_EQ(content.getHeight(), c.contentHeight) << c.width;
        const auto first = panel->getCardSurface(0).getBounds();
        const auto second = panel->getCardSurface(1).getBounds();
        EXPECT_EQ(first.getPosition(), juce::Point<int>(18, 72));
        EXPECT_EQ(second.getY() == first.getY(), c.columns == 2) << c.width;
        EXPECT_EQ(first.getHeight(), c.rowHeight) << c.width;
    }
    // Rows that would be lower than 78 px stay 78 (the grid then overflows).
    EXPECT_EQ(MobileLibraryLandingPanel::gridFor(390, 200).rowHeight, 78);
    // The upper limit: however much height there is, a row does not grow past 104.
    EXPECT_EQ(MobileLibraryLandingPanel::gridFor(299, 5000).rowHeight, 104);
    // The button sits at the bottom of its card.
    cards(390, 700);
    const auto card = panel->getCardSurface(2).getBounds();
    const auto button = panel->getCardButton(2).getBounds();
    // Holds because card and button bounds are measured in the same parent.
    EXPECT_EQ(button.getBottom(), card.getBottom() - 10);
    EXPECT_EQ(button.getHeight(), 28);
    EXPECT_FALSE(panel->getFoldersCardButton().isVisible());
}

TEST_F(LandingTest, ArtistsAndAlbumsAreInactiveAndTheOthersCallTheirCallbacks)
{
    cards(390, 700);
    std::vector<std::string> calls;
    // Set although they must not run: their absence from the calls then shows that the disabled
    // buttons held the clicks back.
    panel->onArtists = [&] { calls.push_back("artists"); };
    panel->onAlbums = [&] { calls.push_back("albums"); };
    panel->onLibrary = [&] { calls.push_back("library"); };
    panel->onPlaylists = [&] { calls.push_back("playlists"); };
    panel->onNowPlaying = [&] { calls.push_back("now playing"); };
    panel->onQueue = [&] { calls.push_back("queue"); };
    panel->onHistory = [&] { calls.push_back("history"); };
    for (int i = 0; i < MobileLibraryLandingPanel::cardCount; ++i)
        panel->getCardButton(i).triggerClick();
    panel->getAssistantButton().triggerClick(); // no callback: nothing
    // triggerClick only posts a message, so the callbacks run while the loop is pumped here.
    pumpFor(20);
    EXPECT_FALSE(panel->getCardButton(0).isEnabled());
    EXPECT_FALSE(panel->getCardButton(1).isEnabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"library", "playlists", "now playing", "queue", "history"}))
        << "tracks falls back to the library when it has no callback of its own";

    // Inactive cards paint their tile dimmer than active ones.
    juce::Image image(juce::Image::ARGB, 390, 700, true);
    {
        // The inner block ends the drawing context before the pixels are read, so the drawing is
        // finished by then.
        juce::Graphics g(image);
        panel->getScrollContent().paintEntireComponent(g, false);
    }
    // The same offset into both cards compares the same spot of the tile. The image starts out
    // transparent, so alpha shows how strongly the tile was painted.
    const auto inactiveTile = panel->getCardSurface(0).getBounds().getTopLeft() + juce::Point<int>(30, 30);
    const auto activeTile = panel->getCardSurface(2).getBounds().getTopLeft() + juce::Point<int>(30, 30);
    EXPECT_LT(image.getPixelAt(inactiveTile.x, inactiveTile.y).getAlpha(),
              image.getPixelAt(activeTile.x, activeTile.y).getAlpha());

    // Repainting the same grid builds no new gradients.
    const int built = panel->getGradientRebuilds();
    // The first painting built one gradient for each card.
    EXPECT_EQ(built, MobileLibraryLandingPanel::cardCount);
    paint(panel->getScrollContent());
    EXPECT_EQ(panel->getGradientRebuilds(), built);
}

TEST_F(LandingTest, StripButtonsSpreadEvenly)
{
    // Set before the layout, so that the four remaining buttons share the whole width.
    panel->aiButtonShown = false;
    panel->setSize(390, 60);
    panel->resized();
    const MobileLibraryLandingPanel::ViewMode order[] = {
        MobileLibraryLandingPanel::ViewMode::NowPlaying, MobileLibraryLandingPanel::ViewMode::Playlists,
        MobileLibraryLandingPanel::ViewMode::Library, MobileLibraryLandingPanel::ViewMode::Queue};
    std::vector<int> centres;
    for (auto mode : order)
    {
        const auto b = panel->getTopButton(mode).getBounds();
        EXPECT_EQ(b.getWidth(), 36);
        EXPECT_EQ(b.getHeight(), 36);
        // Half the strip's height of 60.
        EXPECT_EQ(b.getCentreY(), 30);
        centres.push_back(b.getCentreX());
    }
    EXPECT_FALSE(panel->getAssistantButton().isVisible());
    const int step = centres[1] - centres[0];
    // Positions are whole pixels, so even spacing may differ by one.
    EXPECT_NEAR(centres[2] - centres[1], step, 1);
    EXPECT_NEAR(centres[3] - centres[2], step, 1);
    // Centres mirror each other: a first centre at 50 would put the last at 340.
    EXPECT_NEAR(centres[0], 390 - centres[3], 1) << "the same margin at both ends";
    EXPECT_FALSE(panel->getCardSurface(0).isVisible());
}

TEST_F(LandingTest, ViewModeFromAnotherThreadAppliesLater)
{
    using Mode = MobileLibraryLandingPanel::ViewMode;
    EXPECT_TRUE(panel->getTopButton(Mode::NowPlaying).getToggleState());
    // Once join returns, the call has been made, but this thread has not handled messages since.
    // The old mode seen next is therefore no matter of timing.
    std::thread([this] { panel->setViewMode(Mode::Library); }).join();
    EXPECT_EQ(panel->getViewMode(), Mode::NowPlaying) << "nothing happens on the calling thread";
    ASSERT_TRUE(pumpUntil([this] { return panel->getViewMode() == Mode::Library; }));
    EXPECT_TRUE(panel->getTopButton(Mode::Library).getToggleState());
    EXPECT_FALSE(panel->getTopButton(Mode::NowPlaying).getToggleState());

    // A posted call for a panel that is gone does nothing.
    std::thread([this] { panel->setViewMode(Mode::Queue); }).join();
    // Destroyed after the call was posted and before the loop runs, so the message is handled
    // below with its panel gone. Getting through the pumping without a crash is the check.
    panel.reset();
    pumpFor(20);
}
