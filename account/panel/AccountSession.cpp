/*
 * Keeps two lists of raw pointers, the listeners to session changes and the owners that can end a
 * session; objects join in their constructor and leave in their destructor. Changes come from
 * TempSession's broadcaster, through a follower that lives while there is a listener, or from
 * tell, and both ways end in notifyAll. signOut runs the owners' functions, or ends a stored
 * session itself when there are none, and then calls tell. Nothing is locked, so callers have to
 * stay on the message thread.
 */
#include "account/panel/AccountSession.h"

#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"

#include <algorithm>
#include <vector>

namespace AccountSession
{
void notifyAll();

namespace
{
// Message thread only, like the pages themselves.
std::vector<Listener*>& listeners()
{
    static std::vector<Listener*> all;
    return all;
}

std::vector<SignOutOwner*>& owners()
{
    static std::vector<SignOutOwner*> all;
    return all;
}

// TempSession's changes reach the pages through one listener of its broadcaster, made with the
// first page.
struct SignInFollower : juce::ChangeListener
{
    SignInFollower() { TempSession::signInChanges().addChangeListener(this); }
    ~SignInFollower() override { TempSession::signInChanges().removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { notifyAll(); }
};

std::unique_ptr<SignInFollower>& follower()
{
    static std::unique_ptr<SignInFollower> instance;
    return instance;
}
} // namespace

void notifyAll()
{
    // A copy: a listener's call may make or delete pages.
    const auto now = listeners();
    // A pointer in the copy may dangle by its turn, so it is looked up in the live list before it
    // is used. If listener A's call deletes B, B is skipped; one added meanwhile first hears the
    // next change.
    for (auto* listener : now)
        if (std::find(listeners().begin(), listeners().end(), listener) != listeners().end() && listener->onChange)
            listener->onChange();
}

Shown current()
{
    Shown shown;
    const bool tokenHeld = TempSession::getToken().isNotEmpty() || TempSession::holdsOfflineToken();
    // A sign-in set aside while its renewal waits (the service not reached, the keyring locked)
    // is still the listener's: cannot reach is not signed out.
    shown.signedIn = (tokenHeld && AppState::getInstance().isLoggedIn()) || TempSession::signInSetAside();
    // Leaving here keeps a name still in the session file from showing while signed out.
    if (!shown.signedIn)
        return shown;
    const auto file = SessionFile::read();
    shown.name = file["userFullName"].toString();
    shown.email = file["userEmailAddress"].toString();
    return shown;
}

void signOut()
{
    // Copied and checked again as in notifyAll, since ending one session may destroy other owners.
    const auto ending = owners();
    if (!ending.empty())
    {
        for (auto* owner : ending)
            if (std::find(owners().begin(), owners().end(), owner) != owners().end() && owner->endSession)
                owner->endSession();
    }
    else
    {
        LoginUtilities stored;
        const bool fileRead = stored.loadStoredTokens();
        // One trace of a session is enough, so a half-left one, such as a set flag without a
        // token, still goes through the sign-out.
        const bool held = fileRead || stored.token.get().isNotEmpty() || stored.refreshToken.get().isNotEmpty()
                          || TempSession::getToken().isNotEmpty() || TempSession::holdsOfflineToken()
                          || AppState::getInstance().isLoggedIn();
        if (held)
        {
            // The stored sync choice is put into this fresh object before signOut, so that the
            // sign-out does not work with the object's default.
            const auto file = SessionFile::read();
            if (auto* object = file.getDynamicObject(); object != nullptr && object->hasProperty("cloudSyncMode"))
                stored.cloudSyncMode = static_cast<bool>(object->getProperty("cloudSyncMode"));
            stored.signOut();
        }
    }
    tell();
}

void tell()
{
    // Asking without creating keeps a call during shutdown from making a new message manager.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync([] { notifyAll(); });
}

Listener::Listener(std::function<void()> change) : onChange(std::move(change))
{
    if (follower() == nullptr)
        follower() = std::make_unique<SignInFollower>();
    listeners().push_back(this);
}

Listener::~Listener()
{
    auto& all = listeners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The last listener takes the follower with it, so it leaves the broadcaster now and not when
    // statics are destroyed.
    if (all.empty())
        follower().reset();
}

SignOutOwner::SignOutOwner(std::function<void()> end) : endSession(std::move(end))
{
    owners().push_back(this);
}

SignOutOwner::~SignOutOwner()
{
    auto& all = owners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
} // namespace AccountSession
