/*
 * Drives a real transcript view and its queue on a test clock and checks the components that
 * appear for each type of item. Items go in through the queue, ticks reveal them, and the tests
 * then look the components up by id to inspect text, bounds and state. Presses travel the other
 * way: the view's action callback stores them in the fixture, and the tests play the owner by
 * resolving the item through the queue. Most checks therefore first settle the queue, or tick by
 * zero to catch a reveal at its start.
 */
#include "tests/assistant/transcript/TranscriptTestSupport.h"

#include "assistant/transcript/ButtonItemComponents.h"
#include "ui/widgets/TextFit.h"
#include "assistant/transcript/HostedItemComponent.h"
#include "assistant/transcript/OnyrChatText.h"
#include "assistant/transcript/TextItemComponents.h"
#include "common/LocaleManager.h"

#include <cmath>

using namespace tessaly::test;

namespace
{
class TranscriptItems : public TranscriptFixture
{
protected:
    TranscriptItems()
    {
        // Besides the id and result, each action notes whether a reveal was still running at the
        // moment of the callback. Asking the queue afterwards could not tell whether the reveal
        // ended before or after the owner heard.
        view.onItemAction = [this](const juce::String& id, const OnyrChat::ChatFields& result) {
            actions.emplace_back(id, result);
            revealRunningWhenHeard.push_back(queue.currentReveal().has_value());
        };
    }

    template <typename Component>
    Component& shown(const juce::String& id)
    {
        auto* component = dynamic_cast<Component*>(view.findComponent(id));
        EXPECT_NE(component, nullptr);
        return *component;
    }

    std::vector<std::pair<juce::String, OnyrChat::ChatFields>> actions;
    std::vector<bool> revealRunningWhenHeard;
};

// Builds an item that offers the given option ids and waits for an answer, the common base of the
// choice and vote cases.
OnyrChat::ChatItem options(const juce::String& id, const juce::String& type, const juce::StringArray& ids)
{
    auto item = chatItem(id, type, {{"option_ids", ids}});
    item.awaitsResolve = true;
    return item;
}
} // namespace

TEST_F(TranscriptItems, AssistantLinesTypeTheirWordsIn)
{
    queue.enqueueShow(textLine("line", words(40)));
    // A zero tick starts the reveal without letting any time pass.
    tick(0.0);
    auto& text = shown<TextItemComponent>("line");
    const int fullHeight = text.getHeight();
    // 364 px is the width a full row gets in the 400 px view. The height is measured from all 40
    // words although none is visible yet.
    EXPECT_EQ(fullHeight, OnyrChatText::measureBubbleHeight(words(40), text.getFont(), 364.0f));

    struct Case
    {
        double elapsed;
        int words;
    };
    // The first word shows at 0.06 s and one more follows every 0.015 s. Ten words need 0.06 + 9 *
    // 0.015 = 0.195 s, and all forty need 0.06 + 39 * 0.015 = 0.645 s, so 0.644 s still shows 39.
    for (const auto c : {Case{0.0, 0}, Case{0.05, 0}, Case{0.06, 1}, Case{0.195, 10}, Case{0.644, 39}, Case{0.645, 40}})
    {
        SCOPED_TRACE(c.elapsed);
        text.revealElapsed = c.elapsed;
        EXPECT_EQ(OnyrChatText::countWords(text.getShownText()), c.words);
    }
    EXPECT_EQ(text.getHeight(), fullHeight); // the bubble has its full size from the start

    text.revealElapsed = -1.0; // reveal over
    EXPECT_EQ(text.getShownText(), words(40));
    settle();
    // A line from the user is not typed in: all its words are there on the first tick.
    queue.enqueueShow(textLine("mine", words(40), "user"));
    tick(0.0);
    EXPECT_EQ(shown<TextItemComponent>("mine").getShownText(), words(40));
}

