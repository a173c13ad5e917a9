// Progress saves of local tests into their local test file, and the scoped anonymous flag.

#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/OfflineTestProgress.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"

#include <optional>
#include <regex>

namespace
{
using namespace enginetest;

// Written as a number by createdRoot() and as raw text in the file cases below; the two have to
// agree.
constexpr int localId = 2607245;

juce::var heardEntry(int frequency, double heardDb, const char* ear)
{
    return object({{"frequency", frequency}, {"heard_db", heardDb}, {"gain", 0.25}, {"ear", juce::String(ear)}});
}

// The tests put a file in place with writeFile(), point the state at it with nameTheFile() and
// then save. The file is not created by the constructor, so a test that skips writeFile() runs
// without one.
class LocalProgressSave : public EngineFixture
{
public:
    LocalProgressSave()
    {
        // Lies in the folder that listFiles() and findById() read.
        testFile = TessalyLocalTestFile::folder().getChildFile("anonymous-test-20260307-091500.json");
        signOut(); // a local test needs no session
    }

    /** The creation members, then those of the results, the drive row and a rename. */
    juce::var createdRoot(bool withDevice = true)
    {
        // The object keeps its members in the order they are set, and the first test compares that
        // order, so a new member belongs where its writer would put it. The var returned at the
        // end takes over the ownership.
        auto* root = new juce::DynamicObject();
        root->setProperty("id", localId);
        root->setProperty("mode", "anonymous");
        root->setProperty("createdAt", "2026-03-07T09:15:00.000+01:00");
        root->setProperty("name", "Ada");
        root->setProperty("age", 41);
        root->setProperty("gender", "female");
        if (withDevice)
            root->setProperty("device", "Stand-in Headphones");
        root->setProperty("deviceSource", "Community database");
        // "legacy" here and "note" in the profile are members a save doesn't know. They show that
        // a save replaces these two objects whole and doesn't merge into them.
        root->setProperty("settings", object({{"tone_type", 3}, {"legacy", true}}));
        root->setProperty("results_clean", juce::Array<juce::var>{hearingtest::entry(1000, "left", 20)});
        root->setProperty("profile", object({{"age", 99}, {"note", "old"}}));
        root->setProperty("anon_profile_id", "anon-0123456789abcdef0123456789abcdef");
        root->setProperty("drive_db", 4.5);
        root->setProperty("title", "Morning test");
        return juce::var(root);
    }

    void writeFile(const juce::var& root)
    {
        // The folder has to exist before the file can be written into it.
        testFile.getParentDirectory().createDirectory();
        ASSERT_TRUE(TessalyLocalTestFile::writeRoot(testFile, root));
    }

    /** A local test naming the file, with two heard levels and the listener's details. */
    void nameTheFile(const juce::var& testId = localId)
    {
        // The id is passed as a var so that cases can store text, a negative number or 0 in its
        // place.
        setProperties({{"local_test_file", testFile.getFullPathName()},
                       {"currentTestId", testId},
                       {"user_heard_data",
                        juce::Array<juce::var>{heardEntry(1000, 31.5, "right"), heardEntry(1000, 28.0, "left")}}});
    }

    juce::var fileRoot() { return hearingtest::readJson(testFile); }

