/*
 * Turns the embedded index into tips, decides which product and device each is offered to, and
 * stores which ones were read. The catalogue is fixed for the life of the process, while the read
 * ids go through the state file on each call and are not held in memory here. The two meet only
 * through the tip id, so renaming an id in the index makes that tip unread again.
 */
#include "services/inbox/ProTips.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"

#include "common/EmbeddedResource.h"

namespace ProTips
{
namespace
{
juce::StringArray trimmedTexts(const juce::var& value)
{
    // A missing or non-array value gives an empty list, which appliesTo takes as no restriction.
    juce::StringArray texts;
    if (const auto* elements = value.getArray())
        for (const auto& element : *elements)
            texts.add(element.toString().trim());
    return texts;
}
} // namespace

std::vector<Tip> parseIndex(const juce::String& indexText)
{
    std::vector<Tip> tips;
    const auto index = BoundedParse::parseJson(indexText);
    const auto* entries = index["tips"].getArray();
    if (entries == nullptr)
        return tips;

    for (const auto& entry : *entries)
    {
        if (!entry.isObject())
            continue;
        Tip tip;
        tip.id = entry["id"].toString().trim();
        if (tip.id.isEmpty())
            continue;
        // An id of "x" gives the keys "protip_x_title" and "protip_x_body", so an id must match
        // its entries in the localisation tables.
        tip.titleKey = "protip_" + tip.id + "_title";
        tip.bodyKey = "protip_" + tip.id + "_body";
        tip.actionPanel = entry["action_panel"].toString().trim();
        if (tip.actionPanel.isNotEmpty())
            tip.actionKey = "protip_" + tip.id + "_action";
        tip.products = trimmedTexts(entry["products"]);
        tip.devices = trimmedTexts(entry["devices"]);
        tips.push_back(std::move(tip));
    }
    return tips;
}

const std::vector<Tip>& catalog()
{
    // The static is initialised once, even if several threads make the first call together.
    static const std::vector<Tip> tips = parseIndex(EmbeddedResource::text("protipsindex_json"));
    return tips;
}

bool appliesTo(const Tip& tip, const juce::String& product, const juce::String& deviceClass)
{
    // Both lists must admit the tip: products "a" with no devices offers it to product "a" on
    // every device class.
    return (tip.products.isEmpty() || tip.products.contains(product))
           && (tip.devices.isEmpty() || tip.devices.contains(deviceClass));
}

juce::File stateFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("pro_tips.json");
}

std::set<juce::String> loadRead()
{
    std::set<juce::String> ids;
    const auto file = stateFile();
    const auto root = StoredFile::readJson(file);
    if (const auto* read = root["read"].getArray())
        for (const auto& id : *read)
            ids.insert(id.toString());
    return ids;
}

bool saveRead(const juce::String& id)
{
    auto ids = loadRead();
    // The set absorbs an id that is already stored, so marking a tip twice leaves one entry.
    ids.insert(id);

    juce::Array<juce::var> read;
    for (const auto& each : ids)
        read.add(each);
    auto* root = new juce::DynamicObject();
    root->setProperty("read", read);

    const auto file = stateFile();
    return PathConstants::createFolder(file.getParentDirectory())
           && AtomicTextFile::write(file, juce::JSON::toString(juce::var(root), true));
}
} // namespace ProTips
