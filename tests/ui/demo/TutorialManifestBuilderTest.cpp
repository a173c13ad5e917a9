// The tutorial manifest of the three view families: the catalogues alone (held against their
// references, which only tessaly-record-references writes), and the registry pass with its kind
// mapping, ranges, descriptions, merging and decorators.

#include "tests/ui/demo/DemoTestSupport.h"

#include "common/MobileDemoTargetIds.h"
#include "tests/support/TutorialManifests.h"
#include "ui/demo/TutorialManifestBuilder_Legacy.h"
#include "ui/demo/TutorialManifestBuilder_Mobile.h"
#include "ui/demo/TutorialManifestBuilder_OnboardingTessaly.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace tessaly::test;
namespace Common = TutorialManifestBuilderCommon;

namespace
{
// Looks up one row of a manifest. An id that is absent gives a void value, so callers test
// isObject() to tell whether the row was written.
juce::var target(const juce::var& manifest, const juce::String& id)
{
    return manifest["targets"][juce::Identifier(id)];
}

// Turns an array value into texts, so numbers and strings are compared alike: the values 0 and 2
// become "0" and "2". Something that is not an array gives an empty list.
juce::StringArray strings(const juce::var& array)
{
    juce::StringArray list;
    if (auto* a = array.getArray())
        for (const auto& v : *a)
            list.add(v.toString());
    return list;
}
} // namespace

// Builds every catalogue without a registry and compares it line by line with its stored
// reference. The test reads the references and does not write them, so an intended change needs
// the recording tool named in the failure text.
TEST(TutorialManifestCatalogue, ManifestsWithoutRegistryMatchTheirReferences)
{
    const juce::File folder(TESSALY_TUTORIAL_MANIFESTS);
    for (const auto& c : tutorialManifestCases())
    {
        SCOPED_TRACE(c.file);
        const auto manifest = c.build();
        EXPECT_EQ(propertyNames(manifest), juce::StringArray("targets"));
        EXPECT_EQ(Common::targetIds(manifest).size(), c.expectedRows);
        const auto stored = readTutorialManifest(folder, c);
        // Without a reference there is nothing to compare. The assertion ends the test here, so
        // the remaining cases are not reached.
        ASSERT_FALSE(stored.empty()) << "no reference " << c.file << " in " << folder.getFullPathName();
        for (const auto& difference : lineDifferences(stored, tutorialManifestLines(manifest), 5))
            ADD_FAILURE() << difference
                          << " (after a change meant to alter it: tessaly-record-references tutorial-manifests)";
    }
}

// Checks the comparison itself with an altered copy and a shortened copy of a real manifest, since
// the reference test is only as good as the differences it reports.
TEST(TutorialManifestCatalogue, ADifferenceIsNamedByItsLine)
{
    const auto& first = tutorialManifestCases().front();
    const auto now = tutorialManifestLines(first.build());
    // The third line is edited below, so the manifest must have one. The assertion stops the test
    // before an index could run past the end.
    ASSERT_GT(now.size(), 3u);
    auto changed = now;
    // Picks a character that is certain to differ: an "x" becomes "y", and anything else becomes
    // "x".
    changed[2].back() = changed[2].back() == 'x' ? 'y' : 'x';
    EXPECT_TRUE(lineDifferences(now, now, 5).empty());
    EXPECT_EQ(lineDifferences(changed, now, 5),
              std::vector<std::string>{"line 3: stored " + changed[2] + ", now " + now[2]});
    auto shorter = now;
    shorter.pop_back();
    EXPECT_EQ(lineDifferences(shorter, now, 5),
              std::vector<std::string>{"line " + std::to_string(now.size()) + ": stored none, now " + now.back()});
}

