#pragma once
// Why the test could not be prepared on the service, in the listener's words: the transport's own
// error texts are English ("Network connect failed", "HTTP 503", "Invalid JSON response") and
// are written to the logs as they are; a view shows this reason in the current language instead.

#include <juce_core/juce_core.h>

namespace SetupFailureReason
{
/** The reason in the current language for a transport error text: the service could not be
    reached, it answered with an error status (its number kept), or its answer could not be read
    (any other text). */
juce::String forListener(const juce::String& transportError);
} // namespace SetupFailureReason
