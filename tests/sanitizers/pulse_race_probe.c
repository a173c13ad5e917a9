/* A small libpulse client, built with ThreadSanitizer, that check_tsan_suppressions.py runs under
 * scripts/tsan.supp. Each mode is one thing the suppressions must keep apart:
 *
 *   traffic        two connections as the standalone has them (the device's: lists, subscription,
 *                  a playback stream; the system volume's: server info, the default sink's volume
 *                  asked for from the main thread), each under its own loop lock. Correct, but
 *                  libpulse hands its packets from one connection's thread to the other's through a
 *                  lock-free list that ThreadSanitizer cannot see into: it reports races inside
 *                  libpulse, on libpulse's own memory. Under the suppressions: no report.
 *   callback-race  both connections' server-info callbacks write one counter of the client's own,
 *                  with no lock in common: a race in code that libpulse calls back, which must be
 *                  reported.
 *   message-race   the main thread writes a value that a callback reads, without taking the loop
 *                  lock: must be reported.
 *   locked         the same hand-over under pa_threaded_mainloop_lock: correct, so no report; it
 *                  fails where the suppressions make ThreadSanitizer blind to libpulse's mutexes.
 *
 * Usage: pulse_race_probe MODE SECONDS (the server from PULSE_SERVER). The traffic mode ends at its
 * first report once both connections have answered. Exit status: 0 when the connections answered, 2 when they did not (ThreadSanitizer
 * sets its own status, 66, when it reported). */
#include <pulse/pulseaudio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum Mode
{
    Traffic,
    CallbackRace,
    MessageRace,
    Locked
};

typedef struct Connection
{
    const char* name;
    enum Mode mode;
    int playsAndLists;
    pa_threaded_mainloop* loop;
    pa_context* context;
    pa_stream* stream;
    char defaultSink[256];
    unsigned answers;
} Connection;

/* Written from callbacks on both loop threads in callback-race. volatile keeps the optimiser from
 * holding these in registers across the calls between accesses (nothing outside this file can
 * reach them), which would leave ThreadSanitizer nothing to see. */
static volatile unsigned serverAnswersSeen;
/* Written by the main thread, read by a callback: with the loop lock in locked, without in
 * message-race. */
static volatile unsigned wantedRound;
static volatile unsigned lastRoundRead;
/* Set by ThreadSanitizer's report hook: the traffic mode ends at its first report. */
static int reported;

void __tsan_on_report(void* report);
__attribute__((no_sanitize_thread)) void __tsan_on_report(void* report)
{
    (void) report;
    __atomic_store_n(&reported, 1, __ATOMIC_RELAXED);
}

static void unref(pa_operation* operation)
{
    if (operation != NULL)
        pa_operation_unref(operation);
}

static void handleSink(pa_context* context, const pa_sink_info* info, int last, void* data)
{
    (void) context;
    (void) data;
    (void) info;
    (void) last;
}

static void handleSource(pa_context* context, const pa_source_info* info, int last, void* data)
{
    (void) context;
    (void) data;
    (void) info;
    (void) last;
}

static void noteServerAnswer(Connection* self)
{
    if (self->mode == CallbackRace)
        serverAnswersSeen++;
    if (self->mode == MessageRace || self->mode == Locked)
        lastRoundRead = wantedRound;
}

static void handleServerInfo(pa_context* context, const pa_server_info* info, void* data)
{
    Connection* self = data;
    if (info == NULL)
        return;
    const char* sink = info->default_sink_name != NULL ? info->default_sink_name : "";
    size_t length = strlen(sink);
    if (length >= sizeof self->defaultSink)
        length = sizeof self->defaultSink - 1;
    memcpy(self->defaultSink, sink, length);
    self->defaultSink[length] = 0;
    self->answers++;
    noteServerAnswer(self);
    /* The race modes ask again from the loop thread itself, so that no lock the main thread takes
     * orders one answer before another. */
    if (self->mode != Traffic && self->answers < 400)
        unref(pa_context_get_server_info(context, &handleServerInfo, self));
}

static void askEverything(Connection* self)
{
    unref(pa_context_get_server_info(self->context, &handleServerInfo, self));
    if (self->playsAndLists)
    {
        unref(pa_context_get_sink_info_list(self->context, &handleSink, self));
        unref(pa_context_get_source_info_list(self->context, &handleSource, self));
    }
}

static void handleEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* data)
{
    (void) context;
    (void) type;
    (void) index;
    Connection* self = data;
    if (self->mode == Traffic)
        askEverything(self);
}

static void handleWritable(pa_stream* stream, size_t bytes, void* data)
{
    (void) data;
    void* buffer = NULL;
    size_t length = bytes;
    if (pa_stream_begin_write(stream, &buffer, &length) < 0 || buffer == NULL)
        return;
    memset(buffer, 0, length);
    pa_stream_write(stream, buffer, length, NULL, 0, PA_SEEK_RELATIVE);
}

