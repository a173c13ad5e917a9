/*
 * Checks the scrolling list of saved tests and the sections around it: the tests panel, the
 * results panel, the home panel and the router that holds it. Records made by savedTest go in
 * through setItems, the list builds a card for each, and the tests then call the cards' or panels'
 * callbacks and compare what comes out at the outer handlers. Layout is checked by setting bounds
 * and reading the children's bounds back. Where a results panel is used, its processor is declared
 * first, so that it outlives the panel and the model built on it.
 */
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/home/HomeTestsPanel.h"
#include "hearing/home/PanelRouter.h"
#include "hearing/home/ResultsPanel.h"
#include "tests/hearing/home/HomeTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;
using HomeListTest = HomeTest;

TEST_F(HomeListTest, CardsStackInOneColumnWithTheirHeights)
{
    // A card is 25 narrower than the list but at least 100 wide: 126 gives 101, while 125 and 124
    // both give 100. The content is 10 above, 170 + 14 for each card and 10 below, so two cards
    // need 10 + 2 * 184 + 10 = 388 and an empty list 20.
    const struct
    {
        int width, cards;
        int cardWidth, contentHeight;
    } cases[] = {
        {400, 2, 375, 388}, {400, 0, 0, 20}, {124, 1, 100, 204}, {125, 1, 100, 204}, {126, 1, 101, 204},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.cards));
        HomeScrollView view;
        view.setSize(c.width, 600);
        std::vector<ReportItemCard::Props> records;
        for (int i = 0; i < c.cards; ++i)
            records.push_back(savedTest(i, "T" + juce::String(i)));
        view.setItems(records);
        EXPECT_EQ(view.content->getHeight(), c.contentHeight);
        EXPECT_EQ(view.content->getWidth(), c.width);
        for (size_t i = 0; i < view.getCards().size(); ++i)
            EXPECT_EQ(view.getCards()[i]->getBounds(),
                      juce::Rectangle<int>(10, 10 + static_cast<int>(i) * 184, c.cardWidth, 170));
    }

    // A card that grows pushes the next one down.
    HomeScrollView view;
    view.setSize(400, 600);
    view.setItems({savedTest(1, "A"), savedTest(2, "B")});
    view.getCards()[0]->startInlineResume();
    // The progress row adds 34 to the first card, 170 to 204, so the second moves from 194 to 228
    // and the content grows by the same 34, from 388 to 422. No resume handler is set here; the
    // row opens without one.
    EXPECT_EQ(view.getCards()[1]->getY(), 10 + 204 + 14);
    EXPECT_EQ(view.content->getHeight(), 10 + 204 + 14 + 170 + 14 + 10);
}

TEST_F(HomeListTest, AnEmptyListAndAnEmptyResultsSectionSaySo)
{
    HomeScrollView view;
    auto parent = parentOfSize(400, 600);
    parent->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 600);
    view.setItems({});
    EXPECT_TRUE(view.statusLabel.isVisible());
    EXPECT_EQ(view.statusLabel.getText(), english("home_tests_empty"));
    EXPECT_FALSE(view.statusLabel.getBounds().isEmpty());
    view.setItems({savedTest(1, "A")});
    EXPECT_FALSE(view.statusLabel.isVisible());

    TessalyProcessor processor;
    ResultsPanel panel{HearingTestModel(processor)};
    parent->addAndMakeVisible(panel);
    panel.setBounds(0, 0, 400, 500);
    EXPECT_TRUE(panel.emptyStateLabel.isVisible());
    EXPECT_EQ(panel.emptyStateLabel.getText(), english("results_panel_empty"));
    EXPECT_GE(panel.emptyStateLabel.getY(), panel.titleLabel.getBottom());
    // Showing a test hides the empty text, and showEmptyState brings it back, so the same panel
    // can go both ways without being rebuilt.
    panel.showResultsForTest("4", "Morning", {});
    EXPECT_FALSE(panel.emptyStateLabel.isVisible());
    panel.showEmptyState();
    EXPECT_TRUE(panel.emptyStateLabel.isVisible());
}

