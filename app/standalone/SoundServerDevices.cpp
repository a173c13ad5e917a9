#include "app/standalone/SoundServerDevices.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <semaphore.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
/** The name of every thread that carries the program's sound to or from the server: the real-time
    request gives them what it gives the thread that calls back (RealtimeAudioRequest). */
constexpr const char* audioThreadName = "Tessaly audio";

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void unref(pa_operation* operation)
{
    if (operation != nullptr)
        pa_operation_unref(operation);
}

juce::String fromUTF8(const char* text)
{
    return juce::String::fromUTF8(text != nullptr ? text : "");
}
} // namespace

/** One server device as it lists it: its name, the description it is shown by, its channels. */
struct ServerDevice
{
    std::string name;
    juce::String description, shown;
    pa_channel_map map{};
    juce::StringArray channelNames;
    uint32_t rate = 48000;
};

/** The device listed under `shown`, or (`named` set) the one of that server name, whatever it is
    shown as now: two of one description keep the names they were given (publish). One
    that is not listed by its name but by its description, alone, under a name of the same card
    (what comes before the name's last ".": another profile of a headset) is that one. */
static const ServerDevice* findShown(const std::vector<ServerDevice>& list, const juce::String& shown,
                                     const std::string& named = {})
{
    const auto card = [](const std::string& name) { return name.substr(0, name.rfind('.')); };
    const auto is = [&](const ServerDevice& d, bool byName) { return byName ? d.name == named : d.shown == shown; };
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& d) { return is(d, !named.empty()); });
    if (at == list.end() && !named.empty())
        at = std::find_if(list.begin(), list.end(), [&](const auto& d) { return is(d, false); });
    const bool another = at != list.end() && !named.empty() && at->name != named;
    if (another
        && (named.find('.') == std::string::npos || card(at->name) != card(named)
            || std::count_if(list.begin(), list.end(), [&](const auto& d) { return d.description == at->description; })
                   > 1))
        return nullptr;
    return at != list.end() ? &*at : nullptr;
}

// The connection to the server and what it lists, on libpulse's threaded main loop. The loop's
// thread runs every callback below with the loop's lock held; the lists are read by other threads
// under a mutex of their own, never under the loop's lock.
class SoundServerConnection : public std::enable_shared_from_this<SoundServerConnection>
{
public:
    SoundServerConnection()
    {
        loop = pa_threaded_mainloop_new();
        if (loop == nullptr)
            return;
        pa_threaded_mainloop_set_name(loop, audioThreadName);
        api = pa_threaded_mainloop_get_api(loop);
        pa_threaded_mainloop_lock(loop);
        connect();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_start(loop);
    }

