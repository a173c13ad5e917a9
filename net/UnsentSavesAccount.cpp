// Whose a kept save is: the account the service names for a token, the entry's own claim, the very
// token it was made with, or the service's list of the account's tests.

#include "net/UnsentSavesParts.h"

#include "common/BoundedParse.h"
#include "net/NetworkTaskDispatcher.h"

namespace UnsentSaves::Parts
{
namespace
{
// The tests the service lists for the token's account, each with the step its record holds (-1
// where it names none); none when it gave no list.
std::optional<std::map<int, int>> testsListedFor(const juce::String& token, int timeoutMs)
{
    WebRequest::Request request;
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + "api/v1/hearing-test/test/";
    request.headers = WebRequest::jsonBearerHeaders(token);
    request.timeoutMs = timeoutMs;
    request.redirectsAllowed = maxRedirects;
    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    if (!answer.connected || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    const auto list = BoundedParse::parseJson(answer.body);
    if (!list.isArray())
        return std::nullopt;
    std::map<int, int> tests;
    for (const auto& test : *list.getArray())
        if (test.getDynamicObject() != nullptr && test.hasProperty("id"))
            tests[static_cast<int>(test["id"])] =
                test.hasProperty("current_step") ? static_cast<int>(test["current_step"]) : -1;
    return tests;
}

// Whether the ids the service gave say that the save is another account's.
bool idsDiffer(const Stored& stored, const AccountIdentity::Identity& account)
{
    return stored.proven && stored.account.id.isNotEmpty() && account.id.isNotEmpty()
           && stored.account.id != account.id;
}
} // namespace

bool sameAccount(const Stored& a, const Stored& b)
{
    if (a.proven && b.proven && a.account.id.isNotEmpty() && b.account.id.isNotEmpty())
        return a.account.id == b.account.id;
    return a.account.email.isNotEmpty() && a.account.email.equalsIgnoreCase(b.account.email);
}

bool belongs(const Stored& stored, const AccountIdentity::Identity& account)
{
    if (stored.proven)
        return AccountIdentity::sameAccount(stored.account, account);
    // Only the address the session file named: the service's own address for the token must be it.
    return stored.account.email.isNotEmpty() && stored.account.email.equalsIgnoreCase(account.email);
}

Belonging::Belonging(juce::String tokenIn, AccountIdentity::Identity identityIn, int timeoutMsIn)
    : token(std::move(tokenIn)), identity(std::move(identityIn)), timeoutMs(timeoutMsIn)
{
}

std::optional<bool> Belonging::decide(const Stored& stored)
{
    if (belongs(stored, identity))
        return true;
    if (stored.tokenDigest.isNotEmpty() && stored.tokenDigest == digestOf(token))
        return true;
    const int testId = testIdOf(stored.save.key);
    if (testId == 0 || idsDiffer(stored, identity))
        return false;
    if (!list().has_value())
        return std::nullopt;
    return list()->count(testId) > 0;
}

std::optional<int> Belonging::listedStepOf(int testId)
{
    if (!list().has_value())
        return std::nullopt;
    const auto found = list()->find(testId);
    if (found == list()->end() || found->second < 0)
        return std::nullopt;
    return found->second;
}

const std::optional<std::map<int, int>>& Belonging::list()
{
    if (!asked)
    {
        asked = true;
        listed = testsListedFor(token, timeoutMs);
    }
    return listed;
}

void rebindLocked(const juce::String& name, const AccountIdentity::Identity& account)
{
    Stored now;
    if (readLocked(name, now))
    {
        now.account = account;
        now.proven = true;
        writeLocked(name, now);
    }
}

void bindToAccountOf(const juce::String& name, const juce::String& token, int timeoutMs)
{
    const auto proven = AccountIdentity::prove(token, juce::jmin(proofTimeoutMs, timeoutMs));
    if (proven.proof != AccountIdentity::Proof::proven)
        return;
    const std::lock_guard<std::mutex> guard(folderLock());
    Stored now;
    if (readLocked(name, now) && !now.proven)
    {
        now.account = proven.identity;
        now.proven = true;
        writeLocked(name, now);
    }
}
} // namespace UnsentSaves::Parts

namespace UnsentSaves
{
bool belongsTo(const Entry& entry, const AccountIdentity::Identity& account)
{
    Parts::Stored stored;
    stored.account = entry.account;
    stored.proven = entry.proven;
    return Parts::belongs(stored, account);
}
} // namespace UnsentSaves
