#pragma once
// The secret store of the sign-in tokens: two items, the access token and the refresh token.
// The static operations work on one process-wide store. By default that is the desktop's keyring
// through the Secret Service (net/linux/SecretServiceStore.h) when it answers on the session bus,
// which is asked once per process, off the audio thread, with a short deadline; tokens found then
// in the file below move into the keyring and the file is removed. Without a Secret Service it is
// a FileStore: a JSON file readable only by the user (mode 0600, in a folder of mode 0700) under
// the XDG data home, "$XDG_DATA_HOME/tessaly/session_tokens.json", or
// "~/.local/share/tessaly/session_tokens.json" when the variable is not set to an absolute path;
// never inside the Music folder and never the session file. Tests put a MemoryStore (or a store
// of their own that refuses) in its place. A store that fails says so: nothing here falls back to
// another place for the tokens (a locked keyring leaves them nowhere).

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

class SessionKeychain
{
public:
    SessionKeychain() = delete;

    class Store
    {
    public:
        virtual ~Store() = default;
        /** Writes both items; an empty value removes its item. True when the store holds exactly
            the given values afterwards. */
        virtual bool write(const juce::String& accessToken, const juce::String& refreshToken) = 0;
        /** Reads both items (a missing item gives an empty text); true when at least one exists. */
        virtual bool read(juce::String& accessToken, juce::String& refreshToken) = 0;
        /** Removes both items; true when neither exists afterwards. */
        virtual bool clear() = 0;
    };

    /** The items in memory, for tests. */
    class MemoryStore : public Store
    {
    public:
        bool write(const juce::String& accessToken, const juce::String& refreshToken) override;
        bool read(juce::String& accessToken, juce::String& refreshToken) override;
        bool clear() override;

    private:
        std::mutex lock;
        juce::String access, refresh;
    };

    /** The items in one JSON file ("access_token", "refresh_token"), replaced atomically; the file
        is removed when both items are empty. */
    class FileStore : public Store
    {
    public:
        explicit FileStore(juce::File file);
        bool write(const juce::String& accessToken, const juce::String& refreshToken) override;
        bool read(juce::String& accessToken, juce::String& refreshToken) override;
        bool clear() override;

        /** The application's file, from the environment at the time of the call. */
        static juce::File defaultFile();

    private:
        juce::File file;
    };

    /** Writes both items to the current store; an empty value removes its item. */
    static bool storeTokens(const juce::String& accessToken, const juce::String& refreshToken);
    /** Reads both items; true when at least one exists. A missing item yields an empty text. */
    static bool readTokens(juce::String& accessToken, juce::String& refreshToken);
    /** Removes both items. */
    static bool removeTokens();

    /** Puts store in place of the current one and returns the previous one; nullptr brings back
        the process's own: the keyring, else a FileStore on the default file (read afresh at
        every operation). */
    static std::shared_ptr<Store> useStore(std::shared_ptr<Store> store);
};
