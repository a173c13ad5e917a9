#pragma once
// Going through notices shown one after the other over a view, as a listener does: each read and
// then dismissed with OK; and the paths a notice names.

#include "tests/support/MessagePump.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tessaly::test
{
/** The messages of the notices current() shows, each dismissed with OK, until none follows within
    waitMs. */
inline juce::StringArray dismissEveryNotice(const std::function<CustomNotificationDialog*()>& current,
                                            int waitMs = 1500)
{
    juce::StringArray messages;
    while (pumpUntil([&] { return current() != nullptr; }, waitMs))
    {
        auto* notice = current();
        messages.add(notice->getMessage());
        notice->getOkButton().triggerClick();
        pumpUntil([&] { return current() != notice; }, 1000);
    }
    return messages;
}

/** The paths a notice names: each begins on a line that starts with "/" and goes on over the
    lines after it while its line ends with the "/" it was broken after. */
inline juce::StringArray pathsNamedIn(const juce::String& message)
{
    juce::StringArray paths, lines;
    lines.addLines(message);
    juce::String path;
    for (const auto& line : lines)
    {
        if (path.endsWithChar('/') && line.isNotEmpty() && !line.containsChar(' '))
        {
            path += line;
            continue;
        }
        if (path.isNotEmpty())
            paths.add(path);
        path = line.startsWith("/") ? line : juce::String();
    }
    if (path.isNotEmpty())
        paths.add(path);
    return paths;
}
} // namespace tessaly::test
