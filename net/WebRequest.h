#pragma once
// One HTTP exchange with the web service: the one transport under the HTTP verbs and the streamed
// verb of NetworkTaskDispatcher, the account calls of AuthTaskDispatcher and the hearing-test
// requests. The caller chooses the method, the absolute address, the header block (each line
// ending in CR LF), the body, the time-out and how many redirects may be followed. The routine
// drives libcurl itself, waiting in polls of a few milliseconds, so that every exchange is bounded:
//  - the time-out counts for the whole exchange (connecting, every redirect, the whole answer);
//    an answer that has not arrived in full by then, however slowly it drips in, is no answer
//    (unless the request asks to be waited for once it has gone out: waitWhileSent);
//  - an answer body larger than maxBodyBytes (or headers beyond maxHeaderBytes) ends the
//    exchange as no answer, before the memory is spent;
//  - once a redirect leaves the first origin (scheme, host and port), the header lines that
//    carry credentials ("Authorization" and "Cookie") are no longer sent, also if a later
//    redirect comes back;
//  - a redirect to a plain-http address of a host that is not a loopback host is not followed
//    (the redirect answer itself is returned);
//  - only http and https addresses are opened.
// Every redirect is followed with the same method, header block and body; callers allow redirects
// only for GET. A 2xx answer may also be handed on line by line as it arrives (the streamed
// verb) or, for downloads, in pieces (sendStreamed), and a stop check and a deadline of the
// caller's own are looked at in every poll.
// Nothing is logged.

#include "common/BoundedParse.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace WebRequest
{
/** Largest answer body read (far above the largest answer the service sends). */
constexpr juce::int64 maxBodyBytes = BoundedParse::maxTextBytes;
/** Longest line of a streamed answer (a line of events is a few kilobytes); a longer one ends
        the exchange as no answer, as a body beyond maxBodyBytes does. */
constexpr juce::int64 maxLineBytes = 4 * 1024 * 1024;
/** Largest block of answer headers read, over all answers of one exchange. */
constexpr juce::int64 maxHeaderBytes = 1024 * 1024;

struct Request
{
    juce::String method = "GET";
    juce::String address;             // absolute http(s) address, with any query
    juce::String headers;             // the header block
    std::optional<juce::String> body; // sent as the request body when present
    int timeoutMs = 15000;            // for the whole exchange, redirects included
    int redirectsAllowed = 0;
    /** When set, the time-out bounds only the way to the service (connecting, sending the
            request): once the request has gone out on a connection, its answer is waited for for
            as long as that connection stays open (kept alive by TCP probes, so that a peer that
            is gone from the network closes it), and it ends only when the answer has come, the
            connection closes, or a stop or deadline of the caller's own. For a request that must
            not be sent twice while its first may still be answered (a refresh token that the
            service takes only once). */
    bool waitWhileSent = false;

    /** When set, a 2xx body is not kept but cut into lines at each line feed: every line,
            decoded as UTF-8 and trimmed, reaches onLine on the calling thread as soon as its
            line feed has arrived (empty lines skipped, zero bytes dropped, an unterminated last
            line dropped, a line longer than maxLineBytes ends the exchange as no answer); onLine
            returns false to end the exchange. Any other status still gives its whole body, up
            to its first NUL byte (as every body). */
    std::function<bool(const juce::String& line)> onLine;
    /** Looked at in every poll; true ends the exchange. May be empty. An exchange made by a
            dispatcher's job that has been asked to stop (WorkerStop: its dispatcher going) ends
            the same way, whether or not this is set. */
    std::function<bool()> stopRequested;
    /** Looked at in every poll and at every line end; true ends the exchange. May be empty. */
    std::function<bool()> deadlinePassed;
};

/** How an exchange ended. */
enum class Ending
{
    answered,        // the whole answer arrived (with onLine: the status, and lines until it ended)
    noAnswer,        // no connection, the time-out, an answer cut off or too large, a bad address
    stoppedByReader, // onLine returned false
    stopped,         // stopRequested() turned true
    deadlinePassed   // deadlinePassed() turned true
};

struct Response
{
    /** False when no usable answer arrived: no connection, the time-out, an address that is
            not http(s), an answer cut off part-way or larger than maxBodyBytes, or the exchange
            ended by the caller. status and body are then 0 and empty, unless the exchange was
            ended by the caller after the status arrived (status kept) or, with onLine, a 2xx
            answer broke off after its status (connected, ending answered). */
    bool connected = false;
    int status = 0;
    juce::String body;
    /** The final answer's headers. Repeated header lines are joined with "," into one value. */
    juce::StringPairArray headers;
    Ending ending = Ending::noAnswer;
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

/** send() for large answers: the same request rules, redirects and stop checks, but the
        final answer's body goes to onBody in pieces of at most chunkSize bytes, is never held
        whole and has no size limit. The time-out counts for the whole exchange until the final
        answer's head has arrived, and then afresh from every piece of its body, so that a long
        download goes on while it moves and ends once it stalls. */
StreamedResponse sendStreamed(const Request& request, const HeadHandler& onHead, const BodyHandler& onBody,
                              int chunkSize = 65536);

/** The text without control characters, so that a value put into a header line (a token)
        can neither break that line nor add one. No real token holds any. */
juce::String headerSafe(const juce::String& value);

/** The header lines of a JSON request to the web service on the listener's behalf: its content
        and what it accepts as JSON, and the bearer token (headerSafe). */
juce::String jsonBearerHeaders(const juce::String& token);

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
