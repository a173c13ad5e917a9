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

void ThemeAutoSwitcher::attach(juce::AudioProcessorValueTreeState& state)
{
    if (attachedState.load() == &state)
    {
        reset();
        return;
    }

    detachInternal();
    attachedState = &state;
    state.state.addListener(this);
    Theme::ThemeManager::getInstance().addChangeListener(this);
    reset();
}

void ThemeAutoSwitcher::detachInternal()
{
    stopTimer();
    if (auto* state = attachedState.exchange(nullptr))
        state->state.removeListener(this);
    Theme::ThemeManager::getInstance().removeChangeListener(this);
}

void ThemeAutoSwitcher::reset()
{
    stopTimer();
}

void ThemeAutoSwitcher::postReset()
{
    ++postedResets;
    // The switcher lives until the process ends, so the plain pointer stays valid.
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

void ThemeAutoSwitcher::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    auto* state = attachedState.load();
    if (state != nullptr && property == ThemeAutoSwitch::kModeProperty && tree == state->state)
        postReset();
}

void ThemeAutoSwitcher::valueTreeRedirected(juce::ValueTree&)
{
    postReset();
}
