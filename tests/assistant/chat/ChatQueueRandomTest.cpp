// Thousands of seeded random sequences of queue operations, with listeners that call back into
// the queue, checked against the queue's promises after every operation and inside every notice.

#include "services/assistant/chat/ChatQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>

using namespace OnyrChat;

namespace
{
// Declared ahead because the two classes need each other: the listener holds a reference to the
// fuzzer, and the fuzzer owns listeners. The listener's methods therefore stand below the Fuzzer,
// where its members are known.
class Fuzzer;

/** Checks every notice it hears; the acting kind also calls back into the queue at random. */
class FuzzListener : public ChatQueueListener
{
public:
    FuzzListener(Fuzzer& f, bool acts) : fuzzer(f), acting(acts) {}

    void itemShown(const ChatItem& item) override;
    void itemChanged(const ChatItem& item) override;
    void itemStateChanged(const ChatItem& item, ItemState previous) override;
    void queueRanEmpty() override;
    void queueHasWork() override;
    void transcriptCleared() override;

private:
    Fuzzer& fuzzer;
    bool acting;
};

class Fuzzer
{
public:
    // The watcher receives *this while the fuzzer is still being built, which works because its
    // constructor only stores the reference.
    explicit Fuzzer(unsigned seed) : rng(seed), watcher(*this, false)
    {
        RevealPolicy policy;
        // Reveal times come from the same generator as the operations, so they belong to the
        // seeded sequence. The lambdas hold this, so a Fuzzer must stay where it was built.
        policy.showSeconds = [this](const ChatItem&) { return pickSeconds(); };
        policy.updateSeconds = [this](const ChatItem&, const ChatFields&) { return pickSeconds(); };
        queue.setRevealPolicy(policy);
        queue.addListener(&watcher); // first and never removed: it hears every notice first
        for (int i = 0; i < 3; ++i)
            actors.push_back(std::make_unique<FuzzListener>(*this, true));
        for (auto& actor : actors)
            queue.addListener(actor.get());
    }

    // Stops at the first broken promise and returns its text; an empty text means that all
    // operations passed.
    std::string run(int operations)
    {
        for (int i = 0; i < operations && failure.empty(); ++i)
        {
            randomOperation(true);
            checkQueue("after operation " + std::to_string(i));
        }
        return failure;
    }

    // Keeps the first failure only, since those after it may be mere consequences. The text is
    // returned through run() so that the test can put the seed in front of it.
    void check(bool condition, const std::string& what)
    {
        if (!condition && failure.empty())
            failure = what;
    }

    // ---- what the watcher keeps ----
    std::map<juce::String, ItemState> finalStates; // ids that reached 3 or 5, since the last clear

    // The state is compared with the recorded one before it is recorded itself. If text-1 was
    // heard in state 3, a later change notice in state 3 passes, so finished items may still be
    // updated, but a notice in state 2 fails.
    void watch(const ChatItem& item, const char* notice)
    {
        check(item.state != ItemState::queued, std::string(notice) + " of " + item.id.toStdString() + " in state 0");
        auto it = finalStates.find(item.id);
        if (it != finalStates.end())
            check(item.state == it->second,
                  std::string(notice) + " of " + item.id.toStdString() + " after it was final");
        if (item.state == ItemState::resolved || item.state == ItemState::ended)
            finalStates[item.id] = item.state;
    }

    // Adds what must hold at the very moment of a change: the old state was not final and differs
    // from the new one.
    void watchStateChange(const ChatItem& item, ItemState previous)
    {
        check(previous != ItemState::resolved && previous != ItemState::ended,
              "state of " + item.id.toStdString() + " left " + std::to_string(static_cast<int>(previous)));
        check(previous != item.state, "state notice without a change for " + item.id.toStdString());
        watch(item, "state change");
    }

    // After a clear an id such as "a" may be shown anew and starts in state 1 again, which would
    // look like leaving a final state if the old entry were kept.
    void cleared() { finalStates.clear(); }

    // An acting listener's turn: sometimes it calls back into the queue.
    void maybeAct()
    {
        // An operation made here can cause notices that lead back here, so the chain is bounded:
        // at most three operations inside one another and 300 in the life of a fuzzer. Past either
        // limit the listener just listens.
        if (actions >= 300 || depth >= 3 || !chance(0.2))
            return;
        ++actions;
        ++depth;
        randomOperation(false);
        --depth;
    }

