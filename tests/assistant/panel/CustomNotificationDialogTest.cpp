/*
 * Shows the notification dialog on plain parent components and checks its geometry, its text
 * layout and the life of its callback. Showing returns an owning pointer while the parent merely
 * holds the dialog as a child, so a dialog can be off its parent and still alive, or be destroyed
 * while shown. Clicks arrive through the message loop, so the tests pump messages before looking
 * at their result.
 */
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/DialogFrame.h"
#include "common/LocaleManager.h"
#include "ui/widgets/TextFit.h"
#include "tests/assistant/panel/PanelTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tessaly::test;

namespace
{
// triggerClick only posts the click, so messages are pumped until the dialog has left its parent,
// for at most 1000 ms. A timeout is not reported here. The dialog has to outlive the wait, so this
// does not suit one whose callback destroys it.
void clickOk(CustomNotificationDialog& dialog)
{
    dialog.getOkButton().triggerClick();
    pumpUntil([&] { return dialog.getParentComponent() == nullptr; }, 1000);
}
} // namespace

TEST(NotificationDialog, FitsCentredIntoItsParent)
{
    useEnglish();
    struct Case
    {
        int parentWidth, parentHeight;
        juce::Rectangle<int> bounds;
        bool compact;
    };
    // The notice asks for 400 x 200 and keeps 16 px free on each side: a 412 px parent leaves 412
    // - 32 = 380, a 411 px one 379, and that one pixel switches to the compact fonts. A 20 px
    // parent would leave -12, which becomes an empty box at its centre.
    const std::vector<Case> cases{
        {1000, 800, {300, 300, 400, 200}, false}, {300, 150, {16, 16, 268, 118}, true},
        {412, 300, {16, 50, 380, 200}, false},    {411, 300, {16, 50, 379, 200}, true},
        {20, 20, {10, 10, 0, 0}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.parentWidth) + "x" + juce::String(c.parentHeight));
        juce::Component parent;
        parent.setSize(c.parentWidth, c.parentHeight);
        auto dialog = CustomNotificationDialog::show(&parent, "Title", "Message", {});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getParentComponent(), &parent);
        EXPECT_EQ(dialog->getBounds(), c.bounds);
        EXPECT_EQ(dialog->isCompact(), c.compact);
        EXPECT_FLOAT_EQ(dialog->titleFontHeight(), c.compact ? 17.0f : 22.0f);
        EXPECT_FLOAT_EQ(dialog->messageFontHeight(), c.compact ? 13.0f : 16.0f);

        // A larger parent centres it again at the size it asked for, as far as it has room.
        parent.setSize(c.parentWidth + 200, c.parentHeight + 200);
        // A shrunk notice grows back: the 300 x 150 parent becomes 500 x 350, so 268 x 118 turns
        // into 400 x 200. At 220 x 220 there is room for 188 x 188.
        const juce::Rectangle<int> asked(std::min(c.parentWidth + 200 - 32, 400),
                                         std::min(c.parentHeight + 200 - 32, 200));
        EXPECT_EQ(dialog->getBounds(), asked.withCentre(parent.getLocalBounds().getCentre()));
    }

    juce::Component parent;
    parent.setSize(1000, 800);
    auto dialog = CustomNotificationDialog::show(&parent, "Title", "Message", {});
    // At full size the title is inset by 20 px and the message by 30; the message box ends at 68 +
    // 50 = 118, 12 px above the button.
    EXPECT_EQ(dialog->getOkButton().getBounds(), juce::Rectangle<int>(140, 130, 120, 40));
    EXPECT_EQ(dialog->titleArea(), juce::Rectangle<int>(20, 20, 360, 30));
    EXPECT_EQ(dialog->messageArea(), juce::Rectangle<int>(30, 68, 340, 50));
    EXPECT_EQ(dialog->getOkButton().getButtonText(),
              LocaleManager::getInstance().getString("customnotificationdialog_ok"));

    // Below the compact limit the insets shrink to 14 and 18 px, so the title keeps 268 - 28 = 240
    // px.
    dialog->setSize(268, 118);
    EXPECT_EQ(dialog->titleArea(), juce::Rectangle<int>(14, 14, 240, 30));
    EXPECT_EQ(dialog->messageArea().getPosition(), juce::Point<int>(18, 54));
}

TEST(NotificationDialog, CallsBackOnceAfterTheClickAndOffTheParent)
{
    juce::Component parent;
    parent.setSize(500, 300);
    std::unique_ptr<CustomNotificationDialog> dialog;
    int calls = 0;
    bool offParentWhenCalled = false;
    // The callback reads the pointer that this call is still to fill, which works because the
    // click comes later. The parent check has to precede the reset, as it looks through that
    // pointer.
    dialog = CustomNotificationDialog::show(&parent, "Saved", "All done.", [&] {
        ++calls;
        offParentWhenCalled = dialog->getParentComponent() == nullptr && parent.getNumChildComponents() == 0;
        dialog.reset(); // the owner may destroy the dialog from its callback
    });
    ASSERT_NE(dialog, nullptr);
    dialog->getOkButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    pumpFor(30);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(offParentWhenCalled);
    EXPECT_EQ(dialog, nullptr);

    // Destroyed while shown: it leaves the parent and never calls back.
    calls = 0;
    dialog = CustomNotificationDialog::show(&parent, "Saved", "All done.", [&] { ++calls; });
    EXPECT_EQ(parent.getNumChildComponents(), 2) << "the notice and the sheet behind it";
    dialog.reset();
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    pumpFor(30);
    EXPECT_EQ(calls, 0);

    // An empty callback: OK only removes the dialog.
    dialog = CustomNotificationDialog::show(&parent, "Saved", "All done.", {});
    clickOk(*dialog);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_FALSE(dialog->isVisible() && dialog->isShowing());

    // A null parent: nothing made, the callback dropped.
    EXPECT_EQ(CustomNotificationDialog::show(nullptr, "t", "m", [&] { ++calls; }), nullptr);
    pumpFor(30);
    EXPECT_EQ(calls, 0);
}

