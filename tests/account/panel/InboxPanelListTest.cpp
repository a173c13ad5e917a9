// The inbox panel's frame: the first view, the rows of the list, the tabs and their counts, the
// status line, the sign-in prompt, the layout at a narrow width and closing.

#include "tests/account/panel/InboxPanelTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

using namespace tessaly::test;

namespace
{
// Checks the panel's frame and its list: which view opens first, what each row says and paints,
// the tab counts, the status line and the exact layout. Tests set the inbox's state directly and
// then merge, notify or rebuild, because the panel shows a change only after one of these. Rows
// are also built without a panel, to read their text and single pixels. Language and theme are
// shared by the whole process, so the tests that change them put English and the default theme
// back at the end.
class InboxPanelListTest : public InboxPanelTest
{};

// Works on its own copy, so the message passed in keeps its marks.
Inbox::Message withMarks(Inbox::Message message, bool read, bool dismissed, bool acted = false)
{
    message.read = read;
    message.dismissed = dismissed;
    message.acted = acted;
    return message;
}
} // namespace

TEST_F(InboxPanelListTest, TheFirstViewFollowsWhatIsUnread)
{
    const juce::String noTips = R"({"tips": []})";
    // Kept before the loop, which overwrites the fixture's index with each case's own.
    const juce::String twoTips = tipIndex;
    struct Case
    {
        const char* name;
        juce::String index;
        std::vector<Inbox::Message> messages;
        std::set<juce::String> readTips;
        InboxPanel::View view;
    };
    const auto read = withMarks(serverMessage("a"), true, false);
    const auto unread = serverMessage("b");
    const auto dismissed = withMarks(serverMessage("c"), true, true);
    const std::set<juce::String> allRead{"tessaly_first", "tessaly_learn"};
    // An unread message wins and opens the list; failing that, an unread tip opens the tips. With
    // nothing unread, the list opens if it has a message that is not dismissed, otherwise the
    // tips. Without tips it is the list in every case, even with no messages.
    const Case cases[] = {
        {"nothing at all", noTips, {}, {}, InboxPanel::View::List},
        {"tips only", twoTips, {}, {}, InboxPanel::View::Tips},
        {"messages, no tips", noTips, {read}, {}, InboxPanel::View::List},
        {"an unread message", twoTips, {read, unread}, {}, InboxPanel::View::List},
        {"read messages, an unread tip", twoTips, {read}, {"tessaly_first"}, InboxPanel::View::Tips},
        {"everything read", twoTips, {read, dismissed}, allRead, InboxPanel::View::List},
        {"everything dismissed, tips read", twoTips, {dismissed}, allRead, InboxPanel::View::Tips},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old panel goes first, because makeInbox replaces the inbox it was showing.
        panel.reset();
        tipIndex = c.index;
        makeInbox();
        throttleFetches();
        inbox->serverMessages = c.messages;
        inbox->readTips = c.readTips;
        // Builds the inbox's messages from the fields just written. It has to come before
        // openPanel, since the first view is picked on opening.
        inbox->merge();
        openPanel();
        EXPECT_EQ(panel->view, c.view);
        // With no tips there is nothing to switch to, so the tabs are hidden.
        EXPECT_EQ(panel->tabs.isVisible(), !inbox->tips.empty());
    }
}

TEST_F(InboxPanelListTest, SignedOutWithNothingToShowTheListOffersTheSignIn)
{
    signedIn = false;
    tipIndex = R"({"tips": []})";
    makeInbox();
    openPanel();
    EXPECT_EQ(panel->view, InboxPanel::View::List);
    EXPECT_FALSE(panel->tabs.isVisible());
    EXPECT_TRUE(panel->emptyLabel.isVisible());
    EXPECT_EQ(panel->emptyLabel.getText(),
              "Nothing needs your attention on this device. Sign in to see your messages.");
    EXPECT_TRUE(panel->signInLabel.isVisible());
    EXPECT_EQ(panel->signInLabel.getText(), "Sign in to see your messages and write to us.");
    EXPECT_FALSE(panel->refreshButton.isVisible());
    // The button stays in view but disabled, and its tooltip gives the same reason as the prompt.
    EXPECT_FALSE(panel->composeButton.isEnabled());
    EXPECT_EQ(panel->composeButton.getTooltip(), "Sign in to see your messages and write to us.");
    EXPECT_EQ(panel->signInButton.getBounds().getWidth(), 110);
    EXPECT_EQ(panel->signInButton.getBounds().getHeight(), 32);

    panel->signInButton.triggerClick();
    pumpFor(20);
    EXPECT_EQ(asked, std::vector<juce::String>{"sign in"});
    pumpFor(50);
    // Signed out, the panel calls no server at all, not even for the refresh that opening
    // otherwise starts. The wait before this lets a late request show itself.
    EXPECT_EQ(server.requestCount(), 0u);
}