    juce::File testFile;
};

// The file is shared with other writers, so a save may change or append only its own members.
// Those already there keep their place in the order, and the new ones follow after "title".
TEST_F(LocalProgressSave, ASaveWritesItsMembersAndKeepsEveryOtherWritersInPlace)
{
    writeFile(createdRoot());
    nameTheFile();
    setProperties({{"userAge", 52}, {"userGender", "male"}, {"headphoneData", "Studio Cans"}, {"deviceOsId", 2}});
    set(Ids::toneType, 1);
    set(Ids::calibrationType, 1);
    set(Ids::speedSetting, 2);
    set(Ids::displaySetting, 1);
    set(Ids::apoDevice, 1);
    set(Ids::oneKhzDbVolume, 100.6f);
    set(Ids::frequencySelectionIndex, 9);
    // The new index makes the engine load another row; the save waits for that so that it meets a
    // settled state.
    waitForLoad(33 + TestTwoData::TOTAL_PART_TWO_SAMPLES[9]);

    ASSERT_EQ(save(3), true);
    EXPECT_EQ(integer(Ids::lastTestStep), 3);

    const auto root = fileRoot();
    EXPECT_EQ(memberNames(root), juce::StringArray({"id",
                                                    "mode",
                                                    "createdAt",
                                                    "name",
                                                    "age",
                                                    "gender",
                                                    "device",
                                                    "deviceSource",
                                                    "settings",
                                                    "results_clean",
                                                    "profile",
                                                    "anon_profile_id",
                                                    "drive_db",
                                                    "title",
                                                    "updatedAt",
                                                    "device_os_id",
                                                    "headphone_data",
                                                    "device_source",
                                                    "apo_device",
                                                    "one_khz_db_volume",
                                                    "current_step",
                                                    "is_completed",
                                                    "user_heard_data"}));
    EXPECT_EQ(static_cast<int>(root["id"]), localId);
    // The headphone name from the state goes into both "device", replacing the file's own name,
    // and "headphone_data".
    EXPECT_EQ(root["device"].toString(), "Studio Cans");
    EXPECT_EQ(root["headphone_data"].toString(), "Studio Cans");
    // Copied from the file's "deviceSource", since the state set above names no source.
    EXPECT_EQ(root["device_source"].toString(), "Community database");
    EXPECT_EQ(static_cast<int>(root["device_os_id"]), 2);
    EXPECT_TRUE(static_cast<bool>(root["apo_device"]));
    // The volume is stored as a whole number: 100.6 becomes 101.
    EXPECT_EQ(static_cast<int>(root["one_khz_db_volume"]), 101);
    // 9 * 100 + 3, the index and the step code in one number. The engine's own lastTestStep stays
    // at the plain 3.
    EXPECT_EQ(static_cast<int>(root["current_step"]), 903);
    EXPECT_FALSE(static_cast<bool>(root["is_completed"]));
    EXPECT_EQ(
        juce::JSON::toString(root["settings"], true),
        R"({"tone_type": 1, "calibration_type": 1, "speed_setting": 2, "display_setting": 1, "frequency_selection_index": 9})");
    // Age 99 and the note from the file are gone, and the details from the state stand alone.
    EXPECT_EQ(juce::JSON::toString(root["profile"], true), R"({"age": 52, "gender": "male"})");
    ASSERT_EQ(root["user_heard_data"].size(), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(root["user_heard_data"][0]["heard_db"]), 31.5);
    // Other writers' members are untouched.
    EXPECT_EQ(root["title"].toString(), "Morning test");
    EXPECT_DOUBLE_EQ(static_cast<double>(root["drive_db"]), 4.5);
    EXPECT_EQ(root["anon_profile_id"].toString(), "anon-0123456789abcdef0123456789abcdef");
    EXPECT_EQ(root["results_clean"].size(), 1);
    // Accepts "Z" as well as an offset, so the check holds in whatever time zone it runs.
    EXPECT_TRUE(std::regex_match(root["updatedAt"].toString().toStdString(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))")))
        << root["updatedAt"].toString();

    // The text form: two-space indentation and CR LF after every line.
    const auto text = testFile.loadFileAsString();
    EXPECT_TRUE(text.startsWith("{\r\n  \"id\": 2607245,\r\n"));
    // With the CR LF pairs taken out, a line feed that remains would be one without its carriage
    // return.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
}

// 27 * 100 + 10 = 2710. The code has to stay below 100 for a reader to split the number again;
// with index 0 the stored value is the code itself.
TEST_F(LocalProgressSave, TheStoredStepValueIsTheIndexTimesOneHundredPlusTheCode)
{
    writeFile(createdRoot());
    nameTheFile();
    struct Case
    {
        int index, code, stored;
    };
    for (const auto& c : std::vector<Case>{{0, 2, 2}, {27, 10, 2710}, {14, 6, 1406}})
    {
        set(Ids::frequencySelectionIndex, static_cast<float>(c.index));
        waitForLoad(33 + TestTwoData::TOTAL_PART_TWO_SAMPLES[static_cast<size_t>(c.index)]);
        ASSERT_EQ(save(c.code), true);
        EXPECT_EQ(static_cast<int>(fileRoot()["current_step"]), c.stored);
        EXPECT_EQ(integer(Ids::lastTestStep), c.code);
    }
}

// For the device, a name in the state comes first, then the file's. For age and gender, the state
// comes first, then the account profile; with neither, an empty profile replaces the one in the
// file.
TEST_F(LocalProgressSave, TheHeadphoneProfileAndIdFallBackAsTheRulesSay)
{
    struct Case
    {
        const char* label;
        bool fileHasDevice;
        std::vector<std::pair<const char*, juce::var>> state;
        juce::var testId;
        juce::String device; // empty: neither device nor headphone_data
        // 1 is what a state without deviceOsId gives. A stored 0 is a value of its own and stays
        // 0.
        int deviceOsId;
        const char* profile;
        // An id stored as text is converted to a number, and with -5 the id already in the file
        // stands.
        int id;
    };
    const std::vector<Case> cases{
        {"no headphone name keeps the file's device", true, {}, localId, "Stand-in Headphones", 1, "{}", localId},
        {"no name anywhere writes neither", false, {}, localId, "", 1, "{}", localId},
        {"the account profile fills a missing age and gender",
         true,
         {{"profile_json", R"({"age": 67, "gender": "other"})"}},
         localId,
         "Stand-in Headphones",
         1,
         R"({"age": 67, "gender": "other"})",
         localId},
        {"the state's own details win",
         true,
         {{"userAge", 30}, {"userGender", "female"}, {"profile_json", R"({"age": 67, "gender": "other"})"}},
         localId,
         "Stand-in Headphones",
         1,
         R"({"age": 30, "gender": "female"})",
         localId},
        {"a text id is read as a number", true, {}, "2607245", "Stand-in Headphones", 1, "{}", localId},
        {"a negative id leaves the file's id", true, {{"deviceOsId", 0}}, -5, "Stand-in Headphones", 0, "{}", localId},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Written afresh for each case, since the members saved by the case before would otherwise
        // serve as its fallback.
        writeFile(createdRoot(c.fileHasDevice));
        // Properties stay in the state from one case to the next, so those that decide the
        // fallbacks are taken out of a copy, which then replaces the state.
        auto copy = tree().copyState();
        for (const char* name : {"userAge", "userGender", "headphoneData", "deviceOsId"})
            copy.removeProperty(name, nullptr);
        // The account profile lives in this child, so removing it clears the profile as well.
        copy.removeChild(copy.getChildWithName("Transient"), nullptr);
        tree().replaceState(copy);
        nameTheFile(c.testId);
        for (const auto& [name, value] : c.state)
        {
            // The profile is read from the "Transient" child and not from the root, so it is
            // stored there.
            if (juce::String(name) == "profile_json")
                tree().state.getOrCreateChildWithName("Transient", nullptr).setProperty(name, value, nullptr);
            else
                setProperties({{name, value}});
        }

        // The free function, as the conclusion calls it: it also writes for ids save refuses.
        ASSERT_TRUE(writeOfflineProgressToFile(tree(), 7, true));
        const auto root = fileRoot();
        EXPECT_EQ(root.hasProperty("device"), c.device.isNotEmpty());
        EXPECT_EQ(root.hasProperty("headphone_data"), c.device.isNotEmpty());
        if (c.device.isNotEmpty())
        {
            EXPECT_EQ(root["device"].toString(), c.device);
            EXPECT_EQ(root["headphone_data"].toString(), c.device);
        }
        EXPECT_EQ(static_cast<int>(root["device_os_id"]), c.deviceOsId);
        EXPECT_EQ(juce::JSON::toString(root["profile"], true), c.profile);
        EXPECT_EQ(static_cast<int>(root["id"]), c.id);
        EXPECT_TRUE(static_cast<bool>(root["is_completed"]));
        EXPECT_EQ(static_cast<int>(root["current_step"]), 7);
    }
}

// A file that can't be read as an object is not repaired or overwritten, and a missing one is not
// created, because a save alone doesn't have the members of the other writers.
TEST_F(LocalProgressSave, ASaveThatCannotBeStoredReportsFalseAndLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* label;
        std::function<void(LocalProgressSave&)> arrange;
        const char* fileText; // nullptr: no file
    };
    const std::vector<Case> cases{
        {"the text is not an object", [](LocalProgressSave& t) { t.nameTheFile(); }, "[1, 2, 3]"},
        {"the text does not parse", [](LocalProgressSave& t) { t.nameTheFile(); }, "{\"id\": 2607245, \"name\": "},
        {"the file is missing", [](LocalProgressSave& t) { t.nameTheFile(); }, nullptr},
        {"a folder stands in its place",
         [](LocalProgressSave& t) {
             // Creates a folder under the file's own name, so the path exists but can't be read or
             // written as a file.
             t.testFile.createDirectory();
             t.nameTheFile();
         },
         nullptr},
        {"no test id", [](LocalProgressSave& t) { t.nameTheFile(0); }, R"({"id": 2607245})"},
        {"an anonymous test without a file",
         [](LocalProgressSave& t) {
             // The file in the folder carries the current id, yet it must stay untouched: a save
             // goes by the named path and doesn't look for a file by id.
             t.setProperties({{"local_test_file", ""}, {"currentTestId", localId}});
             AnonymousTestMode::setScopedAnonymousTestActive(t.tree(), true);
         },
         R"({"id": 2607245})"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Recursive because an earlier case may have left a folder at this path.
        testFile.deleteRecursively();
        // The last case sets this flag; clearing it first keeps the cases independent of their
        // order.
        AnonymousTestMode::setScopedAnonymousTestActive(tree(), false);
        if (c.fileText != nullptr)
            hearingtest::writeRaw(testFile, c.fileText);
        set(Ids::lastTestStep, 0);
        c.arrange(*this);

        EXPECT_EQ(save(5), false);
        if (c.fileText != nullptr)
        {
            EXPECT_EQ(testFile.loadFileAsString(), c.fileText);
        }
        else
        {
            // False for a folder too, so the case with the folder passes as long as no file has
            // taken its place.
            EXPECT_FALSE(testFile.existsAsFile());
        }
        // Compared as text, since comparing the pointers would not compare the words.
        if (juce::String(c.label) == "no test id")
        {
            EXPECT_EQ(integer(Ids::lastTestStep), 0) << "a refused save leaves the step";
        }
    }
}

TEST_F(LocalProgressSave, SavesTakeEffectInTheOrderTheyWereAskedFor)
{
    writeFile(createdRoot());
    nameTheFile();

    // While another writer holds the file lock, three saves are asked for; they then run one after
    // another, so the file ends with the last one and the outcomes arrive in order.
    std::vector<int> outcomes;
    {
        // The lock is re-entrant, so it holds the saves back only because they run on another
        // thread than this one.
        const juce::ScopedLock held(LocalHearingTestDriveSettings::driveJsonLock());
        // A failed save reports its code negated, so one comparison shows both the order and the
        // outcome: 3, -4, 5 would mean that the second had failed.
        for (const int code : {3, 4, 5})
            engine().saveTestProgress(code,
                                      [&outcomes, code](bool saved) { outcomes.push_back(saved ? code : -code); });
        // Gives the first save time to reach the lock, so that the saves are really waiting when
        // it is released.
        juce::Thread::sleep(50);
    }
    // The lock is released by now. Waiting with it still held would keep the saves from ever
    // finishing.
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 3; }));
    EXPECT_EQ(outcomes, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(static_cast<int>(fileRoot()["current_step"]), 5);
}

