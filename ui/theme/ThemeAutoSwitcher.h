#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace ThemeAutoSwitch
{
/** The main state tree's theme-mode flag (0 or 1), written by the settings page. */
inline const juce::Identifier kModeProperty{"theme_auto_mode"};
} // namespace ThemeAutoSwitch

/** Follows the theme-mode flag of the processor state that the top-level editor attaches it to,
    and the theme manager. The mode does not switch the theme: every event it handles only
    resets the switcher (stops its timer, which nothing starts). */
class ThemeAutoSwitcher : private juce::Timer, private juce::ValueTree::Listener, private juce::ChangeListener
{
public:
    static ThemeAutoSwitcher& getInstance();

    ~ThemeAutoSwitcher() override;

    /** Listens to `state`'s tree and to the theme manager; attaching again to the same state
        only resets. */
    void attach(juce::AudioProcessorValueTreeState& state);

    /** Stops listening to the attached state and to the theme manager. */
    void detachInternal();

    bool isAttachedTo(const juce::AudioProcessorValueTreeState& state) const noexcept
    {
        return attachedState.load() == &state;
    }

    /** How many resets tree changes have posted to the message thread so far. */
    int getPostedResetCount() const noexcept { return postedResets.load(); }

private:
    ThemeAutoSwitcher();

    void reset();
    void postReset();

    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected(juce::ValueTree&) override;

    // Read by tree callbacks, which may come from any thread that changes the state.
    std::atomic<juce::AudioProcessorValueTreeState*> attachedState{nullptr};
    std::atomic<int> postedResets{0};

    JUCE_DECLARE_NON_COPYABLE(ThemeAutoSwitcher)
};
