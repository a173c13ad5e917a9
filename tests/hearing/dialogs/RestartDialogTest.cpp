/*
 * Checks the restart dialog on its choice, confirmation and success pages. A RestartContext given
 * at construction decides the first page, the labels and which choices are enabled, so a new case
 * needs a new dialog. A choice comes back through selectionCallback and a confirmation through
 * resultCallback, both posted after the click, which is why the tests pump the message loop before
 * reading answers. Cancelling takes the dialog out of its parent at once, while a choice or
 * RESTART leaves it there for its owner to remove. The last tests cover the keyboard, the room for
 * texts in all languages and the demo targets.
 */
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/RestartDialog.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;
namespace TestIds = OnboardingDemoTargetIds::Tessaly::Test;

// The choice page with all three choices on offer. Step code 3 makes the checkpoint "Segment 2
// (Left Ear)". Tests change single fields of it for their own cases.
RestartContext selectionContext()
{
    RestartContext c;
    c.initialPage = RestartDialog::Selection;
    c.stepCode = 3;
    c.canRestartCurrent = c.canGoPrior = c.canRestartCheckpoint = true;
    c.currentHz = 2000;
    // The two ears are spelt in different case on purpose of the check: both have to read "Left
    // Ear" in the labels.
    c.currentEar = "LEFT";
    c.priorHz = 1000;
    c.priorEar = "left";
    // Two decimals, so the labels show that the level is rounded to one: 42.3.
    c.priorDb = 42.28f;
    return c;
}

// Keeps one dialog at a time on a bare component. The dialog is owned here and not by its parent,
// so it lives on after it has taken itself off the screen and can still be examined.
class RestartDialogTest : public DialogTest
{
protected:
    /** The dialog on a screen of the given size, shown as the test screen shows it. */
    RestartDialog& open(const RestartContext& context, int width = 920, int height = 656)
    {
        screen.setSize(width, height);
        // Replaces and destroys the dialog of an earlier call, so a reference returned by that
        // call must not be used any more.
        dialog = std::make_unique<RestartDialog>(context);
        dialog->setVisible(true);
        screen.addAndMakeVisible(*dialog);
        dialog->setBounds(screen.getLocalBounds());
        // A field of the dialog, set by whoever shows it, and not the function of that name in
        // juce::Component.
        dialog->isShowing = true;
        // Brought to the front without taking the keyboard, which these tests do not need. The
        // keyboard test below asks for it.
        dialog->toFront(false);
        return *dialog;
    }
    void TearDown() override
    {
        // The dialog goes first, so messages it has posted are delivered with it already gone.
        dialog.reset();
        pumpFor(10);
    }

    juce::Component screen;
    std::unique_ptr<RestartDialog> dialog;
};

// The card is the larger of 300 and a third of the width: 600 / 3 = 200 gives 300, 1500 / 3 gives
// 500.
TEST_F(RestartDialogTest, CardIsAThirdOfTheScreenAndAtLeast300)
{
    const struct
    {
        int width, card;
    } cases[] = {{600, 300}, {900, 300}, {1200, 400}, {1500, 500}};
    for (const auto& c : cases)
    {
        auto& d = open(selectionContext(), c.width, 656);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(d.getPanelWidth(), c.card);
        // The backdrop is the rest of the width: at 1200 it starts at 400 and is 800 wide.
        EXPECT_EQ(d.getBackdropButton().getBounds(), juce::Rectangle<int>(c.card, 0, c.width - c.card, 656));
        EXPECT_EQ(d.getDismissButton().getBounds(), juce::Rectangle<int>(c.card - 40, 10, 30, 30));
        // The middle of the card inside its margins of 16, to which the 16 is added again for the
        // position. On a card of 300 it is 134: the prior button starts at 134 - 114 + 16 = 36, is
        // 228 wide and leaves 36 on the right as well.
        const int mid = (c.card - 32) / 2;
        EXPECT_EQ(d.getPriorButton().getBounds(),
                  juce::Rectangle<int>(mid - (c.card - 72) / 2 + 16, 196, c.card - 72, 40));
        // 120 wide and centred: on a card of 300 it runs from 90 to 210.
        EXPECT_EQ(d.getCancelButton().getBounds(), juce::Rectangle<int>(mid - 44, 656 - 81, 120, 45));
    }
    // The backdrop right of the card is dimmed; the card is not.
    auto& d = open(selectionContext(), 600, 400);
    // At a width of 600 the card ends at 300, so x = 450 lies on the backdrop and x = 150 in the
    // middle of the card.
    const auto image = render(d);
    EXPECT_EQ(image.getPixelAt(450, 200), TemplateConstantsV2::TYDialog::BACKDROP);
    EXPECT_NE(image.getPixelAt(150, 360), TemplateConstantsV2::TYDialog::BACKDROP);
}

