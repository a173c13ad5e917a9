/*
 * Exercises LocaleManager: text lookup, table parsing, language switching, the fallback file and
 * listener notification, plus the number, unit and upper-case helpers that follow the shown
 * language. Most tests build a manager of their own, over the embedded tables, an injected table
 * source or a temporary folder. The tests of the figure and unit helpers switch the process-wide
 * instance instead and put it back to "en" when they end. A load swaps the texts at once but
 * reaches the listeners through the message queue, so a test that counts calls has to pump that
 * queue after loading.
 */
#include <gtest/gtest.h>

#include "common/LocaleManager.h"
#include "common/LocaleForms.h"
#include "common/TextCase.h"
#include "common/LocaleNumbers.h"

#include <juce_events/juce_events.h>

#include "BinaryData.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <map>
#include <functional>
#include <set>
#include <thread>

namespace
{
// Counts the notifications it gets; a test can hang an action on them through onChange.
struct RecordingListener : LocaleListener
{
    void localeChanged() override
    {
        ++calls;
        // Once a call has come on another thread the flag stays false, so a later call on the
        // right thread cannot hide it.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        if (onChange)
            onChange();
    }
    int calls = 0;
    bool onMessageThread = true;
    // Runs inside the notification, after the count has gone up, so a test can read the manager or
    // remove listeners in the middle of a walk.
    std::function<void()> onChange;
};

// The shared JUCE library is built without modal loops, so MessageManager::runDispatchLoopUntil
// is not available; the tests pump the message queue through the function it is built on.
void runMessageLoopFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // The dispatch call returns false when nothing is queued, and the one-millisecond sleep then
    // keeps the wait from spinning.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Runs the message loop until the condition holds or a second has passed.
bool pumpUntil(const std::function<bool()>& done)
{
    // 100 rounds of 10 ms make the one second. The condition is asked before each round, so one
    // that already holds returns without pumping.
    for (int i = 0; i < 100 && !done(); ++i)
        runMessageLoopFor(10);
    // Asked once more because the hundredth round may have fulfilled it after the loop's last
    // check.
    return done();
}

// Waits a set 30 ms. It serves the checks that no further call arrives, for which there is no
// condition pumpUntil could wait on.
void pump()
{
    runMessageLoopFor(30);
}

// Reads a resource without going through a manager, so its texts can serve as the expected values
// for one. A name with no resource behind it gives an empty table rather than a failure.
LocaleManager::Table parseEmbedded(const char* name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(name, size);
    LocaleManager::Table table;
    if (data != nullptr)
        LocaleManager::parseLocaleString(juce::String::fromUTF8(data, size), table);
    return table;
}

// Every key a language's embedded tables hold, merged the way the manager merges them.
std::set<juce::String> keysOf(const juce::String& code)
{
    std::set<juce::String> keys;
    // For "de" the names are de_json, ty_deui_json, detutorial_json and deprotips_json. The set
    // drops keys that several tables share.
    for (const auto& name : {code + "_json", "ty_" + code + "ui_json", code + "tutorial_json", code + "protips_json"})
        for (const auto& [key, text] : parseEmbedded(name.toRawUTF8()))
            keys.insert(key);
    return keys;
}

// A folder of its own for each instance, deleted with all its contents at the end of the scope.
// Declare it before the manager that reads from it, so that it outlives that manager.
class TempFolder
{
public:
    TempFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tessaly_locale_" + juce::Uuid().toString()))
    {
        // Makes the parent folder too. The fallback file itself is not created; each test writes
        // its own.
        folder.getChildFile("locales").createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File fallbackFile() const { return folder.getChildFile("locales/en.json"); }
    // The root handed to the manager, which looks for locales/en.json below it.
    juce::File folder;
};

class LocaleManagerTest : public ::testing::Test
{
protected:
    // Sets up JUCE's message manager for each test. As a fixture member it is there before the
    // test body runs and goes only after the body's managers and listeners are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F(LocaleManagerTest, BeforeAnyLoadEveryKeyShowsInBrackets)
{
    LocaleManager manager;
    EXPECT_EQ(manager.getString("x"), "[x]");
    EXPECT_EQ(manager.getString("inbox_title"), "[inbox_title]");
    // The current language reads "en" before any table is loaded, so this value alone does not
    // show that a load took place.
    EXPECT_EQ(manager.getCurrentLanguage(), "en");
    EXPECT_EQ(manager.getAvailableLocales(), (juce::StringArray{"en", "ru", "jp", "pt", "de", "es", "fr"}));
}

TEST_F(LocaleManagerTest, EnglishMergesItsFourTablesWithLaterTablesWinning)
{
    LocaleManager manager;
    manager.initialize("en");

    // Sample keys with the text that must be left after the merge; a table missing from it shows
    // up as a bracketed key.
    const std::map<juce::String, juce::String> rows{
        {"common_cancel", "Cancel"},
        {"inbox_title", "Inbox"},
        {"presetsettings_title", "PRESET SETTINGS"},
        {"common_ok", "OK"},
        {"results_title", "CONGRATULATIONS!"},
        {"error_verification_resent", "Verification code resent"}, // from the hearing-test table
        {"demo_wt_simple_carousel_intro_1", "This is the DSP control carousel."},
        {"protip_learn_walkthroughs_action", "Open LEARN"},
        {"_comment", "Pro tips, English"}, // pro-tips table wins last
    };
    for (const auto& [key, text] : rows)
        EXPECT_EQ(manager.getString(key), text) << key;
    EXPECT_EQ(manager.getString("_metadata"), "[_metadata]"); // an object, not an entry
}

// Collects the union of the keys of all languages, then asks every language for each of them. A
// key that one language lacks therefore fails under that language's code.
TEST_F(LocaleManagerTest, EveryKeyResolvesInEveryLanguage)
{
    // The seven languages hold the same keys: none shows its key in brackets.
    std::set<juce::String> keys;
    for (const auto& code : LocaleManager::languageCodes())
        for (const auto& key : keysOf(code))
            keys.insert(key);
    // Without this, resources that could not be found would leave the set empty and the loops
    // below would pass without checking anything.
    ASSERT_GT(keys.size(), 150u);

    for (const auto& code : LocaleManager::languageCodes())
    {
        // A new manager for each language, so no text of the language before can stand in for a
        // missing one.
        LocaleManager manager;
        manager.loadLocale(code);
        // Stops here if the load was refused; otherwise every single key would be reported as
        // missing.
        ASSERT_EQ(manager.getCurrentLanguage(), code);
        for (const auto& key : keys)
        {
            const auto text = manager.getString(key);
            // Both ends must match before a text counts as an unresolved key, so a text that
            // merely opens with a bracket passes.
            EXPECT_FALSE(text.startsWith("[") && text.endsWith("]")) << code << " " << key;
        }
    }

    // The loop above shows only that some text is there; these two show that it is the Japanese
    // one.
    LocaleManager japanese;
    japanese.loadLocale("jp");
    EXPECT_EQ(japanese.getString("controlpanel_bypass"), juce::String::fromUTF8("バイパス"));
    EXPECT_EQ(japanese.getString("common_cancel"), juce::String::fromUTF8("キャンセル"));
}

TEST_F(LocaleManagerTest, FiguresTakeTheShownLanguagesDecimalMark)
{
    auto& shownLocale = LocaleManager::getInstance();
    for (const auto& [language, mark] :
         {std::pair{"en", "."}, std::pair{"jp", "."}, std::pair{"de", ","}, std::pair{"fr", ","}, std::pair{"ru", ","}})
    {
        SCOPED_TRACE(language);
        shownLocale.loadLocale(language);
        // 12.345 with one decimal gives "12.3" under "en" and "12,3" under "de".
        EXPECT_EQ(LocaleNumbers::shown(12.345, 1), juce::String("12") + mark + "3");
        // Missing decimals are filled up with zeros and the sign of a value between -1 and 0 is
        // kept: -0.5 with two decimals is "-0.50".
        EXPECT_EQ(LocaleNumbers::shown(-0.5, 2), juce::String("-0") + mark + "50");
        // Only a point between two digits is a decimal mark.
        EXPECT_EQ(LocaleNumbers::withShownMark("12.00 dB. a.b .5"), juce::String("12") + mark + "00 dB. a.b .5");
    }
    // The instance is shared by the whole process, so the language is put back. The checks above
    // are EXPECTs, which do not end the test, so a failed one still lets this line run.
    shownLocale.loadLocale("en");
}

TEST_F(LocaleManagerTest, UnitsChannelLettersAndQuotedNamesTakeTheShownLanguagesForms)
{
    // A number keeps its unit on its line (a no-break space between them), the unit and the
    // channel letters are the language's own, and a quoted name is never split.
    const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
    // One language with the finished texts expected for it, written with ordinary spaces for
    // legibility.
    struct Case
    {
        const char* language;
        const char* hertz;
        const char* decibel;
        const char* kilohertz;
        const char* left;
        const char* quotedName;
    };
    auto& shownLocale = LocaleManager::getInstance();
    for (const auto& c : {Case{"en", "500 Hz", "-12.5 dB", "20 kHz", "L", "\"Evening Walk\""},
                          Case{"ru", "500 Гц", "-12,5 дБ", "20 кГц", "Л", "«Evening Walk»"},
                          Case{"jp", "500 Hz", "-12.5 dB", "20 kHz", "左", "「Evening Walk」"},
                          Case{"de", "500 Hz", "-12,5 dB", "20 kHz", "L", "„Evening Walk“"},
                          Case{"fr", "500 Hz", "-12,5 dB", "20 kHz", "G", "« Evening Walk »"}})
    {
        SCOPED_TRACE(c.language);
        shownLocale.loadLocale(c.language);
        // Turns each space of an expected text into a no-break one. This includes the space inside
        // the quoted name, so "Evening Walk" must come back with its own space changed as well.
        const auto unbroken = [&nbsp](const char* text) { return juce::String::fromUTF8(text).replace(" ", nbsp); };
        // The three calls below cover the three ways in: a whole number, a value with a count of
        // decimals, and a figure that is already text.
        EXPECT_EQ(LocaleForms::withUnit((juce::int64) 500, LocaleForms::Unit::hertz), unbroken(c.hertz));
        EXPECT_EQ(LocaleForms::withUnit(-12.5, 1, LocaleForms::Unit::decibel), unbroken(c.decibel));
        EXPECT_EQ(LocaleForms::withUnit("20", LocaleForms::Unit::kilohertz), unbroken(c.kilohertz));
        // The way back: the bare figure is recovered from the joined text, without the unit or the
        // no-break space.
        EXPECT_EQ(LocaleForms::numberOf(LocaleForms::withUnit((juce::int64) 500, LocaleForms::Unit::hertz)), "500");
        EXPECT_EQ(LocaleForms::channelLetter(true), juce::String::fromUTF8(c.left));
        EXPECT_EQ(LocaleForms::quoted("Evening Walk"), unbroken(c.quotedName));
        // Capitals change no unit ("112 дБ", never "112 ДБ"); the words around them change.
        const auto units = LocaleForms::withUnit((juce::int64) 112, LocaleForms::Unit::decibel) + ", "
                           + unbroken(c.kilohertz) + ", " + unbroken(c.hertz);
        // A plain upper-casing would turn "kHz" into "KHZ". Only "max" may change here, while all
        // three units come through as they were.
        EXPECT_EQ(TextCase::toUpperCase("max " + units), "MAX " + units);
        // The percent sign, after a no-break space where the language sets one.
        const bool spaced = juce::StringArray{"ru", "de", "fr"}.contains(c.language);
        // Russian, German and French expect "25", a no-break space and "%"; English and Japanese
        // expect "25%".
        EXPECT_EQ(LocaleForms::percent((juce::int64) 25), spaced ? "25" + nbsp + "%" : juce::String("25%"));
    }
    shownLocale.loadLocale("en");
}

// Searches all French texts for an ordinary space beside the marks, then counts the texts that
// hold the no-break form.
TEST_F(LocaleManagerTest, FrenchHighPunctuationNeverStartsALine)
{
    // French sets a space before ":", ";", "!" and "?" and inside its guillemets; in every French
    // text that space is a no-break one, so no line of a wrapped text holds a lone ":".
    LocaleManager french;
    french.loadLocale("fr");
    int spaced = 0;
    for (const auto& key : keysOf("fr"))
    {
        const auto text = french.getString(key);
        // The last two entries are an ordinary space before the closing guillemet and one after
        // the opening guillemet.
        for (const auto* plain : {" :", " ;", " !", " ?", " \xc2\xbb", "\xc2\xab "})
            EXPECT_FALSE(text.contains(juce::String::fromUTF8(plain))) << key << ": " << text;
        // Adds one for each text, however many such colons it holds.
        spaced += text.contains(juce::String::fromUTF8("\xc2\xa0:")) ? 1 : 0;
    }
    // The searches above would also pass if the tables had lost those spaces altogether, so enough
    // of the no-break ones must be found.
    EXPECT_GT(spaced, 50) << "the tables' French colons keep their no-break space";
}

TEST_F(LocaleManagerTest, FallbackFileAnswersOnlyMissingKeysWhileAnotherLanguageIsCurrent)
{
    TempFolder folder;
    // One key the embedded tables lack, one they hold with another text, and one whose value is a
    // number.
    ASSERT_TRUE(folder.fallbackFile().replaceWithText(
        R"({"fallback_only_key": "Walkthroughs", "common_cancel": "Not this one", "n": 3})"));

    // The empty first argument leaves the manager on its embedded tables; the second tells it
    // where to look for the fallback file.
    LocaleManager manager({}, folder.folder);
    manager.initialize("de");
    EXPECT_EQ(manager.getString("fallback_only_key"), "Walkthroughs");
    EXPECT_EQ(manager.getString("common_cancel"), "Abbrechen"); // embedded text wins
    EXPECT_EQ(manager.getString("n"), "[n]");                   // numbers are not entries

    manager.loadLocale("en");
    EXPECT_EQ(manager.getString("onboarding_guide_offline_play_nudge").startsWith("["), false);
    EXPECT_EQ(manager.getString("no_such_key"), "[no_such_key]");

    // "EN" loads the English tables but differs from "en", so the fallback answers again.
    manager.loadLocale("EN");
    // The code is kept as it was given, and that spelling is what makes it differ from "en".
    EXPECT_EQ(manager.getCurrentLanguage(), "EN");
    // The file has "Not this one" under this key, so the embedded text still goes first even while
    // the fallback is in use.
    EXPECT_EQ(manager.getString("common_cancel"), "Cancel");
    EXPECT_EQ(manager.getString("protip_learn_walkthroughs_action"), "Open LEARN");

    // Starting with "en" never reads the file.
    LocaleManager english({}, folder.folder);
    // Whether the file is read is settled in initialize: the later switch to "de" does not make up
    // for it, and the key stays in brackets.
    english.initialize("en");
    english.loadLocale("de");
    EXPECT_EQ(english.getString("fallback_only_key"), "[fallback_only_key]");
}

// Puts one bad file after another in the fallback's place and starts the manager in French. The
// embedded texts must be there each time and the file must contribute nothing.
TEST_F(LocaleManagerTest, HostileFallbackFilesAreRejectedAndBuiltInTablesKept)
{
    // The writer returns false if it could not produce its file, which ends the test instead of
    // letting a missing file pass for a rejected one.
    struct Case
    {
        const char* label;
        std::function<bool(const juce::File&)> write;
    };
    const std::vector<Case> cases{
        {"not JSON", [](const juce::File& f) { return f.replaceWithText("{\"fallback_only_key\": \"x\""); }},
        {"array root", [](const juce::File& f) { return f.replaceWithText("[\"fallback_only_key\"]"); }},
        {"string root", [](const juce::File& f) { return f.replaceWithText("\"fallback_only_key\""); }},
        {"empty", [](const juce::File& f) { return f.replaceWithText(""); }},
        {"deep nesting",
         [](const juce::File& f) {
             // The brackets are never closed. A parser that went one call deeper for each of them,
             // with no limit, could run out of stack before it noticed.
             return f.replaceWithText("{\"a\":" + juce::String::repeatedString("[", 200000) + "}");
         }},
        {"oversized",
         [](const juce::File& f) {
             juce::FileOutputStream out(f);
             if (!out.openedOk())
                 return false;
             // JUCE opens an existing file for appending, so the position and the length are reset
             // before writing.
             out.setPosition(0);
             out.truncate();
             out << "{\"fallback_only_key\": \"";
             const juce::String block = juce::String::repeatedString("x", 1 << 16);
             // Writes blocks of 65536 characters until their sum is above the limit. With "<=" a
             // limit that is an exact multiple of the block still gets one block more. The text is
             // well-formed JSON with the key the test asks for, so its size is the only ground for
             // refusing it.
             for (juce::int64 written = 0; written <= LocaleManager::maxLocaleFileBytes; written += block.length())
                 out << block;
             out << "\"}";
             return true;
         }},
        {"a folder", [](const juce::File& f) { return f.createDirectory().wasOk(); }},
        {"binary noise",
         [](const juce::File& f) {
             juce::MemoryBlock noise(4096);
             // The constant seed gives the same bytes in every run, so a failure can be repeated.
             juce::Random r(1);
             for (size_t i = 0; i < noise.getSize(); ++i)
                 noise[i] = (char) r.nextInt(256);
             return f.replaceWithData(noise.getData(), noise.getSize());
         }},
    };

    for (const auto& c : cases)
    {
        // A new folder for each case, so no file is left over from the case before.
        TempFolder folder;
        ASSERT_TRUE(c.write(folder.fallbackFile())) << c.label;
        LocaleManager manager({}, folder.folder);
        manager.initialize("fr");
        EXPECT_EQ(manager.getCurrentLanguage(), "fr") << c.label;
        EXPECT_EQ(manager.getString("common_cancel"), "Annuler") << c.label;
        EXPECT_EQ(manager.getString("fallback_only_key"), "[fallback_only_key]") << c.label;
    }

    // Members of the wrong type are skipped, the string members of the same file still count.
    TempFolder folder;
    ASSERT_TRUE(folder.fallbackFile().replaceWithText(
        R"({"a": 1, "b": true, "c": [1], "d": {"e": "f"}, "g": null, "fallback_only_key": "ok"})"));
    LocaleManager manager({}, folder.folder);
    manager.initialize("ru");
    // "e" sits inside the object under "d". It must stay unknown too, since nested objects are not
    // flattened into the table.
    for (const char* key : {"a", "b", "c", "d", "e", "g"})
        EXPECT_EQ(manager.getString(key), "[" + juce::String(key) + "]") << key;
    EXPECT_EQ(manager.getString("fallback_only_key"), "ok");
}

// Pins both outcomes of the parser: on false the caller's table keeps its old contents, on true
// they are replaced and not merged.
TEST_F(LocaleManagerTest, ParseLocaleStringLeavesTheTableAloneOnBadInput)
{
    for (const char* bad : {"", "[1,2]", "\"text\"", "42", "{", "not json", "{\"a\": }"})
    {
        // Filled anew for each input, so a table emptied by one bad text cannot affect the next.
        LocaleManager::Table table{{"keep", "me"}};
        EXPECT_FALSE(LocaleManager::parseLocaleString(bad, table)) << bad;
        ASSERT_EQ(table.size(), 1u) << bad;
        EXPECT_EQ(table["keep"], "me");
    }

    LocaleManager::Table table{{"old", "gone"}};
    // Of two members with the same name the later one counts, and names beginning with "_comment"
    // or "comment" are ordinary entries.
    EXPECT_TRUE(LocaleManager::parseLocaleString(
        R"({"a": "1", "a": "2", "n": 5, "line": "x\ny", "_comment": "note", "comment_x": "y", "obj": {"b": "c"}})",
        table));
    EXPECT_EQ(table.count("old"), 0u);
    EXPECT_EQ(table["a"], "2");
    EXPECT_EQ(table["line"], "x\ny");
    EXPECT_EQ(table.count("n"), 0u);
    EXPECT_EQ(table.count("obj"), 0u);
    EXPECT_EQ(table.count("b"), 0u);
    // Seven members go in; the repeated "a", the number and the object drop out. That leaves a,
    // line, _comment and comment_x.
    EXPECT_EQ(table.size(), 4u);
}

TEST_F(LocaleManagerTest, UnknownCodesAndBrokenMainTablesChangeNothingAndNotifyNoOne)
{
    // The texts the manager is given in place of the embedded resources, by resource name. "de" is
    // a known language whose main table does not parse.
    std::map<juce::String, juce::String> tables{
        {"en_json", R"({"k": "english"})"},
        {"de_json", "{ broken"},
        {"fr_json", R"({"k": "main"})"},
        {"ty_frui_json", "[not an object]"},
        {"frtutorial_json", R"({"t": "tutorial"})"},
    };
    // Names that are not in the map give an empty text. English has only its main table here and
    // still loads, so the other three may be absent.
    LocaleManager manager([&](const juce::String& name) { return tables.count(name) ? tables[name] : juce::String(); });
    RecordingListener listener;
    manager.addLocaleListener(&listener);

    manager.loadLocale("en");
    // The first notification has to be in before the refused loads, or it could be mistaken for
    // one of theirs.
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 1; }));

