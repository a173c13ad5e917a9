// The inbox panel's Detail view: one message with its title, date line, cleaned body (and the
// items of its migration), signature, and the action, Reply and Dismiss buttons.

#include "account/InboxPanel.h"
#include "ui/widgets/TextFit.h"
#include "common/LocaleDates.h"

#include "common/ExternalOpener.h"
#include "common/Plurals.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
// The pointer leads into the registry's own vector and holds only until that vector changes, so
// callers look the slug up again or copy what they need. An unknown slug gives null.
const Inbox::Message* findMessage(const Inbox::Registry& registry, const juce::String& slug)
{
    const auto& messages = registry.displayMessages;
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&slug](const Inbox::Message& message) { return message.slug == slug; });
    return found != messages.end() ? &*found : nullptr;
}
} // namespace

// Turns the light markup of a message into plain text for the editor: "**New:** [guide](a) and
// [tips](b)" becomes "New: guide and tips".
juce::String InboxPanel::cleanBody(const juce::String& body)
{
    // "[label](address)" becomes "label": from the first "[" to the first "](" after it, up to the
    // first ")" after that.
    auto cleaned = body;
    for (;;)
    {
        // A missing part gives -1, which passes down to close and ends the loop, so an unfinished
        // link stays as written. Every completed pass removes at least the brackets, so the text
        // shrinks and the loop must end.
        const int open = cleaned.indexOfChar('[');
        const int middle = open < 0 ? -1 : cleaned.indexOf(open, "](");
        const int close = middle < 0 ? -1 : cleaned.indexOfChar(middle, ')');
        if (close < 0)
            break;
        cleaned = cleaned.substring(0, open) + cleaned.substring(open + 1, middle) + cleaned.substring(close + 1);
    }
    // The double marks go wherever they stand, paired or not; a single asterisk or underscore is
    // kept.
    return cleaned.replace("**", "").replace("__", "").trim();
}

// Groups appear in the order their first item does, and items keep their order within a group.
// Items A in "Left", B without a group and C in "Left" give "Left" with A and C, then the
// ungrouped heading with B. The result begins with a blank line, ready to be appended to a body,
// and is empty for no items.
juce::String InboxPanel::migrationItemList(const std::vector<Migration::Item>& items)
{
    std::vector<std::string> groups;
    for (const auto& item : items)
        if (std::find(groups.begin(), groups.end(), item.groupLabel) == groups.end())
            groups.push_back(item.groupLabel);

    juce::String list;
    for (const auto& group : groups)
    {
        list << "\n\n" << (group.empty() ? localised("migration_items_ungrouped") : juce::String(group));
        for (const auto& item : items)
            if (item.groupLabel == group)
                list << juce::String::fromUTF8("\n  \xe2\x80\xa2  ") << juce::String(item.label);
    }
    return list;
}

void InboxPanel::showDetail(const juce::String& slugToShow, bool markRead)
{
    // A copy: marking read notifies the registry's listeners, and the list they rebuild may own
    // the text passed in.
    const auto slug = slugToShow;
    const auto* message = findMessage(registry, slug);
    if (message == nullptr)
    {
        showList();
        return;
    }
    // performMessageAction finds the message again through this slug, so it acts on the registry's
    // current entry and not on the copy shown here.
    selectedId = slug;

    if (markRead && !message->read)
    {
        registry.markRead(slug);
        // Marking read can rebuild the displayed messages, which would leave the first pointer
        // dangling. The message may even be gone, and then the list is shown.
        message = findMessage(registry, slug);
        if (message == nullptr)
        {
            showList();
            return;
        }
    }
    // The registry may notify again while this runs; work on a copy.
    const auto shown = *message;

    titleLabel.setText(headerTitle("inbox_title"), juce::dontSendNotification);
    backButton.setButtonText(localised("inbox_action_back"));
    closeButton.setButtonText(localised("inbox_action_close"));
    detailTitleLabel.setText(shown.title, juce::dontSendNotification);

    // The title may wrap, so its height is measured here for layoutDetail to use. Only a compact
    // panel that already has a size is measured by its own width; otherwise 520 is assumed.
    const float measureWidth = compact && getWidth() > 0 ? (float) (getWidth() - 24) : 520.0f;
    juce::AttributedString measured;
    measured.append(shown.title, juce::Font(16.0f));
    juce::TextLayout layout;
    layout.createLayout(measured, measureWidth, 10000000.0f);
    // At least 22 pixels plus 2 to spare: a measured 18.4 gives 24, and 36.4 gives 39.
    titleHeight = std::max((int) std::ceil(layout.getHeight()), 22) + 2;

    auto dateLine = shown.publishMs > 0 ? LocaleDates::shortDate(juce::Time(shown.publishMs)) : juce::String();
    if (shown.localeFallback)
        dateLine = joinWithDot(dateLine, localised("inbox_locale_fallback"));
    metaLabel.setText(dateLine, juce::dontSendNotification);

    // Cleaned before the migration's items are added, so that brackets or asterisks in an item's
    // label are kept.
    auto bodyText = cleanBody(shown.body);
    // The rows as the migrations' detection found them, beside the message thread.
    if (shown.actionKind == 1 && shown.pendingCount > 0)
        for (const auto& entry : registry.migrationRegistry.pending)
            if (entry.definition->id == shown.actionTarget.toStdString() && entry.definition->listItems)
                bodyText << migrationItemList(entry.items);
    bodyEditor.setText(TextFit::withUnbreakableSpaces(bodyText), false);

    signatureLabel.setText(shown.signature, juce::dontSendNotification);

    juce::String actionText;
    switch (shown.actionKind)
    {
        case 1:
            // With something pending, or with origin 1, the text carries the count. Otherwise a
            // message neither acted on nor followed by a run here says the migration was done
            // elsewhere, and one already dealt with gets no text.
            if (shown.pendingCount > 0 || shown.origin == 1)
                actionText = Plurals::format(shown.blocked ? "inbox_action_open_migration_blocked"
                                                           : "inbox_action_open_migration",
                                             shown.pendingCount);
            else if (!shown.acted && shown.migrationRuns <= 0)
                actionText = localised("inbox_action_migration_done_elsewhere");
            break;
        case 2: actionText = localised("inbox_action_open_panel"); break;
        case 3: actionText = localised("inbox_action_open_link"); break;
        default: break;
    }
    messageActionButton.setButtonText(actionText);
    // Only a migration message of origin 0 with nothing pending disables the button, so "done
    // elsewhere" then reads as a notice that cannot be pressed.
    messageActionButton.setEnabled(!(shown.actionKind == 1 && shown.pendingCount == 0 && shown.origin == 0));

    replyButton.setButtonText(localised("inbox_action_reply"));
    // The callback is optional, and calling an empty std::function throws, so it is tested first.
    // Without it the reply button stays disabled.
    replyButton.setEnabled(registry.config.isSignedIn && registry.config.isSignedIn());
    dismissButton.setButtonText(localised(shown.origin == 1 ? "inbox_action_hide" : "inbox_action_dismiss"));

    // Pending work outweighs an earlier action: a message acted on with 2 items still pending is
    // not reported as done.
    const bool done = (shown.acted || shown.migrationRuns > 0) && shown.pendingCount == 0;
    statusLabel.setText(done ? localised("inbox_row_done") : juce::String(), juce::dontSendNotification);

    setVisibleFor(View::Detail);
}

