#include "common/EmbeddedResource.h"

#include "BinaryData.h"

namespace EmbeddedResource
{
juce::String text(const juce::String& resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::String::fromUTF8(data, size);
}
} // namespace EmbeddedResource
