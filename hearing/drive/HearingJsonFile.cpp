/*
 * Reads and writes JSON for files that may be absent or malformed, reporting failure through the
 * result or a void value.
 */
#include "hearing/drive/HearingJsonFile.h"

#include <cstring>

juce::String HearingJsonFile::toText(const juce::var& value)
{
    // JUCE's multi-line writer already indents by two spaces and ends lines with CR LF.
    return juce::JSON::toString(value, false, 15);
}

juce::Result HearingJsonFile::read(const juce::File& file, juce::var& result)
{
    // Cleared first, so after a failure the caller holds void and not its earlier value.
    result = juce::var();
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return juce::Result::fail("File does not exist");

    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return juce::Result::fail("File could not be read");

    auto* data = static_cast<const char*>(bytes.getData());
    auto size = bytes.getSize();
    // The size is tested first, so a file shorter than three bytes is not read past its end.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) // tolerate a byte-order mark
    {
        data += 3;
        size -= 3;
    }
    const auto text = juce::String::fromUTF8(data, static_cast<int>(size));
    juce::var parsed;
    const auto parse = juce::JSON::parse(text, parsed);
    if (parse.failed())
        return parse;
    result = parsed;
    return juce::Result::ok();
}

juce::var HearingJsonFile::readObject(const juce::File& file)
{
    juce::var root;
    if (read(file, root).failed() || !root.isObject() || root.getDynamicObject() == nullptr)
        return {};
    return root;
}

// A member set to JSON null parses to void and so counts as absent here, as does a lookup on
// something that is not an object.
bool HearingJsonFile::hasValue(const juce::var& object, const juce::Identifier& name)
{
    auto* dynamic = object.getDynamicObject();
    if (dynamic == nullptr || !dynamic->hasProperty(name))
        return false;
    const auto& value = dynamic->getProperty(name);
    return !value.isVoid() && !value.isUndefined();
}
