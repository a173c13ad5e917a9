// The release record against the loopback server: what each answer gives, the language fallbacks
// of the notes and the message, the errors, and the version comparison.

#include "account/update/VersionCheckService.h"
#include "tests/account/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;
using Info = VersionCheckService::VersionInfo;

class VersionCheck : public tessaly::test::UpdateFixture
{
protected:
    // The outputs are filled with stale values first, so a call that leaves either of them alone
    // fails the comparisons that follow. Tests that loop over cases go through here again with the
    // same members, and nothing of an earlier case can pass for a new result.
    bool check(const juce::String& language = "en")
    {
        info = {};
        info.currentVersion = "stale"; // the call resets the caller's record first
        error = "stale";
        return VersionCheckService::checkForUpdates(info, error, language);
    }

    Info info;
    juce::String error;
};

TEST_F(VersionCheck, AFullRecordFillsEveryFieldAndTheRequestAsksForJson)
{
    serveRecord(R"({"current_version": "1.2.3", "release_date": "2025-03-01",
        "release_notes": {"en": ["Faster start", "New themes"], "de": ["Schneller"]},
        "update_message": {"en": "Update now", "de": "Jetzt aktualisieren"}, "force_update": true,
        "download_urls": {"mac": "https://d/m.pkg", "macx86": "https://d/x.pkg", "mac_auv2": "https://d/a.pkg",
                          "macx86_auv2": "https://d/xa.pkg", "windows": "https://d/w.exe"}, "other": 1})");

    ASSERT_TRUE(check("de"));
    EXPECT_EQ(error, "");
    EXPECT_EQ(info.currentVersion, "1.2.3");
    EXPECT_EQ(info.releaseDate, "2025-03-01");
    // The German list has one entry, so the notes are that line alone, with no line break after it
    // and nothing of the two English lines mixed in.
    EXPECT_EQ(info.releaseNotes, "Schneller");
    EXPECT_EQ(info.updateMessage, "Jetzt aktualisieren");
    EXPECT_TRUE(info.forceUpdate);
    EXPECT_TRUE(info.isValid);
    EXPECT_EQ(info.downloadUrlMac, "https://d/m.pkg");
    EXPECT_EQ(info.downloadUrlMacX86, "https://d/x.pkg");
    EXPECT_EQ(info.downloadUrlMacAuv2, "https://d/a.pkg");
    EXPECT_EQ(info.downloadUrlMacX86Auv2, "https://d/xa.pkg");
    EXPECT_EQ(info.downloadUrlWindows, "https://d/w.exe");

    const auto requests = server.requestsTo("GET", "/tessaly/version/");
    // A fatal check on the size, because requests[0] is read next. It also pins one check to one
    // request, with no retry or second fetch.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
}

// The served body and the language asked for, then what is expected of them: notes, message and
// mac are results, not input.
struct ParseCase
{
    const char* name;
    std::string body;
    const char* language;
    juce::String notes;
    juce::String message;
    juce::String mac;
};

