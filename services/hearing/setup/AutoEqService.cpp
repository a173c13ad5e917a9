/*
 * Queries the headphone catalogue and turns its JSON answer into device entries. The search builds
 * its query, sends it and parses the answer; a failed request or an answer that is not an array
 * returns false. The output list is emptied first, so a failed search leaves no entries from an
 * earlier one.
 */
#include "services/hearing/setup/AutoEqService.h"

#include "common/BoundedParse.h"

namespace AutoEqService
{
juce::String DeviceIndexEntry::joinedName(const juce::String& manufacturer, const juce::String& model)
{
    // The trim removes the joining space when one part is empty, so an empty manufacturer with the
    // model "X1" gives "X1".
    return (manufacturer + " " + model).trim();
}

bool performGet(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error)
{
    return HearingTestRequest::get(url, HearingTestRequest::Bearer::whenStored, response, statusCode, error,
                                   HearingTestRequest::defaultTimeoutMs);
}

bool searchDevices(const juce::String& manufacturer, const juce::String& model, int limit, const juce::String& sortBy,
                   juce::Array<DeviceIndexEntry>& out, juce::String& error)
{
    out.clear();

    juce::String query;
    const std::pair<const char*, juce::String> pairs[] = {{"manufacturer", manufacturer},
                                                          {"model", model},
                                                          {"limit", juce::String(limit)},
                                                          {"sort_by", sortBy.isNotEmpty() ? sortBy : "manufacturer"}};
    // Empty values are skipped, so the separator depends on whether query is still empty and not
    // on the position of the pair. Escaping keeps a "&" inside a value from starting a new pair.
    for (const auto& [key, value] : pairs)
        if (value.isNotEmpty())
            query << (query.isEmpty() ? "?" : "&") << key << "=" << juce::URL::addEscapeChars(value, true);

    juce::String response;
    int statusCode = 0;
    if (!performGet(HearingTestRequest::apiUrl("api/v1/hearing-test/options/autoeq/devices/" + query), response,
                    statusCode, error))
        return false;

    const auto parsed = BoundedParse::parseJson(response);
    const auto* elements = parsed.getArray();
    if (elements == nullptr)
    {
        error = "Invalid devices JSON";
        return false;
    }

    for (const auto& element : *elements)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        DeviceIndexEntry entry;
        // A missing property reads as void, which converts to 0 or to an empty text, so an
        // incomplete object still gives an entry.
        entry.id = static_cast<int>(object->getProperty("id"));
        entry.manufacturer = object->getProperty("manufacturer").toString();
        entry.model = object->getProperty("model").toString();
        entry.fullName = object->getProperty("full_name").toString();
        if (entry.fullName.isEmpty())
            entry.fullName = DeviceIndexEntry::joinedName(entry.manufacturer, entry.model);
        entry.autoeqId = static_cast<int>(object->getProperty("autoeq_id"));
        entry.source = object->getProperty("source").toString();
        out.add(entry);
    }
    return true;
}
}
