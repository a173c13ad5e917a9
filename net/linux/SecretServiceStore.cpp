#include "net/linux/SecretServiceStore.h"

#include "common/linux/SessionBus.h"

#include <libsecret/secret.h>

#include <cstring>

namespace
{
constexpr const char* accessKind = "access";
constexpr const char* refreshKind = "refresh";
constexpr const char* serviceName = "org.freedesktop.secrets";
constexpr const char* servicePath = "/org/freedesktop/secrets";

const SecretSchema* tokenSchema()
{
    static const SecretSchema schema = {"app.tessaly.SessionToken",
                                        SECRET_SCHEMA_NONE,
                                        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"token", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

/** The same items looked for by their attributes alone: a keyring that has not opened its locked
    collection yet (started afresh by the bus) matches only those, not the schema's name, which it
    keeps with the secret. */
const SecretSchema* tokenSearch()
{
    static const SecretSchema schema = [] {
        auto made = *tokenSchema();
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        return made;
    }();
    return &schema;
}

/** The attributes of one item; the texts are static. */
class Attributes
{
public:
    explicit Attributes(const char* kind) : table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, (gpointer) "application", (gpointer) "tessaly");
        g_hash_table_insert(table, (gpointer) "token", (gpointer) kind);
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* get() const { return table; }

private:
    GHashTable* table;
};

/** A cancellable that the bus thread cancels once the deadline has passed. */
class Deadline
{
public:
    Deadline(const SessionBus& bus, int ms) : cancellable(g_cancellable_new()), timer(g_timeout_source_new((guint) ms))
    {
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                g_cancellable_cancel(G_CANCELLABLE(data));
                return G_SOURCE_REMOVE;
            },
            g_object_ref(cancellable), g_object_unref);
        g_source_attach(timer, bus.getContext());
    }
    ~Deadline()
    {
        g_source_destroy(timer);
        g_source_unref(timer);
        g_object_unref(cancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* get() const { return cancellable; }

private:
    GCancellable* cancellable;
    GSource* timer;
};

/** A call to the Secret Service on the bus, its reply of the given type; null on any failure. */
GVariant* callService(const SessionBus& bus, const char* path, const char* interfaceName, const char* method,
                      GVariant* parameters, const char* replyType, int timeoutMs)
{
    if (!bus.isConnected())
    {
        if (parameters != nullptr)
            g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    return g_dbus_connection_call_sync(bus.getConnection(), serviceName, path, interfaceName, method, parameters,
                                       G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
}

/** The default collection's object path, when there is one and it is unlocked. */
std::string unlockedDefaultCollection(const SessionBus& bus)
{
    GVariant* alias = callService(bus, servicePath, "org.freedesktop.Secret.Service", "ReadAlias",
                                  g_variant_new("(s)", "default"), "(o)", SecretServiceStore::callTimeoutMs);
    if (alias == nullptr)
        return {};
    const gchar* path = nullptr;
    g_variant_get(alias, "(&o)", &path);
    const std::string collection = path != nullptr ? path : "/";
    g_variant_unref(alias);
    if (collection == "/")
        return {}; // no default collection
    // Read afresh: a locked collection is never unlocked from here (that would ask the user).
    GVariant* locked = callService(bus, collection.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                   g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), "(v)",
                                   SecretServiceStore::callTimeoutMs);
    if (locked == nullptr)
        return {};
    GVariant* value = nullptr;
    g_variant_get(locked, "(v)", &value);
    const bool isLocked = !g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(locked);
    return isLocked ? std::string() : collection;
}

template <typename T>
struct Unref
{
    void operator()(T* object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref<T>>;

/** Whether the keyring's daemon that service was opened with still answers for the Secret Service
    on its bus: the owner of the name now is the one service holds. */
bool servesNow(SecretService* service, int timeoutMs)
{
    auto* proxy = G_DBUS_PROXY(service);
    gchar* held = g_dbus_proxy_get_name_owner(proxy);
    GVariant* reply =
        g_dbus_connection_call_sync(g_dbus_proxy_get_connection(proxy), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", serviceName),
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
    bool same = false;
    if (reply != nullptr)
    {
        const gchar* owner = nullptr;
        g_variant_get(reply, "(&s)", &owner);
        same = held != nullptr && owner != nullptr && std::strcmp(held, owner) == 0;
        g_variant_unref(reply);
    }
    g_free(held);
    return same;
}

/** The Secret Service with a session open, or null when it does not answer before the deadline.
    libsecret keeps one service for the process, bound to the daemon that answered first, and its
    session with it: a daemon gone since (a crash, which the bus answers by starting another one
    with the collection locked) would leave every later call failing for as long as the process
    runs, the keyring neither read nor written nor cleared. That service is let go and the one
    that answers now opened. */
Ref<SecretService> openService(const Deadline& deadline)
{
    GError* error = nullptr;
    Ref<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.get(), &error));
    g_clear_error(&error);
    if (service != nullptr && !servesNow(service.get(), SecretServiceStore::callTimeoutMs))
    {
        service.reset();
        secret_service_disconnect();
        service.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.get(), &error));
        g_clear_error(&error);
    }
    return service;
}
} // namespace

SecretServiceStore::SecretServiceStore(std::shared_ptr<SessionBus> b) : bus(std::move(b)) {}

SecretServiceStore::~SecretServiceStore() = default;

bool SecretServiceStore::isServiceAvailable(const std::shared_ptr<SessionBus>& bus, int timeoutMs)
{
    if (bus == nullptr)
        return false;
    GVariant* reply =
        callService(*bus, servicePath, "org.freedesktop.DBus.Properties", "Get",
                    g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"), "(v)", timeoutMs);
    if (reply == nullptr)
        return false;
    g_variant_unref(reply);
    return true;
}

std::shared_ptr<SecretServiceStore> SecretServiceStore::openIfAvailable(const juce::File& olderTokenFile)
{
    auto bus = SessionBus::shared();
    if (!isServiceAvailable(bus))
        return nullptr;
    auto store = std::make_shared<SecretServiceStore>(std::move(bus));
    if (olderTokenFile != juce::File())
    {
        SessionKeychain::FileStore older(olderTokenFile);
        store->takeOver(older);
    }
    return store;
}

bool SecretServiceStore::takeOver(SessionKeychain::FileStore& file)
{
    juce::String access, refresh;
    if (!file.read(access, refresh))
        return true;
    // The file goes only once both tokens are in the keyring; otherwise it stays for the next try.
    return write(access, refresh) && file.clear();
}

bool SecretServiceStore::writeItem(const char* kind, const juce::String& value)
{
    const auto collectionPath = unlockedDefaultCollection(*bus);
    if (collectionPath.empty())
        return false;
    const Deadline deadline(*bus, callTimeoutMs);
    const auto service = openService(deadline);
    if (service == nullptr)
        return false;
    GError* error = nullptr;
    const Ref<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.get(), &error));
    g_clear_error(&error);
    if (collection == nullptr || collectionPath != g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get())))
        return false;

    const Attributes attributes(kind);
    const juce::String label = juce::String("Tessaly ") + kind + " token";
    SecretValue* secret = secret_value_new(value.toRawUTF8(), -1, "text/plain");
    const Ref<SecretItem> item(secret_item_create_sync(collection.get(), tokenSchema(), attributes.get(),
                                                       label.toRawUTF8(), secret, SECRET_ITEM_CREATE_REPLACE,
                                                       deadline.get(), &error));
    secret_value_unref(secret);
    g_clear_error(&error);
    return item != nullptr;
}

