#include "net/TempSession.h"

#include <mutex>

namespace
{
// gToken lives behind its own lock so that a copy is never taken half-way through a swap.
struct TokenHolder
{
    std::mutex lock;
    juce::String gToken;
};

TokenHolder& holder()
{
    static TokenHolder instance;
    return instance;
}
}

void TempSession::setToken(const juce::String& token)
{
    // The new text is built before the lock is taken, and the old one released after it.
    juce::String replacement(token);
    auto& h = holder();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        h.gToken.swapWith(replacement);
    }
}

juce::String TempSession::getToken()
{
    auto& h = holder();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.gToken;
}