// Notes and message are chosen apart from each other and end differently. Notes try the language,
// then English, join their lines with a line break ("a", "b" gives "a\nb") and otherwise stay
// empty. The message takes the same two steps but ends in a fixed sentence. A member of the wrong
// shape counts as absent and does not fail the record.
TEST_F(VersionCheck, RecordsFallBackMemberByMember)
{
    const ParseCase cases[] = {
        {"only a version", R"({"current_version": "0.9.26"})", "en", "", "A new version is available!", ""},
        {"notes of the language are not an array: English lines",
         R"({"release_notes": {"de": "plain", "en": ["a", "b"]}})", "de", "a\nb", "A new version is available!", ""},
        {"no notes of the language nor English", R"({"release_notes": {"de": ["x"]}})", "fr", "",
         "A new version is available!", ""},
        {"an empty array of notes", R"({"release_notes": {"en": []}})", "en", "", "A new version is available!", ""},
        {"notes that are a plain array", R"({"release_notes": ["a"]})", "en", "", "A new version is available!", ""},
        {"an English message stands in", R"({"update_message": {"en": "Get it"}})", "jp", "", "Get it", ""},
        {"a message that is a plain string", R"({"update_message": "Get it"})", "en", "", "A new version is available!",
         ""},
        {"a message that is a number", R"({"update_message": {"en": 5}})", "en", "", "5", ""},
        {"addresses that are an array", R"({"download_urls": ["https://d/m.pkg"]})", "en", "",
         "A new version is available!", ""},
        {"a missing address", R"({"download_urls": {"windows": "https://d/w.exe"}})", "en", "",
         "A new version is available!", ""},
        {"a null version", R"({"current_version": null, "download_urls": {"mac": "https://d/m.pkg"}})", "en", "",
         "A new version is available!", "https://d/m.pkg"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        serveRecord(c.body);
        ASSERT_TRUE(check(c.language)) << error;
        EXPECT_EQ(error, "");
        // A record is valid even when it names no version, so isValid alone does not mean there is
        // an update. An empty version has no parts and never compares as newer than 0.9.26.
        EXPECT_TRUE(info.isValid);
        EXPECT_FALSE(info.forceUpdate);
        EXPECT_EQ(info.releaseNotes, c.notes);
        EXPECT_EQ(info.updateMessage, c.message);
        EXPECT_EQ(info.downloadUrlMac, c.mac);
        EXPECT_EQ(info.downloadUrlMacAuv2, "");
    }
}

// Holds a whole reply instead of a body, since the status and a cut-off transfer decide some of
// these cases.
struct FailureCase
{
    const char* name;
    HttpReply reply;
    juce::String error;
};

// The status is judged before the body: a 500 fails although its JSON is a good record, while a
// 204 passes that step and fails on its empty body. A null error member still fails the call but
// leaves the text empty, so callers have to go by the return value and not by whether error is
// empty.
TEST_F(VersionCheck, FailuresLeaveTheRecordResetAndSayWhy)
{
    const FailureCase cases[] = {
        {"204 without a body", HttpReply::text(204, ""), "Invalid response format from version service"},
        {"a body that is not JSON", HttpReply::text(200, "<html>"), "Invalid response format from version service"},
        {"a JSON array", HttpReply::json(200, "[1, 2]"), "Invalid response format from version service"},
        {"an error member", HttpReply::json(200, R"({"error": "maintenance", "current_version": "9.0"})"),
         "maintenance"},
        {"a null error member", HttpReply::json(200, R"({"error": null})"), ""},
        {"500", HttpReply::json(500, R"({"current_version": "9.0"})"), "Version check service returned error: 500"},
        {"404", HttpReply::json(404, "{}"), "Version check service returned error: 404"},
        {"a body cut off", HttpReply::json(200, R"({"current_version": "9.0.0"})").cutAfter(8),
         "Failed to connect to version check service"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.on("GET", "/tessaly/version/", c.reply);
        EXPECT_FALSE(check());
        EXPECT_EQ(error, c.error);
        // Neither the stale value nor the version some of the failing bodies carry, such as 9.0,
        // may be left in the record.
        EXPECT_EQ(info.currentVersion, "");
        EXPECT_FALSE(info.isValid);
    }

    // Comes after the loop because it points the service away from the loopback server. A refused
    // connection gives the same text as the body cut off after 8 bytes.
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    EXPECT_FALSE(check());
    EXPECT_EQ(error, "Failed to connect to version check service");
}

TEST(VersionComparison, TheFirstDifferingPartDecidesAfterPaddingWithZeros)
{
    struct Case
    {
        const char* release;
        const char* running;
        bool newer;
    };
    // Parts compare as numbers from the left: 0.10 beats 0.9.26 because 10 > 9 at the second part.
    // The shorter version is padded, so 1.2 equals 1.2.0. A suffix is dropped, which makes 1.0-b
    // equal to 1.0, and rc1 reads as 0 and loses to 0.9.26.
    const Case cases[] = {
        {"0.9.26", "0.9.26", false}, {"0.10", "0.9.26", true},  {"0.9", "0.9.26", false},
        {"1.2", "1.2.0", false},     {"1.2.0", "1.2", false},   {"0.9.26.1", "0.9.26", true},
        {"1.0-b", "1.0", false},     {"1.0-b", "0.9.26", true}, {"rc1", "0.9.26", false},
        {"", "0.9.26", false},       {"", "", false},           {"2", "10", false},
        {"1.10", "1.9", true},       {" 1.2", "1.1", true},     {"0.9.26", "0.9.27", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionCheckService::isNewerVersion(c.release, c.running), c.newer)
            << c.release << " vs " << c.running;
}

TEST(VersionComparison, PartsAreReadLikeAtoi)
{
    struct Case
    {
        const char* text;
        std::vector<int> parts;
    };
    // An empty text gives no parts at all, but an empty piece between or after dots gives 0, so
    // "1..2" is 1, 0, 2 and "1." is 1, 0. Leading blanks and a sign are accepted. A number too
    // large for int stops at 2147483647 and does not wrap to a negative one.
    const Case cases[] = {
        {"", {}},     {"0.9.26", {0, 9, 26}},    {"1..2", {1, 0, 2}}, {"2-b.3", {2, 3}},
        {"rc1", {0}}, {" 7. +8.-3", {7, 8, -3}}, {"1.", {1, 0}},      {"99999999999.1", {2147483647, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionCheckService::parseVersion(c.text), c.parts) << c.text;
}
} // namespace
