// The AI tutorial calls: the account's stored tutorials are listed, fetched with their scripts and
// deleted, and new ones are written by the service from a question and a manifest of the
// user-interface targets a script may drive. They raise no network events of their own.

#include "services/cloud/AiAnswers.h"
#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"

namespace
{
using CloudCall::member;

constexpr int readTimeoutMs = 15000;
constexpr int deleteTimeoutMs = 30000;
// Eight times the read timeout, because the service writes the whole script while this request
// waits.
constexpr int generateTimeoutMs = 120000;

// Ends in a slash because ids and the list's query are appended to it directly.
const juce::String tutorialsPath("api/v1/ai/tutorials/");

using AiAnswers::textOf;

// Ids come from the service's answers: each goes into the path as one escaped segment, and one
// that could not be a segment ("", "." or "..") is not sent at all.
bool isUsableId(const juce::String& id)
{
    // Escaping leaves dots alone, so ".." would give "api/v1/ai/tutorials/../" and lead out of the
    // tutorials; an empty id would give a double slash.
    return id.isNotEmpty() && id != "." && id != "..";
}

juce::String tutorialPath(const juce::String& id, const juce::String& rest = {})
{
    // An id "a/b" with rest "delete/" becomes "api/v1/ai/tutorials/a%2Fb/delete/": the slash
    // inside the id cannot add a segment.
    return tutorialsPath + juce::URL::addEscapeChars(id, true) + "/" + rest;
}

// The fields that every tutorial record reads alike.
template <typename Record>
void readSharedFields(const juce::var& item, Record& record)
{
    // Fills TutorialInfo, TutorialDetail and TutorialGenerateResult, so a field added here must
    // exist in all three.
    record.id = textOf(item, "id");
    record.script_id = textOf(item, "script_id");
    record.title = textOf(item, "title");
    record.description = textOf(item, "description");
    record.app_version = textOf(item, "app_version");
    record.tutorial_profile = textOf(item, "tutorial_profile");
}

TutorialInfo infoFrom(const juce::var& item)
{
    TutorialInfo info;
    readSharedFields(item, info);
    info.step_count = static_cast<int>(member(item, "step_count", 0));
    info.created_at = textOf(item, "created_at");
    return info;
}

// The default value is the failure: it serves when there is no token and when the GET fails. The
// flag lets a caller tell an account without tutorials from a list that could not be fetched.
struct ListOutcome
{
    bool ok = false;
    juce::Array<TutorialInfo> tutorials;
};

// As with the list, the default value is the failure. On a false ok the detail may still be partly
// filled, so ok has to be looked at first.
struct DetailOutcome
{
    bool ok = false;
    TutorialDetail detail;
};
}

void NetworkTaskDispatcher::listTutorials(const juce::String& tutorialProfile,
                                          std::function<void(bool, juce::Array<TutorialInfo>)> callback)
{
    auto path = tutorialsPath;
    // Escaped as a parameter, so an "&" or a space in the profile cannot start another one. An
    // empty profile asks for the list without a filter.
    if (tutorialProfile.isNotEmpty())
        path << "?tutorial_profile=" << juce::URL::addEscapeChars(tutorialProfile, true);

    CloudCall::start<ListOutcome>(
        *this, ListOutcome{},
        [path](NetworkTaskDispatcher& d, const juce::String& token) {
            ListOutcome outcome;
            juce::String answer, error;
            int status = 0;
            if (!d.performGet(path, token, answer, status, error, readTimeoutMs))
                return outcome;

            // Set before the body is looked at: an answer without a "tutorials" array still counts
            // as fetched and gives an empty list.
            outcome.ok = true;
            // Held by value while it is walked: the array lives as long as this copy.
            const auto list = member(BoundedParse::parseJson(answer), "tutorials");
            if (const auto* items = list.getArray())
                for (const auto& item : *items)
                    outcome.tutorials.add(infoFrom(item));
            return outcome;
        },
        [callback](ListOutcome outcome) {
            if (callback)
                callback(outcome.ok, std::move(outcome.tutorials));
        });
}

void NetworkTaskDispatcher::getTutorial(const juce::String& tutorialId,
                                        std::function<void(bool, const TutorialDetail&)> callback)
{
    // Shared by the refused id and the finished request, so both report in the same way.
    const auto deliver = [callback](DetailOutcome outcome) {
        if (callback)
            callback(outcome.ok, outcome.detail);
    };
    if (!isUsableId(tutorialId))
    {
        // No request is made for such an id; the caller still gets its callback, with false and an
        // empty detail.
        CloudCall::post(deliver, DetailOutcome{});
        return;
    }

    CloudCall::start<DetailOutcome>(
        *this, DetailOutcome{},
        [path = tutorialPath(tutorialId)](NetworkTaskDispatcher& d, const juce::String& token) {
            DetailOutcome outcome;
            juce::String answer, error;
            int status = 0;
            if (!d.performGet(path, token, answer, status, error, readTimeoutMs))
                return outcome;

            const auto parsed = BoundedParse::parseJson(answer);
            // A reference into outcome, so what is read below lands in the value that is returned.
            auto& detail = outcome.detail;
            readSharedFields(parsed, detail);
            detail.api_version = textOf(parsed, "api_version");
            detail.step_count = static_cast<int>(member(parsed, "step_count", 0));
            detail.script_data = member(parsed, "script_data");
            detail.created_at = textOf(parsed, "created_at");
            // Stricter than the list: a record without an id is a failure, even though the request
            // itself went through.
            outcome.ok = detail.id.isNotEmpty();
            return outcome;
        },
        deliver);
}

