// The text of every view in every language, as a reader sees it: the views the program shows and
// the views it never shows, in all seven languages and both themes, each drawn by
// tessaly-snapshot --audit (a sixth of a group in four processes side by side), and the
// text tables themselves in the seven languages (the view "text-tables"). Every fault is named
// (view, kind, component, text, bounds); a view fails unless it is listed below as still failing
// in that language. The audit's own fixtures show each kind of fault it must name, each beside a
// clean twin, and what it lets pass. The first session's screens in the running application are
// audited by tests/app/deliverables/FirstSessionAuditTest.cpp.

#include "tests/app/snapshot/RunFolder.h"
#include "tests/common/TempHome.h"
#include "tests/support/RunProgram.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <iostream>
#include <string>
#include <vector>

namespace
{
/** A view that still shows a fault in a language (in either theme): what it shows is printed with
    the others. Take it out of this list once it reads; an entry that reads clean fails its own
    test below. */
struct StillFailing
{
    const char* view;
    const char* language;
};
const std::vector<StillFailing> stillFailing{
    // The playlist tile's caption crosses its art card's outline at the sizes both are given, in
    // every language.
    {"mobile-playlist-detail", "en"}, {"mobile-playlist-detail", "ru"}, {"mobile-playlist-detail", "jp"},
    {"mobile-playlist-detail", "pt"}, {"mobile-playlist-detail", "de"}, {"mobile-playlist-detail", "es"},
    {"mobile-playlist-detail", "fr"},
};

/** The view of the audit's findings on the text tables themselves (--audit texts). */
const juce::String textTables = "text-tables";

bool listedAsFailing(const juce::String& view, const juce::String& language)
{
    return std::any_of(stillFailing.begin(), stillFailing.end(),
                       [&](const StillFailing& entry) { return view == entry.view && language == entry.language; });
}

/** The findings of an audit's output, one line each, and its last line. */
struct Audit
{
    juce::StringArray findings; // "view<TAB>kind<TAB>component<TAB>text<TAB>bounds"
    juce::String summary;
    juce::String output;
};

/** The folder of the run where the audits keep the English sizes of each view's texts (the English
    audit of a view, theme and size leaves them, or the first audit outside English that needs them
    measures them; the other languages' audits read them) and the demonstration track. */
const juce::File& englishSizesFolder()
{
    return tessaly::test::snapshotRunFolder();
}

/** Runs the audit; with a home folder given, in that home (two audits at once each need their own);
    with sharedSizes, keeping the views' English sizes and the demonstration track in
    englishSizesFolder(). */
Audit audit(const juce::String& group, const juce::String& language, const juce::String& theme,
            const juce::String& part = "0/1", const juce::File& home = {}, const juce::String& size = {},
            bool sharedSizes = false)
{
    juce::StringArray command;
    if (home != juce::File())
        command.addArray({"/usr/bin/env", "HOME=" + home.getChildFile("home").getFullPathName(),
                          "TESSALY_REAL_HOME_PARENT=" + home.getChildFile("Users").getFullPathName()});
    command.addArray(
        {TESSALY_SNAPSHOT_BINARY, "--audit", group, "--language", language, "--theme", theme, "--part", part});
    if (size.isNotEmpty())
        command.addArray({"--size", size});
    if (sharedSizes)
        command.addArray({"--english-sizes", englishSizesFolder().getFullPathName(), "--demo-track",
                          tessaly::test::snapshotRunDemoTrack().getFullPathName()});
    const auto run = tessaly::test::runProgram(command);
    Audit result;
    result.output = run.output;
    if (!run.finished || run.exitCode > 1) // 1: findings; anything else says why the audit did not end
        result.output << "\n(the audit " << (run.finished ? "exited with " + juce::String(run.exitCode) : "did not end")
                      << ")";
    for (const auto& line : juce::StringArray::fromLines(run.output.trim()))
    {
        if (line.startsWith("audited "))
            result.summary = line;
        else if (juce::StringArray::fromTokens(line, "\t", "").size() >= 5)
            result.findings.add(line);
    }
    return result;
}

juce::String named(const juce::String& finding, const juce::String& language)
{
    const auto cells = juce::StringArray::fromTokens(finding, "\t", "");
    return cells[0] + " (" + language + "): " + cells[1] + " in " + cells[2] + ": \"" + cells[3] + "\" at " + cells[4];
}

/** Each variant draws a sixth of its group (each view twice outside English: once in English for
    the sizes of its texts, unless an audit of another language measured them before in this run),
    in processesPerCase processes side by side, so that a case stays well
    within its time on a busy machine (CTest counts each case as that many processors). */
constexpr int partsPerGroup = 6;
constexpr int processesPerCase = 4;

struct Variant
{
    const char* group;
    const char* language;
    const char* theme;
    int part; // the audit draws every parts-th view of its group, from this one
    int parts = partsPerGroup;
    const char* size = ""; // the size every view is audited at, WxH; empty: each its own
};

class EveryViewInEveryLanguage : public ::testing::TestWithParam<Variant>
{
protected:
    tessaly::test::TempHome home;
};

TEST_P(EveryViewInEveryLanguage, ReadsAsAReaderWouldHaveIt)
{
    // A variant's views are audited in processesPerCase processes side by side, each over a home of
    // its own (the views of a flow share a place, so each flow stays in one process). The text
    // tables are one audit.
    const auto& variant = GetParam();
    const auto homeFor = [this](const char* name) {
        const auto folder = home.root.getChildFile(name);
        folder.getChildFile("home").createDirectory();
        folder.getChildFile("Users").createDirectory();
        return folder;
    };
    std::vector<Audit> results;
    if (juce::String(variant.group) == "texts")
        results.push_back(audit(variant.group, variant.language, variant.theme, "0/1"));
    else
    {
        // Part I of N is parts I, I + N, I + 2N ... of processesPerCase times N.
        std::vector<std::future<Audit>> running;
        for (int k = 0; k < processesPerCase; ++k)
        {
            const auto part =
                juce::String(variant.part + k * variant.parts) + "/" + juce::String(processesPerCase * variant.parts);
            const auto folder = homeFor(("part-" + std::to_string(k)).c_str());
            running.push_back(std::async(std::launch::async, [&variant, part, folder] {
                return audit(variant.group, variant.language, variant.theme, part, folder, variant.size, true);
            }));
        }
        for (auto& run : running)
            results.push_back(run.get());
    }
    int audited = 0;
    juce::StringArray failures, known;
    for (const auto& result : results)
    {
        ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
        ASSERT_TRUE(result.summary.contains(variant.size)) << result.output;
        audited += result.summary.fromFirstOccurrenceOf("audited ", false, false).getIntValue();
        std::cout << result.summary << std::endl;
        for (const auto& finding : result.findings)
            (listedAsFailing(finding.upToFirstOccurrenceOf("\t", false, false), variant.language) ? known : failures)
                .add(named(finding, variant.language));
    }
    EXPECT_GT(audited, 10);
    if (!known.isEmpty())
        std::cout << "still failing, listed:\n" << known.joinIntoString("\n") << std::endl;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " faults:\n" << failures.joinIntoString("\n");
}

std::string variantName(const ::testing::TestParamInfo<Variant>& info)
{
    // A list of views is named by its size (the notices in a narrow window).
    const std::string group =
        std::string(info.param.size).empty() ? info.param.group : std::string("at_") + info.param.size;
    return group + "_" + info.param.language + "_" + info.param.theme + "_" + std::to_string(info.param.part);
}

std::vector<Variant> variants()
{
    std::vector<Variant> all;
    for (int part = 0; part < partsPerGroup; ++part)
        for (const char* group : {"shown", "hidden"})
            for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
                for (const char* theme : {"dark", "light"})
                    all.push_back({group, language, theme, part});
    // The text tables themselves, whatever view shows a text.
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
        all.push_back({"texts", language, "dark", 0});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Views, EveryViewInEveryLanguage, ::testing::ValuesIn(variants()), variantName);

// Every notice and box a listener may meet, as a window of 420 by 800 shows it, in every
// language: each title and button whole (a title too wide for its line on two lines, the box as
// tall as its texts need), no text cut, squeezed or past its box; each path broken after its
// slashes. The views are audited in parts of a third, every language on its own.
const juce::StringArray narrowNotices{"output-lost-notice",
                                      "output-chosen-notice",
                                      "input-failed-notice",
                                      "unsent-refused-notice",
                                      "unsent-sent-notice",
                                      "walk-cut-notice",
                                      "walk-cut-time-notice",
                                      "walk-cut-owner-notice",
                                      "walk-cut-owners-notice",
                                      "resume-missing-answers",
                                      "test-progress-kept",
                                      "quit-finishing",
                                      "quit-finishing-not-kept",
                                      "session-ended-notice",
                                      "stimuli-missing-error-dialog",
                                      "stimuli-folder-error-dialog",
                                      "view-settings-reset-notice",
                                      "stored-file-notice",
                                      "stored-file-notice-unkept",
                                      "stored-file-notice-foreign-folder",
                                      "stored-file-notice-item",
                                      "stored-file-notice-cache",
                                      "stored-file-notice-folder-foreign",
                                      "stored-file-notice-folder-refuses",
                                      "stored-file-notice-folder-unmade-foreign",
                                      "stored-file-notice-folder-unmade-refuses",
                                      "state-reset-notice",
                                      "queue-reset-notice",
                                      "window-reset-notice",
                                      "audio-device-error",
                                      "signin-unreachable",
                                      "update-unreachable",
                                      "error-dialog",
                                      "ty-error-dialog",
                                      "ty-confirm-dialog",
                                      "dialog-confirm",
                                      "notification-dialog",
                                      "setup-local-test-failed",
                                      "sample-download",
                                      "sample-download-compact"};

/** The notices' audits: a third of the list at a time, in every language, dark (their texts are
    laid out alike in both themes). */
std::vector<Variant> narrowVariants()
{
    static const auto list = narrowNotices.joinIntoString(",").toStdString();
    constexpr int parts = 3;
    std::vector<Variant> all;
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
        for (int part = 0; part < parts; ++part)
            all.push_back({list.c_str(), language, "dark", part, parts, "420x800"});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Notices, EveryViewInEveryLanguage, ::testing::ValuesIn(narrowVariants()), variantName);

// Every view listed as still failing in a language shows a fault there, in one theme or the
// other: the list holds what fails, never more. The listed views of a language are audited in
// groups of a few, both themes side by side.
struct ListedGroup
{
    juce::String language;
    juce::StringArray views;
};

constexpr int viewsPerGroup = 8;

std::vector<ListedGroup> listedGroups()
{
    std::vector<ListedGroup> groups;
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        juce::StringArray views;
        for (const auto& entry : stillFailing)
            if (juce::String(language) == entry.language && juce::String(entry.view) != textTables)
                views.add(entry.view);
        // The text tables are audited on their own (--audit texts), with no theme.
        if (listedAsFailing(textTables, language))
            groups.push_back({language, {textTables}});
        for (int first = 0; first < views.size(); first += viewsPerGroup)
        {
            juce::StringArray some;
            for (int i = first; i < std::min(views.size(), first + viewsPerGroup); ++i)
                some.add(views[i]);
            groups.push_back({language, some});
        }
    }
    return groups;
}

