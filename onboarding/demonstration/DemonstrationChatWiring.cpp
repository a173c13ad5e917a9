// The demonstration's chat wiring: the control types the guide's lines use, the factory of their
// components, the handler of the listener's acts inside chat items, and the guide's host and
// preset loader.

#include "onboarding/demonstration/DemonstrationChatWiring.h"

#include "params/ParamIds.h"
#include "services/assistant/fitting/PresetAudition.h"
#include "services/assistant/fitting/ProcessorPresetLoader.h"
#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIChatPanel.h"
#include "assistant/transcript/ChatTranscriptView.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "onboarding/demonstration/DemonstrationControls.h"
#include "onboarding/demonstration/FittingChoice.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/widgets/OriginalToggleComponent.h"

namespace
{
// A row links two names: the item type the transcript looks up, and the id createChatControl
// builds from. They may differ, as "play_control" and "play_button" do.
struct ControlType
{
    const char* itemType;
    const char* controlId;
    int width; // 0: as wide as the transcript allows
    int height;
};

// The second name in a row must match a branch of createChatControl, or the hosted item gets a
// null component.
constexpr ControlType kControlTypes[] = {
    {"play_control", "play_button", 36, 36},
    {"original_personal_toggle", "ab_toggle", 240, 32},
    {"preset_summary_card", "preset_summary_card", 0, 126},
    {"navigate_forward", "forward_arrow", 40, 40},
};
} // namespace

// Connects the panel to its chat: item types first, then the host, loader, audition and session,
// and last the callbacks. The host and the loader are handed over by reference, so both must exist
// before the objects that take them, and must outlive any use of them.
void DemonstrationPanel::setUpChatSession()
{
    auto& transcript = chatPanel->getTranscript();
    for (const auto& type : kControlTypes)
    {
        // The row is captured by value, so a factory keeps its own type. It runs per item, so two
        // items of one type get separate components.
        transcript.registerHostedType(type.itemType, [this, type](const OnyrChat::ChatItem&) {
            ChatTranscriptView::HostedComponent hosted;
            hosted.component = createChatControl(type.controlId);
            hosted.width = type.width;
            hosted.height = type.height;
            return hosted;
        });
    }

    ChatTranscriptView::TypeEntry fittingChoice;
    // The item receives a maker rather than a finished button, so the play buttons it asks for are
    // wired to the panel just like those of "play_control".
    fittingChoice.factory = [this](const OnyrChat::ChatItem&) -> std::unique_ptr<ChatItemComponent> {
        return std::make_unique<FittingChoiceItemComponent>([this] { return createChatControl("play_button"); });
    };
    transcript.registerItemType("fitting_choice", std::move(fittingChoice));

    chatSessionHost = std::make_unique<ChatSessionHost>(*this);
    chatPresetLoader = std::make_unique<ChatPresetLoader>(*this);
    auto& queue = chatPanel->getQueue();
    presetAudition = std::make_unique<OnyrChat::PresetAudition>(queue, versionList, *chatPresetLoader);
    auto session = std::make_unique<OnyrChat::DemonstrationSession>(queue, *chatSessionHost);
    session->attachFittingLoop(*presetAudition);
    // Taken before the move below, which leaves the local unique_ptr empty. The panel keeps this
    // non-owning pointer because handleChatAction needs the session's own type.
    auto* sessionPointer = session.get();
    setGuide(std::move(session));
    chatSession = sessionPointer;

    onAdjustmentRequested = [this](const juce::String& request) { triggerAIAdjustment(request); };
    transcript.onItemAction = [this](const juce::String& itemId, const OnyrChat::ChatFields& result) {
        handleChatAction(itemId, result);
    };
}

// Builds a control and hands ownership to the caller. Callbacks into the panel go through a
// SafePointer, which turns null when the panel is deleted, so a control that outlives it does
// nothing there.
std::unique_ptr<juce::Component> DemonstrationPanel::createChatControl(const juce::String& controlId)
{
    if (controlId == "play_button")
    {
        auto button = std::make_unique<EmbeddablePlayButton>(playerProcessor);
        // Replaces the interval the button's constructor started with; a JUCE timer has one
        // interval at a time.
        button->startTimer(100);
        button->onPlayStarted = [safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
            if (safe != nullptr)
                safe->handlePlayback();
        };
        // With the panel gone this answers false, so nothing is refused.
        button->refusesToStart = [safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
            return safe != nullptr && safe->refusePlayback();
        };
        return button;
    }
    if (controlId == "ab_toggle")
    {
        auto toggle = std::make_unique<OriginalToggleComponent>();
        toggle->setUniformLabelColours(true);
        if (parameters != nullptr)
            toggle->attachToParameter(parameters->handle(Param::bypass));
        // Read once, while the toggle is being built: before a personal sound exists the switch
        // comes up disabled, with a tooltip giving the reason.
        toggle->setEnabled(personalSoundMade);
        if (!personalSoundMade)
            toggle->setTooltip(LocaleManager::getInstance().getString("demo_personal_unavailable"));
        // The panel counts sides as numbers: 0 is the original, 1 the personal sound.
        toggle->onUserToggled = [safe = juce::Component::SafePointer<DemonstrationPanel>(this)](bool personal) {
            if (safe != nullptr)
                safe->handleComparisonToggle(personal ? 1 : 0);
        };
        return toggle;
    }
    if (controlId == "preset_summary_card")
    {
        auto card = std::make_unique<DemoFrequencyResponseCard>();
        card->setEmbeddedMode(true);
        card->getGrid().setLabelColour(TemplateConstantsV2::Text::PRIMARY);
        populateFrequencyResponseCard(*card);
        // Noted here, while the pointer is still at hand, because ownership leaves with the
        // return.
        embeddedResponseCards.emplace_back(card.get());
        // The summary is taken from the status card as it stands now; without a status card the
        // response card goes out with no summary.
        if (statusCard != nullptr)
            card->setEmbeddedSummary(statusCard->title, statusCard->status, statusCard->infoLines);
        return card;
    }
    if (controlId == "forward_arrow")
    {
        auto arrow = std::make_unique<EmbeddableForwardArrow>();
        arrow->setRepaintsOnMouseActivity(true);
        arrow->onClick = [safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
            if (safe != nullptr)
                safe->handleForward();
        };
        return arrow;
    }
    return nullptr;
}

