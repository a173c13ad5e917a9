// The average-profile requests of the built-in ServerProfileService against the local server:
// catalogue and profile answers as tables, what is sent, the reference as one path segment, and
// the drives recorded in the average-profile drive store.

#include "services/hearing/profiles/AverageProfileRequests.h"
#include "processor/ServerProfileService.h"
#include "tests/hearing/profiles/ProfileServicesFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace profiletest;

namespace
{
struct ListOutcome
{
    bool arrived = false;
    bool ok = false;
    juce::Array<ServerProfileService::ProfileListEntry> entries;
    juce::String error;
};

struct ProfileOutcome
{
    bool arrived = false;
    bool ok = false;
    ONYR_HC::HearingProfileSlotData profile;
    juce::String error;
};

class AverageProfileRequests : public ProfileServicesFixture
{
protected:
    AverageProfileRequests() { ServerProfileService::setInstance(nullptr); }

    ListOutcome fetchList()
    {
        ListOutcome got;
        ServerProfileService::getInstance().getProfileListAsync(
            [&got](bool ok, const juce::Array<ServerProfileService::ProfileListEntry>& entries, const juce::String& e) {
                got = {true, ok, entries, e};
            });
        EXPECT_TRUE(pumpUntil([&] { return got.arrived; }, 10000));
        return got;
    }

    ProfileOutcome fetchProfile(const juce::String& ref)
    {
        ProfileOutcome got;
        ServerProfileService::getInstance().getProfileAsync(
            ref, [&got](bool ok, const ONYR_HC::HearingProfileSlotData& p, const juce::String& e) {
                got = {true, ok, p, e};
            });
        EXPECT_TRUE(pumpUntil([&] { return got.arrived; }, 10000));
        return got;
    }
};

std::vector<float> values(const juce::Array<float>& a)
{
    return {a.begin(), a.end()};
}
} // namespace

TEST_F(AverageProfileRequests, CatalogueAnswers)
{
    struct Case
    {
        const char* label;
        int status;
        std::string body;
        bool ok;
        std::vector<std::string> refs;      // listed entries, in order
        std::vector<double> drives;         // their driveDb
        std::map<std::string, double> kept; // the drive store afterwards
        const char* error;
    };
    const std::vector<Case> cases{
        {"an empty list", 200, "[]", true, {}, {}, {}, ""},
        {"non-objects are skipped; null, 0 and negative drives leave the store alone; an empty ref is not stored",
         200,
         R"([1, "x", {"ref_id":"a","display_name":"Women 20-29","gender":"f","age_lower_bound":20,)"
         R"("age_upper_bound":"29","drive_db":4.5}, {"ref_id":"b","drive_db":null}, {"ref_id":"c","drive_db":0},)"
         R"({"ref_id":"d","drive_db":-2}, {"ref_id":"","drive_db":3}, [{"ref_id":"z"}], {"ref_id":7,"drive_db":"2.5"}])",
         true,
         {"a", "b", "c", "d", "", "7"},
         {4.5, -1.0, 0.0, -2.0, 3.0, 2.5},
         {{"a", 4.5}, {"7", 2.5}},
         ""},
        {"a later entry of the same reference wins",
         200,
         R"([{"ref_id":"a","drive_db":2},{"ref_id":"a","drive_db":5}])",
         true,
         {"a", "a"},
         {2.0, 5.0},
         {{"a", 5.0}},
         ""},
        {"an object is no list", 200, R"({"results":[]})", false, {}, {}, {}, "Invalid profile list response"},
        {"not JSON", 200, "<html>", false, {}, {}, {}, "Invalid profile list response"},
        {"404 gives the status and the body", 404, "no such thing", false, {}, {}, {}, "HTTP 404: no such thing"},
        {"401 is a status like any other",
         401,
         R"({"detail":"expired"})",
         false,
         {},
         {},
         {},
         R"(HTTP 401: {"detail":"expired"})"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        {
            const std::lock_guard<std::mutex> guard(AverageProfileDriveStore::mutex());
            AverageProfileDriveStore::table().clear();
        }
        server.on("GET", "/api/v1/average-profiles/", HttpReply::json(c.status, c.body));
        const auto got = fetchList();
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.error, juce::String(c.error));
        std::vector<std::string> refs;
        std::vector<double> drives;
        for (const auto& e : got.entries)
        {
            refs.push_back(e.refId.toStdString());
            drives.push_back(e.driveDb);
        }
        EXPECT_EQ(refs, c.refs);
        EXPECT_EQ(drives, c.drives);
        const std::lock_guard<std::mutex> guard(AverageProfileDriveStore::mutex());
        EXPECT_EQ(AverageProfileDriveStore::table(), c.kept);
    }
    EXPECT_EQ(juce::String(signedInToken), TempSession::getToken()) << "a 401 leaves the session alone";

    server.on("GET", "/api/v1/average-profiles/", HttpReply::json(200, R"([{"ref_id":"a","display_name":"Women 20-29",
        "gender":"f","age_lower_bound":20,"age_upper_bound":"29"}])"));
    const auto entry = fetchList().entries[0];
    EXPECT_EQ(entry.displayName, "Women 20-29");
    EXPECT_EQ(entry.gender, "f");
    EXPECT_EQ(entry.ageLowerBound, 20);
    EXPECT_EQ(entry.ageUpperBound, 29) << "an int field takes the integer form of a text";
    EXPECT_EQ(entry.driveDb, -1.0) << "absent drive";
}

