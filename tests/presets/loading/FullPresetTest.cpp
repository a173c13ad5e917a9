// Full presets ("QUOZ_FULL_PRESET"): the document built from the live state, loading it back into
// a fresh processor, the lock and drive rules on its limiter side, and files that must be refused
// without touching any tree.

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "services/presets/QuozFullPresetXml.h"
#include "tests/presets/loading/PresetLoadTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace presetload;

namespace
{

// Ties one parameter tree to the id list a full preset takes from it. Both pointers are borrowed:
// the tree belongs to the processor and the list is a static table. The name becomes the key
// prefix in listedValues, so an id present in two trees cannot overwrite its namesake.
struct NamedTree
{
    const char* name;
    juce::AudioProcessorValueTreeState* tree;
    const PresetParameterGroups::IdList* ids;
};

// The rows point into the processor, so they must not outlive it. changeListedParameters and
// listedValues both walk this table, which keeps the set of parameters changed equal to the set
// compared.
std::vector<NamedTree> listedTrees(ONYRLimiterAudioProcessor& p)
{
    return {{"correction", p.getConvolutionTree(), &PresetEQParameterGroups::EQ_FULL_STATE},
            {"main", &p.getMainTree(), &PresetParameterGroups::FULL_STATE_PARAMS},
            {"crossfeed", p.getCrossfeedTree(), &PresetParameterGroups::CROSSFEED_PARAMS}};
}

/** Moves every parameter of the three full-preset lists away from its default, each to its own
    value, so that a value landing on the wrong parameter shows. */
void changeListedParameters(ONYRLimiterAudioProcessor& p)
{
    // Advances only for ids the tree really has, and runs on from one tree to the next instead of
    // restarting.
    int k = 0;
    for (const auto& [name, tree, ids] : listedTrees(p))
        for (const auto& id : *ids)
            if (auto* parameter = tree->getParameter(id))
            {
                // Because 7 and 11 share no factor, eleven parameters in a row get eleven
                // different steps between 0.11 and about 0.446, and then the pattern repeats. For
                // k = 0, 1, 2 the remainders are 0, 7, 3 and the steps about 0.11, 0.345, 0.211.
                const float step = 0.11f + 0.37f * static_cast<float>((k++ * 7) % 11) / 11.0f;
                // Puts the normalised target on the other side of the middle from the default, at
                // least 0.055 from it and well inside the range ends. With step 0.11 a default of
                // 0 goes to 0.555 and a default of 1 to 0.445; a default of exactly 0.5 goes up.
                const float target = parameter->getDefaultValue() > 0.5f ? 0.5f - step * 0.5f : 0.5f + step * 0.5f;
                // The trip through the plain value snaps the target to the parameter's own steps.
                // Without it the stored value could lie between two steps and no longer match
                // after being saved as text. An on/off parameter sent to 0.555 lands on 1.
                parameter->setValueNotifyingHost(parameter->convertTo0to1(parameter->convertFrom0to1(target)));
            }
}

// Takes normalised values keyed "tree/id". Ids a tree does not have are skipped, so the size of
// the map is the number of real parameters, which the round-trip test compares with the loader's
// own count.
std::map<std::string, float> listedValues(ONYRLimiterAudioProcessor& p)
{
    std::map<std::string, float> values;
    for (const auto& [name, tree, ids] : listedTrees(p))
        for (const auto& id : *ids)
            if (auto* parameter = tree->getParameter(id))
                values[std::string(name) + "/" + id] = parameter->getValue();
    return values;
}

// These are plain properties of the correction tree's state, not parameters, so listedValues does
// not see them and tests have to compare them by name.
const char* const kSlotProperties[] = {"htProfile0Path", "htProfile1Path", "htProfile0Name", "htProfile1Name",
                                       "htProfile0Ref",  "htProfile1Ref",  "profile0_blob",  "profile1_blob"};

// Fills path, name and curve for both slots; the two "Ref" properties are left as they are. The
// correction tree and its processor must exist.
void installProfiles(ONYRLimiterAudioProcessor& p, const Profile& a, const Profile& b)
{
    auto& state = p.getConvolutionTree()->state;
    state.setProperty("htProfile0Path", "User/left_heavy.csv", nullptr);
    state.setProperty("htProfile1Path", "User/right_heavy.csv", nullptr);
    state.setProperty("htProfile0Name", "Left heavy", nullptr);
    state.setProperty("htProfile1Name", "Right heavy", nullptr);
    state.setProperty("profile0_blob", ProfileBlobUtils::encode(a.frequencies, a.left, a.right), nullptr);
    state.setProperty("profile1_blob", ProfileBlobUtils::encode(b.frequencies, b.left, b.right), nullptr);
    // Writing the properties does not move the processor's slots by itself. Without this reload
    // slotOf would still return the earlier curves.
    p.getConvolutionProcessor()->reloadProfilesFromVTS(false);
}

class FullPresetTest : public PresetLoadFixture
{
protected:
    /** A full preset with the given children (XML text of each) and root attributes. */
    juce::File writeFullPreset(const juce::String& fileName, const juce::String& children,
                               const juce::String& rootAttributes = "name=\"Test\"")
    {
        // The pieces are pasted in unescaped, so callers pass text that is already valid XML.
        // Giving rootAttributes replaces the default name entirely, which is how a test gets a
        // root without a "name".
        return writePreset(fileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUOZ_FULL_PRESET " + rootAttributes
                                         + ">" + children + "</QUOZ_FULL_PRESET>");
    }
};

// Compares on three levels: parameter values, slot property text, and the curves the new processor
// really holds. The last one also covers decoding the blobs, which equal text alone would not.
TEST_F(FullPresetTest, ABuiltPresetLoadedIntoAFreshProcessorReproducesEveryValueAndBothSlots)
{
    const auto a = makeProfile(37, 10.0f);
    const auto b = makeProfile(12, 40.0f);
    changeListedParameters(*processor);
    installProfiles(*processor, a, b);
    const auto expected = listedValues(*processor);
    // The comparisons below loop over this map, so an empty or shortened list would let them pass
    // with little checked. This floor stops the test first.
    ASSERT_GT(expected.size(), 300u);

    const auto file =
        writePreset("Round trip.xml",
                    QuozFullPresetXml::buildFromCurrentState(processor->getMainTree(), processor->getConvolutionTree(),
                                                             processor->getCrossfeedTree()));
    // Taken from the source tree by name. A property that was never set reads as an empty string
    // here, so it must also read as empty in the loaded tree.
    juce::StringPairArray sourceSlots;
    for (const auto* name : kSlotProperties)
        sourceSlots.set(name, processor->getConvolutionTree()->state.getProperty(name).toString());

    // Starts at the defaults, which changeListedParameters moved away from in the source. A
    // parameter the loader forgets therefore shows up as a difference.
    ONYRLimiterAudioProcessor fresh;
    const auto result = PresetService::loadQuozFullPreset(file, fresh.getMainTree(), fresh.getConvolutionTree(), fresh,
                                                          fresh.getCrossfeedTree());
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.errorMessage.isEmpty()) << result.errorMessage;
    // Exact equality works both ways: no listed parameter is missed, and the slot attributes do
    // not add to the count.
    EXPECT_EQ(result.parametersLoaded, static_cast<int>(expected.size()));

