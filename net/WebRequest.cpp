#include "net/WebRequest.h"

#include "common/AppConstants.h"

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
} // namespace

juce::String headerSafe(const juce::String& value)
{
    juce::String result;
    for (auto p = value.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            result << juce::String::charToString(*p);
    return result;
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

juce::String hostOf(const juce::String& address)
{
    if (!address.contains("://"))
        return {};
    juce::String host, port;
    splitAuthority(address, host, port);
    return host;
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
// Opens the request and follows its redirects by the rules above. Returns the stream of the final
// answer with its status and headers, or null when no usable answer arrived.
std::unique_ptr<juce::InputStream> openFinalAnswer(const Request& request, int& status, juce::StringPairArray& headers)
{
    juce::String address = request.address;
    bool credentialsAllowed = true; // false once a redirect has left the first origin

    for (int redirects = 0;; ++redirects)
    {
        // Only web addresses are opened (an empty or broken base address would leave a bare path).
        if (!isHttpAddress(address))
            return {};

        auto url = juce::URL::createWithoutParsing(address);
        if (request.body.has_value())
            url = url.withPOSTData(*request.body);

        status = 0;
        headers.clear();
        const auto options = juce::URL::InputStreamOptions(request.body.has_value()
                                                               ? juce::URL::ParameterHandling::inPostData
                                                               : juce::URL::ParameterHandling::inAddress)
                                 .withExtraHeaders(credentialsAllowed ? request.headers
                                                                      : withoutCredentialLines(request.headers))
                                 .withConnectionTimeoutMs(request.timeoutMs)
                                 .withStatusCode(&status)
                                 .withResponseHeaders(&headers)
                                 // Redirects are followed below, so that credentials stay on their origin.
                                 .withNumRedirectsToFollow(0)
                                 .withHttpRequestCmd(request.method);

        auto stream = url.createInputStream(options);
        if (stream == nullptr || status <= 0)
            return {};

        if (isRedirectStatus(status) && redirects < request.redirectsAllowed)
        {
            const auto location = headers.getValue("Location", {}).trim();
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
        return stream;
    }
}

bool streamFailed(juce::InputStream& stream)
{
    auto* web = dynamic_cast<juce::WebInputStream*>(&stream);
    return web != nullptr && web->isError();
}
} // namespace

Response send(const Request& request)
{
    int status = 0;
    juce::StringPairArray headers;
    auto stream = openFinalAnswer(request, status, headers);
    if (stream == nullptr)
        return {};

    auto body = stream->readEntireStreamAsString();
    if (streamFailed(*stream))
        return {}; // the answer was cut off part-way

    Response result;
    result.connected = true;
    result.status = status;
    result.body = body;
    result.headers = headers;
    return result;
}

StreamedResponse sendStreamed(const Request& request, const HeadHandler& onHead, const BodyHandler& onBody,
                              int chunkSize)
{
    StreamedResponse result;
    auto stream = openFinalAnswer(request, result.status, result.headers);
    if (stream == nullptr)
        return {};

    result.connected = true;
    result.totalLength = stream->getTotalLength();
    if (onHead != nullptr && !onHead(result))
        return result;

    juce::HeapBlock<char> buffer((size_t) juce::jmax(1, chunkSize));
    for (;;)
    {
        const int got = stream->read(buffer.get(), juce::jmax(1, chunkSize));
        if (got <= 0)
            break;
        result.bytesRead += got;
        if (onBody != nullptr && !onBody(buffer.get(), (size_t) got))
            return result;
    }

    const bool lengthKept = result.totalLength < 0 || result.bytesRead == result.totalLength;
    result.complete = !streamFailed(*stream) && lengthKept;
    return result;
}
}
