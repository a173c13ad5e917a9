/*
 * Counts the inbox row's unread messages afresh on each call, and opens the migration dialog as a
 * child of the top-level component while the caller's holder owns it.
 */
#include "settings/SettingsMaintenanceRows.h"

#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/ProcessorModels.h"

namespace SettingsMaintenanceRows
{
juce::String inboxDescription(const ServiceModel* services)
{
    auto text = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    bool signedIn = false;
    int unread = 0;
    if (services != nullptr && services->inbox() != nullptr)
    {
        const auto& registry = *services->inbox();
        // An unset callback counts as signed out; it is tested first because an empty one cannot
        // be called.
        signedIn = registry.config.isSignedIn && registry.config.isSignedIn();
        for (const auto& message : registry.displayMessages)
            unread += (!message.read && !message.dismissed) ? 1 : 0;
    }
    // Comes before the count, so a signed-out user sees no unread number.
    if (!signedIn)
        return text("settings_inbox_description_signed_out");
    if (unread == 0)
        return text("settings_inbox_description");
    return text("settings_inbox_description_unread").replace("{count}", juce::String(unread));
}

void openMigrationDialog(const ServiceModel& services, juce::Component& view, std::unique_ptr<MigrationDialog>& holder)
{
    auto dialog = std::make_unique<MigrationDialog>(services.migrations());
    auto* top = view.getTopLevelComponent();
    top->addAndMakeVisible(*dialog);
    if (auto* parent = dialog->getParentComponent())
    {
        // The dialog's own size is the upper limit: 600 px wide in a 500 px parent becomes 468.
        const int w = juce::jmin(parent->getWidth() - 32, dialog->getWidth());
        const int h = juce::jmin(parent->getHeight() - 32, dialog->getHeight());
        dialog->setBounds(parent->getLocalBounds().withSizeKeepingCentre(w, h));
    }
    dialog->toFront(true);
    holder = std::move(dialog);
    // Captures the holder by reference, so the holder must live as long as `view`; once `view` is
    // deleted, closing leaves it untouched.
    holder->onClose = [safe = juce::Component::SafePointer<juce::Component>(&view), &holder] {
        if (safe != nullptr)
            holder.reset();
    };
}
} // namespace SettingsMaintenanceRows
