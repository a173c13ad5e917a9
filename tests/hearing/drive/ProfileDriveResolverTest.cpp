/*
 * Checks how a slot's path and reference become a drive on that slot's parameter. The identity
 * cases call the parsing functions directly and need no processor. The other tests write the
 * stores or a saved test file, put a path and reference into the correction tree, call applyToSlot
 * and read the drive back from the main tree. The sources must therefore be in place before the
 * resolve.
 */
#include "tests/hearing/drive/DriveTestSupport.h"

#include "services/hearing/drive/AverageProfileDriveStore.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "tests/processor/state/StateTestSupport.h"

using namespace drivetest;
namespace resolver = ProfileDriveResolver;

namespace
{

// The ids are expected in different forms: the server id without its srv- prefix, the anonymous id
// with its anon- prefix kept.
struct IdentityCase
{
    const char* identity;
    const char* serverUuid;
    const char* anonId;
};

class ProfileIdentityTest : public ::testing::TestWithParam<IdentityCase>
{};

TEST_P(ProfileIdentityTest, ReadsTheMarkersOfTheFileName)
{
    const auto& c = GetParam();
    EXPECT_EQ(resolver::serverUuidFromIdentity(c.identity), juce::String(c.serverUuid)) << c.identity;
    EXPECT_EQ(resolver::anonProfileIdFromIdentity(c.identity), juce::String(c.anonId)) << c.identity;
}

// The two markers are looked for independently, so a name holding both gives both ids. A marker
// must be closed by its bracket and is matched with its case, and the id is trimmed: "[id=srv-
// spaced ]" gives "spaced", while a blank id counts as none.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProfileIdentityTest,
    ::testing::Values(IdentityCase{"Server/synced/Ann [id=srv-6f1c-22aa].csv", "6f1c-22aa", ""},
                      IdentityCase{"User/default/Test 1 [id=anon-0123456789abcdef0123456789abcdef].csv", "",
                                   "anon-0123456789abcdef0123456789abcdef"},
                      IdentityCase{"/abs/lib/profile/x [id=srv- spaced ].csv", "spaced", ""},
                      IdentityCase{"[id=anon-a1] and [id=srv-b2]", "b2", "anon-a1"},
                      IdentityCase{"x [id=srv-].csv", "", ""}, IdentityCase{"x [id=anon-].csv", "", ""},
                      IdentityCase{"x [id=srv-abc.csv", "", ""},
                      IdentityCase{"x [id=srv-  ] [id=anon-q].csv", "", "anon-q"},
                      IdentityCase{"x [ID=SRV-abc] [id=Anon-def].csv", "", ""},
                      IdentityCase{"Factory/Default/h_default1.csv", "", ""}, IdentityCase{"", "", ""}));

class ParameterChangeCounter : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged(int, float) override { ++changes; }
    void parameterGestureChanged(int, bool) override {}
    int changes = 0;
};

class ProfileDriveResolverTest : public statetest::ProcessorFixture
{
protected:
    juce::AudioProcessorValueTreeState& mainTree() { return processor->getMainTree(); }
    juce::AudioProcessorValueTreeState& correctionTree() { return *processor->getConvolutionTree(); }

    juce::RangedAudioParameter& driveParameter(int slot)
    {
        return *mainTree().getParameter(slot == 0 ? "htProfile0DriveDb" : "htProfile1DriveDb");
    }

    float driveOf(int slot)
    {
        auto& p = driveParameter(slot);
        return p.convertFrom0to1(p.getValue());
    }

