// The player's lists at a large size, in a temporary home:
// - BM_PlaylistScan: the playlists folder of 1 000 playlists (20 tracks each) scanned on the
//   benchmark's thread while a second thread reads the list as the navigation column's paint does
//   (the number of playlists and one record, over and over); "longest_wait_ms" is the longest
//   single read of that second thread over all iterations, the time its paint would stand still;
//   "longest_alone_ms" is the longest read of the same thread for as long with no scan running.
// - BM_UpNextRebuild/<n>: the rebuild of the queue (replaceQueueKeepingCurrent) from n shown
//   tracks, the current track first.
// - BM_UpNextEdit/<n>: one edit of the up-next panel at a queue of n tracks after the current one:
//   its rows (the 100 tracks it shows) with the first moved to the end, rebuilt into the queue as
//   the panel rebuilds it (the tracks beyond the shown ones kept), with the announcements
//   delivered; its CPU time is the message thread's, while the queue's save runs on its own
//   thread.

#include "bench/player/NoBookmarks.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
juce::File listsBenchRoot()
{
    static const tessaly::test::TempHome home;
    return home.home;
}

/** n empty audio files in folders of 20. */
std::vector<PlayerController::Track> tracksOnDisk(int n)
{
    const auto music = listsBenchRoot().getChildFile("Music/lists");
    std::vector<PlayerController::Track> tracks;
    tracks.reserve((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto file =
            music.getChildFile("Album " + juce::String(i / 20)).getChildFile("Track " + juce::String(i) + ".mp3");
        if (!file.existsAsFile())
        {
            file.getParentDirectory().createDirectory();
            file.create();
        }
        tracks.emplace_back(file, "Track " + juce::String(i), "Artist " + juce::String(i % 97));
    }
    return tracks;
}

struct Lists
{
    Lists()
    {
        listsBenchRoot();
        std::vector<PlaylistItem> items;
        for (const auto& track : tracksOnDisk(20))
            items.push_back(PlaylistItem::stored(track.file, track.title, track.artist));
        while (playlists.getNumPlaylists() < 1000)
            playlists.createPlaylistWithTracks("Playlist " + juce::String(playlists.getNumPlaylists()), items);
        PlayerController::Options options;
        options.bookmarks = &bookmarks;
        options.playlists = &playlists;
        options.runTimer = false;
        controller = std::make_unique<PlayerController>(options);
    }
    juce::ScopedJuceInitialiser_GUI gui;
    MacSecurityScopedBookmarks bookmarks{std::make_shared<NoBookmarks>()};
    PlaylistManager playlists{bookmarks};
    std::unique_ptr<PlayerController> controller;
};

Lists& lists()
{
    // Kept to the end of the process: its controller and playlists must not outlive the message
    // manager that static destruction takes down first.
    static auto* made = new Lists();
    return *made;
}

/** Reads the list as the navigation column's paint does (the number of playlists and one
    record), over and over until stop, on a thread of its own; returns the longest read in ms. */
class ListReader
{
public:
    explicit ListReader(PlaylistManager& list)
        : thread([this, &list] {
              double worst = 0.0;
              while (!stop.load())
              {
                  const auto start = std::chrono::steady_clock::now();
                  const int n = list.getNumPlaylists();
                  benchmark::DoNotOptimize(list.getPlaylistCopy(n / 2));
                  const double ms =
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                  worst = std::max(worst, ms);
                  std::this_thread::yield();
              }
              longest = worst;
          })
    {
    }

    double finish()
    {
        stop.store(true);
        thread.join();
        return longest;
    }

private:
    std::atomic<bool> stop{false};
    double longest = 0.0;
    std::thread thread;
};

void BM_PlaylistScan(benchmark::State& state)
{
    auto& rig = lists();
    ListReader reader(rig.playlists);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        rig.playlists.loadPlaylistList();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.counters["longest_wait_ms"] = reader.finish();
    // The same reads for as long with no scan: what this machine's scheduling alone costs.
    ListReader alone(rig.playlists);
    std::this_thread::sleep_for(elapsed);
    state.counters["longest_alone_ms"] = alone.finish();
    if (rig.playlists.getNumPlaylists() != 1000)
        state.SkipWithError("the scan did not list the 1 000 playlists");
}
BENCHMARK(BM_PlaylistScan)->Unit(benchmark::kMillisecond);

void BM_UpNextRebuild(benchmark::State& state)
{
    auto& rig = lists();
    const int n = (int) state.range(0);
    const auto tracks = tracksOnDisk(n + 1);
    rig.controller->replaceQueue(tracks, 0, false);
    const std::vector<PlayerController::Track> shown(tracks.begin() + 1, tracks.end());
    for (auto _ : state)
    {
        rig.controller->replaceQueueKeepingCurrent(shown, n);
        // The announcements the rebuild posts are delivered, as the message loop would.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }
    if (rig.controller->getQueueSize() != n + 1)
        state.SkipWithError("the rebuilt queue lost tracks");
}
BENCHMARK(BM_UpNextRebuild)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UpNextEdit(benchmark::State& state)
{
    auto& rig = lists();
    const int n = (int) state.range(0);
    const auto tracks = tracksOnDisk(n + 1);
    rig.controller->replaceQueue(tracks, 0, false);
    rig.controller->flushSave();
    for (auto _ : state)
    {
        auto rows = rig.controller->getUpNext(100).entries;
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        rig.controller->replaceQueueKeepingCurrent(rows, (int) rows.size());
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }
    rig.controller->flushSave();
    if (rig.controller->getQueueSize() != n + 1)
        state.SkipWithError("the edited queue lost tracks");
}
BENCHMARK(BM_UpNextEdit)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace
