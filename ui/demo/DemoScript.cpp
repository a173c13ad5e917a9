/*
 * Finds steps and resolves the texts of a script. The three localised getters share one order of
 * preference, held in chooseText: the script's own language block, then the localisation tables,
 * then the plain field. The language argument picks only the block; textForKey does not receive
 * it, so the table text does not depend on it.
 */
#include "ui/demo/DemoScript.h"

#include "common/LocaleManager.h"

int DemoScript::findStepIndex(const juce::String& stepId) const
{
    // With duplicate identifiers the first step wins, so later ones cannot be reached by name.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].stepId == stepId)
            return (int) i;
    return -1;
}

// The pointer leads into the i18n map and is valid only while that entry exists.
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
    const auto text = LocaleManager::getInstance().findString(key).value_or(juce::String());
    if (text.isEmpty() || text == key)
        return {};
    return text;
}

namespace
{
/** The block's text when not empty, else the table text of the key, else the plain text. */
juce::String chooseText(const juce::String& blockText, const juce::String& key, const juce::String& plain)
{
    if (blockText.isNotEmpty())
        return blockText;
    if (const auto text = DemoScript::textForKey(key); text.isNotEmpty())
        return text;
    return plain;
}
} // namespace

juce::String DemoScript::localisedStepLabel(const DemoStep& step, const juce::String& language) const
{
    juce::String blockText;
    // A "de" block without this step's label leads on to labelKey and label; the "en" block is not
    // tried, because the fallback works on whole blocks.
    if (const auto* block = findI18nBlock(language))
        if (const auto it = block->stepLabels.find(step.stepId); it != block->stepLabels.end())
            blockText = it->second;
    return chooseText(blockText, step.labelKey, step.label);
}

juce::String DemoScript::localisedTitle(const juce::String& language) const
{
    const auto* block = findI18nBlock(language);
    return chooseText(block != nullptr ? block->title : juce::String(), titleKey, title);
}

juce::String DemoScript::localisedDescription(const juce::String& language) const
{
    const auto* block = findI18nBlock(language);
    return chooseText(block != nullptr ? block->description : juce::String(), descriptionKey, description);
}
