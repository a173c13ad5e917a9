/*
 * Asks a system bus service over D-Bus to make one thread real-time. makeThreadRealtime opens a
 * private connection, reads the service's two limits, lowers the process's own CPU-time limit to
 * match and only then sends the request. Every step reports failure as text in the answer, and the
 * first failure skips the steps after it. The connection is closed and released on each path that
 * opened it.
 */
#include "common/linux/RealtimeKit.h"

#include <gio/gio.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

namespace RealtimeKit
{
namespace
{
constexpr const char* kitName = "org.freedesktop.RealtimeKit1";
constexpr const char* kitPath = "/org/freedesktop/RealtimeKit1";

// Moves the message out and resets the caller's pointer to null, as GLib requires before the same
// variable is passed to another call. A null error gives "unknown error".
std::string takeError(GError*& error)
{
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

/** One of the kit's properties as a 64-bit integer; false when the kit does not answer with one. */
bool readProperty(GDBusConnection* bus, const char* name, long long& value, int timeoutMs, std::string& error)
{
    GError* failure = nullptr;
    // The reply is a tuple around a variant, so the value is unpacked twice: "(v)" gives boxed,
    // and boxed holds the number. Both references are released below.
    GVariant* reply = g_dbus_connection_call_sync(bus, kitName, kitPath, "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", kitName, name), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &failure);
    if (reply == nullptr)
    {
        error = takeError(failure);
        return false;
    }
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    bool read = true;
    // Both integer widths are accepted and widened to 64 bits; any other type is an error that
    // leaves value untouched.
    if (g_variant_is_of_type(boxed, G_VARIANT_TYPE_INT32))
        value = g_variant_get_int32(boxed);
    else if (g_variant_is_of_type(boxed, G_VARIANT_TYPE_INT64))
        value = g_variant_get_int64(boxed);
    else
    {
        error = std::string("unexpected type of ") + name;
        read = false;
    }
    g_variant_unref(boxed);
    g_variant_unref(reply);
    return read;
}

/** Lowers RLIMIT_RTTIME (soft and hard) to at most maxUsec; true when both are at most that. */
bool limitRealtimeCpu(long long maxUsec, std::string& error)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
    {
        error = "RLIMIT_RTTIME cannot be read";
        return false;
    }
    // At least 1, so that a zero or negative maximum does not become a zero or huge unsigned
    // limit.
    const auto most = static_cast<rlim_t>(std::max(1LL, maxUsec));
    // Already strict enough: nothing is written, so a lower limit set earlier is never raised.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= most && limit.rlim_cur <= limit.rlim_max)
        return true;
    // An unprivileged process cannot raise a hard limit again, so this lasts for the rest of its
    // life.
    limit.rlim_max = most;
    // The soft limit may not exceed the hard one. With most at 200000, an unlimited soft limit
    // becomes 200000, while one of 100000 stays.
    limit.rlim_cur = limit.rlim_cur == RLIM_INFINITY ? most : std::min(limit.rlim_cur, most);
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
    {
        error = "RLIMIT_RTTIME cannot be set";
        return false;
    }
    return true;
}
} // namespace

std::string systemBusAddress()
{
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return address;
    return "unix:path=/run/dbus/system_bus_socket";
}

Answer makeThreadRealtime(const std::string& address, long long pid, long long tid, int wantedPriority, int timeoutMs)
{
    Answer answer;
    GError* failure = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &failure);
    if (bus == nullptr)
    {
        answer.error = "no system bus: " + takeError(failure);
        return answer;
    }
    // Losing the bus must end only this request, not the process.
    g_dbus_connection_set_exit_on_close(bus, FALSE);

    long long maxPriority = 0, maxRealtimeUsec = 0;
    // The order matters: the CPU-time limit must be in place before the request is sent. Each
    // helper fills answer.error when it fails.
    if (readProperty(bus, "MaxRealtimePriority", maxPriority, timeoutMs, answer.error)
        && readProperty(bus, "RTTimeUSecMax", maxRealtimeUsec, timeoutMs, answer.error)
        && limitRealtimeCpu(maxRealtimeUsec, answer.error))
    {
        // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
        // Wanting 20 with a maximum of 15 asks for 15; wanting 0 asks for 1. The value stays in
        // the answer even when the request is refused.
        answer.priority = static_cast<int>(std::clamp<long long>(wantedPriority, 1, std::max(1LL, maxPriority)));
        // "(ttu)" reads two 64-bit and one 32-bit unsigned argument from a variadic call, so the
        // casts must match it exactly.
        GVariant* reply =
            g_dbus_connection_call_sync(bus, kitName, kitPath, kitName, "MakeThreadRealtimeWithPID",
                                        g_variant_new("(ttu)", static_cast<guint64>(pid), static_cast<guint64>(tid),
                                                      static_cast<guint32>(answer.priority)),
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &failure);
        if (reply != nullptr)
        {
            answer.granted = true;
            g_variant_unref(reply);
        }
        else
            answer.error = takeError(failure);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return answer;
}
} // namespace RealtimeKit
