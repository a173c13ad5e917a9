/*
 * Confirm dialogs are shown inside plain parents, overlay layers and a desktop window, and their
 * geometry, painting, answers and click blocking are checked. A press closes the dialog at once,
 * but the answer is posted, so the tests first check the state straight after the press and then
 * pump the message loop to receive it. Pointers returned by show own the dialogs, and replacing
 * one takes its dialog out of the parent. Expected rectangles are in the parent's coordinates for
 * the dialog and in the dialog's for its contents.
 */
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogOverlayLayer.h"

namespace
{
using namespace tessaly::test;
namespace DO = TemplateConstantsV2::DialogOverlay;

std::unique_ptr<CustomConfirmDialog> showIn(juce::Component* parent, std::function<void(bool)> callback = {},
                                            const juce::String& message = "Delete this preset?", int extra = 0)
{
    return CustomConfirmDialog::show(parent, "Delete preset", message, std::move(callback), "Delete", "Cancel", extra);
}

TEST_F(DialogTest, ConfirmDialogFitsItsParentAndLaysOutCompactBelow380)
{
    // The box wants 450 x (250 + extra), keeps 16 px clear on each side and is centred: in 800 x
    // 400 with 240 extra, 490 is held to 400 - 32 = 368. Buttons sit 60 px above the bottom edge
    // and share the width: (450 - 2 * 32 - 20) / 2 = 183, or when compact (268 - 2 * 12 - 10) / 2
    // = 117. A 20 x 20 parent leaves nothing after the margins, hence the empty box at its centre.
    const struct
    {
        int parentW, parentH, extra;
        juce::Rectangle<int> bounds, cancel, confirm;
    } cases[] = {
        {1000, 800, 0, {275, 275, 450, 250}, {32, 190, 183, 40}, {235, 190, 183, 40}},
        {300, 200, 0, {16, 16, 268, 168}, {12, 108, 117, 40}, {139, 108, 117, 40}}, // compact
        {800, 700, 240, {175, 105, 450, 490}, {32, 430, 183, 40}, {235, 430, 183, 40}},
        {800, 400, 240, {175, 16, 450, 368}, {32, 308, 183, 40}, {235, 308, 183, 40}},
        {20, 20, 0, {10, 10, 0, 0}, {12, -60, -5, 40}, {17, -60, -5, 40}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.parentW) + "x" + juce::String(c.parentH) + " +" + juce::String(c.extra));
        auto parent = parentOfSize(c.parentW, c.parentH);
        auto dialog = showIn(parent.get(), {}, "Delete?", c.extra);
        EXPECT_EQ(dialog->getBounds(), c.bounds);
        EXPECT_EQ(dialog->getParentComponent(), parent.get());
        // The last child is the frontmost one, so nothing in the parent covers the dialog.
        EXPECT_EQ(parent->getChildComponent(parent->getNumChildComponents() - 1), dialog.get());
        EXPECT_EQ(dialog->isCompact(), c.bounds.getWidth() < 380);
        // Button positions count only when there is a box to hold them.
        if (!c.bounds.isEmpty())
        {
            EXPECT_EQ(dialog->getCancelButton().getBounds(), c.cancel);
            EXPECT_EQ(dialog->getConfirmButton().getBounds(), c.confirm);
        }
    }
}

TEST_F(DialogTest, ConfirmMessageAreaAllowsAtLeastFourLines)
{
    auto parent = parentOfSize(1000, 1000);
    auto dialog = showIn(parent.get());
    // The message gets the dialog's height less 146: 250 gives 104 here, and 200 gives 54 below,
    // where the line limit stops at four.
    EXPECT_EQ(dialog->getMessageArea(), juce::Rectangle<int>(30, 70, 390, 104));
    EXPECT_EQ(dialog->getMessageMaxLines(), 5);
    dialog->setSize(450, 200);
    EXPECT_EQ(dialog->getMessageArea().getHeight(), 54);
    EXPECT_EQ(dialog->getMessageMaxLines(), 4);
}

