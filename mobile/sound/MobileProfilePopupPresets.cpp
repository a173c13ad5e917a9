// The chooser's "REFRESH n PRESETS" button: how many presets still hold raw profile data of the
// selected profile, and the re-clean migration for them.
//
// Counting reads and fingerprints every preset and profile file, so it runs on a one-shot thread,
// once when the chooser opens and once per migration change (the re-clean's scan is kept while no
// file changed); a selection only looks its count up, and the button opens the rows the
// migrations' detection found beside the message thread.

#include "common/DetachedThread.h"
#include "common/Plurals.h"
#include "common/LocaleManager.h"
#include "migration/dialog/MigrationDialog.h"
#include "services/migration/Migrations.h"
#include "services/migration/ProfileBlobReclean.h"
#include "mobile/sound/MobileProfilePopup.h"
#include "processor/ProcessorModels.h"
#include "services/inbox/InboxRegistry.h"

namespace
{
const char* const recleanMigrationId = "2026-10-profile-blob-reclean-v1";

/** Presets with raw profile data, by the full path of the profile file they were built from. */
std::map<juce::String, int> countPresetsByProfile()
{
    std::map<juce::String, int> counts;
    const auto items = Migration::ProfileBlobReclean::itemsFor(Migration::ProfileBlobReclean::scan());
    for (const auto& item : items)
        if (!item.groupKey.empty())
            if (const auto csv = Migration::ProfileBlobReclean::resolveProfileCsv(juce::String(item.groupKey));
                csv != juce::File())
                ++counts[csv.getFullPathName()];
    return counts;
}
} // namespace

void MobileProfilePopup::startPresetRecount()
{
    const int generation = presetCountGeneration->fetch_add(1) + 1;
    ++presetRecountsPending;
    auto counter = presetCounter ? presetCounter : std::function<std::map<juce::String, int>()>(countPresetsByProfile);
    DetachedThread::launch(
        [counter, generation, latest = presetCountGeneration, weak = juce::WeakReference<MobileProfilePopup>(this)] {
            auto counts = counter();
            juce::MessageManager::callAsync([counts = std::move(counts), generation, latest, weak]() mutable {
                auto* popup = weak.get();
                if (popup == nullptr)
                    return;
                --popup->presetRecountsPending;
                if (generation != latest->load())
                    return; // a newer count is on its way
                popup->presetCountsByProfile = std::move(counts);
                popup->updateRefreshPresetsButton();
            });
        });
}

void MobileProfilePopup::updateRefreshPresetsButton()
{
    const auto* table = getTable();
    const int selected = table != nullptr ? table->getSelectedRow(0) : -1;
    int count = 0;
    if (juce::isPositiveAndBelow(selected, static_cast<int>(filteredProfiles.size())))
        if (auto found = presetCountsByProfile.find(filteredProfiles[(size_t) selected].filePath);
            found != presetCountsByProfile.end())
            count = found->second;
    const auto text = Plurals::format("count_refresh_presets", count);
    if (refreshPresetsButton.getButtonText() != text)
    {
        refreshPresetsButton.setStateTexts(text, text);
        refreshPresetsButton.repaint();
    }
    if (refreshPresetsButton.isVisible() != (count > 0))
    {
        refreshPresetsButton.setVisible(count > 0);
        resized();
    }
}

void MobileProfilePopup::handleRefreshPresetsClicked()
{
    const auto* table = getTable();
    const int selected = table != nullptr ? table->getSelectedRow(0) : -1;
    auto* top = getTopLevelComponent();
    if (!juce::isPositiveAndBelow(selected, static_cast<int>(filteredProfiles.size())) || services == nullptr
        || top == nullptr)
        return;
    const auto& path = filteredProfiles[(size_t) selected].filePath;
    std::string group; // the dialog lists the presets of this profile only

    for (const auto& entry : services->migrations().pending)
        if (entry.definition->id == recleanMigrationId)
            for (const auto& item : entry.items)
                if (group.empty() && !item.groupKey.empty()
                    && Migration::ProfileBlobReclean::resolveProfileCsv(juce::String(item.groupKey))
                           .getFullPathName()
                           .equalsIgnoreCase(path))
                    group = item.groupKey;
    Migration::refreshAndRunAutomatic(services->migrations());
    if (auto* inbox = services->inbox())
        inbox->refresh(false);

    auto dialog = std::make_unique<MigrationDialog>(services->migrations(), recleanMigrationId, group);
    dialog->onClose = [weak = juce::WeakReference<MobileProfilePopup>(this)] {
        if (auto* popup = weak.get())
            popup->migrationDialog.reset();
    };
    top->addAndMakeVisible(*dialog);
    const int width = juce::jmin(top->getWidth() - 32, dialog->getWidth());
    const int height = juce::jmin(top->getHeight() - 32, dialog->getHeight());
    dialog->setBounds(juce::Rectangle<int>(width, height).withCentre(top->getLocalBounds().getCentre()));
    dialog->toFront(true);
    migrationDialog = std::move(dialog);
}