    const auto actual = listedValues(fresh);
    // The map's at() throws on a missing key, so a parameter absent from the new processor fails
    // the test instead of being created as 0. The small tolerance is on the normalised 0 to 1
    // scale.
    for (const auto& [key, value] : expected)
        EXPECT_NEAR(actual.at(key), value, 1.0e-6f) << key;
    for (const auto* name : kSlotProperties)
        EXPECT_EQ(fresh.getConvolutionTree()->state.getProperty(name).toString(), sourceSlots[name]) << name;
    expectSameProfile(a, slotOf(fresh, 0));
    expectSameProfile(b, slotOf(fresh, 1));

    auto& state = fresh.getMainTree().state;
    // Comes from the root's "name" attribute; the file is called "Round trip", so a fallback to
    // the file name would show.
    EXPECT_EQ(state.getProperty("currentPresetName").toString(), "Current State");
    EXPECT_EQ(state.getProperty("currentPresetCategory").toString(), "QUOZ_FULL_PRESET");
    EXPECT_EQ(state.getProperty("currentPresetFilePath").toString(), file.getFullPathName());
    // A missing property also converts to false, so the next check alone could pass without the
    // loader having written the flag. The type check rules that out.
    EXPECT_TRUE(state.getProperty("currentPresetDirty").isBool());
    EXPECT_FALSE(static_cast<bool>(state.getProperty("currentPresetDirty")));
    statetest::pumpMessages();
}