// Passing a null registry leaves just the catalogue rows, so what is checked here comes from the
// builders' tables and their profile filters.
TEST(TutorialManifestCatalogue, RowsKeepTheirFamilyViewsAndValues)
{
    const auto tessaly = TutorialManifestBuilder_OnboardingTessaly::build(nullptr, "tessaly_editor");
    // The profile name decides which rows of the shared family appear: asking for the Tessaly
    // editor must leave out the rows of the onboarding view.
    for (const auto& id : Common::targetIds(tessaly))
        EXPECT_FALSE(id.startsWith("onboarding.")) << id;
    EXPECT_TRUE(target(tessaly, "state.activeView").isObject());

    const auto legacy = TutorialManifestBuilder_Legacy::build(nullptr, "advanced_editor");
    // Goes through the whole legacy catalogue: "state.essentialsPanelVisible" is its single global
    // row, and the others belong to the main view.
    for (const auto& id : Common::targetIds(legacy))
        EXPECT_EQ(target(legacy, id)["view"].toString(), id == "state.essentialsPanelVisible" ? "global" : "main")
            << id;
    EXPECT_FALSE(target(legacy, "state.activeView").isObject());
    EXPECT_EQ(strings(target(legacy, "control.bottomBar.editorMode")["values"]), juce::StringArray("0", "2"));

    const auto mobile = TutorialManifestBuilder_Mobile::build(nullptr, "simple_editor");
    auto* baseline = target(mobile, "simple.state.simpleBaseline").getDynamicObject();
    // Stops the test if the row is missing, because the pointer is used on the next line.
    ASSERT_NE(baseline, nullptr);
    // A row without a list of values leaves the member out instead of writing an empty array.
    EXPECT_FALSE(baseline->hasProperty("values"));
    // A profile that matches no row still gives a well-formed manifest with an empty targets
    // object. Comparing the whole text also shows that there are no other members.
    EXPECT_EQ(juce::JSON::toString(TutorialManifestBuilder_Mobile::build(nullptr, "onboarding_editor"), true),
              "{\"targets\": {}}");
}

// Holds two rules in tables: which profile may see which target, and which view an id belongs to
// in each family.
TEST(TutorialManifestCatalogue, ProfileFiltersFollowTheirTables)
{
    struct Case
    {
        const char* family;
        const char* profile;
        const char* id;
        const char* view;
        bool allowed;
    };
    // Rows worth noting: the onboarding family accepts "state.activeView" even for the unknown
    // profile "something", and the mobile family turns away two buttons although their ids and
    // view are "simple".
    const Case cases[] = {
        {"legacy", "", "panel.control", "main", true},
        {"legacy", "essentials_editor", "state.essentialsPanelVisible", "global", true},
        {"legacy", "advanced_editor", "state.activeView", "global", false},
        {"legacy", "simple_editor", "panel.control", "main", false},
        {"legacy", "advanced_editor", "simple.panel.mobile", "simple", false},
        {"onboarding", "tessaly_editor", "state.activeView", "global", true},
        {"onboarding", "something", "state.activeView", "global", true},
        {"onboarding", "tessaly", "tessaly.editor", "tessaly", true},
        {"onboarding", "tessaly_editor", "onboarding.editor", "onboarding", false},
        {"onboarding", "onboarding", "tessaly.editor", "tessaly", true},
        {"onboarding", "onboarding_editor", "onboarding.editor", "onboarding", true},
        {"onboarding", "", "onboarding.editor", "onboarding", true},
        {"onboarding", "", "panel.control", "main", false},
        {"onboarding", "advanced_editor", "tessaly.editor", "tessaly", false},
        {"mobile", "simple_editor", "state.activeView", "global", true},
        {"mobile", "onboarding_editor", "state.activeView", "global", false},
        {"mobile", "", "simple.panel.mobile", "simple", true},
        {"mobile", "simple_editor", "simple.button.hearingTest", "simple", false},
        {"mobile", "simple_editor", "simple.button.onboarding", "simple", false},
        {"mobile", "simple_editor", "tessaly.editor", "tessaly", false},
    };
    for (const auto& c : cases)
    {
        const juce::String family(c.family);
        // A family other than the first two goes to the mobile builder, so a misspelt family name
        // in the table would be tested against the wrong filter.
        const bool allowed =
            family == "legacy"
                ? TutorialManifestBuilder_Legacy::isTargetAllowedForTutorialProfile(c.profile, c.id, c.view)
            : family == "onboarding"
                ? TutorialManifestBuilder_OnboardingTessaly::isTargetAllowedForTutorialProfile(c.profile, c.id, c.view)
                : TutorialManifestBuilder_Mobile::isTargetAllowedForTutorialProfile(c.profile, c.id, c.view);
        EXPECT_EQ(allowed, c.allowed) << c.family << " " << c.profile << " " << c.id;
    }

    // An id and the view that each family's builder infers from it. An empty text means that the
    // family does not claim the id.
    struct ViewCase
    {
        const char* id;
        const char* legacy;
        const char* onboarding;
        const char* mobile;
    };
    // Most ids belong to one family at most, while "state.activeView" is global in all three.
    // "Panel.control" is claimed by none, unlike the lower-case "panel.control", so the match
    // respects case.
    const ViewCase views[] = {
        {"state.activeView", "global", "global", "global"},
        {"state.currentPreset", "global", "", ""},
        {"editor.main", "main", "", ""},
        {"column.left", "main", "", ""},
        {"tessaly.editor", "", "tessaly", ""},
        {"onboarding.editor", "", "onboarding", ""},
        {"simple.panel.mobile", "", "", "simple"},
        {"learn.panel", "", "", ""},
        {"Panel.control", "", "", ""},
    };
    for (const auto& v : views)
    {
        EXPECT_EQ(TutorialManifestBuilder_Legacy::inferView(v.id), v.legacy) << v.id;
        EXPECT_EQ(TutorialManifestBuilder_OnboardingTessaly::inferView(v.id), v.onboarding) << v.id;
        EXPECT_EQ(TutorialManifestBuilder_Mobile::inferView(v.id), v.mobile) << v.id;
    }
}

