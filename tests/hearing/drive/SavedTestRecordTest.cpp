// The saved tests' one reader, on every shape a saved test's record takes: a local test file as the
// setup creates it and as the saves and drive rows leave it, one with only the listed creation
// instant, an element of the web service's list, and the object the published list holds, which
// reads back as it was written.

#include "services/hearing/drive/SavedTestRecord.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
juce::var parse(const char* json)
{
    return juce::JSON::parse(juce::String(json));
}

struct Shape
{
    const char* what;
    const char* json;
    bool localFile; // read as a local test file named "Morning walk.json", else as a list element
    int id;
    const char* name;
    const char* createdAt;
    bool completed;
    int currentStep;
    bool hasDrive;
    double driveDb;
    bool imported;
    const char* profileCsv;
};

const Shape shapes[] = {
    {"a local test as the setup creates it",
     R"({"id": 2612346, "mode": "anonymous", "createdAt": "2026-03-14T09:30:05.123+01:00", "name": "Ann Example"})",
     true, 2612346, "Morning walk", "2026-03-14T09:30:05.123+01:00", false, 0, false, 0.0, false, ""},
    {"a local test after its saves, results and drive row",
     R"({"id": 5, "createdAt": "2026-03-14T09:30:05.123Z", "updatedAt": "2026-03-14T10:00:00.000Z",
         "current_step": 1408, "is_completed": true, "drive_db": -3.5, "drive_algorithm_version": "ir_v1"})",
     true, 5, "Morning walk", "2026-03-14T09:30:05.123Z", true, 1408, true, -3.5, false, ""},
    {"a local test with only the listed creation instant, and a null drive",
     R"({"id": "7", "createdAt": "", "created_at": "2026-03-07T10:20:30Z", "drive_db": null})", true, 7, "Morning walk",
     "2026-03-07T10:20:30Z", false, 0, false, 0.0, false, ""},
    {"an element of the service's list, which names its own creation instant alone",
     R"({"id": 12, "name": "", "createdAt": "2027-01-01", "created_at": "2026-05-01T00:00:00Z",
         "is_completed": false, "current_step": 3, "source": "imported", "profile_csv_filename": "P [id=srv-12].csv",
         "drive_db": 2})",
     false, 12, "", "2026-05-01T00:00:00Z", false, 3, true, 2.0, true, "P [id=srv-12].csv"},
    {"an element whose numbers stand outside the int range",
     R"({"id": 1e12, "name": "Big", "current_step": -1e12, "is_completed": 1, "source": "recorded"})", false, INT_MAX,
     "Big", "", true, INT_MIN, false, 0.0, false, ""},
    {"something that is no object", R"([{"id": 3}])", false, 0, "", "", false, 0, false, 0.0, false, ""},
};

TEST(SavedTestRecord, ReadsEveryShapeOfASavedTestsRecord)
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Morning walk.json");
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.what);
        const auto record = parse(shape.json);
        ASSERT_FALSE(record.isVoid()) << "the fixture parses";
        const auto test =
            shape.localFile ? SavedTestRecord::ofLocalFile(file, record) : SavedTestRecord::ofListElement(record);
        EXPECT_EQ(test.id, shape.id);
        EXPECT_EQ(test.name, juce::String(shape.name));
        EXPECT_EQ(test.createdAt, juce::String(shape.createdAt));
        EXPECT_EQ(test.completed, shape.completed);
        EXPECT_EQ(test.local, shape.localFile);
        EXPECT_EQ(test.currentStep, shape.currentStep);
        EXPECT_EQ(test.hasDrive, shape.hasDrive);
        EXPECT_DOUBLE_EQ(test.driveDb, shape.driveDb);
        EXPECT_EQ(test.imported, shape.imported);
        EXPECT_EQ(test.profileCsvFileName, juce::String(shape.profileCsv));
        if (shape.localFile)
        {
            const auto unnamed = SavedTestRecord::ofLocalRoot(record);
            EXPECT_EQ(unnamed.id, test.id);
            EXPECT_EQ(unnamed.createdAt, test.createdAt);
            EXPECT_EQ(unnamed.currentStep, test.currentStep);
            EXPECT_EQ(unnamed.completed, test.completed);
        }
    }
}

// The published list's object of a local test: its members in their order, the drive as the file
// held it (a whole number stays one) and only with a drive; read back as a list element it is the
// same test.
TEST(SavedTestRecord, ThePublishedObjectOfALocalTestReadsBackAsTheSameTest)
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Evening.json");
    const auto withDrive = SavedTestRecord::ofLocalFile(
        file, parse(R"({"id": 9, "createdAt": "2026-04-01T08:00:00.000Z", "current_step": 905, "is_completed": true,
                        "drive_db": 4})"));
    const auto object = withDrive.toListObject();
    EXPECT_EQ(juce::JSON::toString(object, true),
              R"({"id": 9, "name": "Evening", "created_at": "2026-04-01T08:00:00.000Z", "is_completed": true, )"
              R"("is_offline": true, "current_step": 905, "drive_db": 4})");
    const auto back = SavedTestRecord::ofListElement(object);
    EXPECT_EQ(back.id, 9);
    EXPECT_EQ(back.name, "Evening");
    EXPECT_EQ(back.createdAt, withDrive.createdAt);
    EXPECT_TRUE(back.completed);
    EXPECT_EQ(back.currentStep, 905);
    EXPECT_TRUE(back.hasDrive);
    EXPECT_DOUBLE_EQ(back.driveDb, 4.0);

    const auto without = SavedTestRecord::ofLocalFile(file, parse(R"({"id": 9})")).toListObject();
    EXPECT_FALSE(without.hasProperty("drive_db"));
    EXPECT_EQ(without.getDynamicObject()->getProperties().size(), 6);
}
} // namespace
