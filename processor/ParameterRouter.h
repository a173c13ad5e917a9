#pragma once
// The macro router: four knobs and two toggles, each with 24 slots that name a target parameter
// and a curve. The router sums the curve outputs per target and publishes one factor per
// routable parameter in its MacroModifierSnapshot, whose address stays fixed for its lifetime.
// A knob never writes a parameter.

#include "processor/MacroModifierSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <vector>

class ParameterRouter : public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numMacros = 4;
    static constexpr int numToggles = 2;
    static constexpr int numSlots = 24;

    struct Breakpoint
    {
        float x = 0.0f;
        float y = 0.0f;
        int shape = 0; // 0 smooth (Catmull-Rom), 1 linear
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
        int tree = 0; // 0 main, 1 hearing correction, 2 crossfeed, 3 post-DSP EQ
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

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    /** Fills the registry once and gives the modifier snapshot its fixed key set. */
    void buildRegistry();
    /** Rebuilds the sums and the published factors from the enabled slots. Message thread. */
    void recomputeAllModifiers(const float* knobValues);
    /** Tells every listener, on the message thread only and unless notifications are held. */
    void notifyStateChanged();
    /** Takes the knob, bipolar and toggle values from the main tree and recomputes. */
    void syncMacroControlStateFromVTS();

    static juce::String getDefaultDisplayName(int index);
    bool hasAnyAssignments() const;
    /** Loads the built-in routing. */
    void loadBuiltInDefaults();
    /** The persisted "MacroRouterState" form as XML text. */
    juce::String serializeToBlob() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    const MacroModifierSnapshot& getModifierSnapshot() const noexcept { return modifierSnapshot; }
    const std::vector<RoutableParam>& getRegistry() const noexcept { return registry; }
    /** The parameter identifiers the router listens to on its trees (knobs, toggles, targets). */
    static const juce::StringArray& controlParameterIDs();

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
    static float curveValue(const std::vector<Breakpoint>& curve, float position);

    MacroModifierSnapshot modifierSnapshot;
    std::map<juce::String, float> modifierSums;
    std::array<juce::AudioProcessorValueTreeState*, 4> trees{};
    std::vector<Listener*> listeners;
};