TEST_F(HomeListTest, AListThatDoesNotKnowYetSaysSoAboveItsCardsAndNeverThatThereAreNone)
{
    using Knowledge = HomeScrollView::Knowledge;
    // The line depends on both inputs: while waiting or failed it shows whatever the number of
    // cards, and once the list is known it shows only when there are none.
    const struct
    {
        Knowledge knowledge;
        int cards;
        const char* says; // nullptr: the status line is hidden
    } cases[] = {
        {Knowledge::waiting, 0, "home_tests_loading"}, {Knowledge::waiting, 2, "home_tests_loading"},
        {Knowledge::failed, 0, "home_tests_failed"},   {Knowledge::failed, 2, "home_tests_failed"},
        {Knowledge::known, 0, "home_tests_empty"},     {Knowledge::known, 2, nullptr},
    };
    auto parent = parentOfSize(400, 600);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.says != nullptr ? c.says : "hidden") + ", cards " + juce::String(c.cards));
        HomeScrollView view;
        parent->addAndMakeVisible(view);
        view.setBounds(0, 0, 400, 600);
        view.setKnowledge(c.knowledge);
        std::vector<ReportItemCard::Props> records;
        for (int i = 0; i < c.cards; ++i)
            records.push_back(savedTest(i, "T" + juce::String(i)));
        view.setItems(records);
        EXPECT_EQ(view.statusLabel.isVisible(), c.says != nullptr);
        if (c.says != nullptr)
        {
            EXPECT_EQ(view.statusLabel.getText(), english(c.says));
        }
        if (c.cards > 0)
        {
            // The cards lie below the line that says what the list does not know, not under it.
            const auto firstCard = view.getCards()[0]->getScreenBounds();
            if (c.says != nullptr)
            {
                EXPECT_GE(view.statusLabel.getHeight(), 14);
                // Screen coordinates let the card and the label be compared although they need not
                // share a parent.
                EXPECT_GE(firstCard.getY(), view.statusLabel.getScreenBounds().getBottom());
            }
            else
                EXPECT_EQ(firstCard.getY(), view.getScreenY() + 10);
        }
    }
}

TEST_F(HomeListTest, ActionsCarryTheValuesCapturedWhenTheListWasBuilt)
{
    HomeScrollView view;
    view.setSize(400, 600);
    juce::StringArray calls;
    view.onDeleteTest = [&](int id, juce::String csv) { calls.add("delete " + juce::String(id) + " " + csv); };
    view.onOpenResults = [&](int id, juce::String name, juce::String csv) {
        calls.add("results " + juce::String(id) + " " + name + " " + csv);
    };
    view.onResumeTest = [&](int id, int step, auto, auto) {
        calls.add("resume " + juce::String(id) + " " + juce::String(step));
    };
    view.onBeginTest = [&](int id) { calls.add("begin " + juce::String(id)); };
    view.setItems({savedTest(11, "First", true, 104), savedTest(12, "Second", false, 207)});

    auto& done = *view.getCards()[0];
    auto& open = *view.getCards()[1];
    // The card's own arguments are ignored: a card told another record still reports the list's.
    done.setProps(savedTest(99, "Changed", true, 104));
    // The arguments passed here are wrong on purpose. Had the list forwarded them, or read the
    // card's changed record, the log would hold 1 or 99 where it must hold 11, and step 0 where it
    // must hold 207.
    done.onViewResults(1, "x", "y");
    done.onDelete();
    open.onInlineResume(0, 0, {}, {});
    open.onBeginTest(0);
    EXPECT_EQ(calls.joinIntoString("|"), "results 11 First First.csv|delete 11 First.csv|resume 12 207|begin 12");
}

TEST_F(HomeListTest, ExtendWithoutAHandlerFailsAtOnceWithTheDefaultText)
{
    auto parent = parentOfSize(800, 600);
    HearingTestsPanel panel;
    parent->addAndMakeVisible(panel);
    panel.setBounds(0, 0, 400, 600);
    // Step 106 ends in 06 and the test is completed and online, so the card offers Extend; without
    // that there would be no button to find enabled again below.
    panel.scrollView->setItems({savedTest(4, "Half", true, 106)});
    auto& card = *panel.scrollView->getCards().front();
    card.startInlineExtend();
    // No messages are pumped between the start and these checks, so the failure has to arrive
    // within the call itself.
    EXPECT_FALSE(card.isShowingProgressRow());
    EXPECT_TRUE(card.extendButton->isEnabled());
    ASSERT_NE(card.errorDialog, nullptr);
    EXPECT_EQ(card.errorDialog->getMessage(), english("report_card_error_extend_failed"));
}

TEST_F(HomeListTest, RefreshButtonNeverStaysToggled)
{
    for (const bool withHandler : {false, true})
    {
        HearingTestsPanel panel;
        panel.setBounds(0, 0, 400, 600);
        int refreshes = 0;
        if (withHandler)
            panel.onRefresh = [&] { ++refreshes; };
        // The toggle state must be off after the click with or without a handler, so resetting it
        // cannot be left to onRefresh.
        click(*panel.refreshButton);
        EXPECT_FALSE(panel.refreshButton->getToggleState());
        EXPECT_EQ(refreshes, withHandler ? 1 : 0);
        EXPECT_EQ(panel.refreshButton->getParentComponent(), &panel.header);
    }
}