TEST_F(LocalProgressSave, TheReadersFindAFileByIdAndItsProgress)
{
    hearingtest::writeRaw(TessalyLocalTestFile::folder().getChildFile("a.json"), R"({"id": 5, "current_step": 2710})");
    hearingtest::writeRaw(TessalyLocalTestFile::folder().getChildFile("b.json"), R"({"id": 5})");
    hearingtest::writeRaw(TessalyLocalTestFile::folder().getChildFile("c.json"), "[5]");
    TessalyLocalTestFile::folder().getChildFile("d.json").createDirectory();

    // Two files hold id 5: the first of the folder listing is found; "c.json" is no object.
    juce::File firstWithId;
    // The order of the listing isn't assumed: whichever of "a.json" and "b.json" comes first is
    // the expected answer. The folder "d.json" must not be listed for this to hold.
    for (const auto& file : TessalyLocalTestFile::listFiles())
        if (firstWithId == juce::File() && file.getFileName() != "c.json")
            firstWithId = file;
    EXPECT_EQ(TessalyLocalTestFile::findById(5), firstWithId);
    // An empty File stands for "not found".
    EXPECT_EQ(TessalyLocalTestFile::findById(6), juce::File());

    const auto a = TessalyLocalTestFile::readProgress(
        hearingtest::readJson(TessalyLocalTestFile::folder().getChildFile("a.json")));
    EXPECT_EQ(a.currentStep, 2710);
    // 2710 splits back into the code 2710 % 100 = 10 and the index 2710 / 100 = 27.
    EXPECT_EQ(a.stepCode(), 10);
    EXPECT_EQ(a.frequencySelectionIndex(), 27);
    // The file has no heard levels, and the reader gives an empty array in their place, while
    // missing settings stay void.
    EXPECT_TRUE(a.heardData.isArray());
    EXPECT_TRUE(a.settings.isVoid());
    // Input that is no object gives the same zeros as an object without progress, so callers need
    // no check of their own.
    const auto none = TessalyLocalTestFile::readProgress(juce::var("text"));
    EXPECT_EQ(none.currentStep, 0);
    EXPECT_EQ(none.stepCode(), 0);
    EXPECT_EQ(none.heardData.size(), 0);
}

