#pragma once
// Whose a token is, as the web service says it: the account's identity in the answer to the
// profile request ("api/v1/profile/") made with that very token, never a file that a sign-in may
// not have rewritten yet. Every profile answer of the program (AuthTaskDispatcher's profile calls)
// is noted here for the token it was asked with, in memory only, and prove asks the service when
// none was noted. Any thread.

#include <juce_core/juce_core.h>

#include <optional>

namespace AccountIdentity
{
/** An account as the service names it: its id where the profile gives one ("id", "user_id"), and
        its e-mail address ("email", "user_email", "username"). */
struct Identity
{
    juce::String id;
    juce::String email;

    bool isKnown() const { return id.isNotEmpty() || email.isNotEmpty(); }
};

/** The identity in a profile answer; unknown when it is no JSON object or names neither. */
Identity fromProfile(const juce::var& profile);

/** Whether two identities are one account: by their ids when both have one, else by their e-mail
        addresses (ignoring case) when both have one; never when either is unknown. */
bool sameAccount(const Identity& a, const Identity& b);

/** Notes the identity of a profile answer given for the token (nothing for an empty token or an
        unknown identity). Each noted identity is kept for the rest of the process; the oldest go
        once more than a few tokens are noted. */
void note(const juce::String& token, const juce::var& profile);

/** The identity noted for the token, when one was. */
std::optional<Identity> noted(const juce::String& token);

enum class Proof
{
    proven,    // the service named the token's account
    refused,   // the service refused the token (401, 403): it is nobody's any more
    unanswered // no answer, or one that named no account: nothing is known yet
};

struct Proven
{
    Proof proof = Proof::unanswered;
    Identity identity;
};

/** The token's identity: the one noted, else asked of the service with a profile request made on
        this thread (timeoutMs), whose answer is noted. Blocking; never on the message thread. */
Proven prove(const juce::String& token, int timeoutMs);

/** Forgets every noted identity (tests). */
void forget();
}
