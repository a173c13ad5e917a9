/*
 * Builds an InboxPanel on the host's top-level component and moves it into a holder that the
 * caller passes by reference. open() first offers the request to the services' hook; if that
 * declines, the panel gets its callbacks from makeHost(), its bounds from centredIn() and its
 * owner last. A migration dialog takes the same path from a posted job, which asks the weak host
 * and the liveness token before it touches the holder or the services.
 */
#include "account/InboxLauncher.h"

#include "processor/ProcessorModels.h"

#include <algorithm>

juce::Rectangle<int> InboxLauncher::centredIn(juce::Rectangle<int> parent, int width, int height)
{
    // A parent 500 px wide gives min(468, 560) = 468 for the panel; one of 800 px gives the full
    // 560.
    const int w = std::min(parent.getWidth() - 32, width);
    const int h = std::min(parent.getHeight() - 32, height);
    return parent.withSizeKeepingCentre(w, h);
}

void InboxLauncher::open(const ServiceModel& services, juce::Component* host, std::unique_ptr<InboxPanel>& panelHolder,
                         std::unique_ptr<MigrationDialog>& dialogHolder, const juce::String& messageId)
{
    auto* registry = services.inbox();
    if (host == nullptr || registry == nullptr)
        return;
    // An unset hook, or one that returns false, falls through to the panel built here.
    if (auto& elsewhere = services.onOpenInboxRequested(); elsewhere && elsewhere(messageId))
        return;

    auto* top = host->getTopLevelComponent();
    auto panel = std::make_unique<InboxPanel>(*registry, makeHost(services, host, dialogHolder));
    panel->setVisible(true);
    top->addChildComponent(*panel);
    // Bounds come after adding, since there is no parent to measure before that.
    if (auto* parent = panel->getParentComponent())
        panel->setBounds(centredIn(parent->getLocalBounds(), maxPanelWidth, maxPanelHeight));
    panel->toFront(false);

    // The constructor has already chosen a first view; a message id replaces it and marks that
    // message read.
    if (messageId.isNotEmpty())
        panel->showDetail(messageId, true);

    // Only this panel is let go: a close posted just before a newer panel took the holder leaves
    // the newer one alone. The pointer is compared, never followed.
    panel->onClose = [weakHost = juce::Component::SafePointer<juce::Component>(host), &panelHolder,
                      closing = panel.get()] {
        if (weakHost != nullptr && panelHolder.get() == closing)
            panelHolder.reset();
    };
    panelHolder = std::move(panel);
}

InboxPanel::Host InboxLauncher::makeHost(const ServiceModel& services, juce::Component* host,
                                         std::unique_ptr<MigrationDialog>& dialogHolder)
{
    InboxPanel::Host callbacks;
    const juce::Component::SafePointer<juce::Component> weakHost(host);

    callbacks.openMigration = [&services, weakHost, &dialogHolder](const juce::String& migrationId) {
        // The holder is the host's owner's; the services are the processor's, which may go first.
        // needs no guard: the holder is a member of the host or of its owner, and weakHost is asked first
        juce::MessageManager::callAsync(
            [&services, alive = services.liveness(), weakHost, &dialogHolder, id = migrationId] {
                if (weakHost == nullptr || !alive.isAlive())
                    return;
                auto* top = weakHost->getTopLevelComponent();
                auto dialog = std::make_unique<MigrationDialog>(services.migrations(), id.toStdString());
                dialog->setVisible(true);
                top->addChildComponent(*dialog);
                if (auto* parent = dialog->getParentComponent())
                    dialog->setBounds(centredIn(parent->getLocalBounds(), dialog->getWidth(), dialog->getHeight()));
                dialog->toFront(false);
                dialog->onClose = [weakHost, &dialogHolder, closing = dialog.get()] {
                    if (weakHost != nullptr && dialogHolder.get() == closing)
                        dialogHolder.reset();
                };
                dialogHolder = std::move(dialog);
            });
    };
    callbacks.openPanel = [&services](const juce::String& panelName) {
        // The hook is looked up when the panel calls, not when the callbacks are made.
        if (auto& open = services.onOpenPanelRequested())
            open(panelName);
    };
    callbacks.signIn = [&services] {
        if (auto& signIn = services.onSignInRequested())
            signIn();
    };
    return callbacks;
}
