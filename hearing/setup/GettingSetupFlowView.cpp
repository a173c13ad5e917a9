#include "hearing/setup/GettingSetupFlowView.h"

#include "BinaryData.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "hearing/drive/HearingJsonFile.h"
#include "hearing/setup/PhonModelService.h"

#include <set>

juce::String GettingSetupFlowView::readResourceText(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    if (data == nullptr || size == 0)
        return {};
    if (size < 0)
        return juce::String::fromUTF8(data);
    return juce::String::fromUTF8(data, size);
}

void GettingSetupFlowView::parseCSV(const juce::String& text, juce::Array<juce::StringArray>& rows)
{
    for (const auto& line : PhonModelService::splitLines(text))
    {
        const auto content = PhonModelService::trimmed(line);
        if (content.isEmpty())
            continue;
        juce::StringArray cells;
        PhonModelService::splitCSVLine(content, cells);
        rows.add(cells);
    }
}

void GettingSetupFlowView::loadOfflineDeviceIndex(juce::StringArray& manufacturers,
                                                  juce::Array<AutoEqService::DeviceIndexEntry>& entries)
{
    manufacturers.clear();
    entries.clear();

    // The ids that have downloaded calibration data.
    std::set<int> calibrated;
    const auto cal = PathConstants::getProductDirectory().getChildFile("cal");
    for (int n = 0; n <= 5; ++n)
    {
        juce::var responses;
        if (HearingJsonFile::read(cal.getChildFile("fr_data_" + juce::String(n) + ".json"), responses).failed())
            continue;
        if (auto* object = responses.getDynamicObject())
            for (const auto& property : object->getProperties())
                if (const int id = property.name.toString().getIntValue(); id >= 1)
                    calibrated.insert(id);
    }
    if (calibrated.empty())
        return;

    const auto index = BoundedParse::parseJson(readResourceText("device_index_json"));
    const auto* elements = index.getArray();
    if (elements == nullptr)
        return;

    for (const auto& element : *elements)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        AutoEqService::DeviceIndexEntry entry;
        entry.id = static_cast<int>(object->getProperty("id"));
        entry.manufacturer = object->getProperty("manufacturer").toString();
        entry.model = object->getProperty("model").toString();
        entry.fullName = object->hasProperty("fullName")
                             ? object->getProperty("fullName").toString()
                             : AutoEqService::DeviceIndexEntry::joinedName(entry.manufacturer, entry.model);
        entry.source = object->getProperty("source").toString();
        entry.autoeqId = static_cast<int>(object->getProperty("autoeqId"));
        if (calibrated.count(entry.id) > 0)
            entries.add(entry);
    }

    for (const auto& entry : entries)
        if (entry.manufacturer.isNotEmpty())
            manufacturers.addIfNotAlreadyThere(entry.manufacturer);
    manufacturers.sort(true);
}
