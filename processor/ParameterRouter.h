#pragma once
// The macro router: four knobs and two toggles, each with 24 slots that name a target parameter
// and a curve. The router sums the curve outputs per target and publishes one factor per
// routable parameter in its MacroModifierSnapshot, whose address stays fixed for its lifetime.
// A knob never writes a parameter; a toggle writes its targets (on 1, off 0, "limiter_bypass"
// the opposite) and follows them back when they change.
//
// Threads: the router's state changes only on the message thread. A change that reaches
// parameterChanged on another thread (host automation) is kept in an atomic and applied on the
// message thread shortly after. Following a toggle back from its targets always waits for the
// message thread, even when the target changed there: it writes the toggle, and doing that
// inside the target's listener call would take the two parameters' listener locks in the order
// opposite to a toggle writing its target, so a host and the interface changing a toggle and
// its target together could deadlock. Without a message manager everything runs at once.

#include "params/ParamIds.h"
#include "params/onyr_param_table.h"
#include "processor/MacroModifierSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <map>
#include <vector>

class ParameterRouter : public juce::AudioProcessorValueTreeState::Listener, private juce::AsyncUpdater
{
public:
    static constexpr int numMacros = 4;
    static constexpr int numToggles = 2;
    static constexpr int numSlots = 24;

    static const std::array<const char*, numMacros> macroKnobIds;
    static const std::array<const char*, numMacros> macroBipolarIds;
    static const std::array<const char*, numToggles> macroToggleIds;
    /** The same parameters by their typed ids, for the views. */
    static constexpr std::array<ParamId, numMacros> macroKnobs{Param::macro_knob_0, Param::macro_knob_1,
                                                               Param::macro_knob_2, Param::macro_knob_3};
    static constexpr std::array<ParamId, numMacros> macroBipolars{Param::macro_bipolar_0, Param::macro_bipolar_1,
                                                                  Param::macro_bipolar_2, Param::macro_bipolar_3};
    static constexpr std::array<ParamId, numToggles> macroToggles{Param::macro_toggle_1, Param::macro_toggle_2};

    struct Breakpoint
    {
        float x = 0.0f;
        float y = 0.0f;
        uint8_t shape = 0; // 1 linear segment from this point, anything else smooth (Catmull-Rom)
    };

    struct MacroSlot
    {
        juce::String paramID;
        bool enabled = false;
        std::vector<Breakpoint> curve{{0.0f, 0.0f, 0}, {1.0f, 0.0f, 0}};
    };

    struct RoutableParam
    {
        juce::String paramID;
        juce::String displayName;
        juce::String group;
        int32_t treeIndex = 0; // 0 main, 1 hearing correction, 2 crossfeed, 3 post-DSP EQ
        float minValue = 0.0f;
        float maxValue = 1.0f;
        float defaultValue = 0.0f;
        bool isSwitch = false;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void routerStateChanged() = 0;
    };

    ParameterRouter(juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState* correctionTree,
                    juce::AudioProcessorValueTreeState* crossfeedTree, juce::AudioProcessorValueTreeState* postDspTree);
    ~ParameterRouter() override;

    /** Any thread; see the note on threads above. */
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    /** Fills the registry of routable parameters; a second call gives the same rows. */
    void buildRegistry();
    /** Rebuilds the sums and the published factors from the enabled slots. Message thread. */
    void recomputeAllModifiers(const float* knobValues);
    /** Tells every listener, on the message thread, unless notifications are held. */
    void notifyStateChanged();
    /** Writes toggle t's state to its enabled targets. */
    void applyToggleTargetState(int toggle, float value);
    bool isParamAssignedToEnabledToggle(const juce::String& parameterID) const;
    /** Derives the toggles' states from their targets after a target changed, now. Message thread. */
    void syncToggleStateFromTarget(const juce::String& parameterID);
    /** Runs on the message thread whatever parameterChanged left to it, now. */
    void handleAsyncUpdate() override;
    /** On the message thread, runs now what parameterChanged left to it, so that a state saved
        right after a target changed holds its toggle's follow-back too. Elsewhere nothing. */
    void flushPendingChanges();
    /** Takes the knob, bipolar and toggle values from the main tree, applies the toggles and recomputes. */
    void syncMacroControlStateFromVTS();

