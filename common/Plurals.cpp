#include "common/Plurals.h"

#include "common/LocaleManager.h"

namespace Plurals
{
Form formFor(const juce::String& languageCode, juce::int64 count)
{
    const auto code = languageCode.toLowerCase();
    const auto n = count < 0 ? -count : count;
    if (code == "jp")
        return Form::other;
    if (code == "ru")
    {
        const auto last = n % 10, lastTwo = n % 100;
        if (last == 1 && lastTwo != 11)
            return Form::one;
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            return Form::few;
        return Form::many;
    }
    // French and Brazilian Portuguese count 0 and 1 as one; English, German and Spanish only 1.
    if (code == "fr" || code == "pt")
        return n <= 1 ? Form::one : Form::other;
    return n == 1 ? Form::one : Form::other;
}

juce::String keyFor(const juce::String& base, Form form)
{
    switch (form)
    {
        case Form::one: return base + "_one";
        case Form::few: return base + "_few";
        case Form::many: return base + "_many";
        case Form::other: break;
    }
    return base + "_other";
}

juce::String format(const juce::String& base, juce::int64 count)
{
    auto& locale = LocaleManager::getInstance();
    const auto form = formFor(locale.getCurrentLanguage(), count);
    return locale.getString(keyFor(base, form)).replace("{count}", juce::String(count));
}

juce::String formatKey(const juce::String& key, juce::int64 count)
{
    auto& locale = LocaleManager::getInstance();
    if (locale.findString(keyFor(key, Form::other)).has_value())
        return format(key, count);
    return locale.getString(key).replace("{count}", juce::String(count));
}
} // namespace Plurals
