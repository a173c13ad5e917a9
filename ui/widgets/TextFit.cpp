#include "ui/widgets/TextFit.h"

#include "common/AppConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace TextFit
{
namespace
{
constexpr float tolerance = 0.01f;
constexpr float shrinkStep = 0.05f;
const juce::String ellipsis = juce::String::charToString((juce::juce_wchar) 0x2026);

CutWatcher*& currentWatcher()
{
    static CutWatcher* watcher = nullptr;
    return watcher;
}

DrawWatcher*& currentDrawWatcher()
{
    static DrawWatcher* watcher = nullptr;
    return watcher;
}

/** A space a line may break at, counting the hair and zero-width spaces and never the no-break
    ones (French sets them before its high punctuation), whatever the C library's character
    classes. */
bool isSpace(juce::juce_wchar c)
{
    if (c == 0x00A0 || c == 0x2007 || c == 0x202F)
        return false;
    return c == 0x200A || c == 0x200B || juce::CharacterFunctions::isWhitespace(c);
}

/** Characters of the scripts written without spaces between words, where a line may break
    between any two of them: kana, kanji, CJK punctuation and symbols, full-width forms. Hangul is
    left out: Korean breaks between its words. */
bool isCJK(juce::juce_wchar c)
{
    return (c >= 0x2E80 && c <= 0x2FDF)       // radicals
           || (c >= 0x3000 && c <= 0x303F)    // CJK punctuation
           || (c >= 0x3040 && c <= 0x30FF)    // hiragana, katakana
           || (c >= 0x3100 && c <= 0x312F)    // bopomofo
           || (c >= 0x31C0 && c <= 0x31FF)    // strokes, small katakana extension
           || (c >= 0x3200 && c <= 0x33FF)    // enclosed letters, compatibility
           || (c >= 0x3400 && c <= 0x4DBF)    // extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // unified ideographs
           || (c >= 0xF900 && c <= 0xFAFF)    // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)    // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)    // full-width and half-width forms
           || (c >= 0x20000 && c <= 0x3FFFF); // further extensions
}

/** Characters no line may start with: closing brackets and punctuation, small kana, the
    prolonged sound mark, iteration marks (and their Latin counterparts next to CJK text). */
bool mayNotStartLine(juce::juce_wchar c)
{
    static const juce::String closers = juce::CharPointer_UTF8(
        "\xe3\x80\x81\xe3\x80\x82\xef\xbc\x8c\xef\xbc\x8e\xe3\x83\xbb\xef\xbc\x9a\xef\xbc\x9b" // 、。，．・：；
        "\xef\xbc\x9f\xef\xbc\x81\xe2\x80\xbc\xe2\x81\x87\xe2\x81\x88\xe2\x81\x89"             // ？！‼⁇⁈⁉
        "\xef\xbc\x89\xe3\x80\x8d\xe3\x80\x8f\xe3\x80\x91\xe3\x80\x95\xe3\x80\x89\xe3\x80\x8b" // ）」』】〕〉》
        "\xe3\x80\x99\xe3\x80\x97\xe3\x80\x9f\xef\xbc\xbd\xef\xbd\x9d\xef\xbd\xa0"             // 〙〗〟］｝｠
        "\xef\xbd\xa1\xef\xbd\xa3\xef\xbd\xa4\xef\xbd\xa5\xef\xbd\xb0\xef\xbe\x9e\xef\xbe\x9f" // ｡｣､･ｰﾞﾟ
        "\xe2\x80\x99\xe2\x80\x9d\xe2\x80\xa6\xe2\x80\xa5\xe2\x80\x90\xe2\x80\x93\xe3\x80\x9c\xef\xbd\x9e" // ’”…‥‐–〜～
        "\xe3\x83\xbc\xe3\x82\x9d\xe3\x82\x9e\xe3\x83\xbd\xe3\x83\xbe\xe3\x80\x85\xe3\x80\xbb\xe3\x82\xa0" // ーゝゞヽヾ々〻゠
        "\xe3\x82\x9b\xe3\x82\x9c"                                                                         // ゛゜
        "\xe3\x81\x81\xe3\x81\x83\xe3\x81\x85\xe3\x81\x87\xe3\x81\x89\xe3\x81\xa3" // ぁぃぅぇぉっ
        "\xe3\x82\x83\xe3\x82\x85\xe3\x82\x87\xe3\x82\x8e\xe3\x82\x95\xe3\x82\x96" // ゃゅょゎゕゖ
        "\xe3\x82\xa1\xe3\x82\xa3\xe3\x82\xa5\xe3\x82\xa7\xe3\x82\xa9\xe3\x83\x83" // ァィゥェォッ
        "\xe3\x83\xa3\xe3\x83\xa5\xe3\x83\xa7\xe3\x83\xae\xe3\x83\xb5\xe3\x83\xb6" // ャュョヮヵヶ
        "\xef\xbd\xa7\xef\xbd\xa8\xef\xbd\xa9\xef\xbd\xaa\xef\xbd\xab\xef\xbd\xac\xef\xbd\xad\xef\xbd\xae\xef\xbd\xaf" // ｧｨｩｪｫｬｭｮｯ
        ")]},.:;!?%");
    return (c >= 0x31F0 && c <= 0x31FF) || closers.containsChar(c);
}

/** Characters no line may end with: opening brackets and quotes. */
bool mayNotEndLine(juce::juce_wchar c)
{
    static const juce::String openers = juce::CharPointer_UTF8(
        "\xef\xbc\x88\xe3\x80\x8c\xe3\x80\x8e\xe3\x80\x90\xe3\x80\x94\xe3\x80\x88\xe3\x80\x8a" // （「『【〔〈《
        "\xe3\x80\x98\xe3\x80\x96\xe3\x80\x9d\xef\xbc\xbb\xef\xbd\x9b\xef\xbd\x9f\xef\xbd\xa2" // 〘〖〝［｛｟｢
        "\xe2\x80\x98\xe2\x80\x9c([{");                                                        // ‘“
    return openers.containsChar(c);
}

/** Katakana letters, the prolonged sound mark and iteration marks (not the middle dot). */
bool isKatakana(juce::juce_wchar c)
{
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)
           || (c >= 0xFF66 && c <= 0xFF9F);
}

/** Whether a line may break between `before` and `after` (neither a space) inside a run of CJK
    text: between two characters of which one is CJK, unless the break would start a line with
    closing punctuation or end one with an opening bracket. A Latin word inside stays whole, and
    so does a katakana word (a loanword) when `keepKatakanaWords`. */
bool mayBreakInsideCJK(juce::juce_wchar before, juce::juce_wchar after, bool keepKatakanaWords)
{
    if (keepKatakanaWords && isKatakana(before) && isKatakana(after))
        return false;
    // A no-break space joins what it stands between ("200000 個"), and a figure stays with the
    // counter or unit written after it without a space ("3個", "10秒").
    const auto noBreakSpace = [](juce::juce_wchar c) { return c == 0x00A0 || c == 0x2007 || c == 0x202F; };
    if (noBreakSpace(before) || noBreakSpace(after) || (juce::CharacterFunctions::isDigit(before) && isCJK(after)))
        return false;
    return (isCJK(before) || isCJK(after)) && !mayNotStartLine(after) && !mayNotEndLine(before);
}

/** For each character of a paragraph, whether a line may not break before it because it lies
    inside a name quoted in CJK brackets (「聞こえた」, 『PulseAudio Sound Server』), or a short name
    in Latin quotes ("Built-in Audio Analog Stereo", „ICH HÖRE ES“), that fits on a line of `width`
    by itself: such a name stays whole, at its spaces and hyphens as between its characters. */
std::vector<bool> insideQuotedNames(const juce::String& paragraph, const juce::Font& font, float width)
{
    // 「 『, then „ « “ " (the Latin ones as spacesKeptTogether takes them).
    static const juce::String openers =
        juce::CharPointer_UTF8("\xe3\x80\x8c\xe3\x80\x8e\xe2\x80\x9e\xc2\xab\xe2\x80\x9c\"");
    static const juce::String closers =
        juce::CharPointer_UTF8("\xe3\x80\x8d\xe3\x80\x8f\xe2\x80\x9c\xc2\xbb\xe2\x80\x9d\"");
    constexpr int cjkKinds = 2, longestLatinName = 32;
    std::vector<bool> held((size_t) paragraph.length(), false);
    for (int i = 0; i < paragraph.length(); ++i)
    {
        const int kind = openers.indexOfChar(paragraph[i]);
        if (kind < 0)
            continue;
        const int end = paragraph.indexOfChar(i + 1, closers[kind]);
        if (end < 0)
            break;
        if ((kind < cjkKinds || end - i - 1 <= longestLatinName)
            && font.getStringWidthFloat(paragraph.substring(i, end + 1)) <= width + tolerance)
            std::fill(held.begin() + i + 1, held.begin() + end + 1, true);
        i = end;
    }
    return held;
}

/** For each character of a paragraph, whether a line may not break before it because it lies in
    the polite ending of a Japanese verb, ます and its forms (ました, ません, ましょう): a line never
    starts with it, nor breaks inside it ("…開き直し / ます"); or inside the copula です and its
    forms (でした, でしょう) with the kana that follow it ("…までです / が"). */
std::vector<bool> insideVerbEndings(const juce::String& paragraph)
{
    constexpr juce::juce_wchar ma = 0x307E, su = 0x3059, shi = 0x3057, se = 0x305B, de = 0x3067, ta = 0x305F,
                               smallYo = 0x3087;
    const int n = paragraph.length();
    std::vector<bool> held((size_t) n, false);
    const auto copula = [&paragraph, n](int i) {
        if (paragraph[i] != de)
            return false;
        if (paragraph[i + 1] == su)
            return true;
        return paragraph[i + 1] == shi && i + 2 < n && (paragraph[i + 2] == ta || paragraph[i + 2] == smallYo);
    };
    for (int i = 0; i + 1 < n; ++i)
    {
        const bool verb =
            paragraph[i] == ma && (paragraph[i + 1] == su || paragraph[i + 1] == shi || paragraph[i + 1] == se);
        if (!verb && !copula(i))
            continue;
        // The ending runs on to its last kana (ました, ませんでした, ですが), at most a few of them;
        // a line may start with です (after a quoted name: "「詳細」 / です"), never with ます.
        constexpr int longestEnding = 6;
        for (int k = verb ? i : i + 1;
             k < std::min(n, i + longestEnding) && paragraph[k] >= 0x3041 && paragraph[k] <= 0x309F; ++k)
            held[(size_t) k] = true;
    }
    return held;
}

bool isPunctuation(juce::juce_wchar c)
{
    return (c < 0x80 && !juce::CharacterFunctions::isLetterOrDigit(c)) || (c >= 0x2000 && c <= 0x206F)
           || (c >= 0x3000 && c <= 0x3004) || (c >= 0x3008 && c <= 0x301F) || c == 0x30FB
           || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40)
           || (c >= 0xFF5B && c <= 0xFF65);
}

