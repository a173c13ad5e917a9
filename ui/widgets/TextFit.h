#pragma once
// The one rule by which the kit fits a text into its box.
//
// 1. The text is laid out at its font's size, broken into lines only between words (or at a
//    hyphen, or a slash between two words), on as many lines as the box has room for (and no
//    more than asked); a number stays on the line of the word after it (in text written without
//    spaces too: "（125 Hz〜20 kHz）"), and a short quoted name („ICH HÖRE ES“) and a product name
//    ("ONYR ONE") on one line. Text written without spaces (Japanese, Chinese) flows from the end
//    of a line onto the next, breaking between any two of its characters, except before closing
//    punctuation, small kana or the prolonged sound mark and after an opening bracket (a katakana
//    compound first after its middle dot); so a Latin word inside it is never left alone on a line
//    mid-sentence. A Latin word inside it stays whole; a katakana word stays whole too, no line
//    starts or ends such a run with a single character of it, no line of it holds a Latin word
//    alone, unless the text fits no other way at the floor size (step 2), and a paragraph's last
//    line holds no two kana alone ("…動作し / ます") where the line before can give it a character
//    ("…動作 / します"), nor a word's tail of up to three kana: the word it ends moves down with it
//    ("… / 動作します"), where the line has room for it. A paragraph's last line holds no word of
//    a text with spaces alone ("…will delete: not / heard)"): the word before it joins it where the
//    two fit on a line and the line above keeps two words ("…will delete: / not heard)").
// 2. When it does not fit, the font shrinks in small steps down to a floor of 80 % of its size,
//    laid out the same way at each step.
// 3. When it still does not fit, it is drawn at the floor size on the lines the box holds, the last
//    one ending in "…", and the cut is reported (with the whole text, so that a control can show it
//    as its tooltip).
//
// A text is never squeezed sideways and never drawn beyond its box.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TextFit
{
/** The smallest share of its font's size a text may shrink to before it is cut. */
constexpr float floorScale = 0.8f;

/** How a text was placed in its box. */
struct Layout
{
    juce::Font font;         // the font the text is drawn in (possibly shrunk)
    juce::StringArray lines; // the lines drawn, the last one ending in "…" when cut
    bool cut = false;        // true: the whole text did not fit even at the floor size
    bool shrunk = false;     // true: drawn smaller than asked
};

/** The text with the spaces the rule never breaks a line at made no-break ones: those inside a
    short quoted name („ICH HÖRE ES“) and a product name of the maker ("ONYR ONE"), and the one
    after a figure standing as a word of its own, so that it stays with the word it counts or
    measures ("8 minutes", "48 kHz", "5. SETUP", "（125 Hz〜20 kHz）"), and the last one of a
    paragraph of four words or more, between two words short enough to share any line (fifteen
    letters at most each), so that no word stands alone on its last line. For a text laid out by the framework's TextLayout, which
    honours no-break spaces (its GlyphArrangement, behind drawFittedText and addJustifiedText,
    breaks at them: a text drawn so is drawn by this rule instead). */
juce::String withUnbreakableSpaces(const juce::String& text);

/** The same for a text laid out in lines of `width` in `font`: the last two words of a paragraph
    are kept together wherever they share such a line (a language's long compound too), and
    nowhere else. */
juce::String withUnbreakableSpaces(const juce::String& text, const juce::Font& font, float width);

/** Lays the text out in a box of that size by the rule (no drawing). */
Layout layout(const juce::String& text, juce::Font font, float width, float height, int maximumLines);

/** The narrowest width, no wider than `width`, at which the text is laid out by the rule at the
    same size and on no more lines than at `width`: a heading drawn in it has lines of even length
    rather than a last word alone ("SPEED, DISPLAY, / AND TONE OPTIONS", not "SPEED, DISPLAY, AND
    TONE / OPTIONS"). */
float balancedWidth(const juce::String& text, juce::Font font, float width, float height, int maximumLines);

/** Draws the text in the box by the rule, in the context's colour; returns what it drew. `owner`
    (optional) is the component the text belongs to: a cut text becomes its tooltip when it has
    none, and is named in the report. */
Layout draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Font font,
            juce::Justification justification, int maximumLines, juce::Component* owner = nullptr);

/** A text the rule had to cut. */
struct Cut
{
    juce::String text;
    juce::Rectangle<float> box; // in the owner's coordinates (or the context's when it has none)
    juce::Component* owner = nullptr;
};

/** While one lives, every cut the rule makes (on the message thread) is passed to it. */
class CutWatcher
{
public:
    explicit CutWatcher(std::function<void(const Cut&)> onCut);
    ~CutWatcher();

    CutWatcher(const CutWatcher&) = delete;
    CutWatcher& operator=(const CutWatcher&) = delete;

private:
    std::function<void(const Cut&)> callback;
    CutWatcher* previous = nullptr;
    friend void report(const Cut&);
};

/** Passes a cut to the watcher that lives, if any. */
void report(const Cut& cut);

/** While one lives, it is told (on the message thread) as each text the rule draws begins, with
    the font it was asked to draw it in (before any shrinking), and as it ends: what is drawn
    between the two is that text, on the lines the rule chose. */
class DrawWatcher
{
public:
    DrawWatcher(std::function<void(const juce::String& text, const juce::Font& asked)> onBegin,
                std::function<void()> onEnd);
    ~DrawWatcher();

    DrawWatcher(const DrawWatcher&) = delete;
    DrawWatcher& operator=(const DrawWatcher&) = delete;

private:
    std::function<void(const juce::String&, const juce::Font&)> begin;
    std::function<void()> end;
    DrawWatcher* previous = nullptr;
    friend Layout draw(juce::Graphics&, const juce::String&, juce::Rectangle<float>, juce::Font, juce::Justification,
                       int, juce::Component*);
};
} // namespace TextFit
