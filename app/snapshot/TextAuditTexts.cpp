#include "app/snapshot/TextAuditTexts.h"

#include "common/EmbeddedResource.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/LocaleStrings.h"
#include "common/Plurals.h"
#include "common/TooltipStrings.h"
#include "onboarding/SilentAudioDeviceType.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "app/snapshot/TextCheckSupport.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include "account/panel/AccountPanelComponent.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/AppConstants.h"
#include "common/DefaultPresetSlots.h"
#include "presets/browser/CustomPresetSaveDialog.h"

#include <cstring>
#include <iterator>
#include <map>

namespace Snapshot::Audit
{
namespace
{
bool isSpaceLike(juce::juce_wchar c)
{
    return c == 0x00A0 || c == 0x200A || c == 0x200B || c == 0x2009 || c == 0x202F || c == 0x00AD
           || juce::CharacterFunctions::isWhitespace(c);
}

bool isCJK(juce::juce_wchar c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

/** A Han character (a kanji), such as the counters that follow a number in Japanese. */
bool isHan(juce::juce_wchar c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

bool letterOfAWord(juce::juce_wchar c)
{
    return (juce::CharacterFunctions::isLetter(c) && !isCJK(c))
           || (c >= 0x00C0 && c <= 0x02AF && c != 0x00D7 && c != 0x00F7) || (c >= 0x0300 && c <= 0x052F);
}

/** The runs of letters of the text, as written; with `cjk`, the runs of a script written without
    spaces as words too. */
juce::StringArray lettersRunsOf(const juce::String& text, bool cjk)
{
    juce::StringArray found;
    juce::String word;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (letterOfAWord(c) || (cjk && isCJK(c)))
            word += c;
        else if (word.isNotEmpty())
        {
            found.add(word);
            word.clear();
        }
    }
    if (word.isNotEmpty())
        found.add(word);
    return found;
}

/** The text in lower case with every kind of space as one plain space, trimmed. */
juce::String compact(const juce::String& text)
{
    juce::String result;
    bool space = false;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isSpaceLike(c) || c == 0x2026)
            space = true;
        else
        {
            if (space && result.isNotEmpty())
                result += ' ';
            space = false;
            result += juce::CharacterFunctions::toLowerCase(c);
        }
    }
    return result;
}

/** The text without its placeholders ("{count}", "{caps:key}"). */
juce::String withoutPlaceholders(const juce::String& text)
{
    juce::String result;
    int depth = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '{')
            ++depth;
        else if (c == '}' && depth > 0)
            --depth;
        else if (depth == 0)
            result += c;
        if (c == '}' && depth == 0)
            result += ' ';
    }
    return result;
}

/** The English words JUCE's own components show (the device selector, the alert windows), which
    the program's English texts need not hold. */
const std::set<juce::String>& juceWords()
{
    static const std::set<juce::String> words = [] {
        std::set<juce::String> all{"active",  "audio",    "buffer", "channel",  "channels", "control", "device",
                                   "devices", "error",    "found",  "inputs",   "midi",     "none",    "opens",
                                   "outputs", "panel",    "plays",  "rate",     "reset",    "sample",  "samples",
                                   "scan",    "settings", "show",   "advanced", "size",     "test",    "type",
                                   "when",    "trying",   "open",   "no",       "hide"};
        all.insert({"input", "output", "tone"}); // not a parameter: English words that JUCE shows
        return all;
    }();
    return words;
}

struct Words
{
    std::set<juce::String> english;                     // the English word list
    std::map<juce::String, std::set<juce::String>> own; // each language's own words, once asked for
};

bool isLatinWord(const juce::String& word)
{
    return word.length() >= 2 && word.containsOnly("abcdefghijklmnopqrstuvwxyz");
}

Words& words()
{
    static Words all = [] {
        Words made;
        for (const auto& [key, text] : textsOf("en").entries)
            for (const auto& word : wordsOf(text))
                if (isLatinWord(word))
                    made.english.insert(word);
        made.english.insert(juceWords().begin(), juceWords().end());
        return made;
    }();
    return all;
}

/** The words of the language's own texts (an audit asks for one language: the others' tables are
    never read). */
const std::set<juce::String>& ownWordsOf(const juce::String& language)
{
    auto& all = words().own;
    if (const auto kept = all.find(language); kept != all.end())
        return kept->second;
    std::set<juce::String> own;
    const auto& english = textsOf("en");
    // A text written as the English one is may be a copy never translated: it lends its words only
    // when it is a single word (a cognate or a name the translator kept).
    for (const auto& [key, text] : textsOf(language).entries)
        if (const auto found = wordsOf(text); language == "en" || text != english.textOf(key) || found.size() == 1)
            own.insert(found.begin(), found.end());
    return all.emplace(language, std::move(own)).first->second;
}

/** A family of counted texts: the forms of one base, each with what stands before and after the
    count (folded, up to the next placeholder). */
struct Family
{
    struct Form
    {
        Plurals::Form form;
        juce::String after; // what follows the count, up to the next placeholder
    };
    std::vector<Form> forms;
};

const std::vector<Family>& familiesOf(const juce::String& language)
{
    static std::map<juce::String, std::vector<Family>> cache;
    auto& families = cache[language];
    if (!families.empty())
        return families;
    const auto& texts = textsOf(language);
    const std::pair<const char*, Plurals::Form> suffixes[] = {{"_one", Plurals::Form::one},
                                                              {"_few", Plurals::Form::few},
                                                              {"_many", Plurals::Form::many},
                                                              {"_other", Plurals::Form::other}};
    std::map<juce::String, Family> byBase;
    for (const auto& [key, text] : texts.entries)
        for (const auto& [suffix, form] : suffixes)
            if (key.endsWith(suffix) && text.contains("{count}"))
            {
                const auto base = key.dropLastCharacters((int) std::strlen(suffix));
                if (texts.textOf(base + "_one").isEmpty() || texts.textOf(base + "_other").isEmpty())
                    continue;
                auto after = text.substring(text.indexOf("{count}") + 7);
                if (after.containsChar('{'))
                    after = after.upToFirstOccurrenceOf("{", false, false);
                byBase[base].forms.push_back({form, compact(after)});
            }
    for (auto& [base, family] : byBase)
        families.push_back(std::move(family));
    if (families.empty())
        families.push_back({}); // looked up once, even when there is none
    return families;
}

/** True when `text` begins with `start` as a whole word (or, in a script without spaces, as it
    is). */
bool beginsWith(const juce::String& text, const juce::String& start)
{
    return text.startsWith(start)
           && (text.length() == start.length() || isCJK(start.getLastCharacter())
               || !juce::CharacterFunctions::isLetter(text[start.length()]));
}

/** True when `text` ends with `end` as a whole word (or, in a script without spaces, as it is). */
bool endsWith(const juce::String& text, const juce::String& end)
{
    return text.endsWith(end)
           && (text.length() == end.length() || isCJK(end[0])
               || !juce::CharacterFunctions::isLetter(text[text.length() - end.length() - 1]));
}

/** True when what follows a count in a run fits what a counted text puts after its count: the
    run may end inside the text (a line of it). */
bool fits(const Family::Form& form, const juce::String& after)
{
    return form.after.isNotEmpty()
           && (beginsWith(after, form.after) || (after.isNotEmpty() && beginsWith(form.after, after)));
}

/** True when the component or one of its parents passes the test. */
bool within(const juce::Component& component, const std::function<bool(const juce::Component&)>& test)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (test(*c))
            return true;
    return false;
}

/** The names of the months in the language, as its dates write them (the text data's
    "date_month_..." texts), lower case, without their full stops. */
const juce::StringArray& monthsOf(const juce::String& language)
{
    static std::map<juce::String, juce::StringArray> cache;
    auto& months = cache[language];
    if (months.isEmpty())
        for (const auto& [key, text] : textsOf(language).entries)
            if (key.startsWith("date_month"))
                months.addIfNotAlreadyThere(text.toLowerCase().trimCharactersAtEnd(".").trim());
    return months;
}

/** True when the count (compact: "8 minutes") stands in the fixed part of a text of the language,
    between its placeholders. */
bool writtenInto(const Texts& texts, const juce::String& count)
{
    for (const auto& [key, text] : texts.entries)
    {
        if (!text.containsAnyOf("0123456789"))
            continue;
        for (const auto& part : juce::StringArray::fromTokens(text, "{}", ""))
            if (compact(part).contains(count))
                return true;
    }
    return false;
}

/** True when a text of the language writes the word (lower case) with a full stop after it: the
    translator's abbreviation ("сэмпл." for "сэмплов"). */
bool abbreviatedIn(const Texts& texts, const juce::String& word)
{
    for (const auto& [key, text] : texts.entries)
    {
        const auto lower = text.toLowerCase();
        for (int at = lower.indexOf(word + "."); at >= 0; at = lower.indexOf(at + 1, word + "."))
            if (at == 0 || !juce::CharacterFunctions::isLetter(lower[at - 1]))
                return true;
    }
    return false;
}

/** True when every text of the language that puts the word (lower case) right after one of its
    placeholders has, in English, no word after that placeholder: the number is not what the
    word counts ("{count} erneuern" for "Refresh {count}, no copies"). False when no text does. */
bool notCounted(const juce::String& language, const juce::String& word)
{
    bool found = false;
    for (const auto& [key, text] : textsOf(language).entries)
    {
        const auto lower = text.toLowerCase();
        for (int close = lower.indexOfChar('}'); close >= 0; close = lower.indexOfChar(close + 1, '}'))
        {
            int at = close + 1;
            while (at < lower.length() && isSpaceLike(lower[at]))
                ++at;
            const int end = at + word.length();
            if (lower.substring(at, end) != word
                || (end < lower.length() && juce::CharacterFunctions::isLetter(lower[end])))
                continue;
            const int open = text.substring(0, close).lastIndexOfChar('{');
            if (open < 0)
                continue;
            const auto placeholder = text.substring(open, close + 1);
            const auto english = textsOf("en").textOf(key);
            const int inEnglish = english.indexOf(placeholder);
            if (inEnglish < 0)
                return false;
            int next = inEnglish + placeholder.length();
            while (next < english.length() && isSpaceLike(english[next]))
                ++next;
            if (next < english.length() && juce::CharacterFunctions::isLetter(english[next]))
                return false;
            found = true;
        }
    }
    return found;
}