TEST_F(FullPresetTest, TheDocumentCarriesOnlyTheChildrenOfTheTreesGivenInJucesTextForm)
{
    const auto full = QuozFullPresetXml::buildFromCurrentState(mainTree(), hearingTree(), crossfeedTree());
    // JUCE's XML writer ends its lines with CR LF by default, so the header is checked together
    // with that line ending.
    EXPECT_TRUE(full.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    auto root = juce::parseXML(full);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "QUOZ_FULL_PRESET");
    EXPECT_EQ(root->getStringAttribute("name"), "Current State");
    EXPECT_EQ(root->getStringAttribute("description"), "Base state for AI adjustment");
    EXPECT_EQ(root->getStringAttribute("category"), "QUOZ_FULL_PRESET");
    EXPECT_EQ(root->getStringAttribute("parameterGroupId"), "QUOZ_FULL_PRESET");
    EXPECT_EQ(root->getStringAttribute("isFactory"), "0");
    EXPECT_EQ(root->getStringAttribute("version"), "1");
    const auto stamp = root->getStringAttribute("client_updated_at");
    // fromISO8601 returns a time of 0 milliseconds for text it cannot read, so a nonzero result
    // means the stamp parses. The check for a dot then asks for fractions of a second.
    EXPECT_NE(juce::Time::fromISO8601(stamp).toMilliseconds(), 0) << stamp;
    EXPECT_TRUE(stamp.containsChar('.')) << stamp;
    EXPECT_FALSE(root->hasAttribute("preset_uuid"));
    // Stops the test on a wrong count, since getChildElement returns null past the end and the
    // checks below use the children directly.
    ASSERT_EQ(root->getNumChildElements(), 3);
    EXPECT_EQ(root->getChildElement(0)->getTagName(), "EQ_PARAMS");
    EXPECT_EQ(root->getChildElement(1)->getTagName(), "LIMITER_PARAMS");
    EXPECT_EQ(root->getChildElement(2)->getTagName(), "CROSSFEED_PARAMS");

    auto* eq = root->getChildElement(0);
    // No profile is installed in this test, so the attributes have to be written even for slots
    // nobody filled. Only their presence is checked, not their text.
    for (const auto* name : kSlotProperties)
        EXPECT_TRUE(eq->hasAttribute(name)) << name;
    // The builder leaves out both on/off switches, so loading a built preset cannot turn the
    // correction or the bypass on or off. The next test checks the loading half of that rule.
    EXPECT_FALSE(eq->hasAttribute("hearingCorrectionEnabled"));
    EXPECT_FALSE(root->getChildElement(1)->hasAttribute("limiter_bypass"));
    // Compared with whatever text JUCE gives the number, so the test does not depend on how a zero
    // is printed.
    EXPECT_EQ(root->getChildElement(1)->getStringAttribute("drive"), juce::var(0.0).toString());
    EXPECT_EQ(root->getChildElement(2)->getNumAttributes(), 20);
    // The limiter list's order is the attribute order.
    const auto& ids = PresetParameterGroups::FULL_STATE_PARAMS;
    // Starts below the first index so that position 0 passes. Positions must rise strictly, but
    // gaps are allowed for ids the document leaves out: 0, 1, 4 passes, while 0, 4, 1 or a
    // repeated 1 fails.
    int previous = -1;
    for (int i = 0; i < root->getChildElement(1)->getNumAttributes(); ++i)
    {
        const auto name = root->getChildElement(1)->getAttributeName(i).toStdString();
        const auto at = static_cast<int>(std::find(ids.begin(), ids.end(), name) - ids.begin());
        EXPECT_GT(at, previous) << name;
        previous = at;
    }

    // A null tree drops its whole child element; it does not leave an empty one behind.
    auto limiterOnly = juce::parseXML(QuozFullPresetXml::buildFromCurrentState(mainTree(), nullptr, nullptr));
    ASSERT_NE(limiterOnly, nullptr);
    ASSERT_EQ(limiterOnly->getNumChildElements(), 1);
    EXPECT_EQ(limiterOnly->getChildElement(0)->getTagName(), "LIMITER_PARAMS");
}