class StillFailingViews : public ::testing::TestWithParam<ListedGroup>
{
protected:
    tessaly::test::TempHome home;
};

TEST_P(StillFailingViews, EachStillShowsAFault)
{
    const auto& group = GetParam();
    const auto homeFor = [](const char* theme) {
        auto folder = juce::File(juce::SystemStats::getEnvironmentVariable("HOME", {})).getSiblingFile(theme);
        folder.getChildFile("home").createDirectory();
        folder.getChildFile("Users").createDirectory();
        return folder;
    };
    if (group.views == juce::StringArray{textTables})
    {
        const auto result = audit("texts", group.language, "dark");
        ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
        EXPECT_FALSE(result.findings.isEmpty())
            << "the text tables read in " << group.language << ": take them out of the still-failing list";
        return;
    }
    const auto names = group.views.joinIntoString(",");
    const auto darkHome = homeFor("dark"), lightHome = homeFor("light");
    auto dark = std::async(std::launch::async, [&] { return audit(names, group.language, "dark", "0/1", darkHome); });
    auto light =
        std::async(std::launch::async, [&] { return audit(names, group.language, "light", "0/1", lightHome); });
    juce::StringArray failing;
    for (const auto& result : {dark.get(), light.get()})
    {
        ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
        for (const auto& finding : result.findings)
            failing.addIfNotAlreadyThere(finding.upToFirstOccurrenceOf("\t", false, false));
    }
    for (const auto& view : group.views)
        EXPECT_TRUE(failing.contains(view))
            << view << " reads in " << group.language << ": take it out of the still-failing list";
}

