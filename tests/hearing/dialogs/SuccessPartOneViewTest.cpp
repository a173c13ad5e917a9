/*
 * Checks the Part One success screen, from the arithmetic that packs tick boxes, tone and
 * calibration into one index to the buttons that resume or conclude the test. A fixture builds the
 * view on its processor inside a plain parent component. The tests then act through clicks,
 * parameter writes and demo targets, and read back labels, enabled states and parameters.
 * Conclusions, relabels and demo clicks finish on the message queue, so those tests pump it before
 * they look at the result.
 */
#include "common/LocaleManager.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/ui/KitTestSupport.h"
#include "common/OnboardingDemoTargetIds.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace enginetest;
using View = StandaloneSuccessPartOneView;

// The tick boxes act as bits: lows adds 1, bark 2 and erb 4, so bark with lows gives 3. All three
// would make 7, which folds to 0, the same choice as none ticked. Each row of the second table
// fits choice + 7 * tone, for example 4 + 7 * 3 = 25.
TEST(SuccessPartOneChoice, TickBoxesAndToneGiveTheSelectionIndex)
{
    const struct
    {
        bool bark, erb, lows;
        int choice;
    } choices[] = {{false, false, false, 0}, {false, false, true, 1}, {true, false, false, 2}, {true, false, true, 3},
                   {false, true, false, 4},  {false, true, true, 5},  {true, true, false, 6},  {true, true, true, 0}};
    for (const auto& c : choices)
        EXPECT_EQ(View::frequencyChoice(c.bark, c.erb, c.lows), c.choice) << c.bark << c.erb << c.lows;

    const struct
    {
        int choice, tone, calibration, index;
    } indices[] = {{3, 0, 0, 3}, {3, 1, 0, 10}, {4, 3, 1, 25}, {4, 2, 1, 18}, {6, 3, 1, 27}, {0, 0, 0, 0}};
    for (const auto& c : indices)
        EXPECT_EQ(View::frequencySelectionIndex(c.choice, c.tone, c.calibration), c.index);
}

class SuccessViewTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // The locale is a process-wide singleton that another test may have left in a different
        // language, so English is loaded before the view takes its texts.
        LocaleManager::getInstance().loadLocale("en");
        screen.setSize(920, 656);
        view = std::make_unique<View>(processor.get());
        screen.addAndMakeVisible(*view);
        view->setBounds(screen.getLocalBounds());
    }
    void TearDown() override
    {
        // The view goes first; the pump then lets messages it had already posted run while the
        // fixture still stands.
        view.reset();
        pumpFor(20);
    }
    TestParameterAccess parameters() { return TestParameterAccess(tree()); }

    // Members are destroyed in reverse order, so the parent, declared first, outlives the view it
    // shows.
    juce::Component screen;
    std::unique_ptr<View> view;
};

// Every index survives the float round trip that the decode step reads back.
TEST_F(SuccessViewTest, EverySelectionIndexReadsBackAsItself)
{
    auto p = parameters();
    // 27 is the top of the range: the largest choice, 6, plus 7 * 3 for the largest tone.
    for (int index = 0; index <= 27; ++index)
    {
        p.writeNotifying("frequencySelectionIndex", (float) index);
        // The cast truncates and does not round, so a product just under the whole number, such as
        // 12.9999 for 13, would read back one too low.
        EXPECT_EQ((int) (p.normalised("frequencySelectionIndex") * 27.0f), index);
    }
}

TEST_F(SuccessViewTest, ResumeNeedsAChoiceAndSetsUpPartTwo)
{
    EXPECT_FALSE(view->getResumeButton().isEnabled());
    EXPECT_TRUE(view->getCustomizeHintLabel().isVisible());
    EXPECT_EQ(view->getCustomizeHintLabel().getText(), "Customize your test");

    auto p = parameters();
    p.writeNotifying("toneType", 3.0f); // noise, pulsed
    p.writeNotifying("calibrationType", 1.0f);
    // Starts away from 33, so the 33 read after the click must have been written by the resume
    // step.
    p.writeNotifying("currentFDSampleNum", 20.0f);
    int ready = 0;
    view->onPartTwoReady = [&] { ++ready; };
    // Erb alone is choice 4; with tone 3 that gives the index 4 + 7 * 3 = 25 expected below.
    click(view->getErbToggle());
    EXPECT_TRUE(view->getResumeButton().isEnabled());
    EXPECT_FALSE(view->getCustomizeHintLabel().isVisible());
    click(view->getResumeButton());

    EXPECT_EQ(ready, 1);
    EXPECT_EQ(p.integer("frequencySelectionIndex"), 25);
    EXPECT_EQ(p.integer("toneType"), 3) << "decode writes back what was read";
    EXPECT_EQ(p.integer("calibrationType"), 1);
    EXPECT_EQ(p.integer("currentFDSampleNum"), 33);
    EXPECT_EQ(p.integer("startingFDSampleNum"), 33);
    EXPECT_TRUE(p.flag("isPartTwo"));
    EXPECT_EQ(view->getOptionsLabel().getText(), "Part Two setup complete!");
    // The button goes off again after the setup, so another click cannot run it twice.
    EXPECT_FALSE(view->getResumeButton().isEnabled());
}

