// Parameter-group presets: the drive and lock rules (shared with the full-preset loader), the
// choice of target tree by group, the hearing-profile and post-DSP side steps, and refused files.

#include "tests/presets/loading/PresetLoadTestSupport.h"

using namespace presetload;

namespace
{

// A group preset is one flat element whose attributes hold both the marks and the values, unlike
// the nested full preset. The attribute text is pasted in unescaped.
juce::String groupPresetText(const juce::String& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS " + attributes + "/>";
}

// ---- The drive and lock rules, through both loaders ---------------------------------------------

struct DriveCase
{
    // Combined with "_group" or "_full" to form the test name, so it has to be unique within the
    // table.
    const char* label;
    const char* isFactory; // the root attribute's text; null: absent
    // As the cases below show, for a factory preset 0 keeps the preset's drive, 1 sets it to 0 and
    // 2 scales it by the profile drive. User presets ignore the mode.
    int mode;              // factory_drive_mode index
    bool driveLock;
    // Zero or a negative number counts as "no profile drive"; such a profile does not take part in
    // the scaling.
    float profile0DriveDb;
    float profile1DriveDb;
    // Decides whether the second profile's drive is looked at. In single mode it is ignored,
    // whatever it holds.
    bool dualProfile;
    float presetDrive;
    // For a case that is held back this is kDriveBefore, the value set ahead of the load.
    float expectedDrive;
    bool applied; // false: held back
};

void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << c.label;
}

// Differs from every drive the applied cases expect, so a held-back drive cannot be mistaken for
// an applied one.
constexpr float kDriveBefore = 1.5f;

// Picks the entry point. Each drive case runs through both loaders and must give the same drive.
enum class Loader
{
    group,
    full
};

class DriveRuleTest : public PresetLoadFixture, public ::testing::WithParamInterface<std::tuple<DriveCase, Loader>>
{};

