// The hearing-test calls: the account's list of tests with their drive values, renaming,
// reopening and deleting a test, and the drive the service keeps per test (set, reset to the
// service's recommendation, derived by the service). They raise no network events of their own.

#include "services/cloud/CloudCall.h"
#include "services/cloud/SavedTestListRequest.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"

#include <optional>

namespace
{
constexpr int hearingTestTimeoutMs = 15000;

juce::String testPath(int id)
{
    return SavedTestListRequest::recordPath(juce::String(id));
}
juce::String drivePath(int id)
{
    return "api/v1/hearing-test-drive/" + juce::String(id);
}

struct Answer
{
    bool ok = false;
    juce::String body;
    juce::String error; // the detail rule applied
};

using Verb = bool (NetworkTaskDispatcher::*)(const juce::String&, const juce::String&, const juce::String&,
                                             juce::String&, int&, juce::String&, int);

Answer send(NetworkTaskDispatcher& d, Verb verb, const juce::String& path, const juce::String& token,
            const juce::String& body)
{
    Answer answer;
    int status = 0;
    juce::String error;
    answer.ok = (d.*verb)(path, token, body, answer.body, status, error, hearingTestTimeoutMs);
    if (!answer.ok)
        answer.error = CloudCall::detailOr(answer.body, error);
    return answer;
}

std::optional<double> driveIn(const juce::String& answerBody)
{
    const auto drive = CloudCall::member(BoundedParse::parseJson(answerBody), "drive_db");
    if (drive.isVoid())
        return std::nullopt;
    return static_cast<double>(drive);
}

HearingTestInfo testFrom(const juce::var& item)
{
    using CloudCall::member;

    HearingTestInfo info;
    info.id = static_cast<int>(member(item, "id", 0));
    info.name = member(item, "name").toString();
    info.testId = member(item, "test_id").toString();
    info.isCompleted = static_cast<bool>(member(item, "is_completed", false));
    info.createdAt = member(item, "created_at").toString();
    info.profileCsvFilename = member(item, "profile_csv_filename").toString();

    const auto drive = member(item, "drive_db");
    info.hasDriveDb = !drive.isVoid();
    info.driveDb = info.hasDriveDb ? static_cast<double>(drive) : 0.0;

    info.driveNeedsReclean = static_cast<bool>(member(item, "drive_needs_reclean", false));
    info.source = member(item, "source").toString();
    return info;
}

struct TestList
{
    bool ok = false;
    juce::Array<HearingTestInfo> tests;
};

struct Flagged
{
    bool ok = false;
    juce::String text;
};

struct Drive
{
    bool ok = false;
    double driveDb = 0.0;
    bool present = false;
    juce::String error;
};
} // namespace

void NetworkTaskDispatcher::fetchHearingTests(std::function<void(bool, juce::Array<HearingTestInfo>)> callback)
{
    CloudCall::start<TestList>(
        *this, TestList{},
        [](NetworkTaskDispatcher& d, const juce::String& token) {
            TestList result;
            juce::String body, error;
            int status = 0;
            const auto request = SavedTestListRequest::make(NetworkTaskDispatcher::headerSafeToken(token),
                                                            {hearingTestTimeoutMs,
                                                             NetworkTaskDispatcher::maxGetRedirects,
                                                             SavedTestListRequest::Bearer::whenNotEmpty,
                                                             {}});
            if (!d.performRequest(request, token, body, status, error, SavedTestListRequest::send))
                return result;

            // Not JSON at all is a broken answer, not an account without tests.
            juce::var answer;
            if (!CloudCall::parseJsonAnswer(body, answer))
                return result;

            result.ok = true;
            if (const auto* items = answer.getArray())
                for (const auto& item : *items)
                    if (item.isObject())
                        if (auto info = testFrom(item); info.id >= 1)
                            result.tests.add(std::move(info));
            return result;
        },
        [callback = std::move(callback)](TestList result) {
            if (callback)
                callback(result.ok, std::move(result.tests));
        });
}

