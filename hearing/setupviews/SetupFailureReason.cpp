/*
 * Turns a transport error text into a translated sentence by testing how the trimmed text begins.
 */
#include "hearing/setupviews/SetupFailureReason.h"

#include "common/LocaleManager.h"

namespace SetupFailureReason
{
juce::String forListener(const juce::String& transportError)
{
    const auto& locale = LocaleManager::getInstance();
    const auto error = transportError.trim();
    if (error.startsWith("Network connect failed"))
        return locale.getString("setup_reason_unreachable");
    if (error.startsWith("HTTP "))
    {
        // Only the digits right after the prefix are kept: "HTTP 503" gives "503". Without any
        // digits the text falls through to the last reason.
        const auto status = error.substring(5).initialSectionContainingOnly("0123456789");
        if (status.isNotEmpty())
            return locale.getString("setup_reason_service_status").replace("{status}", status);
    }
    return locale.getString("setup_reason_unreadable");
}
} // namespace SetupFailureReason