/** A letter of a script that writes words with spaces between them. */
bool isWordLetter(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetter(c) && !isCJK(c);
}
} // namespace

juce::String folded(const juce::String& text)
{
    juce::String result;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == 0x2011) // a no-break hyphen ("Built‑in", kept whole on its line) reads as a hyphen
            result += '-';
        else if (!isSpaceLike(c) && c != 0x2026)
            result += juce::CharacterFunctions::toLowerCase(c);
    }
    return result;
}

juce::String Texts::textOf(const juce::String& key) const
{
    for (const auto& [k, text] : entries)
        if (k == key)
            return text;
    return {};
}

const Texts& textsOf(const juce::String& language)
{
    static std::map<juce::String, Texts> cache;
    auto& texts = cache[language];
    if (!texts.entries.empty())
        return texts;
    std::map<juce::String, juce::String> byKey;
    for (const auto& name :
         {language + "_json", "ty_" + language + "ui_json", language + "tutorial_json", language + "protips_json"})
    {
        LocaleManager::Table table;
        if (LocaleManager::parseLocaleString(EmbeddedResource::text(name), table))
            for (const auto& [key, text] : table)
                byKey[key] = text;
    }
    // The user manual's page, without its markup.
    const auto manual = EmbeddedResource::text("Tessaly_UserManual_" + language + "_Embed_html");
    if (manual.isNotEmpty())
    {
        juce::String plain;
        bool inTag = false;
        for (auto p = manual.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c == '<')
                inTag = true;
            else if (c == '>')
            {
                inTag = false;
                plain += ' ';
            }
            else if (!inTag)
                plain += c;
        }
        byKey["manual:page"] = plain;
    }
    const int index = LocaleManager::languageCodes().indexOf(language);
    for (const auto* tables : {&LocaleStrings::allTables(), &TooltipStrings::allTables()})
        for (const auto& [name, table] : *tables)
            if (index >= 0 && table[index] != nullptr)
                byKey[juce::String("table:") + name] = juce::String::fromUTF8(table[index]);
    for (auto& [key, text] : byKey)
    {
        texts.foldedTexts.add(folded(text));
        texts.entries.emplace_back(key, std::move(text));
    }
    return texts;
}

std::vector<juce::String> wordsOf(const juce::String& text)
{
    std::vector<juce::String> found;
    for (const auto& word : lettersRunsOf(withoutPlaceholders(text), false))
        found.push_back(word.toLowerCase());
    return found;
}

juce::StringArray englishWordsIn(const juce::String& runText, const juce::String& language)
{
    if (language == "en")
        return {};
    auto text = runText.trimEnd();
    // A word cut by an ellipsis is only a piece of one.
    if (text.endsWith(juce::String::charToString((juce::juce_wchar) 0x2026)) || text.endsWith("..."))
    {
        text = text.trimCharactersAtEnd(juce::String::charToString((juce::juce_wchar) 0x2026) + ".");
        if (!text.isEmpty() && juce::CharacterFunctions::isLetter(text.getLastCharacter()))
            while (!text.isEmpty() && juce::CharacterFunctions::isLetter(text.getLastCharacter()))
                text = text.dropLastCharacters(1);
    }
    const auto& all = words();
    const auto& own = ownWordsOf(language);
    juce::StringArray found;
    for (const auto& word : wordsOf(text))
        if (isLatinWord(word) && all.english.count(word) > 0 && own.count(word) == 0 && !exemptWord("in English", word))
            found.addIfNotAlreadyThere(word);
    return found;
}

juce::StringArray countFaultsIn(const juce::String& runText, const juce::String& language)
{
    juce::StringArray faults;
    juce::Array<juce::juce_wchar> chars;
    for (auto p = runText.getCharPointer(); !p.isEmpty();)
        chars.add(p.getAndAdvance());
    const auto textOf = [&chars](int from, int to) {
        juce::String s;
        for (int i = std::max(0, from); i < std::min(to, chars.size()); ++i)
            s += chars[i];
        return s;
    };
    const auto lowerLetter = [](juce::juce_wchar c) {
        return isWordLetter(c) && juce::CharacterFunctions::toLowerCase(c) == c;
    };

    // A word with an optional plural ending: "preset(s)", "item(ns)", "Element(e)".
    for (int i = 1; i < chars.size(); ++i)
        if (chars[i] == '(' && isWordLetter(chars[i - 1]))
        {
            int end = i + 1;
            while (end < chars.size() && lowerLetter(chars[end]))
                ++end;
            if (end < chars.size() && chars[end] == ')' && end - i - 1 >= 1 && end - i - 1 <= 3)
            {
                int start = i - 1;
                while (start > 0 && isWordLetter(chars[start - 1]))
                    --start;
                faults.add(textOf(start, end + 1) + ": an optional plural ending");
            }
        }
    if (!faults.isEmpty())
        return faults;

    const auto& families = familiesOf(language);
    const auto& texts = textsOf(language);
    const bool oneForm = Plurals::formFor(language, 1) == Plurals::formFor(language, 2)
                         && Plurals::formFor(language, 2) == Plurals::formFor(language, 5);
    for (int i = 0; i < chars.size(); ++i)
    {
        if (!juce::CharacterFunctions::isDigit(chars[i]))
            continue;
        const int digitsStart = i;
        int digitsEnd = i;
        while (digitsEnd < chars.size() && juce::CharacterFunctions::isDigit(chars[digitsEnd]))
            ++digitsEnd;
        i = digitsEnd; // the search goes on after the number
        const auto previous = digitsStart > 0 ? chars[digitsStart - 1] : (juce::juce_wchar) ' ';
        if (!(isSpaceLike(previous) || isCJK(previous) || juce::String("([\"'").containsChar(previous)
              || previous == 0x00AB || previous == 0x201C || previous == 0x201E))
            continue; // part of a name or a figure: "MP3", "v2", "-3", "1/2"
        if (digitsEnd + 1 < chars.size() && juce::String(".,:/").containsChar(chars[digitsEnd])
            && juce::CharacterFunctions::isDigit(chars[digitsEnd + 1]))
            continue; // a decimal, a time, a fraction
        if (digitsEnd < chars.size() && isWordLetter(chars[digitsEnd]))
            continue; // a letter joined to the number: a model or a unit's symbol ("HD 560S", "4k")
        int wordStart = digitsEnd;
        while (wordStart < chars.size() && isSpaceLike(chars[wordStart]))
            ++wordStart;
        int wordEnd = wordStart;
        while (wordEnd < chars.size() && juce::CharacterFunctions::isLetter(chars[wordEnd]))
            ++wordEnd;
        if (wordEnd == wordStart)
            continue; // no word follows: a number on its own
        if (wordEnd - wordStart == 1 || exemptWord("count", textOf(wordStart, wordEnd).toLowerCase())
            || monthsOf(language).contains(textOf(wordStart, wordEnd).toLowerCase()))
            continue; // a single letter is a model's letter or a symbol ("HD 800 S"); a unit; a date
        int next = wordEnd;
        while (next < chars.size() && (isSpaceLike(chars[next]) || chars[next] == '.' || chars[next] == ':'))
            ++next;
        if (next < chars.size() && juce::CharacterFunctions::isDigit(chars[next]))
            continue; // "1 of 4", "12 March 2024", "Lck:0": a place, a date or a label, not a count
        const auto value = textOf(digitsStart, digitsEnd).getLargeIntValue();
        const auto after = compact(textOf(digitsEnd, chars.size()));
        const auto shown = textOf(digitsStart, wordEnd);
        const auto wanted = Plurals::formFor(language, value);
        bool matched = false, right = false;
        for (const auto& family : families)
        {
            bool inFamily = false, rightForm = false;
            for (const auto& form : family.forms)
                if (fits(form, after))
                {
                    inFamily = true;
                    rightForm = rightForm || form.form == wanted;
                }
            matched = matched || inFamily;
            right = right || rightForm;
        }
        if (matched)
        {
            if (!right)
                faults.add(shown + ": not the plural form the language gives " + juce::String(value));
            continue;
        }
        // A number written into the text itself ("about 8 minutes") is the translator's own; so is
        // any count in a language with one form for every number.
        if (oneForm || writtenInto(texts, compact(shown)))
            continue;
        // An abbreviation ("512 сэмпл.") reads alike for every number; so does a word the text
        // puts after its number that is not what it counts ("{count} erneuern", a verb, where the
        // English text has "Refresh {count}").
        const auto word = textOf(wordStart, wordEnd).toLowerCase();
        // A full stop that ends the sentence is followed by a capital or by nothing.
        const bool abbreviated = wordEnd + 2 < chars.size() && chars[wordEnd] == '.' && isSpaceLike(chars[wordEnd + 1])
                                 && !juce::CharacterFunctions::isUpperCase(chars[wordEnd + 2]);
        if ((abbreviated && abbreviatedIn(texts, word)) || notCounted(language, word))
            continue;
        faults.add(shown + ": a count that does not go through the plural rule");
    }
    return faults;
}

