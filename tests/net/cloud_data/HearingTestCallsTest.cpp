// The hearing-test calls against the local server: what each sends, every outcome per scenario
// (signed out, no connection, 401, other statuses, odd 2xx bodies) and the list parsing.

#include "tests/net/cloud_data/CloudDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaly::test;

namespace
{
// One shape for the seven callbacks; members a call does not pass stay at their defaults.
struct Outcome
{
    // Not explicit, and with every argument defaulted, so that sinks and table rows write just
    // what a call passes: {ok}, {true, 3.5} or {ok, 0, false, e}. Without arguments it is a
    // failed, empty outcome, which run returns when nothing arrived.
    Outcome(bool okIn = false, double driveIn = 0.0, bool presentIn = false, juce::String textIn = {}, int testsIn = 0)
        : ok(okIn), drive(driveIn), present(presentIn), text(std::move(textIn)), tests(testsIn)
    {
    }

    bool ok;
    double drive;
    // Filled by deriveHearingTestDrive alone. It tells a drive of 0 from no drive, since drive is
    // 0 in both cases.
    bool present;
    // The profile file name for rename, the error text for the other calls that pass one; fetch
    // and remove leave it empty.
    juce::String text;
    int tests;
};

enum class Call
{
    fetch,
    rename,
    update,
    reset,
    derive,
    reopen,
    remove
};

struct Target
{
    std::string method;
    std::string path;
};

// The default id must equal that of run, since OutcomeTable uses both without one. The id goes in
// as plain decimal: -7 gives "/api/v1/hearing-test/test/-7/" and "/api/v1/hearing-test-drive/-7".
Target targetOf(Call call, int id = 42)
{
    // This path ends in a slash and the drive path does not. Requests are compared with these
    // texts exactly, so the difference matters.
    const auto test = "/api/v1/hearing-test/test/" + std::to_string(id) + "/";
    const auto drive = "/api/v1/hearing-test-drive/" + std::to_string(id);
    switch (call)
    {
        case Call::fetch: return {"GET", "/api/v1/hearing-test/test/"};
        case Call::rename: return {"PUT", test};
        case Call::update: return {"PATCH", drive};
        // Same verb and path as update, so only the body tells the two apart: a number sets the
        // drive, null resets it.
        case Call::reset: return {"PATCH", drive};
        case Call::derive: return {"POST", drive};
        case Call::reopen: return {"POST", test + "reopen/"};
        case Call::remove: return {"DELETE", test};
    }
    return {};
}

class HearingTestCalls : public CloudDataFixture
{
protected:
    // Runs one call to its delivery and folds the callback's arguments into an Outcome. await
    // pumps the messages; if no delivery comes it only records the failure, and the default
    // Outcome is returned.
    Outcome run(Call call, int id = 42)
    {
        Delivered<Outcome> got;
        auto sink = got.sink();
        auto& n = network();
        switch (call)
        {
            case Call::fetch:
                n.fetchHearingTests([sink](bool ok, juce::Array<HearingTestInfo> list) {
                    // Only the number of tests is kept here; the list helper below hands over the
                    // entries themselves.
                    sink({ok, 0, false, {}, list.size()});
                });
                break;
            case Call::rename:
                n.renameHearingTest(id, "New name", [sink](bool ok, juce::String file) { sink({ok, 0, false, file}); });
                break;
            case Call::update:
                // This 3.5 comes back in the table's failed update rows and where the service
                // names no drive, so changing it means changing those rows and the body check too.
                n.updateHearingTestDrive(id, 3.5, [sink](bool ok, double d, juce::String e) {
                    sink({ok, d, false, e});
                });
                break;
            case Call::reset:
                n.resetHearingTestDrive(id, [sink](bool ok, double d, juce::String e) { sink({ok, d, false, e}); });
                break;
            case Call::derive:
                n.deriveHearingTestDrive(id, [sink](bool ok, double d, bool p, juce::String e) {
                    sink({ok, d, p, e});
                });
                break;
            case Call::reopen:
                n.reopenHearingTest(id, [sink](bool ok, juce::String e) { sink({ok, 0, false, e}); });
                break;
            case Call::remove: n.deleteHearingTest(id, [sink](bool ok) { sink({ok}); }); break;
        }
        await(got);
        return got.arrived() ? got.values.front() : Outcome{};
    }

