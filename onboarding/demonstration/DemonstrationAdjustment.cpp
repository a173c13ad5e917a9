// An AI adjustment asked for in words: the whole live state goes with the text through the
// request runner, the first-pass preview reaches the guide's typing bubble, and the adjusted
// preset is recorded as an "ai" version, loaded when its settings changed, and presented by the
// guide.

#include "onboarding/demonstration/DemonstrationChatWiring.h"

#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIChatPanel.h"
#include "common/LocaleManager.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/demo/DemoFrequencyResponseCard.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Sets the identity that adjustments build on, without any request. The hash is what
// handleAdjustmentResult() compares with to detect a change, and the test id or the reference id
// decides which hearing profile makeAdjustRequest() names. A preset counts as present with an id
// above 0 or with a name: id 0 and a name is enough, id 0 and an empty name is not.
void DemonstrationPanel::setPresetIdentityForPreview(int presetId, const juce::String& name, const juce::String& uuid,
                                                     const juce::String& xmlHash, int testId,
                                                     const juce::String& referenceId)
{
    basePresetId = presetId;
    basePresetName = name;
    basePresetUuid = uuid;
    basePresetXmlHash = xmlHash;
    hearingTestId = testId;
    borrowedReferenceId = referenceId;
    setPersonalSoundAvailable(presetId > 0 || name.isNotEmpty(), false);
}

// Gathers the request from the panel's present state and changes nothing. The preset XML may come
// back empty; the caller has to test for that before sending.
AiPresetRequestRunner::AdjustRequest DemonstrationPanel::makeAdjustRequest(const juce::String& request) const
{
    AiPresetRequestRunner::AdjustRequest adjust;
    adjust.goal = request;
    adjust.basePresetXml = currentFullPresetXml();
    adjust.modelCode = selectedModelCode();
    // Without a chat panel, row 2 is used. A selected index of -1 becomes 0, and one past the end
    // becomes the last agent, so getAgent() gets a valid row.
    const auto row =
        chatPanel == nullptr ? 2 : std::clamp(chatPanel->getSelectedAgentIndex(), 0, AIAgentConfig::agentCount - 1);
    const auto& agent = AIAgentConfig::getAgent(row);
    adjust.promptVersion = agent.promptVersion;
    adjust.feedback = agent.feedback;
    adjust.dualPass = agent.dualPass;
    // The user's own test wins over the borrowed reference, and the two are never both set: ids
    // start at 1, so 0 means that no test was taken.
    if (hearingTestId >= 1)
        adjust.hearingTestId = hearingTestId;
    else
        adjust.averageProfileRef = borrowedReferenceId;
    return adjust;
}

void DemonstrationPanel::triggerAIAdjustment(const juce::String& request)
{
    startProcessingIndicator();
    lastAdjustmentRequest = request;
    chatPanel->setInputEnabled(false);

    const auto adjust = makeAdjustRequest(request);
    // Empty XML means there is no state to adjust, so no request goes out; the error goes to the
    // guide session and to onError, where they exist.
    if (adjust.basePresetXml.isEmpty())
    {
        stopProcessingIndicator();
        chatPanel->setInputEnabled(false);
        if (guideSession != nullptr)
            guideSession->presetError(missingStateError);
        if (onError)
            onError(missingStateError);
        return;
    }

    // The answers arrive later, when the panel may be gone, so both callbacks test this pointer
    // first.
    juce::Component::SafePointer<DemonstrationPanel> safe(this);
    requestRunner.adjust(
        adjust, text("demo_analyzing"),
        [safe](const juce::String& preview) {
            if (safe != nullptr && safe->chatSession != nullptr)
                safe->chatSession->showProgressLine(preview);
        },
        [safe](const AiPresetRequestRunner::AdjustResult& result) {
            if (safe != nullptr)
                safe->handleAdjustmentResult(result);
        });
}

void DemonstrationPanel::handleAdjustmentResult(const AiPresetRequestRunner::AdjustResult& result)
{
    stopProcessingIndicator();
    // A failure returns before the base identity is touched, so the next result is still compared
    // with the last preset that arrived.
    if (!result.success)
    {
        const auto message = result.ai_user_message.isNotEmpty() ? result.ai_user_message : result.error;
        handleAiRequestFailure(result.error, message, result.generation_id);
        return;
    }

    // Must be worked out before the base hash is overwritten below. A known hash "a1" that comes
    // back as "a1" means unchanged; "b2", or no known hash at all, counts as changed.
    const bool changed = basePresetXmlHash.isEmpty() || basePresetXmlHash != result.preset_xml_hash;
    basePresetId = result.preset_id;
    basePresetName = result.preset_name;
    basePresetUuid = result.preset_uuid;
    basePresetXmlHash = result.preset_xml_hash;
    filterResponse = result.filter_response;
    recordPresetVersion("ai", result.preset_file);

    // Loading replaces the live state, so it is left out when the settings are the same, and it
    // needs both a processor and a file on disk.
    if (changed && mainProcessor != nullptr && result.preset_file.existsAsFile())
        PresetService::loadQuozFullPreset(result.preset_file, *mainProcessor);

    populateFrequencyResponseCard(*frequencyResponseCard);

    statusCard->status = text("demo_updated_prefix") + basePresetName;
    statusCard->title = basePresetName;
    // addInfoLine() appends, so the lines of the previous result have to go first.
    statusCard->infoLines.clear();
    statusCard->addInfoLine(text("demo_source_label"),
                            text(result.is_new_preset ? "demo_new_ai_preset" : "demo_updated"));
    if (changed)
        statusCard->addInfoLine(text("demo_status_label"), text("demo_preset_reloaded"));
    statusCard->repaint();

    if (chatPanel != nullptr)
    {
        chatPanel->setInputEnabled(true);
        setChatStatus(text("demo_ready"));
        showGenerationId(result.generation_id);

        // The service's own message is preferred. Without one, a created or updated text with the
        // preset name stands in, followed by the change summary if there is one; the legacy notice
        // is added to either.
        auto message = result.ai_user_message;
        if (message.isEmpty())
        {
            message = text(result.is_new_preset ? "demo_created_preset" : "demo_updated_preset") + basePresetName;
            if (result.ai_change_summary.isNotEmpty())
                message << "\n\n" << result.ai_change_summary;
        }
        if (result.is_legacy)
            message << "\n\n" << text("ai_panel_legacy_raw_profile_notice");
        if (chatSession != nullptr)
            chatSession->aiAdjustmentApplied(message);
    }

    if (onPresetChanged)
        onPresetChanged(basePresetName);
}
