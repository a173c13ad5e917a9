/*
 * Checks the chat panel by building a real one on a desktop window, driving it through its public
 * calls and simulated clicks, and reading back bounds, texts, alphas and rendered pixels. The base
 * fixture owns the panel and records what it submits. Expected positions are mostly worked out in
 * whole pixels from a 12 px margin and from measured text, so a change of layout, font or wording
 * shows up here as a number. The agent picker is tied to a small state tree of its own, and the
 * report tests extend the fixture with a local server and a signed-in session. Tests that change
 * the language or the default link opener put them back, because those are shared across the
 * process.
 */
#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "assistant/panel/ChatPanelPreview.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "tests/assistant/panel/PanelTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/FakeExternalOpener.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TextFit.h"
#include "tests/support/LocalHttpServer.h"

#include <cmath>

using namespace tessaly::test;

namespace
{
/** Loads the English texts before the panel is built. */
struct English
{
    English() { useEnglish(); }
};

// Members are built in the order they are declared, so the English texts are loaded and the window
// exists before the panel, and the panel is destroyed before the window it sits in. Keep that
// order when adding members.
class ChatPanel : public ::testing::Test
{
protected:
    ChatPanel() : window(700, 600)
    {
        // At 300 px wide, a 12 px margin on both sides leaves the 276 px content width, from x 12
        // to 288, that the expected numbers below build on.
        panel.setBounds(0, 0, 300, 400);
        window.root.addAndMakeVisible(panel);
        // Submitted lines are collected here instead of being sent on, so a test can compare the
        // exact texts and their order.
        panel.onSubmit = [this](const juce::String& text) { sent.add(text); };
    }

    int textWidth(const juce::String& text, float height) const
    {
        // Rounds up to whole pixels, since a box rounded down could be a fraction too narrow for
        // its text: 40.2 px of text counts as 41.
        return (int) std::ceil(juce::Font(height).getStringWidthFloat(text));
    }

    English english;
    DesktopWindow window;
    AIChatPanel panel;
    juce::StringArray sent;
};

/** A tree with the state property the agent picker follows. */
struct AgentState
{
    explicit AgentState(juce::var mode)
    {
        // A void mode leaves the property out of the tree altogether, which is how a test stands
        // for a state that has no stored agent.
        if (!mode.isVoid())
            tree.state.setProperty("aiAgentMode", mode, nullptr);
    }
    // The fallback of -99 is no agent row, so a property that was not written cannot pass for row
    // 0.
    int mode() const { return (int) tree.state.getProperty("aiAgentMode", -99); }
    BareAudioProcessor processor;
    // The tree is built on the processor and the model on the address of the tree, so these three
    // members have to stay in this order.
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "STATE", {}};
    StateModel model{ParameterTrees{&tree}};
};
} // namespace

