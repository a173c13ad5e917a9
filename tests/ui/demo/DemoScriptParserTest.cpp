// Walkthrough documents read into scripts: every failure with its exact text, the defaults of a
// bare document, lenient readings of odd values, and the localised texts.

#include "common/LocaleManager.h"
#include "tests/ui/demo/DemoTestSupport.h"
#include "ui/demo/DemoScriptParser.h"

namespace
{
using tessaly::test::parseJson;

// Gives a parse an empty record, because parse adds to the required views a script already holds
// and a reused one would carry them over. The reason for a failure is read from
// DemoScriptParser::lastError, which belongs to the class and not to a script.
DemoScript freshScript()
{
    return DemoScript{};
}

// Documents with several faults show the order of the checks: version, then steps, then scriptId.
// So {} reports its missing steps and not its missing id.
TEST(DemoScriptParser, EachBrokenDocumentFailsWithItsOwnMessage)
{
    struct Case
    {
        const char* json;
        const char* error; // empty: parses
    };
    // An array counts as an object for juce::var but has no DynamicObject, hence a different
    // message from the number and text roots below. The version is read as a whole number, also
    // from text: 7.9 gives 7. Versions above 1 are refused, while 0 and -3 pass.
    const Case cases[] = {
        {"[1, 2]", "JSON root has no dynamic object"},
        {"{}", "Script has no steps"},
        {"{\"title\": \"no id, no steps\"}", "Script has no steps"},
        {"{\"scriptId\": \"a\", \"steps\": []}", "Script has no steps"},
        {"{\"scriptId\": \"a\", \"steps\": {\"stepId\": \"x\"}}", "Script has no steps"},
        {"{\"steps\": [{}]}", "Script has no scriptId"},
        {"{\"scriptId\": \"\", \"steps\": [{}]}", "Script has no scriptId"},
        {"{\"scriptId\": \"a\", \"apiVersion\": 2, \"steps\": [{}]}", "Unsupported apiVersion: 2"},
        {"{\"scriptId\": \"a\", \"apiVersion\": \"2\", \"steps\": [{}]}", "Unsupported apiVersion: 2"},
        {"{\"scriptId\": \"a\", \"apiVersion\": 7.9, \"steps\": [{}]}", "Unsupported apiVersion: 7"},
        {"{\"apiVersion\": 3}", "Unsupported apiVersion: 3"}, // the version is tested before the steps
        {"{\"scriptId\": \"a\", \"apiVersion\": 1, \"steps\": [{}]}", ""},
        {"{\"scriptId\": \"a\", \"apiVersion\": 0, \"steps\": [{}]}", ""},
        {"{\"scriptId\": \"a\", \"apiVersion\": -3, \"steps\": [{}]}", ""},
        {"{\"scriptId\": 17, \"steps\": [\"just a string\"]}", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        auto script = freshScript();
        const bool ok = DemoScriptParser::parse(parseJson(c.json), script);
        EXPECT_EQ(ok, juce::String(c.error).isEmpty());
        // Success has to leave the error empty, so parse also clears what an earlier failure left
        // there.
        EXPECT_EQ(DemoScriptParser::lastError, c.error);
    }
    // A void var is also what juce::JSON::parse returns for text it cannot read.
    for (const auto& root : {juce::var(42), juce::var("text"), juce::var()})
    {
        auto script = freshScript();
        EXPECT_FALSE(DemoScriptParser::parse(root, script));
        EXPECT_EQ(DemoScriptParser::lastError, "JSON root is not an object");
    }
    auto script = freshScript();
    EXPECT_TRUE(DemoScriptParser::parse(parseJson("{\"scriptId\": 17, \"steps\": [{}]}"), script));
    EXPECT_EQ(script.scriptId, "17");
}

// A step that says nothing, or is not even an object, still becomes a step with default values, so
// the indexes match the document.
TEST(DemoScriptParser, ABareDocumentTakesTheDefaults)
{
    auto script = freshScript();
    // Put in beforehand to show that parse appends to this list.
    script.requiredViews.add("kept");
    ASSERT_TRUE(DemoScriptParser::parse(
        parseJson("{\"scriptId\": \"s\", \"requiredViews\": [\"Main\", \"simple\"], \"steps\": [\"bare\", {}]}"),
        script));
    EXPECT_EQ(script.apiVersion, 1);
    EXPECT_TRUE(script.autoRestore);
    EXPECT_TRUE(script.settings.isVoid());
    EXPECT_EQ(script.requiredViews, juce::StringArray({"kept", "Main", "simple"}));
    ASSERT_EQ(script.steps.size(), 2u);
    for (const auto& step : script.steps)
    {
        EXPECT_TRUE(step.stepId.isEmpty());
        EXPECT_EQ(step.durationMs, 2000);
        EXPECT_FALSE(step.waitForUser);
        // No key means no condition at all; a key with an odd value gives an empty condition, as
        // the next test shows.
        EXPECT_FALSE(step.waitUntil.has_value());
        EXPECT_EQ(step.waitTimeoutMs, 5000);
        EXPECT_TRUE(step.actions.empty());
        EXPECT_TRUE(step.spotlight.isEmpty());
        EXPECT_TRUE(step.props.isVoid());
    }

    // Goes into the same script on purpose: the three views stay, while autoRestore is
    // overwritten.
    ASSERT_TRUE(DemoScriptParser::parse(parseJson("{\"scriptId\": \"s\", \"autoRestore\": false, \"requiredViews\": "
                                                  "\"main\", \"settings\": {\"overlayAlpha\": 0.4}, \"steps\": [{}]}"),
                                        script));
    EXPECT_FALSE(script.autoRestore);
    EXPECT_EQ(script.requiredViews.size(), 3); // a non-array adds nothing
    EXPECT_DOUBLE_EQ((double) script.settings["overlayAlpha"], 0.4);
}

// Packs many odd values into one step. They are converted or read as empty, and none of them stops
// the rest from being read.
TEST(DemoScriptParser, StepsActionsAndConditionsAreReadLeniently)
{
    const auto step = DemoScriptParser::parseStep(parseJson(R"({
        "stepId": "s1", "label": "Hello", "labelKey": "k", "description": "note",
        "spotlight": "button.single",
        "actions": [{"type": "setValue", "targetId": "control.x", "value": 3, "props": {"optional": true}}, 5],
        "durationMs": 1500.9, "waitForUser": true, "waitTimeoutMs": "800", "onTimeout": "late", "nextStep": "s3",
        "waitUntil": "not an object",
        "branches": [{"condition": {"targetId": "state.a", "operator": ">=", "value": 2}, "jumpTo": "s9"}, "x",
                     {"jumpTo": "s8"}],
        "speechPosition": "top-left", "props": {"runActionsBeforeSpotlight": true}})"));
    EXPECT_EQ(step.stepId, "s1");
    EXPECT_EQ(step.description, "note");
    // Plain text is not turned into a list of one.
    EXPECT_TRUE(step.spotlight.isEmpty());
    ASSERT_EQ(step.actions.size(), 2u);
    EXPECT_EQ(step.actions[0].type, "setValue");
    EXPECT_EQ(step.actions[0].targetId, "control.x");
    EXPECT_EQ((int) step.actions[0].value, 3);
    EXPECT_TRUE((bool) step.actions[0].props["optional"]);
    // The 5 keeps its place as an action without a type instead of being left out.
    EXPECT_TRUE(step.actions[1].type.isEmpty());
    // Fractions are cut off and not rounded, and further down the text "800" is read as a number.
    EXPECT_EQ(step.durationMs, 1500);
    EXPECT_TRUE(step.waitForUser);
    EXPECT_EQ(step.waitTimeoutMs, 800);
    EXPECT_EQ(step.onTimeout, "late");
    EXPECT_EQ(step.nextStep, "s3");
    // The key alone makes the condition present, though its text value leaves the target empty.
    ASSERT_TRUE(step.waitUntil.has_value());
    EXPECT_TRUE(step.waitUntil->targetId.isEmpty());
    // Entries that are not objects or lack a condition stay in the list, so the third branch keeps
    // index 2.
    ASSERT_EQ(step.branches.size(), 3u);
    EXPECT_EQ(step.branches[0].condition.targetId, "state.a");
    EXPECT_EQ(step.branches[0].condition.op, DemoCondition::Operator::GreaterOrEqual);
    EXPECT_EQ(step.branches[0].jumpTo, "s9");
    EXPECT_TRUE(step.branches[1].jumpTo.isEmpty());
    EXPECT_TRUE(step.branches[2].condition.targetId.isEmpty());
    EXPECT_EQ(step.branches[2].jumpTo, "s8");
    EXPECT_EQ(step.speechPosition, "top-left");
    EXPECT_TRUE((bool) step.props["runActionsBeforeSpotlight"]);

    using Op = DemoCondition::Operator;
    // Operators must match exactly, case included. Unknown and empty ones become Equal, as does a
    // missing operator further down.
    const std::pair<const char*, Op> operators[] = {
        {"==", Op::Equal},          {"!=", Op::NotEqual},    {">", Op::Greater},         {"<", Op::Less},
        {">=", Op::GreaterOrEqual}, {"<=", Op::LessOrEqual}, {"contains", Op::Contains}, {"=", Op::Equal},
        {"CONTAINS", Op::Equal},    {"", Op::Equal},         {"=>", Op::Equal}};
    for (const auto& [name, op] : operators)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(DemoScriptParser::parseCondition(
                      parseJson(juce::String("{\"targetId\": \"t\", \"operator\": \"") + name + "\", \"value\": 1}"))
                      .op,
                  op);
    }
    const auto missing = DemoScriptParser::parseCondition(parseJson("{\"targetId\": \"t\"}"));
    EXPECT_EQ(missing.op, Op::Equal);
    EXPECT_TRUE(missing.value.isVoid());
}

// The locale manager is shared by the whole process, so the destructor sets it back to English for
// later tests. Its body runs before the gui member is destroyed, while JUCE is still up.
class DemoScriptTexts : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ~DemoScriptTexts() override { LocaleManager::getInstance().loadLocale("en"); }