TEST_F(LocalProgressSave, TheScopedAnonymousFlagLivesInTransientAndMakesTheTestLocal)
{
    EXPECT_FALSE(AnonymousTestMode::isScopedAnonymousTestActive(nullptr));

    // Starts without the child, so that the steps below show which call creates it.
    auto copy = tree().copyState();
    copy.removeChild(copy.getChildWithName("Transient"), nullptr);
    tree().replaceState(copy);
    EXPECT_FALSE(AnonymousTestMode::isScopedAnonymousTestActive(&tree()));
    EXPECT_FALSE(tree().state.getChildWithName("Transient").isValid()) << "reading never creates the child";

    AnonymousTestMode::setScopedAnonymousTestActive(tree(), false);
    const auto transient = tree().state.getChildWithName("Transient");
    ASSERT_TRUE(transient.isValid()) << "clearing creates an empty child";
    EXPECT_EQ(transient.getNumProperties(), 0);
    // The new child is appended after the existing ones, so their indices don't change.
    EXPECT_EQ(tree().state.indexOf(transient), tree().state.getNumChildren() - 1);

    AnonymousTestMode::setScopedAnonymousTestActive(tree(), true);
    EXPECT_TRUE(AnonymousTestMode::isScopedAnonymousTestActive(&tree()));

    // Signed out, but local: the save goes into the file and nothing reaches the service.
    writeFile(createdRoot());
    nameTheFile();
    // Only the path is blanked. The test is still local through the flag, so the save has nowhere
    // to go and fails instead of turning to the service.
    setProperties({{"local_test_file", ""}});
    EXPECT_EQ(save(2), false) << "no file named";
    nameTheFile();
    EXPECT_EQ(save(2), true);
    AnonymousTestMode::setScopedAnonymousTestActive(tree(), false);
    EXPECT_FALSE(AnonymousTestMode::isScopedAnonymousTestActive(&tree()));
    // Clearing removes the property and doesn't store false.
    EXPECT_FALSE(tree().state.getChildWithName("Transient").hasProperty("scoped_anonymous_test"));

    // Offline alone makes a test local too.
    setProperties({{"local_test_file", ""}});
    // The app state is shared by the whole process, so offline is switched off again below, before
    // later tests could see it. The flag was cleared above, which leaves offline as the reason the
    // test is local.
    AppState::getInstance().setOffline(true);
    EXPECT_TRUE(AnonymousTestMode::isLocalTest(tree().state));
    EXPECT_EQ(save(2), false);
    AppState::getInstance().setOffline(false);
    // Counts over the whole test, the failed saves included: neither the missing path nor being
    // offline sent a request.
    EXPECT_EQ(server.requestCount(), 0u);
}
}
