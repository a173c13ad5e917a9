#include "ui/demo/DemoScript.h"

#include "common/LocaleManager.h"

int DemoScript::findStepIndex(const juce::String& stepId) const
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].stepId == stepId)
            return (int) i;
    return -1;
}

const DemoScriptI18nBlock* DemoScript::findI18nBlock(const juce::String& language) const
{
    if (const auto it = i18n.find(language); it != i18n.end())
        return &it->second;
    if (const auto it = i18n.find("en"); it != i18n.end())
        return &it->second;
    return nullptr;
}

juce::String DemoScript::textForKey(const juce::String& key)
{
    if (key.isEmpty())
        return {};
    const auto text = LocaleManager::getInstance().getString(key);
    if (text.isEmpty() || text == key || text == "[" + key + "]")
        return {};
    return text;
}

juce::String DemoScript::localisedStepLabel(const DemoStep& step, const juce::String& language) const
{
    if (const auto* block = findI18nBlock(language))
        if (const auto it = block->stepLabels.find(step.stepId); it != block->stepLabels.end() && it->second.isNotEmpty())
            return it->second;
    if (const auto text = textForKey(step.labelKey); text.isNotEmpty())
        return text;
    return step.label;
}

juce::String DemoScript::localisedTitle(const juce::String& language) const
{
    if (const auto* block = findI18nBlock(language); block != nullptr && block->title.isNotEmpty())
        return block->title;
    if (const auto text = textForKey(titleKey); text.isNotEmpty())
        return text;
    return title;
}

juce::String DemoScript::localisedDescription(const juce::String& language) const
{
    if (const auto* block = findI18nBlock(language); block != nullptr && block->description.isNotEmpty())
        return block->description;
    if (const auto text = textForKey(descriptionKey); text.isNotEmpty())
        return text;
    return description;
}