TEST_F(ChatPanel, LaysItsBandsOutAtThreeHundredByFourHundred)
{
    // The report link is hidden while there is no generation id, so one is set before the footer
    // is measured.
    panel.setLastGenerationId("g-1");
    // Title and status share the content width equally: 276 / 2 = 138, so the status starts at 12
    // + 138 = 150 and ends at 288.
    EXPECT_EQ(panel.getTitleLabel().getBounds(), juce::Rectangle<int>(12, 12, 138, 28));
    EXPECT_EQ(panel.getStatusLabel().getBounds(), juce::Rectangle<int>(150, 12, 138, 28));
    EXPECT_EQ(panel.getTranscript().getBounds(), juce::Rectangle<int>(12, 44, 276, 184));
    // The transcript ends at 44 + 184 = 228, and an 8 px gap puts the input at 236. The send
    // button lies over the input, 8 px in from its right edge (288 - 8 - 30 = 250) and its bottom
    // (316 - 8 - 30 = 278). The right border of 46 is 8 + 30 + 8, which keeps typed text out from
    // under the button.
    EXPECT_EQ(panel.getInputEditor().getBounds(), juce::Rectangle<int>(12, 236, 276, 80));
    EXPECT_EQ(panel.getInputEditor().getBorder(), juce::BorderSize<int>(1, 1, 1, 46));
    EXPECT_EQ(panel.getSendButton().getBounds(), juce::Rectangle<int>(250, 278, 30, 30));
    for (juce::Component* c : std::initializer_list<juce::Component*>{&panel.getModelLabel(), &panel.getModelSelector(),
                                                                      &panel.getAgentSelector()})
    {
        EXPECT_EQ(c->getY(), 321) << c->getName();
        EXPECT_EQ(c->getHeight(), 30) << c->getName();
    }
    // The agent caption keeps to one line: its box is one line high, centred on the row.
    auto& agentCaption = panel.getAgentLabel();
    EXPECT_EQ(agentCaption.getHeight(), 14 + agentCaption.getBorderSize().getTopAndBottom());
    EXPECT_NEAR(agentCaption.getBounds().getCentreY(), 321 + 15, 1);

    // The picker row: each caption at most as wide as its text plus the label border (both set
    // smaller alike for the room where they must, so that they read at one size), the pickers the
    // rest, shared so that the agent's "FULL RESHAPE" reads whole beside "HAIKU 4.5".
    const auto captionWidth = [&](juce::Label& label) {
        return textWidth(label.getText(), 14.0f) + label.getBorderSize().getLeftAndRight();
    };
    // The caption widths are read from the panel because they may be squeezed. The pickers are
    // then checked as a sum: the 20 px taken off are the gaps in the row, 4 after each caption and
    // 12 between the two pairs.
    const int o = panel.getModelLabel().getWidth(), n = panel.getAgentLabel().getWidth();
    EXPECT_LE(o, captionWidth(panel.getModelLabel()));
    EXPECT_LE(n, captionWidth(panel.getAgentLabel()));
    EXPECT_FLOAT_EQ(panel.getModelLabel().getFont().getHeight(), panel.getAgentLabel().getFont().getHeight());
    EXPECT_EQ(panel.getModelLabel().getBounds().getX(), 12);
    EXPECT_EQ(panel.getModelLabel().getWidth(), o);
    EXPECT_EQ(panel.getModelSelector().getX(), 12 + o + 4);
    EXPECT_EQ(panel.getModelSelector().getWidth() + panel.getAgentSelector().getWidth(), 276 - o - n - 20);
    EXPECT_EQ(panel.getAgentLabel().getX(), panel.getModelSelector().getRight() + 12);
    EXPECT_EQ(panel.getAgentSelector().getRight(), 288);
    {
        juce::StringArray cuts;
        // The watcher gathers texts that had to be shortened while it exists. The block around it
        // confines it to this one render.
        const TextFit::CutWatcher watcher([&](const TextFit::Cut& cut) { cuts.add(cut.text); });
        render(panel);
        EXPECT_TRUE(cuts.isEmpty()) << cuts.joinIntoString(" | ");
    }

    // The footer: the report link centred at y 356, the legal line and privacy link centred at 372.
    const int report = textWidth(panel.getReportLink().getButtonText(), 13.0f) + 12;
    EXPECT_EQ(panel.getReportLink().getBounds(), juce::Rectangle<int>(12 + (276 - report) / 2, 356, report, 16));
    // At 13 px the English line is wider than 276 px: it shrinks to fit, to at least 9 px.
    const auto& legalText = panel.getLegalNotice().getText();
    const auto& privacyText = panel.getPrivacyLink().getButtonText();
    // The 12 px are the paddings of the two boxes, 4 for the notice and 8 for the link, which are
    // added again one by one below.
    const int full = textWidth(legalText, 13.0f) + textWidth(privacyText, 13.0f) + 12;
    ASSERT_GT(full, 276);
    // The paddings count towards the scale although they do not shrink themselves. With a full
    // width of 312 the size would be 276 / 312 * 13 = 11.5 px; with 414 it would come to about 8.7
    // and be held at 9.
    const float fitted = std::clamp(276.0f / (float) full * 13.0f, 9.0f, 13.0f);
    EXPECT_FLOAT_EQ(panel.getLegalNotice().getFont().getHeight(), fitted);
    const int legal = textWidth(legalText, fitted) + 4;
    const int privacy = textWidth(privacyText, fitted) + 8;
    EXPECT_EQ(panel.getLegalNotice().getBounds(),
              juce::Rectangle<int>(12 + (276 - legal - privacy) / 2, 372, legal, 16));
    EXPECT_EQ(panel.getPrivacyLink().getBounds(),
              juce::Rectangle<int>(panel.getLegalNotice().getRight(), 372, privacy, 16));

    // The header divider: a faint line at y 44.
    const auto image = render(panel);
    // Row 42 lies in the gap between the header, which ends at y 40, and the transcript at 44, so
    // it gives the plain background to compare with. The test asks for a difference and does not
    // fix the line's colour.
    const auto line = image.getPixelAt(100, 44), above = image.getPixelAt(100, 42);
    EXPECT_NE(line, above);
}

