// The inbox panel's Detail view: the body cleaning, the migration item list, the action button's
// texts and states, where each action leads, marking read once, and the signature row.

#include "tests/account/panel/InboxPanelTestSupport.h"

using namespace tessaly::test;

namespace
{
// Opens messages in the panel's Detail view and checks the text, buttons and status they produce,
// then where the buttons lead. Messages are put straight into the inbox, and the panel is asked to
// show one by its slug. The outcome of a click is read from what the fixture records: requests to
// the host, addresses handed to the browser, calls to the server and the number of closes. The
// text helpers for bodies and item lists are also tested without a panel.
class InboxPanelDetailTest : public InboxPanelTest
{
protected:
    // Makes an inbox only when the test has none yet, so migrations can be set up around an inbox
    // made earlier and repeated calls keep adding to the same one. The message has to be in the
    // inbox before the panel is asked for its slug, because an unknown slug leads to the list.
    InboxPanel& openOn(const Inbox::Message& message)
    {
        if (inbox == nullptr)
            makeInbox();
        throttleFetches();
        addServerMessage(message);
        openPanel();
        panel->showDetail(message.slug, true);
        return *panel;
    }
};
} // namespace

TEST_F(InboxPanelDetailTest, TheBodyLosesLinkAddressesAndEmphasisMarks)
{
    struct Case
    {
        const char* body;
        const char* shown;
    };
    // A link runs from a "[" to the next "](" and then to a ")"; if either is absent the text
    // stays as it is. In the "[plain]" case the first "[" therefore pairs with the "](" after
    // "link", and the label kept between them is "plain] word, then [link". Emphasis marks go even
    // in the middle of a word.
    const Case cases[] = {
        {"See [the guide](https://a.example/g) and [notes](https://b.example/n).", "See the guide and notes."},
        {"**Bold** and __under__lined, in**side**words", "Bold and underlined, insidewords"},
        {"After the link [stays open", "After the link [stays open"},
        {"[a](x) then [unclosed", "a then [unclosed"},
        {"A [plain] word, then [link](https://x.example/)", "A plain] word, then [link"},
        {"[label](no closing", "[label](no closing"},
        {"  \n padded \t ", "padded"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InboxPanel::cleanBody(juce::String::fromUTF8(c.body)), juce::String::fromUTF8(c.shown)) << c.body;
}

TEST_F(InboxPanelDetailTest, AMigrationsItemsAreListedByGroupAfterABlankLine)
{
    auto item = [](const char* label, const char* group) {
        Migration::Item i;
        i.label = label;
        i.groupLabel = group;
        return i;
    };
    const auto bullet = juce::String::fromUTF8("\n  \xe2\x80\xa2  ");
    // No items give no text at all, not even the blank line that would set a list apart from the
    // body.
    EXPECT_EQ(InboxPanel::migrationItemList({}), "");
    // Groups come in the order they are first met, and later items join their group: A2 goes under
    // Alice although X came between them. An empty group name is shown as "Other", in the place
    // where X was met.
    EXPECT_EQ(
        InboxPanel::migrationItemList({item("A1", "Alice"), item("X", ""), item("A2", "Alice"), item("B1", "Ben")}),
        "\n\nAlice" + bullet + "A1" + bullet + "A2" + "\n\nOther" + bullet + "X" + "\n\nBen" + bullet + "B1");

    // A pending migration message shows its items below the cleaned body.
    auto& definition = addMigration("m-list", 2);
    // Set through the returned reference, so it is the registered migration that lists the item
    // when the message is shown.
    definition.listItems = [item] { return std::vector<Migration::Item>{item("Warm", "Alice")}; };
    makeInbox();
    auto message = serverMessage("about-m");
    message.body = "Refresh **now**.";
    // This is a server message, not the migration's local one; kind 1 with the migration's id as
    // target is enough to bring in its items.
    message.actionKind = 1;
    message.actionTarget = "m-list";
    openOn(message);
    EXPECT_EQ(panel->bodyEditor.getText(), "Refresh now.\n\nAlice" + bullet + "Warm");
}

TEST_F(InboxPanelDetailTest, TheActionButtonNamesWhatTheMessageOffers)
{
    addMigration("m-ready", 2);
    addMigration("m-blocked", 1, true);
    makeInbox();
    throttleFetches();

    // The target names no migration registered here, so nothing is pending and the outcome rests
    // on acted and runs alone.
    auto migrationMessage = [](const char* slug, bool acted, int runs) {
        auto m = serverMessage(slug);
        m.actionKind = 1;
        m.actionTarget = "nowhere-pending";
        m.acted = acted;
        m.migrationRuns = runs;
        return m;
    };
    auto kind = [](const char* slug, int actionKind) {
        auto m = serverMessage(slug);
        m.actionKind = actionKind;
        return m;
    };
    addServerMessage(migrationMessage("elsewhere", false, 0));
    addServerMessage(migrationMessage("acted", true, 0));
    addServerMessage(migrationMessage("ran", false, 3));
    addServerMessage(kind("panel", 2));
    addServerMessage(kind("link", 3));
    addServerMessage(kind("none", 0));
    openPanel();

    // What one message must show. An empty button text means the button is hidden, and its enabled
    // column is then not checked.
    struct Case
    {
        const char* slug;
        const char* button; // empty: hidden
        bool enabled;
        const char* status;
        const char* dismiss;
    };
    // Pending migrations name their count, with "preset" in the singular for 1. With nothing
    // pending, acted or at least one run gives "Done" and no button, while neither gives a
    // disabled button. Local items are hidden, server messages dismissed.
    const Case cases[] = {
        {"local:m-ready", "Refresh 2 presets", true, "", "Hide"},
        {"local:m-blocked", "Review 1 preset", true, "", "Hide"},
        {"elsewhere", "Already done on this device", false, "", "Dismiss"},
        {"acted", "", true, "Done", "Dismiss"},
        {"ran", "", true, "Done", "Dismiss"},
        {"panel", "Open", true, "", "Dismiss"},
        {"link", "Open link", true, "", "Dismiss"},
        {"none", "", true, "", "Dismiss"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slug);
        panel->showDetail(c.slug, false);
        ASSERT_EQ(panel->view, InboxPanel::View::Detail);
        EXPECT_EQ(panel->messageActionButton.isVisible(), juce::String(c.button).isNotEmpty());
        EXPECT_EQ(panel->messageActionButton.getButtonText(), c.button);
        if (panel->messageActionButton.isVisible())
        {
            EXPECT_EQ(panel->messageActionButton.isEnabled(), c.enabled);
        }
        EXPECT_EQ(panel->statusLabel.getText(), c.status);
        EXPECT_EQ(panel->dismissButton.getButtonText(), c.dismiss);
        EXPECT_TRUE(panel->replyButton.isEnabled());
    }

    // An unknown slug falls back to the list instead of showing an empty detail.
    panel->showDetail("no-such-slug", true);
    EXPECT_EQ(panel->view, InboxPanel::View::List);
}

TEST_F(InboxPanelDetailTest, OnlySecureLinksOpenAndPanelActionsReachTheHost)
{
    makeInbox();
    struct Case
    {
        int kind;
        const char* target;
        std::vector<juce::String> asked;
        std::vector<juce::String> opened;
    };
    const Case cases[] = {
        {3, "https://example.com/news", {}, {"https://example.com/news"}},
        {3, "http://example.com/news", {}, {}},
        {3, "HTTPS://example.com/news", {}, {}},
        {3, "javascript:alert(1)", {}, {}},
        {2, "panel.presets", {"panel panel.presets"}, {}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        // Each case gets its own slug, "action-0", "action-1" and so on, because the messages pile
        // up in one inbox and the acted call is looked up by slug.
        auto message = serverMessage("action-" + juce::String(index++));
        message.actionKind = c.kind;
        message.actionTarget = c.target;
        // The recorders are emptied so that each case sees only its own effects.
        asked.clear();
        browser.urls.clear();
        server.clearRequests();
        openOn(message);
        panel->messageActionButton.triggerClick();
        pumpFor(20);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(browser.urls, c.opened);
        const auto acted = "/api/v1/inbox/" + message.slug.toStdString() + "/acted";
        EXPECT_TRUE(pumpUntil([&] { return server.requestsTo("POST", acted).size() == 1u; }))
            << "marked acted either way";
        // Links and panel actions leave the detail open in its parent, unlike a migration action,
        // which closes the panel.
        EXPECT_EQ(panel->view, InboxPanel::View::Detail);
        EXPECT_NE(panel->getParentComponent(), nullptr);
    }
}

TEST_F(InboxPanelDetailTest, AMigrationActionAsksForItsDialogAndClosesThePanel)
{
    addMigration("m-run", 3);
    makeInbox();
    // Opening a panel can start a fetch; it is held off here so that the count of zero requests at
    // the end speaks for the click alone.
    throttleFetches();
    openPanel();
    panel->showDetail("local:m-run", true);
    panel->messageActionButton.triggerClick();
    pumpFor(20);
    EXPECT_EQ(asked, std::vector<juce::String>{"migration m-run"});
    EXPECT_EQ(panel->getParentComponent(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(server.requestCount(), 0u) << "a local item's mark stays on this device";
}

TEST_F(InboxPanelDetailTest, OpeningMarksReadOnceAndTheRedrawDoesNotMarkAgain)
{
    // juce::Time counts months from 0, so 6 is July and the date shown is 4 July 2026.
    auto message = serverMessage("news", juce::Time(2026, 6, 4, 10, 0).toMilliseconds());
    message.localeFallback = true;
    message.signature = "The team";
    openOn(message);
    EXPECT_TRUE(panel->signatureLabel.isVisible());
    EXPECT_EQ(panel->metaLabel.getText(),
              juce::Time(message.publishMs).formatted("%d %b %Y") + juce::String::fromUTF8("  \xc2\xb7  ")
                  + juce::String::fromUTF8("Shown in English \xe2\x80\x94 a translation is on its way."));
    EXPECT_GE(panel->titleHeight, 24);

    inbox->notify(); // a registry change redraws the open message
    EXPECT_EQ(panel->view, InboxPanel::View::Detail);
    // Leaves time for a second mark to arrive, so that exactly one request means the redraw sent
    // none.
    pumpFor(150);
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/inbox/news/read").size(), 1u);

    // Dismissing returns to the list, where the message has no row.
    panel->dismissButton.triggerClick();
    pumpFor(50);
    EXPECT_EQ(panel->view, InboxPanel::View::List);
    EXPECT_TRUE(panel->rows.empty());

    // Without a signature the body takes the room.
    auto plain = serverMessage("plain");
    addServerMessage(plain);
    panel->showDetail("plain", false);
    EXPECT_FALSE(panel->signatureLabel.isVisible());
    // Counted up from the bottom edge: a margin of 20, the 32 of the button row and a gap of 10.
    // In a panel 480 high the body would end at 418.
    EXPECT_EQ(panel->bodyEditor.getBottom(), panel->getHeight() - 20 - 32 - 10);
    // With neither a publish date nor a fallback note there is nothing to put in the meta line.
    EXPECT_TRUE(panel->metaLabel.getText().isEmpty());
}