    void setDrive(int slot, float value)
    {
        auto& p = driveParameter(slot);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    void setSlot(int slot, const juce::String& path, const juce::String& reference = {})
    {
        auto& state = correctionTree().state;
        state.setProperty(slot == 0 ? "htProfile0Path" : "htProfile1Path", path, nullptr);
        state.setProperty(slot == 0 ? "htProfile0Ref" : "htProfile1Ref", reference, nullptr);
    }

    /** Resolves the slot from a starting drive that no rule gives, and returns the drive set. */
    float resolve(int slot, const juce::String& path, const juce::String& reference = {})
    {
        setSlot(slot, path, reference);
        // Without this reset, a row expecting the same drive as the row before it, such as two -1
        // rows in turn, would pass even if applyToSlot did nothing.
        setDrive(slot, 13.0f);
        resolver::applyToSlot(mainTree(), correctionTree(), slot);
        return driveOf(slot);
    }

    void SetUp() override
    {
        // The helpers above dereference these pointers; a fatal failure here keeps the test body
        // from running.
        ASSERT_NE(processor->getConvolutionTree(), nullptr);
        ASSERT_NE(mainTree().getParameter("htProfile0DriveDb"), nullptr);
    }
};

TEST_F(ProfileDriveResolverTest, EachIdentityIsAnsweredByItsStore)
{
    writeStore(R"([
      {"uuid": "srv-u1", "source": "server", "drive_db": 7.5},
      {"uuid": "anon-a1", "source": "anon", "drive_db": 3},
      {"uuid": "srv-high", "source": "server", "drive_db": 25},
      {"uuid": "srv-low", "source": "server", "drive_db": -3},
      {"uuid": "srv-null", "source": "server", "drive_db": null}
    ])");
    AverageProfileDriveStore::setDriveDb("resolver-avg-known", 4.25);

    struct Case
    {
        const char* path;
        const char* reference;
        float expected;
    };
    // A server marker beats an anonymous one and a reference, and ends the search even when its
    // drive is missing. A reference beats the factory folder, and an unknown one gives -0.5, not
    // the -1 left when no rule applies. The factory folder gives 6 and is matched as a whole
    // folder name in any case, so a file called Factory.csv does not count. Stored drives are held
    // between -1 and 20: 25 becomes 20 and -3 becomes -1.
    const Case cases[] = {
        {"Server/synced/A [id=srv-u1].csv", "", 7.5f},
        {"Server/synced/A [id=srv-missing].csv", "", -1.0f},
        {"Server/synced/A [id=srv-null].csv", "", -1.0f},
        {"[id=anon-a1] [id=srv-u1].csv", "", 7.5f}, // the server marker wins
        {"Server/synced/A [id=srv-missing].csv", "resolver-avg-known", -1.0f},
        {"User/default/T [id=anon-a1].csv", "", 3.0f},
        {"User/default/T [id=anon-nofile].csv", "", -1.0f},
        {"", "resolver-avg-known", 4.25f},
        {"Factory/Default/h.csv", "resolver-avg-known", 4.25f}, // a reference comes before the folder
        {"", "resolver-avg-unknown", -0.5f},
        {"Factory/Default/h_default1.csv", "", 6.0f},
        {"/home/x/lib/profile/FACTORY/h.csv", "", 6.0f},
        {"factory/h.csv", "", 6.0f},
        {"User/default/Factory.csv", "", -1.0f},
        {"User/default/plain.csv", "", -1.0f},
        {"", "", -1.0f},
        {"Server/synced/A [id=srv-high].csv", "", 20.0f}, // out of range: clamped
        {"Server/synced/A [id=srv-low].csv", "", -1.0f},
    };
    for (const auto& c : cases)
        for (int slot : {0, 1})
            EXPECT_NEAR(resolve(slot, c.path, c.reference), c.expected, 1.0e-4f)
                << "slot " << slot << ": " << c.path << " / " << c.reference;
}

TEST_F(ProfileDriveResolverTest, EachSlotReadsItsOwnIdentityAndSetsItsOwnParameter)
{
    writeStore(R"([{"uuid": "srv-u1", "drive_db": 7.5}, {"uuid": "srv-u2", "drive_db": 2.5}])");
    setSlot(0, "[id=srv-u1]");
    setSlot(1, "[id=srv-u2]");
    setDrive(0, 0.0f);
    setDrive(1, 0.0f);

    resolver::applyToSlot(mainTree(), correctionTree(), 0);
    EXPECT_NEAR(driveOf(0), 7.5f, 1.0e-4f);
    EXPECT_NEAR(driveOf(1), 0.0f, 1.0e-4f);

    resolver::applyToSlot(mainTree(), correctionTree(), 5); // any other slot number means slot 1
    EXPECT_NEAR(driveOf(1), 2.5f, 1.0e-4f);
    EXPECT_NEAR(driveOf(0), 7.5f, 1.0e-4f);
}

