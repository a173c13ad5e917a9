#pragma once
// The close (X) button of the settings drawers' headers: a non-toggling icon button in the
// drawers' style whose click runs the owner's close callback while the owner exists.

#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace DrawerCloseButton
{
/** A close button whose click calls `(owner.*callback)()` when the owner still exists and the
    callback is set. */
template <typename Owner>
std::unique_ptr<ToggleIconButtonComponent> create(Owner& owner, std::function<void()> Owner::*callback);

/** The 24 by 24 close icon the drawers share. */
const juce::String& iconSvg();

/** The shared look: no toggling, the close icon, drawing style 3. */
void configure(ToggleIconButtonComponent& button);

/** Header geometry shared by the drawers: the content area inset 12 on every side and a header
    of at most 34 pixels. */
struct Header
{
    juce::Rectangle<int> content;
    int headHeight = 0;
};
Header headerFor(int width, int height);

template <typename Owner>
std::unique_ptr<ToggleIconButtonComponent> create(Owner& owner, std::function<void()> Owner::*callback)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    configure(*button);
    button->onClick = [safe = juce::Component::SafePointer<Owner>(&owner), callback] {
        if (auto* live = safe.getComponent(); live != nullptr && live->*callback)
            (live->*callback)();
    };
    return button;
}
} // namespace DrawerCloseButton
