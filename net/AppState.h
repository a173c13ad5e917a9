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
    void setOffline(bool value) noexcept { offline.store(value, std::memory_order_release); }

    std::atomic<bool> loggedIn{false};
    std::atomic<bool> offline{false};

private:
    AppState() = default;
};