/** Whether the text holds a CJK character that is no punctuation (a bracket or a full stop beside
    a Latin word does not make its line a line of the CJK sentence). */
bool containsCJK(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (const auto c = p.getAndAdvance(); isCJK(c) && !isPunctuation(c))
            return true;
    return false;
}

/** Whether a line holds one word of Latin letters (digits beside them) and nothing else but
    punctuation: a brand or an abbreviation ("Google", "AI", "dB）", "MVP2") standing alone. */
bool isLatinWordAlone(const juce::String& line)
{
    int letters = 0;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isLetter(c) && !isCJK(c))
            ++letters;
        else if (!juce::CharacterFunctions::isDigit(c) && (!isPunctuation(c) || isSpace(c)))
            return false;
    }
    return letters > 0;
}

/** The characters of a part that are no space nor punctuation. */
int charactersIn(const juce::String& part)
{
    int count = 0;
    for (auto p = part.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        count += isSpace(c) || isPunctuation(c) ? 0 : 1;
    }
    return count;
}

/** Joins the first parts of a piece, and its last ones, until each end holds at least `minimum`
    characters besides punctuation: no line begins or ends a run of CJK text with a single
    character of it. */
void keepEnds(juce::StringArray& parts, int minimum)
{
    while (parts.size() > 1 && charactersIn(parts[0]) < minimum)
    {
        parts.set(0, parts[0] + parts[1]);
        parts.remove(1);
    }
    while (parts.size() > 1 && charactersIn(parts[parts.size() - 1]) < minimum)
    {
        parts.set(parts.size() - 2, parts[parts.size() - 2] + parts[parts.size() - 1]);
        parts.remove(parts.size() - 1);
    }
}

