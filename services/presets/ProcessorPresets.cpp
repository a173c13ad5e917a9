/*
 * Applies preset files to the processor's parameter trees, builds what a save writes from those
 * same trees, and returns everything to factory defaults. The tree-based operations ask
 * targetTrees() for the trees at the moment of the call and hand them to the code that knows the
 * format, such as PresetService, PresetContent, GraphLayout or MobileStateXml. The macro and meta
 * loads check the whole file for NaN before they write anything, then set parameters, and finally
 * store the macro router in the main tree's state. Stages that cache tree contents are reloaded
 * after the tree has been written, so the order of steps matters throughout.
 */
#include "services/presets/ProcessorPresets.h"

#include "common/ParameterTreeAccess.h"
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "common/StateKeys.h"
#include "engine/onyr_dsp.h"
#include "services/presets/MobileStateXml.h"
#include "processor/CurrentPreset.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/host/OnyrPortEngine.h"

namespace
{
/** The processor's four trees, as the preset formats take them. */
struct Trees
{
    // A reference, because the main tree must exist. The three pointers below may be null, and
    // code that uses them directly has to test them first.
    juce::AudioProcessorValueTreeState& main;
    juce::AudioProcessorValueTreeState* correction;
    juce::AudioProcessorValueTreeState* crossfeed;
    juce::AudioProcessorValueTreeState* postEq;
};

Trees treesOf(const ParameterTrees& trees)
{
    // Dereferences the main tree without a test, so whoever supplies the trees must provide one.
    return {*trees.main, trees.correction, trees.crossfeed, trees.postEq};
}

/** The main tree's record of the current preset, taken before a load and put back when the load
    failed: the preset services mark a file as current even when nothing of it applied. */
class CurrentPresetRecord
{
public:
    // A ValueTree is a shared handle, so this member refers to the live state and restore() writes
    // straight into it. The values are captured here, which is why the record has to be built
    // before the load starts.
    explicit CurrentPresetRecord(juce::ValueTree stateToKeep) : state(std::move(stateToKeep))
    {
        for (size_t i = 0; i < keys.size(); ++i)
            values[i] = state.getProperty(keys[i]);
    }

    // Puts back the four properties below and nothing else; parameter values that a failed load
    // has already changed stay changed.
    void restore()
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            // A void value means the property was absent at capture. Removing it again keeps
            // "absent" distinct from "present but empty".
            if (values[i].isVoid())
                state.removeProperty(keys[i], nullptr);
            else
                state.setProperty(keys[i], values[i], nullptr);
        }
    }

private:
    // The number of keys must match the size of the values array below, since both are walked with
    // one index.
    static constexpr std::array<const char*, 4> keys{"currentPresetName", "currentPresetCategory",
                                                     "currentPresetFilePath", "currentPresetDirty"};
    juce::ValueTree state;
    std::array<juce::var, 4> values;
};

// Looks at direct children and returns the first match, or null when there is none. Callers treat
// null as "this section is not in the file".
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

// Takes the list by value, so the extra id goes into a copy and the shared constant list stays as
// it is.
std::vector<std::string> withExtra(std::vector<std::string> ids, ParamId extra)
{
    ids.emplace_back(extra.identifier());
    return ids;
}

// Takes the parameter's own units and converts them to the host's 0 to 1 scale on the way, so a
// limiter type is passed as 2.0f and not as a fraction. A parameter that is not held is skipped.
void setPlainIfHeld(const ParameterModel& parameters, ParamId id, float plain)
{
    if (auto* parameter = parameters.heldHandle(id).parameter())
        PresetService::setPlainValueNotifyingHost(*parameter, plain);
}

// The value is already on the 0 to 1 scale and is passed on without conversion; the callers use it
// for switches, with 1.0f as on.
void setNormalisedIfHeld(const ParameterModel& parameters, ParamId id, float normalised)
{
    parameters.heldHandle(id).setNormalised(normalised);
}

