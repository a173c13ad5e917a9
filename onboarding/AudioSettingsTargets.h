#pragma once
// The demonstration targets of an embedded audio-settings panel (a close button, a mute-input
// toggle and, in the standalone application, JUCE's device selector in a viewport), registered
// under ids the host chooses. The selector's four choosers are combo boxes JUCE builds inside
// itself; they are found at run time by the label beside each and registered again on every
// refresh, so the targets follow the boxes JUCE currently shows. Message thread.

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <initializer_list>

class TargetRegistry;

class AudioSettingsTargets
{
public:
    /** The nine ids; an empty one skips its target. */
    struct Ids
    {
        juce::String panel, closeButton, viewport, deviceSelector, muteInput, outputDevice, inputDevice, sampleRate,
            bufferSize;
    };
    /** The ids under "simple." of the phone-style layout and the player panel. */
    static Ids simpleIds();

    /** The panel's controls. The selector is null in the plug-in; muteThroughWindow (empty in the
        plug-in) mutes the live input through the standalone window. */
    struct Controls
    {
        juce::Component* panel = nullptr;
        juce::Button* closeButton = nullptr;
        juce::ToggleButton* muteToggle = nullptr;
        juce::Viewport* viewport = nullptr;
        juce::AudioDeviceSelectorComponent* deviceSelector = nullptr;
        std::function<void(bool)> muteThroughWindow;
    };

    explicit AudioSettingsTargets(Controls controls);
    ~AudioSettingsTargets();

    /** Registers the targets under `ids`, keeps the registry and the ids, refreshes the choosers at
        once and once more on a later turn of the message loop. */
    void registerDemoTargets(TargetRegistry& registry, const Ids& ids);
    /** The four chooser targets again, with the kept registry and ids; nothing before a registration. */
    void refreshDynamicTargets();
    /** One refresh on a later turn of the message loop, never more than one pending. */
    void scheduleRefresh();
    bool isRefreshPending() const noexcept { return refreshPending; }

    /** The combo box under root whose nearest label (left of it or overlapping its left edge by at
        most 24 px, within max(20, its height) of its centre line) contains one of the words, compared
        in lower case with only letters and digits kept; null when none. */
    static juce::ComboBox* findComboBoxForLabel(juce::Component* root, std::initializer_list<const char*> words);
    /** Every descendant of root, depth first, a parent before its children. */
    static void collectDescendants(juce::Component* root, juce::Array<juce::Component*>& out);

private:
    Controls controls;
    TargetRegistry* registry = nullptr;
    Ids ids;
    bool refreshPending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AudioSettingsTargets)
    JUCE_DECLARE_NON_COPYABLE(AudioSettingsTargets)
};
