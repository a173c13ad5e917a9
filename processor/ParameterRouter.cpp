/*
 * Lets macro knobs and toggles act on many parameters spread over four parameter trees. The
 * parameter table's route column becomes a registry of routable rows, and slots tie knobs and
 * toggles to the ids in it. A knob does not write its targets: its curves add up to a factor per
 * target, published in modifierSnapshot. A toggle does write its targets, and follows them back
 * when they change elsewhere. Changes that arrive off the message thread are parked in atomics and
 * taken over by handleAsyncUpdate. The routing itself travels as a value tree or as its XML text.
 */
#include "processor/ParameterRouter.h"

#include "common/GiveWay.h"

#include "common/MacroDefaultNames.h"
#include "params/ParamIds.h"
#include "params/onyr_param_table.h"
#include "processor/PostDSPEQParameters.h"

#include <juce_events/juce_events.h>
#include <iterator>

#include <algorithm>
#include <cmath>

namespace
{

/** One row of the registry as the parameter table's route column gives it. */
struct RouteSpec
{
    int place = -1; // its place in the registry; -1 for a row no macro moves
    // Index into the router's trees: 0 main, 1 correction, 2 crossfeed, 3 post-DSP, the order the
    // constructor fills them in.
    int tree = 0;
    const char* identifier = nullptr;
    const char* group = nullptr;
    const char* display = nullptr;
    bool isSwitch = false;
    bool ownRange = false;   // minimum, maximum and default are the route's, not the parameter's
    bool ownDefault = false; // the default is the route's, the range the parameter's
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
};

// Empty braces leave place at -1, which is how routesInRegistryOrder knows to drop the row.
#define ONYR_NO_ROUTE                                                                                                  \
    {                                                                                                                  \
    }
// Neither own flag is set, so buildRegistry takes range and default from the parameter itself.
#define ONYR_ROUTE(at, groupText, name)                                                                                \
    {                                                                                                                  \
        .place = at, .group = groupText, .display = name                                                               \
    }
#define ONYR_ROUTE_RANGE(at, groupText, name, low, high, initial)                                                      \
    {                                                                                                                  \
        .place = at, .group = groupText, .display = name, .ownRange = true, .minimum = static_cast<float>(low),        \
        .maximum = static_cast<float>(high), .defaultValue = static_cast<float>(initial)                               \
    }
// Only the default comes from the route; the range is still looked up on the parameter.
#define ONYR_ROUTE_DEFAULT(at, groupText, name, initial)                                                               \
    {                                                                                                                  \
        .place = at, .group = groupText, .display = name, .ownDefault = true,                                          \
        .defaultValue = static_cast<float>(initial)                                                                    \
    }
// ownRange without a minimum or maximum keeps the struct's 0 to 1, the range a switch needs.
#define ONYR_ROUTE_SWITCH(at, name, initial)                                                                           \
    {                                                                                                                  \
        .place = at, .group = "Toggles", .display = name, .isSwitch = true, .ownRange = true,                          \
        .defaultValue = static_cast<float>(initial)                                                                    \
    }

/** The table's route column, row by row, each with its row's tree and identifier. */
std::vector<RouteSpec> routesInRegistryOrder()
{
    std::vector<RouteSpec> routes;
    // The row list is expanded once more with only its last column kept, so index n here is the
    // same row as index n in onyr_param_table.
    const RouteSpec column[ONYR_PARAM_COUNT] = {
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route) route,
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
    };
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
        if (column[row].place >= 0)
        {
            // A copy, because the column is const and the macros cannot know the tree and
            // identifier of their own row.
            auto spec = column[row];
            spec.tree = onyr_param_table[row].tree;
            spec.identifier = onyr_param_table[row].identifier;
            routes.push_back(spec);
        }
    // place is only a sort key. The index a row ends up with in the registry can be smaller, since
    // places may have gaps and rows of absent trees are skipped later.
    std::sort(routes.begin(), routes.end(), [](const RouteSpec& a, const RouteSpec& b) { return a.place < b.place; });
    return routes;
}

#undef ONYR_NO_ROUTE
#undef ONYR_ROUTE
#undef ONYR_ROUTE_RANGE
#undef ONYR_ROUTE_DEFAULT
#undef ONYR_ROUTE_SWITCH

} // namespace

