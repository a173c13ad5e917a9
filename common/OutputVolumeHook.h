#pragma once
// How the views reach the system output volume and the name of the device the application plays
// to: the volume strips of the mobile chrome and the output-volume blocks of the settings sheets.
// Only the standalone application links the system mixer: it sets the factory at start-up, and
// its main window builds a hook from it (reading its own audio device manager) and installs it
// while it exists. The plug-in has no factory and no hook: the strips then keep only their
// geometry and the settings hosts build no output-volume block.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace juce
{
class ChangeBroadcaster;
}

class OutputVolumeHook
{
public:
    struct State
    {
        bool volumeSettable = false;
        float volume = 0.0f; // 0 to 1; 0 when it cannot be read
        bool muted = false;
    };

    virtual ~OutputVolumeHook() = default;

    /** The output device of the application's current audio setup (empty: none). */
    virtual juce::String currentOutputDeviceName() = 0;
    /** The device the volume calls address (empty: the system's default output). */
    virtual void setTargetDeviceName(const juce::String& name) = 0;
    virtual State queryState() = 0;
    /** Clamped to 0 to 1; nothing when the device's volume cannot be set. */
    virtual void setVolume(float volume) = 0;
    /** Nothing when the device's mute cannot be set (nor in a hook without a mute). */
    virtual void setMuted(bool /*muted*/) {}

    /** Announces changes of the application's device setup (null: none are announced). */
    virtual juce::ChangeBroadcaster* deviceChanges() { return nullptr; }

    /** Builds a hook that reads the output device name through the given function and announces
        the device setup's changes through the given broadcaster (may be null). */
    using Factory = std::function<std::unique_ptr<OutputVolumeHook>(std::function<juce::String()> outputDeviceName,
                                                                    juce::ChangeBroadcaster* deviceChanges)>;
    /** Set once at start-up by the standalone application; empty in the plug-in. */
    static Factory& factory()
    {
        static Factory make;
        return make;
    }

    /** The installed hook; null in the plug-in. Message thread. */
    static OutputVolumeHook* get() noexcept { return current(); }

    /** Installs a hook for its own lifetime. */
    class Scoped
    {
    public:
        explicit Scoped(OutputVolumeHook& hook) : previous(current()) { current() = &hook; }
        ~Scoped() { current() = previous; }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        OutputVolumeHook* previous;
    };

private:
    static OutputVolumeHook*& current() noexcept
    {
        static OutputVolumeHook* hook = nullptr;
        return hook;
    }
};
