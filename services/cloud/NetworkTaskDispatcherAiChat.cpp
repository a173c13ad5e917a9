// The AI chat calls: a help answer to a question about the program, the routing of a request to
// an adjustment, a help answer or a tutorial, and the report of an AI answer the listener
// flagged. Each is one JSON POST; they raise no network events of their own.

#include "services/cloud/AiAnswers.h"
#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"

namespace
{
using CloudCall::member;

constexpr int helpTimeoutMs = 120000;
constexpr int routeTimeoutMs = 20000;
constexpr int reportTimeoutMs = 30000;

using AiAnswers::textOf;

juce::String toJson(juce::DynamicObject* object)
{
    return juce::JSON::toString(juce::var(object), true);
}
}

void NetworkTaskDispatcher::aiHelpChat(const juce::String& query, const juce::String& product,
                                       const juce::String& modelCode,
                                       std::function<void(const AIChatResponse&)> callback)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("query", query);
    if (product.isNotEmpty())
        object->setProperty("product", product);
    if (modelCode.isNotEmpty())
        object->setProperty("model_code", modelCode);

    AIChatResponse signedOut;
    signedOut.error = "Not logged in";

    CloudCall::start<AIChatResponse>(
        *this, signedOut,
        [body = toJson(object)](NetworkTaskDispatcher& d, const juce::String& token) {
            AIChatResponse result;
            juce::String answer, error;
            int status = 0;
            if (!d.performPost("api/v1/ai/chat/help/", token, body, answer, status, error, helpTimeoutMs))
            {
                result.error = AiAnswers::refusalOrFailureText(status, answer, error);
                return result;
            }

            const auto parsed = BoundedParse::parseJson(answer);
            result.response = textOf(parsed, "response");
            result.safety_blocked = static_cast<bool>(member(parsed, "safety_blocked", false));
            result.generation_id = textOf(parsed, "generation_id");
            result.success = result.response.isNotEmpty();
            if (!result.success)
                result.error = "Empty or invalid response from AI help service";
            return result;
        },
        [callback](AIChatResponse result) {
            if (callback)
                callback(result);
        });
}

void NetworkTaskDispatcher::aiRouteIntent(const juce::String& query, bool hasAdjustedThisSession,
                                          std::function<void(const AIRouteResult&)> callback)
{
    auto* context = new juce::DynamicObject();
    context->setProperty("has_adjusted_this_session", hasAdjustedThisSession);
    context->setProperty("platform", "desktop");
    auto* object = new juce::DynamicObject();
    object->setProperty("query", query);
    object->setProperty("context", juce::var(context));

    AIRouteResult signedOut;
    signedOut.error = "Not logged in";

    CloudCall::start<AIRouteResult>(
        *this, signedOut,
        [body = toJson(object)](NetworkTaskDispatcher& d, const juce::String& token) {
            AIRouteResult result;
            juce::String answer, error;
            int status = 0;
            if (!d.performPost("api/v1/ai/chat/route/", token, body, answer, status, error, routeTimeoutMs))
            {
                result.error = AiAnswers::failureText(error, status);
                return result;
            }

            const auto parsed = BoundedParse::parseJson(answer);
            result.intent = textOf(parsed, "intent");
            result.scope = textOf(parsed, "scope");
            result.prompt_version = textOf(parsed, "prompt_version");
            result.feedback = textOf(parsed, "feedback");
            result.dual_pass = static_cast<bool>(member(parsed, "dual_pass", false));
            result.confidence = static_cast<float>(static_cast<double>(member(parsed, "confidence", 0.0)));
            result.source = textOf(parsed, "source");
            result.reason = textOf(parsed, "reason");
            result.success = result.intent == "adjust" || result.intent == "help" || result.intent == "tutorial";
            if (!result.success)
                result.error = "Empty or invalid response from AI route service";
            return result;
        },
        [callback](AIRouteResult result) {
            if (callback)
                callback(result);
        });
}

void NetworkTaskDispatcher::reportAIIssue(const juce::String& generationId, const juce::String& reason,
                                          const juce::String& detail, std::function<void(bool)> callback)
{
    if (generationId.isEmpty())
    {
        if (callback)
            CloudCall::post([callback](bool ok) { callback(ok); }, false);
        return;
    }

    auto* object = new juce::DynamicObject();
    object->setProperty("generation_id", generationId);
    object->setProperty("reason", reason);
    if (detail.isNotEmpty())
        object->setProperty("detail", detail);

    CloudCall::start<bool>(
        *this, false,
        [body = toJson(object)](NetworkTaskDispatcher& d, const juce::String& token) {
            juce::String answer, error;
            int status = 0;
            return d.performPost("api/v1/ai/chat/report/", token, body, answer, status, error, reportTimeoutMs);
        },
        [callback](bool ok) {
            if (callback)
                callback(ok);
        });
}
