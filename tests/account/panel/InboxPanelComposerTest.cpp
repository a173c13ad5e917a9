// The inbox panel's Composer view against the loopback server: when Send is offered, the length
// limit, what a reply to a local item sends and where the view goes after success, the rate limit,
// and the diagnostics preview.

#include "tests/account/panel/InboxPanelTestSupport.h"

#include "common/LocaleManager.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/widgets/TextFit.h"

using namespace tessaly::test;

namespace
{
// Drives the panel's Composer view through its own widgets and judges it by the labels it shows
// and by the reply requests the loopback server has recorded. Setup leaves each test with an
// inbox, throttled fetches and an open panel. A test then opens the composer, sets the editor's
// text and sends, either through the button or by calling the panel directly. What the panel wants
// done later lands in a list of delay and callback pairs, which the test runs by hand instead of
// waiting.
class InboxPanelComposerTest : public InboxPanelTest
{
protected:
    void SetUp() override
    {
        makeInbox();
        throttleFetches();
        openPanel();
    }

    // Takes the newest recorded reply, so after two sends in one test it gives the second. With
    // nothing recorded it gives a void var, whose properties read as void.
    juce::var sentReply() const
    {
        const auto sent = server.requestsTo("POST", "/api/v1/inbox/reply");
        return sent.empty() ? juce::var() : juce::JSON::parse(juce::String::fromUTF8(sent.back().body.c_str()));
    }

    // The click is posted, not run at once, so before a first send the panel is already "not
    // sending"; asking for a recorded request too keeps the wait from ending there. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void sendAndWait()
    {
        panel->sendButton.triggerClick();
        ASSERT_TRUE(
            pumpUntil([&] { return !panel->sending && !server.requestsTo("POST", "/api/v1/inbox/reply").empty(); }));
    }
};
} // namespace

TEST_F(InboxPanelComposerTest, SendIsOfferedOnlyForTextAndTheTextIsLimitedToAThousandCharacters)
{
    panel->composeButton.triggerClick();
    pumpFor(10);
    ASSERT_EQ(panel->view, InboxPanel::View::Composer);
    EXPECT_EQ(panel->titleLabel.getText(), "Write to us");
    EXPECT_EQ(panel->metaLabel.getText(),
              juce::String::fromUTF8("A hello, a question or a problem \xe2\x80\x94 anything is "
                                     "welcome. Your hearing data is never included."));
    EXPECT_FALSE(panel->sendButton.isEnabled());
    EXPECT_FALSE(panel->includeDiagnosticsToggle.getToggleState());

    // Text of nothing but white space counts as no text. The true asks the editor to report the
    // change, as typing would.
    panel->composerEditor.setText("  \n \t ", true);
    pumpFor(10); // the editor reports changes asynchronously
    EXPECT_FALSE(panel->sendButton.isEnabled());
    // Calls past the disabled button, so send() itself has to refuse blank text. The wait gives a
    // stray request time to arrive before the list is read.
    panel->send();
    pumpFor(100);
    EXPECT_TRUE(server.requestsTo("POST", "/api/v1/inbox/reply").empty());

    panel->composerEditor.setText({}, false);
    // 750 times two characters is 1500, so the last 500 must be dropped for the length to stop at
    // 1000.
    panel->composerEditor.insertTextAtCaret(juce::String::repeatedString("ab", 750)); // a paste
    EXPECT_EQ(panel->composerEditor.getText().length(), 1000);
    pumpFor(10);
    EXPECT_TRUE(panel->sendButton.isEnabled());
    // At exactly 1000 even a single character more is refused.
    panel->composerEditor.insertTextAtCaret("z"); // typed at the limit
    EXPECT_EQ(panel->composerEditor.getText().length(), 1000);
}

