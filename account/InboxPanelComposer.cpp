// The inbox panel's Composer view: a new message to the maker or a reply to the message shown,
// with an optional line of diagnostics; the status line reports sending and its outcome.

#include "account/InboxPanel.h"

#include "common/LocaleManager.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/TextRoom.h"

#include <algorithm>

// An empty slug starts a new message. Any other slug is kept in replyToId, which send() reads when
// it builds the reply and again when it chooses the view to return to.
void InboxPanel::showComposer(const juce::String& slugToAnswer)
{
    replyToId = slugToAnswer;
    titleLabel.setText(headerTitle(replyToId.isEmpty() ? "inbox_compose_title" : "inbox_reply_title"),
                       juce::dontSendNotification);
    backButton.setButtonText(localised("inbox_action_back"));

    const auto& messages = registry.displayMessages;
    // A slug that is no longer among the displayed messages leaves the reply title and replyToId
    // in place; only the hint falls back to the general one.
    const auto answered = std::find_if(messages.begin(), messages.end(),
                                       [this](const Inbox::Message& message) { return message.slug == replyToId; });
    const auto hint = replyToId.isNotEmpty() && answered != messages.end()
                          ? localised("inbox_reply_to").replace("{title}", answered->title)
                          : localised("inbox_compose_hint");
    metaLabel.setText(hint, juce::dontSendNotification);

    // Each opening starts from a blank draft with diagnostics off. The editor and the toggle are
    // both reset without telling their listeners.
    composerEditor.setText({}, false);
    composerEditor.setTextToShowWhenEmpty(localised("inbox_compose_placeholder"),
                                          primaryTextColour().withAlpha((juce::uint8) 0x66));
    includeDiagnosticsToggle.setButtonText(localised("inbox_include_diagnostics"));
    includeDiagnosticsToggle.setToggleState(false, juce::dontSendNotification);

    sendButton.setButtonText(localised("inbox_action_send"));
    sendButton.setEnabled(false);
    cancelButton.setButtonText(localised("inbox_action_cancel"));
    sending = false;
    statusLabel.setText({}, juce::dontSendNotification);

    updateDiagnosticsPreview();
    setVisibleFor(View::Composer);
    // JUCE expects a component to be on screen before it takes the keyboard focus, so a panel not
    // yet showing skips this.
    if (composerEditor.isShowing())
        composerEditor.grabKeyboardFocus();
}

namespace
{
/** The kind of device as the listener reads it; the reply itself carries the plain value. */
juce::String deviceInWords(const juce::String& deviceClass)
{
    // Only these two values have a translated name: "mobile" is looked up as
    // "inbox_device_mobile", while any other value is shown as it came instead of asking for a key
    // that may not exist.
    for (const auto* known : {"desktop", "mobile"})
        if (deviceClass == known)
            return LocaleManager::getInstance().getString("inbox_device_" + deviceClass);
    return deviceClass;
}
} // namespace

void InboxPanel::updateDiagnosticsPreview()
{
    const auto& config = registry.config;
    // Each replacement works on the result of the one before, and a placeholder that a translation
    // leaves out is simply skipped.
    const auto preview = localised("inbox_diagnostics_preview")
                             .replace("{product}", config.product)
                             .replace("{version}", config.appVersion)
                             .replace("{os}", Inbox::diagnosticsOperatingSystem())
                             .replace("{device}", deviceInWords(config.deviceClass))
                             .replace("{migrations}", registry.pendingMigrationIds().joinIntoString(", "));
    diagnosticsPreviewLabel.setText(preview, juce::dontSendNotification);
    // The text is refreshed even while hidden. The layout reads this visibility to reserve 80 or
    // 20 pixels, hence the resized() that follows.
    diagnosticsPreviewLabel.setVisible(view == View::Composer && includeDiagnosticsToggle.getToggleState());
    resized();
}

