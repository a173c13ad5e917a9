// Preset create, update and delete against the local server: bodies and paths exactly, every
// outcome with its events, and ids that must not reach a path.

#include "tests/net/cloud_data/CloudDataFixture.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
// Lower-case and well formed, so it passes the uuid check; the refused ids further down are
// variations on it.
constexpr const char* uuid = "3f2b8c1e-7d4a-4e9b-a1c2-0d9e8f7a6b5c";
const std::string fullUpdate = std::string("/api/v1/presets/full/by-uuid/") + uuid + "/update";
const std::string subUpdate = std::string("/api/v1/presets/subpreset/by-uuid/") + uuid + "/update";
const std::string fullDelete = std::string("/api/v1/presets/full/by-uuid/") + uuid + "/delete";

// Holds an array with a fraction and a null, so a loss or change of type on the way to the service
// would show in the comparison.
juce::var presetJson()
{
    return juce::JSON::parse(R"({"xml_content": "<MobilePreset/>", "format": "xml", "n": [1, 2.5, null]})");
}

// Lets one outcome table cover the three operations; run() turns each value into a call.
enum class Call
{
    create,
    update,
    remove
};

// Turns the three asynchronous calls into blocking ones. Each wrapper waits for its delivery and
// returns the result, while the events stay in the fixture for the test to compare.
class PresetCrudCalls : public CloudDataFixture
{
protected:
    PresetCrudResult create(const juce::String& id, const juce::String& description, const juce::String& section,
                            const juce::String& name = "My preset")
    {
        Delivered<PresetCrudResult> got;
        network().createPreset(id, name, description, "QUOZ", "MOBILE", "subpreset", section, presetJson(), got.sink());
        await(got);
        // If nothing was delivered, a default result is returned, so the caller's own checks go on
        // without reading an empty list.
        return got.arrived() ? got.values.front() : PresetCrudResult{};
    }

    // The defaults give an update with every optional part filled in; the path test overrides them
    // one at a time to see which members disappear.
    PresetCrudResult update(const juce::String& id, const juce::String& kind, const juce::String& name = "Renamed",
                            const juce::String& description = "About it", const juce::var& json = presetJson())
    {
        Delivered<PresetCrudResult> got;
        network().updatePreset(id, name, description, kind, json, got.sink());
        await(got);
        return got.arrived() ? got.values.front() : PresetCrudResult{};
    }

    PresetCrudResult remove(const juce::String& id, const juce::String& kind)
    {
        Delivered<PresetCrudResult> got;
        network().deletePreset(id, kind, got.sink());
        await(got);
        return got.arrived() ? got.values.front() : PresetCrudResult{};
    }

    // Uses fixed arguments so that an outcome depends on the scenario alone. Update and remove
    // pass "full" as the kind, which has to agree with the paths the outcome test arranges replies
    // for.
    PresetCrudResult run(Call call)
    {
        switch (call)
        {
            case Call::create: return create(uuid, "About it", "mobile");
            case Call::update: return update(uuid, "full");
            case Call::remove: return remove(uuid, "full");
        }
        // Each enumerator returns inside the switch, so this covers only a value outside the enum.
        return {};
    }
};
} // namespace

TEST_F(PresetCrudCalls, CreateSendsItsMembersInOrderAndLeavesOutTheEmptyOptionalOnes)
{
    server.on("POST", "/api/v1/presets/create", HttpReply::json(200, R"({"success": true})"));

    create(uuid, "About it", "mobile");
    // Id, name, description and section are all empty here. Only the name survives in the body,
    // which separates the required members from the optional ones.
    create("", "", "", "");

    const auto sent = server.requestsTo("POST", "/api/v1/presets/create");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(keysOf(sent[0]),
              (std::vector<std::string>{"uuid", "name", "description", "product", "category", "preset_type",
                                        "plugin_section", "preset_source", "preset_json"}));
    const auto full = bodyOf(sent[0]);
    EXPECT_EQ(full["uuid"].toString(), uuid);
    EXPECT_EQ(full["name"].toString(), "My preset");
    EXPECT_EQ(full["description"].toString(), "About it");
    EXPECT_EQ(full["product"].toString(), "QUOZ");
    EXPECT_EQ(full["category"].toString(), "MOBILE");
    EXPECT_EQ(full["preset_type"].toString(), "subpreset");
    EXPECT_EQ(full["plugin_section"].toString(), "mobile");
    EXPECT_EQ(full["preset_source"].toString(), "user");
    // Compared as text, because JUCE compares object values by pointer and two separately parsed
    // copies would differ.
    EXPECT_EQ(juce::JSON::toString(full["preset_json"], true), juce::JSON::toString(presetJson(), true))
        << "the preset JSON goes out unchanged";
    EXPECT_NE(sent[0].body.find('\n'), std::string::npos) << "multi-line layout";

    EXPECT_EQ(keysOf(sent[1]),
              (std::vector<std::string>{"name", "product", "category", "preset_type", "preset_source", "preset_json"}));
    EXPECT_EQ(bodyOf(sent[1])["name"].toString(), "") << "the name is sent even when empty";
}

