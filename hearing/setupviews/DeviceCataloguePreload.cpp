#include "hearing/setupviews/DeviceCataloguePreload.h"

#include "common/EmbeddedResource.h"
#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "services/hearing/setup/HearingTestService.h"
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
    auto posted = std::make_shared<std::promise<void>>();
    auto finished = posted->get_future().share();
    if (view == nullptr)
    {
        posted->set_value();
        return finished;
    }

    Result result;
    result.view = view;
    const bool started = DetachedThread::launch([result, load, apply = std::move(apply), posted]() mutable {
        load(result);
        juce::MessageManager::callAsync([result, apply] {
            if (result.view != nullptr && apply)
                apply(result);
        });
        posted->set_value();
    });
    if (!started)
        posted->set_value();
    return finished;
}

juce::var getJson(bool (*get)(const juce::URL&, juce::String&, int&, juce::String&), const juce::String& path)
{
    juce::String response, error;
    int status = 0;
    if (!get(HearingTestRequest::apiUrl(path), response, status, error))
        return {};
    return BoundedParse::parseJson(response);
}

bool hearingTestGet(const juce::URL& url, juce::String& response, int& status, juce::String& error)
{
    return HearingTestService::performGet(url, response, status, error, HearingTestRequest::defaultTimeoutMs);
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
    const auto manufacturers = getJson(&AutoEqService::performGet, "api/v1/hearing-test/options/autoeq/manufacturers/");
    if (const auto* elements = manufacturers.getArray())
    {
        for (const auto& element : *elements)
            result.manufacturers.add(element.toString());
        result.manufacturersLoaded = true;
    }

    juce::String error;
    result.devicesLoaded = AutoEqService::searchDevices({}, {}, 10000, "manufacturer", result.devices, error);

    const auto headphones = getJson(&hearingTestGet, "api/v1/hearing-test/options/headphones/");
    if (const auto* elements = headphones.getArray())
    {
        for (const auto& element : *elements)
            if (const auto* object = element.getDynamicObject())
                result.headphones.add(
                    {object->getProperty("manufacturer").toString(), object->getProperty("model").toString()});
        result.headphonesLoaded = true;
    }

    refreshUserHeadphones(result);
}

void DeviceCataloguePreload::refreshUserHeadphones(AutoEqPreloadResult& result)
{
    if (TempSession::getToken().isEmpty())
    {
        Cache::clear();
        return;
    }

    const auto list = getJson(&UserHeadphoneService::detail::performGet, "api/v1/hearing-test/user-headphones/");
    const auto* elements = list.getArray();
    if (elements == nullptr)
        return; // the cache stays as it was

    for (const auto& element : *elements)
        if (const auto* object = element.getDynamicObject())
            if (auto entry = UserHeadphoneService::detail::entryWithTimesFromJson(*object); entry.uuid.isNotEmpty())
                result.userHeadphones.add(entry);
    result.userHeadphonesLoaded = true;

    if (Cache::dir().createDirectory().failed())
        return;

    Cache::writeIndex(result.userHeadphones);

    juce::StringArray noted;
    for (const auto& entry : result.userHeadphones)
    {
        noted.add(entry.uuid);
        // A uuid that could leave the folder or name no file gets neither request nor file.
        if (!Cache::isPlainFileName(entry.uuid) || Cache::responseFile(entry.uuid).existsAsFile()
            || TempSession::getToken().isEmpty())
            continue;

        const auto response = getJson(&UserHeadphoneService::detail::performGet,
                                      "api/v1/hearing-test/user-headphones/"
                                          + juce::URL::addEscapeChars(entry.uuid, true) + "/frequency-response/");
        const auto* object = response.getDynamicObject();
        if (object != nullptr && object->hasProperty("frequencies") && object->hasProperty("raw_response"))
            Cache::writeResponse(entry.uuid, object->getProperty("frequencies"), object->getProperty("raw_response"));
    }

    Cache::prune(noted);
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