TEST_F(ChatPanel, CompactLayoutPutsTheOwnersControlsUnderTheStatusLine)
{
    std::array<juce::Component, 4> controls;
    panel.setSize(404, 400);
    panel.setTitleVisible(false);
    panel.setCompactLayout(true);
    // The panel takes these controls as its children but the test owns them, as plain local
    // objects.
    panel.setHeaderControls(&controls[0], &controls[1], &controls[2], &controls[3], 64);
    panel.resized();
    EXPECT_EQ(panel.getStatusLabel().getBounds(), juce::Rectangle<int>(12, 12, 380, 20));
    // Four controls of 64 px with 6 px between them, set against the right margin: 328 + 64 = 392
    // = 404 - 12, and each earlier one starts 70 px further left.
    const int xs[] = {118, 188, 258, 328};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(controls[i].getBounds(), juce::Rectangle<int>(xs[i], 32, 64, 30)) << i;
        EXPECT_EQ(controls[i].getParentComponent(), &panel);
    }
    EXPECT_EQ(panel.getTranscript().getStyle().fontSize, 14.0f);
    EXPECT_TRUE(panel.getTranscript().getStyle().compact);
    EXPECT_EQ(panel.getInputEditor().getHeight(), 42);
    EXPECT_EQ(panel.getInputEditor().getBorder(), juce::BorderSize<int>(1, 1, 1, 42));

    // Compact picker row: caption 40, picker 124, caption 52, the agent picker the rest.
    EXPECT_EQ(panel.getModelLabel().getWidth(), 40);
    // The row adds up as 12 + 40 + 4 = 56 for the first picker, 56 + 124 + 8 = 188 for the second
    // caption, and 188 + 52 + 4 = 244 for the agent picker, which is left 148 px up to 392.
    EXPECT_EQ(panel.getModelSelector().getBounds().getX(), 56);
    EXPECT_EQ(panel.getModelSelector().getWidth(), 124);
    EXPECT_EQ(panel.getAgentLabel().getBounds().getX(), 188);
    EXPECT_EQ(panel.getAgentSelector().getBounds().getX(), 244);
    EXPECT_EQ(panel.getAgentSelector().getRight(), 392);
    // The panel belongs to the fixture and outlives the local array, so it has to let go of the
    // four controls before they are destroyed.
    panel.setHeaderControls(nullptr, nullptr, nullptr, nullptr, 100);
}

