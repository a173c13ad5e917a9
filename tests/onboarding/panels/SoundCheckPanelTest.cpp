// The sound check on the real processor's onboarding player: the output-gain knob held 20 dB down
// while shown and released on a hide unless the back action caused it, the inert continue button,
// the compact list and the centred full row, its texts in another language, and its cards' texts
// set whole in every language.

#include "processor/ProcessorModels.h"
#include "onboarding/SoundCheckPanel.h"

#include "tests/onboarding/panels/PanelTestSupport.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "onboarding/InstructionCard.h"
#include "ui/widgets/HorizontalButton.h"

#include <thread>

namespace
{
using namespace tessaly::test;

// Tests the panel against the processor's own player and parameters. Changes can arrive through
// the message queue, so tests call pumpFor before reading values that depend on it.
class SoundCheckPanelTest : public OnboardingPanelTest
{
protected:
    // Returns a panel that is already visible: hiding it first makes addAndMakeVisible a change
    // from hidden to shown. The caller owns the panel, and host merely holds it as a child.
    // Without a player the panel is given null and has no player card in its layout.
    std::unique_ptr<SoundCheckPanel> makePanel(bool withPlayer = true)
    {
        auto panel = std::make_unique<SoundCheckPanel>(withPlayer ? processor->getOnboardingPlayer() : nullptr,
                                                       &processor->models().parameters);
        panel->setVisible(false);
        host.addAndMakeVisible(*panel);
        return panel;
    }

    // Reads the parameter's current value in dB, so a test can tell that the knob's position has
    // reached the processor and not just the slider.
    float outputGainDb() { return processor->getMainTree().getRawParameterValue("demoOutputGain")->load(); }

