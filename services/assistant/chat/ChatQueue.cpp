#include "services/assistant/chat/ChatQueue.h"

#include <algorithm>
#include <cmath>

namespace OnyrChat
{
namespace
{
// Reveal and pause times: negative and NaN count as 0.
double nonNegative(double seconds)
{
    return seconds > 0.0 ? seconds : 0.0;
}

// Slack for the float sums of a reveal's elapsed time, so that steps adding up to its duration end
// it in the step that reaches it.
constexpr double kTimeSlack = 1.0e-9;
} // namespace

template <typename Notice>
void ChatQueue::tellListeners(Notice&& notice)
{
    const auto copy = listeners;
    const auto epochAtStart = epoch;
    for (auto* listener : copy)
    {
        if (epoch != epochAtStart)
            return;
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            continue;
        notice(*listener);
    }
}

void ChatQueue::setRevealPolicy(RevealPolicy policy)
{
    revealPolicy = std::move(policy);
}

ChatItem* ChatQueue::findShown(const juce::String& id)
{
    for (auto& item : shownItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

bool ChatQueue::isPendingShow(const juce::String& id) const
{
    return std::any_of(pending.begin(), pending.end(),
                       [&](const Entry& e) { return e.kind == Entry::Kind::show && e.item.id == id; });
}

bool ChatQueue::idInUse(const juce::String& id) const
{
    return isPendingShow(id)
           || std::any_of(shownItems.begin(), shownItems.end(), [&](const ChatItem& i) { return i.id == id; });
}

juce::String ChatQueue::makeId(const juce::String& base)
{
    for (;;)
    {
        const auto candidate = base + "-" + juce::String(nextIdNumber);
        ++nextIdNumber;
        if (!idInUse(candidate))
            return candidate;
    }
}

void ChatQueue::enqueueShow(ChatItem item)
{
    if (item.id.isNotEmpty() && idInUse(item.id))
        return;
    if (item.id.isEmpty())
        item.id = makeId(item.type.isNotEmpty() ? item.type : juce::String("item"));

    item.state = ItemState::queued;
    item.result = {};
    item.revision = 0;

    Entry entry;
    entry.kind = Entry::Kind::show;
    entry.group = item.group;
    entry.item = std::move(item);
    pending.push_back(std::move(entry));
    ranEmptyNotified = false;
    notifyHasWork();
}

void ChatQueue::enqueueUpdate(const juce::String& id, ChatFields fields, const juce::String& group)
{
    Entry entry;
    entry.kind = Entry::Kind::update;
    entry.group = group;
    entry.targetId = id;
    entry.updateFields = std::move(fields);
    pending.push_back(std::move(entry));
    ranEmptyNotified = false;
    notifyHasWork();
}

void ChatQueue::enqueueDelay(double seconds, const juce::String& group)
{
    Entry entry;
    entry.kind = Entry::Kind::delay;
    entry.group = group;
    entry.seconds = nonNegative(seconds);
    pending.push_back(std::move(entry));
    ranEmptyNotified = false;
    notifyHasWork();
}

int ChatQueue::cancelGroup(const juce::String& group)
{
    if (group.isEmpty())
        return 0;

    const auto before = pending.size();
    pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Entry& e) { return e.group == group; }),
                  pending.end());
    int removed = static_cast<int>(before - pending.size());

    if (running && running->kind == Entry::Kind::delay && running->group == group)
    {
        running.reset();
        ++removed;
    }
    return removed;
}

void ChatQueue::resolve(const juce::String& id, ChatFields fields)
{
    if (auto* item = findShown(id))
    {
        if (isFinalState(item->state))
            return;
        if (running && running->kind == Entry::Kind::show && running->id == id)
            running.reset();
        item->result = std::move(fields);
        setState(*item, ItemState::resolved);
        return;
    }

    for (auto& entry : pending)
    {
        if (entry.kind != Entry::Kind::show || entry.item.id != id)
            continue;
        if (!entry.preResolved)
        {
            entry.preResolved = true;
            entry.preResolvedState = ItemState::resolved;
            entry.preResolvedResult = std::move(fields);
        }
        return;
    }
}

void ChatQueue::setState(ChatItem& item, ItemState state)
{
    if (item.state == state)
        return;
    const auto previous = item.state;
    item.state = state;
    tellListeners([&](ChatQueueListener& l) { l.itemStateChanged(item, previous); });
}

