// The inbox calls: the account's messages, the read/acted/dismissed marks and migration reports
// (one small POST each), and replies to the maker. They raise no network events of their own.

#include "services/cloud/CloudCall.h"
#include "net/InboxMessage.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"

namespace
{
// Turns inbox requests into JSON calls on the web service and turns the answers into result
// structs for the caller's callback. Paths and reply bodies are built up front and captured by
// value; the work handed to CloudCall::start then does the GET or POST with the token it is given.
// Each call also passes in a ready-made "Authentication required." result for the signed-out case.
// Failures of a request travel in the result's error text, and an empty callback is tolerated.
constexpr int inboxTimeoutMs = 15000;
// Counted in characters, not bytes; a longer reply is cut to this length without telling the
// caller.
constexpr int replyBodyLimit = 1000;

juce::String detailFrom(const juce::String& answerBody, const juce::String& fallback)
{
    return CloudCall::detailOr(answerBody, fallback);
}

// Only a void value counts as absent, which is what a JSON null parses to. An empty string or
// false would still count as present.
bool presentAndNotNull(const juce::var& object, const juce::Identifier& key)
{
    return !CloudCall::member(object, key).isVoid();
}

// The read, dismissed and acted flags come from whether their timestamps are set; the times
// themselves are not kept.
Inbox::Message messageFrom(const juce::var& item)
{
    using CloudCall::member;

    Inbox::Message message;
    message.origin = 0;
    message.slug = member(item, "slug").toString();
    message.title = member(item, "title").toString();
    message.body = member(item, "body").toString();
    message.signature = member(item, "signature").toString();
    // Case and surrounding spaces are ignored, so " Important " gives 1, while any other word, or
    // no priority at all, gives 0.
    message.priority = member(item, "priority", "normal").toString().trim().equalsIgnoreCase("important") ? 1 : 0;
    message.actionKind = Inbox::actionKindFromString(member(item, "action_kind", "none").toString());
    message.actionTarget = member(item, "action_target").toString();
    message.locale = member(item, "locale").toString();
    message.localeFallback = static_cast<bool>(member(item, "locale_fallback", false));

    const auto publishAt = member(item, "publish_at").toString();
    // Milliseconds since the epoch: "1970-01-01T00:00:10Z" becomes 10000. A text that does not
    // parse also ends up as 0, so 0 means no usable publish time.
    message.publishMs = publishAt.isEmpty() ? 0 : juce::Time::fromISO8601(publishAt).toMilliseconds();

    message.read = presentAndNotNull(item, "read_at");
    message.dismissed = presentAndNotNull(item, "dismissed_at");
    message.acted = presentAndNotNull(item, "acted_at");
    message.migrationRuns = static_cast<int>(member(item, "migration_runs", 0));
    return message;
}

// The locale parameter is sent even when empty, while empty product and version are left out.
// Locale "de", no product and version "1.2" give "api/v1/inbox/?locale=de&app_version=1.2". Values
// are escaped as query parameters, so an "&" inside one cannot start a new parameter.
juce::String inboxPath(const juce::String& locale, const juce::String& product, const juce::String& appVersion)
{
    auto path = "api/v1/inbox/?locale=" + juce::URL::addEscapeChars(locale, true);
    if (product.isNotEmpty())
        path << "&product=" << juce::URL::addEscapeChars(product, true);
    if (appVersion.isNotEmpty())
        path << "&app_version=" << juce::URL::addEscapeChars(appVersion, true);
    return path;
}

juce::String replyBody(const Inbox::Reply& reply, const juce::String& product, const juce::String& appVersion,
                       const juce::String& deviceClass, const juce::StringArray& pendingMigrationIds)
{
    // Reference counted: the juce::var built in the return statement takes ownership, so there is
    // no delete here.
    auto* object = new juce::DynamicObject();
    if (reply.messageSlug.isNotEmpty())
        object->setProperty("message_slug", reply.messageSlug);
    object->setProperty("body", reply.body.substring(0, replyBodyLimit));
    object->setProperty("include_diagnostics", reply.includeDiagnostics);

    // Without the flag, none of the version, system, device or migration details enter the JSON,
    // even though the caller passed them in.
    if (reply.includeDiagnostics)
    {
        object->setProperty("app_version", appVersion);
        object->setProperty("product", product);
        object->setProperty("os", Inbox::diagnosticsOperatingSystem());
        object->setProperty("device_class", deviceClass);

        juce::Array<juce::var> ids;
        for (const auto& id : pendingMigrationIds)
            ids.add(id);
        // Set even when there are no ids, so the service gets an empty array rather than a missing
        // key.
        object->setProperty("pending_migration_ids", ids);
    }
    return juce::JSON::toString(juce::var(object), true);
}

struct SimpleOutcome
{
    bool ok = false;
    juce::String error;
};
} // namespace

