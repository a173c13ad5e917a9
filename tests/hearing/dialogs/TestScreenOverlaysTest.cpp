/*
 * Drives the horizontal progress bar and the break card without a test screen around them: sizes,
 * rectangles and texts are compared with exact numbers, and clicks are counted through the
 * callbacks. The bar tests set frequencies and a size, then look at rendered pixels or at the
 * segment band. The card tests share a fixture that puts a hidden card on a plain screen, so a
 * test calls show() before it needs the card visible. Language changes go through one shared
 * LocaleManager, so the tests that switch it go back to English before they end. Clicks triggered
 * through the demo registry are posted and take effect only after the message loop has run.
 */
#include "common/TemplateConstantsV2.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/HearingProgressComponent.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "common/OnboardingDemoTargetIds.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

// The scale lies between linear and logarithmic: 1000 Hz sits at 0.085, where a linear axis from
// 125 to 20000 Hz would give 875 / 19875 = 0.044 and a logarithmic one about 0.41.
TEST(HearingProgressAxis, FractionsFollowThePowerScale)
{
    const struct
    {
        float hz, fraction;
    } cases[] = {{125.0f, 0.0f},       {500.0f, 0.041567f},   {1000.0f, 0.085407f}, {2000.0f, 0.159137f},
                 {4000.0f, 0.283135f}, {10000.0f, 0.585387f}, {20000.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(HearingProgressComponent::axisFraction(c.hz), c.fraction, 2e-5f) << c.hz;
}

/** Whether anything at all was painted. */
bool paintsAnything(juce::Component& bar)
{
    // Works because unpainted pixels of the rendered image keep alpha 0; the scan stops at the
    // first pixel that has any.
    const auto image = render(bar);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return true;
    return false;
}

TEST_F(DialogTest, HorizontalBarPaintsFrom41x9AndLabelsFrom28Pixels)
{
    HorizontalHearingProgressComponent bar(HearingProgressComponent::Left);
    bar.allFrequencies = {250, 1000, 4000};
    // Each limit is tried alone: 40 wide fails despite ample height, 8 high fails despite ample
    // width, and 41x9 meets both exactly. The pair 27 and 28 does the same for the labels.
    const struct
    {
        int w, h;
        bool anything, labels;
    } cases[] = {{40, 42, false, false}, {600, 8, false, false}, {41, 9, true, false},
                 {600, 27, true, false}, {600, 28, true, true},  {600, 42, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        bar.setSize(c.w, c.h);
        EXPECT_EQ(paintsAnything(bar), c.anything);
        if (!c.anything)
            continue;
        // The scale labels sit in the bottom 11 rows, under the ticks and the ear letter.
        const auto image = render(bar);
        bool bottomInk = false;
        // Scans the last 9 rows and leaves out 30 columns at either side, so for 600 wide x runs
        // from 30 to 569. At 41 wide that range is empty and bottomInk stays false, so that case
        // is about painting alone.
        for (int y = c.h - 9; y < c.h; ++y)
            for (int x = 30; x < c.w - 30; ++x)
                bottomInk = bottomInk || image.getPixelAt(x, y).getAlpha() != 0;
        EXPECT_EQ(bottomInk, c.labels);
    }
}

// A band runs from 3 pixels left of the lowest mark to 3 pixels right of the highest, and the span
// between the marks counts as at least 8 pixels.
TEST_F(DialogTest, SegmentBandCoversItsMarksWithAnEightPixelFloor)
{
    HorizontalHearingProgressComponent bar(HearingProgressComponent::Right);
    bar.setSize(600, 42); // centre line 18, track 22 .. 596
    EXPECT_TRUE(bar.getSegmentBand().isEmpty());

    const float L = 574.0f;
    bar.segmentFrequencies = {1000};
    const float x1000 = 22.0f + L * HearingProgressComponent::axisFraction(1000.0f);
    // One mark spans nothing, so the floor applies: 8 + 2 * 3 = 14 wide, starting near 71.0 - 3 =
    // 68.0. Vertically the band reaches 5 pixels either side of the centre line, 18 - 5 = 13.
    EXPECT_EQ(bar.getSegmentBand(), juce::Rectangle<float>(x1000 - 3.0f, 13.0f, 14.0f, 10.0f));

    // The highest frequency comes first and the last one is in the middle, so the band has to
    // search for its ends and can't rely on the order of the list.
    bar.segmentFrequencies = {4000, 1000, 2000};
    const float x4000 = 22.0f + L * HearingProgressComponent::axisFraction(4000.0f);
    EXPECT_NEAR(bar.getSegmentBand().getRight(), x4000 + 3.0f, 1e-3f);

    bar.segmentFrequencies = {50, 30000}; // clamped to the ends of the track
    // 50 Hz is drawn at 125 Hz, so the left edge is 22 - 3 = 19; 30000 Hz is drawn at 20000 Hz, so
    // the right edge is 596 + 3 = 599.
    EXPECT_NEAR(bar.getSegmentBand().getX(), 19.0f, 1e-3f);
    EXPECT_NEAR(bar.getSegmentBand().getRight(), 22.0f + L + 3.0f, 1e-3f);

    bar.setSize(600, 20); // no labels: the centre line is the middle
    bar.segmentFrequencies = {1000};
    // A height of 20 is under the 28 that labels need, so the centre is 10 and the band starts at
    // 10 - 5.
    EXPECT_EQ(bar.getSegmentBand().getY(), 5.0f);
}

// The card is declared after the screen and so is destroyed first, which takes it off its parent
// while the parent still exists.
class BreakpointTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        screen.setSize(920, 656);
        // addChildComponent, unlike addAndMakeVisible, leaves the card hidden until show() is
        // called.
        screen.addChildComponent(modal);
        modal.setBounds(screen.getLocalBounds());
    }
    juce::Component screen;
    BreakpointModal modal;
};

TEST_F(BreakpointTest, CardKeepsItsLimitsAndTheHintNeeds406Pixels)
{
    // The card keeps 20 pixels of margin, is at most 570 high and at least 300x300. At 656 high,
    // (656 - 570) / 2 = 43 is left above it; at 280 wide the minimum wins and the centred card
    // starts at (280 - 300) / 2 = -10. A visible hint pushes the conclude button down by 22.
    const struct
    {
        int w, h;
        juce::Rectangle<int> card;
        bool hint;
        int concludeY;
    } cases[] = {
        {920, 656, {20, 43, 880, 570}, true, 43 + 44 + 144 + 92 + 22},
        {920, 406, {20, 20, 880, 366}, true, 20 + 44 + 144 + 92 + 22},
        {920, 405, {20, 20, 880, 365}, false, 20 + 44 + 144 + 92},
        {280, 300, {-10, 0, 300, 300}, false, 44 + 144 + 92},
    };
    modal.setConcludeAvailable(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        modal.setSize(c.w, c.h);
        EXPECT_EQ(modal.getCardBounds(), c.card);
        EXPECT_EQ(modal.getConcludeHintLabel().isVisible(), c.hint);
        EXPECT_EQ(modal.getConcludeButton().getY(), c.concludeY);
    }
    // Without the offer the rows spread out and conclude stays hidden.
    modal.setConcludeAvailable(false);
    modal.setSize(920, 656);
    // The row is inset 64 pixels from the card, so x is 20 + 64 = 84 and the width 880 - 128 =
    // 752. Save follows 50 lower: 40 of button and 10 of gap.
    EXPECT_EQ(modal.getResumeButton().getBounds(), juce::Rectangle<int>(84, 43 + 44 + 168, 752, 40));
    EXPECT_EQ(modal.getSaveButton().getY(), 43 + 44 + 168 + 50);
    EXPECT_FALSE(modal.getConcludeButton().isVisible());
}

TEST_F(BreakpointTest, ShowsTheLinesOfEachBreak)
{
    // The last case casts a number that isn't one of the three breaks: the card must still open
    // with working button texts, only its progress and title lines stay empty.
    const struct
    {
        BreakpointModal::ModalType type;
        const char *progress, *title;
    } cases[] = {{BreakpointModal::ModalType::Progress25, "25% COMPLETE", "YOU'RE DOING GREAT!"},
                 {BreakpointModal::ModalType::Progress50, "50% COMPLETE", "Great Work. You're halfway there!"},
                 {BreakpointModal::ModalType::Progress75, "75% COMPLETE", "You're so close!"},
                 {static_cast<BreakpointModal::ModalType>(7), "", ""}};
    for (const auto& c : cases)
    {
        modal.show(c.type);
        EXPECT_TRUE(modal.isVisible());
        EXPECT_EQ(modal.getProgressLabel().getText(), c.progress);
        EXPECT_EQ(modal.getTitleLabel().getText(), c.title);
        EXPECT_EQ(modal.getResumeButton().getButtonText(), "Resume");
        EXPECT_EQ(modal.getSaveButton().getButtonText(), "Save & Come Back Later");
    }
    // Where the language sets a no-break space before the sign.
    LocaleManager::getInstance().loadLocale("fr");
    // Shown again after the language change, so the texts are taken from the new locale. The
    // expected text is built with fromUTF8 because it holds bytes outside ASCII.
    modal.show(BreakpointModal::ModalType::Progress75);
    EXPECT_EQ(modal.getProgressLabel().getText(), juce::String::fromUTF8("75\xc2\xa0% TERMIN\xc3\x89"));
    LocaleManager::getInstance().loadLocale("en");
    modal.hide();
    EXPECT_FALSE(modal.isVisible());
    EXPECT_EQ(modal.getCurrentType(), BreakpointModal::ModalType::None);
}

TEST_F(BreakpointTest, ConcludingSurvivesLanguageAndResizeAndBlocksEveryOtherChoice)
{
    int resumes = 0, concludes = 0;
    modal.onResume = [&] { ++resumes; };
    modal.onConcludeNow = [&] { ++concludes; };
    modal.setConcludeAvailable(true);
    modal.show(BreakpointModal::ModalType::Progress50);
    click(modal.getConcludeButton());
    EXPECT_EQ(concludes, 1);

    modal.setConcludeInProgress(true);
    LocaleManager::getInstance().loadLocale("de");
    // The card isn't shown again here: its texts have to follow the language while it is open, so
    // the message loop gets time to run.
    pumpFor(20);
    modal.setSize(700, 500);
    EXPECT_EQ(modal.getConcludeButton().getButtonText(), "Concluding...") << "kept while the conclusion runs";
    EXPECT_EQ(modal.getResumeButton().getButtonText(), "Fortsetzen");
    // While the conclusion runs, neither the backdrop nor Resume may call onResume. The count of
    // exactly 1 further down also shows that these clicks aren't kept and delivered later.
    click(modal.getBackdropTop());
    click(modal.getResumeButton());
    EXPECT_EQ(resumes, 0);

    modal.setConcludeInProgress(false); // the conclusion failed
    // Once the flag is cleared the button takes its normal text in the language loaded meanwhile,
    // not the English one it had before.
    EXPECT_EQ(modal.getConcludeButton().getButtonText(), "TEST JETZT ABSCHLIESSEN");
    click(modal.getBackdropTop());
    EXPECT_EQ(resumes, 1);
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
}

TEST_F(BreakpointTest, EveryTextResolvesInEnglish)
{
    modal.setConcludeAvailable(true);
    for (int type = 1; type <= 3; ++type)
    {
        modal.show(static_cast<BreakpointModal::ModalType>(type));
        for (const auto& text : {modal.getProgressLabel().getText(), modal.getTitleLabel().getText(),
                                 modal.getDescriptionLabel().getText(), modal.getConcludeHintLabel().getText(),
                                 modal.getResumeButton().getButtonText(), modal.getSaveButton().getButtonText(),
                                 modal.getConcludeButton().getButtonText()})
        {
            // A bracket counts as the sign of a text that didn't resolve. An empty text has no
            // bracket, so it needs the second check.
            EXPECT_FALSE(text.contains("[")) << text;
            EXPECT_TRUE(text.isNotEmpty());
        }
    }
    modal.setConcludeInProgress(true);
    EXPECT_EQ(modal.getConcludeButton().getButtonText(), "Concluding...");
}
TEST_F(BreakpointTest, DemoTargetsOfferConcludeOnlyWhileItIsAvailable)
{
    namespace TestIds = OnboardingDemoTargetIds::Tessaly::Test;
    TargetRegistry registry(nullptr);
    modal.setConcludeAvailable(false);
    modal.show(BreakpointModal::ModalType::Progress25);
    // Registration looks at the offer as it stands at the time of the call, so
    // setConcludeAvailable has to come first and a later change needs another registration.
    modal.registerDemoTargets(registry);
    for (const auto* id :
         {&TestIds::breakpointModal, &TestIds::breakpointBackdropTop, &TestIds::breakpointBackdropBottom,
          &TestIds::breakpointBackdropLeft, &TestIds::breakpointBackdropRight, &TestIds::breakpointResumeBtn,
          &TestIds::breakpointSaveExitBtn})
        EXPECT_TRUE(registry.hasTarget(*id)) << *id;
    EXPECT_FALSE(registry.hasTarget(TestIds::breakpointConcludeBtn));

    int resumes = 0, concludes = 0;
    modal.onResume = [&] { ++resumes; };
    modal.onConcludeNow = [&] { ++concludes; };
    EXPECT_TRUE(registry.trigger(TestIds::breakpointBackdropLeft));
    // trigger() returns true before the click is handled; without the pump the count would still
    // be 0.
    EXPECT_EQ(resumes, 0) << "a posted click";
    pumpFor(20);
    EXPECT_EQ(resumes, 1);

    modal.setConcludeAvailable(true);
    modal.show(BreakpointModal::ModalType::Progress50);
    // The same registry is filled a second time: the targets it already has must not get in the
    // way of the new conclude target.
    modal.registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent(TestIds::breakpointConcludeBtn), &modal.getConcludeButton());
    EXPECT_TRUE(registry.trigger(TestIds::breakpointConcludeBtn));
    pumpFor(20);
    EXPECT_EQ(concludes, 1);
}

