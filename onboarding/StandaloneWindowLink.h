#pragma once
// What the onboarding views need of the standalone application's main window: its mute-input
// flag with change notifications, its audio device manager, and its audio-settings dialog. The application installs one
// link while its window exists (Scoped); in the plug-in and before the window exists there is
// none, and the views leave those controls out or do nothing.

#include "common/InputMuteLink.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

class TargetRegistry;

// The mute-input flag ("shouldMuteInput") and its listeners come from InputMuteLink, which lower
// layers reach on their own; installing this link installs that one too.
class StandaloneWindowLink : public InputMuteLink
{
public:
    using MuteInputListener = InputMuteLink::MuteInputListener;

    ~StandaloneWindowLink() override = default;
    /** Mutes or unmutes the device input; the listeners are told of real changes only. */
    virtual void setInputMuted(bool muted) = 0;
    /** The application's device manager (the one its audio runs on). */
    virtual juce::AudioDeviceManager& getAudioDeviceManager() = 0;

    /** Closes the audio device and opens it again with the setup it had (the processor released
        in between); the error of reopening it, if any. While a restart is under way it does
        nothing and answers ok. */
    virtual juce::Result restartAudioDevice() { return juce::Result::ok(); }
    /** A restart of the audio device is under way. */
    virtual bool isRestartingAudioDevice() const { return false; }

    /** Opens the audio-settings dialog over parent and keeps it in dialog; a dialog that is
        showing already is only brought to the front. */
    virtual void showAudioSettings(juce::Component& parent,
                                   juce::Component::SafePointer<juce::DialogWindow>& dialog) = 0;
    /** Closes the dialog held in dialog, if any, and releases what it needed. */
    virtual void closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>& dialog) = 0;
    /** Registers the dialog's targets under ids (dialog, viewport, device selector, mute toggle,
        output, input, sample rate, buffer size); with a null window only what needs none. */
    virtual void registerAudioSettingsTargets(TargetRegistry& registry, juce::DialogWindow* window,
                                              const juce::StringArray& ids) = 0;

    /** The installed link; null in the plug-in and while no window exists. Message thread. */
    static StandaloneWindowLink* get() noexcept { return current(); }

    /** Mutes or unmutes the live input through the installed link; without one nothing happens. */
    static void muteThroughWindow(bool muted)
    {
        if (auto* link = get())
            link->setInputMuted(muted);
    }

    /** Installs a link for its own lifetime. */
    class Scoped
    {
    public:
        explicit Scoped(StandaloneWindowLink& link) : previous(current()), muteLink(link) { current() = &link; }
        ~Scoped() { current() = previous; }

    private:
        StandaloneWindowLink* previous;
        InputMuteLink::Scoped muteLink;
        JUCE_DECLARE_NON_COPYABLE(Scoped)
    };

    /** True inside a plug-in: JUCE reports a wrapper type other than the standalone one. */
    static bool isPluginWrapper() noexcept
    {
        const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
        return wrapper != juce::AudioProcessor::wrapperType_Undefined
               && wrapper != juce::AudioProcessor::wrapperType_Standalone;
    }

private:
    static StandaloneWindowLink*& current() noexcept
    {
        static StandaloneWindowLink* link = nullptr;
        return link;
    }
};
