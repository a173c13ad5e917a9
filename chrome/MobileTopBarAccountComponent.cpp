/*
 * Builds and lays out a row of an optional back button, two pills and a bell, and turns their
 * clicks into calls to owner-set callbacks. A click changes no state here: the owner reacts and
 * calls setActiveSubView to move the highlight. Unread counts reach the bell from a followed
 * registry, through unreadBell and setInboxUnreadCount, and end in a badge painted above the
 * children. Labels come from the locale manager, and each change of text or width runs through
 * fitPillTextSize, so both pills keep one font size. The destructor undoes the inbox and locale
 * subscriptions before it drops the buttons.
 */
#include "chrome/MobileTopBarAccountComponent.h"

#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

const char* const backSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M20 11H7.8l5.6-5.6L12 4l-8 8 8 8 1.4-1.4L7.8 13H20z"/></svg>)";

const char* const bellSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M12 22a2 2 0 0 0 2-2h-4a2 2 0 0 0 2 2zm6-6v-5c0-3.1-1.6-5.6-4.5-6.3V4a1.5 1.5 0 0 0-3 0v.7C7.6 5.4 6 7.9 6 11v5l-2 2v1h16v-1z"/></svg>)";
} // namespace

MobileTopBarAccountComponent::MobileTopBarAccountComponent()
{
    LocaleManager::getInstance().addLocaleListener(this);
    // The click handlers and the inbox listener hold this kind of pointer instead of a bare this,
    // so one that runs after the bar has gone finds null and does nothing.
    const auto safe = juce::Component::SafePointer<MobileTopBarAccountComponent>(this);

    backButton = std::make_unique<ToggleIconButtonComponent>();
    backButton->setIconFromSvg(backSvg);
    backButton->setClickingTogglesState(false);
    backButton->setTooltip(text("common_back"));
    backButton->onClick = [safe] {
        if (auto* bar = safe.getComponent(); bar != nullptr && bar->onBackClicked)
            bar->onBackClicked();
    };
    addChildComponent(*backButton); // shown with the back option
    // Takes a pointer to the callback member, not its value: the std::function is looked up at
    // click time, so the owner may set or replace it long after construction. An empty callback
    // makes the click do nothing.
    const auto pill = [&](std::unique_ptr<HorizontalButton>& button,
                          std::function<void()> MobileTopBarAccountComponent::*callback) {
        button = std::make_unique<HorizontalButton>(juce::String());
        button->setFontSize(14.0f);
        button->setClickingTogglesState(false);
        button->onClick = [safe, callback] {
            if (auto* bar = safe.getComponent(); bar != nullptr && (bar->*callback))
                (bar->*callback)();
        };
        addAndMakeVisible(*button);
    };
    pill(accountPill, &MobileTopBarAccountComponent::onAccountClicked);
    pill(settingsPill, &MobileTopBarAccountComponent::onSettingsClicked);

    inboxBell = std::make_unique<ToggleIconButtonComponent>();
    inboxBell->setIconFromSvg(bellSvg);
    inboxBell->setClickingTogglesState(false);
    inboxBell->onClick = [safe] {
        if (auto* bar = safe.getComponent(); bar != nullptr && bar->onInboxClicked)
            bar->onInboxClicked();
    };
    addAndMakeVisible(*inboxBell);

    // Must come after both pills and the bell exist, because it writes their texts and tooltips
    // and measures the pills.
    localeChanged();
    // Set directly because setActiveSubView(0) would return early: activeSubView already starts at
    // 0, and neither pill would be marked.
    accountPill->setSelected(activeSubView == 0);
    settingsPill->setSelected(activeSubView == 1);
}

MobileTopBarAccountComponent::~MobileTopBarAccountComponent()
{
    // Unsubscribes first, while the followed registry pointer and listener id are still valid, so
    // no registry change can reach a bar that is being taken apart.
    followInbox(nullptr);
    LocaleManager::getInstance().removeLocaleListener(this);
    inboxBell->onClick = nullptr;
    settingsPill->onClick = nullptr;
    accountPill->onClick = nullptr;
    backButton->onClick = nullptr;
    inboxBell.reset();
    settingsPill.reset();
    accountPill.reset();
    backButton.reset();
}

void MobileTopBarAccountComponent::setShowBackButton(bool show)
{
    if (show == showBack)
        return;
    // resized reads showBack, so the flag has to change before the layout runs. Hiding the button
    // gives its width and the gap beside it back to the pills.
    showBack = show;
    backButton->setVisible(show);
    resized();
    repaint();
}

