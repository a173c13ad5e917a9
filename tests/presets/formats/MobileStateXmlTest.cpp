// The mobile state document: built on one processor and applied on a fresh one, the mood and
// macro-override rules, the older form, the router's part, finding a stored preset by identity
// and comparing a stored preset with the live state.

#include "common/PathConstants.h"
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "services/presets/MobileStateXml.h"
#include "processor/ParameterRouter.h"
#include "tests/presets/formats/FormatsTestSupport.h"

using namespace formats;

namespace
{
const char* const kMacroIds[] = {"macro_enabled",   "macro_knob_0",    "macro_knob_1",    "macro_knob_2",
                                 "macro_knob_3",    "macro_bipolar_0", "macro_bipolar_1", "macro_bipolar_2",
                                 "macro_bipolar_3", "macro_toggle_1",  "macro_toggle_2"};

bool isMood(const std::string& id)
{
    return id.rfind("mobile_mood_", 0) == 0;
}

/** Moves every parameter of the list to its own value away from the default. */
void spread(juce::AudioProcessorValueTreeState& tree, const std::vector<std::string>& ids, int seed)
{
    int k = seed;
    for (const auto& id : ids)
        if (auto* p = tree.getParameter(id))
        {
            const float step = 0.13f + 0.35f * static_cast<float>((k++ * 7) % 11) / 11.0f;
            const float target = p->getDefaultValue() > 0.5f ? 0.5f - step * 0.5f : 0.5f + step * 0.5f;
            p->setValueNotifyingHost(p->convertTo0to1(p->convertFrom0to1(target)));
        }
}

/** The document with one attribute of one child (or of the root, for an empty tag) replaced. */
juce::String withAttribute(const juce::String& xml, const juce::String& tag, const juce::String& name,
                           const juce::String& value)
{
    auto root = juce::parseXML(xml);
    auto* element = tag.isEmpty() ? root.get() : root->getChildByName(tag);
    element->setAttribute(name, value);
    return root->toString();
}

class MobileState : public FormatsFixture
{
protected:
    juce::File store(const juce::String& name, const juce::String& xml)
    {
        return writeFile(programHome().root.getChildFile("scratch").getChildFile(name), xml);
    }

