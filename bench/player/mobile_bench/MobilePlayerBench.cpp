// The phone-style music views at a large collection, in a temporary home:
// - BM_TrackListRebuild: the rows of a 50 000-song library (generated files in 500 folders) built
//   again, sorted by date (each file's time read once per rebuild) and, in the filtered form,
//   searched for "track 1".
// - BM_PlaylistDetailRefresh: the playlist detail of a loaded playlist of 5 000 tracks refreshed
//   from the player (copies, row texts, labels, the table's content, selection and current row).

#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlayerController.h"
#include "player/mobile/MobileLibraryView.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
juce::File mobileBenchHome()
{
    static const tessaly::test::TempHome home;
    return home.root;
}

/** 50 000 songs in 500 folders, made once, each with its own modification time. */
const std::vector<AudioLibraryComponent::SongItem>& benchSongs()
{
    static const std::vector<AudioLibraryComponent::SongItem> songs = [] {
        std::vector<AudioLibraryComponent::SongItem> list;
        const auto root = mobileBenchHome().getChildFile("home/Music/collection");
        auto stamp = juce::Time::getCurrentTime() - juce::RelativeTime::days(400);
        for (int f = 0; f < 500; ++f)
        {
            const auto folder = root.getChildFile("Album " + juce::String(f));
            folder.createDirectory();
            for (int i = 0; i < 100; ++i)
            {
                const auto file = folder.getChildFile("Track " + juce::String(i) + ".flac");
                file.create();
                file.setLastModificationTime(
                    stamp + juce::RelativeTime::seconds((double) ((i * 7919 + f * 104729) % 3000000)));
                list.push_back({file, file.getFileNameWithoutExtension(), {}, folder.getFileName(), {}});
            }
        }
        return list;
    }();
    return songs;
}

void BM_TrackListRebuild(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto& songs = benchSongs();
    const juce::String query = state.range(0) != 0 ? "track 1" : "";
    size_t rows = 0;
    for (auto _ : state)
    {
        auto built =
            MobileLibraryView::buildTrackRows(songs, query, MobileLibraryView::SortMode::byDate, "Unknown Artist");
        rows = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["rows"] = (double) rows;
}
BENCHMARK(BM_TrackListRebuild)->Arg(0)->Arg(1)->ArgNames({"filtered"})->Unit(benchmark::kMillisecond);

void BM_PlaylistDetailRefresh(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto& songs = benchSongs();
    std::vector<PlayerController::Track> tracks;
    for (int i = 0; i < 5000; ++i)
        tracks.emplace_back(songs[(size_t) i].file, songs[(size_t) i].title,
                            i % 2 == 0 ? juce::String("Artist") : juce::String());
    auto& controller = PlayerController::getInstance();
    controller.setLoadedPlaylistSession("bench", "Bench", juce::File(), tracks, 42);
    AudioPlayerProcessor player;
    MobilePlaylistDetailView view(player);
    view.setSize(390, 700);
    for (auto _ : state)
    {
        view.refreshFromPlayerState();
        benchmark::DoNotOptimize(view.getRowTexts().data());
    }
    state.counters["rows"] = (double) view.getTracks().size();
    controller.clearLoadedPlaylistSession();
}
BENCHMARK(BM_PlaylistDetailRefresh)->Unit(benchmark::kMillisecond);
} // namespace