// Passes a listener's press or vote to the fitting loop, provided it comes from the item of the
// current round. An older round's card stays in the transcript, and its id no longer matches, so
// pressing it changes nothing.
void DemonstrationPanel::handleChatAction(const juce::String& itemId, const OnyrChat::ChatFields& result)
{
    if (chatSession == nullptr || chatSession->getFittingLoop() == nullptr)
        return;
    auto& loop = *chatSession->getFittingLoop();
    if (loop.roundItemId.isEmpty() || itemId != loop.roundItemId)
        return;

    const auto action = result.text("action");
    const auto choice = result.text("choice");
    using State = OnyrChat::FittingLoop::State;
    if (action == "fitting_listen")
    {
        // Listening is allowed again after a card has been heard, so the listener can go back and
        // forth before voting.
        if (loop.state == State::roundShown || loop.state == State::cardHeard)
            loop.cardPressed(choice);
    }
    else if (action == "vote")
    {
        // A vote needs a card heard first; in state roundShown it is dropped.
        if (loop.state == State::cardHeard)
            loop.voteSubmitted(choice);
    }
    else
    {
        return;
    }
    // Reached for both known actions, even when the loop's state made them do nothing: the
    // listener is evidently present. Unknown actions have returned above and leave the idle time
    // alone.
    chatSession->resetIdleTime();
}

// The guide's host ---------------------------------------------------------------------------------

void DemonstrationPanel::ChatSessionHost::setInputEnabled(bool enabled)
{
    if (panel->chatPanel != nullptr)
        panel->chatPanel->setInputEnabled(enabled);
}

bool DemonstrationPanel::ChatSessionHost::isOffline() const
{
    return assistantOffline();
}

juce::String DemonstrationPanel::ChatSessionHost::localise(const juce::String& key) const
{
    return LocaleManager::getInstance().getString(key);
}

juce::String DemonstrationPanel::ChatSessionHost::currentPresetVersionId() const
{
    return panel->versionList.currentId;
}

// Without a chat panel the answer is false. The selected index is clamped to the agent table, so
// -1 (no selection) reads row 0 and an index past the end reads the last row.
bool DemonstrationPanel::ChatSessionHost::usesFitting() const
{
    if (panel->chatPanel == nullptr)
        return false;
    const auto row = std::clamp(panel->chatPanel->getSelectedAgentIndex(), 0, AIAgentConfig::agentCount - 1);
    return AIAgentConfig::getAgent(row).fitting;
}

void DemonstrationPanel::ChatSessionHost::requestFittingRound(const OnyrChat::FittingRequest& request)
{
    panel->requestFittingRound(request);
}

// Leaves a running transport alone, since starting always goes back to the beginning and would
// interrupt what is being heard.
void DemonstrationPanel::ChatSessionHost::ensurePlaying()
{
    if (!panel->playerProcessor.isTransportPlaying())
        panel->playerProcessor.startPlaybackFromBeginning();
}

// Ids count from 1 here; zero or a negative id means no test.
bool DemonstrationPanel::ChatSessionHost::hasHearingTest() const
{
    return panel->hearingTestId >= 1;
}

// The text and the failure flag are ignored: the indicator stops however the fitting ended.
void DemonstrationPanel::ChatSessionHost::fittingEnded(const juce::String&, bool)
{
    panel->stopProcessingIndicator();
}

bool DemonstrationPanel::ChatPresetLoader::loadPreset(const OnyrChat::PresetVersion& version)
{
    if (panel->mainProcessor == nullptr)
        return false;
    // The loader lives for this one call, so it keeps no state between presets.
    ProcessorPresetLoader loader(*panel->mainProcessor);
    return loader.loadPreset(version);
}