TEST_F(InboxPanelComposerTest, AReplyToALocalItemGoesOutAsANewMessageAndReturnsToItsDetail)
{
    // The inbox was already made in SetUp, so detection is run by hand for the migration added
    // now. Its message then goes by the slug "local:m1".
    addMigration("m1", 2);
    migrations.refreshDetectionHere();
    // A 201 with a body counts as success here, just as the plain 200 does in the tests below.
    server.on("POST", "/api/v1/inbox/reply", HttpReply::json(201, R"({"contact_id": "c-1"})"));

    panel->showDetail("local:m1", true);
    panel->replyButton.triggerClick();
    pumpFor(10);
    ASSERT_EQ(panel->view, InboxPanel::View::Composer);
    EXPECT_EQ(panel->titleLabel.getText(), "Reply");
    EXPECT_EQ(panel->metaLabel.getText(), "Replying to: Refresh hearing profiles in presets");

    panel->composerEditor.setText("  Can this wait?  ", true);
    sendAndWait();
    const auto body = sentReply();
    // A local item's slug is not sent, so the service gets this reply as it would get a new
    // message.
    EXPECT_FALSE(body.getDynamicObject()->hasProperty("message_slug"));
    // The two spaces on each side are trimmed from what is sent.
    EXPECT_EQ(body["body"].toString(), "Can this wait?");
    EXPECT_EQ(panel->statusLabel.getText(),
              juce::String::fromUTF8("Sent \xe2\x80\x94 thank you! We read every message."));
    // Success empties the editor, which in turn disables Send, but the view stays so that the
    // thanks can be read until the delayed call runs.
    EXPECT_TRUE(panel->composerEditor.getText().isEmpty());
    EXPECT_FALSE(panel->sendButton.isEnabled());
    EXPECT_EQ(panel->view, InboxPanel::View::Composer);

    // The return to the message is queued exactly once, with its delay as the pair's first value.
    // Running the callback here stands for that time having passed.
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_EQ(delayed[0].first, 1200);
    delayed[0].second();
    EXPECT_EQ(panel->view, InboxPanel::View::Detail);
    EXPECT_EQ(panel->selectedId, "local:m1");
}

TEST_F(InboxPanelComposerTest, ANewMessageReturnsToTheListAndAReplyKeepsItsSlug)
{
    addServerMessage(serverMessage("hello"));
    server.on("POST", "/api/v1/inbox/reply", HttpReply::json(200, "{}"));

    panel->showComposer({});
    panel->composerEditor.setText("Hi", true);
    sendAndWait();
    ASSERT_EQ(delayed.size(), 1u);
    delayed[0].second();
    // The composer was opened with no slug, so there is no message to go back to and the list is
    // shown instead.
    EXPECT_EQ(panel->view, InboxPanel::View::List);

    // A reply to a slug the registry no longer holds still sends it, under the general hint.
    panel->showComposer("gone");
    EXPECT_EQ(panel->metaLabel.getText(),
              juce::String::fromUTF8("A hello, a question or a problem \xe2\x80\x94 anything is "
                                     "welcome. Your hearing data is never included."));
    panel->composerEditor.setText("Still there?", true);
    sendAndWait();
    EXPECT_EQ(sentReply()["message_slug"].toString(), "gone");
}

TEST_F(InboxPanelComposerTest, FailuresKeepTheTextForAnotherTry)
{
    // One failing answer and the status text it must lead to: 429 has a text of its own, while 500
    // gets the general one.
    struct Case
    {
        int status;
        const char* shown;
    };
    const Case cases[] = {
        {429, "You have sent a few messages already \xe2\x80\x94 please try again in an hour."},
        {500, "Could not send. Check your connection and try again."},
    };
    for (const auto& c : cases)
    {
        // The answer is held back by 200 ms so that the panel can be caught in its sending state
        // after a pump of only 5 ms.
        server.on("POST", "/api/v1/inbox/reply", HttpReply::json(c.status, R"({"detail": "no"})").withDelay(200));
        // Without this the second case would also count the first case's request, and the check
        // for exactly one would fail.
        server.clearRequests();
        panel->showComposer({});
        panel->composerEditor.setText("Hello there", true);
        panel->sendButton.triggerClick();
        pumpFor(5);
        EXPECT_TRUE(panel->sending);
        EXPECT_EQ(panel->statusLabel.getText(), juce::String::fromUTF8("Sending\xe2\x80\xa6"));
        // Must be ignored while the first request is under way; the count of one below proves it.
        panel->send(); // a second click while sending
        ASSERT_TRUE(pumpUntil([&] { return !panel->sending; }));
        EXPECT_EQ(server.requestsTo("POST", "/api/v1/inbox/reply").size(), 1u);
        EXPECT_EQ(panel->statusLabel.getText(), juce::String::fromUTF8(c.shown));
        EXPECT_EQ(panel->composerEditor.getText(), "Hello there");
        EXPECT_TRUE(panel->sendButton.isEnabled());
        // No return is queued after a failure, so the composer stays open with the text still in
        // it.
        EXPECT_TRUE(delayed.empty());
    }
}

