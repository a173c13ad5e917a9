/*
 * Runs the two catalogue loads on background threads and hands their results back to the message
 * thread. Both start functions go through one template, launch, and differ only in the result type
 * and in the load function they pass. The load fills a record by reference, and a copy of that
 * record travels on with the posted message. The returned future also becomes ready when the view
 * is null or the thread did not start, so a waiter is not left hanging in those cases.
 */
#include "hearing/setupviews/DeviceCataloguePreload.h"

#include "common/EmbeddedResource.h"
#include "common/DetachedThread.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "net/TempSession.h"

#include <memory>

namespace
{
using UserHeadphoneService::Cache;

// Runs load on a fresh thread and posts the filled result to the message thread. The view's
// weak reference is made here, on the message thread, and read again only there: the load's
// thread merely carries it.
template <typename Result>
std::shared_future<void> launch(juce::Component* view, void (*load)(Result&), std::function<void(const Result&)> apply)
{
    // Shared because either side may fulfil the promise: the thread after its load, or this
    // function when no thread runs.
    auto posted = std::make_shared<std::promise<void>>();
    auto finished = posted->get_future().share();
    if (view == nullptr)
    {
        posted->set_value();
        return finished;
    }

    Result result;
    result.view = view;
    // The lambda is mutable so that load can write into its own captured copy of the result.
    const bool started = DetachedThread::launch([result, load, apply = std::move(apply), posted]() mutable {
        load(result);
        juce::MessageManager::callAsync([result, apply] {
            if (result.view != nullptr && apply)
                apply(result);
        });
        // Set once the message is queued, so a ready future does not mean that apply has run yet.
        posted->set_value();
    });
    if (!started)
        posted->set_value();
    return finished;
}

}

std::shared_future<void> DeviceCataloguePreload::startOnline(juce::Component* view, OnlineHandler apply)
{
    return launch<AutoEqPreloadResult>(view, &loadOnline, std::move(apply));
}

std::shared_future<void> DeviceCataloguePreload::startOffline(juce::Component* view, OfflineHandler apply)
{
    return launch<OfflineCataloguePreloadResult>(view, &loadOffline, std::move(apply));
}

void DeviceCataloguePreload::loadOnline(AutoEqPreloadResult& result)
{
    HearingTestWebClient::loadDeviceCatalogueNow(result);
}

void DeviceCataloguePreload::loadOffline(OfflineCataloguePreloadResult& result)
{
    result.calibratedNames = calibratedNames(EmbeddedResource::text("maximum_output_data_csv"));
    GettingSetupFlowView::loadOfflineDeviceIndex(result.manufacturers, result.devices);

    if (TempSession::getToken().isNotEmpty())
        result.userHeadphones = Cache::readIndex();
    else
        Cache::clear();
}

juce::StringArray DeviceCataloguePreload::calibratedNames(const juce::String& tableText)
{
    juce::StringArray names;
    juce::Array<juce::StringArray> rows;
    GettingSetupFlowView::parseCSV(tableText, rows);
    for (int r = 1; r < rows.size(); ++r)
    {
        // Example: the row "ios", "a", " Model X ", "90" adds "Model X"; the same row without its
        // last column is skipped.
        const auto& row = rows.getReference(r);
        if (row.size() < 4 || !row[0].equalsIgnoreCase("IOS"))
            continue;
        const auto name = row[2].trim();
        if (name.isNotEmpty())
            names.addIfNotAlreadyThere(name);
    }
    names.sort(true);
    return names;
}