    // The first four are not codes of the list, and a trailing space is enough to be refused. "de"
    // is on the list but fails on its main table. All five leave language, texts and listeners as
    // they were.
    for (const char* code : {"ja", "jp ", "english", "", "de"})
    {
        manager.loadLocale(code);
        EXPECT_EQ(manager.getCurrentLanguage(), "en") << code;
        EXPECT_EQ(manager.getString("k"), "english") << code;
    }
    // Gives a wrongly posted notification time to arrive before the count is checked.
    pump();
    EXPECT_EQ(listener.calls, 1);

    // A broken secondary table is skipped; the rest loads and listeners are told.
    manager.loadLocale("fr");
    EXPECT_EQ(manager.getString("k"), "main");
    EXPECT_EQ(manager.getString("t"), "tutorial");
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 2; }));
    manager.removeLocaleListener(&listener);
}

TEST_F(LocaleManagerTest, ListenersAreToldOnTheMessageThreadOncePerLoad)
{
    LocaleManager manager;
    RecordingListener a, b;
    manager.addLocaleListener(&a);
    manager.addLocaleListener(&a); // a second add is ignored
    manager.addLocaleListener(&b);
    manager.addLocaleListener(nullptr);

    juce::String textSeenByListener;
    // Reads the manager from inside the notification: a listener may do so, and it finds the new
    // language's text already in place.
    a.onChange = [&] { textSeenByListener = manager.getString("common_cancel"); };

    manager.loadLocale("ru");
    // The table is swapped at once; the listeners follow when the message loop runs.
    EXPECT_EQ(manager.getString("common_cancel"), juce::String::fromUTF8("Отмена"));
    // Nothing has pumped the queue since the load, so a count above zero would mean that
    // loadLocale called the listeners directly.
    EXPECT_EQ(a.calls, 0);
    // One call for each listener, although the first was added twice.
    ASSERT_TRUE(pumpUntil([&] { return a.calls == 1 && b.calls == 1; }));
    EXPECT_TRUE(a.onMessageThread);
    EXPECT_TRUE(b.onMessageThread);
    EXPECT_EQ(textSeenByListener, juce::String::fromUTF8("Отмена"));

    // Loading the current language again notifies again; two loads give two walks.
    manager.loadLocale("ru");
    manager.loadLocale("es");
    // One earlier call plus two loads makes 3: loads in quick succession are not merged into one
    // notification.
    ASSERT_TRUE(pumpUntil([&] { return a.calls == 3 && b.calls == 3; }));
    // Lets a surplus call come in, which the wait above would have missed by stopping at 3.
    pump();
    EXPECT_EQ(a.calls, 3);

    // A listener removed before the message runs is not called; removing a stranger does nothing.
    RecordingListener stranger;
    manager.removeLocaleListener(&stranger);
    manager.removeLocaleListener(nullptr);
    manager.loadLocale("pt");
    // Removed after the load but before the queue runs. The listeners are thus looked up at
    // delivery, not at the time of the load.
    manager.removeLocaleListener(&b);
    ASSERT_TRUE(pumpUntil([&] { return a.calls == 4; }));
    pump();
    EXPECT_EQ(b.calls, 3);
    manager.removeLocaleListener(&a);
}