// Order matters here: the registry comes first because the sums, the pending flags and the
// listeners are all made from its rows, and the listeners come before the final sync so that no
// change falls between the two.
ParameterRouter::ParameterRouter(juce::AudioProcessorValueTreeState& mainTree,
                                 juce::AudioProcessorValueTreeState* correctionTree,
                                 juce::AudioProcessorValueTreeState* crossfeedTree,
                                 juce::AudioProcessorValueTreeState* postDspTree)
    : trees{&mainTree, correctionTree, crossfeedTree, postDspTree}
{
    buildRegistry();
    // One running number covers both kinds: 0 to numMacros - 1 are macros, the rest are toggles
    // counted from numMacros.
    for (int n = 0; n < numMacros + numToggles; ++n)
    {
        const auto name = getDefaultDisplayName(n);
        if (n < numMacros)
            macroNames[static_cast<size_t>(n)] = name;
        else
            toggleNames[static_cast<size_t>(n - numMacros)] = name;
        mainTree.state.setProperty("macro_display_name_" + juce::String(n), name, nullptr);
    }
    for (const auto& row : registry)
    {
        // Each registry row gets its key and its sum up front, so recomputeAllModifiers finds an
        // entry for rows that no slot uses.
        modifierSnapshot.addKey(row.paramID);
        modifierSums.try_emplace(row.paramID, 0.0f);
    }
    // The count is kept beside the array because a plain array of atomics carries no size;
    // deferFollowBack checks against it from other threads.
    numPendingFollowBacks = registry.size();
    pendingFollowBacks = std::make_unique<std::atomic<bool>[]>(numPendingFollowBacks);
    for (size_t i = 0; i < MacroControls::all.size(); ++i)
    {
        // Parameter and raw value are looked up once by id and cached by place in
        // MacroControls::all. Either may be null when the tree lacks the control, so users of the
        // caches test them.
        const auto id = MacroControls::all[i].id;
        controlParameters[i] = mainTree.getParameter(id.identifier());
        controlValues[i] = mainTree.getRawParameterValue(id.identifier());
        listening.add(mainTree, id.identifier(), *this);
    }
    // Every registry row, on its tree: a toggle follows any of them back, switch or not.
    for (const auto& row : registry)
        if (auto* tree = trees[static_cast<size_t>(row.treeIndex)])
            listening.add(*tree, row.paramID, *this);
    syncMacroControlStateFromVTS();
}

// Listening stops first, so no callback can trigger another update after the pending one is
// cancelled. Clearing the master reference then turns the weak references held by queued
// notifications null.
ParameterRouter::~ParameterRouter()
{
    listening.reset();
    cancelPendingUpdate();
    masterReference.clear();
}

juce::String ParameterRouter::getDefaultDisplayName(int index)
{
    return MacroDefaultNames::getDefaultDisplayName(index);
}

// Turns the routes into registry rows for the trees this processor has, and fills
// registryPlaceOfRow so that a parameter row leads to its registry entry without comparing text.
void ParameterRouter::buildRegistry()
{
    // Static, so the table is expanded and sorted once and shared by all routers in the process.
    static const std::vector<RouteSpec> routes = routesInRegistryOrder();
    registry.clear();
    // -1 marks a parameter row that is not routable here; parameterChangedAt and deferFollowBack
    // return on it.
    registryPlaceOfRow.fill(-1);
    for (const auto& spec : routes)
    {
        auto* tree = trees[static_cast<size_t>(spec.tree)];
        if (tree == nullptr)
            continue; // a processor built without that tree routes none of its rows
        RoutableParam row;
        row.paramID = spec.identifier;
        row.displayName = spec.display;
        row.group = spec.group;
        row.treeIndex = spec.tree;
        row.isSwitch = spec.isSwitch;
        row.minValue = spec.minimum;
        row.maxValue = spec.maximum;
        row.defaultValue = spec.defaultValue;
        // Range sources in order of preference: the route, the live parameter, then the static
        // tables.
        if (!spec.ownRange)
        {
            if (auto* p = tree->getParameter(spec.identifier))
            {
                const auto& range = p->getNormalisableRange();
                row.minValue = range.start;
                row.maxValue = range.end;
                // getDefaultValue is normalised from 0 to 1, while registry rows hold real units,
                // hence the conversion.
                if (!spec.ownDefault)
                    row.defaultValue = p->convertFrom0to1(p->getDefaultValue());
            }
            else
            {
                // Reached when the tree exists but has no parameter of that name.
                const int r = onyr_param_find(spec.identifier);
                if (r >= PostDSPEQParameters::firstRow && r < PostDSPEQParameters::endRow)
                {
                    // The post-DSP rows hold no range: the post-DSP table declares it.
                    row.minValue = static_cast<float>(PostDSPEQParameters::of(r).min);
                    row.maxValue = static_cast<float>(PostDSPEQParameters::of(r).max);
                    row.defaultValue = static_cast<float>(PostDSPEQParameters::defaultOf(r));
                }
                else if (r >= 0)
                {
                    row.minValue = static_cast<float>(onyr_param_table[r].min);
                    row.maxValue = static_cast<float>(onyr_param_table[r].max);
                    row.defaultValue = static_cast<float>(onyr_param_table[r].defaultValue);
                }
            }
        }
        // Read before push_back, so the current size is exactly the index the new row is about to
        // get.
        if (const int32_t engineRow = onyr_param_find(spec.identifier); engineRow >= 0)
            registryPlaceOfRow[(size_t) engineRow] = static_cast<int16_t>(registry.size());
        registry.push_back(row);
    }
}

