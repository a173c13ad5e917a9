/*
 * Fetches the average profiles from the web service and turns the answers into results or error
 * texts. A fetch checks the token and address, sends a blocking GET and hands the body to its
 * parser; the service class at the end runs such a fetch on a separate thread and posts the result
 * to the message thread. The parsers also write positive drives to AverageProfileDriveStore, which
 * therefore happens on the request's thread, before the callback sees the result.
 */
#include "services/hearing/profiles/AverageProfileRequests.h"

#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "services/hearing/drive/AverageProfileDriveStore.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

namespace AverageProfileRequests
{
namespace
{
// The closing slash is needed: profileAddress appends the escaped reference straight to the list
// address.
const juce::String collectionPath = "api/v1/average-profiles/";

// A missing key reads as void, which is also how JUCE's JSON reader represents null, so neither
// counts as a value. A stored 0 does count.
bool hasValue(const juce::var& object, const juce::Identifier& key)
{
    return !object.getProperty(key, juce::var()).isVoid();
}

/** GET with the token; ok with the body for a 2xx answer, else the failure text. */
bool get(const juce::String& address, const juce::String& token, juce::String& body, juce::String& error)
{
    WebRequest::Request request;
    request.method = "GET";
    request.address = address;
    // The headers are one block of text, so each line added here must end with its own line break.
    request.headers << "Authorization: Bearer " << WebRequest::headerSafe(token) << "\r\n"
                    << "Accept: application/json\r\n";
    request.timeoutMs = timeoutMs;
    request.redirectsAllowed = redirectsAllowed;

    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    if (!answer.connected)
    {
        error = "Network connect failed";
        return false;
    }
    // Handed out before the status is checked, so after a failure the caller's body may hold the
    // text of an error answer; both fetches return before parsing it.
    body = answer.body;
    if (answer.status < 200 || answer.status > 299)
    {
        error = "HTTP " + juce::String(answer.status) + ": " + answer.body;
        return false;
    }
    return true;
}
} // namespace

juce::String listAddress()
{
    return NetworkTaskDispatcher::getApiBaseUrl() + collectionPath;
}

juce::String profileAddress(const juce::String& refId)
{
    // Escaping leaves dots as they are, so these two would survive as path steps and lead to the
    // collection or its parent. The empty result tells fetchProfile to send nothing.
    if (refId.isEmpty() || refId == "." || refId == "..")
        return {};
    // A slash inside the reference is escaped too: "a/b" becomes "a%2Fb" and stays one segment.
    return listAddress() + juce::URL::addEscapeChars(refId, true, false);
}

// An empty array is a valid, empty catalogue; a body that is not an array is an error. Missing
// fields do not reject an entry: they read as empty text or 0.
ListResult parseList(const juce::String& body)
{
    ListResult result;
    const auto parsed = BoundedParse::parseJson(body);
    const auto* elements = parsed.getArray();
    if (elements == nullptr)
    {
        result.error = "Invalid profile list response";
        return result;
    }
    for (const auto& element : *elements)
    {
        if (element.getDynamicObject() == nullptr) // numbers, texts and arrays are skipped
            continue;
        ServerProfileService::ProfileListEntry entry;
        entry.refId = element.getProperty("ref_id", {}).toString();
        entry.displayName = element.getProperty("display_name", {}).toString();
        entry.gender = element.getProperty("gender", {}).toString();
        entry.ageLowerBound = static_cast<int>(element.getProperty("age_lower_bound", 0));
        entry.ageUpperBound = static_cast<int>(element.getProperty("age_upper_bound", 0));
        if (hasValue(element, "drive_db"))
        {
            entry.driveDb = static_cast<double>(element.getProperty("drive_db", {}));
            // A drive of 0 or less stays in the entry but does not replace what the store holds
            // for the reference.
            if (entry.driveDb > 0.0)
                AverageProfileDriveStore::setDriveDb(entry.refId, entry.driveDb);
        }
        result.entries.add(entry);
    }
    result.ok = true;
    return result;
}

// The reference serves only as the key for the stored drive; the answer is not compared with it.
// When the arrays are missing, the result already carries the name, so callers must go by ok.
ProfileResult parseProfile(const juce::String& body, const juce::String& refId)
{
    ProfileResult result;
    const auto parsed = BoundedParse::parseJson(body);
    if (parsed.getDynamicObject() == nullptr)
    {
        result.error = "Invalid profile response";
        return result;
    }
    result.profile.name = parsed.getProperty("display_name", {}).toString();

    // Recorded before the curve is looked at: a rejected curve keeps the drive.
    if (hasValue(parsed, "drive_db"))
    {
        const auto drive = static_cast<double>(parsed.getProperty("drive_db", {}));
        if (drive > 0.0)
            AverageProfileDriveStore::setDriveDb(refId, drive);
    }

    const auto frequencies = parsed.getProperty("frequencies", {});
    const auto left = parsed.getProperty("left_ear_db", {});
    const auto right = parsed.getProperty("right_ear_db", {});
    // One missing array rejects the whole profile, while empty arrays pass.
    if (!frequencies.isArray() || !left.isArray() || !right.isArray())
    {
        result.error = "Missing frequency/dB arrays in response";
        return result;
    }
    // Taken as sent: no check of length, order or count.
    for (const auto& v : *frequencies.getArray())
        result.profile.frequencies.add(static_cast<float>(v));
    for (const auto& v : *left.getArray())
        result.profile.leftEarDb.add(static_cast<float>(v));
    for (const auto& v : *right.getArray())
        result.profile.rightEarDb.add(static_cast<float>(v));
    result.ok = true;
    return result;
}

ListResult fetchList(const juce::String& token)
{
    ListResult result;
    if (token.isEmpty())
    {
        result.error = "Not signed in";
        return result;
    }
    juce::String body;
    // The failure text goes straight into the result, whose ok is still false, so it can be
    // returned as it stands.
    if (!get(listAddress(), token, body, result.error))
        return result;
    return parseList(body);
}

// The token is checked before the reference: with both empty the answer is "Not signed in".
ProfileResult fetchProfile(const juce::String& token, const juce::String& refId)
{
    ProfileResult result;
    if (token.isEmpty())
    {
        result.error = "Not signed in";
        return result;
    }
    const auto address = profileAddress(refId);
    if (address.isEmpty())
    {
        result.error = "Invalid profile reference";
        return result;
    }
    juce::String body;
    if (!get(address, token, body, result.error))
        return result;
    return parseProfile(body, refId);
}
} // namespace AverageProfileRequests