TEST_P(DriveRuleTest, ThePresetDriveFollowsTheLockAndTheFactoryDriveMode)
{
    const auto& [c, loader] = GetParam();
    setPlain(mainTree(), "factory_drive_mode", static_cast<float>(c.mode));
    // The lock holds back preset loads only; a direct write such as the one to drive below still
    // goes through.
    setPlain(mainTree(), "drive_lock", c.driveLock ? 1.0f : 0.0f);
    setPlain(mainTree(), "htProfile0DriveDb", c.profile0DriveDb);
    setPlain(mainTree(), "htProfile1DriveDb", c.profile1DriveDb);
    setPlain(*hearingTree(), "htMode", c.dualProfile ? 1.0f : 0.0f);
    setPlain(mainTree(), "drive", kDriveBefore);

    // Null leaves the attribute out altogether, which must act like "0": a user preset.
    const juce::String factory = c.isFactory != nullptr ? " isFactory=\"" + juce::String(c.isFactory) + "\"" : "";
    const juce::String drive = "drive=\"" + juce::String(c.presetDrive) + "\"";

    // Asks the rule directly as well, so a failure shows whether the decision or the loader around
    // it is wrong. The flag counts any text other than "0" as factory, which is why "true" is a
    // factory preset in the table.
    const auto direct = PresetService::resolveDriveOnPresetLoad(
        c.presetDrive, c.isFactory != nullptr && juce::String(c.isFactory) != "0", mainTree(), hearingTree());
    EXPECT_EQ(direct.apply, c.applied);

    PresetService::LoadResult result;
    // The full loader resets the three stage-2 slot-1 thresholds when the limiter element lacks
    // them, as it does here. Its count is therefore 4 with drive applied and 3 with drive held
    // back, against 1 and 0 for the group loader.
    int thresholdsSet = 0;
    if (loader == Loader::group)
    {
        // The category is passed in lower case while the file names its group in capitals.
        result = loadGroup(
            writePreset("drive.xml", groupPresetText("parameterGroupId=\"METER_CONTAINER\"" + factory + " " + drive)),
            "meter_container");
    }
    else
    {
        result = loadFull(writePreset("drive.xml", "<QUOZ_FULL_PRESET" + factory + "><LIMITER_PARAMS " + drive
                                                       + "/></QUOZ_FULL_PRESET>"));
        thresholdsSet = 3;
    }
    // Success is expected even when the lock held back the one value in the file; a held-back
    // drive still counts as a load.
    EXPECT_TRUE(result.success) << result.errorMessage;
    EXPECT_EQ(result.parametersLoaded, (c.applied ? 1 : 0) + thresholdsSet);
    EXPECT_NEAR(plainOf(mainTree(), "drive"), c.expectedDrive, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveRuleTest,
    ::testing::Combine(
        ::testing::Values(
            DriveCase{"userPresetKeepsItsDrive", nullptr, 1, false, 3.0f, 0.0f, false, 4.0f, 4.0f, true},
            DriveCase{"userPresetIgnoresPersonalized", "0", 2, false, 3.0f, 0.0f, false, 4.0f, 4.0f, true},
            DriveCase{"userPresetHeldByTheLock", nullptr, 1, true, 3.0f, 0.0f, false, 4.0f, kDriveBefore, false},
            DriveCase{"factoryPresetHeldByTheLock", "1", 0, true, 3.0f, 0.0f, false, 4.0f, kDriveBefore, false},
            DriveCase{"factoryNeutral", "1", 1, false, 3.0f, 0.0f, false, 4.0f, 0.0f, true},
            DriveCase{"factoryTextTrueIsFactory", "true", 1, false, 3.0f, 0.0f, false, 4.0f, 0.0f, true},
            DriveCase{"factoryBaseline", "1", 0, false, 3.0f, 0.0f, false, 4.0f, 4.0f, true},
            DriveCase{"personalizedSingleProfile", "1", 2, false, 3.0f, 9.0f, false, 4.0f, 2.0f, true},
            DriveCase{"personalizedWithoutProfileDrive", "1", 2, false, 0.0f, 9.0f, false, 4.0f, 4.0f, true},
            DriveCase{"personalizedFactorNeverBelowATenth", "1", 2, false, 0.3f, 0.0f, false, 4.0f, 0.4f, true},
            DriveCase{"personalizedDualProfiles", "1", 2, false, 3.0f, 9.0f, true, 4.0f, 2.4f, true},
            DriveCase{"personalizedDualSecondProfileOnly", "1", 2, false, -1.0f, 12.0f, true, 4.0f, 8.0f, true},
            DriveCase{"personalizedSingleIgnoresSecondProfile", "1", 2, false, -1.0f, 12.0f, false, 4.0f, 4.0f, true},
            DriveCase{"personalizedResultIsClampedIntoRange", "1", 2, false, 12.0f, 0.0f, false, 15.0f, 20.0f, true}),
        ::testing::Values(Loader::group, Loader::full)),
    [](const auto& info) {
        // Each label occurs once per loader and GoogleTest requires unique names, so the loader
        // has to be part of the name.
        return std::string(std::get<0>(info.param).label)
               + (std::get<1>(info.param) == Loader::group ? "_group" : "_full");
    });

class GroupPresetTest : public PresetLoadFixture
{
protected:
    // Calls that keep the default file name write to the same path, so a test with several steps
    // reuses one file. The category is passed separately because it may differ from the group in
    // the file.
    PresetService::LoadResult loadText(const juce::String& attributes, const juce::String& category,
                                       const juce::String& fileName = "preset.xml")
    {
        return loadGroup(writePreset(fileName, groupPresetText(attributes)), category);
    }
};

TEST_F(GroupPresetTest, LockedInputAndOutputKeepTheirValuesAndCountOnlyWhenTheFileCarriesThem)
{
    // Only input is locked, which leaves output as the free counterpart in the same group.
    setPlain(mainTree(), "input_lock", 1.0f);
    setPlain(mainTree(), "input", 3.0f);
    setPlain(mainTree(), "output", 0.0f);

    auto result = loadText("parameterGroupId=\"METER_CONTAINER\" input=\"-5\"", "METER_CONTAINER");
    EXPECT_TRUE(result.success);
    // Nothing was applied, yet the load counts as a success because the file carried a value that
    // the lock held back.
    EXPECT_EQ(result.parametersLoaded, 0);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), 3.0f);

    // Without "input" in the file the lock counts nothing; "output" is free.
    result = loadText("parameterGroupId=\"METER_CONTAINER\" output=\"-2\"", "METER_CONTAINER");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.parametersLoaded, 1);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "output"), -2.0f);

    result = loadText("parameterGroupId=\"METER_CONTAINER\" threshold=\"-5\"", "METER_CONTAINER");
    // "threshold" is not a member of this group, so nothing in the file matched. That gives no
    // success, but no error message either, since the file itself is in order.
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.errorMessage.isEmpty());

    // True needs both the exact id and its lock switched on. "output" fails because its lock is
    // off, "input_lock" because a lock is not itself a meter value, and "Input" because case
    // matters.
    EXPECT_TRUE(PresetService::isMeterParameterLockedForPresetLoad("input", mainTree()));
    EXPECT_FALSE(PresetService::isMeterParameterLockedForPresetLoad("output", mainTree()));
    EXPECT_FALSE(PresetService::isMeterParameterLockedForPresetLoad("input_lock", mainTree()));
    EXPECT_FALSE(PresetService::isMeterParameterLockedForPresetLoad("Input", mainTree()));
}

