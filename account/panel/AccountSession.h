#pragma once
// The signed-in session as every account page shows it, and the one sign-out of the program.
//
// Every account page (AccountPanelComponent, wherever it is shown: the landing page, the account
// sheets of the wide and the narrow layout, the simple view's drawer, the plug-in's editor) ends
// the session through signOut when its LOGOUT is pressed, and follows the session through
// changes: a sign-in, a sign-out, an expiry, a refused token and a renewal all reach every page
// that exists. Message thread only.

#include <juce_events/juce_events.h>

#include <functional>

namespace AccountSession
{
/** What an account page shows. */
struct Shown
{
    bool signedIn = false; // an account's token (or an anonymous start's) is held and the flag is set
    juce::String name;     // as the session file holds them
    juce::String email;
};

/** The session now: signed in while TempSession holds a token (an account's or an anonymous
    start's placeholder) and the signed-in flag of AppState is set, or while the sign-in is set
    aside for its renewal (TempSession::signInSetAside); the account's name and address as the
    session file holds them, empty while signed out. */
Shown current();

/** Ends the session everywhere, as the landing page's sign-out does: each landing page's own
    session (tokens, the keychain's items, the session file that then keeps only the sync-mode
    choice, the signed-in flag), and with no landing page a session read from the stored files
    the same way; nothing is written when nothing is held. Every page is told. */
void signOut();

/** Tells every listener that the session changed where TempSession does not see it (the
    account's name or address arrived). Posted: listeners hear it after this call. */
void tell();

/** A listener of the session's changes, called on the message thread after each sign-in,
    sign-out, expiry, refusal, renewal and tell(). Added at construction, removed at destruction. */
class Listener
{
public:
    explicit Listener(std::function<void()> onChange);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    friend void notifyAll();
    std::function<void()> onChange;
};

/** While it exists, its function is the sign-out of one landing page's own session, which
    signOut runs (each landing page registers one). */
class SignOutOwner
{
public:
    explicit SignOutOwner(std::function<void()> endSession);
    ~SignOutOwner();
    SignOutOwner(const SignOutOwner&) = delete;
    SignOutOwner& operator=(const SignOutOwner&) = delete;

private:
    friend void signOut();
    std::function<void()> endSession;
};
} // namespace AccountSession
