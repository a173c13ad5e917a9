#pragma once
// How the text of the listed views reads in a language: each view is built and painted in this
// process through a renderer that records every glyph it draws (the character, where its ink
// lies and the clip it was drawn in), and the glyphs next to each other on one line form a run of
// text. A view fails where
//   - the kit's fit rule had to cut a text ("cut"), or a run ends in the framework's "..." while
//     no text of the language ends so, or was squeezed sideways ("squeezed");
//   - a run's ink reaches past the box it was drawn in, sideways, outside any scrolling area
//     ("over its box");
//   - in a language other than English, a run holds a word of the English texts that the
//     language's own texts never use ("in English").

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
};

/** True for the views the program shows a listener (the onboarding view with its hearing test,
    its pages, dialogs, drawers and the manual, and the blackout views); false for the parts of
    the tree it never shows (the player, the preset browser, the phone layout, the advanced
    editor, the kit's samples and the backgrounds). */
bool programShows(const juce::String& viewName);

/** Builds and paints the view at its default size in the language and theme, with the demo
    data, and returns what fails. */
std::vector<AuditFinding> auditView(const View& view, const juce::String& language, const juce::String& theme);

/** Audits every view of the group ("shown", "hidden" or "all") whose place among the group's
    views is `part` modulo `parts`, writing one tab-separated line per finding (view, kind, owner,
    text) and a last line with the counts; returns the number of findings. */
int auditViews(const juce::String& group, const juce::String& language, const juce::String& theme, int part, int parts,
               std::ostream& out);
} // namespace Snapshot