TEST_F(GroupPresetTest, TheFactoryDriveModeIsTheChoiceIndex)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        setPlain(mainTree(), "factory_drive_mode", static_cast<float>(mode));
        EXPECT_EQ(PresetService::getFactoryDriveMode(mainTree()), mode);
    }
    // A tree without the parameter answers "Neutral".
    juce::AudioProcessorValueTreeState& crossfeed = *crossfeedTree();
    // The crossfeed tree serves as a tree without "factory_drive_mode"; index 1 is the answer when
    // the parameter cannot be found.
    EXPECT_EQ(PresetService::getFactoryDriveMode(crossfeed), 1);
}

// ---- Which group, which tree, what else happens -------------------------------------------------

TEST_F(GroupPresetTest, TheGroupComesFromTheFileOrElseFromTheUpperCasedCategory)
{
    // No "parameterGroupId": "global" becomes "GLOBAL", unknown to the tables, so the full-state
    // list applies and "input" (not a global-column member) loads.
    auto result = loadText("name=\"Broad\" input=\"-6\" threshold=\"-3\"", "global");
    EXPECT_TRUE(result.success);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), -6.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "threshold"), -3.0f);
    EXPECT_EQ(mainProperty("currentPresetCategory").toString(), "GLOBAL");

    // The short name in the file is an alias of the global column, which lacks "input".
    result = loadText("name=\"Narrow\" parameterGroupId=\"global\" input=\"-9\" threshold=\"-8\"", "Whatever list");
    EXPECT_TRUE(result.success);
    // Only threshold counts. The input of -9 in the file is passed over, so the -6 from the first
    // load remains.
    EXPECT_EQ(result.parametersLoaded, 1);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), -6.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "threshold"), -8.0f);
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "Narrow");
    // The mark records the category passed by the caller, in upper case, and not the group named
    // in the file.
    EXPECT_EQ(mainProperty("currentPresetCategory").toString(), "WHATEVER LIST");
}

TEST_F(GroupPresetTest, ThePresetIsMarkedWithItsNameCategoryAndPath)
{
    mainTree().state.setProperty("currentPresetDirty", true, nullptr);
    // Has no "name" attribute, so the name comes from the file name with the extension and the
    // bracketed id token removed.
    const auto file = writePreset("Soft knee [id=2f1d0c8e-6b8a-4c3e-9d1b-7a5e4c3b2a10].xml",
                                  groupPresetText("parameterGroupId=\"SAFETY_COLUMN\" safety_attack=\"2.5\""));
    const auto result = loadGroup(file, "safety_column");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.parametersLoaded, 1);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "safety_attack"), 2.5f);
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "Soft knee");
    EXPECT_EQ(mainProperty("currentPresetCategory").toString(), "SAFETY_COLUMN");
    EXPECT_EQ(mainProperty("currentPresetFilePath").toString(), file.getFullPathName());
    EXPECT_FALSE(static_cast<bool>(mainProperty("currentPresetDirty")));
}

