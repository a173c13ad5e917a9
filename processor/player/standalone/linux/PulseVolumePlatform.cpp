#include "processor/player/standalone/linux/PulseVolumePlatform.h"

#include "common/ThreadPriority.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace
{
using DeviceId = SystemVolumePlatform::DeviceId;

/** How long a start waits for a server that listens to answer (one that answers does within a
    few ms; a frozen one is not waited for longer). */
constexpr int answerMs = 100;

DeviceId deviceOf(uint32_t sinkIndex)
{
    return (DeviceId) sinkIndex + 1; // 0 is no device
}
} // namespace

struct PulseVolumePlatform::Client
{
    struct Sink
    {
        std::string name;
        juce::String shownName;
        pa_cvolume volume{};
        bool muted = false;
    };

    enum class State
    {
        connecting,
        answering, // a server listens on the socket; its answer may not come (it is frozen)
        ready,
        gone
    };

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;

    mutable std::mutex lock;
    std::condition_variable changed;
    State state = State::connecting;
    int pendingLoads = 0; // the first server information and sink list still to come
    std::map<uint32_t, Sink> sinks;
    std::string defaultSinkName;

    ~Client()
    {
        if (loop == nullptr)
            return;
        pa_threaded_mainloop_lock(loop);
        if (context != nullptr)
        {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    bool open(int timeoutMs)
    {
        loop = pa_threaded_mainloop_new();
        if (loop == nullptr)
            return false;
        auto* proplist = pa_proplist_new();
        pa_proplist_sets(proplist, PA_PROP_APPLICATION_NAME, "Tessaly");
        pa_proplist_sets(proplist, PA_PROP_APPLICATION_ID, "tessaly");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Tessaly", proplist);
        pa_proplist_free(proplist);
        if (context == nullptr)
            return false;
        pa_context_set_state_callback(context, &Client::handleState, this);
        pa_context_set_subscribe_callback(context, &Client::handleEvent, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            || pa_threaded_mainloop_start(loop) < 0)
            return false;

        // Waited for only until a server is known to listen (or none does), never for its answer,
        // which a frozen server holds back: the sinks come once it answers.
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] {
            return state == State::gone || state == State::answering || (state == State::ready && pendingLoads == 0);
        });
        if (state == State::answering)
            changed.wait_for(guard, std::chrono::milliseconds(answerMs),
                             [this] { return state == State::gone || (state == State::ready && pendingLoads == 0); });
        return state != State::gone && state != State::connecting;
    }

    // ---- the client's thread (the main loop's lock held) -----------------------------------------

    static void handleState(pa_context* c, void* data)
    {
        auto& self = *static_cast<Client*>(data);
        // The main loop's thread (libpulse starts it) is lowered at its first state change, as
        // every thread beside the audio is. A connection that fails at once reports it on the
        // caller's thread, which is left as it is.
        if (pa_threaded_mainloop_in_thread(self.loop) != 0)
            ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, "Pulse volume");
        switch (pa_context_get_state(c))
        {
            case PA_CONTEXT_AUTHORIZING:
            {
                std::lock_guard<std::mutex> guard(self.lock);
                if (self.state == State::connecting)
                    self.state = State::answering;
                self.changed.notify_all();
                break;
            }
            case PA_CONTEXT_READY:
            {
                {
                    std::lock_guard<std::mutex> guard(self.lock);
                    self.pendingLoads = 2;
                    self.state = State::ready;
                }
                const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
                unref(pa_context_subscribe(c, mask, nullptr, nullptr));
                unref(pa_context_get_server_info(c, &Client::handleServerInfo, data));
                unref(pa_context_get_sink_info_list(c, &Client::handleSinkInfo, data));
                break;
            }
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
            {
                std::lock_guard<std::mutex> guard(self.lock);
                self.state = State::gone;
                self.pendingLoads = 0;
                self.sinks.clear();
                self.defaultSinkName.clear();
                self.changed.notify_all();
                break;
            }
            default: break;
        }
    }

    static void unref(pa_operation* operation)
    {
        if (operation != nullptr)
            pa_operation_unref(operation);
    }

    void loaded()
    {
        if (pendingLoads > 0 && --pendingLoads == 0)
            changed.notify_all();
    }

    static void handleServerInfo(pa_context*, const pa_server_info* info, void* data)
    {
        auto& self = *static_cast<Client*>(data);
        std::lock_guard<std::mutex> guard(self.lock);
        self.defaultSinkName = info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
        self.loaded();
    }

    /** One sink of the first list; its end completes the first load. */
    static void handleSinkInfo(pa_context* c, const pa_sink_info* info, int last, void* data)
    {
        if (last != 0)
        {
            auto& self = *static_cast<Client*>(data);
            std::lock_guard<std::mutex> guard(self.lock);
            self.loaded();
            return;
        }
        handleChangedSink(c, info, last, data);
    }

    static void handleChangedSink(pa_context*, const pa_sink_info* info, int last, void* data)
    {
        if (last != 0 || info == nullptr)
            return; // the end of the answer, or the sink went meanwhile
        auto& self = *static_cast<Client*>(data);
        std::lock_guard<std::mutex> guard(self.lock);
        Sink sink;
        sink.name = info->name != nullptr ? info->name : "";
        // As the program's own device type of the server lists it.
        sink.shownName = juce::String::fromUTF8(
            info->description != nullptr && info->description[0] != 0 ? info->description : sink.name.c_str());
        sink.volume = info->volume;
        sink.muted = info->mute != 0;
        self.sinks[info->index] = std::move(sink);
    }

    static void handleEvent(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* data)
    {
        auto& self = *static_cast<Client*>(data);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SINK)
        {
            if (kind == PA_SUBSCRIPTION_EVENT_REMOVE)
            {
                std::lock_guard<std::mutex> guard(self.lock);
                self.sinks.erase(index);
            }
            else
                unref(pa_context_get_sink_info_by_index(c, index, &Client::handleChangedSink, data));
        }
        else if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
            unref(pa_context_get_server_info(c, &Client::handleServerInfo, data));
    }

    // ---- any thread ------------------------------------------------------------------------------

    std::optional<Sink> sinkOf(DeviceId device) const
    {
        std::lock_guard<std::mutex> guard(lock);
        if (device == 0 || state != State::ready)
            return std::nullopt;
        const auto it = sinks.find((uint32_t) (device - 1));
        return it != sinks.end() ? std::optional<Sink>(it->second) : std::nullopt;
    }

    bool setVolume(DeviceId device, const pa_cvolume& volume)
    {
        const auto index = (uint32_t) (device - 1);
        if (!send([&](pa_context_success_cb_t answered, void* data) {
                return pa_context_set_sink_volume_by_index(context, index, &volume, answered, data);
            }))
            return false;
        std::lock_guard<std::mutex> sinksGuard(lock);
        if (auto it = sinks.find(index); it != sinks.end())
            it->second.volume = volume;
        return true;
    }

    bool setMute(DeviceId device, bool muted)
    {
        const auto index = (uint32_t) (device - 1);
        if (!send([&](pa_context_success_cb_t answered, void* data) {
                return pa_context_set_sink_mute_by_index(context, index, muted ? 1 : 0, answered, data);
            }))
            return false;
        std::lock_guard<std::mutex> sinksGuard(lock);
        if (auto it = sinks.find(index); it != sinks.end())
            it->second.muted = muted;
        return true;
    }