/** What the factory reset returns to its default on the main tree, each once. */
juce::StringArray resetList()
{
    // The lists may overlap. Adding an id once keeps the reset from sending the host two gestures
    // for the same parameter.
    juce::StringArray ids;
    for (const auto* list : {&PresetParameterGroups::FULL_STATE_PARAMS, &PresetParameterGroups::ADAPT_GAIN_IN_PARAMS})
        for (const auto& id : *list)
            ids.addIfNotAlreadyThere(juce::String(id));
    for (const auto id : {Param::bypass, Param::limiter_bypass, Param::attackReleaseScaleNew,
                          Param::loudnessMeterEnabled, Param::macro_enabled, Param::macro_knob_0, Param::macro_knob_1,
                          Param::macro_knob_2, Param::macro_knob_3, Param::macro_bipolar_0, Param::macro_bipolar_1,
                          Param::macro_bipolar_2, Param::macro_bipolar_3, Param::macro_toggle_1, Param::macro_toggle_2})
        ids.addIfNotAlreadyThere(id.identifier());
    return ids;
}
} // namespace

ProcessorPresets::ProcessorPresets(ONYRLimiterAudioProcessor& processorToUse) : processor(&processorToUse) {}

ProcessorPresets::ProcessorPresets(ONYRLimiterAudioProcessor& processorToUse, ParameterTrees treesToUse)
    : processor(&processorToUse), ownTrees(treesToUse)
{
    // treesOf() dereferences this pointer on each use, so a set without a main tree cannot work.
    jassert(treesToUse.main != nullptr);
}

const ParameterModel& ProcessorPresets::parameters() const
{
    return processor->models().parameters;
}

// Resolved again on each call. Without trees of its own the object follows whatever the
// processor's model holds at that moment.
ParameterTrees ProcessorPresets::targetTrees() const
{
    return ownTrees.has_value() ? *ownTrees : ParameterTreeAccess::of(parameters());
}

// The enable switch and the bipolar flags come before the knobs, so a knob value arrives with its
// mode already set. loadMacro() and loadMeta() both follow this order.
const std::array<ParamId, 11>& ProcessorPresets::macroLoadOrder()
{
    static constexpr std::array<ParamId, 11> order{
        Param::macro_enabled,   Param::macro_bipolar_0, Param::macro_bipolar_1, Param::macro_bipolar_2,
        Param::macro_bipolar_3, Param::macro_knob_0,    Param::macro_knob_1,    Param::macro_knob_2,
        Param::macro_knob_3,    Param::macro_toggle_1,  Param::macro_toggle_2};
    return order;
}

// ---- loads ------------------------------------------------------------------------------------------

bool ProcessorPresets::loadParameterGroup(const juce::File& file, const juce::String& groupId) const
{
    const auto trees = treesOf(targetTrees());
    // Has to stand before the load, because the constructor takes the snapshot.
    CurrentPresetRecord record(trees.main.state);
    const auto result = PresetService::loadParameterGroupPreset(file, groupId, trees.main, trees.correction, *processor,
                                                                trees.crossfeed, trees.postEq);
    if (!result.success)
        record.restore();
    return result.success;
}

bool ProcessorPresets::loadQuozFull(const juce::File& file) const
{
    // Settling begins before the file is opened, so it also happens for a file that then fails to
    // load.
    processor->models().stages.beginSettling(true);
    const auto trees = treesOf(targetTrees());
    CurrentPresetRecord record(trees.main.state);
    const auto result =
        PresetService::loadQuozFullPreset(file, trees.main, trees.correction, *processor, trees.crossfeed);
    if (!result.success)
        record.restore();
    return result.success;
}

bool ProcessorPresets::loadMacro(const juce::File& file) const
{
    const auto trees = treesOf(targetTrees());
    const auto root = PresetService::parsePresetFile(file);
    auto* values = root != nullptr ? firstChildIgnoringCase(*root, "MACRO_PARAMS") : nullptr;
    // A value that reads as NaN has no place in any range: such a file is refused whole.
    if (root == nullptr
        || PresetService::firstNaNValue(values, PresetParameterGroups::MACRO_PRESET_PARAMS, &trees.main).isNotEmpty())
        return false;

    // Attributes the file lacks leave their parameter alone. Without the hasAttribute test,
    // getDoubleAttribute would return 0 and overwrite the current value.
    if (values != nullptr)
        for (const auto id : macroLoadOrder())
            if (auto* parameter = parameters().heldHandle(id).parameter();
                parameter != nullptr && values->hasAttribute(id.identifier()))
                PresetService::setPlainValueNotifyingHost(
                    *parameter, static_cast<float>(values->getDoubleAttribute(id.identifier())));

    // A file without a MacroRouterState keeps the router's present routes. They are stored in the
    // main tree in either case, so that the state and the router agree.
    auto& router = processor->models().stages.router();
    if (auto* routerState = firstChildIgnoringCase(*root, "MacroRouterState"))
        router.loadFromValueTree(juce::ValueTree::fromXml(*routerState));
    router.storeInto(trees.main.state);
    return true;
}