// Evaluates a curve whose points rise in x. Outside the points the end values hold, and an empty
// curve gives 0, which means no modulation. Inside a segment, the shape of its left point decides:
// 1 is a straight line, anything else a cubic through the neighbouring points.
float ParameterRouter::curveValue(const std::vector<Breakpoint>& c, float p)
{
    const size_t n = c.size();
    if (n == 0)
        return 0.0f;
    if (n == 1 || p <= c[0].x)
        return c[0].y;
    if (p >= c[n - 1].x)
        return c[n - 1].y;
    for (size_t k = 1; k < n; ++k)
    {
        if (!(p <= c[k].x))
            continue;
        // Earlier passes have ruled out p at or below point k - 1, so u runs from just above 0 to
        // 1 across this segment.
        const float u = (p - c[k - 1].x) / (c[k].x - c[k - 1].x + 1e-12f);
        if (c[k - 1].shape == 1)
            return c[k - 1].y + u * (c[k].y - c[k - 1].y);
        // The first and last segments have no outer neighbour, so their own end point stands in
        // for it.
        const float p0 = k >= 2 ? c[k - 2].y : c[k - 1].y;
        const float p1 = c[k - 1].y;
        const float p2 = c[k].y;
        const float p3 = k + 1 < n ? c[k + 1].y : c[k].y;
        // A Catmull-Rom cubic: it passes through p1 at u = 0 and p2 at u = 1, but may leave their
        // range in between. On the built-in drive curve, p = 0.645 lies halfway between 0.54 and
        // 0.75, and the heights 0.08, 0.24, 0.25, 0.71 give about 0.226, below both ends.
        return p1 + (0.5f * p2 - 0.5f * p0) * u + (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) * u * u
               + (-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3) * u * u * u;
    }
    return c[n - 1].y;
}

// Rebuilds every factor from scratch instead of adjusting the old ones, so it can be called after
// any change to knobs, slots or bipolar flags. A null knobValues means the router's own
// macroValues.
void ParameterRouter::recomputeAllModifiers(const float* knobValues)
{
    // Zeroed, not erased: a target whose last slot has gone must return to factor 1, not keep its
    // old one.
    for (auto& entry : modifierSums)
        entry.second = 0.0f;
    for (int i = 0; i < numMacros; ++i)
    {
        const float v = knobValues != nullptr ? knobValues[i] : macroValues[static_cast<size_t>(i)];
        for (const auto& slot : macroSlots[static_cast<size_t>(i)])
        {
            if (slot.paramID.isEmpty() || !slot.enabled)
                continue;
            float y;
            if (bipolar[static_cast<size_t>(i)])
            {
                // A bipolar knob rests at its centre. The curve is read by distance from there and
                // mirrored: v = 0.25 gives c = -0.5, a straight 0-to-1 curve returns 0.5, and y
                // becomes -0.5.
                const float c = (v - 0.5f) * 2.0f;
                y = curveValue(slot.curve, std::abs(c));
                if (c < 0.0f)
                    y = -y;
            }
            else
            {
                y = curveValue(slot.curve, v);
            }
            // Slots on the same target add up, also across macros. Each is limited first, so a
            // cubic that overshoots cannot count for more than a full slot.
            modifierSums[slot.paramID] += std::clamp(y, -1.0f, 1.0f);
        }
    }
    // Only registry rows are published. A sum collected under an id that no row has, say from
    // loaded text, reaches nobody.
    for (const auto& row : registry)
    {
        const auto it = modifierSums.find(row.paramID);
        // The total is limited again, so a factor stays within 0 to 2. Two slots giving 0.8 and
        // 0.7 sum to 1.5, are cut to 1 and double the target; a sum of -0.5 halves it.
        modifierSnapshot.setFactor(row.paramID,
                                   it == modifierSums.end() ? 1.0f : 1.0f + std::clamp(it->second, -1.0f, 1.0f));
    }
}

