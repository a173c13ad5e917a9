/*
 * Runs one D-Bus connection on a thread with its own GLib main context. The constructor starts
 * that thread, and open then posts the connection attempt to it and waits with a deadline. Work
 * from other threads reaches the bus thread through post or runAndWait, both of which queue
 * sources on the context. State that may outlive a timed-out caller is held by shared pointers, so
 * a late result still finds valid memory. When the connection closes, the registered listeners are
 * taken from the list and called once.
 */
#include "common/linux/SessionBus.h"

#include <gio/gio.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>

namespace
{
// Atomic because it may be set on one thread while another constructs a bus; each bus reads it
// once, as its thread starts.
std::atomic<void (*)()> threadStartHook{nullptr};

/** Where a connection attempt ends up; shared by the waiting caller and the bus thread. */
struct Attempt
{
    std::mutex lock;
    std::condition_variable arrived;
    bool finished = false;
    GDBusConnection* connection = nullptr;
    GCancellable* cancellable = g_cancellable_new();

    // Runs when the last holder lets go. A connection that arrived after the caller gave up is
    // still here and is released; one that open took has been replaced by null.
    ~Attempt()
    {
        if (connection != nullptr)
            g_object_unref(connection);
        g_object_unref(cancellable);
    }
};

void finishAttempt(std::shared_ptr<Attempt> attempt, GDBusConnection* connection)
{
    // A bus that goes away must not end the process (GIO's shared connection would). Set here, on
    // the bus thread, before the connection can announce its end there.
    if (connection != nullptr)
        g_dbus_connection_set_exit_on_close(connection, FALSE);
    std::lock_guard<std::mutex> guard(attempt->lock);
    attempt->finished = true;
    attempt->connection = connection; // released with the attempt when nobody takes it
    attempt->arrived.notify_all();
}

// G_SOURCE_REMOVE makes the source fire once; GLib then calls deletePosted to free the function.
gboolean runPosted(gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

// GLib also calls this for a source destroyed before it ran, so functions still queued at shutdown
// are freed too.
void deletePosted(gpointer data)
{
    delete static_cast<std::function<void()>*>(data);
}
} // namespace

std::shared_ptr<SessionBus> SessionBus::make(bool sharedConnection)
{
    return std::make_shared<SessionBus>(Token{}, sharedConnection);
}

SessionBus::SessionBus(Token, bool isShared) : sharedConnection(isShared)
{
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    std::promise<void> running;
    auto started = running.get_future();
    // running is captured by reference, which holds only because the constructor waits below until
    // it has been set. The context and loop are copied as pointers because a detached thread may
    // still use them after this object is gone.
    thread = std::thread([this, ctx = context, mainLoop = loop, &running, hook = threadStartHook.load()] {
        if (hook != nullptr)
            hook();
        // GIO delivers the results of asynchronous calls to the thread-default context of the
        // thread that started them, so this must come before any posted work runs.
        g_main_context_push_thread_default(ctx);
        // Written before running is set, so the id is visible to whoever gets the constructed
        // object.
        threadId = std::this_thread::get_id();
        running.set_value();
        g_main_loop_run(mainLoop);
        g_main_context_pop_thread_default(ctx);
        // The loop and its context belong to this thread from here on: what is still queued is
        // dropped with them.
        g_main_loop_unref(mainLoop);
        g_main_context_unref(ctx);
    });
    started.wait();
}

SessionBus::~SessionBus()
{
    if (connection != nullptr)
    {
        // The handler holds a raw pointer to this object, and the connection may live on
        // elsewhere.
        if (closedHandler != 0)
            g_signal_handler_disconnect(connection, closedHandler);
        // GIO's shared connection has other users in the process, so only a private one is closed;
        // the reference taken in open is dropped either way.
        if (!sharedConnection && !g_dbus_connection_is_closed(connection))
            g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
        g_object_unref(connection);
    }
    g_main_loop_quit(loop);
    // The last reference may be dropped by a callback on the bus thread, which cannot join itself.
    // Detached, it leaves the loop once that callback returns and then releases the loop and
    // context.
    if (isBusThread())
        thread.detach();
    else if (thread.joinable())
        thread.join();
}

std::string SessionBus::configuredAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && address[0] != 0)
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    {
        // With XDG_RUNTIME_DIR at /run/user/1000 the result is "unix:path=/run/user/1000/bus",
        // provided that a socket exists there.
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info
        {};
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return "unix:path=" + socket;
    }
    return {};
}

void SessionBus::setThreadStartHook(void (*hook)())
{
    threadStartHook.store(hook);
}

std::shared_ptr<SessionBus> SessionBus::shared()
{
    // Initialising a static runs once even when several threads arrive together; the others wait
    // for it. A null result is kept as well, so a failed attempt is not repeated.
    static const std::shared_ptr<SessionBus> bus = [] {
        const auto address = configuredAddress();
        if (address.empty())
            return std::shared_ptr<SessionBus>();
        auto made = make(true);
        return made->open(address, defaultConnectTimeoutMs) ? made : std::shared_ptr<SessionBus>();
    }();
    return bus;
}

std::shared_ptr<SessionBus> SessionBus::connect(const std::string& address, int timeoutMs)
{
    if (address.empty())
        return nullptr;
    auto made = make(false);
    return made->open(address, timeoutMs) ? made : nullptr;
}