// Sign In reads whole beside the prompt where the row has room (French, Spanish), grown to the left
// with its right end kept; where 110 is enough it stays 110. A prompt that wraps anyway (German)
// still leaves it the pixel its label needs.
TEST_F(InboxPanelListTest, SignInReadsWholeBesideItsPrompt)
{
    signedIn = false;
    tipIndex = R"({"tips": []})";
    makeInbox();
    auto& locale = LocaleManager::getInstance();
    auto& look = InboxPanel::lookAndFeel();
    for (const char* language : {"fr", "es", "ru", "de", "pt", "jp", "en"})
    {
        SCOPED_TRACE(language);
        locale.loadLocale(language);
        openPanel();
        panel->setSize(560, 480);
        const auto& button = panel->signInButton;
        ASSERT_TRUE(button.isVisible());
        // 110 is the least width; a text that needs more at a height of 32 gets exactly what it
        // needs.
        EXPECT_EQ(button.getWidth(), std::max(110, look.widthToShowWhole(panel->signInButton, 32)));
        EXPECT_FALSE(TextFit::layout(button.getButtonText(), look.textFontOf(panel->signInButton),
                                     (float) button.getWidth() - 40.0f, (float) button.getHeight(), 1)
                         .shrunk);
        // 540 is the panel's 560 less its margin of 20. With this end fixed, extra width can only
        // go to the left.
        EXPECT_EQ(button.getRight(), 540);
        const auto& prompt = panel->signInLabel;
        // The prompt ends 10 before the button, so a wider button takes its room from the prompt
        // and they never overlap.
        EXPECT_EQ(prompt.getRight(), button.getX() - 10);
    }
    locale.loadLocale("en");
}

