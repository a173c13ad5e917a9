#pragma once
// The one guard of work that answers after its starter returned: a call posted to the message
// thread or delayed, a job on a worker, a detached thread, a web completion. Whatever such work
// writes into (a processor, a store, a model, a manager) holds a Liveness; the work takes a Watch of
// it, never the owner alone, and does nothing once the owner is gone (it only lets go of what it
// holds).
//
//   class Owner
//   {
//       ~Owner() { liveness.end(); ... }   // first, before any member goes
//       void fetch()
//       {
//           DetachedThread::launch([this, alive = liveness.watch()] {
//               const auto answer = ask();                 // touches nothing of the owner
//               juce::MessageManager::callAsync([this, alive, answer] {
//                   if (alive.isAlive())                   // message thread: the owner is there
//                       keep(answer);
//               });
//           });
//       }
//       Liveness liveness;
//   };
//
// A view that is a component uses its SafePointer instead: JUCE's weak reference of every
// component, the same guard for the message thread.
//
// Two ways to ask:
// - isAlive(), on the thread that destroys the owner (the message thread for every owner here):
//   true means the owner is there for the rest of the call.
// - hold(), on any other thread, for work that uses the owner there (a playlist written from a
//   background job): while the hold is true the owner's end() waits for it, so keep it short and
//   never wait for the message thread under it. A hold on the thread that ends the owner would wait
//   for itself.

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>

class Liveness
{
    struct State
    {
        std::atomic<bool> alive{true};
        std::shared_mutex using_;
    };

public:
    /** Lets the owner be used on the holding thread while it is true. */
    class Hold
    {
    public:
        Hold() = default;
        explicit operator bool() const noexcept { return lock.owns_lock(); }

    private:
        friend class Liveness;
        explicit Hold(std::shared_lock<std::shared_mutex> taken) noexcept : lock(std::move(taken)) {}
        std::shared_lock<std::shared_mutex> lock;
    };

    /** What posted work keeps of its owner: cheap to copy, safe to keep and to drop on any
        thread after the owner went. A default one watches nothing and is never alive. */
    class Watch
    {
    public:
        Watch() = default;

        /** True until the owner's end(). Ask on the thread that destroys the owner. */
        bool isAlive() const noexcept { return state != nullptr && state->alive.load(std::memory_order_acquire); }

        /** Any thread: a true hold while the owner lives, which its end() waits for. */
        Hold hold() const
        {
            if (!isAlive())
                return {};
            std::shared_lock<std::shared_mutex> taken(state->using_);
            if (!isAlive())
                return {};
            return Hold(std::move(taken));
        }

    private:
        friend class Liveness;
        explicit Watch(std::shared_ptr<State> s) noexcept : state(std::move(s)) {}
        std::shared_ptr<State> state;
    };

    Liveness() = default;
    ~Liveness() { end(); }

    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    /** The owner is going: every watch turns false at once, and this waits until no hold is
        left. Call it first in the owner's destructor. Later calls do nothing. */
    void end() noexcept
    {
        if (!state->alive.exchange(false, std::memory_order_acq_rel))
            return;
        const std::unique_lock<std::shared_mutex> waitForHolds(state->using_);
    }

    /** True until end(). */
    bool isAlive() const noexcept { return state->alive.load(std::memory_order_acquire); }

    Watch watch() const { return Watch(state); }

private:
    const std::shared_ptr<State> state = std::make_shared<State>();
};