bool ProcessorPresets::loadGraphs(const juce::File& file, GraphLayout::PanelMode mode) const
{
    // The parse test comes first and short-circuits, so a null root is not passed on to the layout
    // store.
    const auto root = PresetService::parsePresetFile(file);
    if (root == nullptr || !GraphLayout::Store::applyLayoutElement(treesOf(targetTrees()).main, mode, root.get()))
        return false;
    // Synchronous, so listeners have already handled the new layout when this method returns.
    processor->models().services.graphLayoutChanged().sendSynchronousChangeMessage();
    return true;
}

bool ProcessorPresets::loadMood(const juce::File& file) const
{
    const auto trees = treesOf(targetTrees());
    juce::String text;
    // The text is read before anything is applied, and a read failure ends here with the trees
    // untouched.
    return PresetService::readPresetFileText(file, text)
           && MobileStateXml::applyToVTS(text, trees.main, trees.correction, &processor->models().stages.router());
}

bool ProcessorPresets::loadFullState(const juce::File& file, juce::String& name) const
{
    processor->models().stages.beginSettling(true);
    PresetService::SoftLoadReport report;
    PresetService::SoftLoadOptions options;
    // By default the soft load skips a NaN value and applies the rest. With this option it refuses
    // the file before the first parameter is written.
    options.refuseNaN = true;
    // Keeps a file that matched nothing from being recorded as the current preset.
    options.recordOnlyWhenLoaded = true;
    const auto error = PresetService::loadFullStatePresetSoft(file, treesOf(targetTrees()).main, report, options);
    // Values held back by a lock count as loaded too: with applied 0 and kept 1 the result is
    // true. When the result is false, the caller's name is left as it was.
    const bool loaded = error.isEmpty() && (report.applied > 0 || report.kept > 0);
    if (loaded)
        name = report.name;
    return loaded;
}

