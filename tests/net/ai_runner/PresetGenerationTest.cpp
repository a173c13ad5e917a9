/*
 * Checks how PresetNetworkService turns a generated preset into files: parsing an answer, posting
 * the request, and storing the preset and its CSV profile. The fixture's generate() starts one of
 * the two asynchronous calls, pumps until its callback has fired and hands back the response with
 * the stored file; the tests then look into the user preset folder and the synced profile folder.
 * Both folders are kept for a whole test, so a later answer meets what earlier ones stored, and
 * the order of requests matters.
 */
#include "tests/net/ai_runner/RunnerFixture.h"
#include "tests/net/core/NetTestSupport.h"

#include "net/ClientDeviceId.h"
#include "services/cloud/PresetNetworkService.h"

#include <gtest/gtest.h>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
using PresetNetworkService::PresetResponse;

const std::string fromTestPath = "/api/v1/presets/generate-from-test";
const std::string fromAveragePath = "/api/v1/presets/generate-from-average-profile";
const juce::String uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The texts are joined into the JSON unescaped, so name and id must not hold quotes or
// backslashes, and extra must begin with a comma because it lands just before the closing brace.
// The \n in preset_xml is a JSON escape: after parsing, the XML has bare line feeds, which gives
// the CR LF check something to prove.
std::string answerWith(const juce::String& name, const juce::String& id, const juce::String& extra = {})
{
    return (R"({"id":5,"uuid":")" + id + R"(","name":")" + name
            + R"(","preset_source":"avg_age_40",)"
              R"("preset_xml":"<QUOZ_FULL_PRESET name=\")"
            + name + R"(\">\n  <LIMITER_PARAMS/>\n</QUOZ_FULL_PRESET>")" + extra + "}")
        .toStdString();
}

struct Generated
{
    PresetResponse response;
    juce::File file;
};

class PresetGeneration : public tessaly::test::RunnerFixture
{
protected:
    // refId matters for the average-profile call alone; the other one uses test id 12. An empty
    // Generated is returned when no callback came, since front() of an empty vector is undefined.
    Generated generate(bool fromAverage, const juce::String& refId = "avg-40")
    {
        std::vector<Generated> got;
        const auto onDone = [&got](const PresetResponse& r, const juce::File& f) { got.push_back({r, f}); };
        if (fromAverage)
            PresetNetworkService::generatePresetFromAverageProfileAsync(refId, onDone);
        else
            PresetNetworkService::generatePresetFromTestIdAsync(12, onDone);
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        pumpFor(20);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? Generated{} : got.front();
    }

    juce::File synced(const juce::String& name) const
    {
        return PathConstants::CloudSync::getSyncedProfileDirectory().getChildFile(name);
    }
};
} // namespace