TEST_F(AverageProfileRequests, ProfileAnswers)
{
    struct Case
    {
        const char* label;
        int status;
        std::string body;
        bool ok;
        const char* name;
        std::vector<float> frequencies, left, right;
        std::optional<double> recorded;
        const char* error;
    };
    const std::vector<Case> cases{
        {"a whole profile",
         200,
         R"({"display_name":"Men 40-49","drive_db":6.5,"frequencies":[125,1000],"left_ear_db":[10,20],"right_ear_db":[15,25]})",
         true,
         "Men 40-49",
         {125, 1000},
         {10, 20},
         {15, 25},
         6.5,
         ""},
        {"arrays of different lengths are taken as sent; texts, booleans and others read as numbers",
         200,
         R"({"display_name":"X","frequencies":[125,"250Hz",true],"left_ear_db":[null],"right_ear_db":[]})",
         true,
         "X",
         {125, 250, 1},
         {0},
         {},
         std::nullopt,
         ""},
        {"missing curve arrays fail yet record the drive",
         200,
         R"({"display_name":"Y","drive_db":3,"left_ear_db":[1],"right_ear_db":[1]})",
         false,
         "Y",
         {},
         {},
         {},
         3.0,
         "Missing frequency/dB arrays in response"},
        {"an array where an object belongs",
         200,
         "[1,2]",
         false,
         "",
         {},
         {},
         {},
         std::nullopt,
         "Invalid profile response"},
        {"404 gives the status and the body, and an empty payload",
         404,
         "gone",
         false,
         "",
         {},
         {},
         {},
         std::nullopt,
         "HTTP 404: gone"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        {
            const std::lock_guard<std::mutex> guard(AverageProfileDriveStore::mutex());
            AverageProfileDriveStore::table().clear();
        }
        server.on("GET", "/api/v1/average-profiles/ref-1", HttpReply::json(c.status, c.body));
        const auto got = fetchProfile("ref-1");
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.error, juce::String(c.error));
        EXPECT_EQ(got.profile.name, juce::String(c.name));
        EXPECT_TRUE(got.profile.path.isEmpty());
        EXPECT_EQ(values(got.profile.frequencies), c.frequencies);
        EXPECT_EQ(values(got.profile.leftEarDb), c.left);
        EXPECT_EQ(values(got.profile.rightEarDb), c.right);
        EXPECT_EQ(averageDrive("ref-1"), c.recorded);
    }
}

TEST_F(AverageProfileRequests, WhatIsSentAndWhatIsNot)
{
    server.onPrefix("GET", "/api/v1/average-profiles/", HttpReply::json(200, "[]"));
    ASSERT_TRUE(fetchList().ok);
    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/api/v1/average-profiles/");
    EXPECT_EQ(sent[0].header("Authorization"), std::string("Bearer ") + signedInToken);
    EXPECT_EQ(sent[0].header("Accept"), "application/json");

    // The reference is one escaped path segment, so neither "../" nor "?" can change the path.
    server.clearRequests();
    (void) fetchProfile("a b/../?x=1#y");
    sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/api/v1/average-profiles/a%20b%2F..%2F%3Fx%3D1%23y");

    for (const char* ref : {"", ".", ".."})
    {
        SCOPED_TRACE(ref);
        server.clearRequests();
        const auto got = fetchProfile(ref);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error, "Invalid profile reference");
        EXPECT_EQ(server.requestCount(), 0u);
    }

    // No token: nothing is sent.
    TempSession::setToken({});
    server.clearRequests();
    EXPECT_EQ(fetchList().error, "Not signed in");
    EXPECT_EQ(fetchProfile("ref-1").error, "Not signed in");
    EXPECT_EQ(server.requestCount(), 0u);
    TempSession::setToken(signedInToken);

    // Nobody listening.
    home.set("TESSALY_API_BASE_URL", closedBase);
    EXPECT_EQ(fetchList().error, "Network connect failed");
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
}

TEST_F(AverageProfileRequests, TheTokenNeverFollowsARedirectToAnotherHost)
{
    const auto elsewhere = server.baseUrlWithHost("localhost") + "moved/";
    server.on("GET", "/api/v1/average-profiles/", HttpReply::redirect(302, elsewhere));
    server.on("GET", "/moved/", HttpReply::json(200, "[]"));
    ASSERT_TRUE(fetchList().ok);
    const auto moved = server.requestsTo("GET", "/moved/");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FALSE(moved[0].hasHeader("Authorization"));
}
