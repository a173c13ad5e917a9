#include "common/LocaleNumbers.h"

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
} // namespace LocaleNumbers
