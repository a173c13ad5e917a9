// The desktop home page on a player of its own: the hero card's texts, the column laid out before
// any paint at the page's preferred height, clicks through the hit regions, and the bindings'
// desktop list.

#include "player/home/AudioHomeComponent.h"

#include "player/home/PlayerHomeCards.h"
#include "player/home/PlayerHomeTessalyCard.h"
#include "tests/player/ControllerFixture.h"
#include "tests/player/home/HomeTestTrees.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Each test builds its page through makePage and attaches the models itself when it needs them, so
// the hero-card tests can run without a page at all.
class DesktopHomeTest : public ControllerFixture
{
protected:
    void TearDown() override
    {
        // The page was built on raw pointers to the controller and the playlists, so it has to go
        // before the base fixture takes them down.
        page.reset();
        ControllerFixture::TearDown();
    }

    AudioHomeComponent& makePage(int width, int height)
    {
        page = std::make_unique<AudioHomeComponent>(PlayerServices{controller.get(), &playlists});
        page->getTessalyFeed().requested = true; // no hearing-test request from the attachments
        page->setSize(width, height);
        return *page;
    }

    // The trees outlive the page that listens to them, as the processor outlives its editor.
    std::unique_ptr<HomeTree> main = makeHomeMainTree(), crossfeed = makeHomeCrossfeedTree();
    // Built from the raw tree pointers, so it must stay declared below the trees: members are
    // initialised in declaration order. The correction place is null and the post-DSP place is
    // left at its null default.
    HomeModels models{main.get(), nullptr, crossfeed.get()};
    std::unique_ptr<AudioHomeComponent> page;
};

// Computes the accent seed expected for a track id: multiply by 31, add the next character. "ab"
// gives 97 * 31 + 98 = 3105, and an empty id gives 0.
juce::int32 idHash(const juce::String& id)
{
    // Unsigned, because long ids overflow 32 bits and unsigned arithmetic wraps by definition,
    // where signed overflow would be undefined.
    juce::uint32 h = 0;
    for (auto c : id)
        h = h * 31u + (juce::uint32) c;
    return (juce::int32) h;
}
} // namespace

TEST_F(DesktopHomeTest, TheHeroCardNamesTheQueueWithoutATrackAndTheFileWithOne)
{
    PlayerHomeHeroCard hero;
    hero.queueLength = 3;
    hero.refreshCopy();
    EXPECT_EQ(hero.eyebrowText, "LOCAL LIBRARY");
    EXPECT_EQ(hero.titleText, "Ready to Play");
    EXPECT_EQ(hero.footnoteText, "3 in queue");
    // Without a track the seed is a fixed 17; with one it is the hash of the track's id, checked
    // below.
    EXPECT_EQ(hero.accentSeed, 17);
    EXPECT_EQ(hero.playPauseButton.getButtonText(), "Resume");

    hero.playlistName = "Evening";
    hero.refreshCopy();
    EXPECT_EQ(hero.titleText, "Evening");
    EXPECT_EQ(hero.footnoteText, "Evening");

    // Clearing the playlist name first shows that the footnote then comes from the track's folder
    // and is not left over from "Evening".
    hero.playlistName = {};
    // The other two arguments are empty, so the expected texts derive from the path alone: "song"
    // is the file name without its extension and "a" the folder holding it.
    hero.track = PlayerController::Track(juce::File("/Music/a/song.mp3"), {}, {});
    hero.hasCurrentTrack = true;
    hero.isPlaying = true;
    hero.refreshCopy();
    EXPECT_EQ(hero.eyebrowText, "NOW PLAYING");
    EXPECT_EQ(hero.titleText, "song");
    EXPECT_EQ(hero.subtitleText, "a");
    EXPECT_EQ(hero.footnoteText, "a");
    EXPECT_EQ(hero.accentSeed, idHash(hero.track.id));
    EXPECT_EQ(hero.playPauseButton.getButtonText(), "Playing");
}

