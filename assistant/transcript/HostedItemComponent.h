#pragma once

#include "assistant/transcript/ChatItemComponent.h"
#include "assistant/transcript/ChatTranscriptView.h"

/** The item of a type registered with ChatTranscriptView::registerHostedType: it shows the
    owner's component at the size the owner's factory asked for. Closed items (states 4 and 5)
    take no clicks and dim the hosted component. */
class HostedItemComponent : public ChatItemComponent
{
public:
    explicit HostedItemComponent(ChatTranscriptView::HostedComponent hostedComponent);

    int getPreferredHeight(int width) override;
    int getPreferredWidth(int maximumWidth) override;
    void itemChanged() override;
    void resized() override;

    juce::Component* getHosted() const noexcept { return hosted.get(); }

private:
    std::unique_ptr<juce::Component> hosted;
    int width = 0;
    int height = 0;
    int childHeight = 0;
};

/** The item of a type without a component: it never shows. */
class UnknownItemComponent : public ChatItemComponent
{
public:
    int getPreferredHeight(int) override { return 0; }
};
