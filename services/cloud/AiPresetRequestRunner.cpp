#include "services/cloud/AiPresetRequestRunner.h"

#include <juce_events/juce_events.h>

namespace
{
AiPresetRequestRunner::AdjustResult adjustResultOf(const AIAdjustmentResult& r, const juce::File& file,
                                                   bool fromAverageProfile)
{
    AiPresetRequestRunner::AdjustResult result;
    result.from_average_profile = fromAverageProfile;
    result.success = r.success;
    result.error = r.error;
    result.preset_id = r.preset_id;
    result.preset_uuid = r.preset_uuid;
    result.preset_name = r.preset_name;
    result.preset_xml_hash = r.preset_xml_hash;
    result.filter_response = r.filter_response;
    result.preset_file = file;
    result.ai_change_summary = r.ai_change_summary;
    result.ai_rationale = r.ai_rationale;
    result.ai_user_message = r.ai_user_message;
    result.is_new_preset = r.is_new_preset;
    result.is_legacy = fromAverageProfile ? false : r.is_legacy;
    result.has_pass1_preview = r.has_pass1_preview;
    result.pass1_preview = r.ai_pass1_preview;
    result.generation_id = r.generation_id;
    return result;
}
}

AiPresetRequestRunner::Backend AiPresetRequestRunner::Backend::real()
{
    Backend backend;
    backend.adjustFromTest = [](const AdjustRequest& r, auto onPass1, auto onDone) {
        PresetNetworkService::aiAdjustFromTestStreamingAsync(r.hearingTestId, r.goal, r.basePresetXml, r.modelCode,
                                                             r.promptVersion, r.feedback, std::move(onPass1),
                                                             std::move(onDone));
    };
    backend.adjustFromAverageProfile = [](const AdjustRequest& r, auto onPass1, auto onDone) {
        PresetNetworkService::aiAdjustFromAverageProfileStreamingAsync(r.averageProfileRef, r.goal, r.basePresetXml,
                                                                       r.modelCode, r.promptVersion, r.feedback,
                                                                       std::move(onPass1), std::move(onDone));
    };
    backend.generateFromTestId = [](int hearingTestId, PresetCallback onDone) {
        PresetNetworkService::generatePresetFromTestIdAsync(hearingTestId, std::move(onDone));
    };
    backend.generateFromAverageProfile = [](const juce::String& refId, PresetCallback onDone) {
        PresetNetworkService::generatePresetFromAverageProfileAsync(refId, std::move(onDone));
    };
    backend.fittingRound = [](const PresetNetworkService::FittingRoundRequestData& request, auto onProgress,
                              auto onDone) {
        PresetNetworkService::fittingRoundAsync(request, std::move(onProgress), std::move(onDone));
    };
    return backend;
}

AiPresetRequestRunner::AiPresetRequestRunner() : AiPresetRequestRunner(Backend::real()) {}

AiPresetRequestRunner::AiPresetRequestRunner(Backend backendToUse) : backend(std::move(backendToUse)) {}

AiPresetRequestRunner::~AiPresetRequestRunner()
{
    // First of all: every call posted from now on, or waiting already, does nothing.
    alive.end();
}

void AiPresetRequestRunner::runWhileAlive(const Alive& flag, std::function<void()> fn)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        if (flag.isAlive())
            fn();
        return;
    }
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;

    juce::MessageManager::callAsync([flag, fn = std::move(fn)] {
        if (flag.isAlive())
            fn();
    });
}

void AiPresetRequestRunner::onMessageThread(std::function<void()> fn)
{
    runWhileAlive(alive.watch(), std::move(fn));
}

void AiPresetRequestRunner::deliverWhileAlive(const Alive& flag, AdjustResult result,
                                              std::function<void(const AdjustResult&)> onDone)
{
    runWhileAlive(flag, [result = std::move(result), onDone = std::move(onDone)] {
        if (onDone)
            onDone(result);
    });
}

void AiPresetRequestRunner::deliver(AdjustResult result, std::function<void(const AdjustResult&)> onDone)
{
    deliverWhileAlive(alive.watch(), std::move(result), std::move(onDone));
}

void AiPresetRequestRunner::adjust(const AdjustRequest& request, const juce::String& fallbackProgressText,
                                   std::function<void(const juce::String&)> onProgress,
                                   std::function<void(const AdjustResult&)> onDone)
{
    const bool fromAverageProfile = request.averageProfileRef.isNotEmpty();
    const auto& slot = fromAverageProfile ? backend.adjustFromAverageProfile : backend.adjustFromTest;
    if (!slot)
        return;

    // Neither callback touches the runner, which may be gone when they run: each holds its own
    // copy of the flag and everything else it needs.
    auto onPass1 = [flag = alive.watch(), dualPass = request.dualPass, fallbackProgressText,
                    onProgress = std::move(onProgress)](const PresetNetworkService::AIPass1Preview& preview) {
        if (!dualPass || !onProgress)
            return;
        const auto text = preview.user_message.isNotEmpty()     ? preview.user_message
                          : preview.change_summary.isNotEmpty() ? preview.change_summary
                                                                : fallbackProgressText;
        runWhileAlive(flag, [onProgress, text] { onProgress(text); });
    };

    auto onFinal = [flag = alive.watch(), fromAverageProfile,
                    onDone = std::move(onDone)](const AIAdjustmentResult& final, const juce::File& file) {
        deliverWhileAlive(flag, adjustResultOf(final, file, fromAverageProfile), onDone);
    };

    slot(request, std::move(onPass1), std::move(onFinal));
}

AiPresetRequestRunner::PresetCallback AiPresetRequestRunner::baselineDelivery(const Alive& flag, PresetCallback onDone)
{
    return [flag, onDone = std::move(onDone)](const PresetNetworkService::PresetResponse& response,
                                              const juce::File& file) {
        runWhileAlive(flag, [response, file, onDone] {
            if (onDone)
                onDone(response, file);
        });
    };
}

void AiPresetRequestRunner::generateBaselineFromTest(int hearingTestId, PresetCallback onDone)
{
    if (backend.generateFromTestId)
        backend.generateFromTestId(hearingTestId, baselineDelivery(alive.watch(), std::move(onDone)));
}

void AiPresetRequestRunner::generateBaselineFromAverageProfile(const juce::String& refId, PresetCallback onDone)
{
    if (backend.generateFromAverageProfile)
        backend.generateFromAverageProfile(refId, baselineDelivery(alive.watch(), std::move(onDone)));
}

void AiPresetRequestRunner::deliverBaseline(const PresetNetworkService::PresetResponse& response,
                                            const juce::File& file, PresetCallback onDone)
{
    baselineDelivery(alive.watch(), std::move(onDone))(response, file);
}
