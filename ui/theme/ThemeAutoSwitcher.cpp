#include "ui/theme/ThemeAutoSwitcher.h"

#include "ui/theme/ThemeManager.h"

ThemeAutoSwitcher& ThemeAutoSwitcher::getInstance()
{
    static ThemeAutoSwitcher instance;
    return instance;
}

ThemeAutoSwitcher::ThemeAutoSwitcher()
{
    // Created first, the manager outlives the switcher, whose destructor still talks to it.
    Theme::ThemeManager::getInstance();
}

ThemeAutoSwitcher::~ThemeAutoSwitcher()
{
    // At process exit; an editor normally detached it already, and then there is nothing to undo.
    if (attachedState.load() != nullptr)
        detachInternal();
}

void ThemeAutoSwitcher::attach(const StateModel& state)
{
    if (attachedState.load() == &state)
    {
        reset();
        return;
    }

    detachInternal();
    attachedState = &state;
    listening = state.listen({ThemeAutoSwitch::kMode}, [this] { postReset(); });
    Theme::ThemeManager::getInstance().addChangeListener(this);
    reset();
}

void ThemeAutoSwitcher::detachInternal()
{
    stopTimer();
    listening.reset();
    attachedState = nullptr;
    Theme::ThemeManager::getInstance().removeChangeListener(this);
}

void ThemeAutoSwitcher::reset()
{
    stopTimer();
}

void ThemeAutoSwitcher::postReset()
{
    ++postedResets;
    // needs no guard: the switcher lives until the process ends
    juce::MessageManager::callAsync([this] { reset(); });
}

void ThemeAutoSwitcher::timerCallback()
{
    stopTimer();
}

void ThemeAutoSwitcher::changeListenerCallback(juce::ChangeBroadcaster*)
{
    Theme::ThemeManager::getInstance();
}