TEST_F(HomeListTest, SectionLayoutAndAccordionSetters)
{
    HearingTestsPanel panel;
    panel.setBounds(0, 0, 400, 600);
    // The header is inset by 2 on both sides and takes 36 of the height; the list gets the full
    // width and the remaining 600 - 36 = 564.
    EXPECT_EQ(panel.header.getBounds(), juce::Rectangle<int>(2, 0, 396, 36));
    EXPECT_EQ(panel.scrollView->getBounds(), juce::Rectangle<int>(0, 36, 400, 564));
    EXPECT_EQ(panel.refreshButton->getBounds().getWidth(), 22);

    panel.setHeaderInteractive(true);
    EXPECT_TRUE(panel.header.isInteractive());
    EXPECT_TRUE(panel.header.isShowingChevron());
    panel.setContentVisible(false);
    EXPECT_FALSE(panel.header.isExpanded());
    EXPECT_FALSE(panel.scrollView->isVisible());
    EXPECT_FALSE(panel.refreshButton->isVisible());
    EXPECT_EQ(panel.header.titleColour(), TemplateConstantsV2Default::Text::PRIMARY); // accent look

    // With less than 36 to give, the header shrinks to the panel's height instead of reaching past
    // it.
    panel.setBounds(0, 0, 400, 30);
    EXPECT_EQ(panel.header.getHeight(), 30);
}

TEST_F(HomeListTest, HomePanelSplitsIntoTilesAndATestsColumn)
{
    // The tests column takes a third of the width, and the tiles share the rest in two columns: at
    // 900 the column is 300 and a tile (900 - 300) / 2 = 300. At 270 a third would be 90, but the
    // column keeps 270 and the tiles get width 0. The refresh tile sits one column right and one
    // row down, at 56 + 88 = 144.
    const struct
    {
        int width;
        int column, tile;
    } cases[] = {{900, 300, 300}, {270, 270, 0}, {1200, 400, 400}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        HomeTestsPanel home;
        home.setBounds(0, 0, c.width, 600);
        EXPECT_EQ(home.testsPanel->getBounds(), juce::Rectangle<int>(c.width - c.column, 56, c.column, 544));
        EXPECT_EQ(home.startTestCard.getBounds(), juce::Rectangle<int>(0, 56, c.tile, 88));
        EXPECT_EQ(home.refreshCard.getBounds(), juce::Rectangle<int>(c.tile, 144, c.tile, 88));
    }

    PanelRouter router;
    // The router takes ownership of the panel here and must size it when its own bounds change
    // afterwards.
    router.setHomePanel(std::make_unique<HomeTestsPanel>());
    router.setBounds(0, 0, 900, 600);
    EXPECT_EQ(router.getHomePanel()->getBounds(), router.getLocalBounds());
}

