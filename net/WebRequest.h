#pragma once
// One blocking HTTP exchange with the web service: the routine under the HTTP verbs of
// NetworkTaskDispatcher and under the account calls of AuthTaskDispatcher. The caller chooses the
// method, the absolute address, the header block (each line ending in CR LF), the body, the
// connection time-out and how many redirects may be followed; the routine opens the stream, reads
// the whole answer and follows redirects itself, so that credentials can be held back:
//  - once a redirect leaves the first origin (scheme, host and port), the header lines that
//    carry credentials ("Authorization" and "Cookie") are no longer sent, also if a later
//    redirect comes back;
//  - a redirect to a plain-http address of a host that is not a loopback host is not followed
//    (the redirect answer itself is returned);
//  - only http and https addresses are opened.
// Every redirect is followed with the same method, header block and body; callers allow redirects
// only for GET. Nothing is logged.

#include <juce_core/juce_core.h>

#include <optional>

namespace WebRequest
{
    struct Request
    {
        juce::String method = "GET";
        juce::String address;              // absolute http(s) address, with any query
        juce::String headers;              // the header block
        std::optional<juce::String> body;  // sent as the request body when present
        int timeoutMs = 15000;             // connection time-out
        int redirectsAllowed = 0;
    };

    struct Response
    {
        /** False when no usable answer arrived: no connection, a time-out, an address that is not
            http(s), or an answer cut off part-way. status and body are then 0 and empty. */
        bool connected = false;
        int status = 0;
        juce::String body;
        /** The final answer's headers. JUCE joins repeated header lines with "," into one value. */
        juce::StringPairArray headers;
    };

    Response send(const Request& request);

    /** The text without control characters, so that a value put into a header line (a token)
        can neither break that line nor add one. No real token holds any. */
    juce::String headerSafe(const juce::String& value);

    /** The host of an http(s) address, lower-case, without port or user information ("[::1]"
        keeps its brackets); empty when the text has no "://". */
    juce::String hostOf(const juce::String& address);

    /** The cookies of a Set-Cookie value in which JUCE has joined several header lines with ",":
        split at every comma that starts a new "name=" (the commas inside an Expires date do not),
        each cookie trimmed. */
    juce::StringArray splitJoinedSetCookie(const juce::String& joined);
}
