// The preset panel's factory reset: after a confirmation, every limiter-side and macro parameter,
// the three side trees, the macro router and both graph-panel layouts return to their defaults,
// and the processor's run-time copies, the audio thread and the engine follow. Saved presets are
// not touched.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "common/PresetParameterGroups.h"
#include "engine/onyr_dsp.h"
#include "params/ParamIds.h"
#include "services/presets/GraphLayout.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/host/OnyrPortEngine.h"
#include "processor/MainParameters.h"
#include "processor/CurrentPreset.h"

namespace
{
juce::StringArray resetList()
{
    juce::StringArray ids;
    for (const auto* list : {&PresetParameterGroups::FULL_STATE_PARAMS, &PresetParameterGroups::ADAPT_GAIN_IN_PARAMS})
        for (const auto& id : *list)
            ids.addIfNotAlreadyThere(juce::String(id));
    for (const char* id :
         {ParamIds::bypass, ParamIds::limiter_bypass, ParamIds::attackReleaseScaleNew, ParamIds::loudnessMeterEnabled,
          ParamIds::macro_enabled, ParamIds::macro_knob_0, ParamIds::macro_knob_1, ParamIds::macro_knob_2,
          ParamIds::macro_knob_3, ParamIds::macro_bipolar_0, ParamIds::macro_bipolar_1, ParamIds::macro_bipolar_2,
          ParamIds::macro_bipolar_3, ParamIds::macro_toggle_1, ParamIds::macro_toggle_2})
        ids.addIfNotAlreadyThere(id);
    return ids;
}

void clearCurrentPreset(juce::ValueTree state)
{
    CurrentPreset::clear(state);
}
} // namespace

void PresetPanel::showFactoryResetConfirmation()
{
    auto& locale = LocaleManager::getInstance();
    confirmDialog = CustomConfirmDialog::show(
        &dialogLayer, locale.getString("presetpanel_factory_reset_title"),
        locale.getString("presetpanel_factory_reset_message"),
        [safe = juce::Component::SafePointer<PresetPanel>(this)](bool confirmed) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
                return;
            panel->confirmDialog.reset();
            if (confirmed)
                panel->performFactoryReset();
        },
        locale.getString("presetpanel_factory_reset_button"), locale.getString("common_cancel"), 0);
}

void PresetPanel::performFactoryReset()
{
    const auto ids = resetList();
    auto& main = processor.getMainTree();
    {
        const ONYRLimiterAudioProcessor::ScopedHistoryCaptureSuspension suspension(processor);
        for (const auto& id : ids)
            if (auto* parameter = main.getParameter(id))
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost(parameter->getDefaultValue());
                parameter->endChangeGesture();
            }
    }
    clearCurrentPreset(main.state);

    for (auto* tree : {processor.getConvolutionTree(), processor.getCrossfeedTree(), processor.getPostDSPTree()})
        if (tree != nullptr)
            if (const auto defaults = processor.getStoredDefaultState(tree); defaults.isValid())
                tree->replaceState(defaults.createCopy());

    if (auto* router = processor.getParameterRouter())
    {
        router->loadBuiltInDefaults();
        router->storeInto(main.state);
    }

    auto* correction = processor.getConvolutionProcessor();
    if (correction != nullptr && processor.getConvolutionTree() != nullptr)
    {
        correction->initializeParameterManager();
        HearingProfileSlots(*processor.getConvolutionTree(), correction).reload(true);
    }

    main.state.removeProperty(GraphLayout::keyOf(GraphLayout::PanelMode::Full), nullptr);
    GraphLayout::Store::clearUserDefault(GraphLayout::PanelMode::Full);
    main.state.removeProperty(GraphLayout::keyOf(GraphLayout::PanelMode::Split), nullptr);
    GraphLayout::Store::clearUserDefault(GraphLayout::PanelMode::Split);
    processor.graphLayoutBroadcaster.sendChangeMessage();

    auto* crossfeed = processor.getCrossfeedProcessor();
    auto* crossfeedManager = processor.getCrossfeedParameterManager();
    if (crossfeed != nullptr && crossfeedManager != nullptr && processor.getCrossfeedTree() != nullptr)
    {
        crossfeedManager->initializeFromVTS(*processor.getCrossfeedTree());
        crossfeed->takeOverManagerSnapshot();
    }
    processor.crossfeedPinRecheckRequested.store(true);
    processor.triggerAsyncUpdate();

    auto* postDsp = processor.getPostDSPEQProcessor();
    if (postDsp != nullptr && processor.getPostDSPTree() != nullptr)
    {
        postDsp->getManager().initializeFromVTS(*processor.getPostDSPTree());
        postDsp->reloadCorrectionFromVTS(true);
    }

    const auto* macroEnabled = main.getRawParameterValue(MainParameters::id(ONYR_PARAM_macro_enabled));
    const bool macrosOn = macroEnabled != nullptr && macroEnabled->load() > 0.5f;
    if (correction != nullptr)
        correction->macroModifiersEnabled.store(macrosOn);
    if (crossfeed != nullptr)
        crossfeed->macroModifiersActive.store(macrosOn);
    if (postDsp != nullptr)
        postDsp->macroEnabled.store(macrosOn);

    auto& updates = processor.getParameterUpdateManager();
    for (const auto& id : ids)
        if (auto* parameter = main.getParameter(id))
            updates.updateParameter(id, parameter->convertFrom0to1(parameter->getValue()));

    processor.requestReset(ONYRLimiterAudioProcessor::ResetLevel::Full, false);

    if (auto* engine = processor.getPortEngine())
    {
        engine->bridge.resyncAllParameters();
        engine->bridge.resyncMacroRouter();
        processor.postEngineCommand(ONYR_CMD_CROSSFEED_REPREPARE, 0.0);
        processor.postEngineCommand(ONYR_CMD_RESET_REQUEST, 6.0); // level 3, safety state not kept
    }

    processor.commitProductStateHistoryRow("Factory defaults");
    processor.setEssentialsReceipt("Factory defaults restored");
    clearCurrentPreset(mainTree.state);

    if (!keepOpenAfterLoad)
    {
        hide();
        if (onClose)
            onClose();
    }
}
