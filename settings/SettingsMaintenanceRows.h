#pragma once
// What the settings pages' maintenance rows share: the inbox row's text from the sign-in and
// unread state, and the migration dialog opened over a view's top-level component.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MigrationDialog;
class ServiceModel;

namespace SettingsMaintenanceRows
{
/** "settings_inbox_description_signed_out" without the services, an inbox registry or a signed-in
    user; "settings_inbox_description" with nothing unread; else the unread text with the number
    of messages neither read nor dismissed. */
juce::String inboxDescription(const ServiceModel* services);

/** A new migration dialog over the services' registry, centred in `view`'s top-level component
    (32 px smaller each way at most), in front and focused; the holder takes it (deleting a dialog
    held before) and the dialog's close deletes it through a safe pointer to `view`. */
void openMigrationDialog(const ServiceModel& services, juce::Component& view, std::unique_ptr<MigrationDialog>& holder);
} // namespace SettingsMaintenanceRows
