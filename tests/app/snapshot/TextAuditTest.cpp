// The text of every view in every language, as a reader sees it: the views the program shows, in
// all seven languages and both themes, and the views it never shows in English, Japanese and
// German, each drawn by tessaly-snapshot --audit (all views of a group in one process), and the
// text tables themselves in the seven languages (the view "text-tables"). Every fault is named
// (view, kind, component, text, bounds); a view fails unless it is listed below as still failing
// in that language. The audit's own fixtures show each kind of fault it must name, each beside a
// clean twin, and what it lets pass. The first session's screens in the running application are
// audited by tests/app/deliverables/FirstSessionAuditTest.cpp.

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
    {"account-panel-relay", "en"},
    {"account-panel-relay", "ru"},
    {"account-panel-relay", "jp"},
    {"account-panel-relay", "pt"},
    {"account-panel-relay", "de"},
    {"account-panel-relay", "es"},
    {"account-panel-relay", "fr"},
    {"assistant-overlay-embedded", "jp"},
    {"assistant-overlay-embedded", "de"},
    {"audio-help-folded", "jp"},
    {"audio-help-folded", "fr"},
    {"audio-settings-advanced", "ru"},
    {"audio-settings-advanced", "jp"},
    {"audio-settings-advanced", "pt"},
    {"audio-settings-advanced", "es"},
    {"audio-settings-advanced", "fr"},
    {"chat-panel", "en"},
    {"chat-panel-compact", "jp"},
    {"chat-panel-compact", "de"},
    {"claim-dialog-apple", "es"},
    {"colour-slot-menu", "ru"},
    {"colour-slot-menu", "pt"},
    {"colour-slot-menu", "es"},
    {"colour-slot-menu", "fr"},
    {"compact-audio-settings", "en"},
    {"compact-audio-settings", "ru"},
    {"compact-audio-settings", "jp"},
    {"compact-audio-settings", "pt"},
    {"compact-audio-settings", "de"},
    {"compact-audio-settings", "es"},
    {"compact-audio-settings", "fr"},
    {"control-panel", "de"},
    {"demo-frequency-card-embedded", "ru"},
    {"demonstration-compact-folded", "ru"},
    {"demonstration-compact-folded", "jp"},
    {"demonstration-compact-folded", "pt"},
    {"demonstration-compact-folded", "de"},
    {"demonstration-compact-folded", "es"},
    {"demonstration-compact-folded", "fr"},
    {"dialog-input", "jp"},
    {"dialog-input", "de"},
    {"dsp-corrective-eq", "jp"},
    {"essentials-home", "de"},
    {"filter-graph", "jp"},
    {"filter-graph-chrome", "jp"},
    {"filter-graph-filter", "jp"},
    {"filter-graph-test", "jp"},
    {"home-tests-panel", "pt"},
    {"home-tests-panel", "de"},
    {"home-tests-panel", "es"},
    {"inbox-composer", "ru"},
    {"inbox-composer", "de"},
    {"learn-card", "fr"},
    {"learn-playlist", "jp"},
    {"learn-playlist", "pt"},
    {"learn-playlist", "es"},
    {"learn-playlist", "fr"},
    {"learn-playlist-tutorials", "jp"},
    {"master-editor", "en"},
    {"master-editor", "jp"},
    {"master-editor", "de"},
    {"migration-dialog", "ru"},
    {"migration-dialog", "de"},
    {"migration-dialog", "fr"},
    {"mobile-filter-graph", "jp"},
    {"mobile-panel-sound", "en"},
    {"mobile-panel-sound", "jp"},
    {"mobile-playlist-detail", "en"},
    {"mobile-playlist-detail", "jp"},
    {"mobile-playlist-detail", "de"},
    {"mobile-sound-host-library", "de"},
    {"mobile-top-bar-sound", "en"},
    {"mobile-top-bar-sound", "jp"},
    {"onboarding", "en"},
    {"onboarding", "ru"},
    {"onboarding", "jp"},
    {"onboarding", "pt"},
    {"onboarding", "de"},
    {"onboarding", "es"},
    {"onboarding", "fr"},
    {"performance-panel-wide", "jp"},
    {"performance-panel-wide", "de"},
    {"performance-panel-wide-no-realtime", "jp"},
    {"performance-panel-wide-no-realtime", "de"},
    {"player-file-info", "jp"},
    {"player-home", "de"},
    {"player-home-mobile", "de"},
    {"player-library", "de"},
    {"player-panel-narrow", "jp"},
    {"preset-delete-dialog", "de"},
    {"preset-panel", "en"},
    {"preset-panel", "jp"},
    {"preset-panel", "de"},
    {"preset-panel-compact", "jp"},
    {"preset-panel-compact", "de"},
    {"preset-panel-embedded", "en"},
    {"preset-panel-embedded", "jp"},
    {"preset-panel-embedded", "de"},
    {"preset-panel-limiter", "en"},
    {"preset-panel-limiter", "jp"},
    {"preset-panel-limiter", "de"},
    {"preset-panel-unreadable", "en"},
    {"preset-panel-unreadable", "jp"},
    {"preset-panel-unreadable", "de"},
    {"profile-browser", "jp"},
    {"profile-browser", "de"},
    {"profile-browser-stacked", "jp"},
    {"progress-bars", "jp"},
    {"relay-notice", "ru"},
    {"relay-notice", "pt"},
    {"relay-notice", "de"},
    {"relay-notice", "fr"},
    {"restart-dialog", "ru"},
    {"setup-profile-form", "en"},
    {"setup-profile-form", "jp"},
    {"setup-profile-form", "de"},
    {"setup-profile-form", "es"},
    {"setup-profile-form", "fr"},
    {"setup-quick-form", "en"},
    {"setup-quick-form", "jp"},
    {"setup-quick-form", "de"},
    {"setup-quick-form", "es"},
    {"setup-quick-form", "fr"},
    {"setup-quick-form-folder-failed", "en"},
    {"setup-quick-form-folder-failed", "jp"},
    {"setup-quick-form-folder-failed", "de"},
    {"setup-quick-form-folder-failed", "es"},
    {"setup-quick-form-folder-failed", "fr"},
    {"setup-slide-wizard", "en"},
    {"setup-slide-wizard", "jp"},
    {"setup-slide-wizard", "de"},
    {"setup-slide-wizard", "es"},
    {"setup-slide-wizard", "fr"},
    {"sound-check", "pt"},
    {"sound-check", "fr"},
    {"spectrogram", "de"},
    {"spectrogram-classic", "de"},
    {"spectrogram-container", "en"},
    {"spectrogram-container", "jp"},
    {"spectrogram-container", "de"},
    {"spectrogram-container-compact", "en"},
    {"spectrogram-container-compact", "de"},
    {"spectrogram-container-settings", "en"},
    {"spectrogram-container-settings", "jp"},
    {"spectrogram-container-settings", "de"},
    {"spectrogram-wide", "de"},
    {"spectrogram-wide-classic", "de"},
    {"sync-info", "en"},
    {"sync-info", "ru"},
    {"sync-info", "pt"},
    {"sync-info", "de"},
    {"sync-info", "es"},
    {"sync-info", "fr"},
    {"tessaly-editor-export-wait", "en"},
    {"tessaly-editor-export-wait", "ru"},
    {"tessaly-editor-export-wait", "jp"},
    {"tessaly-editor-export-wait", "pt"},
    {"tessaly-editor-export-wait", "de"},
    {"tessaly-editor-export-wait", "es"},
    {"tessaly-editor-export-wait", "fr"},
    {"tessaly-editor-setup", "en"},
    {"tessaly-editor-setup", "jp"},
    {"tessaly-editor-setup", "de"},
    {"tessaly-editor-setup", "es"},
    {"tessaly-editor-setup", "fr"},
    {"tessaly-editor-test", "ru"},
    {"tessaly-editor-test", "jp"},
    {"tessaly-editor-test", "fr"},
    {"test-screen", "ru"},
    {"test-screen", "jp"},
    {"test-screen", "fr"},
    {"test-screen-compact", "jp"},
    {"text-tables", "en"},
    {"text-tables", "es"},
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

