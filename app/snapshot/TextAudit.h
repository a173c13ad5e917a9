#pragma once
// The text audit of the snapshot tool's views: each view is built in this process at its default
// size, with its demo data, in a language and a theme, and its painted tree is audited
// (app/snapshot/TextAuditChecks.h); outside English the view is first built in English, for the
// sizes its texts have there. Every view is built in a home folder of its own, so that what one
// view leaves there (the demonstration's songs and playlists, a state file) never shows in another
// audited after it in the same process.

#include "app/snapshot/TextAuditChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

namespace Snapshot
{
struct View;
/** True for the views the program shows a listener (the onboarding view with its hearing test,
    its pages, dialogs, drawers and the manual, and the blackout views); false for the parts of
    the tree it never shows (the player, the preset browser, the phone layout, the advanced
    editor, the kit's samples and the backgrounds). */
bool programShows(const juce::String& viewName);

/** The flow of screens the view is one of ("setup": the screens of the setup flow, which share
    its step tabs), empty for a view of no flow. */
juce::String flowOf(const juce::String& viewName);

/** A fault that repeats on several screens of one flow (the same kind, component class and text)
    is one fault of the flow: it is kept on the first screen of the results that shows it, its
    text ending "[also on VIEW, ...]", and left out of the others. The results are in the order
    the screens were audited. */
void countOncePerFlow(std::vector<AuditResult>& results);

/** Builds and paints the view at its default size in the language and theme, with the demo
    data, and returns what fails; in a language other than English the view is also built in
    English first, for the sizes its texts have there. With a folder given, those sizes are read
    from the file an audit of the same view, theme and size left there (and the English build
    is made, and its sizes left there, only when there is none that reads). Audited in English with
    a folder given, the view leaves there the sizes of the drawing it was judged on, where there is
    none that reads. */
AuditResult auditView(const View& view, const juce::String& language, const juce::String& theme,
                      const juce::File& englishSizes = {});

/** Audits every view of the group ("shown", "hidden", "all", "fixtures": the audit's own
    fixtures, one for each kind of fault, "fixtures-shown" and "fixtures-hidden": those standing for a
    view the program shows or never shows, or views' names, comma-separated; "texts": the texts of
    the language's tables themselves, as the view "text-tables" with each text's key as its
    component) whose place among the group's views is `part` modulo
    `parts` (the views of one flow count as one place, that of the first of them), writing one tab-separated line per finding (view, kind, owner, text, bounds as
    x,y,w,h; a fault repeated on several screens of one flow once, countOncePerFlow) and a last
    line with the counts; returns the number of findings. With a folder given,
    the picture each view's audit judged is written into it as VIEW-LANGUAGE-THEME.png. With a
    size given (width and height above 0), every view is built and audited at that size rather
    than its own, as a window of that size shows it (a notice in a narrow window). The English
    sizes are kept in the folder englishSizes, when given, as auditView keeps them. */
int auditViews(const juce::String& group, const juce::String& language, const juce::String& theme, int part, int parts,
               std::ostream& out, const juce::File& pictures = {}, juce::Point<int> size = {},
               const juce::File& englishSizes = {});
} // namespace Snapshot
