/*
 * Keeps a map from identifier to target and answers every query or action by looking the entry up
 * afresh. Most calls pass through findUsable, which hides entries that have nothing live behind
 * them, and findParameter, which turns either kind of parameter binding into a parameter of the
 * model. Callbacks take precedence over parameters when a value is read or written. Snapshots lie
 * in two maps under the same name, one for the parameter trees and one for state values, and are
 * restored once.
 */
#include "ui/demo/TargetRegistry.h"

#include "common/BoundedParse.h"
#include "common/LegacyDemoTargetIds.h"
#include "params/ParamIds.h"

namespace
{
// Tells only that a binding is named, not that the model holds the parameter. A target can
// therefore be usable while findParameter returns null for it, and callers must test that pointer.
bool isParameterBacked(const RegisteredTarget& target)
{
    return target.parameter.has_value()
           || (target.vtsParamId.isNotEmpty() && target.vtsSource != RegisteredTarget::VtsSource::None);
}

bool isUsable(const RegisteredTarget& target)
{
    // The component is a safe pointer, so an entry with nothing else drops out of the queries when
    // its component is deleted, though it stays in the map until it is replaced or unregistered.
    return target.component != nullptr || target.getter != nullptr || isParameterBacked(target);
}

/** Parameters in real units: the normalised value through the parameter's range. */
double realValue(const juce::RangedAudioParameter& parameter)
{
    // With a linear range of 0 to 200, a normalised 0.25 reads as 50.
    return (double) parameter.convertFrom0to1(parameter.getValue());
}

juce::Rectangle<int> toScreen(const juce::Component& component, juce::Rectangle<int> local)
{
    return component.localAreaToGlobal(local);
}
} // namespace

const std::array<const char*, 15>& TargetRegistry::preservedMainProperties()
{
    static const std::array<const char*, 15> names{"player_playlist_index",
                                                   "player_position_seconds",
                                                   "player_selected_index",
                                                   "player_panel_collapsed",
                                                   "player_panel_nav_width",
                                                   "player_panel_main_view",
                                                   "player_panel_nav_playlist_index",
                                                   "player_expanded",
                                                   "cf_simple_pin",
                                                   "core_engine",
                                                   "graph_layout_full",
                                                   "graph_layout_split",
                                                   "ui_editor_right_column_width",
                                                   "ui_editor_nav_collapsed_essentials",
                                                   "ui_editor_nav_collapsed_advanced"};
    return names;
}

TargetRegistry::TargetRegistry(const ParameterModel* parametersToUse) : parameters(parametersToUse) {}

// ---- registration ------------------------------------------------------------------------------

void TargetRegistry::registerSpotlightOnly(const juce::String& id, juce::Component* component)
{
    RegisteredTarget target;
    target.component = component;
    target.type = "panel";
    registerTarget(id, std::move(target));
}

void TargetRegistry::registerButton(const juce::String& id, juce::Component* component, std::function<void()> action)
{
    RegisteredTarget target;
    target.component = component;
    target.trigger = std::move(action);
    target.type = "button";
    registerTarget(id, std::move(target));
}

void TargetRegistry::registerStateTarget(const juce::String& id, std::function<juce::var()> getter,
                                         std::function<void(const juce::var&)> setter)
{
    RegisteredTarget target;
    target.getter = std::move(getter);
    target.setter = std::move(setter);
    target.type = "state";
    registerTarget(id, std::move(target));
}

void TargetRegistry::registerTarget(const juce::String& id, RegisteredTarget target)
{
    // Assignment replaces the whole entry, so no callback or binding of the old one survives. The
    // entry keeps its place in the map, which means a pointer from findUsable then sees the new
    // contents.
    targets[id] = std::move(target);
}

void TargetRegistry::unregisterByPrefix(const juce::String& prefix)
{
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    for (auto it = targets.begin(); it != targets.end();)
        it = it->first.startsWith(prefix) ? targets.erase(it) : std::next(it);
}

// ---- queries -----------------------------------------------------------------------------------

const RegisteredTarget* TargetRegistry::findUsable(const juce::String& id) const
{
    // The pointer goes into the map itself and is valid only until that entry is erased; do not
    // keep it across a callback that may unregister targets.
    const auto it = targets.find(id);
    return it != targets.end() && isUsable(it->second) ? &it->second : nullptr;
}