TEST_F(TranscriptItems, TextItemsResolveLocaleKeysAndCopyTheirText)
{
    // The localiser puts its key in angle brackets, so the result proves that the key was looked
    // up and that it wins over the item's own "text" field.
    view.setLocaliser([](const juce::String& key) { return "<" + key + ">"; });
    auto item = textLine("keyed", "ignored **text**");
    item.fields.set("locale_key", "greeting");
    queue.enqueueShow(item);
    queue.enqueueShow(textLine("plain", "keep **marks**"));
    settle();
    EXPECT_EQ(shown<TextItemComponent>("keyed").getText(), "<greeting>");

    auto& plain = shown<TextItemComponent>("plain");
    juce::SystemClipboard::copyTextToClipboard("before");
    plain.handleMenuResult(0); // dismissed
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "before");
    // The copy takes the source text, so the Markdown marks reach the clipboard too.
    plain.handleMenuResult(1);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "keep **marks**");
}

TEST_F(TranscriptItems, ChoiceButtonsWrapAndRecordTheAnswer)
{
    queue.enqueueShow(options("pick", "choice", {"a", "b", "c"}));
    settle();
    auto& choice = shown<ChoiceItemComponent>("pick");
    ASSERT_EQ(choice.getButtons().size(), 3u);

    // Three buttons of 80 px in a 200 px item: two on the first row, the third below.
    EXPECT_EQ(choice.getPreferredHeight(200), 64);
    // Two buttons and their 8 px gap take 168 px, and a third would need 256 px, more than the 200
    // available. Two rows of 28 px with 8 px between them make the height of 64. At 364 px all
    // three fit on one row.
    choice.setSize(200, 64);
    const auto& b = choice.getButtons();
    EXPECT_EQ(b[0]->getBounds(), juce::Rectangle<int>(0, 0, 80, 28));
    EXPECT_EQ(b[1]->getBounds(), juce::Rectangle<int>(88, 0, 80, 28));
    EXPECT_EQ(b[2]->getBounds(), juce::Rectangle<int>(0, 36, 80, 28));
    EXPECT_EQ(choice.getPreferredHeight(364), 28);

    for (const auto& button : b)
        EXPECT_TRUE(button->isEnabled());
    click(*b[1]);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].first, "pick");
    EXPECT_EQ(actions[0].second.text("choice"), "b");

    OnyrChat::ChatFields answer;
    answer.set("choice", "b");
    // The test answers in the owner's place. The new labels are sent after that on purpose: a
    // resolved item must still take updates, matched to its buttons by position, without unlocking
    // them or losing the mark on "b".
    queue.resolve("pick", answer);
    OnyrChat::ChatFields relabel;
    relabel.put("option_labels", juce::StringArray{"Alpha", "Beta", "Gamma"});
    queue.updateNow("pick", relabel);
    EXPECT_EQ(b[1]->getButtonText(), "Beta");
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(b[i]->isEnabled());
        EXPECT_EQ(b[i]->getToggleState(), i == 1);
    }
}

TEST_F(TranscriptItems, VotesSubmitOnlyAPickedOption)
{
    LocaleManager::getInstance().initialize("en"); // the submit button's own text
    auto item = options("vote", "vote", {"x", "y"});
    // Label keys pair with option ids by position, so the empty string holds the place of "x",
    // which has no key.
    item.fields.put("option_label_keys", juce::StringArray{"", "label_y"});
    queue.enqueueShow(item);
    settle();
    auto& vote = shown<VoteItemComponent>("vote");
    const auto& b = vote.getButtons();
    EXPECT_EQ(b[0]->getButtonText(), "x");       // no key, no label: the id
    EXPECT_EQ(b[1]->getButtonText(), "label_y"); // a key without localiser shows as it is
    EXPECT_EQ(vote.getSubmitButton().getButtonText(), "Submit");
    EXPECT_EQ(vote.getSubmitButton().getComponentID(), "vote_submit");

    EXPECT_FALSE(vote.getSubmitButton().isEnabled());
    // Submit is pressed while disabled and must stay silent. The empty action list below covers
    // both this press and the pick after it.
    click(vote.getSubmitButton());
    click(*b[1]); // picking reports nothing
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(b[1]->getToggleState());
    ASSERT_TRUE(vote.getSubmitButton().isEnabled());
    click(vote.getSubmitButton());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].second.text("action"), "vote");
    EXPECT_EQ(actions[0].second.text("choice"), "y");

    // After resolution the mark is the result's choice, whatever was picked here.
    OnyrChat::ChatFields answer;
    // The answer differs from the pick "y" on purpose, to show that the mark moves from the second
    // button to the first.
    answer.set("choice", "x");
    queue.resolve("vote", answer);
    EXPECT_TRUE(b[0]->getToggleState());
    EXPECT_FALSE(b[1]->getToggleState());
    EXPECT_FALSE(vote.getSubmitButton().isEnabled());
}