TEST_F(ChatPanel, TheCompactPicturesModeButtonsShowTheirWordsWholeAtOneSizeInEveryLanguage)
{
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        auto preview = ChatPanelPreview::createCompact();
        std::vector<HorizontalButton*> row;
        std::function<void(juce::Component&)> collect = [&](juce::Component& parent) {
            for (auto* child : parent.getChildren())
            {
                // A hidden button is left out of the row, but its children are still searched, as
                // the recursion runs for every child.
                if (auto* button = dynamic_cast<HorizontalButton*>(child); button != nullptr && child->isVisible())
                    row.push_back(button);
                collect(*child);
            }
        };
        collect(*preview);
        // This has to stop the test rather than just note a failure, because the loop below reads
        // row.front(), which needs a row that is not empty.
        ASSERT_EQ(row.size(), 4u);
        for (auto* button : row)
        {
            EXPECT_EQ(button->getBounds().getWidth(), 64) << "the header row's width";
            EXPECT_LE(button->getWidthToShowWhole(button->getHeight()), button->getWidth())
                << button->getButtonText() << " is cut";
            EXPECT_EQ(button->getFontSize(), row.front()->getFontSize()) << button->getButtonText();
        }
    }
    // The loop loads each language straight into the shared manager, without a scoped object to
    // undo it, so English is loaded again by hand.
    useEnglish();
}

TEST_F(ChatPanel, ACompactModelCaptionLongerThanItsFortyPixelsTakesItsRoomFromTheAgentPicker)
{
    panel.setSize(404, 400);
    panel.setCompactLayout(true);
    for (const char* language : {"ru", "de", "fr", "pt", "es"})
    {
        SCOPED_TRACE(language);
        ScopedLanguage scoped(language);
        // The label squeezes its text at most to its minimum scale before it would shorten it.
        auto& caption = panel.getModelLabel();
        // A label scale of 0 means that JUCE falls back on the look and feel's default, taken here
        // as 0.7. A caption 60 px wide would then need 0.7 * 60 = 42 px plus its borders, more
        // than the usual 40.
        const float squeeze = caption.getMinimumHorizontalScale() > 0.0f ? caption.getMinimumHorizontalScale() : 0.7f;
        const float needed = squeeze * caption.getFont().getStringWidthFloat(caption.getText())
                             + (float) caption.getBorderSize().getLeftAndRight();
        EXPECT_GE((float) caption.getWidth(), needed) << caption.getText();
        EXPECT_GE(caption.getWidth(), 40);
        EXPECT_EQ(panel.getModelSelector().getX(), caption.getRight() + 4);
        // The model picker keeps its 124 px and the row still ends at 392, so whatever the caption
        // gains is lost by the agent picker. The floor of 120 below says how far that may go.
        EXPECT_EQ(panel.getModelSelector().getWidth(), 124);
        EXPECT_EQ(panel.getAgentSelector().getRight(), 392);
        EXPECT_GE(panel.getAgentSelector().getWidth(), 120);
    }
}

TEST_F(ChatPanel, TheFoldedDemonstrationsPickerRowReadsOnOneLineInEveryLanguage)
{
    // The compact row of the folded demonstration's chat (353 wide), with its guided fitting.
    panel.useOnboardingAgents();
    panel.setSize(353, 520);
    panel.setCompactLayout(true);
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        ScopedLanguage scoped(language);
        panel.resized();
        const int rowCentre = panel.getModelSelector().getBounds().getCentreY();
        for (auto* caption : {&panel.getModelLabel(), &panel.getAgentLabel()})
        {
            EXPECT_EQ(caption->getHeight(), 14 + caption->getBorderSize().getTopAndBottom()) << caption->getText();
            EXPECT_NEAR(caption->getBounds().getCentreY(), rowCentre, 1);
            const auto room = caption->getBorderSize().subtractedFrom(caption->getLocalBounds());
            // The caption is laid out in the room inside its border with a limit of one line, so a
            // text that would need a second line or shortening is reported as cut.
            EXPECT_FALSE(TextFit::layout(caption->getText(), caption->getFont(), (float) room.getWidth(),
                                         (float) room.getHeight(), 1)
                             .cut)
                << caption->getText();
        }
        // Each choice on one line in its picker, set no smaller than the fit rule allows, where
        // the row holds both so (the English one does).
        bool oneLine = true;
        for (auto* picker : {&panel.getModelSelector(), &panel.getAgentSelector()})
        {
            EXPECT_GE(picker->getFontHeight(), 12.0f * TextFit::floorScale);
            const juce::Font font(picker->getFontHeight(), juce::Font::bold);
            const auto choice = TextCase::toUpperCase(picker->getComboBox().getText());
            // The flag starts true and can only turn false, so both pickers have to pass. The
            // choice is measured in bold capitals, and 38 px of the picker's width do not count as
            // room for text.
            oneLine = oneLine && font.getStringWidthFloat(choice) <= (float) (picker->getWidth() - 38);
        }
        if (language == "en")
        {
            EXPECT_TRUE(oneLine);
        }
        EXPECT_EQ(panel.getAgentSelector().getRight(), 353 - 12);
    }
}

