#pragma once
// Two small panels of the advanced desktop editor: the reserve panel that runs the processor's
// self-test (pulse frequency, run, channel mode, auto view, zoom and pan), and the macro
// visualisation with its party, power and mode buttons. Every target callback holds a safe
// pointer to its panel and does nothing once the panel is gone.

#include "desktop/ModulePanels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class StageModel;
class RotaryKnobContainer;
class TargetRegistry;

class ReservePanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int runWatchMs = 33;
    static constexpr float defaultPulseHz = 4000.0f;

    /** stages may be null: the run then starts nothing. */
    explicit ReservePanel(const StageModel* stages);
    ~ReservePanel() override;

    /** Starts the self-test at the knob's frequency (4000 Hz without a knob) unless the run button
        is disabled; the button stays on and disabled until the test has ended. */
    void runSelfTest();
    void registerDemoTargets(TargetRegistry& registry);

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool isWatchingRun() const { return isTimerRunning(); }

    /** The self-test as the panel reaches it (default: the stages'). */
    std::function<bool(float frequencyHz)> startSelfTest;
    std::function<bool()> isSelfTestRunning;

    const StageModel* stages = nullptr;
    std::unique_ptr<RotaryKnobContainer> pulseKnob;
    std::unique_ptr<HorizontalButton> runButton, channelModeButton;
    std::unique_ptr<juce::Component> autoViewRow;
    juce::ToggleButton* autoViewToggle = nullptr; // a child of autoViewRow
    std::unique_ptr<juce::Slider> zoomSlider;
    std::unique_ptr<juce::Component> panControl;
    juce::Slider* panSlider = nullptr; // a child of panControl

private:
    void timerCallback() override;
};

class MacroVisualizationPanel : public ModuleSurface
{
public:
    MacroVisualizationPanel();
    void registerDemoTargets(TargetRegistry& registry);
    std::unique_ptr<HorizontalButton> partyButton, powerButton, modeButton;
};