void NetworkTaskDispatcher::fetchInbox(const juce::String& locale, const juce::String& product,
                                       const juce::String& appVersion, std::function<void(Inbox::FetchResult)> callback)
{
    Inbox::FetchResult signedOut;
    signedOut.authRequired = true;
    signedOut.error = "Authentication required.";

    CloudCall::start<Inbox::FetchResult>(
        *this, std::move(signedOut),
        [path = inboxPath(locale, product, appVersion)](NetworkTaskDispatcher& d, const juce::String& token) {
            Inbox::FetchResult result;
            juce::String body, error;
            int status = 0;
            if (!d.performGet(path, token, body, status, error, inboxTimeoutMs))
            {
                // Lets the caller tell a refused token from other failures: a 401 sets the flag,
                // while a 500 or a request that got no status leaves it false.
                result.authRequired = status == 401 || status == 403;
                result.error = detailFrom(body, error);
                return result;
            }

            const auto answer = BoundedParse::parseJson(body);
            if (!answer.isObject())
            {
                result.error = "Unexpected inbox response.";
                return result;
            }

            // From here the fetch counts as successful even if single fields are missing; a
            // missing unread_count is read as 0.
            result.ok = true;
            result.unreadCount = BoundedParse::intValue(CloudCall::member(answer, "unread_count", 0));
            result.serverTime = CloudCall::member(answer, "server_time").toString();
            if (const auto* items = CloudCall::member(answer, "messages").getArray())
                for (const auto& item : *items)
                    if (item.isObject())
                        result.messages.push_back(messageFrom(item));
            return result;
        },
        [callback = std::move(callback)](Inbox::FetchResult result) {
            if (callback)
                callback(std::move(result));
        });
}

// The body must already be serialized JSON. The callback gets true with an empty text, or false
// with the error; a 401 is not marked apart from other failures, and the answer to a successful
// POST is not read.
void NetworkTaskDispatcher::postInboxSimple(const juce::String& path, const juce::String& jsonBody,
                                            std::function<void(bool, juce::String)> callback)
{
    CloudCall::start<SimpleOutcome>(
        *this, SimpleOutcome{false, "Authentication required."},
        [path, jsonBody](NetworkTaskDispatcher& d, const juce::String& token) {
            juce::String body, error;
            int status = 0;
            if (!d.performPost(path, token, jsonBody, body, status, error, inboxTimeoutMs))
                return SimpleOutcome{false, detailFrom(body, error)};
            return SimpleOutcome{true, {}};
        },
        [callback = std::move(callback)](SimpleOutcome outcome) {
            if (callback)
                callback(outcome.ok, outcome.error);
        });
}

void NetworkTaskDispatcher::sendInboxReply(const Inbox::Reply& reply, const juce::String& product,
                                           const juce::String& appVersion, const juce::String& deviceClass,
                                           const juce::StringArray& pendingMigrationIds,
                                           std::function<void(Inbox::ReplyResult)> callback)
{
    Inbox::ReplyResult signedOut;
    signedOut.error = "Authentication required.";

    CloudCall::start<Inbox::ReplyResult>(
        *this, std::move(signedOut),
        [json = replyBody(reply, product, appVersion, deviceClass, pendingMigrationIds)](NetworkTaskDispatcher& d,
                                                                                         const juce::String& token) {
            Inbox::ReplyResult result;
            juce::String body, error;
            int status = 0;
            if (!d.performPost("api/v1/inbox/reply", token, json, body, status, error, inboxTimeoutMs))
            {
                result.error = detailFrom(body, error);
                // Marks a reply refused for coming too often, so the caller can treat it
                // differently from other errors.
                result.rateLimited = status == 429;
                return result;
            }

            // Set before the answer is parsed: the POST has already succeeded, so an unreadable
            // answer only leaves contactId empty. Reporting it as a failure could make the user
            // send the same reply twice.
            result.ok = true;
            const auto answer = BoundedParse::parseJson(body);
            if (answer.isObject())
                result.contactId = CloudCall::member(answer, "contact_id").toString();
            return result;
        },
        [callback = std::move(callback)](Inbox::ReplyResult result) {
            if (callback)
                callback(std::move(result));
        });
}