/** Whether a word is a path: after an opening quote or bracket, it starts at the root ("/home/…"),
    at the home ("~/Music"), or at the folder it is read in ("./", "../"), and names a folder or a
    file there. */
bool isPath(const juce::String& word)
{
    static const juce::String openers = juce::CharPointer_UTF8("\"'([\xc2\xab\xe2\x80\x9c\xe2\x80\x9e"); // "'([«“„
    int start = 0;
    while (start < word.length() && openers.containsChar(word[start]))
        ++start;
    const auto rest = word.substring(start);
    for (const char* root : {"/", "~/", "./", "../"})
        if (rest.startsWith(root) && rest.length() > (int) std::strlen(root) && rest[(int) std::strlen(root)] != '/')
            return true;
    return false;
}

/** For each character of a paragraph, whether it lies in a word that is a path (isPath). */
std::vector<bool> insidePaths(const juce::String& paragraph)
{
    std::vector<bool> inside((size_t) paragraph.length(), false);
    int start = 0;
    for (int i = 0; i <= paragraph.length(); ++i)
    {
        if (i < paragraph.length() && !isSpace(paragraph[i]))
            continue;
        if (i > start && isPath(paragraph.substring(start, i)))
            std::fill(inside.begin() + start, inside.begin() + i, true);
        start = i + 1;
    }
    return inside;
}

/** Whether a path's part so far holds a name, not only its root ("/", "~/", a quote before it). */
bool hasName(const juce::String& part)
{
    return part.trimCharactersAtStart(juce::CharPointer_UTF8("\"'([\xc2\xab\xe2\x80\x9c\xe2\x80\x9e~./")).isNotEmpty();
}

/** A path's part too wide for a line of its own, in the pieces it may break after: each up to and
    including a hyphen inside the name ("save-", "0001-", "0000.json"). */
juce::StringArray afterHyphens(const juce::String& part)
{
    juce::StringArray pieces;
    juce::String piece;
    for (auto p = part.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        piece += c;
        if (c == '-' && !p.isEmpty() && piece.length() > 1)
        {
            pieces.add(piece);
            piece.clear();
        }
    }
    if (piece.isNotEmpty())
        pieces.add(piece);
    return pieces;
}

/** The pieces a line may break after: a word with the spaces that follow it, or a word up to and
    including a hyphen (or katakana middle dot) inside it; each split further where a line may
    break inside CJK text, which it does only when the piece is too wide for a line of its own.
    When `strict`, such a break leaves at least two characters of the piece on either side and
    breaks no katakana word. No break falls before a character `held` marks (insideQuotedNames). */
std::vector<juce::StringArray> breakablePieces(const juce::String& paragraph, bool strict,
                                               const std::vector<bool>& held)
{
    std::vector<juce::StringArray> pieces;
    juce::StringArray piece;
    juce::String part;
    juce::juce_wchar previous = 0;
    const auto inPath = insidePaths(paragraph);
    auto p = paragraph.getCharPointer();
    for (size_t index = 0; !p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        if (part.isNotEmpty() && !isSpace(c) && !isSpace(previous) && index < inPath.size() && inPath[index])
        {
            // A path is one piece, its parts its folders, each with the "/" that ends it: it breaks
            // after a slash (before a figure too, "/2027/"), never at a hyphen inside a name
            // while a slash serves (breakLines).
            if (previous == '/' && c != '/' && hasName(part))
            {
                piece.add(part);
                part.clear();
            }
        }
        else if (part.isNotEmpty() && !isSpace(c) && !(index < held.size() && held[index]))
        {
            // The katakana middle dot joins the words of a compound as a hyphen does, and so does
            // a slash between two words ("ATTAQUE/RELÂCHEMENT", a path's "run-2/home"), not one
            // inside a short pair ("A/B") nor between figures ("03/01").
            const bool slashBetweenWords = previous == '/' && part.length() >= 4
                                           && juce::CharacterFunctions::isLetter(c)
                                           && juce::CharacterFunctions::isLetterOrDigit(part[part.length() - 2]);
            const bool joiner = previous == '-' || previous == 0x30FB || previous == 0xFF65 || slashBetweenWords;
            const bool afterJoiner = joiner && (part.length() > 1 || !piece.isEmpty());
            if (isSpace(previous) || afterJoiner)
            {
                piece.add(part);
                keepEnds(piece, strict ? 2 : 1);
                pieces.push_back(piece);
                piece.clear();
                part.clear();
            }
            else if (mayBreakInsideCJK(previous, c, strict))
            {
                piece.add(part);
                part.clear();
            }
        }
        part += c;
        previous = c;
    }
    if (part.isNotEmpty())
        piece.add(part);
    keepEnds(piece, strict ? 2 : 1);
    if (!piece.isEmpty())
        pieces.push_back(piece);
    return pieces;
}

float widthOf(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text.trimEnd());
}