void ChatQueue::updateNow(const juce::String& id, const ChatFields& fields)
{
    auto* item = findShown(id);
    if (item == nullptr)
        return;
    item->fields.merge(fields);
    ++item->revision;
    tellListeners([&](ChatQueueListener& l) { l.itemChanged(*item); });
}

void ChatQueue::finishRunning()
{
    if (!running)
        return;
    const auto finished = std::move(*running);
    running.reset();
    if (finished.kind != Entry::Kind::show)
        return;

    auto* item = findShown(finished.id);
    if (item == nullptr || item->state != ItemState::revealing)
        return;
    if (finished.preResolved)
    {
        item->result = finished.preResolvedResult;
        setState(*item, finished.preResolvedState);
    }
    else
    {
        setState(*item, item->awaitsResolve ? ItemState::awaitingResolve : ItemState::resolved);
    }
}

std::optional<ChatQueue::Reveal> ChatQueue::currentReveal() const
{
    if (!running || running->kind == Entry::Kind::delay)
        return std::nullopt;
    Reveal reveal;
    reveal.id = running->id;
    reveal.isUpdate = running->kind == Entry::Kind::update;
    reveal.progress = running->duration > 0.0 ? std::clamp(running->elapsed / running->duration, 0.0, 1.0) : 1.0;
    reveal.elapsed = running->elapsed;
    reveal.duration = running->duration;
    return reveal;
}

void ChatQueue::clear()
{
    shownItems.clear();
    pending.clear();
    running.reset();
    ++epoch;
    ranEmptyNotified = true;
    tellListeners([](ChatQueueListener& l) { l.transcriptCleared(); });
}

void ChatQueue::addListener(ChatQueueListener* listener)
{
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
}

void ChatQueue::removeListener(ChatQueueListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ChatQueue::notifyHasWork()
{
    tellListeners([](ChatQueueListener& l) { l.queueHasWork(); });
}

void ChatQueue::startEntry(Entry entry)
{
    Running reveal;
    reveal.kind = entry.kind;
    reveal.group = entry.group;

    switch (entry.kind)
    {
        case Entry::Kind::delay:
            reveal.duration = entry.seconds;
            running = std::move(reveal);
            return;

        case Entry::Kind::update:
        {
            auto* item = findShown(entry.targetId);
            if (item == nullptr)
                return;
            item->fields.merge(entry.updateFields);
            ++item->revision;
            if (!instant && revealPolicy.updateSeconds)
                reveal.duration = nonNegative(revealPolicy.updateSeconds(*item, entry.updateFields));
            reveal.id = item->id;
            running = std::move(reveal);
            tellListeners([&](ChatQueueListener& l) { l.itemChanged(*item); });
            return;
        }

        case Entry::Kind::show:
        {
            entry.item.state = ItemState::revealing;
            shownItems.push_back(std::move(entry.item));
            auto& item = shownItems.back();
            if (!instant && revealPolicy.showSeconds)
                reveal.duration = nonNegative(revealPolicy.showSeconds(item));
            reveal.id = item.id;
            reveal.preResolvedState = entry.preResolvedState;
            reveal.preResolved = entry.preResolved;
            reveal.preResolvedResult = std::move(entry.preResolvedResult);
            running = std::move(reveal);
            tellListeners([&](ChatQueueListener& l) { l.itemShown(item); });
            return;
        }
    }
}

void ChatQueue::advance(double seconds)
{
    if (advancing)
        return;
    advancing = true;
    double budget = nonNegative(seconds);

    for (;;)
    {
        if (running)
        {
            const double remaining = running->duration - running->elapsed;
            if (remaining > budget + kTimeSlack)
            {
                running->elapsed += budget;
                advancing = false;
                return;
            }
            finishRunning();
            if (remaining > 0.0)
                budget = std::max(budget - remaining, 0.0);
            continue;
        }

        if (pending.empty())
            break;
        if (held && pending.front().kind != Entry::Kind::delay)
        {
            advancing = false;
            return;
        }
        auto entry = std::move(pending.front());
        pending.pop_front();
        startEntry(std::move(entry));
    }

    advancing = false;
    if (!ranEmptyNotified)
    {
        ranEmptyNotified = true;
        tellListeners([](ChatQueueListener& l) { l.queueRanEmpty(); });
    }
}
} // namespace OnyrChat
