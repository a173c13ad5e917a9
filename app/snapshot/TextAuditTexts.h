#pragma once
// What the text audit knows of the program's texts: the tables of every language (the four locale
// tables and the compiled label and tooltip tables), the words a language uses as its own, the
// English word list, the plural families, and the one table of what the audit lets pass.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace Snapshot::Audit
{
/** The text folded for comparing: lower case, without any kind of space, soft hyphens and the
    ellipsis. */
juce::String folded(const juce::String& text);

/** The program's texts in one language, by key. */
struct Texts
{
    std::vector<std::pair<juce::String, juce::String>> entries; // key, text
    juce::StringArray foldedTexts;                              // in the order of entries
    /** The text of a key, empty when the language has none. */
    juce::String textOf(const juce::String& key) const;
};

/** The texts of the language (a code of LocaleManager::languageCodes()). */
const Texts& textsOf(const juce::String& language);

/** The words of a text, lower case: runs of letters. */
std::vector<juce::String> wordsOf(const juce::String& text);

/** The English words of a run in the language: words of the English word list (the words of the
    program's English texts and of JUCE's own English texts) that none of the language's own texts
    uses, and that no exemption lets pass. A text of the language written as the English one at its
    key may be a copy never translated: it lends its words only when it is a single word (a cognate
    or a name the translator kept). Empty for English. */
juce::StringArray englishWordsIn(const juce::String& runText, const juce::String& language);

/** How the counts of a run break the plural rule of the language, one line each: a word written
    with an optional plural ending ("preset(s)"), a count whose word has the form of another count
    ("1 presets"), or a count in a text that is no plural family of the language. */
juce::StringArray countFaultsIn(const juce::String& runText, const juce::String& language);

/** The numbers of the run written with another decimal mark than the language's ("10.7" in
    French, "10,7" in English), one line each. A figure with a letter, a slash or a second mark
    beside it (a name, a version, a date, an address), a group of three digits where the language
    groups thousands with that mark, and a version named as one ("Version 2.4") are no decimals. */
juce::StringArray decimalMarkFaultsIn(const juce::String& runText, const juce::String& language);

/** The units of the run written in Latin letters after a number where the language writes them
    in its own ("500 Hz" where Russian writes "500 Гц"), one line each. */
juce::StringArray latinUnitsIn(const juce::String& runText, const juce::String& language);

/** The language's own letter for the channel the run names, when the run is a Latin "L" or "R"
    alone and the language writes that channel with another letter (Russian "Л"); empty else. */
juce::String ownChannelLetterFor(const juce::String& runText, const juce::String& language);

/** The names the run sets in English quotation marks ("Sony", “Sony”) where the language's texts
    quote with marks of their own („Sony“, «Sony»; “Sony” where the English texts quote "Sony"),
    one line each. */
juce::StringArray englishQuotesIn(const juce::String& runText, const juce::String& language);

/** The units of the run written in capitals where the texts write them in their own case: a
    Latin unit anywhere ("DB" for dB), a unit of the language's own letters after a number, as an
    upper-cased label changes it ("112 ДБ" for 112 дБ); one line each. */
juce::StringArray unitsInCapitalsIn(const juce::String& runText);

/** The words of the run that address the reader in the other form than the one the language's
    texts use (most of its texts): "du", "dein" where German says "Sie"; "usted" where Spanish
    says "tú". A word list per language (de, fr, es, pt, ru, jp); empty for English. */
juce::StringArray secondFormOfAddressIn(const juce::String& runText, const juce::String& language);

/** The quoted name a line break splits, "«Vezi / Rozoza»", when the line leaves a quote open that
    the next line closes (a name or a label of 40 characters at most, not a sentence quoted at
    length); empty else. */
juce::String quoteSplitBetween(const juce::String& line, const juce::String& next);

/** The number a line ends with and the word the next line begins with, "8 / minutes", when the
    word is one the language's texts put after a number (a unit, a counted word: "{count}
    minutes", "{freq} Hz") or "%"; also where the number follows a character of a text written
    without spaces ("（125 Hz〜20 / kHz）"); empty else. */
juce::String numberAloneBefore(const juce::String& line, const juce::String& next, const juce::String& language);

/** True when the line, closing marks and spaces aside, holds a word's tail alone: one to three
    kana with hiragana among them ("す。", "ます", "ません"), one katakana, or the last two of a
    katakana word the line before begins ("ント" of "アシスタント"). */
bool kanaAloneAfter(const juce::String& line, const juce::String& lineBefore);

/** The internal keys a run shows: identifiers of Latin letters and digits joined by underscores
    ("user_heard_data"); an address, a file's name or a name joined to a date by a hyphen
    ("Test_2026-02-02") keeps its own. */
juce::StringArray internalKeysIn(const juce::String& runText);

/** A fault a text of the tables holds whatever view shows it. */
struct TableFault
{
    juce::String key, kind, text;
};

/** The texts of the language's tables (placeholders aside) that show an internal key, write a
    number with another decimal mark than the language's or quote in English marks where the
    language has its own, one fault each: "Offline results are
    missing user_heard_data." is at fault before any view draws it. */
std::vector<TableFault> tableFaultsOf(const juce::String& language);

/** True when the text holds punctuation that closes or follows a word (":", "!", "»", "。") and
    nothing else but spaces. */
bool onlyPunctuation(const juce::String& text);

/** True when the text is one word of Latin letters (digits and closing punctuation aside): a
    brand's name such as "Google". */
bool singleLatinWord(const juce::String& text);

/** True when the text holds a character of a script written without spaces between its words. */
bool holdsCJK(const juce::String& text);

/** What the run leaves to the placeholders of the texts of the language that it may be (the name
    in "RÉSULTATS : {name}"); empty when it is no such text. A line of a text may begin and end
    inside it. */
juce::StringArray placeholderValuesIn(const juce::String& runText, const juce::String& language);

/** The run with what an exemption of the kind lets pass in its placeholders (a demonstration name
    in "RÉSULTATS : {name}"; for "in English" and "internal key", any name someone gave in a text's
    placeholder for a name beside the text's own words: "Test_42" in "Exporting test '{name}'…")
    left out, in lower case; the run itself when it is no text with placeholders. */
juce::String withoutExemptValues(const juce::String& runText, const juce::String& language, const juce::String& kind);

/** The keys of the language whose texts hold the run (folded). */
juce::StringArray keysHolding(const juce::String& runText, const juce::String& language);

/** What the audit lets pass. Every exemption names the kinds of finding it applies to, what it
    matches (whole words, whole texts, or the component that shows the text) and why. */
struct Exemption
{
    enum class By
    {
        word,      // a whole word of a run
        wholeText, // a whole text as a component shows it, or a whole run
        component  // the component that shows the text
    };
    juce::StringArray kinds;
    By by;
    juce::StringArray items; // the words or texts; for a test below, what it lets pass
    std::function<bool(const juce::Component&)> componentTest;
    std::function<bool(const juce::String&)> textTest; // a whole text of a kind (a path), else `items`
    juce::String reason;
};

/** Every exemption, each with its reason. */
const std::vector<Exemption>& exemptions();

/** The exemption for a finding of the kind about the text shown by the component (null: none);
    `wholeText` is the whole text the component shows when known, else the run. */
const Exemption* exemptionFor(const juce::String& kind, const juce::String& runText, const juce::String& wholeText,
                              const juce::Component* component);

/** True when an exemption of the kind lets the word pass. */
bool exemptWord(const juce::String& kind, const juce::String& word);
} // namespace Snapshot::Audit