    static juce::String getDefaultDisplayName(int index);
    bool hasAnyAssignments() const;
    /** Loads the built-in routing. */
    void loadBuiltInDefaults();
    /** The persisted "MacroRouterState" form as XML text. */
    juce::String serializeToBlob() const;
    /** Stores that text in the main tree's state, where the processor keeps the routing
     *  ("macro_router_state"). Message thread. */
    void storeInto(juce::ValueTree state) const;
    /** The "MacroRouterState" tree: display names, knobs with their bipolar flags, toggles, slots. */
    juce::ValueTree saveToValueTree() const;
    /** Loads a "MacroRouterState" tree as one batch (one notification); any other tree is ignored. */
    void loadFromValueTree(const juce::ValueTree& tree);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    const MacroModifierSnapshot& getModifierSnapshot() const noexcept { return modifierSnapshot; }
    const std::vector<RoutableParam>& getRegistry() const noexcept { return registry; }
    /** The ten knob, bipolar and toggle identifiers the router listens to on the main tree. */
    static const juce::StringArray& controlParameterIDs();
    /** Evaluates a curve at a position (0 for an empty curve). */
    static float curveValue(const std::vector<Breakpoint>& curve, float position);

    int32_t notifyHoldDepth = 0;
    std::vector<RoutableParam> registry;
    std::array<juce::String, numMacros> macroNames;
    std::array<juce::String, numToggles> toggleNames;
    std::array<std::array<MacroSlot, numSlots>, numMacros> macroSlots;
    std::array<std::array<MacroSlot, numSlots>, numToggles> toggleSlots;
    std::array<float, numMacros> macroValues{0.5f, 0.5f, 0.5f, 0.5f};
    std::array<float, numToggles> toggleValues{0.0f, 1.0f};
    std::array<bool, numMacros> bipolar{true, true, true, true};

private:
    juce::RangedAudioParameter* resolveTarget(const juce::String& parameterID) const;
    juce::AudioProcessorValueTreeState* treeOfSwitch(const RoutableParam& row) const;
    void setThroughHost(juce::RangedAudioParameter& parameter, float value);
    /** Leaves a change to the message thread: a control's value, or a target to follow back. */
    void deferChange(const juce::String& parameterID, float value);
    /** Marks the registry row of an engine row to follow back on the message thread; by the row,
        as it runs on whatever thread changed the target. */
    void deferFollowBack(int32_t row);

    MacroModifierSnapshot modifierSnapshot;
    std::map<juce::String, float> modifierSums;
    bool applyingToggles = false;
    std::array<juce::AudioProcessorValueTreeState*, 4> trees{};
    // Changes waiting for the message thread: the ten controls of controlParameterIDs() with
    // their latest values, and the registry rows (by index) whose toggles are to follow back.
    std::array<std::atomic<float>, 2 * numMacros + numToggles> pendingControlValues{};
    std::array<std::atomic<bool>, 2 * numMacros + numToggles> pendingControls{};
    std::unique_ptr<std::atomic<bool>[]> pendingFollowBacks;
    size_t numPendingFollowBacks = 0;
    /** Each engine row's place in the registry (-1 for none), written by buildRegistry. */
    std::array<int16_t, ONYR_PARAM_COUNT> registryPlaceOfRow{};
    /** Listeners in order of adding; calls skip any listener removed during the call. */
    std::vector<Listener*> listeners;
    void callListeners();
    JUCE_DECLARE_WEAK_REFERENCEABLE(ParameterRouter)
};