juce::RangedAudioParameter* TargetRegistry::findParameter(const RegisteredTarget& target) const
{
    // A typed id decides alone: if the model does not hold it, the result is null and the text
    // name is not tried.
    if (target.parameter.has_value())
        return parameters != nullptr && parameters->holds(*target.parameter) ? parameters->parameter(*target.parameter)
                                                                             : nullptr;
    // A target named by a text of its own records stands for the row of that name in its tree, if
    // this build has one.
    if (target.vtsParamId.isEmpty() || parameters == nullptr)
        return nullptr;
    // The name must exist and lie in the tree the record states. A record marked Crossfeed (2)
    // whose name belongs to tree 0 resolves to null, not to the parameter of the other tree.
    const auto row = Param::find(target.vtsParamId.toRawUTF8());
    return row.has_value() && row->tree() == (int32_t) target.vtsSource ? parameters->heldHandle(*row).parameter()
                                                                        : nullptr;
}

bool TargetRegistry::hasTarget(const juce::String& id) const
{
    return findUsable(id) != nullptr;
}

// Null does not prove that the target is missing: a state target is usable without a component.
juce::Component* TargetRegistry::getComponent(const juce::String& id) const
{
    const auto* target = findUsable(id);
    return target != nullptr ? target->component.getComponent() : nullptr;
}

juce::StringArray TargetRegistry::getTargetIds() const
{
    juce::StringArray ids;
    for (const auto& [id, target] : targets)
        if (isUsable(target))
            ids.add(id);
    return ids;
}

// Works in screen coordinates throughout, so that the component, its optional sub-area and all its
// ancestors can be intersected directly, and converts only the final result. A component at (100,
// 100, 200, 100) inside a parent at (100, 150, 300, 300) leaves (100, 150, 200, 50).
juce::Rectangle<int> TargetRegistry::getBounds(const juce::String& id, const juce::Component* relativeTo) const
{
    const auto it = targets.find(id);
    if (it == targets.end() || it->second.component == nullptr)
        return {};
    const auto& target = it->second;
    const auto* component = target.component.getComponent();

    auto area = toScreen(*component, component->getLocalBounds());
    if (target.boundsProvider)
        area = area.getIntersection(toScreen(*component, target.boundsProvider()));

    for (auto* ancestor = component->getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
    {
        area = area.getIntersection(toScreen(*ancestor, ancestor->getLocalBounds()));
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            return {};
    }
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return {};

    if (relativeTo == nullptr)
        return area;
    // Goes from the screen to the top-level component and from there down to the requested one,
    // which is why the target may lie in another window. The second step is skipped when both are
    // the same component.
    const auto* top = relativeTo->getTopLevelComponent();
    area = top->getLocalArea(nullptr, area);
    return relativeTo == top ? area : relativeTo->getLocalArea(top, area);
}

juce::var TargetRegistry::getTargetInfo(const juce::String& id) const
{
    const auto* target = findUsable(id);
    if (target == nullptr)
        return {};

    auto* parameter = findParameter(*target);
    // The object is reference counted and gets its first owner in the returned var, so an early
    // return added before that would leak it.
    auto* info = new juce::DynamicObject();
    info->setProperty("id", id);
    info->setProperty("type", target->type);
    info->setProperty("actionable", target->trigger != nullptr || target->setter != nullptr || parameter != nullptr);
    info->setProperty("vtsBacked", isParameterBacked(*target));
    if (target->parameter.has_value())
        info->setProperty("vtsParamId", juce::String(target->parameter->identifier()));
    else if (target->vtsParamId.isNotEmpty())
        info->setProperty("vtsParamId", target->vtsParamId);
    if (target->description.isNotEmpty())
        info->setProperty("description", target->description);
    // A void value is left out, so readers must test for the property and not expect a null entry.
    if (const auto value = getValue(id); !value.isVoid())
        info->setProperty("currentValue", value);
    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        info->setProperty("min", (double) range.start);
        info->setProperty("max", (double) range.end);
    }
    return juce::var(info);
}

juce::var TargetRegistry::getValue(const juce::String& id) const
{
    // Needs no usability check: a getter or a resolvable parameter already makes an entry usable.
    // A getter's answer is final, even when void; the parameter is not consulted after it.
    const auto it = targets.find(id);
    if (it == targets.end())
        return {};
    if (it->second.getter)
        return it->second.getter();
    if (auto* parameter = findParameter(it->second))
        return realValue(*parameter);
    return {};
}