// Adds typed entries to the bench, so that a manifest can be built from a registry holding chosen
// types, descriptions and parameters.
class TutorialManifestRegistry : public DemoBench
{
protected:
    // Shared by the entries that add() makes. As a member it outlives the builds in a test, which
    // keeps those entries usable; it needs no place on the page, since manifests don't depend on
    // its area.
    juce::Component widget;

    void add(const juce::String& id, const juce::String& type, const juce::String& description = {},
             const juce::String& parameterId = {})
    {
        RegisteredTarget t;
        t.component = &widget;
        t.type = type;
        t.description = description;
        // The id and the source are set together, because an id without a source does not count as
        // a binding.
        if (parameterId.isNotEmpty())
        {
            t.vtsParamId = parameterId;
            t.vtsSource = RegisteredTarget::VtsSource::Main;
        }
        registry.registerTarget(id, t);
    }
};

// Registers one target per registry type and follows it into the manifest, where the type becomes
// one of the kinds trigger, setValue, state or spotlight.
TEST_F(TutorialManifestRegistry, RegistryTargetsAreMappedDescribedAndRanged)
{
    // Takes the processor's first parameter instead of naming one, so the range expected below is
    // read from the parameter itself.
    const auto parameterId = processor.getMainTree().processor.getParameters()[0];
    // The processor hands out its parameters by a base type that has neither an id nor a range, so
    // the cast is needed, and a parameter of another kind ends the test.
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameterId);
    ASSERT_NE(ranged, nullptr);
    const auto pid = ranged->getParameterID();

    // The registry's type goes in and the manifest's kind is expected out. The last member says
    // whether a range and a value type are to be written.
    struct Case
    {
        const char* id;
        const char* type;
        bool withParameter;
        const char* kind;
        bool ranged;
    };
    // A range needs both a value kind and a parameter: the button with a parameter stays a trigger
    // without a range, and the slider without one becomes setValue without a range. An empty type
    // falls back to spotlight.
    const Case cases[] = {
        {"button.t.button", "button", false, "trigger", false},
        {"button.t.buttonParam", "button", true, "trigger", false},
        {"control.t.slider", "slider", true, "setValue", true},
        {"control.t.sliderNoParam", "slider", false, "setValue", false},
        {"toggle.t.toggle", "toggle", true, "setValue", true},
        {"control.t.combo", "comboBox", false, "setValue", false},
        {"state.t.state", "state", false, "state", false},
        {"panel.t.panel", "panel", false, "spotlight", false},
        {"panel.t.semantic", "semantic", false, "spotlight", false},
        {"panel.t.untyped", "", false, "spotlight", false},
    };
    for (const auto& c : cases)
        add(c.id, c.type, "  described  ", c.withParameter ? pid : juce::String());
    // Nothing is left of this description after trimming, so the manifest uses the target's id in
    // its place.
    add("panel.t.blank", "panel", "   ");
    add("tessaly.t.other", "panel", "not legacy");

    const auto manifest = TutorialManifestBuilder_Legacy::build(&registry, "advanced_editor");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto t = target(manifest, c.id);
        ASSERT_TRUE(t.isObject());
        EXPECT_EQ(t["type"].toString(), c.kind);
        EXPECT_EQ(t["view"].toString(), juce::String(c.id).startsWith("state.") ? "global" : "main");
        EXPECT_EQ(t["desc"].toString(), "described");
        auto* object = t.getDynamicObject();
        EXPECT_EQ(object->hasProperty("range"), c.ranged);
        EXPECT_EQ(object->hasProperty("valueType"), c.ranged);
        // The registry's separate min and max are not passed on; the manifest gives them as one
        // two-element range.
        EXPECT_FALSE(object->hasProperty("min"));
        EXPECT_FALSE(object->hasProperty("max"));
        // The current value appears wherever a parameter is bound, the button included. The state
        // target here has no getter, so it has none.
        EXPECT_EQ(object->hasProperty("currentValue"), c.withParameter);
        if (c.ranged)
        {
            const auto& range = ranged->getNormalisableRange();
            EXPECT_EQ(t["range"][0], juce::var((double) range.start));
            EXPECT_EQ(t["range"][1], juce::var((double) range.end));
            EXPECT_EQ(t["valueType"].toString(), "float");
            // Compares names and order together, because the order becomes part of the written
            // manifest.
            EXPECT_EQ(propertyNames(t),
                      juce::StringArray({"view", "type", "desc", "currentValue", "range", "valueType"}));
        }
    }
    EXPECT_EQ(target(manifest, "panel.t.blank")["desc"].toString(), "panel.t.blank");
    // The registry holds this target, but its id belongs to another family and the legacy builder
    // filters it out.
    EXPECT_FALSE(target(manifest, "tessaly.t.other").isObject());
    // the bench's own targets: its state target carries its value, its buttons become triggers
    EXPECT_EQ(target(manifest, "button.a")["type"].toString(), "trigger");
    EXPECT_FALSE(target(manifest, "state.activeView").isObject());
}