void InboxPanel::performMessageAction()
{
    const auto* message = findMessage(registry, selectedId);
    if (message == nullptr)
        return;
    // Slug and target are copied because marking the message acted may change the registry's list,
    // after which the pointer must not be read.
    const auto slug = message->slug;
    const auto target = message->actionTarget;

    switch (message->actionKind)
    {
        case 3:
            registry.markActed(slug);
            // Only secure web addresses leave the program; anything else opens nothing.
            if (target.startsWith("https://"))
                ExternalOpener::getDefault().openUrl(target);
            break;
        case 2:
            registry.markActed(slug);
            // The host's callbacks are optional; without one the message is still marked as acted
            // on.
            if (host.openPanel)
                host.openPanel(target);
            break;
        case 1:
            registry.markActed(slug);
            if (host.openMigration)
                host.openMigration(target);
            // Closing comes last, since it hands the panel over for deletion and host is a member
            // of the panel.
            close();
            break;
        default: break;
    }
}

void InboxPanel::layoutDetail(juce::Rectangle<int> footer, juce::Rectangle<int> body, int buttonLimit)
{
    auto row = footer;
    // Each pill is as wide as its text needs at the look's size (a German "Ausblenden" beside
    // "Antworten"), up to a third of the row, so that the row's texts read at one size.
    const auto widthOf = [&](juce::TextButton& button) {
        // In a footer of 360 with a limit of 80, a text needing 140 gets 120 and one needing 60
        // gets 80. The limit wins even where it exceeds a third of the row.
        return std::max(buttonLimit,
                        std::min(lookAndFeel().widthToShowWhole(button, footer.getHeight()), footer.getWidth() / 3));
    };
    dismissButton.setBounds(row.removeFromRight(std::min(row.getWidth(), widthOf(dismissButton))));
    row.removeFromRight(std::min(row.getWidth(), 10));
    replyButton.setBounds(row.removeFromRight(std::min(row.getWidth(), widthOf(replyButton))));
    row.removeFromRight(std::min(row.getWidth(), 10));

    // Without an action button the status starts at the footer's left edge, otherwise to the right
    // of that button.
    int statusX = footer.getX();
    if (messageActionButton.isVisible())
    {
        messageActionButton.setBounds(row.removeFromLeft(std::min(row.getWidth(), 190)));
        statusX = messageActionButton.getRight();
    }
    // By now row is what remains between the buttons on both sides; the 12 taken off leave 6 at
    // either end.
    if (!compact)
        statusLabel.setBounds(statusX + 6, footer.getY(), std::max(row.getWidth() - 12, 0), footer.getHeight());

    auto area = body;
    // The height comes from showDetail, which has to run before this layout fits the current
    // title.
    detailTitleLabel.setBounds(area.removeFromTop(std::min(area.getHeight(), titleHeight)));
    metaLabel.setBounds(area.removeFromTop(std::min(area.getHeight(), 20)));
    area.removeFromTop(std::min(area.getHeight(), 6));
    // The signature is cut from the bottom first, and the body editor takes what is left. With a
    // body area of 300 and a title of 24 the editor gets 226, or 250 when there is no signature.
    if (signatureLabel.isVisible())
    {
        signatureLabel.setBounds(area.removeFromBottom(std::min(area.getHeight(), 20)));
        area.removeFromBottom(std::min(area.getHeight(), 4));
    }
    bodyEditor.setBounds(area);
}
