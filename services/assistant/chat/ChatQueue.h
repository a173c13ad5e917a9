#pragma once

#include "services/assistant/chat/ChatItem.h"
#include "services/assistant/chat/ChatQueueListener.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace OnyrChat
{
// How long reveals last, in seconds; either function may be empty (0 seconds). Negative results
// and NaN count as 0.
struct RevealPolicy
{
    // The reveal time of a newly shown item.
    std::function<double(const ChatItem&)> showSeconds;
    // The reveal time of an update: the item after the update, and the update's fields.
    std::function<double(const ChatItem&, const ChatFields&)> updateSeconds;
};

// One conversation: the transcript (items already shown, in the order shown) and a first-in
// first-out list of pending entries that a driver plays one at a time as timed reveals. Time is
// given, never read: the queue moves only when its driver calls advance. Producers enqueue
// items, updates and pauses; listeners learn of every change.
//
// Message thread only, no lock. A listener may call any operation from a notice. Every pass of
// notices works on a copy of the listener list, skips listeners removed meanwhile, does not reach
// listeners added meanwhile, and stops as soon as a listener clears the transcript; advance does
// not run inside itself.
class ChatQueue
{
public:
    struct Entry
    {
        enum class Kind : std::int32_t
        {
            show = 0,
            update = 1,
            delay = 2
        };

        Kind kind = Kind::show;
        juce::String group;                             // a show entry copies its item's group
        ChatItem item;                                  // show only
        ItemState preResolvedState = ItemState::queued; // a resolution that came while pending
        bool preResolved = false;                       // (show only)
        ChatFields preResolvedResult;
        juce::String targetId;   // update only
        ChatFields updateFields; // update only
        double seconds = 0.0;    // delay only
    };

    // The reveal being played.
    struct Running
    {
        Entry::Kind kind = Entry::Kind::show;
        juce::String group;
        juce::String id; // the item shown or updated; empty for a pause
        double duration = 0.0;
        double elapsed = 0.0;
        ItemState preResolvedState = ItemState::queued;
        bool preResolved = false;
        ChatFields preResolvedResult;
    };

    // A show or update reveal in progress, as the driver draws it.
    struct Reveal
    {
        juce::String id;
        bool isUpdate = false;
        double progress = 0.0; // 0..1
        double elapsed = 0.0;
        double duration = 0.0;
    };

    ChatQueue() = default;
    ChatQueue(const ChatQueue&) = delete;
    ChatQueue& operator=(const ChatQueue&) = delete;

    // Replaces both functions; an empty policy makes every reveal last 0 seconds.
    void setRevealPolicy(RevealPolicy policy);

    // Queues an item for display. An id already shown or pending drops the item silently; an
    // empty id becomes makeId of the item's type ("item" when that is empty too).
    void enqueueShow(ChatItem item);

    // A fresh id: base, "-" and the next number of the counter that all bases share.
    juce::String makeId(const juce::String& base);

    // Queues a field update of the item with that id (looked up when the entry's turn comes).
    void enqueueUpdate(const juce::String& id, ChatFields fields, const juce::String& group);

    // Queues a pause; negative or NaN seconds become 0.
    void enqueueDelay(double seconds, const juce::String& group);

    // Removes the group's pending entries and a running pause of the group; returns how many.
    // An empty group removes nothing. Nobody is told.
    int cancelGroup(const juce::String& group);

    // Closes a shown item with a result (stopping its reveal), or records the result for an item
    // still pending (the first resolution wins). Finished items and unknown ids are left alone.
    void resolve(const juce::String& id, ChatFields fields);

    // Sets a shown item's state and tells listeners when it changed.
    void setState(ChatItem& item, ItemState state);

    // Merges fields into a shown item at once, without a reveal; pending entries are not touched.
    void updateNow(const juce::String& id, const ChatFields& fields);

    // Ends the running reveal at once.
    void finishRunning();

    // The show or update reveal in progress; empty while nothing or a pause runs.
    std::optional<Reveal> currentReveal() const;

    // Empties the transcript and the pending entries and tells transcriptCleared; the id counter
    // and the reveal policy stay.
    void clear();

    void addListener(ChatQueueListener* listener);
    void removeListener(ChatQueueListener* listener);

    void notifyHasWork();

    // The driver's step: plays the running reveal and the pending entries for this many seconds.
    void advance(double seconds);

    // The shown item with that id, or null.
    ChatItem* findShown(const juce::String& id);
    // Whether a pending show entry holds an item with that id.
    bool isPendingShow(const juce::String& id) const;

    std::int64_t getNextIdNumber() const { return nextIdNumber; }

    // Open to the chat model's classes and the driver.
    std::deque<ChatItem> shownItems; // never removed one by one, only by clear
    std::deque<Entry> pending;
    std::optional<Running> running;

    bool instant = false; // set by the driver: new show and update reveals last 0 seconds
    bool held = false;    // set by the driver: only pauses may start

private:
    RevealPolicy revealPolicy;
    std::vector<ChatQueueListener*> listeners;
    std::int64_t nextIdNumber = 1;
    std::int64_t epoch = 0;
    bool advancing = false;
    bool ranEmptyNotified = true;

    bool idInUse(const juce::String& id) const;
    void startEntry(Entry entry);
    template <typename Notice>
    void tellListeners(Notice&& notice);
};
} // namespace OnyrChat
