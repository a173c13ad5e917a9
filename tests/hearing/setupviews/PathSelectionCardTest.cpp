// The path card: its bounds in the three arrangements, the express states, its lines, and the
// language refresh of each card.

#include "hearing/setupviews/PathSelectionCard.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"
#include "ui/theme/ThemeContrast.h"

#include <gtest/gtest.h>

namespace
{
using namespace setupviewtest;
using R = juce::Rectangle<int>;

// Builds path cards inside small hosts, runs the buttons' onClick handlers directly, and compares
// bounds, visibility, alpha and text with fixed expectations. A click stores selectedPath, which
// then decides both the layout (two columns, or one centred express column) and which select
// buttons fade or vanish. The setExpress calls work on top of that choice: they drive the busy
// flag, the start button and the status line. The literal expected words are English, so the
// English tables must be in place before a card is made.
TEST(PathSelectionCard, TheColumnsSitWhereTheChoiceAndTheModePutThem)
{
    CompactHost host(false);
    PathSelectionCard card;
    host.addAndMakeVisible(card);
    // The 20 px margins leave 800 px, split into two columns of 390 with 20 between them, so the
    // right one starts at 20 + 390 + 20 = 430.
    card.setBounds(0, 0, 840, 400);

    EXPECT_EQ(card.titleLabel.getBounds(), R(20, 20, 800, 28));
    EXPECT_EQ(card.subtitleLabel.getBounds(), R(20, 52, 800, 20));
    EXPECT_EQ(card.calibratedTitleLabel.getBounds(), R(20, 92, 390, 24));
    EXPECT_EQ(card.calibratedButton->getBounds(), R(20, 124, 390, 40));
    EXPECT_EQ(card.expressTitleLabel.getBounds(), R(430, 92, 390, 24));
    // Lines are 22 high, with 4 extra between the pros and the cons: 198 + 22 + 4 = 224.
    const int lineTops[] = {176, 198, 224, 246};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(card.calibratedPros[(size_t) i]->getBounds(), R(20, lineTops[i], 390, 22));
        EXPECT_EQ(card.calibratedCons[(size_t) i]->getBounds(), R(20, lineTops[i + 2], 390, 22));
        EXPECT_EQ(card.expressPros[(size_t) i]->getBounds(), R(430, lineTops[i], 390, 22));
    }
    EXPECT_FALSE(card.transparent);

    card.expressButton->onClick(); // what a click runs, without onPathSelected set
    EXPECT_EQ(card.selectedPath, PathSelectionCard::express);
    EXPECT_FALSE(card.calibratedTitleLabel.isVisible());
    EXPECT_FALSE(card.expressButton->isVisible());
    // With a choice made, a single 400 px column is centred: (840 - 400) / 2 = 220. The hidden
    // select button gives up its space, so the lines move up from 176 to 124, where that button
    // stood.
    EXPECT_EQ(card.expressTitleLabel.getBounds(), R(220, 92, 400, 24));
    EXPECT_EQ(card.expressPros[0]->getY(), 124);
    EXPECT_EQ(card.expressPros[1]->getY(), 146);
    EXPECT_EQ(card.expressCons[0]->getY(), 172);
    EXPECT_EQ(card.expressCons[1]->getY(), 194);
    EXPECT_EQ(card.expressStatusLabel.getBounds(), R(220, 224, 400, 20));
    EXPECT_EQ(card.expressStartButton->getBounds(), R(350, 252, 140, 36));

    PathSelectionCard compactCard;
    CompactHost compactHost(true);
    compactHost.addAndMakeVisible(compactCard);
    compactCard.setBounds(0, 0, 840, 600);
    EXPECT_TRUE(compactCard.transparent);
    EXPECT_EQ(compactCard.calibratedTitleLabel.getBounds(), R(20, 92, 800, 24));
    // The compact card stacks the two paths. The calibrated block takes 24 + 8 + 40 + 12 + 4 * 22
    // + 4 = 176 px, and 16 more separate it from the express title.
    EXPECT_EQ(compactCard.expressTitleLabel.getY(), 92 + 192);
    compactCard.setBounds(0, 0, 840, 200); // less room than the column wants
    // The express title stops at the bottom margin, 200 - 20, instead of running on to 284 outside
    // the card.
    EXPECT_EQ(compactCard.expressTitleLabel.getY(), 180);
}