TEST_F(DialogTest, ConfirmMessageWithDashLinesIsDrawnFromTheTopLeft)
{
    auto parent = parentOfSize(1000, 1000);
    // Two dialogs that differ only in their message are rendered, so the bounds of the differing
    // pixels are those of the message's ink.
    const auto inkOf = [&](const juce::String& message) {
        auto blank = CustomConfirmDialog::show(parent.get(), {}, {}, {}, {}, {});
        auto dialog = CustomConfirmDialog::show(parent.get(), {}, message, {}, {}, {});
        return differenceBounds(render(*blank), render(*dialog));
    };
    const auto list = inkOf("This removes:\n- the preset file\n- its cloud copy");
    const auto plain = inkOf("This removes:\nthe preset file\nits cloud copy");
    // The message area starts at x = 30, y = 70; the few extra pixels in these limits allow for
    // the space around the glyphs.
    EXPECT_LE(list.getX(), 33);
    EXPECT_GT(plain.getX(), 100);
    // 225 is the middle of the 450 px dialog: without dashes the lines are centred, though they
    // still start at the top.
    EXPECT_LT(std::abs(plain.getCentreX() - 225), 4);
    EXPECT_LE(list.getY(), 74);
    EXPECT_LE(plain.getY(), 74);
    EXPECT_LE(inkOf(juce::String::fromUTF8("Both:\n\xe2\x80\xa2 one")).getX(), 33); // a bullet line
}

TEST_F(DialogTest, AnswerArrivesAfterTheClickWithTheDialogOutOfItsParent)
{
    for (const bool confirm : {true, false})
    {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        auto parent = parentOfSize(600, 400);
        std::vector<bool> answers;
        // Starts out non-null, so the null expected at the end can only have been stored by the
        // callback.
        juce::Component* parentAtAnswer = parent.get();
        // Declared before the dialog is shown because the callback captures this pointer by
        // reference and resets it.
        std::unique_ptr<CustomConfirmDialog> dialog;
        dialog = showIn(parent.get(), [&](bool answer) {
            answers.push_back(answer);
            parentAtAnswer = dialog->getParentComponent();
            dialog.reset(); // the callback may free the dialog
        });
        // This reference dies with the dialog, so both presses have to come before the loop is
        // pumped.
        auto& button = confirm ? dialog->getConfirmButton() : dialog->getCancelButton();
        button.onClick();
        EXPECT_TRUE(answers.empty()); // not from inside the click
        EXPECT_EQ(parent->getNumChildComponents(), 0);
        button.onClick(); // a second press finds no callback
        ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
        // Gives a wrongly posted second answer time to arrive before the list is compared.
        pumpFor(20);
        EXPECT_EQ(answers, std::vector<bool>{confirm});
        EXPECT_EQ(parentAtAnswer, nullptr);
        EXPECT_EQ(dialog, nullptr);
    }

    // An empty callback only closes the dialog.
    auto parent = parentOfSize(600, 400);
    auto dialog = showIn(parent.get());
    dialog->getConfirmButton().onClick();
    pumpFor(20);
    EXPECT_EQ(parent->getNumChildComponents(), 0);
}

TEST_F(DialogTest, ASecondDialogIntoTheSamePointerRemovesTheFirstSilently)
{
    auto parent = parentOfSize(600, 400);
    int firstCalls = 0;
    auto dialog = showIn(parent.get(), [&](bool) { ++firstCalls; });
    // The new dialog is built while the first is still in the parent; the assignment then destroys
    // the first, which must take its own sheet along and post no answer.
    dialog = showIn(parent.get(), {});
    EXPECT_EQ(parent->getNumChildComponents(), 2) << "the second dialog and the sheet behind it";
    EXPECT_EQ(parent->getChildComponent(1), dialog.get());
    pumpFor(20);
    EXPECT_EQ(firstCalls, 0);
}

