// The manual window: what the manual button opens, its limits, and that windows are independent.

#include "account/manual/UserManualWindow.h"
#include "tests/account/manual/ManualTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using Window = tessaly::test::ManualFixture;

int openManualWindows()
{
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<UserManualWindow*>(juce::Desktop::getInstance().getComponent(i)) != nullptr)
            ++count;
    return count;
}

TEST_F(Window, TheWindowHoldsAnEnglishDialogWithinItsLimits)
{
    juce::Component::SafePointer<UserManualWindow> window(new UserManualWindow(services()));
    EXPECT_EQ(window->getName(), "Tessaly - User Manual");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isResizable());
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    ASSERT_NE(window->getDialog(), nullptr);
    EXPECT_EQ(window->getDialog()->getCurrentLanguage(), "en");
    EXPECT_EQ(window->getDialog()->getBounds().getWidth(), 1000);
    EXPECT_EQ(window->getDialog()->getBounds().getHeight(), 700);

    auto* limits = window->getConstrainer();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->getMinimumWidth(), 800);
    EXPECT_EQ(limits->getMinimumHeight(), 600);
    EXPECT_EQ(limits->getMaximumWidth(), 1400);
    EXPECT_EQ(limits->getMaximumHeight(), 1000);

    window->closeButtonPressed();
    EXPECT_EQ(window.getComponent(), nullptr);
}

TEST_F(Window, TheOpenerMakesIndependentWindowsInTheInterfaceLanguage)
{
    install("en");
    install("jp");
    LocaleManager::getInstance().loadLocale("jp");

    juce::Component::SafePointer<UserManualWindow> first(UserManualWindow::open(services()));
    juce::Component::SafePointer<UserManualWindow> second(UserManualWindow::open(services()));
    ASSERT_NE(first.getComponent(), second.getComponent());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(openManualWindows(), 2);

    // Each first showed the English manual, then the Japanese one.
    ASSERT_EQ(browsers.size(), 2u);
    for (auto* browser : browsers)
    {
        ASSERT_EQ(browser->urls.size(), 2);
        EXPECT_TRUE(browser->urls[0].endsWith("ONYRONE_UserManual_en_temp.html"));
        EXPECT_TRUE(browser->urls[1].endsWith("ONYRONE_UserManual_jp_temp.html"));
    }
    EXPECT_EQ(first->getDialog()->getCurrentLanguage(), "jp");

    // The dialog's own close button closes its window only.
    second->getDialog()->getLanguageCombo().setSelectedItemIndex(1, juce::sendNotificationSync);
    first->getDialog()->getCloseButton().triggerClick();
    tessaly::test::pumpUntil([&] { return first.getComponent() == nullptr; });
    EXPECT_EQ(first.getComponent(), nullptr);
    ASSERT_NE(second.getComponent(), nullptr);
    EXPECT_EQ(second->getDialog()->getCurrentLanguage(), "de");
    EXPECT_EQ(openManualWindows(), 1);

    second->closeButtonPressed();
    EXPECT_EQ(openManualWindows(), 0);

    // What is still open when the editor goes is closed with it.
    UserManualWindow::open(services());
    UserManualWindow::open(services());
    EXPECT_EQ(UserManualWindow::getNumOpen(), 2);
    UserManualWindow::closeAll();
    EXPECT_EQ(UserManualWindow::getNumOpen(), 0);
    EXPECT_EQ(openManualWindows(), 0);
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(20);
}
} // namespace