// Registers some ids that the catalogue also contains. Where both describe a target, the
// registered type and description stay, and the catalogue fills in what the registration lacks.
TEST_F(TutorialManifestRegistry, CatalogueRowsMergeWithoutOverridingTheRegistry)
{
    add(OnboardingDemoTargetIds::Tessaly::editor, "panel", "Registered editor");
    add("tessaly.audioSettings.muteInput", "toggle", "Registered mute");
    add("tessaly.setup.pathSelection", "panel", " ");

    // a component that is gone makes its record unusable: the row comes from the catalogue
    {
        // Lives only inside this block. Its entry stays in the registry after the closing brace
        // but has no component, getter or parameter, so it is no longer usable.
        juce::Component gone;
        RegisteredTarget t;
        t.component = &gone;
        t.type = "button";
        t.description = "gone";
        registry.registerTarget("tessaly.button.hearingTest", t);
    }

    const auto manifest = TutorialManifestBuilder_OnboardingTessaly::build(&registry, "tessaly_editor");
    const auto ids = Common::targetIds(manifest);
    // Counts registry targets and catalogue rows together, with an id found in both counted once.
    EXPECT_EQ(ids.size(), 26);
    EXPECT_EQ(ids.indexOf("state.activeView"), 0) << "registry targets come first";

    const auto editor = target(manifest, "tessaly.editor");
    EXPECT_EQ(editor["desc"].toString(), "Registered editor");
    const auto mute = target(manifest, "tessaly.audioSettings.muteInput");
    EXPECT_EQ(mute["type"].toString(), "setValue");
    EXPECT_EQ(mute["desc"].toString(), "Registered mute");
    // The registration gave no values, yet the row has them: merging adds this member while the
    // registered type and description stay as they were.
    EXPECT_EQ(strings(mute["values"]), juce::StringArray("0", "1"));
    // the registry pass replaced the blank description with the id; the catalogue keeps it
    EXPECT_EQ(target(manifest, "tessaly.setup.pathSelection")["desc"].toString(), "tessaly.setup.pathSelection");
    // This is the catalogue's text, not "gone": the unusable entry was passed over and did not
    // block the row.
    EXPECT_EQ(target(manifest, "tessaly.button.hearingTest")["desc"].toString(),
              "Open hearing test section in Tessaly");

    // the decorator's values stay: the bench registers "state.activeView" as a state target
    const auto active = target(manifest, "state.activeView");
    EXPECT_EQ(active["type"].toString(), "state");
    EXPECT_EQ(active["currentValue"].toString(), "main");
    EXPECT_EQ(strings(active["values"]), juce::StringArray({"Main", "Simple", "Onboarding", "Tessaly"}));
}