namespace
{
/** Posts the delivery to the message thread; dropped without a message manager or once the
    loop has been told to quit. */
void deliver(std::function<void()> delivery)
{
    // Asking without creating keeps a request that ends during shut-down from bringing a new
    // message manager to life. The callback is then never called, so callers must not wait for it.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync(std::move(delivery));
}

/** Runs the request on a thread of its own; a thread that cannot be started fails the request
    as an unreachable service would. */
template <typename Result>
void launch(std::function<Result(const juce::String& token)> request, std::function<void(const Result&)> onResult)
{
    // The job owns copies of both functions and refers to nothing in the service object, which may
    // be destroyed while the request runs. The token is read when the thread runs, not when the
    // request was asked for.
    auto job = [request, onResult] {
        const auto result = request(TempSession::getToken()); // read once per request
        deliver([onResult, result] { onResult(result); });
    };
    if (!DetachedThread::launch(job))
    {
        Result failed;
        failed.error = "Network connect failed";
        // Posted like a normal answer, so the callback never runs inside the call that asked for
        // the request.
        deliver([onResult, failed] { onResult(failed); });
    }
}

// Holds no state and does not order its requests: two asked for in a row run on separate threads
// and may be answered in either order, so a caller that wants the latest must tell them apart
// itself.
class WebProfileService final : public ServerProfileService
{
public:
    void getProfileListAsync(ListCallback callback) override
    {
        launch<AverageProfileRequests::ListResult>(
            [](const juce::String& token) { return AverageProfileRequests::fetchList(token); },
            [callback](const AverageProfileRequests::ListResult& r) {
                // An empty callback drops the result, but the request has still run and its drives
                // are recorded.
                if (callback)
                    callback(r.ok, r.entries, r.error);
            });
    }

    void getProfileAsync(const juce::String& profileId, Callback callback) override
    {
        launch<AverageProfileRequests::ProfileResult>(
            [profileId](const juce::String& token) { return AverageProfileRequests::fetchProfile(token, profileId); },
            [callback](const AverageProfileRequests::ProfileResult& r) {
                if (callback)
                    callback(r.ok, r.profile, r.error);
            });
    }
};
} // namespace

std::shared_ptr<ServerProfileService> AverageProfileRequests::makeWebService()
{
    return std::make_shared<WebProfileService>();
}