TEST_F(HomeListTest, HomePanelForwardsOnlyDeleteAndRenameAndRegistersItsTargets)
{
    HomeTestsPanel home;
    home.setBounds(0, 0, 900, 600);
    home.testsPanel->scrollView->setItems({savedTest(-3, "Neg")});
    juce::StringArray calls;
    home.onDeleteTest = [&](int id, juce::String) { calls.add("delete " + juce::String(id)); };
    home.onStartTest = [&] { calls.add("start"); };
    home.testsPanel->onDeleteTest(-3, {});
    // Calling an empty std::function throws, so the home panel must have put a callable of its own
    // here even though nobody set its rename handler.
    home.testsPanel->onRenameTest(-3, "x", {}, {}); // no handler: nothing

    TargetRegistry registry(nullptr);
    // The items were set before this call; the card's target below is looked up by its record's
    // id, and the minus sign of -3 is part of the name.
    home.registerDemoTargets(registry);
    for (const char* id : {"tessaly.homeTests", "tessaly.card.startTest", "tessaly.card.refresh", "tessaly.testsList",
                           "tessaly.button.testsAccordion", "tessaly.button.testsRefresh", "tessaly.testsListContent",
                           "onboarding.tessaly.testsListContent", "tessaly.savedTest.-3.card"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    EXPECT_TRUE(registry.trigger("tessaly.card.startTest"));
    // A target with no action behind it still counts as triggered, so a caller cannot tell from
    // the result that nothing happened.
    EXPECT_TRUE(registry.trigger("tessaly.card.deviceSetup")); // unset: does nothing
    EXPECT_EQ(calls.joinIntoString("|"), "delete -3|start");
}

TEST_F(HomeListTest, TheSectionsButtonsStandInForTheScreensOwnAndItsMainButtonOnlyContinues)
{
    // The screen inside the section has no way home of its own (the section is on the home page)
    // and no export of its own: a button there would do nothing.
    for (const bool onboarding : {false, true})
    {
        SCOPED_TRACE(onboarding);
        TessalyProcessor processor;
        auto parent = parentOfSize(600, 700);
        ResultsPanel panel{HearingTestModel(processor)};
        parent->addAndMakeVisible(panel);
        panel.setBounds(0, 0, 510, 632);
        std::vector<int> personalised;
        panel.onCurrentTestChanged = [&](int id) { personalised.push_back(id); };
        panel.setOnboardingMode(onboarding);
        panel.showResultsForTest("7", "Ann", {});

        auto& view = *panel.resultsView;
        EXPECT_FALSE(view.exportButton->isVisible());
        EXPECT_FALSE(view.exportHintLabel->isVisible());
        EXPECT_TRUE(panel.exportButton->isVisible());
        EXPECT_EQ(panel.personalizeButton->isVisible(), onboarding);
        EXPECT_EQ(view.mainButton->isVisible(), onboarding);
        if (onboarding)
        {
            EXPECT_EQ(view.mainButton->getButtonText(), english("results_to_personalization_button"));
            // The test id was given as the text "7" and reaches the handler as the number 7; the
            // main button takes the same way out as personalise does.
            view.mainButton->onClick();
            EXPECT_EQ(personalised, std::vector<int>{7});
        }
    }
}

TEST_F(HomeListTest, ResultsSectionButtonsAndTitle)
{
    TessalyProcessor processor;
    auto parent = parentOfSize(600, 700);
    ResultsPanel panel{HearingTestModel(processor)};
    parent->addAndMakeVisible(panel);
    panel.setBounds(0, 0, 510, 632);
    std::vector<int> personalised;
    panel.onCurrentTestChanged = [&](int id) { personalised.push_back(id); };

    panel.personalise(); // empty id: nothing
    EXPECT_TRUE(personalised.empty());
    EXPECT_EQ(panel.titleLabel.getText(), english("results_panel_my_results"));

    // Setting the name does not change the title by itself; updateTitleText has to follow.
    // showEmptyState then puts the general title back.
    panel.testName = "Morning";
    panel.updateTitleText();
    EXPECT_EQ(panel.titleLabel.getText(), english("results_panel_results_prefix") + "Morning");
    panel.showEmptyState();
    EXPECT_EQ(panel.titleLabel.getText(), english("results_panel_my_results"));

    panel.testId = "-12";
    panel.personalise();
    EXPECT_EQ(personalised, std::vector<int>{-12});

    // Margins are 8: at 510 the right button ends at 332 + 170 = 502. Export is 170 wide beside
    // its neighbour but 150 when alone. At width 16 the margins use up the row, so both widths
    // stop at 0 instead of turning negative.
    const struct
    {
        int w, h;
        bool exportShown, personaliseShown;
        juce::Rectangle<int> exportBounds, personaliseBounds;
    } cases[] = {
        {510, 632, true, true, {8, 5, 170, 26}, {332, 5, 170, 26}},
        {510, 632, true, false, {8, 5, 150, 26}, {}},
        {510, 632, false, true, {}, {332, 5, 170, 26}},
        {16, 632, true, true, {8, 5, 0, 26}, {14, 5, 0, 26}},
    };
    for (const auto& c : cases)
    {
        panel.exportButton->setVisible(c.exportShown);
        panel.personalizeButton->setVisible(c.personaliseShown);
        // Bounds are cleared first because a hidden button is expected to be left out of the
        // layout; otherwise it would still carry the previous row's bounds.
        panel.exportButton->setBounds({});
        panel.personalizeButton->setBounds({});
        panel.setBounds(0, 0, c.w, c.h);
        // JUCE calls resized only when the size really changes, and the first three rows keep 510
        // by 632, so the layout is run by hand.
        panel.resized();
        EXPECT_EQ(panel.exportButton->getBounds(), c.exportBounds);
        EXPECT_EQ(panel.personalizeButton->getBounds(), c.personaliseBounds);
    }
    // The button row already reaches down to 5 + 26 = 31, so a panel 30 high leaves the title a
    // height of 0.
    panel.setBounds(0, 0, 510, 30);
    EXPECT_EQ(panel.titleLabel.getHeight(), 0);
}
} // namespace
