// The fitting round's chat item: columns by width, card statuses after presses and the vote, the
// submit button's text, and the rule that presses outside the live states send nothing.

#include "onboarding/demonstration/FittingChoice.h"
#include "onboarding/demonstration/FittingChoicePreview.h"

#include "assistant/transcript/ChatTranscriptView.h"
#include "common/LocaleManager.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

using tessaly::test::mouseAt;

namespace
{
// Builds a round with ids "v1", "v2" and so on, and with nothing selected, heard or carried. The
// characters are a fixed list of four, whatever the number of names, and the third is deliberately
// an unknown word.
OnyrChat::ChatItem roundItem(const juce::StringArray& names, OnyrChat::ItemState state)
{
    OnyrChat::ChatItem item;
    item.id = "round";
    item.type = "fitting_choice";
    item.state = state;
    juce::StringArray ids, labels;
    for (int i = 0; i < names.size(); ++i)
    {
        ids.add("v" + juce::String(i + 1));
        labels.add(juce::String(i + 1));
    }
    item.fields.put("option_ids", ids);
    item.fields.put("option_labels", labels);
    item.fields.put("option_names", names);
    item.fields.put("option_characters", juce::StringArray{"warm", "bright", "nonsense", "deep"});
    item.fields.set("title_key", "fitting_step_1_caps");
    item.fields.set("hint_key", "fitting_hint_first");
    item.fields.set("submit_label_key", "fitting_vote_submit");
    return item;
}

// Drives the component without a queue or a loop: tests write the item's fields themselves, and
// what the component sends back through the transcript is collected in sent. The transcript is
// declared first because the component keeps a pointer to it.
struct Harness
{
    ChatTranscriptView transcript;
    FittingChoiceItemComponent component;
    std::vector<std::pair<juce::String, juce::String>> sent; // action, choice

    Harness(const juce::StringArray& names, OnyrChat::ItemState state)
    {
        // The texts are compared in English, so the language is loaded before the component first
        // asks for one.
        LocaleManager::getInstance().loadLocale("en");
        transcript.setLocaliser([](const juce::String& key) { return LocaleManager::getInstance().getString(key); });
        transcript.onItemAction = [this](const juce::String& itemId, const OnyrChat::ChatFields& result) {
            EXPECT_EQ(itemId, "round");
            sent.emplace_back(result.text("action"), result.text("choice"));
        };
        component.transcript = &transcript;
        component.item = roundItem(names, state);
        // The transcript and the item have to be in place before this call, which brings the panel
        // in line with the item.
        component.itemChanged();
        // 584 is a content width of 560 plus 24 for the sides, the width at which three cards
        // stand next to each other.
        component.setSize(584, 600);
    }

    FittingChoicePanel& panel() { return component.getPanel(); }

    // Changing the item alone shows nothing; the component takes over new fields and states when
    // itemChanged is called.
    void update(const std::function<void(OnyrChat::ChatItem&)>& change)
    {
        change(component.item);
        component.itemChanged();
    }

    void pressCard(int index)
    {
        auto& card = *panel().getCard(index);
        const auto centre = card.getLocalBounds().getCentre().toFloat();
        card.mouseDown(mouseAt(card, centre));
        card.mouseUp(mouseAt(card, centre));
    }

    // The statuses are collected as plain integers so that a whole row can be compared in one
    // expectation.
    std::vector<int> statuses()
    {
        std::vector<int> result;
        for (int i = 0; i < panel().getCardCount(); ++i)
            result.push_back(panel().getCard(i)->status);
        return result;
    }
};

// The empty third name makes the card fall back to a name built from its number.
const juce::StringArray threeNames{"Warm", "Bright", ""};
} // namespace

TEST(FittingChoice, ColumnsFollowTheContentWidth)
{
    struct Case
    {
        int cards;
        int contentWidth;
        int columns;
        bool compact;
    };
    // The pairs sit on both sides of a change: three cards go from three columns to one between
    // 560 and 500, four from two to one between 380 and 360. A single card keeps its one column
    // and turns compact between 360 and 359.
    const Case cases[] = {{3, 560, 3, false}, {3, 500, 1, true}, {4, 380, 2, false},
                          {4, 360, 1, true},  {1, 359, 1, true}, {1, 360, 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.cards) + " cards at " + juce::String(c.contentWidth));
        juce::StringArray names{"Warm", "Bright", "Deep", "Wide"};
        // Keeps the first c.cards names; with four cards the range is empty and nothing is
        // removed.
        names.removeRange(c.cards, 4);
        Harness h(names, OnyrChat::ItemState::revealing);
        h.component.setSize(c.contentWidth + 24, 600);
        EXPECT_EQ(h.panel().getColumns(), c.columns);
        for (int i = 0; i < h.panel().getCardCount(); ++i)
            EXPECT_EQ(h.panel().getCard(i)->compact, c.compact);
        const auto& button = h.panel().getSubmitButton();
        if (h.panel().isStacked())
            EXPECT_EQ(button.getWidth(), c.contentWidth) << "a stacked round's button spans the width";
        else
            EXPECT_LT(button.getWidth(), c.contentWidth);
        // The preferred height is asked for with the outer width, sides included, and must leave
        // room below the button.
        EXPECT_GT(h.component.getPreferredHeight(c.contentWidth + 24), button.getBottom());
    }
}

