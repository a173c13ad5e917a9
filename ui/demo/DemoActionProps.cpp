/*
 * Every reader asks has() first, so props that are no object, an absent key and a method all lead
 * to the fallback.
 */
#include "ui/demo/DemoActionProps.h"

namespace DemoActionProps
{
bool has(const DemoAction& action, const char* key)
{
    const auto* props = action.props.getDynamicObject();
    return props != nullptr && props->hasProperty(key) && !props->getProperty(key).isMethod();
}

// The fallback covers absence only. A present value is converted by juce::var, so the text "12"
// reads as 12 and "abc" as 0.
double getDouble(const DemoAction& action, const char* key, double fallback)
{
    return has(action, key) ? (double) action.props[key] : fallback;
}

juce::String getText(const DemoAction& action, const char* key, const juce::String& fallback)
{
    return has(action, key) ? action.props[key].toString() : fallback;
}

bool getFlag(const DemoAction& action, const char* key, bool fallback)
{
    return has(action, key) ? (bool) action.props[key] : fallback;
}

bool isOptional(const DemoAction& action)
{
    return getFlag(action, "optional", false) || getFlag(action, "ignoreFailure", false);
}

double getRampDelayMs(const DemoAction& action)
{
    return juce::jmax(0.0, getDouble(action, "delayMs", 0.0));
}

// A key present with a null value reads as 0, not as 1500.
double getRampDurationMs(const DemoAction& action)
{
    return juce::jmax(0.0, getDouble(action, "durationMs", 1500.0));
}

bool isBlockingRamp(const DemoAction& action)
{
    return getFlag(action, "blocking", true);
}
} // namespace DemoActionProps
