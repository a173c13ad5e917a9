#include "account/InboxLauncher.h"

#include "processor/ONYRLimiterAudioProcessor.h"

#include <algorithm>

juce::Rectangle<int> InboxLauncher::centredIn(juce::Rectangle<int> parent, int width, int height)
{
    const int w = std::min(parent.getWidth() - 32, width);
    const int h = std::min(parent.getHeight() - 32, height);
    return parent.withSizeKeepingCentre(w, h);
}

void InboxLauncher::open(ONYRLimiterAudioProcessor& processor, juce::Component* host,
                         std::unique_ptr<InboxPanel>& panelHolder, std::unique_ptr<MigrationDialog>& dialogHolder,
                         const juce::String& messageId)
{
    auto* registry = processor.getInboxRegistry();
    if (host == nullptr || registry == nullptr)
        return;
    if (processor.onOpenInboxRequested && processor.onOpenInboxRequested(messageId))
        return;

    auto* top = host->getTopLevelComponent();
    auto panel = std::make_unique<InboxPanel>(*registry, makeHost(processor, host, dialogHolder));
    panel->setVisible(true);
    top->addChildComponent(*panel);
    if (auto* parent = panel->getParentComponent())
        panel->setBounds(centredIn(parent->getLocalBounds(), maxPanelWidth, maxPanelHeight));
    panel->toFront(false);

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

InboxPanel::Host InboxLauncher::makeHost(ONYRLimiterAudioProcessor& processor, juce::Component* host,
                                         std::unique_ptr<MigrationDialog>& dialogHolder)
{
    InboxPanel::Host callbacks;
    const juce::Component::SafePointer<juce::Component> weakHost(host);

    callbacks.openMigration = [&processor, weakHost, &dialogHolder](const juce::String& migrationId) {
        juce::MessageManager::callAsync([&processor, weakHost, &dialogHolder, id = migrationId] {
            if (weakHost == nullptr)
                return;
            auto* top = weakHost->getTopLevelComponent();
            auto dialog = std::make_unique<MigrationDialog>(processor.getMigrationRegistry(), id.toStdString());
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
    callbacks.openPanel = [&processor](const juce::String& panelName) {
        if (processor.onOpenPanelRequested)
            processor.onOpenPanelRequested(panelName);
    };
    callbacks.signIn = [&processor] {
        if (processor.onSignInRequested)
            processor.onSignInRequested();
    };
    return callbacks;
}
