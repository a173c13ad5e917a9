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
        starts sending the saves an earlier run kept unsent (UnsentSaves::sendKeptSoon). */
    static void setToken(const juce::String& token);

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