TEST_F(LocaleManagerTest, TheLanguageHookRunsInsideEachLoadBeforeAnyListener)
{
    LocaleManager manager;
    RecordingListener listener;
    manager.addLocaleListener(&listener);
    juce::StringArray seen;
    juce::String textSeenByHook;
    // Notes the code together with the listener's count at that moment, so "de:0" proves both the
    // lower-casing and that no listener had been called yet.
    manager.setLanguageHook([&](const juce::String& code) {
        seen.add(code + ":" + juce::String(listener.calls));
        textSeenByHook = manager.getString("common_cancel");
    });

    manager.loadLocale("DE");
    EXPECT_EQ(seen, juce::StringArray{"de:0"}); // lower-cased, at once, listeners not yet told
    // The hook saw the same text as a reader does now, so the texts are swapped before the hook
    // runs.
    EXPECT_EQ(textSeenByHook, manager.getString("common_cancel"));
    manager.loadLocale("ja"); // refused: no hook
    EXPECT_EQ(seen.size(), 1);
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 1; }));

    // An empty function takes the hook away; the next load still reaches the listener but adds
    // nothing to the list.
    manager.setLanguageHook({});
    manager.loadLocale("jp");
    EXPECT_EQ(seen.size(), 1);
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 2; }));
    manager.removeLocaleListener(&listener);
}

