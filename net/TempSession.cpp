#include "net/TempSession.h"

#include "net/AtomicText.h"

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
    gToken().set(token);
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
