#pragma once
// The process-wide signed-in and offline flags. An anonymous start counts as signed in; offline
// means hearing tests and profiles are kept locally. Stores release, loads acquire.

#include <atomic>

class AppState
{
public:
    static AppState& getInstance();

    bool isLoggedIn() const noexcept { return loggedIn.load(std::memory_order_acquire); }
    void setLoggedIn(bool value) noexcept { loggedIn.store(value, std::memory_order_release); }

    bool isOffline() const noexcept { return offline.load(std::memory_order_acquire); }
    /** The listener's choice (or a session's): offline or not. */
    void setOffline(bool value) noexcept
    {
        offlineForLocalData.store(false, std::memory_order_release);
        offline.store(value, std::memory_order_release);
    }
    /** Offline because hearing data is kept on this computer, where nothing chose it: ends with
        that data (endOfflineForLocalData). Changes nothing where the flag is set already. */
    void setOfflineForLocalData() noexcept
    {
        bool expected = false;
        if (offline.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            offlineForLocalData.store(true, std::memory_order_release);
    }
    /** Clears the flag when it was set only for hearing data kept here, now gone; true if it did. */
    bool endOfflineForLocalData() noexcept
    {
        if (!offlineForLocalData.exchange(false, std::memory_order_acq_rel))
            return false;
        offline.store(false, std::memory_order_release);
        return true;
    }

    std::atomic<bool> loggedIn{false};
    std::atomic<bool> offline{false};
    std::atomic<bool> offlineForLocalData{false};

private:
    AppState() = default;
};