TEST(PresetResponseParsing, AnswersAreReadLenientlyByTheTable)
{
    // Values that are neither array nor object are refused and leave product and category empty,
    // while version is 1 even then.
    for (const auto& bad : {juce::var(), juce::var("text"), juce::var(3), juce::var(true)})
    {
        const auto r = PresetNetworkService::parsePresetResponse(bad);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.error, "Invalid JSON response");
        EXPECT_EQ(r.product, "");
        EXPECT_EQ(r.category, "");
        EXPECT_EQ(r.version, 1);
    }

    // An array counts as an answer without fields. Unlike a refused value, it gets the defaults
    // "QUOZ" and "FULL".
    for (const auto* text : {"[]", "{}"})
    {
        const auto r = PresetNetworkService::parsePresetResponse(juce::JSON::parse(text));
        EXPECT_TRUE(r.success) << text;
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.product, "QUOZ");
        EXPECT_EQ(r.category, "FULL");
        EXPECT_EQ(r.version, 1);
        EXPECT_EQ(r.filter_response.fir_size, 4096);
        EXPECT_EQ(r.filter_response.sample_rate, 48000);
        EXPECT_TRUE(r.profile_data.frequencies.empty());
    }

    // Numbers and texts are converted into each other: "12" becomes 12, the name 7 becomes "7",
    // and version 7.9 is cut to 7. Inside a list true gives 1.0 and null gives 0.0, but a list
    // sent as the text "125,250" is not split and stays empty. A null filter_response keeps the
    // default sizes.
    const auto r = PresetNetworkService::parsePresetResponse(juce::JSON::parse(
        R"({"id":"12","uuid":"u","name":7,"description":"d","product":"P","category":"C","preset_source":"s","version":7.9,)"
        R"("is_favorite":true,"hearing_test_id":3,"preset_json":[1,{"a":2}],"preset_xml":"<x/>","preset_xml_relative_path":"r",)"
        R"("profile_csv":"c","profile_csv_relative_path":"p","filter_response":null,)"
        R"("profile_data":{"frequencies":[125,"250",true,null],"left_thresholds":"125,250","right_thresholds":[5]},)"
        R"("generation_metadata":{"hearing_test_frequencies":"9","hearing_test_number":4,"limiter_category":"soft",)"
        R"("recommended_drive":"1.5","hearing_loss_max_db":40,"hearing_loss_avg_db":20.5,"hearing_loss_critical_db":30},)"
        R"("generation_id":"g"})"));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.id, 12);
    EXPECT_EQ(r.name, "7");
    EXPECT_EQ(r.product, "P");
    EXPECT_EQ(r.version, 7);
    EXPECT_TRUE(r.is_favorite);
    EXPECT_TRUE(r.preset_json.isArray());
    EXPECT_EQ(r.preset_json.size(), 2);
    EXPECT_FALSE(r.filter_response.computed);
    EXPECT_EQ(r.filter_response.fir_size, 4096);
    EXPECT_EQ(r.profile_data.frequencies, (std::vector<double>{125.0, 250.0, 1.0, 0.0}));
    EXPECT_TRUE(r.profile_data.left_thresholds.empty());
    EXPECT_EQ(r.profile_data.right_thresholds, std::vector<double>{5.0});
    EXPECT_EQ(r.hearing_test_frequencies, 9);
    EXPECT_EQ(r.hearing_test_number, "4");
    EXPECT_EQ(r.limiter_category, "soft");
    EXPECT_DOUBLE_EQ(r.recommended_drive, 1.5);
    EXPECT_DOUBLE_EQ(r.hearing_loss_avg_db, 20.5);
    EXPECT_EQ(r.generation_id, "g");

    // Metadata that is not an object is not looked for at the top level either.
    const auto flat = PresetNetworkService::parsePresetResponse(juce::JSON::parse(
        R"({"generation_metadata":[1],"recommended_drive":3,"limiter_category":"x","filter_response":[]})"));
    EXPECT_DOUBLE_EQ(flat.recommended_drive, 0.0);
    EXPECT_EQ(flat.limiter_category, "");
    EXPECT_EQ(flat.filter_response.fir_size, 4096);
}

