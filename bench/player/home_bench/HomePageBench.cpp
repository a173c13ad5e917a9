// The home page's refresh at a large player state, in a temporary home:
// - BM_HomePageRefresh: the page's player-state and signal-state refreshes (hero, continue cards,
//   pills, feature cards, the three previews and the layout) over a 10 000-track queue, 50 history
//   entries and 2 000 saved playlists, with the four parameter trees attached.

#include "player/MacSecurityScopedBookmarks.h"
#include "player/PlayerController.h"
#include "player/PlaylistManager.h"
#include "player/SecurityScopedBookmarkPlatform.h"
#include "player/home/DspPagePlayerHome.h"
#include "tests/common/TempHome.h"
#include "tests/player/home/HomeTestTrees.h"

#include <benchmark/benchmark.h>

namespace
{
struct HomePageNoBookmarks : SecurityScopedBookmarkPlatform
{
    juce::MemoryBlock createBookmark(const juce::String&) override { return {}; }
    Resolution resolveBookmark(const juce::MemoryBlock&) override { return {}; }
    bool startAccessing(const juce::String&) override { return false; }
    void stopAccessing(const juce::String&) override {}
};

struct HomePageRig
{
    HomePageRig()
    {
        const auto music = home.home.getChildFile("Music/large");
        std::vector<PlayerController::Track> queue, history;
        for (int i = 0; i < 10000; ++i)
        {
            const auto file = music.getChildFile("Album " + juce::String(i / 20)).getChildFile("Track " + juce::String(i) + ".mp3");
            file.getParentDirectory().createDirectory();
            file.create();
            queue.emplace_back(file, "Track " + juce::String(i), "Artist " + juce::String(i % 97));
        }
        for (int i = 0; i < 50; ++i)
            history.push_back(queue[(size_t) (i * 37)]);
        PlayerController::Options options;
        options.bookmarks = &bookmarks;
        options.playlists = &playlists;
        options.runTimer = false;
        controller = std::make_unique<PlayerController>(options);
        controller->replaceQueue(queue, 42, false);
        controller->setHistory(history);
        while (playlists.getNumPlaylists() < 2000)
            playlists.createPlaylist("Playlist " + juce::String(playlists.getNumPlaylists()));

        page = std::make_unique<DspPagePlayerHome>(controller.get());
        page->getTessalyFeed().requested = true; // no hearing-test request from the attachments
        page->setSize(390, 844);
        page->setLimiterVTS(&main->tree);
        page->setConvolutionVTS(&correction->tree);
        page->setCrossfeedVTS(&crossfeed->tree);
        page->setPostDSPEQVTS(&postDsp->tree);
    }

    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    MacSecurityScopedBookmarks bookmarks{std::make_shared<HomePageNoBookmarks>()};
    PlaylistManager playlists{bookmarks};
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<tessaly::test::HomeTree> main = tessaly::test::makeHomeMainTree(),
                                             correction = tessaly::test::makeHomeCorrectionTree(),
                                             crossfeed = tessaly::test::makeHomeCrossfeedTree(),
                                             postDsp = tessaly::test::makeHomePostDSPTree();
    std::unique_ptr<DspPagePlayerHome> page;
};

void BM_HomePageRefresh(benchmark::State& state)
{
    // Kept to the end of the process, as the other large players of this executable.
    static auto* rig = new HomePageRig();
    for (auto _ : state)
    {
        rig->page->refreshFromPlayerState();
        rig->page->refreshDspState();
        benchmark::ClobberMemory();
    }
    state.counters["continueCards"] = (double) rig->page->getContinueModels().size();
}
BENCHMARK(BM_HomePageRefresh)->Unit(benchmark::kMillisecond);
} // namespace