TEST_F(GroupPresetTest, AStageTwoGroupWithoutItsSlotOneThresholdSetsItToZero)
{
    // Moved off zero so that the reset shows; the lookahead likewise starts away from the 2 in the
    // file.
    setPlain(mainTree(), "standardThresholdL2S1", -10.0f);
    setPlain(mainTree(), "standardLookaheadL2S1", 5.0f);
    const auto result = loadText("parameterGroupId=\"STANDARD_L2\" standardLookaheadL2S1=\"2\"", "STANDARD_L2");
    EXPECT_TRUE(result.success);
    // One for the lookahead in the file and one for the missing threshold, which is set to 0 and
    // counted as loaded.
    EXPECT_EQ(result.parametersLoaded, 2);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "standardThresholdL2S1"), 0.0f);
    EXPECT_NEAR(plainOf(mainTree(), "standardLookaheadL2S1"), 2.0f, 0.01f);
}

TEST_F(GroupPresetTest, CrossfeedAndPostDspGroupsLoadIntoTheirOwnTreesWithoutMeterRules)
{
    // The file also carries an input of -9. Crossfeed groups are looked up in their own tree, so
    // this value must stay at 1 and the attribute must not be counted.
    setPlain(mainTree(), "input", 1.0f);
    auto result = loadText("parameterGroupId=\"CROSSFEED\" cf_width=\"2.5\" cf_bypass=\"1\" input=\"-9\"", "CROSSFEED");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.parametersLoaded, 2);
    EXPECT_FLOAT_EQ(plainOf(*crossfeedTree(), "cf_width"), 2.5f);
    EXPECT_EQ(plainOf(*crossfeedTree(), "cf_bypass"), 1.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), 1.0f);

    // A post-DSP EQ preset: its parameters, and an empty curve removes the stored correction.
    postDspTree()->state.setProperty("postdsp_curve_blob", "stale", nullptr);
    result = loadText("parameterGroupId=\"POSTDSPEQ\" postdsp_gain_db=\"-3\" postdsp_curve_blob=\"\"", "postdspeq");
    EXPECT_TRUE(result.success);
    EXPECT_FLOAT_EQ(plainOf(*postDspTree(), "postdsp_gain_db"), -3.0f);
    // Tests for presence, because reading a removed property and reading an empty one both give an
    // empty string.
    EXPECT_FALSE(postDspTree()->state.hasProperty("postdsp_curve_blob"));

    // Restoring the post-DSP state alone is a successful load.
    result = loadText("parameterGroupId=\"POSTDSPEQ\"", "POSTDSPEQ");
    // With no post-DSP attribute in the file no parameter is applied, so success cannot depend on
    // the parameter count alone for this group.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.parametersLoaded, 0);
}

