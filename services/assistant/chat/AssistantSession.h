#pragma once

#include "services/assistant/chat/ChatQueue.h"

#include <functional>
#include <vector>

namespace OnyrChat
{
// A "text" item: fields "sender" (always), "text" and "locale_key" (each when not empty); empty
// id and group, not awaiting a resolution.
ChatItem makeTextItem(const juce::String& sender, const juce::String& text, const juce::String& localeKey);

// The assistant's way of talking on a chat queue: the listener's, the assistant's and system
// lines as "text" items with a short pause between consecutive lines, at most one working
// indicator while a request runs, and rows of "action_button" items. It also holds the state of
// the holding bubbles and deferred lines, which the assistant overlay's chat clock advances.
// Message thread only; the queue belongs to the chat panel and outlives the session.
class AssistantSession
{
public:
    struct Action
    {
        juce::String label;    // shown on the button
        juce::String actionId; // what the button reports when pressed
    };

    // A line waiting to be shown.
    struct Later
    {
        double delay = 0.0; // seconds left
        juce::String text;
        std::vector<Action> actions;
    };

    // The pause before every line but the first since the last reset, in seconds.
    static constexpr double kLinePause = 0.5;

    explicit AssistantSession(ChatQueue& queueToWriteTo) : queue(queueToWriteTo) {}

    // Shows one line; a locale key, when given, replaces the text.
    void showText(const juce::String& sender, const juce::String& text, const juce::String& localeKey);

    // Shows the working indicator once; a second call while it is shown only sets working.
    void showWorking();

    // Resolves the working indicator (also while it is still pending or revealing).
    void endWorkingItem();

    // An assistant line (when text is not empty) followed by a row of buttons.
    void sayAiWithActions(const juce::String& text, const std::vector<Action>& actions);

    // Empties the transcript and returns every member to its starting value.
    void reset();

    ChatQueue& queue;
    bool hasShownLine = false;  // a line or button has been shown since the last reset
    bool working = false;       // a request is being worked on (the overlay clears it)
    juce::String workingItemId; // the shown working item, empty when none
    juce::StringArray holdingLines;
    bool holdingActive = false;
    double holdingElapsed = 0.0;
    int holdingIndex = 0;
    std::function<juce::String(int)> holdingTextFor;
    std::vector<Later> deferredLines;

private:
    void pauseUnlessFirstLine();
};
} // namespace OnyrChat