TEST_F(FullPresetTest, BypassAndCorrectionSwitchesAreAppliedOnlyWhenTheFileCarriesThem)
{
    // The preset is built with bypass on and correction off, then both are flipped before loading.
    // Had the builder written them, the load would bring back 1 and 0 and the checks below would
    // see it.
    setPlain(mainTree(), "limiter_bypass", 1.0f);
    setPlain(*hearingTree(), "hearingCorrectionEnabled", 0.0f);
    const auto built =
        writePreset("built.xml", QuozFullPresetXml::buildFromCurrentState(mainTree(), hearingTree(), crossfeedTree()));
    setPlain(mainTree(), "limiter_bypass", 0.0f);
    setPlain(*hearingTree(), "hearingCorrectionEnabled", 1.0f);
    ASSERT_TRUE(loadFull(built).success);
    EXPECT_EQ(plainOf(mainTree(), "limiter_bypass"), 0.0f);
    EXPECT_EQ(plainOf(*hearingTree(), "hearingCorrectionEnabled"), 1.0f);

    // Written by hand because the builder does not emit these two attributes. Both values are the
    // opposite of the state just checked, so applying them is visible.
    const auto withSwitches = writeFullPreset("switches.xml", "<EQ_PARAMS hearingCorrectionEnabled=\"0\"/>"
                                                              "<LIMITER_PARAMS limiter_bypass=\"1\"/>");
    const auto result = loadFull(withSwitches);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(plainOf(mainTree(), "limiter_bypass"), 1.0f);
    EXPECT_EQ(plainOf(*hearingTree(), "hearingCorrectionEnabled"), 0.0f);
    // The two switches plus the three stage-2 slot-1 thresholds the limiter side lacks.
    EXPECT_EQ(result.parametersLoaded, 5);
}

TEST_F(FullPresetTest, ChildTagsAreFoundInAnyCaseAndTheNameFallsBackToTheFileName)
{
    // The root attributes are given here only to leave out "name", which forces the fallback. The
    // fallback drops the extension and the bracketed id token, giving "Warm". The second limiter
    // element asks for 7 so that a loader merging both, or taking the last, would not end at -3.5.
    const auto file = writeFullPreset("Warm [id=0c4c2f0e-57a1-4d8e-9a53-0f8e1c7c8a11].xml",
                                      "<limiter_params input=\"-3.5\"/><Crossfeed_Params cf_width=\"0.25\"/>"
                                      "<LIMITER_PARAMS input=\"7\"/>",
                                      "isFactory=\"0\"");
    const auto result = loadFull(file);
    EXPECT_TRUE(result.success);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), -3.5f); // the first match counts
    EXPECT_FLOAT_EQ(plainOf(*crossfeedTree(), "cf_width"), 0.25f);
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "Warm");

    // A root "name" is taken as it is, even when empty, and loses only a trailing token.
    loadFull(writeFullPreset("Other.xml", "", "name=\"Bright [id=abc]\""));
    // The load results are ignored here: a root without children applies no parameter and reports
    // no success, yet it still sets the preset name.
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "Bright");
    loadFull(writeFullPreset("Third.xml", "", "name=\"\""));
    // An empty "name" differs from a missing one: "Third" from the file name is not used.
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "");
}

TEST_F(FullPresetTest, ValuesOutsideTheirRangesAreClampedAndUnreadableTextReadsAsZero)
{
    const auto file = writeFullPreset("clamp.xml", "<LIMITER_PARAMS input=\"999\" output=\"-inf\" drive=\"abc\""
                                                   " thresholdLimiter2Slot1=\"12\"/>"
                                                   "<CROSSFEED_PARAMS cf_enabled=\"true\" cf_bypass=\" 1\"/>");
    // Both start away from zero, so a 0 afterwards must come from the loaded text and not from an
    // attribute that was skipped.
    setPlain(mainTree(), "drive", 5.0f);
    setPlain(*crossfeedTree(), "cf_enabled", 1.0f);
    const auto result = loadFull(file);
    EXPECT_TRUE(result.success);
    // 999 stops at the upper end of the range, and "-inf" below stops at the lower end. Infinity
    // is clamped like any other large number, whereas NaN makes the loader refuse the whole file.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), 20.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "output"), -20.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "drive"), 0.0f);
    // The file asks for 12, above the top of this threshold's range, which is 0.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "thresholdLimiter2Slot1"), 0.0f);
    EXPECT_EQ(plainOf(*crossfeedTree(), "cf_enabled"), 0.0f); // "true" is not an integer
    // Leading white space is skipped when the integer is read, so " 1" still counts as on.
    EXPECT_EQ(plainOf(*crossfeedTree(), "cf_bypass"), 1.0f);
}

