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
