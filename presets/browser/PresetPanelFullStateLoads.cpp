// The preset panel's two largest loads: a full-state preset (the limiter side of the main tree as
// id and value pairs) and a meta preset (every sound section, the macros with their router and
// both graph-panel layouts).

#include "presets/browser/PresetPanel.h"

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/MainParameters.h"

namespace TC = TemplateConstantsV2;

namespace
{
juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& root, const char* name)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

/** Every id of the list that the tree has, read from the element by loadParameterFromXml. */
void readTreeValues(const std::vector<std::string>& ids, juce::XmlElement* element,
                    juce::AudioProcessorValueTreeState& tree)
{
    for (const auto& idText : ids)
    {
        const juce::String id(idText);
        if (auto* parameter = tree.getParameter(id))
            PresetService::loadParameterFromXml(parameter, id, element);
    }
}

std::vector<std::string> withExtra(std::vector<std::string> ids, const char* extra)
{
    ids.emplace_back(extra);
    return ids;
}
} // namespace

void PresetPanel::blinkTables()
{
    const auto blinkColour = TC::Text::COMBOBOX_BACKGROUND;
    setColour(juce::ListBox::textColourId, blinkColour);
    setColour(juce::ListBox::backgroundColourId, lookAndFeel.findColour(juce::ListBox::backgroundColourId));
    for (auto* child : getChildren())
        if (auto* list = dynamic_cast<juce::TableListBox*>(child))
            list->setColour(juce::ListBox::textColourId, blinkColour);

    callAfterDelay(50, [safe = juce::Component::SafePointer<PresetPanel>(this)] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
            return;
        const auto normal = panel->lookAndFeel.findColour(juce::ListBox::textColourId);
        panel->setColour(juce::ListBox::textColourId, normal);
        for (auto* child : panel->getChildren())
            if (auto* list = dynamic_cast<juce::TableListBox*>(child))
                list->setColour(juce::ListBox::textColourId, normal);
        panel->toFront(true);
        panel->repaint();
    });
}

bool PresetPanel::loadFullStatePreset(const PresetInfo& info)
{
    processor.beginSettlingTransition(true);
    blinkTables();

    PresetService::SoftLoadReport report;
    PresetService::SoftLoadOptions options;
    options.refuseNaN = true;
    options.recordOnlyWhenLoaded = true;
    const auto error = PresetService::loadFullStatePresetSoft(info.file, mainTree, report, options);
    const bool loaded = error.isEmpty() && (report.applied > 0 || report.kept > 0);
    if (!loaded)
    {
        showLoadError("presetpanel_load_error_failed", info);
        return false;
    }
    markCurrentPreset(PresetFilenameUtils::stripIdToken(report.name), "FULL_STATE", info.file);
    return true;
}

