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
    // A file that cannot be read at all is held: it stays, and the settings go beside it. Nothing
    // to read reads as no settings; null: what is there holds no settings.
    const auto readSettings = [this]() -> std::unique_ptr<juce::XmlElement> {
        juce::String text;
        const auto outcome = StoredFile::readText(file, maxFileBytes, text);
        if (outcome == StoredFile::Outcome::missing || (outcome == StoredFile::Outcome::read && text.trim().isEmpty()))
            return std::make_unique<juce::XmlElement>(fileTag);
        auto root = outcome == StoredFile::Outcome::read ? BoundedParse::parseXml(text) : nullptr;
        return root != nullptr && root->hasTagName(fileTag) ? std::move(root) : nullptr;
    };
    auto root = readSettings();
    if (root == nullptr)
    {
        // Damaged, or another document altogether (a link to the listener's own file, that file
        // copied here): never read as settings nor written over. Its bytes are kept aside, the
        // listener is told once, and the file starts again empty (a link goes, what it leads to
        // stays as it is).
        if (AtomicTextFile::setAside(file, resetTexts) != juce::File())
        {
            changed = true;
            (void) saveIfNeeded();
            return;
        }
        // No copy could be kept: the file is held as it is, and the settings are what the hold
        // reads instead (the session an earlier start kept beside it).
        if (!StoredFile::holdOf(file).has_value() || (root = readSettings()) == nullptr)
            return;
    }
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