TEST_F(InboxPanelListTest, RowsShowTheUnreadDotTheImportantTagAndTheMetaLine)
{
    const auto day = juce::Time(2026, 0, 2, 12, 0).toMilliseconds();
    // Acted as well as pending, to show that the pending count wins over "Done".
    auto local = serverMessage("local:m", 0, 1);
    local.origin = 1;
    local.pendingCount = 3;
    local.acted = true;
    auto actedDated = withMarks(serverMessage("acted", day), true, false, true);
    auto actedUndated = withMarks(serverMessage("acted-undated"), true, false, true);
    auto ran = serverMessage("ran", day);
    ran.migrationRuns = 1;
    // Has run once but has an item pending again, so it must ask for attention instead of reading
    // as done.
    auto runPending = serverMessage("ran-pending", day);
    runPending.migrationRuns = 1;
    runPending.pendingCount = 1;

    struct Case
    {
        Inbox::Message message;
        juce::String meta;
    };
    const auto dot = juce::String::fromUTF8("  \xc2\xb7  ");
    const auto date = juce::Time(day).formatted("%d %b %Y");
    // A pending count takes the whole line, without the date, and is worded in the singular for 1.
    // Otherwise the date and "Done" are joined by the dot, and whichever is missing is left out
    // together with the dot. "Done" comes from acted or from a migration run.
    const Case cases[] = {
        {local, "3 items on this device need your attention"},
        {actedDated, date + dot + "Done"},
        {actedUndated, "Done"},
        {ran, date + dot + "Done"},
        {runPending, "1 item on this device needs your attention"},
        {serverMessage("plain"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InboxPanel::Row(c.message).metaText(), c.meta) << c.message.slug;

    // Painted: the dot's colour says important or not; read entries have none.
    const auto dotCentre = [](InboxPanel::Row& r) {
        r.setSize(400, 52);
        // The centre of an 8 by 8 dot, centred in an area 14 wide and 40 high that starts at (10,
        // 6): x is 3 + 10 + 4 = 17 and y is 16 + 6 + 4 = 26.
        return argbAt(render(r), (14 - 8) / 2 + 10 + 4, (40 - 8) / 2 + 6 + 4);
    };
    InboxPanel::Row important(serverMessage("i", 0, 1));
    InboxPanel::Row normal(serverMessage("n"));
    InboxPanel::Row done(withMarks(serverMessage("r"), true, false));
    for (auto* r : {&important, &normal, &done})
    {
        // These rows stand alone, with no panel to give them their text colours, so the test sets
        // them.
        r->primaryTextColour = juce::Colours::white;
        r->secondaryTextColour = juce::Colours::grey;
    }
    EXPECT_EQ(dotCentre(important), TemplateConstantsV2::Status::ATTENTION.getARGB());
    EXPECT_EQ(dotCentre(normal), TemplateConstantsV2::Status::INFO.getARGB());
    // Where nothing is painted the image stays transparent, so an alpha of 0 means there is no
    // dot.
    EXPECT_EQ(juce::Colour(dotCentre(done)).getAlpha(), 0);
    // The tag's tinted box sits at the right end of the title line.
    const auto tag = render(important);
    // With an inset of 10 on both sides the title line ends at 390 in a row 400 wide; x = 386 is 4
    // inside that end, within the tag.
    EXPECT_NE(juce::Colour(argbAt(tag, 400 - 20 + 10 - 4, 12)).getAlpha(), 0);
    EXPECT_EQ(juce::Colour(argbAt(render(normal), 400 - 20 + 10 - 4, 12)).getAlpha(), 0);
}

TEST_F(InboxPanelListTest, DismissedEntriesGetNoRowAndTheTabsCountWhatIsUnread)
{
    makeInbox();
    throttleFetches();
    for (const auto* slug : {"u1", "u2", "u3", "u4"})
        addServerMessage(serverMessage(slug));
    addServerMessage(withMarks(serverMessage("read"), true, false));
    addServerMessage(withMarks(serverMessage("gone"), true, true));
    openPanel();
    panel->showList();

    EXPECT_EQ(rowSlugs(), (std::vector<juce::String>{"u1", "u2", "u3", "u4", "read"}));
    // Four are unread; the read message has a row but is not counted, and the dismissed one has
    // neither row nor count.
    EXPECT_EQ(panel->tabTexts()[0], juce::String::fromUTF8("MESSAGES \xc2\xb7 4"));
    EXPECT_EQ(panel->tabTexts()[1], juce::String::fromUTF8("PRO TIPS \xc2\xb7 2"));
    EXPECT_EQ(panel->tabs.getSelectedIndex(), 0);

    // A registry change rebuilds the list and the counts.
    inbox->dismiss("u1");
    // Written straight into the inbox, which tells nobody, so the notify() that follows is what
    // makes the panel count again.
    inbox->readTips = {"tessaly_first", "tessaly_learn"};
    inbox->notify();
    EXPECT_EQ(rowSlugs(), (std::vector<juce::String>{"u2", "u3", "u4", "read"}));
    EXPECT_EQ(panel->tabTexts()[0], juce::String::fromUTF8("MESSAGES \xc2\xb7 3"));
    // At zero the number goes together with its dot, leaving the bare name.
    EXPECT_EQ(panel->tabTexts()[1], "PRO TIPS");

    // Two lambdas have two different types; wrapped in std::function they can share one list.
    for (auto open : {std::function<void()>([&] { panel->showDetail("u2", false); }),
                      std::function<void()>([&] { panel->showComposer({}); })})
    {
        open();
        EXPECT_FALSE(panel->tabs.isVisible());
    }
    panel->showTips();
    EXPECT_TRUE(panel->tabs.isVisible());
    EXPECT_EQ(panel->tabs.getSelectedIndex(), 1);

    // A row click opens its message and marks it read.
    panel->showList();
    row("u3")->mouseUp(clickOn(*row("u3"), true));
    EXPECT_EQ(panel->view, InboxPanel::View::List) << "the end of a drag is no click";
    row("u3")->mouseUp(clickOn(*row("u3")));
    EXPECT_EQ(panel->view, InboxPanel::View::Detail);
    EXPECT_EQ(panel->selectedId, "u3");
}

TEST_F(InboxPanelListTest, TheStatusLineFollowsTheFetches)
{
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({messageJson("saved")})));
    tipIndex = R"({"tips": []})";
    makeInbox();
    // Fetches are not throttled in this test, so opening the panel really starts one.
    openPanel();
    EXPECT_TRUE(inbox->fetchInFlight) << "opening refreshes";
    EXPECT_EQ(panel->statusLabel.getText(), juce::String::fromUTF8("Checking for messages\xe2\x80\xa6"));
    ASSERT_TRUE(pumpUntil([&] { return !inbox->fetchInFlight; }));
    EXPECT_EQ(rowSlugs(), std::vector<juce::String>{"saved"});
    // The time comes from the fixture's own clock, so the expected text does not depend on when
    // the test runs.
    EXPECT_EQ(panel->statusLabel.getText(), "Updated " + juce::Time(nowMs).formatted("%H:%M"));

    // The service goes away: the saved messages stay, with the offline line.
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(503, "{}"));
    panel->refreshButton.triggerClick();
    // The click is posted, so the fetch has not begun yet. Without first waiting for its start,
    // the next wait would find the panel idle and end at once, before the failing answer.
    pumpUntil([&] { return inbox->fetchInFlight; }, 500);
    ASSERT_TRUE(pumpUntil([&] { return !inbox->fetchInFlight; }));
    EXPECT_EQ(panel->statusLabel.getText(), "Could not reach the server. Showing what was saved on this device.");
    EXPECT_EQ(rowSlugs(), std::vector<juce::String>{"saved"});
    EXPECT_EQ(fetches().size(), 2u) << "Refresh forces a fetch";

    // The time is the local time of the last success.
    inbox->lastError = {};
    // Month 4 is May, counted from 0. The fields are written by hand here, so the list is rebuilt
    // by hand to show them.
    inbox->lastFetchMs = juce::Time(2026, 4, 1, 9, 5).toMilliseconds();
    panel->rebuildList();
    EXPECT_EQ(panel->statusLabel.getText(), "Updated 09:05");
    // Zero stands for no successful fetch yet, and the line is then empty instead of showing a
    // time.
    inbox->lastFetchMs = 0;
    panel->rebuildList();
    EXPECT_TRUE(panel->statusLabel.getText().isEmpty());
}

