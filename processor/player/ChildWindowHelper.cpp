/*
 * Finds the native window that hosts a component and detaches each child window the platform
 * reports for it. The overload without a platform uses the built-in one, which reports none, so
 * that walk changes nothing.
 */
#include "processor/player/ChildWindowHelper.h"

namespace
{
/** X11 attaches no child windows to a window; there is nothing to detach. */
class NoChildWindows : public ChildWindowHelper::Platform
{
public:
    std::vector<void*> getChildWindows(void*) override { return {}; }
    void detachChildWindow(void*, void*) override {}
};
} // namespace

ChildWindowHelper::Platform& ChildWindowHelper::getDefaultPlatform()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // for callers.
    static NoChildWindows platform;
    return platform;
}

void ChildWindowHelper::detachChildWindowsForParent(juce::Component* component)
{
    detachChildWindowsForParent(component, getDefaultPlatform());
}

void ChildWindowHelper::detachChildWindowsForParent(juce::Component* component, Platform& platform)
{
    if (component == nullptr)
        return;
    // Starts at the component itself, so one that is on the desktop is its own top.
    auto* top = component;
    while (top != nullptr && !top->isOnDesktop())
        top = top->getParentComponent();
    if (top == nullptr)
        return;

    juce::Desktop::getInstance();
    juce::ComponentPeer* peer = nullptr;
    // The peer is matched by the address of its component, and the loop ends at the first match.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers() && peer == nullptr; ++i)
        if (auto* candidate = juce::ComponentPeer::getPeer(i);
            candidate != nullptr && &candidate->getComponent() == top)
            peer = candidate;
    if (peer == nullptr)
        return;
    auto* handle = peer->getNativeHandle();
    if (handle == nullptr)
        return;
    // A copy: detaching changes the window's own list.
    for (auto* child : platform.getChildWindows(handle))
        platform.detachChildWindow(handle, child);
}