    DemoScript parsed(const juce::String& json)
    {
        DemoScript script;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(DemoScriptParser::parse(parseJson(json), script)) << DemoScriptParser::lastError;
        return script;
    }
};

// The fallback is for a whole block and not for single texts. There is no de block, so all comes
// from en; fr has one, so its missing text for step two comes from the step's own label and not
// from English.
TEST_F(DemoScriptTexts, TheLanguagesBlockFallsBackToEnglishOnlyWhenTheLanguageHasNone)
{
    // Step texts appear in both accepted forms, a plain string and an object with a label.
    const auto script = parsed(R"({"scriptId": "s", "title": "Plain title",
        "i18n": {"en": {"title": "English title", "steps": {"one": "English one", "two": {"label": "English two"}}},
                 "fr": {"title": "Titre", "steps": {"one": "Un"}}},
        "steps": [{"stepId": "one", "label": "label one"}, {"stepId": "two", "label": "label two"}]})");
    EXPECT_EQ(script.i18n.size(), 2u);

    struct Case
    {
        const char* language;
        const char* title;
        const char* one;
        const char* two;
    };
    const Case cases[] = {{"de", "English title", "English one", "English two"},
                          {"fr", "Titre", "Un", "label two"},
                          {"en", "English title", "English one", "English two"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        LocaleManager::getInstance().loadLocale(c.language);
        const auto language = LocaleManager::getInstance().getCurrentLanguage();
        // Confirms the switch, since the lookups below use the name that the manager reports.
        EXPECT_EQ(language, c.language);
        EXPECT_EQ(script.localisedTitle(language), c.title);
        EXPECT_EQ(script.localisedStepLabel(script.steps[0], language), c.one);
        EXPECT_EQ(script.localisedStepLabel(script.steps[1], language), c.two);
    }
}

