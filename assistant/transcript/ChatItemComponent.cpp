/*
 * Links chat item components to the transcript that holds them. Style and text lookups go through
 * the transcript pointer and fall back to defaults while it is null; answers travel the same way
 * to the owner's handler.
 */
#include "assistant/transcript/ChatItemComponent.h"

#include "services/assistant/chat/ChatQueue.h"
#include "assistant/transcript/ChatTranscriptView.h"

#include <cmath>

const ChatTranscriptStyle& ChatItemComponent::getStyle() const
{
    return transcript != nullptr ? transcript->getStyle() : ChatTranscriptStyle::defaults();
}

juce::Font ChatItemComponent::getFont() const
{
    return juce::Font(getStyle().fontSize);
}

juce::String ChatItemComponent::localise(const juce::String& key) const
{
    if (transcript != nullptr)
        if (const auto& localiser = transcript->getLocaliser())
            return localiser(key);
    return key;
}

juce::String ChatItemComponent::resolveText(const char* textKey, const char* localeKeyKey) const
{
    const auto key = item.fields.text(localeKeyKey);
    // A non-empty key wins outright: without a localiser the key itself is returned, not the text
    // field.
    if (key.isNotEmpty())
        return localise(key);
    return item.fields.text(textKey);
}

void ChatItemComponent::reportAction(const OnyrChat::ChatFields& result)
{
    if (transcript == nullptr)
        return;
    // The handler may destroy this component (a cleared transcript): copy what it needs first.
    auto* view = transcript;
    const auto id = item.id;
    if (auto* queue = view->getQueue(); queue != nullptr && queue->currentReveal().has_value())
        queue->finishRunning();
    if (view->onItemAction)
        view->onItemAction(id, result);
}

bool ChatItemComponent::isLive() const noexcept
{
    return item.state == OnyrChat::ItemState::revealing || item.state == OnyrChat::ItemState::awaitingResolve;
}

void ChatItemComponent::releaseEditorFocusAfterClick(const juce::MouseEvent& event)
{
    // The distance is rounded before the test: 9.4 px counts as 9 and is still a click, 9.5 px
    // counts as 10 and leaves the focus alone.
    if (std::lround(event.getDistanceFromDragStart()) > 9)
        return;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (dynamic_cast<juce::TextEditor*>(focused) != nullptr)
            focused->giveAwayKeyboardFocus();
}
