/*
 * Writes the live parameter values as a "MobilePreset" document, applies such a document back, and
 * tells whether a stored one equals the live values. Applying and matching first choose between
 * the full-state and the older form, then walk the elements and look up each parameter by its
 * identifier. Writing, applying and matching share the identifier tables below, so the three agree
 * on what a macro or mood switch is. The overloads taking a ParameterModel only fetch the trees
 * and forward to the ones that do the work.
 */
#include "services/presets/MobileStateXml.h"
#include "common/ParameterTreeAccess.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "params/ParamIds.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetService.h"
#include "services/presets/QuozFullPresetXml.h"
#include "processor/ParameterRouter.h"

#include <cmath>
#include <optional>

namespace
{
// These switches get separate treatment: applyFullStateForm leaves them out of the limiter pass
// and sets them at the end, and matchesCurrentState does not compare them.
constexpr const char* kMoodIds[] = {ParamIds::mobile_mood_smooth, ParamIds::mobile_mood_balanced,
                                    ParamIds::mobile_mood_aggressive};

// The macro controls in the order the document writes them, and in the order they are applied
// (the bipolar switches before the knobs they shape).
constexpr const char* kMacroWriteOrder[] = {
    ParamIds::macro_enabled,   ParamIds::macro_knob_0,    ParamIds::macro_knob_1,    ParamIds::macro_knob_2,
    ParamIds::macro_knob_3,    ParamIds::macro_bipolar_0, ParamIds::macro_bipolar_1, ParamIds::macro_bipolar_2,
    ParamIds::macro_bipolar_3, ParamIds::macro_toggle_1,  ParamIds::macro_toggle_2};
// Holds the same identifiers as kMacroWriteOrder. One added only there would be written and
// compared but not applied from a full-state document.
constexpr const char* kMacroApplyOrder[] = {
    ParamIds::macro_enabled,   ParamIds::macro_bipolar_0, ParamIds::macro_bipolar_1, ParamIds::macro_bipolar_2,
    ParamIds::macro_bipolar_3, ParamIds::macro_knob_0,    ParamIds::macro_knob_1,    ParamIds::macro_knob_2,
    ParamIds::macro_knob_3,    ParamIds::macro_toggle_1,  ParamIds::macro_toggle_2};
constexpr const char* kOlderFormKnobs[] = {ParamIds::macro_knob_0, ParamIds::macro_knob_1, ParamIds::macro_knob_2,
                                           ParamIds::macro_knob_3};
constexpr const char* kOlderFormToggles[] = {ParamIds::macro_toggle_1, ParamIds::macro_toggle_2};

// The result still belongs to root and is valid only as long as root lives.
juce::XmlElement* childOf(const juce::XmlElement& root, const char* tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

bool isFullStateForm(const juce::XmlElement& root)
{
    // A missing "format" reads as "mobile_state" and so means the older form. The "version"
    // attribute plays no part in the choice.
    return root.getStringAttribute("format", "mobile_state") == "full_state";
}

std::unique_ptr<juce::XmlElement> parseMobileDocument(const juce::String& text)
{
    auto root = BoundedParse::parseXml(text);
    if (root == nullptr || root->getTagName() != "MobilePreset")
        return nullptr;
    return root;
}

float plainValueOf(juce::RangedAudioParameter& parameter)
{
    // getValue gives the normalised 0 to 1 position, while documents hold values in the
    // parameter's own units.
    return parameter.convertFrom0to1(parameter.getValue());
}

bool isMoodId(const juce::String& id)
{
    return std::find(std::begin(kMoodIds), std::end(kMoodIds), id) != std::end(kMoodIds);
}

// How many mood switches of the limiter element are exactly 1.
int activeMoodCount(const juce::XmlElement* limiter)
{
    int count = 0;
    if (limiter != nullptr)
        for (const auto* mood : kMoodIds)
            count += limiter->hasAttribute(mood) && limiter->getIntAttribute(mood) == 1 ? 1 : 0;
    return count;
}

// Sets only the parameters whose child element exists and leaves the others as they are. Knobs
// take the number as a plain value; toggles and moods become on for any whole number above 0.
void applyOlderForm(const juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree)
{
    // The optional keeps a missing child apart from an empty one: a missing knob element changes
    // nothing, while an empty one reads as 0 and sets the knob to 0.
    auto textOf = [&root](const char* id) -> std::optional<juce::String> {
        if (auto* child = childOf(root, id))
            return child->getAllSubText();
        return std::nullopt;
    };

    for (const auto* id : kOlderFormKnobs)
        if (auto text = textOf(id))
            if (auto* parameter = mainTree.getParameter(id))
                PresetService::setPlainValueNotifyingHost(*parameter, static_cast<float>(text->getDoubleValue()));

    for (const auto* id : kOlderFormToggles)
        if (auto text = textOf(id))
            if (auto* parameter = mainTree.getParameter(id))
                PresetService::setPlainValueNotifyingHost(*parameter, text->getIntValue() > 0 ? 1.0f : 0.0f);

    // 1 and 0 are the ends of the normalised range, so they go to the parameter without
    // conversion. Each switch is set on its own, with no check of how many are on.
    for (const auto* id : kMoodIds)
        if (auto text = textOf(id))
            if (auto* parameter = mainTree.getParameter(id))
                parameter->setValueNotifyingHost(text->getIntValue() > 0 ? 1.0f : 0.0f);
}

// Order matters here: limiter values come before the macro controls, then the router state, and
// the mood switches last. The result counts only values loaded into parameters and a forced
// "macro_enabled"; profile-slot properties, router state and mood switches do not add to it.
bool applyFullStateForm(const juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree,
                        juce::AudioProcessorValueTreeState* hearingTree, ParameterRouter* router)
{
    int applied = 0;

    if (hearingTree != nullptr)
        if (auto* eq = childOf(root, "EQ_PARAMS"))
        {
            for (int i = 0; i < eq->getNumAttributes(); ++i)
            {
                const auto name = eq->getAttributeName(i);
                // Attributes that name no parameter of this tree, such as the profile-slot ones
                // handled below, are passed over here.
                if (auto* parameter = hearingTree->getParameter(name))
                    applied += PresetService::loadParameterFromXml(parameter, name, eq) ? 1 : 0;
            }
            // These are properties of the state tree, not parameters, so they are copied as text.
            // One that the element lacks keeps its present value in the tree.
            for (const auto& property : PresetService::profileSlotAttributes())
                if (eq->hasAttribute(property))
                    hearingTree->state.setProperty(property, eq->getStringAttribute(property), nullptr);
        }

    auto* limiter = childOf(root, "LIMITER_PARAMS");
    if (limiter != nullptr)
        for (int i = 0; i < limiter->getNumAttributes(); ++i)
        {
            const auto name = limiter->getAttributeName(i);
            // Setting the moods now would put them ahead of the macro controls; they wait until it
            // is known that exactly one is selected.
            if (isMoodId(name))
                continue;
            if (auto* parameter = mainTree.getParameter(name))
                applied += PresetService::loadParameterFromXml(parameter, name, limiter) ? 1 : 0;
        }

    // A document that selects a mood switches the macros on, unless the listener turned that off.
    const int activeMoods = activeMoodCount(limiter);
    // A missing "mood_macro_override" reads as 1, so forcing is the default and any other stored
    // number turns it off.
    const bool forceMacros =
        activeMoods > 0 && static_cast<int>(mainTree.state.getProperty("mood_macro_override", 1)) == 1;

    auto* macros = childOf(root, "MACRO_PARAMS");
    // The loop runs even when "MACRO_PARAMS" is missing and macros is null, because
    // "macro_enabled" may still have to be forced on.
    for (const auto* id : kMacroApplyOrder)
    {
        auto* parameter = mainTree.getParameter(id);
        if (parameter == nullptr)
            continue;
        if (forceMacros && juce::String(id) == ParamIds::macro_enabled)
        {
            parameter->setValueNotifyingHost(1.0f);
            // The forced switch counts as applied, so a document that holds nothing but a selected
            // mood can still give true.
            ++applied;
            continue;
        }
        applied += PresetService::loadParameterFromXml(parameter, id, macros) ? 1 : 0;
    }

    if (router != nullptr)
        if (auto* routerState = childOf(root, "MacroRouterState"))
            router->loadFromValueTree(juce::ValueTree::fromXml(*routerState));

    // One active mood implies that limiter is not null, as activeMoodCount gives 0 without it. A
    // switch missing from the document reads as 0 and is turned off: with only the balanced one at
    // 1, the three become 0, 1, 0. With none or several at 1, the live switches stay as they are.
    if (activeMoods == 1)
        for (const auto* mood : kMoodIds)
            if (auto* parameter = mainTree.getParameter(mood))
                parameter->setValueNotifyingHost(limiter->getIntAttribute(mood) == 1 ? 1.0f : 0.0f);

    return applied > 0;
}

// Whether a stored plain value equals the parameter's current one: the stored value is taken as
// the parameter would hold it once applied (clamped into its range and snapped to its steps),
// so a document built from the live state always matches it, and so does the live state after
// the document was applied. A NaN never matches.
bool matchesParameter(juce::RangedAudioParameter& parameter, double stored, float tolerance)
{
    if (std::isnan(stored))
        return false;
    // Going to the normalised value and back does the clamping and snapping. For a range of 0 to
    // 10 in steps of 0.5, a stored 3.3 is compared as 3.5 and a stored 12 as 10.
    const auto held = parameter.convertFrom0to1(parameter.convertTo0to1(static_cast<float>(stored)));
    // The bound is inclusive, so a tolerance of 0 still accepts equal values.
    return std::abs(static_cast<double>(held) - static_cast<double>(plainValueOf(parameter)))
           <= static_cast<double>(tolerance);
}

// Every attribute of the element that passes the filter and names a parameter of the tree lies
// within the tolerance of its current plain value.
template <typename Filter>
bool attributesMatch(const juce::XmlElement* element, juce::AudioProcessorValueTreeState& tree, float tolerance,
                     Filter compared)
{
    // A missing element has nothing that could differ, so it counts as a match and the caller's
    // other checks decide.
    if (element == nullptr)
        return true;
    for (int i = 0; i < element->getNumAttributes(); ++i)
    {
        const auto name = element->getAttributeName(i);
        if (!compared(name))
            continue;
        // Attributes without a parameter behind them are ignored, which lets a document carry
        // extra names without failing the match.
        if (auto* parameter = tree.getParameter(name))
            if (!matchesParameter(*parameter, element->getDoubleAttribute(name), tolerance))
                return false;
    }
    return true;
}

// Compares the knobs by value and the toggles by on or off; the mood switches are left out.
// Children the document lacks are not held against it, so one with no knobs or toggles matches any
// state.
bool olderFormMatches(const juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree, float tolerance)
{
    for (const auto* id : kOlderFormKnobs)
        if (auto* child = childOf(root, id))
            if (auto* parameter = mainTree.getParameter(id))
                if (!matchesParameter(*parameter, child->getAllSubText().getDoubleValue(), tolerance))
                    return false;

    for (const auto* id : kOlderFormToggles)
        if (auto* child = childOf(root, id))
            if (auto* parameter = mainTree.getParameter(id))
                if ((child->getAllSubText().getIntValue() >= 1) != (parameter->getValue() > 0.5f))
                    return false;
    return true;
}
} // namespace

namespace MobileStateXml
{
juce::String buildFromVTS(juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState* hearingTree,
                          ParameterRouter* router)
{
    if (router != nullptr)
        router->flushPendingChanges(); // a toggle still to follow its targets back does so first
    juce::XmlElement root("MobilePreset");
    root.setAttribute("plugin_section", "mobile");
    root.setAttribute("format", "full_state");
    root.setAttribute("version", 2);

    if (hearingTree != nullptr)
        QuozFullPresetXml::appendHearingCorrection(root, *hearingTree);
    QuozFullPresetXml::appendLimiter(root, mainTree);

    // This element is made even when none of the macro parameters exists, since the router's names
    // are attached to it below.
    auto* macros = root.createNewChildElement("MACRO_PARAMS");
    for (const auto* id : kMacroWriteOrder)
        if (auto* parameter = mainTree.getParameter(id))
            PresetService::saveParameterToXml(parameter, id, macros);

    if (router != nullptr)
    {
        // The names are numbered from 0, as in "macro_name_0". They share the element with the
        // macro values, but the filter in matchesCurrentState keeps them out of the comparison.
        for (int k = 0; k < ParameterRouter::numMacros; ++k)
            macros->setAttribute("macro_name_" + juce::String(k), router->macroNames[static_cast<size_t>(k)]);
        for (int t = 0; t < ParameterRouter::numToggles; ++t)
            macros->setAttribute("toggle_name_" + juce::String(t), router->toggleNames[static_cast<size_t>(t)]);
        // root takes ownership of the child and deletes it, hence the release. applyFullStateForm
        // looks for this element under the tag "MacroRouterState", so the type of the saved tree
        // has to stay that.
        if (auto routerXml = router->saveToValueTree().createXml())
            root.addChildElement(routerXml.release());
    }

    // JUCE's default text form: UTF-8 declaration, CRLF line ends, attributes wrapped at 60.
    return root.toString();
}

bool applyToVTS(const juce::String& xmlText, juce::AudioProcessorValueTreeState& mainTree,
                juce::AudioProcessorValueTreeState* hearingTree, ParameterRouter* router)
{
    const auto root = parseMobileDocument(xmlText);
    // Parsing and the root check come before any parameter is touched, so refused text leaves the
    // live state unchanged.
    if (root == nullptr)
        return false;

    if (!isFullStateForm(*root))
    {
        applyOlderForm(*root, mainTree);
        return true;
    }
    return applyFullStateForm(*root, mainTree, hearingTree, router);
}

juce::File findByUuid(const juce::String& presetUuid)
{
    return findPresetFileByUuidInDirectory(PathConstants::getSharedMobileUserDirectory(), presetUuid);
}

juce::String buildFromVTS(const ParameterModel& parameters, ParameterRouter* router)
{
    const auto& trees = ParameterTreeAccess::of(parameters);
    // The main tree is required, while the correction tree may be null and is passed on as it is.
    return trees.main != nullptr ? buildFromVTS(*trees.main, trees.correction, router) : juce::String();
}

bool applyToVTS(const juce::String& xmlText, const ParameterModel& parameters, ParameterRouter* router)
{
    const auto& trees = ParameterTreeAccess::of(parameters);
    // The null test has to stand first: && stops there, so the main tree is not dereferenced when
    // it is missing.
    return trees.main != nullptr && applyToVTS(xmlText, *trees.main, trees.correction, router);
}

bool matchesCurrentState(const juce::File& presetFile, const ParameterModel& parameters, float tolerance)
{
    const auto& trees = ParameterTreeAccess::of(parameters);
    return trees.main != nullptr && matchesCurrentState(presetFile, *trees.main, trees.correction, tolerance);
}

bool matchesCurrentState(const juce::File& presetFile, juce::AudioProcessorValueTreeState& mainTree,
                         juce::AudioProcessorValueTreeState* hearingTree, float tolerance)
{
    const auto root = PresetService::parsePresetFile(presetFile);
    if (root == nullptr || root->getTagName() != "MobilePreset")
        return false;

    // The older form is compared by its own rules and never reaches the element checks below.
    if (!isFullStateForm(*root))
        return olderFormMatches(*root, mainTree, tolerance);

    // Without a hearing-correction tree the "EQ_PARAMS" values are skipped, not counted as a
    // difference.
    if (hearingTree != nullptr)
    {
        // The words are looked for anywhere in the name and with exact case, so "slotName" would
        // be left out but "slotname" would be compared.
        auto comparedEq = [](const juce::String& name) {
            return !(name.contains("Path") || name.contains("Name") || name.contains("Ref") || name.contains("blob"));
        };
        if (!attributesMatch(childOf(*root, "EQ_PARAMS"), *hearingTree, tolerance, comparedEq))
            return false;
    }

    // A document with no mood or several at 1 does not set the switches when applied, so comparing
    // them could reject it right after it was applied.
    auto notMood = [](const juce::String& name) { return !isMoodId(name); };
    if (!attributesMatch(childOf(*root, "LIMITER_PARAMS"), mainTree, tolerance, notMood))
        return false;

    auto isMacroControl = [](const juce::String& name) {
        for (const auto* id : kMacroWriteOrder)
            if (name == id)
                return true;
        return false;
    };
    // All checks have to pass. As a missing element matches, a full-state document with none of
    // the three elements equals any live state.
    return attributesMatch(childOf(*root, "MACRO_PARAMS"), mainTree, tolerance, isMacroControl);
}
}