// A choice that is not offered is still shown, but disabled and with the reason in place of its
// label. For the prior tone the label also names what going back would delete.
TEST_F(RestartDialogTest, ChoicePageLabelsAndOfferedChoices)
{
    const struct
    {
        bool current, prior, checkpoint;
        // A level of 0 means there is none to name, so the second row has no bracket after the
        // ear.
        float priorDb;
        bool priorNotHeard;
        const char *currentLabel, *priorLabel, *checkpointLabel;
    } cases[] = {
        {true, true, true, 42.28f, false,
         "2000\xc2\xa0"
         "Hz - Left Ear",
         "1000\xc2\xa0"
         "Hz - Left Ear (will delete 42.3 dB)",
         "Segment 2 (Left Ear)"},
        {true, true, true, 0.0f, false,
         "2000\xc2\xa0"
         "Hz - Left Ear",
         "1000\xc2\xa0"
         "Hz - Left Ear",
         "Segment 2 (Left Ear)"},
        // A tone not heard: the stored 200 dB is no level to name.
        {true, true, true, 200.0f, true,
         "2000\xc2\xa0"
         "Hz - Left Ear",
         "1000\xc2\xa0"
         "Hz - Left Ear (will delete: not heard)",
         "Segment 2 (Left Ear)"},
        {false, false, false, 42.28f, false, "(Not available - at segment start)", "(Not available - at first sample)",
         "(Not available - at segment start)"},
    };
    for (const auto& c : cases)
    {
        auto context = selectionContext();
        context.canRestartCurrent = c.current;
        context.canGoPrior = c.prior;
        context.canRestartCheckpoint = c.checkpoint;
        context.priorDb = c.priorDb;
        context.priorNotHeard = c.priorNotHeard;
        // The context goes in through the constructor, so each row opens a dialog of its own.
        auto& d = open(context);
        SCOPED_TRACE(c.priorLabel);
        EXPECT_EQ(d.getTitleText(), "RESTART OPTIONS");
        EXPECT_EQ(d.getCurrentLabel(), c.currentLabel);
        EXPECT_EQ(d.getPriorLabel(), c.priorLabel);
        EXPECT_EQ(d.getCheckpointLabel(), c.checkpointLabel);
        EXPECT_EQ(d.getCurrentButton().isEnabled(), c.current);
        EXPECT_EQ(d.getPriorButton().isEnabled(), c.prior);
        EXPECT_EQ(d.getCheckpointButton().isEnabled(), c.checkpoint);
        EXPECT_FALSE(d.getRestartButton().isVisible()) << "the choice page has no RESTART";
        // These three texts belong to the confirmation pages and have to be empty here.
        EXPECT_TRUE(d.getInfoText().isEmpty() && d.getMessageText().isEmpty() && d.getWarningText().isEmpty());
    }
}

// In part one the codes 0 and 2 give segment 1, 3 gives 2, 4 gives 3, and 5 gives 4, with the ears
// alternating from the right. In part two the count starts later: 7 is still segment 1, 8 is 2 and
// 9 is 3. A code of 12 gives segment 4 in either part.
TEST_F(RestartDialogTest, SegmentLabelsFollowTheStepCode)
{
    const struct
    {
        int stepCode;
        bool partTwo;
        const char* label;
    } cases[] = {
        {0, false, "Segment 1 (Right Ear)"}, {2, false, "Segment 1 (Right Ear)"}, {3, false, "Segment 2 (Left Ear)"},
        {4, false, "Segment 3 (Right Ear)"}, {5, false, "Segment 4 (Left Ear)"},  {12, false, "Segment 4 (Left Ear)"},
        {2, true, "Part 2 - Segment 1"},     {7, true, "Part 2 - Segment 1"},     {8, true, "Part 2 - Segment 2"},
        {9, true, "Part 2 - Segment 3"},     {12, true, "Part 2 - Segment 4"}};
    // segmentLabel is static and needs no dialog. Both inputs are printed on failure, since the
    // same code means different segments in the two parts.
    for (const auto& c : cases)
        EXPECT_EQ(RestartDialog::segmentLabel(c.stepCode, c.partTwo), c.label) << c.stepCode << c.partTwo;
}