TEST_F(PresetGeneration, ThePostGoesThroughTheTransportWithItsOutcomes)
{
    // Runs performPost off the message thread and collects its output arguments. status starts at
    // -1, which no HTTP answer has, so a call that left it unset would be noticed.
    const auto post = [this] {
        struct Outcome
        {
            bool ok = false;
            juce::String response, error;
            int status = -1;
        } o;
        tessaly::test::runOffMessageThread([&] {
            o.ok = PresetNetworkService::performPost(network(), {}, "api/v1/presets/generate-from-test", "{}",
                                                     o.response, o.status, o.error, 12000);
        });
        return o;
    };

    server.on("POST", fromTestPath, HttpReply::json(204, ""));
    auto o = post();
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.status, 204);
    EXPECT_EQ(o.response, "");
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(server.requests().back().header("Accept"), "application/json");
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer test-token");

    // On a failure the body is handed back as it came and is also added to the error text after
    // the status.
    server.on("POST", fromTestPath, HttpReply::json(500, R"({"detail":"x"})"));
    o = post();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, 500);
    EXPECT_EQ(o.response, R"({"detail":"x"})");
    EXPECT_EQ(o.error, R"(HTTP 500: {"detail":"x"})");

    // The log is cleared so that the count of zero covers the signed-out call alone; its 401 is
    // made by the client itself.
    server.clearRequests();
    TempSession::setToken({});
    o = post();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, 401);
    EXPECT_EQ(o.error, "No auth token");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PresetGeneration, ATestAnswerIsStoredAsAPresetFileWithItsUuidAndAProfile)
{
    server.on("POST", fromTestPath, HttpReply::json(200, answerWith("Warm", uuid, R"(,"profile_csv":"a,b\nc,d\n")")));
    const auto got = generate(false);
    EXPECT_TRUE(got.response.success);
    EXPECT_EQ(got.response.error, "");
    // The uuid goes into the file name in square brackets and into the root element as
    // preset_uuid, though the answer's XML carries no such attribute.
    const auto expected = fullUserFolder().getChildFile("Warm [id=" + uuid + "].xml");
    EXPECT_EQ(got.file, expected);
    ASSERT_TRUE(expected.existsAsFile());
    const auto text = read(expected);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Taking out the CR LF pairs leaves a line feed behind if a line ended in LF alone.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line ends in CR LF";
    auto root = juce::XmlDocument::parse(expected);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("preset_uuid"), uuid);
    EXPECT_FALSE(root->hasAttribute("preset_source")) << "only the average-profile request sets it";
    EXPECT_EQ(read(synced("Warm.csv")), "a,b\r\nc,d\r\n");

    const auto sent = server.requestsTo("POST", fromTestPath);
    ASSERT_EQ(sent.size(), 1u);
    // Compared as text, so the order of the keys and the spacing are part of the check.
    EXPECT_EQ(juce::String(sent[0].body),
              R"({"hearing_test_id": 12, "preset_source": "vezi_rozoza", "product": "QUOZ", "client_device_id": ")"
                  + ClientDeviceId::getOrCreate() + "\"}");
}

TEST_F(PresetGeneration, TheProfileIsNamedAfterItsRelativePathAndNeverReplaced)
{
    struct Case
    {
        juce::String relativePath;
        juce::String file;
    };
    // The part of the path after the last slash of either kind gives the name, and the preset's
    // name steps in when that part is empty. The characters : and * become _, and .csv is added
    // when missing; a bare ".csv" is taken as a name without extension and ends up as ".csv.csv".
    // The doubled backslashes are JSON escapes and arrive as single ones.
    const std::vector<Case> cases{
        {"profiles/abc/Left Right.final.csv", "Left Right.final.csv"},
        {R"(profiles\\win\\Back slash.csv)", "Back slash.csv"},
        {".csv", ".csv.csv"},
        {"", "Warm.csv"},
        {"profiles/", "Warm.csv"},
        {"a:b*c", "a_b_c.csv"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.relativePath.toStdString());
        server.on("POST", fromTestPath,
                  HttpReply::json(200, answerWith("Warm", uuid,
                                                  R"(,"profile_csv":"new","profile_csv_relative_path":")"
                                                      + c.relativePath + "\"")));
        generate(false);
        EXPECT_EQ(read(synced(c.file)), "new");
    }

    // A second answer for the same name leaves the first profile as it is.
    server.on("POST", fromTestPath, HttpReply::json(200, answerWith("Warm", uuid, R"(,"profile_csv":"second")")));
    generate(false);
    EXPECT_EQ(read(synced("Warm.csv")), "new");
}