TEST_F(PresetCrudCalls, KindChoosesThePathAndUpdateSendsOnlyWhatIsGiven)
{
    // Answers any path under the presets root, so a wrongly chosen path is still recorded and
    // shows up in the target comparison.
    server.onPrefix("POST", "/api/v1/presets/", HttpReply::json(200, R"({"success": true})"));

    struct Case
    {
        const char* kind;
        const char* name;
        const char* description;
        juce::var json;
        std::string path;
        std::vector<std::string> keys;
    };
    // The kind is trimmed and compared without regard to case, so " SubPreset " selects the
    // subpreset path. Anything else, such as "sub preset", "subpresets" or an empty kind, falls
    // back to full. Empty texts and a void or undefined JSON value are left out of the body.
    const Case cases[] = {
        {" SubPreset ", "Renamed", "About it", presetJson(), subUpdate, {"name", "description", "preset_json"}},
        {"SUBPRESET", "Renamed", "", presetJson(), subUpdate, {"name", "preset_json"}},
        {"full", "", "About it", juce::var(), fullUpdate, {"description"}},
        {"", "", "", juce::var::undefined(), fullUpdate, {}},
        {"sub preset", "", "", juce::var(), fullUpdate, {}},
        {"subpresets", "Renamed", "", juce::var(), fullUpdate, {"name"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        server.clearRequests();
        update(uuid, c.kind, c.name, c.description, c.json);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].target, c.path);
        EXPECT_EQ(keysOf(sent[0]), c.keys);
        if (c.keys.empty())
        {
            EXPECT_EQ(sent[0].body, "{}") << "an update with nothing to send still posts an empty object";
        }
    }

    // Delete follows the same rule for the kind, but its body is an empty object whichever path is
    // taken.
    for (const char* kind : {" subpreset", "Full", ""})
    {
        SCOPED_TRACE(kind);
        server.clearRequests();
        remove(uuid, kind);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].target, juce::String(kind).trim().equalsIgnoreCase("subpreset")
                                      ? std::string("/api/v1/presets/subpreset/by-uuid/") + uuid + "/delete"
                                      : fullDelete);
        EXPECT_EQ(sent[0].body, "{}");
    }
}

