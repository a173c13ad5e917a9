// The browser's drive value: showing, typing and resetting the drive of the selected profile, the
// refresh of the server tests' drives, and the offer to re-clean the presets built from it.

#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "common/Plurals.h"

#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/hearing/profiles/ProfileDriveEditor.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/migration/MigrationIds.h"
#include "services/migration/Migrations.h"
#include "services/migration/ProfileBlobReclean.h"
#include "processor/ProcessorModels.h"

namespace
{
namespace Colours = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr float lockedAlpha = 0.65f;
constexpr float dimAlpha = 0.35f;
} // namespace

bool HearingProfileBrowserPanel::isProfileDriveEditable(const ProfileEntry& entry) const
{
    return HearingProfileList::isDriveEditable(entry, serverTests);
}

int HearingProfileBrowserPanel::driveRow() const
{
    const auto valid = [this](int row) {
        return juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size()));
    };
    if ((activeSlot == 0 || activeSlot == 1) && valid(selectedRow[static_cast<size_t>(activeSlot)]))
        return selectedRow[static_cast<size_t>(activeSlot)];
    for (const int row : selectedRow)
        if (valid(row))
            return row;
    return -1;
}

std::optional<double> HearingProfileBrowserPanel::driveShownFor(const ProfileEntry& row) const
{
    return HearingProfileList::driveFor(row, serverTests, true);
}

void HearingProfileBrowserPanel::updateDriveDbEditorState()
{
    if (driveCommitInFlight || driveRefreshInFlight)
    {
        driveDbEditor.setReadOnly(true);
        driveDbEditor.setEnabled(false);
        driveDbEditor.setAlpha(lockedAlpha);
        driveDbLabel.setAlpha(lockedAlpha);
        driveResetButton.setEnabled(false);
        driveResetButton.setAlpha(dimAlpha);
        return;
    }
    const int rowIndex = driveRow();
    bool editable = false;
    juce::String shown;
    if (rowIndex >= 0)
    {
        const auto& row = filteredProfiles[static_cast<size_t>(rowIndex)];
        editable = isProfileDriveEditable(row);
        if (const auto drive = driveShownFor(row))
            shown = juce::String(*drive, 1);
    }
    suppressDriveCommit = true;
    driveDbEditor.setText(shown, juce::dontSendNotification);
    lastDriveDbText = shown;
    suppressDriveCommit = false;

    driveDbEditor.setReadOnly(!editable);
    driveDbEditor.setEnabled(editable);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&driveDbEditor, &driveDbLabel, &driveResetButton})
        c->setAlpha(editable ? 1.0f : dimAlpha);
    driveResetButton.setEnabled(editable);
    driveDbEditor.repaint();
}

void HearingProfileBrowserPanel::showDriveNotice(const juce::String& message)
{
    showNotice(text("profile_browser_drive_db_title"), message, true, true);
}

void HearingProfileBrowserPanel::startDriveEdit(const ProfileEntry& row, bool reset, double value)
{
    ProfileDriveEditor::Target target;
    if (row.source.equalsIgnoreCase("SERVER"))
    {
        const auto test = serverTests.find(row.serverUuid);
        if (test == serverTests.end())
        {
            updateDriveDbEditorState();
            return;
        }
        target = ProfileDriveEditor::targetFromSource("SERVER", row.serverUuid, {}, {}, test->second.id);
    }
    else
        target = ProfileDriveEditor::targetFromSource("USER", {}, row.anonProfileId, {}, -1);
    if (reset && target.kind != ProfileDriveEditor::TargetKind::serverTest
        && target.kind != ProfileDriveEditor::TargetKind::localTest)
        return;

    driveCommitInFlight = true;
    updateDriveDbEditorState();

    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    auto onStored = [safe] {
        if (auto* panel = safe.getComponent())
        {
            ProfileDriveResolver::applyToSlot(panel->models.parameters, 0);
            ProfileDriveResolver::applyToSlot(panel->models.parameters, 1);
        }
    };
    auto onDone = [safe, row](ProfileDriveEditor::CommitStatus status, double result, juce::String message) {
        if (auto* panel = safe.getComponent())
            panel->handleDriveEditResult(row, static_cast<int>(status), result, message);
    };
    if (reset)
        ProfileDriveEditor::reset(target, onStored, onDone);
    else
        ProfileDriveEditor::commit(target, value, onStored, onDone);
}

