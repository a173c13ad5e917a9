#include "common/UuidUtils.h"

#include <array>
#include <cstdio>
#include <mutex>

juce::String UuidUtils::generateUuidV4()
{
    // The shared generator has no lock of its own; two threads drawing at once could read the
    // same seed and make the same UUID. Callers run on the message thread and on network jobs.
    static std::mutex drawLock;

    std::array<unsigned int, 16> b{};
    {
        const std::lock_guard<std::mutex> lock(drawLock);
        auto& random = juce::Random::getSystemRandom();
        for (auto& byte : b)
            byte = (unsigned int) random.nextInt(256);
    }

    b[6] = (b[6] & 0x0Fu) | 0x40u;
    b[8] = (b[8] & 0x3Fu) | 0x80u;

    char text[40] = {};
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return juce::String(text).toLowerCase();
}

bool UuidUtils::isValidUuid(const juce::String& text)
{
    if (text.length() != 36)
        return false;

    for (int i = 0; i < 36; ++i)
    {
        const auto c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23)
        {
            if (c != '-')
                return false;
        }
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
        {
            return false;
        }
    }
    return true;
}
