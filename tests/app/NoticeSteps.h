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

/** The paths a notice names: its lines that start with "/", those that follow each other joined
    (a long path is broken between its folders). */
inline juce::StringArray pathsNamedIn(const juce::String& message)
{
    juce::StringArray paths, lines;
    lines.addLines(message);
    juce::String path;
    for (const auto& line : lines)
    {
        if (line.startsWith("/"))
        {
            path += line;
            continue;
        }
        if (path.isNotEmpty())
            paths.add(path);
        path.clear();
    }
    if (path.isNotEmpty())
        paths.add(path);
    return paths;
}
} // namespace tessaly::test