// Each page has to say before RESTART is pressed what would be lost: a stored result with its
// level, a tone that was not heard, the results of a segment, or nothing.
TEST_F(RestartDialogTest, ConfirmationPagesNameWhatWillBeDeleted)
{
    const struct
    {
        int page;
        bool existing;
        const char *title, *info, *messageStart, *warning;
        // Has a default so that only the row about a tone not heard needs to give it.
        bool notHeard = false;
    } cases[] = {
        {RestartDialog::CurrentFrequency, true, "RESTART CURRENT FREQUENCY",
         "4000\xc2\xa0"
         "Hz - Right Ear",
         "This will restart testing for THIS frequency only. You will re-test",
         "WILL DELETE: 4000 Hz Right Ear @ 42.3 dB"},
        {RestartDialog::CurrentFrequency, false, "RESTART CURRENT FREQUENCY",
         "4000\xc2\xa0"
         "Hz - Right Ear",
         "This will restart testing for THIS frequency only. Your current progress on 4000 Hz",
         "Nothing will be deleted (no completed result yet)."},
        {RestartDialog::PriorFrequency, false, "GO BACK TO PREVIOUS FREQUENCY",
         "4000\xc2\xa0"
         "Hz - Right Ear",
         "This will go back and re-test ONLY", "WILL DELETE: 4000 Hz Right Ear @ 42.3 dB"},
        {RestartDialog::PriorFrequency, false, "GO BACK TO PREVIOUS FREQUENCY",
         "4000\xc2\xa0"
         "Hz - Right Ear",
         "This will go back and re-test ONLY", "WILL DELETE: 4000 Hz Right Ear, not heard", true},
        {RestartDialog::Checkpoint, false, "RESTART FROM CHECKPOINT", "Part 2 - Segment 3",
         "This will restart the test from the beginning", "Any results from this segment will be cleared."},
    };
    for (const auto& c : cases)
    {
        RestartContext context;
        context.initialPage = c.page;
        context.targetHz = 4000;
        context.targetEar = "Right";
        // 200 is what is stored for a tone not heard. With the flag set the warning says "not
        // heard" and must not show the number.
        context.targetDb = c.notHeard ? 200.0f : 42.28f;
        context.targetNotHeard = c.notHeard;
        // Decides the warning on the page for the current frequency, between a deletion and none.
        // The rows for the prior frequency leave it false and still name a deletion.
        context.hasExistingResult = c.existing;
        // Code 9 in part two gives "Part 2 - Segment 3", which the checkpoint row expects as its
        // info line.
        context.stepCode = 9;
        context.isPartTwo = true;
        auto& d = open(context);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(d.getTitleText(), c.title);
        EXPECT_EQ(d.getInfoText(), c.info);
        // Only the start is compared, enough to tell the wordings apart: the first two rows share
        // a page but go on differently after the first sentence.
        EXPECT_TRUE(d.getMessageText().startsWith(c.messageStart)) << d.getMessageText();
        EXPECT_EQ(d.getWarningText(), c.warning);
        EXPECT_TRUE(d.getRestartButton().isVisible());
        // The card of a 920 px screen is 306 wide: the buttons sit about its middle, (306 - 32) / 2.
        EXPECT_EQ(d.getRestartButton().getBounds(), juce::Rectangle<int>(137 + 31, 575, 120, 45));
        // The pair runs from 18 to 138 and from 168 to 288, so the gap of 30 has its middle at
        // 153, half of 306.
        EXPECT_EQ(d.getCancelButton().getBounds(), juce::Rectangle<int>(137 - 119, 575, 120, 45));
        // A bracket or brace left in a text would be a sign of a key or placeholder that was not
        // filled in.
        for (const auto* text : {&d.getTitleText(), &d.getInfoText(), &d.getMessageText(), &d.getWarningText()})
            EXPECT_FALSE(text->contains("[") || text->contains("{")) << *text;
    }
}

