#pragma once
// The community headphone catalogue of the setup: the device record every device choice of the
// setup uses, the catalogue's JSON GET and the device query.

#include "services/hearing/setup/HearingTestRequest.h"

namespace AutoEqService
{
/** One selectable device: a catalogue device, or (with a uuid) one of the listener's own
        measured headphones. */
struct DeviceIndexEntry
{
    int id = 0; // catalogue id; the key of its downloaded calibration data
    juce::String manufacturer;
    juce::String model;
    juce::String fullName; // display name
    juce::String source;   // measurement source, or "My headphones"
    int autoeqId = 0;      // the community database's own id
    juce::String uuid;     // non-empty only for the listener's own headphones
    juce::String formFactor;
    bool measuredOnBk5128 = false;
    bool transferApplied = false;
    juce::String transferWarning;
    float defaultOneKhzDbVolume = 0.0f; // dB

    /** Manufacturer and model joined by one space, trimmed at both ends. */
    static juce::String joinedName(const juce::String& manufacturer, const juce::String& model);
};

/** The JSON GET of the catalogue: HearingTestRequest::get with the bearer token when one is
        stored and a 5000 ms time-out. */
bool performGet(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error);

/** Clears out and fetches one page of community devices,
        "api/v1/hearing-test/options/autoeq/devices/" with the query pairs manufacturer, model,
        limit and sort_by (empty values left out; sortBy "manufacturer" when empty). True when the
        answer was a JSON array; each object element gives one entry (full_name, else the joined
        name). error receives the GET's text or "Invalid devices JSON". */
bool searchDevices(const juce::String& manufacturer, const juce::String& model, int limit, const juce::String& sortBy,
                   juce::Array<DeviceIndexEntry>& out, juce::String& error);
}
