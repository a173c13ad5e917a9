#pragma once

#include "services/assistant/chat/ChatItem.h"
#include "assistant/transcript/ChatTranscriptStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ChatTranscriptView;

/** The base of every component that draws one chat item in a transcript. The transcript sets
    `transcript` and `item` when it makes the component, replaces `item` on every change the queue
    reports, and drives the reveal times. */
class ChatItemComponent : public juce::Component
{
public:
    ChatItemComponent() = default;
    ~ChatItemComponent() override = default;

    OnyrChat::ChatItem item;                  // the component's own copy of its chat item
    ChatTranscriptView* transcript = nullptr; // not owned; null until a transcript takes it
    double revealElapsed = -1.0;              // seconds into the show reveal; -1 when none runs
    double updateElapsed = -1.0;              // seconds into the running update reveal; -1 when none

    /** The height wanted at this width; 0 or less hides the component. */
    virtual int getPreferredHeight(int width) = 0;
    /** The width wanted within the maximum; the base takes all of it. */
    virtual int getPreferredWidth(int maximumWidth) { return maximumWidth; }
    /** True for tall items whose top, not their bottom, stays in view while the end is followed. */
    virtual bool startsAtTop() const { return false; }
    /** `item` was replaced. */
    virtual void itemChanged() {}
    /** The transcript's style or localiser changed. */
    virtual void styleChanged() {}
    /** revealElapsed or updateElapsed changed. */
    virtual void revealChanged() { repaint(); }

    /** The transcript's style, or the default style without a transcript. */
    const ChatTranscriptStyle& getStyle() const;
    /** A plain font of the style's size. */
    juce::Font getFont() const;
    /** The localiser's text of a key (the key itself without transcript or localiser). */
    juce::String localise(const juce::String& key) const;
    /** The localised text of the locale-key field when that is a non-empty text, else the text
        field (empty when absent). */
    juce::String resolveText(const char* textKey, const char* localeKeyKey) const;
    /** An answer given through the item: a running show or update reveal ends first, then the
        transcript's onItemAction hears the item's id and the result. Nothing without a transcript. */
    void reportAction(const OnyrChat::ChatFields& result);

    /** Whether the item still takes answers (states revealing and awaiting resolve). */
    bool isLive() const noexcept;

    /** The focus rule of clicks on the transcript: a click that moved at most 9 px makes a focused
        text editor give its keyboard focus away. */
    static void releaseEditorFocusAfterClick(const juce::MouseEvent& event);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChatItemComponent)
};
