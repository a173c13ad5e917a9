#pragma once
// A view's following of the theme: while it lives, every theme change (the theme manager's change
// message, on the message thread) calls the view's refresh. A view keeps one as its last member
// instead of listening to the theme manager itself, so that no refresh reaches it once it starts
// to go.

#include <juce_events/juce_events.h>

#include <functional>

namespace Theme
{
class ThemeFollowing : private juce::ChangeListener
{
public:
    explicit ThemeFollowing(std::function<void()> onThemeChanged);
    ~ThemeFollowing() override;

    ThemeFollowing(const ThemeFollowing&) = delete;
    ThemeFollowing& operator=(const ThemeFollowing&) = delete;

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    const std::function<void()> refresh;
};
} // namespace Theme