    ~SoundServerConnection()
    {
        if (loop == nullptr)
            return;
        pa_threaded_mainloop_lock(loop);
        if (retry != nullptr)
            api->time_free(retry);
        if (ask != nullptr)
            api->time_free(ask);
        dropContext();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    struct Lists
    {
        std::vector<ServerDevice> sinks, sources;
        std::string defaultSink, defaultSource;
    };

    // ---- any thread ----------------------------------------------------------------------------
    Lists lists() const
    {
        const std::lock_guard<std::mutex> guard(listLock);
        return current;
    }
    bool isConnected() const
    {
        const std::lock_guard<std::mutex> guard(listLock);
        return ready;
    }
    /** Waits up to ms for a first answer of the server (its lists), once; true when there is one. */
    bool firstAnswer(int ms)
    {
        std::unique_lock<std::mutex> guard(listLock);
        if (!std::exchange(firstLook, false))
            return ready;
        listed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return ready || refusedOnce; });
        return ready;
    }
    /** Told on the message thread after each change of the lists (and of the server's state). */
    std::function<void()> onChanged;

    /** The last time the server answered (a question asked every askEveryMs while it answers, or
        its request for sound), and how many answers so far. */
    std::atomic<double> answeredMs{0.0};
    std::atomic<uint64_t> answers{0};
    static constexpr int askEveryMs = 100;
    void answered() noexcept
    {
        answeredMs.store(nowMs(), std::memory_order_relaxed);
        answers.fetch_add(1, std::memory_order_relaxed);
    }

    // ---- the loop's lock -----------------------------------------------------------------------
    struct Lock
    {
        explicit Lock(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };
    Lock lock() const { return Lock(loop); }

    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    /** The connection that answers or is being made (null between tries). Under the loop's lock. */
    pa_context* context = nullptr;
    bool contextReady = false;
    /** The devices' streams, told of every change (under the loop's lock). */
    std::vector<SoundServerDevice::Streams*> devices;
    /** The lists as the loop's thread sees them (under the loop's lock). */
    Lists known;
    /** Playback streams ended before the server answered their making: no other is made until they
        are gone, so that the program never plays two streams at once. */
    int playbackLeaving = 0;
    /** The rate and block the last device opened at (message thread): a device made since reads
        them until it opens, as the ones the device manager opens it at. */
    double lastRate = 0.0;
    int lastBlock = 0;

    void changedForDevices();

private:
    void connect()
    {
        auto* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tessaly");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "tessaly");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "tessaly");
        context = pa_context_new_with_proplist(api, "Tessaly", properties);
        pa_proplist_free(properties);
        if (context == nullptr)
            return tryAgainLater();
        pa_context_set_state_callback(context, &SoundServerConnection::contextState, this);
        pa_context_set_subscribe_callback(context, &SoundServerConnection::serverEvent, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            gone();
    }

    /** The server ended or refused: what it listed is gone, the devices' streams with it; a new
        connection is tried until one answers. */
    void gone()
    {
        dropContext();
        known = {};
        {
            const std::lock_guard<std::mutex> guard(listLock);
            current = {};
            ready = false;
            refusedOnce = true;
        }
        listed.notify_all();
        changedForDevices();
        tryAgainLater();
    }

    void dropContext()
    {
        if (context == nullptr)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        contextReady = false;
    }

    void arm(pa_time_event*& event, int ms, pa_time_event_cb_t callback)
    {
        timeval when{};
        pa_timeval_add(pa_gettimeofday(&when), (pa_usec_t) ms * PA_USEC_PER_MSEC);
        if (event == nullptr)
            event = api->time_new(api, &when, callback, this);
        else
            api->time_restart(event, &when);
    }
    void tryAgainLater() { arm(retry, SoundServerDeviceType::reconnectMs, &SoundServerConnection::retryNow); }

    static void retryNow(pa_mainloop_api*, pa_time_event*, const timeval*, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        if (self.context == nullptr)
            self.connect();
    }

    /** Asks the server a question every askEveryMs, one at a time: a frozen server leaves it
        unanswered, and no other is asked meanwhile. */
    void askSoon() { arm(ask, askEveryMs, &SoundServerConnection::askNow); }

    static void askNow(pa_mainloop_api*, pa_time_event*, const timeval*, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        if (self.context == nullptr || !self.contextReady)
            return;
        auto* question = pa_context_get_server_info(self.context, &SoundServerConnection::answer, data);
        if (question == nullptr)
            return self.askSoon();
        pa_operation_unref(question);
    }

    static void answer(pa_context* c, const pa_server_info*, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        if (c != self.context)
            return;
        self.answered();
        self.askSoon();
    }

    static void contextState(pa_context* c, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        switch (pa_context_get_state(c))
        {
            case PA_CONTEXT_READY:
            {
                self.contextReady = true;
                self.answered();
                self.askSoon();
                self.pending = 3;
                const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                         | PA_SUBSCRIPTION_MASK_SERVER);
                unref(pa_context_subscribe(c, mask, nullptr, nullptr));
                self.askAgain(PA_SUBSCRIPTION_EVENT_SERVER);
                self.askAgain(PA_SUBSCRIPTION_EVENT_SINK);
                self.askAgain(PA_SUBSCRIPTION_EVENT_SOURCE);
                break;
            }
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED: self.gone(); break;
            default: break;
        }
    }

    static ServerDevice deviceOf(const char* name, const char* description, const pa_channel_map& map, uint32_t rate)
    {
        ServerDevice device;
        device.name = name != nullptr ? name : "";
        device.description = fromUTF8(description != nullptr && description[0] != 0 ? description : name);
        device.map = map;
        device.rate = rate;
        for (int c = 0; c < map.channels; ++c)
            device.channelNames.add(fromUTF8(pa_channel_position_to_pretty_string(map.map[c])));
        return device;
    }

    /** Asks for the server's defaults, or a whole list, again: at the connection's start (the
        first lists: published once every answer is in) and after each change the server tells. */
    void askAgain(int facility)
    {
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
            unref(pa_context_get_server_info(context, &SoundServerConnection::serverInfo, this));
        else if (facility == PA_SUBSCRIPTION_EVENT_SINK)
            unref(pa_context_get_sink_info_list(context, &SoundServerConnection::deviceListed<pa_sink_info>, this));
        else
            unref(pa_context_get_source_info_list(context, &SoundServerConnection::deviceListed<pa_source_info>, this));
    }

    static void serverInfo(pa_context*, const pa_server_info* info, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        self.known.defaultSink = info != nullptr && info->default_sink_name != nullptr ? info->default_sink_name : "";
        self.known.defaultSource =
            info != nullptr && info->default_source_name != nullptr ? info->default_source_name : "";
        self.answeredOne();
    }

    /** A list comes whole in one answer (its devices, then its end): it replaces the one known. */
    template <typename Info>
    static void deviceListed(pa_context*, const Info* info, int last, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        constexpr bool sinks = std::is_same_v<Info, pa_sink_info>;
        if (last == 0 && info != nullptr)
            return self.arriving.push_back(
                deviceOf(info->name, info->description, info->channel_map, info->sample_spec.rate));
        (sinks ? self.known.sinks : self.known.sources) = std::exchange(self.arriving, {});
        self.answeredOne();
    }

    void answeredOne()
    {
        if (pending == 0)
            return publish();
        if (--pending > 0)
            return;
        {
            const std::lock_guard<std::mutex> guard(listLock);
            ready = true;
        }
        publish();
        listed.notify_all();
    }

    /** Every change is of a sink, a source or the server (what the connection subscribes to). */
    static void serverEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* data)
    {
        auto& self = *static_cast<SoundServerConnection*>(data);
        if (self.pending > 0)
            ++self.pending; // the first lists wait for this answer too
        self.askAgain(type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK);
    }

    /** The loop's lists become everyone's, the devices and the message thread told: each device shown
        by the name it was given last in the run (through its leaving and return and the server's: twins
        never trade) unless a listed one has it; another takes the first of its description none has. */
    void publish()
    {
        const auto key = [](const ServerDevice& d) { return d.name + '\n' + d.description.toRawUTF8(); };
        for (auto* list : {&known.sinks, &known.sources})
        {
            auto& given = list == &known.sinks ? givenSinks : givenSources;
            juce::StringArray seen;
            for (auto& device : *list)
                seen.add(device.shown = seen.contains(given[key(device)]) ? juce::String() : given[key(device)]);
            for (auto& device : *list)
                for (int n = 1; device.shown.isEmpty(); ++n)
                    if (const auto name = device.description + (n > 1 ? " (" + juce::String(n) + ")" : "");
                        !seen.contains(name))
                    {
                        std::erase_if(given, [&](const auto& entry) { return entry.second == name; });
                        seen.add(device.shown = given[key(device)] = name);
                    }
        }
        {
            const std::lock_guard<std::mutex> guard(listLock);
            current = known;
        }
        changedForDevices();
    }

    pa_time_event* retry = nullptr;
    pa_time_event* ask = nullptr;
    int pending = 0;
    std::vector<ServerDevice> arriving;
    std::map<std::string, juce::String> givenSinks, givenSources; // by server name and description

    mutable std::mutex listLock;
    std::condition_variable listed;
    Lists current;
    bool ready = false, firstLook = true, refusedOnce = false;
};

