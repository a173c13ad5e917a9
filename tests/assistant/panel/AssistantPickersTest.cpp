/*
 * Checks the tables behind the assistant's agent and model pickers, the names shown for them and
 * how a picker's choice is read back. An entry of the short onboarding list is turned into a row
 * of the longer agent table, and that row supplies the prompt version and the flags. Names come
 * from the language tables, so the tests that compare them load English first.
 */
#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "tests/assistant/panel/PanelTestSupport.h"

using namespace tessaly::test;

// An index outside the agent table lands on its nearest end: 12 reads the same row as 8.
TEST(AssistantPickers, RowsAreClampedAndModelsFoundByCode)
{
    struct AgentCase
    {
        int index;
        const char* key;
        const char* prompt;
        bool dualPass, fitting;
    };
    for (const auto& c : {AgentCase{-1, "ai_agent_full_reshape", "single_C", false, false},
                          AgentCase{2, "ai_agent_deep_2pass", "dual_C", true, false},
                          AgentCase{6, "ai_agent_deep_2pass_prev", "dual_B", true, false},
                          AgentCase{8, "ai_agent_fitting", "fitting_A", false, true},
                          AgentCase{12, "ai_agent_fitting", "fitting_A", false, true}})
    {
        SCOPED_TRACE(c.index);
        const auto& agent = AIAgentConfig::getAgent(c.index);
        EXPECT_STREQ(agent.displayKey, c.key);
        EXPECT_STREQ(agent.promptVersion, c.prompt);
        EXPECT_EQ(agent.dualPass, c.dualPass);
        EXPECT_EQ(agent.fitting, c.fitting);
    }
    // Seven models are listed, so 7 falls back to index 6 and -3 to 0. An unknown code also gives
    // 0, which a caller cannot tell from a match on the first model.
    EXPECT_STREQ(AIModelConfig::getModel(7).code, "opus_4_6");
    EXPECT_STREQ(AIModelConfig::getModel(-3).code, "haiku_4_5");
    EXPECT_EQ(AIModelConfig::indexOf("sonnet_4_6"), 4);
    EXPECT_EQ(AIModelConfig::indexOf("no_such_model"), 0);

    // Indices outside the four onboarding entries, such as -1 for no selection, give row 7, the
    // same as entry 0.
    for (const auto& [index, row] : std::vector<std::pair<int, int>>{{0, 7}, {1, 2}, {2, 3}, {3, 6}, {-1, 7}, {4, 7}})
        EXPECT_EQ(AIAgentConfig::onboardingRowForIndex(index), row) << index;
}

TEST(AssistantPickers, NamesAreLocalisedWithTheLegacyMark)
{
    useEnglish();
    EXPECT_EQ(buildModelDisplayNames(),
              juce::StringArray({"Haiku 4.5", "Sonnet 5.5", "Opus 5.5", "Sonnet 5 (legacy)", "Sonnet 4.6 (legacy)",
                                 "Opus 5 (legacy)", "Opus 4.6 (legacy)"}));
    EXPECT_EQ(AIAgentConfig::getDisplayNames().size(), 7);
    EXPECT_EQ(AIAgentConfig::getOnboardingDisplayNames(),
              juce::StringArray({"Guided Fitting", "Deep 2-Pass", "Deep 2-Pass (Legacy)", "Deep 2-Pass (Previous)"}));
    {
        // Names are built at each call, so they follow the language loaded at that moment.
        ScopedLanguage german("de");
        EXPECT_EQ(buildModelDisplayNames()[3], "Sonnet 5 (Legacy)");
        EXPECT_EQ(AIAgentConfig::getOnboardingDisplayNames()[0], "Geführte Anpassung");
    }
    {
        ScopedLanguage french("fr");
        EXPECT_EQ(buildModelDisplayNames()[6], "Opus 4.6 (ancien)");
    }
}

TEST(AssistantPickers, TheSelectionReadsBackFromTheUpperCaseDisplay)
{
    useEnglish();
    RoundedDropDownContainer picker;
    picker.setItems(AIAgentConfig::getOnboardingDisplayNames());
    auto& box = picker.getComboBox();
    // Item ids start at 1, as 0 means no selection in a JUCE combo box, so id 2 is index 1.
    box.setSelectedId(2, juce::dontSendNotification);
    EXPECT_EQ(selectedAgentDropdownIndex(picker), 1);

    // A label showing the upper-case text: the combo box then reports no selected index.
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(child))
            label = l;
    ASSERT_NE(label, nullptr);
    label->setText("DEEP 2-PASS", juce::dontSendNotification);
    EXPECT_EQ(box.getSelectedItemIndex(), -1);
    // Case is ignored but the whole text has to match: entries 2 and 3 begin with the same words
    // and are not taken.
    EXPECT_EQ(selectedAgentDropdownIndex(picker), 1);
    EXPECT_EQ(AIAgentConfig::onboardingRowForIndex(selectedAgentDropdownIndex(picker)), 2);

    label->setText("SOMETHING ELSE", juce::dontSendNotification);
    EXPECT_EQ(selectedAgentDropdownIndex(picker), -1);
    box.setSelectedId(0, juce::dontSendNotification);
    EXPECT_EQ(selectedAgentDropdownIndex(picker), -1);
}