TEST(FittingChoice, PressesAndTheVoteSetStatusesAndTheButton)
{
    Harness h(threeNames, OnyrChat::ItemState::revealing);
    using S = FittingSoundCard::Status;
    auto& button = h.panel().getSubmitButton();
    EXPECT_EQ(h.statuses(), (std::vector<int>{S::Untouched, S::Untouched, S::Untouched}));
    EXPECT_EQ(h.panel().getCard(0)->statusText, "Press to listen");
    EXPECT_EQ(h.panel().getCard(2)->name, "Version 3") << "a card without a name";
    EXPECT_EQ(button.getButtonText(), "Press a card to listen first");
    EXPECT_FALSE(button.isEnabled());

    h.pressCard(0);
    ASSERT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(h.sent[0], std::make_pair(juce::String("fitting_listen"), juce::String("v1")));

    // The loop answers the press: selected, heard, and choosing allowed.
    h.update([](OnyrChat::ChatItem& item) {
        // The test plays the loop's part. "v1" is both selected and heard, and the selection wins,
        // so its card reads "Listening" while "v2" reads "Heard".
        item.fields.set("selected_id", "v1");
        item.fields.put("heard_ids", juce::StringArray{"v1", "v2"});
        item.fields.put("can_choose", true);
    });
    EXPECT_EQ(h.statuses(), (std::vector<int>{S::Listening, S::Heard, S::Untouched}));
    EXPECT_EQ(h.panel().getCard(0)->statusText, "Listening");
    EXPECT_EQ(h.panel().getCard(1)->statusText, "Heard");
    EXPECT_EQ(button.getButtonText(), juce::String(juce::CharPointer_UTF8("Choose \xe2\x80\x9cWarm\xe2\x80\x9d")));
    EXPECT_TRUE(button.isEnabled());

    tessaly::test::click(button);
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[1], std::make_pair(juce::String("vote"), juce::String("v1")));

    // The vote resolves the item; the loop then ends it.
    h.update([](OnyrChat::ChatItem& item) {
        item.result.set("choice", "v1");
        item.state = OnyrChat::ItemState::ended;
    });
    EXPECT_EQ(h.statuses(), (std::vector<int>{S::Picked, S::Inactive, S::Inactive}));
    EXPECT_EQ(h.panel().getCard(0)->statusText, "Your pick");
    EXPECT_TRUE(h.panel().getCard(1)->statusText.isEmpty());
    EXPECT_FALSE(button.isVisible());
}

TEST(FittingChoice, BadgesOnlyWithACarriedVersion)
{
    Harness h(threeNames, OnyrChat::ItemState::revealing);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(h.panel().getCard(i)->badge.isEmpty());
    // A carried version divides the cards into the last pick and new ones. Without one there is
    // nothing to compare with, so no card gets a badge.
    h.update([](OnyrChat::ChatItem& item) { item.fields.set("carried_id", "v2"); });
    EXPECT_EQ(h.panel().getCard(0)->badge, "NEW");
    EXPECT_EQ(h.panel().getCard(1)->badge, "YOUR LAST PICK");
    EXPECT_EQ(h.panel().getCard(2)->badge, "NEW");
    EXPECT_EQ(h.panel().getCard(2)->character, "balanced") << "an unknown word gets the balanced art";
}

TEST(FittingChoice, PressesOutsideTheLiveStatesSendNothing)
{
    for (const auto state : {OnyrChat::ItemState::queued, OnyrChat::ItemState::resolved, OnyrChat::ItemState::ended})
    {
        SCOPED_TRACE(static_cast<int>(state));
        Harness h(threeNames, state);
        // These fields would allow a vote in a live round, so the item's state is the one thing
        // left that can stop it.
        h.update([](OnyrChat::ChatItem& item) {
            item.fields.set("selected_id", "v1");
            item.fields.put("can_choose", true);
        });
        h.pressCard(0);
        // The handler is called directly, because a click on a disabled or hidden button might
        // never reach it. This way the handler's own check of the state is tested.
        h.panel().getSubmitButton().onClick();
        EXPECT_TRUE(h.sent.empty());
        EXPECT_EQ(h.panel().getCard(0)->status, FittingSoundCard::Inactive);
    }
    Harness live(threeNames, OnyrChat::ItemState::awaitingResolve);
    live.pressCard(2);
    EXPECT_EQ(live.sent.size(), 1u) << "awaiting resolve is still live";
}

TEST(FittingChoice, ThePictureHoldsBothRoundsWithTheirButtonsInEveryLanguage)
{
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        // The language is loaded before the picture is created, so its texts and their sizes
        // belong to that language.
        LocaleManager::getInstance().loadLocale(language);
        auto preview = FittingChoicePreview::create();
        preview->setSize(FittingChoicePreview::width, FittingChoicePreview::height);
        int rounds = 0;
        // Children of other types are skipped. The count checked after the loop keeps the size
        // checks from passing merely because no round was found.
        for (auto* child : preview->getChildren())
            if (auto* round = dynamic_cast<FittingChoiceItemComponent*>(child))
            {
                ++rounds;
                EXPECT_EQ(round->getHeight(), round->getPreferredHeight(round->getWidth()));
                EXPECT_TRUE(preview->getLocalBounds().contains(round->getBounds()));
                const auto& button = round->getPanel().getSubmitButton();
                // The button lies deeper than the preview's direct children, so its bounds are
                // converted to the preview's coordinates before they are compared.
                EXPECT_TRUE(preview->getLocalBounds().contains(preview->getLocalArea(&button, button.getLocalBounds())))
                    << round->getBounds().toString();
            }
        EXPECT_EQ(rounds, 2);
    }
    // The locale manager is shared by the whole process, so English is restored for the tests that
    // run later.
    LocaleManager::getInstance().loadLocale("en");
}