INSTANTIATE_TEST_SUITE_P(Listed, StillFailingViews, ::testing::ValuesIn(listedGroups()),
                         [](const ::testing::TestParamInfo<ListedGroup>& info) {
                             return info.param.language.toStdString() + "_" + std::to_string(info.index);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StillFailingViews);

/** A finding a fixture must show. */
struct Expected
{
    const char* view;
    const char* kind;
    const char* text; // the start of the finding's text, UTF-8
};

/** True when the audit names the finding. */
bool names(const Audit& result, const Expected& want)
{
    return std::any_of(result.findings.begin(), result.findings.end(), [&want](const juce::String& line) {
        const auto cells = juce::StringArray::fromTokens(line, "\t", "");
        return cells[0] == want.view && cells[1] == want.kind && cells[3].startsWith(juce::CharPointer_UTF8(want.text));
    });
}

/** One audit of several run at once. */
struct AuditRun
{
    juce::String views, language, part = "0/1";
};

/** Runs the audits at once, each in a home of its own (dark). */
std::vector<Audit> auditAtOnce(const std::vector<AuditRun>& runs)
{
    const auto parent = juce::File(juce::SystemStats::getEnvironmentVariable("HOME", {})).getParentDirectory();
    std::vector<std::future<Audit>> started;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        const auto folder = parent.getChildFile("run" + juce::String((int) i));
        folder.getChildFile("home").createDirectory();
        folder.getChildFile("Users").createDirectory();
        started.push_back(std::async(std::launch::async, [run = runs[i], folder] {
            return audit(run.views, run.language, "dark", run.part, folder);
        }));
    }
    std::vector<Audit> results;
    for (auto& run : started)
        results.push_back(run.get());
    return results;
}