    // The ran-empty notice comes once a step is over, so a new step may start from it.
    void actAfterStep()
    {
        // The notice arrives while advance() below still has its flag set. Without lowering the
        // flag, an advance made from here would be held to the rule that it must do nothing. The
        // old value is put back for the notices that may still follow in the outer call.
        const bool wasInside = insideAdvance;
        insideAdvance = false;
        maybeAct();
        insideAdvance = wasInside;
    }

    void checkQueue(const std::string& where)
    {
        // One set serves both loops, so an id may occur only once over shown and pending items
        // together. Updates and delays are passed over, as they bring no item of their own.
        std::set<juce::String> ids;
        for (const auto& item : queue.shownItems)
        {
            check(ids.insert(item.id).second, "id " + item.id.toStdString() + " twice, " + where);
            check(item.state != ItemState::queued, "shown item in state 0, " + where);
            auto it = finalStates.find(item.id);
            if (it != finalStates.end())
                check(item.state == it->second, "item " + item.id.toStdString() + " left its final state, " + where);
        }
        for (const auto& entry : queue.pending)
            if (entry.kind == ChatQueue::Entry::Kind::show)
            {
                check(ids.insert(entry.item.id).second, "id " + entry.item.id.toStdString() + " twice, " + where);
                check(entry.item.state == ItemState::queued, "pending item not in state 0, " + where);
            }
    }

    ChatQueue queue;

private:
    std::mt19937 rng;
    FuzzListener watcher;
    std::vector<std::unique_ptr<FuzzListener>> actors;
    std::string failure;
    // True while queue.advance() is under way and a further call has to be without effect.
    bool insideAdvance = false;
    int depth = 0;
    int actions = 0;

    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    // Gives 0 to n - 1, so n must be at least 1; callers that pass a size make sure that the list
    // is not empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    double pickSeconds()
    {
        // An entry listed twice is drawn twice as often: 0.0 comes up in two of six draws. The
        // -1.0 feeds in a negative time.
        static const double choices[] = {0.0, 0.0, 0.05, 0.1, 0.25, -1.0};
        return choices[pick(6)];
    }

    juce::String pickId()
    {
        // Two of eight draws leave the id to the queue. Names such as "text-1" have the form the
        // queue makes itself, so they can collide with generated ids.
        static const char* ids[] = {"", "", "a", "b", "text-1", "text-2", "generating-3", "c"};
        return ids[pick(8)];
    }

    juce::String pickGroup()
    {
        static const char* groups[] = {"", "g1", "g2"};
        return groups[pick(3)];
    }

    juce::String pickKnownId()
    {
        // Mostly picks a shown item, otherwise a pending one, with the earlier entries more
        // likely, and at last any id, which may be unknown or empty. The id is returned by value,
        // so it stays good when the operation changes the lists.
        if (!queue.shownItems.empty() && chance(0.7))
            return queue.shownItems[static_cast<size_t>(pick(static_cast<int>(queue.shownItems.size())))].id;
        for (const auto& e : queue.pending)
            if (e.kind == ChatQueue::Entry::Kind::show && chance(0.5))
                return e.item.id;
        return pickId();
    }

    struct Snapshot
    {
        size_t shown, pending;
        bool running;
        double elapsed;
        // Compares sizes, the running flag and the elapsed time. Exact comparison of the double is
        // right here, because a nested advance must not touch it at all.
        bool operator==(const Snapshot&) const = default;
    };

    Snapshot snapshot() const
    {
        return {queue.shownItems.size(), queue.pending.size(), queue.running.has_value(),
                queue.running ? queue.running->elapsed : 0.0};
    }

    void advance(double seconds)
    {
        // A listener may get here from inside a notice of the outer advance. The call is made all
        // the same, to see that the queue ignores it.
        if (insideAdvance)
        {
            // A nested call must do nothing at all.
            const auto before = snapshot();
            queue.advance(seconds);
            check(before == snapshot(), "advance ran inside itself");
            return;
        }
        insideAdvance = true;
        queue.advance(seconds);
        insideAdvance = false;
    }

