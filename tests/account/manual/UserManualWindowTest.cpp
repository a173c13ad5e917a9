// The manual window: what the manual button opens, its limits, and that it opens one window.

#include "account/manual/UserManualWindow.h"
#include "common/XdgExternalOpener.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "tests/account/manual/ManualTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST_F(Window, CloseAndEscapeCloseTheWindowWhateverNoticeShows)
{
    // As a listener meets it: the window on the desktop, pressed through its own peer, with the
    // page's line of a search that found nothing, or the dialog's own notice of a browser that
    // could not be started, or nothing over it. Close and Escape each close it, the notice with it.
    install("en");
    XdgExternalOpener missing(home.home.getChildFile("no-xdg-open").getFullPathName());
    enum class Shows
    {
        nothing,
        noMatch,
        noOpener
    };
    for (const auto shows : {Shows::nothing, Shows::noMatch, Shows::noOpener})
        for (const bool escape : {false, true})
        {
            SCOPED_TRACE(juce::String(escape ? "Escape, " : "Close, ") + juce::String((int) shows));
            auto s = services();
            s.opener = &missing;
            s.showMessage = {};
            juce::Component::SafePointer<UserManualWindow> window(UserManualWindow::open(s));
            ASSERT_NE(window.getComponent(), nullptr);
            auto& dialog = *window->getDialog();
            dialog.getSearchBox().grabKeyboardFocus();
            if (shows == Shows::noMatch)
            {
                dialog.getSearchBox().setText("nothing like it");
                dialog.performSearch(dialog.getSearchBox().getText());
            }
            if (shows == Shows::noOpener)
            {
                dialog.getOpenInBrowserButton().triggerClick();
                ASSERT_TRUE(tessaly::test::pumpUntil([&] { return dialog.getNotice() != nullptr; }, 1000));
            }
            auto* peer = window->getPeer();
            ASSERT_NE(peer, nullptr);
            if (escape)
                peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
            else
            {
                auto& close = dialog.getCloseButton();
                const auto at = peer->globalToLocal(close.getScreenBounds().getCentre().toFloat());
                const juce::ModifierKeys none, left(juce::ModifierKeys::leftButtonModifier);
                const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
                const auto time = juce::Time::currentTimeMillis();
                peer->handleMouseEvent(mouse, at, none, 1.0f, 0.0f, time);
                peer->handleMouseEvent(mouse, at, left, 1.0f, 0.0f, time + 1);
                peer->handleMouseEvent(mouse, at, none, 1.0f, 0.0f, time + 2);
            }
            EXPECT_TRUE(tessaly::test::pumpUntil([&] { return UserManualWindow::getNumOpen() == 0; }, 2000));
            EXPECT_TRUE(tessaly::test::pumpUntil([&] { return window.getComponent() == nullptr; }, 3000));
            UserManualWindow::closeAll();
        }
}

TEST_F(Window, RightAfterANoticeTheWindowClosesByHidingAndGoesAMomentLater)
{
    // The page stepped aside for a notice and came back: its embedded window may still tell of
    // that, so the window hides at once, counts as closed and is deleted a moment later.
    install("en");
    auto s = services();
    s.showMessage = {}; // the dialog's own notice
    juce::Component::SafePointer<UserManualWindow> window(UserManualWindow::open(s));
    ASSERT_NE(window.getComponent(), nullptr);
    auto& dialog = *window->getDialog();
    dialog.getOpenInBrowserButton().triggerClick(); // the recording opener opens the copy: no notice
    EXPECT_FALSE(dialog.pageJustResized());
    std::filesystem::remove_all(copies().getFullPathName().toStdString());
    ASSERT_TRUE(copies().replaceWithText("x")); // a file in the copies' folder's place
    dialog.openInSystemBrowser();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return dialog.getNotice() != nullptr; }, 1000));
    dialog.getNotice()->getOkButton().triggerClick();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return window->getDialog()->getNotice() == nullptr; }, 1000));
    EXPECT_TRUE(window->getDialog()->pageJustResized());

    window->closeButtonPressed();
    ASSERT_NE(window.getComponent(), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(UserManualWindow::getNumOpen(), 0);
    // A press meanwhile opens a new window.
    auto* fresh = UserManualWindow::open(s);
    EXPECT_NE(fresh, window.getComponent());
    EXPECT_EQ(UserManualWindow::getNumOpen(), 1);
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return window.getComponent() == nullptr; }, 2000));
    UserManualWindow::closeAll();
    EXPECT_EQ(openManualWindows(), 0);
    copies().deleteFile();
}

TEST_F(Window, TheOpenerMakesOneWindowInTheInterfaceLanguageAndBringsItForwardAgain)
{
    install("en");
    install("jp");
    LocaleManager::getInstance().loadLocale("jp");

    juce::Component::SafePointer<UserManualWindow> first(UserManualWindow::open(services()));
    ASSERT_NE(first.getComponent(), nullptr);
    EXPECT_TRUE(first->isVisible());
    // It first showed the English manual, then the Japanese one.
    ASSERT_EQ(browsers.size(), 1u);
    ASSERT_EQ(browsers[0]->urls.size(), 2);
    EXPECT_TRUE(browsers[0]->urls[0].endsWith("ONYRONE_UserManual_en_temp.html"));
    EXPECT_TRUE(browsers[0]->urls[1].endsWith("ONYRONE_UserManual_jp_temp.html"));
    EXPECT_EQ(first->getDialog()->getCurrentLanguage(), "jp");

    // Pressed again (also once minimised, and after the listener chose another language in it),
    // the opener brings that window back as it is: no second window, no page loaded again.
    first->getDialog()->getLanguageCombo().setSelectedItemIndex(1, juce::sendNotificationSync);
    first->setMinimised(true);
    tessaly::test::pumpUntil([&] { return first->isMinimised(); }, 1000); // the server tells of it later
    for (int press = 0; press < 3; ++press)
        EXPECT_EQ(UserManualWindow::open(services()), first.getComponent()) << press;
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return !first->isMinimised(); }, 1000));
    EXPECT_EQ(openManualWindows(), 1);
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_EQ(first->getDialog()->getCurrentLanguage(), "de");

    // The dialog's own close button closes it; the next press opens a new one.
    first->getDialog()->getCloseButton().triggerClick();
    tessaly::test::pumpUntil([&] { return first.getComponent() == nullptr; });
    EXPECT_EQ(first.getComponent(), nullptr);
    EXPECT_EQ(openManualWindows(), 0);
    UserManualWindow::open(services());
    EXPECT_EQ(browsers.size(), 2u);

    // What is still open when the editor goes is closed with it.
    EXPECT_EQ(UserManualWindow::getNumOpen(), 1);
    UserManualWindow::closeAll();
    EXPECT_EQ(UserManualWindow::getNumOpen(), 0);
    EXPECT_EQ(openManualWindows(), 0);
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(20);
}
} // namespace
