#include "common/LocaleNumbers.h"

#include "common/LocaleManager.h"

namespace LocaleNumbers
{
juce::juce_wchar decimalMark(const juce::String& languageCode)
{
    const auto code = languageCode.toLowerCase();
    return code == "ru" || code == "pt" || code == "de" || code == "es" || code == "fr" ? ',' : '.';
}

juce::String fixed(double value, int decimals, const juce::String& languageCode)
{
    const juce::String text(value, juce::jmax(1, decimals));
    const auto mark = decimalMark(languageCode);
    return mark == '.' ? text : text.replaceCharacter('.', mark);
}

juce::String shown(double value, int decimals)
{
    // As juce::String writes it (no decimals given: its shortest form), with the language's mark.
    const juce::String text(value, decimals);
    const auto mark = decimalMark(LocaleManager::getInstance().getCurrentLanguage());
    return mark == '.' ? text : text.replaceCharacter('.', mark);
}

juce::String withShownMark(const juce::String& text)
{
    const auto mark = decimalMark(LocaleManager::getInstance().getCurrentLanguage());
    if (mark == '.' || !text.containsChar('.'))
        return text;
    juce::String result;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool between =
            c == '.' && juce::CharacterFunctions::isDigit(previous) && juce::CharacterFunctions::isDigit(*p);
        result += between ? mark : c;
        previous = c;
    }
    return result;
}
} // namespace LocaleNumbers
