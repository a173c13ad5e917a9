// Unlocks a gnome-keyring collection with its password (read from stdin), through the keyring's
// own D-Bus interface on one connection, as the keyring's prompt would.
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>
int main(int argc, char** argv)
{
    const char* collection = argc > 1 ? argv[1] : "/org/freedesktop/secrets/collection/login";
    char password[256] = {0};
    if (!fgets(password, sizeof password, stdin)) return 2;
    password[strcspn(password, "\n")] = 0;
    GError* error = NULL;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus) { fprintf(stderr, "%s\n", error->message); return 1; }
    GVariant* opened = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.freedesktop.Secret.Service", "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")),
        G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, 5000, NULL, &error);
    if (!opened) { fprintf(stderr, "%s\n", error->message); return 1; }
    GVariant* output = NULL; const gchar* session = NULL;
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* secret = g_variant_new("(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, strlen(password), 1), "text/plain");
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
        g_variant_new("(o@(oayays))", collection, secret), NULL, G_DBUS_CALL_FLAGS_NONE, 5000, NULL, &error);
    if (!reply) { fprintf(stderr, "%s\n", error->message); return 1; }
    return 0;
}