TEST_F(InboxPanelComposerTest, TheDiagnosticsPreviewShowsWhatTheReplyWouldCarry)
{
    addMigration("2026-01-first", 1);
    addMigration("2026-02-second", 2, true);
    migrations.refreshDetectionHere();
    server.on("POST", "/api/v1/inbox/reply", HttpReply::json(200, "{}"));

    panel->showComposer({});
    EXPECT_FALSE(panel->diagnosticsPreviewLabel.isVisible());
    // Taken with the preview hidden, as the measure for both later checks: 60 less while the
    // preview shows, and the same height again once it is gone.
    const auto editorHeight = panel->composerEditor.getHeight();

    panel->includeDiagnosticsToggle.triggerClick();
    pumpFor(10);
    ASSERT_TRUE(panel->includeDiagnosticsToggle.getToggleState());
    EXPECT_TRUE(panel->diagnosticsPreviewLabel.isVisible());
    // Asked from the code instead of written out, because the name depends on the machine the
    // tests run on.
    const auto os = Inbox::diagnosticsOperatingSystem();
    EXPECT_EQ(panel->diagnosticsPreviewLabel.getText(),
              juce::String::fromUTF8("Will be added: App Tessaly 0.9.26 \xc2\xb7 OS ") + os
                  + juce::String::fromUTF8(" \xc2\xb7 Device desktop \xc2\xb7 Pending: 2026-01-first, 2026-02-second"));
    EXPECT_FALSE(os.startsWith("Mac"));
    EXPECT_EQ(panel->composerEditor.getHeight(), editorHeight - 60);

    panel->composerEditor.setText("With diagnostics", true);
    sendAndWait();
    const auto body = sentReply();
    EXPECT_EQ(body["os"].toString(), os) << "the preview names the system as the reply does";
    // Two ids, matching the two migrations the preview named.
    EXPECT_EQ(body["pending_migration_ids"].size(), 2);

    panel->showComposer({});
    EXPECT_FALSE(panel->includeDiagnosticsToggle.getToggleState()) << "every composer opens with the toggle off";
    EXPECT_FALSE(panel->diagnosticsPreviewLabel.isVisible());
    EXPECT_EQ(panel->composerEditor.getHeight(), editorHeight);
}

// The two answers share one width, wide enough for the longer to read whole at the look's size
// ("Отправить"), and the hint keeps its size on the lines it needs where one line would cut it
// (Russian); where one line holds it (English), it keeps its one line of 20.
TEST_F(InboxPanelComposerTest, TheAnswersShareOneWidthAndTheHintReadsWhole)
{
    auto& locale = LocaleManager::getInstance();
    auto& look = InboxPanel::lookAndFeel();
    for (const char* language : {"ru", "en"})
    {
        SCOPED_TRACE(language);
        locale.loadLocale(language);
        // Opened anew after the language is loaded, so that texts and widths are those of that
        // language.
        openPanel();
        panel->setSize(560, 480);
        panel->showComposer({});
        const auto& send = panel->sendButton;
        const auto& cancel = panel->cancelButton;
        EXPECT_EQ(send.getWidth(), cancel.getWidth());
        // The text must fit on one line at its full font size in the button's width less 40.
        for (auto* button : {&panel->sendButton, &panel->cancelButton})
            EXPECT_FALSE(TextFit::layout(button->getButtonText(), look.textFontOf(*button),
                                         (float) button->getWidth() - 40.0f, (float) button->getHeight(), 1)
                             .shrunk)
                << button->getButtonText();
        const auto& hint = panel->metaLabel;
        // The label's text is laid out inside its border, so the border comes off both sides
        // before measuring.
        const auto border = hint.getBorderSize();
        const auto placed =
            TextFit::layout(hint.getText(), hint.getFont(), (float) hint.getWidth() - border.getLeftAndRight(),
                            (float) hint.getHeight() - border.getTopAndBottom(), 2);
        const bool russian = juce::String(language) == "ru";
        EXPECT_FALSE(placed.cut);
        EXPECT_EQ(hint.getHeight() > 20, russian);
        // English is held only to not being cut; keeping the full font size is asked of the
        // Russian hint, which has more than one line's height.
        if (russian)
            EXPECT_FALSE(placed.shrunk);
        // The editor starts 4 below the hint whatever its height, so a taller hint pushes it down
        // and is not covered.
        EXPECT_EQ(panel->composerEditor.getY(), hint.getBottom() + 4);
    }
    // The locale manager is shared by the whole process, so later tests need English back.
    locale.loadLocale("en");
}