// Only ids in the registry resolve, so a slot naming any other parameter cannot write it. Callers
// must expect null, for an unknown id as well as for a missing tree or parameter.
juce::RangedAudioParameter* ParameterRouter::resolveTarget(const juce::String& id) const
{
    for (const auto& row : registry)
        if (row.paramID == id)
        {
            if (row.treeIndex < 0 || row.treeIndex > 3)
                return nullptr;
            auto* tree = trees[static_cast<size_t>(row.treeIndex)];
            return tree != nullptr ? tree->getParameter(id) : nullptr;
        }
    return nullptr;
}

// Takes a value in the parameter's real units. The write notifies listeners, so it can come back
// into parameterChanged before it returns.
void ParameterRouter::setThroughHost(juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
}

namespace
{
// The message thread, or any thread when there is no message loop to hand work to.
bool mayChangeStateHere()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}
} // namespace

void ParameterRouter::deferChange(int32_t row, float value)
{
    // Off the message thread (a host's audio thread): by the row alone, no text compared.
    if (const int place = MacroControls::placeOfRow(row); place >= 0)
    {
        // Value before flag: the handler clears the flag and then reads the value, so it gets this
        // value or a newer one. Several changes before the handler runs collapse into the latest.
        pendingControlValues[static_cast<size_t>(place)].store(value);
        pendingControls[static_cast<size_t>(place)].store(true);
        triggerAsyncUpdate();
        return;
    }
    deferFollowBack(row);
}

// Parks only a flag, no value: by the time it is handled, syncToggleStateFromTarget reads the
// targets as they then stand.
void ParameterRouter::deferFollowBack(int32_t row)
{
    // The registry's rows are fixed once the router is built, so other threads may look them up.
    if (row < 0 || row >= ONYR_PARAM_COUNT)
        return;
    const int place = registryPlaceOfRow[(size_t) row];
    if (place < 0 || (size_t) place >= numPendingFollowBacks)
        return;
    pendingFollowBacks[(size_t) place].store(true);
    triggerAsyncUpdate();
}

void ParameterRouter::handleAsyncUpdate()
{
    // Each change taken over writes parameters whose listeners do work of their own: between them
    // the message thread makes room for an audio thread that waits for its core.
    for (size_t i = 0; i < MacroControls::all.size(); ++i)
        if (pendingControls[i].exchange(false))
        {
            // The flag was cleared before this call, so a change that arrives during the work sets
            // it again and is handled in another update instead of being lost.
            parameterChangedAt(MacroControls::all[i].id.row(), pendingControlValues[i].load());
            GiveWay::point();
        }
    // Follow-backs run after the controls, so they see targets that a pending toggle has already
    // written. The assignment is checked again because the slots may have changed since the flag
    // was set.
    for (size_t i = 0; i < registry.size() && i < numPendingFollowBacks; ++i)
        if (pendingFollowBacks[i].exchange(false) && isParamAssignedToEnabledToggle(registry[i].paramID))
        {
            syncToggleStateFromTarget(registry[i].paramID);
            GiveWay::point();
        }
}

// Runs a pending update at once, so that a caller about to save, such as getStateInformation,
// writes the current state. Off the message thread it does nothing and the update stays queued.
void ParameterRouter::flushPendingChanges()
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        handleUpdateNowIfNeeded();
}

// Listener entry point. The id is turned into its table row once, and an id outside the table is
// ignored.
void ParameterRouter::parameterChanged(const juce::String& id, float value)
{
    if (const int32_t row = onyr_param_find(id.toRawUTF8()); row >= 0)
        parameterChangedAt(row, value);
}

