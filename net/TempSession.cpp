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
}

void TempSession::setToken(const juce::String& token)
{
    const auto previous = gToken().get();
    gToken().set(token);
    const auto ofAnAccount = [](const juce::String& t) { return t.isNotEmpty() && !isOfflineToken(t); };
    if (ofAnAccount(previous) != ofAnAccount(token))
        signInChanges().sendChangeMessage();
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