TEST_F(ChatPanel, SendsOnlyTrimmedTextWhileInputIsEnabled)
{
    auto& input = panel.getInputEditor();
    struct Case
    {
        const char* typed;
        bool enabled;
        juce::StringArray sent;
        const char* left;
    };
    // Blank input sends nothing and stays as typed. A real line goes out trimmed and empties the
    // box. With input disabled the same line is neither sent nor trimmed nor cleared, so the
    // listener does not lose it.
    const std::vector<Case> cases{
        {"   ", true, {}, "   "},
        {"  hello ", true, {"hello"}, ""},
        {"  hello ", false, {}, "  hello "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        sent.clear();
        panel.setInputEnabled(c.enabled);
        input.setText({}, false);
        // Text put in at the caret is recorded as an edit that can be undone, unlike setText. That
        // is what gives the undo check at the end something to catch: without a cleared history,
        // undo would bring "again" back.
        input.insertTextAtCaret(c.typed);
        panel.handleSubmit();
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(input.getText(), juce::String(c.left));
    }
    panel.setInputEnabled(true);
    input.setText({}, false);
    input.insertTextAtCaret("again");
    // The cases above call handleSubmit directly; this one goes through the button, to show that
    // the click leads to the same result.
    click(panel.getSendButton());
    EXPECT_EQ(sent, juce::StringArray{"again"});
    EXPECT_FALSE(input.undo()); // the input was cleared with its undo history
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(ChatPanel, DisabledInputDimsTheComposerAndPickersAndSaysWhy)
{
    panel.setInputEnabled(false);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &panel.getInputEditor(), &panel.getSendButton(), &panel.getModelSelector(), &panel.getAgentSelector()})
    {
        // JUCE keeps a component's alpha in 8 bits, so 0.45 comes back as 115 / 255, about 0.451.
        // The tolerance is one such step.
        EXPECT_NEAR(c->getAlpha(), 0.45f, 1.0f / 255.0f) << c->getName();
        EXPECT_FALSE(c->isEnabled()) << c->getName();
    }
    // Captions are only dimmed, and no further than they still read.
    EXPECT_GE(panel.getModelLabel().getAlpha(), 0.45f);
    EXPECT_LT(panel.getModelLabel().getAlpha(), 1.0f);
    EXPECT_TRUE(panel.getModelLabel().isEnabled());
    EXPECT_TRUE(panel.getInputEditor().isReadOnly());

    // With a reason the disabled box shows it in place of its invitation; enabled, the
    // placeholder again.
    const auto placeholder = panel.getInputEditor().getTextToShowWhenEmpty();
    panel.unavailableReason = [] { return juce::String("Offline"); };
    // The input is off already, but the reason was set after that, so the call is made once more
    // before the hint is read.
    panel.setInputEnabled(false);
    EXPECT_EQ(panel.getInputEditor().getTextToShowWhenEmpty(), "Offline");
    panel.setInputEnabled(true);
    EXPECT_EQ(panel.getInputEditor().getTextToShowWhenEmpty(), placeholder);

    // A reason too long for one line wraps inside the box's border, clear of the send button.
    auto& box = panel.getInputEditor();
    const auto hintInk = [&](const juce::String& reason) {
        panel.unavailableReason = [reason] { return reason; };
        panel.setInputEnabled(false);
        return tessaly::test::render(box);
    };
    // The same disabled box is drawn with the long reason and with a single space. Whatever else
    // it paints is equal in both pictures and cancels out, so the bounds of the difference are
    // those of the hint's own text.
    const auto ink = tessaly::test::differenceBounds(
        hintInk(juce::String::fromUTF8("Sin conexi\xc3\xb3n: el asistente necesita el servicio web de Corvane.")),
        hintInk(" "));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.getRight(), box.getWidth() - box.getBorder().getRight());
    // The button and the box are both placed in the panel's coordinates, while the ink is measured
    // inside the box, hence the subtraction of the box's x.
    EXPECT_LT(ink.getRight(), panel.getSendButton().getX() - box.getX());
    panel.unavailableReason = nullptr;
    panel.setInputEnabled(true);

    // The lock is separate from the input state: enabling the input afterwards wakes the composer
    // and the agent picker, while the model picker stays disabled and its caption dimmed.
    panel.setModelSelectorLocked(true);
    panel.setInputEnabled(true);
    EXPECT_FLOAT_EQ(panel.getInputEditor().getAlpha(), 1.0f);
    EXPECT_FALSE(panel.getModelSelector().isEnabled());
    EXPECT_LT(panel.getModelLabel().getAlpha(), 1.0f);
    EXPECT_TRUE(panel.getAgentSelector().isEnabled());
    EXPECT_FLOAT_EQ(panel.getAgentLabel().getAlpha(), 1.0f);
}