TEST_F(LocaleManagerTest, ListenersMayRemoveThemselvesOrOthersDuringTheWalk)
{
    LocaleManager manager;
    RecordingListener first, second, third;
    // Removes the listener being called and the next one in line, which is where a walk over a
    // changing list could skip or repeat an entry.
    first.onChange = [&] {
        manager.removeLocaleListener(&first);
        manager.removeLocaleListener(&second);
    };
    manager.addLocaleListener(&first);
    manager.addLocaleListener(&second);
    manager.addLocaleListener(&third);

    manager.loadLocale("de");
    // The third was added last, so once it has been called the walk is past the place where the
    // second stood.
    ASSERT_TRUE(pumpUntil([&] { return third.calls == 1; }));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0); // removed by an earlier listener, possibly already gone

    manager.loadLocale("en");
    ASSERT_TRUE(pumpUntil([&] { return third.calls == 2; }));
    EXPECT_EQ(first.calls, 1);
    manager.removeLocaleListener(&third);
}

// Leaves the listener registered and destroys the manager while its notification is still queued;
// pumping must then neither call the listener nor touch the manager that is gone.
TEST_F(LocaleManagerTest, NotificationPostedForADestroyedManagerIsHarmless)
{
    RecordingListener listener;
    {
        LocaleManager manager;
        manager.addLocaleListener(&listener);
        manager.loadLocale("en");
    }
    pump();
    EXPECT_EQ(listener.calls, 0);
}

