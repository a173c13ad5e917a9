/*
 * Maps action words to the kind numbers a message carries and back, and names the operating
 * system.
 */
#include "net/InboxMessage.h"

namespace Inbox
{
int actionKindFromString(const juce::String& text)
{
    const auto kind = text.trim().toLowerCase();
    if (kind == "migration")
        return 1;
    if (kind == "panel")
        return 2;
    // "link" does not survive a round trip: it becomes 3, which is written back as "url".
    if (kind == "url" || kind == "link")
        return 3;
    return 0;
}

juce::String actionKindToString(int kind)
{
    switch (kind)
    {
        case 1: return "migration";
        case 2: return "panel";
        case 3: return "url";
        default: return "none";
    }
}

juce::String diagnosticsOperatingSystem()
{
    return juce::SystemStats::getOperatingSystemName();
}
} // namespace Inbox
