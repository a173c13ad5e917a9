#include "app/standalone/QuitFinishingNotice.h"

#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"

namespace
{
juce::String text(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

QuitFinishingNotice::QuitFinishingNotice()
{
    setInterceptsMouseClicks(true, false); // nothing behind it is pressed while the window goes
    setWork({}, 0);
}

juce::String QuitFinishingNotice::messageFor(const juce::StringArray& whatKeys, int seconds)
{
    juce::StringArray items;
    for (const auto& key : whatKeys)
        items.addIfNotAlreadyThere(text(key));
    return text("quit_finishing_message")
        .replace("{items}", items.joinIntoString("\n"))
        .replace("{seconds}", Plurals::format("count_quit_seconds", seconds));
}

void QuitFinishingNotice::setWork(const juce::StringArray& whatKeys, int seconds)
{
    auto newTitle = text("quit_finishing_title");
    auto newMessage = messageFor(whatKeys, seconds);
    if (newTitle == title && newMessage == message)
        return;
    title = std::move(newTitle);
    message = std::move(newMessage);
    repaint();
}

juce::Rectangle<int> QuitFinishingNotice::getCardBounds() const
{
    const int w = juce::jmin(cardWidth, juce::jmax(getWidth() - 32, 0));
    const int h = juce::jmin(cardHeight, juce::jmax(getHeight() - 32, 0));
    return getLocalBounds().withSizeKeepingCentre(w, h);
}

void QuitFinishingNotice::paint(juce::Graphics& g)
{
    // The window's content shows through, dimmed, around the card.
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(0.6f));
    const auto card = getCardBounds();
    juce::Graphics::ScopedSaveState saved(g);
    g.setOrigin(card.getPosition());
    g.reduceClipRegion(card.withZeroOrigin());
    TYDialogCard::paint(g, card.getWidth(), card.getHeight(), title, message,
                        juce::jmax(6, (card.getHeight() - 140) / 20));
}