TEST_F(SuccessViewTest, ChoicesAreHeldWhileTheConclusionRuns)
{
    // Ticking a box enables RESUME TEST, so finding it off below shows the hold and not the
    // starting state.
    click(view->getBarkToggle());
    bool answered = false;
    juce::String concludedId;
    view->onTestConcluded = [&](const juce::String& id) { concludedId = id; };
    view->buttonClicked(&view->getConcludeButton()); // the answer is still to come
    EXPECT_EQ(view->getConcludeButton().getButtonText(), "Concluding...");
    EXPECT_FALSE(view->getConcludeButton().isEnabled());
    EXPECT_FALSE(view->getResumeButton().isEnabled());
    EXPECT_FALSE(view->getErbToggle().isEnabled());

    // Either outcome ends the wait: the view hides itself on success, or an error dialog appears
    // on failure.
    answered = pumpUntil([&] { return !view->isVisible() || view->getErrorDialog() != nullptr; }, 8000);
    ASSERT_TRUE(answered);
    // A failure has to undo the whole hold. The bark box is still ticked, so RESUME TEST comes
    // back enabled too.
    if (view->getErrorDialog() != nullptr)
    {
        EXPECT_EQ(view->getErrorDialog()->getMessage(), "Failed to conclude test. Please try again.");
        EXPECT_TRUE(view->getConcludeButton().isEnabled());
        EXPECT_EQ(view->getConcludeButton().getButtonText(), "CONCLUDE TEST");
        EXPECT_TRUE(view->getResumeButton().isEnabled()) << "given back on failure";
        EXPECT_TRUE(view->getErbToggle().isEnabled());
    }
}

TEST_F(SuccessViewTest, EachCaptionStandsOverItsOwnControls)
{
    // The options caption heads the three tick boxes; the hint to tick one heads RESUME TEST, the
    // button it unlocks, and not CONCLUDE TEST below it.
    const auto& options = view->getOptionsLabel().getBounds();
    // getBounds is relative to each component's parent, so these comparisons mean something only
    // while the controls share one parent.
    const auto& hint = view->getCustomizeHintLabel().getBounds();
    const auto bark = view->getBarkToggle().getBounds(), lows = view->getLowsToggle().getBounds();
    const auto resume = view->getResumeButton().getBounds(), conclude = view->getConcludeButton().getBounds();
    EXPECT_LE(options.getBottom(), bark.getY());
    EXPECT_LE(bark.getY() - options.getBottom(), 12);
    EXPECT_LT(lows.getBottom(), hint.getY());
    EXPECT_LE(hint.getBottom(), resume.getY());
    EXPECT_LE(resume.getY() - hint.getBottom(), 8);
    // The hint sits at most 8 pixels above RESUME TEST while CONCLUDE TEST starts at least 20
    // below it, so the hint reads as part of the nearer button.
    EXPECT_GE(conclude.getY() - resume.getBottom(), 20) << "nothing stands over CONCLUDE TEST but the gap";
    EXPECT_TRUE(view->getCustomizeHintLabel().isVisible());
    EXPECT_FALSE(view->getResumeButton().isEnabled());
}

