#pragma once

#include "services/assistant/chat/ChatFields.h"

#include <cstdint>

namespace OnyrChat
{
// Where a chat item stands. The values are stored and compared as numbers; 4 is never set by the
// chat model (the transcript draws an item in state 4 like an ended one).
enum class ItemState : std::int32_t
{
    queued = 0,          // inside a pending show entry; no listener ever sees it
    revealing = 1,       // shown, its reveal runs
    awaitingResolve = 2, // reveal over, waiting for resolve (items with awaitsResolve only)
    resolved = 3,        // finished: revealed without awaitsResolve, or resolved
    ended = 5            // closed without a result by the fitting dialogue
};

// True for the states that resolve and the fitting dialogue leave alone (3, 4 and 5).
inline bool isFinalState(ItemState state)
{
    const auto value = static_cast<std::int32_t>(state);
    return value >= 3 && value <= 5;
}

// One transcript entry, a plain value.
struct ChatItem
{
    juce::String id;            // unique among the shown items and pending show entries of its queue
    juce::String type;          // the item-type name the transcript maps to a component ("text", ...)
    ChatFields fields;          // the content
    juce::String group;         // the group of the entry that shows the item
    bool awaitsResolve = false; // stop in awaitingResolve after the reveal, until resolve
    ItemState state = ItemState::queued;
    ChatFields result;         // what resolve stored
    std::int32_t revision = 0; // raised by one for every update applied to fields
};
} // namespace OnyrChat