namespace
{
/** The characters a line of a text cannot begin with when it holds nothing else: what closes or
    follows a word, in the Latin scripts and in those written without spaces. */
bool closesAWord(juce::juce_wchar c)
{
    return juce::String(juce::CharPointer_UTF8(":;,.!?\xe2\x80\xa6\xc2\xbb\xe2\x80\xba)]}\xe2\x80\x9d\xe2\x80\x99"
                                               "\xe3\x80\x82\xe3\x80\x81\xef\xbc\x9a\xef\xbc\x9b\xef\xbc\x81\xef\xbc"
                                               "\x9f\xef\xbc\x89\xe3\x80\x8d\xe3\x80\x8f\xe3\x80\x91\xe3\x80\x89\xe3"
                                               "\x80\x8b"))
        .containsChar(c);
}

bool isLatinLetter(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

juce::Array<juce::juce_wchar> charactersOf(const juce::String& text)
{
    juce::Array<juce::juce_wchar> chars;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        chars.add(p.getAndAdvance());
    return chars;
}

juce::String between(const juce::Array<juce::juce_wchar>& chars, int from, int to)
{
    juce::String s;
    for (int i = std::max(0, from); i < std::min(to, chars.size()); ++i)
        s += chars[i];
    return s;
}
} // namespace

bool onlyPunctuation(const juce::String& text)
{
    bool any = false;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isSpaceLike(c))
            continue;
        if (!closesAWord(c))
            return false;
        any = true;
    }
    return any;
}

bool singleLatinWord(const juce::String& text)
{
    const auto word = text.trim();
    int letters = 0;
    for (auto p = word.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isLatinLetter(c))
            ++letters;
        else if (!juce::CharacterFunctions::isDigit(c) && !closesAWord(c))
            return false;
    }
    return letters >= 2;
}

bool holdsCJK(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (isCJK(p.getAndAdvance()))
            return true;
    return false;
}

juce::StringArray decimalMarkFaultsIn(const juce::String& runText, const juce::String& language)
{
    juce::StringArray faults;
    const auto mark = LocaleNumbers::decimalMark(language);
    const juce::juce_wchar other = mark == ',' ? '.' : ',';
    // Where the language groups thousands with a point, "1.000" is a thousand.
    const bool pointGroups = language == "de" || language == "es" || language == "pt";
    const auto chars = charactersOf(runText);
    const auto digit = [&chars](int i) {
        return i >= 0 && i < chars.size() && juce::CharacterFunctions::isDigit(chars[i]);
    };
    for (int i = 0; i < chars.size(); ++i)
    {
        if (!digit(i) || digit(i - 1))
            continue;
        int end = i;
        while (digit(end))
            ++end;
        if (end >= chars.size() || chars[end] != other || !digit(end + 1))
        {
            i = end;
            continue;
        }
        int fraction = end + 1;
        while (digit(fraction))
            ++fraction;
        const int before = i - 1, wholeDigits = end - i, fractionDigits = fraction - end - 1;
        const auto figure = between(chars, i, fraction);
        i = fraction;
        // A name or a version ("v2.4", "MP3.1"), a longer dotted figure (a date, an address, a
        // version "1.2.3"), a figure inside a path.
        if (before >= 0
            && (juce::CharacterFunctions::isLetter(chars[before]) || chars[before] == other || chars[before] == mark
                || chars[before] == '/' || chars[before] == '_'))
            continue;
        if (fraction < chars.size() && (chars[fraction] == other || chars[fraction] == mark))
        {
            const bool dated = wholeDigits <= 2 && fractionDigits <= 2; // "12.03." in a German date
            if (digit(fraction + 1) || (other == '.' && dated))
                continue;
        }
        if (fraction < chars.size() && (isLatinLetter(chars[fraction]) || chars[fraction] == '_'))
            continue; // a name: "2.4b", "10.7_beta"
        if (fractionDigits == 3 && (other == ',' || pointGroups))
            continue; // thousands: "1,000" in English, "1.000" in German
        // A version: the word before it names one ("Version 2.4", "версия 2.4").
        int wordEnd = before;
        while (wordEnd >= 0 && isSpaceLike(chars[wordEnd]))
            --wordEnd;
        int wordStart = wordEnd;
        while (wordStart >= 0 && juce::CharacterFunctions::isLetter(chars[wordStart]))
            --wordStart;
        const auto word = between(chars, wordStart + 1, wordEnd + 1).toLowerCase();
        if (word == "v" || word.startsWith("vers")
            || word.startsWith(juce::CharPointer_UTF8("\xd0\xb2\xd0\xb5\xd1\x80\xd1\x81\xd0\xb8"))
            || word.endsWith(juce::CharPointer_UTF8("\xe3\x83\x90\xe3\x83\xbc\xe3\x82\xb8\xe3\x83\xa7\xe3\x83\xb3")))
            continue; // "v", "version", "versão", "версия", "バージョン"
        faults.add(figure + ": \"" + juce::String::charToString(other) + "\" where " + language + " writes \""
                   + juce::String::charToString(mark) + "\"");
    }
    return faults;
}

namespace
{
/** The Latin units a language may write in letters of its own, each with the own forms. */
struct OwnUnit
{
    const char* latin;
    const char* own; // UTF-8
};
constexpr OwnUnit ownUnits[] = {{"Hz", "\xd0\x93\xd1\x86"},          // Гц
                                {"kHz", "\xd0\xba\xd0\x93\xd1\x86"}, // кГц
                                {"dB", "\xd0\xb4\xd0\x91"},          // дБ
                                {"ms", "\xd0\xbc\xd1\x81"}};         // мс

/** True when a text of the language writes the word (as it is) with no letter on either side. */
bool writesWord(const Texts& texts, const juce::String& word)
{
    for (const auto& [key, text] : texts.entries)
        for (int at = text.indexOf(word); at >= 0; at = text.indexOf(at + 1, word))
        {
            const int end = at + word.length();
            if ((at == 0 || !juce::CharacterFunctions::isLetter(text[at - 1]))
                && (end >= text.length() || !juce::CharacterFunctions::isLetter(text[end])))
                return true;
        }
    return false;
}

/** The opening and closing quotation marks the language's texts use most, of its own („…“,
    «…», or the typographic “…” where the English texts write straight ones); empty when it
    quotes as English does. */
std::pair<juce::juce_wchar, juce::juce_wchar> ownQuotesOf(const juce::String& language)
{
    static std::map<juce::String, std::pair<juce::juce_wchar, juce::juce_wchar>> cache;
    if (const auto found = cache.find(language); found != cache.end())
        return found->second;
    const auto count = [](const juce::String& code, juce::juce_wchar mark) {
        int n = 0;
        for (const auto& [key, text] : textsOf(code).entries)
            for (auto p = text.getCharPointer(); !p.isEmpty();)
                n += p.getAndAdvance() == mark ? 1 : 0;
        return n;
    };
    const int low = count(language, 0x201E), guillemets = count(language, 0x00AB), straight = count(language, '"'),
              curly = count(language, 0x201C), english = straight + curly;
    std::pair<juce::juce_wchar, juce::juce_wchar> own{0, 0};
    if (low > english / 2 && low >= guillemets)
        own = {0x201E, 0x201C};
    else if (guillemets > english / 2)
        own = {0x00AB, 0x00BB};
    else if (language != "en" && curly > 2 * straight && count("en", '"') > 2 * count("en", 0x201C))
        own = {0x201C, 0x201D};
    return cache[language] = own;
}
} // namespace

/** Which of the units each language's texts write in its own letters, in the order of ownUnits:
    the texts are the same for the whole process, and every run of text of every view asks. */
const std::vector<bool>& unitsWrittenBy(const juce::String& language)
{
    static std::map<juce::String, std::vector<bool>> cache;
    const auto [entry, made] = cache.try_emplace(language);
    if (made)
        for (const auto& unit : ownUnits)
            entry->second.push_back(writesWord(textsOf(language), juce::String(juce::CharPointer_UTF8(unit.own))));
    return entry->second;
}

juce::StringArray latinUnitsIn(const juce::String& runText, const juce::String& language)
{
    juce::StringArray faults;
    const auto& written = unitsWrittenBy(language);
    const auto chars = charactersOf(runText);
    for (size_t u = 0; u < std::size(ownUnits); ++u)
    {
        const auto& unit = ownUnits[u];
        const juce::String latin(unit.latin), own(juce::CharPointer_UTF8(unit.own));
        if (!written[u])
            continue;
        for (int at = runText.indexOf(latin); at >= 0; at = runText.indexOf(at + 1, latin))
        {
            const int end = at + latin.length();
            if ((end < chars.size() && juce::CharacterFunctions::isLetter(chars[end]))
                || (at > 0 && juce::CharacterFunctions::isLetter(chars[at - 1])))
                continue; // part of a word ("kHz" seen from its "Hz", "dBFS")
            int before = at - 1;
            while (before >= 0 && isSpaceLike(chars[before]))
                --before;
            if (before >= 0 && juce::CharacterFunctions::isDigit(chars[before]))
                faults.addIfNotAlreadyThere(latin + ": the language writes " + own);
        }
    }
    return faults;
}

juce::String ownChannelLetterFor(const juce::String& runText, const juce::String& language)
{
    const auto letter = runText.trim();
    if (letter != "L" && letter != "R")
        return {};
    const auto& english = textsOf("en");
    for (const auto& [key, text] : textsOf(language).entries)
        if (english.textOf(key) == letter && text.trim() != letter && text.trim().length() == 1)
            return text.trim();
    return {};
}