// Each section of the file is optional, and a missing one leaves its part of the state as it is.
// The isFactory flag affects the drive decision and nothing else in this method.
bool ProcessorPresets::loadMeta(const juce::File& file, bool isFactory) const
{
    const auto trees = treesOf(targetTrees());
    auto& mainTree = trees.main;
    auto* hearingCorrectionTree = trees.correction;
    auto* crossfeedTree = trees.crossfeed;
    auto* postDspEqTree = trees.postEq;

    const auto root = PresetService::parsePresetFile(file);
    if (root == nullptr)
        return false;
    auto* eq = firstChildIgnoringCase(*root, "EQ_PARAMS");
    auto* limiter = firstChildIgnoringCase(*root, "LIMITER_PARAMS");
    auto* crossfeed = firstChildIgnoringCase(*root, "CROSSFEED_PARAMS");
    auto* postDsp = firstChildIgnoringCase(*root, "POSTDSPEQ_STATE");
    auto* macros = firstChildIgnoringCase(*root, "MACRO_PARAMS");

    // A value that reads as NaN would pass every range unchanged: the file is refused whole.
    const bool carriesNaN =
        (hearingCorrectionTree != nullptr
         && PresetService::firstNaNValue(
                eq, withExtra(PresetEQParameterGroups::EQ_FULL_STATE, Param::hearingCorrectionEnabled),
                hearingCorrectionTree)
                .isNotEmpty())
        || PresetService::firstNaNValue(
               limiter, withExtra(PresetParameterGroups::FULL_STATE_PARAMS, Param::limiter_bypass), &mainTree)
               .isNotEmpty()
        || (crossfeedTree != nullptr
            && PresetService::firstNaNValue(crossfeed, PresetParameterGroups::CROSSFEED_PARAMS, crossfeedTree)
                   .isNotEmpty())
        || (postDspEqTree != nullptr
            && PresetService::firstNaNValue(postDsp, PresetParameterGroups::POSTDSPEQ_PARAMS, postDspEqTree)
                   .isNotEmpty())
        || PresetService::firstNaNValue(macros, PresetParameterGroups::MACRO_PRESET_PARAMS, &mainTree).isNotEmpty();
    // All sections are checked before the first write, so a refusal changes nothing. Sections
    // whose tree is absent are left out of the check, since they would not be applied either.
    if (carriesNaN)
        return false;

    const auto& model = parameters();
    if (eq != nullptr && hearingCorrectionTree != nullptr)
    {
        // Plain values go in first, then the profile slots, then the enable switch. The slots are
        // reloaded further down, once all of these are in place.
        readTreeValues(PresetEQParameterGroups::EQ_FULL_STATE, eq, *hearingCorrectionTree);
        PresetService::loadProfileBlobsFromXml(eq, hearingCorrectionTree, *processor);
        const auto enabled = Param::hearingCorrectionEnabled;
        // An older or partial file may lack the switch; in that case the listener's current choice
        // stands.
        if (eq->hasAttribute(enabled.identifier()))
            if (auto* parameter = model.heldHandle(enabled).parameter())
                PresetService::loadParameterFromXml(parameter, enabled.identifier(), eq);
    }

    if (limiter != nullptr)
    {
        for (const auto& idText : PresetParameterGroups::FULL_STATE_PARAMS)
        {
            const juce::String id(idText);
            // Drive may be kept or changed according to the preset's origin and the current state,
            // so it bypasses the generic path.
            if (id == Param::drive.identifier())
            {
                // Without this test a missing attribute would read as 0 and be taken for a stored
                // drive of 0.
                if (!limiter->hasAttribute(id))
                    continue;
                const auto answer = PresetService::resolveDriveOnPresetLoad(
                    static_cast<float>(limiter->getDoubleAttribute(id)), isFactory, mainTree, hearingCorrectionTree);
                if (auto* drive = model.heldHandle(Param::drive).parameter(); drive != nullptr && answer.apply)
                    PresetService::setPlainValueNotifyingHost(*drive, answer.value);
                // Leaves the loop even when the answer was not to apply; falling through would
                // write the file's raw value after all.
                continue;
            }
            // Tested before the write, so a locked meter setting keeps its present value.
            if (PresetService::isMeterParameterLockedForPresetLoad(id, mainTree))
                continue;
            if (auto* parameter = mainTree.getParameter(id))
                PresetService::loadParameterFromXml(parameter, id, limiter);
        }
        const auto bypass = Param::limiter_bypass;
        // The bypass switch is handled apart from the list, and a file that does not carry it
        // leaves the current setting.
        if (limiter->hasAttribute(bypass.identifier()))
            if (auto* parameter = model.heldHandle(bypass).parameter())
                PresetService::loadParameterFromXml(parameter, bypass.identifier(), limiter);
    }

    if (crossfeed != nullptr && crossfeedTree != nullptr)
        readTreeValues(PresetParameterGroups::CROSSFEED_PARAMS, crossfeed, *crossfeedTree);

    if (postDsp != nullptr && postDspEqTree != nullptr)
    {
        readTreeValues(PresetParameterGroups::POSTDSPEQ_PARAMS, postDsp, *postDspEqTree);
        // The result is not used: a curve that cannot be decoded leaves the present one in force,
        // and the meta load still succeeds.
        PresetService::loadPostDSPEQStateFromXml(postDsp, postDspEqTree, *processor);
    }

    if (macros != nullptr)
        for (const auto id : macroLoadOrder())
            if (auto* parameter = model.heldHandle(id).parameter();
                parameter != nullptr && macros->hasAttribute(id.identifier()))
                PresetService::loadParameterFromXml(parameter, id.identifier(), macros);

    {
        auto& router = processor->models().stages.router();
        // As in loadMacro(), routes missing from the file stay as they are, and storing happens
        // either way.
        if (auto* routerState = firstChildIgnoringCase(*root, "MacroRouterState"))
            router.loadFromValueTree(juce::ValueTree::fromXml(*routerState));
        router.storeInto(mainTree.state);
    }

    // Stands outside the EQ section, so it also runs for a file without one whenever there is a
    // correction tree. It has to follow the writes above to pick up the restored slots.
    if (hearingCorrectionTree != nullptr)
        HearingProfileSlots(*hearingCorrectionTree, &processor->models().stages.correction()).reload(true);

    if (auto* graphs = firstChildIgnoringCase(*root, "GRAPHS_PARAMS"))
    {
        // Both results are stored before they are combined. Joining the two calls directly with ||
        // would skip the split layout whenever the full one had been applied.
        const bool full = GraphLayout::Store::applyLayoutElement(mainTree, GraphLayout::PanelMode::Full,
                                                                 firstChildIgnoringCase(*graphs, "GRAPH_LAYOUT_FULL"));
        const bool split = GraphLayout::Store::applyLayoutElement(
            mainTree, GraphLayout::PanelMode::Split, firstChildIgnoringCase(*graphs, "GRAPH_LAYOUT_SPLIT"));
        // One message covers both layouts and is sent after the second is in place, so listeners
        // do not see a half-updated pair.
        if (full || split)
            processor->models().services.graphLayoutChanged().sendSynchronousChangeMessage();
    }
    // Success means the file was parsed and passed the NaN check; it does not say that any section
    // was found.
    return true;
}