    // Fills got.values directly instead of through a sink because the success flag is kept apart.
    // await can still count the deliveries that way, and the flag is checked once it returns.
    juce::Array<HearingTestInfo> list(const std::string& body)
    {
        arrange(answered("list", 200, body), "GET", "/api/v1/hearing-test/test/");
        Delivered<juce::Array<HearingTestInfo>> got;
        bool ok = false;
        network().fetchHearingTests([&](bool success, juce::Array<HearingTestInfo> tests) {
            ok = success;
            got.values.push_back(tests);
        });
        await(got);
        EXPECT_TRUE(ok);
        return got.arrived() ? got.values.front() : juce::Array<HearingTestInfo>{};
    }
};
} // namespace

TEST_F(HearingTestCalls, EachCallSendsItsVerbPathAndBody)
{
    struct Case
    {
        Call call;
        int id;
        // An exact text fixes the spacing too, as in {"drive_db": null}, while the checks by key
        // parse the body and leave its spacing open.
        const char* body; // exact text, or nullptr when the body is checked by its keys
    };
    // The rows with -7 show that a negative id is sent as it stands, although the list reader
    // drops tests whose id is not positive.
    const Case cases[] = {
        {Call::fetch, 42, ""},       {Call::rename, 42, nullptr},
        {Call::update, 42, nullptr}, {Call::reset, 42, R"({"drive_db": null})"},
        {Call::derive, 42, "{}"},    {Call::reopen, 42, "{}"},
        {Call::remove, 42, ""},      {Call::remove, -7, ""},
        {Call::update, -7, nullptr},
    };
    for (const auto& c : cases)
    {
        const auto target = targetOf(c.call, c.id);
        SCOPED_TRACE(target.method + " " + target.path);
        arrange(answered("ok", 200, "{}"), target.method, target.path);
        run(c.call, c.id);

        const auto sent = server.requests();
        // Fatal because sent[0] is read next; without a request that would be out of bounds.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, target.method);
        EXPECT_EQ(sent[0].target, target.path) << "no query, no trailing changes";
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
        if (c.body != nullptr)
            EXPECT_EQ(sent[0].body, c.body);
        else if (c.call == Call::rename)
        {
            EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"name", "device_os_id"}));
            EXPECT_EQ(bodyOf(sent[0]).getProperty("name", {}).toString(), "New name");
            EXPECT_EQ(static_cast<int>(bodyOf(sent[0]).getProperty("device_os_id", {})), 1);
            EXPECT_NE(sent[0].body.find('\n'), std::string::npos) << "multi-line layout";
        }
        else
        {
            // The whole key list is compared, so an update that sent any member besides the drive
            // would fail.
            EXPECT_EQ(keysOf(sent[0]), std::vector<std::string>{"drive_db"});
            EXPECT_DOUBLE_EQ(static_cast<double>(bodyOf(sent[0]).getProperty("drive_db", {})), 3.5);
        }
        // The recorder keeps every event of the dispatcher, so even a RequestStarted would fail
        // this.
        EXPECT_TRUE(events.empty()) << "the hearing-test calls raise no events of their own";
    }
}

