#pragma once
// A chat-queue listener that writes every notice it gets as one line: "shown <id> s<state>
// r<revision>", "changed <id> s<state> r<revision>", "state <id> <previous>><state> r<revision>",
// "work", "empty" and "cleared". A test may hook each notice to call back into the queue.

#include "services/assistant/chat/ChatQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace chattest
{
inline int stateNumber(OnyrChat::ItemState state)
{
    return static_cast<int>(state);
}

class RecordingListener : public OnyrChat::ChatQueueListener
{
public:
    explicit RecordingListener(std::string prefixForLines = {}) : prefix(std::move(prefixForLines)) {}

    std::vector<std::string> lines;
    bool logWork = true;
    // Called after a notice was written down; item is null for the queue-wide notices.
    std::function<void(const std::string& kind, const OnyrChat::ChatItem* item)> onNotice;

    std::vector<std::string> take()
    {
        auto taken = std::move(lines);
        lines.clear();
        return taken;
    }

    void itemShown(const OnyrChat::ChatItem& item) override { itemLine("shown", item, ""); }
    void itemChanged(const OnyrChat::ChatItem& item) override { itemLine("changed", item, ""); }
    void itemStateChanged(const OnyrChat::ChatItem& item, OnyrChat::ItemState previous) override
    {
        itemLine("state", item, std::to_string(stateNumber(previous)) + ">");
    }
    void queueRanEmpty() override { queueLine("empty"); }
    void queueHasWork() override
    {
        if (logWork)
            queueLine("work");
        else if (onNotice)
            onNotice("work", nullptr);
    }
    void transcriptCleared() override { queueLine("cleared"); }

private:
    std::string prefix;

    void itemLine(const std::string& kind, const OnyrChat::ChatItem& item, const std::string& before)
    {
        lines.push_back(prefix + kind + " " + item.id.toStdString() + " " + (before.empty() ? "s" : before)
                        + std::to_string(stateNumber(item.state)) + " r" + std::to_string(item.revision));
        if (onNotice)
            onNotice(kind, &item);
    }

    void queueLine(const std::string& kind)
    {
        lines.push_back(prefix + kind);
        if (onNotice)
            onNotice(kind, nullptr);
    }
};
} // namespace chattest
