// The desktop player panel at a large player state, in a temporary home:
// - BM_PanelTrackChange: one track change as the panel handles it on the message thread (the
//   transport card, the loaded playlist, the up-next list and the history mirrored from the
//   engine, then the state properties written), with a 10 000-track queue, 50 history entries
//   and a 2 000-track loaded playlist.

#include "common/PathConstants.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlayerJsonFile.h"
#include "processor/player/PlayerController.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** A stored entry of the player's state file. */
juce::var entryOf(const juce::File& file, int i)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("path", file.getFullPathName());
    object->setProperty("title", "Track " + juce::String(i));
    object->setProperty("artist", "Artist " + juce::String(i % 97));
    return object;
}

/** The player's state written before the process's controller reads it (queueing 10 000 tracks
    one by one would store a bookmark, and rewrite the bookmark file, for each of them). */
void writeLargePlayerState(const juce::File& music)
{
    juce::Array<juce::var> queue, history, loaded;
    for (int i = 0; i < 10000; ++i)
    {
        const auto file =
            music.getChildFile("Album " + juce::String(i / 20)).getChildFile("Track " + juce::String(i) + ".mp3");
        file.getParentDirectory().createDirectory();
        file.create();
        queue.add(entryOf(file, i));
    }
    for (int i = 0; i < 50; ++i)
        history.add(queue[i * 37]);
    for (int i = 0; i < 2000; ++i)
        loaded.add(queue[i * 5]);
    auto* session = new juce::DynamicObject();
    session->setProperty("id", "0123456789abcdef0123456789abcdef");
    session->setProperty("name", "Large");
    session->setProperty("selectionIndex", 0);
    session->setProperty("tracks", loaded);
    auto* root = new juce::DynamicObject();
    root->setProperty("queue", queue);
    root->setProperty("currentIndex", 10);
    root->setProperty("history", history);
    root->setProperty("loadedPlaylist", juce::var(session));
    const auto file = PathConstants::getProductDirectory().getChildFile("state").getChildFile("player_queue.json");
    file.getParentDirectory().createDirectory();
    PlayerJsonFile::writeText(file, PlayerJsonFile::toText(juce::var(root)));
}

struct LargePanel
{
    LargePanel()
    {
        writeLargePlayerState(home.home.getChildFile("Music/large"));
        PlayerController::getInstance();
        panel = std::make_unique<AudioPlayerPanel>(player, std::nullopt, nullptr);
        panel->setBounds(0, 0, 1200, 800);
    }

    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    AudioPlayerProcessor player;
    std::unique_ptr<AudioPlayerPanel> panel;
};

LargePanel& largePanel()
{
    static LargePanel panel;
    return panel;
}

void BM_PanelTrackChange(benchmark::State& state)
{
    auto& large = largePanel();
    if (PlayerController::getInstance().getQueueSize() != 10000)
        state.SkipWithError("the player state was not read");
    for (auto _ : state)
        large.panel->onTrackChanged(10, nullptr);
}
BENCHMARK(BM_PanelTrackChange)->Unit(benchmark::kMillisecond);
} // namespace