TEST_F(RestartDialogTest, EachWayOutOfTheChoicePageAnswersOnceAfterTheClick)
{
    // The backdrop, the close button and CANCEL all cancel; a choice answers and the dialog stays.
    const struct
    {
        const char* name;
        // A plain function pointer, so a row can name its button before the dialog it belongs to
        // exists.
        juce::Button& (*button)(RestartDialog&);
        RestartSelection answer;
        bool staysInParent;
    } cases[] = {
        {"backdrop", [](RestartDialog& d) -> juce::Button& { return d.getBackdropButton(); }, RestartSelection::Cancel,
         false},
        {"close", [](RestartDialog& d) -> juce::Button& { return d.getDismissButton(); }, RestartSelection::Cancel,
         false},
        {"cancel", [](RestartDialog& d) -> juce::Button& { return d.getCancelButton(); }, RestartSelection::Cancel,
         false},
        {"prior", [](RestartDialog& d) -> juce::Button& { return d.getPriorButton(); }, RestartSelection::RestartPrior,
         true},
        {"checkpoint", [](RestartDialog& d) -> juce::Button& { return d.getCheckpointButton(); },
         RestartSelection::RestartCheckpoint, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& d = open(selectionContext());
        std::vector<RestartSelection> answers;
        d.selectionCallback = [&](RestartSelection s) { answers.push_back(s); };
        auto& button = c.button(d);
        // Calls the handler directly, without the message loop, so the next line can tell an
        // answer given inside the click from one posted after it.
        button.onClick();
        EXPECT_TRUE(answers.empty()) << "never inside the click";
        // Cancelling removes the dialog from its parent during the click, before the answer has
        // been delivered.
        EXPECT_EQ(d.getParentComponent() != nullptr, c.staysInParent);
        // A second click before the first answer is out must not add another, so exactly one is
        // expected after pumping.
        button.onClick(); // the callback is spent
        pumpFor(20);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.answer);
    }
}