// The transport button keeps its place at every width; the status badge beside it shows only
// where it fits whole, never cut off at the card's edge.
TEST_F(DesktopHomeTest, TheHeroCardsButtonsFitItsWidthOrTheBadgeGivesWay)
{
    struct Case
    {
        int width;
        int playWidth;
        bool badgeShown;
    };
    for (const auto c : {Case{400, 92, true}, Case{312, 92, true}, Case{250, 92, false}, Case{180, 50, false}})
    {
        PlayerHomeHeroCard hero;
        hero.setBounds(0, 0, c.width, 150);
        // Both buttons must stay inside the card less 12 px on each side; at width 400 that leaves
        // 376 px.
        const auto inner = hero.getLocalBounds().reduced(12);
        EXPECT_EQ(hero.playPauseButton.getWidth(), c.playWidth) << c.width;
        EXPECT_TRUE(inner.contains(hero.playPauseButton.getBounds())) << c.width;
        EXPECT_EQ(hero.readyBadge.isVisible(), c.badgeShown) << c.width;
        // A hidden badge's bounds are not checked, as nothing here fixes where it lies. Shown, it
        // adds 8 + 82 px to the right of the 92-px button.
        if (c.badgeShown)
        {
            EXPECT_EQ(hero.readyBadge.getWidth(), 82) << c.width;
            EXPECT_TRUE(inner.contains(hero.readyBadge.getBounds())) << c.width;
            EXPECT_EQ(hero.readyBadge.getX(), hero.playPauseButton.getRight() + 8) << c.width;
        }
    }
}

TEST_F(DesktopHomeTest, TheColumnIsLaidOutBeforeAnyPaintAtThePreferredHeight)
{
    auto& p = makePage(760, 1900);
    p.setModels(&models.parameters, &models.state);
    // The desktop bindings listen to a single crossfeed parameter, cf_enabled, even though the
    // tree offers cf_cutoff and others.
    EXPECT_EQ(p.getBindings().listened(PlayerHomeBindings::crossfeed), std::vector<ParamId>{Param::cf_enabled});

    auto* content = p.getContent();
    // 760 - 12 - 10 = 738 px, which makes the hero card below 738 - 36 = 702 px wide, 18 px in
    // from either side.
    EXPECT_EQ(content->getWidth(), 760 - 12 - 10);
    // The content takes its preferred height but never less than the viewport's, so a tall window
    // is filled.
    EXPECT_EQ(content->getHeight(),
              std::max(p.getViewport().getHeight(), p.getPreferredContentHeight(content->getWidth())));
    EXPECT_EQ(p.getHeroCard()->getBounds(), juce::Rectangle<int>(18, 60, content->getWidth() - 36, 150));
    const auto& regions = p.getHitRegions();
    EXPECT_FALSE(regions.currentSoundHitArea.isEmpty());
    EXPECT_FALSE(regions.featureHitRegions.empty());

    int feature = 0, tests = 0;
    p.onFeatureAction = [&](int action) { feature = action; };
    p.onOpenHearingTest = [&] { ++tests; };
    // Sends a mouse-down alone, with no release, so the actions have to fire on the press. The
    // event names the content as its component, so points are in the content's coordinates, as the
    // hit regions are.
    const auto press = [&](juce::Point<float> at) {
        const auto now = juce::Time::getCurrentTime();
        content->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, content, content, now, at, now, 1, false));
    };
    press(regions.currentSoundHitArea.getCentre());
    EXPECT_EQ(feature, 1);
    press(regions.hearingTestHitArea.getCentre());
    EXPECT_EQ(tests, 1);
    press(regions.featureHitRegions[1].area.getCentre());
    EXPECT_EQ(feature, 2) << "the adaptive-drive slot";

    // A wider page relays the column out: three sound-lab columns.
    p.setSize(900, 1900);
    // Equal tops mean the two cards now share a row. The content is read again from the page for
    // its new width, on which the preferred height depends.
    EXPECT_EQ(p.getCrossfeedCard()->getY(), p.getHearingCard()->getY());
    EXPECT_EQ(p.getContent()->getHeight(),
              std::max(p.getViewport().getHeight(), p.getPreferredContentHeight(p.getContent()->getWidth())));
}