void HearingProfileBrowserPanel::commitDriveDbEditorIfChanged()
{
    if (suppressDriveCommit || driveCommitInFlight)
        return;
    const int rowIndex = driveRow();
    if (rowIndex < 0 || !isProfileDriveEditable(filteredProfiles[static_cast<size_t>(rowIndex)]))
    {
        updateDriveDbEditorState();
        return;
    }
    const auto typed = driveDbEditor.getText().trim();
    if (typed == lastDriveDbText)
        return;
    const auto parsed = ProfileDriveEditor::parseAndValidate(typed);
    if (!parsed.ok)
    {
        showDriveNotice(LocaleManager::getInstance().getString(parsed.message));
        updateDriveDbEditorState(); // the typed text is discarded
        return;
    }
    startDriveEdit(filteredProfiles[static_cast<size_t>(rowIndex)], false, parsed.value);
}

void HearingProfileBrowserPanel::handleResetDriveClicked()
{
    if (driveCommitInFlight || driveRefreshInFlight)
        return;
    const int rowIndex = driveRow();
    if (rowIndex < 0)
    {
        updateDriveDbEditorState();
        return;
    }
    const auto row = filteredProfiles[static_cast<size_t>(rowIndex)];
    if (!isProfileDriveEditable(row))
        return;
    startDriveEdit(row, true, 0.0);
}

void HearingProfileBrowserPanel::handleDriveEditResult(const ProfileEntry& row, int status, double value,
                                                       const juce::String& message)
{
    driveCommitInFlight = false;
    using Status = ProfileDriveEditor::CommitStatus;
    switch (static_cast<Status>(status))
    {
        case Status::stored:
            if (row.source.equalsIgnoreCase("USER"))
                for (auto* list : {&allProfiles, &filteredProfiles})
                    for (auto& entry : *list)
                        if (entry.source.equalsIgnoreCase("USER")
                            && ((row.anonProfileId.isNotEmpty() && entry.anonProfileId == row.anonProfileId)
                                || entry.filePath == row.filePath))
                        {
                            entry.hasDrive = true;
                            entry.driveDb = value;
                        }
            repaintTables();
            lastDriveDbText = juce::String(value, 1);
            break;
        case Status::serverFailed:
        case Status::serverTestNotFound:
        {
            auto notice = text("profile_browser_drive_db_server_error_message");
            if (message.isNotEmpty())
                notice << "\n\n" << text("profile_browser_drive_db_server_detail_prefix") << " " << message;
            showDriveNotice(notice);
            break;
        }
        case Status::localFailed:
        case Status::notEditable: showDriveNotice(text("profile_browser_drive_db_local_error_message")); break;
    }
    updateDriveDbEditorState();
}

// ---- refresh of the server tests' drives ---------------------------------------------------

void HearingProfileBrowserPanel::setDriveRefreshInFlight(bool inFlight)
{
    driveRefreshInFlight = inFlight;
    const bool available = cloudMode() && signedIn();
    driveRefreshButton.setEnabled(available && !inFlight);
    driveRefreshButton.setAlpha(available && !inFlight ? 1.0f : dimAlpha);
    updateDriveDbEditorState();
}

void HearingProfileBrowserPanel::refreshServerDriveData(int)
{
    if (!cloudMode() || !signedIn())
    {
        setDriveRefreshInFlight(false);
        return;
    }
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    ServerProfileDriveRefresh::refreshWithDerivation(2, [safe](ServerProfileDriveRefresh::Result result) {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        if (result.ok)
        {
            panel->serverTests = result.tests;
            panel->serverTestsLoaded = true;
            panel->repaintTables();
            panel->updateManagementButtonState();
            if (result.cacheUpdated)
            {
                ProfileDriveResolver::applyToSlot(panel->models.parameters, 0);
                ProfileDriveResolver::applyToSlot(panel->models.parameters, 1);
            }
        }
        if (!(result.ok && result.cacheUpdated))
            panel->showNotice(text("profile_browser_drive_refresh_failed_title"),
                              result.error.isNotEmpty() ? LocaleManager::getInstance().getString(result.error)
                                                        : text("profile_browser_drive_refresh_failed_message"),
                              false, false);
        panel->setDriveRefreshInFlight(false);
    });
}