void MobileTopBarAccountComponent::registerDemoTargets(TargetRegistry& registry)
{
    using DemoTargetRegistration::callbackAction;
    // One button is registered under two ids, both running onBackClicked. With the back option off
    // neither id is registered by this call.
    if (showBack)
    {
        MobileDemoRegistration::registerButton(registry, MobileDemoTargetIds::Button::topBarBack, backButton.get(),
                                               callbackAction(*this, &MobileTopBarAccountComponent::onBackClicked),
                                               "Close the mobile account drawer.");
        MobileDemoRegistration::registerButton(registry, MobileDemoTargetIds::Button::accountDrawerBack,
                                               backButton.get(),
                                               callbackAction(*this, &MobileTopBarAccountComponent::onBackClicked),
                                               "Close the mobile account drawer from the account drawer top bar.");
    }
    MobileDemoRegistration::registerButton(registry, MobileDemoTargetIds::Button::account, accountPill.get(),
                                           callbackAction(*this, &MobileTopBarAccountComponent::onAccountClicked),
                                           "Open the mobile account panel.");
    MobileDemoRegistration::registerButton(registry, MobileDemoTargetIds::Button::settings, settingsPill.get(),
                                           callbackAction(*this, &MobileTopBarAccountComponent::onSettingsClicked),
                                           "Open settings from the mobile account top bar.");
    MobileDemoRegistration::registerButton(registry, MobileDemoTargetIds::Button::mobileInboxBell, inboxBell.get(),
                                           callbackAction(*this, &MobileTopBarAccountComponent::onInboxClicked),
                                           "Open the Inbox from the bell in the mobile account top bar.");
}

// Only moves the highlight and calls no callback, so an owner may call it from inside
// onAccountClicked or onSettingsClicked without causing a loop.
void MobileTopBarAccountComponent::setActiveSubView(int view)
{
    if (view < 0 || view >= 2 || view == activeSubView)
        return;
    activeSubView = view;
    accountPill->setSelected(view == 0);
    settingsPill->setSelected(view == 1);
}

void MobileTopBarAccountComponent::setInboxUnreadCount(int count, bool pulse)
{
    // Both values must match to skip the update: the same count with a new pulse flag still has to
    // recolour the badge.
    if (count == unreadCount && pulse == attention)
        return;
    unreadCount = count;
    attention = pulse;
    updateBellTooltip();
    repaint();
}

void MobileTopBarAccountComponent::updateBellTooltip()
{
    if (inboxBell == nullptr)
        return;
    // The {count} placeholder belongs to the translated string and is filled in here. At zero or
    // below the plain inbox title is used, matching the badge, which is hidden then.
    inboxBell->setTooltip(unreadCount >= 1 ? text("inbox_pill_tooltip").replace("{count}", juce::String(unreadCount))
                                           : text("inbox_title"));
}

void MobileTopBarAccountComponent::paintOverChildren(juce::Graphics& g)
{
    if (inboxBell == nullptr || unreadCount < 1)
        return;
    // The 16 px circle sticks out 2 px beyond the bell's right edge and 2 px above its top. A bell
    // ending at x = 297 gets a badge from 283 to 299.
    const juce::Rectangle<float> badge(static_cast<float>(inboxBell->getRight() - 14),
                                       static_cast<float>(inboxBell->getY() - 2), 16.0f, 16.0f);
    g.setColour(attention ? TemplateConstantsV2::Status::ATTENTION : TemplateConstantsV2::Status::INFO);
    g.fillEllipse(badge);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(9.5f, juce::Font::bold));
    g.drawText(unreadCount > 9 ? juce::String("9+") : juce::String(unreadCount), badge, juce::Justification::centred,
               false);
}

// Hands out the width from the edges inwards: back button, bell, then two equal pills from what is
// left. At width 300 with the back button, 294 px are available; back and gap take 40, so x is 43
// and 254 remain. The bell lands at 261, and after its 36 px and a 4 px gap each pill gets (214 -
// 4) / 2 = 105.
void MobileTopBarAccountComponent::resized()
{
    const int centre = getHeight() / 2;
    int available = juce::jmax(0, getWidth() - 6);
    int x = 3;
    if (showBack)
    {
        // Each jmin takes no more than is left, so a very narrow bar shrinks parts to zero width
        // instead of giving them negative sizes.
        const int backWidth = juce::jmin(36, available);
        backButton->setBounds(3, centre - 18, backWidth, 36);
        available -= backWidth;
        const int gap = juce::jmin(4, available);
        available -= gap;
        x += backWidth + gap;
    }
    else
    {
        backButton->setBounds({});
    }
    const int bellWidth = juce::jmin(36, available);
    inboxBell->setBounds(x + available - bellWidth, centre - 18, bellWidth, 36);
    available -= bellWidth;
    available -= juce::jmin(4, available);
    const int pillWidth = juce::jmax(0, (available - 4) / 2);
    accountPill->setBounds(x, centre - 15, pillWidth, 30);
    settingsPill->setBounds(x + pillWidth + 4, centre - 15, pillWidth, 30);
    fitPillTextSize();
}

