#pragma once
// The device catalogue that the setup view loads once, in the background, when it is built:
//  - online: the community manufacturers and devices, the calibrated headphones and (signed in)
//    the listener's own headphones, from the web service, one request after another through the
//    hearing-test dispatcher, keeping the own-headphone cache (UserHeadphoneService::Cache) on the
//    way;
//  - offline (offline start or a scoped anonymous test): the calibrated names of the embedded
//    maximum-output table, the offline device index and the own headphones of the cache.
// Each load runs on a thread of its own and hands one result record to the message thread. The
// record holds only a weak reference to the view: once started, a load makes every request and
// writes every file even if the view goes away meanwhile, and only the hand-off is dropped.
// Signed out, both loads delete the own-headphone cache.

#include "services/hearing/setup/AutoEqService.h"
#include "services/hearing/setup/UserHeadphoneService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <future>

/** One calibrated headphone as the catalogue lists it. */
struct CalibratedHeadphone
{
    juce::String manufacturer;
    juce::String model;
};

/** What the online load hands to the setup view. A list whose flag is false is empty. */
struct AutoEqPreloadResult
{
    juce::Component::SafePointer<juce::Component> view;      // nothing is applied once it is gone
    bool manufacturersLoaded = false;                        // the manufacturers request answered a JSON array
    bool devicesLoaded = false;                              // the community devices request answered a JSON array
    bool headphonesLoaded = false;                           // the calibrated headphones request answered a JSON array
    bool userHeadphonesLoaded = false;                       // the own-headphone list was fetched and answered an array
    juce::StringArray manufacturers;                         // in the service's order
    juce::Array<AutoEqService::DeviceIndexEntry> devices;    // in the service's order
    juce::Array<CalibratedHeadphone> headphones;             // in the service's order
    juce::Array<UserHeadphoneService::Entry> userHeadphones; // those with a uuid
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

    /** The online load, on the calling (background) thread: manufacturers, community devices
        (AutoEqService::searchDevices, limit 10000, sorted by manufacturer), calibrated headphones,
        then refreshUserHeadphones. A failed step does not stop the later ones. */
    static void loadOnline(AutoEqPreloadResult& result);

    /** The own headphones of the online load. Signed out: the cache is deleted. Otherwise the
        list is fetched; when it is an array its entries with a uuid are kept, the index is
        rewritten, the response file of each plain-named uuid without one is fetched (while a
        token is stored; the uuid escaped in the path) and written when the answer holds both
        "frequencies" and "raw_response", and every other response file is pruned. When the cache
        folder cannot be made the list is handed over uncached. */
    static void refreshUserHeadphones(AutoEqPreloadResult& result);

    /** The offline load, on the calling thread. */
    static void loadOffline(OfflineCataloguePreloadResult& result);

    /** The calibrated headphone names of a maximum-output table (the offline load reads the
        embedded "maximum_output_data_csv"): column 2 of the rows after the header that have at
        least four columns and "IOS" in any case in column 0, each non-empty name once, sorted
        ignoring case. */
    static juce::StringArray calibratedNames(const juce::String& tableText);

    DeviceCataloguePreload() = delete;
};
