// Choosing a row into correction slot 1 or 2: an average profile is fetched from the web
// service, every other row is read from its CSV file.

#include "hearing/browser/HearingProfileBrowserPanel.h"

#include "hearing/drive/ProfileDriveResolver.h"
#include "hearing/results/HearingProfileCsv.h"

namespace
{
juce::String slotProperty(int slot, const char* stem, const char* suffix)
{
    return juce::String(stem) + (slot == 0 ? "0" : "1") + suffix;
}
} // namespace

void HearingProfileBrowserPanel::writeSlotReference(int slot, const juce::String& ref)
{
    correctionTree.state.setProperty(slotProperty(slot, "htProfile", "Ref"), ref, nullptr);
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
        auto& state = correctionTree.state;
        writeSlotReference(slot, entry.refId);
        state.setProperty(slotProperty(slot, "htProfile", "Name"), entry.name, nullptr);
        state.setProperty(slotProperty(slot, "htProfile", "Path"), juce::String(), nullptr);
        state.setProperty(slotProperty(slot, "profile", "_blob"), juce::String(), nullptr);
        ProfileDriveResolver::applyToSlot(mainTree, correctionTree, 0);
        ProfileDriveResolver::applyToSlot(mainTree, correctionTree, 1);

        juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
        ServerProfileService::getInstance().getProfileAsync(
            entry.refId, [safe, slot](bool ok, const ONYR_HC::HearingProfileSlotData& profile, const juce::String&) {
                auto* panel = safe.getComponent();
                if (panel == nullptr || !ok)
                    return;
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
    writeSlotReference(slot, {});
    if (onProfileChosen)
        onProfileChosen(slot, profile);
}