TEST_F(ChatPanel, TheAgentPickerFollowsTheStateTree)
{
    // The full list: the stored agent is selected; out of range selects the first.
    struct Case
    {
        juce::var stored;
        int index;
    };
    // Row 4 exists and is kept. 9 lies past the end, -2 before the start, and the void value
    // leaves the property unset; these three fall back to row 0.
    for (const auto& c : {Case{4, 4}, Case{9, 0}, Case{-2, 0}, Case{juce::var(), 0}})
    {
        SCOPED_TRACE(c.stored.toString());
        AIChatPanel fresh;
        AgentState state(c.stored);
        fresh.attachAgentMode(state.model);
        EXPECT_EQ(fresh.getSelectedAgentIndex(), c.index);
        if (c.index == 4)
        {
            EXPECT_EQ(fresh.getAgentSelector().getComboBox().getText(), "Full Reshape (Previous)");
        }
    }

    AgentState full(0);
    panel.attachAgentMode(full.model);
    // This is the other direction, from picker to tree. The tree starts at 0, so a 5 read back
    // from it can only have come from the pick.
    pick(panel.getAgentSelector(), 5);
    EXPECT_EQ(full.mode(), 5);
    EXPECT_EQ(panel.getSelectedAgentIndex(), 5);

    // The onboarding list: items 0..3 stand for rows 7, 2, 3, 6.
    AIChatPanel onboarding;
    onboarding.useOnboardingAgents();
    AgentState state(4);
    onboarding.attachAgentMode(state.model);
    EXPECT_EQ(onboarding.getSelectedAgentIndex(), 7); // the first item, whatever was stored
    // Maps the item's place in the short list to the row number stored in the tree: picking item 1
    // stores 2, and picking item 3 stores 6. The tree holds row numbers with either list, so a
    // stored value means the same agent in both.
    const int rows[] = {7, 2, 3, 6};
    for (const int k : {1, 2, 3, 0}) // item 0 is selected already: it comes last
    {
        pick(onboarding.getAgentSelector(), k);
        EXPECT_EQ(state.mode(), rows[k]) << k;
        EXPECT_EQ(onboarding.getSelectedAgentIndex(), rows[k]) << k;
    }
    // Id 0 stands for no selection in a JUCE combo box. The panel then answers with the row of the
    // first onboarding item, 7, and not with an invalid index.
    onboarding.getAgentSelector().getComboBox().setSelectedId(0, juce::dontSendNotification);
    EXPECT_EQ(onboarding.getSelectedAgentIndex(), 7);
}