// A step's text is sought in the language block, then under labelKey, then in label. Empty or
// missing texts are passed over, and with nothing left the result is empty.
TEST_F(DemoScriptTexts, EmptyLabelsAndKeysWithoutATextFallBack)
{
    LocaleManager::getInstance().loadLocale("en");
    const auto script = parsed(R"({"scriptId": "s", "titleKey": "demo_consent_title", "title": "Plain",
        "descriptionKey": "no_such_key_anywhere", "description": "Plain description",
        "i18n": {"en": {"steps": {"empty": "", "emptyObject": {"label": ""}}}},
        "steps": [{"stepId": "empty", "labelKey": "demo_overlay_next", "label": "label"},
                  {"stepId": "emptyObject", "label": "label"},
                  {"stepId": "missingKey", "labelKey": "no_such_key_anywhere", "label": "shown instead"},
                  {"stepId": "missingKeyNoLabel", "labelKey": "no_such_key_anywhere"}]})");
    const auto& block = script.i18n.at("en");
    EXPECT_EQ(block.stepLabels.count("empty"), 1u);       // stored, though empty
    EXPECT_EQ(block.stepLabels.count("emptyObject"), 0u); // not stored

    // The stored empty text is skipped, and the key then wins over the plain label.
    EXPECT_EQ(script.localisedStepLabel(script.steps[0], "en"), "Next");
    EXPECT_EQ(script.localisedStepLabel(script.steps[1], "en"), "label");
    // The tables answer "[no_such_key_anywhere]" for a missing key: that is no text.
    EXPECT_EQ(script.localisedStepLabel(script.steps[2], "en"), "shown instead");
    EXPECT_EQ(script.localisedStepLabel(script.steps[3], "en"), "");
    // titleKey wins over title in the same way, while the unknown descriptionKey gives way to the
    // plain description.
    EXPECT_EQ(script.localisedTitle("en"), "Before You Begin");
    EXPECT_EQ(script.localisedDescription("en"), "Plain description");
    EXPECT_EQ(DemoScript::textForKey(""), "");
}

// With the id "a" at 0 and 2, the lower index wins. Ids are compared with case, and -1 means that
// no step has the id.
TEST(DemoScriptRecord, FindsTheFirstStepOfAnIdentifier)
{
    DemoScript script;
    ASSERT_TRUE(DemoScriptParser::parse(
        parseJson(R"({"scriptId": "s", "steps": [{"stepId": "a"}, {"stepId": "b"}, {"stepId": "a"}]})"), script));
    EXPECT_EQ(script.findStepIndex("a"), 0);
    EXPECT_EQ(script.findStepIndex("b"), 1);
    EXPECT_EQ(script.findStepIndex("A"), -1);
    EXPECT_EQ(script.findStepIndex("c"), -1);
}
} // namespace