// Sorts a change into one of two roles: a macro control, which updates the router's own copy and
// its effects, or a routed target, which may have to move the toggle that owns it. Off the message
// thread it only parks the change.
void ParameterRouter::parameterChangedAt(int32_t row, float value)
{
    if (!mayChangeStateHere())
    {
        deferChange(row, value);
        return;
    }

    if (const int place = MacroControls::placeOfRow(row); place >= 0)
    {
        const auto& control = MacroControls::all[static_cast<size_t>(place)];
        const auto k = static_cast<size_t>(control.index);
        switch (control.kind)
        {
            case MacroControls::Kind::knob:
                macroValues[k] = value;
                recomputeAllModifiers(macroValues.data());
                return;
            case MacroControls::Kind::bipolar:
                // Only a real flip moves the knob. A repeated value must leave the user's knob
                // position alone.
                if (const bool flag = value > 0.5f; flag != bipolar[k])
                {
                    bipolar[k] = flag;
                    // The neutral position is where the curve is read at 0: the centre for
                    // bipolar, since (0.5 - 0.5) * 2 = 0, and the left end otherwise. Without the
                    // move, flipping the switch would make the targets jump.
                    const float neutral = flag ? 0.5f : 0.0f;
                    const auto knob = MacroControls::placeOf(MacroControls::Kind::knob, control.index);
                    if (auto* parameter = controlParameters[static_cast<size_t>(knob)])
                        setThroughHost(*parameter, neutral);
                    // Set here as well, so the neutral value also holds when there is no knob
                    // parameter to report it back.
                    macroValues[k] = neutral;
                }
                recomputeAllModifiers(macroValues.data());
                notifyStateChanged();
                return;
            case MacroControls::Kind::toggle:
                toggleValues[k] = value;
                applyToggleTargetState(control.index, value);
                recomputeAllModifiers(macroValues.data());
                return;
        }
    }
    // While a toggle writes its targets, their callbacks end here. Otherwise the first target
    // written would be read back against others not yet written.
    if (applyingToggles || row < 0 || row >= ONYR_PARAM_COUNT)
        return;
    const int place = registryPlaceOfRow[(size_t) row];
    if (place < 0 || (size_t) place >= registry.size())
        return;
    const auto& id = registry[(size_t) place].paramID;
    if (isParamAssignedToEnabledToggle(id))
    {
        // Written from inside this target's listener call, the toggle would take its listener
        // lock under the target's: the opposite of a toggle writing its target.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            deferFollowBack(row);
        else
            syncToggleStateFromTarget(id);
    }
}

// Pushes a toggle's state into each enabled slot's target. Empty slots and ids that do not resolve
// are passed over, and an index out of range does nothing.
void ParameterRouter::applyToggleTargetState(int toggle, float value)
{
    if (toggle < 0 || toggle >= numToggles)
        return;
    // Saved and restored rather than simply cleared, so a nested call does not lift the guard
    // while the outer one is still writing.
    const bool saved = applyingToggles;
    applyingToggles = true;
    const bool on = value > 0.5f;
    for (const auto& slot : toggleSlots[static_cast<size_t>(toggle)])
    {
        if (slot.paramID.isEmpty() || !slot.enabled)
            continue;
        auto* target = resolveTarget(slot.paramID);
        if (target == nullptr)
            continue;
        // limiter_bypass counts the other way round: toggle on writes 0 to it and toggle off
        // writes 1, while other targets get the toggle's own state.
        const bool inverted = slot.paramID == ParamIds::limiter_bypass;
        setThroughHost(*target, (on != inverted) ? 1.0f : 0.0f);
        GiveWay::point();
    }
    applyingToggles = saved;
}

bool ParameterRouter::isParamAssignedToEnabledToggle(const juce::String& id) const
{
    for (const auto& bank : toggleSlots)
        for (const auto& slot : bank)
            if (slot.enabled && slot.paramID.isNotEmpty() && slot.paramID == id)
                return true;
    return false;
}

