// The onboarding notice: its fixed layout, its text colour on a light surface, OK with and without
// a close callback, the posted relabel (and a dialog detached before it lands), and its targets.

#include "onboarding/TYCustomNotificationDialog.h"

#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

using R = juce::Rectangle<int>;
namespace Ids = OnboardingDemoTargetIds::Onboarding::Dialog;

// The locale manager is a singleton shared by the tests, so the fixture sets English before and
// after each one. Dialogs are locals of the tests and are gone before the parent is.
class NotificationDialogTest : public ::testing::Test
{
protected:
    NotificationDialogTest()
    {
        LocaleManager::getInstance().loadLocale("en");
        // Lets relabels posted by the locale change land now, not in the middle of the test.
        pumpFor(10);
        parent.setSize(800, 600);
    }
    ~NotificationDialogTest() override
    {
        // One test switches to Spanish; this puts English back even when that test fails half-way.
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
    }

    // Shows a dialog in the middle of the parent and hands ownership to the caller, as
    // addAndMakeVisible only links the child. It has to be added first, because centreWithSize
    // centres within the current parent.
    std::unique_ptr<TYCustomNotificationDialog> open(juce::LookAndFeel* look = nullptr)
    {
        auto dialog = std::make_unique<TYCustomNotificationDialog>("Demo Notification", "A short message.", look);
        parent.addAndMakeVisible(*dialog);
        dialog->centreWithSize(dialog->getWidth(), dialog->getHeight());
        return dialog;
    }

    juce::Component parent;
};

TEST_F(NotificationDialogTest, KeepsOneLayoutWithTheTitleAtTheTopAndOkCentredBelow)
{
    struct Case
    {
        int width, height;
        R title, ok;
    };
    // With 20 px margins a 400 x 200 dialog leaves 360 x 160 inside: OK sits at x = 20 + (360 -
    // 120) / 2 = 140 and y = 180 - 10 - 40 = 130. At 30 x 30 the title width becomes 30 - 40 =
    // -10, while OK lands where an empty inner area puts it: x = 20 - 60 = -40, y = 20 - 50 = -30.
    const Case cases[] = {
        {400, 200, {20, 20, 360, 30}, {140, 130, 120, 40}},
        {300, 160, {20, 20, 260, 30}, {90, 90, 120, 40}}, // narrow: no compact form
        {30, 30, {20, 20, -10, 30}, {-40, -30, 120, 40}},
    };
    auto dialog = open(&TYCustomConfirmDialog::getDialogLookAndFeel());
    EXPECT_EQ(dialog->getBounds().getWidth(), 400);
    EXPECT_EQ(dialog->getOkButton().getButtonText(), "OK");
    EXPECT_EQ(&dialog->getOkButton().getLookAndFeel(), &TYCustomConfirmDialog::getDialogLookAndFeel());
    for (const auto& c : cases)
    {
        // One dialog goes through all the sizes, so the layout may depend on the present size only
        // and not on earlier ones.
        dialog->setSize(c.width, c.height);
        EXPECT_EQ(dialog->titleArea(), c.title) << c.width;
        EXPECT_EQ(dialog->getOkButton().getBounds(), c.ok) << c.width;
    }
}

TEST_F(NotificationDialogTest, TextTurnsNearBlackOnALightSurface)
{
    namespace DO = TemplateConstantsV2::DialogOverlay;
    // These colours are globals that other tests read too. The checks up to the restore are
    // EXPECTs, which do not leave the function, so the restore is reached even when one fails.
    const auto savedBackground = DO::BACKGROUND;
    const auto savedPill = DO::PILL_FILL;
    struct Case
    {
        juce::Colour background;
        juce::Colour expected;
    };
    const Case cases[] = {
        {juce::Colour(0xFF000000), TemplateConstantsV2Default::Text::PRIMARY},
        {juce::Colour(0xFFF4F0FA), TemplateConstantsV2Default::CorePalette::NEAR_BLACK},
    };
    for (const auto& c : cases)
    {
        // Both surfaces change before the dialog is opened, so the button colour checked below
        // belongs to a dialog built on the new surface.
        DO::BACKGROUND = c.background;
        DO::PILL_FILL = c.background;
        auto dialog = open();
        EXPECT_EQ(TYCustomNotificationDialog::textColour(), c.expected);
        EXPECT_EQ(dialog->getOkButton().findColour(juce::TextButton::textColourOffId), c.expected);

        // The title's strokes are drawn in that colour: the darkest pixel of the title row on the
        // light surface is near-black, the brightest on the dark one is near-white.
        juce::Image picture(juce::Image::ARGB, 400, 200, true);
        {
            // The graphics context is closed by the inner scope before any pixel is read, so that
            // pending drawing has reached the image.
            juce::Graphics g(picture);
            dialog->paintEntireComponent(g, false);
        }
        // Each starts at the opposite extreme, so the first pixel replaces both.
        float darkest = 1.0f, brightest = 0.0f;
        // A window of 120 x 20 px around the middle of the title row, which spans x 20 to 380 and
        // y 20 to 50. It is wide enough to cross the strokes of the centred title.
        for (int y = 25; y < 45; ++y)
            for (int x = 140; x < 260; ++x)
            {
                const float b = picture.getPixelAt(x, y).getBrightness();
                darkest = std::min(darkest, b);
                brightest = std::max(brightest, b);
            }
        // The light surface has a brightness of 250 / 255, about 0.98, and the dark one 0. A pixel
        // below 0.25 or above 0.8 can therefore only come from the text.
        if (c.background.getBrightness() > 0.5f)
            EXPECT_LT(darkest, 0.25f);
        else
            EXPECT_GT(brightest, 0.8f);
    }
    DO::BACKGROUND = savedBackground;
    DO::PILL_FILL = savedPill;
}