TEST_F(SuccessViewTest, EveryTextResolvesInEnglish)
{
    // An empty text or one holding a square bracket counts as unresolved.
    for (const auto& text : {view->getOptionsLabel().getText(), view->getCustomizeHintLabel().getText(),
                             view->getResumeButton().getButtonText(), view->getConcludeButton().getButtonText(),
                             view->getBarkToggle().getButtonText(), view->getErbToggle().getButtonText(),
                             view->getLowsToggle().getButtonText()})
        EXPECT_FALSE(text.isEmpty() || text.contains("[")) << text;
}
TEST_F(SuccessViewTest, WithoutAnEngineTheConclusionSaysSoAndGivesTheChoicesBack)
{
    // Session and engine are taken away after the view was built, so the view must notice their
    // absence when it concludes, not at construction.
    processor->testSession.reset();
    processor->testEngine = nullptr;
    click(view->getLowsToggle());
    view->onTestConcluded = [](const juce::String&) { ADD_FAILURE() << "nothing was concluded"; };
    view->buttonClicked(&view->getConcludeButton());
    ASSERT_TRUE(pumpUntil([&] { return view->getErrorDialog() != nullptr; }, 5000));
    EXPECT_EQ(view->getErrorDialog()->getMessage(), "Test engine not available.");
    // The dialog is a child of the view's parent, so disabling or hiding the view does not carry
    // over to it.
    EXPECT_EQ(view->getErrorDialog()->getParentComponent(), &screen);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->getConcludeButton().isEnabled());
    EXPECT_EQ(view->getConcludeButton().getButtonText(), "CONCLUDE TEST");
    EXPECT_TRUE(view->getResumeButton().isEnabled());
    EXPECT_TRUE(view->getBarkToggle().isEnabled());
}

TEST_F(SuccessViewTest, LanguageChangesFoldIntoOneRelabelThatLandsOnTheLast)
{
    auto& locale = LocaleManager::getInstance();
    // Nothing is pumped between the two loads. The one pending relabel reads the locale when it
    // runs, so it shows French and German never reaches the buttons.
    locale.loadLocale("de");
    locale.loadLocale("fr"); // folded into the relabel the first change posted
    EXPECT_EQ(view->getResumeButton().getButtonText(), "RESUME TEST") << "nothing before the posted relabel";
    pumpFor(20);
    EXPECT_EQ(view->getResumeButton().getButtonText(), "REPRENDRE LE TEST");
    EXPECT_EQ(view->getLowsToggle().getButtonText(), "Fréquences moyennes (4 points)");

    // The fold is released once the relabel ran: the next change relabels again.
    locale.loadLocale("en");
    pumpFor(20);
    EXPECT_EQ(view->getResumeButton().getButtonText(), "RESUME TEST");
}

TEST_F(SuccessViewTest, DemoTargetsDriveTheTickBoxesAndGoQuietWithTheView)
{
    namespace TestIds = OnboardingDemoTargetIds::Tessaly::Test;
    TargetRegistry registry(nullptr);
    view->registerDemoTargets(registry);
    for (const auto* id :
         {&TestIds::successPartOnePanel, &TestIds::successPartOneResumeBtn, &TestIds::successPartOneConcludeBtn,
          &TestIds::successPartOneBarkToggle, &TestIds::successPartOneErbToggle, &TestIds::successPartOneLowsToggle})
        EXPECT_TRUE(registry.hasTarget(*id)) << *id;

    EXPECT_FALSE((bool) registry.getValue(TestIds::successPartOneErbToggle));
    EXPECT_TRUE(registry.setValue(TestIds::successPartOneErbToggle, true));
    EXPECT_TRUE(view->getErbToggle().getToggleState());
    EXPECT_TRUE(view->getResumeButton().isEnabled()) << "the view's own handling ran";
    EXPECT_TRUE((bool) registry.getValue(TestIds::successPartOneErbToggle));

    int ready = 0;
    view->onPartTwoReady = [&] { ++ready; };
    // True means that the click was accepted, not that it was handled; the handler runs once the
    // queue is pumped.
    EXPECT_TRUE(registry.trigger(TestIds::successPartOneResumeBtn));
    EXPECT_EQ(ready, 0) << "a posted click";
    pumpFor(20);
    EXPECT_EQ(ready, 1);

    view.reset();
    // The registry outlives the view and this id read true while the view lived. Now it must give
    // an empty value without reaching for the destroyed button.
    EXPECT_FALSE((bool) registry.getValue(TestIds::successPartOneErbToggle));
    registry.setValue(TestIds::successPartOneBarkToggle, true); // harmless
    EXPECT_FALSE(registry.trigger(TestIds::successPartOneConcludeBtn));
}
} // namespace
