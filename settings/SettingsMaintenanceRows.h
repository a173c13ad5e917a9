#pragma once
// What the settings pages' maintenance rows share: the inbox row's text from the sign-in and
// unread state, and the migration dialog opened over a view's top-level component.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MigrationDialog;
class ONYRLimiterAudioProcessor;

namespace SettingsMaintenanceRows
{
/** "settings_inbox_description_signed_out" without a processor, an inbox registry or a signed-in
    user; "settings_inbox_description" with nothing unread; else the unread text with the number
    of messages neither read nor dismissed. */
juce::String inboxDescription(ONYRLimiterAudioProcessor* processor);

/** A new migration dialog over the processor's registry, centred in `view`'s top-level component
    (32 px smaller each way at most), in front and focused; the holder takes it (deleting a dialog
    held before) and the dialog's close deletes it through a safe pointer to `view`. */
void openMigrationDialog(ONYRLimiterAudioProcessor& processor, juce::Component& view,
                         std::unique_ptr<MigrationDialog>& holder);
} // namespace SettingsMaintenanceRows