juce::StringArray englishQuotesIn(const juce::String& runText, const juce::String& language)
{
    juce::StringArray faults;
    const auto own = ownQuotesOf(language);
    if (own.first == 0)
        return faults;
    const auto chars = charactersOf(runText);
    for (const juce::juce_wchar open : {(juce::juce_wchar) '"', (juce::juce_wchar) 0x201C})
    {
        const juce::juce_wchar close = open == '"' ? '"' : 0x201D;
        if (open == own.first || open == own.second)
            continue; // the language's own marks (“…”, the closing one of „…“)
        for (int i = 0; i < chars.size(); ++i)
        {
            if (chars[i] != open || i + 1 >= chars.size() || isSpaceLike(chars[i + 1]))
                continue;
            int end = i + 1;
            while (end < chars.size() && chars[end] != close)
                ++end;
            if (end >= chars.size() || end == i + 1)
                break;
            faults.add(between(chars, i, end + 1) + ": the language quotes with "
                       + juce::String::charToString(own.first) + juce::String::charToString(own.second));
            i = end;
        }
    }
    return faults;
}

namespace
{
bool isKana(juce::juce_wchar c)
{
    return (c >= 0x3041 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9D);
}

bool isKatakana(juce::juce_wchar c)
{
    return (c >= 0x30A1 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9D);
}
} // namespace

bool kanaAloneAfter(const juce::String& line, const juce::String& lineBefore)
{
    int kana = 0;
    bool katakana = true;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isSpaceLike(c) || closesAWord(c))
            continue;
        if (!isKana(c))
            return false;
        ++kana;
        katakana = katakana && isKatakana(c);
    }
    // A word's tail: an ending or a particle a break left behind ("す", "ます", "ません"), or the
    // end of a katakana word the line before begins ("ント" of "アシスタント"; three katakana may
    // well be a word of their own: "バッファー / サイズ").
    constexpr int longestTail = 3;
    if (kana == 0 || kana > longestTail)
        return false;
    const auto before = lineBefore.trimEnd();
    return !katakana || kana == 1 || (kana == 2 && before.isNotEmpty() && isKatakana(before.getLastCharacter()));
}

std::vector<TableFault> tableFaultsOf(const juce::String& language)
{
    std::vector<TableFault> faults;
    for (const auto& [key, text] : textsOf(language).entries)
    {
        if (key == "manual:page")
            continue; // the manual's page is read as the manual view shows it
        const auto plain = withoutPlaceholders(text);
        juce::StringArray keys;
        for (const auto& found : internalKeysIn(plain))
            if (!exemptWord("internal key", found.toLowerCase()))
                keys.add(found);
        if (!keys.isEmpty() && exemptionFor("internal key", plain, plain, nullptr) == nullptr)
            faults.push_back({key, "internal key", text + "  [" + keys.joinIntoString(" ") + "]"});
        if (const auto marks = decimalMarkFaultsIn(plain, language);
            !marks.isEmpty() && exemptionFor("decimal mark", plain, plain, nullptr) == nullptr)
            faults.push_back({key, "decimal mark", text + "  [" + marks.joinIntoString("; ") + "]"});
        if (const auto quotes = englishQuotesIn(text, language); !quotes.isEmpty())
            faults.push_back({key, "English quotes", text + "  [" + quotes.joinIntoString("; ") + "]"});
        if (const auto other = secondFormOfAddressIn(plain, language); !other.isEmpty())
            faults.push_back({key, "second form of address", text + "  [" + other.joinIntoString(" ") + "]"});
    }
    return faults;
}

juce::StringArray internalKeysIn(const juce::String& runText)
{
    juce::StringArray keys;
    for (const auto& chunk : juce::StringArray::fromTokens(runText, " \t\n", ""))
    {
        // An address or a file's name keeps its underscores.
        const auto bare = chunk.trimCharactersAtEnd(".,;:!?)\"'").trimCharactersAtStart("(\"'");
        const auto extension = bare.fromLastOccurrenceOf(".", false, false);
        if (bare.containsAnyOf("@/\\")
            || (bare.containsChar('.') && extension.length() >= 2 && extension.length() <= 4
                && extension.containsOnly("abcdefghijklmnopqrstuvwxyz0123456789")))
            continue;
        const auto chars = charactersOf(bare);
        for (int i = 0; i < chars.size(); ++i)
        {
            const auto keyChar = [&chars](int at) {
                return at >= 0 && at < chars.size()
                       && (isLatinLetter(chars[at]) || juce::CharacterFunctions::isDigit(chars[at])
                           || chars[at] == '_');
            };
            if (!keyChar(i) || keyChar(i - 1))
                continue;
            int end = i;
            while (keyChar(end))
                ++end;
            const auto token = between(chars, i, end);
            // A name joined to a date or a number by a hyphen ("Test_2026-02-02", a saved test's
            // name) is the listener's, not a key.
            const bool dated = (i > 0 && chars[i - 1] == '-') || (end < chars.size() && chars[end] == '-');
            i = end;
            if (dated)
                continue;
            const auto parts = juce::StringArray::fromTokens(token, "_", "");
            if (parts.size() >= 2 && !token.startsWithChar('_') && !token.endsWithChar('_') && !token.contains("__")
                && token.containsAnyOf("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
                keys.addIfNotAlreadyThere(token);
        }
    }
    return keys;
}

namespace
{
/** Matches the run, from `at`, against the text's parts from `part` on: literal parts as they
    are, placeholders as any text; the run may end inside the last literal part it reaches. */
bool matchParts(const juce::StringArray& parts, int part, const juce::String& run, int at, juce::StringArray& values)
{
    if (at == run.length())
        return part == parts.size() || !parts[part].startsWithChar('{');
    if (part == parts.size())
        return false;
    const auto& token = parts[part];
    if (!token.startsWithChar('{'))
    {
        const auto rest = run.substring(at);
        if (rest.startsWith(token))
            return matchParts(parts, part + 1, run, at + token.length(), values);
        return token.startsWith(rest); // the line ends inside this part
    }
    // A placeholder takes as little as lets the rest match (at least one character).
    for (int end = at + 1; end <= run.length(); ++end)
    {
        values.add(run.substring(at, end));
        if (matchParts(parts, part + 1, run, end, values))
            return true;
        values.remove(values.size() - 1);
    }
    return false;
}

/** The text split into literal parts and placeholders ("{name}"), folded. */
juce::StringArray partsOf(const juce::String& text)
{
    juce::StringArray parts;
    juce::String literal;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c != '{')
        {
            literal += c;
            continue;
        }
        parts.add(folded(literal));
        literal = "{";
        while (!p.isEmpty() && *p != '}')
            literal += p.getAndAdvance();
        if (!p.isEmpty())
            ++p;
        parts.add(literal + "}");
        literal.clear();
    }
    parts.add(folded(literal));
    parts.removeEmptyStrings();
    return parts;
}

/** The text without the characters that fold to the given stretch of its folded form. */
juce::String withoutFolded(const juce::String& text, const juce::String& stretch)
{
    const auto foldedText = folded(text);
    const int at = foldedText.indexOf(stretch);
    if (at < 0 || stretch.isEmpty())
        return text;
    juce::String result;
    int position = 0; // in the folded text
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool counts = folded(juce::String::charToString(c)).isNotEmpty();
        const bool inside = counts && position >= at && position < at + stretch.length();
        position += counts ? 1 : 0;
        result += inside ? juce::String(" ") : juce::String::charToString(c);
    }
    return result;
}
} // namespace

namespace
{
/** The placeholders that stand for a name someone gave (a test, a preset, a song, a device): what
    stands in them is the name as it was given. */
const juce::StringArray& namePlaceholders()
{
    static const juce::StringArray all{"{name}", "{preset_name}", "{title}", "{song}", "{playlist}", "{device}"};
    return all;
}

struct PlaceholderMatch
{
    juce::String placeholder, value;
    bool worded; // the run holds words of the text's own beside what it leaves to the placeholders
};

int lettersIn(const juce::String& text)
{
    int letters = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        letters += juce::CharacterFunctions::isLetter(p.getAndAdvance()) ? 1 : 0;
    return letters;
}

/** The language's texts that hold placeholders, each split into its parts (partsOf), split once
    for the process: every run of every view is matched against all of them. */
const std::vector<juce::StringArray>& placeholderTextsOf(const juce::String& language)
{
    static std::map<juce::String, std::vector<juce::StringArray>> cache;
    if (const auto found = cache.find(language); found != cache.end())
        return found->second;
    std::vector<juce::StringArray> texts;
    for (const auto& [key, text] : textsOf(language).entries)
        if (text.containsChar('{'))
            if (auto parts = partsOf(text); parts.size() >= 2)
                texts.push_back(std::move(parts));
    return cache.emplace(language, std::move(texts)).first->second;
}

/** What the run leaves to each placeholder of the texts of the language that it may be: the
    placeholder ("{name}") and its value (folded), for every way it matches. */
std::vector<PlaceholderMatch> matchPlaceholders(const juce::String& runText, const juce::String& language)
{
    std::vector<PlaceholderMatch> all;
    const auto run = folded(runText);
    if (run.isEmpty())
        return all;
    const auto first = run[0];
    for (const auto& parts : placeholderTextsOf(language))
    {
        // A line of the text may begin anywhere: at a placeholder, or inside a literal part.
        for (int part = 0; part < parts.size(); ++part)
        {
            juce::StringArray values;
            bool matched = false;
            if (parts[part].startsWithChar('{'))
                matched = matchParts(parts, part, run, 0, values);
            else
            {
                const int length = parts[part].length();
                auto from = parts[part].getCharPointer();
                for (int at = 0; at < length && !matched; ++at, ++from)
                    matched = *from == first && run.startsWith(juce::String(from))
                              && matchParts(parts, part + 1, run, length - at, values);
            }
            if (!matched)
                continue;
            // The values stand in the placeholders in their order, from the part the run began at.
            int ownLetters = lettersIn(run);
            for (const auto& value : values)
                ownLetters -= lettersIn(value);
            const bool worded = ownLetters >= 3;
            int value = 0;
            for (int k = part; k < parts.size() && value < values.size(); ++k)
                if (parts[k].startsWithChar('{'))
                    all.push_back({parts[k], values[value++], worded});
        }
    }
    return all;
}

/** matchPlaceholders, kept for each run and language: a view's checks ask it of one run several
    times, and many views show the same runs. */
const std::vector<PlaceholderMatch>& placeholderMatchesIn(const juce::String& runText, const juce::String& language)
{
    static std::map<std::pair<juce::String, juce::String>, std::vector<PlaceholderMatch>> cache;
    auto key = std::make_pair(language, runText);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    auto matches = matchPlaceholders(runText, language);
    return cache.emplace(std::move(key), std::move(matches)).first->second;
}
} // namespace