TEST_F(InboxPanelListTest, ANarrowPanelKeepsItsLayoutArithmetic)
{
    makeInbox();
    throttleFetches();
    addServerMessage(serverMessage("one"));
    openPanel();
    panel->showList();
    panel->setSize(100, 400);
    // At a width of 100 the two margins of 20 leave 60, so Close shrinks from its usual 110 to 60.
    EXPECT_EQ(panel->closeButton.getBounds(), juce::Rectangle<int>(20, 22, 60, 26));
    // Nothing is left beside Close, and the title's width stops at 0.
    EXPECT_EQ(panel->titleLabel.getWidth(), 0);
    EXPECT_EQ(panel->rows[0]->getWidth(), panel->listViewport.getWidth() - 10);

    panel->setSize(560, 480);
    // 560 less the margin of 20 and the button's 110 puts its left edge at 430.
    EXPECT_EQ(panel->closeButton.getBounds(), juce::Rectangle<int>(430, 22, 110, 26));
    // Refresh is 90 wide, or as wide as its text needs (92 in English), grown to the left.
    const int refresh = std::max(90, InboxPanel::lookAndFeel().widthToShowWhole(panel->refreshButton, 26));
    // Its right end stays at 422, which is 8 before Close; at 92 wide it starts at 330.
    EXPECT_EQ(panel->refreshButton.getBounds(), juce::Rectangle<int>(422 - refresh, 22, refresh, 26));
    // The title runs from 20 up to Refresh's left edge: with Refresh at 92 it is 310 wide and ends
    // at 330.
    EXPECT_EQ(panel->titleLabel.getBounds(), juce::Rectangle<int>(20, 20, 402 - refresh, 30));
    EXPECT_EQ(panel->tabs.getBounds(), juce::Rectangle<int>(20, 58, 520, 30));
    // The right and bottom ends, 540 and 460, both keep the margin of 20.
    EXPECT_EQ(panel->composeButton.getBounds(), juce::Rectangle<int>(350, 428, 190, 32));
    EXPECT_EQ(panel->rows[0]->getBounds(), juce::Rectangle<int>(0, 0, panel->listViewport.getWidth() - 10, 52));
}

