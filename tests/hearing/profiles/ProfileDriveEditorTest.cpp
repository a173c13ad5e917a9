// The drive editor: typed values and targets as tables, server commit and reset against the local
// server, local commit and reset on fixture test files.

#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/profiles/ProfileDriveEditor.h"
#include "tests/hearing/profiles/ProfileServicesFixture.h"

#include <gtest/gtest.h>

using namespace profiletest;
using ProfileDriveEditor::CommitStatus;
using ProfileDriveEditor::TargetKind;

namespace
{
struct Outcome
{
    bool arrived = false;
    CommitStatus status = CommitStatus::notEditable;
    double value = -99.0;
    juce::String message;
    std::vector<std::string> order; // "stored" and "done" in the order they ran
};

class DriveEditor : public ProfileServicesFixture
{
protected:
    using Action = std::function<void(std::function<void()>, ProfileDriveEditor::Completion)>;

    Outcome run(const Action& action)
    {
        auto got = std::make_shared<Outcome>();
        action([got] { got->order.push_back("stored"); },
               [got](CommitStatus s, double v, juce::String m) {
                   got->arrived = true;
                   got->status = s;
                   got->value = v;
                   got->message = m;
                   got->order.push_back("done");
               });
        EXPECT_TRUE(pumpUntil([&] { return got->arrived; }, 10000));
        pumpFor(10);
        return *got;
    }

    Outcome commit(const ProfileDriveEditor::Target& t, double v)
    {
        return run([&](auto stored, auto done) { ProfileDriveEditor::commit(t, v, stored, done); });
    }

    Outcome reset(const ProfileDriveEditor::Target& t)
    {
        return run([&](auto stored, auto done) { ProfileDriveEditor::reset(t, stored, done); });
    }

    static ProfileDriveEditor::Target serverTarget(const juce::String& uuid, int id = -1)
    {
        return ProfileDriveEditor::targetFromSource("SERVER", uuid, {}, {}, id);
    }

    static ProfileDriveEditor::Target localTarget(const juce::String& anonId)
    {
        return ProfileDriveEditor::targetFromSource("USER", {}, anonId, {}, -1);
    }

    void serveList(const std::vector<ServiceTest>& tests)
    {
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, testListJson(tests)));
    }
};

const char* kindName(TargetKind k)
{
    switch (k)
    {
        case TargetKind::none: return "none";
        case TargetKind::serverTest: return "serverTest";
        case TargetKind::localTest: return "localTest";
        case TargetKind::factory: return "factory";
        case TargetKind::average: return "average";
    }
    return "?";
}
} // namespace

TEST(ProfileDriveEditorInput, TypedValues)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
        const char* message;
    };
    const char* invalid = "profile_browser_drive_db_invalid_message";
    const char* range = "profile_browser_drive_db_range_message";
    const Case cases[] = {
        {"6 dB", true, 6, ""},      {"  6db  ", true, 6, ""},   {"6.", true, 6, ""},       {".5", true, 0.5, ""},
        {"-0", true, 0, ""},        {"20", true, 20, ""},       {"0", true, 0, ""},        {"12.25DB", true, 12.25, ""},
        {"20.01", false, 0, range}, {"-5", false, 0, range},    {"+5", false, 0, invalid}, {"6,5", false, 0, invalid},
        {"1e2", false, 0, invalid}, {"--5", false, 0, invalid}, {"5-", false, 0, invalid}, {"dB", false, 0, invalid},
        {".", false, 0, invalid},   {"", false, 0, invalid},    {"-", false, 0, invalid},  {"1.2.3", false, 0, invalid},
        {"6 5", false, 0, invalid},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto r = ProfileDriveEditor::parseAndValidate(c.text);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.message, juce::String(c.message));
    }
}

