#pragma once
// A transcript on a desktop window, driven tick by tick on a test clock, with hosted item types
// of fixed sizes for layout cases.

#include "services/assistant/chat/ChatQueue.h"
#include "assistant/transcript/ChatTranscriptView.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace tessaly::test
{
inline OnyrChat::ChatItem
chatItem(const juce::String& id, const juce::String& type,
         std::initializer_list<std::pair<const char*, OnyrChat::ChatFields::Value>> fields = {})
{
    OnyrChat::ChatItem item;
    item.id = id;
    item.type = type;
    for (const auto& [key, value] : fields)
        item.fields.put(key, value);
    return item;
}

inline OnyrChat::ChatItem textLine(const juce::String& id, const juce::String& text, const juce::String& sender = {})
{
    auto item = chatItem(id, "text", {{"text", text}});
    if (sender.isNotEmpty())
        item.fields.set("sender", sender);
    return item;
}

/** n words "w1 w2 ...". */
inline juce::String words(int n)
{
    juce::StringArray list;
    for (int i = 1; i <= n; ++i)
        list.add("w" + juce::String(i));
    return list.joinIntoString(" ");
}

class TranscriptFixture : public ::testing::Test
{
protected:
    TranscriptFixture() : window(400, 300)
    {
        view.setClock([this] { return nowMs; });
        view.setBounds(0, 0, 400, 300);
        window.root.addAndMakeVisible(view);
        view.setQueue(&queue);
        // "box": a box of the width and height in its fields ("w", "h"); width 0 fills the row.
        view.registerHostedType("box", [](const OnyrChat::ChatItem& item) {
            ChatTranscriptView::HostedComponent hosted;
            hosted.component = std::make_unique<juce::Component>();
            hosted.width = (int) std::get<std::int64_t>(*item.fields.find("w"));
            hosted.height = (int) std::get<std::int64_t>(*item.fields.find("h"));
            return hosted;
        });
    }

    ~TranscriptFixture() override { view.setQueue(nullptr); }

    static OnyrChat::ChatItem box(const juce::String& id, int w, int h, bool sameRow = false)
    {
        auto item = chatItem(id, "box", {{"w", (std::int64_t) w}, {"h", (std::int64_t) h}});
        if (sameRow)
            item.fields.put("same_row", true);
        return item;
    }

    /** One tick after ms milliseconds. */
    void tick(double ms = 33.0)
    {
        nowMs += ms;
        view.timerCallback();
    }

    /** Ticks until the queue has nothing running or pending (at most 200 ticks). */
    void settle()
    {
        for (int i = 0; i < 200 && (queue.running.has_value() || (!queue.pending.empty() && !queue.held)); ++i)
            tick();
    }

    /** The duration of the reveal the queue starts for the next pending entry. */
    double startedDuration()
    {
        queue.advance(0.0);
        return queue.running ? queue.running->duration : -1.0;
    }

    double nowMs = 1000.0;
    DesktopWindow window;
    OnyrChat::ChatQueue queue;
    ChatTranscriptView view;
};
} // namespace tessaly::test