TEST_F(InboxPanelListTest, CloseLeavesTheParentAndPostsOnClose)
{
    makeInbox();
    throttleFetches();
    openPanel();
    panel->closeButton.triggerClick();
    pumpFor(5);
    // The panel has left its parent, but the fixture still holds it, which is why it can be closed
    // again below.
    EXPECT_EQ(panel->getParentComponent(), nullptr);
    EXPECT_EQ(closes, 1);
    panel->close();
    pumpFor(5);
    EXPECT_EQ(closes, 2) << "a second close posts again";

    // Embedded, closing is the embedding view's business.
    int requested = 0;
    // When compact, close() calls onCloseRequested and nothing else: the count of closes stays at
    // 2.
    panel->compact = true;
    panel->onCloseRequested = [&] { ++requested; };
    panel->close();
    pumpFor(5);
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(closes, 2);
}

// Refresh reads whole where the header has room beside the title (French, Russian, Spanish), and a
// light theme sets the message body in a faint well of the text colour, not a flat grey box.
TEST_F(InboxPanelListTest, RefreshReadsWholeBesideTheTitleAndTheBodyReadsOnALightTheme)
{
    makeInbox();
    throttleFetches();
    addServerMessage(serverMessage("one"));
    auto& locale = LocaleManager::getInstance();
    for (const char* language : {"fr", "ru", "es", "en"})
    {
        SCOPED_TRACE(language);
        locale.loadLocale(language);
        openPanel();
        panel->showList();
        const auto& refresh = panel->refreshButton;
        auto& look = InboxPanel::lookAndFeel();
        EXPECT_GE(refresh.getWidth(), std::max(90, look.widthToShowWhole(panel->refreshButton, refresh.getHeight())));
        EXPECT_FALSE(TextFit::layout(refresh.getButtonText(), look.textFontOf(panel->refreshButton),
                                     (float) refresh.getWidth() - 40.0f, (float) refresh.getHeight(), 1)
                         .shrunk);
        EXPECT_EQ(refresh.getRight(), panel->closeButton.getX() - 8) << "it grows to the left";
        const auto& title = panel->titleLabel;
        // However wide Refresh grows, the title must still have room for its full text.
        EXPECT_GE(title.getWidth(), title.getFont().getStringWidthFloat(title.getText()));
    }
    locale.loadLocale("en");

    Theme::FactoryThemes::applyLightPreview();
    // The panel is already open when the theme changes, so it has to be told to take up the new
    // colours.
    panel->refreshThemeColours();
    const auto ground = TemplateConstantsV2::DialogOverlay::BACKGROUND;
    // The editor's background may be partly transparent, so it is blended over the dialog's ground
    // by its own alpha. That gives the colour actually seen, which may differ from the ground by
    // less than 0.1 in brightness.
    const auto well =
        ground.interpolatedWith(panel->bodyEditor.findColour(juce::TextEditor::backgroundColourId),
                                panel->bodyEditor.findColour(juce::TextEditor::backgroundColourId).getFloatAlpha());
    EXPECT_LT(std::abs(well.getPerceivedBrightness() - ground.withAlpha(1.0f).getPerceivedBrightness()), 0.1f);
    Theme::FactoryThemes::applyDefault();
}
