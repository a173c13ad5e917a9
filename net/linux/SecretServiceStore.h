#pragma once
// The sign-in tokens in the desktop's keyring, through the Secret Service API (libsecret): two
// items of the schema "app.tessaly.SessionToken" in the default collection, with the attributes
// "application" = "tessaly" and "token" = "access" or "refresh", labelled "Tessaly access token"
// and "Tessaly refresh token". The secrets travel encrypted between the keyring and this process.
//
// Nothing here asks the user anything: a locked collection (or a missing one, or a service that
// refuses) makes a write fail and hides the items from a read, as a failing keychain does; no
// token goes anywhere else then. A read says so (locked), so that items kept in a locked
// collection are never taken for none. Every call gives up after a short deadline. A keyring's
// daemon gone since the process first asked (a crash; the bus starts another in its place) is
// followed to the one that answers now.
//
// Threads: any but the audio thread; calls are serialised.

#include "net/SessionKeychain.h"

#include <memory>
#include <mutex>

class SessionBus;

class SecretServiceStore : public SessionKeychain::Store
{
public:
    static constexpr int defaultCheckTimeoutMs = 2000;
    static constexpr int callTimeoutMs = 5000;

    /** The store on libsecret's connection to the session bus; bus carries the deadlines. */
    explicit SecretServiceStore(std::shared_ptr<SessionBus> bus);
    ~SecretServiceStore() override;

    bool write(const juce::String& accessToken, const juce::String& refreshToken) override;
    bool read(juce::String& accessToken, juce::String& refreshToken) override;
    /** Locked: the items stand in a locked collection, or the service did not answer. */
    SessionKeychain::Read readItems(juce::String& accessToken, juce::String& refreshToken) override;
    bool clear() override;

    /** Moves the tokens the file store holds into this store; the file is removed once both are
        in. True when nothing is left to move. */
    bool takeOver(SessionKeychain::FileStore& file);

    /** True when a Secret Service answers on the bus within timeoutMs (a keyring that the bus
        starts on demand counts). */
    static bool isServiceAvailable(const std::shared_ptr<SessionBus>& bus, int timeoutMs = defaultCheckTimeoutMs);

    /** The process's store on the process's session bus when the Secret Service answers there, with
        the tokens of the older file moved into it; null when the service does not answer. */
    static std::shared_ptr<SecretServiceStore> openIfAvailable(const juce::File& olderTokenFile);

private:
    bool writeItem(const char* kind, const juce::String& value);
    SessionKeychain::Read readItem(const char* kind, juce::String& value);
    bool removeItem(const char* kind);

    std::shared_ptr<SessionBus> bus;
    std::mutex lock;
};