    void randomOperation(bool topLevel)
    {
        // From inside a notice only 0 to 11 can be drawn, so listeners may advance the queue but
        // do not switch instant or held. Cases that share a body come up twice as often.
        switch (pick(topLevel ? 14 : 12))
        {
            case 0:
            case 1:
            {
                ChatItem item;
                item.id = pickId();
                static const char* types[] = {"text", "generating", "", "choice"};
                item.type = types[pick(4)];
                item.group = pickGroup();
                item.awaitsResolve = chance(0.5);
                // Draws the states 0 to 3. checkQueue() then insists on state 0 for every pending
                // item, whatever was passed in.
                item.state = static_cast<ItemState>(pick(4)); // the queue must not trust these
                item.revision = pick(5);
                queue.enqueueShow(item);
                break;
            }
            case 2:
            {
                ChatFields fields;
                fields.put("n", static_cast<std::int64_t>(pick(100)));
                queue.enqueueUpdate(pickKnownId(), fields, pickGroup());
                break;
            }
            case 3: queue.enqueueDelay(pickSeconds(), pickGroup()); break;
            case 4:
            {
                ChatFields fields;
                fields.set("choice", "x");
                queue.resolve(pickKnownId(), fields);
                break;
            }
            case 5: queue.cancelGroup(pickGroup()); break;
            case 6:
                // Drawn at one in five, so a top-level operation clears about once in 70, or
                // roughly once in a run of 80. Clearing more often would leave few items the time
                // to reach their later states.
                if (chance(0.2))
                    queue.clear();
                break;
            case 7:
            {
                ChatFields fields;
                fields.put("flag", chance(0.5));
                queue.updateNow(pickKnownId(), fields);
                break;
            }
            case 8: queue.finishRunning(); break;
            case 9:
                // What the fitting dialogue does when it ends a round: open items become ended.
                if (auto* item = queue.findShown(pickKnownId()))
                    if (!isFinalState(item->state))
                        queue.setState(*item, ItemState::ended);
                break;
            case 10:
            {
                // The actor may already be on or off the list, so adding twice and removing twice
                // are tried too, also in the middle of a pass. The object stays owned by actors,
                // and the watcher is not among them.
                auto& actor = actors[static_cast<size_t>(pick(static_cast<int>(actors.size())))];
                if (chance(0.5))
                    queue.removeListener(actor.get());
                else
                    queue.addListener(actor.get());
                break;
            }
            case 11:
            case 12:
            {
                // 0.03 is shorter than the shortest reveal above zero, 0.05, and so leaves it half
                // done, while 0.5 can run through several entries at once.
                static const double steps[] = {0.0, 0.03, 0.1, 0.1, 0.5};
                advance(steps[pick(5)]);
                break;
            }
            case 13:
                if (chance(0.5))
                    queue.instant = !queue.instant;
                else
                    queue.held = !queue.held;
                break;
        }
    }
};

void FuzzListener::itemShown(const ChatItem& item)
{
    fuzzer.watch(item, "shown");
    // Only the watcher can insist on state 1. It hears the notice first, whereas an actor before
    // the present one may already have resolved or ended the item.
    if (acting)
        fuzzer.maybeAct();
    else
        fuzzer.check(item.state == ItemState::revealing, "shown item " + item.id.toStdString() + " not in state 1");
}

void FuzzListener::itemChanged(const ChatItem& item)
{
    fuzzer.watch(item, "change");
    if (acting)
        fuzzer.maybeAct();
}

void FuzzListener::itemStateChanged(const ChatItem& item, ItemState previous)
{
    // Actors use the weaker check, because an earlier actor in the same pass may have changed the
    // item once more.
    if (acting)
        fuzzer.watch(item, "state change");
    else
        fuzzer.watchStateChange(item, previous);
    if (acting)
        fuzzer.maybeAct();
}

void FuzzListener::queueRanEmpty()
{
    // Only the first listener can check this: the ones after it hear what earlier ones queued.
    if (acting)
        fuzzer.actAfterStep();
    else
        fuzzer.check(fuzzer.queue.pending.empty() && !fuzzer.queue.running, "ran empty with work left");
}

void FuzzListener::queueHasWork()
{
    if (acting)
        fuzzer.maybeAct();
}

void FuzzListener::transcriptCleared()
{
    // The watcher hears this first and forgets the final states before any actor can show an old
    // id again.
    if (!acting)
        fuzzer.cleared();
    else
        fuzzer.maybeAct();
}
} // namespace

// Each seed starts a new fuzzer, so a failing seed can be run again by itself. The 4000 seeds with
// 80 operations each make 320000 top-level operations, besides those made by listeners.
TEST(ChatQueueRandomTest, SeededSequencesKeepIdsStatesAndDrivingSound)
{
    for (unsigned seed = 1; seed <= 4000; ++seed)
    {
        Fuzzer fuzzer(seed);
        const auto failure = fuzzer.run(80);
        ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure;
    }
}