SessionKeychain::Read SecretServiceStore::readItem(const char* kind, juce::String& value)
{
    using Read = SessionKeychain::Read;
    value = {};
    const Deadline deadline(*bus, callTimeoutMs);
    const auto service = openService(deadline);
    if (service == nullptr)
        return Read::locked; // no answer: what it holds is not known
    GError* error = nullptr;
    const Attributes attributes(kind);
    // Locked items are found without their secrets: nothing asks to unlock them, and they tell
    // that the item is there but cannot be read now.
    GList* items = secret_service_search_sync(service.get(), tokenSearch(), attributes.get(),
                                              SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                              deadline.get(), &error);
    const bool searched = error == nullptr;
    g_clear_error(&error);
    bool lockedSeen = false;
    for (GList* entry = items; entry != nullptr && value.isEmpty(); entry = entry->next)
    {
        auto* item = static_cast<SecretItem*>(entry->data);
        if (secret_item_get_locked(item))
        {
            lockedSeen = true;
            continue;
        }
        if (SecretValue* secret = secret_item_get_secret(item))
        {
            if (const gchar* text = secret_value_get_text(secret))
                value = juce::String::fromUTF8(text);
            secret_value_unref(secret);
        }
    }
    g_list_free_full(items, g_object_unref);
    if (value.isNotEmpty())
        return Read::found;
    return !searched || lockedSeen ? Read::locked : Read::none;
}

bool SecretServiceStore::removeItem(const char* kind)
{
    const Deadline deadline(*bus, callTimeoutMs);
    const auto service = openService(deadline);
    if (service == nullptr)
        return false;
    GError* error = nullptr;
    const Attributes attributes(kind);
    secret_service_clear_sync(service.get(), tokenSearch(), attributes.get(), deadline.get(), &error);
    if (error != nullptr)
    {
        g_error_free(error);
        return false;
    }
    // Gone means gone everywhere, locked collections included.
    GList* left = secret_service_search_sync(service.get(), tokenSearch(), attributes.get(), SECRET_SEARCH_ALL,
                                             deadline.get(), &error);
    const bool none = error == nullptr && left == nullptr;
    g_clear_error(&error);
    g_list_free_full(left, g_object_unref);
    return none;
}

bool SecretServiceStore::write(const juce::String& accessToken, const juce::String& refreshToken)
{
    std::lock_guard<std::mutex> guard(lock);
    const bool access = accessToken.isEmpty() ? removeItem(accessKind) : writeItem(accessKind, accessToken);
    const bool refresh = refreshToken.isEmpty() ? removeItem(refreshKind) : writeItem(refreshKind, refreshToken);
    return access && refresh;
}

bool SecretServiceStore::read(juce::String& accessToken, juce::String& refreshToken)
{
    return readItems(accessToken, refreshToken) == SessionKeychain::Read::found;
}

SessionKeychain::Read SecretServiceStore::readItems(juce::String& accessToken, juce::String& refreshToken)
{
    using Read = SessionKeychain::Read;
    std::lock_guard<std::mutex> guard(lock);
    const auto access = readItem(accessKind, accessToken);
    const auto refresh = readItem(refreshKind, refreshToken);
    // One item that cannot be read makes the pair unknown: half a session is no session to act on.
    if (SessionKeychain::unreadable(access) || SessionKeychain::unreadable(refresh))
    {
        accessToken = refreshToken = {};
        return Read::locked;
    }
    return access == Read::found || refresh == Read::found ? Read::found : Read::none;
}

bool SecretServiceStore::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    const bool access = removeItem(accessKind);
    const bool refresh = removeItem(refreshKind);
    return access && refresh;
}
