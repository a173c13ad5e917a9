#include "services/assistant/chat/AssistantSession.h"

namespace OnyrChat
{
ChatItem makeTextItem(const juce::String& sender, const juce::String& text, const juce::String& localeKey)
{
    ChatItem item;
    item.type = "text";
    item.fields.set("sender", sender);
    if (text.isNotEmpty())
        item.fields.set("text", text);
    if (localeKey.isNotEmpty())
        item.fields.set("locale_key", localeKey);
    return item;
}

void AssistantSession::pauseUnlessFirstLine()
{
    if (hasShownLine)
        queue.enqueueDelay(kLinePause, {});
}

void AssistantSession::showText(const juce::String& sender, const juce::String& text, const juce::String& localeKey)
{
    endWorkingItem();
    if (sender != "user")
        pauseUnlessFirstLine();

    auto item = makeTextItem(sender, localeKey.isNotEmpty() ? juce::String() : text, localeKey);
    item.id = queue.makeId("text");
    queue.enqueueShow(std::move(item));
    hasShownLine = true;
}

void AssistantSession::showWorking()
{
    working = true;
    if (workingItemId.isNotEmpty())
        return;

    ChatItem item;
    item.type = "generating";
    item.id = queue.makeId("generating");
    item.awaitsResolve = true;
    workingItemId = item.id;
    queue.enqueueShow(std::move(item));
}

void AssistantSession::endWorkingItem()
{
    if (workingItemId.isEmpty())
        return;
    const auto id = workingItemId;
    workingItemId.clear();
    holdingLines.clear();
    queue.resolve(id, {});
}

void AssistantSession::sayAiWithActions(const juce::String& text, const std::vector<Action>& actions)
{
    if (text.isNotEmpty())
        showText("ai", text, {});

    for (size_t i = 0; i < actions.size(); ++i)
    {
        if (i == 0 && text.isEmpty())
        {
            endWorkingItem();
            pauseUnlessFirstLine();
        }

        ChatItem button;
        button.type = "action_button";
        button.id = queue.makeId("action_button");
        button.awaitsResolve = true;
        button.fields.set("label", actions[i].label);
        button.fields.set("action", actions[i].actionId);
        if (i > 0)
            button.fields.put("same_row", true);
        queue.enqueueShow(std::move(button));
        hasShownLine = true;
    }
}

void AssistantSession::reset()
{
    queue.clear();
    hasShownLine = false;
    working = false;
    workingItemId.clear();
    holdingLines.clear();
    holdingActive = false;
    holdingElapsed = 0.0;
    holdingIndex = 0;
    deferredLines.clear();
}
} // namespace OnyrChat