TEST_F(TranscriptItems, APressDuringARevealEndsItBeforeTheOwnerHears)
{
    auto action = chatItem("go", "action_button", {{"label", "Go on"}, {"action", "continue"}});
    action.awaitsResolve = true;
    auto load =
        chatItem("load", "preset_load_button",
                 {{"label", "Load"}, {"version_id", "v2"}, {"description", "The warmer one"}, {"selected", true}});
    load.awaitsResolve = true;
    queue.enqueueShow(action);
    queue.enqueueShow(load);
    // The two buttons must finish their own reveals first, so that the long line queued next is
    // the one running when the button is pressed.
    settle();
    queue.enqueueShow(textLine("later", words(40)));
    tick(0.0);
    ASSERT_TRUE(queue.currentReveal().has_value());

    auto& button = shown<ActionButtonItemComponent>("go");
    EXPECT_EQ(button.getWidth(), buttonWidthFor("Go on"));
    click(button.getButton());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].second.text("action"), "continue");
    // The flag was taken inside the callback, so false means that the press had already ended the
    // reveal by then.
    EXPECT_FALSE(revealRunningWhenHeard[0]);

    auto& loader = shown<PresetLoadButtonItemComponent>("load");
    EXPECT_TRUE(loader.getButton().getToggleState());
    EXPECT_EQ(loader.getButton().getTooltip(), "The warmer one");
    // No reveal is left by now, so this press checks only the fields that the load button reports.
    click(loader.getButton());
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].second.text("action"), "load_preset");
    EXPECT_EQ(actions[1].second.text("version_id"), "v2");
}

TEST_F(TranscriptItems, ButtonWidthsShowTheirTextWholeBetweenThePillsInsets)
{
    // The pill look sets a button's text 20 px in from each end, on the button's 28 px.
    const juce::Font font(16.0f);
    for (const juce::String text : {"OK", "Version A", "A somewhat longer label", ""})
    {
        SCOPED_TRACE(text);
        const int width = buttonWidthFor(text);
        // The text width is rounded up, then 40 px go to the insets and 2 px are spare. A text of
        // 100.3 px gives 101 + 42 = 143. Short texts, and the empty one, stop at the minimum of
        // 80.
        EXPECT_EQ(width, std::max((int) std::ceil(font.getStringWidthFloat(text)) + 42, 80));
        // Laid out on one line in what the insets leave, the text must fit at full size. A
        // narrower button would show up here as cut or shrunk.
        const auto layout = TextFit::layout(text, font, (float) (width - 40), 20.0f, 1);
        EXPECT_FALSE(layout.cut);
        EXPECT_FALSE(layout.shrunk);
    }
    EXPECT_EQ(buttonWidthFor("OK"), 80);
}