// A title too wide for its line takes a second one, whole, and the message moves down below it
// (the notice taller by as much); a title that fits keeps one line and the message its place.
TEST(NotificationDialog, PaintsTheTitleWholeAndWrapsTheMessageBelowIt)
{
    juce::Component parent;
    parent.setSize(1000, 800);
    const juce::String longTitle = "A title far too long to fit on the one line this dialog gives";
    const juce::String message = "A message long enough to need more than one line in the box under the title.";
    auto dialog = CustomNotificationDialog::show(&parent, longTitle, message, {});
    auto plain = CustomNotificationDialog::show(&parent, "Saved", message, {});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleExtraHeight(), 22);
    EXPECT_EQ(dialog->messageArea().getY(), 68 + 22);
    EXPECT_EQ(CustomNotificationDialog::heightToShowWhole(longTitle, message, 400),
              CustomNotificationDialog::heightToShowWhole(message, 400) + 22);
    EXPECT_EQ(dialog->getHeight(), std::max(200, CustomNotificationDialog::heightToShowWhole(longTitle, message, 400)));
    EXPECT_EQ(plain->titleExtraHeight(), 0);
    EXPECT_EQ(plain->messageArea().getY(), 68);
    const auto title = DialogFrame::titleLayout(longTitle, dialog->titleFontHeight(), dialog->titleArea().getWidth());
    EXPECT_EQ(title.lines.size(), 2);
    EXPECT_FALSE(title.cut || title.shrunk);
    EXPECT_EQ(title.lines.joinIntoString(" "), longTitle);

    const auto image = render(*dialog);
    // The background is sampled at x = 25, left of the scanned columns, and a pixel counts as text
    // when it is over 0.4 brighter, so light text on a darker ground is assumed.
    const auto hasInk = [&](int y0, int y1) {
        const auto background = image.getPixelAt(25, y0);
        for (int y = y0; y < y1; ++y)
            for (int x = 30; x < 370; ++x)
                if (image.getPixelAt(x, y).getBrightness() > background.getBrightness() + 0.4f)
                    return true;
        return false;
    };
    // The title's two lines (22 px each from 24), then the message's two (16 px from 90).
    EXPECT_TRUE(hasInk(24, 46));
    EXPECT_TRUE(hasInk(46, 68));
    EXPECT_TRUE(hasInk(90, 106));
    EXPECT_TRUE(hasInk(106, 122));
}

// A message its box cannot hold at its own size (the safety reminder in German) makes the notice
// taller about its middle, so that the whole text stands above the OK button at 16 px.
TEST(NotificationDialog, ALongerMessageMakesTheNoticeTallerAboveItsButton)
{
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("de");
    const auto title = locale.getString("results_volume_reminder_title");
    const auto message = locale.getString("results_volume_reminder_message");
    // The German texts are already copied, so English can come back before the dialog is made, and
    // later tests do not inherit German.
    locale.loadLocale("en");
    juce::Component parent;
    parent.setSize(1000, 800);
    auto dialog = CustomNotificationDialog::show(&parent, title, message, {});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getWidth(), 400);
    EXPECT_GT(dialog->getHeight(), 200);
    EXPECT_EQ(dialog->getBounds().getCentre(), parent.getLocalBounds().getCentre());
    const auto box = dialog->messageArea();
    EXPECT_LE(box.getBottom(), dialog->getOkButton().getY() - 12);
    // Lays the text out again in the dialog's own box at the full 16 px: neither a smaller font
    // nor cut text is accepted.
    const auto laid = TextFit::layout(message, juce::Font(16.0f), (float) box.getWidth(), (float) box.getHeight(),
                                      CustomNotificationDialog::maximumMessageLines);
    EXPECT_FALSE(laid.shrunk);
    EXPECT_FALSE(laid.cut);
}

TEST(NotificationDialog, RelabelsItsButtonOnlyWhileShown)
{
    useEnglish();
    juce::Component parent;
    parent.setSize(500, 300);
    auto shown = CustomNotificationDialog::show(&parent, "Saved", "Done.", {});
    auto dismissed = CustomNotificationDialog::show(&parent, "Saved", "Done.", {});
    clickOk(*dismissed);
    {
        ScopedLanguage spanish("es");
        EXPECT_EQ(shown->getOkButton().getButtonText(), "Aceptar");
        // The dismissed dialog is still alive but off its parent, and the language change no
        // longer reaches its button.
        EXPECT_EQ(dismissed->getOkButton().getButtonText(), "OK");
        EXPECT_EQ(shown->getTitle(), "Saved");
    }
    // Leaving the block loads English again, and the dialog still shown follows it back.
    EXPECT_EQ(shown->getOkButton().getButtonText(), "OK");
}