bool SessionBus::open(const std::string& address, int timeoutMs)
{
    auto attempt = std::make_shared<Attempt>();
    // GIO passes user data as a raw pointer, so the attempt's shared pointer is itself put on the
    // heap. The completion callback takes it into a unique_ptr, which frees it and drops that
    // share.
    auto* heldAttempt = new std::shared_ptr<Attempt>(attempt);
    const bool isShared = sharedConnection;
    // The attempt has to start on the bus thread so that its completion arrives there. In the
    // shared case GIO works out the address itself and the one given here is not used.
    post([isShared, address, heldAttempt] {
        if (isShared)
            g_bus_get(
                G_BUS_TYPE_SESSION, (*heldAttempt)->cancellable,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<std::shared_ptr<Attempt>> held(static_cast<std::shared_ptr<Attempt>*>(data));
                    GError* error = nullptr;
                    GDBusConnection* made = g_bus_get_finish(result, &error);
                    g_clear_error(&error);
                    finishAttempt(*held, made);
                },
                heldAttempt);
        else
            g_dbus_connection_new_for_address(
                address.c_str(),
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                     | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, (*heldAttempt)->cancellable,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<std::shared_ptr<Attempt>> held(static_cast<std::shared_ptr<Attempt>*>(data));
                    GError* error = nullptr;
                    GDBusConnection* made = g_dbus_connection_new_for_address_finish(result, &error);
                    g_clear_error(&error);
                    finishAttempt(*held, made);
                },
                heldAttempt);
    });

    std::unique_lock<std::mutex> guard(attempt->lock);
    // The predicate covers an attempt that finished before the wait began, as well as spurious
    // wake-ups. On a timeout the cancel asks GIO to stop early; the callback still runs and
    // releases its share.
    if (!attempt->arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return attempt->finished; }))
    {
        g_cancellable_cancel(attempt->cancellable);
        return false;
    }
    if (attempt->connection == nullptr)
        return false;
    // Ownership moves to this object; without the null below, the attempt's destructor would
    // release the same reference.
    connection = attempt->connection;
    attempt->connection = nullptr;
    guard.unlock();

    runAndWait(
        [this] {
            closedHandler = g_signal_connect(connection, "closed",
                                             G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
                                                 static_cast<SessionBus*>(self)->handleClosed();
                                             }),
                                             this);
        },
        timeoutMs);
    // A connection that closed before the handler was attached emits no further signal, so the
    // state is checked once more here.
    if (g_dbus_connection_is_closed(connection))
        handleClosed();
    return true;
}

void SessionBus::handleClosed()
{
    // Listeners are moved out under the lock and called without it, so that one may add or remove
    // listeners without deadlocking. The emptied list keeps a second call from running them again.
    // Once taken here, a listener can no longer be stopped by removeClosedListener.
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        for (auto& [id, listener] : closedListeners)
            listeners.push_back(std::move(listener));
        closedListeners.clear();
    }
    for (auto& listener : listeners)
        listener();
}

bool SessionBus::isConnected() const
{
    return connection != nullptr && !g_dbus_connection_is_closed(connection);
}

std::string SessionBus::getUniqueName() const
{
    const char* name = connection != nullptr ? g_dbus_connection_get_unique_name(connection) : nullptr;
    return name != nullptr ? name : "";
}

void SessionBus::post(std::function<void()> fn) const
{
    GSource* source = g_idle_source_new();
    // Idle sources start at a lower priority; at the default one, posted work is not held back
    // behind other default-priority sources.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, runPosted, new std::function<void()>(std::move(fn)), deletePosted);
    g_source_attach(source, context);
    // The context keeps its own reference to the attached source.
    g_source_unref(source);
}

bool SessionBus::runAndWait(std::function<void()> fn, int timeoutMs) const
{
    // Waiting here would block the very thread that has to run fn, until the deadline.
    if (isBusThread())
    {
        fn();
        return true;
    }
    struct Done
    {
        std::mutex lock;
        std::condition_variable signal;
        bool ran = false;
    };
    // Shared, because after a timeout fn may still run and report to it when this call has
    // returned. For the same reason fn must not refer to locals of a caller that leaves on false.
    auto done = std::make_shared<Done>();
    post([done, fn = std::move(fn)] {
        // Runs before the lock is taken, so a slow fn does not keep the waiting caller from timing
        // out.
        fn();
        std::lock_guard<std::mutex> guard(done->lock);
        done->ran = true;
        done->signal.notify_all();
    });
    std::unique_lock<std::mutex> guard(done->lock);
    return done->signal.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return done->ran; });
}

bool SessionBus::isBusThread() const
{
    return std::this_thread::get_id() == threadId;
}

int SessionBus::addClosedListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> guard(listenerLock);
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
    const int id = nextListenerId++;
    closedListeners.emplace_back(id, std::move(listener));
    return id;
}

void SessionBus::removeClosedListener(int id)
{
    // An id that is unknown, already removed or already called is ignored.
    std::lock_guard<std::mutex> guard(listenerLock);
    for (auto it = closedListeners.begin(); it != closedListeners.end(); ++it)
        if (it->first == id)
        {
            closedListeners.erase(it);
            return;
        }
}