TEST_F(PresetGeneration, AnswersWithoutAUsablePresetStoreNothingYetSucceed)
{
    struct Case
    {
        bool fromAverage;
        std::string body;
        bool success;
        juce::String error;
    };
    // Still 36 characters long, but the first dash sits at index 9 instead of 8, so a check of the
    // length alone would let it through.
    const auto dashAt9 = juce::String("0f8fad5bd-9cb-469f-a165-70867728950e");
    // A malformed uuid or XML that cannot be parsed does not fail the request: the response
    // succeeds and the returned file stays empty. For an empty body the two calls differ in their
    // error text.
    const std::vector<Case> cases{
        {false, answerWith("Warm", dashAt9), true, ""},
        {false, answerWith("Warm", "not-a-uuid"), true, ""},
        {false, R"({"uuid":")" + uuid.toStdString() + R"(","preset_xml":"not xml"})", true, ""},
        {false, "[]", true, ""},
        {false, "", false, "Failed to parse response"},
        {true, "", false, "Invalid JSON response"},
        {true, "[1]", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        server.on("POST", c.fromAverage ? fromAveragePath : fromTestPath, HttpReply::json(200, c.body));
        const auto got = generate(c.fromAverage);
        EXPECT_EQ(got.response.success, c.success);
        EXPECT_EQ(got.response.error, c.error);
        EXPECT_EQ(got.file, juce::File());
    }
    // Has to come before the next request, which does store a file.
    EXPECT_TRUE(fullUserFolder().findChildFiles(juce::File::findFiles, false, "*.xml").isEmpty());

    // A uuid in capitals is well formed.
    server.on("POST", fromTestPath, HttpReply::json(200, answerWith("Loud", uuid.toUpperCase())));
    EXPECT_TRUE(generate(false).file.existsAsFile());
}

TEST_F(PresetGeneration, FailedRequestsCarryTheTransportsText)
{
    server.on("POST", fromTestPath, HttpReply::json(502, "bad gateway"));
    auto got = generate(false);
    EXPECT_FALSE(got.response.success);
    EXPECT_EQ(got.response.error, "HTTP 502: bad gateway");
    EXPECT_EQ(got.response.product, "") << "only success and error are set";

    // A ref_id of blanks and a missing token are both refused before sending, so the one count at
    // the end covers both calls.
    server.clearRequests();
    got = generate(true, " \t ");
    EXPECT_EQ(got.response.error, "Missing ref_id");
    TempSession::setToken({});
    got = generate(false);
    EXPECT_EQ(got.response.error, "No auth token");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PresetGeneration, AnAverageProfilePresetTakesOverItsEarlierFile)
{
    // The folder must exist first, because the test puts files into it before it makes a request.
    PathConstants::ensureSharedQuozDirectoryExists();
    const auto folder = fullUserFolder();
    const auto earlier = folder.getChildFile("Old name.xml");
    // The file name holds no uuid, so the preset_uuid attribute is what ties this file to the
    // answer. Other.xml has a different one and must stay untouched.
    ASSERT_TRUE(earlier.replaceWithText("<QUOZ_FULL_PRESET preset_uuid=\"" + uuid + "\" name=\"Old\"/>"));
    ASSERT_TRUE(folder.getChildFile("Other.xml").replaceWithText("<QUOZ_FULL_PRESET preset_uuid=\"another\"/>"));

    server.on("POST", fromAveragePath, HttpReply::json(200, answerWith("Average 40", uuid)));
    auto got = generate(true, "  avg-40 ");
    const auto target = folder.getChildFile("Average 40 [id=" + uuid + "].xml");
    EXPECT_EQ(got.file, target);
    EXPECT_FALSE(earlier.exists()) << "moved to the new name, then rewritten";
    auto root = juce::XmlDocument::parse(target);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("name"), "Average 40");
    EXPECT_EQ(root->getStringAttribute("preset_source"), "avg_age_40");
    EXPECT_TRUE(folder.getChildFile("Other.xml").existsAsFile());
    EXPECT_EQ(juce::JSON::parse(juce::String(server.requests().back().body))["ref_id"].toString(), "avg-40");
    EXPECT_FALSE(synced("Average 40.csv").exists());

    // When both names already hold the preset, the earlier one goes.
    ASSERT_TRUE(earlier.replaceWithText("<QUOZ_FULL_PRESET preset_uuid=\"" + uuid + "\"/>"));
    got = generate(true);
    EXPECT_EQ(got.file, target);
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_FALSE(earlier.exists());
    // Two files are left: the target and Other.xml.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*.xml").size(), 2);
}
