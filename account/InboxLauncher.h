#pragma once
// How any view opens the inbox: an InboxPanel over the view's top-level window, with the Host
// callbacks through which the panel reaches the rest of the program, kept alive in holders the
// calling view owns (the panel and an optional migration dialog). The onboarding view's account
// bar and the product overlay open it this way from their bell, with an empty message id.
//
// The services' hooks decide where requests go: onOpenInboxRequested may take the whole request
// elsewhere; onOpenPanelRequested and onSignInRequested serve the panel's openPanel and signIn.
// Message thread only; callbacks hold the host component weakly and do nothing once it is gone.

#include "account/InboxPanel.h"
#include "migration/dialog/MigrationDialog.h"

#include <memory>

class ServiceModel;

class InboxLauncher
{
public:
    /** The panel is at most this size, and 32 px smaller than its parent each way. */
    static constexpr int maxPanelWidth = 560;
    static constexpr int maxPanelHeight = 480;

    /** Opens the inbox over host's top-level component: the panel's start view for an empty
        messageId, else that message's detail. Nothing happens without a host or an inbox
        registry, or when the services' onOpenInboxRequested handles the request. A panel held
        before is deleted; the panel's onClose resets the holder. The holders are members of the
        host or of a component that owns it: what answers later asks the host before it uses them. */
    static void open(const ServiceModel& services, juce::Component* host, std::unique_ptr<InboxPanel>& panelHolder,
                     std::unique_ptr<MigrationDialog>& dialogHolder, const juce::String& messageId);

    /** The panel's callbacks for that host: openMigration shows the migration dialog over the
        host's top-level component one message-loop turn later, openPanel and signIn call the
        services' hooks when they are set. */
    static InboxPanel::Host makeHost(const ServiceModel& services, juce::Component* host,
                                     std::unique_ptr<MigrationDialog>& dialogHolder);

    /** Where a child of that size goes in a parent of that size: centred, at most the parent less
        32 px each way. */
    static juce::Rectangle<int> centredIn(juce::Rectangle<int> parent, int width, int height);
};
