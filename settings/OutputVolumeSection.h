#pragma once
// The output-volume block above the audio-device settings and in the player's volume popup, as its
// hosts see it. The block reads and sets the system's output volume through OutputVolumeHook,
// which only the standalone application installs: a host where there is no hook (the plug-in)
// builds no block and lets the device settings fill its card.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

/** What tells the four forms of the block apart. */
struct OutputVolumeOptions
{
    enum class Orientation
    {
        horizontal = 0,
        vertical = 1
    };
    Orientation orientation = Orientation::horizontal;
    /** The fill asks the device's mute state at every paint instead of the last one read. */
    bool muteReadAtPaint = false;
    /** The slider's tooltip and its own demonstration description. */
    bool sliderTooltip = true;
    /** Becoming visible with polling on reads the device at once. */
    bool syncWhenShown = true;

    /** The player panel's volume popup (vertical). */
    static OutputVolumeOptions playerPopup();
    /** The two audio-device sheets (mobile and player). */
    static OutputVolumeOptions deviceSheet();
    /** The advanced editor's audio settings drawer. */
    static OutputVolumeOptions settingsDrawer();
};

class OutputVolumeSection : public juce::Component
{
public:
    ~OutputVolumeSection() override = default;

    /** The host's switch for live polling (every 500 ms while showing). */
    virtual void setPollingActive(bool active) = 0;
    virtual void setDrawsCardBackground(bool draws) = 0;
    /** The title and the fallback label in the current language (forms that localise them). */
    virtual void applyStrings() = 0;
    /** Registers the block under panelId and its slider under controlId; an empty id is skipped. */
    virtual void registerDemoTargets(TargetRegistry& registry, const juce::String& panelId,
                                     const juce::String& panelDescription, const juce::String& controlId,
                                     const juce::String& sliderDescription) = 0;
};
