#pragma once
// The program's embedded files (BinaryData) by resource name.

#include <juce_core/juce_core.h>

namespace EmbeddedResource
{
/** The resource's bytes as UTF-8 text; empty when no resource has that name or it is empty. */
juce::String text(const juce::String& resourceName);
} // namespace EmbeddedResource
