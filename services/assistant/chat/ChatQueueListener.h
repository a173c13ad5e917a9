#pragma once

#include "services/assistant/chat/ChatItem.h"

namespace OnyrChat
{
// What a chat queue tells about its conversation. Every notice defaults to doing nothing and may
// call back into the queue (see ChatQueue for what such calls do to the pass of notices).
class ChatQueueListener
{
public:
    virtual ~ChatQueueListener() = default;

    virtual void itemShown(const ChatItem&) {}
    virtual void itemChanged(const ChatItem&) {}
    // The item already holds its new state; previous is the state it left.
    virtual void itemStateChanged(const ChatItem&, ItemState /*previous*/) {}
    virtual void queueRanEmpty() {}
    virtual void queueHasWork() {}
    virtual void transcriptCleared() {}
};
} // namespace OnyrChat
