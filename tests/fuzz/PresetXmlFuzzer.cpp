// Feeds arbitrary text to the XML reader that every preset, state text and standalone state file
// goes through: it must return without crashing, overflowing the stack or undefined behaviour
// (in JUCE's reader as well), and whatever it accepts must write a document it accepts again
// with the same attribute values, as a preset saved after loading is read on the next start.

#include "common/BoundedParse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto text = juce::String::fromUTF8(bytes, static_cast<int>(size));
    // Also as a state blob's binary XML carries it (its length counting a closing NUL).
    {
        juce::MemoryOutputStream blob;
        blob.writeInt(0x21324356);
        blob.writeInt(static_cast<int>(size) + 1);
        blob.write(bytes, size);
        blob.writeByte(0);
        (void) BoundedParse::parseBinaryXml(blob.getData(), static_cast<int>(blob.getDataSize()));
    }

    const auto root = BoundedParse::parseXml(text);
    if (root == nullptr)
        return 0;

    // Presets keep their values in attributes: those come back exactly (the layout of text
    // between elements may change with JUCE's indentation).
    const auto written = root->toString();
    const auto again = BoundedParse::parseXml(written);
    if (again == nullptr || again->getTagName() != root->getTagName()
        || again->getNumAttributes() != root->getNumAttributes())
        __builtin_trap();
    for (int i = 0; i < root->getNumAttributes(); ++i)
        if (again->getAttributeName(i) != root->getAttributeName(i)
            || again->getAttributeValue(i) != root->getAttributeValue(i))
            __builtin_trap();

    // The same document as a value tree, the form the preset loaders work on.
    const auto tree = juce::ValueTree::fromXml(*root);
    if (tree.isValid())
        if (auto xml = tree.createXml(); xml == nullptr || BoundedParse::parseXml(xml->toString()) == nullptr)
            __builtin_trap();
    return 0;
}
