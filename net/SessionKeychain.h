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
// another place for the tokens (a locked keyring leaves them nowhere). A read tells "nothing
// stored" from "cannot be read" (a locked keyring, a keyring that does not answer, a damaged
// token file): the session's code never takes the second for a sign-out.

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

class SessionKeychain
{
public:
    SessionKeychain() = delete;

    /** What a read of the items found. */
    enum class Read
    {
        found,  // at least one item, read
        none,   // no item stored
        locked, // the keyring holds items it does not give out now (locked), or did not answer
        damaged // the token file stands but cannot be read as tokens (cut short, not JSON)
    };
    static bool unreadable(Read read) noexcept { return read == Read::locked || read == Read::damaged; }

    class Store
    {
    public:
        virtual ~Store() = default;
        /** Writes both items; an empty value removes its item. True when the store holds exactly
            the given values afterwards. */
        virtual bool write(const juce::String& accessToken, const juce::String& refreshToken) = 0;
        /** Reads both items (a missing item gives an empty text); true when at least one exists. */
        virtual bool read(juce::String& accessToken, juce::String& refreshToken) = 0;
        /** The same, telling what stands in the way when nothing could be read; both texts empty
            unless found. By default found or none, as read says. */
        virtual Read readItems(juce::String& accessToken, juce::String& refreshToken)
        {
            return read(accessToken, refreshToken) ? Read::found : Read::none;
        }
        /** Removes both items; true when neither exists afterwards. */
        virtual bool clear() = 0;
    };

    /** The items in memory, for tests. */
    class MemoryStore : public Store
    {
    public:
        bool write(const juce::String& accessToken, const juce::String& refreshToken) override;
        bool read(juce::String& accessToken, juce::String& refreshToken) override;
        Read readItems(juce::String& accessToken, juce::String& refreshToken) override;
        bool clear() override;

        /** Makes the store behave as a locked keyring (locked: every read answers locked and
            every write and clear fails, the items kept) or a damaged file (damaged), or as
            itself again (found or none). */
        void standInFor(Read state);

    private:
        std::mutex lock;
        juce::String access, refresh;
        Read unreadableAs = Read::found; // found: readable
    };

    /** The items in one JSON file ("access_token", "refresh_token"), replaced atomically; the file
        is removed when both items are empty. The temporary file of a write is created with mode
        0600 before the tokens go into it and then renamed over the file, so the file is 0600
        whenever it exists; a file found with a wider mode is narrowed to 0600 when read, before
        its tokens are used. Writes and the sweep of leftovers (the temporary files of writes cut
        short) hold an advisory lock on the folder, so every read and write first removes what an
        earlier write left behind. */
    class FileStore : public Store
    {
    public:
        explicit FileStore(juce::File file);
        bool write(const juce::String& accessToken, const juce::String& refreshToken) override;
        bool read(juce::String& accessToken, juce::String& refreshToken) override;
        /** Damaged: a file that stands as a regular file but holds no JSON object (a write of
            another program cut short). */
        Read readItems(juce::String& accessToken, juce::String& refreshToken) override;
        bool clear() override;

        /** Removes the temporary files that writes cut short (a crash, a kill) left in the
            folder; at start and before every read and write. Returns how many went. */
        int removeLeftovers();

        /** The application's file, from the environment at the time of the call. */
        static juce::File defaultFile();

    private:
        juce::File file;
    };

    /** Writes both items to the current store; an empty value removes its item. */
    static bool storeTokens(const juce::String& accessToken, const juce::String& refreshToken);
    /** Reads both items; true when at least one exists. A missing item yields an empty text. */
    static bool readTokens(juce::String& accessToken, juce::String& refreshToken);
    /** The same, telling a store that holds nothing from one that cannot be read. */
    static Read readStoredTokens(juce::String& accessToken, juce::String& refreshToken);
    /** Removes both items. */
    static bool removeTokens();

    /** Puts store in place of the current one and returns the previous one; nullptr brings back
        the process's own: the keyring, else a FileStore on the default file (read afresh at
        every operation). */
    static std::shared_ptr<Store> useStore(std::shared_ptr<Store> store);
};
