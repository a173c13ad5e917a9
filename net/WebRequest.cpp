#include "net/WebRequest.h"
#include "common/WorkerStop.h"

#include "common/AppConstants.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace WebRequest
{
namespace
{
bool isHttpAddress(const juce::String& address)
{
    return address.startsWithIgnoreCase("http://") || address.startsWithIgnoreCase("https://");
}

juce::String schemeOf(const juce::String& address)
{
    return address.upToFirstOccurrenceOf("://", false, false).toLowerCase();
}

juce::String authorityOf(const juce::String& address)
{
    const auto rest = address.fromFirstOccurrenceOf("://", false, false);
    const int end = rest.indexOfAnyOf("/?#");
    return end < 0 ? rest : rest.substring(0, end);
}

// Host and port of an authority, the port defaulted by scheme; user information is ignored.
void splitAuthority(const juce::String& address, juce::String& host, juce::String& port)
{
    auto authority = authorityOf(address);
    if (authority.containsChar('@'))
        authority = authority.fromLastOccurrenceOf("@", false, false);

    if (authority.startsWithChar('['))
    {
        host = authority.upToFirstOccurrenceOf("]", true, false);
        port = authority.fromFirstOccurrenceOf("]:", false, false);
    }
    else
    {
        host = authority.upToFirstOccurrenceOf(":", false, false);
        port = authority.fromFirstOccurrenceOf(":", false, false);
    }
    host = host.toLowerCase();
    if (port.isEmpty())
        port = schemeOf(address) == "https" ? "443" : "80";
}

bool sameOrigin(const juce::String& a, const juce::String& b)
{
    juce::String hostA, portA, hostB, portB;
    splitAuthority(a, hostA, portA);
    splitAuthority(b, hostB, portB);
    return schemeOf(a) == schemeOf(b) && hostA == hostB && portA == portB;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isCredentialLine(const juce::String& line)
{
    const auto name = line.upToFirstOccurrenceOf(":", false, false).trim();
    return name.equalsIgnoreCase("Authorization") || name.equalsIgnoreCase("Cookie");
}

// The header block without its "Authorization" and "Cookie" lines.
juce::String withoutCredentialLines(const juce::String& headers)
{
    juce::String kept;
    for (auto rest = headers; rest.isNotEmpty();)
    {
        const int end = rest.indexOf("\r\n");
        const auto line = end < 0 ? rest : rest.substring(0, end + 2);
        rest = end < 0 ? juce::String() : rest.substring(end + 2);
        if (!isCredentialLine(line))
            kept << line;
    }
    return kept;
}

// ---- one request and its answer, on one connection ---------------------------------------

constexpr int pollSliceMs = 10;
// TCP probes of a connection waited for (waitWhileSent): the first after this idle time, then
// at this interval, the system's count of them before it gives the connection up.
constexpr long keepAliveIdleS = 30;
constexpr long keepAliveIntervalS = 10;

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Up to the first NUL byte: a text answer holds none, and the scan in front of the JSON and XML
// readers ends there as they do.
juce::String textOf(const std::string& bytes)
{
    return BoundedParse::textUpToNul(bytes.data(), bytes.size());
}

// Where a streamed exchange hands the final answer: its head once, then its body in pieces.
struct StreamSink
{
    const HeadHandler& onHead;
    const BodyHandler& onBody;
    size_t chunkSize;
    StreamedResponse result;
    bool headDelivered = false;

    // Hands body bytes on in pieces of at most chunkSize, counting them; false when the
    // handler stops the reading.
    bool handOn(const char* data, size_t length)
    {
        for (size_t done = 0; done < length;)
        {
            const auto piece = juce::jmin(chunkSize, length - done);
            result.bytesRead += static_cast<juce::int64>(piece);
            if (onBody != nullptr && !onBody(data + done, piece))
                return false;
            done += piece;
        }
        return true;
    }
};

// A request made by a dispatcher's job that has been asked to stop ends at once: a dispatcher that
// goes (a plug-in removed, the program quitting) never waits out an answer that comes late.
bool workerAskedToStop()
{
    return WorkerStop::requested();
}

// One exchange without redirects, driven through libcurl's multi interface on the calling
// thread: every wait for the network is a poll of at most pollSliceMs, after which the caller's
// checks and the time-out are looked at again, so nothing can hold the thread past them. Only
// the calling thread touches the transfer; libcurl's callbacks run inside its polls.
// With a sink, the head of a final answer (any status from 200 on that is not a redirect still
// to be followed) goes to the sink as soon as its header block ends, and its body after it; the
// time-out then counts afresh from every piece of that body, as the body is never held.
class Transfer
{
public:
    Transfer(const Request& requestIn, const juce::String& addressIn, const juce::String& headersIn,
             double deadlineAtIn, juce::int64& headerBytesIn, bool followableIn, StreamSink* sinkIn)
        : request(requestIn), address(addressIn), headerBlock(headersIn), deadlineAt(deadlineAtIn),
          headerBytes(headerBytesIn), followable(followableIn), sink(sinkIn)
    {
    }

    Response run()
    {
        if (stopRequested())
            return ended(Ending::stopped);
        if (deadlinePassed())
            return ended(Ending::deadlinePassed);
        if (msLeft() <= 0)
            return {};

        initialiseCurl();
        // Declared in this order so that the transfer goes first, then its multi handle, and the
        // header list it reads last of all.
        std::unique_ptr<curl_slist, ListDeleter> headers;
        std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
        std::unique_ptr<CURL, EasyDeleter> easyHandle(curl_easy_init());
        if (easyHandle == nullptr || multi == nullptr)
            return {};
        easy = easyHandle.get();

        for (const auto& line : juce::StringArray::fromLines(headerBlock))
            if (line.isNotEmpty())
                append(headers, line);
        append(headers, "Expect:"); // no "100-continue" round trip before a body
        if (headers == nullptr)
            return {};

        const auto* version = curl_version_info(CURLVERSION_NOW);
        const auto userAgent = juce::String("curl/") + (version != nullptr ? version->version : "");
        const auto left = static_cast<long>(juce::jmax(1.0, msLeft()));
        bool configured = curl_easy_setopt(easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK
                          && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, left) == CURLE_OK
                          // No limit of libcurl's own: the deadline is judged below, after each step has
                          // read what arrived, so that an answer that came while the process was stopped
                          // (a debugger, a stopped job) is taken at the resume rather than dropped unread.
                          && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 0L) == CURLE_OK;
        // A request waited for while its connection stays open: probes find a peer that has gone
        // from the network (which closes it), where a service that is only slow still answers them.
        if (request.waitWhileSent)
            configured = configured && curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L) == CURLE_OK
                         && curl_easy_setopt(easy, CURLOPT_TCP_KEEPIDLE, keepAliveIdleS) == CURLE_OK
                         && curl_easy_setopt(easy, CURLOPT_TCP_KEEPINTVL, keepAliveIntervalS) == CURLE_OK;

        // The method as JUCE's streams set it: POST with a body, GET without, any other name as
        // the request's own command.
        const auto postData = request.body.has_value() ? request.body->toStdString() : std::string();
        if (request.body.has_value())
            configured =
                configured && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK
                && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData.size()))
                       == CURLE_OK
                && curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postData.c_str()) == CURLE_OK;
        const bool customMethod = request.body.has_value() ? request.method != "POST" : request.method != "GET";
        if (customMethod)
            configured =
                configured && curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.toRawUTF8()) == CURLE_OK;
        if (!configured || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
            return {};

        for (;;)
        {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
                break;
            if (halt != Ending::answered || running == 0)
                break;
            if (stopRequested())
                halt = Ending::stopped;
            else if (deadlinePassed())
                halt = Ending::deadlinePassed;
            else if (msLeft() <= 0 && !waitedForOnceSent())
                halt = Ending::noAnswer;
            if (halt != Ending::answered)
                break;
            const int sliceMs =
                msLeft() > 0 ? juce::jlimit(1, pollSliceMs, static_cast<int>(msLeft()) + 1) : pollSliceMs;
            curl_multi_poll(multi.get(), nullptr, 0, sliceMs, nullptr);
        }

        CURLcode result = halt == Ending::answered ? CURLE_OK : CURLE_ABORTED_BY_CALLBACK;
        int pending = 0;
        while (auto* message = curl_multi_info_read(multi.get(), &pending))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy && result == CURLE_OK)
                result = message->data.result;

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi.get(), easy);
        easy = nullptr;

        if (streaming)
        {
            auto& streamed = sink->result;
            streamed.complete = halt == Ending::answered && result == CURLE_OK
                                && (streamed.totalLength < 0 || streamed.bytesRead == streamed.totalLength);
        }

        switch (halt)
        {
            case Ending::answered: break;
            case Ending::noAnswer: return {}; // the time-out, or an answer beyond the limits
            case Ending::stoppedByReader:
            {
                auto stoppedByReader = ended(Ending::stoppedByReader, static_cast<int>(status));
                stoppedByReader.connected = true;
                return stoppedByReader;
            }
            case Ending::stopped:
            case Ending::deadlinePassed: return ended(halt, static_cast<int>(status));
        }

        // No status, or the time-out (however it was noticed), is no answer; a body cut off
        // part-way is none either, but lines handed on from a 2xx stream stay handed on.
        if (status <= 0 || result == CURLE_OPERATION_TIMEDOUT || (result != CURLE_OK && !lineMode))
            return {};

        Response answer;
        answer.connected = true;
        answer.ending = Ending::answered;
        answer.status = static_cast<int>(status);
        answer.body = textOf(body);
        answer.headers = answerHeaders;
        return answer;
    }