TEST_F(RestartDialogTest, ConfirmationAnswersAndTheSuccessPage)
{
    RestartContext context;
    context.initialPage = RestartDialog::CurrentFrequency;
    auto& d = open(context);
    std::vector<bool> results;
    d.resultCallback = [&](bool ok) { results.push_back(ok); };
    // RESTART answers true through resultCallback. The selection callback plays no part on a page
    // that was opened for confirmation.
    d.getRestartButton().onClick();
    pumpFor(20);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(d.getParentComponent(), &screen) << "RESTART leaves the dialog for its owner";

    // The owner turns the same dialog into the success page. It changes title and buttons in place
    // and is not rebuilt.
    d.showSuccess("Restarted 4000 Hz.");
    EXPECT_EQ(d.getTitleText(), "SUCCESS");
    EXPECT_TRUE(d.getInfoText().isEmpty());
    EXPECT_FALSE(d.getRestartButton().isVisible() || d.getCancelButton().isVisible());
    EXPECT_TRUE(d.getOkButton().isVisible());
    // Centred like CANCEL on the choice page: from 93 to 213 on a card of 306.
    EXPECT_EQ(d.getOkButton().getBounds(), juce::Rectangle<int>(137 - 44, 575, 120, 45));
    d.getOkButton().onClick();
    // Gone from the parent at the click itself. The pumping that follows only gives a stray answer
    // the chance to show up.
    EXPECT_EQ(d.getParentComponent(), nullptr);
    pumpFor(20);
    EXPECT_EQ(results.size(), 1u) << "closing the success page answers nothing";

    // CANCEL on a confirmation page answers false and leaves the parent.
    auto& second = open(context);
    // open() has destroyed the first dialog, so d must not be used from here on. Both dialogs add
    // to the same list, which therefore ends as true, false.
    second.resultCallback = [&](bool ok) { results.push_back(ok); };
    second.getBackdropButton().onClick();
    EXPECT_EQ(second.getParentComponent(), nullptr);
    pumpFor(20);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(RestartDialogTest, TheCardKeepsTheKeyboardUntilItIsAnswered)
{
    // Shown over the screen as the test screen shows it. A restart chosen or confirmed leaves the
    // card to its owner, which takes it once it is done: here at the answer.
    const auto shown = [](juce::Component& view, const RestartContext& context, juce::StringArray& answers) {
        // Shared, because the keyboard check receives the card as a shared component and decides
        // when it goes.
        auto card = std::make_shared<RestartDialog>(context);
        // The callbacks are stored in the card itself. A shared pointer captured in them would
        // keep the card alive for ever, so they hold a plain one.
        auto* raw = card.get();
        const auto done = [raw, &answers](const char* answer) {
            answers.add(answer);
            // After a cancel the card has already left its parent, after a choice it has not, so
            // the parent has to be looked up.
            if (auto* parent = raw->getParentComponent())
                parent->removeChildComponent(raw);
        };
        card->selectionCallback = [done](RestartSelection s) {
            done(s == RestartSelection::Cancel           ? "cancel"
                 : s == RestartSelection::RestartCurrent ? "current"
                 : s == RestartSelection::RestartPrior   ? "prior"
                                                         : "checkpoint");
        };
        card->resultCallback = [done](bool ok) { done(ok ? "restart" : "cancel"); };
        card->setVisible(true);
        view.addAndMakeVisible(*card);
        card->setBounds(view.getLocalBounds());
        card->isShowing = true;
        // Unlike open(), this asks for the keyboard, which is what the check is about.
        card->toFront(true);
        return card;
    };
    RestartContext confirmation;
    confirmation.initialPage = RestartDialog::CurrentFrequency;
    // One row for each kind of page: how to build it and the answers it is expected to give. The
    // answers are words, so that pages with different callbacks can be compared alike.
    const AnswerBox boxes[] = {
        // Return cancels on every page that can restart, CANCEL ringed from the start: a choice
        // restarts at once, with nothing to confirm it, and a confirmed restart drops measured
        // answers.
        {"choices (Tab from CANCEL to the first choice)",
         [&](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(shown(view, selectionContext(), answers));
         },
         "cancel", "current", "cancel", 2, "CANCEL"},
        {"confirmation",
         [&](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(shown(view, confirmation, answers));
         },
         "cancel", "restart", "cancel", 2, "CANCEL"},
        {"success (its OK and close answer alike)",
         [&](juce::Component& view, juce::StringArray& answers) {
             auto card = shown(view, selectionContext(), answers);
             // Changed to the success page after it is on screen, as the owner does after a
             // restart.
             card->showSuccess("Restarted 2000 Hz.");
             // The success page answers nothing: that it is gone is its answer.
             struct Gone : juce::ComponentListener
             {
                 explicit Gone(juce::StringArray& a) : answers(a) {}
                 void componentParentHierarchyChanged(juce::Component& c) override
                 {
                     // The notice comes for any change in the chain of parents, so only the one
                     // that leaves the card without a parent counts as its end.
                     if (c.getParentComponent() == nullptr)
                         answers.add("gone");
                 }
                 juce::StringArray& answers;
             };
             auto gone = std::make_shared<Gone>(answers);
             // Added once the card is in the view, so putting it there is not seen by the
             // listener.
             card->addComponentListener(gone.get());
             // The deleter holds both the card and its listener, so they live as long as the
             // pointer handed out. It takes the listener off before letting go of the card. The
             // lambda is mutable because it resets its own copy.
             return std::shared_ptr<juce::Component>(card.get(), [card, gone](juce::Component*) mutable {
                 card->removeComponentListener(gone.get());
                 card.reset();
             });
         },
         "gone", "gone", "gone"},
    };
    for (const auto& box : boxes)
        checkTheBoxKeepsTheKeyboard(box);
}

// A change of language reaches the dialog as a posted relabel. It applies while the dialog has a
// parent, is skipped without one, and has to do nothing if the dialog has been destroyed in the
// meantime.
TEST_F(RestartDialogTest, LanguageChangesRelabelOnlyWhileInAParent)
{
    auto& d = open(selectionContext());
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(20);
    EXPECT_EQ(d.getPriorLabel(), "1000\xc2\xa0"
                                 "Hz - Linkes Ohr (löscht 42,3 dB)")
        << "a decimal comma in German";
    LocaleManager::getInstance().loadLocale("ru");
    pumpFor(20);
    EXPECT_EQ(d.getPriorLabel(), juce::String::fromUTF8("1000\xc2\xa0Гц - Левое ухо (будет удалено 42,3 дБ)"))
        << "the frequency's unit in the language's letters";
    // Leaves German texts on the buttons, so that the change to English made without a parent can
    // be seen not to take effect.
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(20);
    EXPECT_EQ(d.getCancelButton().getButtonText(), "ABBRECHEN");

    // Only takes the dialog off the screen: the fixture still owns it, so d stays valid until the
    // reset below.
    screen.removeChildComponent(&d);
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
    EXPECT_EQ(d.getCancelButton().getButtonText(), "ABBRECHEN") << "no parent, no relabel";

    screen.addAndMakeVisible(d);
    LocaleManager::getInstance().loadLocale("de");
    // No pumping between the change of language and this line, otherwise the relabel would have
    // run while the dialog still existed.
    dialog.reset(); // the posted relabel finds the dialog gone
    pumpFor(20);
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(10);
}

TEST_F(RestartDialogTest, TheTitleAndChoiceLabelsAreSetSmallerRatherThanCutInEveryLanguage)
{
    // The font rule: a line that fits keeps its size, a longer one shrinks until it fits, down to
    // the floor.
    const juce::String line("1000 Hz - Left Ear (will delete 42.3 dB)");
    // The width at full size, from which the three cases below are made: a little more room,
    // somewhat less, and far too little.
    const float natural = juce::Font(16.0f).getStringWidthFloat(line);
    EXPECT_EQ(HorizontalButton::fittingFontSize(line, natural + 1.0f, 16.0f, 12.0f, juce::Font::plain), 16.0f);
    // At 85 percent the size needed is about 16 * 0.85 = 13.6, which lies above the floor of 12,
    // so the line can really be made to fit.
    const float smaller = HorizontalButton::fittingFontSize(line, natural * 0.85f, 16.0f, 12.0f, juce::Font::plain);
    EXPECT_LT(smaller, 16.0f);
    EXPECT_GT(smaller, 12.0f);
    EXPECT_LE(juce::Font(smaller).getStringWidthFloat(line), natural * 0.85f);
    // 30 percent would need about 4.8. The floor wins and the size stays at 12, even though the
    // line is then too wide.
    EXPECT_EQ(HorizontalButton::fittingFontSize(line, natural * 0.3f, 16.0f, 12.0f, juce::Font::plain), 12.0f);

    // The 300-pixel card in every language: the title clear of the close button, the labels whole.
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        pumpFor(20);
        // A width of 900 gives a card of 300, the narrowest there is and so the hardest to fit.
        auto& d = open(selectionContext(), 900, 656);
        const int p = d.getPanelWidth();
        const auto& title = d.getTitleText();
        const float titleHeight =
            HorizontalButton::fittingFontSize(title, (float) (p - 96), 22.0f, 15.0f, juce::Font::bold);
        // Needed as well as the call above, since at the floor a line may still be too wide. With
        // a card of 300 the title has 204 pixels, between the sizes 22 and 15.
        EXPECT_LE(juce::Font(titleHeight, juce::Font::bold).getStringWidthFloat(title), (float) (p - 96)) << title;
        for (const auto* label : {&d.getCurrentLabel(), &d.getPriorLabel(), &d.getCheckpointLabel()})
        {
            // The labels have the card less its margins, 268 pixels on a card of 300, and may
            // shrink from 16 to 12.
            const float height =
                HorizontalButton::fittingFontSize(*label, (float) (p - 32), 16.0f, 12.0f, juce::Font::plain);
            EXPECT_LE(juce::Font(height).getStringWidthFloat(*label), (float) (p - 32)) << *label;
        }
        // The three choices grow alike about the card's middle, within its margins, until each
        // reads whole at its own size clear of its rounded ends.
        const int width = d.getCurrentButton().getWidth();
        for (auto* button : {&d.getCurrentButton(), &d.getPriorButton(), &d.getCheckpointButton()})
        {
            SCOPED_TRACE(button->getButtonText());
            EXPECT_EQ(button->getWidth(), width);
            EXPECT_EQ(button->getX() + width / 2, p / 2);
            EXPECT_GE(button->getX(), 16);
            // The size drawn equals the size set, so no caption had to shrink inside its button.
            EXPECT_FLOAT_EQ(button->getShownFontSize(), button->getFontSize());
            // Either the button is wide enough for its own caption, or it has reached the limit of
            // p - 32, beyond which the margins would go.
            EXPECT_TRUE(width >= button->getWidthClearOfEnds(40) || width == p - 32);
        }
    }
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
}