// Walks one card through the express states in sequence, so each step also has to undo what the
// step before it left behind.
TEST(PathSelectionCard, TheExpressStatesDriveButtonsAndStatusLine)
{
    juce::Component parent;
    PathSelectionCard card;
    parent.addAndMakeVisible(card);
    card.setBounds(0, 0, 840, 400);
    int starts = 0;
    PathSelectionCard::PathChoice told = PathSelectionCard::none;
    card.onExpressStart = [&starts] { ++starts; };
    card.onPathSelected = [&told](PathSelectionCard::PathChoice choice) { told = choice; };

    card.calibratedButton->onClick();
    EXPECT_EQ(told, PathSelectionCard::calibrated);
    // Choosing a path fades the other button but leaves it enabled, so the user can still change
    // over. The tolerance is there because JUCE keeps alpha in 8 bits, where 0.5 has no exact
    // value.
    EXPECT_NEAR(card.expressButton->getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE(card.expressButton->isEnabled());
    // Back to no choice without a click, so that the alphas checked below come from the express
    // state alone.
    card.selectedPath = PathSelectionCard::none;

    struct Step
    {
        const char* name;
        std::function<void()> apply;
        bool selectable, startShown, busy;
        const char* status;
    };
    // "cleared" has to follow "ready": an empty error must take away the start button and the text
    // that "ready" put there.
    const Step steps[] = {
        {"busy", [&card] { card.setExpressBusy("Creating test..."); }, false, false, true, "Creating test..."},
        {"error", [&card] { card.setExpressError("No test ID. Try again."); }, true, false, false,
         "No test ID. Try again."},
        {"ready", [&card] { card.setExpressReady("Ready to start test"); }, true, true, false, "Ready to start test"},
        {"cleared", [&card] { card.setExpressError({}); }, true, false, false, ""},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.apply();
        EXPECT_EQ(card.busy, step.busy);
        for (auto* button : {card.calibratedButton.get(), card.expressButton.get()})
        {
            EXPECT_EQ(button->isEnabled(), step.selectable);
            EXPECT_NEAR(button->getAlpha(), step.selectable ? 1.0f : 0.5f, 0.01f);
        }
        EXPECT_EQ(card.expressStartButton->isVisible(), step.startShown);
        EXPECT_EQ(card.expressStartButton->isEnabled(), step.startShown);
        EXPECT_EQ(card.expressStatusLabel.getText(), step.status);
    }

    // On the express path the select buttons stay faded, and the ready card loses its button.
    card.expressButton->onClick();
    // The same call enabled both select buttons in the loop above, where no path was chosen; here
    // selectedPath is express and overrules it.
    card.setExpressReady("Ready to start test");
    EXPECT_FALSE(card.expressButton->isVisible());
    EXPECT_FALSE(card.calibratedButton->isEnabled());
    EXPECT_NEAR(card.calibratedButton->getAlpha(), 0.5f, 0.01f);
    card.expressStartButton->onClick();
    EXPECT_EQ(starts, 1);
}

TEST(PathSelectionCard, LinesCarryTheirMarkAndAReadableColourOfTheirHue)
{
    PathSelectionCard card;
    // Built from the code point because a juce::String made from a plain char literal expects
    // ASCII.
    const juce::String check = juce::String::charToString((juce::juce_wchar) 0x2713) + " ";
    const juce::String ballot = juce::String::charToString((juce::juce_wchar) 0x2717) + " ";
    EXPECT_EQ(card.calibratedPros[0]->getText(), check + "Most accurate results");
    EXPECT_EQ(card.expressCons[1]->getText(), ballot + "Less matched to your headphones and volume");
    // The theme's green and pink accent, moved only as far as the small text needs to read on
    // the theme's background.
    const auto readsAs = [](juce::Colour line, juce::Colour accent) {
        // 4.5 is the WCAG AA contrast ratio for normal-sized text. The hue runs from 0 to 1, so
        // 0.03 allows about 11 degrees of drift.
        EXPECT_GE(Theme::contrastRatio(line, TemplateConstantsV2::CorePalette::DARK_BG), 4.5);
        EXPECT_NEAR(line.getHue(), accent.getHue(), 0.03f);
    };
    for (const auto* lines : {&card.calibratedPros, &card.expressPros})
        for (const auto& line : *lines)
        {
            EXPECT_TRUE(line->getText().startsWith(check));
            readsAs(line->getTextColour(), TemplateConstantsV2::Status::SUCCESS);
        }
    for (const auto* lines : {&card.calibratedCons, &card.expressCons})
        for (const auto& line : *lines)
        {
            EXPECT_TRUE(line->getText().startsWith(ballot));
            readsAs(line->getTextColour(), TemplateConstantsV2::CorePalette::ACCENT_PINK_LIGHT);
        }
}

TEST(PathSelectionCard, EveryCardIsRelabelledOnceAfterALanguageChange)
{
    juce::Component parent;
    // Two cards share the parent so that a refresh which stopped after the first card would be
    // noticed.
    PathSelectionCard first, second, orphan;
    parent.addAndMakeVisible(first);
    parent.addAndMakeVisible(second);
    first.setExpressError("kept");
    {
        ScopedLanguage german("de");
        for (auto* card : {&first, &second})
        {
            EXPECT_EQ(card->titleLabel.getText(), text("path_selection_title"));
            EXPECT_EQ(card->calibratedButton->getButtonText(), text("path_calibrated_button"));
            EXPECT_TRUE(card->expressPros[0]->getText().endsWith(text("path_express_pro1")));
        }
        // Guards the comparisons above: had the language not changed, card and table would both
        // still be English and agree anyway.
        EXPECT_NE(first.titleLabel.getText(), "CHOOSE YOUR PATH");
        EXPECT_EQ(first.expressStatusLabel.getText(), "kept");
        EXPECT_EQ(orphan.titleLabel.getText(), "CHOOSE YOUR PATH"); // no parent: not relabelled
    }
    EXPECT_EQ(first.titleLabel.getText(), "CHOOSE YOUR PATH");
}
} // namespace