// Works out, from the targets, what each toggle routed to this id should show. A toggle moves only
// when all its enabled, resolvable targets agree.
void ParameterRouter::syncToggleStateFromTarget(const juce::String& id)
{
    for (int t = 0; t < numToggles; ++t)
    {
        const auto& bank = toggleSlots[static_cast<size_t>(t)];
        const bool routed =
            std::any_of(bank.begin(), bank.end(), [&id](const MacroSlot& s) { return s.enabled && s.paramID == id; });
        if (!routed)
            continue;
        // -1 means no target has spoken yet; the first one sets the state and the others are
        // compared with it.
        int implied = -1;
        bool conflict = false;
        for (const auto& slot : bank)
        {
            if (!slot.enabled || slot.paramID.isEmpty())
                continue;
            auto* target = resolveTarget(slot.paramID);
            if (target == nullptr)
                continue;
            const bool high = target->convertFrom0to1(target->getValue()) > 0.5f;
            // Undoes the inversion from applyToggleTargetState: limiter_bypass at 1 implies toggle
            // off (0), and at 0 implies on (1).
            const int state = (high != (slot.paramID == ParamIds::limiter_bypass)) ? 1 : 0;
            if (implied < 0)
                implied = state;
            else if (implied != state)
                conflict = true;
        }
        // With targets in disagreement neither position would be true, so the toggle stays where
        // it is.
        if (implied < 0 || conflict)
            continue;
        toggleValues[static_cast<size_t>(t)] = static_cast<float>(implied);
        const auto place = MacroControls::placeOf(MacroControls::Kind::toggle, t);
        if (auto* toggle = controlParameters[static_cast<size_t>(place)])
            if (toggle->getValue() != static_cast<float>(implied)) // already there: nothing to tell anyone
                toggle->setValueNotifyingHost(static_cast<float>(implied));
    }
}

// Tells the listeners that the routing changed, unless a bulk change holds notifications back;
// whoever holds them sends one at the end.
void ParameterRouter::notifyStateChanged()
{
    if (notifyHoldDepth >= 1)
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        callListeners();
        return;
    }
    // From another thread: the listeners hear it on the message thread, if the router still exists.
    juce::WeakReference<ParameterRouter> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* router = weak.get())
            router->callListeners();
    });
}

void ParameterRouter::callListeners()
{
    // A copy, because a listener may add or remove listeners while it is called. The search in the
    // live list skips one that was removed earlier in the same round, whose pointer may no longer
    // be valid.
    const auto current = listeners;
    for (auto* listener : current)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->routerStateChanged();
}

// Null and repeated additions are ignored, so each listener is called once per change. The pointer
// is kept as it is, so a listener must be removed before it is destroyed.
void ParameterRouter::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ParameterRouter::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Pulls every control's value straight from the main tree, for the times when listeners cannot be
// relied on to have reported it: at construction and around a state load. Unlike a bipolar change
// in parameterChangedAt, this leaves the knobs where they are.
void ParameterRouter::syncMacroControlStateFromVTS()
{
    auto read = [this](MacroControls::Kind kind, int index, float& out) {
        // Without a raw value, out keeps its previous content, so a missing control does not reset
        // the router's copy.
        if (const auto* raw = controlValues[(size_t) MacroControls::placeOf(kind, index)])
        {
            out = raw->load();
            return true;
        }
        return false;
    };
    // Each knob's bipolar switch before the knob, then the toggles.
    for (int i = 0; i < numMacros; ++i)
    {
        const auto k = static_cast<size_t>(i);
        float v = 0.0f;
        if (read(MacroControls::Kind::bipolar, i, v))
            bipolar[k] = v > 0.5f;
        read(MacroControls::Kind::knob, i, macroValues[k]);
    }
    for (int t = 0; t < numToggles; ++t)
        read(MacroControls::Kind::toggle, t, toggleValues[static_cast<size_t>(t)]);
    // Applied after all controls are read, and written to the targets even if the toggle has not
    // changed, so that the targets match it.
    applyToggleTargetState(0, toggleValues[0]);
    applyToggleTargetState(1, toggleValues[1]);
    recomputeAllModifiers(macroValues.data());
}

// Counts disabled slots too: an assignment that is switched off is still an assignment.
bool ParameterRouter::hasAnyAssignments() const
{
    auto assigned = [](const auto& banks) {
        for (const auto& bank : banks)
            for (const auto& slot : bank)
                if (slot.paramID.isNotEmpty())
                    return true;
        return false;
    };
    return assigned(macroSlots) || assigned(toggleSlots);
}

