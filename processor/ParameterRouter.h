#pragma once
// The macro router: four knobs and two toggles, each with 24 slots that name a target parameter
// and a curve. The router sums the curve outputs per target and publishes one factor per
// routable parameter in its MacroModifierSnapshot, whose address stays fixed for its lifetime.
// A knob never writes a parameter; a toggle writes its targets (on 1, off 0, "limiter_bypass"
// the opposite) and follows them back when they change.
//
// The router hears the ten controls of MacroControls::all and every row of its registry once each,
// by the rows found when it registers (RowListening), as the processor's other parts do.
//
// Threads: the router's state changes only on the message thread. A change that reaches
// it on another thread (host automation) is kept in an atomic and applied on the
// message thread shortly after. Following a toggle back from its targets always waits for the
// message thread, even when the target changed there: it writes the toggle, and doing that
// inside the target's listener call would take the two parameters' listener locks in the order
// opposite to a toggle writing its target, so a host and the interface changing a toggle and
// its target together could deadlock. Without a message manager everything runs at once.

#include "params/ParamIds.h"
#include "params/onyr_param_table.h"
#include "processor/MacroModifierSnapshot.h"
#include "processor/RowListening.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <map>
#include <utility>
#include <vector>

/** The parameters of the main tree that are the router's own controls: the four knobs, their
    bipolar switches and the two toggles, each named once, here. */
namespace MacroControls
{
enum class Kind
{
    knob,
    bipolar,
    toggle
};

struct Control
{
    ParamId id;
    Kind kind;
    int index; // the knob's (0 .. 3) or the toggle's (0 or 1)
};

/** Every control, in the order the router registers for them. */
inline constexpr std::array<Control, 10> all{{{Param::macro_knob_0, Kind::knob, 0},
                                              {Param::macro_bipolar_0, Kind::bipolar, 0},
                                              {Param::macro_knob_1, Kind::knob, 1},
                                              {Param::macro_bipolar_1, Kind::bipolar, 1},
                                              {Param::macro_knob_2, Kind::knob, 2},
                                              {Param::macro_bipolar_2, Kind::bipolar, 2},
                                              {Param::macro_knob_3, Kind::knob, 3},
                                              {Param::macro_bipolar_3, Kind::bipolar, 3},
                                              {Param::macro_toggle_1, Kind::toggle, 0},
                                              {Param::macro_toggle_2, Kind::toggle, 1}}};

/** The place in `all` of the control of that kind and index; -1 for none. */
constexpr int placeOf(Kind kind, int index)
{
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == kind && all[i].index == index)
            return static_cast<int>(i);
    return -1;
}

/** The place in `all` of the control of that row; -1 for a row that is none. */
constexpr int placeOfRow(int32_t row)
{
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id.row() == row)
            return static_cast<int>(i);
    return -1;
}

template <size_t... I>
constexpr std::array<ParamId, sizeof...(I)> idsOf(Kind kind, std::index_sequence<I...>)
{
    return {all[static_cast<size_t>(placeOf(kind, static_cast<int>(I)))].id...};
}

/** The controls of one kind by their index, for the views. */
inline constexpr std::array<ParamId, 4> knobs = idsOf(Kind::knob, std::make_index_sequence<4>{});
inline constexpr std::array<ParamId, 4> bipolars = idsOf(Kind::bipolar, std::make_index_sequence<4>{});
inline constexpr std::array<ParamId, 2> toggles = idsOf(Kind::toggle, std::make_index_sequence<2>{});

constexpr bool eachNamedOnce()
{
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i].id == all[j].id || (all[i].kind == all[j].kind && all[i].index == all[j].index))
                return false;
    return true;
}
static_assert(eachNamedOnce(), "each control, and each knob, switch and toggle, stands once");
} // namespace MacroControls

class ParameterRouter : public RowListener, private juce::AsyncUpdater
{
public:
    static constexpr int numMacros = 4;
    static constexpr int numToggles = 2;
    static constexpr int numSlots = 24;
    static constexpr int numControls = static_cast<int>(MacroControls::all.size());
    static_assert(numControls == 2 * numMacros + numToggles);

    /** The controls by their index (MacroControls), for the views. */
    static constexpr const std::array<ParamId, numMacros>& macroKnobs = MacroControls::knobs;
    static constexpr const std::array<ParamId, numMacros>& macroBipolars = MacroControls::bipolars;
    static constexpr const std::array<ParamId, numToggles>& macroToggles = MacroControls::toggles;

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

    /** A change of a heard parameter, by its row; any thread (see the note on threads above). */
    void parameterChangedAt(int32_t row, float newValue) override;
    /** The same change by the parameter's identifier (none that names no row). */
    void parameterChanged(const juce::String& parameterID, float newValue);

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
    /** The rows the router hears, in the order it registered for them: its controls, then every
        registry row. */
    std::vector<int32_t> rowsHeard() const { return listening.rowsHeard(); }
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
    void setThroughHost(juce::RangedAudioParameter& parameter, float value);
    /** Leaves a change to the message thread: a control's value, or a target to follow back. */
    void deferChange(int32_t row, float value);
    /** Marks the registry row of an engine row to follow back on the message thread; by the row,
        as it runs on whatever thread changed the target. */
    void deferFollowBack(int32_t row);

    MacroModifierSnapshot modifierSnapshot;
    std::map<juce::String, float> modifierSums;
    bool applyingToggles = false;
    std::array<juce::AudioProcessorValueTreeState*, 4> trees{};
    /** The main tree's parameter of each control (MacroControls::all) and its raw value, found
        once; null where the tree lacks it. */
    std::array<juce::RangedAudioParameter*, numControls> controlParameters{};
    std::array<std::atomic<float>*, numControls> controlValues{};
    // Changes waiting for the message thread: the controls (MacroControls::all) with their latest
    // values, and the registry rows (by index) whose toggles are to follow back.
    std::array<std::atomic<float>, numControls> pendingControlValues{};
    std::array<std::atomic<bool>, numControls> pendingControls{};
    std::unique_ptr<std::atomic<bool>[]> pendingFollowBacks;
    size_t numPendingFollowBacks = 0;
    /** Each engine row's place in the registry (-1 for none), written by buildRegistry. */
    std::array<int16_t, ONYR_PARAM_COUNT> registryPlaceOfRow{};
    /** Listeners in order of adding; calls skip any listener removed during the call. */
    std::vector<Listener*> listeners;
    void callListeners();
    /** Every parameter the router hears; emptied first when it goes. */
    RowListening listening;
    JUCE_DECLARE_WEAK_REFERENCEABLE(ParameterRouter)
};
