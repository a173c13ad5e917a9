/*
 * Holds the fixed model table and looks rows up by index or by code. The display names are built
 * through the same row lookup, so a position in the picker, a table row and a result of indexOf
 * all mean the same model.
 */
#include "assistant/panel/AIModelConfig.h"

#include "common/LocaleManager.h"

#include <algorithm>
#include <array>

namespace AIModelConfig
{
namespace
{
// The row order is the picker order, so moving a row changes what a stored index selects.
constexpr std::array<AIModelInfo, modelCount> models{{
    {"haiku_4_5", "Haiku 4.5", false},
    {"sonnet_5_5", "Sonnet 5.5", false},
    {"opus_5_5", "Opus 5.5", false},
    {"sonnet_5", "Sonnet 5", true},
    {"sonnet_4_6", "Sonnet 4.6", true},
    {"opus_5", "Opus 5", true},
    {"opus_4_6", "Opus 4.6", true},
}};
} // namespace

const AIModelInfo& getModel(int i)
{
    return models[(size_t) std::clamp(i, 0, modelCount - 1)];
}

int indexOf(const juce::String& code)
{
    for (int i = 0; i < modelCount; ++i)
        if (code == models[(size_t) i].code)
            return i;
    // Row 0 is also a real model, so a caller cannot tell an unknown code from the first one.
    return 0;
}
} // namespace AIModelConfig

juce::StringArray buildModelDisplayNames()
{
    const auto suffix = LocaleManager::getInstance().getString("tessaly_ai_model_legacy_suffix");
    juce::StringArray names;
    for (int i = 0; i < AIModelConfig::modelCount; ++i)
    {
        const auto& model = AIModelConfig::getModel(i);
        names.add(juce::String(model.displayName) + (model.legacy ? suffix : juce::String()));
    }
    return names;
}
