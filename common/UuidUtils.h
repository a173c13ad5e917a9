#pragma once

#include <juce_core/juce_core.h>

// UUID text as preset files, device identities and deletion records carry it: 36 characters,
// groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by hyphens.
namespace UuidUtils
{
// A new random version-4 UUID in lower case, drawn from juce::Random::getSystemRandom().
juce::String generateUuidV4();

// True when the text has exactly 36 characters, a hyphen at indexes 8, 13, 18 and 23 and a
// hexadecimal digit of either case everywhere else. No trimming.
bool isValidUuid(const juce::String& text);
}