// Each kind of fault the audit names, on the fixture that shows it, and none on its clean twin nor on
// the fixtures of what it lets pass (a row a scrolling list cuts at its framed edge, a pane of
// frosted glass over a page, a badge on its bell, a sheet over its page, words beside a number
// that a count does not inflect, words written alike in every language, a name the text gives a
// line of its own, a last word below a line with none to spare, translucent hairlines over a scale's labels, a line running on beneath a card
// from its side, a view audited after one that left a file in its home folder, a dialog centred
// over its page, a test's name the listener typed, a sentence quoted at length that wraps, sizes
// just above the edge the eye sees): a check that
// trusts the audit must see it fail where a reader
// would, and pass where a reader sees nothing wrong.
TEST(TextAuditFixtures, EachKindIsNamedOnItsFixtureAndNoneOnTheCleanOne)
{
    const tessaly::test::TempHome home;
    const Expected expected[] = {
        {"audit-fixture-outline", "on its outline", "CONFIRMER LA S"},
        {"audit-fixture-outline", "on its outline", "PERSONNEL"},
        {"audit-fixture-outside", "outside the picture", "Continuer"},
        {"audit-fixture-outside", "outside its parent", "Retour"},
        {"audit-fixture-floor", "below the floor", "Appliquer"},
        {"audit-fixture-covered", "covered", "Commencer le test"},
        {"audit-fixture-english", "in English", "512 samples (10.7 ms)"},
        {"audit-fixture-english", "in English", "Output 1"},
        {"audit-fixture-count", "count", "1 pistes"},
        {"audit-fixture-count", "count", "3 preset(s)"},
        {"audit-fixture-count", "count", "5 cerises"},
        {"audit-fixture-control", "under a control", "Vitesse de lecture"},
        {"audit-fixture-lines", "punctuation alone", "Utilisez vos r\xc3\xa9sultats dans ONYR ONE / :"},
        {"audit-fixture-lines", "word alone", "\xe3\x83\x91\xe3\x82\xb9"},
        {"audit-fixture-decimal", "decimal mark", "(10.7 ms)"},
        {"audit-fixture-decimal", "decimal mark", "+9.4 dB"},
        {"audit-fixture-room", "cut beside room", "Actual"},
        {"audit-fixture-hidden-cut", "cut beside room", "R\xc3\xa9gl\xe2\x80\xa6"},
        {"audit-fixture-menu", "squeezed", "CHARGER UN \xc3\x89TAT ENREGISTR"},
        {"audit-fixture-touching", "texts touching", "16k20k"},
        {"audit-fixture-touching", "texts touching", "Gauche / Droite"},
        {"audit-fixture-key", "internal key", "Il manque user_heard_data"},
        {"audit-fixture-field", "outside its field", "Casque (facultatif)"},
        {"audit-fixture-kana", "kana alone",
         "\xe8\xa8\xad\xe5\xae\x9a\xe3\x82\x92\xe7\xa2\xba\xe8\xaa\x8d\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8b\xe3"
         "\x82\x89\xe7\xb6\x9a\xe3\x81\x91\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95 / \xe3\x81\x84"},
        {"audit-fixture-kana", "kana alone",
         "\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84\xe3\x82\xa2\xe3\x82\xb7\xe3\x82\xb9\xe3\x82\xbf / \xe3\x83\xb3"},
        // Two kana: "…動作し / ます。"
        {"audit-fixture-kana", "kana alone",
         "\xe3\x81\x93\xe3\x81\xae\xe8\xa8\xad\xe5\xae\x9a\xe3\x81\xa7\xe3\x81\xaf\xe9\x80\x9a\xe5\xb8\xb8"
         "\xe3\x81\xae\xe5\x84\xaa\xe5\x85\x88\xe5\xba\xa6\xe3\x81\xa7\xe5\x8b\x95\xe4\xbd\x9c\xe3\x81\x97 / "
         "\xe3\x81\xbe\xe3\x81\x99"},
        {"audit-fixture-forms", "Latin channel letter", "L  [fr writes G]"},
        {"audit-fixture-forms", "Latin channel letter", "R  [fr writes D]"},
        {"audit-fixture-forms", "English quotes", "\"Sony\""},
        {"audit-fixture-pane-cut", "half covered", "JE L"},
        {"audit-fixture-pane-cut", "half covered", "G"},
        {"audit-fixture-sizes", "mixed sizes", "Vous pouvez aussi"},
        {"audit-fixture-sizes", "mixed sizes", "R\xc3\x89GLAGES / JE L"},
        {"audit-fixture-tabs", "uneven tabs", "3. TEST | 4. R\xc3\x89SULTATS  [11.0, 11.5 of 14.0 px]"},
        {"audit-fixture-tabs", "uneven tabs", "5. / PERSONNALISER  [2 lines"},
        {"audit-fixture-sizes-row", "mixed sizes", "TESTER ANONYMEMENT  ["},
        {"audit-fixture-sizes-row", "mixed sizes", "ANONYME  [11.0 px beside 14.0 px, 79 %]"},
        {"audit-fixture-sizes-row", "mixed sizes", "Pente du filtre  [11.2 px beside 14.0 px, 80 %]"},
        {"audit-fixture-sizes-edge", "mixed sizes",
         "JE L\xe2\x80\x99"
         "ENTENDS  [13.8 px beside 16.0 px, 86 %]"},
        {"audit-fixture-dialog", "half covered", "Vous pouvez aussi"},
        {"audit-fixture-quotes", "quote split",
         "\xc3\x89"
         "coutez le pr\xc3\xa9r\xc3\xa9glage \xc2\xab Vezi / Rozoza"},
        {"audit-fixture-quotes", "quote split",
         "Dr\xc3\xbc"
         "cken Sie \xe2\x80\x9eICH / H\xc3\x96RE ES\xe2\x80\x9c"},
        {"audit-fixture-numbers", "number alone", "Le test principal dure environ 8 / minutes"},
        {"audit-fixture-numbers", "number alone",
         "Fr\xc3\xa9quence d\xe2\x80\x99\xc3\xa9"
         "chantillonnage : 48 / kHz"},
        // In Japanese, the figure after a wave dash and after a bracket: "（125 Hz〜20 / kHz）",
        // "（125 / Hz〜20 kHz）".
        {"audit-fixture-numbers", "number alone",
         "\xe9\x9f\xb3\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xef\xbc\x88\x31\x32\x35 Hz\xe3\x80\x9c\x32\x30 / "
         "kHz\xef\xbc\x89  [20 / kHz]"},
        {"audit-fixture-numbers", "number alone",
         "\xe9\x9f\xb3\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xef\xbc\x88\x31\x32\x35 / "
         "Hz\xe3\x80\x9c\x32\x30 kHz\xef\xbc\x89  [125 / Hz]"},
        {"audit-fixture-capitals", "unit in capitals", "MAX. 112 DB  [DB where the texts write dB]"},
        {"audit-fixture-view-edge", "cut at the view's edge", "R\xc3\xa9glages de la sortie audio"},
        {"audit-fixture-view-edge", "cut at the view's edge", "P2 : Moyenne 40-49 ans  [of \"P1 : Mes oreilles"},
        {"audit-fixture-last-word", "last word alone",
         "Le test s\xe2\x80\x99\x61rr\xc3\xaate si vous fermez la / fen\xc3\xaatre."},
        {"audit-fixture-last-word", "last word alone", "Lancez ceci dans un terminal, puis relancez / Tessaly."},
        {"audit-fixture-address", "second form of address", "Tu peux relancer le test.  [Tu]"},
        {"audit-fixture-flow-first", "internal key",
         "flow_step_key  [flow_step_key]  [also on audit-fixture-flow-next]"},
    };
    // The group in four parts at once (the parts together name what one process names: the test
    // of a flow's fault below), so that a busy machine keeps the audit within its time.
    Audit result;
    for (const auto& part : auditAtOnce({{"fixtures", "fr", "0/4"},
                                         {"fixtures", "fr", "1/4"},
                                         {"fixtures", "fr", "2/4"},
                                         {"fixtures", "fr", "3/4"}}))
    {
        ASSERT_TRUE(part.summary.isNotEmpty()) << part.output;
        result.findings.addArray(part.findings);
        result.output << part.output;
    }
    std::cout << result.output << std::endl;
    for (const auto& want : expected)
        EXPECT_TRUE(names(result, want)) << want.view << ": no \"" << want.kind << "\" finding for \"" << want.text
                                         << "\"";
    // A row of tabs is one fault however many of its tabs stand out.
    EXPECT_EQ(std::count_if(result.findings.begin(), result.findings.end(),
                            [](const juce::String& line) {
                                return line.startsWith("audit-fixture-tabs\tuneven tabs\t") && line.contains(" px]");
                            }),
              1);
    // The second screen of a flow repeats the first one's fault: it is named on the first only.
    const auto clean = [](const juce::String& line) {
        const auto view = line.upToFirstOccurrenceOf("\t", false, false);
        return view == "audit-fixture-clean" || view == "audit-fixture-scrolled" || view.endsWith("-clean")
               || view == "audit-fixture-flow-next";
    };
    for (const auto& line : result.findings)
        EXPECT_FALSE(clean(line)) << "a fault on a clean fixture: " << line;
}

