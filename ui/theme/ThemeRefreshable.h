#pragma once

namespace Theme
{
/** Implemented by every view that keeps colours of its own: after a theme change the editor walk
    calls refreshThemeColours() on each such component so it can take the new shared colours. */
class ThemeRefreshable
{
public:
    virtual ~ThemeRefreshable() = default;
    virtual void refreshThemeColours() = 0;
};
} // namespace Theme
