#pragma once
// Going through notices shown one after the other over a view, as a listener does: each read and
// then dismissed with OK.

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
} // namespace tessaly::test
