/*
 * Draws a dimmed layer with a centred card that reports how the saves are going during a quit, and
 * offers buttons when something could not be kept. setWork is the entry point: it sets the
 * buttons' visibility, builds the texts through messageFor, then lays out and repaints. The card's
 * bounds are computed afresh from the texts and the visible buttons by both resized and paint, so
 * the two agree as long as setWork has updated those first.
 */
#include "app/standalone/QuitFinishingNotice.h"

#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYDialogCard.h"

namespace
{
juce::String text(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr int buttonHeight = 40;
constexpr int buttonRoom = 64; // the buttons' row at the card's foot
} // namespace

QuitFinishingNotice::QuitFinishingNotice()
{
    setInterceptsMouseClicks(true, true); // nothing behind it is pressed while the window goes
    auto& look = TYCustomConfirmDialog::getDialogLookAndFeel();
    // The callbacks are looked up at the click, so the owner can set or replace them after
    // construction.
    DialogFrame::addAnswerButton(*this, waitButton, text("quit_finishing_wait"), look, [this] {
        if (onWait)
            onWait();
    });
    DialogFrame::addAnswerButton(*this, closeNowButton, text("quit_finishing_close_now"), look, [this] {
        if (onCloseNow)
            onCloseNow();
    });
    const auto ink = contrastingDialogTextColour(TemplateConstantsV2::CorePalette::DARK_BG);
    DialogFrame::setButtonTextColour(waitButton, ink);
    DialogFrame::setButtonTextColour(closeNowButton, ink);
    // Starts with no work, which hides both buttons and gives the card its title before the first
    // real call.
    setWork({}, 0);
}

QuitFinishingNotice::~QuitFinishingNotice()
{
    waitButton.setLookAndFeel(nullptr);
    closeNowButton.setLookAndFeel(nullptr);
}

// Picks one of three texts: the not-kept message if any work failed to be kept, the bare list
// while any is pending or there is none, and the full finishing message once everything is
// settled. With one item pending and one not kept, the not-kept message wins.
juce::String QuitFinishingNotice::messageFor(const std::vector<WorkerStop::KeptWork>& work, int seconds, bool waiting)
{
    juce::StringArray items, notKept, reasons;
    bool pending = false;
    for (const auto& w : work)
    {
        // Works with the same wording appear once, so three saves of one kind give one line.
        items.addIfNotAlreadyThere(text(w.what));
        if (w.keeping == WorkerStop::Keeping::notKept)
        {
            notKept.addIfNotAlreadyThere(text(w.what));
            // The reason is a text key too; without one, a general failure text stands in.
            reasons.addIfNotAlreadyThere(text(w.why.isNotEmpty() ? w.why : juce::String("quit_not_kept_failed")));
        }
        pending = pending || w.keeping == WorkerStop::Keeping::pending;
    }
    const auto list = items.joinIntoString("\n");
    const auto time = Plurals::format("count_quit_seconds", seconds);
    if (!notKept.isEmpty())
        return text(waiting ? "quit_not_kept_waiting_message" : "quit_not_kept_message")
            .replace("{items}", list)
            .replace("{reason}", reasons.joinIntoString("; "))
            .replace("{seconds}", time);
    // Nothing is said to stay here before it is written down.
    if (pending || work.empty())
        return list;
    return text("quit_finishing_message").replace("{items}", list).replace("{seconds}", time);
}

void QuitFinishingNotice::setWork(const std::vector<WorkerStop::KeptWork>& work, int seconds, bool waiting)
{
    bool lost = false;
    for (const auto& w : work)
        lost = lost || w.keeping == WorkerStop::Keeping::notKept;
    // Once the listener waits, only the close button remains. Both are set before any layout,
    // because the card's height and the painting take the close button's visibility as the sign of
    // a button row.
    waitButton.setVisible(lost && !waiting);
    closeNowButton.setVisible(lost);
    auto newTitle = text(lost ? "quit_not_kept_title" : "quit_finishing_title");
    auto newMessage = messageFor(work, seconds, waiting);
    waitButton.setButtonText(text("quit_finishing_wait"));
    closeNowButton.setButtonText(text("quit_finishing_close_now"));
    // Unchanged texts need no repaint of the card, but the buttons may have appeared, gone or
    // changed language, so they are still placed again.
    if (newTitle == title && newMessage == message)
    {
        resized();
        return;
    }
    title = std::move(newTitle);
    message = std::move(newMessage);
    resized(); // the card is as tall as its texts need
    // What assistive technology reads of the card (and a test driver).
    setTitle(title);
    setDescription(message);
    repaint();
}

juce::Rectangle<int> QuitFinishingNotice::getCardBounds() const
{
    const int w = juce::jmin(cardWidth, juce::jmax(getWidth() - 32, 0));
    // Taller where a narrow window leaves the title or the message more lines than the card holds.
    const int whole =
        TYDialogCard::heightToShowWhole(title, message, w) + (closeNowButton.isVisible() ? buttonRoom : 0);
    // The window's height has the last word: in one 250 high the card gets 218, even though it
    // would otherwise be at least 300.
    const int h = juce::jmin(juce::jmax(cardHeight, whole), juce::jmax(getHeight() - 32, 0));
    return getLocalBounds().withSizeKeepingCentre(w, h);
}

void QuitFinishingNotice::resized()
{
    const auto card = getCardBounds();
    auto& look = TYCustomConfirmDialog::getDialogLookAndFeel();
    std::vector<juce::TextButton*> shown;
    for (auto* button : {&waitButton, &closeNowButton})
        if (button->isVisible())
            shown.push_back(button);
    constexpr int gap = 20;
    int total = 0;
    std::vector<int> widths;
    for (auto* button : shown)
    {
        // The cap beats the minimum of 120. A card 520 wide allows 230 for each button, so two
        // with their gap take at most 480; a card 260 wide allows only 100.
        widths.push_back(juce::jmin(juce::jmax(120, look.widthToShowWhole(*button, buttonHeight)),
                                    juce::jmax(0, (card.getWidth() - 60) / 2)));
        total += widths.back();
    }
    // Gaps lie only between buttons; the jmax keeps the total from going negative when none is
    // shown.
    total += gap * juce::jmax(0, static_cast<int>(shown.size()) - 1);
    int x = card.getCentreX() - total / 2;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        // Puts the button's top 60 above the card's bottom, which leaves 20 free beneath it.
        shown[i]->setBounds(x, card.getBottom() - buttonRoom + (buttonRoom - buttonHeight) / 2 - 8, widths[i],
                            buttonHeight);
        x += widths[i] + gap;
    }
}

void QuitFinishingNotice::paint(juce::Graphics& g)
{
    // The window's content shows through, dimmed, around the card.
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(0.6f));
    const auto card = getCardBounds();
    const bool buttons = closeNowButton.isVisible();
    juce::Graphics::ScopedSaveState saved(g);
    // The card is painted from its own corner at 0, 0 and clipped to its size; the saved state
    // undoes both.
    g.setOrigin(card.getPosition());
    g.reduceClipRegion(card.withZeroOrigin());
    const int textHeight = card.getHeight() - (buttons ? buttonRoom : 0);
    // The last argument follows the height left for text, but never falls below 6: 300 gives 8,
    // while 236, with the button row taken off, gives 6.
    TYDialogCard::paint(g, card.getWidth(), card.getHeight(), title, message, juce::jmax(6, (textHeight - 140) / 20));
}