private:
    static Response ended(Ending ending, int status = 0)
    {
        Response response;
        response.ending = ending;
        response.status = status;
        return response;
    }

    static void append(std::unique_ptr<curl_slist, ListDeleter>& list, const juce::String& line)
    {
        if (auto* extended = curl_slist_append(list.get(), line.toRawUTF8()))
        {
            (void) list.release();
            list.reset(extended);
        }
    }

    // Hands the head of the final answer to the sink; false when the sink's handler refuses it.
    bool deliverHead()
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || (isRedirectStatus(static_cast<int>(status)) && followable))
            return true; // an interim answer, or one whose body is only the redirect's

        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        auto& head = sink->result;
        head.connected = true;
        head.status = static_cast<int>(status);
        head.headers = answerHeaders;
        head.totalLength = length;
        sink->headDelivered = streaming = statusRead = true;
        if (sink->onHead != nullptr && !sink->onHead(head))
        {
            halt = Ending::stoppedByReader;
            return false;
        }
        return true;
    }

    // Hands body bytes to the sink, the time-out counting afresh; false when its handler stops
    // the reading.
    bool deliverBody(const char* data, size_t length)
    {
        deadlineAt = juce::Time::getMillisecondCounterHiRes() + juce::jmax(0, request.timeoutMs);
        if (sink->handOn(data, length))
            return true;
        halt = Ending::stoppedByReader;
        return false;
    }

    double msLeft() const { return deadlineAt - juce::Time::getMillisecondCounterHiRes(); }
    // Whether the request has gone out (libcurl reached the transfer, after connecting and any TLS
    // handshake) while the caller asked for it to be waited for then: the open connection may still
    // bring its answer.
    bool waitedForOnceSent() const
    {
        if (!request.waitWhileSent)
            return false;
        curl_off_t sentAfterUs = 0;
        return curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &sentAfterUs) == CURLE_OK && sentAfterUs > 0;
    }
    bool stopRequested() const
    {
        return (request.stopRequested != nullptr && request.stopRequested()) || workerAskedToStop();
    }
    bool deadlinePassed() const { return request.deadlinePassed != nullptr && request.deadlinePassed(); }

    // Returns false to end the transfer.
    bool takeLine()
    {
        const auto text = textOf(line).trim();
        line.clear();
        if (deadlinePassed())
        {
            halt = Ending::deadlinePassed;
            return false;
        }
        if (text.isEmpty())
            return true;
        if (!request.onLine(text))
        {
            halt = Ending::stoppedByReader;
            return false;
        }
        return true;
    }

    size_t receive(const char* data, size_t length)
    {
        if (streaming)
            return deliverBody(data, length) ? length : 0;

        if (!statusRead)
        {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            statusRead = true;
            lineMode = request.onLine != nullptr && status >= 200 && status <= 299;
        }

        received += static_cast<juce::int64>(length);
        if (received > maxBodyBytes)
        {
            halt = Ending::noAnswer;
            return 0; // anything short of length makes libcurl end the transfer
        }

        if (!lineMode)
        {
            body.append(data, length);
            return length;
        }

        for (size_t i = 0; i < length; ++i)
        {
            const char byte = data[i];
            if (byte == '\n')
            {
                if (!takeLine())
                    return 0;
            }
            else if (byte != 0)
            {
                if (line.size() >= static_cast<size_t>(maxLineBytes))
                {
                    halt = Ending::noAnswer;
                    return 0;
                }
                line.push_back(byte);
            }
        }
        return length;
    }

    size_t receiveHeader(const char* data, size_t length)
    {
        headerBytes += static_cast<juce::int64>(length);
        if (headerBytes > maxHeaderBytes)
        {
            halt = Ending::noAnswer;
            return 0;
        }
        const auto text = juce::String::fromUTF8(data, static_cast<int>(length)).trimEnd();
        if (text.isEmpty())
        {
            // The end of a header block.
            if (sink != nullptr && !streaming && !deliverHead())
                return 0;
        }
        else if (text.startsWithIgnoreCase("HTTP/"))
            answerHeaders.clear(); // a new answer (after "100 Continue", say) starts its own headers
        else if (text.containsChar(':'))
        {
            const auto name = text.upToFirstOccurrenceOf(":", false, false).trim();
            const auto value = text.fromFirstOccurrenceOf(":", false, false).trim();
            const auto previous = answerHeaders[name];
            answerHeaders.set(name, previous.isNotEmpty() ? previous + "," + value : value);
        }
        return length;
    }

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->receive(data, size * count);
    }

    static size_t header(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->receiveHeader(data, size * count);
    }

    const Request& request;
    const juce::String address;
    const juce::String headerBlock;
    double deadlineAt;
    juce::int64& headerBytes;
    const bool followable; // a redirect answer will be followed
    StreamSink* const sink;
    bool streaming = false; // the head went to the sink: body bytes follow it there

    CURL* easy = nullptr;
    bool statusRead = false;
    bool lineMode = false;
    juce::int64 received = 0;
    // Grown in steps that double (juce::MemoryBlock grows by each piece, which costs a copy of
    // everything so far per piece of a long answer).
    std::string body; // a whole body (not kept with lines)
    std::string line;
    juce::StringPairArray answerHeaders;
    Ending halt = Ending::answered; // answered: not halted
};
}