// The locks cover input, output and drive only. The thresholds missing from the limiter element
// are still reset, which is where the count of 3 comes from.
TEST_F(FullPresetTest, LockedMeterValuesAreHeldBackAndStillCountAsALoad)
{
    for (const char* lock : {"input_lock", "output_lock", "drive_lock"})
        setPlain(mainTree(), lock, 1.0f);
    setPlain(mainTree(), "input", 2.0f);
    setPlain(mainTree(), "output", -4.0f);
    setPlain(mainTree(), "drive", 6.0f);
    // Moved off zero beforehand; otherwise the reset to 0 checked at the end could not be told
    // from an untouched value.
    for (const char* id : {"thresholdLimiter2Slot1", "standardThresholdL2S1", "enhancedThresholdL2S1"})
        setPlain(mainTree(), id, -12.0f);

    const auto result =
        loadFull(writeFullPreset("locked.xml", "<LIMITER_PARAMS input=\"-9\" output=\"9\" drive=\"1\"/>"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.parametersLoaded, 3); // only the three stage-2 slot-1 thresholds
    // The file asked for -9, 9 and 1; the three values set before the load must survive unchanged.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), 2.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "output"), -4.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "drive"), 6.0f);
    for (const char* id : {"thresholdLimiter2Slot1", "standardThresholdL2S1", "enhancedThresholdL2S1"})
        EXPECT_FLOAT_EQ(plainOf(mainTree(), id), 0.0f) << id;
}

TEST_F(FullPresetTest, ARootWithoutChildrenOnlyMarksThePreset)
{
    setPlain(mainTree(), "input", 3.0f);
    // Set beforehand so that the load has a dirty flag to clear.
    mainTree().state.setProperty("currentPresetDirty", true, nullptr);
    const auto file = writeFullPreset("Empty.xml", "", "name=\"Empty\"");
    const auto result = loadFull(file);
    // No success together with an empty message means that the file was accepted but applied
    // nothing. A refused file carries a message instead.
    EXPECT_FALSE(result.success);
    // Zero also shows that the three stage-2 thresholds are not reset when the file has no limiter
    // element at all.
    EXPECT_EQ(result.parametersLoaded, 0);
    EXPECT_TRUE(result.errorMessage.isEmpty());
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), 3.0f);
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "Empty");
    EXPECT_EQ(mainProperty("currentPresetFilePath").toString(), file.getFullPathName());
    EXPECT_FALSE(static_cast<bool>(mainProperty("currentPresetDirty")));
}