// ---- presets still to re-clean -------------------------------------------------------------

void HearingProfileBrowserPanel::rebuildRecleanCounts()
{
    recleanCounts.clear();
    for (const auto& item : Migration::ProfileBlobReclean::itemsFor(Migration::ProfileBlobReclean::scan()))
        if (!item.groupKey.empty())
        {
            const auto csv = Migration::ProfileBlobReclean::resolveProfileCsv(juce::String(item.groupKey));
            ++recleanCounts[csv.getFullPathName()];
        }
}

void HearingProfileBrowserPanel::updateRefreshPresetsButton()
{
    const auto countAt = [this](int row) {
        if (!juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size())))
            return 0;
        const auto found = recleanCounts.find(filteredProfiles[static_cast<size_t>(row)].filePath);
        return found == recleanCounts.end() ? 0 : found->second;
    };
    int count = countAt(selectedRow[0]);
    if (count <= 0)
        count = countAt(selectedRow[1]);

    const auto label = Plurals::format("count_refresh_presets", count);
    if (refreshPresetsButton.getButtonText() != label)
        refreshPresetsButton.setStateTexts(label, label);
    if (refreshPresetsButton.isVisible() != (count > 0))
    {
        refreshPresetsButton.setVisible(count > 0);
        resized();
    }
}

void HearingProfileBrowserPanel::handleRefreshPresetsClicked()
{
    auto* top = getTopLevelComponent();
    if (top == nullptr)
        return;

    const auto items = Migration::ProfileBlobReclean::itemsFor(Migration::ProfileBlobReclean::scan());
    juce::String focus;
    for (const int row : selectedRow)
    {
        if (!juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size())))
            continue;
        const auto& path = filteredProfiles[static_cast<size_t>(row)].filePath;
        for (const auto& item : items)
            if (!item.groupKey.empty()
                && Migration::ProfileBlobReclean::resolveProfileCsv(juce::String(item.groupKey))
                       .getFullPathName()
                       .equalsIgnoreCase(path))
            {
                focus = juce::String(item.groupKey);
                break;
            }
        if (focus.isNotEmpty())
            break;
    }

    auto& registry = models.services.migrations();
    Migration::refreshAndRunAutomatic(registry);
    if (auto* inbox = models.services.inbox())
        inbox->refresh(false);

    migrationDialog.reset();
    migrationDialog =
        std::make_unique<MigrationDialog>(registry, Migration::Ids::profileBlobReclean, focus.toStdString());
    top->addAndMakeVisible(*migrationDialog);
    migrationDialog->setBounds(top->getLocalBounds().withSizeKeepingCentre(
        std::min(migrationDialog->getWidth(), std::max(top->getWidth() - 32, 0)),
        std::min(migrationDialog->getHeight(), std::max(top->getHeight() - 32, 0))));
    migrationDialog->toFront(true);
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    migrationDialog->onClose = [safe] {
        if (auto* panel = safe.getComponent())
            panel->migrationDialog.reset();
    };
}

// ---- look ----------------------------------------------------------------------------------

void HearingProfileBrowserPanel::applyDriveDbEditorTheme()
{
    driveDbLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    driveDbEditor.textColour = Colours::Text::PRIMARY;
    driveDbEditor.placeholderColour = Colours::Text::HINT;
    driveDbEditor.setColour(juce::TextEditor::textColourId, Colours::Text::PRIMARY);
    driveDbEditor.setColour(juce::TextEditor::backgroundColourId, Colours::Browser::SEARCH_BG);
    driveDbEditor.setColour(juce::TextEditor::outlineColourId, Colours::Browser::SEARCH_OUTLINE);
    driveDbEditor.setColour(juce::TextEditor::focusedOutlineColourId, Colours::Browser::SEARCH_FOCUSED_OUTLINE);
    driveDbEditor.setColour(juce::TextEditor::highlightColourId,
                            Colours::CorePalette::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0x40)));
    driveDbEditor.setColour(juce::TextEditor::highlightedTextColourId, Colours::Text::PRIMARY);
    driveDbEditor.repaint();
}

void HearingProfileBrowserPanel::applyDriveDbTooltips()
{
    const auto tip = text("tooltip_profile_browser_drive_db");
    driveDbEditor.setTooltip(tip);
    driveDbLabel.setTooltip(tip);
}
