#pragma once
// The process-wide access token (gToken) that web-service requests send after
// "Authorization: Bearer ". Empty when nobody is signed in. It is replaced and read as a whole:
// a reader on another thread sees either the old or the new token, never a mixture, and every
// read is a copy. The token is a secret: nothing here writes it to a file or a log.

#include <juce_core/juce_core.h>

class TempSession
{
public:
    TempSession() = delete;

    /** Replaces the held token by a copy of token. */
    static void setToken(const juce::String& token);

    /** A copy of the held token (empty when signed out). */
    static juce::String getToken();
};
