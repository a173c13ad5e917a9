// Feeds arbitrary bytes to the state-blob reader: it must return without crashing, without
// reading outside the data and without unbounded recursion or allocation.

#include "common/BoundedParse.h"
#include "processor/ProcessorStateBlob.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const auto parsed = ProcessorStateBlob::parse(data, static_cast<int>(size));
    // Whatever was read must convert back to text that is read again: a state that loads must
    // save a state that loads.
    for (const auto* tree : {&parsed.main, &parsed.correction, &parsed.crossfeed, &parsed.postEq})
        if (tree->isValid() && BoundedParse::parseXml(tree->toXmlString()) == nullptr)
            __builtin_trap();
    // The same bytes behind a binary-XML header.
    juce::MemoryOutputStream framed;
    framed.writeInt(0x21324356);
    framed.writeInt(static_cast<int>(size));
    framed.write(data, size);
    framed.writeByte(0);
    (void) ProcessorStateBlob::parse(framed.getData(), static_cast<int>(framed.getDataSize()));
    return 0;
}