TEST_F(RestartDialogTest, ACaptionOnTwoLinesEndsClearOfItsButtonInEveryLanguage)
{
    // "1000 Гц - Левое ухо / (будет удалено 42,3 дБ)", "… / (will delete: not heard)": the
    // caption's second line ends as far above its button as a caption of one line does (it sat
    // on the button's edge). Nothing of the caption is drawn in the band just above the button.
    for (const bool notHeard : {false, true})
        for (const auto& language : LocaleManager::languageCodes())
        {
            SCOPED_TRACE(language + (notHeard ? " not heard" : " 42.3 dB"));
            LocaleManager::getInstance().loadLocale(language);
            pumpFor(20);
            auto context = selectionContext();
            // Switches between the two long forms of the prior label, since either of them can
            // take a second line.
            context.priorNotHeard = notHeard;
            auto& d = open(context, 900, 656);
            // At a scale of 1 a pixel of the picture has the same coordinates as in the dialog, so
            // the button's position can be used directly.
            const auto picture = d.createComponentSnapshot(d.getLocalBounds(), false, 1.0f);
            const auto& button = d.getPriorButton();
            // Counts bright pixels in the three rows above the button, between the card's margins.
            // The caption is light on a darker card, so a brightness over 0.6 is taken for text.
            int inked = 0;
            for (int y = button.getY() - 3; y < button.getY(); ++y)
                for (int x = 16; x < d.getPanelWidth() - 16; ++x)
                    inked += picture.getPixelAt(x, y).getPerceivedBrightness() > 0.6f ? 1 : 0;
            EXPECT_EQ(inked, 0) << d.getPriorLabel();
        }
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
}