private:
    /** Sends an operation to the server and takes it as done (the change notification that follows
        corrects the copy where the server refused it): true when it was sent. The server's answer
        is never waited for, so a frozen one holds nobody. */
    template <typename Start>
    bool send(Start start)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (state != State::ready)
                return false;
        }
        pa_threaded_mainloop_lock(loop);
        auto* operation = start(nullptr, nullptr);
        pa_threaded_mainloop_unlock(loop);
        if (operation == nullptr)
            return false;
        pa_operation_unref(operation);
        return true;
    }
};

std::shared_ptr<PulseVolumePlatform> PulseVolumePlatform::connect(int timeoutMs)
{
    auto client = std::make_unique<Client>();
    if (!client->open(timeoutMs))
        return nullptr;
    return std::make_shared<PulseVolumePlatform>(std::move(client));
}

PulseVolumePlatform::PulseVolumePlatform(std::unique_ptr<Client> c) : client(std::move(c)) {}

PulseVolumePlatform::~PulseVolumePlatform() = default;

bool PulseVolumePlatform::isConnected() const
{
    std::lock_guard<std::mutex> guard(client->lock);
    return client->state == Client::State::ready || client->state == Client::State::answering;
}

bool PulseVolumePlatform::listOutputDevices(std::vector<DeviceId>& devices)
{
    devices.clear();
    std::lock_guard<std::mutex> guard(client->lock);
    if (client->state != Client::State::ready)
        return false;
    for (const auto& [index, sink] : client->sinks)
        devices.push_back(deviceOf(index));
    return true;
}

std::optional<juce::String> PulseVolumePlatform::getDeviceName(DeviceId device)
{
    const auto sink = client->sinkOf(device);
    return sink ? std::optional<juce::String>(sink->shownName) : std::nullopt;
}

SystemVolumePlatform::DeviceId PulseVolumePlatform::getDefaultOutputDevice()
{
    std::lock_guard<std::mutex> guard(client->lock);
    if (client->state != Client::State::ready)
        return 0;
    for (const auto& [index, sink] : client->sinks)
        if (sink.name == client->defaultSinkName)
            return deviceOf(index);
    return 0;
}

bool PulseVolumePlatform::isSettable(DeviceId device, Control, int element)
{
    return element == 0 && client->sinkOf(device).has_value();
}

std::optional<float> PulseVolumePlatform::readVolume(DeviceId device, int element)
{
    const auto sink = element == 0 ? client->sinkOf(device) : std::nullopt;
    if (!sink || !pa_cvolume_valid(&sink->volume))
        return std::nullopt;
    const double fraction = (double) pa_cvolume_max(&sink->volume) / (double) PA_VOLUME_NORM;
    return (float) juce::jlimit(0.0, 1.0, fraction);
}

bool PulseVolumePlatform::writeVolume(DeviceId device, int element, float volume)
{
    const auto sink = element == 0 ? client->sinkOf(device) : std::nullopt;
    if (!sink || !std::isfinite(volume) || !pa_cvolume_valid(&sink->volume))
        return false;
    auto next = sink->volume;
    const auto level = (pa_volume_t) std::lround((double) juce::jlimit(0.0f, 1.0f, volume) * (double) PA_VOLUME_NORM);
    pa_cvolume_scale(&next, level); // the channels keep their balance
    return client->setVolume(device, next);
}

std::optional<bool> PulseVolumePlatform::readMute(DeviceId device, int element)
{
    const auto sink = element == 0 ? client->sinkOf(device) : std::nullopt;
    return sink ? std::optional<bool>(sink->muted) : std::nullopt;
}

bool PulseVolumePlatform::writeMute(DeviceId device, int element, bool muted)
{
    const auto sink = element == 0 ? client->sinkOf(device) : std::nullopt;
    return sink.has_value() && client->setMute(device, muted);
}
