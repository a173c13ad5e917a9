// A click that a wait for the display's answer read into the connection's own queue, where the
// connection's descriptor no longer shows it, is dispatched by the plug-in's look at that queue.

#include "app/plugin/QueuedWindowEvents.h"
#include "tests/app/DisplayQueueClick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST(QueuedWindowEvents, AClickReadIntoTheDisplayQueueByAWaitForAnAnswerIsDispatched)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::TextButton button("Begin Test");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setBounds(0, 0, 200, 60);
    button.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    button.setVisible(true);
    tessaly::test::serveAsAHostUntil([] { return false; },
                                     500); // mapped and painted: nothing more comes from the display
    ASSERT_NE(button.getPeer(), nullptr);

    tessaly::plugin::serveQueuedWindowEvents();
    tessaly::test::clickThenWaitForTheDisplay(button.getPeer()->getNativeHandle(), 100, 30);
    EXPECT_TRUE(tessaly::test::serveAsAHostUntil([&] { return clicks == 1; }, 1000))
        << "the click waited in the display's queue";
    EXPECT_EQ(tessaly::plugin::dispatchQueuedWindowEvents(), 0) << "nothing left waiting";
    button.removeFromDesktop();
}
