#include "common/HearingJsonFile.h"

#include "common/BoundedParse.h"

juce::String HearingJsonFile::toText(const juce::var& value)
{
    // JUCE's multi-line writer already indents by two spaces and ends lines with CR LF.
    return juce::JSON::toString(value, false, 15);
}

juce::Result HearingJsonFile::read(const juce::File& file, juce::var& result)
{
    result = juce::var();
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return juce::Result::fail("File does not exist");

    // A UTF-8 byte-order mark is tolerated; a FIFO or device in the file's place is not read.
    return BoundedParse::parseJsonFile(file, result);
}

juce::var HearingJsonFile::readObject(const juce::File& file)
{
    juce::var root;
    if (read(file, root).failed() || !root.isObject() || root.getDynamicObject() == nullptr)
        return {};
    return root;
}

bool HearingJsonFile::hasValue(const juce::var& object, const juce::Identifier& name)
{
    auto* dynamic = object.getDynamicObject();
    if (dynamic == nullptr || !dynamic->hasProperty(name))
        return false;
    const auto& value = dynamic->getProperty(name);
    return !value.isVoid() && !value.isUndefined();
}