TEST(ProfileDriveEditorInput, TargetRules)
{
    struct SourceCase
    {
        const char* source;
        const char* uuid;
        const char* anon;
        const char* ref;
        TargetKind kind;
    };
    const SourceCase sources[] = {
        {"SERVER", "u-1", "", "", TargetKind::serverTest},  {"server", "u-1", "anon-1", "r", TargetKind::serverTest},
        {"SERVER", "", "anon-1", "", TargetKind::none}, // the label is not USER: the id is not used
        {"SERVER", "", "anon-1", "r", TargetKind::average}, {"USER", "", "anon-1", "", TargetKind::localTest},
        {"User", "", "", "r", TargetKind::average},         {"USER", "", "", "", TargetKind::none},
        {"AVERAGE", "", "", "", TargetKind::average},       {"FACTORY", "", "", "", TargetKind::factory},
        {"factory", "", "", "r", TargetKind::average},      {"OTHER", "", "", "", TargetKind::none},
    };
    for (const auto& c : sources)
    {
        SCOPED_TRACE(std::string(c.source) + " uuid=" + c.uuid + " anon=" + c.anon + " ref=" + c.ref);
        const auto t = ProfileDriveEditor::targetFromSource(c.source, c.uuid, c.anon, c.ref, 12);
        EXPECT_STREQ(kindName(t.kind), kindName(c.kind));
        if (c.kind == TargetKind::serverTest)
        {
            EXPECT_EQ(t.serverUuid, c.uuid);
            EXPECT_EQ(t.serverTestId, 12);
        }
        if (c.kind == TargetKind::localTest)
        {
            EXPECT_EQ(t.anonProfileId, c.anon);
        }
    }

    struct IdentityCase
    {
        const char* identity;
        const char* ref;
        TargetKind kind;
        const char* id;
    };
    const IdentityCase identities[] = {
        {"Factory/Default/h_default1.csv", "", TargetKind::factory, ""},
        {"lib/FACTORY/x.csv", "", TargetKind::factory, ""},
        {"Factoryx/x.csv", "", TargetKind::none, ""},
        {"a/Factory/x.csv", "", TargetKind::factory, ""},
        {"Server/synced/Test [id=srv-ab12 ].csv", "ref-1", TargetKind::serverTest, "ab12"},
        {"User/Home [id=anon-7].csv", "", TargetKind::localTest, "anon-7"},
        {"User/Home [id=anon-].csv", "", TargetKind::none, ""},
        {"", "ref-1", TargetKind::average, ""},
        {"", "", TargetKind::none, ""},
    };
    for (const auto& c : identities)
    {
        SCOPED_TRACE(c.identity);
        const auto t = ProfileDriveEditor::targetFromIdentity(c.identity, c.ref);
        EXPECT_STREQ(kindName(t.kind), kindName(c.kind));
        EXPECT_EQ(t.serverTestId, -1);
        EXPECT_EQ(c.kind == TargetKind::serverTest ? t.serverUuid : t.anonProfileId, juce::String(c.id));
    }
}

TEST_F(DriveEditor, ServerCommitFindsTheTestAndCachesTheServiceValue)
{
    serveList({{3, "uuid-other"}, {0, "uuid-a"}, {7, "uuid-a"}, {8, "uuid-a"}});
    server.on("PATCH", "/api/v1/hearing-test-drive/7", HttpReply::json(200, R"({"drive_db": 6.5})"));

    const auto got = commit(serverTarget("uuid-a"), 6.0);
    EXPECT_EQ(got.status, CommitStatus::stored);
    EXPECT_EQ(got.value, 6.5) << "the value the service returned";
    EXPECT_EQ(got.order, (std::vector<std::string>{"stored", "done"}));
    EXPECT_EQ(targets(),
              (std::vector<std::string>{"GET /api/v1/hearing-test/test/", "PATCH /api/v1/hearing-test-drive/7"}));
    const auto body = bodyOf(server.requestsTo("PATCH", "/api/v1/hearing-test-drive/7")[0]);
    EXPECT_EQ(static_cast<double>(body["drive_db"]), 6.0);
    EXPECT_EQ(drivetest::storeEntries(), (std::vector<std::string>{"srv-uuid-a|server|6.5"}));

    // A known id skips the list.
    server.clearRequests();
    server.on("PATCH", "/api/v1/hearing-test-drive/9", HttpReply::json(200, R"({})"));
    EXPECT_EQ(commit(serverTarget("uuid-a", 9), 4.0).value, 4.0) << "the value sent when the answer names none";
    EXPECT_EQ(targets(), (std::vector<std::string>{"PATCH /api/v1/hearing-test-drive/9"}));
}