// Sets the selectors that go with a parameter group, such as limiter type and navigation switches.
// For example, "STANDARD_L1" sets the stage-1 type to 2, while "SOFT_LEGACY" turns on
// autoNavButton and sets the soft safety algorithm to 0.
void ProcessorPresets::applyGroupFollowUps(const juce::String& group) const
{
    const auto& model = parameters();
    const auto upper = group.toUpperCase();
    const std::pair<const char*, float> passOneTypes[] = {
        {"ONYR_PASS1_L1", 0.0f}, {"SIMPLE_L1", 1.0f}, {"STANDARD_L1", 2.0f}, {"ENHANCED_L1", 3.0f}};
    // The name is compared as given, so case counts here, unlike in the SOFT and SAFETY tests,
    // which use the upper-case copy.
    for (const auto& [id, type] : passOneTypes)
        if (group == id)
            setPlainIfHeld(model, Param::typeLimiter1Slot1, type);
    if (upper.contains("SOFT_COLUMN") || upper.contains("SOFT_LEGACY") || upper.contains("SOFT_MVP2"))
        setNormalisedIfHeld(model, Param::autoNavButton, 1.0f);
    if (upper == "SOFT_LEGACY")
        setPlainIfHeld(model, Param::softSafetyAlgorithm, 0.0f);
    else if (upper == "SOFT_MVP2")
        setPlainIfHeld(model, Param::softSafetyAlgorithm, 1.0f);
    if (upper.contains("SAFETY_COLUMN"))
        setNormalisedIfHeld(model, Param::safetyNavButton, 1.0f);
    if (group == "ONYR_PASS1_L2" || group == "SIMPLE_L2" || group == "STANDARD_L2" || group == "ENHANCED_L2")
    {
        setNormalisedIfHeld(model, Param::pass2NavButton, 1.0f);
        // The condition above admits four names, so whatever is left at the end of this chain is
        // "ENHANCED_L2". "SIMPLE_L2" gives 1 and "ONYR_PASS1_L2" gives 0.
        const float type = upper.contains("ONYR")       ? 0.0f
                           : upper.contains("SIMPLE")   ? 1.0f
                           : upper.contains("STANDARD") ? 2.0f
                                                        : 3.0f;
        setPlainIfHeld(model, Param::typeLimiter2Slot1, type);
    }
}