/** Lines of a text; `spaceAfter[i]` is what stood between line i and the next: the spaces it
    ended in, nothing inside a run of CJK text or after a hyphen, " " at the end of a paragraph. */
struct Lines
{
    juce::StringArray lines;
    juce::StringArray spaceAfter;
};

juce::String trailingSpaces(const juce::String& line)
{
    int end = line.length();
    while (end > 0 && isSpace(line[end - 1]))
        --end;
    return line.substring(end);
}

juce::String withoutTrailingSpaces(const juce::String& line)
{
    return line.dropLastCharacters(trailingSpaces(line).length());
}

bool isKana(juce::juce_wchar c)
{
    return (c >= 0x3041 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

/** Whether a line holds kana and punctuation only, and no more than two kana: the end of a
    sentence alone ("ます"). */
bool isShortCJKEnd(const juce::String& line)
{
    int kana = 0;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isKana(c))
            ++kana;
        else if (!isPunctuation(c))
            return false;
    }
    return kana > 0 && kana < 3;
}

template <typename Fits>
void keepSentenceEndTogether(Lines& result, int firstLine, const Fits& fits);

bool isHiragana(juce::juce_wchar c)
{
    return c >= 0x3041 && c <= 0x309F;
}

bool isKanji(juce::juce_wchar c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

/** For each character of a paragraph, whether a line may not break before it because an
    honorific prefix (お, ご) stands before it, the first of the kanji word the prefix belongs to
    ("もう一度お / 試しください" never). */
std::vector<bool> afterHonorificPrefixes(const juce::String& paragraph)
{
    constexpr juce::juce_wchar o = 0x304A, go = 0x3054;
    const int n = paragraph.length();
    std::vector<bool> held((size_t) n, false);
    for (int i = 1; i < n; ++i)
        held[(size_t) i] = (paragraph[i - 1] == o || paragraph[i - 1] == go) && isKanji(paragraph[i]);
    return held;
}

/** The least share of its width a line keeps when the phrase it ends in goes down whole. */
constexpr float keptShare = 0.5f;

/** Where the phrase begins that a line of Japanese text would break inside, were `next` to start
    the next line: the last word of kanji or katakana in the line's run of CJK text that follows
    kana or punctuation (…止まりました。|サウンドサーバーがなくなった|ため). -1 where the break
    before `next` begins a phrase itself, or the run holds no such place. */
int phraseStartBefore(const juce::String& line, const juce::String& next)
{
    // An honorific prefix (お, ご) before a kanji word begins the phrase of that word.
    const auto isPrefix = [](juce::juce_wchar c) { return c == 0x304A || c == 0x3054; };
    const auto startsWord = [&isPrefix](juce::juce_wchar before, juce::juce_wchar after) {
        const bool word = isKanji(after) || isKatakana(after);
        const bool afterKanaOrMark = isHiragana(before) || (isPunctuation(before) && isCJK(before));
        return word && afterKanaOrMark && !mayNotEndLine(before) && !(isPrefix(before) && isKanji(after));
    };
    const auto startsPrefixedWord = [&isPrefix](juce::juce_wchar before, juce::juce_wchar prefix,
                                                juce::juce_wchar after) {
        return isPrefix(prefix) && isKanji(after)
               && (isHiragana(before) || isKanji(before) || (isPunctuation(before) && isCJK(before)))
               && !mayNotEndLine(before);
    };
    if (line.isEmpty() || next.isEmpty() || startsWord(line.getLastCharacter(), next[0]) || !isCJK(next[0]))
        return -1;
    for (int j = line.length() - 1; j > 0; --j)
    {
        if (isSpace(line[j - 1]) || !isCJK(line[j - 1]))
            return -1;
        const auto after = j + 1 < line.length() ? line[j + 1] : next[0];
        if (startsWord(line[j - 1], line[j]) || startsPrefixedWord(line[j - 1], line[j], after))
            return j;
    }
    return -1;
}

/** The number of kana a line holds when it holds nothing else but punctuation (a word's ending
    or a particle the break before it left alone: "ます。"); 0 when it holds anything else. */
int kanaTailOf(const juce::String& line)
{
    int kana = 0;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isHiragana(c) || isKatakana(c))
            ++kana;
        else if (!isPunctuation(c) && !isSpace(c))
            return 0;
    }
    return kana;
}

/** The number of CJK characters a line holds when it holds nothing else but punctuation and
    starts with a kanji ("替え"); 0 otherwise. */
int kanjiTailOf(const juce::String& line)
{
    int characters = 0;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isCJK(c) && !isPunctuation(c))
        {
            if (characters == 0 && (isHiragana(c) || isKatakana(c)))
                return 0;
            ++characters;
        }
        else if (!isPunctuation(c) && !isSpace(c))
            return 0;
    }
    return characters;
}

/** Whether a line ends in the kana that follow a kanji inside a word (okurigana: "切り" of
    "切り替え"), not in a particle after it ("音声を"): a line after it that starts with a kanji
    goes on with the same word. */
bool endsInsideAWord(const juce::String& line)
{
    static const juce::String particles =
        juce::CharPointer_UTF8("ãã¯ãã«ã§ã¨ã®ãã¸"
                               "ãã"); // をはがにでとのもへやか
    const int n = line.length();
    return n >= 2 && isHiragana(line[n - 1]) && !particles.containsChar(line[n - 1]) && isCJK(line[n - 2])
           && !isHiragana(line[n - 2]) && !isKatakana(line[n - 2]) && !isPunctuation(line[n - 2]);
}

/** Where the word that ends a line of CJK text begins: before its run of kanji or katakana and
    the kana that follow it ("動作し" of "…優先度で動作し"); where the line ends in kana alone, before
    enough of them to give the next line `wanted` kana. -1 where no such word ends it. */