    bool matches(const juce::String& xml, bool withHearingTree = true)
    {
        return MobileStateXml::matchesCurrentState(store("compare.xml", xml), mainTree(),
                                                   withHearingTree ? hearingTree() : nullptr, 0.001f);
    }
};

TEST_F(MobileState, BuiltOnOneProcessorAndAppliedOnAFreshOneGivesTheSameState)
{
    spread(*hearingTree(), PresetEQParameterGroups::EQ_FULL_STATE, 1);
    std::vector<std::string> limiterIds;
    for (const auto& id : PresetParameterGroups::FULL_STATE_PARAMS)
        if (!isMood(id))
            limiterIds.push_back(id);
    spread(mainTree(), limiterIds, 2);
    setPlain(mainTree(), "macro_enabled", 1.0f);
    setPlain(mainTree(), "macro_knob_2", 0.8f);
    setPlain(mainTree(), "macro_bipolar_1", 0.0f);
    setPlain(mainTree(), "macro_toggle_2", 0.0f);
    auto& hearingState = hearingTree()->state;
    hearingState.setProperty("htProfile0Path", "User/me.csv", nullptr);
    hearingState.setProperty("htProfile1Name", "Right ear heavy", nullptr);
    hearingState.setProperty("profile0_blob", "12.abc", nullptr);

    auto& r = *router();
    r.macroNames[1] = "Warmth";
    r.toggleNames[0] = "Night";
    r.macroSlots[0][3].paramID = "drive";
    r.macroSlots[0][3].enabled = true;
    r.macroSlots[0][3].curve = {{0.0f, 0.1f, 0}, {0.5f, 0.7f, 1}, {1.0f, 0.9f, 0}};

    const auto xml = MobileStateXml::buildFromVTS(mainTree(), hearingTree(), router());
    const auto root = juce::parseXML(xml);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_EQ(root->getTagName(), "MobilePreset");
    EXPECT_EQ(root->getStringAttribute("plugin_section"), "mobile");
    EXPECT_EQ(root->getStringAttribute("format"), "full_state");
    EXPECT_EQ(root->getStringAttribute("version"), "2");
    ASSERT_EQ(root->getNumChildElements(), 4);
    EXPECT_EQ(root->getChildElement(0)->getTagName(), "EQ_PARAMS");
    EXPECT_EQ(root->getChildElement(1)->getTagName(), "LIMITER_PARAMS");
    EXPECT_EQ(root->getChildElement(2)->getTagName(), "MACRO_PARAMS");
    EXPECT_EQ(root->getChildElement(3)->getTagName(), "MacroRouterState");
    EXPECT_TRUE(root->getChildElement(1)->hasAttribute("mobile_mood_balanced"));
    const auto* macros = root->getChildElement(2);
    EXPECT_EQ(macros->getAttributeName(0), "macro_enabled");
    EXPECT_EQ(macros->getAttributeName(1), "macro_knob_0");
    EXPECT_EQ(macros->getAttributeName(5), "macro_bipolar_0");
    EXPECT_EQ(macros->getStringAttribute("macro_name_1"), "Warmth");
    EXPECT_EQ(macros->getStringAttribute("toggle_name_0"), "Night");

    // Without a hearing-correction tree or a router, their parts are left out.
    const auto bare = juce::parseXML(MobileStateXml::buildFromVTS(mainTree(), nullptr, nullptr));
    ASSERT_EQ(bare->getNumChildElements(), 2);
    EXPECT_EQ(bare->getChildElement(0)->getTagName(), "LIMITER_PARAMS");
    EXPECT_FALSE(bare->getChildElement(1)->hasAttribute("macro_name_0"));

    ONYRLimiterAudioProcessor fresh;
    ASSERT_TRUE(
        MobileStateXml::applyToVTS(xml, fresh.getMainTree(), fresh.getConvolutionTree(), fresh.getParameterRouter()));

    for (const auto& id : PresetEQParameterGroups::EQ_FULL_STATE)
    {
        if (hearingTree()->getParameter(id) != nullptr)
        {
            EXPECT_NEAR(plainOf(*fresh.getConvolutionTree(), id), plainOf(*hearingTree(), id), 1.0e-4f) << id;
        }
    }
    for (const auto& id : limiterIds)
    {
        if (mainTree().getParameter(id) != nullptr)
        {
            EXPECT_NEAR(plainOf(fresh.getMainTree(), id), plainOf(mainTree(), id), 1.0e-4f) << id;
        }
    }
    for (const auto* id : kMacroIds)
        EXPECT_NEAR(plainOf(fresh.getMainTree(), id), plainOf(mainTree(), id), 1.0e-4f) << id;
    for (const auto& property : PresetService::profileSlotAttributes())
        EXPECT_EQ(fresh.getConvolutionTree()->state[property].toString(), hearingState[property].toString())
            << property.toString();
    EXPECT_TRUE(fresh.getParameterRouter()->saveToValueTree().isEquivalentTo(r.saveToValueTree()));
    EXPECT_EQ(fresh.getParameterRouter()->macroNames[1], "Warmth");

    const auto file = store("round.xml", xml);
    EXPECT_TRUE(MobileStateXml::matchesCurrentState(file, fresh.getMainTree(), fresh.getConvolutionTree(), 0.001f));
}

TEST_F(MobileState, MoodAndMacroOverrideRules)
{
    struct Case
    {
        const char* label;
        const char* moods;         // the mood attributes of LIMITER_PARAMS
        int override_;             // "mood_macro_override"; -1: absent
        const char* expectedMoods; // smooth, balanced, aggressive after the call
        bool macroOn;
    };
    const Case cases[] = {
        {"one mood selects it and forces the macros on (override absent)",
         R"(mobile_mood_smooth="0" mobile_mood_balanced="1" mobile_mood_aggressive="0")", -1, "010", true},
        {"override 1 forces the macros on", R"(mobile_mood_aggressive="1")", 1, "001", true},
        {"override 0 leaves the document's macro switch", R"(mobile_mood_balanced="1")", 0, "010", false},
        {"two moods keep the switches, still force the macros",
         R"(mobile_mood_smooth="1" mobile_mood_balanced="1" mobile_mood_aggressive="0")", -1, "100", true},
        {"a mood of 2 neither selects nor forces", R"(mobile_mood_balanced="2")", -1, "100", false},
        {"no mood at all", "", -1, "100", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setPlain(mainTree(), "mobile_mood_smooth", 1.0f);
        setPlain(mainTree(), "mobile_mood_balanced", 0.0f);
        setPlain(mainTree(), "mobile_mood_aggressive", 0.0f);
        setPlain(mainTree(), "macro_enabled", 1.0f);
        if (c.override_ < 0)
            mainTree().state.removeProperty("mood_macro_override", nullptr);
        else
            mainTree().state.setProperty("mood_macro_override", c.override_, nullptr);

        const auto xml =
            juce::String(R"(<MobilePreset format="full_state"><LIMITER_PARAMS attackSimpleLimiter1Slot1="2.0" )")
            + c.moods + R"(/><MACRO_PARAMS macro_enabled="0"/></MobilePreset>)";
        EXPECT_TRUE(MobileStateXml::applyToVTS(xml, mainTree(), hearingTree(), router()));
        const juce::String moods = juce::String(plainOf(mainTree(), "mobile_mood_smooth") > 0.5f ? "1" : "0")
                                   + (plainOf(mainTree(), "mobile_mood_balanced") > 0.5f ? "1" : "0")
                                   + (plainOf(mainTree(), "mobile_mood_aggressive") > 0.5f ? "1" : "0");
        EXPECT_EQ(moods, c.expectedMoods);
        EXPECT_EQ(plainOf(mainTree(), "macro_enabled") > 0.5f, c.macroOn);
    }
}

TEST_F(MobileState, TheOlderFormAndDocumentsThatAreRefused)
{
    struct Case
    {
        const char* label;
        const char* xml;
        bool result;
        std::vector<std::pair<const char*, float>> expected;
    };
    const Case cases[] = {
        {"children named like the parameters, tag case ignored",
         R"(<MobilePreset format="mobile_state"><MACRO_KNOB_2>0.5</MACRO_KNOB_2></MobilePreset>)",
         true,
         {{"macro_knob_2", 0.5f}, {"macro_knob_1", 0.3f}}},
        {"no format: toggles and moods by integer",
         R"(<MobilePreset><macro_toggle_1>0</macro_toggle_1><macro_toggle_2>3</macro_toggle_2>)"
         R"(<mobile_mood_aggressive>1</mobile_mood_aggressive><mobile_mood_smooth>0</mobile_mood_smooth></MobilePreset>)",
         true,
         {{"macro_toggle_1", 0.0f},
          {"macro_toggle_2", 1.0f},
          {"mobile_mood_aggressive", 1.0f},
          {"mobile_mood_smooth", 0.0f}}},
        {"any other format is the older form, even with nothing in it",
         R"(<MobilePreset format="v1"/>)",
         true,
         {{"macro_knob_2", 0.1f}}},
        {"a full-state document with nothing to apply",
         R"(<MobilePreset format="full_state"/>)",
         false,
         {{"macro_knob_2", 0.1f}}},
        {"another root",
         R"(<mobilepreset><macro_knob_2>0.9</macro_knob_2></mobilepreset>)",
         false,
         {{"macro_knob_2", 0.1f}}},
        {"not XML", "macro_knob_2 = 0.9", false, {{"macro_knob_2", 0.1f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setPlain(mainTree(), "macro_knob_1", 0.3f);
        setPlain(mainTree(), "macro_knob_2", 0.1f);
        setPlain(mainTree(), "macro_toggle_1", 1.0f);
        setPlain(mainTree(), "macro_toggle_2", 0.0f);
        setPlain(mainTree(), "mobile_mood_smooth", 1.0f);
        EXPECT_EQ(MobileStateXml::applyToVTS(c.xml, mainTree(), hearingTree(), router()), c.result);
        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR(plainOf(mainTree(), id), value, 1.0e-5f) << id;
    }
}

TEST_F(MobileState, TheRouterStateLoadsOnlyIntoAGivenRouterAndWithoutMacroParams)
{
    auto source = router()->saveToValueTree();
    source.getChild(0).setProperty("name", "Loaded", nullptr);
    auto routerXml = source.createXml();
    const auto xml = "<MobilePreset format=\"full_state\"><LIMITER_PARAMS drive=\"3\"/>"
                     + routerXml->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine())
                     + "</MobilePreset>";

    const auto untouched = router()->saveToValueTree();
    EXPECT_TRUE(MobileStateXml::applyToVTS(xml, mainTree(), hearingTree(), nullptr));
    EXPECT_TRUE(router()->saveToValueTree().isEquivalentTo(untouched));

    EXPECT_TRUE(MobileStateXml::applyToVTS(xml, mainTree(), hearingTree(), router()));
    EXPECT_EQ(router()->macroNames[0], "Loaded");
}

TEST_F(MobileState, FindByUuidLooksOnlyAtTheMobileFolder)
{
    const juce::String uuid = "0f1e2d3c-4b5a-4968-8776-655443322110";
    EXPECT_EQ(MobileStateXml::findByUuid(uuid), juce::File()) << "no folder";
    EXPECT_EQ(MobileStateXml::findByUuid(""), juce::File());

    const auto folder = PathConstants::getSharedMobileUserDirectory();
    writeFile(folder.getChildFile("broken.xml"), "<MobilePreset preset_uuid=\"" + uuid);
    writeFile(folder.getChildFile("upper.xml"), "<MobilePreset preset_uuid=\"" + uuid.toUpperCase() + "\"/>");
    writeFile(folder.getChildFile("any root.xml"), "<Whatever preset_uuid=\"" + uuid + "\"/>");
    writeFile(folder.getChildFile("deeper/nested.xml"), "<MobilePreset preset_uuid=\"aa\"/>");
    writeFile(folder.getChildFile("text.txt"), "<MobilePreset preset_uuid=\"bb\"/>");

    EXPECT_EQ(MobileStateXml::findByUuid(uuid), folder.getChildFile("any root.xml"));
    EXPECT_EQ(MobileStateXml::findByUuid("aa"), juce::File()) << "not recursive";
    EXPECT_EQ(MobileStateXml::findByUuid("bb"), juce::File()) << "only *.xml";
    EXPECT_EQ(MobileStateXml::findByUuid(uuid.substring(0, 35)), juce::File());
    EXPECT_EQ(MobileStateXml::findByUuid(""), juce::File()) << "empty identity, even with files there";
}

TEST_F(MobileState, MatchesCurrentStateWithinTheToleranceAndSkipsWhatIsNotCompared)
{
    setPlain(mainTree(), "outputLimiterRelease", 0.5f); // steps of 0.0001, finer than the tolerance
    setPlain(mainTree(), "macro_knob_0", 0.4f);
    setPlain(mainTree(), "drive", 20.0f);
    setPlain(*hearingTree(), "globCorrUp", 0.5f);
    setPlain(*hearingTree(), "cvBandFreqRef0", plainOf(*hearingTree(), "cvBandFreqRef0"));
    const auto current = MobileStateXml::buildFromVTS(mainTree(), hearingTree(), router());

    struct Case
    {
        const char* label;
        const char* tag;
        const char* attribute;
        juce::String value;
        bool withHearingTree;
        bool expected;
    };
    const Case cases[] = {
        {"the state itself", "LIMITER_PARAMS", "outputLimiterRelease", "0.5", true, true},
        {"a limiter value inside the tolerance", "LIMITER_PARAMS", "outputLimiterRelease", "0.5009", true, true},
        {"a limiter value outside it", "LIMITER_PARAMS", "outputLimiterRelease", "0.5011", true, false},
        {"a value beyond the range reads as the parameter would hold it", "LIMITER_PARAMS", "drive", "99", true, true},
        {"a value that does not parse counts as 0", "LIMITER_PARAMS", "outputLimiterRelease", "fast", true, false},
        {"a mood switch", "LIMITER_PARAMS", "mobile_mood_aggressive", "1", true, true},
        {"a macro knob", "MACRO_PARAMS", "macro_knob_0", "0.41", true, false},
        {"a macro name", "MACRO_PARAMS", "macro_name_0", "Other", true, true},
        {"a hearing-correction value", "EQ_PARAMS", "globCorrUp", "0.6", true, false},
        {"the same without the hearing-correction tree", "EQ_PARAMS", "globCorrUp", "0.6", false, true},
        {"a profile path", "EQ_PARAMS", "htProfile0Path", "User/other.csv", true, true},
        {"a profile blob", "EQ_PARAMS", "profile1_blob", "4.xyz", true, true},
        {"an identifier holding \"Ref\"", "EQ_PARAMS", "cvBandFreqRef0", "12345", true, true},
        {"an attribute naming no parameter", "LIMITER_PARAMS", "noSuchParameter", "7", true, true},
        {"the root's identity", "", "preset_uuid", "anything", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(matches(withAttribute(current, c.tag, c.attribute, c.value), c.withHearingTree), c.expected);
    }

    EXPECT_FALSE(matches(current.replace("MobilePreset", "Preset")));
    EXPECT_FALSE(matches("MobilePreset/>"));
    EXPECT_FALSE(MobileStateXml::matchesCurrentState(juce::File(), mainTree(), hearingTree(), 0.001f));
    EXPECT_FALSE(MobileStateXml::matchesCurrentState(programHome().root, mainTree(), hearingTree(), 0.001f));

    // The older form compares knobs by value and toggles by state.
    setPlain(mainTree(), "macro_toggle_1", 1.0f);
    EXPECT_TRUE(matches("<MobilePreset><macro_knob_0>0.4005</macro_knob_0><macro_toggle_1>2</macro_toggle_1>"
                        "<mobile_mood_smooth>1</mobile_mood_smooth></MobilePreset>"));
    EXPECT_FALSE(matches("<MobilePreset><macro_knob_0>0.41</macro_knob_0></MobilePreset>"));
    EXPECT_FALSE(matches("<MobilePreset><macro_toggle_1>0</macro_toggle_1></MobilePreset>"));
}
} // namespace
