#include "common/HearingJsonFile.h"

#include "common/BoundedParse.h"

juce::String HearingJsonFile::toText(const juce::var& value)
{
    // JUCE's multi-line writer already indents by two spaces and ends lines with CR LF.
    return juce::JSON::toString(value, false, 15);
}

juce::Result HearingJsonFile::read(const juce::File& file, juce::var& result, StoredFile::Kind kind)
{
    result = juce::var();
    if (file.getFullPathName().isEmpty())
        return juce::Result::fail("File does not exist");

    // A UTF-8 byte-order mark is tolerated; a FIFO or device in the file's place is not read.
    juce::String text;
    switch (StoredFile::readText(file, BoundedParse::maxTextBytes, text, kind))
    {
        case StoredFile::Outcome::missing:
            return juce::Result::fail(StoredFile::holdOf(file).has_value() ? "File cannot be read"
                                                                           : "File does not exist");
        case StoredFile::Outcome::damaged: return juce::Result::fail("File cannot be read");
        case StoredFile::Outcome::read: break;
    }
    return BoundedParse::parseJson(text, result);
}

juce::var HearingJsonFile::readObject(const juce::File& file, StoredFile::Kind kind)
{
    juce::var root;
    if (read(file, root, kind).failed() || !root.isObject() || root.getDynamicObject() == nullptr)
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