void InboxPanel::send()
{
    // Text of nothing but white space counts as empty, and a second call while a reply is under
    // way returns without effect.
    const auto body = composerEditor.getText().trim();
    if (body.isEmpty() || sending)
        return;

    // Set before the request goes out, so that an answer arriving at once still leaves the flag
    // cleared.
    sending = true;
    sendButton.setEnabled(false);
    statusLabel.setText(localised("inbox_status_sending"), juce::dontSendNotification);
    resized();

    Inbox::Reply reply;
    // Local items are unknown to the web service: a reply to one goes out as a new message.
    reply.messageSlug = replyToId.startsWith("local:") ? juce::String() : replyToId;
    reply.body = body;
    // Only the choice goes into the reply here; the preview's translated text is for the reader
    // alone.
    reply.includeDiagnostics = includeDiagnosticsToggle.getToggleState();

    // The panel may be closed before the answer comes. The weak reference is then null and the
    // result is dropped.
    registry.sendReply(reply, [weak = juce::WeakReference<InboxPanel>(this)](Inbox::ReplyResult result) {
        auto* panel = weak.get();
        if (panel == nullptr)
            return;
        panel->sending = false;
        if (result.ok)
        {
            panel->statusLabel.setText(localised("inbox_status_sent"), juce::dontSendNotification);
            panel->composerEditor.setText({}, false);
            // The sent status stays up for 1.2 seconds before the view changes. The panel can also
            // vanish during that time, so the reference is checked again.
            panel->callAfterDelay(1200, [weak] {
                if (auto* later = weak.get())
                {
                    // An answered message is reopened without marking it read; if it has left the
                    // registry meanwhile, showDetail falls back to the list.
                    if (later->replyToId.isNotEmpty())
                        later->showDetail(later->replyToId, false);
                    else
                        later->showList();
                }
            });
        }
        else
        {
            // A failure keeps the text and the diagnostics choice, and the button comes back so
            // that the same reply can be tried again.
            panel->statusLabel.setText(
                localised(result.rateLimited ? "inbox_status_rate_limited" : "inbox_status_send_failed"),
                juce::dontSendNotification);
            panel->sendButton.setEnabled(true);
        }
        panel->resized();
    });
}

void InboxPanel::layoutComposer(juce::Rectangle<int> footer, juce::Rectangle<int> body, int buttonLimit)
{
    auto row = footer;
    // The two answers share one width: the limit, or what the longer needs to read whole at the
    // look's size ("Отправить"), up to half the row each.
    const int whole = std::max(lookAndFeel().widthToShowWhole(sendButton, footer.getHeight()),
                               lookAndFeel().widthToShowWhole(cancelButton, footer.getHeight()));
    // With a row of 300 and a limit of 90, a need of 120 gives 120, a need of 200 is capped at
    // 145, and a need of 60 is raised to 90.
    const int b = std::max(buttonLimit, std::min(whole, (row.getWidth() - 10) / 2));
    sendButton.setBounds(row.removeFromRight(std::min(row.getWidth(), b)));
    row.removeFromRight(std::min(row.getWidth(), 10));
    cancelButton.setBounds(row.removeFromRight(std::min(row.getWidth(), b)));
    // The status takes what the two buttons leave, less a gap of 10. In the compact form its
    // bounds are not touched here.
    if (!compact)
        statusLabel.setBounds(row.withWidth(std::max(row.getWidth() - 10, 0)));

    auto area = body;
    // The hint on one line of 20, or where that would cut it (the Russian one) on the two lines
    // it needs at its size.
    const auto border = metaLabel.getBorderSize();
    // The label draws inside its border, so the border is taken off both the width and the 20
    // pixels of height before the text is tried.
    const bool oneLine =
        !TextFit::layout(metaLabel.getText(), metaLabel.getFont(), (float) (area.getWidth() - border.getLeftAndRight()),
                         (float) (20 - border.getTopAndBottom()), 1)
             .cut;
    const int hint = oneLine ? 20 : std::max(20, TextRoom::labelHeightToShowWhole(metaLabel, area.getWidth(), 2));
    metaLabel.setBounds(area.removeFromTop(std::min(area.getHeight(), hint)));
    area.removeFromTop(std::min(area.getHeight(), 4));
    // Taken from the bottom before the editor gets the rest: 20 for the toggle and, when visible,
    // 60 for the preview. A body of 300 with a one-line hint leaves the editor 300 - 20 - 4 - 80 -
    // 6 = 190, or 250 without the preview.
    auto diagnostics = area.removeFromBottom(std::min(area.getHeight(), diagnosticsPreviewLabel.isVisible() ? 80 : 20));
    includeDiagnosticsToggle.setBounds(diagnostics.removeFromTop(std::min(diagnostics.getHeight(), 20)));
    diagnosticsPreviewLabel.setBounds(diagnostics);
    area.removeFromBottom(std::min(area.getHeight(), 6));
    composerEditor.setBounds(area);
}