TEST_F(NotificationDialogTest, OkDetachesAndPostsTheCloseCallbackWhichMayDestroyTheDialog)
{
    auto quiet = open();
    click(quiet->getOkButton());
    EXPECT_EQ(quiet->getParentComponent(), nullptr); // no callback: it only leaves its parent
    quiet.reset();

    auto dialog = open();
    bool detachedFirst = false;
    int closes = 0;
    dialog->onClose = [&] {
        detachedFirst = dialog->getParentComponent() == nullptr;
        ++closes;
        // Comes last in the callback: the dialog owns onClose, so nothing captured should be used
        // after this.
        dialog.reset(); // the owner destroys it from the callback
    };
    // JUCE posts a triggerClick instead of running it at once. The pump below delivers the click
    // and then the close callback it leads to.
    dialog->getOkButton().triggerClick();
    EXPECT_EQ(closes, 0); // posted, not run inside the click
    pumpFor(20);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(detachedFirst);
    EXPECT_EQ(dialog, nullptr);
}

TEST_F(NotificationDialogTest, TheRelabelIsPostedAndTouchesOnlyADialogStillShown)
{
    auto shown = open();
    auto detached = open();
    LocaleManager::getInstance().loadLocale("es");
    EXPECT_EQ(shown->getOkButton().getButtonText(), "OK"); // posted even on the message thread
    // Detached after the relabel was posted but before it is delivered, so the relabel finds a
    // dialog without a parent and leaves its text alone.
    parent.removeChildComponent(detached.get());
    pumpFor(20);
    EXPECT_EQ(shown->getOkButton().getButtonText(), "Aceptar");
    EXPECT_EQ(detached->getOkButton().getButtonText(), "OK");

    // A dialog destroyed before the posted relabel runs is skipped.
    auto gone = open();
    LocaleManager::getInstance().loadLocale("en");
    // Destroyed with the relabel still queued. The other dialog going from "Aceptar" back to "OK"
    // proves that the relabel did run in this pump.
    gone.reset();
    pumpFor(20);
    EXPECT_EQ(shown->getOkButton().getButtonText(), "OK");
}

TEST_F(NotificationDialogTest, TargetsNameTheDialogAndAPostedCloseThatEndsWithTheDialog)
{
    TargetRegistry registry(nullptr);
    auto dialog = open();
    int closes = 0;
    dialog->onClose = [&] { ++closes; };
    dialog->registerDemoTargets(registry, "Notification dialog used within onboarding and Tessaly flows.");
    // The comparison minds the order: the dialog first, then its close button.
    EXPECT_EQ(registry.getTargetIds(), juce::StringArray(Ids::notificationDialog, Ids::notificationDialogCloseBtn));
    EXPECT_EQ(registry.getTargetInfo(Ids::notificationDialog)["description"].toString(),
              "Notification dialog used within onboarding and Tessaly flows.");
    EXPECT_EQ(registry.getTargetInfo(Ids::notificationDialogCloseBtn)["description"].toString(),
              "Dismiss the current onboarding or Tessaly notification dialog.");
    EXPECT_EQ(registry.getComponent(Ids::notificationDialogCloseBtn), &dialog->getOkButton());

    EXPECT_TRUE(registry.trigger(Ids::notificationDialogCloseBtn));
    // The close is posted, so both the detaching and the callback are checked only after the pump.
    pumpFor(20);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(closes, 1);

    // The registry outlives the dialog: its targets no longer count as present, a trigger reports
    // false, and the count stays at 1 after another pump.
    dialog.reset();
    EXPECT_FALSE(registry.trigger(Ids::notificationDialogCloseBtn));
    EXPECT_FALSE(registry.hasTarget(Ids::notificationDialog));
    pumpFor(10);
    EXPECT_EQ(closes, 1);
}
TEST_F(NotificationDialogTest, ItKeepsTheKeyboardUntilOkOrEscape)
{
    const AnswerBox box{"onboarding notice",
                        [](juce::Component& view, juce::StringArray& answers) {
                            // Shared, because the returned pointer is what keeps the dialog alive
                            // once this opener ends. The close callback refers to the caller's
                            // answers, which must outlive the dialog.
                            auto shown = std::make_shared<TYCustomNotificationDialog>(
                                "Demo Notification", "A short message.",
                                &TYCustomConfirmDialog::getDialogLookAndFeel());
                            shown->onClose = [&answers] { answers.add("ok"); };
                            DialogFrame::present(view, *shown, TYCustomNotificationDialog::defaultWidth,
                                                 TYCustomNotificationDialog::defaultHeight);
                            return std::shared_ptr<juce::Component>(shown);
                        },
                        "ok", "ok", "ok"};
    checkTheBoxKeepsTheKeyboard(box);
}
} // namespace
