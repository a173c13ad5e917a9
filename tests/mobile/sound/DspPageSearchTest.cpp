// The phone-style search page: the trimmed query, the scope target's clamping, the result buttons,
// one pending rebuild for a burst of player notifications, and the content height.

#include "tests/support/ParameterModelOver.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "mobile/sound/DspPageSearch.h"
#include "player/search/PlayerSearchResultsList.h"
#include "player/search/PlayerSearchSurface.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PlainParameters.h"
#include "tests/support/BareAudioProcessor.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Exercises the search page without a player behind it: queries, scope changes and notifications
// go in, and the rebuild counter, query state and activated results come out. Direct query changes
// rebuild at once, while player notifications only mark a rebuild as pending until the message
// loop runs. That is why some tests check the counter immediately and others pump messages first.
// The last test compares the height formula with the surface the page really lays out.
struct SearchPage : ::testing::Test
{
    SearchPage()
    {
        LocaleManager::getInstance().initialize("en");
        page = std::make_unique<DspPageSearch>();
        page->setSize(360, 600);
    }
    ~SearchPage() override
    {
        // The page goes before the pump, so a rebuild still queued at the end of a test meets a
        // deleted page here and not in a later test.
        page.reset();
        pumpFor(10);
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    std::unique_ptr<DspPageSearch> page;
};

// A hint is a row without an action, whereas a normal hit opens a playlist; the button test relies
// on that difference.
PlayerSearchResult searchPageHit(const char* title, bool hint = false)
{
    PlayerSearchResult result;
    result.title = title;
    result.isHint = hint;
    result.kind = hint ? PlayerSearchResultKind::Hint : PlayerSearchResultKind::SavedPlaylist;
    result.action = hint ? PlayerSearchResultAction::None : PlayerSearchResultAction::OpenPlaylist;
    return result;
}
} // namespace

TEST_F(SearchPage, TheQueryIsTrimmedAndAnEqualOneChangesNothing)
{
    page->setSearchQuery("abc");
    // Counted after the first query, so the comparison covers only the padded "  abc ", which
    // trims to the stored text and must not rebuild.
    const int rebuilds = page->getRebuildCount();
    page->setSearchQuery("  abc ");
    EXPECT_EQ(page->getRebuildCount(), rebuilds);
    EXPECT_EQ(page->getQueryState().query, "abc");
    page->setSearchQuery("");
    // Clearing the text is a real change. No messages are pumped before this check, so the rebuild
    // has to happen inside the call.
    EXPECT_EQ(page->getRebuildCount(), rebuilds + 1);

    // From another thread the text is posted and trimmed on the message thread.
    std::thread([this] { page->setSearchQuery(" xyz "); }).join();
    // The join only guarantees that the text was handed over; the query changes once the message
    // thread gets to run.
    pumpFor(20);
    EXPECT_EQ(page->getQueryState().query, "xyz");
}

TEST_F(SearchPage, TheScopeTargetClampsAndResultButtonsNeedAHit)
{
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree(processor, nullptr, "Parameters", {});
    const auto registryParameters = tessaly::test::modelOver(tree);
    TargetRegistry registry(registryParameters.get());
    page->registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;
    // Scopes run from 0 to 3: 7 is cut to 3, -1 is raised to 0 and 2 passes through. Reading the
    // target back gives the clamped scope, not the number written, and an out-of-range write still
    // reports success.
    for (const auto& [value, scope] : {std::pair<int, int>{7, 3}, {-1, 0}, {2, 2}})
    {
        EXPECT_TRUE(registry.setValue(Ids::Control::searchScope, value));
        EXPECT_EQ((int) page->getQueryState().scope, scope) << value;
        EXPECT_EQ((int) registry.getValue(Ids::Control::searchScope), scope);
    }

    juce::StringArray activated;
    // Recording title and index together shows that button numbers start at 1 and indexes at 0:
    // the second button yields "two@1".
    page->onResultActivated = [&](const PlayerSearchResult& result, int index) {
        activated.add(result.title + "@" + juce::String(index));
    };
    // With two rows the third button has nothing to activate and must stay silent. The later hint
    // does fill the first row, yet its button adds no entry either.
    page->getSurface().setResults({searchPageHit("one"), searchPageHit("two")});
    registry.trigger(Ids::Button::searchResult3);
    EXPECT_TRUE(activated.isEmpty());
    registry.trigger(Ids::Button::searchResult2);
    EXPECT_EQ(activated, juce::StringArray({"two@1"}));
    page->getSurface().setResults({searchPageHit("tip", true)});
    registry.trigger(Ids::Button::searchResult1);
    EXPECT_EQ(activated.size(), 1);
}

TEST_F(SearchPage, ABurstOfPlayerNotificationsRebuildsOnce)
{
    // Lets any rebuild queued during construction finish, so that it cannot be counted as part of
    // the burst.
    pumpFor(20);
    const int rebuilds = page->getRebuildCount();
    for (int i = 0; i < 200; ++i)
    {
        page->onQueueChanged();
        page->onHistoryChanged();
    }
    // After 400 notifications one rebuild is waiting; the pump below runs it and clears the flag,
    // which lets the next notification schedule another.
    EXPECT_TRUE(page->isRebuildPending());
    pumpFor(50);
    EXPECT_EQ(page->getRebuildCount(), rebuilds + 1);
    EXPECT_FALSE(page->isRebuildPending());
    page->onPlaylistsChanged(); // a later notification schedules again
    pumpFor(50);
    EXPECT_EQ(page->getRebuildCount(), rebuilds + 2);
}

TEST_F(SearchPage, ContentHeightCountsAtLeastOneRow)
{
    // An empty list is given the height of one row, 42 + 58 + 55 + 15 = 170. Gaps of 7 lie only
    // between rows, so three rows have two of them and reach 300; the placeholder adds 10 + 106,
    // taking one row to 286.
    EXPECT_EQ(DspPageSearch::contentHeightFor(0, false), DspPageSearch::contentHeightFor(1, false));
    EXPECT_EQ(DspPageSearch::contentHeightFor(1, false), 42 + 58 + 55 + 15);
    EXPECT_EQ(DspPageSearch::contentHeightFor(3, false), 42 + 58 * 3 + 7 * 2 + 55 + 15);
    EXPECT_EQ(DspPageSearch::contentHeightFor(1, true), 42 + 58 + 55 + 10 + 106 + 15);
    // A page of 100 is lower than even the 170 minimum, so the surface must take its height from
    // the content and extend past the page.
    page->setSize(360, 100);
    EXPECT_EQ(page->getSurface().getHeight(),
              DspPageSearch::contentHeightFor((int) page->getSurface().getResultsList().results.size(),
                                              page->getSurface().showPlaceholder));
}
