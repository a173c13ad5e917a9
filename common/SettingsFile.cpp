#include "common/SettingsFile.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/StoredFile.h"

namespace
{
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";
} // namespace

SettingsFile::SettingsFile(const juce::File& f) : juce::PropertySet(false), file(f)
{
    // A file that cannot be read at all is held: it stays, and the settings go beside it.
    const auto root = StoredFile::readXml(file, maxFileBytes);
    if (root == nullptr || !root->hasTagName(fileTag))
        return;
    auto& values = getAllProperties();
    for (auto* e : root->getChildWithTagNameIterator(valueTag))
    {
        const auto name = e->getStringAttribute(nameAttribute);
        if (name.isEmpty())
            continue;
        // As juce::PropertiesFile reads it: a value that is XML is the element inside.
        values.set(name, e->getFirstChildElement() != nullptr ? e->getFirstChildElement()->toString(
                             juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                              : e->getStringAttribute(valueAttribute));
    }
}

bool SettingsFile::saveIfNeeded()
{
    if (!changed)
        return true;
    juce::XmlElement doc(fileTag);
    const auto& values = getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement(valueTag);
        e->setAttribute(nameAttribute, values.getAllKeys()[i]);
        // As juce::PropertiesFile writes it: a value that is XML goes in as its element.
        if (auto element = BoundedParse::parseXml(values.getAllValues()[i]))
            e->addChildElement(element.release());
        else
            e->setAttribute(valueAttribute, values.getAllValues()[i]);
    }
    if (!AtomicTextFile::write(file, doc.toString()))
        return false;
    changed = false;
    return true;
}