juce::StringArray placeholderValuesIn(const juce::String& runText, const juce::String& language)
{
    juce::StringArray all;
    for (const auto& match : placeholderMatchesIn(runText, language))
        all.addIfNotAlreadyThere(match.value);
    return all;
}

juce::String withoutExemptValues(const juce::String& runText, const juce::String& language, const juce::String& kind)
{
    auto text = runText;
    // A name someone gave (a test's, a preset's, a song's), in a text's placeholder for a name,
    // with words of the text's own beside it in the run, is the name as it was given: no English
    // and no key.
    const bool namesPass = kind == "in English" || kind == "internal key";
    for (const auto& match : placeholderMatchesIn(runText, language))
        if (exemptionFor(kind, match.value, match.value, nullptr) != nullptr
            || (namesPass && match.worded && namePlaceholders().contains(match.placeholder)))
            text = withoutFolded(text, match.value);
    // A text made of parts ("Commute · Right Ear Test · 03 Apr", "P1: Home Test | P2: Gentle highs",
    // "RÉSULTATS : Demo Hearing Test", "P1：My Ears P2：Average 40-49", "Resave [EQ] + [Warm Room]?",
    // "IO: Built-in Audio -> Built-in Audio"): a part that is an exempt whole text, or that begins or
    // ends with one at a word's edge, has it left out; what else it holds is judged as it is.
    // Each split is judged as well as the parts before it: a name may hold a separator itself
    // ("EQ: the basics").
    juce::StringArray parts, judged;
    parts.add(runText);
    judged.add(runText);
    for (const auto* separator : {"|", "\xc2\xb7", "\xe2\x80\x94", " - ", ":", "\xef\xbc\x9a", "->", "[", "]"})
    {
        const auto between = juce::String(juce::CharPointer_UTF8(separator));
        juce::StringArray split;
        for (auto part : parts)
        {
            for (int at = part.indexOf(between); at >= 0; at = part.indexOf(between))
            {
                split.add(part.substring(0, at));
                part = part.substring(at + between.length());
            }
            split.add(part);
        }
        parts = split;
        judged.addArray(split);
    }
    const auto run = folded(runText);
    for (const auto& part : judged)
    {
        const auto whole = compact(part);
        if (folded(part).isNotEmpty() && folded(part) != run && exemptionFor(kind, part, part, nullptr) != nullptr)
            text = withoutFolded(text, folded(part));
        for (const auto& exemption : exemptions())
            if (exemption.by == Exemption::By::wholeText && exemption.kinds.contains(kind) && !exemption.textTest)
                for (const auto& item : exemption.items)
                    if (const auto name = compact(item); name.isNotEmpty() && whole.length() > name.length()
                                                         && (endsWith(whole, name) || beginsWith(whole, name)))
                        text = withoutFolded(text, folded(item));
    }
    return text;
}

juce::StringArray keysHolding(const juce::String& runText, const juce::String& language)
{
    juce::StringArray keys;
    const auto wanted = folded(runText);
    if (wanted.isEmpty())
        return keys;
    const auto& texts = textsOf(language);
    for (int i = 0; i < texts.foldedTexts.size(); ++i)
        if (texts.foldedTexts[i].contains(wanted))
            keys.add(texts.entries[(size_t) i].first);
    return keys;
}

namespace
{
/** The units the texts write after a number, lower case: Latin, and Russian in its own letters. */
juce::StringArray units()
{
    juce::StringArray all{"db", "dbfs", "dbhl", "hl", "spl", "hz", "khz", "ms", "min", "smp", "ch"};
    for (const auto* russian : {"\xd0\xb4\xd0\xb1",          // дБ
                                "\xd0\xb3\xd1\x86",          // Гц
                                "\xd0\xba\xd0\xb3\xd1\x86",  // кГц
                                "\xd0\xbc\xd1\x81",          // мс
                                "\xd0\xbc\xd0\xb8\xd0\xbd"}) // мин
        all.add(juce::String(juce::CharPointer_UTF8(russian)));
    return all;
}

Exemption words(juce::StringArray kinds, juce::StringArray items, const char* reason)
{
    return {std::move(kinds), Exemption::By::word, std::move(items), {}, {}, reason};
}

Exemption wholeTexts(juce::StringArray kinds, juce::StringArray items, const char* reason)
{
    return {std::move(kinds), Exemption::By::wholeText, std::move(items), {}, {}, reason};
}

Exemption textsLike(juce::StringArray kinds, const char* what, std::function<bool(const juce::String&)> test,
                    const char* reason)
{
    return {std::move(kinds), Exemption::By::wholeText, {what}, {}, std::move(test), reason};
}

Exemption shownBy(juce::StringArray kinds, const char* what, std::function<bool(const juce::Component&)> test,
                  const char* reason)
{
    return {std::move(kinds), Exemption::By::component, {what}, std::move(test), {}, reason};
}

/** True when the text is the name of an audio device that a device selector on screen lists (in
    the case its look draws it in: a list's items in capitals). */
bool isAnAudioDeviceName(const juce::String& text)
{
    // Folded: a face that lends another its Latin letters may draw a space no reader sees.
    const auto wanted = folded(text);
    if (wanted.isEmpty())
        return false;
    std::function<bool(juce::Component&)> lists = [&](juce::Component& c) {
        if (auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*>(&c))
            for (auto* type : selector->deviceManager.getAvailableDeviceTypes())
                for (const bool input : {false, true})
                    for (const auto& name : type->getDeviceNames(input))
                        if (folded(name) == wanted)
                            return true;
        for (auto* child : c.getChildren())
            if (lists(*child))
                return true;
        return false;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && lists(*window))
            return true;
    return false;
}

bool inside(const juce::Component& component, const std::function<bool(const juce::Component&)>& test)
{
    return within(component, test);
}
} // namespace