TEST_F(ChatPanel, ALanguageChangeKeepsSelectionsAndTheOwnersTexts)
{
    panel.setTitleText("Helper");
    panel.setStatusText("Thinking");
    // Both picks are away from the first item, so a language change that refilled the lists and
    // fell back to the start would be noticed.
    pick(panel.getModelSelector(), 3);
    pick(panel.getAgentSelector(), 2);
    {
        ScopedLanguage german("de");
        EXPECT_EQ(panel.getModelLabel().getText(), "Modell");
        EXPECT_EQ(panel.getPrivacyLink().getButtonText(), "Datenschutzerklärung");
        EXPECT_EQ(panel.getLegalNotice().getText(), LocaleManager::getInstance().getString("aichat_legal_notice"));
        EXPECT_EQ(panel.getModelSelector().getComboBox().getItemText(3), "Sonnet 5 (Legacy)");
        EXPECT_EQ(panel.getSelectedModelIndex(), 3);
        EXPECT_EQ(panel.getSelectedAgentIndex(), 2);
        // The title and status were set by the owner and are not locale texts, so they stay in
        // English words while the panel's own labels turn German.
        EXPECT_EQ(panel.getTitleLabel().getText(), "Helper");
        EXPECT_EQ(panel.getStatusLabel().getText(), "Thinking");
    }
    // German ended with the block above, so this checks the way back as well: the caption is
    // English again and the picked model is still selected.
    EXPECT_EQ(panel.getModelLabel().getText(), "Model");
    EXPECT_EQ(panel.getSelectedModelIndex(), 3);
}

TEST_F(ChatPanel, ThePrivacyLinkOpensTheConfiguredAddress)
{
    FakeExternalOpener opener;
    // Takes the place of the default opener until the end of the test, so the click is recorded
    // and no browser starts. The opener is declared first and therefore outlives this object.
    ExternalOpener::ScopedDefault scoped(opener);
    click(panel.getPrivacyLink());
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0], "https://corvane.example/privacy");
}

TEST_F(ChatPanel, TranscriptStyleAndButtonsFollowThePalette)
{
    const auto& style = panel.getTranscript().getStyle();
    const auto p = TemplateConstantsV2::Text::PRIMARY;
    // The cast picks the withAlpha overload that takes 0 to 255 instead of 0.0 to 1.0. 0x1c is 28
    // of 255, about 11 percent, and 0x13 is 19, about 7 percent.
    EXPECT_EQ(style.aiBubbleColour, p.withAlpha((juce::uint8) 0x1c));
    EXPECT_EQ(style.systemBubbleColour, p.withAlpha((juce::uint8) 0x13));
    EXPECT_EQ(style.buttonColour, TemplateConstantsV2::AIChat::ACTION_BUTTON_BG);
    // Addresses are compared, so the style has to point at the shared look and feel objects
    // themselves and not at equal copies.
    EXPECT_EQ(style.buttonLookAndFeel, &getAIChatPanelButtonLookAndFeel());
    EXPECT_EQ(style.menuLookAndFeel, &getChatContextMenuLookAndFeel());

    panel.setTranscriptTextColour(juce::Colour(0xff112233u));
    EXPECT_EQ(panel.getTranscript().getStyle().textColour, juce::Colour(0xff112233u));

    // A chat button that is on shows the on-colour of the style in its inner pill.
    juce::TextButton button;
    button.setSize(100, 28);
    button.setLookAndFeel(style.buttonLookAndFeel);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffff4081u));
    button.setToggleState(true, juce::dontSendNotification);
    // (50, 14) is the middle of the 100 by 28 button. It has no text, so the pixel shows the fill
    // and not a letter.
    EXPECT_EQ(render(button).getPixelAt(50, 14), juce::Colour(0xffff4081u));
    button.setLookAndFeel(nullptr);
}