// Keeps two things apart: the blob text in the tree state and the curve the processor is using.
// The steps build on each other, so their order matters: the curve written in the first part is
// picked up in the second.
TEST_F(FullPresetTest, ProfileSlotsChangeOnlyThroughTheHearingCorrectionChild)
{
    const auto a = makeProfile(20, 5.0f);
    const auto b = makeProfile(8, 30.0f);
    installProfiles(*processor, a, b);

    // No "EQ_PARAMS": both slots stay, whatever the tree state holds.
    const auto c = makeProfile(6, 70.0f);
    hearingTree()->state.setProperty("profile0_blob", ProfileBlobUtils::encode(c.frequencies, c.left, c.right),
                                     nullptr);
    ASSERT_TRUE(loadFull(writeFullPreset("no eq.xml", "<LIMITER_PARAMS input=\"1\"/>")).success);
    // The tree already holds the blob for c, but this load does not touch the correction side, so
    // the processor keeps using a.
    expectSameProfile(a, slotOf(*processor, 0));

    // "EQ_PARAMS" without slot attributes still has both slots reloaded from the tree.
    hearingTree()->state.setProperty("server_profile_fetch_status", "error: earlier", nullptr);
    loadFull(writeFullPreset("eq only.xml", "<EQ_PARAMS htBlend=\"0.5\"/>"));
    // The file names no slot, yet c, left in the tree by the earlier step, now reaches the
    // processor. Slot 1 is reloaded from its unchanged blob and stays at b.
    expectSameProfile(c, slotOf(*processor, 0));
    expectSameProfile(b, slotOf(*processor, 1));
    // The reload also clears an earlier error text from this property.
    EXPECT_EQ(hearingTree()->state.getProperty("server_profile_fetch_status").toString(), "");

    // Without a hearing-correction tree the child is passed over.
    const auto d = makeProfile(4, 90.0f);
    // Carries a curve and a name for slot 1 but no parameter attribute, so both loads of this file
    // can be judged by the slot alone.
    const auto file = writeFullPreset("slot.xml", "<EQ_PARAMS profile1_blob=\""
                                                      + ProfileBlobUtils::encode(d.frequencies, d.left, d.right)
                                                      + "\" htProfile1Name=\"Fourth\"/>");
    // Calls the service directly in order to pass null for the correction tree.
    PresetService::loadQuozFullPreset(file, mainTree(), nullptr, *processor, crossfeedTree());
    expectSameProfile(b, slotOf(*processor, 1));
    // Slot attributes alone apply no parameter: the load reports no success, yet the slot moves.
    EXPECT_FALSE(loadFull(file).success);
    expectSameProfile(d, slotOf(*processor, 1));
    EXPECT_EQ(hearingTree()->state.getProperty("htProfile1Name").toString(), "Fourth");
    // Properties the file does not mention keep their old text; loading slot 1 leaves slot 0's
    // name alone.
    EXPECT_EQ(hearingTree()->state.getProperty("htProfile0Name").toString(), "Left heavy");
}

/** Records, when one parameter changes or one state property is set, what the other trees hold
    at that moment. */
struct OrderProbe : juce::AudioProcessorParameter::Listener, juce::ValueTree::Listener
{
    // Either callback may stay unset. The handlers test for that first, because calling an empty
    // std::function throws.
    std::function<void()> onParameter, onProperty;
    juce::Identifier property;

    void parameterValueChanged(int, float) override
    {
        if (onParameter)
            onParameter();
    }
    // Does nothing, but has to exist because JUCE declares it pure virtual.
    void parameterGestureChanged(int, bool) override {}
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& changed) override
    {
        // Other properties of the same state are set during a load too, so without this filter the
        // callback would run at the wrong moments.
        if (changed == property && onProperty)
            onProperty();
    }
};

TEST_F(FullPresetTest, ListenersHearTheCorrectionSideThenTheLimiterSideThenCrossfeedThenTheMarks)
{
    // The elements stand in the file in the reverse of the expected order. A loader that simply
    // followed the document would fail the checks.
    const auto file = writeFullPreset("Ordered.xml",
                                      "<CROSSFEED_PARAMS cf_width=\"2\"/><LIMITER_PARAMS input=\"-5\"/>"
                                      "<EQ_PARAMS htBlend=\"0.75\" htProfile0Name=\"Ordered slot\"/>",
                                      "name=\"Ordered\"");
    OrderProbe probe;
    // Zero, like the empty string below, means "not recorded yet" and lets the probe keep the
    // first reading.
    float blendAtInput = 0, widthAtInput = 0, widthAtMark = 0;
    juce::String slotNameAtBlend;
    // One callback serves both parameters and is not told which one fired, so it decides from the
    // current values. The first condition holds once input has reached -5, the second once htBlend
    // has reached 0.75. Later notifications find the readings filled in and leave them alone.
    probe.onParameter = [&] {
        if (plainOf(mainTree(), "input") == -5.0f && blendAtInput == 0)
        {
            blendAtInput = plainOf(*hearingTree(), "htBlend");
            widthAtInput = plainOf(*crossfeedTree(), "cf_width");
        }
        if (slotNameAtBlend.isEmpty() && std::abs(plainOf(*hearingTree(), "htBlend") - 0.75f) < 1.0e-6f)
            slotNameAtBlend = hearingTree()->state.getProperty("htProfile0Name").toString();
    };
    probe.property = "currentPresetName";
    // Runs when the preset name is written. A crossfeed width of 2 at that moment shows that the
    // parameters were already in place.
    probe.onProperty = [&] { widthAtMark = plainOf(*crossfeedTree(), "cf_width"); };
    auto* input = mainTree().getParameter("input");
    auto* blend = hearingTree()->getParameter("htBlend");
    // The parameters and the state keep bare pointers to the probe, a local variable. It has to be
    // removed from all three before it goes out of scope.
    input->addListener(&probe);
    blend->addListener(&probe);
    mainTree().state.addListener(&probe);

    // An EXPECT, not an ASSERT: a failing ASSERT would return from the test before the probe is
    // removed.
    EXPECT_TRUE(loadFull(file).success);
    input->removeListener(&probe);
    blend->removeListener(&probe);
    mainTree().state.removeListener(&probe);

    EXPECT_EQ(slotNameAtBlend, "Ordered slot"); // profile slots before the correction parameters
    EXPECT_FLOAT_EQ(blendAtInput, 0.75f);       // correction side before the limiter side
    EXPECT_NE(widthAtInput, 2.0f);              // crossfeed after the limiter side
    EXPECT_FLOAT_EQ(widthAtMark, 2.0f);         // the marks last
}