// Replaces all routing with the built-in set. Names are left alone, and listeners hear of it once,
// at the end.
void ParameterRouter::loadBuiltInDefaults()
{
    ++notifyHoldDepth;
    for (auto& bank : macroSlots)
        bank.fill(MacroSlot{});
    for (auto& bank : toggleSlots)
        bank.fill(MacroSlot{});
    const std::vector<Breakpoint> driveCurve{
        {0.0f, 0.0f, 0}, {0.31f, 0.08f, 0}, {0.54f, 0.24f, 0}, {0.75f, 0.25f, 0}, {1.0f, 0.71f, 0}};
    const std::vector<Breakpoint> rising{{0.0f, 0.0f, 1}, {1.0f, 1.0f, 1}};
    const std::vector<Breakpoint> toggleCurve{{0.0f, -1.0f, 0}, {1.0f, 1.0f, 0}};
    auto route = [](std::array<MacroSlot, numSlots>& bank, std::initializer_list<const char*> ids,
                    const std::vector<Breakpoint>& curve) {
        // Slots fill from 0 upwards without a bounds check, so a list must not be longer than
        // numSlots; the longest below has 14 ids.
        size_t n = 0;
        for (const char* id : ids)
            bank[n++] = MacroSlot{id, true, curve};
    };
    route(macroSlots[0], {ParamIds::drive}, driveCurve);
    route(macroSlots[1], {ParamIds::globCorrUp}, rising);
    route(macroSlots[2], {ParamIds::driveReductionScale, ParamIds::tone_balance, ParamIds::reconstruction_method},
          rising);
    // One knob scales all of these together. On the straight curve and in bipolar mode, the centre
    // gives factor 1, fully left 0 and fully right 2.
    route(macroSlots[3],
          {ParamIds::freq_attack_scale, ParamIds::freq_release_scale, ParamIds::releaseLimiter1Slot1,
           ParamIds::releaseSimpleLimiter1Slot1, ParamIds::standardReleaseL1S1, ParamIds::enhancedReleaseL1S1,
           ParamIds::lookaheadLimiter1Slot1, ParamIds::lookaheadSimpleLimiter1Slot1, ParamIds::standardLookaheadL1S1,
           ParamIds::enhancedLookaheadL1S1, ParamIds::safety_release, ParamIds::outputLimiterRelease,
           ParamIds::softSafetyLimiterReleaseMVP2, ParamIds::softSafetyLookaheadMs},
          rising);
    route(toggleSlots[0], {ParamIds::msMode}, toggleCurve);
    route(toggleSlots[1], {ParamIds::limiter_bypass}, toggleCurve);
    bipolar.fill(true);
    applyToggleTargetState(0, toggleValues[0]);
    applyToggleTargetState(1, toggleValues[1]);
    recomputeAllModifiers(macroValues.data());
    // Released before notifying, or notifyStateChanged would return at once. If a caller holds
    // notifications as well, the depth is still above 0 and nothing is sent yet.
    --notifyHoldDepth;
    notifyStateChanged();
}

namespace
{

// Writes points separated by semicolons, each as x, y and shape separated by commas; curveFromText
// reads the same form.
juce::String curveToText(const std::vector<ParameterRouter::Breakpoint>& curve)
{
    juce::StringArray points;
    for (const auto& p : curve)
        points.add(juce::String(p.x) + "," + juce::String(p.y) + "," + juce::String(static_cast<int>(p.shape)));
    return points.joinIntoString(";");
}

// Skips what it cannot use instead of rejecting the whole text: a point needs two finite numbers,
// and a missing shape counts as 0. "0,0;1,1,1;5" gives two points, (0, 0) with shape 0 and (1, 1)
// with shape 1.
std::vector<ParameterRouter::Breakpoint> curveFromText(const juce::String& text)
{
    std::vector<ParameterRouter::Breakpoint> curve;
    for (const auto& point : juce::StringArray::fromTokens(text, ";", ""))
    {
        const auto parts = juce::StringArray::fromTokens(point, ",", "");
        if (parts.size() < 2)
            continue;
        const float x = parts[0].getFloatValue();
        const float y = parts[1].getFloatValue();
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const int shape = parts.size() >= 3 ? parts[2].getIntValue() : 0;
        curve.push_back({x, y, static_cast<uint8_t>(shape == 1 ? 1 : 0)});
    }
    return curve;
}

} // namespace

