// The streamed verb, the one-shot threads and the clock of the dispatcher.
//
// The streamed verb drives libcurl (the library under JUCE's URL streams on Linux) through its
// multi interface on the calling thread: every wait for the network is a poll of at most a few
// milliseconds, after which the stop check and the deadline are looked at again. A read that
// stalls in the middle of a line therefore ends when its time is up, and nothing but the calling
// thread ever touches the transfer.

#include "net/NetworkTaskDispatcher.h"

#include <curl/curl.h>

#include <memory>

namespace
{
constexpr int pollSliceMs = 10;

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

// The state of one transfer, shared with libcurl's write callback (same thread).
struct Transfer
{
    enum class Halt
    {
        none,
        reader,
        deadline
    };

    CURL* easy = nullptr;
    const std::function<bool(const juce::String&)>* onLine = nullptr;
    std::function<bool()> deadlinePassed;

    bool statusRead = false;
    bool lineMode = false;
    long status = 0;
    juce::MemoryBlock body; // a whole 2xx body, or the body of any other status
    juce::MemoryBlock line;
    Halt halt = Halt::none;

    // Returns false to end the transfer.
    bool takeLine()
    {
        const auto text = juce::String::fromUTF8(static_cast<const char*>(line.getData()), static_cast<int>(line.getSize())).trim();
        line.reset();
        if (deadlinePassed())
        {
            halt = Halt::deadline;
            return false;
        }
        if (text.isEmpty())
            return true;
        if (!(*onLine)(text))
        {
            halt = Halt::reader;
            return false;
        }
        return true;
    }

    size_t receive(const char* data, size_t length)
    {
        if (!statusRead)
        {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            statusRead = true;
            lineMode = onLine != nullptr && *onLine != nullptr && status >= 200 && status <= 299;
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
                    return 0; // anything short of length makes libcurl end the transfer
            }
            else if (byte != 0)
            {
                line.append(&byte, 1);
            }
        }
        return length;
    }

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->receive(data, size * count);
    }
};

juce::String textOf(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()), static_cast<int>(block.getSize()));
}
}

NetworkTaskDispatcher::StreamEnd NetworkTaskDispatcher::performPostStream(
    const juce::String& path, const juce::String& token, const juce::String& jsonBody, int timeoutMs,
    const StreamLimits& limits, const std::function<bool(const juce::String& line)>& onLine, juce::String& response,
    int& statusCode, juce::String& errorText)
{
    response = {};
    statusCode = 0;
    errorText = {};

    const auto finish = [&](StreamEnd end, const juce::String& text) {
        errorText = text;
        return end;
    };
    const auto connectFailed = [&] {
        response = {};
        statusCode = 0;
        return finish(StreamEnd::connectFailed, "Network connect failed");
    };

    const auto clockNow = getClock();
    const auto deadlinePassed = [clockNow, deadline = limits.deadlineMs] {
        return deadline > 0 && clockNow->nowMs() > deadline;
    };
    const auto stopRequested = [&limits] { return limits.stopRequested && limits.stopRequested(); };

    if (stopRequested())
        return finish(StreamEnd::stopped, "Request stopped");
    if (deadlinePassed())
        return finish(StreamEnd::deadlinePassed, "Request deadline passed");

    const auto address = getApiBaseUrl() + path;
    if (!address.startsWithIgnoreCase("http://") && !address.startsWithIgnoreCase("https://"))
        return connectFailed();

    // Declared in this order so that the transfer goes first, then its multi handle, and the
    // header list it reads last of all.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (easy == nullptr || multi == nullptr)
        return connectFailed();

    const auto addHeader = [&headers](const juce::String& line) {
        if (auto* extended = curl_slist_append(headers.get(), line.toRawUTF8()))
        {
            (void) headers.release();
            headers.reset(extended);
        }
    };
    addHeader("Content-Type: application/json");
    addHeader(onLine != nullptr ? "Accept: application/x-ndjson" : "Accept: application/json");
    addHeader("Authorization: Bearer " + headerSafeToken(token));
    addHeader("Expect:"); // no "100-continue" round trip before the body

    Transfer transfer;
    transfer.easy = easy.get();
    transfer.onLine = &onLine;
    transfer.deadlinePassed = deadlinePassed;

    const auto body = jsonBody.toStdString();
    const auto* version = curl_version_info(CURLVERSION_NOW);
    const auto userAgent = juce::String("curl/") + (version != nullptr ? version->version : "");
    // Whole seconds: a request that receives no byte for the time-out gives up, as JUCE's
    // streams do (there as fewer than 100 bytes a second).
    const long idleSeconds = juce::jmax(1L, static_cast<long>((timeoutMs + 999) / 1000));

    auto* e = easy.get();
    const bool configured =
        curl_easy_setopt(e, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str()) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(juce::jmax(1, timeoutMs))) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, idleSeconds) == CURLE_OK
        && curl_multi_add_handle(multi.get(), e) == CURLM_OK;
    if (!configured || headers == nullptr)
        return connectFailed();

    StreamEnd closedBy = StreamEnd::ended;
    for (;;)
    {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (transfer.halt != Transfer::Halt::none || running == 0)
            break;
        if (stopRequested())
        {
            closedBy = StreamEnd::stopped;
            break;
        }
        if (deadlinePassed())
        {
            closedBy = StreamEnd::deadlinePassed;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, pollSliceMs, nullptr);
    }

    CURLcode result = CURLE_OK;
    int pending = 0;
    while (auto* message = curl_multi_info_read(multi.get(), &pending))
        if (message->msg == CURLMSG_DONE && message->easy_handle == e)
            result = message->data.result;

    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), e);

    if (transfer.halt == Transfer::Halt::reader)
    {
        statusCode = static_cast<int>(status);
        return StreamEnd::stoppedByReader;
    }
    if (transfer.halt == Transfer::Halt::deadline || closedBy == StreamEnd::deadlinePassed)
    {
        statusCode = static_cast<int>(status);
        return finish(StreamEnd::deadlinePassed, "Request deadline passed");
    }
    if (closedBy == StreamEnd::stopped)
    {
        statusCode = static_cast<int>(status);
        return finish(StreamEnd::stopped, "Request stopped");
    }

    if (status <= 0)
        return connectFailed();

    statusCode = static_cast<int>(status);
    if (status < 200 || status > 299)
    {
        response = textOf(transfer.body);
        return finish(StreamEnd::httpError, "HTTP " + juce::String(statusCode) + ": " + response);
    }

    if (onLine == nullptr)
    {
        if (result != CURLE_OK)
            return connectFailed(); // the answer was cut off part-way
        response = textOf(transfer.body);
    }
    return StreamEnd::ended;
}

std::function<bool()> NetworkTaskDispatcher::cancellationCheck() const
{
    auto handle = getGenerationHandle();
    const auto at = handle != nullptr ? handle->load() : 0;
    return [handle, at] { return handle != nullptr && handle->load() != at; };
}

void NetworkTaskDispatcher::launchOneShot(std::function<void(const std::function<bool()>& stopRequested)> job)
{
    auto stop = cancellationCheck();
    oneShots.launch([job = std::move(job), stop = std::move(stop)](bool refused) {
        if (refused)
            job([] { return true; });
        else
            job(stop);
    });
}

std::shared_ptr<NetClock> NetworkTaskDispatcher::getClock() const
{
    std::lock_guard<std::mutex> guard(clockLock);
    return clock;
}

void NetworkTaskDispatcher::setClock(std::shared_ptr<NetClock> newClock)
{
    std::lock_guard<std::mutex> guard(clockLock);
    clock = newClock != nullptr ? std::move(newClock) : NetClock::system();
}
