#include "assistant/transcript/HostedItemComponent.h"

HostedItemComponent::HostedItemComponent(ChatTranscriptView::HostedComponent hostedComponent)
    : hosted(std::move(hostedComponent.component)), width(hostedComponent.width), height(hostedComponent.height),
      childHeight(hostedComponent.childHeight)
{
    if (hosted != nullptr)
        addAndMakeVisible(*hosted);
}

int HostedItemComponent::getPreferredHeight(int)
{
    return hosted != nullptr ? height : 0;
}

int HostedItemComponent::getPreferredWidth(int maximumWidth)
{
    return (width <= 0 || maximumWidth < width) ? maximumWidth : width;
}

void HostedItemComponent::resized()
{
    if (hosted != nullptr)
        hosted->setBounds(0, 0, getWidth(), childHeight > 0 ? childHeight : getHeight());
}

void HostedItemComponent::itemChanged()
{
    const auto state = static_cast<int>(item.state);
    const bool closed = state == 4 || state == 5;
    setInterceptsMouseClicks(!closed, !closed);
    if (hosted != nullptr)
        hosted->setAlpha(closed ? 115.0f / 255.0f : 1.0f);
}