// The language's own forms in the languages that have others: units in its own letters where it
// has them (Russian), also where an upper-cased label changes one ("112 ДБ"), its channel letters
// and its quotation marks (Portuguese's “…” too, where English writes straight ones); and what the audit lets pass in the languages whose texts differ most
// from the fixtures' French: words beside a number that a count does not inflect ("512 сэмпл.",
// "3 erneuern"), words written alike in every language ("B RMS" in Japanese, "A1 MOM" in
// German, a file's name "Test_2026-02-02" in Russian), a test's name the listener typed
// ("Test_42" in the export's wait), and the clean twins of the kinds a language's texts could
// trip.
TEST(TextAuditFixtures, EachLanguageHasItsOwnFormsAndWhatPassesPassesThere)
{
    const tessaly::test::TempHome home;
    const juce::String cleanTwins = "audit-fixture-forms-clean,audit-fixture-kana-clean,audit-fixture-pane-cut-clean,"
                                    "audit-fixture-sizes-clean,audit-fixture-tabs-clean,audit-fixture-sizes-edge-clean,"
                                    "audit-fixture-dialog-clean,audit-fixture-alike-clean";
    const auto results = auditAtOnce({{"audit-fixture-forms,audit-fixture-capitals,audit-fixture-capitals-clean,"
                                       "audit-fixture-counts-clean,"
                                           + cleanTwins,
                                       "ru"},
                                      {"audit-fixture-counts-clean," + cleanTwins, "de"},
                                      {cleanTwins, "jp"},
                                      {"audit-fixture-forms," + cleanTwins, "pt"}});
    const auto& russian = results[0];
    const Expected russianFaults[] = {
        {"audit-fixture-forms", "unit in Latin letters", "500 Hz 20 Hz-20 kHz  [Hz: the language writes"},
        {"audit-fixture-forms", "unit in Latin letters", "112 dB  [dB: the language writes"},
        {"audit-fixture-capitals", "unit in capitals",
         "\xd0\x9c\xd0\x90\xd0\x9a\xd0\xa1. 112 \xd0\x94\xd0\x91  [\xd0\x94\xd0\x91 where the texts write "
         "\xd0\xb4\xd0\x91]"},
    };
    for (const auto& want : russianFaults)
        EXPECT_TRUE(names(russian, want))
            << "no \"" << want.kind << "\" finding in Russian for \"" << want.text << "\"\n"
            << russian.output;
    // Portuguese quotes with “…” where the English texts write straight quotes: those are English.
    EXPECT_TRUE(
        names(results[3], {"audit-fixture-forms", "English quotes", "\"Sony\"  [\"Sony\": the language quotes"}))
        << results[3].output;
    for (const auto& result : results)
    {
        ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
        for (const auto& line : result.findings)
            EXPECT_FALSE(line.upToFirstOccurrenceOf("\t", false, false).endsWith("-clean"))
                << "a fault on a clean fixture in " << result.summary << ": " << line;
    }
}

