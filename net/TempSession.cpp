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
    return gToken().get();
}
