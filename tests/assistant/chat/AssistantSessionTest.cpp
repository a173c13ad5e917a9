// The assistant session: pauses between lines, locale keys, the one working indicator and rows
// of action buttons, read from what the session leaves in the queue and from the notices.

#include "services/assistant/chat/AssistantSession.h"
#include "tests/assistant/RecordingListener.h"

#include <gtest/gtest.h>

#include <functional>

using namespace OnyrChat;
using chattest::RecordingListener;

namespace
{
// Each field is written with a leading blank, so the result can be put straight behind an id. The
// order is that of walking the ChatFields. A value that is neither a string nor a bool comes out
// as "?", so the expected lines can tell that such a field is there but not what it holds.
std::string fieldsText(const ChatFields& fields)
{
    std::string text;
    for (const auto& [key, value] : fields)
    {
        text.append(" ").append(key.toStdString()).append("=");
        if (const auto* s = std::get_if<juce::String>(&value))
            text += s->toStdString();
        else if (const auto* b = std::get_if<bool>(&value))
            text += *b ? "true" : "false";
        else
            text += "?";
    }
    return text;
}

/** The pending entries as lines: "show <id><fields>[ await][ resolved]" or "delay <seconds>". */
std::vector<std::string> pendingLines(const ChatQueue& queue)
{
    // The queue is read as it stands and not advanced, so the lines give the plan before anything
    // is shown. A delay or show that carries a group also gets " grouped" at its end, so an entry
    // that lands in a group unexpectedly fails the comparison.
    std::vector<std::string> lines;
    for (const auto& e : queue.pending)
    {
        if (e.kind == ChatQueue::Entry::Kind::delay)
            lines.push_back("delay " + juce::String(e.seconds, 2).toStdString()
                            + (e.group.isEmpty() ? "" : " grouped"));
        else if (e.kind == ChatQueue::Entry::Kind::show)
            lines.push_back("show " + e.item.id.toStdString() + fieldsText(e.item.fields)
                            + (e.item.awaitsResolve ? " await" : "") + (e.preResolved ? " resolved" : "")
                            + (e.group.isEmpty() ? "" : " grouped"));
        else
            lines.push_back("update " + e.targetId.toStdString());
    }
    return lines;
}

using Call = std::function<void(AssistantSession&)>;

// The lambda copies the three pointers and not the characters behind them, so the arguments have
// to outlive the call, as the string literals below do.
Call text(const char* sender, const char* line, const char* key = "")
{
    return [=](AssistantSession& s) { s.showText(sender, line, key); };
}

Call working()
{
    return [](AssistantSession& s) { s.showWorking(); };
}

Call actions(const char* line, std::vector<AssistantSession::Action> list)
{
    // The list of actions is copied into the lambda, while line stays a bare pointer as in text().
    return [=](AssistantSession& s) { s.sayAiWithActions(line, list); };
}
} // namespace

// Every case gets its own queue and session, and the queue is never advanced, so pending still
// holds all that the calls put in, in order. That makes the pauses visible as entries of their
// own.
TEST(AssistantSessionTest, LinesPausesKeysAndButtonsAsQueued)
{
    struct Case
    {
        const char* name;
        std::vector<Call> calls;
        std::vector<std::string> pending;
    };
    const std::vector<AssistantSession::Action> two = {{"Try it", "try"}, {"Not now", "later"}};

    // Ids count on across the kinds of item. In the case with "help me", the working item and two
    // buttons, the user line takes 1, the working item 2 and the buttons 3 and 4. The single delay
    // of 0.50 stands before the first button, and only the second button carries same_row=true,
    // which keeps a row from being split by a pause.
    const std::vector<Case> cases = {
        {"user lines never pause",
         {text("user", "a"), text("user", "b")},
         {"show text-1 sender=user text=a", "show text-2 sender=user text=b"}},
        {"other lines pause after any line",
         {text("ai", "a"), text("ai", "b"), text("user", "c"), text("system", "d")},
         {"show text-1 sender=ai text=a", "delay 0.50", "show text-2 sender=ai text=b",
          "show text-3 sender=user text=c", "delay 0.50", "show text-4 sender=system text=d"}},
        {"a locale key pushes out the text",
         {text("ai", "Hello", "welcome_key")},
         {"show text-1 locale_key=welcome_key sender=ai"}},
        {"one working item however often it is asked for",
         {working(), working(), working()},
         {"show generating-1 await"}},
        {"a line ends the working item, which shows no line itself",
         {working(), text("ai", "done")},
         {"show generating-1 await resolved", "show text-2 sender=ai text=done"}},
        {"buttons without a text end the working item and pause once",
         {text("user", "help me"), working(), actions("", two)},
         {"show text-1 sender=user text=help me", "show generating-2 await resolved", "delay 0.50",
          "show action_button-3 action=try label=Try it await",
          "show action_button-4 action=later label=Not now same_row=true await"}},
        {"buttons after a text come without a second pause",
         {text("user", "help me"), actions("Pick one", two)},
         {"show text-1 sender=user text=help me", "delay 0.50", "show text-2 sender=ai text=Pick one",
          "show action_button-3 action=try label=Try it await",
          "show action_button-4 action=later label=Not now same_row=true await"}},
        {"the first button of a fresh session comes without a pause",
         {actions("", {{"Go", "go"}})},
         {"show action_button-1 action=go label=Go await"}},
        {"no buttons: only the line",
         {actions("", {}), actions("Just this", {})},
         {"show text-1 sender=ai text=Just this"}},
    };

    for (const auto& c : cases)
    {
        ChatQueue queue;
        AssistantSession session(queue);
        for (const auto& call : c.calls)
            call(session);
        EXPECT_EQ(pendingLines(queue), c.pending) << c.name;
        // Whatever the calls were, the session may remember a working item only while that item is
        // still waiting in the queue; after it was ended the id has to be empty.
        EXPECT_TRUE(session.workingItemId.isEmpty() || queue.isPendingShow(session.workingItemId)) << c.name;
    }
}