int startOfLastWord(const juce::String& line, int wanted)
{
    int at = line.length();
    while (at > 0 && isHiragana(line[at - 1]))
        --at;
    const int kanaFrom = at;
    while (at > 0 && isCJK(line[at - 1]) && !isHiragana(line[at - 1]) && !isPunctuation(line[at - 1]))
        --at;
    if (at == kanaFrom)
    {
        if (kanaFrom == line.length())
            return -1;
        at = std::max(kanaFrom, line.length() - wanted);
    }
    return at;
}

/** A line of a CJK paragraph's end that holds a word's tail alone (one to three kana: "ます。",
    or the last part of a word the break split: "替え" after "…切り") takes the word it ends from
    the line before ("…優先度で / 動作します。", "…音声を / 切り替え"), where it fits. */
void keepWordTails(Lines& result, int firstLine, const juce::Font& font, float width)
{
    constexpr int longestTail = 3;
    const int last = result.lines.size() - 1;
    if (last <= firstLine || result.spaceAfter[last - 1].isNotEmpty())
        return;
    auto tail = kanaTailOf(result.lines[last]);
    if (tail == 0 && endsInsideAWord(result.lines[last - 1]))
        tail = kanjiTailOf(result.lines[last]);
    if (tail == 0 || tail > longestTail)
        return;
    const auto before = result.lines[last - 1];
    const int from = startOfLastWord(before, longestTail + 1 - tail);
    if (from <= 0 || charactersIn(before.substring(0, from)) < 2 || mayNotEndLine(before[from - 1])
        || mayNotStartLine(before[from]))
        return;
    const auto moved = before.substring(from) + result.lines[last];
    if (widthOf(font, moved) > width + tolerance)
        return;
    result.lines.set(last - 1, before.substring(0, from));
    result.lines.set(last, moved);
}

/** Whether a line holds one word alone: a letter, and no space a line may break at. */
bool isOneWord(const juce::String& line)
{
    bool letter = false;
    for (auto p = line.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isSpace(c))
            return false;
        letter = letter || juce::CharacterFunctions::isLetter(c);
    }
    return letter;
}

/** A paragraph's last line that holds one word alone ("…(will delete: not / heard)") takes the
    word before it from the line above ("…(will delete: / not heard)"), where the two fit on a
    line and the line above keeps two words. */
template <typename Fits>
void keepLastWordCompany(Lines& result, int firstLine, const Fits& fits)
{
    const int last = result.lines.size() - 1;
    if (last <= firstLine || result.spaceAfter[last - 1].isEmpty() || !isOneWord(result.lines[last]))
        return; // one line, or a word broken after its hyphen that goes on below
    const auto before = result.lines[last - 1];
    int from = before.length();
    while (from > 0 && !isSpace(before[from - 1]))
        --from;
    const auto kept = withoutTrailingSpaces(before.substring(0, from));
    const auto twoWords = [](const juce::String& text) {
        for (auto p = text.getCharPointer(); !p.isEmpty();)
            if (isSpace(p.getAndAdvance()))
                return true;
        return false;
    };
    if (!twoWords(kept))
        return;
    const auto moved = before.substring(from) + result.spaceAfter[last - 1] + result.lines[last];
    if (!fits(moved))
        return;
    result.spaceAfter.set(last - 1, before.substring(kept.length(), from));
    result.lines.set(last - 1, kept);
    result.lines.set(last, moved);
}

/** A path that does not fit the end of its line, its parts its folders (breakablePieces): on a
    line of its own where it fits one, else from this line on, broken after the slashes, a name too
    wide for a line of its own after its hyphens; its last part never alone on its line where the
    folder before it fits there too ("…/unsent/" | "save-0001-0000.json", not "…/unsent/save-" |
    "0001-0000.json"). */
template <typename EndLine, typename Fits>
void placePath(const juce::StringArray& parts, juce::String& line, const EndLine& endLine, const Fits& fits,
               Lines& result, bool& tooWide)
{
    const auto whole = parts.joinIntoString({});
    if (line.isNotEmpty() && fits(whole))
    {
        endLine();
        line = whole;
        return;
    }
    const int linesBefore = result.lines.size();
    for (const auto& part : parts)
        for (const auto& piece : fits(part) ? juce::StringArray(part) : afterHyphens(part))
        {
            if (line.isNotEmpty() && !fits(line + piece))
                endLine();
            line += piece;
            if (!fits(line))
                tooWide = true;
        }
    const auto& last = parts[parts.size() - 1];
    const auto& before = parts[parts.size() - 2];
    if (result.lines.size() > linesBefore && line.trimEnd() == last.trimEnd()
        && result.lines[result.lines.size() - 1].endsWith(before)
        && result.spaceAfter[result.spaceAfter.size() - 1].isEmpty() && fits(before + line))
    {
        auto& previous = result.lines.getReference(result.lines.size() - 1);
        previous = previous.dropLastCharacters(before.length());
        line = before + line;
        if (previous.isEmpty())
        {
            result.lines.remove(result.lines.size() - 1);
            result.spaceAfter.remove(result.spaceAfter.size() - 1);
        }
    }
}

/** The text broken into lines no wider than `width`; `tooWide` is set when a single piece is
    wider than that on its own, or, when `strict`, when a line of a CJK sentence holds a Latin word
    alone. `strict`: as for breakablePieces. `phrases` (with `strict`): a line of Japanese text
    rather ends before the phrase it would break (phraseStartBefore). */