// Decorators run on registry targets and may replace what the registration said, whereas catalogue
// rows merely fill gaps. The last part shows this with a small build made of its own functions and
// rows.
TEST_F(TutorialManifestRegistry, DecoratorsAndCommonBuildRules)
{
    add("control.bottomBar.editorMode", "comboBox", "Mode");
    const auto legacy = TutorialManifestBuilder_Legacy::build(&registry, "");
    const auto mode = target(legacy, "control.bottomBar.editorMode");
    // The decorator's longer text takes the place of the registered "Mode", which a catalogue row
    // could not do.
    EXPECT_TRUE(mode["desc"].toString().startsWith("Editor mode dropdown in the bottom bar: 0 = ADVANCED"));
    EXPECT_EQ(strings(mode["values"]), juce::StringArray("0", "2"));

    add("simple.panel.mobile", "panel");
    const auto mobile = TutorialManifestBuilder_Mobile::build(&registry, "simple_editor");
    EXPECT_EQ(strings(target(mobile, "state.activeView")["values"]),
              juce::StringArray({"Main", "Simple", "Onboarding", "Tessaly"}));
    // The registry's two targets come before the catalogue's own row. The bench registered
    // "state.activeView" first and it still comes second, so this is not the order of
    // registration.
    EXPECT_EQ(Common::targetIds(mobile),
              juce::StringArray({"simple.panel.mobile", "state.activeView", "simple.state.simpleBaseline"}));

    // an existing value that is not an object is left alone; a row with no values writes none
    int decorated = 0;
    // The view function gives an empty text for ids other than "button.a", which leaves the rest
    // of the bench's targets out. The filter accepts everything, so the view alone decides here.
    const auto manifest = Common::build(
        &registry, "p", [](const juce::String& id) { return id == "button.a" ? "v" : ""; },
        [](const juce::String&, const juce::String&, const juce::String&) { return true; },
        {{"button.a", "w", "spotlight", "row", {"x"}}, {"row.only", "w", "trigger", "only row", {}}},
        [&decorated](juce::DynamicObject& t, const juce::String&, const juce::var&) {
            ++decorated;
            // Written before the catalogue rows are merged, so the row's "x" for the same button
            // finds values already there and is not used.
            t.setProperty("values", juce::Array<juce::var>{"d"});
        });
    EXPECT_EQ(decorated, 1) << "the decorator sees registry targets only";
    EXPECT_EQ(strings(target(manifest, "button.a")["values"]), juce::StringArray("d"));
    // The view comes from the function passed in, "v", and the row's "w" does not replace it.
    EXPECT_EQ(target(manifest, "button.a")["view"].toString(), "v");
    auto* rowOnly = target(manifest, "row.only").getDynamicObject();
    // This target exists only as a row. Finding it shows that rows are added even when the
    // registry knows nothing of them.
    ASSERT_NE(rowOnly, nullptr);
    EXPECT_FALSE(rowOnly->hasProperty("values"));

    juce::DynamicObject object;
    // An empty list leaves the object unchanged, which is the rule behind the missing member in
    // the row above.
    Common::addValues(object, {});
    EXPECT_FALSE(object.hasProperty("values"));
    // A value that is not a manifest yields an empty list, so a caller can ask for the ids without
    // checking the type first.
    EXPECT_TRUE(Common::targetIds(juce::var("not a manifest")).isEmpty());
}