TEST_F(RestartDialogTest, DemoTargetsCoverThePageShown)
{
    TargetRegistry registry(nullptr);
    auto& d = open(selectionContext());
    d.registerDemoTargets(registry);
    for (const auto* id : {&TestIds::restartDialog, &TestIds::restartBackdropDismiss, &TestIds::restartDismissBtn,
                           &TestIds::restartCancelBtn, &TestIds::restartCurrentBtn, &TestIds::restartPriorBtn,
                           &TestIds::restartCheckpointBtn})
        EXPECT_TRUE(registry.hasTarget(*id)) << *id;
    // Targets of buttons that this page does not show are not registered, so a demo can't press
    // them.
    for (const auto* id : {&TestIds::restartConfirmBtn, &TestIds::restartOkBtn})
        EXPECT_FALSE(registry.hasTarget(*id)) << *id;

    std::vector<RestartSelection> answers;
    d.selectionCallback = [&](RestartSelection s) { answers.push_back(s); };
    EXPECT_TRUE(registry.trigger(TestIds::restartPriorBtn));
    EXPECT_TRUE(answers.empty()) << "the trigger posts a click";
    pumpFor(30);
    // Exactly one answer: a demo trigger takes the same way through the button as a real click.
    EXPECT_EQ(answers, std::vector<RestartSelection>{RestartSelection::RestartPrior});

    d.showSuccess("Done");
    // Registered anew after the page has changed, because registration goes by the page shown at
    // that moment and OK was not there before.
    d.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(TestIds::restartOkBtn));
    // The registry outlives the dialog, and a trigger on a target whose dialog is gone has to
    // report false.
    dialog.reset();
    EXPECT_FALSE(registry.trigger(TestIds::restartOkBtn));
    EXPECT_FALSE(registry.trigger(TestIds::restartDismissBtn));
}
} // namespace