const std::vector<Exemption>& exemptions()
{
    static const std::vector<Exemption> table = [] {
        const juce::StringArray english{"in English"}, englishAndCounts{"in English", "count"};
        const juce::StringArray cutAtAnEdge{"over its box", "outside its parent", "outside the picture"};
        std::vector<Exemption> made{
            words(english, {"tessaly", "corvane", "onyr", "quoz"},
                  "the product's and its maker's names, the same in every language"),
            words(english, {"pulseaudio", "alsa", "pipewire", "jack", "vst", "eq", "dsp", "id", "ok"},
                  "names of sound systems and standard technical abbreviations, written alike in every language"),
            words(english, {"rms", "mom"},
                  "the loudness meter's abbreviations (root mean square, momentary loudness), written alike in the "
                  "languages that do not spell them in their own letters"),
            words(englishAndCounts, units(),
                  "units and their abbreviations, written alike in every language (Russian in its own letters) and "
                  "never inflected by a count"),
            words({"internal key"}, {"vezi_rozoza"},
                  "the name the program gives the personal preset it makes from a hearing test, written so in "
                  "every language"),
            words({"internal key"}, {"onyr_dsp"},
                  "the name of the processing engine built for Corvane hardware, which the engine settings name "
                  "so in every language"),
            textsLike(
                {"decimal mark"}, "the assistant's model names",
                [](const juce::String& text) {
                    for (int i = 0; i < AIModelConfig::modelCount; ++i)
                        if (folded(text).startsWith(folded(AIModelConfig::getModel(i).displayName)))
                            return true;
                    return false;
                },
                "the names of the assistant's models carry their maker's version numbers, written alike in every "
                "language"),
            words(english, {"copyright", "jaakko", "pasanen"},
                  "the headphone database's copyright notice: its author's name and the notice's word, written so "
                  "in every language"),
            wholeTexts(englishAndCounts,
                       {AccountPanelComponent::vstTrademarkNotice, AccountPanelComponent::asioTrademarkNotice},
                       "the trademark owner's notices, shown in the owner's own words"),
            wholeTexts(english, {AppConstants::communityServerName}, "the name of the maker's community server"),
            wholeTexts(
                english,
                [] {
                    juce::StringArray names;
                    for (const auto* key : {"ai_agent_full_reshape", "ai_agent_fine_tune", "ai_agent_deep_2pass",
                                            "ai_agent_deep_2pass_legacy", "ai_agent_full_reshape_prev",
                                            "ai_agent_fine_tune_prev", "ai_agent_deep_2pass_prev"})
                        names.add(textsOf("en").textOf(key));
                    return names;
                }(),
                "the assistant's agent names other than the guided fitting, the same in every language"),
            wholeTexts(englishAndCounts, {"Studio headphones", "Clinic import", "Demo Hearing Test"},
                       "names a listener gave to the demonstration's saved tests (hearing/home/HomePreviews.cpp, "
                       "hearing/editor/TessalyEditorPreviews.cpp)"),
            wholeTexts(
                englishAndCounts, {"Warm Studio", "AI Generated Evening"},
                "names a listener gave to the demonstration's presets (migration/dialog/MigrationDialogPreview.cpp)"),
            wholeTexts(englishAndCounts,
                       {"Morning Light",
                        "Harbour Lines",
                        "Quiet Engines",
                        "Paper Moons",
                        "Slow River",
                        "Northern Glass",
                        "Static Bloom",
                        "Low Tide",
                        "Amber Hours",
                        "City of Bells",
                        "Long Way Home",
                        "Afterglow",
                        "Field Recordings",
                        "Jazz Standards",
                        "Corvane Ensemble",
                        "Mira Sol",
                        "The Low Hours",
                        "Aster & Vale",
                        "A Very Long Title That Does Not Fit Into The Row At All",
                        "Evening Drive",
                        "Focus Sessions"},
                       "titles, artists, albums and playlists of the demonstration's music library "
                       "(player/library/LibraryPreviews.cpp, player/panel/PlayerPanelPreviews.cpp)"),
            textsLike(
                englishAndCounts, "Track 1, Track 2, ...",
                [](const juce::String& text) {
                    const auto t = text.trim();
                    // The space may be too narrow to read in a face that draws it thin ("Track4").
                    const auto number = t.substring(5).trimStart();
                    return t.startsWith("Track") && number.isNotEmpty() && number.containsOnly("0123456789");
                },
                "the demonstration library's files, named by number (player/library/LibraryPreviews.cpp)"),
            wholeTexts(englishAndCounts,
                       {"Slow Tide", "Northern Room", "Glass Garden", "The Fernweh", "Low Light", "Quiet Engine",
                        "Glass Orchard", "Harbour Lines, an extended reprise for the long drive home", "Night Ferry",
                        "Copper Sky", "Northbound", "The Lanterns", "Aiko Hana", "Kestrel", "Summer Mix", "Late Night",
                        "Focus", "Road Trip 2", "Road Trip 10"},
                       "titles, artists and playlists of the demonstration's player home and phone player "
                       "(player/home/PlayerHomeCardPreviews.cpp, player/home/PlayerHomePagePreviews.cpp, "
                       "player/mobile/MobilePlayerPreviews.cpp)"),
            wholeTexts(englishAndCounts,
                       {"Studio Reference", "Podcast Voices", "Evening Listening", "Commute", "Left Ear Test",
                        "Right Ear Test", "Night Mode", "Loud and Safe", "Warm Room", "Studio Headphones",
                        "Morning Run"},
                       "names a listener gave to the demonstration's presets and profiles "
                       "(presets/browser/PresetPanelPreviews.cpp, presets/browser/PresetDialogPreviews.cpp, "
                       "ui/widgets/ControlPreviews.cpp)"),
            wholeTexts(englishAndCounts,
                       {"Warm lift", "Living room", "Presence", "Warm evening", "Warm commute", "Home Test",
                        "Gentle highs", "My Ears", "Average 40-49", "Living Room Mac", "Living room speakers",
                        "This computer", "Studio headphones, March", "Home test, March", "Quiet room", "Clinic test"},
                       "names of the demonstration's profiles, presets and devices, as a listener or the system named "
                       "them (app/snapshot/MobileSoundPreviews.cpp, app/snapshot/MobileChromePreviews.cpp, "
                       "mobile/MobileShellPreviews.cpp, mobile/devices/DevicesPreviews.cpp, "
                       "mobile/sync/SyncPanelPreviews.cpp, hearing/browser/ProfileBrowserPreview.cpp, "
                       "hearing/graph/FilterGraphPreview.cpp)"),
            wholeTexts(englishAndCounts,
                       {"Welcome to your personal sound", "EQ: the basics", "Version 2.4 is ready to install"},
                       "messages and tutorials the web service sends, in the words it sent them "
                       "(mobile/MobileShellPreviews.cpp, assistant/overlay/AssistantOverlayPreview.cpp, "
                       "app/snapshot/MobileChromePreviews.cpp)"),
            wholeTexts(
                {"in English", "count", "internal key"},
                [] {
                    juce::StringArray names;
                    for (const auto* name : PathConstants::DefaultPresetSlots::SLOT_BASE_NAMES)
                        names.add(name);
                    return names;
                }(),
                "the factory presets' names, as their files name them (common/DefaultPresetSlots.h)"),
            wholeTexts(englishAndCounts, {"Built-in Audio", "Built-in"},
                       "the stand-in output devices of the demonstration, as a system names its devices "
                       "(ui/widgets/PreviewOutputVolume.h)"),
            wholeTexts(englishAndCounts,
                       {SilentAudioDeviceType::deviceName, SimulatedAudioDeviceConfig{}.deviceName,
                        SimulatedAudioDeviceConfig{}.busyDeviceName, SimulatedAudioDeviceConfig{}.busyError,
                        SimulatedAudioDeviceConfig::soundServersDeviceName},
                       "the names and the error text the stand-in audio devices give, as a device driver gives its "
                       "own"),
            textsLike(
                englishAndCounts, "an audio device's own name",
                [](const juce::String& text) { return isAnAudioDeviceName(text); },
                "the names the system gives its audio devices (ALSA's descriptions of its devices and "
                "plug-ins), listed by the device selector on screen: the system's own, as it gives them"),
            textsLike(
                {"in English", "count", "internal key", "decimal mark"}, "a file's path",
                [](const juce::String& text) {
                    const auto t = text.trim();
                    const auto extension = t.fromLastOccurrenceOf(".", false, false);
                    // A path's first line, or one of the lines a path is broken onto after a "/".
                    return ((t.startsWithChar('/') || t.startsWith("~/")) && !t.containsChar(' '))
                           || (t.containsChar('/') && !t.containsChar(' ') && t.length() > 3)
                           || (t.containsChar('/') && t.containsChar('.') && extension.length() >= 2
                               && extension.length() <= 4
                               && extension.containsOnly("abcdefghijklmnopqrstuvwxyz0123456789"));
                },
                "a file's path, as the system names it"),
            textsLike(
                {"in English", "English quotes", "count", "internal key"}, "the command that mends a folder",
                [](const juce::String& text) {
                    // PathText::mendCommand: a shell command on a line of its own, its quotes the
                    // shell's: the owner given back, a permission, or the file moved aside (a
                    // no-break space that keeps its last two words on one line reads as a space).
                    const auto t = text.trim().replaceCharacter((juce::juce_wchar) 0x00A0, ' ');
                    const auto quotedPath = [](const juce::String& rest) {
                        return rest.endsWithChar('"') && !rest.dropLastCharacters(1).containsChar('"');
                    };
                    const auto folderMend = [&](const juce::String& command) {
                        for (const char* start : {"sudo chown -R \"$USER\" \"/", "chmod -R u+w \"/",
                                                  "sudo chown \"$USER\" \"/", "chmod u+rw \"/"})
                            if (command.startsWith(start))
                                return quotedPath(command.fromFirstOccurrenceOf(" \"/", false, false));
                        return false;
                    };
                    if (folderMend(t))
                        return true;
                    // The stimuli's installer by its full path ("--replace" after it), alone, after
                    // the folder's mend, or on the line a narrow box breaks it onto after that.
                    const auto installer = [](const juce::String& command) {
                        const auto path = command.trim().upToFirstOccurrenceOf(" --replace", false, false);
                        return path.startsWithChar('/') && path.endsWith("/tessaly-install-stimuli")
                               && !path.containsChar(' ')
                               && (command.trim() == path || command.trim() == path + " --replace");
                    };
                    if (installer(t) || (t.startsWith("&& ") && installer(t.substring(3)))
                        || (folderMend(t.upToFirstOccurrenceOf(" && ", false, false))
                            && installer(t.fromFirstOccurrenceOf(" && ", false, false))))
                        return true;
                    // A move aside, after the folder's own mend where the folder takes no writes.
                    auto move = t;
                    if (t.contains(" && "))
                    {
                        if (!folderMend(t.upToFirstOccurrenceOf(" && ", false, false)))
                            return false;
                        move = t.fromFirstOccurrenceOf(" && ", false, false);
                    }
                    if (!move.startsWith("mv -n \"/"))
                        return false;
                    const auto from =
                        move.fromFirstOccurrenceOf("\"", false, false).upToFirstOccurrenceOf("\"", false, false);
                    const auto to = move.fromFirstOccurrenceOf("\" \"", false, false).dropLastCharacters(1);
                    const auto number = to.fromLastOccurrenceOf(".moved-", false, false);
                    return move == "mv -n \"" + from + "\" \"" + to + "\""
                           && (to == from + ".moved"
                               || (to == from + ".moved-" + number && number.containsOnly("0123456789")));
                },
                "the shell command that gives a folder or a file back to the listener, makes it writable or "
                "readable again, or moves aside what stands in a file's place, which the listener types as it is "
                "in every language"),
            textsLike(
                english, "a stored file's dated name",
                [](const juce::String& text) {
                    // "Test_2026-02-02": a word, an underscore and a date, as a test file is named on
                    // disk (the card of a file that cannot be read shows the file's name).
                    const auto t = text.trim();
                    const auto date = t.fromFirstOccurrenceOf("_", false, false);
                    const auto word = t.upToFirstOccurrenceOf("_", false, false);
                    return word.isNotEmpty()
                           && word.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                           && date.length() == 10 && date[4] == '-' && date[7] == '-'
                           && date.removeCharacters("-").containsOnly("0123456789")
                           && date.removeCharacters("-").length() == 8;
                },
                "a stored file's name, as it was saved"),
            textsLike(
                englishAndCounts, "a list of stored-data migrations' identifiers",
                [](const juce::String& text) {
                    const auto ids = juce::StringArray::fromTokens(text, ", ", "");
                    return !ids.isEmpty() && std::all_of(ids.begin(), ids.end(), [](const juce::String& id) {
                        return id.isEmpty()
                               || (id.containsOnly("abcdefghijklmnopqrstuvwxyz0123456789-") && id.contains("-"));
                    });
                },
                "the identifiers of pending migrations, which the inbox's report to the maker names as they "
                "are"),
            shownBy(
                {"in English", "count", "internal key", "decimal mark"}, "a text box the listener types into",
                [](const juce::Component& component) {
                    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
                        if (const auto* editor = dynamic_cast<const juce::TextEditor*>(c))
                            return !editor->isReadOnly();
                    return false;
                },
                "what the listener typed stays as typed"),
            shownBy(
                cutAtAnEdge, "a text box or a marquee",
                [](const juce::Component& component) {
                    return inside(component, [](const juce::Component& c) {
                        const auto name = className(c);
                        return dynamic_cast<const juce::TextEditor*>(&c) != nullptr || name.contains("Scrolling")
                               || name.contains("Marquee");
                    });
                },
                "a text box or a marquee scrolls its own text"),
            shownBy(
                cutAtAnEdge, "a row of a list",
                [](const juce::Component& component) {
                    return inside(component, [](const juce::Component& c) {
                        return dynamic_cast<const juce::ListBox*>(&c) != nullptr;
                    });
                },
                "a list shows the rows that fit and scrolls the others into view"),
            shownBy(
                {"covered"}, "a text box's caret",
                [](const juce::Component& component) {
                    return dynamic_cast<const juce::CaretComponent*>(&component) != nullptr;
                },
                "the caret stands in the text on purpose"),
            shownBy(
                {"below the floor"}, "the painted page of the user manual",
                [](const juce::Component& component) {
                    return inside(component,
                                  [](const juce::Component& c) { return className(c).contains("ManualPagePreview"); });
                },
                "the page sets its headings and its paragraphs at sizes of its own and shrinks none; a line of "
                "it that some text of the language shares with a title is no shrunk title"),
        };
        // The types of the save dialog's type list: the list maps the chosen text back to the type it
        // saves, so its texts are the types' identifiers.
        juce::StringArray types;
        for (const auto& entry : CustomPresetSaveDialog::typeEntries())
            if (entry.text != nullptr)
                types.add(juce::String(entry.text).trimCharactersAtStart("- ").trimCharactersAtEnd("- "));
        made.push_back(wholeTexts({"in English", "count", "internal key"}, types,
                                  "the preset types' identifiers, which the save dialog's list hands on as they read"));
        return made;
    }();
    return table;
}