namespace
{
// Adds a server and a signed-in session to the panel. The base part, with the panel, is built
// first, so the server address is set after the panel exists but before a test makes it send
// anything.
class ChatPanelReports : public ChatPanel
{
protected:
    ChatPanelReports()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        TaskManager::getInstance().addRef();
    }
    ~ChatPanelReports() override
    {
        // Requests are ended here, in the destructor's body, while the server and the panel still
        // exist; both are destroyed after it. The token is shared by the whole process and is
        // cleared for the next test.
        TaskManager::getInstance().release();
        TempSession::setToken({});
    }

    TempHome home;
    LocalHttpServer server;
};

const std::string reportPath = "/api/v1/ai/chat/report/";
} // namespace

TEST_F(ChatPanelReports, TheReportLinkReportsTheLastAnswer)
{
    EXPECT_FALSE(panel.getReportLink().isVisible());
    panel.reportLastGeneration(); // no id: nothing sent
    // Nothing can be waited for when no request is expected, so the messages run for a while to
    // give a wrongly sent one time to arrive.
    pumpFor(100);
    EXPECT_TRUE(server.requestsTo("POST", reportPath).empty());

    panel.setLastGenerationId("gen-7");
    EXPECT_TRUE(panel.getReportLink().isVisible());

    struct Case
    {
        int status;
        const char* title;
    };
    for (const auto c : {Case{201, "Report Submitted"}, Case{500, "Report Failed"}})
    {
        SCOPED_TRACE(c.title);
        server.on("POST", reportPath, HttpReply::json(c.status, "{}"));
        // The server keeps the requests of earlier rounds, so the count is taken before the click
        // and compared as a difference.
        const auto before = server.requestsTo("POST", reportPath).size();
        click(panel.getReportLink());
        // In the second round the dialog of the first may still be up, so waiting for any dialog
        // would end too soon. The title tells the new answer from the old one.
        ASSERT_TRUE(pumpUntil(
            [&] { return panel.getReportDialog() != nullptr && panel.getReportDialog()->getTitle() == c.title; }));
        EXPECT_EQ(server.requestsTo("POST", reportPath).size(), before + 1);
        // The dialog is placed on the window's root and not inside the panel, which is also why
        // the count further down looks through the root's children.
        EXPECT_EQ(panel.getReportDialog()->getParentComponent(), &window.root);
    }
    const auto body = juce::JSON::parse(juce::String(server.requestsTo("POST", reportPath).back().body));
    EXPECT_EQ(body["generation_id"].toString(), "gen-7");
    EXPECT_EQ(body["reason"].toString(), "user_reported");

    // Two clicks: two answers, two dialogs one after the other; at most one is shown.
    server.on("POST", reportPath, HttpReply::json(201, "{}"));
    const auto before = server.requestsTo("POST", reportPath).size();
    click(panel.getReportLink());
    click(panel.getReportLink());
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("POST", reportPath).size() == before + 2; }));
    // The server having both requests does not mean that both answers have been handled, so the
    // messages run on to let a second dialog appear before the dialogs are counted.
    pumpFor(200);
    int dialogs = 0;
    for (auto* child : window.root.getChildren())
        dialogs += dynamic_cast<CustomNotificationDialog*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(panel.getReportDialog(), nullptr);
    EXPECT_EQ(panel.getReportDialog()->getTitle(), "Report Submitted");

    // Closing it lets the panel drop the dialog.
    click(panel.getReportDialog()->getOkButton());
    // The panel's pointer is waited for, not read straight after the click, since the dialog may
    // be dropped in a later message.
    ASSERT_TRUE(pumpUntil([&] { return panel.getReportDialog() == nullptr; }));

    panel.setLastGenerationId({});
    EXPECT_FALSE(panel.getReportLink().isVisible());
}
