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

#include <functional>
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

    /** The final answer of an exchange whose body is handed on piece by piece instead of kept. */
    struct StreamedResponse
    {
        /** False when no answer arrived (as Response::connected); everything else is then empty. */
        bool connected = false;
        int status = 0;
        juce::StringPairArray headers;
        /** The length the answer announced, or -1. */
        juce::int64 totalLength = -1;
        juce::int64 bytesRead = 0;
        /** True when the body was read to its end: no error, every piece taken by the body
            handler, and as many bytes as announced (when a length was announced). */
        bool complete = false;
    };

    /** Called once with the final answer's status, headers and announced length, before any of
        its body is read; false leaves the body unread. */
    using HeadHandler = std::function<bool(const StreamedResponse& head)>;
    /** Called with each piece of the body in order; false stops the reading. */
    using BodyHandler = std::function<bool(const char* data, size_t size)>;

    /** send() for large answers: the same request rules and redirects, but the final answer's
        body goes to onBody in pieces of at most chunkSize bytes and is never held whole. */
    StreamedResponse sendStreamed(const Request& request, const HeadHandler& onHead, const BodyHandler& onBody,
                                  int chunkSize = 65536);

    /** The text without control characters, so that a value put into a header line (a token)
        can neither break that line nor add one. No real token holds any. */
    juce::String headerSafe(const juce::String& value);

    /** The host of an http(s) address, lower-case, without port or user information ("[::1]"
        keeps its brackets); empty when the text has no "://". */
    juce::String hostOf(const juce::String& address);

    /** The absolute address a Location header names, seen from the address that answered: an
        http(s) address as it is, "//host/..." with the scheme of `from`, "/path" on the origin of
        `from`, anything else beside the last "/" of the path of `from`. */
    juce::String resolveLocation(const juce::String& from, const juce::String& location);

    /** The cookies of a Set-Cookie value in which JUCE has joined several header lines with ",":
        split at every comma that starts a new "name=" (the commas inside an Expires date do not),
        each cookie trimmed. */
    juce::StringArray splitJoinedSetCookie(const juce::String& joined);
}
