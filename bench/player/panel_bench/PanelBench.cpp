// The desktop player panel at a large player state, in a temporary home:
// - BM_PanelTrackChange: one track change as the panel handles it on the message thread (the
//   transport card, the loaded playlist, the up-next list and the history mirrored from the
//   engine, then the state properties written), with a 10 000-track queue, 50 history entries
//   and a 2 000-track loaded playlist.

#include "player/AudioPlayerProcessor.h"
#include "player/PlayerController.h"
#include "player/panel/AudioPlayerPanel.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct LargePanel
{
    LargePanel()
    {
        const auto music = home.home.getChildFile("Music/large");
        std::vector<PlayerController::Track> queue, history, loaded;
        for (int i = 0; i < 10000; ++i)
        {
            const auto file = music.getChildFile("Album " + juce::String(i / 20)).getChildFile("Track " + juce::String(i) + ".mp3");
            file.getParentDirectory().createDirectory();
            file.create();
            queue.emplace_back(file, "Track " + juce::String(i), "Artist " + juce::String(i % 97));
        }
        for (int i = 0; i < 50; ++i)
            history.push_back(queue[(size_t) (i * 37)]);
        for (int i = 0; i < 2000; ++i)
            loaded.push_back(queue[(size_t) (i * 5)]);
        auto& engine = PlayerController::getInstance();
        engine.replaceQueue(queue, 10, false);
        engine.setHistory(history);
        engine.setLoadedPlaylistSession("0123456789abcdef0123456789abcdef", "Large", {}, loaded, 0);
        panel = std::make_unique<AudioPlayerPanel>(player, nullptr, nullptr);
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
    for (auto _ : state)
        large.panel->onTrackChanged(10, nullptr);
}
BENCHMARK(BM_PanelTrackChange)->Unit(benchmark::kMillisecond);
} // namespace