bool PresetPanel::loadMetaPreset(const PresetInfo& info)
{
    const auto root = PresetService::parsePresetFile(info.file);
    if (root == nullptr)
    {
        showLoadError("presetpanel_load_error_meta_failed", info);
        return false;
    }
    auto* eq = firstChildIgnoringCase(*root, "EQ_PARAMS");
    auto* limiter = firstChildIgnoringCase(*root, "LIMITER_PARAMS");
    auto* crossfeed = firstChildIgnoringCase(*root, "CROSSFEED_PARAMS");
    auto* postDsp = firstChildIgnoringCase(*root, "POSTDSPEQ_STATE");
    auto* macros = firstChildIgnoringCase(*root, "MACRO_PARAMS");

    // A value that reads as NaN would pass every range unchanged: the file is refused whole.
    const bool carriesNaN =
        (hearingCorrectionTree != nullptr
         && PresetService::firstNaNValue(
                eq, withExtra(PresetEQParameterGroups::EQ_FULL_STATE, ParamIds::hearingCorrectionEnabled),
                hearingCorrectionTree)
                .isNotEmpty())
        || PresetService::firstNaNValue(
               limiter, withExtra(PresetParameterGroups::FULL_STATE_PARAMS, ParamIds::limiter_bypass), &mainTree)
               .isNotEmpty()
        || (crossfeedTree != nullptr
            && PresetService::firstNaNValue(crossfeed, PresetParameterGroups::CROSSFEED_PARAMS, crossfeedTree)
                   .isNotEmpty())
        || (postDspEqTree != nullptr
            && PresetService::firstNaNValue(postDsp, PresetParameterGroups::POSTDSPEQ_PARAMS, postDspEqTree)
                   .isNotEmpty())
        || PresetService::firstNaNValue(macros, PresetParameterGroups::MACRO_PRESET_PARAMS, &mainTree).isNotEmpty();
    if (carriesNaN)
    {
        showLoadError("presetpanel_load_error_meta_failed", info);
        return false;
    }

    if (eq != nullptr && hearingCorrectionTree != nullptr)
    {
        readTreeValues(PresetEQParameterGroups::EQ_FULL_STATE, eq, *hearingCorrectionTree);
        PresetService::loadProfileBlobsFromXml(eq, hearingCorrectionTree, processor);
        if (eq->hasAttribute(ParamIds::hearingCorrectionEnabled))
            if (auto* enabled = hearingCorrectionTree->getParameter(
                    HearingCorrectionParameters::id(ONYR_PARAM_hearingCorrectionEnabled)))
                PresetService::loadParameterFromXml(enabled, ParamIds::hearingCorrectionEnabled, eq);
    }

    if (limiter != nullptr)
    {
        for (const auto& idText : PresetParameterGroups::FULL_STATE_PARAMS)
        {
            const juce::String id(idText);
            if (id == ParamIds::drive)
            {
                if (!limiter->hasAttribute(ParamIds::drive))
                    continue;
                const auto answer = PresetService::resolveDriveOnPresetLoad(
                    static_cast<float>(limiter->getDoubleAttribute(ParamIds::drive)), info.isFactory, mainTree,
                    hearingCorrectionTree);
                if (auto* drive = mainTree.getParameter(MainParameters::id(ONYR_PARAM_drive));
                    drive != nullptr && answer.apply)
                    PresetService::setPlainValueNotifyingHost(*drive, answer.value);
                continue;
            }
            if (PresetService::isMeterParameterLockedForPresetLoad(id, mainTree))
                continue;
            if (auto* parameter = mainTree.getParameter(id))
                PresetService::loadParameterFromXml(parameter, id, limiter);
        }
        if (limiter->hasAttribute(ParamIds::limiter_bypass))
            if (auto* bypass = mainTree.getParameter(MainParameters::id(ONYR_PARAM_limiter_bypass)))
                PresetService::loadParameterFromXml(bypass, ParamIds::limiter_bypass, limiter);
    }

    if (crossfeed != nullptr && crossfeedTree != nullptr)
        readTreeValues(PresetParameterGroups::CROSSFEED_PARAMS, crossfeed, *crossfeedTree);

    if (postDsp != nullptr && postDspEqTree != nullptr)
    {
        readTreeValues(PresetParameterGroups::POSTDSPEQ_PARAMS, postDsp, *postDspEqTree);
        PresetService::loadPostDSPEQStateFromXml(postDsp, postDspEqTree, processor);
    }

    if (macros != nullptr)
        for (const char* idText : macroLoadOrder())
        {
            const juce::String id(idText);
            if (auto* parameter = mainTree.getParameter(id); parameter != nullptr && macros->hasAttribute(id))
                PresetService::loadParameterFromXml(parameter, id, macros);
        }

    if (auto* router = processor.getParameterRouter())
    {
        if (auto* routerState = firstChildIgnoringCase(*root, "MacroRouterState"))
            router->loadFromValueTree(juce::ValueTree::fromXml(*routerState));
        router->storeInto(mainTree.state);
    }

    if (hearingCorrectionTree != nullptr)
        HearingProfileSlots(*hearingCorrectionTree, processor.getConvolutionProcessor()).reload(true);

    if (auto* graphs = firstChildIgnoringCase(*root, "GRAPHS_PARAMS"))
    {
        const bool full = GraphLayout::Store::applyLayoutElement(mainTree, GraphLayout::PanelMode::Full,
                                                                 firstChildIgnoringCase(*graphs, "GRAPH_LAYOUT_FULL"));
        const bool split = GraphLayout::Store::applyLayoutElement(
            mainTree, GraphLayout::PanelMode::Split, firstChildIgnoringCase(*graphs, "GRAPH_LAYOUT_SPLIT"));
        if (full || split)
            processor.graphLayoutBroadcaster.sendSynchronousChangeMessage();
    }

    markCurrentPreset(info.name, "META_PRESET", info.file);
    return true;
}