// One thread keeps reading while the test thread switches languages; a lookup that met a
// half-filled table would give an empty or bracketed text.
TEST_F(LocaleManagerTest, ReadersOnOtherThreadsSeeWholeTables)
{
    LocaleManager manager;
    manager.loadLocale("en");
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!stop)
        {
            const auto cancel = manager.getString("common_cancel");
            // The two lookups are separate, so a switch may fall between them and their languages
            // may differ. For that reason they are not compared with each other.
            const auto back = manager.getString("common_back");
            if (cancel.isEmpty() || back.isEmpty() || cancel.startsWith("["))
                ++mixed;
        }
    });
    // Fifty loads go round the seven codes about seven times.
    for (int i = 0; i < 50; ++i)
        manager.loadLocale(LocaleManager::languageCodes()[i % 7]);
    stop = true;
    // The reader has to end before its count is judged and before the manager it reads is
    // destroyed.
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

TEST_F(LocaleManagerTest, EachSwitchShowsTheWholeTablesOfTheLanguageLoaded)
{
    // Every key of the languages, with its text merged from the embedded tables as they read.
    std::map<juce::String, std::map<juce::String, juce::String>> expected; // by code, then key
    std::set<juce::String> keys;
    for (const auto& code : LocaleManager::languageCodes())
        for (const auto& name :
             {code + "_json", "ty_" + code + "ui_json", code + "tutorial_json", code + "protips_json"})
            for (const auto& [key, text] : parseEmbedded(name.toRawUTF8()))
            {
                // Plain assignment in the order of the four names lets a later table overwrite an
                // earlier one, which is the merge expected of the manager.
                expected[code][key] = text;
                keys.insert(key);
            }
    // Counts the keys whose shown text differs from the expected one. A key the language itself
    // does not hold is passed over.
    const auto mismatches = [&](const LocaleManager& manager, const juce::String& code) {
        int wrong = 0;
        for (const auto& key : keys)
            if (const auto it = expected[code].find(key);
                it != expected[code].end() && manager.getString(key) != it->second)
                ++wrong;
        return wrong;
    };

    // Two managers switching at run time, back and forth, each language loaded again after
    // others: each load shows that language's texts, whichever manager read them first.
    LocaleManager first, second;
    RecordingListener told;
    second.addLocaleListener(&told);
    int loads = 0;
    // "de" comes three times, "en" and "jp" twice, each with other languages in between, so a text
    // left from an earlier load would show up.
    for (const char* code : {"de", "en", "jp", "de", "fr", "jp", "en", "ru", "de"})
    {
        first.loadLocale(code);
        EXPECT_EQ(first.getCurrentLanguage(), code);
        EXPECT_EQ(mismatches(first, code), 0) << code;
        second.loadLocale(code);
        ++loads;
        EXPECT_EQ(mismatches(second, code), 0) << code;
        EXPECT_EQ(second.getString("common_cancel"), expected[code]["common_cancel"]) << code;
    }
    // The loop never pumps the queue, so all nine notifications are still waiting here and arrive
    // together.
    EXPECT_TRUE(pumpUntil([&] { return told.calls == loads; }));
    second.removeLocaleListener(&told);

    // A manager of its own source reads it at every load: what the source holds now is shown.
    juce::String german = R"({"k": "eins"})";
    // Captures the German text by reference, so assigning to it later changes what the source
    // returns at the next load.
    LocaleManager own([&](const juce::String& name) {
        return name == "de_json" ? german : name == "en_json" ? juce::String(R"({"k": "one"})") : juce::String();
    });
    own.loadLocale("de");
    EXPECT_EQ(own.getString("k"), "eins");
    german = R"({"k": "zwei"})";
    own.loadLocale("en");
    EXPECT_EQ(own.getString("k"), "one");
    own.loadLocale("de");
    EXPECT_EQ(own.getString("k"), "zwei");
    // and the embedded tables of the same language are not its.
    first.loadLocale("de");
    // The embedded tables have no "k", so brackets here mean the other manager's "zwei" has not
    // leaked into this one.
    EXPECT_EQ(first.getString("k"), "[k]");
}

