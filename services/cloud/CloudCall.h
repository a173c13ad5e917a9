#pragma once
// The frame that every cloud data call of NetworkTaskDispatcher shares: the call queues one task
// on the dispatcher's pool; the task takes a snapshot of the session token when it starts, runs
// the call's own work with it (or, signed out, sends nothing and takes the call's no-token
// result), and posts exactly one delivery to the message thread. A task queued before the
// dispatcher's cancellation never runs and so never delivers. The result is copied into the
// delivery; the work and the delivery own copies of everything they use.
//
// Use, inside a member function of NetworkTaskDispatcher:
//
//     void NetworkTaskDispatcher::renameThing(int id, juce::String name,
//                                             std::function<void(bool, juce::String)> callback)
//     {
//         struct Outcome { bool ok = false; juce::String error; };
//         CloudCall::start<Outcome>(*this,
//             Outcome{false, "Authentication required."},                // signed out: nothing sent
//             [id, name](NetworkTaskDispatcher& d, const juce::String& token) {   // pool thread
//                 juce::String body, error;
//                 int status = 0;
//                 if (!d.performPut("api/v1/thing/" + juce::String(id), token, "{...}", body, status,
//                                   error, 15000))
//                     return Outcome{false, CloudCall::detailOr(body, error)};
//                 return Outcome{true, {}};
//             },
//             [callback](Outcome r) {                                     // message thread
//                 if (callback) callback(r.ok, r.error);
//             });
//     }
//
// A delivery that raises outcome events, or must not run once the dispatcher is gone, takes the
// dispatcher as its first argument instead: it receives nullptr when the dispatcher no longer
// exists, and decides itself whether the callback still runs then:
//
//             [callback](NetworkTaskDispatcher* alive, Outcome r) {
//                 if (alive == nullptr) return;
//                 alive->dispatchEvent(r.ok ? NetworkEvent::RequestSucceeded : NetworkEvent::RequestFailed, ...);
//                 if (callback) callback(r.ok, r.error);
//             });
//
// Event 0 ("request begun"), where a call raises it, is the call's own first line:
// dispatchEvent(NetworkEvent::RequestStarted, "renameThing") before CloudCall::start.

#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"

#include <juce_events/juce_events.h>

#include <type_traits>
#include <utility>

namespace CloudCall
{
/** The answer's "detail" text when the body parses as a JSON object whose "detail", read as
        text, is not empty; otherwise the fallback (the verb's own error text). */
juce::String detailOr(const juce::String& answerBody, const juce::String& fallback);

/** A value of a parsed answer by key: the default when the answer is not an object (a JSON
        array counts as one and gives the default) or lacks the key; a JSON null reads as void. */
juce::var member(const juce::var& answer, const juce::Identifier& key, const juce::var& defaultValue = {});

/** A member of a parsed answer as text: a text as it is, a number or boolean in its JSON
        form; the fallback when the answer is no object or lacks the key; empty for a null, an
        array or an object (which would otherwise read as "[Array]" or an address and pass for
        a name or a uuid). */
juce::String text(const juce::var& answer, const juce::Identifier& key, const juce::String& fallback = {});

/** Parses an answer that must be JSON: true, with the value, for a JSON object or array;
        false for anything else (an empty body, a bare value, text that is not JSON). */
bool parseJsonAnswer(const juce::String& answerBody, juce::var& parsed);

/** The outcome event that a guarded delivery raises just before its callback: nothing, event 1
        (RequestSucceeded) or event 2 (RequestFailed), with a text payload. */
struct OutcomeEvent
{
    bool raise = false;
    NetworkEvent event = NetworkEvent::RequestSucceeded;
    juce::String payload;

    static OutcomeEvent none() { return {}; }
    static OutcomeEvent succeeded(juce::String text) { return {true, NetworkEvent::RequestSucceeded, std::move(text)}; }
    static OutcomeEvent failed(juce::String text) { return {true, NetworkEvent::RequestFailed, std::move(text)}; }

    void raiseOn(NetworkTaskDispatcher& dispatcher) const
    {
        if (raise)
            dispatcher.dispatchEvent(event, payload);
    }
};

/** Posts deliver(result) to the message thread; dropped without a message manager or once it
        is quitting. */
template <typename Result, typename Deliver>
void post(Deliver deliver, Result result)
{
    juce::MessageManager::callAsync(
        [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); });
}

/** Posts deliver(dispatcher-or-nullptr, result) to the message thread; the weak reference
        tells at delivery time whether the dispatcher still exists. */
template <typename Result, typename Deliver>
void postGuarded(juce::WeakReference<NetworkTaskDispatcher> weak, Deliver deliver, Result result)
{
    juce::MessageManager::callAsync([weak = std::move(weak), deliver = std::move(deliver),
                                     result = std::move(result)]() mutable { deliver(weak.get(), std::move(result)); });
}

/** Queues the call's task; returns at once and never calls deliver before returning.
        work: Result(NetworkTaskDispatcher&, const juce::String& token), on a pool thread, only
              with a non-empty token.
        deliver: void(Result) or void(NetworkTaskDispatcher*, Result), on the message thread. */
template <typename Result, typename Work, typename Deliver>
void start(NetworkTaskDispatcher& dispatcher, Result noTokenResult, Work work, Deliver deliver)
{
    // The weak reference is taken on the caller's thread, not on the pool's.
    juce::WeakReference<NetworkTaskDispatcher> weak(&dispatcher);
    // needs no guard: the job runs on the dispatcher's own pool, which it stops before it goes
    dispatcher.queueTask([d = &dispatcher, weak = std::move(weak), noTokenResult = std::move(noTokenResult),
                          work = std::move(work), deliver = std::move(deliver)]() mutable {
        const auto token = TempSession::getToken();
        Result result = token.isEmpty() ? std::move(noTokenResult) : work(*d, token);

        if constexpr (std::is_invocable_v<Deliver&, NetworkTaskDispatcher*, Result>)
            postGuarded(std::move(weak), std::move(deliver), std::move(result));
        else
            post(std::move(deliver), std::move(result));
    });
}
}
