// Settings, texts and documents read with JUCE's readers by path.
#include <juce_data_structures/juce_data_structures.h>

// Each function hands its path or properties object to one JUCE call and returns or installs what
// comes back. They share no state of their own, but languageFrom changes the translation mappings
// for the whole process.
bool sameSettings(const juce::File& a, const juce::File& b)
{
    return a.hasIdenticalContentTo(b);
}

juce::String graphLayout(const juce::File& file, const juce::PropertiesFile::Options& options)
{
    juce::PropertiesFile settings(file, options);
    return settings.getValue("layout");
}

juce::PropertySet* userSettings(juce::ApplicationProperties& properties)
{
    return properties.getUserSettings();
}

void languageFrom(const juce::File& translations)
{
    // setCurrentMappings takes ownership of the new object and deletes the mappings it replaces.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(translations, false));
}

std::unique_ptr<juce::XmlElement> presetOf(const juce::File& file)
{
    return juce::XmlDocument::parse(file);
}

std::unique_ptr<juce::XmlElement> presetIfTagged(const juce::File& file)
{
    return juce::parseXMLIfTagMatches(file, "PRESET");
}

juce::var sessionOf(const juce::File& file)
{
    return juce::JSON::parse(file);
}

juce::StringArray linesOf(const juce::File& file)
{
    juce::StringArray lines;
    file.readLines(lines);
    return lines;
}

bool copyAside(const juce::File& file, const juce::File& copy)
{
    // The directory copy runs only if the file copy succeeded, so a false result can still leave
    // the copied file in place.
    return file.copyFileTo(copy) && file.getParentDirectory().copyDirectoryTo(copy.getParentDirectory());
}

void logTo(const juce::File& file)
{
    juce::FileLogger logger(file, "log");
}
