#pragma once
// How the text of the listed views reads in a language, as a reader sees it: each view is built
// and painted in this process through a renderer that records every glyph, shape and picture it
// draws, with the component that drew it (app/snapshot/TextAuditDrawing.h); the glyphs next to
// each other on one line form a run of text. A view fails where
//   - the kit's fit rule had to cut a text ("cut"), or a run ends in the framework's "..." while
//     no text of the language ends so, or was squeezed sideways ("squeezed");
//   - a run's ink reaches past the clip it was drawn in, outside any scrolling area ("over its
//     box"), or onto or past the outline of its nearest painted box (a pill, a card, a button's
//     frame) that its own component or the nearest of its parents draws ("on its outline");
//   - a control or a text ends outside the picture ("outside the picture") or outside its parent's
//     visible bounds ("outside its parent"), whatever its layout says;
//   - a run is drawn smaller than the kit's floor (TextFit::floorScale) of the size the same text
//     of the same component has in English ("below the floor");
//   - a shape or picture painted after a run covers part of it ("covered"), or another run lies
//     over it ("over another text");
//   - in a language other than English, a run holds a word of the English word list that the
//     language's own texts never use ("in English");
//   - a count does not go through the language's plural rule, or a word carries an optional
//     plural ending such as "(s)" ("count");
//   - a unit is written in capitals ("unit in capitals").
// What it lets pass is listed, each with its reason, in Audit::exemptions()
// (app/snapshot/TextAuditTexts.h).

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

namespace Snapshot
{
struct View;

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
};

/** True for the views the program shows a listener (the onboarding view with its hearing test,
    its pages, dialogs, drawers and the manual, and the blackout views); false for the parts of
    the tree it never shows (the player, the preset browser, the phone layout, the advanced
    editor, the kit's samples and the backgrounds). */
bool programShows(const juce::String& viewName);

/** Builds and paints the view at its default size in the language and theme, with the demo
    data, and returns what fails; in a language other than English the view is also built in
    English first, for the sizes its texts have there. */
AuditResult auditView(const View& view, const juce::String& language, const juce::String& theme);

/** Audits every view of the group ("shown", "hidden", "all", "fixtures": the audit's own
    fixtures, one for each kind of fault, or views' names, comma-separated) whose place among the group's views is `part` modulo
    `parts`, writing one tab-separated line per finding (view, kind, owner, text, bounds as
    x,y,w,h) and a last line with the counts; returns the number of findings. */
int auditViews(const juce::String& group, const juce::String& language, const juce::String& theme, int part, int parts,
               std::ostream& out);
} // namespace Snapshot
