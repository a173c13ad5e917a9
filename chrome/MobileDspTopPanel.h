#pragma once
// The prompt strip at the top of the Sound home page: a request field for the assistant with a
// send arrow, a sparkle button that opens the assistant, and a small line shown while the
// standalone application mutes its input. The strip only collects text; its owner connects the
// two callbacks to the assistant.

#include "common/InputMuteLink.h"
#include "common/LocaleListener.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class MobileDspTopPanel : public RoundedPanelBase, public LocaleListener, public InputMuteLink::MuteInputListener
{
public:
    MobileDspTopPanel();
    ~MobileDspTopPanel() override;

    std::function<void()> onOpenAssistant;
    std::function<void(const juce::String&)> onSendPrompt;

    PlayerSearchBarComponent& getSearchBar() noexcept { return *searchBar; }
    ToggleIconButtonComponent& getSparkleButton() noexcept { return *sparkleButton; }
    juce::Label& getMuteLabel() noexcept { return muteLabel; }

    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    /** Any thread; off the message thread the change is posted. */
    void muteInputStateChanged(bool muted) override;
    void resized() override;

private:
    void handlePrompt(const juce::String& text);
    void applyMuted(bool muted);

    std::unique_ptr<PlayerSearchBarComponent> searchBar;
    std::unique_ptr<ToggleIconButtonComponent> sparkleButton;
    juce::Label muteLabel;
    InputMuteLink* muteLink = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspTopPanel)
};
