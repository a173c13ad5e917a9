/*
 * Ties a callback to the theme manager's change messages for exactly the lifetime of the object;
 * an empty callback is allowed and does nothing.
 */
#include "ui/theme/ThemeFollowing.h"

#include "ui/theme/ThemeManager.h"

namespace Theme
{
ThemeFollowing::ThemeFollowing(std::function<void()> onThemeChanged) : refresh(std::move(onThemeChanged))
{
    ThemeManager::getInstance().addChangeListener(this);
}

ThemeFollowing::~ThemeFollowing()
{
    ThemeManager::getInstance().removeChangeListener(this);
}

void ThemeFollowing::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &ThemeManager::getInstance() && refresh)
        refresh();
}
} // namespace Theme