TEST_F(DialogTest, TheBreakCardKeepsTheKeyboardUntilItIsAnswered)
{
    // Over the screen as the test screen shows it, but below the buttons the check clicks: a click
    // anywhere around the card resumes, as it should. An answer hides the card and, here, takes it
    // from its screen.
    enum class Offer
    {
        Plain,
        Conclude,
        Concluding
    };
    const auto card = [](juce::Component& view, juce::StringArray& answers, Offer offer) {
        auto modal = std::make_shared<BreakpointModal>();
        // The callbacks are stored in the card itself, so they hold a plain pointer; a shared_ptr
        // there would make the card keep itself alive for ever.
        auto* raw = modal.get();
        const auto answer = [raw, &answers](const char* what) {
            return [raw, &answers, what] {
                answers.add(what);
                raw->hide();
                if (auto* parent = raw->getParentComponent())
                    parent->removeChildComponent(raw);
            };
        };
        modal->onResume = answer("resume");
        modal->onSaveAndExit = answer("save");
        modal->onConcludeNow = answer("conclude");
        view.addChildComponent(*modal);
        // The top 80 pixels stay free for the view's own buttons, which the backdrop would
        // otherwise cover.
        modal->setBounds(view.getLocalBounds().withTrimmedTop(80));
        modal->setConcludeAvailable(offer != Offer::Plain);
        modal->show(offer == Offer::Plain ? BreakpointModal::ModalType::Progress25
                                          : BreakpointModal::ModalType::Progress50);
        if (offer == Offer::Concluding)
            modal->setConcludeInProgress(true);
        return std::shared_ptr<juce::Component>(modal);
    };
    // The lambdas refer to card by reference, so the boxes can be used only within this test. The
    // 2 at the end of the second box is its number of Tab presses.
    const AnswerBox boxes[] = {
        // Resume holds the keyboard first: a stray Return or Space never ends the test.
        {"a quarter (Tab from RESUME to SAVE)",
         [&](juce::Component& view, juce::StringArray& answers) { return card(view, answers, Offer::Plain); }, "resume",
         "save", "resume"},
        {"halfway with the offer to conclude (Tab twice reaches CONCLUDE)",
         [&](juce::Component& view, juce::StringArray& answers) { return card(view, answers, Offer::Conclude); },
         "resume", "conclude", "resume", 2},
        {"while the conclusion runs (no key answers it)",
         [&](juce::Component& view, juce::StringArray& answers) { return card(view, answers, Offer::Concluding); }, "",
         nullptr, ""},
    };
    for (const auto& box : boxes)
        checkTheBoxKeepsTheKeyboard(box);
}
} // namespace