void NetworkTaskDispatcher::renameHearingTest(int id, const juce::String& newName,
                                              std::function<void(bool, juce::String)> callback)
{
    CloudCall::start<Flagged>(
        *this, Flagged{},
        [id, newName](NetworkTaskDispatcher& d, const juce::String& token) {
            auto* object = new juce::DynamicObject();
            object->setProperty("name", newName);
            object->setProperty("device_os_id", 1);
            const auto answer = send(d, &NetworkTaskDispatcher::performPut, testPath(id), token,
                                     juce::JSON::toString(juce::var(object)));
            if (!answer.ok)
                return Flagged{};
            return Flagged{true,
                           CloudCall::member(BoundedParse::parseJson(answer.body), "profile_csv_filename").toString()};
        },
        [callback = std::move(callback)](Flagged result) {
            if (callback)
                callback(result.ok, result.text);
        });
}

void NetworkTaskDispatcher::updateHearingTestDrive(int id, double driveDb,
                                                   std::function<void(bool, double, juce::String)> callback)
{
    CloudCall::start<Drive>(
        *this, Drive{false, driveDb, false, "Authentication required."},
        [id, driveDb](NetworkTaskDispatcher& d, const juce::String& token) {
            auto* object = new juce::DynamicObject();
            object->setProperty("drive_db", driveDb);
            const auto answer = send(d, &NetworkTaskDispatcher::performPatch, drivePath(id), token,
                                     juce::JSON::toString(juce::var(object)));
            if (!answer.ok)
                return Drive{false, driveDb, false, answer.error};
            return Drive{true, driveIn(answer.body).value_or(driveDb), true, {}};
        },
        [callback = std::move(callback)](Drive result) {
            if (callback)
                callback(result.ok, result.driveDb, result.error);
        });
}

void NetworkTaskDispatcher::resetHearingTestDrive(int id, std::function<void(bool, double, juce::String)> callback)
{
    CloudCall::start<Drive>(
        *this, Drive{false, 0.0, false, "Authentication required."},
        [id](NetworkTaskDispatcher& d, const juce::String& token) {
            const auto answer =
                send(d, &NetworkTaskDispatcher::performPatch, drivePath(id), token, R"({"drive_db": null})");
            if (!answer.ok)
                return Drive{false, 0.0, false, answer.error};
            if (const auto drive = driveIn(answer.body))
                return Drive{true, *drive, true, {}};
            return Drive{false, 0.0, false, "Server returned no drive value after reset."};
        },
        [callback = std::move(callback)](Drive result) {
            if (callback)
                callback(result.ok, result.driveDb, result.error);
        });
}

void NetworkTaskDispatcher::deriveHearingTestDrive(int id,
                                                   std::function<void(bool, double, bool, juce::String)> callback)
{
    CloudCall::start<Drive>(
        *this, Drive{false, 0.0, false, "Authentication required."},
        [id](NetworkTaskDispatcher& d, const juce::String& token) {
            const auto answer = send(d, &NetworkTaskDispatcher::performPost, drivePath(id), token, "{}");
            if (!answer.ok)
                return Drive{false, 0.0, false, answer.error};
            const auto drive = driveIn(answer.body);
            return Drive{true, drive.value_or(0.0), drive.has_value(), {}};
        },
        [callback = std::move(callback)](Drive result) {
            if (callback)
                callback(result.ok, result.driveDb, result.present, result.error);
        });
}

void NetworkTaskDispatcher::reopenHearingTest(int id, std::function<void(bool, juce::String)> callback)
{
    CloudCall::start<Flagged>(
        *this, Flagged{false, "Authentication required."},
        [id](NetworkTaskDispatcher& d, const juce::String& token) {
            const auto answer = send(d, &NetworkTaskDispatcher::performPost, testPath(id) + "reopen/", token, "{}");
            return Flagged{answer.ok, answer.error};
        },
        [callback = std::move(callback)](Flagged result) {
            if (callback)
                callback(result.ok, result.text);
        });
}

void NetworkTaskDispatcher::deleteHearingTest(int id, std::function<void(bool)> callback)
{
    CloudCall::start<bool>(
        *this, false,
        [id](NetworkTaskDispatcher& d, const juce::String& token) {
            juce::String body, error;
            int status = 0;
            return d.performDelete(testPath(id), token, body, status, error, hearingTestTimeoutMs);
        },
        [callback = std::move(callback)](bool ok) {
            if (callback)
                callback(ok);
        });
}