    // As a member it outlives the panels, which are locals of the tests.
    CompactHost host;
};

TEST_F(SoundCheckPanelTest, ShowingHoldsTheKnobDownAndHidingReleasesItUnlessBackWasPressed)
{
    ASSERT_NE(processor->getOnboardingPlayer(), nullptr);
    // The pass without back runs first and ends with the gain released to 0 dB, so the second pass
    // again starts from 0 and sees the drop to -20.
    for (const bool back : {false, true})
    {
        auto panel = makePanel();
        auto* card = panel->getAudioPlayerCard();
        ASSERT_NE(card, nullptr);
        auto& knob = card->getOutputGainKnob();
        int backs = 0;
        panel->onBack = [&backs] { ++backs; };

        panel->setVisible(true);
        pumpFor(20);
        EXPECT_DOUBLE_EQ(knob.getSlider().getValue(), -20.0);
        EXPECT_FALSE(knob.isEnabled());
        EXPECT_FLOAT_EQ(knob.getAlpha(), 0.4f);
        // The parameter is compared with a tolerance because its value can pick up float rounding
        // on the way from the slider.
        EXPECT_NEAR(outputGainDb(), -20.0f, 1.0e-3f) << "the track plays 20 dB down";

        auto& player = *processor->getOnboardingPlayer();
        player.startPlayback();
        ASSERT_TRUE(player.isTransportPlaying());
        if (back)
        {
            click(panel->getBackButton());
            EXPECT_EQ(backs, 1);
            EXPECT_TRUE(panel->isBackPressed());
            EXPECT_FALSE(player.isTransportPlaying()) << "back stops the track";
            // Back has already stopped the track, so it is started again to show that hiding stops
            // it on its own account.
            player.startPlayback();
        }
        panel->setVisible(false);
        pumpFor(20);
        EXPECT_FALSE(player.isTransportPlaying()) << "back " << back;
        // Hiding clears the back flag, so one press does not affect the next time the panel is
        // shown.
        EXPECT_FALSE(panel->isBackPressed()) << "back " << back;
        // After back the knob stays at -20, disabled and dimmed; any other hide returns it to 0
        // and enables it.
        EXPECT_DOUBLE_EQ(knob.getSlider().getValue(), back ? -20.0 : 0.0) << "back " << back;
        EXPECT_EQ(knob.isEnabled(), !back);
        EXPECT_FLOAT_EQ(knob.getAlpha(), back ? 0.4f : 1.0f);
        EXPECT_NEAR(outputGainDb(), back ? -20.0f : 0.0f, 1.0e-3f) << "back " << back;
    }
}

TEST_F(SoundCheckPanelTest, ContinueDoesNothingWithoutAPathwayAndHandsOnTheChosenOne)
{
    auto panel = makePanel();
    panel->setVisible(true);
    auto& player = *processor->getOnboardingPlayer();
    std::vector<int> continued;
    panel->onContinueToTest = [&continued](OnboardingStateMachine::Pathway p) { continued.push_back(p); };

    player.startPlayback();
    // With no pathway chosen the click returns without side effects: no callback, the track plays
    // on and the knob stays held.
    click(panel->getContinueButton());
    EXPECT_TRUE(continued.empty());
    EXPECT_TRUE(player.isTransportPlaying()) << "an inert continue leaves the track playing";
    EXPECT_FALSE(panel->getAudioPlayerCard()->getOutputGainKnob().isEnabled());

    // Once a pathway is set, the same click stops the track, releases the knob and passes the
    // pathway on, all without the panel being hidden.
    panel->selectedPathway = OnboardingStateMachine::QuickValue;
    click(panel->getContinueButton());
    EXPECT_EQ(continued, std::vector<int>{static_cast<int>(OnboardingStateMachine::QuickValue)});
    EXPECT_FALSE(player.isTransportPlaying());
    EXPECT_TRUE(panel->getAudioPlayerCard()->getOutputGainKnob().isEnabled()) << "continuing releases the knob";
}

TEST_F(SoundCheckPanelTest, TheCompactListStacksTheCardsAndTheFullRowIsCentred)
{
    struct Case
    {
        bool compact;
        bool player;
        int width, height;
        int listHeight;   // compact: the scrolling list's height
        int confirmY;     // compact: the confirm card's top in the list
        int firstColumnX; // full: the first column's left edge
        int columnWidth;  // full
    };
    // In the compact list the player card adds 267 pixels: 861 - 594 for the height and 519 - 252
    // for the confirm card's top. The full row is three columns and two gaps of 24: 3 * 240 + 48 =
    // 768. At 668 wide the content is 620, and (620 - 48) / 3 rounds down to 190.
    const std::vector<Case> cases{
        {true, true, 370, 700, 861, 519, 0, 0},   {true, false, 370, 700, 594, 252, 0, 0},
        {false, true, 816, 800, 0, 0, 24, 240},   // content width 768: the row starts at the margin
        {false, true, 1000, 800, 0, 0, 116, 240}, // (952 - 768) / 2 past the margin
        {false, false, 668, 800, 0, 0, 24, 190},  // narrower than the row: the columns shrink to fit
    };
    for (const auto& c : cases)
    {
        // The layout mode comes from the host and is applied when the panel is laid out, so it is
        // set before setBounds.
        host.compact = c.compact;
        auto panel = makePanel(c.player);
        panel->setBounds(0, 0, c.width, c.height);
        EXPECT_EQ(panel->isCompactLayout(), c.compact);
        EXPECT_EQ(panel->getScrollViewport().isVisible(), c.compact);
        const auto where = juce::String(c.width) + (c.player ? " with player" : " without player");
        if (c.compact)
        {
            auto& list = panel->getScrollContent();
            EXPECT_EQ(list.getHeight(), c.listHeight) << where;
            EXPECT_EQ(panel->getConfirmCard().getParentComponent(), &list);
            EXPECT_EQ(panel->getConfirmCard().getY(), c.confirmY) << where;
            // The warning is the last item, and its bottom edge sets the height of the list.
            EXPECT_EQ(panel->getWarningLabel().getBottom(), c.listHeight) << where;
            EXPECT_FALSE(panel->getStepLabel(0).isVisible());
            EXPECT_EQ(panel->getBackButton().getBounds(), juce::Rectangle<int>(12, 12, 70, 28));
        }
        else
        {
            const int x0 = c.firstColumnX;
            const int cw = c.columnWidth;
            EXPECT_EQ(panel->getPrepareCard().getParentComponent(), panel.get());
            EXPECT_EQ(panel->getPrepareCard().getBounds(), juce::Rectangle<int>(x0, 184, cw, 280)) << where;
            // The confirm card keeps the third column even without a player, leaving the middle
            // one empty. At 668 wide it starts at 24 + 2 * 214 = 452 and ends at 642, inside the
            // margin at 644.
            EXPECT_EQ(panel->getConfirmCard().getBounds().getX(), x0 + 2 * (cw + 24)) << where;
            EXPECT_LE(panel->getConfirmCard().getRight(), c.width - 24) << where;
            // The step labels share the columns' left edges and widths; they end at 176, 8 pixels
            // above the cards.
            EXPECT_EQ(panel->getStepLabel(1).getBounds(), juce::Rectangle<int>(x0 + cw + 24, 148, cw, 28)) << where;
            if (auto* card = panel->getAudioPlayerCard())
            {
                EXPECT_EQ(card->getBounds(), juce::Rectangle<int>(x0 + cw + 24, 184, cw, 280)) << where;
            }
            EXPECT_EQ(panel->getWarningLabel().getBounds(), juce::Rectangle<int>(24, 480, c.width - 48, 40)) << where;
            EXPECT_EQ(panel->getBackButton().getBounds(), juce::Rectangle<int>(24, 24, 80, 28));
        }
    }

    // A panel that goes from compact to full takes its cards back out of the list.
    host.compact = true;
    auto panel = makePanel();
    panel->setBounds(0, 0, 370, 700);
    host.compact = false;
    // The new size triggers another layout, which reads the changed host flag and moves the cards
    // from the list back to the panel.
    panel->setBounds(0, 0, 816, 800);
    EXPECT_EQ(panel->getPrepareCard().getParentComponent(), panel.get());
    EXPECT_EQ(panel->getWarningLabel().getParentComponent(), panel.get());
    EXPECT_TRUE(panel->getStepLabel(2).isVisible());
}

TEST_F(SoundCheckPanelTest, EveryLanguageSetsTheCardsTitlesAndInstructionsWholeAboveTheirControls)
{
    // The narrowest full row (668 wide: 190-pixel columns) and the compact list. A text fits when it
    // is no taller than its area wrapped at its words, and none of its words is wider than a line.
    struct Case
    {
        bool compact;
        int width, height;
    };
    // Japanese breaks between any two characters: its texts have no words to keep whole.
    const auto widestWord = [](const juce::String& text, const juce::Font& font) {
        if (LocaleManager::getInstance().getCurrentLanguage() == "jp")
            return 0.0f;
        float widest = 0.0f;
        for (const auto& word : juce::StringArray::fromTokens(text, " ", {}))
            widest = std::max(widest, font.getStringWidthFloat(word));
        return widest;
    };
    for (const auto& c : {Case{false, 668, 800}, Case{true, 370, 700}})
        for (const auto& language : LocaleManager::languageCodes())
        {
            SCOPED_TRACE(language + (c.compact ? " compact" : " full"));
            // The language is loaded before the panel is built and relabelled; the bounds come
            // last, so the layout measures the texts of this language.
            LocaleManager::getInstance().loadLocale(language);
            host.compact = c.compact;
            auto panel = makePanel();
            panel->localeChanged();
            pumpFor(10);
            panel->setBounds(0, 0, c.width, c.height);
            for (auto* card : {&panel->getPrepareCard(), &panel->getConfirmCard()})
            {
                ASSERT_GT(card->getWidth(), 0);
                const auto placed = card->layoutTexts();
                const juce::Font titleFont(placed.titleFontHeight, juce::Font::bold);
                // Half a pixel is allowed for rounding in the measured text heights.
                EXPECT_LE(InstructionCard::wrappedHeight(card->getTitle(), titleFont, placed.titleArea.getWidth()),
                          placed.titleArea.getHeight() + 0.5f)
                    << card->getTitle();
                EXPECT_LE(widestWord(card->getTitle(), titleFont), placed.titleArea.getWidth()) << card->getTitle();
                // Text could be made to fit by shrinking its font without end; this floor keeps
                // the steps readable.
                EXPECT_GE(placed.stepFontHeight, 12.0f);
                // Rows and steps are read by the same index below, so a mismatch has to end the
                // test here.
                ASSERT_EQ(placed.rows.size(), (size_t) card->getSteps().size());
                // The steps must end above the card's control, or 16 pixels above the card's
                // bottom edge when it has none.
                const float bottom = card->getActionComponent() != nullptr ? (float) card->getActionComponent()->getY()
                                                                           : (float) card->getHeight() - 16.0f;
                for (size_t i = 0; i < placed.rows.size(); ++i)
                {
                    const auto& step = card->getSteps()[(int) i];
                    const auto& row = placed.rows[i];
                    // Text gets the row's width less 24 and its height less 4: a row 214 wide and
                    // 40 high has to hold its step in 190 by 36, give or take the half pixel.
                    EXPECT_LE(
                        InstructionCard::wrappedHeight(step, juce::Font(placed.stepFontHeight), row.getWidth() - 24.0f),
                        row.getHeight() - 4.0f + 0.5f)
                        << step;
                    EXPECT_LE(widestWord(step, juce::Font(placed.stepFontHeight)), row.getWidth() - 24.0f) << step;
                    EXPECT_LE(row.getBottom(), bottom + 0.5f) << step;
                }
            }
        }
    // The locale manager is shared by the whole process, so English is restored for the tests that
    // follow.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(SoundCheckPanelTest, ALanguageChangeRelabelsTheCardsAndButtonsAlsoFromAnotherThread)
{
    auto panel = makePanel();
    LocaleManager::getInstance().loadLocale("de");
    panel->localeChanged();
    EXPECT_EQ(panel->getHeaderLabel().getText(), localised("soundcheck_header"));
    EXPECT_EQ(panel->getConfirmCard().getTitle(), localised("soundcheck_confirm_title"));
    // Steps count from 0 and the text keys from 1, so index 2 is the third step.
    EXPECT_EQ(panel->getPrepareCard().getSteps()[2], localised("soundcheck_prepare_3"));
    EXPECT_EQ(panel->getContinueButton().getButtonText(), localised("soundcheck_continue_button"));
    EXPECT_EQ(panel->getBackButton().getButtonText(), localised("common_back"));
    // Comparing against localised alone would also pass if the language had not changed, so the
    // header must differ from the English text too.
    EXPECT_NE(panel->getHeaderLabel().getText(), "Sound Check");

    LocaleManager::getInstance().loadLocale("en");
    // Lets any relabelling already queued run first, so that it cannot overwrite the marker text
    // set next.
    pumpFor(10);
    panel->getHeaderLabel().setText("stale", juce::dontSendNotification);
    // The join blocks this thread until the call returns, so the posted update cannot run before
    // the check below. It also keeps the captured panel reference valid for the thread's whole
    // life.
    std::thread([&panel] { panel->localeChanged(); }).join();
    EXPECT_EQ(panel->getHeaderLabel().getText(), "stale") << "a call from another thread is posted";
    // Running the message loop delivers the posted update, which replaces the marker with the
    // English text.
    pumpFor(20);
    EXPECT_EQ(panel->getHeaderLabel().getText(), "Sound Check");
    EXPECT_EQ(panel->getWarningLabel().getText(), localised("soundcheck_standalone_warning"));
}
} // namespace