// One form of address per language: a sentence in the other one is named, the same sentence in
// the language's own form is not (English has one form).
TEST(TextAuditFixtures, ASecondFormOfAddressIsNamedInEachLanguage)
{
    const tessaly::test::TempHome home;
    const struct
    {
        const char* language;
        const char* named; // what the finding names of the other form
    } cases[] = {{"de", "[deine du]"},         {"fr", "[Tu]"},           {"es", "[Usted]"}, {"pt", "[Tu]"},
                 {"ru", "[\xd0\xa2\xd1\x8b]"}, {"jp", "[\xe5\x90\x9b]"}, {"en", nullptr}};
    std::vector<AuditRun> runs;
    for (const auto& c : cases)
        runs.push_back({"audit-fixture-address,audit-fixture-address-clean", c.language});
    const auto results = auditAtOnce(runs);
    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& result = results[i];
        SCOPED_TRACE(cases[i].language);
        ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
        juce::StringArray named;
        for (const auto& line : result.findings)
        {
            const auto cells = juce::StringArray::fromTokens(line, "\t", "");
            EXPECT_EQ(cells[0], "audit-fixture-address") << "a fault on a clean fixture: " << line;
            if (cells[1] == "second form of address")
                named.add(cells[3].fromLastOccurrenceOf("  ", false, false));
        }
        if (cases[i].named == nullptr)
            EXPECT_TRUE(named.isEmpty()) << result.output;
        else
            EXPECT_EQ(named, juce::StringArray(juce::String(juce::CharPointer_UTF8(cases[i].named)))) << result.output;
    }
}