TEST_F(GroupPresetTest, EqGroupsLoadIntoTheCorrectionTreeAndMoveTheModeSelectorForTheirFamily)
{
    // An index that none of the groups below selects, so a move by the loader is visible.
    setPlain(*hearingTree(), "mbeSelector", 5.0f);
    auto result = loadText("parameterGroupId=\"MBE_HTB\" numBandHtb=\"4\" cvBandFreqHtb0=\"0.5\"", "MBE_HTB");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(plainOf(*hearingTree(), "numBandHtb"), 4.0f);
    // The group MBE_HTB selects index 1; MBE_CR further down selects 7.
    EXPECT_EQ(plainOf(*hearingTree(), "mbeSelector"), 1.0f);

    // The combined mid/side group has no selector index.
    result = loadText("parameterGroupId=\"MBE_MS\" numBandMsM=\"2\" numBandMsS=\"3\"", "MBE_MS");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(plainOf(*hearingTree(), "numBandMsM"), 2.0f);
    EXPECT_EQ(plainOf(*hearingTree(), "numBandMsS"), 3.0f);
    // Still 1 from the load before: a group without an index leaves the selector where it was.
    EXPECT_EQ(plainOf(*hearingTree(), "mbeSelector"), 1.0f);

    // A group without any of its attributes still moves the selector and marks the preset.
    result = loadText("name=\"Crest\" parameterGroupId=\"MBE_CR\"", "MBE_CR");
    // No parameter was applied, so there is no success. The selector and the preset marks below
    // change all the same.
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.errorMessage.isEmpty());
    EXPECT_EQ(plainOf(*hearingTree(), "mbeSelector"), 7.0f);
    EXPECT_EQ(mainProperty("currentPresetName").toString(), "Crest");

    // Without a correction tree the EQ identifiers find nothing on the main tree.
    const auto file = writePreset("htb.xml", groupPresetText("parameterGroupId=\"MBE_HTB\" numBandHtb=\"6\""));
    // Called directly to pass null for the correction tree. The loader then searches the main
    // tree, which has none of these ids, so the result is "nothing applied" and not a refusal.
    result = PresetService::loadParameterGroupPreset(file, "MBE_HTB", mainTree(), nullptr, *processor, crossfeedTree(),
                                                     postDspTree());
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.errorMessage.isEmpty());
    // Still the 4 from the first load; the 6 in this file reached no tree.
    EXPECT_EQ(plainOf(*hearingTree(), "numBandHtb"), 4.0f);
}

TEST_F(GroupPresetTest, ProfileGroupsCarryTheHearingProfileSlotsOtherEqGroupsDoNot)
{
    const auto a = makeProfile(16, 12.0f);
    const auto b = makeProfile(9, 50.0f);
    // The same slot text goes into the HC_BASE and the PROFILE preset, so the group id alone
    // decides whether the slots change.
    const juce::String slots = "htProfile0Name=\"From preset\" profile0_blob=\""
                               + ProfileBlobUtils::encode(a.frequencies, a.left, a.right) + "\" profile1_blob=\""
                               + ProfileBlobUtils::encode(b.frequencies, b.left, b.right) + "\"";
    // Taken before any load, to show that HC_BASE leaves the processor's first slot exactly as it
    // was.
    const auto before0 = slotOf(*processor, 0);

    auto result = loadText("parameterGroupId=\"HC_BASE\" msBlend=\"0.5\" " + slots, "HC_BASE");
    EXPECT_TRUE(result.success);
    expectSameProfile(before0, slotOf(*processor, 0));
    // The name property must stay untouched too, not only the curve in use.
    EXPECT_NE(hearingTree()->state.getProperty("htProfile0Name").toString(), "From preset");

    result = loadText("parameterGroupId=\"PROFILE\" htBlend=\"0.25\" " + slots, "PROFILE");
    EXPECT_TRUE(result.success);
    EXPECT_FLOAT_EQ(plainOf(*hearingTree(), "htBlend"), 0.25f);
    expectSameProfile(a, slotOf(*processor, 0));
    expectSameProfile(b, slotOf(*processor, 1));
    EXPECT_EQ(hearingTree()->state.getProperty("htProfile0Name").toString(), "From preset");

    const auto c = makeProfile(5, 80.0f);
    result = loadText("parameterGroupId=\"EQ_FULL\" profile1_blob=\""
                          + ProfileBlobUtils::encode(c.frequencies, c.left, c.right) + "\"",
                      "EQ_FULL");
    // The file carries a curve for slot 1 only, so slot 0 keeps the one from the PROFILE preset.
    expectSameProfile(a, slotOf(*processor, 0));
    expectSameProfile(c, slotOf(*processor, 1));
}

// ---- Refused files --------------------------------------------------------------------------------

struct RefusedGroupFile
{
    // Used as the test name, so it must be unique and made of letters, digits and underscores.
    const char* label;
    const char* text; // null: no file
    const char* category;
    // False passes null for that tree, which has to lead to a refusal when the category or the
    // file's group needs it.
    bool withCrossfeedTree;
    bool withPostDspTree;
    const char* expectedMessage; // "<path>" stands for the file's full path
};

// Makes GoogleTest print the label in failure messages; it is found through the namespace of the
// struct.
void PrintTo(const RefusedGroupFile& c, std::ostream* os)
{
    *os << c.label;
}

