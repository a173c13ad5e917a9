#pragma once
// Reading the options of a walkthrough action from its "props" object. A key counts as present
// when props is an object holding it with a value that is not a method.

#include "ui/demo/DemoScript.h"

namespace DemoActionProps
{
bool has(const DemoAction& action, const char* key);
double getDouble(const DemoAction& action, const char* key, double fallback);
juce::String getText(const DemoAction& action, const char* key, const juce::String& fallback);
bool getFlag(const DemoAction& action, const char* key, bool fallback);

/** "optional" or "ignoreFailure": a missing target is no error and a failure is not reported. */
bool isOptional(const DemoAction& action);
/** "delayMs" of a ramp, 0 when absent, negative read as 0 (unscaled). */
double getRampDelayMs(const DemoAction& action);
/** "durationMs" of a ramp, 1500 when absent, negative read as 0 (unscaled). */
double getRampDurationMs(const DemoAction& action);
/** "blocking" of a ramp, true when absent: the step does not advance while the ramp runs. */
bool isBlockingRamp(const DemoAction& action);
} // namespace DemoActionProps