// A cut text is named in every language in a view the program never shows, as the group of those
// views selects it (the fixtures standing for them: the group holds those and no other), and an
// item of the running window's Options menu squeezed to the menu's edge is named in each language
// whose capitals widen it; the same menu in the program's own look reads.
TEST(TextAuditFixtures, ANeverShownViewAndTheOptionsMenuAreReadInEveryLanguage)
{
    const tessaly::test::TempHome home;
    const juce::StringArray languages{"en", "ru", "jp", "pt", "de", "es", "fr"};
    std::vector<AuditRun> runs;
    for (const auto& language : languages)
        runs.push_back({"fixtures-hidden", language});
    // Kana have no capitals: the Japanese items are measured as they are drawn.
    for (const auto& language : languages)
        if (language != "jp")
            runs.push_back({"audit-fixture-menu,audit-fixture-menu-clean", language});
    const auto results = auditAtOnce(runs);
    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto& result = results[i];
        const bool ofTheMenu = runs[i].views != "fixtures-hidden";
        SCOPED_TRACE((ofTheMenu ? "the Options menu in " : "a never-shown view in ") + runs[i].language);
        ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
        EXPECT_TRUE(result.summary.startsWith("audited 2 views")) << result.summary;
        const juce::String faulty = ofTheMenu ? "audit-fixture-menu" : "audit-fixture-hidden-cut";
        const juce::String kind = ofTheMenu ? "squeezed" : "cut beside room";
        int named = 0;
        for (const auto& line : result.findings)
        {
            const auto cells = juce::StringArray::fromTokens(line, "\t", "");
            EXPECT_TRUE(cells[0] == faulty && cells[1] == kind) << "not the fixture's fault: " << line;
            named += cells[0] == faulty && cells[1] == kind ? 1 : 0;
        }
        EXPECT_GT(named, 0) << result.output;
    }
}

// The English sizes one audit measured and kept serve the next audit of the same views as
// measured: a text below the floor of its English size, rows of mixed sizes and uneven tabs are
// named alike whether the sizes are measured, kept, left by an audit in English or read back, and
// a kept file that does not read is measured again.
TEST(TextAuditFixtures, EnglishSizesKeptByOneAuditServeTheNextAsMeasured)
{
    const tessaly::test::TempHome home;
    const juce::String views = "audit-fixture-floor,audit-fixture-sizes,audit-fixture-sizes-row,audit-fixture-tabs,"
                               "audit-fixture-clean";
    const auto kept = home.root.getChildFile("sizes");
    ASSERT_TRUE(kept.createDirectory());
    const auto auditKeeping = [&] {
        return tessaly::test::runProgram({TESSALY_SNAPSHOT_BINARY, "--audit", views, "--language", "fr", "--theme",
                                          "dark", "--english-sizes", kept.getFullPathName()});
    };
    const auto sortedFindings = [](const juce::String& output) {
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines(output.trim()))
            if (juce::StringArray::fromTokens(line, "\t", "").size() >= 5)
                lines.add(line);
        lines.sort(false);
        return lines.joinIntoString("\n");
    };

    const auto measured = audit(views, "fr", "dark");
    ASSERT_TRUE(measured.summary.isNotEmpty()) << measured.output;
    ASSERT_TRUE(names(measured, {"audit-fixture-floor", "below the floor", "Appliquer"})) << measured.output;
    const auto expected = sortedFindings(measured.output);

    const auto first = auditKeeping();
    EXPECT_EQ(sortedFindings(first.output), expected) << "sizes measured and kept";
    const auto files = kept.findChildFiles(juce::File::findFiles, false, "*.json");
    EXPECT_EQ(files.size(), 5) << "one file for each view";
    EXPECT_EQ(sortedFindings(auditKeeping().output), expected) << "sizes read back";

    // An audit in English leaves the sizes of the drawing it judged, the same as those measured
    // for French, and its own findings are those of an English audit without the folder.
    const auto left = home.root.getChildFile("left");
    ASSERT_TRUE(left.createDirectory());
    const auto auditInEnglish = [&](const juce::StringArray& more) {
        juce::StringArray command{TESSALY_SNAPSHOT_BINARY, "--audit", views, "--language", "en", "--theme", "dark"};
        command.addArray(more);
        return sortedFindings(tessaly::test::runProgram(command).output);
    };
    EXPECT_EQ(auditInEnglish({"--english-sizes", left.getFullPathName()}), auditInEnglish({}));
    for (const auto& file : files)
        EXPECT_EQ(left.getChildFile(file.getFileName()).loadFileAsString(), file.loadFileAsString())
            << file.getFileName() << " left in English";
    EXPECT_EQ(sortedFindings(tessaly::test::runProgram({TESSALY_SNAPSHOT_BINARY, "--audit", views, "--language", "fr",
                                                        "--theme", "dark", "--english-sizes", left.getFullPathName()})
                                 .output),
              expected)
        << "sizes left in English, read";

    for (const auto& file : files)
        ASSERT_TRUE(file.replaceWithText(file.getFileName().contains("floor") ? "[[\"0\", 3]" : "{}"));
    EXPECT_EQ(sortedFindings(auditKeeping().output), expected) << "files that do not read, measured again";
    EXPECT_EQ(sortedFindings(auditKeeping().output), expected) << "and kept again";
}