// One row of the table of refused files. The label also becomes part of the test's name, so it
// must be unique and use only letters, digits and underscores.
struct RefusedFile
{
    const char* label;
    const char* fileName;
    const char* text; // null: no file at all
    const char* expectedPrefix;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedFile. Without it a failure would print the struct as raw bytes.
void PrintTo(const RefusedFile& c, std::ostream* os)
{
    *os << c.label;
}

class RefusedFullPresetTest : public FullPresetTest, public ::testing::WithParamInterface<RefusedFile>
{};

TEST_P(RefusedFullPresetTest, RefusedFilesReportWhyAndChangeNothing)
{
    const auto& c = GetParam();
    setPlain(mainTree(), "input", 4.0f);
    mainTree().state.setProperty("currentPresetName", "Before", nullptr);
    // Taken after the set-up above, so the comparison at the end covers the value 4 and the name
    // "Before" as well as the rest of the picture.
    const auto before = statetest::pictureOf(*processor);

    juce::File file = presetFolder().getChildFile(c.fileName);
    // Null leaves the path without a file, while an empty string writes an empty file. The two
    // rows check different situations.
    if (c.text != nullptr)
    {
        ASSERT_TRUE(file.replaceWithText(c.text));
    }
    const auto result = loadFull(file);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.parametersLoaded, 0);
    // Only the beginning and end are fixed, because the value error names the offending parameter
    // in between.
    EXPECT_TRUE(result.errorMessage.startsWith(c.expectedPrefix)) << result.errorMessage;
    EXPECT_TRUE(result.errorMessage.endsWith(file.getFullPathName())) << result.errorMessage;
    statetest::expectSamePicture(before, statetest::pictureOf(*processor));
}

const char* const kParseError = "Failed to parse XML file: ";
const char* const kFormatError = "Invalid QUOZ Full Preset format: ";
const char* const kValueError = "Invalid value for parameter ";