// ---- the streams of one device ------------------------------------------------------------------

/** A ring of interleaved frames, one writer and one reader. */
struct FrameRing
{
    void setSize(int frames, int channelCount)
    {
        channels = juce::jmax(1, channelCount);
        fifo.setTotalSize(juce::jmax(2, frames + 1));
        data.assign((size_t) (fifo.getTotalSize() * channels), 0.0f);
        fifo.reset();
    }
    int ready() const noexcept { return fifo.getNumReady(); }
    int room() const noexcept { return fifo.getFreeSpace(); }
    /** Writer: copies up to count frames in (null: silence); the frames taken. */
    int write(const float* frames, int count) noexcept
    {
        int n = 0;
        fifo.write(juce::jmin(count, fifo.getFreeSpace())).forEach([&](int at) {
            for (int c = 0; c < channels; ++c)
                data[(size_t) (at * channels + c)] = frames != nullptr ? frames[n * channels + c] : 0.0f;
            ++n;
        });
        return n;
    }
    /** Reader: copies up to count frames out (null: drops them); the frames given. */
    int read(float* frames, int count) noexcept
    {
        int n = 0;
        fifo.read(juce::jmin(count, fifo.getNumReady())).forEach([&](int at) {
            for (int c = 0; c < channels && frames != nullptr; ++c)
                frames[n * channels + c] = data[(size_t) (at * channels + c)];
            ++n;
        });
        return n;
    }

    int channels = 1;
    juce::AbstractFifo fifo{2};
    std::vector<float> data;
};

