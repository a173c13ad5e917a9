// The music library at a large collection, in a temporary home:
// - BM_SongsScan: the songs list rebuilt from one library folder holding 50 000 generated audio
//   files in 500 sub-folders, on the library's background job, while the message thread keeps
//   handling messages; "stall_ms" is the longest time the message thread spent in one call (the
//   request, each message handled, the result applied).
// - BM_ScrollAndRepaintSongsTable: a songs table of 10 000 rows, 260 by 600, scrolled by one page
//   and repainted whole, per iteration; "stall_ms" is the longest repaint.

#include "processor/player/PlaylistManager.h"
#include "player/library/AudioLibraryComponent.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
juce::File benchHome()
{
    static const tessaly::test::TempHome home;
    return home.root;
}

juce::File collection(const juce::String& name, int folders, int perFolder)
{
    const auto root = benchHome().getChildFile("home/Music").getChildFile(name);
    if (!root.isDirectory())
        for (int f = 0; f < folders; ++f)
        {
            const auto folder = root.getChildFile("Album " + juce::String(f));
            folder.createDirectory();
            for (int i = 0; i < perFolder; ++i)
                folder.getChildFile("Track " + juce::String(i) + (i % 3 == 0 ? ".flac" : ".mp3")).create();
        }
    return root;
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** Handles messages until done, returning the longest single step on the message thread. */
double pumpUntil(const std::function<bool()>& done)
{
    double longest = 0.0;
    while (!done())
    {
        const double start = nowMs();
        const bool handled = juce::dispatchNextMessageOnSystemQueue(true);
        longest = std::max(longest, nowMs() - start);
        if (!handled)
            juce::Thread::sleep(1);
    }
    return longest;
}

struct Rig
{
    explicit Rig(const juce::File& folder)
    {
        benchHome();
        AudioLibraryComponent::getLibraryFile().deleteFile(); // only this rig's folder
        library = std::make_unique<AudioLibraryComponent>();
        host.setSize(260, 600);
        host.addAndMakeVisible(*library);
        library->setBounds(host.getLocalBounds());
        library->setExpanded(true);
        library->addFolder(folder);
        pumpUntil([this] { return library->isScanIdle() && !library->getLibraryFolders().empty(); });
        library->setViewMode(AudioLibraryComponent::ViewMode::Songs);
        pumpUntil([this] { return library->isScanIdle() && !library->getSongs().empty(); });
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component host;
    std::unique_ptr<AudioLibraryComponent> library;
};
} // namespace

static void BM_SongsScan(benchmark::State& state)
{
    Rig rig(collection("Large", 500, 100));
    auto& library = *rig.library;
    double stall = 0.0;
    for (auto _ : state)
    {
        const double start = nowMs();
        library.refreshSongsList();
        stall = std::max(stall, nowMs() - start);
        // The result replaces the list when it arrives; wait for the job to finish and apply.
        stall = std::max(stall, pumpUntil([&] { return library.isScanIdle(); }));
        for (bool more = true; more;)
        {
            const double step = nowMs();
            more = juce::dispatchNextMessageOnSystemQueue(true);
            stall = std::max(stall, nowMs() - step);
        }
    }
    state.counters["songs"] = static_cast<double>(library.getSongs().size());
    state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_SongsScan)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_ScrollAndRepaintSongsTable(benchmark::State& state)
{
    Rig rig(collection("Ten thousand", 100, 100));
    auto& table = rig.library->getSongsTable();
    auto& list = table.getTable();
    auto* viewport = list.getViewport();
    juce::Image image(juce::Image::ARGB, table.getWidth(), table.getHeight(), true);
    int top = 0;
    const int page = viewport->getViewHeight();
    const int end = list.getRowHeight() * list.getNumRows() - page;
    double stall = 0.0;
    for (auto _ : state)
    {
        const double start = nowMs();
        top = top + page > end ? 0 : top + page;
        viewport->setViewPosition(0, top);
        juce::Graphics g(image);
        table.paintEntireComponent(g, true);
        stall = std::max(stall, nowMs() - start);
    }
    state.counters["rows"] = static_cast<double>(list.getNumRows());
    state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_ScrollAndRepaintSongsTable)->Unit(benchmark::kMillisecond);