// Sizes are measured within the view itself: a row of pills one of which drops to 79 % is named in
// English too, where no English layout stands beside it to compare with.
TEST(TextAuditFixtures, ADropEnglishHasTooIsNamedInEnglish)
{
    const tessaly::test::TempHome home;
    const auto result = audit("audit-fixture-sizes-row,audit-fixture-sizes-row-clean", "en", "dark");
    ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
    EXPECT_TRUE(names(result, {"audit-fixture-sizes-row", "mixed sizes", "ANONYME  [11.0 px beside 14.0 px, 79 %]"}))
        << result.output;
    for (const auto& line : result.findings)
        EXPECT_TRUE(line.startsWith("audit-fixture-sizes-row\t")) << "a fault on the clean twin: " << line;
}

// The views of a flow are audited in one part, so that the fault they repeat is named once, on
// the first of them, however the views are parted (here the flow's two screens stand apart in the
// list, each a part of its own were they not one flow); and the parts together name what one
// process names.
TEST(TextAuditFixtures, AFlowsFaultCountsOnceHoweverTheAuditIsParted)
{
    const tessaly::test::TempHome home;
    const juce::String views = "audit-fixture-flow-first,audit-fixture-outline,audit-fixture-count,audit-fixture-tabs,"
                               "audit-fixture-numbers,audit-fixture-flow-next,audit-fixture-clean";
    const auto results =
        auditAtOnce({{views, "fr", "0/1"}, {views, "fr", "0/3"}, {views, "fr", "1/3"}, {views, "fr", "2/3"}});
    juce::StringArray inOne, inParts;
    for (size_t i = 0; i < results.size(); ++i)
    {
        ASSERT_TRUE(results[i].summary.isNotEmpty()) << results[i].output;
        (i == 0 ? inOne : inParts).addArray(results[i].findings);
    }
    inOne.sort(false);
    inParts.sort(false);
    EXPECT_EQ(inParts, inOne) << "in parts:\n"
                              << inParts.joinIntoString("\n") << "\nin one process:\n"
                              << inOne.joinIntoString("\n");
    EXPECT_TRUE(inOne.joinIntoString("\n").contains("[also on audit-fixture-flow-next]"));
    for (const auto& line : inParts)
        EXPECT_FALSE(line.startsWith("audit-fixture-flow-next")) << "the flow's fault named twice: " << line;
}

// What one view leaves in the process (a preference it set, a cache it filled) never shows in a
// view audited after it: the view reads the same after the one before it as alone.
TEST(TextAuditFixtures, AViewReadsTheSameAfterTheViewsBeforeIt)
{
    const tessaly::test::TempHome home;
    const struct
    {
        const char* before;
        const char* view;
        const char* language;
    } pairs[] = {{"mobile-intro-card", "mobile-sound-host", "jp"}};
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.view);
        const auto results =
            auditAtOnce({{juce::String(pair.before) + "," + pair.view, pair.language}, {pair.view, pair.language}});
        ASSERT_TRUE(results[0].summary.isNotEmpty() && results[1].summary.isNotEmpty())
            << results[0].output << results[1].output;
        juce::StringArray afterAnother;
        for (const auto& line : results[0].findings)
            if (line.startsWith(juce::String(pair.view) + "\t"))
                afterAnother.add(line);
        EXPECT_EQ(afterAnother, results[1].findings) << "after " << pair.before << ":\n"
                                                     << results[0].output << "\nalone:\n"
                                                     << results[1].output;
    }
}
} // namespace
