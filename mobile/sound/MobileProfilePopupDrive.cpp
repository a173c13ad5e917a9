// The chooser's drive row: the drive of the selected profile (or of the slot), its edit and
// reset through the drive editor, the refresh of the server tests' drives, and the notices of
// failed edits and refreshes.

#include "mobile/sound/MobileProfilePopup.h"

#include "common/LocaleManager.h"
#include "params/ParamIds.h"
#include "processor/migration/MigrationRegistry.h"
#include "processor/ProcessorModels.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/hearing/profiles/ProfileDriveEditor.h"
#include "services/hearing/profiles/ServerProfileDriveRefresh.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/theme/ThemeContrast.h"
#include "common/TemplateConstantsV2.h"
#include "processor/HearingProfileSlots.h"
#include "common/LocaleForms.h"

namespace
{
// Several callers pass locale keys through here; a caller that holds finished text must not,
// because the argument is looked up as a key.
juce::String driveText(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

// Gives no value both for an empty id and for an id the store cannot read. Callers can therefore
// tell an unknown drive from a stored drive of 0.0, which a plain double could not express.
std::optional<double> storedDrive(const juce::String& id)
{
    if (id.isEmpty())
        return std::nullopt;
    double drive = 0.0;
    if (!ServerProfileDriveStore::readDriveDb(id, drive))
        return std::nullopt;
    return drive;
}

/** The drive known for a row: a server test's from the drive store, others their own, else
 *  (USER) the store's entry of the anonymous id. */
std::optional<double> rowDrive(const HearingProfileList::ProfileEntry& entry)
{
    // A server row returns here even when the store has no entry, so the hasDrive and driveDb
    // fields of such a row have no effect on what is shown.
    if (entry.source.equalsIgnoreCase("SERVER"))
        return storedDrive(entry.serverUuid);
    if (entry.hasDrive)
        return entry.driveDb;
    // Reached only when the row carries no drive of its own: for a USER row the drive in the entry
    // wins over the store.
    if (entry.source.equalsIgnoreCase("USER"))
        return storedDrive(entry.anonProfileId);
    return std::nullopt;
}

/** One decimal place; a minus zero reads as 0.0. */
juce::String oneDecimal(double value)
{
    // Adding positive zero turns -0.0 into 0.0 and leaves other values as they are, so the sign is
    // gone before the text is made. A drive of 12.34 becomes "12.3".
    return juce::String(value + 0.0, 1);
}

// The context carries two groups of fields, and fromRow tells which group driveEditContext filled:
// the ids of a selected row, or the path and reference of the slot. Reading the wrong group would
// build a target from empty strings.
ProfileDriveEditor::Target targetOf(const MobileProfilePopup::DriveEditContext& context)
{
    return context.fromRow == 1 ? ProfileDriveEditor::targetFromSource(context.source, context.serverTestId,
                                                                       context.anonProfileId, context.averageId, -1)
                                : ProfileDriveEditor::targetFromIdentity(context.profilePath, context.profileRef);
}

// Any target kind other than these two leaves the row read-only. Commit and reset ask again before
// they act, because the selection may have changed since the controls were last enabled.
bool isEditable(const ProfileDriveEditor::Target& target)
{
    return target.kind == ProfileDriveEditor::TargetKind::serverTest
           || target.kind == ProfileDriveEditor::TargetKind::localTest;
}
} // namespace

// Adds the row's controls and connects them. The callbacks hold weak references and look the popup
// up when they run, so a late click or a posted message after its destruction does nothing.
void MobileProfilePopup::setupDriveEditor()
{
    driveLabel.setFont(juce::Font(13.0f, juce::Font::bold));
    driveLabel.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(driveLabel);
    // Zero sets no length limit. The character filter still lets through text such as "1-.2", so
    // commitDriveEdit has to parse and validate what was typed.
    driveEditor.setInputRestrictions(0, "0123456789.-");
    driveEditor.setSelectAllWhenFocused(true);
    addAndMakeVisible(driveEditor);
    for (auto* button : {&driveSaveButton, &driveResetButton})
    {
        button->setClickingTogglesState(false);
        button->setFontSize(16.0f);
        addAndMakeVisible(*button);
    }
    juce::WeakReference<MobileProfilePopup> weak(this);
    const auto commit = [weak] {
        if (auto* popup = weak.get())
            popup->commitDriveEdit();
    };
    driveEditor.onReturnKey = commit;
    driveSaveButton.onClick = commit;
    driveResetButton.onClick = [weak] {
        if (auto* popup = weak.get())
            popup->resetDriveEdit();
    };
    refreshPresetsButton.setClickingTogglesState(false);
    refreshPresetsButton.setFontSize(14.0f);
    refreshPresetsButton.setTooltip(LocaleManager::getInstance().getString("profile_browser_refresh_presets_tooltip"));
    refreshPresetsButton.onClick = [weak] {
        if (auto* popup = weak.get())
            popup->handleRefreshPresetsClicked();
    };
    // Added without being shown: updateRefreshPresetsButton makes it visible once the selected
    // profile has a count above zero.
    addChildComponent(refreshPresetsButton);
    if (services != nullptr)
        migrationListenerId = services->migrations().addListener([weak] {
            // The recount changes members of the popup, so the listener only posts a message, and
            // the weak reference is resolved on the message thread. Without services there is no
            // listener, and migration changes start no recount.
            juce::MessageManager::callAsync([weak] {
                if (auto* popup = weak.get())
                    popup->startPresetRecount();
            });
        });
}

// Cuts the row from the right: save, reset, field, and the caption gets what is left, with 8
// pixels between them. Each cut is capped at the width still there, so in a very narrow row the
// later parts shrink to nothing instead of getting negative sizes.
void MobileProfilePopup::layoutDriveRow(juce::Rectangle<int> row)
{
    const int width = row.getWidth();
    const int resetText = juce::Font(16.0f, juce::Font::bold).getStringWidth(driveResetButton.getButtonText());
    // The text counts as at least 68 pixels and 28 are added: a 50 pixel text gives a 96 pixel
    // button, a 90 pixel text gives 118.
    const int reset = juce::jmax(resetText, 68) + 28;
    // The save button is 96 pixels, or what the language's word needs at full size ("SAUVEGARDER")
    // where the row keeps its caption's longest word, the field's 48 pixels and the reset button.
    int save = 96;
    // The button grows only if 96 pixels are less than nine tenths of the wanted width. A wanted
    // width of 106 gives 95.4 and stays at 96; 107 gives 96.3 and may grow.
    if (const int wanted = driveSaveButton.getWidthToShowWhole(row.getHeight()); (float) wanted * 0.9f > (float) save)
    {
        int longestWord = 0;
        for (const auto& word : juce::StringArray::fromTokens(driveLabel.getText(), false))
            longestWord = juce::jmax(longestWord, juce::roundToInt(driveLabel.getFont().getStringWidthFloat(word)));
        // What the other parts need at least: the caption's longest word with its border and 2
        // spare pixels, 48 for the field, the reset button and the three gaps.
        const int rest = longestWord + driveLabel.getBorderSize().getLeftAndRight() + 2 + 48 + reset + 3 * 8;
        // With a rest of 230 and 140 wanted, a 400 pixel row grants 140 and a 340 pixel row 110,
        // while a 300 pixel row leaves only 70 and so keeps 96. The limits stay in order because
        // wanted is above 96 in this branch.
        save = juce::jlimit(save, wanted, width - rest);
    }
    driveSaveButton.setBounds(row.removeFromRight(juce::jmin(width, save)));
    row.removeFromRight(juce::jmin(row.getWidth(), 8));
    driveResetButton.setBounds(row.removeFromRight(juce::jmin(row.getWidth(), reset)));
    row.removeFromRight(juce::jmin(row.getWidth(), 8));
    // The field gives up width (down to 48 px) so that its caption keeps room for its words.
    const int caption = juce::roundToInt(driveLabel.getFont().getStringWidthFloat(driveLabel.getText()))
                        + driveLabel.getBorderSize().getLeftAndRight() + 2;
    // With 200 pixels left, a caption of 120 gives a field of 72, a caption of 60 gives the full
    // 96, and a caption of 170 gives the minimum of 48 and is itself squeezed.
    const int field = juce::jlimit(juce::jmin(row.getWidth(), 48), 96, row.getWidth() - 8 - caption);
    driveEditor.setBounds(row.removeFromRight(juce::jmin(row.getWidth(), field)));
    row.removeFromRight(juce::jmin(row.getWidth(), 8));
    driveLabel.setBounds(row);
}

// Decides what the drive row acts on: the selected table row if there is one, otherwise the
// profile held by the current slot. It is computed anew on each call, so nothing has to be kept in
// step with the selection.
MobileProfilePopup::DriveEditContext MobileProfilePopup::driveEditContext() const
{
    DriveEditContext context;
    const auto* table = getTable();
    const int selected = table != nullptr ? table->getSelectedRow(0) : -1;
    // Rejects both the -1 of an empty selection and a row number that lies beyond a list which has
    // become shorter.
    if (juce::isPositiveAndBelow(selected, static_cast<int>(filteredProfiles.size())))
    {
        const auto& row = filteredProfiles[static_cast<size_t>(selected)];
        context.fromRow = 1;
        context.source = row.source;
        context.serverTestId = row.serverUuid;
        context.anonProfileId = row.anonProfileId;
        context.averageId = row.refId;
        const auto drive = rowDrive(row);
        context.hasDrive = drive.has_value();
        context.driveDb = drive.value_or(0.0);
        return context;
    }
    const HearingProfileSlots slots(parameters, nullptr);
    context.profilePath = slots.path(slot);
    context.profileRef = slots.reference(slot);
    const auto drive = slot == 0 ? Param::htProfile0DriveDb : Param::htProfile1DriveDb;
    // If the parameter is not held, -1.0 stands for "no drive". hasDrive is true all the same, but
    // refreshDriveEditorState shows only values above 0.0, so the field stays blank.
    context.driveDb = parameters.holds(drive) ? static_cast<double>(parameters.value(drive)) : -1.0;
    context.hasDrive = true;
    return context;
}

// Brings the whole drive row in line with the current context and the two busy flags. It replaces
// the field's text, so whatever the user typed and did not commit is lost on each call.
void MobileProfilePopup::refreshDriveEditorState()
{
    const auto context = driveEditContext();
    const bool editable = isEditable(targetOf(context));
    const bool enabled = !driveEditBusy && editable && !driveRefreshInFlight;
    juce::String shown;
    // While a refresh runs the stored value shows even for a profile that cannot be edited.
    if ((driveEditBusy || editable || driveRefreshInFlight) && context.hasDrive && context.driveDb > 0.0)
        shown = oneDecimal(context.driveDb);
    driveEditor.setText(shown, juce::dontSendNotification);
    // Kept as the baseline with which commitDriveEdit recognises an untouched field.
    lastDriveText = shown;
    driveEditor.setReadOnly(!enabled);
    for (juce::Component* part :
         {static_cast<juce::Component*>(&driveEditor), static_cast<juce::Component*>(&driveSaveButton),
          static_cast<juce::Component*>(&driveResetButton)})
        part->setEnabled(enabled);
    for (juce::Component* part :
         {static_cast<juce::Component*>(&driveEditor), static_cast<juce::Component*>(&driveSaveButton),
          static_cast<juce::Component*>(&driveResetButton)})
        part->setAlpha(enabled ? 1.0f : 0.4f);
    // The caption is dimmed by its own rule and not with the controls' 0.4, since it has to stay
    // readable against what lies behind it.
    driveLabel.setAlpha(driveCaptionOpacity(enabled));
    updateRefreshPresetsButton();
}

float MobileProfilePopup::driveCaptionOpacity(bool enabled) const
{
    if (enabled)
        return 1.0f;
    // Embedded, the popup paints no card of its own: the caption lies on the page beneath.
    const auto card = embedded ? juce::Colours::transparentBlack
                               : TemplateConstantsV2::MobileUI::OVERLAY_BACKDROP.overlaidWith(
                                   TemplateConstantsV2::AudioPlayer::FROSTED_TINT);
    return Theme::readableOpacity(driveLabel.findColour(juce::Label::textColourId), 0.4f, card);
}

// Rows with no known drive show "--". The text goes through rowDrive, so the column and the editor
// take a row's value from the same place.
juce::String MobileProfilePopup::getDriveDbDisplayText(const ProfileEntry& entry) const
{
    const auto drive = rowDrive(entry);
    return drive.has_value() ? LocaleForms::withUnit(oneDecimal(*drive), LocaleForms::Unit::decibel)
                             : juce::String("--");
}

void MobileProfilePopup::commitDriveEdit()
{
    if (driveEditBusy)
        return;
    if (!isEditable(targetOf(driveEditContext())))
    {
        refreshDriveEditorState();
        return;
    }
    const auto typed = driveEditor.getText().trim();
    // Unchanged text is not an edit. A stored 12.34 is shown as "12.3"; pressing return on it must
    // not write the rounded 12.3 back over the exact value.
    if (typed == lastDriveText)
        return;
    const auto parsed = ProfileDriveEditor::parseAndValidate(typed);
    if (!parsed.ok)
    {
        showDriveNotice(parsed.message);
        // Puts the stored value back in place of the rejected text.
        refreshDriveEditorState();
        return;
    }
    startDriveEdit(false, parsed.value);
}

void MobileProfilePopup::resetDriveEdit()
{
    if (driveEditBusy || driveRefreshInFlight)
        return;
    if (!isEditable(targetOf(driveEditContext())))
    {
        refreshDriveEditorState();
        return;
    }
    // The value is ignored on the reset path, where startDriveEdit hands only the target to the
    // editor.
    startDriveEdit(true, 0.0);
}

// Common path of commit and reset. The target is fixed before the edit starts and travels with the
// callbacks, so a result is credited to the profile that was edited even if the user selects
// another row meanwhile.
void MobileProfilePopup::startDriveEdit(bool reset, double value)
{
    const auto target = targetOf(driveEditContext());
    // Set before the refresh, which disables the controls because of it; commitDriveEdit and
    // resetDriveEdit also return while it is set.
    driveEditBusy = true;
    refreshDriveEditorState();

    juce::WeakReference<MobileProfilePopup> weak(this);
    auto onApplied = [weak] {
        if (auto* popup = weak.get())
        {
            popup->applyDrivesToSlots();
        }
    };
    auto onDone = [weak, target](ProfileDriveEditor::CommitStatus status, double result, juce::String) {
        auto* popup = weak.get();
        if (popup == nullptr)
            return;
        // Must be cleared before the refresh at the end of this callback, or the controls would
        // stay disabled.
        popup->driveEditBusy = false;
        using Status = ProfileDriveEditor::CommitStatus;
        if (status == Status::localFailed)
            popup->showDriveNotice("profile_browser_drive_db_local_error_message");
        else if (status != Status::stored)
            popup->showDriveNotice("profile_browser_drive_db_server_error_message");
        else
        {
            popup->lastDriveText = oneDecimal(result);
            const bool server = target.kind == ProfileDriveEditor::TargetKind::serverTest;
            // Rows are found by identity, not by index, because the list may have been filtered
            // anew since the edit began. Empty ids are refused so that rows without an id do not
            // match one another.
            const auto matches = [&](const HearingProfileList::ProfileEntry& entry) {
                return server ? entry.source.equalsIgnoreCase("SERVER") && entry.serverUuid.isNotEmpty()
                                    && entry.serverUuid == target.serverUuid
                              : entry.source.equalsIgnoreCase("USER") && entry.anonProfileId.isNotEmpty()
                                    && entry.anonProfileId == target.anonProfileId;
            };
            // Each list holds its own entries, so a change to one alone would disappear when the
            // visible list is rebuilt from the other, or would not show until then.
            for (auto* list : {&popup->allProfiles, &popup->filteredProfiles})
                for (auto& entry : *list)
                    if (matches(entry))
                    {
                        entry.hasDrive = true;
                        entry.driveDb = result;
                    }
            popup->remakeDriveColumn();
        }
        popup->refreshDriveEditorState();
    };
    if (reset)
        ProfileDriveEditor::reset(target, onApplied, onDone);
    else
        ProfileDriveEditor::commit(target, value, onApplied, onDone);
}

void MobileProfilePopup::showDriveNotice(const juce::String& messageKey)
{
    showDriveNoticeText("profile_browser_drive_db_title", LocaleManager::getInstance().getString(messageKey));
}

void MobileProfilePopup::showDriveNoticeText(const juce::String& titleKey, const juce::String& message)
{
    juce::WeakReference<MobileProfilePopup> weak(this);
    // The new notice replaces (and so closes) the one on screen.
    driveNoticeDialog =
        CustomNotificationDialog::show(this, LocaleManager::getInstance().getString(titleKey), message, [weak] {
            if (auto* popup = weak.get())
                popup->driveNoticeDialog.reset();
        });
}

// ---- refresh of the server tests' drives ---------------------------------------------------

void MobileProfilePopup::applyDrivesToSlots()
{
    ProfileDriveResolver::applyToSlot(parameters, 0);
    ProfileDriveResolver::applyToSlot(parameters, 1);
}

void MobileProfilePopup::remakeDriveColumn()
{
    // The column is text made when the rows were built: remake it from the rows and the store.
    for (auto& entry : filteredProfiles)
        entry.driveText = getDriveDbDisplayText(entry);
    if (auto* table = getTable())
        table->repaint();
}

// Changes the flag together with everything that depends on it: the refresh button, which also
// needs cloud mode and a signed-in user, and the edit row, which is locked during a refresh.
void MobileProfilePopup::setDriveRefreshInFlight(bool inFlight)
{
    driveRefreshInFlight = inFlight;
    const bool available = cloudMode() && signedIn();
    driveRefreshButton.setEnabled(available && !inFlight);
    driveRefreshButton.setAlpha(available && !inFlight ? 1.0f : 0.35f);
    refreshDriveEditorState();
}

void MobileProfilePopup::refreshServerDriveData(int maxDerived)
{
    if (!cloudMode() || !signedIn())
    {
        // A caller such as requestDriveSnapshot has already set the flag. Leaving it set on this
        // early return would keep the drive row locked with no request running to release it.
        setDriveRefreshInFlight(false);
        return;
    }
    juce::WeakReference<MobileProfilePopup> weak(this);
    ServerProfileDriveRefresh::refreshWithDerivation(maxDerived, [weak](ServerProfileDriveRefresh::Result result) {
        auto* popup = weak.get();
        if (popup == nullptr)
            return;
        if (result.cacheUpdated)
        {
            popup->applyDrivesToSlots();
        }
        popup->remakeDriveColumn();
        popup->refreshDriveEditorState();
        // A reply that is ok but did not update the cache counts as a failure too. The error, if
        // there is one, is used as a locale key.
        if (!(result.ok && result.cacheUpdated))
            popup->showDriveNoticeText("profile_browser_drive_refresh_failed_title",
                                       driveText(result.error.isNotEmpty()
                                                     ? result.error
                                                     : juce::String("profile_browser_drive_refresh_failed_message")));
        // Comes last: it clears the flag and refreshes the edit row again, this time with the
        // controls enabled where the profile can be edited.
        popup->setDriveRefreshInFlight(false);
    });
}

void MobileProfilePopup::requestDriveSnapshot()
{
    driveSnapshotRequested = true;
    juce::WeakReference<MobileProfilePopup> weak(this);
    ServerProfileDriveRefresh::fetchLatestSnapshot([weak](ServerProfileDriveRefresh::Result result) {
        auto* popup = weak.get();
        // A failed snapshot ends silently, unlike refreshServerDriveData, which shows a notice.
        if (popup == nullptr || !result.ok)
            return;
        if (result.cacheUpdated)
        {
            // The slot drives follow every change of the store.
            popup->applyDrivesToSlots();
            popup->remakeDriveColumn();
        }
        // Tests still without a drive: let the service derive them once.
        if (result.missingTestIds.isEmpty())
            return;
        // The flag is set here because refreshServerDriveData only ever clears it.
        popup->setDriveRefreshInFlight(true);
        popup->refreshServerDriveData(2);
    });
}
