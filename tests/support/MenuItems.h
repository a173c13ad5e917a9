#pragma once
// Finding the items of open popup menus, to read their titles and press them through their
// accessibility handlers as a listener would.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace tessaly::test
{
using MenuItems = std::vector<std::pair<juce::String, juce::AccessibilityHandler*>>;

/** The menu items inside the component (a menu opened with it as parent), by title. */
inline MenuItems menuItemsIn(juce::Component& root)
{
    MenuItems items;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        if (auto* handler = c.getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::menuItem)
                items.emplace_back(handler->getTitle(), handler);
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return items;
}

/** The menu items shown on the desktop, by title. */
inline MenuItems visibleMenuItems()
{
    MenuItems items;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible())
            for (auto& item : menuItemsIn(*c))
                items.push_back(item);
    return items;
}
} // namespace tessaly::test
