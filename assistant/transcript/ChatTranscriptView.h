#pragma once

#include "services/assistant/chat/ChatQueue.h"
#include "services/assistant/chat/ChatQueueListener.h"
#include "assistant/transcript/ChatItemComponent.h"
#include "assistant/transcript/ChatTranscriptStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

/** The scrolling chat transcript and the driver of one chat queue: it keeps one item component
    per shown item, made by the factory registered for the item's type, and runs a 33 ms tick that
    advances the queue while there is something to reveal, to start or to scroll to. New items
    fade and rise in over 0.15 s and text lines type their words in. It follows the end of the
    conversation until the reader scrolls up; in compact layout it holds new items back while the
    reader is more than 39 px away from the end. A line said by itself (field "unprompted") is not
    followed, so that nothing moves under a hand reaching for a control; a control that asks for
    it (field "room_below") is shown with three lines kept free under it, where such a line then
    shows.

    Message thread only. The tick reads the clock set with setClock (milliseconds, by default
    juce::Time::getMillisecondCounterHiRes) and timerCallback may be called directly. While the
    kit's animations are held (AnimationHold), the default clock stands still and the first tick
    of each run is posted at once: items shown instantly appear, pauses never end. */
class ChatTranscriptView : public juce::Component, public OnyrChat::ChatQueueListener, public juce::Timer
{
public:
    /** What one item-type name is registered with; any function may be empty. */
    struct TypeEntry
    {
        std::function<std::unique_ptr<ChatItemComponent>(const OnyrChat::ChatItem&)> factory;
        std::function<double(const OnyrChat::ChatItem&)> showSeconds;
        std::function<double(const OnyrChat::ChatItem&, const OnyrChat::ChatFields&)> updateSeconds;
    };

    /** What a hosted-type factory returns: any component, shown as one item. */
    struct HostedComponent
    {
        std::unique_ptr<juce::Component> component; // may be null: the item never shows
        int width = 0;                              // 0 or less: as wide as the transcript allows
        int height = 0;                             // the item's height
        int childHeight = 0;                        // 0 or less: the child fills the item's height
    };
    using HostedFactory = std::function<HostedComponent(const OnyrChat::ChatItem&)>;

    /** The viewport: a vertical scroll bar while the content is taller, never a horizontal one. */
    class ScrollArea : public juce::Viewport
    {
    public:
        ScrollArea();
        std::function<void()> onVisibleAreaChanged;
        void visibleAreaChanged(const juce::Rectangle<int>&) override;
    };

    /** The component inside the scroll area that holds the item components. A click on it gives
        the chat input's keyboard focus away. */
    class Content : public juce::Component
    {
    public:
        void mouseUp(const juce::MouseEvent& event) override;
    };

    /** Every answer given through an item: the item's id and the result fields. */
    std::function<void(const juce::String& itemId, const OnyrChat::ChatFields& result)> onItemAction;

    ChatTranscriptView();
    ~ChatTranscriptView() override;

    /** Attaches to a queue (null detaches): the transcript becomes its listener and times its
        reveals, and shows the items it already holds at once, without fading them in. */
    void setQueue(OnyrChat::ChatQueue* newQueue);
    OnyrChat::ChatQueue* getQueue() const noexcept { return queue; }

    /** Registers (or replaces) a type; components already made stay as they are. */
    void registerItemType(const juce::String& name, TypeEntry entry);
    /** Registers a type whose items wrap whatever component the factory returns; its items reveal
        in 0.15 s and take updates at once. The factory must not be empty. */
    void registerHostedType(const juce::String& name, HostedFactory factory);

    void setStyle(const ChatTranscriptStyle& newStyle);
    const ChatTranscriptStyle& getStyle() const noexcept { return style; }

    /** The function from a localisation key to display text; empty shows keys as they are. */
    void setLocaliser(std::function<juce::String(const juce::String&)> newLocaliser);
    const std::function<juce::String(const juce::String&)>& getLocaliser() const noexcept { return localiser; }

    /** The clock of the tick, in milliseconds; empty restores the default. */
    void setClock(std::function<double()> millisecondClock);

    /** The owner's signal that the listener sent a line: ends a running reveal, jumps to the end,
        follows it again and releases held items. */
    void userActed();

    /** Places the item components and sizes the content. */
    void layoutItems();

    void resized() override;

    // OnyrChat::ChatQueueListener
    void itemShown(const OnyrChat::ChatItem& item) override;
    void itemChanged(const OnyrChat::ChatItem& item) override;
    void itemStateChanged(const OnyrChat::ChatItem& item, OnyrChat::ItemState previous) override;
    void queueHasWork() override;
    void transcriptCleared() override;

    /** One step: visibility, holding, the queue's advance, the reveal, following, stopping. */
    void timerCallback() override;

    // For owners and tests.
    ScrollArea& getScrollArea() noexcept { return *scrollArea; }
    Content& getContent() noexcept { return *content; }
    const std::vector<std::unique_ptr<ChatItemComponent>>& getItemComponents() const noexcept { return items; }
    /** The first component showing the item with that id, or null. */
    ChatItemComponent* findComponent(const juce::String& itemId) const;
    bool isDetached() const noexcept { return detached; }
    /** Where following the end would put the view, and how far the view is above it. */
    int followTarget() const;
    int followDistance() const;

    static constexpr int tickMilliseconds = 33;

private:
    void registerBuiltInTypes();
    void installRevealPolicy();
    std::unique_ptr<ChatItemComponent> makeComponent(const OnyrChat::ChatItem& item);
    void deleteAllItems();
    void ensureTicking();
    void applyReveal();
    void jumpToEnd();
    void setViewY(int y);
    void releaseHold();
    void visibleAreaChanged();
    bool shouldKeepTicking() const;
    double now() const;

    OnyrChat::ChatQueue* queue = nullptr;
    ChatTranscriptStyle style;
    std::function<juce::String(const juce::String&)> localiser;
    std::map<juce::String, TypeEntry> types;
    std::unique_ptr<ScrollArea> scrollArea;
    std::unique_ptr<Content> content;
    std::vector<std::unique_ptr<ChatItemComponent>> items;
    juce::String trackedRevealId;
    bool trackedRevealIsUpdate = false;
    bool layingOut = false;
    bool detached = false;
    bool programmaticScroll = false;
    double lastTickMs = 0.0;
    std::function<double()> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChatTranscriptView)
};