bool TargetRegistry::setValue(const juce::String& id, const juce::var& value)
{
    const auto* target = findUsable(id);
    if (target == nullptr)
        return false;
    if (target->setter)
    {
        // The setter may re-register this very target: call a copy.
        const auto setter = target->setter;
        setter(value);
        return true;
    }
    auto* parameter = findParameter(*target);
    if (parameter == nullptr)
        return false;

    // The value is in real units, not normalised; the write below converts it, so 50 in a linear
    // range of 0 to 200 is stored as 0.25.
    const auto x = (float) (double) value;
    if (target->trigger && target->type == "button")
    {
        // The trigger is taken as a toggle, so it fires only when the wanted side of 0.5 differs
        // from the current one. Asking for 1 while the parameter is at 0 fires it; asking again at
        // 1 fires nothing and still returns true.
        if ((x > 0.5f) != (realValue(*parameter) > 0.5))
        {
            const auto action = target->trigger;
            action();
        }
        return true;
    }
    parameter->setValueNotifyingHost(parameter->convertTo0to1(x));
    return true;
}

bool TargetRegistry::trigger(const juce::String& id)
{
    const auto* target = findUsable(id);
    if (target == nullptr)
        return false;
    if (target->trigger)
    {
        // Copied for the same reason as the setter in setValue: the action may replace or erase
        // the entry that holds it.
        const auto action = target->trigger;
        action();
        return true;
    }
    if (auto* parameter = findParameter(*target))
    {
        // Jumps to one end of the normalised range, whatever lay between: 0.3 becomes 1 and 0.5
        // becomes 0.
        parameter->setValueNotifyingHost(parameter->getValue() < 0.5f ? 1.0f : 0.0f);
        return true;
    }
    return false;
}

// ---- snapshots and baseline --------------------------------------------------------------------

void TargetRegistry::saveUserState(const juce::String& name)
{
    // Without a model the snapshot holds empty blocks but is still stored, so hasSnapshot is true
    // and the state values can be restored. Saving under a name in use replaces both halves.
    VtsSnapshot snapshot;
    if (parameters != nullptr)
        snapshot.trees = parameters->saveStates();
    snapshots[name] = std::move(snapshot);

    std::map<juce::String, juce::var> values;
    // Targets with a live component are skipped even if they have a getter.
    for (const auto& [id, target] : targets)
        if (target.component == nullptr && target.getter)
            values[id] = target.getter();
    stateSnapshots[name] = std::move(values);
}

void TargetRegistry::restoreUserState(const juce::String& name)
{
    const auto found = snapshots.find(name);
    if (found == snapshots.end())
        return;
    // Taken out of the map before anything is restored, so a setter that calls back into the
    // registry finds this snapshot already used up.
    const auto snapshot = std::move(found->second);
    snapshots.erase(found);

    if (parameters != nullptr)
    {
        std::vector<juce::Identifier> kept;
        for (const auto* property : preservedMainProperties())
            kept.emplace_back(property);
        parameters->restoreStates(snapshot.trees, kept);
    }

    // State setters run after the trees are back, so they act on the restored parameters.
    if (const auto values = stateSnapshots.find(name); values != stateSnapshots.end())
    {
        const auto stored = std::move(values->second);
        stateSnapshots.erase(values);
        // Walks the local copy and looks each target up again, because a setter may change the
        // target map. Identifiers gone since the save, and states with a getter but no setter, are
        // passed over.
        for (const auto& [id, value] : stored)
            if (const auto it = targets.find(id); it != targets.end() && it->second.setter)
            {
                const auto setter = it->second.setter;
                setter(value);
            }
    }
}

bool TargetRegistry::hasSnapshot(const juce::String& name) const
{
    return snapshots.count(name) != 0;
}

void TargetRegistry::discardUserState(const juce::String& name)
{
    snapshots.erase(name);
    stateSnapshots.erase(name);
}

// The order matters: the reset comes first, since it would otherwise undo the macro_enabled that
// is switched on at the end.
void TargetRegistry::resetToBaseline()
{
    if (parameters != nullptr)
        parameters->resetToDefaults(Param::editor_mode);

    // An unregistered state reads as void. That becomes an empty text for the view, which does not
    // match, and is tested explicitly for the essentials panel before the conversion to a number.
    const auto view = getValue(LegacyDemoTargetIds::State::activeView).toString();
    const auto essentials = getValue(LegacyDemoTargetIds::State::essentialsPanelVisible);
    if (view.equalsIgnoreCase("simple") || (!essentials.isVoid() && (double) essentials > 0.5))
        if (parameters != nullptr && parameters->holds(Param::macro_enabled))
            parameters->handle(Param::macro_enabled).setNormalised(1.0f);
}