const Exemption* exemptionFor(const juce::String& kind, const juce::String& runText, const juce::String& wholeText,
                              const juce::Component* component)
{
    // A list's bullet is no part of the item it marks.
    // A list's bullet or number is no part of the item it marks ("• Warm Studio", "5. Northern Glass").
    const auto bare = [](const juce::String& text) {
        auto t = text.trimCharactersAtStart(juce::String(juce::CharPointer_UTF8("\xe2\x80\xa2\xc2\xb7-*")) + " ");
        if (const auto number = t.upToFirstOccurrenceOf(". ", false, false);
            number.isNotEmpty() && number.containsOnly("0123456789") && t.contains(". "))
            t = t.fromFirstOccurrenceOf(". ", false, false);
        return t;
    };
    const auto run = folded(bare(runText)), whole = folded(bare(wholeText));
    // The line of the whole text the run was wrapped from (a path or a command broken to the
    // width of its box is judged as the line it is).
    juce::String lineOfRun;
    if (const auto piece = runText.trim(); piece.isNotEmpty())
        for (const auto& line : juce::StringArray::fromLines(wholeText))
            if (line.contains(piece))
            {
                lineOfRun = line;
                break;
            }
    for (const auto& exemption : exemptions())
    {
        if (!exemption.kinds.contains(kind))
            continue;
        if (exemption.by == Exemption::By::component)
        {
            if (component != nullptr && exemption.componentTest && exemption.componentTest(*component))
                return &exemption;
            continue;
        }
        if (exemption.by != Exemption::By::wholeText)
            continue;
        if (exemption.textTest)
        {
            if ((runText.isNotEmpty() && exemption.textTest(bare(runText)))
                || (wholeText.isNotEmpty() && exemption.textTest(bare(wholeText)))
                || (lineOfRun.isNotEmpty() && exemption.textTest(bare(lineOfRun))))
                return &exemption;
            continue;
        }
        // A marquee shows a window of its whole text, which may begin anywhere in it.
        const bool marquee =
            component != nullptr
            && (className(*component).contains("Marquee") || className(*component).contains("Scrolling"));
        for (const auto& item : exemption.items)
            if (const auto text = folded(item);
                text.isNotEmpty()
                && (text == run || text == whole || (marquee && run.length() >= 4 && text.contains(run))))
                return &exemption;
    }
    return nullptr;
}

bool exemptWord(const juce::String& kind, const juce::String& word)
{
    for (const auto& exemption : exemptions())
        if (exemption.by == Exemption::By::word && exemption.kinds.contains(kind) && exemption.items.contains(word))
            return true;
    return false;
}

namespace
{
/** True for a letter of a word in a script written with spaces, accented Latin, Greek and Cyrillic
    letters and combining marks included, whatever the process's locale says. */
/** The words of the text as written (case kept): runs of letters; in a script written without
    spaces, the whole run. */
juce::StringArray wordsAsWritten(const juce::String& text)
{
    return lettersRunsOf(text, true);
}

/** A language's two forms of addressing the reader, by the pronouns and possessives that mark
    them: the close one (German "du", French "tu") and the polite one ("Sie", "vous"). Words of a
    script written without spaces match anywhere in a run. */
struct FormsOfAddress
{
    const char* language;
    std::vector<const char*> close, polite; // UTF-8
    bool politeByCapital;                   // German: "Sie", "Ihr" only with their capital
};

const std::vector<FormsOfAddress>& formsOfAddress()
{
    static const std::vector<FormsOfAddress> all{
        {"de",
         {"du", "dich", "dir", "dein", "deine", "deinen", "deinem", "deiner", "deines", "euch", "euer", "eure", "euren",
          "eurem", "eurer", "eures"},
         {"Sie", "Ihnen", "Ihr", "Ihre", "Ihren", "Ihrem", "Ihrer", "Ihres"},
         true},
        // "ton" is also a tone, "t'" also the t of "a-t-il": neither marks the form.
        {"fr", {"tu", "toi", "te", "tes", "ta", "tien", "tienne", "tiens"}, {"vous", "votre", "vos"}, false},
        // "os" is also the operating system's abbreviation.
        {"es",
         {"t\xc3\xba", "tu", "tus", "te", "ti", "contigo", "tuyo", "tuya", "tuyos", "tuyas", "vosotros", "vosotras",
          "vuestro", "vuestra", "vuestros", "vuestras"},
         {"usted", "ustedes"},
         false},
        {"pt",
         {"tu", "teu", "tua", "teus", "tuas", "te", "ti", "contigo"},
         {"voc\xc3\xaa", "voc\xc3\xaa"
                         "s"},
         false},
        {"ru",
         {"\xd1\x82\xd1\x8b", "\xd1\x82\xd0\xb5\xd0\xb1\xd1\x8f", "\xd1\x82\xd0\xb5\xd0\xb1\xd0\xb5",
          "\xd1\x82\xd0\xbe\xd0\xb1\xd0\xbe\xd0\xb9", "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb9",
          "\xd1\x82\xd0\xb2\xd0\xbe\xd1\x8f", "\xd1\x82\xd0\xb2\xd0\xbe\xd1\x91", "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb5",
          "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb8", "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb5\xd0\xb3\xd0\xbe",
          "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb5\xd0\xb9", "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb8\xd1\x85",
          "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb8\xd0\xbc", "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb8\xd0\xbc\xd0\xb8",
          "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb5\xd0\xbc\xd1\x83", "\xd1\x82\xd0\xb2\xd0\xbe\xd1\x8e",
          "\xd1\x82\xd0\xb2\xd0\xbe\xd0\xb5\xd0\xbc", "\xd1\x82\xd0\xb2\xd0\xbe\xd1\x91\xd0\xbc"}, // ты, твой, ...
         {"\xd0\xb2\xd1\x8b", "\xd0\xb2\xd0\xb0\xd1\x81", "\xd0\xb2\xd0\xb0\xd0\xbc",
          "\xd0\xb2\xd0\xb0\xd0\xbc\xd0\xb8", "\xd0\xb2\xd0\xb0\xd1\x88", "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb0",
          "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb5", "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb8",
          "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb5\xd0\xb3\xd0\xbe", "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb5\xd0\xb9",
          "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb8\xd1\x85", "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb8\xd0\xbc",
          "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb8\xd0\xbc\xd0\xb8", "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb5\xd0\xbc\xd1\x83",
          "\xd0\xb2\xd0\xb0\xd1\x88\xd1\x83", "\xd0\xb2\xd0\xb0\xd1\x88\xd0\xb5\xd0\xbc"}, // вы, ваш, ...
         false},
        {"jp",
         {"\xe5\x90\x9b", "\xe3\x81\x8d\xe3\x81\xbf", "\xe3\x81\x8a\xe5\x89\x8d",
          "\xe3\x81\x8a\xe3\x81\xbe\xe3\x81\x88"}, // 君, きみ, お前, おまえ
         {"\xe3\x81\x82\xe3\x81\xaa\xe3\x81\x9f"}, // あなた
         false},
    };
    return all;
}

/** The words of the run that mark one of the forms (`polite` or not), as written. */
juce::StringArray markersIn(const juce::String& text, const FormsOfAddress& forms, bool polite)
{
    juce::StringArray found;
    const auto& markers = polite ? forms.polite : forms.close;
    for (const auto& word : wordsAsWritten(text))
        for (const auto* marker : markers)
        {
            const auto wanted = juce::String(juce::CharPointer_UTF8(marker));
            const bool matches = holdsCJK(wanted)                  ? word.contains(wanted)
                                 : polite && forms.politeByCapital ? word == wanted
                                                                   : word.toLowerCase() == wanted;
            if (matches)
                found.addIfNotAlreadyThere(holdsCJK(wanted) ? wanted : word);
        }
    return found;
}

/** The numbers' placeholders of the texts: what stands in them is a figure. */
const juce::StringArray& numberPlaceholders()
{
    static const juce::StringArray all{"{count}", "{seconds}", "{minutes}", "{number}", "{db}",
                                       "{freq}",  "{ms}",      "{samples}", "{sample}", "{host}",
                                       "{steps}", "{step}",    "{percent}", "{amount}"};
    return all;
}

/** The words the language's texts put right after a number or a number's placeholder ("{count}
    minutes", "{freq} Hz"), lower case, and the units; in a script written without spaces, the
    character after it. */
const std::set<juce::String>& wordsAfterNumbersIn(const juce::String& language)
{
    static std::map<juce::String, std::set<juce::String>> cache;
    if (const auto found = cache.find(language); found != cache.end())
        return found->second;
    std::set<juce::String> words;
    for (const auto& unit : units())
        words.insert(unit);
    for (const auto& [key, text] : textsOf(language).entries)
    {
        auto marked = text;
        for (const auto& placeholder : numberPlaceholders())
            marked = marked.replace(placeholder, "0");
        const auto chars = charactersOf(marked);
        for (int i = 0; i < chars.size(); ++i)
        {
            if (!juce::CharacterFunctions::isDigit(chars[i])
                || (i + 1 < chars.size() && juce::CharacterFunctions::isDigit(chars[i + 1])))
                continue;
            int at = i + 1;
            if (at >= chars.size() || !isSpaceLike(chars[at]))
                continue; // "2ch", "48k": a word of its own
            while (at < chars.size() && isSpaceLike(chars[at]))
                ++at;
            if (at < chars.size() && isCJK(chars[at]))
            {
                if (isHan(chars[at]))
                    words.insert(juce::String::charToString(chars[at])); // a counter: 分, 件, 秒
                continue;
            }
            int end = at;
            while (end < chars.size() && letterOfAWord(chars[end]))
                ++end;
            if (end > at)
                words.insert(between(chars, at, end).toLowerCase());
        }
    }
    return cache[language] = words;
}

/** The quotation marks that open a quote, each with the marks that close it. */
struct QuoteMarks
{
    juce::juce_wchar opening;
    std::vector<juce::juce_wchar> close;
};

const std::vector<QuoteMarks>& quoteMarks()
{
    static const std::vector<QuoteMarks> all{{0x201E, {0x201C, 0x201D}}, // „…“
                                             {0x201A, {0x2018, 0x2019}}, // ‚…‘
                                             {0x201C, {0x201D}},         // “…”
                                             {0x00AB, {0x00BB}},         // «…»
                                             {0x300C, {0x300D}},         // 「…」
                                             {0x300E, {0x300F}},         // 『…』
                                             {0x2018, {0x2019}},         // ‘…’
                                             {'"', {'"'}},
                                             {'\'', {'\''}}};
    return all;
}

/** A quote opened and not yet closed: its marks and where its opening mark stands. */
struct OpenQuote
{
    const QuoteMarks* marks;
    int at;
};

/** Follows the characters, with the quotes left open before them: a mark opens a quote or closes
    the innermost one; a mark that is also an apostrophe (', ’) opens only at a word's start and
    closes only at its end. Returns where one of the `depth` quotes open before closes (-1: none). */
int trackQuotes(const juce::Array<juce::juce_wchar>& chars, std::vector<OpenQuote>& quotes, size_t depth)
{
    for (int i = 0; i < chars.size(); ++i)
    {
        const auto c = chars[i];
        const auto partOfAWord = [](juce::juce_wchar c) {
            return letterOfAWord(c) || isCJK(c) || juce::CharacterFunctions::isDigit(c);
        };
        const bool letterBefore = i > 0 && partOfAWord(chars[i - 1]);
        const bool letterAfter = i + 1 < chars.size() && partOfAWord(chars[i + 1]);
        if (!quotes.empty())
            if (const auto& close = quotes.back().marks->close;
                std::find(close.begin(), close.end(), c) != close.end() && !((c == '\'' || c == 0x2019) && letterAfter))
            {
                quotes.pop_back();
                if (quotes.size() < depth)
                    return i;
                continue;
            }
        for (const auto& marks : quoteMarks())
            if (marks.opening == c && !((c == '\'' || c == 0x2018) && (letterBefore || !letterAfter)))
            {
                quotes.push_back({&marks, i});
                break;
            }
    }
    return -1;
}
} // namespace