TEST_F(PresetCrudCalls, OutcomeTableWithEvents)
{
    // Message and error are kept apart: message is what the service said in an answer that was
    // accepted, and error is set when the call failed before or instead of such an answer.
    struct Expected
    {
        bool success;
        const char* message;
        const char* uuid;
        int version;
        const char* suggested;
        const char* error;
    };
    struct Case
    {
        Call call;
        Scenario scenario;
        Expected expected;
    };
    const char* fullAnswer = R"({"success": true, "message": "Stored", "uuid": "u-1", "version": 4,
                                 "suggested_filename": "Mine [id=u-1].xml"})";
    // After a 2xx answer, create and update report version 1 when none is given, while a failed
    // call leaves 0. Text values are converted, so "true" counts as success and "7b" gives 7.
    // Delete takes success, message and uuid from the full answer but leaves version at 0 and the
    // suggested name empty.
    const Case cases[] = {
        {Call::create, signedOut(), {false, "", "", 0, "", "Not authenticated"}},
        {Call::create, closedPort(), {false, "", "", 0, "", "Network connect failed"}},
        {Call::create, answered("401", 401, "{}"), {false, "", "", 0, "", "Authentication expired"}},
        {Call::create,
         answered("409", 409, R"({"detail": "exists"})"),
         {false, "", "", 0, "", R"(HTTP 409: {"detail": "exists"})"}},
        {Call::create, answered("500", 500, "boom"), {false, "", "", 0, "", "HTTP 500: boom"}},
        {Call::create, answered("{}", 200, "{}"), {false, "", "", 1, "", ""}},
        {Call::create, answered("not JSON", 201, "created"), {false, "", "", 1, "", ""}},
        {Call::create,
         answered("refused", 200, R"({"success": false, "message": "Quota"})"),
         {false, "Quota", "", 1, "", ""}},
        {Call::create, answered("full", 200, fullAnswer), {true, "Stored", "u-1", 4, "Mine [id=u-1].xml", ""}},
        {Call::update, signedOut(), {false, "", "", 0, "", "Not authenticated"}},
        {Call::update, answered("404", 404, "{}"), {false, "", "", 0, "", "HTTP 404: {}"}},
        {Call::update, answered("array", 200, R"([{"success": true}])"), {false, "", "", 1, "", ""}},
        {Call::update,
         answered("text version", 200, R"({"success": "true", "version": "7b"})"),
         {true, "", "", 7, "", ""}},
        {Call::update, answered("full", 200, fullAnswer), {true, "Stored", "u-1", 4, "Mine [id=u-1].xml", ""}},
        {Call::remove, signedOut(), {false, "", "", 0, "", "Not authenticated"}},
        {Call::remove, closedPort(), {false, "", "", 0, "", "Network connect failed"}},
        {Call::remove, answered("401", 401, "{}"), {false, "", "", 0, "", "Authentication expired"}},
        {Call::remove, answered("{}", 200, "{}"), {false, "", "", 0, "", ""}},
        {Call::remove, answered("full", 200, fullAnswer), {true, "Stored", "u-1", 0, "", ""}},
    };

    for (const auto& c : cases)
    {
        const auto path = c.call == Call::create   ? std::string("/api/v1/presets/create")
                          : c.call == Call::update ? fullUpdate
                                                   : fullDelete;
        const char* name = c.call == Call::create   ? "createPreset"
                           : c.call == Call::update ? "updatePreset"
                                                    : "deletePreset";
        SCOPED_TRACE(std::string(name) + ": " + c.scenario.label);
        arrange(c.scenario, "POST", path);
        const auto got = run(c.call);

        EXPECT_EQ(got.success, c.expected.success);
        EXPECT_EQ(got.message, c.expected.message);
        EXPECT_EQ(got.uuid, c.expected.uuid);
        EXPECT_EQ(got.version, c.expected.version);
        EXPECT_EQ(got.suggested_filename, c.expected.suggested);
        EXPECT_EQ(got.error, c.expected.error);
        // Signed-out and closed-port scenarios never reach the server, so a request is expected
        // only where the scenario has it answer.
        EXPECT_EQ(server.requestCount(), c.scenario.serve == Serve::answer ? 1u : 0u);

        // The error text, not the success flag, chooses the event. A refusal with "Quota" or a
        // bare "{}" has no error and so ends in RequestSucceeded, even though success is false.
        const auto outcome = juce::String(c.expected.error).isEmpty()
                                 ? SeenEvent{NetworkEvent::RequestSucceeded, c.expected.message}
                                 : SeenEvent{NetworkEvent::RequestFailed, c.expected.error};
        EXPECT_EQ(events, withExpiry(c.scenario, {{NetworkEvent::RequestStarted, name}, outcome}));
    }
}

TEST_F(PresetCrudCalls, IdsThatAreNotUuidsNeverReachAPath)
{
    server.onPrefix("POST", "/api/v1/presets/", HttpReply::json(200, R"({"success": true})"));

    // Covers an empty id, a climbing path, a leading space, extra path after a full uuid, a "?" in
    // place of a hyphen, and a last digit "g" outside hexadecimal. The space is not trimmed away
    // here, unlike in the kind.
    for (const char* bad : {"", "../../authentication/logout", " 3f2b8c1e-7d4a-4e9b-a1c2-0d9e8f7a6b5c",
                            "3f2b8c1e-7d4a-4e9b-a1c2-0d9e8f7a6b5c/x", "3f2b8c1e?7d4a-4e9b-a1c2-0d9e8f7a6b5c",
                            "3f2b8c1e-7d4a-4e9b-a1c2-0d9e8f7a6b5g"})
    {
        SCOPED_TRACE(bad);
        for (const bool isUpdate : {true, false})
        {
            events.clear();
            const auto got = isUpdate ? update(bad, "subpreset") : remove(bad, "subpreset");
            EXPECT_FALSE(got.success);
            EXPECT_EQ(got.error, "Invalid preset uuid");
            // The begun event comes before the id is checked, so a refused id still produces a
            // pair of events.
            EXPECT_EQ(events, (std::vector<SeenEvent>{
                                  {NetworkEvent::RequestStarted, isUpdate ? "updatePreset" : "deletePreset"},
                                  {NetworkEvent::RequestFailed, "Invalid preset uuid"}}));
        }
    }
    // Covers all twelve calls, six ids through update and delete, and gives the zero from which
    // the next call's single request is counted.
    EXPECT_EQ(server.requestCount(), 0u);

    // Upper-case hexadecimal digits are a well-formed uuid and go out as they are.
    update("3F2B8C1E-7D4A-4E9B-A1C2-0D9E8F7A6B5C", "full");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/api/v1/presets/full/by-uuid/3F2B8C1E-7D4A-4E9B-A1C2-0D9E8F7A6B5C/update");
}