// Works from the parameters outwards: first the trees, then the managers and stages that read
// them, then the update manager, and last the port engine. Moving a reader ahead of its tree would
// leave it holding the old values.
void ProcessorPresets::resetToFactory() const
{
    const auto ids = resetList();
    auto& models = processor->models();
    const auto trees = treesOf(targetTrees());
    auto& main = trees.main;
    {
        // The inner block limits the suspension to these writes. The whole reset then appears as
        // the single history row committed near the end.
        const ONYRLimiterAudioProcessor::ScopedHistoryCaptureSuspension suspension(*processor);
        for (const auto& id : ids)
            if (auto* parameter = main.getParameter(id))
            {
                // Each change is wrapped in a gesture, which is how a host recognises a complete
                // edit, for instance when it records automation.
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost(parameter->getDefaultValue());
                parameter->endChangeGesture();
            }
    }
    CurrentPreset::clear(main.state);

    for (auto* tree : {trees.correction, trees.crossfeed, trees.postEq})
        if (tree != nullptr)
            if (const auto defaults = models.stages.defaultStateOf(*tree); defaults.isValid())
                tree->replaceState(defaults.createCopy());

    models.stages.router().loadBuiltInDefaults();
    // The main tree is not replaced like the other three, so the default routes must be written
    // into its state explicitly.
    models.stages.router().storeInto(main.state);

    auto* correction = &models.stages.correction();
    // Follows the tree replacement above, so that the manager and the slots start from the default
    // state.
    correction->initializeParameterManager();
    models.stages.slots().reload(true);

    main.state.removeProperty(GraphLayout::keyOf(GraphLayout::PanelMode::Full), nullptr);
    // Clearing the state property alone would leave the user's saved default layout in place, so
    // both are dropped for each panel mode.
    GraphLayout::Store::clearUserDefault(GraphLayout::PanelMode::Full);
    main.state.removeProperty(GraphLayout::keyOf(GraphLayout::PanelMode::Split), nullptr);
    GraphLayout::Store::clearUserDefault(GraphLayout::PanelMode::Split);
    // Asynchronous, unlike in the loads: listeners hear of it from the message loop later on.
    models.services.graphLayoutChanged().sendChangeMessage();

    auto* crossfeed = models.stages.crossfeed();
    auto* crossfeedManager = models.stages.crossfeedManager();
    if (crossfeed != nullptr && crossfeedManager != nullptr && trees.crossfeed != nullptr)
    {
        // The manager reads the tree first, because the crossfeed stage then takes its snapshot
        // from the manager.
        crossfeedManager->initializeFromVTS(*trees.crossfeed);
        crossfeed->takeOverManagerSnapshot();
    }
    // Raised before the update is triggered, so the update cannot run ahead of the request.
    processor->crossfeedPinRecheckRequested.store(true);
    processor->triggerAsyncUpdate();

    auto* postDsp = &models.stages.postEq();
    if (trees.postEq != nullptr)
        postDsp->getManager().initializeFromVTS(*trees.postEq);
    postDsp->reloadCorrectionFromVTS(true);

    // Switch parameters are floats, so anything above 0.5 counts as on.
    processor->tellStagesMacrosOn(models.parameters.heldHandle(Param::macro_enabled).value() > 0.5f);

    auto& updates = processor->getParameterUpdateManager();
    // Passes on the values read back from the parameters, converted from the 0 to 1 scale to plain
    // units, for the same ids that were reset.
    for (const auto& id : ids)
        if (auto* parameter = main.getParameter(id))
            updates.updateParameter(id, parameter->convertFrom0to1(parameter->getValue()));

    processor->requestReset(ONYRLimiterAudioProcessor::ResetLevel::Full, false);

    if (auto* engine = processor->getPortEngine())
    {
        // Parameters and routes are sent ahead of the reset request, so the engine restarts with
        // the new values.
        engine->bridge.resyncAllParameters();
        engine->bridge.resyncMacroRouter();
        processor->postEngineCommand(ONYR_CMD_CROSSFEED_REPREPARE, 0.0);
        processor->postEngineCommand(ONYR_CMD_RESET_REQUEST, 6.0); // level 3, safety state not kept
    }

    models.history.commitRow("Factory defaults");
    models.history.setEssentialsReceipt("Factory defaults restored");
    // Cleared a second time because steps since the first call, such as storing the router, have
    // written to the main state again.
    CurrentPreset::clear(main.state);
}

// ---- the record of the preset in force ------------------------------------------------------------

void ProcessorPresets::markLoaded(const juce::String& name, const juce::String& category,
                                  const juce::String& path) const
{
    CurrentPreset::markLoaded(treesOf(targetTrees()).main.state, name, category, path);
}

