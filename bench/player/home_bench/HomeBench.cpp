// The home and search pages at a large player state, in a temporary home:
// - BM_SearchBuild/<scope>: the rows of one scope (Songs, Playlists, Folders) with the query "7",
//   limit 12, over a 10 000-track queue, 50 history entries and 2 000 saved playlists.
// - BM_HistoryPanelFromStateFile: the history panel built from a state file of 50 history and
//   100 queue entries, each a short WAV file that the panel opens.
// - BM_HomePageRefresh: the home page's player-state and signal-state refreshes (hero, continue
//   cards, pills, feature cards, the three previews and the layout) over the same player state,
//   with the four parameter trees attached.

#include "bench/player/NoBookmarks.h"
#include "common/PathConstants.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "player/home/AudioHistoryComponent.h"
#include "player/home/AudioHomeComponent.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerJsonFile.h"
#include "processor/player/SecurityScopedBookmarkPlatform.h"
#include "player/search/PlayerSearchModel.h"
#include "tests/common/TempHome.h"
#include "tests/player/home/HomeTestTrees.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::File homeBenchRoot()
{
    static const tessaly::test::TempHome home;
    return home.home;
}

juce::File writeShortWav(const juce::File& file)
{
    if (file.existsAsFile())
        return file;
    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 44100.0, 2, 16, {}, 0));
    if (writer == nullptr)
        return file;
    stream.release();
    juce::AudioBuffer<float> silence(2, 4410);
    silence.clear();
    writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples());
    return file;
}

/** A player of its own with a 10 000-track queue, 50 history entries and 2 000 playlists. */
struct LargePlayer
{
    LargePlayer()
    {
        const auto music = homeBenchRoot().getChildFile("Music/large");
        std::vector<PlayerController::Track> queue, history;
        for (int i = 0; i < 10000; ++i)
        {
            const auto file =
                music.getChildFile("Album " + juce::String(i / 20)).getChildFile("Track " + juce::String(i) + ".mp3");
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
        controller->replaceQueue(queue, 0, false);
        controller->setHistory(history);
        while (playlists.getNumPlaylists() < 2000)
            playlists.createPlaylist("Playlist " + juce::String(playlists.getNumPlaylists()));
    }
    juce::ScopedJuceInitialiser_GUI gui;
    MacSecurityScopedBookmarks bookmarks{std::make_shared<NoBookmarks>()};
    PlaylistManager playlists{bookmarks};
    std::unique_ptr<PlayerController> controller;
};

LargePlayer& largePlayer()
{
    homeBenchRoot();
    // Kept to the end of the process: its controller and playlists must not outlive the
    // message manager that static destruction takes down first.
    static auto* player = new LargePlayer();
    return *player;
}

void BM_SearchBuild(benchmark::State& state)
{
    auto& player = largePlayer();
    const auto scope = (PlayerSearchScope) state.range(0);
    size_t rows = 0;
    for (auto _ : state)
    {
        auto results =
            PlayerSearchModelBuilder::buildSearchResults(*player.controller, player.playlists, scope, "7", 12);
        rows = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["rows"] = (double) rows;
}
BENCHMARK(BM_SearchBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_HistoryPanelFromStateFile(benchmark::State& state)
{
    homeBenchRoot();
    juce::ScopedJuceInitialiser_GUI gui;
    const auto music = PathConstants::getProductDirectory().getChildFile("music/history");
    const auto list = [&](const char* prefix, int count) {
        juce::Array<juce::var> entries;
        for (int i = 0; i < count; ++i)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty(
                "file",
                writeShortWav(music.getChildFile(juce::String(prefix) + juce::String(i) + ".wav")).getFullPathName());
            entry->setProperty("title", juce::String(prefix) + juce::String(i));
            entry->setProperty("artist", "Artist");
            entries.add(juce::var(entry));
        }
        return entries;
    };
    auto* root = new juce::DynamicObject();
    root->setProperty("history", list("h", 50));
    root->setProperty("queue", list("q", 100));
    const auto text = PlayerJsonFile::toText(juce::var(root));
    size_t loaded = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PlayerJsonFile::writeText(AudioHistoryComponent::getStateFile(), text);
        state.ResumeTiming();
        auto panel = std::make_unique<AudioHistoryComponent>();
        loaded = panel->getHistoryItems().size() + panel->getQueueItems().size();
        state.PauseTiming();
        panel.reset(); // its save is not part of the build
        state.ResumeTiming();
    }
    state.counters["items"] = (double) loaded;
}
BENCHMARK(BM_HistoryPanelFromStateFile)->Unit(benchmark::kMillisecond);

void BM_HomePageRefresh(benchmark::State& state)
{
    auto& player = largePlayer();
    auto main = tessaly::test::makeHomeMainTree(), correction = tessaly::test::makeHomeCorrectionTree(),
         crossfeed = tessaly::test::makeHomeCrossfeedTree(), postDsp = tessaly::test::makeHomePostDSPTree();
    AudioHomeComponent page(PlayerServices{player.controller.get(), &player.playlists});
    page.getTessalyFeed().requested = true; // no hearing-test request from the attachments
    page.setSize(760, 1900);
    tessaly::test::HomeModels models{main.get(), correction.get(), crossfeed.get(), postDsp.get()};
    page.setModels(&models.parameters, &models.state);
    for (auto _ : state)
    {
        page.refreshFromPlayerState();
        page.refreshDspState();
        benchmark::ClobberMemory();
    }
    state.counters["continueCards"] = (double) page.getContinueModels().size();
}
BENCHMARK(BM_HomePageRefresh)->Unit(benchmark::kMillisecond);
} // namespace
