#include "player/home/PlayerHomePagePreviews.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/player/PlayerController.h"
#include "player/home/AudioHomeComponent.h"
#include "player/home/DspPagePlayerHome.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

namespace PlayerHomePagePreviews
{
namespace
{
/** Five tracks whose files exist (the queue takes only those) in the snapshot's temporary home. */
std::vector<PlayerController::Track> demoQueue()
{
    const char* const titles[] = {"Harbour Lines", "Slow Tide", "Paper Moons", "Northern Room", "Glass Garden"};
    // The folder the page names under the track, in the language shown.
    const auto folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                            .getChildFile("Music")
                            .getChildFile(LocaleManager::getInstance().getString("dsppage_home_preview_folder"));
    // The page's test reader makes its folders under the same Music folder on its own thread meanwhile.
    (void) PathConstants::createFolder(folder);
    std::vector<PlayerController::Track> tracks;
    for (const auto* title : titles)
    {
        const auto file = folder.getChildFile(juce::String(title) + ".flac");
        if (!file.existsAsFile())
            file.replaceWithText("demo");
        tracks.emplace_back(file, title, "Mira Sol");
    }
    return tracks;
}

/** The summary of one completed test synced from the service, as a finished request leaves it. */
void showDemoSummary(PlayerHomeTessalyFeed& feed)
{
    feed.requested = true; // the page's first tick then asks for nothing
    feed.fetchInFlight = false;
    PlayerHomeTessalyTestInfo test;
    test.name = "Morning check";
    test.createdAt = "2026-03-07T10:20:30Z";
    test.isCompleted = true;
    PlayerHomeTessalyTestInfo older = test;
    older.name = "First test";
    older.createdAt = "2026-01-12T08:00:00Z";
    older.isLocal = true;
    PlayerHomeTessalyFetchResult result;
    result.tests = {test, older};
    result.cloudAttempted = result.cloudListOk = true;
    // A later generation than any request the attachments started, whose result is then dropped.
    feed.applyResult(++feed.fetchGeneration, std::move(result));
}

template <typename Page>
std::unique_ptr<Page> attached(ONYRLimiterAudioProcessor& processor)
{
    auto page = std::make_unique<Page>();
    page->setAdaptiveProcessor(&processor);
    page->setModels(&processor.models().parameters, &processor.models().state);
    page->setConvolutionProcessor(&processor.models().stages.correction());
    page->setPostDSPEQProcessor(&processor.models().stages.postEq());
    return page;
}
} // namespace

std::unique_ptr<juce::Component> createMobileHome(ONYRLimiterAudioProcessor& processor)
{
    return attached<DspPagePlayerHome>(processor);
}

std::unique_ptr<juce::Component> createDesktopHome(ONYRLimiterAudioProcessor& processor)
{
    return attached<AudioHomeComponent>(processor);
}

void fillDemo(juce::Component& view)
{
    auto& controller = PlayerController::getInstance();
    const auto queue = demoQueue();
    controller.setHistory({queue[3], queue[4]});
    controller.replaceQueue(queue, 1, false);
    if (auto* mobile = dynamic_cast<DspPagePlayerHome*>(&view))
    {
        mobile->refreshFromPlayerState();
        mobile->setActiveDeviceName("Studio Headphones", true);
        showDemoSummary(mobile->getTessalyFeed());
    }
    if (auto* desktop = dynamic_cast<AudioHomeComponent*>(&view))
    {
        desktop->refreshFromPlayerState();
        showDemoSummary(desktop->getTessalyFeed());
    }
}
} // namespace PlayerHomePagePreviews