// The NaN rows put a usable value next to the bad one, often ahead of it: in "nanLimiter" both
// htBlend 0.25 and input -7 come before output. Since nothing may change, the loader has to check
// all values before applying the first. "nanDrive" covers drive, which has rules of its own, and
// "nanCrossfeed" puts the bad value in the element that is applied last.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFullPresetTest,
    ::testing::Values(
        RefusedFile{"missing", "missing.xml", nullptr, kParseError}, RefusedFile{"empty", "empty.xml", "", kParseError},
        RefusedFile{"notXml", "text.xml", "drive=4", kParseError},
        RefusedFile{"truncated", "cut.xml",
                    "<?xml version=\"1.0\"?>\n<QUOZ_FULL_PRESET name=\"Cut\"><LIMITER_PARAMS input=\"-7\" drive=\"3",
                    kParseError},
        RefusedFile{"unclosed", "unclosed.xml", "<QUOZ_FULL_PRESET name=\"Cut\"><LIMITER_PARAMS input=\"-7\"/>",
                    kParseError},
        RefusedFile{"groupPreset", "group.xml",
                    "<PARAMETERS name=\"Group\" parameterGroupId=\"METER_CONTAINER\" input=\"-7\"/>", kFormatError},
        RefusedFile{"lowerCaseRoot", "lower.xml",
                    "<quoz_full_preset name=\"x\"><LIMITER_PARAMS input=\"-7\"/></quoz_full_preset>", kFormatError},
        RefusedFile{
            "nanLimiter", "nan1.xml",
            "<QUOZ_FULL_PRESET><EQ_PARAMS htBlend=\"0.25\"/><LIMITER_PARAMS input=\"-7\" output=\"nan\"/></QUOZ_FULL_PRESET>",
            kValueError},
        RefusedFile{"nanDrive", "nan2.xml",
                    "<QUOZ_FULL_PRESET><LIMITER_PARAMS input=\"-7\" drive=\"NaN\"/></QUOZ_FULL_PRESET>", kValueError},
        RefusedFile{
            "nanCorrection", "nan3.xml",
            "<QUOZ_FULL_PRESET><EQ_PARAMS htBlend=\"nan\" profile0_blob=\"\"/><LIMITER_PARAMS input=\"-7\"/></QUOZ_FULL_PRESET>",
            kValueError},
        RefusedFile{
            "nanCrossfeed", "nan4.xml",
            "<QUOZ_FULL_PRESET><LIMITER_PARAMS input=\"-7\"/><CROSSFEED_PARAMS cf_width=\"-nan\"/></QUOZ_FULL_PRESET>",
            kValueError}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FullPresetTest, AFolderOrAnOversizedFileIsRefused)
{
    const auto before = statetest::pictureOf(*processor);
    // A folder with a preset-like name exists on disk but cannot be read as a file. It gets the
    // same message as a file that does not parse.
    auto folder = presetFolder().getChildFile("folder.xml");
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_EQ(loadFull(folder).errorMessage, "Failed to parse XML file: " + folder.getFullPathName());

    const auto big = presetFolder().getChildFile("big.xml");
    {
        // The inner block closes the stream, so the file is complete on disk before it is loaded.
        juce::FileOutputStream out(big);
        ASSERT_TRUE(out.openedOk());
        out << "<QUOZ_FULL_PRESET name=\"Big\" padding=\"";
        const juce::String chunk = juce::String::repeatedString("x", 1 << 16);
        // Counts the padding alone, 65536 characters at one byte each. The loop ends only when
        // that exceeds the limit, so the finished file is larger than allowed whatever the limit
        // is. The XML is well formed, which leaves size as the reason for refusal.
        for (juce::int64 written = 0; written <= PresetService::maxPresetFileBytes; written += chunk.length())
            out << chunk;
        out << "\"><LIMITER_PARAMS input=\"-7\"/></QUOZ_FULL_PRESET>";
    }
    EXPECT_EQ(loadFull(big).errorMessage, "Failed to parse XML file: " + big.getFullPathName());
    statetest::expectSamePicture(before, statetest::pictureOf(*processor));
}

TEST_F(FullPresetTest, ADoctypeCannotPullAnotherFileIntoThePreset)
{
    // Lies in the same folder as the preset, where the relative SYSTEM name in the DOCTYPE points.
    writePreset("names.dtd", "<!ENTITY secret \"TOPSECRET\">");
    const auto file =
        writePreset("External.xml", "<?xml version=\"1.0\"?>\n"
                                    "<!DOCTYPE QUOZ_FULL_PRESET SYSTEM \"names.dtd\">\n"
                                    "<QUOZ_FULL_PRESET name=\"&secret;\"><EQ_PARAMS htProfile0Name=\"&secret;\"/>"
                                    "</QUOZ_FULL_PRESET>");
    // The outcome is left open on purpose: refusing the file and loading it without the entity's
    // text would both pass. What counts is that the text reaches neither the preset name, which
    // comes from a root attribute, nor a slot property, which comes from a child.
    loadFull(file);
    EXPECT_FALSE(mainProperty("currentPresetName").toString().contains("TOPSECRET"));
    EXPECT_FALSE(hearingTree()->state.getProperty("htProfile0Name").toString().contains("TOPSECRET"));
}

} // namespace