TEST_F(DialogTest, ANullParentShowsNothingAndNeverCallsBack)
{
    int calls = 0;
    auto dialog = showIn(nullptr, [&](bool) { ++calls; });
    EXPECT_EQ(dialog, nullptr);
    pumpFor(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(DialogTest, OverlayLayerSwallowsClicksOnlyWhileItHoldsADialog)
{
    juce::Component view;
    view.setSize(800, 600);
    view.setVisible(true); // hit tests pass over hidden components
    juce::TextButton underneath("Behind");
    underneath.setBounds(10, 10, 100, 30);
    view.addAndMakeVisible(underneath);
    DialogOverlayLayer layer;
    view.addAndMakeVisible(layer);
    layer.setBounds(view.getLocalBounds());

    EXPECT_EQ(view.getComponentAt(20, 20), &underneath);
    auto dialog = showIn(&layer);
    // The box covers 175 to 625 across and 175 to 425 down, so (20, 20) is outside it and the hit
    // has to come from another child of the layer.
    EXPECT_TRUE(layer.isParentOf(view.getComponentAt(20, 20))) << "the sheet behind the dialog takes it";
    // Subtracting the view's own screen position turns the button's centre into view coordinates,
    // which getComponentAt expects.
    const auto confirmCentre = dialog->getConfirmButton().getScreenBounds().getCentre() - view.getScreenPosition();
    EXPECT_EQ(view.getComponentAt(confirmCentre), &dialog->getConfirmButton());

    dialog->getCancelButton().onClick();
    EXPECT_EQ(view.getComponentAt(20, 20), &underneath);
    EXPECT_TRUE(sameImage(render(layer), juce::Image(juce::Image::ARGB, 800, 600, true))); // no dimming

    // The framework reports no removal of a dialog that was not showing (this view is not on the
    // desktop); the empty layer still lets the click through.
    bool takesClicks = false, childClicks = false;
    // The flag is still set from when the dialog was shown, so the click that reached the button
    // above did so by the layer's hit test, not by this flag.
    layer.getInterceptsMouseClicks(takesClicks, childClicks);
    EXPECT_TRUE(takesClicks);
}

TEST_F(DialogTest, OverlayLayerOnTheDesktopFollowsItsChildren)
{
    DesktopWindow window(800, 600);
    DialogOverlayLayer layer;
    window.root.addAndMakeVisible(layer);
    layer.setBounds(window.root.getLocalBounds());
    // Both start as true so that the expected false values must come from the layer.
    bool takesClicks = true, childClicks = true;
    layer.getInterceptsMouseClicks(takesClicks, childClicks);
    EXPECT_FALSE(takesClicks || childClicks);

    auto dialog = showIn(&layer);
    layer.getInterceptsMouseClicks(takesClicks, childClicks);
    EXPECT_TRUE(takesClicks && childClicks);
    // The flags are read again before any pumping: on the desktop the layer has to react during
    // the press itself.
    dialog->getConfirmButton().onClick();
    layer.getInterceptsMouseClicks(takesClicks, childClicks);
    EXPECT_FALSE(takesClicks || childClicks);
    pumpFor(10);
}

TEST_F(DialogTest, OverlayLayerShrinksItsDialogsAndGrowsThemBackToTheirSize)
{
    DialogOverlayLayer layer;
    layer.setSize(1000, 800);
    auto dialog = showIn(&layer);
    ASSERT_EQ(dialog->getBounds(), juce::Rectangle<int>(275, 275, 450, 250));
    layer.setSize(400, 300);
    // Only the width is squeezed, to 400 - 32 = 368; the height of 250 still fits within 300 - 32
    // = 268.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(16, 25, 368, 250));
    layer.setSize(800, 600);
    // Returning to 450 shows that the layer remembers the wanted size instead of working from the
    // shrunken one.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(175, 175, 450, 250));
    // A size the dialog is given by its own code is the one it keeps to from then on.
    dialog->setSize(300, 200);
    layer.setSize(900, 700);
    // Centred at the new size: (900 - 300) / 2 = 300 and (700 - 200) / 2 = 250.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(300, 250, 300, 200));
}

TEST_F(DialogTest, DialogTextsTakeTheContrastColourOfTheirBackgrounds)
{
    // The switch from white to dark text falls between grey 0x8C and 0x8D. The second colour is
    // almost transparent and still gets dark text, so alpha plays no part in the choice.
    EXPECT_EQ(DialogContrast::getContrastTextColour(juce::Colour(0xFF8C8C8Cu)), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(DialogContrast::getContrastTextColour(juce::Colour(0x108D8D8Du)), juce::Colour(0xFF060010u));

    auto parent = parentOfSize(1000, 1000);
    for (const auto& [background, title] : {std::pair{0xFF000000u, 0xFFFFFFFFu}, std::pair{0xFFF0F0F0u, 0xFF060010u}})
    {
        // The colours are replaced before the dialog is made, and both radial colours are made
        // transparent so that the title stands on the plain background alone.
        ColourOverride colours{{&DO::BACKGROUND, juce::Colour(background)},
                               {&DO::RADIAL_CENTER, juce::Colours::transparentBlack},
                               {&DO::RADIAL_EDGE, juce::Colours::transparentBlack}};
        auto dialog = CustomConfirmDialog::show(parent.get(), "TITLE", {}, {}, "Yes", "No");
        EXPECT_TRUE(containsColour(render(*dialog), {20, 20, 410, 30}, juce::Colour(title))) << std::hex << background;
        // Button text is matched to the pill's fill, not to the dialog's background, so the
        // expectation is the same in both passes.
        EXPECT_EQ(dialog->getConfirmButton().findColour(juce::TextButton::textColourOffId),
                  DialogContrast::getContrastTextColour(DO::PILL_FILL));
    }
}
} // namespace