// An absent property acts like the row with an empty path and an empty reference, so the drive
// goes from 13 to -1.
TEST_F(ProfileDriveResolverTest, MissingSlotPropertiesReadAsEmpty)
{
    auto& state = correctionTree().state;
    state.removeProperty("htProfile1Path", nullptr);
    state.removeProperty("htProfile1Ref", nullptr);
    setDrive(1, 13.0f);
    resolver::applyToSlot(mainTree(), correctionTree(), 1);
    EXPECT_NEAR(driveOf(1), -1.0f, 1.0e-4f);
}

TEST_F(ProfileDriveResolverTest, AnUnchangedValueSendsNoParameterChange)
{
    setSlot(0, "Factory/Default/h.csv");
    // Done before the counter is attached, because this call notifies listeners itself. The
    // factory rule also gives 6, so the first resolve changes nothing; the plain path then moves 6
    // to -1 and counts once, and repeating it finds -1 already set.
    setDrive(0, 6.0f);
    ParameterChangeCounter counter;
    driveParameter(0).addListener(&counter);

    resolver::applyToSlot(mainTree(), correctionTree(), 0);
    EXPECT_EQ(counter.changes, 0);

    setSlot(0, "User/default/plain.csv");
    resolver::applyToSlot(mainTree(), correctionTree(), 0);
    EXPECT_EQ(counter.changes, 1);
    resolver::applyToSlot(mainTree(), correctionTree(), 0);
    EXPECT_EQ(counter.changes, 1);
    // The parameter outlives the local counter and keeps only a pointer to it, so the counter is
    // detached before the test body ends.
    driveParameter(0).removeListener(&counter);
}

// The saved test is matched by the anon_profile_id inside it, not by its file name. Its drive is
// appended to the store behind the entry already there.
TEST_F(ProfileDriveResolverTest, LocalDriveNotInTheStoreIsReadFromItsTestFileAndCached)
{
    writeTest("t.json", R"({"anon_profile_id": "anon-f1", "drive_db": 2.5})");
    writeStore(R"([{"uuid": "srv-keep", "source": "server", "drive_db": 1}])");

    EXPECT_NEAR(resolve(0, "User/default/T [id=anon-f1].csv"), 2.5f, 1.0e-4f);
    EXPECT_EQ(storeEntries(), (std::vector<std::string>{"srv-keep|server|1", "anon-f1|anon|2.5"}));
}

// The first resolve records the new drive twice, in the test file with its seed source and in the
// store. Deleting the file then proves where the second answer comes from, as resolve puts the
// parameter back to 13 first.
TEST_F(ProfileDriveResolverTest, UnseededLocalTestIsSeededOnceAndThenAnsweredFromTheStore)
{
    const juce::String anonId = "anon-00112233445566778899aabbccddeeff";
    const auto file = writeTestRecord("seed.json", finishedTest(anonId, 11.5));

    EXPECT_NEAR(resolve(1, "User/default/Me [id=" + anonId + "].csv"), 5.0f, 1.0e-3f);

    const auto root = readJson(file);
    EXPECT_NEAR(static_cast<double>(root["drive_db"]), 5.0, 1.0e-3);
    EXPECT_EQ(root["drive_extra_metrics"]["seed_source"].toString(), "profile_load");
    double cached = 0.0;
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb(anonId, cached));
    EXPECT_NEAR(cached, 5.0, 1.0e-3);

    // The test file is not needed any more: the store answers.
    ASSERT_TRUE(file.deleteFile());
    EXPECT_NEAR(resolve(1, "User/default/Me [id=" + anonId + "].csv"), 5.0f, 1.0e-3f);
}

// The -1 is only a fallback for the parameter: the test file keeps its exact text and the store
// gains no entry.
TEST_F(ProfileDriveResolverTest, LocalTestThatCannotBeSeededGivesMinusOne)
{
    const auto file = writeTest("empty.json", R"({"anon_profile_id": "anon-e1", "name": "no answers yet"})");
    EXPECT_NEAR(resolve(0, "[id=anon-e1]"), -1.0f, 1.0e-4f);
    EXPECT_EQ(file.loadFileAsString(), R"({"anon_profile_id": "anon-e1", "name": "no answers yet"})");
    double cached = 0.0;
    EXPECT_FALSE(ServerProfileDriveStore::readDriveDb("anon-e1", cached));
}

} // namespace