struct SoundServerDevice::Streams
{
    Streams(SoundServerDevice& d, SoundServerConnection& c) : device(d), connection(c)
    {
        ::sem_init(&renderWake, 0, 0);
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    ~Streams()
    {
        ::sem_destroy(&renderWake);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    SoundServerDevice& device;
    SoundServerConnection& connection;

    // ---- under the loop's lock ------------------------------------------------------------------
    pa_stream* playback = nullptr;
    pa_stream* record = nullptr;
    pa_io_event* wakeEvent = nullptr;
    bool wantOutput = false, wantInput = false;
    int outputStreamChannels = 0, inputStreamChannels = 0;

    // ---- set while nothing renders; read by the render thread ----------------------------------
    FrameRing toServer, fromServer;
    juce::AudioBuffer<float> outputBlock, inputBlock;
    std::vector<float> interleaved;
    std::vector<float*> outputPointers;
    std::vector<const float*> inputPointers;
    std::vector<int> outputSlots, inputSlots; // each active channel's place in its stream's frame

    // ---- the render thread ----------------------------------------------------------------------
    sem_t renderWake;
    int wakeFd = -1;
    std::thread renderThread;
    std::atomic<bool> renderEnds{false}, held{false};
    std::atomic<bool> inputLive{false};
    bool inputFeeds = false;

    /** Makes the streams that are wanted and not living, where their devices are listed. */
    void make()
    {
        auto* context = connection.contextReady ? connection.context : nullptr;
        const auto living = [this, context](pa_stream*& stream) {
            if (stream == nullptr)
                return false;
            const auto state = pa_stream_get_state(stream);
            if (pa_stream_get_context(stream) == context && state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
                return true;
            end(stream);
            return false;
        };
        if (!living(playback))
        {
            device.outputAlive.store(false, std::memory_order_relaxed);
            if (wantOutput && context != nullptr && connection.playbackLeaving == 0)
                if (const auto* sink = findShown(connection.known.sinks, device.sink, device.sinkId))
                    playback = makeStream(context, *sink, outputStreamChannels, false);
        }
        if (!living(record) && wantInput && context != nullptr)
            if (const auto* source = findShown(connection.known.sources, device.source, device.sourceId))
                record = makeStream(context, *source, inputStreamChannels, true);
    }

    pa_stream* makeStream(pa_context* context, const ServerDevice& on, int channels, bool input)
    {
        // From its first stream on, the device is that one of the server's (its own name).
        (input ? device.sourceId : device.sinkId) = on.name;
        pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, (uint32_t) juce::roundToInt(device.rate), (uint8_t) channels};
        pa_channel_map map{};
        map.channels = (uint8_t) channels;
        for (int c = 0; c < channels; ++c)
            map.map[c] = c < on.map.channels ? on.map.map[c] : (pa_channel_position_t) (PA_CHANNEL_POSITION_AUX0 + c);
        if (!pa_channel_map_valid(&map))
            pa_channel_map_init_extend(&map, (unsigned) channels, PA_CHANNEL_MAP_DEFAULT);
        auto* stream = pa_stream_new(context, input ? "Tessaly input" : "Tessaly", &spec, &map);
        if (stream == nullptr)
            return nullptr;
        const auto blockBytes = (uint32_t) (device.block * channels * (int) sizeof(float));
        pa_buffer_attr attributes{};
        attributes.maxlength = (uint32_t) -1;
        // Playing starts (and starts again after an underrun) once a block is there.
        attributes.prebuf = input ? (uint32_t) -1 : blockBytes;
        attributes.tlength = input ? (uint32_t) -1 : 2 * blockBytes;
        attributes.minreq = input ? (uint32_t) -1 : blockBytes;
        attributes.fragsize = input ? blockBytes : (uint32_t) -1;
        // Both stay on the devices the listener chose: gone with them, made again when they are back
        // (a stream the server moved elsewhere would play or record what nobody chose).
        const auto flags = pa_stream_flags_t(PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY);
        pa_stream_set_state_callback(stream, &Streams::streamState, this);
        if (input)
        {
            pa_stream_set_read_callback(stream, &Streams::recorded, this);
            if (pa_stream_connect_record(stream, on.name.c_str(), &attributes, flags) < 0)
                end(stream);
        }
        else
        {
            pa_stream_set_write_callback(stream, &Streams::requested, this);
            pa_stream_set_underflow_callback(stream, &Streams::underflow, this);
            if (pa_stream_connect_playback(stream, on.name.c_str(), &attributes, flags, nullptr, nullptr) < 0)
                end(stream);
        }
        return stream;
    }

    void end(pa_stream*& stream)
    {
        if (&stream == &playback)
            device.outputAlive.store(false, std::memory_order_relaxed);
        else if (&stream == &record)
            inputLive.store(false, std::memory_order_relaxed);
        if (stream == nullptr)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        const auto state = pa_stream_get_state(stream);
        if (state == PA_STREAM_CREATING)
        {
            // The server has not answered its making yet (a disconnect cannot name it before): it
            // is ended as soon as it is made, and let go then.
            if (stream == playback)
                ++connection.playbackLeaving;
            pa_stream_set_state_callback(stream, &Streams::endOnceMade, stream == playback ? &connection : nullptr);
            stream = nullptr;
            return;
        }
        if (state == PA_STREAM_READY)
            pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    /** A stream ended before it was made, once it is; the end of a playback stream (its
        connection given) lets the next one be made. */
    static void endOnceMade(pa_stream* stream, void* connection)
    {
        const auto state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            pa_stream_disconnect(stream);
        if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        if (auto* made = static_cast<SoundServerConnection*>(connection))
        {
            --made->playbackLeaving;
            made->changedForDevices();
        }
    }

    // ---- the loop's thread ----------------------------------------------------------------------
    static void streamState(pa_stream* stream, void* data)
    {
        auto& self = *static_cast<Streams*>(data);
        const auto state = pa_stream_get_state(stream);
        // Ready, or gone (failed, ended); a stream being made stays as it was.
        if ((stream == self.playback || stream == self.record) && state != PA_STREAM_CREATING
            && state != PA_STREAM_UNCONNECTED)
            (stream == self.playback ? self.device.outputAlive : self.inputLive)
                .store(state == PA_STREAM_READY, std::memory_order_relaxed);
        // An output-less device is clocked by what its input records.
        ::sem_post(&self.renderWake);
    }

    /** The server asks for sound: what the render thread has made goes. */
    static void requested(pa_stream*, size_t, void* data)
    {
        auto& self = *static_cast<Streams*>(data);
        self.connection.answered();
        self.moveToServer();
    }

    static void underflow(pa_stream*, void* data)
    {
        static_cast<Streams*>(data)->device.underruns.fetch_add(1, std::memory_order_relaxed);
    }

    static void woken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* data)
    {
        eventfd_t count = 0;
        ::eventfd_read(fd, &count);
        static_cast<Streams*>(data)->moveToServer();
    }

    void moveToServer()
    {
        if (playback != nullptr && pa_stream_get_state(playback) == PA_STREAM_READY)
        {
            const auto frameBytes = (size_t) toServer.channels * sizeof(float);
            const auto writable = pa_stream_writable_size(playback);
            int frames =
                writable != (size_t) -1 ? (int) juce::jmin(writable / frameBytes, (size_t) toServer.ready()) : 0;
            while (frames > 0)
            {
                void* buffer = nullptr;
                size_t bytes = (size_t) frames * frameBytes;
                if (pa_stream_begin_write(playback, &buffer, &bytes) < 0 || buffer == nullptr || bytes < frameBytes)
                    break;
                const int taken = toServer.read(static_cast<float*>(buffer), (int) (bytes / frameBytes));
                pa_stream_write(playback, buffer, (size_t) taken * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
                frames -= taken;
                if (taken == 0)
                    break;
            }
        }
        ::sem_post(&renderWake);
    }

    static void recorded(pa_stream* stream, size_t, void* data)
    {
        auto& self = *static_cast<Streams*>(data);
        const auto frameBytes = (size_t) self.fromServer.channels * sizeof(float);
        const void* frames = nullptr;
        size_t bytes = 0;
        while (pa_stream_peek(stream, &frames, &bytes) == 0 && bytes > 0)
        {
            // A hole the server reports is recorded as silence; frames that find the ring full are
            // dropped (the render thread drops the oldest where the input runs ahead).
            self.fromServer.write(static_cast<const float*>(frames), (int) (bytes / frameBytes));
            pa_stream_drop(stream);
        }
        ::sem_post(&self.renderWake);
    }

    // ---- the render thread ----------------------------------------------------------------------
    void renderLoop()
    {
        juce::Thread::setCurrentThreadName(audioThreadName);
        // Woken by the connection's thread when the server took sound (or recorded some), and at
        // the start and the end.
        ::sem_post(&renderWake);
        while (!renderEnds.load(std::memory_order_acquire))
        {
            ::sem_wait(&renderWake);
            bool made = false;
            while (!renderEnds.load(std::memory_order_acquire) && hasRoom() && renderBlock())
                made = true;
            if (made && wakeFd >= 0)
                ::eventfd_write(wakeFd, 1);
        }
    }

    bool hasRoom() const noexcept
    {
        const int frames = device.block;
        if (wantOutput)
            return toServer.room() >= frames;
        return wantInput && fromServer.ready() >= frames;
    }

    /** One block, unless the blocks are held (false). */
    bool renderBlock() noexcept
    {
        const int frames = device.block;
        // Marked before the callback and the hold are read, so that a stop or a hold never returns
        // under a block that calls the callback it took away or reads what it changes.
        device.inBlock.store(true, std::memory_order_seq_cst);
        if (held.load(std::memory_order_seq_cst))
        {
            device.inBlock.store(false, std::memory_order_release);
            return false;
        }
        auto* callback = device.client.load(std::memory_order_seq_cst);

        const int inputs = (int) inputSlots.size();
        for (int i = 0; i < inputs; ++i)
            juce::FloatVectorOperations::clear(inputBlock.getWritePointer(i), frames);
        if (inputs > 0 && inputLive.load(std::memory_order_relaxed))
            takeInput(frames);

        const int outputs = (int) outputSlots.size();
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext(inputPointers.data(), inputs, outputPointers.data(), outputs,
                                                       frames, {});
        else
            for (int i = 0; i < outputs; ++i)
                juce::FloatVectorOperations::clear(outputPointers[(size_t) i], frames);
        device.inBlock.store(false, std::memory_order_release);

        if (!wantOutput)
            return true;
        const int channels = toServer.channels;
        std::fill(interleaved.begin(), interleaved.begin() + frames * channels, 0.0f);
        for (int i = 0; i < outputs; ++i)
        {
            const float* from = outputPointers[(size_t) i];
            for (int n = 0, slot = outputSlots[(size_t) i]; n < frames; ++n)
                interleaved[(size_t) (n * channels + slot)] = from[n];
        }
        toServer.write(interleaved.data(), frames);
        return true;
    }

    void takeInput(int frames) noexcept
    {
        // The input starts to feed once it holds a block, and again so after it ran empty; where it
        // runs ahead by more than a few blocks (two clocks that drift apart) its oldest go.
        int ready = fromServer.ready();
        if (!inputFeeds && ready < frames)
            return;
        inputFeeds = true;
        if (ready > 4 * frames)
        {
            fromServer.read(nullptr, ready - 2 * frames);
            ready = 2 * frames;
        }
        const int channels = fromServer.channels;
        const int taken = fromServer.read(interleaved.data(), juce::jmin(frames, ready));
        for (int i = 0; i < (int) inputSlots.size(); ++i)
        {
            float* to = inputBlock.getWritePointer(i);
            for (int n = 0, slot = inputSlots[(size_t) i]; n < taken; ++n)
                to[n] = interleaved[(size_t) (n * channels + slot)];
        }
        if (taken < frames)
            inputFeeds = false;
    }
};

void SoundServerConnection::changedForDevices()
{
    for (auto* streams : devices)
        streams->make();
    if (onChanged)
        onChanged();
}

// ---- the device -----------------------------------------------------------------------------------

namespace
{
std::atomic<int> inputAttempts{0};

juce::StringArray channelNamesOf(const std::vector<ServerDevice>& list, const juce::String& shown)
{
    if (const auto* listed = findShown(list, shown))
        return listed->channelNames;
    // Not listed now (its server away): the two channels a device has most often.
    return shown.isNotEmpty()
               ? juce::StringArray{fromUTF8(pa_channel_position_to_pretty_string(PA_CHANNEL_POSITION_FRONT_LEFT)),
                                   fromUTF8(pa_channel_position_to_pretty_string(PA_CHANNEL_POSITION_FRONT_RIGHT))}
               : juce::StringArray();
}

std::vector<int> slotsOf(const juce::BigInteger& channels)
{
    std::vector<int> slots;
    for (int c = 0; c <= channels.getHighestBit(); ++c)
        if (channels[c])
            slots.push_back(c);
    return slots;
}
} // namespace

SoundServerDevice::SoundServerDevice(std::shared_ptr<SoundServerConnection> c, const juce::String& outputName,
                                     const juce::String& inputName, juce::String sinkShown, juce::String sourceShown)
    : juce::AudioIODevice(outputName.isNotEmpty() ? outputName : inputName, SoundServerDeviceType::typeName),
      connection(std::move(c)), sink(std::move(sinkShown)), source(std::move(sourceShown)), rate(connection->lastRate),
      block(connection->lastBlock)
{
}

SoundServerDevice::~SoundServerDevice()
{
    close();
}

juce::StringArray SoundServerDevice::getOutputChannelNames()
{
    return channelNamesOf(connection->lists().sinks, sink);
}

juce::StringArray SoundServerDevice::getInputChannelNames()
{
    return channelNamesOf(connection->lists().sources, source);
}

juce::Array<double> SoundServerDevice::getAvailableSampleRates()
{
    // The server converts any rate it plays to its device's (up to PA_RATE_MAX): the usual ones.
    static_assert(PA_RATE_MAX >= 384000);
    return {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0};
}

juce::Array<int> SoundServerDevice::getAvailableBufferSizes()
{
    // As the dialog offered them through ALSA: 16 to 4096 frames.
    juce::Array<int> sizes;
    for (int n = 16, i = 0; i < 50; ++i)
    {
        sizes.add(n);
        n += n < 64 ? 16 : (n < 512 ? 32 : (n < 1024 ? 64 : (n < 2048 ? 128 : 256)));
    }
    return sizes;
}

juce::BigInteger SoundServerDevice::getActiveInputChannels() const
{
    return streams != nullptr && streams->wantInput ? requestedInput : juce::BigInteger();
}

juce::String SoundServerDevice::open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double sampleRate,
                                     int bufferSizeSamples)
{
    close();
    lastError.clear();
    if (sink.isEmpty() && source.isEmpty())
        return lastError = "No device of the sound server was chosen.";
    const auto sinks = connection->lists().sinks;
    const auto* listed = findShown(sinks, sink);
    rate = sampleRate > 0.0 ? sampleRate : (listed != nullptr ? listed->rate : 48000.0);
    block = bufferSizeSamples > 0 ? bufferSizeSamples : defaultBufferSize;
    connection->lastRate = rate;
    connection->lastBlock = block;
    outputChannels = sink.isNotEmpty() ? outputs : juce::BigInteger();
    streams = std::make_unique<Streams>(*this, *connection);
    auto& s = *streams;
    s.wantOutput = !outputChannels.isZero();
    s.outputStreamChannels = juce::jmax(1, outputChannels.getHighestBit() + 1);
    s.toServer.setSize(2 * block, s.outputStreamChannels);
    s.outputSlots = slotsOf(outputChannels);
    // The render thread's blocks are made here, once: it allocates nothing.
    const int widest = juce::jmax(s.outputStreamChannels, 8);
    s.outputBlock.setSize(juce::jmax(1, (int) s.outputSlots.size()), block);
    s.inputBlock.setSize(widest, block);
    s.interleaved.assign((size_t) (block * widest), 0.0f);
    for (int i = 0; i < (int) s.outputSlots.size(); ++i)
        s.outputPointers.push_back(s.outputBlock.getWritePointer(i));
    s.inputSlots.reserve((size_t) widest);
    s.inputPointers.reserve((size_t) widest);
    outputAlive.store(false);
    {
        const auto held = connection->lock();
        s.wakeEvent = s.wakeFd >= 0
                          ? connection->api->io_new(connection->api, s.wakeFd, PA_IO_EVENT_INPUT, &Streams::woken, &s)
                          : nullptr;
        connection->devices.push_back(&s);
        s.make();
    }
    opened = true;
    // The input, at the output's rate and block; the output opens without it where it cannot.
    if (const auto error = switchInput(inputs); error.isNotEmpty())
        juce::Logger::writeToLog("Tessaly: the audio input \"" + source + "\" did not open: " + error);
    return {};
}

bool SoundServerDevice::outputRunsAs(const juce::BigInteger& outputs, double sampleRate, int bufferSizeSamples) const
{
    return opened && outputs == outputChannels && (sampleRate <= 0.0 || std::abs(sampleRate - rate) < 1.0)
           && (bufferSizeSamples <= 0 || bufferSizeSamples == block);
}

juce::String SoundServerDevice::switchInput(const juce::BigInteger& inputs)
{
    if (streams == nullptr)
        return {};
    auto& s = *streams;
    requestedInput = source.isNotEmpty() ? inputs : juce::BigInteger();
    if (!requestedInput.isZero())
        inputAttempt = ++inputAttempts;
    inputError.clear();
    const auto lists = connection->lists();
    const bool connected = connection->isConnected();
    if (!requestedInput.isZero() && connected && findShown(lists.sources, source) == nullptr)
        inputError = "The input \"" + source + "\" is not there.";
    const bool wanted = !requestedInput.isZero() && inputError.isEmpty();

    // The render thread reads the input's layout as it calls back: the layout changes while its
    // blocks are held, each time for a moment, on the thread that calls back from the start (what
    // the program gave it stays). An output plays on, without an input, while the record stream
    // changes under the loop's lock; a device without one is clocked by that stream: held throughout.
    const auto hold = [&](bool on) {
        s.held.store(on, std::memory_order_seq_cst);
        if (!on)
            ::sem_post(&s.renderWake);
        while (on && inBlock.load(std::memory_order_seq_cst))
            std::this_thread::yield();
    };
    hold(true);
    s.inputSlots.clear();
    s.inputPointers.clear();
    hold(!s.wantOutput);
    {
        const auto held = connection->lock();
        s.end(s.record);
        s.wantInput = wanted;
        s.inputStreamChannels =
            wanted ? juce::jmin(requestedInput.getHighestBit() + 1, s.inputBlock.getNumChannels()) : 0;
        s.fromServer.setSize(wanted ? 8 * block : 1, juce::jmax(1, s.inputStreamChannels));
        s.make();
    }
    hold(true);
    s.inputFeeds = false;
    for (const int slot : wanted ? slotsOf(requestedInput) : std::vector<int>())
        if (s.inputSlots.size() < (size_t) s.inputBlock.getNumChannels())
        {
            s.inputSlots.push_back(slot);
            s.inputPointers.push_back(s.inputBlock.getReadPointer((int) s.inputPointers.size()));
        }
    hold(false);
    return inputError;
}

void SoundServerDevice::close()
{
    stop();
    if (streams == nullptr)
        return;
    {
        // Under the loop's lock no callback of the streams runs: once they are ended none comes.
        const auto held = connection->lock();
        auto& list = connection->devices;
        list.erase(std::remove(list.begin(), list.end(), streams.get()), list.end());
        streams->end(streams->playback);
        streams->end(streams->record);
        if (streams->wakeEvent != nullptr)
            connection->api->io_free(streams->wakeEvent);
        streams->wakeEvent = nullptr;
    }
    streams.reset();
    opened = false;
    outputAlive.store(false);
}

void SoundServerDevice::start(juce::AudioIODeviceCallback* callback)
{
    if (!opened || started)
        return;
    if (callback != nullptr)
        callback->audioDeviceAboutToStart(this);
    client.store(callback);
    started = true;
    streams->renderEnds.store(false);
    streams->renderThread = std::thread(&Streams::renderLoop, streams.get());
}

void SoundServerDevice::stop()
{
    if (!started)
        return;
    // No block calls the callback once this returns: the one under way ends first.
    auto* callback = client.exchange(nullptr, std::memory_order_seq_cst);
    while (inBlock.load(std::memory_order_seq_cst))
        std::this_thread::yield();
    streams->renderEnds.store(true, std::memory_order_release);
    ::sem_post(&streams->renderWake);
    streams->renderThread.join();
    started = false;
    if (callback != nullptr)
        callback->audioDeviceStopped();
}

// ---- the type -------------------------------------------------------------------------------------

SoundServerDeviceType::SoundServerDeviceType()
    : juce::AudioIODeviceType(typeName), connection(std::make_shared<SoundServerConnection>())
{
    // Set under the loop's lock: the connection's thread may be telling of a change already.
    const auto held = connection->lock();
    connection->onChanged = [this, alive = liveness.watch()] {
        juce::MessageManager::callAsync([this, alive] {
            if (alive.isAlive())
                callDeviceChangeListeners();
        });
    };
}

SoundServerDeviceType::~SoundServerDeviceType()
{
    liveness.end();
    const auto held = connection->lock();
    connection->onChanged = nullptr;
}

void SoundServerDeviceType::scanForDevices()
{
    connection->firstAnswer(firstAnswerMs);
}

juce::StringArray SoundServerDeviceType::getDeviceNames(bool wantInputNames) const
{
    juce::StringArray names;
    const auto lists = connection->lists();
    for (const auto& d : wantInputNames ? lists.sources : lists.sinks)
        names.add(d.shown);
    const std::lock_guard<std::mutex> guard(awaitedLock);
    for (const auto& name : wantInputNames ? awaitedInputs : awaitedOutputs)
        names.addIfNotAlreadyThere(name);
    return names;
}

int SoundServerDeviceType::getDefaultDeviceIndex(bool forInput) const
{
    const auto lists = connection->lists();
    const auto& list = forInput ? lists.sources : lists.sinks;
    const auto& wanted = forInput ? lists.defaultSource : lists.defaultSink;
    for (int i = 0; i < (int) list.size(); ++i)
        if (list[(size_t) i].name == wanted)
            return i;
    return 0;
}

int SoundServerDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    auto* served = dynamic_cast<SoundServerDevice*>(device);
    if (served == nullptr)
        return -1;
    return getDeviceNames(asInput).indexOf(asInput ? served->sourceName() : served->sinkName());
}

juce::AudioIODevice* SoundServerDeviceType::createDevice(const juce::String& outputName, const juce::String& inputName)
{
    // A device that is not listed is made only while the server has not answered: the one the
    // program waits for.
    if ((outputName.isEmpty() && inputName.isEmpty())
        || !(outputName.isEmpty() || getDeviceNames(false).contains(outputName)))
        return nullptr;
    const auto input = inputName.isEmpty() || getDeviceNames(true).contains(inputName) ? inputName : juce::String();
    awaitDevices(outputName, input, true);
    return new SoundServerDevice(connection, outputName, inputName, outputName, input);
}

bool SoundServerDeviceType::takeOver(SoundServerDevice& device, const juce::String& outputName,
                                     const juce::String& inputName)
{
    if (device.connection != connection || outputName.isEmpty() || outputName != device.sink || !device.isOpen())
        return false;
    const auto input = inputName.isEmpty() || getDeviceNames(true).contains(inputName) ? inputName : juce::String();
    awaitDevices(outputName, input, true);
    const auto held = connection->lock();
    device.source = input;
    device.sourceId.clear();
    return true;
}

void SoundServerDeviceType::awaitDevices(const juce::String& outputName, const juce::String& inputName, bool only)
{
    const std::lock_guard<std::mutex> guard(awaitedLock);
    if (only)
        awaitedOutputs.clear(), awaitedInputs.clear();
    if (outputName.isNotEmpty())
        awaitedOutputs.addIfNotAlreadyThere(outputName);
    if (inputName.isNotEmpty())
        awaitedInputs.addIfNotAlreadyThere(inputName);
}

void SoundServerDeviceType::openedBefore(double rate, int block)
{
    if (connection->lastRate > 0.0 || rate <= 0.0)
        return;
    connection->lastRate = rate;
    connection->lastBlock = block > 0 ? block : SoundServerDevice::defaultBufferSize;
}

bool SoundServerDeviceType::isConnected() const
{
    return connection->isConnected();
}

double SoundServerDevice::lastAnsweredMs() const noexcept
{
    return connection->answeredMs.load(std::memory_order_relaxed);
}

uint64_t SoundServerDevice::answersSoFar() const noexcept
{
    return connection->answers.load(std::memory_order_relaxed);
}