TEST_F(HearingTestCalls, OutcomeTable)
{
    struct Case
    {
        Call call;
        Scenario scenario;
        Outcome expected;
    };
    // A 2xx answer without a drive fails for reset alone, with this text. Update keeps the given
    // value instead, and derive reports success with present = false.
    const char* noDrive = "Server returned no drive value after reset.";
    const char* authRequired = "Authentication required.";
    // Where a call passes error text, a non-empty "detail" wins, even for a 401: {"detail":
    // "expired"} gives "expired", {} gives "Authentication expired". Other statuses fall back to
    // status and raw body, so an empty detail gives the full HTTP 400: {"detail": ""}. A drive
    // sent as text is read by its leading number: "4.25 dB" becomes 4.25.
    const Case cases[] = {
        // fetchHearingTests: a list or nothing, no error text.
        {Call::fetch, signedOut(), {false}},
        {Call::fetch, closedPort(), {false}},
        {Call::fetch, answered("401", 401, "{}"), {false}},
        {Call::fetch, answered("500", 500, "{}"), {false}},
        {Call::fetch, answered("empty array", 200, "[]"), {true}},
        {Call::fetch, answered("object", 200, R"({"results": [{"id": 1}]})"), {true}},
        {Call::fetch, answered("not JSON", 200, "<html>oops</html>"), {false}},
        {Call::fetch, answered("empty body", 200, ""), {false}},
        {Call::fetch, answered("bare value", 200, "42"), {false}},
        // renameHearingTest: the profile file name, nothing about a failure.
        {Call::rename, signedOut(), {false}},
        {Call::rename, closedPort(), {false}},
        {Call::rename, answered("401", 401, "{}"), {false}},
        {Call::rename, answered("404 with detail", 404, R"({"detail": "No such test"})"), {false}},
        {Call::rename,
         answered("name", 200, R"({"profile_csv_filename": "L 2026.csv"})"),
         {true, 0, false, "L 2026.csv"}},
        {Call::rename, answered("not JSON", 200, "done"), {true}},
        // updateHearingTestDrive: the given drive unless the service names one.
        {Call::update, signedOut(), {false, 3.5, false, authRequired}},
        {Call::update, closedPort(), {false, 3.5, false, "Network connect failed"}},
        {Call::update, answered("401", 401, R"({"detail": "expired"})"), {false, 3.5, false, "expired"}},
        {Call::update, answered("400 detail", 400, R"({"detail": "Too loud"})"), {false, 3.5, false, "Too loud"}},
        {Call::update,
         answered("400 empty detail", 400, R"({"detail": ""})"),
         {false, 3.5, false, R"(HTTP 400: {"detail": ""})"}},
        {Call::update, answered("500 not JSON", 500, "boom"), {false, 3.5, false, "HTTP 500: boom"}},
        {Call::update, answered("{}", 200, "{}"), {true, 3.5}},
        {Call::update, answered("null", 200, R"({"drive_db": null})"), {true, 3.5}},
        {Call::update, answered("0", 200, R"({"drive_db": 0})"), {true, 0.0}},
        {Call::update, answered("text", 200, R"({"drive_db": "4.25 dB"})"), {true, 4.25}},
        {Call::update, answered("not JSON", 200, "ok"), {true, 3.5}},
        // resetHearingTestDrive: a drive must come back.
        {Call::reset, signedOut(), {false, 0, false, authRequired}},
        {Call::reset, closedPort(), {false, 0, false, "Network connect failed"}},
        {Call::reset, answered("401", 401, "{}"), {false, 0, false, "Authentication expired"}},
        {Call::reset, answered("404 detail", 404, R"({"detail": "No drive"})"), {false, 0, false, "No drive"}},
        {Call::reset, answered("null", 200, R"({"drive_db": null})"), {false, 0, false, noDrive}},
        {Call::reset, answered("{}", 200, "{}"), {false, 0, false, noDrive}},
        {Call::reset, answered("not JSON", 200, "reset"), {false, 0, false, noDrive}},
        {Call::reset, answered("0", 200, R"({"drive_db": 0})"), {true, 0.0}},
        {Call::reset, answered("-2.5", 200, R"({"drive_db": -2.5})"), {true, -2.5}},
        // deriveHearingTestDrive: success without a drive is still success.
        {Call::derive, signedOut(), {false, 0, false, authRequired}},
        {Call::derive, closedPort(), {false, 0, false, "Network connect failed"}},
        {Call::derive, answered("401", 401, "{}"), {false, 0, false, "Authentication expired"}},
        {Call::derive, answered("409 detail", 409, R"({"detail": "Not ready"})"), {false, 0, false, "Not ready"}},
        {Call::derive, answered("{}", 200, "{}"), {true, 0, false}},
        {Call::derive, answered("null", 200, R"({"drive_db": null})"), {true, 0, false}},
        {Call::derive, answered("0", 200, R"({"drive_db": 0})"), {true, 0, true}},
        {Call::derive, answered("6.25", 200, R"({"drive_db": 6.25})"), {true, 6.25, true}},
        {Call::derive, answered("array", 200, R"([{"drive_db": 1}])"), {true, 0, false}},
        {Call::derive, answered("not JSON", 200, "x"), {true, 0, false}},
        // reopenHearingTest: the answer is not read.
        {Call::reopen, signedOut(), {false, 0, false, authRequired}},
        {Call::reopen, closedPort(), {false, 0, false, "Network connect failed"}},
        {Call::reopen, answered("401", 401, "{}"), {false, 0, false, "Authentication expired"}},
        {Call::reopen, answered("404 detail", 404, R"({"detail": "No such test"})"), {false, 0, false, "No such test"}},
        {Call::reopen, answered("500", 500, "[]"), {false, 0, false, "HTTP 500: []"}},
        {Call::reopen, answered("any body", 200, "whatever"), {true}},
        // deleteHearingTest: a flag alone.
        {Call::remove, signedOut(), {false}},
        {Call::remove, closedPort(), {false}},
        {Call::remove, answered("401", 401, "{}"), {false}},
        {Call::remove, answered("404", 404, "{}"), {false}},
        {Call::remove, answered("any body", 200, "gone"), {true}},
        {Call::remove, answered("204", 204, ""), {true}},
    };

    for (const auto& c : cases)
    {
        const auto target = targetOf(c.call);
        SCOPED_TRACE(target.method + " " + target.path + ": " + c.scenario.label);
        // Sets token and base address again for each row, so a signed-out or closed-port row does
        // not carry over into the next.
        arrange(c.scenario, target.method, target.path);
        const auto got = run(c.call);

        EXPECT_EQ(got.ok, c.expected.ok);
        EXPECT_DOUBLE_EQ(got.drive, c.expected.drive);
        EXPECT_EQ(got.present, c.expected.present);
        EXPECT_EQ(got.text, c.expected.text);
        // Zero holds for the successful fetch rows too: the test under "results" is not looked
        // for, as only a top-level array is read as the list.
        EXPECT_EQ(got.tests, 0);
        EXPECT_EQ(server.requestCount(), c.scenario.serve == Serve::answer ? 1u : 0u);
        // Given no events of the call's own, withExpiry expects a single AuthenticationExpired for
        // a 401 and nothing for the other rows. A closed port or a 500 therefore shows in the
        // callback alone.
        EXPECT_EQ(events, withExpiry(c.scenario, {}));
    }
}