TEST_F(DriveEditor, ServerFailures)
{
    // The uuid is not in the list (letter case counts): nothing is sent to the service.
    serveList({{7, "uuid-a"}});
    auto got = commit(serverTarget("UUID-A"), 6.0);
    EXPECT_EQ(got.status, CommitStatus::serverTestNotFound);
    EXPECT_EQ(got.value, 6.0);
    EXPECT_TRUE(got.order == std::vector<std::string>{"done"});
    EXPECT_EQ(server.requestsTo("PATCH", "/api/v1/hearing-test-drive/7").size(), 0u);
    EXPECT_EQ(reset(serverTarget("nope")).value, 0.0);

    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(500, "down"));
    EXPECT_EQ(commit(serverTarget("uuid-a"), 6.0).status, CommitStatus::serverTestNotFound);

    server.on("PATCH", "/api/v1/hearing-test-drive/7", HttpReply::json(400, R"({"detail":"Drive out of range."})"));
    got = commit(serverTarget("uuid-a", 7), 6.0);
    EXPECT_EQ(got.status, CommitStatus::serverFailed);
    EXPECT_EQ(got.value, 6.0);
    EXPECT_EQ(got.message, "Drive out of range.");
    EXPECT_TRUE(drivetest::storeEntries().empty());

    TempSession::setToken({});
    got = commit(serverTarget("uuid-a", 7), 6.0);
    EXPECT_EQ(got.status, CommitStatus::serverFailed);
    EXPECT_EQ(got.message, "Authentication required.");
}

TEST_F(DriveEditor, ServerReset)
{
    server.on("PATCH", "/api/v1/hearing-test-drive/7", HttpReply::json(200, R"({"drive_db": 3.5})"));
    auto got = reset(serverTarget("uuid-a", 7));
    EXPECT_EQ(got.status, CommitStatus::stored);
    EXPECT_EQ(got.value, 3.5);
    const auto sent = server.requestsTo("PATCH", "/api/v1/hearing-test-drive/7");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(bodyOf(sent[0]).hasProperty("drive_db"));
    EXPECT_TRUE(bodyOf(sent[0])["drive_db"].isVoid()) << "{\"drive_db\": null}";
    EXPECT_EQ(drivetest::storeEntries(), (std::vector<std::string>{"srv-uuid-a|server|3.5"}));

    server.on("PATCH", "/api/v1/hearing-test-drive/7", HttpReply::json(200, R"({"drive_db": null})"));
    got = reset(serverTarget("uuid-a", 7));
    EXPECT_EQ(got.status, CommitStatus::serverFailed);
    EXPECT_EQ(got.value, 0.0);
    EXPECT_EQ(got.message, "Server returned no drive value after reset.");
}

TEST_F(DriveEditor, LocalCommitKeepsTheOtherKeys)
{
    const auto file = drivetest::writeTest(
        "t1.json", R"({"name":"Home","anon_profile_id":"anon-1","drive_db":2,"drive_extra_metrics":5,"zeta":[1,2]})");
    drivetest::writeTest("t2.json", R"({"name":"Other","anon_profile_id":"anon-2","drive_db":9})");

    const auto got = commit(localTarget("anon-1"), 7.5);
    EXPECT_EQ(got.status, CommitStatus::stored);
    EXPECT_EQ(got.value, 7.5);
    EXPECT_EQ(got.order, (std::vector<std::string>{"stored", "done"}));

    const auto root = drivetest::readJson(file);
    EXPECT_EQ(drivetest::keysOf(root),
              (std::vector<std::string>{"name", "anon_profile_id", "drive_db", "drive_extra_metrics", "zeta"}));
    EXPECT_EQ(static_cast<double>(root["drive_db"]), 7.5);
    const auto metrics = root["drive_extra_metrics"];
    EXPECT_EQ(drivetest::keysOf(metrics), (std::vector<std::string>{"user_edited", "edit_source", "updated_at"}))
        << "a number is replaced by an object holding the three keys only";
    EXPECT_TRUE(static_cast<bool>(metrics["user_edited"]));
    EXPECT_EQ(metrics["edit_source"].toString(), "profile_browser");
    EXPECT_TRUE(juce::Time::fromISO8601(metrics["updated_at"].toString()).toMilliseconds() > 0);
    EXPECT_EQ(root["zeta"].size(), 2);
    EXPECT_EQ(static_cast<double>(drivetest::readJson(drivetest::testsFolder().getChildFile("t2.json"))["drive_db"]),
              9.0);
    EXPECT_EQ(drivetest::storeEntries(), (std::vector<std::string>{"anon-1|anon|7.5"}));

    // An object of metrics is kept and updated in place.
    drivetest::writeTest("t3.json", R"({"anon_profile_id":"anon-3","drive_extra_metrics":{"forecast":1}})");
    commit(localTarget("anon-3"), 1.0);
    EXPECT_EQ(
        drivetest::keysOf(drivetest::readJson(drivetest::testsFolder().getChildFile("t3.json"))["drive_extra_metrics"]),
        (std::vector<std::string>{"forecast", "user_edited", "edit_source", "updated_at"}));
}

