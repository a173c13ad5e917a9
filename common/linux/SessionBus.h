#pragma once
// The desktop's session bus (D-Bus), through GIO: one connection and one thread of its own that
// runs the connection's callbacks (method calls on exported objects, signal subscriptions, call
// replies). The now-playing publisher, the reader of other players and the secret store share
// the process's connection; tests connect to a bus of their own.
//
// Nothing here waits on a bus that is not there: without an address (no $DBUS_SESSION_BUS_ADDRESS
// and no $XDG_RUNTIME_DIR/bus) there is no connection and nothing is attempted; a bus that does
// not answer is given up after a short deadline. A bus that goes away later (the daemon ends)
// leaves the process running: the connection reports itself closed and the users stop using it.
//
// GLib's types are only named here, so that including this header brings in no GLib header.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

class SessionBus
{
public:
    static constexpr int defaultConnectTimeoutMs = 2000;

    /** The process's connection, made the first time it is asked for (on any thread but the audio
        thread): GIO's shared session connection, which libsecret uses as well. Null when no bus is
        configured or none answered within the deadline; that answer holds for the process. */
    static std::shared_ptr<SessionBus> shared();

    /** A connection of its own to the bus at address; null when none answers within timeoutMs. */
    static std::shared_ptr<SessionBus> connect(const std::string& address, int timeoutMs = defaultConnectTimeoutMs);

    /** Called first on every bus thread started after it is set, before the thread runs anything
        else: the program lowers the thread's priority and names it from there (this layer knows
        nothing of priorities). Set it once at start-up, before the first connection. */
    static void setThreadStartHook(void (*hook)());

    /** The session bus address the environment names ($DBUS_SESSION_BUS_ADDRESS, else the socket
        $XDG_RUNTIME_DIR/bus when it exists); empty when there is none. */
    static std::string configuredAddress();

    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    /** False once the bus has gone away. */
    bool isConnected() const;
    /** This connection's unique name on the bus (":1.42"). */
    std::string getUniqueName() const;

    /** The connection and the bus thread's main context, valid for the life of this object. */
    GDBusConnection* getConnection() const { return connection; }
    GMainContext* getContext() const { return context; }

    /** Runs fn on the bus thread, later (never inside this call). */
    void post(std::function<void()> fn) const;
    /** Runs fn on the bus thread and waits for it at most timeoutMs; false when it did not run in
        time (it may still run later). On the bus thread itself fn runs at once. */
    bool runAndWait(std::function<void()> fn, int timeoutMs) const;
    bool isBusThread() const;

    /** Called on the bus thread once when the bus goes away; returns an id for removeClosedListener. */
    int addClosedListener(std::function<void()> listener);
    void removeClosedListener(int id);

private:
    struct Token
    {};

public:
    SessionBus(Token, bool sharedConnection); // through shared() and connect()

private:
    static std::shared_ptr<SessionBus> make(bool sharedConnection);

    bool open(const std::string& address, int timeoutMs);
    void handleClosed();

    const bool sharedConnection;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    unsigned long closedHandler = 0;
    std::thread thread;
    std::thread::id threadId;

    mutable std::mutex listenerLock;
    std::vector<std::pair<int, std::function<void()>>> closedListeners;
    int nextListenerId = 1;
};