static void startPlaying(Connection* self)
{
    pa_sample_spec spec = {PA_SAMPLE_FLOAT32LE, 48000, 2};
    self->stream = pa_stream_new(self->context, "probe playback", &spec, NULL);
    pa_stream_set_write_callback(self->stream, &handleWritable, self);
    pa_buffer_attr attributes = {(uint32_t) -1, 8192, (uint32_t) -1, (uint32_t) -1, (uint32_t) -1};
    pa_stream_connect_playback(self->stream, NULL, &attributes, PA_STREAM_ADJUST_LATENCY, NULL, NULL);
}

static void handleState(pa_context* context, void* data)
{
    Connection* self = data;
    if (pa_context_get_state(context) == PA_CONTEXT_READY)
    {
        unref(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_ALL, NULL, NULL));
        askEverything(self);
        if (self->playsAndLists && self->mode == Traffic)
            startPlaying(self);
    }
    pa_threaded_mainloop_signal(self->loop, 0);
}

static int connectTo(Connection* self)
{
    self->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(self->loop, self->name);
    self->context = pa_context_new(pa_threaded_mainloop_get_api(self->loop), self->name);
    pa_context_set_state_callback(self->context, &handleState, self);
    pa_context_set_subscribe_callback(self->context, &handleEvent, self);
    if (pa_context_connect(self->context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL) < 0)
        return 0;
    return pa_threaded_mainloop_start(self->loop) == 0;
}

static void closeConnection(Connection* self)
{
    pa_threaded_mainloop_lock(self->loop);
    if (self->stream != NULL)
    {
        pa_stream_disconnect(self->stream);
        pa_stream_unref(self->stream);
    }
    pa_context_disconnect(self->context);
    pa_context_unref(self->context);
    pa_threaded_mainloop_unlock(self->loop);
    pa_threaded_mainloop_stop(self->loop);
    pa_threaded_mainloop_free(self->loop);
}

static double secondsSince(const struct timespec* start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double) (now.tv_sec - start->tv_sec) + (double) (now.tv_nsec - start->tv_nsec) / 1e9;
}

static int answered(Connection* self)
{
    pa_threaded_mainloop_lock(self->loop);
    int ready = self->answers > 0;
    pa_threaded_mainloop_unlock(self->loop);
    return ready;
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: %s traffic|callback-race|message-race|locked SECONDS\n", argv[0]);
        return 64;
    }
    const char* names[] = {"traffic", "callback-race", "message-race", "locked"};
    enum Mode mode = Traffic;
    int known = 0;
    for (int i = 0; i < 4; ++i)
        if (strcmp(argv[1], names[i]) == 0)
        {
            mode = (enum Mode) i;
            known = 1;
        }
    if (!known)
    {
        fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 64;
    }
    double seconds = atof(argv[2]);

    Connection device = {.name = "probe device", .mode = mode, .playsAndLists = 1};
    Connection volume = {.name = "probe volume", .mode = mode};
    int twoConnections = mode == Traffic || mode == CallbackRace;
    if (!connectTo(&device) || (twoConnections && !connectTo(&volume)))
        return 2;

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    unsigned round = 0;
    while (secondsSince(&start) < seconds)
    {
        if (mode == Traffic && __atomic_load_n(&reported, __ATOMIC_RELAXED) && answered(&device) && answered(&volume))
            break;
        ++round;
        if (mode == Traffic)
        {
            pa_threaded_mainloop_lock(device.loop);
            if (pa_context_get_state(device.context) == PA_CONTEXT_READY)
                askEverything(&device);
            pa_threaded_mainloop_unlock(device.loop);
            pa_threaded_mainloop_lock(volume.loop);
            if (pa_context_get_state(volume.context) == PA_CONTEXT_READY && volume.defaultSink[0] != 0)
                unref(pa_context_get_sink_info_by_name(volume.context, volume.defaultSink, &handleSink, &volume));
            pa_threaded_mainloop_unlock(volume.loop);
        }
        else if (mode == MessageRace)
        {
            wantedRound = round;
        }
        else if (mode == Locked)
        {
            pa_threaded_mainloop_lock(device.loop);
            wantedRound = round;
            pa_threaded_mainloop_unlock(device.loop);
        }
        usleep(mode == Traffic ? 20000 : 1000);
    }

    int ok = answered(&device) && (!twoConnections || answered(&volume));
    if (twoConnections)
        closeConnection(&volume);
    closeConnection(&device);
    printf("%s: %u rounds, %u answers, %s\n", names[mode], round, device.answers,
           ok ? "answered" : "the server did not answer");
    return ok ? 0 : 2;
}
