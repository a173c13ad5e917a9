#pragma once
// tessaly-snapshot: draws one registered view off-screen, with the real processor behind it, and
// writes it as a PNG.
//
//   tessaly-snapshot --view NAME [--size WxH] --out FILE.png [--theme dark|light] [--data demo]
//                    [--language en|ru|jp|pt|de|es|fr] [--texts FILE]
//   tessaly-snapshot --views NAME,NAME... --out DIR [--texts DIR] [the options above]
//   tessaly-snapshot --list
//   tessaly-snapshot --help
//
// --views draws each named view in one process as --view draws it in a process of its own, into
// DIR/NAME.png (and DIR/NAME.tsv with --texts): each on a processor of its own, a view drawn over
// a temporary home over a fresh one, with the framework's text layouts of the view before it
// forgotten.
//
// --texts writes, beside the picture, one line per run of text the view drew: its bounds, its
// font height in pixels, whether it is bold, its contrast ratio against what lies under it, and
// the ratio it needs (none for the text of a disabled control), the two colours that gave the
// ratio, whether its control is enabled and the class of the component under it
// ("x y w h height bold contrast required ink ground active owner", tab-separated, after a header);
// then one line for each text the view shows that left no run to measure ("missed x y w h owner
// text").
//
// A bad name, size or output path ends the tool with a non-zero exit and one line on the error
// stream.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ONYRLimiterAudioProcessor;
class ProcessorModels;
#include <ostream>

namespace Snapshot
{
struct Request
{
    bool list = false;
    bool help = false; // --help: print the usage text
    juce::String view;
    juce::StringArray views; // --views: drawn one after another in this process
    int width = 0;           // 0: the view's default size
    int height = 0;
    juce::File out; // with --views, the folder the pictures go to
    juce::String theme = "dark";
    bool demoData = false;
    juce::String language = "en"; // one of LocaleManager::languageCodes(), lower case
    juce::File texts;             // empty: no text report; with --views, the folder of the reports
    juce::String audit;           // --audit shown|hidden|all: check the text of that group of views
    int part = 0, parts = 1;      // --part I/N: only the group's views whose place modulo N is I
    juce::File pictures;          // --pictures DIR: the audit writes the pictures it judged there
    juce::File englishSizes;      // --english-sizes DIR: the audit keeps the views' English sizes there
    juce::File demoTrack;         // --demo-track FILE: the demonstration track is kept there for the next run
};

constexpr int maxSide = 8192;

/** Lets the views finish what they posted while being built, for at most 300 ms. */
void settle();

/** Reads the command line (without the program name); false with one line of error text. */
bool parseArguments(const juce::StringArray& args, Request& request, juce::String& error);

/** The theme the pictures are drawn in, "dark" or "light". Every picture goes through here
    before it is drawn. */
void applyTheme(const juce::String& theme);
juce::String currentTheme();

/** The language the pictures are drawn in: its texts, its typefaces and the "current_language"
    of the processor's trees, as a listener who chose it would see the views. */
void applyLanguage(const juce::String& code, ProcessorModels& models);

/** Points the home folder at a fresh temporary one until the process ends (once). */
void useTemporaryHome();

/** Points HOME at a new empty temporary folder of its own, kept until the process ends (the
    player's stores are process-wide and may write their files again when destroyed): what a view
    built before wrote into its home stays out of sight of the views built after it. */
void useTemporaryHomeOfItsOwn();

/** Handles posted messages until done() holds or timeoutMs have passed; returns done(). For views
    that wait, while being built, for work they started (a picture recoloured on a worker). */
bool waitFor(const std::function<bool()>& done, int timeoutMs);

/** Builds the view on a fresh processor, draws it and writes the PNG (atomically); false with
    one line of error text. */
bool render(const Request& request, juce::String& error);

/** Draws each of the request's views as render() draws one in a process of its own (those drawn
    over a temporary home each over a fresh one); returns how many could not be drawn, having
    written one line for each to err. */
int renderEach(const Request& request, std::ostream& err);

/** Drops the text layouts the framework keeps from earlier paintings (the last 128 lines, texts
    and fitted texts it laid out, by font, text and box): one laid out for a view before, or in
    another language's faces, would be placed as it was then. */
void forgetTextLayouts();

/** What --help prints: every option and the exit codes. */
const char* usageText();

/** The whole tool: returns its exit code (0, 1 when drawing or writing fails, 2 for a bad
    command line). */
int run(const juce::StringArray& args, std::ostream& out, std::ostream& err);
} // namespace Snapshot