/** Runs the audit; with a home folder given, in that home (two audits at once each need their own). */
Audit audit(const juce::String& group, const juce::String& language, const juce::String& theme,
            const juce::String& part = "0/1", const juce::File& home = {})
{
    juce::StringArray command;
    if (home != juce::File())
        command.addArray({"/usr/bin/env", "HOME=" + home.getChildFile("home").getFullPathName(),
                          "TESSALY_REAL_HOME_PARENT=" + home.getChildFile("Users").getFullPathName()});
    command.addArray(
        {TESSALY_SNAPSHOT_BINARY, "--audit", group, "--language", language, "--theme", theme, "--part", part});
    const auto run = tessaly::test::runProgram(command);
    Audit result;
    result.output = run.output;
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

struct Variant
{
    const char* group;
    const char* language;
    const char* theme;
    int part; // the audit draws every sixth view of its group, from this one
};

/** Each variant draws a sixth of its group (each view twice outside English: once in English for
    the sizes of its texts), so that a case stays well within its time on a busy machine. */
constexpr int partsPerGroup = 6;

class EveryViewInEveryLanguage : public ::testing::TestWithParam<Variant>
{
protected:
    tessaly::test::TempHome home;
};

TEST_P(EveryViewInEveryLanguage, ReadsAsAReaderWouldHaveIt)
{
    const auto& variant = GetParam();
    const auto result = audit(variant.group, variant.language, variant.theme,
                              juce::String(variant.part) + "/" + juce::String(partsPerGroup));
    ASSERT_TRUE(result.summary.isNotEmpty()) << result.output;
    EXPECT_GT(result.summary.fromFirstOccurrenceOf("audited ", false, false).getIntValue(), 10);
    std::cout << result.summary << std::endl;
    juce::StringArray failures, known;
    for (const auto& finding : result.findings)
        (listedAsFailing(finding.upToFirstOccurrenceOf("\t", false, false), variant.language) ? known : failures)
            .add(named(finding, variant.language));
    if (!known.isEmpty())
        std::cout << "still failing, listed:\n" << known.joinIntoString("\n") << std::endl;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " faults:\n" << failures.joinIntoString("\n");
}

std::string variantName(const ::testing::TestParamInfo<Variant>& info)
{
    return std::string(info.param.group) + "_" + info.param.language + "_" + info.param.theme + "_"
           + std::to_string(info.param.part);
}

std::vector<Variant> variants()
{
    std::vector<Variant> all;
    for (int part = 0; part < partsPerGroup; ++part)
    {
        for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
            for (const char* theme : {"dark", "light"})
                all.push_back({"shown", language, theme, part});
        for (const char* language : {"en", "jp", "de"})
            all.push_back({"hidden", language, "dark", part});
    }
    // The text tables themselves, whatever view shows a text.
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
        all.push_back({"texts", language, "dark", 0});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Views, EveryViewInEveryLanguage, ::testing::ValuesIn(variants()), variantName);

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

// Each kind of fault the audit names, on the fixture that shows it, and none on its clean twin nor on
// the fixtures of what it lets pass (a row a scrolling list cuts at its framed edge, a pane of
// frosted glass over a page, a badge on its bell, a sheet over its page, words beside a number
// that a count does not inflect, words written alike in every language, a name the text gives a
// line of its own, translucent hairlines over a scale's labels, a line running on beneath a card
// from its side, a view audited after one that left a file in its home folder): a check that
// trusts the audit must see it fail where a reader
// would, and pass where a reader sees nothing wrong.
TEST(TextAuditFixtures, EachKindIsNamedOnItsFixtureAndNoneOnTheCleanOne)
{
    const tessaly::test::TempHome home;
    struct Expected
    {
        const char* view;
        const char* kind;
        const char* text; // the start of the finding's text
    };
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
        {"audit-fixture-touching", "texts touching", "16k20k"},
        {"audit-fixture-touching", "texts touching", "Gauche / Droite"},
        {"audit-fixture-key", "internal key", "Il manque user_heard_data"},
        {"audit-fixture-field", "outside its field", "Casque (facultatif)"},
        {"audit-fixture-kana", "kana alone",
         "\xe8\xa8\xad\xe5\xae\x9a\xe3\x82\x92\xe7\xa2\xba\xe8\xaa\x8d\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8b\xe3"
         "\x82\x89\xe7\xb6\x9a\xe3\x81\x91\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95 / \xe3\x81\x84"},
        {"audit-fixture-kana", "kana alone",
         "\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84\xe3\x82\xa2\xe3\x82\xb7\xe3\x82\xb9\xe3\x82\xbf / \xe3\x83\xb3"},
        {"audit-fixture-forms", "Latin channel letter", "L  [fr writes G]"},
        {"audit-fixture-forms", "Latin channel letter", "R  [fr writes D]"},
        {"audit-fixture-forms", "English quotes", "\"Sony\""},
        {"audit-fixture-pane-cut", "half covered", "JE L"},
        {"audit-fixture-pane-cut", "half covered", "G"},
        {"audit-fixture-sizes", "mixed sizes", "Vous pouvez aussi"},
        {"audit-fixture-sizes", "mixed sizes", "R\xc3\x89GLAGES / JE L"},
        {"audit-fixture-tabs", "uneven tabs", "3. TEST  [11.0 of 14.0 px]"},
        {"audit-fixture-tabs", "uneven tabs", "5. / PERSONNALISER  [2 lines"},
    };
    const auto result = audit("fixtures", "fr", "dark");
    std::cout << result.output << std::endl;
    for (const auto& want : expected)
    {
        const bool found = std::any_of(result.findings.begin(), result.findings.end(), [&](const juce::String& line) {
            const auto cells = juce::StringArray::fromTokens(line, "\t", "");
            return cells[0] == want.view && cells[1] == want.kind
                   && cells[3].startsWith(juce::CharPointer_UTF8(want.text));
        });
        EXPECT_TRUE(found) << want.view << ": no \"" << want.kind << "\" finding for \"" << want.text << "\"";
    }
    const auto clean = [](const juce::String& line) {
        const auto view = line.upToFirstOccurrenceOf("\t", false, false);
        return view == "audit-fixture-clean" || view == "audit-fixture-scrolled" || view.endsWith("-clean");
    };
    for (const auto& line : result.findings)
        EXPECT_FALSE(clean(line)) << "a fault on a clean fixture: " << line;
    // The language's own forms: units in its own letters where it has them (Russian), its channel
    // letters and its quotation marks, and the same texts in English's forms where it has others.
    const auto russian = audit("audit-fixture-forms,audit-fixture-forms-clean", "ru", "dark");
    for (const auto* unit : {"500 Hz 20 Hz-20 kHz  [Hz: the language writes", "112 dB  [dB: the language writes"})
        EXPECT_TRUE(std::any_of(russian.findings.begin(), russian.findings.end(),
                                [unit](const juce::String& line) {
                                    const auto cells = juce::StringArray::fromTokens(line, "\t", "");
                                    return cells[0] == "audit-fixture-forms" && cells[1] == "unit in Latin letters"
                                           && cells[3].startsWith(unit);
                                }))
            << "no \"unit in Latin letters\" finding in Russian for \"" << unit << "\"\n"
            << russian.output;
    for (const auto& line : russian.findings)
        EXPECT_FALSE(line.startsWith("audit-fixture-forms-clean")) << "a fault on a clean fixture in ru: " << line;
    for (const char* language : {"de", "jp"})
        for (const auto& line : audit("audit-fixture-forms-clean,audit-fixture-kana-clean,audit-fixture-pane-cut-clean,"
                                      "audit-fixture-sizes-clean,audit-fixture-tabs-clean",
                                      language, "dark")
                                    .findings)
            ADD_FAILURE() << "a fault on a clean fixture in " << language << ": " << line;
    // The words beside a number that a count does not inflect, in the languages that write them
    // ("512 сэмпл.", "3 erneuern").
    for (const char* language : {"ru", "de"})
        for (const auto& line : audit("audit-fixture-counts-clean", language, "dark").findings)
            ADD_FAILURE() << "a fault on a clean fixture in " << language << ": " << line;
    // Words written alike in every language, in the languages whose own texts do not hold them
    // ("B RMS" in Japanese, "A1 MOM" in German, a file's name "Test_2026-02-02" in Russian).
    for (const char* language : {"ru", "jp", "de"})
        for (const auto& line : audit("audit-fixture-alike-clean", language, "dark").findings)
            ADD_FAILURE() << "a fault on a clean fixture in " << language << ": " << line;
}
} // namespace
