// The Sound side at a large collection, in a temporary home, on the real processor (run under
// Xvfb):
// - BM_PresetListChangeToRows: the engine reports a list of 10 000 presets (five groups, half
//   factory, half the user's) and the list view turns it into masters, sub-groups and rows;
// - BM_PresetSearchKeystroke: one keystroke of a search across every master over that list;
// - BM_PresetTableScrollAndRepaint: the filled table scrolled by one screen and painted whole;
// - BM_ProfileLibraryScan: the hearing-profile library of 2 000 CSV files in the three source
//   folders (with sub-folders) scanned into sorted entries;
// - BM_ProfileLibraryFilter: those entries filtered for the shown rows with a search text;
// - BM_SearchPageRebuild: the search page's results rebuilt (query "7", its limit of 4) over a
//   player queue of 50 000 songs in 500 folders (a player of the benchmark's own, without bookmarks);
// - BM_SearchPageNotificationBurst: 1 000 queue notifications and the message queue emptied,
//   which leaves one rebuild.

#include "bench/player/NoBookmarks.h"
#include "services/hearing/profiles/HearingProfileList.h"
#include "mobile/sound/DspPageSearch.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerController.h"
#include "processor/player/SecurityScopedBookmarkPlatform.h"
#include "mobile/sound/MobilePresetListView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
struct Fixture
{
    tessaly::test::TempHome home; // first: the folders are computed in it
    juce::ScopedJuceInitialiser_GUI gui;
    ONYRLimiterAudioProcessor processor;
    juce::Component host;
    std::unique_ptr<MobilePresetListView> list;
    std::vector<PresetPanel::PresetInfo> presets;

    Fixture()
    {
        const char* const groups[] = {"QUOZ_FULL_PRESET", "FULL_STATE", "EQ_FULL", "CROSSFEED", "META_PRESET"};
        for (int i = 0; i < 10000; ++i)
        {
            PresetPanel::PresetInfo info;
            info.name = "Preset " + juce::String(i).paddedLeft('0', 5);
            info.description = i % 3 == 0 ? "warm and wide" : "plain";
            info.parameterGroupId = groups[i % 5];
            info.category = info.parameterGroupId;
            info.isFactory = i % 2 == 0;
            presets.push_back(info);
        }
        list = std::make_unique<MobilePresetListView>(processor);
        host.setSize(390, 700);
        host.addAndMakeVisible(*list);
        list->setBounds(host.getLocalBounds());
        list->getEngine().allPresets = presets;
        list->handleEngineListChanged();

        const auto root = HearingProfileList::libraryFolder();
        const char* const folders[] = {"Factory", "User", "Server/synced"};
        for (int i = 0; i < 2000; ++i)
        {
            const auto file = root.getChildFile(folders[i % 3])
                                  .getChildFile("Set " + juce::String(i % 20))
                                  .getChildFile("Profile " + juce::String(i)
                                                + (i % 3 == 1 ? " [id=anon-" + juce::String(i) + "]" : "") + ".csv");
            file.getParentDirectory().createDirectory();
            file.replaceWithText("freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n2000,30,35\n");
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PresetListChangeToRows(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state)
        f.list->handleEngineListChanged();
    state.counters["rows"] = static_cast<double>(f.list->getRows().size());
}
BENCHMARK(BM_PresetListChangeToRows)->Unit(benchmark::kMillisecond);

void BM_PresetSearchKeystroke(benchmark::State& state)
{
    auto& f = fixture();
    f.list->setSearchOpen(true);
    bool longer = false;
    for (auto _ : state)
    {
        f.list->setSearchQuery(longer ? "warm a" : "warm");
        longer = !longer;
    }
    state.counters["rows"] = static_cast<double>(f.list->getRows().size());
    f.list->setSearchOpen(false);
}
BENCHMARK(BM_PresetSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_PresetTableScrollAndRepaint(benchmark::State& state)
{
    auto& f = fixture();
    f.list->setCurrentCategory("FULL");
    auto& table = f.list->getTable();
    int position = 0;
    for (auto _ : state)
    {
        position = (position + table.getHeight()) % juce::jmax(1, table.getNumRows() * table.getRowHeight());
        table.getViewport()->setViewPosition(0, position);
        auto image = f.list->createComponentSnapshot(f.list->getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
    state.counters["rows"] = static_cast<double>(table.getNumRows());
}
BENCHMARK(BM_PresetTableScrollAndRepaint)->Unit(benchmark::kMillisecond);

void BM_ProfileLibraryScan(benchmark::State& state)
{
    fixture();
    const auto root = HearingProfileList::libraryFolder();
    size_t count = 0;
    for (auto _ : state)
        count = HearingProfileList::scanLibrary(root).size();
    state.counters["entries"] = static_cast<double>(count);
}
BENCHMARK(BM_ProfileLibraryScan)->Unit(benchmark::kMillisecond);

void BM_ProfileLibraryFilter(benchmark::State& state)
{
    fixture();
    const auto entries = HearingProfileList::scanLibrary(HearingProfileList::libraryFolder());
    size_t count = 0;
    for (auto _ : state)
        count = HearingProfileList::filterEntries(entries, false, HearingProfileList::allSources, "set 1").size();
    state.counters["shown"] = static_cast<double>(count);
}
BENCHMARK(BM_ProfileLibraryFilter)->Unit(benchmark::kMillisecond);

/** A player of its own with a queue of 50 000 songs in 500 folders, and the search page on it. */
struct LargeSearch
{
    LargeSearch()
    {
        fixture();
        const auto music = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Music/bench");
        std::vector<PlayerController::Track> queue;
        queue.reserve(50000);
        for (int i = 0; i < 50000; ++i)
        {
            const auto file =
                music.getChildFile("Folder " + juce::String(i / 100)).getChildFile("Song " + juce::String(i) + ".wav");
            file.getParentDirectory().createDirectory();
            file.create();
            queue.emplace_back(file, "Song " + juce::String(i), "Artist " + juce::String(i % 97));
        }
        PlayerController::Options options;
        options.bookmarks = &bookmarks;
        options.playlists = &playlists;
        options.runTimer = false;
        controller = std::make_unique<PlayerController>(options);
        controller->replaceQueue(queue, 0, false);
        page = std::make_unique<DspPageSearch>(PlayerServices{controller.get(), &playlists});
        page->setSize(360, 700);
    }
    MacSecurityScopedBookmarks bookmarks{std::make_shared<NoBookmarks>()};
    PlaylistManager playlists{bookmarks};
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<DspPageSearch> page;
};

DspPageSearch& searchPage()
{
    // Kept to the end of the process: the player must not outlive the message manager.
    static auto* search = new LargeSearch();
    return *search->page;
}

void BM_SearchPageRebuild(benchmark::State& state)
{
    auto& page = searchPage();
    page.setSearchQuery("7");
    for (auto _ : state)
        page.rebuildSearchResults();
    state.counters["rebuilds"] = static_cast<double>(page.getRebuildCount());
}
BENCHMARK(BM_SearchPageRebuild)->Unit(benchmark::kMillisecond);

void BM_SearchPageNotificationBurst(benchmark::State& state)
{
    auto& page = searchPage();
    page.setSearchQuery("7");
    const int before = page.getRebuildCount();
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
            page.onQueueChanged();
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
    }
    state.counters["rebuilds_per_burst"] =
        static_cast<double>(page.getRebuildCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SearchPageNotificationBurst)->Unit(benchmark::kMillisecond);
} // namespace
