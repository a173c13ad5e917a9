// Choosing a row into correction slot 1 or 2: an average profile is named in the slot and fetched
// from the web service, every other row is read from its CSV file and kept in the slot.

#include "hearing/browser/HearingProfileBrowserPanel.h"

#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "processor/ProcessorModels.h"

HearingProfileSlots HearingProfileBrowserPanel::profileSlots() const
{
    return models.stages.slots();
}

void HearingProfileBrowserPanel::handleProfileChosen(int row, int slot)
{
    if (!juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size())))
        return;
    const auto entry = filteredProfiles[static_cast<size_t>(row)]; // a copy: onClose may rebuild the rows
    if (onClose)
        onClose();

    if (entry.refId.isNotEmpty())
    {
        profileSlots().nameAverage(slot, entry.refId, entry.name);
        ProfileDriveResolver::applyToSlot(models.parameters, 0);
        ProfileDriveResolver::applyToSlot(models.parameters, 1);

        juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
        ServerProfileService::getInstance().getProfileAsync(
            entry.refId, [safe, slot](bool ok, const ONYR_HC::HearingProfileSlotData& profile, const juce::String&) {
                auto* panel = safe.getComponent();
                if (panel == nullptr || !ok)
                    return;
                panel->profileSlots().installAverage(slot, profile);
                if (panel->onAverageProfileLoaded)
                    panel->onAverageProfileLoaded(slot, profile);
            });
        return;
    }

    if (entry.filePath.isEmpty())
        return;
    const juce::File file(entry.filePath);
    std::vector<float> frequencies, right, left;
    if (!HearingProfileCsv::readFile(file, frequencies, right, left))
        return;
    if (frequencies.empty())
        return;

    ONYR_HC::HearingProfileSlotData profile;
    profile.name = entry.name;
    profile.path = entry.location;
    profile.frequencies.addArray(frequencies.data(), static_cast<int>(frequencies.size()));
    profile.leftEarDb.addArray(left.data(), static_cast<int>(left.size()));
    profile.rightEarDb.addArray(right.data(), static_cast<int>(right.size()));
    profileSlots().chooseFile(slot, profile);
    if (onProfileChosen)
        onProfileChosen(slot, profile);
}
