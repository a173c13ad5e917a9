#pragma once

#include "common/StateModel.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace ThemeAutoSwitch
{
/** The main state's theme-mode flag (0 or 1), written by the settings page. */
inline const StateKey kMode{ONYR_TREE_MAIN, "theme_auto_mode"};
inline const juce::Identifier kModeProperty = kMode.name;
} // namespace ThemeAutoSwitch

/** Follows the theme-mode flag of the processor state that the top-level editor attaches it to,
    and the theme manager. The mode does not switch the theme: every event it handles only
    resets the switcher (stops its timer, which nothing starts). */
class ThemeAutoSwitcher : private juce::Timer, private juce::ChangeListener
{
public:
    static ThemeAutoSwitcher& getInstance();

    ~ThemeAutoSwitcher() override;

    /** Listens to the state's theme-mode flag and to the theme manager; attaching again to the
        same state only resets. The state outlives the attachment (the editor detaches). */
    void attach(const StateModel& state);

    /** Stops listening to the attached state and to the theme manager. */
    void detachInternal();

    bool isAttachedTo(const StateModel& state) const noexcept { return attachedState.load() == &state; }

    /** How many resets tree changes have posted to the message thread so far. */
    int getPostedResetCount() const noexcept { return postedResets.load(); }

private:
    ThemeAutoSwitcher();

    void reset();
    void postReset();

    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    std::atomic<const StateModel*> attachedState{nullptr};
    std::atomic<int> postedResets{0};
    // The flag's changes (on whatever thread changes the state) and a restored state post a reset.
    StateListening listening;

    JUCE_DECLARE_NON_COPYABLE(ThemeAutoSwitcher)
};
