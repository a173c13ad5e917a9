/*
 * Ties a bearer token to the account it belongs to by reading the service's profile answer, and
 * keeps the latest findings in a short list shared by all threads. note and prove both write to
 * the list through remember; prove looks there first through noted and sends a request only when
 * the token is not in it. The list's lock is held just for the list work, so a slow request in
 * prove holds up no other caller.
 */
#include "net/AccountIdentity.h"

#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"
#include "net/AuthTaskDispatcher.h"
#include "net/WebRequest.h"

#include <deque>
#include <mutex>
#include <utility>

namespace AccountIdentity
{
namespace
{
constexpr size_t tokensNoted = 8;

struct Notes
{
    std::mutex lock;
    std::deque<std::pair<juce::String, Identity>> byToken; // oldest first
};

Notes& notes()
{
    // Never destroyed: a sending thread may still ask while the process ends.
    static auto* instance = new Notes();
    return *instance;
}

// Tries the keys in the order given and takes the first that holds a number or a non-blank string,
// so {"id": "", "user_id": 42} gives "42". Booleans, objects and null are passed over.
juce::String firstText(const juce::var& object, std::initializer_list<const char*> keys)
{
    for (const auto* key : keys)
        if (object.hasProperty(key))
        {
            const auto& value = object[key];
            if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
                if (auto text = value.toString().trim(); text.isNotEmpty())
                    return text;
        }
    return {};
}

void remember(const juce::String& token, const Identity& identity)
{
    auto& n = notes();
    const std::lock_guard<std::mutex> guard(n.lock);
    // An earlier entry for the same token is taken out first, so a token stands in the list once
    // and moves to its newest end; a ninth token pushes out the oldest.
    for (auto it = n.byToken.begin(); it != n.byToken.end(); ++it)
        if (it->first == token)
        {
            n.byToken.erase(it);
            break;
        }
    n.byToken.emplace_back(token, identity);
    while (n.byToken.size() > tokensNoted)
        n.byToken.pop_front();
}
}

Identity fromProfile(const juce::var& profile)
{
    Identity identity;
    if (profile.getDynamicObject() == nullptr || profile.hasProperty("detail") || profile.hasProperty("error"))
        return identity;
    identity.id = firstText(profile, {"id", "user_id"});
    identity.email = firstText(profile, {"email", "user_email", "username"});
    return identity;
}

bool sameAccount(const Identity& a, const Identity& b)
{
    // Two known ids settle it even when the e-mail addresses agree; the addresses count only when
    // a side lacks an id.
    if (a.id.isNotEmpty() && b.id.isNotEmpty())
        return a.id == b.id;
    return a.email.isNotEmpty() && b.email.isNotEmpty() && a.email.equalsIgnoreCase(b.email);
}

void note(const juce::String& token, const juce::var& profile)
{
    const auto identity = fromProfile(profile);
    if (token.isNotEmpty() && identity.isKnown())
        remember(token, identity);
}

std::optional<Identity> noted(const juce::String& token)
{
    auto& n = notes();
    const std::lock_guard<std::mutex> guard(n.lock);
    for (const auto& [held, identity] : n.byToken)
        if (held == token)
            return identity;
    return std::nullopt;
}

Proven prove(const juce::String& token, int timeoutMs)
{
    Proven proven;
    if (token.isEmpty())
    {
        proven.proof = Proof::refused;
        return proven;
    }
    if (const auto known = noted(token))
    {
        proven.proof = Proof::proven;
        proven.identity = *known;
        return proven;
    }
    auto request = AuthTaskDispatcher::accountRequest(AuthTaskDispatcher::AccountRequest::profile, token, {});
    request.timeoutMs = timeoutMs;
    // On the session's behalf: the token renewed once after a 401 is the same sign-in's, and so the
    // same account's.
    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    // proof keeps its default, unanswered, here and for other statuses outside 2xx, so a failed
    // connection is never taken for a refusal.
    if (!answer.connected)
        return proven;
    if (answer.status == 401 || answer.status == 403)
    {
        proven.proof = Proof::refused;
        return proven;
    }
    if (answer.status < 200 || answer.status > 299)
        return proven;
    const auto profile = BoundedParse::parseJson(answer.body);
    proven.identity = fromProfile(profile);
    if (proven.identity.isKnown())
    {
        proven.proof = Proof::proven;
        remember(token, proven.identity);
    }
    return proven;
}

void forget()
{
    auto& n = notes();
    const std::lock_guard<std::mutex> guard(n.lock);
    n.byToken.clear();
}
}