void ProcessorPresets::markChosen(const juce::String& group, const juce::String& name) const
{
    CurrentPreset::markChosen(treesOf(targetTrees()).main.state, group, name);
}

// Slots count from 1, so slot 2 turns on the balanced mood and turns the other two off. A number
// outside 1 to 3 turns all three off.
void ProcessorPresets::selectMood(int slot) const
{
    const ParamId moods[] = {Param::mobile_mood_smooth, Param::mobile_mood_balanced, Param::mobile_mood_aggressive};
    for (int i = 0; i < 3; ++i)
        parameters().heldHandle(moods[i]).setNormalised(i + 1 == slot ? 1.0f : 0.0f);
}

// ---- what a save writes -------------------------------------------------------------------------------

bool ProcessorPresets::hasStageFor(PresetContent::GroupClass groupClass) const
{
    using PresetContent::GroupClass;
    const auto trees = treesOf(targetTrees());
    if (groupClass == GroupClass::crossfeed)
        return trees.crossfeed != nullptr;
    if (groupClass == GroupClass::postDspEq)
        return trees.postEq != nullptr;
    // Correction passes even without a correction tree, since appendGroupValues() then reads from
    // the main tree.
    return true;
}

int ProcessorPresets::appendGroupValues(juce::XmlElement& root, const juce::String& groupId,
                                        PresetContent::GroupClass groupClass) const
{
    using PresetContent::GroupClass;
    const auto trees = treesOf(targetTrees());
    juce::AudioProcessorValueTreeState* tree = &trees.main;
    // Correction values fall back to the main tree when there is no correction tree. Crossfeed and
    // post-DSP EQ have no such fallback: their null pointer leads to a count of 0.
    if (groupClass == GroupClass::correction && trees.correction != nullptr)
        tree = trees.correction;
    else if (groupClass == GroupClass::crossfeed)
        tree = trees.crossfeed;
    else if (groupClass == GroupClass::postDspEq)
        tree = trees.postEq;
    return tree != nullptr ? PresetContent::appendGroupValues(root, groupId, groupClass, *tree) : 0;
}

std::unique_ptr<juce::XmlElement> ProcessorPresets::fullStateElement(int& count) const
{
    return PresetContent::buildFullStateElement(treesOf(targetTrees()).main, count);
}

int ProcessorPresets::appendQuozFull(juce::XmlElement& root) const
{
    const auto trees = treesOf(targetTrees());
    // The fetch status is emptied first because the children are built from this same tree right
    // afterwards. No correction stage is handed over for this.
    if (trees.correction != nullptr)
        HearingProfileSlots(*trees.correction, nullptr).setFetchStatus({});
    return PresetContent::appendQuozFullChildren(root, trees.main, trees.correction);
}

int ProcessorPresets::appendMacros(juce::XmlElement& root) const
{
    return PresetContent::appendMacroChildren(root, treesOf(targetTrees()).main, &processor->models().stages.router());
}

int ProcessorPresets::appendMeta(juce::XmlElement& root) const
{
    const auto trees = treesOf(targetTrees());
    if (trees.correction != nullptr)
        HearingProfileSlots(*trees.correction, nullptr).setFetchStatus({});
    return PresetContent::appendMetaChildren(root, trees.main, trees.correction, trees.crossfeed, trees.postEq,
                                             &processor->models().stages.router());
}

std::unique_ptr<juce::XmlElement> ProcessorPresets::layoutElement(GraphLayout::PanelMode mode) const
{
    return GraphLayout::Store::createLayoutElement(treesOf(targetTrees()).main, mode);
}

// The counterpart of loadMood(): it draws on the same main tree, correction tree and router that
// the load writes to.
juce::String ProcessorPresets::moodState() const
{
    const auto trees = treesOf(targetTrees());
    return MobileStateXml::buildFromVTS(trees.main, trees.correction, &processor->models().stages.router());
}

PresetService::SaveResult ProcessorPresets::saveSyncedLimiter(const juce::String& name,
                                                              const juce::String& sourceGroupId,
                                                              const juce::String& targetGroupId) const
{
    // The values come from the live parameters of the main tree, not from the preset file just
    // saved for the source stage.
    return PresetService::saveSyncedLimiterPreset(name, sourceGroupId, targetGroupId, treesOf(targetTrees()).main);
}
