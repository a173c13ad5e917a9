// The child-window detach: the walk from a component to its desktop window and that window's
// peer, on a recording window system, and this platform's window system, which has no child
// windows to detach. Needs a display (Xvfb).

#include "tests/support/XErrorHandling.h"

#include "processor/player/ChildWindowHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A window system whose every window has two child windows. */
class RecordingWindows : public ChildWindowHelper::Platform
{
public:
    std::vector<void*> getChildWindows(void* handle) override
    {
        asked.push_back(handle);
        return {&first, &second};
    }
    void detachChildWindow(void* handle, void* child) override { detached.emplace_back(handle, child); }

    int first = 1, second = 2;
    std::vector<void*> asked;
    std::vector<std::pair<void*, void*>> detached;
};

class ChildWindowTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    RecordingWindows windows;
};
} // namespace

TEST_F(ChildWindowTest, WithoutADesktopWindowNothingHappens)
{
    ChildWindowHelper::detachChildWindowsForParent(nullptr, windows);
    ChildWindowHelper::detachChildWindowsForParent(nullptr);

    juce::Component parent, child, grandchild;
    parent.addAndMakeVisible(child);
    child.addAndMakeVisible(grandchild);
    for (auto* c : {&parent, &child, &grandchild})
        ChildWindowHelper::detachChildWindowsForParent(c, windows);
    EXPECT_TRUE(windows.asked.empty());
    EXPECT_TRUE(windows.detached.empty());
}

TEST_F(ChildWindowTest, TheWindowOfTheNearestDesktopAncestorLosesItsChildren)
{
    ASSERT_TRUE(tessaly::test::letXErrorsPassAsInAnApplication());
    juce::Component window, content, inner;
    window.setSize(200, 150);
    window.addAndMakeVisible(content);
    content.addAndMakeVisible(inner);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_NE(peer->getNativeHandle(), nullptr);

    ChildWindowHelper::detachChildWindowsForParent(&inner, windows);
    EXPECT_EQ(windows.asked, std::vector<void*>{peer->getNativeHandle()});
    const std::vector<std::pair<void*, void*>> both = {{peer->getNativeHandle(), &windows.first},
                                                       {peer->getNativeHandle(), &windows.second}};
    EXPECT_EQ(windows.detached, both);
    EXPECT_TRUE(window.isOnDesktop()) << "the window itself is untouched";
    EXPECT_EQ(window.getPeer(), peer);

    // X11 keeps no child-window list: this platform's window system detaches nothing.
    EXPECT_TRUE(ChildWindowHelper::getDefaultPlatform().getChildWindows(peer->getNativeHandle()).empty());
    ChildWindowHelper::detachChildWindowsForParent(&inner);
    EXPECT_TRUE(window.isOnDesktop());
    window.removeFromDesktop();
}