TEST(LocaleManagerLanguageNames, EachLanguageIsNamedInItsOwnScriptWithItsCode)
{
    // The one table every language picker shows, in the interface language order.
    juce::StringArray names;
    for (const auto& code : LocaleManager::languageCodes())
        names.add(LocaleManager::languageName(code));
    EXPECT_EQ(names.joinIntoString("|"),
              juce::String(
                  juce::CharPointer_UTF8("ENGLISH (EN)|\xd0\xa0\xd0\xa3\xd0\xa1\xd0\xa1\xd0\x9a\xd0\x98\xd0\x99 (RU)|"
                                         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e (JP)|PORTUGU\xc3\x8aS (PT)|DEUTSCH (DE)|"
                                         "ESPA\xc3\x91OL (ES)|FRAN\xc3\x87"
                                         "AIS (FR)")));
    // The code is matched without regard to case, and an unknown code is shown as itself in
    // capitals.
    EXPECT_EQ(LocaleManager::languageName("JP"), LocaleManager::languageName("jp"));
    EXPECT_EQ(LocaleManager::languageName("xx"), "XX");
}

TEST(LocaleManagerInstance, IsOnePerProcess)
{
    // Compares addresses: both calls must give the same object, not merely equal ones.
    EXPECT_EQ(&LocaleManager::getInstance(), &LocaleManager::getInstance());
}
