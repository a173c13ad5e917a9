#pragma once
// The small panels of the advanced desktop editor that carry only what its routes, drawers and
// targets read: the navigation column's cards, the player entry, the tab column, the limiter slot,
// the waveform view with its adaptive-gain timeline overlay, the macro workspace, the crossfeed
// panel and the device overlay.

#include "desktop/ModulePanels.h"
#include "chrome/NavigationCardButton.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "ui/widgets/WaveformAdaptTimelineOverlay.h"

#include "common/ParameterModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** A titled surface of the workspace without buttons of its own. */
using WorkspacePanel = ModuleSurface;

class ONYRLimiterAudioProcessorEditorV2;
class TargetRegistry;

/** The navigation column: one card per route or switch. */
class NavigationPanel : public juce::Component
{
public:
    NavigationPanel();
    void relabel();
    void resized() override;
    /** The panel, its cards bound to the parameters that mirror them, and six power switches. */
    void registerDemoTargets(TargetRegistry& registry);
    /** C5's switch: the card and "nav5_button" follow, and the editor opens or closes the
        adaptive-gain input view. */
    void setAdaptiveInput(bool on);

    NavigationCardButton graphsCard{"C1"};
    NavigationCardButton limiterCard{"C2"};
    NavigationCardButton multibandCard{"C3"};
    NavigationCardButton inputCard{"C5"};
    NavigationCardButton safetyCard{"C6"};
    NavigationCardButton reserveCard{"C7"};
    NavigationCardButton metersCard{"C8"};
    NavigationCardButton inspectorCard{"Inspector"};
    NavigationCardButton macroCard{"Macro"};
    NavigationCardButton crossfeedCard{"Crossfeed"};
    NavigationCardButton convolutionCard{"Convolution"};
    NavigationCardButton essentialsCard{"Essentials"};
    NavigationCardButton postDspEqCard{"Post-DSP EQ"};
    std::array<NavigationCardButton*, 13> cards();

    /** The card slots the targets use, in the order C1, C2, C3, C5, C6, C7, C8, Inspector,
        Crossfeed, Essentials, Macro, Convolution, Post-DSP EQ; an empty slot registers nothing. */
    std::array<NavigationCardButton*, 13> slots;
    const ParameterModel* parameters = nullptr;
    ONYRLimiterAudioProcessorEditorV2* editor = nullptr;
};

/** The music-player entry of the navigation master column. */
class NavigationPlayerPanel : public juce::Component
{
public:
    NavigationPlayerPanel();
    void relabel();
    void resized() override;
    HorizontalButton playerCard{juce::String()};
};

/** The vertical tab column. */
class VerticalTabBar : public juce::Component
{
public:
    VerticalTabBar();
    void relabel();
    void resized() override;
    HorizontalButton hearingTab{juce::String()};
    HorizontalButton assistantTab{juce::String()};
    HorizontalButton onboardingTab{juce::String()};
    HorizontalButton syncTab{juce::String()};
    HorizontalButton deviceTab{juce::String()};
    HorizontalButton learnTab{juce::String()};
};

/** The waveform view: a graph toggle bound to "waveformON", the source buttons (raw input, output,
    gain reduction) and the adaptive-gain timeline overlay. */
class WaveformContainer : public juce::Component
{
public:
    WaveformContainer(const ParameterModel& parameters, AdaptiveStateFeed* feed);
    ~WaveformContainer() override;
    void relabel();
    void resized() override;
    void paint(juce::Graphics& g) override;
    const ParameterModel& parameters;
    ToggleIconButtonComponent graphToggle;
    HorizontalButton inputRawButton{juce::String()}, outputButton{juce::String()}, gainReductionButton{juce::String()};
    std::unique_ptr<WaveformAdaptTimelineOverlay> overlay;

private:
    std::unique_ptr<ParameterHandle::ButtonAttachment> graphAttachment;
};