juce::ValueTree ParameterRouter::saveToValueTree() const
{
    juce::ValueTree root("MacroRouterState");
    auto writeBank = [&root](const char* type, int index, const juce::String& name,
                             const std::array<MacroSlot, numSlots>& slots) {
        juce::ValueTree bank(type);
        bank.setProperty("index", index, nullptr);
        bank.setProperty("name", name, nullptr);
        for (int s = 0; s < numSlots; ++s)
        {
            const auto& slot = slots[static_cast<size_t>(s)];
            // Empty slots are left out, so each saved slot carries its own index and returns to
            // the same position on loading.
            if (slot.paramID.isEmpty())
                continue;
            juce::ValueTree e("Slot");
            e.setProperty("index", s, nullptr);
            e.setProperty("paramID", slot.paramID, nullptr);
            e.setProperty("enabled", slot.enabled, nullptr);
            e.setProperty("curve", curveToText(slot.curve), nullptr);
            bank.appendChild(e, nullptr);
        }
        root.appendChild(bank, nullptr);
        return bank;
    };
    for (int i = 0; i < numMacros; ++i)
    {
        auto bank = writeBank("Macro", i, macroNames[static_cast<size_t>(i)], macroSlots[static_cast<size_t>(i)]);
        // A ValueTree is a handle to shared data, so this still reaches the bank already appended
        // to root.
        bank.setProperty("bipolar", bipolar[static_cast<size_t>(i)], nullptr);
    }
    for (int t = 0; t < numToggles; ++t)
        writeBank("Toggle", t, toggleNames[static_cast<size_t>(t)], toggleSlots[static_cast<size_t>(t)]);
    return root;
}

// Replaces the routing with a saved one. A tree of another type changes nothing; inside a valid
// one, banks and slots with a missing or out-of-range index are skipped one by one.
void ParameterRouter::loadFromValueTree(const juce::ValueTree& tree)
{
    if (!tree.hasType("MacroRouterState"))
        return;
    // Holds notifications for the length of a scope, whichever way the scope is left.
    struct Hold
    {
        explicit Hold(int32_t& d) : depth(d) { ++depth; }
        ~Hold() { --depth; }
        int32_t& depth;
    };
    {
        Hold hold(notifyHoldDepth);
        // Cleared first, so slots the tree does not mention end up empty instead of surviving from
        // the previous routing. Names and bipolar flags are not cleared and change only where the
        // tree gives them.
        for (auto& bank : macroSlots)
            bank.fill(MacroSlot{});
        for (auto& bank : toggleSlots)
            bank.fill(MacroSlot{});
        for (const auto& bank : tree)
        {
            const bool macro = bank.hasType("Macro");
            if (!macro && !bank.hasType("Toggle"))
                continue;
            const int index = bank.getProperty("index", -1);
            if (index < 0 || index >= (macro ? numMacros : numToggles))
                continue;
            auto& slots = macro ? macroSlots[static_cast<size_t>(index)] : toggleSlots[static_cast<size_t>(index)];
            if (bank.hasProperty("name"))
                (macro ? macroNames[static_cast<size_t>(index)] : toggleNames[static_cast<size_t>(index)]) =
                    bank.getProperty("name").toString();
            if (macro && bank.hasProperty("bipolar"))
                bipolar[static_cast<size_t>(index)] = static_cast<bool>(bank.getProperty("bipolar"));
            for (const auto& e : bank)
            {
                const int s = e.getProperty("index", -1);
                if (!e.hasType("Slot") || s < 0 || s >= numSlots)
                    continue;
                auto& slot = slots[static_cast<size_t>(s)];
                // The id is stored as it stands. Whether it means anything is decided on use, by
                // resolveTarget and by the registry loop in recomputeAllModifiers.
                slot.paramID = e.getProperty("paramID").toString();
                slot.enabled = static_cast<bool>(e.getProperty("enabled", false));
                if (e.hasProperty("curve"))
                    slot.curve = curveFromText(e.getProperty("curve").toString());
            }
        }
        // The slots may now point at other targets, so the present toggle values are written to
        // them and the factors rebuilt.
        applyToggleTargetState(0, toggleValues[0]);
        applyToggleTargetState(1, toggleValues[1]);
        recomputeAllModifiers(macroValues.data());
    }
    // Outside the block above, because the hold must have ended for this to get through.
    notifyStateChanged();
}

// The tree is passed by value but shares its data, so the property lands in the caller's state.
void ParameterRouter::storeInto(juce::ValueTree state) const
{
    static const juce::Identifier key{"macro_router_state"};
    state.setProperty(key, serializeToBlob(), nullptr);
}

// One line without a header, to fit into a property of the main tree. setStateInformation parses
// the text and hands it to loadFromValueTree.
juce::String ParameterRouter::serializeToBlob() const
{
    if (auto xml = saveToValueTree().createXml())
        return xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return {};
}