juce::String headerSafe(const juce::String& value)
{
    juce::String result;
    for (auto p = value.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            result << juce::String::charToString(*p);
    return result;
}

juce::String jsonBearerHeaders(const juce::String& token)
{
    return "Content-Type: application/json\r\nAccept: application/json\r\nAuthorization: Bearer " + headerSafe(token)
           + "\r\n";
}

juce::String hostOf(const juce::String& address)
{
    if (!address.contains("://"))
        return {};
    juce::String host, port;
    splitAuthority(address, host, port);
    return host;
}

juce::String resolveLocation(const juce::String& from, const juce::String& location)
{
    if (isHttpAddress(location))
        return location;
    if (location.startsWith("//"))
        return schemeOf(from) + ":" + location;

    const auto origin = schemeOf(from) + "://" + authorityOf(from);
    if (location.startsWithChar('/'))
        return origin + location;

    auto path = from.fromFirstOccurrenceOf(origin, false, true);
    const int queryStart = path.indexOfAnyOf("?#");
    if (queryStart >= 0)
        path = path.substring(0, queryStart);
    return origin + path.upToLastOccurrenceOf("/", true, false) + location;
}

juce::StringArray splitJoinedSetCookie(const juce::String& joined)
{
    // A comma begins a new cookie when what follows it (after blanks) is a cookie name and "=";
    // in "Expires=Wed, 21 Oct 2026 07:28:00 GMT" the text after the comma is not.
    const auto startsCookie = [](juce::String::CharPointerType p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        bool hasName = false;
        for (; !p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (c == '=')
                return hasName;
            if (c <= ' ' || c == ';' || c == ',' || c == '"' || c == 0x7f)
                return false;
            hasName = true;
        }
        return false;
    };

    juce::StringArray cookies;
    juce::String current;
    for (auto p = joined.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (*p == ',' && startsCookie(p + 1))
        {
            cookies.add(current.trim());
            current.clear();
            continue;
        }
        current << juce::String::charToString(*p);
    }
    cookies.add(current.trim());
    cookies.removeEmptyStrings();
    return cookies;
}

namespace
{
// One exchange with its redirects followed by the rules above, the final answer's head and body
// handed to the sink when there is one.
Response exchange(const Request& request, StreamSink* sink)
{
    const double deadlineAt = juce::Time::getMillisecondCounterHiRes() + juce::jmax(0, request.timeoutMs);
    juce::int64 headerBytes = 0;
    juce::String address = request.address;
    bool credentialsAllowed = true; // false once a redirect has left the first origin

    for (int redirects = 0;; ++redirects)
    {
        // Only web addresses are opened (an empty or broken base address would leave a bare path).
        if (!isHttpAddress(address))
            return {};

        const auto headers = credentialsAllowed ? request.headers : withoutCredentialLines(request.headers);
        // Redirects are followed below, so that credentials stay on their origin.
        const bool followable = redirects < request.redirectsAllowed;
        auto answer = Transfer(request, address, headers, deadlineAt, headerBytes, followable, sink).run();
        if (answer.ending != Ending::answered || !answer.connected || (sink != nullptr && sink->headDelivered))
            return answer;

        if (isRedirectStatus(answer.status) && followable)
        {
            const auto location = answer.headers.getValue("Location", {}).trim();
            if (location.isNotEmpty())
            {
                const auto next = resolveLocation(address, location);
                const bool plainToRemote = schemeOf(next) == "http" && !AppConstants::isLoopbackHost(hostOf(next));
                if (isHttpAddress(next) && !plainToRemote)
                {
                    if (!sameOrigin(address, next))
                        credentialsAllowed = false;
                    address = next;
                    continue;
                }
            }
        }
        return answer;
    }
}
} // namespace

Response send(const Request& request)
{
    return exchange(request, nullptr);
}

StreamedResponse sendStreamed(const Request& request, const HeadHandler& onHead, const BodyHandler& onBody,
                              int chunkSize)
{
    StreamSink sink{onHead, onBody, static_cast<size_t>(juce::jmax(1, chunkSize)), {}};
    const auto answer = exchange(request, &sink);
    if (sink.headDelivered)
        return sink.result;
    if (!answer.connected || answer.ending != Ending::answered)
        return {};

    // A redirect that was not followed: its small body was kept, and goes on now.
    auto& result = sink.result;
    result.connected = true;
    result.status = answer.status;
    result.headers = answer.headers;
    const auto body = answer.body.toStdString();
    result.totalLength = static_cast<juce::int64>(body.size());
    result.complete = (onHead == nullptr || onHead(result)) && sink.handOn(body.data(), body.size());
    return result;
}
} // namespace WebRequest