// Covers both moments at which a working item can be ended: while it is still pending, where the
// resolution has to wait for the reveal, and after its reveal, where it takes effect at once.
TEST(AssistantSessionTest, TheWorkingItemEndsResolvedWhenEverItIsEnded)
{
    ChatQueue queue;
    RecordingListener listener;
    // Without this each enqueue would add a "work" line to the expected lists, which are about
    // states only.
    listener.logWork = false;
    queue.addListener(&listener);
    AssistantSession session(queue);

    // Ended before its reveal: it still ends in state 3 once shown.
    session.showWorking();
    // Put in by hand so that the check below can tell that ending the item also empties the
    // holding lines.
    session.holdingLines.add("Still thinking");
    session.endWorkingItem();
    EXPECT_TRUE(session.workingItemId.isEmpty());
    EXPECT_TRUE(session.holdingLines.isEmpty());
    EXPECT_TRUE(session.working); // the overlay clears it
    // No time has to pass: the item resolved in advance is shown and goes from 1 to 3 within one
    // step, without stopping at 2.
    queue.advance(0.0);
    EXPECT_EQ(listener.take(),
              (std::vector<std::string>{"shown generating-1 s1 r0", "state generating-1 1>3 r0", "empty"}));

    // Shown and waiting: the next line closes it.
    session.showWorking();
    // This item was not resolved beforehand, so it stops at 2. The "empty" that follows shows that
    // an item waiting for its resolution does not count as work left in the queue.
    queue.advance(0.0);
    EXPECT_EQ(listener.take(),
              (std::vector<std::string>{"shown generating-2 s1 r0", "state generating-2 1>2 r0", "empty"}));
    // The step from 2 to 3 is heard during this call, before any advance, while the new text stays
    // pending. No delay stands before the text, because only working items came earlier and these
    // do not count as lines.
    session.showText("ai", "Here it is", "");
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"state generating-2 2>3 r0"}));
    EXPECT_EQ(pendingLines(queue), (std::vector<std::string>{"show text-3 sender=ai text=Here it is"}));
}

TEST(AssistantSessionTest, ResetEmptiesTheTranscriptAndStartsWithoutAPause)
{
    ChatQueue queue;
    AssistantSession session(queue);
    session.showText("ai", "one", "");
    session.showWorking();
    // These fields are set by hand to values other than those checked after the reset, so each
    // check proves that reset() wrote the field.
    session.holdingActive = true;
    session.holdingElapsed = 2.5;
    session.holdingIndex = 3;
    session.deferredLines.push_back({1.0, "later", {}});
    // Gets the first line on show, so that reset() has shown items to remove.
    queue.advance(0.0);

    session.reset();
    EXPECT_TRUE(queue.shownItems.empty());
    EXPECT_TRUE(queue.pending.empty());
    EXPECT_FALSE(session.hasShownLine || session.working || session.holdingActive);
    EXPECT_TRUE(session.workingItemId.isEmpty());
    EXPECT_EQ(session.holdingElapsed, 0.0);
    EXPECT_EQ(session.holdingIndex, 0);
    EXPECT_TRUE(session.deferredLines.empty());

    // The id is text-3 because the line and the working item before the reset took 1 and 2, and
    // the counter goes on. The missing delay proves that the session forgot its earlier line,
    // since an ai line after another line would get one.
    session.showText("ai", "two", "");
    EXPECT_EQ(pendingLines(queue), (std::vector<std::string>{"show text-3 sender=ai text=two"}));
}

// An empty text or key leaves its field out altogether instead of storing an empty string, while
// the sender is stored. Id and group stay empty here.
TEST(AssistantSessionTest, MakeTextItemCarriesOnlyTheFieldsGiven)
{
    const auto plain = makeTextItem("user", "", "");
    EXPECT_EQ(plain.type, "text");
    EXPECT_TRUE(plain.id.isEmpty() && plain.group.isEmpty());
    EXPECT_FALSE(plain.awaitsResolve);
    EXPECT_EQ(fieldsText(plain.fields), " sender=user");
    // With both given, the helper keeps both fields. It is showText that drops the text when there
    // is a key, as the table above expects.
    EXPECT_EQ(fieldsText(makeTextItem("ai", "hi", "k").fields), " locale_key=k sender=ai text=hi");
}
