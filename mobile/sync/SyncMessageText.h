#pragma once

#include <juce_core/juce_core.h>

/** The sync screen's words for the messages that the cloud sync hands back.

    The network layer writes its warnings, failures and progress steps in fixed English, and logs
    and stores them so. The screen shows each known form in the listener's language, with the
    names, numbers and error texts it carries kept as they came; a message of no known form is
    shown as it is. */
namespace SyncMessageText
{
/** The listener's-language text of one sync message, or the message itself when its form is unknown. */
juce::String localise(const juce::String& message);

/** Every line of `messages` through `localise`, in order. */
juce::StringArray localise(const juce::StringArray& messages);
} // namespace SyncMessageText
