// Reads of a URL, which names a local file as well as a remote one.
#include "common/RegularFile.h"

juce::String fetchText(const juce::URL& url)
{
    return url.readEntireTextStream();
}

bool fetchBytes(const juce::URL& url, juce::MemoryBlock& bytes)
{
    return url.readEntireBinaryStream(bytes);
}

std::unique_ptr<juce::XmlElement> fetchXml(const juce::URL& url)
{
    return url.readEntireXmlStream();
}

std::unique_ptr<juce::InputStream> fetchStream(const juce::URL* url)
{
    return url->createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
}

std::unique_ptr<juce::InputSource> sourceOf(const juce::URL& url)
{
    return std::make_unique<juce::URLInputSource>(url);
}