Lines breakLines(const juce::String& text, const juce::Font& font, float width, bool strict, bool phrases,
                 bool& tooWide)
{
    tooWide = false;
    Lines result;
    for (const auto& paragraph : juce::StringArray::fromLines(text))
    {
        const int firstLine = result.lines.size();
        juce::String line;
        const auto fits = [&font, width](const juce::String& candidate) {
            return widthOf(font, candidate) <= width + tolerance;
        };
        const auto endLine = [&result, &line] {
            result.spaceAfter.add(trailingSpaces(line));
            result.lines.add(withoutTrailingSpaces(line));
            line.clear();
        };
        // No break inside a quoted name, nor, while shrinking can avoid it, before or inside a
        // verb's polite ending, nor after an honorific prefix.
        auto held = insideQuotedNames(paragraph, font, width);
        if (strict)
        {
            const auto endings = insideVerbEndings(paragraph);
            const auto prefixed = afterHonorificPrefixes(paragraph);
            for (size_t i = 0; i < held.size() && i < endings.size() && i < prefixed.size(); ++i)
                held[i] = held[i] || endings[i] || prefixed[i];
        }
        for (const auto& parts : breakablePieces(paragraph, strict, held))
        {
            const auto piece = parts.joinIntoString({});
            if (fits(line + piece))
            {
                line += piece;
                continue;
            }
            if (parts.size() > 1 && isPath(piece.trimEnd()))
            {
                placePath(parts, line, endLine, fits, result, tooWide);
                continue;
            }
            // A word that does not fit the line's end starts the next line. A run of CJK text
            // flows on from the line's end instead, as CJK text is set: moved whole, it would
            // leave the Latin word before it alone on a line in the middle of a sentence.
            if (line.isNotEmpty() && fits(piece) && parts.size() == 1)
            {
                endLine();
                line = piece;
                continue;
            }
            // A run of CJK text, or a piece too wide for a line of its own: broken where CJK text
            // may break, from this line on.
            for (const auto& part : parts)
            {
                if (line.isNotEmpty() && !fits(line + part))
                {
                    // Japanese breaks best where a phrase begins: the phrase the line would
                    // break inside goes down whole where the line keeps most of its length.
                    const int from = strict && phrases ? phraseStartBefore(line, part) : -1;
                    if (from > 0 && widthOf(font, line.substring(0, from)) >= keptShare * width
                        && fits(line.substring(from) + part))
                    {
                        const auto moved = line.substring(from);
                        line = line.substring(0, from);
                        endLine();
                        line = moved;
                    }
                    else
                        endLine();
                }
                line += part;
                if (!fits(line))
                    tooWide = true;
            }
        }
        result.spaceAfter.add(" ");
        result.lines.add(withoutTrailingSpaces(line));
        if (strict)
            keepSentenceEndTogether(result, firstLine, fits);
        if (strict && containsCJK(paragraph))
            keepWordTails(result, firstLine, font, width);
        if (strict && !containsCJK(paragraph))
            keepLastWordCompany(result, firstLine, fits);
        // While shrinking can avoid it, no line of a CJK sentence holds a Latin word alone ("AI"
        // above a katakana compound too long to join it on its line).
        if (strict && result.lines.size() - firstLine > 1 && containsCJK(paragraph))
            for (int i = firstLine; i < result.lines.size(); ++i)
                if (isLatinWordAlone(result.lines[i]))
                    tooWide = true;
    }
    return result;
}

/** A paragraph's last line that holds one or two kana alone ("…動作し / ます") takes characters from
    the end of the line before it where a line may break there and it still fits ("…動作 /
    します"), as long as that line keeps two of them. */
template <typename Fits>
void keepSentenceEndTogether(Lines& result, int firstLine, const Fits& fits)
{
    const int last = result.lines.size() - 1;
    if (last <= firstLine || result.spaceAfter[last - 1].isNotEmpty())
        return;
    auto previous = result.lines[last - 1];
    auto ending = result.lines[last];
    while (isShortCJKEnd(ending) && previous.length() > 1)
    {
        const auto moved = previous.getLastCharacter();
        const auto kept = previous.dropLastCharacters(1);
        if (!isCJK(moved) || charactersIn(kept) < 2 || !mayBreakInsideCJK(kept.getLastCharacter(), moved, true)
            || !fits(juce::String::charToString(moved) + ending))
            return;
        previous = kept;
        ending = juce::String::charToString(moved) + ending;
    }
    result.lines.set(last - 1, previous);
    result.lines.set(last, ending);
}

/** The text without the hair spaces the Japanese texts carry between two of their characters
    where a line may break (for the framework's own text layout, which breaks only at spaces): this
    rule finds those places itself, and more carefully. */
juce::String withoutBreakHints(const juce::String& text)
{
    constexpr juce::juce_wchar hint = 0x200A;
    if (!text.containsChar(hint))
        return text;
    juce::String result;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (!(c == hint && isCJK(previous) && isCJK(*p)))
            result += c;
        previous = c;
    }
    return result;
}

/** Whether a word is a figure standing alone ("8", "48", "2–3", "5.", "(125", "+9,4"): it
    stays on the line of the word it counts, numbers or measures. */
bool isFigure(const juce::String& word)
{
    static const juce::String before = juce::CharPointer_UTF8(
        "([\xe2\x80\x9e\xc2\xab\xe2\x80\x9c\"+-\xe2\x88\x92\xc2\xb1~\xe2\x89\x88"); // ([„«“"+-−±~≈
    int start = 0;
    while (start < word.length() && before.containsChar(word[start]))
        ++start;
    const auto figure = word.substring(start);
    if (figure.isEmpty() || !juce::CharacterFunctions::isDigit(figure[0]))
        return false;
    const auto last = figure.getLastCharacter();
    return (juce::CharacterFunctions::isDigit(last) || last == '.')
           && figure.containsOnly(juce::CharPointer_UTF8("0123456789.,:/-\xe2\x80\x93")); // – between figures
}
/** Whether a word ends in an abbreviation in capitals that opens a bracket ("(HTTP", "した（HTTP"):
    two to six Latin capitals right after the opening bracket, the figure after them its number
    ("(HTTP 403)"). A name in capitals with a version after it ("HAIKU 4.5") may break. */
bool endsInBracketedAbbreviation(const juce::String& word)
{
    int start = word.length();
    while (start > 0 && word[start - 1] >= 'A' && word[start - 1] <= 'Z')
        --start;
    const int letters = word.length() - start;
    return letters >= 2 && letters <= 6 && start > 0 && (word[start - 1] == '(' || word[start - 1] == 0xFF08);
}

