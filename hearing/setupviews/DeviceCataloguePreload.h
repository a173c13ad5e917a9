#pragma once
// The device catalogue that the setup view loads once, in the background, when it is built:
//  - online: the community manufacturers and devices, the calibrated headphones and (signed in)
//    the listener's own headphones, from the web service through the hearing-test web client
//    (HearingTestWebClient::loadDeviceCatalogueNow), keeping the own-headphone cache on the way;
//  - offline (offline start or a scoped anonymous test): the calibrated names of the embedded
//    maximum-output table, the offline device index and the own headphones of the cache.
// Each load runs on a thread of its own and hands one result record to the message thread. The
// record holds only a weak reference to the view: once started, a load makes every request and
// writes every file even if the view goes away meanwhile, and only the hand-off is dropped.
// Signed out, both loads delete the own-headphone cache.

#include "services/hearing/setup/AutoEqService.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "services/hearing/web/HearingTestWebClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <future>

/** One calibrated headphone as the catalogue lists it. */
using CalibratedHeadphone = HearingTestWebClient::CalibratedHeadphone;

/** What the online load hands to the setup view: the catalogue (a list whose flag is false is
    empty) for the view. */
struct AutoEqPreloadResult : HearingTestWebClient::DeviceCatalogue
{
    juce::Component::SafePointer<juce::Component> view; // nothing is applied once it is gone
};

/** What the offline load hands to the setup view. */
struct OfflineCataloguePreloadResult
{
    juce::Component::SafePointer<juce::Component> view;
    juce::StringArray calibratedNames; // sorted ignoring case, each once
    juce::StringArray manufacturers;   // of the offline device index
    juce::Array<AutoEqService::DeviceIndexEntry> devices;
    juce::Array<UserHeadphoneService::Entry> userHeadphones; // from the cache; empty signed out
};

class DeviceCataloguePreload
{
public:
    using OnlineHandler = std::function<void(const AutoEqPreloadResult&)>;
    using OfflineHandler = std::function<void(const OfflineCataloguePreloadResult&)>;

    /** Message thread. Runs loadOnline on a fresh thread and posts the result to the message
        thread, where apply is called only while the view still exists. Nothing starts for a null
        view. The future is ready once the thread has posted its result (or dropped it). */
    static std::shared_future<void> startOnline(juce::Component* view, OnlineHandler apply);

    /** The same with loadOffline. */
    static std::shared_future<void> startOffline(juce::Component* view, OfflineHandler apply);

    /** The online load, on the calling (background) thread (HearingTestWebClient::
        loadDeviceCatalogueNow). */
    static void loadOnline(AutoEqPreloadResult& result);

    /** The offline load, on the calling thread. */
    static void loadOffline(OfflineCataloguePreloadResult& result);

    /** The calibrated headphone names of a maximum-output table (the offline load reads the
        embedded "maximum_output_data_csv"): column 2 of the rows after the header that have at
        least four columns and "IOS" in any case in column 0, each non-empty name once, sorted
        ignoring case. */
    static juce::StringArray calibratedNames(const juce::String& tableText);

    DeviceCataloguePreload() = delete;
};