namespace
{
/** The text without the commands and paths it quotes ("xdg-user-dir MUSIC", "~/Music"): a token
    with a slash or a tilde, or of lower-case letters joined by hyphens, is no word of the
    language ("dir" of xdg-user-dir is no German pronoun). */
juce::String withoutCommandWords(const juce::String& text)
{
    juce::StringArray kept;
    for (const auto& token : juce::StringArray::fromTokens(text, " \t\n", ""))
    {
        const bool path = token.containsAnyOf("/~");
        const bool command = token.contains("-") && token.removeCharacters("-.").isNotEmpty()
                             && token.removeCharacters("-.").containsOnly("abcdefghijklmnopqrstuvwxyz0123456789");
        if (!path && !command)
            kept.add(token);
    }
    return kept.joinIntoString(" ");
}
} // namespace

juce::StringArray secondFormOfAddressIn(const juce::String& runText, const juce::String& language)
{
    static std::map<juce::String, std::optional<bool>> politeIsTheLanguages; // by language
    for (const auto& forms : formsOfAddress())
    {
        if (language != forms.language)
            continue;
        auto& polite = politeIsTheLanguages[language];
        if (!polite.has_value())
        {
            // The form the language's texts use is the one most of its texts use.
            int close = 0, politeTexts = 0;
            for (const auto& [key, text] : textsOf(language).entries)
                if (key != "manual:page")
                {
                    const auto plain = withoutPlaceholders(text);
                    close += markersIn(plain, forms, false).isEmpty() ? 0 : 1;
                    politeTexts += markersIn(plain, forms, true).isEmpty() ? 0 : 1;
                }
            polite = politeTexts > close;
        }
        return markersIn(withoutCommandWords(runText), forms, !*polite);
    }
    return {};
}

juce::String quoteSplitBetween(const juce::String& line, const juce::String& next)
{
    const auto first = charactersOf(line), second = charactersOf(next);
    std::vector<OpenQuote> quotes;
    trackQuotes(first, quotes, 0);
    if (quotes.empty())
        return {};
    const auto start = quotes.back().at;
    const auto closedAt = trackQuotes(second, quotes, quotes.size());
    if (closedAt < 0)
        return {};
    const auto before = between(first, start, first.size()).trim(), after = between(second, 0, closedAt + 1).trim();
    // A name or a button's label, not a sentence quoted at length.
    constexpr int longestName = 40;
    if (before.length() + after.length() > longestName)
        return {};
    return before + " / " + after;
}

juce::String numberAloneBefore(const juce::String& line, const juce::String& next, const juce::String& language)
{
    const auto chars = charactersOf(line.trimEnd());
    int start = chars.size();
    while (start > 0
           && (juce::CharacterFunctions::isDigit(chars[start - 1])
               || ((chars[start - 1] == '.' || chars[start - 1] == ',') && start < chars.size() && start >= 2
                   && juce::CharacterFunctions::isDigit(chars[start - 2]))))
        --start;
    // In a text written without spaces a figure stands after any of its characters ("（125",
    // "〜20", "約8").
    if (start == chars.size()
        || (start > 0 && !isSpaceLike(chars[start - 1]) && !isCJK(chars[start - 1]) && chars[start - 1] != '~'
            && chars[start - 1] != '(' && chars[start - 1] != '+' && chars[start - 1] != 0x2212
            && chars[start - 1] != '-'))
        return {}; // no number, or one that ends a word ("MP3", "v2")
    // A number on a line of its own (an axis's label, a row's place in a list) ends no sentence.
    if (std::none_of(chars.begin(), chars.begin() + start,
                     [](juce::juce_wchar c) { return letterOfAWord(c) || isCJK(c); }))
        return {};
    const auto number = between(chars, start, chars.size());
    const auto rest = charactersOf(next.trimStart());
    if (rest.isEmpty())
        return {};
    juce::String word;
    if (rest[0] == '%')
        word = "%";
    else if (isHan(rest[0]))
        word = juce::String::charToString(rest[0]);
    else
    {
        int end = 0;
        while (end < rest.size() && letterOfAWord(rest[end]))
            ++end;
        word = between(rest, 0, end).toLowerCase();
    }
    if (word.isEmpty() || (word != "%" && wordsAfterNumbersIn(language).count(word) == 0))
        return {};
    return number + " / " + between(rest, 0, word.length());
}

juce::StringArray unitsInCapitalsIn(const juce::String& runText)
{
    juce::StringArray faults;
    const auto tokens = juce::StringArray::fromTokens(
        runText,
        juce::String(" ()+-/,:") + juce::String(juce::CharPointer_UTF8("\xef\xbc\x88\xef\xbc\x89\xe2\x88\x92\xc2\xa0")),
        "");
    // The Latin units wherever they stand ("DB" for dB), the units of a language's own letters
    // after a number ("112 ДБ" for 112 дБ, as an upper-cased label writes them).
    for (const auto* unit : {"dB", "Hz", "kHz", "dBFS"})
        if (tokens.contains(juce::String(unit).toUpperCase()))
            faults.addIfNotAlreadyThere(juce::String(unit).toUpperCase() + " where the texts write " + unit);
    for (int i = 1; i < tokens.size(); ++i)
        for (const auto& unit : ownUnits)
            if (const juce::String own(juce::CharPointer_UTF8(unit.own));
                tokens[i] == own.toUpperCase() && tokens[i] != own && tokens[i - 1].containsOnly("0123456789.,")
                && tokens[i - 1].containsAnyOf("0123456789"))
                faults.addIfNotAlreadyThere(tokens[i] + " where the texts write " + own);
    return faults;
}

} // namespace Snapshot::Audit
