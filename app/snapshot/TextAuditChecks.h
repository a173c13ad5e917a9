#pragma once
// How the text of a component tree reads in a language, as a reader sees it: the tree is painted
// through a renderer that records every glyph, shape and picture it draws, with the component
// that drew it (app/snapshot/TextAuditDrawing.h); the glyphs next to each other on one line form
// a run of text. The tree fails where
//   - the kit's fit rule had to cut a text ("cut"), or a run ends in the framework's "..." while
//     no text of the language ends so, or was squeezed sideways ("squeezed"); a cut text whose
//     component could grow into free room beside it in its parents is "cut beside room";
//   - a run's ink reaches past the clip it was drawn in, outside any scrolling area ("over its
//     box"), or onto or past the outline of its nearest painted box (a pill, a card, a button's
//     frame) that its own component or the nearest of its parents draws ("on its outline");
//   - a run's ink crosses what another component paints as a control (a button's ring or frame,
//     a toggle's edge, an icon), whichever was painted first ("under a control");
//   - a control or a text ends outside the picture ("outside the picture") or outside its parent's
//     visible bounds ("outside its parent"), whatever its layout says; a parent's marks that
//     stand for a field's state (a tracer, busy dots) lie beside the field's painted box instead
//     of on or in it ("outside its field");
//   - a run is drawn smaller than the kit's floor (TextFit::floorScale) of the size the same text
//     of the same component has in English ("below the floor");
//   - a shape or picture painted after a run covers part of it ("covered"; a translucent hairline
//     across it, such as a spectrum slice's line, does not), another run lies over it ("over
//     another text"), or the ink of two texts touches, also where they were drawn one after the
//     other on one line ("texts touching");
//   - the edge of a pane or a sheet of the same window laid over a run runs through its letters:
//     a card over the top half of a button's label, a letter peeking out at a card's side ("half
//     covered"; a long line running on beneath a pane from its side is not, nor the page beneath
//     a dialog centred over it that asks for an answer);
//   - a line of a text holds nothing but punctuation ("punctuation alone"), or a Latin word (a
//     brand) stands alone on a line of a sentence written without spaces, not on a line the text
//     gives it itself ("word alone"), or the last line of a Japanese text holds a word's tail
//     alone, one to three kana ("す。", "ます", "ません") or the end of a katakana word ("kana
//     alone"), or a line break falls inside a quoted name ("«Vezi / Rozoza»", "quote split") or
//     between a number and its unit or counted word, also in a text written without spaces
//     ("environ 8 / minutes", "48 / kHz", "（125 Hz〜20 / kHz）", "number alone");
//   - a number's unit is written in Latin letters where the language writes it in its own ("500
//     Hz" in Russian, "unit in Latin letters"), a channel is named by a Latin "L" or "R" where the
//     language has its own letter ("Latin channel letter"), or a name is set in English quotation
//     marks where the language's texts quote with their own ("English quotes");
//   - texts of one group are drawn at sizes an eye sees differ: tabs of a row drawn more than 6 %
//     smaller than the largest or wrapped onto more lines than the others, named once for the
//     row ("uneven tabs"); components of one class on one row or in one column asked for one
//     size, or the runs of a component asked for one size, one below 87 % of the other ("mixed
//     sizes"; at 89 % the two read as one size): the size asked as the view itself tells it (the
//     font the kit's fit rule was asked before it shrank a text, a label's font, a menu's font),
//     so that a drop English has too is one; buttons of one class side by side at one height (a
//     pair of pills) whatever size each was asked for;
//   - in a language other than English, a run holds a word of the English word list that the
//     language's own texts never use ("in English");
//   - a number is written with another decimal mark than the language's ("decimal mark"), or a
//     text shows an internal key, an identifier joined by underscores ("internal key");
//   - a count does not go through the language's plural rule, or a word carries an optional
//     plural ending such as "(s)" ("count");
//   - a unit is written in capitals, also one of the language's own letters that an upper-cased
//     label changes ("112 ДБ", "unit in capitals");
//   - a run addresses the reader in the other form than the language's texts do ("du" where
//     German says "Sie", "second form of address").
// A name someone gave, in a text's placeholder for a name ("Test_42" in "Exporting test
// '{name}'…"), is neither an internal key nor English. A fault that repeats on several screens of
// one flow is one fault of the flow (FlowFaults).
// What it lets pass is listed, each with its reason, in Audit::exemptions()
// (app/snapshot/TextAuditTexts.h), and in the rules of the checks themselves, each with its
// fixture (app/snapshot/AuditFixtures.h): what lies behind a pane laid over it (frosted glass, a
// popup's card) is out of sight, and neither overlaps nor touches the pane's texts nor stands in
// the boxes behind it; a badge on a control's edge and a control laid inside another's box (a
// send button in a text box) cover nothing; a page a sheet slides aside, out of the picture, is
// not cut by the picture; a row under the frame a page draws round its scrolling area is not
// covered; a number beside an abbreviation, a unit, a label of the next value or a word the text
// puts there that is not what it counts ("{count} erneuern") is no count.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>
#include <vector>

namespace Snapshot
{
/** One fault found in one view. */
struct AuditFinding
{
    juce::String view, kind, owner, text;
    juce::Rectangle<int> bounds; // in the picture's pixels
};

/** What one view's audit found, and how many texts it read. */
struct AuditResult
{
    std::vector<AuditFinding> findings;
    int textsChecked = 0;
    juce::Image picture; // what the audit judged, as painted
};

namespace Audit
{
/** The sizes of the texts of a tree: for each component (by its place in the tree), the folded
    text and the font height of each run it drew. */
using ReferenceSizes = std::map<juce::String, std::vector<std::pair<juce::String, float>>>;

/** The faults met on the screens of one flow so far: a fault that repeats on several screens of a
    flow (the same kind, component class and text, wherever it lies) is one fault of the flow. */
class FlowFaults
{
public:
    /** The screen that showed the finding's fault first, empty when this is its first screen
        (which is then remembered as the finding's view). */
    juce::String firstShownOn(const AuditFinding& finding)
    {
        const auto [place, isNew] = first.emplace(faultOf(finding), finding.view);
        return isNew || place->second == finding.view ? juce::String() : place->second;
    }

    /** What makes two findings one fault. */
    static juce::String faultOf(const AuditFinding& finding)
    {
        return finding.kind + "\t" + finding.owner + "\t" + finding.text;
    }

private:
    std::map<juce::String, juce::String> first;
};

/** Paints the tree as the screen shows it and records the sizes of its texts. */
ReferenceSizes textSizesOf(juce::Component& root);

/** Paints the tree as the screen shows it (its cached images off) and returns what fails in the
    language, each finding under the name given; with the sizes of the same tree in English, also
    the texts drawn below the floor of theirs; given sizesDrawn, also fills it with the sizes of the
    texts of the very drawing it judged, as textSizesOf() records them. */
AuditResult auditTree(juce::Component& root, const juce::String& name, const juce::String& language,
                      const ReferenceSizes* english = nullptr, ReferenceSizes* sizesDrawn = nullptr);
} // namespace Audit
} // namespace Snapshot
