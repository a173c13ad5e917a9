/*
 * Hosts a working InboxPanel inside a plain component so that one chosen view can be drawn as a
 * picture. A preview starts over the service model's inbox registry if there is one, and fillDemo
 * replaces that with registries the preview owns and fills with samples. Both ways end in show(),
 * which builds a new panel, gives it its bounds and then drives it to the start view. The demo's
 * migration registry, inbox registry and panel each rest on the one before, so they are built in
 * that order and released in reverse.
 */
#include "account/InboxPanelPreview.h"

#include "account/InboxPanel.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "migration/dialog/MigrationDialogPreview.h"
#include "processor/migration/MigrationIds.h"
#include "processor/ProcessorModels.h"

namespace InboxPanelPreview
{
namespace
{
/** 14 Mar 2026, 09:05 local time, and days before it. */
juce::int64 demoTime(int daysBefore = 0)
{
    // JUCE counts months from 0, so 2 is March. The cast comes before the multiplication because
    // 25 days of milliseconds no longer fit a 32-bit int. Days are a flat 24 hours, so a clock
    // change in between shifts the local hour.
    return juce::Time(2026, 2, 14, 9, 5).toMilliseconds() - (juce::int64) daysBefore * 86400000;
}

/** A sample message as the service sends it, in the listener's language. */
Inbox::Message demoMessage(const char* slug, const char* titleKey, const char* bodyKey, int daysBefore)
{
    auto& locale = LocaleManager::getInstance();
    Inbox::Message message;
    message.slug = slug;
    message.title = locale.getString(titleKey);
    message.body = locale.getString(bodyKey);
    message.signature = locale.getString("inbox_preview_signature");
    message.publishMs = demoTime(daysBefore);
    return message;
}

// Between them the messages cover action kinds 1, 2 and 3 and one with no action set, both read
// and unread. show() opens "profile-refresh" and "welcome" by slug, so a renamed slug must be
// changed there too.
std::vector<Inbox::Message> demoMessages()
{
    auto reclean = demoMessage("profile-refresh", "inbox_preview_refresh_title", "inbox_preview_refresh_body", 1);
    reclean.priority = 1;
    reclean.actionKind = 1;
    // showDetail lists a pending migration's items only where its id equals this target.
    reclean.actionTarget = Migration::Ids::profileBlobReclean;

    auto welcome = demoMessage("welcome", "inbox_preview_welcome_title", "inbox_preview_welcome_body", 12);
    welcome.read = true;

    auto guide = demoMessage("headphone-guide", "inbox_preview_guide_title", "inbox_preview_guide_body", 3);
    guide.actionKind = 3;
    guide.actionTarget = "https://example.com/guide";

    auto learn = demoMessage("learn-tours", "inbox_preview_learn_title", "inbox_preview_learn_body", 6);
    learn.actionKind = 2;
    learn.actionTarget = "panel.learn";
    learn.read = true;
    learn.acted = true;

    return {reclean, welcome, guide, learn};
}

std::vector<ProTips::Tip> demoTips()
{
    // The shipped tips, offered to every product for the picture.
    auto tips = ProTips::catalog();
    for (auto& tip : tips)
        tip.products.clear();
    return tips;
}

class Preview : public juce::Component
{
public:
    // The service model is held by reference and must outlive the preview. Without an inbox
    // registry there is no panel, and only the background is painted until the demo is loaded.
    Preview(const ServiceModel& servicesIn, Start startIn) : services(servicesIn), start(startIn)
    {
        if (auto* registry = services.inbox())
            show(*registry, false);
    }

    ~Preview() override
    {
        // The panel goes before the registries it listens to.
        panel.reset();
        demoInbox.reset();
        demoMigrations.reset();
    }

    void useDemo()
    {
        // The old panel and inbox registry must go before the next line replaces the migration
        // registry they rest on. This also lets the demo be loaded more than once.
        panel.reset();
        demoInbox.reset();
        demoMigrations = std::make_unique<Migration::Registry>();
        MigrationDialogPreview::fillDemoRegistry(*demoMigrations);

        Inbox::Registry::Config config;
        config.product = "Tessaly";
        config.appVersion = AppConstants::applicationVersion;
        config.deviceClass = "desktop";
        config.isSignedIn = [] { return true; };
        // A fixed clock keeps the picture the same from one run to the next. The lambda is needed
        // because demoTime's default argument is lost when the function itself is passed.
        config.nowMs = [] { return demoTime(); };
        config.tipCatalog = demoTips;
        demoInbox = std::make_unique<Inbox::Registry>(*demoMigrations, std::move(config));
        demoInbox->stopTimer();

        // What a fetch a moment ago brought; the recent start keeps the panel's refresh from
        // fetching again.
        demoInbox->serverMessages = demoMessages();
        demoInbox->localSeen.clear();
        // One tip counts as read, so the cards show both states; it is also the card that show()
        // expands.
        demoInbox->readTips = {"learn_walkthroughs"};
        demoInbox->lastFetchMs = demoInbox->lastFetchStartMs = demoTime();
        // The fields above were filled directly, so the local items are rebuilt by hand before the
        // panel reads the registry.
        demoInbox->rebuildLocalItems();
        show(*demoInbox, true);
    }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }

    void resized() override
    {
        if (panel != nullptr)
            panel->setBounds(getLocalBounds());
    }

private:
    void show(Inbox::Registry& registry, bool demo)
    {
        panel = std::make_unique<InboxPanel>(registry, InboxPanel::Host{});
        addAndMakeVisible(*panel);
        // The bounds are set before the view is chosen, because showDetail may measure the title
        // by the panel's width.
        panel->setBounds(getLocalBounds());
        switch (start)
        {
            case Start::List: panel->showList(); break;
            // The message is not marked read. A registry without this slug shows the list instead.
            case Start::Detail: panel->showDetail("profile-refresh", false); break;
            case Start::Composer:
                panel->showComposer(demo ? "welcome" : "");
                if (demo)
                {
                    // Unlike the silent reset in showComposer, the text and the toggle are set
                    // with notification, so that the panel's handlers run as they would for a
                    // user.
                    panel->composerEditor.setText("Hello! The test was easy to follow. Could the results also show "
                                                  "the left and right ear side by side?");
                    panel->includeDiagnosticsToggle.setToggleState(true, juce::sendNotification);
                }
                break;
            case Start::Tips:
                panel->showTips();
                // The card is expanded through its fields and not through its toggle callback,
                // which would mark the tip read and save that.
                for (auto& card : panel->tipCards)
                    if (card->id == "learn_walkthroughs")
                    {
                        card->expanded = true;
                        card->actionButton.setVisible(true);
                    }
                // The panel is laid out again for the taller card. Each card is then laid out by
                // hand, because JUCE calls resized() only when a size really changes, and the
                // button's place also depends on expanded.
                panel->resized();
                for (auto& card : panel->tipCards)
                    card->resized();
                break;
        }
    }

    const ServiceModel& services;
    const Start start;
    std::unique_ptr<Migration::Registry> demoMigrations;
    std::unique_ptr<Inbox::Registry> demoInbox;
    std::unique_ptr<InboxPanel> panel;
};
} // namespace

std::unique_ptr<juce::Component> create(const ServiceModel& services, Start start)
{
    return std::make_unique<Preview>(services, start);
}

void fillDemo(juce::Component& preview)
{
    // A component of another type is left as it is.
    if (auto* own = dynamic_cast<Preview*>(&preview))
        own->useDemo();
}
} // namespace InboxPanelPreview
