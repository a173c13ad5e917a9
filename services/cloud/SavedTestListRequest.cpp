#include "services/cloud/SavedTestListRequest.h"

#include "net/NetworkTaskDispatcher.h"

namespace SavedTestListRequest
{
juce::String path()
{
    return "api/v1/hearing-test/test/";
}

juce::String recordPath(const juce::String& testId)
{
    return path() + testId + "/";
}

WebRequest::Request make(const juce::String& token, const Options& options)
{
    WebRequest::Request request;
    request.method = "GET";
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + path();
    if (token.isNotEmpty() || options.bearer == Bearer::always)
        request.headers << "Authorization: Bearer " << token << "\r\n";
    request.headers << "Accept: application/json\r\n";
    request.timeoutMs = options.timeoutMs;
    request.redirectsAllowed = options.redirectsAllowed;
    request.stopRequested = options.stopRequested;
    return request;
}
}
