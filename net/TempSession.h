#pragma once
// The process-wide access token (gToken) that web-service requests send after
// "Authorization: Bearer ". Empty when nobody is signed in. It is replaced and read as a whole:
// a reader on another thread sees either the old or the new token, never a mixture, and every
// read is a copy. The token is a secret: nothing here writes it to a file or a log.
//
// An anonymous (offline) session holds a locally made placeholder ("offline-" followed by 32
// hexadecimal digits) that no account service has issued. It is held like any token but never
// handed out for a request: getToken answers empty for it, so calls that need an account take
// their signed-out path and no bearer header carries it.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

class TempSession
{
public:
    TempSession() = delete;

    /** Replaces the held token by a copy of token. A new token of an account (not a placeholder)
        starts sending the saves an earlier run kept unsent (UnsentSaves::sendKeptSoon). A token
        that the sign-in now held has not held before begins a new sign-in (signIn), and so does
        an empty one: a sign-out, another account, an anonymous start. */
    static void setToken(const juce::String& token);

    /** The sign-in's token renewed: token is held in place of the old one (or of one set aside)
        and belongs to the same sign-in, as the tokens it held before still do. */
    static void renewToken(const juce::String& token);

    /** The sign-in's token set aside while it is renewed: nothing is sent with it (getToken is
        empty, a sign-out to the listeners), but the sign-in stays, and renewToken brings it back. */
    static void setAside();

    /** The sign-in of token set aside while it is renewed, as setAside does; a start's sign-in whose
        stored token has expired, held by nobody yet, begins so (a new sign-in when token is none of
        the one held), and the sign-in's listeners are told, so that views showing no sign-in ask
        again. Nothing is done while another token is held. */
    static void holdAside(const juce::String& token);

    /** Whether the sign-in now held is set aside (setAside) and not renewed yet: nothing is sent,
        but the account is still the listener's. */
    static bool signInSetAside();

    /** The sign-in now held ends for good (the listener signed out, here or in another instance
        sharing the home): nothing is held, and none of its tokens is sent again
        (ofAnEndedSignIn). */
    static void endSignIn();

    /** The number of the sign-in now held; every new sign-in (setToken) gets the next one. */
    static juce::uint64 signIn();

    /** signIn() when token is one the sign-in now held has held (its first token or a renewal of
        it, set aside or not), else 0: a token of an earlier sign-in, of another account, or none. */
    static juce::uint64 signInOf(const juce::String& token);

    /** Whether token was held by a sign-in that endSignIn ended: nothing is to be sent with it. */
    static bool ofAnEndedSignIn(const juce::String& token);

    /** A copy of the held token for web requests: empty when signed out or when the held token is
        an offline placeholder. */
    static juce::String getToken();

    /** Whether an offline placeholder is held (an anonymous session). */
    static bool holdsOfflineToken();

    /** Whether token is an offline placeholder, which is never sent to the service. */
    static bool isOfflineToken(const juce::String& token);

    /** Tells its listeners, on the message thread, after getToken went from empty to an account's
        token or back (a sign-in, a sign-out, an expiry); a renewal of the session is no change.
        Listeners are added and removed on the message thread. */
    static juce::ChangeBroadcaster& signInChanges();
};