TEST_F(TranscriptItems, WorkingLinesTypeTheNewestLineAndDropTheDotsWhenDone)
{
    auto item = chatItem("work", "generating", {{"lines", juce::StringArray{"Reading your profile"}}});
    item.awaitsResolve = true;
    queue.enqueueShow(item);
    settle();
    auto& working = shown<GeneratingItemComponent>("work");
    EXPECT_TRUE(working.isShowingDot());
    EXPECT_EQ(working.getDotBounds().getHeight(), 36);

    OnyrChat::ChatFields more;
    more.put("lines", juce::StringArray{"Reading your profile", "Shaping the treble now"});
    // The update repeats the old line and adds one. Only the added line is typed in, the earlier
    // one stays whole at full opacity.
    queue.enqueueUpdate("work", more, {});
    tick(0.0);
    tick(75.0);
    float opacity = 0.0f;
    EXPECT_EQ(working.shownLine(0, opacity), "Reading your profile");
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_EQ(working.shownLine(1, opacity), "Shaping the"); // 0.075 s: two words
    // The fade eases out along a cubic curve, and at its halfway point the opacity is 1 - 0.5^3 =
    // 0.875, not 0.5.
    EXPECT_NEAR(opacity, 1.0 - std::pow(0.5, 3.0), 1e-6);

    queue.resolve("work", {});
    EXPECT_FALSE(working.isShowingDot()); // state 3, whatever "show_dots" says
}

TEST_F(TranscriptItems, HostedItemsTakeTheirWidthAndDimWhenClosed)
{
    queue.enqueueShow(box("full", 0, 50));
    queue.enqueueShow(box("narrow", 240, 50));
    settle();
    auto& full = shown<HostedItemComponent>("full");
    EXPECT_EQ(full.getWidth(), 364);
    EXPECT_EQ(full.getHosted()->getBounds(), juce::Rectangle<int>(0, 0, 364, 50));
    EXPECT_EQ(shown<HostedItemComponent>("narrow").getWidth(), 240);

    auto closed = queue.findShown("narrow");
    queue.setState(*closed, OnyrChat::ItemState::ended);
    auto& narrow = shown<HostedItemComponent>("narrow");
    // The dimmed alpha is 115 of 255, about 0.45. It is written as a fraction of 255 because juce
    // keeps a component's alpha in eight bits.
    EXPECT_NEAR(narrow.getHosted()->getAlpha(), 115.0f / 255.0f, 1e-6);
    // Both flags start as true, so the false values below can only come from the component. With
    // both off, neither the item nor the hosted component inside it takes clicks.
    bool self = true, children = true;
    narrow.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST_F(TranscriptItems, BubblesPaintInTheStyleColours)
{
    auto style = view.getStyle();
    style.aiBubbleColour = juce::Colour(0xff203040u);
    style.systemBubbleColour = juce::Colour(0xff405060u);
    style.userBubbleColour1 = juce::Colour(0xffff0000u);
    style.userBubbleColour2 = juce::Colour(0xff0000ffu);
    view.setStyle(style);
    queue.enqueueShow(textLine("ai", "hi"));
    queue.enqueueShow(textLine("sys", "note", "system"));
    queue.enqueueShow(textLine("me", "yo", "user"));
    settle();

    const auto ai = render(*view.findComponent("ai"));
    // The sample lies 6 px from the right edge at half height, on bare bubble beside the short
    // text. The exact comparison would fail on a glyph.
    EXPECT_EQ(ai.getPixelAt(ai.getWidth() - 6, ai.getHeight() / 2), style.aiBubbleColour);
    const auto sys = render(*view.findComponent("sys"));
    EXPECT_EQ(sys.getPixelAt(sys.getWidth() - 6, sys.getHeight() / 2), style.systemBubbleColour);
    const auto me = render(*view.findComponent("me"));
    // Near the corners the two gradient colours are already mixed, so only the stronger channel is
    // compared, not an exact colour.
    const auto left = me.getPixelAt(8, 8), right = me.getPixelAt(me.getWidth() - 8, me.getHeight() - 8);
    EXPECT_GT(left.getRed(), left.getBlue());   // the gradient runs from the first colour ...
    EXPECT_GT(right.getBlue(), right.getRed()); // ... to the second
}