void NetworkTaskDispatcher::deleteTutorial(const juce::String& tutorialId, std::function<void(bool)> callback)
{
    const auto deliver = [callback](bool ok) {
        if (callback)
            callback(ok);
    };
    if (!isUsableId(tutorialId))
    {
        CloudCall::post(deliver, false);
        return;
    }

    // The false here is the answer for a missing token, so a caller cannot tell being signed out
    // from a failed delete.
    CloudCall::start<bool>(
        *this, false,
        [path = tutorialPath(tutorialId, "delete/")](NetworkTaskDispatcher& d, const juce::String& token) {
            juce::String answer, error;
            int status = 0;
            // The result of the POST alone decides; the answer's body is not read.
            return d.performPost(path, token, "{}", answer, status, error, deleteTimeoutMs);
        },
        deliver);
}

void NetworkTaskDispatcher::generateTutorial(const juce::String& question, const juce::String& appVersion,
                                             const juce::var& manifest, const juce::String& tutorialProfile,
                                             const juce::String& editorMode, const juce::String& modelCode,
                                             std::function<void(const TutorialGenerateResult&)> callback)
{
    // A new object with the manifest's top-level properties, so that it is sent nested.
    auto* manifestObject = new juce::DynamicObject();
    // A manifest that is not an object, such as a text or an array, is sent as an empty object.
    // Only the top level is copied: nested objects are still shared with the caller, so they must
    // not be changed here.
    if (auto* given = manifest.getDynamicObject())
        for (const auto& property : given->getProperties())
            manifestObject->setProperty(property.name, property.value);

    // Owned by nobody until the var in the capture below wraps it; freeing that var also frees the
    // manifest object, which the "manifest" property holds.
    auto* object = new juce::DynamicObject();
    object->setProperty("question", question);
    object->setProperty("app_version", appVersion);
    if (tutorialProfile.isNotEmpty())
        object->setProperty("tutorial_profile", tutorialProfile);
    if (editorMode.isNotEmpty())
        object->setProperty("editor_mode", editorMode); // not a parameter: the request's key for the view
    object->setProperty("manifest", juce::var(manifestObject));
    if (modelCode.isNotEmpty())
        object->setProperty("model_code", modelCode);

    TutorialGenerateResult signedOut;
    signedOut.error = "Not logged in";

    // The body becomes one line of text before the work is handed over, so later changes to the
    // caller's manifest do not reach the request.
    CloudCall::start<TutorialGenerateResult>(
        *this, signedOut,
        [body = juce::JSON::toString(juce::var(object), true)](NetworkTaskDispatcher& d, const juce::String& token) {
            TutorialGenerateResult result;
            juce::String answer, error;
            int status = 0;
            if (!d.performPost("api/v1/ai/tutorials/generate/", token, body, answer, status, error, generateTimeoutMs))
            {
                // Status 409 gets a text that tells the user what to do; other failures take
                // theirs from the status, the answer and the error.
                result.error = status == 409
                                   ? juce::String("Tutorial limit reached. Delete existing tutorials to make room.")
                                   : AiAnswers::refusalOrFailureText(status, answer, error);
                return result;
            }

            const auto parsed = BoundedParse::parseJson(answer);
            result.response = textOf(parsed, "response");
            result.safety_blocked = static_cast<bool>(member(parsed, "safety_blocked", false));
            result.generation_id = textOf(parsed, "generation_id");
            readSharedFields(parsed, result);
            result.script_data = member(parsed, "script_data");

            // An array passes JUCE's object test; a script must be a real object.
            result.success = result.id.isNotEmpty() && result.script_data.getDynamicObject() != nullptr;
            // A blocked question is explained in the service's own words. If it sent none, the
            // general text below is used. A blocked flag beside a usable id and script does not
            // undo the success.
            if (!result.success && result.safety_blocked && result.response.isNotEmpty())
                result.error = result.response;
            // Ensures that no failed result reaches the callback without an error text.
            if (!result.success && result.error.isEmpty())
                result.error = "Empty or invalid response from tutorial generation service";
            return result;
        },
        [callback](TutorialGenerateResult result) {
            if (callback)
                callback(result);
        });
}