/** What follows the last CJK character of a word ("20" of "Hz〜20", "125" of "音（125"): in a
    text written without spaces a figure stands as a word of its own after it. Empty when the word
    holds no CJK character. */
juce::String figureAfterCJK(const juce::String& word)
{
    for (int i = word.length(); --i >= 0;)
        if (isCJK(word[i]))
            return word.substring(i + 1);
    return {};
}
} // namespace

namespace
{
/** The spaces the rule never breaks a line at made no-break ones (withUnbreakableSpaces), but
    for the last of each paragraph. */
juce::String spacesKeptTogether(const juce::String& text)
{
    constexpr int longestName = 32;
    const juce::String noBreak = juce::String::charToString((juce::juce_wchar) 0x00A0);
    static const juce::String openers = juce::CharPointer_UTF8("\xe2\x80\x9e\xc2\xab\xe2\x80\x9c\""); // „ « “ "
    static const juce::String closers = juce::CharPointer_UTF8("\xe2\x80\x9c\xc2\xbb\xe2\x80\x9d\""); // “ » ” "
    auto result = text;
    // The spaces of each short quoted name („ICH HÖRE ES“, «Вечерняя прогулка», "Evening Walk").
    for (int i = 0; i < result.length(); ++i)
    {
        const int kind = openers.indexOfChar(result[i]);
        if (kind < 0)
            continue;
        const int end = result.indexOfChar(i + 1, closers[kind]);
        if (end < 0)
            break;
        if (end - i - 1 <= longestName)
            for (int k = i + 1; k < end; ++k)
                if (result[k] == ' ')
                    result = result.replaceSection(k, 1, noBreak);
        i = end;
    }
    // The spaces of the maker's product names ("ONYR ONE"), in whatever case they are written.
    for (const auto* name : AppConstants::productNames)
    {
        const juce::String written(name);
        for (int at = result.indexOfIgnoreCase(written); at >= 0; at = result.indexOfIgnoreCase(at + 1, written))
            for (int k = at; k < at + written.length(); ++k)
                if (result[k] == ' ')
                    result = result.replaceSection(k, 1, noBreak);
    }
    // The space after a figure standing alone ("8 minutes", "48 kHz", "5. SETUP"), also where
    // it follows CJK text without a space ("（125 Hz〜20 kHz）").
    int wordStart = 0;
    for (int i = 0; i <= result.length(); ++i)
    {
        if (i < result.length() && !isSpace(result[i]))
            continue;
        if (i < result.length() - 1 && result[i] == ' ' && !isSpace(result[i + 1])
            && (isFigure(result.substring(wordStart, i)) || isFigure(figureAfterCJK(result.substring(wordStart, i)))))
            result = result.replaceSection(i, 1, noBreak);
        wordStart = i + 1;
    }
    // The space between an abbreviation in capitals and the figure it names in brackets
    // ("(HTTP 403)").
    wordStart = 0;
    for (int i = 0; i < result.length(); ++i)
    {
        if (!isSpace(result[i]))
            continue;
        if (result[i] == ' ' && i + 1 < result.length() && juce::CharacterFunctions::isDigit(result[i + 1])
            && endsInBracketedAbbreviation(result.substring(wordStart, i)))
            result = result.replaceSection(i, 1, noBreak);
        wordStart = i + 1;
    }
    return result;
}

/** The last space of each paragraph of a text with spaces (four words at least, none of CJK)
    made a no-break one where the two words it joins share a line (`fits`): the framework's own
    layout then leaves no word alone on the paragraph's last line. */
juce::String withLastWordsTogether(const juce::String& text, const std::function<bool(const juce::String&)>& fits)
{
    juce::StringArray paragraphs;
    paragraphs.addTokens(text, "\n", "");
    for (auto& paragraph : paragraphs)
    {
        if (containsCJK(paragraph))
            continue;
        // Four words at least, the last two not kept together already.
        int spaces = 0, last = -1;
        const auto trimmed = paragraph.trimEnd();
        for (int i = 0; i < trimmed.length(); ++i)
            if (trimmed[i] == ' ' || trimmed[i] == 0x00A0)
            {
                ++spaces;
                last = i;
            }
        if (spaces < 3 || last <= 0 || trimmed[last] != ' ')
            continue;
        const int before = paragraph.substring(0, last).trimEnd().lastIndexOfChar(' ');
        const auto lastWord = paragraph.substring(last + 1).trimEnd(),
                   wordBefore = paragraph.substring(before + 1, last);
        if (!wordBefore.containsAnyOf(" \t") && fits(wordBefore + " " + lastWord))
            paragraph = paragraph.replaceSection(last, 1, juce::String::charToString((juce::juce_wchar) 0x00A0));
    }
    return paragraphs.joinIntoString("\n");
}
} // namespace

juce::String withUnbreakableSpaces(const juce::String& text)
{
    // Without a line's width: two words short enough for a line of any box that wraps a text.
    constexpr int longestWord = 15;
    return withLastWordsTogether(spacesKeptTogether(text), [](const juce::String& pair) {
        return pair.upToFirstOccurrenceOf(" ", false, false).length() <= longestWord
               && pair.fromFirstOccurrenceOf(" ", false, false).length() <= longestWord;
    });
}

juce::String withUnbreakableSpaces(const juce::String& text, const juce::Font& font, float width)
{
    return withLastWordsTogether(spacesKeptTogether(text), [&font, width](const juce::String& pair) {
        return font.getStringWidthFloat(pair) <= width;
    });
}

