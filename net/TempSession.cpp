#include "net/TempSession.h"

#include "net/AtomicText.h"
#include "net/UnsentSaves.h"

namespace
{
AtomicText& gToken()
{
    static AtomicText instance;
    return instance;
}

// Each change is its own posted call: a broadcaster's pending flag would stay set for good once a
// message loop ended with its message unsent, and every later change would go untold.
void tellSignInChange()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync([] { TempSession::signInChanges().sendSynchronousChangeMessage(); });
}
}

void TempSession::setToken(const juce::String& token)
{
    const auto previous = gToken().get();
    gToken().set(token);
    const auto ofAnAccount = [](const juce::String& t) { return t.isNotEmpty() && !isOfflineToken(t); };
    if (ofAnAccount(previous) != ofAnAccount(token))
        tellSignInChange();
    // A session that gets a token (the start that restores it, a sign-in, a renewal) sends what
    // an earlier run of the program had kept unsent.
    if (token.isNotEmpty() && !isOfflineToken(token) && token != previous)
        UnsentSaves::sendKeptSoon();
}

juce::String TempSession::getToken()
{
    auto token = gToken().get();
    return isOfflineToken(token) ? juce::String() : token;
}

bool TempSession::holdsOfflineToken()
{
    return isOfflineToken(gToken().get());
}

bool TempSession::isOfflineToken(const juce::String& token)
{
    return token.startsWith("offline-");
}

juce::ChangeBroadcaster& TempSession::signInChanges()
{
    // Made once and kept to the end of the process: a token may change while the program ends.
    static auto* changes = new juce::ChangeBroadcaster();
    return *changes;
}
