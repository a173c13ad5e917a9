/*
 * Boils the inbox registry down to one card's texts and a shown flag. Registry and language
 * changes both end in refreshFromRegistry, which counts everything afresh, refills the card and
 * reports a change of the flag. Taps go the other way, from the card through onOpenInbox to the
 * owner.
 */
#include "chrome/MobileDspInboxPanel.h"

#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "chrome/MobileSectionLabel.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "common/Plurals.h"

MobileDspInboxPanel::MobileDspInboxPanel(Inbox::Registry* registryToUse, bool isStanding)
    : registry(registryToUse), standing(isStanding)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);

    card = std::make_unique<NavigationCardButton>(standing ? "mobileSoundInboxStandingCard" : "mobileSoundInboxCard");
    card->useSoundPageLayout();
    card->setPowerToggleVisible(false);
    card->onClick = [safe = juce::Component::SafePointer<MobileDspInboxPanel>(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->onOpenInbox)
            panel->onOpenInbox();
    };
    addAndMakeVisible(*card);

    if (registry != nullptr)
        listenerId = registry->addListener([safe = juce::Component::SafePointer<MobileDspInboxPanel>(this)] {
            if (auto* panel = safe.getComponent())
                panel->refreshFromRegistry();
        });
    // The owner cannot have set onShownChanged yet, so it has to read isShown once after
    // construction.
    refreshFromRegistry();
}

MobileDspInboxPanel::~MobileDspInboxPanel()
{
    if (registry != nullptr && listenerId >= 0)
        registry->removeListener(listenerId);
    LocaleManager::getInstance().removeLocaleListener(this);
    card->onClick = nullptr;
    onOpenInbox = nullptr;
    onShownChanged = nullptr;
}

void MobileDspInboxPanel::refreshFromRegistry()
{
    auto& locale = LocaleManager::getInstance();
    labelText = locale.getString("inbox_title").toUpperCase();

    int unreadMessages = 0, unreadTips = 0;
    // These point into the registry's own lists, so they must not outlive this call.
    const Inbox::Message* firstMessage = nullptr;
    const ProTips::Tip* firstTip = nullptr;
    if (registry != nullptr)
    {
        for (const auto& message : registry->displayMessages)
            if (!message.read && !message.dismissed)
            {
                ++unreadMessages;
                if (firstMessage == nullptr)
                    firstMessage = &message;
            }
        for (const auto& tip : registry->tips)
            if (registry->readTips.count(tip.id) == 0)
            {
                ++unreadTips;
                if (firstTip == nullptr)
                    firstTip = &tip;
            }
    }

    const bool wasShown = shown;
    shown = unreadMessages + unreadTips >= 1 || standing;

    juce::String title, subtitle;
    // A standing card ignores the counts. Otherwise messages come before tips: with 2 unread
    // messages and 3 unread tips the title counts 2 and the tips go unmentioned. With nothing
    // unread the last branch still fills the card, with a count of 0, although shown is false.
    if (standing)
    {
        const bool hasTips = registry != nullptr && !registry->tips.empty();
        title = locale.getString(hasTips ? "inbox_card_standing_title" : "inbox_title");
        subtitle = locale.getString(hasTips ? "inbox_card_standing_subtitle" : "inbox_card_subtitle_default");
    }
    else if (unreadMessages == 0 && unreadTips > 0)
    {
        title = Plurals::format("inbox_card_tips_title", unreadTips);
        subtitle = locale.getString(firstTip->titleKey);
    }
    else
    {
        title = Plurals::format("inbox_card_title", unreadMessages);
        if (firstMessage != nullptr)
            subtitle = firstMessage->priority == 1
                           ? locale.getString("inbox_tag_important") + ": " + firstMessage->title
                           : firstMessage->title;
    }
    // Covers no unread message as well as one with an empty title.
    if (subtitle.isEmpty())
        subtitle = locale.getString("inbox_card_subtitle_default");

    NavigationCardButton::Model model;
    model.title = title;
    model.subtitle = subtitle;
    model.icon = 9;
    card->setModel(model);

    repaint();
    // Told last and just on a change, so the owner finds flag and card already up to date.
    if (shown != wasShown && onShownChanged)
        onShownChanged();
}

// Height is given out from the top: margin, label, gap, card. At 114 px the card gets its full 78
// px from 36 down; at 60 px it gets 24; at 20 px the label shrinks to 12 and the card to 0.
void MobileDspInboxPanel::resized()
{
    const int w = getWidth(), h = std::max(0, getHeight());
    const int top = std::min(h, 8);
    labelArea = {12, top, std::max(0, w - 24), std::min(20, h - top)};
    const int below = top + labelArea.getHeight();
    const int gap = std::min(std::max(0, h - below), 8);
    const int cardTop = below + gap;
    card->setBounds(8, cardTop, std::max(0, w - 16), std::min(78, std::max(0, h - cardTop)));
}

void MobileDspInboxPanel::paintContent(juce::Graphics& g)
{
    MobileSectionLabel::paint(g, labelArea, labelText, {});
}

void MobileDspInboxPanel::refreshThemeColours()
{
    card->refreshThemeColours();
    repaint();
}

void MobileDspInboxPanel::localeChanged()
{
    // Components belong to the message thread, so once the call has been posted there, refreshing
    // here as well would touch them from the wrong thread.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspInboxPanel& panel) { panel.refreshFromRegistry(); }, false))
        return;
    refreshFromRegistry();
}