namespace
{

int linesThatFit(const juce::Font& font, float height, int maximumLines)
{
    const int room = std::max(1, (int) std::floor((height + tolerance) / font.getHeight()));
    return std::max(1, std::min(room, maximumLines));
}

/** The line shortened to fit `width` with "…" at its end (empty when not even that fits). */
juce::String shortened(const juce::Font& font, juce::String line, float width)
{
    line = withoutTrailingSpaces(line);
    while (line.isNotEmpty() && widthOf(font, line + ellipsis) > width + tolerance)
        line = withoutTrailingSpaces(line.dropLastCharacters(1));
    return widthOf(font, line + ellipsis) <= width + tolerance ? line + ellipsis : juce::String();
}
} // namespace

Layout layout(const juce::String& original, juce::Font font, float width, float height, int maximumLines)
{
    Layout result;
    result.font = font;
    if (original.isEmpty())
        return result;
    // The rule keeps a paragraph's last word company itself, where the line before can spare one.
    const auto text = spacesKeptTogether(withoutBreakHints(original));
    const float size = font.getHeight();
    const auto fitted = [&](const juce::Font& candidate, bool strict, bool phrases, Lines& broken) {
        bool tooWide = false;
        broken = breakLines(text, candidate, width, strict, phrases, tooWide);
        return !tooWide && broken.lines.size() <= linesThatFit(candidate, height, maximumLines);
    };
    // A run of CJK text leaves no single character of it alone at the start or end of a line, and
    // breaks no katakana word, while shrinking can avoid that; at the floor size it may, before
    // the text is cut. Japanese lines end before a phrase where the text then still fits at that
    // size: the preference never makes the text smaller.
    Lines broken;
    for (float scale = 1.0f; scale >= floorScale - tolerance; scale -= shrinkStep)
    {
        auto shrunk = font.withHeight(size * std::max(scale, floorScale));
        if (fitted(shrunk, true, true, broken) || fitted(shrunk, true, false, broken))
        {
            result.font = shrunk;
            result.lines = std::move(broken.lines);
            result.shrunk = scale < 1.0f - tolerance;
            return result;
        }
    }
    result.font = font.withHeight(size * floorScale);
    result.shrunk = true;
    if (fitted(result.font, false, false, broken))
    {
        result.lines = std::move(broken.lines);
        return result;
    }

    // Cut: the floor size, the lines the box holds, the last one (and any too wide) ending in "…".
    result.cut = true;
    auto& lines = broken.lines;
    const int kept = linesThatFit(result.font, height, maximumLines);
    if (lines.size() > kept)
    {
        auto last = lines[kept - 1];
        for (int i = kept; i < lines.size(); ++i)
            last << broken.spaceAfter[i - 1] << lines[i];
        lines.removeRange(kept, lines.size());
        lines.set(kept - 1, shortened(result.font, last, width));
    }
    for (int i = 0; i < lines.size(); ++i)
        if (widthOf(result.font, lines[i]) > width + tolerance)
            lines.set(i, shortened(result.font, lines[i], width));
    result.lines = std::move(lines);
    return result;
}

float balancedWidth(const juce::String& text, juce::Font font, float width, float height, int maximumLines)
{
    const auto wide = layout(text, font, width, height, maximumLines);
    if (wide.cut || wide.lines.size() < 2)
        return width;
    // Narrower, the last line keeps the company it has at the full width.
    const auto lastLineShared = [](const Layout& placed) { return !isOneWord(placed.lines[placed.lines.size() - 1]); };
    const bool shared = lastLineShared(wide);
    const auto holds = [&](float candidate) {
        const auto placed = layout(text, font, candidate, height, maximumLines);
        return !placed.cut && placed.font.getHeight() >= wide.font.getHeight() - tolerance
               && placed.lines.size() <= wide.lines.size() && (!shared || lastLineShared(placed));
    };
    float low = 0.0f, high = width; // holds(high)
    while (high - low > 0.5f)
    {
        const float middle = 0.5f * (low + high);
        (holds(middle) ? high : low) = middle;
    }
    return std::min(width, std::ceil(high));
}

Layout draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Font font,
            juce::Justification justification, int maximumLines, juce::Component* owner)
{
    auto placed = layout(text, font, box.getWidth(), box.getHeight(), maximumLines);
    if (placed.lines.isEmpty())
        return placed;
    const float lineHeight = placed.font.getHeight();
    const float total = lineHeight * (float) placed.lines.size();
    float y = box.getY() + (box.getHeight() - total) * 0.5f;
    if (justification.testFlags(juce::Justification::top))
        y = box.getY();
    else if (justification.testFlags(juce::Justification::bottom))
        y = box.getBottom() - total;
    const auto horizontal =
        juce::Justification(justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    g.setFont(placed.font);
    auto* watcher = currentDrawWatcher();
    if (watcher != nullptr && watcher->begin)
        watcher->begin(text, font);
    for (const auto& line : placed.lines)
    {
        g.drawText(line, juce::Rectangle<float>(box.getX(), y, box.getWidth(), lineHeight), horizontal, false);
        y += lineHeight;
    }
    if (watcher != nullptr && watcher->end)
        watcher->end();
    if (placed.cut)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(owner);
            client != nullptr && client->getTooltip().isEmpty())
            client->setTooltip(text);
        report({text, box, owner});
    }
    return placed;
}

CutWatcher::CutWatcher(std::function<void(const Cut&)> onCut) : callback(std::move(onCut))
{
    previous = currentWatcher();
    currentWatcher() = this;
}

CutWatcher::~CutWatcher()
{
    currentWatcher() = previous;
}

DrawWatcher::DrawWatcher(std::function<void(const juce::String& text, const juce::Font& asked)> onBegin,
                         std::function<void()> onEnd)
    : begin(std::move(onBegin)), end(std::move(onEnd))
{
    previous = currentDrawWatcher();
    currentDrawWatcher() = this;
}

DrawWatcher::~DrawWatcher()
{
    currentDrawWatcher() = previous;
}

void report(const Cut& cut)
{
    if (auto* watcher = currentWatcher(); watcher != nullptr && watcher->callback)
        watcher->callback(cut);
}
} // namespace TextFit