TEST_F(DriveEditor, LocalFailuresKeepTheFile)
{
    const auto broken = drivetest::writeTest("bad.json", R"({"anon_profile_id":"anon-9", oops)");
    struct Case
    {
        const char* anonId;
        const char* message;
    };
    const Case cases[] = {
        {"anon-missing", "Local anonymous hearing test JSON was not found."},
        {"anon-9", "Local anonymous hearing test JSON was not found."}, // unparsable files hold no id
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anonId);
        const auto got = commit(localTarget(c.anonId), 5.0);
        EXPECT_EQ(got.status, CommitStatus::localFailed);
        EXPECT_EQ(got.value, 5.0);
        EXPECT_EQ(got.message, juce::String(c.message));
        EXPECT_TRUE(got.order == std::vector<std::string>{"done"});
    }
    EXPECT_EQ(broken.loadFileAsString(), R"({"anon_profile_id":"anon-9", oops)");
    EXPECT_TRUE(drivetest::storeEntries().empty());
}

TEST_F(DriveEditor, LocalResetRestoresTheRecommendation)
{
    struct Case
    {
        const char* label;
        const char* json;
        CommitStatus status;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {"the IR recommendation first",
         R"({"anon_profile_id":"anon-1","ir_recommended_drive_db":3,"forecast_drive_db":4.5})", CommitStatus::stored,
         3.0, ""},
        {"null IR falls back to the forecast",
         R"({"anon_profile_id":"anon-1","ir_recommended_drive_db":null,"forecast_drive_db":4.5})", CommitStatus::stored,
         4.5, ""},
        {"neither", R"({"anon_profile_id":"anon-1","drive_db":8})", CommitStatus::localFailed, 0.0,
         "This local hearing test has no stored drive recommendation."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto file = drivetest::writeTest("t.json", c.json);
        const auto got = reset(localTarget("anon-1"));
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.message, juce::String(c.message));
        const auto root = drivetest::readJson(file);
        if (c.status == CommitStatus::stored)
        {
            EXPECT_EQ(static_cast<double>(root["drive_db"]), c.value);
            EXPECT_FALSE(static_cast<bool>(root["drive_extra_metrics"]["user_edited"]));
            EXPECT_EQ(root["drive_extra_metrics"]["edit_source"].toString(), "profile_browser_reset");
        }
        else
            EXPECT_EQ(file.loadFileAsString(), juce::String(c.json));
    }
}

TEST_F(DriveEditor, FactoryAndAverageAreNotEditable)
{
    for (const auto& t :
         {ProfileDriveEditor::targetFromSource("AVERAGE", {}, {}, "ref", -1),
          ProfileDriveEditor::targetFromSource("FACTORY", {}, {}, {}, -1), ProfileDriveEditor::Target{}})
    {
        // Known on the message thread, so reported before the call returns.
        bool done = false;
        ProfileDriveEditor::commit(t, 5.0, {}, [&](CommitStatus s, double v, juce::String m) {
            done = true;
            EXPECT_EQ(s, CommitStatus::notEditable);
            EXPECT_EQ(v, 5.0);
            EXPECT_TRUE(m.isEmpty());
        });
        EXPECT_TRUE(done);
        EXPECT_EQ(reset(t).value, 0.0);
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(drivetest::storeEntries().empty());
}

TEST_F(DriveEditor, AnEmptyCompletionStillStores)
{
    drivetest::writeTest("t.json", R"({"anon_profile_id":"anon-1"})");
    int stored = 0;
    ProfileDriveEditor::commit(localTarget("anon-1"), 2.5, [&] { ++stored; }, {});
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(drivetest::storeEntries(), (std::vector<std::string>{"anon-1|anon|2.5"}));
}