class RefusedGroupPresetTest : public GroupPresetTest, public ::testing::WithParamInterface<RefusedGroupFile>
{};

TEST_P(RefusedGroupPresetTest, RefusedFilesReportWhyAndChangeNothing)
{
    const auto& c = GetParam();
    setPlain(mainTree(), "input", 4.0f);
    // The selector is moved by some loads apart from the listed parameters, so it gets a known
    // value that the picture can compare.
    setPlain(*hearingTree(), "mbeSelector", 3.0f);
    mainTree().state.setProperty("currentPresetName", "Before", nullptr);
    // Taken once the set-up is complete, so that the only difference left to find is what the
    // refused load did.
    const auto before = statetest::pictureOf(*processor);

    const auto file = presetFolder().getChildFile("refused.xml");
    if (c.text != nullptr)
    {
        ASSERT_TRUE(file.replaceWithText(c.text));
    }
    // Calls the service directly, because some cases have to leave out the crossfeed or post-DSP
    // tree.
    const auto result = PresetService::loadParameterGroupPreset(file, c.category, mainTree(), hearingTree(), *processor,
                                                                c.withCrossfeedTree ? crossfeedTree() : nullptr,
                                                                c.withPostDspTree ? postDspTree() : nullptr);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.parametersLoaded, 0);
    // Compares the whole message. The ones about a missing tree or group contain no path, and for
    // them the replacement changes nothing.
    EXPECT_EQ(result.errorMessage, juce::String(c.expectedMessage).replace("<path>", file.getFullPathName()));
    statetest::expectSamePicture(before, statetest::pictureOf(*processor));
}

// A missing crossfeed tree matters whether crossfeed comes from the category or from the file's
// group: "crossfeedGroupWithoutTree" passes GLOBAL_COLUMN and is refused because of CF_WIDE. The
// tree messages repeat the category as the caller wrote it. In "nanValue" a usable input stands
// before the bad output, and in "nanInAProfilePreset" a slot name stands before the bad blend;
// neither may be applied before the refusal.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedGroupPresetTest,
    ::testing::Values(
        RefusedGroupFile{"missing", nullptr, "GLOBAL_COLUMN", true, true, "Failed to parse XML file: <path>"},
        RefusedGroupFile{"truncated", "<PARAMETERS parameterGroupId=\"METER_CONTAINER\" input=\"-7", "METER_CONTAINER",
                         true, true, "Failed to parse XML file: <path>"},
        RefusedGroupFile{"crossfeedCategoryWithoutTree", "<PARAMETERS cf_width=\"2\"/>", "Crossfeed", false, true,
                         "Crossfeed VTS unavailable for category: Crossfeed"},
        RefusedGroupFile{"crossfeedGroupWithoutTree", "<PARAMETERS parameterGroupId=\"CF_WIDE\" cf_width=\"2\"/>",
                         "GLOBAL_COLUMN", false, true, "Crossfeed VTS unavailable for category: GLOBAL_COLUMN"},
        RefusedGroupFile{"postDspWithoutTree", "<PARAMETERS postdsp_gain_db=\"2\" postdsp_curve_blob=\"\"/>",
                         "postdspeq", true, false, "PostDSPEQ VTS unavailable for category: postdspeq"},
        RefusedGroupFile{"groupWithoutParameters", "<PARAMETERS parameterGroupId=\"meta_preset\" input=\"-7\"/>",
                         "META_PRESET", true, true, "No parameters found for group: META_PRESET"},
        RefusedGroupFile{"nanValue", "<PARAMETERS parameterGroupId=\"METER_CONTAINER\" input=\"-7\" output=\"nan\"/>",
                         "METER_CONTAINER", true, true, "Invalid value for parameter output in preset file: <path>"},
        RefusedGroupFile{"nanInAProfilePreset",
                         "<PARAMETERS parameterGroupId=\"PROFILE\" htProfile0Name=\"x\" htBlend=\"nan\"/>", "PROFILE",
                         true, true, "Invalid value for parameter htBlend in preset file: <path>"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
