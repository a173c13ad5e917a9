#pragma once

#include <juce_core/juce_core.h>

/** One AI model of the picker. */
struct AIModelInfo
{
    const char* code;        // sent as "model_code"
    const char* displayName; // shown in the picker, not localised
    bool legacy;             // an older model, marked in the picker
};

namespace AIModelConfig
{
inline constexpr int modelCount = 7;

/** Row clamp(i, 0, 6). */
const AIModelInfo& getModel(int i);

/** The row of the code; 0 when no row has it. */
int indexOf(const juce::String& code);
} // namespace AIModelConfig

/** The seven picker items in row order: each name, legacy rows followed by the localised
    "tessaly_ai_model_legacy_suffix". */
juce::StringArray buildModelDisplayNames();