// Picks one font size for both pills, from 14 down to 9, governed by the label that fits worst. It
// measures at 14 and scales in proportion: a 120 px label in a 105 px pill has 95 px of room,
// giving 95 * 14 / 120 = 11.08, rounded down to 11.
void MobileTopBarAccountComponent::fitPillTextSize()
{
    float size = 14.0f;
    for (auto* pill : {accountPill.get(), settingsPill.get()})
    {
        if (pill == nullptr || pill->getWidth() < 1)
            continue;
        const float w = juce::Font(14.0f, juce::Font::bold).getStringWidthFloat(pill->getButtonText());
        const float room = static_cast<float>(pill->getWidth() - 10);
        if (w > 0.0f && w > room)
            size = juce::jmin(size, room * 14.0f / w);
    }
    // Rounds down to half points, since rounding up could make the text wider than its room. The
    // floor of 9 wins over fitting, so a very long label may still be too wide.
    size = juce::jmax(9.0f, std::floor(2.0f * size) / 2.0f);
    accountPill->setFontSize(size);
    settingsPill->setFontSize(size);
}

void MobileTopBarAccountComponent::refreshThemeColours()
{
    accountPill->refreshThemeColours();
    settingsPill->refreshThemeColours();
    backButton->refreshThemeColours();
    inboxBell->refreshThemeColours();
    repaint();
}

void MobileTopBarAccountComponent::localeChanged()
{
    // Off the message thread the whole call is repeated there later, and nothing below touches the
    // components now.
    if (MessageThreadRelay::postIfOffMessageThread(*this,
                                                   [](MobileTopBarAccountComponent& bar) { bar.localeChanged(); }))
        return;
    // Static, so one flag is shared by all bars, not kept for each instance.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        const auto account = text("account_topbar_btn_account");
        const auto settings = text("account_topbar_btn_settings");
        accountPill->setStateTexts(account, account);
        accountPill->setTooltip(text("tooltip_account_topbar_account"));
        settingsPill->setStateTexts(settings, settings);
        settingsPill->setTooltip(text("tooltip_account_topbar_settings"));
        updateBellTooltip();
        // Has to follow the new labels, because it measures the pills' current text.
        fitPillTextSize();
        repaint();
    });
}

// ---- the inbox ----------------------------------------------------------------------------------------------

void MobileTopBarAccountComponent::followInbox(Inbox::Registry* registry)
{
    // Drops the old subscription before the pointer is overwritten, as the id is only meaningful
    // in the registry that issued it. Following the same registry again therefore leaves one
    // listener, not two.
    if (followedInbox != nullptr && inboxListenerId >= 0)
        followedInbox->removeListener(inboxListenerId);
    followedInbox = registry;
    inboxListenerId = -1;
    if (registry == nullptr)
        return;
    // Reads followedInbox when it runs instead of capturing the registry, so it counts whichever
    // registry is followed at that moment.
    const auto update = [safe = juce::Component::SafePointer<MobileTopBarAccountComponent>(this)] {
        if (safe != nullptr && safe->followedInbox != nullptr)
        {
            const auto [count, highlighted] = unreadBell(*safe->followedInbox);
            safe->setInboxUnreadCount(count, highlighted);
        }
    };
    inboxListenerId = registry->addListener(update);
    // Listeners only hear of later changes, so the current count is fetched once by hand. Passing
    // null returns earlier and leaves the last count on the bell.
    update();
}

// Tips add to the count but never to the highlight. With one read message, one dismissed, one
// unread of priority 1, and two tips of which one is in readTips, the result is {2, true}.
std::pair<int, bool> MobileTopBarAccountComponent::unreadBell(const Inbox::Registry& registry)
{
    int count = 0;
    bool highlighted = false;
    for (const auto& message : registry.displayMessages)
        if (!message.read && !message.dismissed)
        {
            ++count;
            highlighted = highlighted || message.priority == 1;
        }
    for (const auto& tip : registry.tips)
        if (registry.readTips.count(tip.id) == 0)
            ++count;
    return {count, highlighted};
}