TEST_F(HearingTestCalls, ListKeepsObjectsWithAPositiveIdInOrderAndReadsLeniently)
{
    // Eleven entries, of which 5, 12, 8 and 9 stay. The ids 0 and -3, the object without an id and
    // the four non-objects drop out. The id "12" is text and still passes, so the test for a
    // positive id applies to the converted value.
    const auto tests = list(R"([
        {"id": 5, "name": "Left first", "test_id": "T-5", "is_completed": true, "created_at": "2026-03-01T10:00:00Z",
         "profile_csv_filename": "t5.csv", "drive_db": 4.5, "drive_needs_reclean": true, "source": "app"},
        {"id": 0, "name": "zero id"},
        {"name": "no id"},
        {"id": -3, "name": "negative id"},
        17, "text", null, [1, 2],
        {"id": "12", "name": 99, "drive_db": null},
        {"id": 8, "drive_db": 0},
        {"id": 9, "drive_db": "2.5dB", "is_completed": 1}
    ])");

    // Fatal because the entries are read by index below, up to index 3.
    ASSERT_EQ(tests.size(), 4);
    const auto& first = tests.getReference(0);
    EXPECT_EQ(first.id, 5);
    EXPECT_EQ(first.name, "Left first");
    EXPECT_EQ(first.testId, "T-5");
    EXPECT_TRUE(first.isCompleted);
    EXPECT_EQ(first.createdAt, "2026-03-01T10:00:00Z");
    EXPECT_EQ(first.profileCsvFilename, "t5.csv");
    EXPECT_TRUE(first.hasDriveDb);
    EXPECT_DOUBLE_EQ(first.driveDb, 4.5);
    EXPECT_TRUE(first.driveNeedsReclean);
    EXPECT_EQ(first.source, "app");

    struct Expected
    {
        int id;
        const char* name;
        bool hasDrive;
        double drive;
        bool completed;
    };
    // Conversions at work: the number 99 becomes the name "99", "2.5dB" is read as 2.5, and an
    // is_completed of 1 counts as true.
    const Expected rest[] = {{12, "99", false, 0.0, false}, {8, "", true, 0.0, false}, {9, "", true, 2.5, true}};
    for (int i = 0; i < 3; ++i)
    {
        // Entry 0 was checked in full above, hence the offset: i = 2 reads the fourth test, with
        // id 9.
        const auto& t = tests.getReference(i + 1);
        SCOPED_TRACE(t.id);
        EXPECT_EQ(t.id, rest[i].id);
        EXPECT_EQ(t.name, rest[i].name);
        EXPECT_EQ(t.hasDriveDb, rest[i].hasDrive) << "null is absent, 0 is a drive";
        EXPECT_DOUBLE_EQ(t.driveDb, rest[i].drive);
        EXPECT_EQ(t.isCompleted, rest[i].completed);
        // None of these three tests sends a test_id or a reclean flag, so absence reads as empty
        // text and as false.
        EXPECT_TRUE(t.testId.isEmpty());
        EXPECT_FALSE(t.driveNeedsReclean);
    }
}
