/*
 * Shows the synced devices as cards and carries out what the user does on them. Card callbacks
 * land in the handle methods, which call the network dispatcher; a successful rename, removal or
 * copy ends in refreshDevices, whose reply goes through applyDevices to rebuild the cards and
 * restore the selection. The chosen device is held both in selectedDeviceUuid and in the shared
 * state: handleDeviceSelected writes both, and activeDeviceStored follows changes made elsewhere.
 * Network replies reach the view through a SafePointer, because it may be gone by then. With cloud
 * sync off, a notice takes the place of the list.
 */
#include "mobile/devices/MobileDevicesContentView.h"

#include "account/signin/CustomErrorDialog.h"
#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "common/TemplateConstantsV2.h"
#include "net/ClientDeviceId.h"
#include "net/MoodSlotResult.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetService.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "common/Plurals.h"

#include <memory>

namespace
{
namespace TC = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The path goes between the two raw strings unescaped, so it must be plain path data without
// quotes, drawn for a 24 by 24 view box.
juce::String iconSvg(const char* path)
{
    return juce::String(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path fill="#FFFFFF" d=")")
           + path + R"("/></svg>)";
}

const char* const crossPath =
    "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z";
const char* const refreshPath =
    "M17.65 6.35C16.2 4.9 14.21 4 12 4c-4.42 0-7.99 3.58-7.99 8s3.57 8 7.99 8c3.73 0 6.84-2.55 7.73-6h-2.08c-.82 "
    "2.33-3.04 4-5.65 4-3.31 0-6-2.69-6-6s2.69-6 6-6c1.66 0 3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z";

// Slots count from 1, so code that indexes an array with one subtracts 1 after this check.
bool validSlot(int slot)
{
    return slot >= 1 && slot <= 3;
}

bool relabelRunning = false; // one relabel at a time across every view

using Safe = juce::Component::SafePointer<MobileDevicesContentView>;

NetworkTaskDispatcher& network()
{
    return *TaskManager::getInstance().network();
}

/** The first "*.xml" file of the folder whose root "preset_uuid" is the id, parsed; null when none. */
std::unique_ptr<juce::XmlElement> findPreset(const juce::File& folder, const juce::String& presetUuid,
                                             juce::String* textOut)
{
    for (const auto& file : FolderWalk::filesIn(folder, "*.xml"))
    {
        // One bounded read of a regular file, opened without waiting; the text handed on is the
        // text parsed.
        juce::String text;
        // A file that can't be read, or is over the size limit, is skipped and the search goes on
        // with the next one.
        if (!RegularFile::readText(file, PresetService::maxPresetFileBytes, text))
            continue;
        auto xml = BoundedParse::parseXml(text);
        // A file without the attribute yields an empty string here, which would match an empty id.
        // Callers therefore check that the id is not empty before they search.
        if (xml != nullptr && xml->getStringAttribute("preset_uuid") == presetUuid)
        {
            // Written only on a match, so the caller's string is untouched when null is returned.
            if (textOut != nullptr)
                *textOut = text;
            return xml;
        }
    }
    return nullptr;
}
} // namespace

MobileDevicesContentView::MobileDevicesContentView(ViewModels modelsToUse) : models(modelsToUse)
{
    // Paired with removeLocaleListener in the destructor; the manager would otherwise keep a
    // pointer to a deleted view.
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(true);
    borderThickness = 1.0f;
    transparentBackground = false;
    useMobileBacking = true;

    titleLabel.setJustification(juce::Justification::centred);
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setText(text("devices_panel_title"));
    addAndMakeVisible(titleLabel);

    closeButton = std::make_unique<ToggleIconButtonComponent>();
    // A plain push button: its toggle state carries no meaning, so a click must not flip it.
    closeButton->setClickingTogglesState(false);
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton->setIconPadding(6.0f);
    closeButton->setIconFromSvg(iconSvg(crossPath));
    closeButton->onClick = [safe = Safe(this)] {
        if (auto* view = safe.getComponent(); view != nullptr && view->onClose)
            view->onClose();
    };
    closeButton->setTooltip(text("tooltip_mobileprofile_close"));
    // Added hidden; setShowCloseButton makes it visible and moves the refresh button to make room.
    addChildComponent(*closeButton);

    cardList = std::make_unique<DeviceCardList>();
    // Each list callback holds this weak pointer instead of the raw one, so a call that comes
    // after the view is gone does nothing.
    const Safe safe(this);
    cardList->onDeleteDevice = [safe](const juce::String& id) {
        if (auto* v = safe.getComponent())
            v->handleDeleteDevice(id);
    };
    cardList->onSaveDeviceName = [safe](const juce::String& id, const juce::String& name) {
        if (auto* v = safe.getComponent())
            v->handleSaveDeviceName(id, name);
    };
    cardList->onDeviceSelected = [safe](const juce::String& id) {
        if (auto* v = safe.getComponent())
            v->handleDeviceSelected(id);
    };
    cardList->onCopyMoods = [safe](const juce::String& id, int slot) {
        if (auto* v = safe.getComponent())
            v->handleCopyMoods(id, slot);
    };
    cardList->onPasteMoods = [safe](const juce::String& id, int slot) {
        if (auto* v = safe.getComponent())
            v->handlePasteMoods(id, slot);
    };
    cardList->onIntraDeviceCopy = [safe](const juce::String& id, int from, int to) {
        if (auto* v = safe.getComponent())
            v->handleIntraDeviceCopy(id, from, to);
    };
    cardList->onRegenerateSlot = [safe](int slot) {
        if (auto* v = safe.getComponent())
            v->handleRegenerateSlot(slot);
    };
    addAndMakeVisible(*cardList);

    refreshButton = std::make_unique<ToggleIconButtonComponent>();
    refreshButton->setClickingTogglesState(false);
    refreshButton->setToggleState(false, juce::dontSendNotification);
    refreshButton->setStyle(ToggleIconButtonComponent::ToggleDisc);
    refreshButton->setIconPadding(5.0f);
    refreshButton->setIconFromSvg(iconSvg(refreshPath));
    refreshButton->onClick = [safe] {
        if (auto* v = safe.getComponent())
            v->refreshDevices();
    };
    refreshButton->setTooltip(text("tooltip_mobiledevices_refresh"));
    addAndMakeVisible(*refreshButton);

    statusLabel = std::make_unique<juce::Label>("status");
    statusLabel->setFont(juce::Font(12.0f));
    statusLabel->setJustificationType(juce::Justification::centred);
    statusLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x99));
    addAndMakeVisible(*statusLabel);

    localNoticeLabel = std::make_unique<juce::Label>("localNotice", text("devices_local_mode_notice"));
    localNoticeLabel->setFont(juce::Font(16.0f));
    localNoticeLabel->setJustificationType(juce::Justification::centred);
    localNoticeLabel->setColour(juce::Label::textColourId, TC::Status::MUTE.withAlpha((juce::uint8) 0xCC));
    // Added hidden; updateLocalModeState decides whether it or the card list is seen.
    addChildComponent(*localNoticeLabel);

    // The change is handed to the message thread, since updateLocalModeState touches components.
    // The weak pointer covers the time between posting and running.
    cloudListening = models.state.listen({StateKeys::cloudSyncMode}, [safe = Safe(this)] {
        juce::MessageManager::callAsync([safe] {
            if (auto* view = safe.getComponent())
                view->updateLocalModeState();
        });
    });
    // This listener captures the raw pointer, which is why the destructor has to reset
    // deviceListening while the view's members still exist.
    deviceListening = models.state.listen({StateKeys::selectedDeviceUuid}, [this] { activeDeviceStored(); });
    thisDeviceUuid = ClientDeviceId::getOrCreate();

    // Must come after the labels, buttons and card list have been created: this call and
    // localeChanged both dereference them without a null check.
    updateLocalModeState();
    localeChanged();
    titleLabel.setTextColour(TC::Text::PRIMARY);
    closeButton->refreshThemeColours();
    refreshButton->refreshThemeColours();
    if (!statusIsError)
        statusLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x99));
    localNoticeLabel->setColour(juce::Label::textColourId, TC::Status::MUTE.withAlpha((juce::uint8) 0xCC));
    repaint();
}

MobileDevicesContentView::~MobileDevicesContentView()
{
    // Sources of outside calls are cut off first, then the button callbacks and onClose, and the
    // dialogs go last, all while the members they might reach are still alive.
    LocaleManager::getInstance().removeLocaleListener(this);
    cloudListening.reset();
    deviceListening.reset();
    closeButton->onClick = nullptr;
    refreshButton->onClick = nullptr;
    onClose = nullptr;
    errorDialog.reset();
    noticeDialog.reset();
    confirmDialog.reset();
}

void MobileDevicesContentView::setShowCloseButton(bool show)
{
    // An unchanged value returns early and so saves a layout. A change needs one, because the
    // refresh button's size and side depend on it.
    if (show == showCloseButton)
        return;
    showCloseButton = show;
    closeButton->setVisible(show);
    resized();
}

void MobileDevicesContentView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int header = juce::jmin(h, 40);
    titleLabel.setBounds(0, 0, w, header);
    int e = w;
    if (showCloseButton && closeButton != nullptr)
    {
        // The close button is centred in a column of up to 48 px at the right edge. At a width of
        // 400, s is 48, e is 352 and the button starts at 358.
        const int s = juce::jmin(w, 48);
        e = w - s;
        closeButton->setBounds(e + (s - 36) / 2, 4, 36, 36);
    }
    const int o = showCloseButton ? 36 : 32;
    const int q = juce::jmin(e, o + 12);
    // With the close button shown, refresh sits at the left: o is 36, q is 48 and x is 6. Without
    // it, refresh takes the right edge: at a width of 400, o is 32, q is 44 and x is 356 + 6 =
    // 362.
    const int x = (showCloseButton ? 0 : e - q) + (q - o) / 2;
    refreshButton->setBounds(x, 4, o, o);
    const int t = juce::jmin(h - header, 20);
    statusLabel->setBounds(0, h - t, w, t);
    // The list and the notice share one rectangle, as only one of them is visible at a time. At a
    // height of 600 the body starts at 45 and is 600 - 40 - 20 - 10 = 530 high, ending 5 px above
    // the status line. jmax keeps a very small view from giving negative sizes.
    const juce::Rectangle<int> body(5, header + 5, juce::jmax(w - 10, 0), juce::jmax(h - header - t - 10, 0));
    localNoticeLabel->setBounds(body);
    cardList->setBounds(body);
}

void MobileDevicesContentView::setStatus(const juce::String& message, bool error)
{
    // Remembered so that the constructor's colour pass can leave an error colour alone.
    statusIsError = error;
    statusLabel->setColour(juce::Label::textColourId, error ? TC::Status::DANGER.withAlpha((juce::uint8) 0xCC)
                                                            : TC::Text::PRIMARY.withAlpha((juce::uint8) 0x99));
    statusLabel->setText(message, juce::dontSendNotification);
}

void MobileDevicesContentView::showNotice(const char* titleKey, const juce::String& message)
{
    // The old dialog is destroyed before the new one is made. Assignment alone would do it in the
    // other order, with both on the view for a moment.
    noticeDialog.reset();
    noticeDialog = CustomNotificationDialog::show(this, text(titleKey), message, nullptr);
}

void MobileDevicesContentView::showError(const char* titleKey, const juce::String& message)
{
    errorDialog.reset();
    errorDialog = CustomErrorDialog::show(this, text(titleKey), message, nullptr);
}

void MobileDevicesContentView::updateLocalModeState()
{
    // A missing setting counts as cloud sync on, so the list is what a new user sees.
    const bool cloud = static_cast<bool>(state().get(StateKeys::cloudSyncMode, true));
    localMode = !cloud;
    cardList->setVisible(cloud);
    refreshButton->setEnabled(!localMode);
    localNoticeLabel->setVisible(localMode);
    if (localMode)
        statusLabel->setText({}, juce::dontSendNotification);
    repaint();
}

void MobileDevicesContentView::visibilityChanged()
{
    // Each time the view is shown it fetches again, except in local mode, where the list is
    // hidden.
    if (isVisible() && !localMode)
        refreshDevices();
}

// ---- fetching and selection -----------------------------------------------------------------

void MobileDevicesContentView::refreshDevices()
{
    // Only one fetch runs at a time; a request made meanwhile is dropped, not queued.
    if (isRefreshing)
        return;
    isRefreshing = true;
    statusLabel->setText(text("devices_status_loading"), juce::dontSendNotification);
    network().fetchDevices([safe = Safe(this)](bool ok, juce::Array<DeviceInfo> devices) {
        auto* view = safe.getComponent();
        if (view == nullptr)
            return;
        // Cleared before the result is looked at, so a failed fetch doesn't block the next
        // refresh.
        view->isRefreshing = false;
        // On failure the cards from the last good fetch stay in place and only the status line
        // changes.
        if (!ok)
        {
            view->setStatus(text("devices_error_fetch"), true);
            return;
        }
        view->applyDevices(devices);
    });
}

void MobileDevicesContentView::applyDevices(const juce::Array<DeviceInfo>& devices)
{
    // An empty list is a valid answer and not an error. It returns before the selection step, so
    // the stored choice is kept.
    if (devices.isEmpty())
    {
        deviceMoodSlots.clear();
        cardList->setDevices({});
        setStatus(Plurals::format("devices_status_loaded", 0), false);
        return;
    }
    // Filled before the selection below, because handleDeviceSelected looks the name up here and
    // would otherwise store an empty one.
    for (const auto& device : devices)
        deviceNames[device.uuid] = device.name;
    // Rebuilt from nothing, so a slot emptied on the service can't remain as a copy source.
    // Devices that report no slots get no entry, and handlePasteMoods tells that case apart from
    // slots that are listed but unassigned.
    deviceMoodSlots.clear();
    for (const auto& device : devices)
        if (!device.moodSlots.isEmpty())
            deviceMoodSlots[device.uuid] = device.moodSlots;

    juce::Array<DeviceCard::Props> props;
    for (const auto& device : devices)
    {
        DeviceCard::Props p;
        p.deviceUuid = device.uuid;
        p.deviceName = device.name;
        p.product = device.product;
        p.createdAt = device.createdAt;
        p.isThisDevice = device.uuid == thisDeviceUuid;
        juce::String slots[3];
        if (!device.moodSlots.isEmpty())
        {
            // Slot numbers start at 1 and the array at 0: an entry with slotIndex 2 fills
            // slots[1], which becomes slot2Preset. Numbers outside 1 to 3 are ignored, as they
            // would write past the array.
            for (const auto& slot : device.moodSlots)
                if (validSlot(slot.slotIndex))
                    slots[slot.slotIndex - 1] = slot.presetUuid;
        }
        else if (p.isThisDevice)
        {
            // The local cache stands in only for this device, and only when the service reported
            // no slots for it at all. Another device's slots can't be known from here.
            for (int n = 1; n <= 3; ++n)
                slots[n - 1] = MoodSlotCache::getSlot(n).first;
        }
        p.slot1Preset = slots[0];
        p.slot2Preset = slots[1];
        p.slot3Preset = slots[2];
        p.hasSlot1 = slots[0].isNotEmpty();
        p.hasSlot2 = slots[1].isNotEmpty();
        p.hasSlot3 = slots[2].isNotEmpty();
        props.add(p);
    }
    // The cards are replaced before the selection is made, so that selectDevice is applied to the
    // new ones.
    cardList->setDevices(props);
    setStatus(Plurals::format("devices_status_loaded", devices.size()), false);

    const auto stored = state().get(StateKeys::selectedDeviceUuid).toString();
    juce::String toSelect;
    bool listed = false;
    for (const auto& device : devices)
        listed = listed || (stored.isNotEmpty() && device.uuid == stored);
    // The stored choice wins while its device is still listed. If B is stored and the reply holds
    // only A and C, B's id and name are removed from the state and this device is chosen instead.
    if (listed)
    {
        toSelect = stored;
    }
    else
    {
        if (stored.isNotEmpty())
        {
            state().remove(StateKeys::selectedDeviceUuid);
            state().remove(StateKeys::selectedDeviceName);
        }
        toSelect = thisDeviceUuid;
    }
    if (toSelect.isNotEmpty())
    {
        selectedDeviceUuid = toSelect;
        cardList->selectDevice(toSelect);
        // Called directly so that the state, the owner's callback and the mood preset fetch follow
        // a restored selection just as they follow a tap on a card.
        handleDeviceSelected(toSelect);
    }
}

void MobileDevicesContentView::handleDeviceSelected(const juce::String& deviceUuid)
{
    // Set before the state is written: the write can run activeDeviceStored, which returns early
    // when the stored value equals this member. In the other order the view would react to its own
    // change.
    selectedDeviceUuid = deviceUuid;
    const auto found = deviceNames.find(deviceUuid);
    const auto name = found != deviceNames.end() ? found->second : juce::String();
    state().set(StateKeys::selectedDeviceUuid, deviceUuid);
    state().set(StateKeys::selectedDeviceName, name);
    if (onActiveDeviceChanged)
        onActiveDeviceChanged(deviceUuid, name, deviceUuid == thisDeviceUuid);
    // Fetches a device's mood presets once and skips it while the same device is chosen again, as
    // happens on every refresh. The id is recorded only on success, so a failed fetch is tried
    // again at the next selection. Code that changes slots clears moodPresetsFetchedFor to force a
    // new fetch.
    if (deviceUuid != moodPresetsFetchedFor)
        network().fetchDeviceMoodPresets(deviceUuid, [safe = Safe(this), deviceUuid](bool ok) {
            if (auto* view = safe.getComponent(); view != nullptr && ok)
                view->moodPresetsFetchedFor = deviceUuid;
        });
}

// Follows a selection written to the state by other code. It updates the card and tells the owner,
// but doesn't go through handleDeviceSelected, so nothing is written back to the state.
void MobileDevicesContentView::activeDeviceStored()
{
    const auto value = models.state.get(StateKeys::selectedDeviceUuid).toString();
    if (value == selectedDeviceUuid)
        return;
    juce::MessageManager::callAsync([safe = Safe(this), value] {
        auto* view = safe.getComponent();
        if (view == nullptr)
            return;
        view->selectedDeviceUuid = value;
        view->cardList->selectDevice(value);
        // The name is read when the posted call runs, not when the id changed. A writer on the
        // message thread that stores the id first and the name second, as handleDeviceSelected
        // does, has finished both by then.
        const auto name = view->state().get(StateKeys::selectedDeviceName).toString();
        if (view->onActiveDeviceChanged)
            view->onActiveDeviceChanged(value, name, value == view->thisDeviceUuid);
    });
}

// ---- rename and remove ----------------------------------------------------------------------

void MobileDevicesContentView::handleSaveDeviceName(const juce::String& deviceUuid, const juce::String& newName)
{
    // Only success refreshes. A refresh rebuilds all the cards, so doing it after a failure would
    // throw away the open rename and the text typed in it.
    network().renameDevice(deviceUuid, newName, [safe = Safe(this), deviceUuid](const DeviceResult& result) {
        auto* view = safe.getComponent();
        if (view == nullptr)
            return;
        if (result.success)
        {
            view->setStatus(text("devices_device_renamed"), false);
            view->refreshDevices();
            return;
        }
        view->setStatus(text("devices_rename_failed") + result.message, true);
        // The rename stays open with Save usable again, so the listener can retry or cancel.
        for (auto* card : view->cardList->cards)
            if (card->getProps().deviceUuid == deviceUuid && card->isEditing())
                card->renameFailed();
    });
}

void MobileDevicesContentView::handleDeleteDevice(const juce::String& deviceUuid)
{
    confirmDialog.reset();
    confirmDialog = CustomConfirmDialog::show(
        this, text("device_card_delete_title"), text("device_card_delete_message"),
        [safe = Safe(this), deviceUuid](bool yes) {
            auto* view = safe.getComponent();
            if (view == nullptr)
                return;
            // The dialog is deleted after its callback has returned.
            juce::MessageManager::callAsync([safe] {
                if (auto* v = safe.getComponent())
                    v->confirmDialog.reset();
            });
            // Checked after the dialog's removal has been posted, so that answering no also closes
            // it.
            if (!yes)
                return;
            view->setStatus(text("devices_status_loading"), false);
            // The card stays until the service confirms: the refresh after a success removes it,
            // and a failure leaves the list as it was.
            network().deleteDevice(deviceUuid, [safe](bool ok, juce::String error) {
                auto* v = safe.getComponent();
                if (v == nullptr)
                    return;
                if (ok)
                {
                    v->setStatus(text("devices_device_removed"), false);
                    v->refreshDevices();
                }
                else
                {
                    v->setStatus(text("devices_delete_failed") + error, true);
                }
            });
        },
        text("device_card_delete_confirm"), text("device_card_delete_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

// ---- copying mood presets -------------------------------------------------------------------

juce::String MobileDevicesContentView::slotPresetOf(const juce::String& deviceUuid, int slot) const
{
    const auto found = deviceMoodSlots.find(deviceUuid);
    if (found == deviceMoodSlots.end())
        return {};
    for (const auto& entry : found->second)
        if (entry.slotIndex == slot && entry.presetUuid.isNotEmpty())
            return entry.presetUuid;
    return {};
}

void MobileDevicesContentView::clearPendingCopy()
{
    pendingCopyDeviceUuid.clear();
    pendingCopySlot = 0;
    pendingCopyPresetUuid.clear();
}

// Only notes what to copy; nothing is sent until handlePasteMoods. A slot outside 1 to 3 leaves
// the preset id empty, and the paste then covers all of the device's assigned slots.
void MobileDevicesContentView::handleCopyMoods(const juce::String& sourceDeviceUuid, int slot)
{
    pendingCopyDeviceUuid = sourceDeviceUuid;
    pendingCopySlot = slot;
    pendingCopyPresetUuid = validSlot(slot) ? slotPresetOf(sourceDeviceUuid, slot) : juce::String();
}

void MobileDevicesContentView::handlePasteMoods(const juce::String& targetDeviceUuid, int targetSlot)
{
    if (pendingCopyDeviceUuid.isEmpty())
        return;
    const auto source = pendingCopyDeviceUuid;
    // One slot is copied when a valid slot with a preset is pending. The id is only a check here:
    // the request names the source by device and slot.
    if (validSlot(pendingCopySlot) && pendingCopyPresetUuid.isNotEmpty())
    {
        setStatus(text("devices_status_loading"), false);
        network().cloneMoodPresetToDevice(
            source, pendingCopySlot, targetDeviceUuid, validSlot(targetSlot) ? targetSlot : pendingCopySlot,
            [safe = Safe(this)](const MoodSlotResult& result) {
                auto* view = safe.getComponent();
                if (view == nullptr)
                    return;
                // The copy is used up whether or not it worked, so a second paste needs a new copy
                // first.
                view->clearPendingCopy();
                if (result.success)
                    view->showNotice("devices_paste_success_title", text("devices_paste_success_message"));
                else
                    view->showError("devices_paste_failed_title", text("devices_paste_failed_message"));
                // The target's presets may have changed, so the record of what was fetched is
                // dropped before the refresh, whose selection step then fetches them again.
                view->moodPresetsFetchedFor.clear();
                view->refreshDevices();
            });
        return;
    }

    // Whole-device copy: collects the assigned slots first, because the number of replies to wait
    // for must be known before the first request goes out.
    const auto found = deviceMoodSlots.find(source);
    juce::Array<int> slots;
    if (found != deviceMoodSlots.end())
        for (const auto& entry : found->second)
            if (validSlot(entry.slotIndex) && entry.presetUuid.isNotEmpty())
                slots.add(entry.slotIndex);
    if (found == deviceMoodSlots.end() || slots.isEmpty())
    {
        // The message depends on the cause: either the device has no slot entry at all, or it has
        // slots but none with a preset.
        showError("devices_copy_failed_title",
                  text(found == deviceMoodSlots.end() ? "devices_copy_no_slots_message"
                                                      : "devices_copy_no_assigned_message"));
        pendingCopyDeviceUuid.clear();
        pendingCopySlot = 0;
        return;
    }
    setStatus(text("devices_status_loading"), false);
    struct Progress
    {
        int remaining;
        bool failed = false;
    };
    // The replies share this counter and whichever comes last reports. With slots 1 and 3,
    // remaining goes from 2 to 1 and that reply returns; the next brings it to 0 and shows one
    // dialog. A single failure makes the whole result count as partial, whatever order the replies
    // come in.
    auto progress = std::make_shared<Progress>(Progress{slots.size()});
    for (const int index : slots)
        network().cloneMoodPresetToDevice(
            source, index, targetDeviceUuid, index, [safe = Safe(this), progress](const MoodSlotResult& result) {
                auto* view = safe.getComponent();
                if (view == nullptr)
                    return;
                progress->failed = progress->failed || !result.success;
                if (--progress->remaining != 0)
                    return;
                view->clearPendingCopy();
                if (progress->failed)
                    view->showError("devices_paste_failed_title", text("devices_paste_partial_message"));
                else
                    view->showNotice("devices_paste_success_title", text("devices_paste_all_success_message"));
                view->moodPresetsFetchedFor.clear();
                view->refreshDevices();
            });
}

// These names are written into the saved preset and sent with it, so they are fixed text and not
// translated labels. An unknown slot gives an empty name.
juce::String MobileDevicesContentView::slotPresetName(int slot)
{
    switch (slot)
    {
        case 1: return "Smooth Mood";
        case 2: return "Balanced Mood";
        case 3: return "Aggressive Mood";
        default: return {};
    }
}

juce::String MobileDevicesContentView::prepareSlotCopy(const juce::String& sourceXml, int toSlot,
                                                       const juce::String& targetPresetUuid, int targetVersion)
{
    auto xml = BoundedParse::parseXml(sourceXml);
    if (xml == nullptr)
        return {};
    xml->setAttribute("name", slotPresetName(toSlot));
    // A filled target keeps its own id and the copy becomes its next version: version 4 is saved
    // as 5. For an empty target, the source's id and version are removed, as keeping them would
    // give two slots the same preset identity.
    if (targetPresetUuid.isNotEmpty())
    {
        xml->setAttribute("preset_uuid", targetPresetUuid);
        xml->setAttribute("version", targetVersion + 1);
    }
    else
    {
        xml->removeAttribute("preset_uuid");
        xml->removeAttribute("version");
    }
    xml->setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));
    return xml->toString();
}

void MobileDevicesContentView::handleIntraDeviceCopy(const juce::String& deviceUuid, int fromSlot, int toSlot)
{
    // Copying a slot onto itself, or using a number outside 1 to 3, ends quietly with no dialog.
    if (fromSlot == toSlot || !validSlot(fromSlot) || !validSlot(toSlot))
        return;
    const auto source = slotPresetOf(deviceUuid, fromSlot);
    const auto target = slotPresetOf(deviceUuid, toSlot);
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    juce::String sourceText;
    // The slot's id alone isn't enough: the preset must also be found as a file in the shared
    // folder, since its text is what gets uploaded.
    if (source.isEmpty() || findPreset(folder, source, &sourceText) == nullptr)
    {
        showError("devices_copy_failed_title", text("devices_copy_no_slots_message"));
        return;
    }
    // Stays 0 when the target's file isn't found or has no version, so the copy is then saved as
    // version 1.
    int version = 0;
    if (target.isNotEmpty())
        if (auto existing = findPreset(folder, target, nullptr))
            version = existing->getIntAttribute("version", 0);
    const auto copied = prepareSlotCopy(sourceText, toSlot, target, version);
    if (copied.isEmpty())
        return;
    setStatus(text("devices_status_loading"), false);
    network().saveMoodSlotPreset(
        toSlot, slotPresetName(toSlot), copied,
        [safe = Safe(this)](const MoodSlotResult& result) {
            auto* view = safe.getComponent();
            if (view == nullptr)
                return;
            view->clearPendingCopy();
            if (result.success)
            {
                view->showNotice("devices_paste_success_title", text("devices_paste_success_message"));
                view->moodPresetsFetchedFor.clear();
                view->refreshDevices();
            }
            else
            {
                // The service's own message is preferred, with the general text used only when it
                // is empty.
                view->showError("devices_paste_failed_title",
                                result.message.isNotEmpty() ? result.message : text("devices_paste_failed_message"));
            }
        },
        true, deviceUuid);
}

void MobileDevicesContentView::handleRegenerateSlot(int slot)
{
    // The owner does the regenerating. Without its callback nothing starts, and the status line
    // isn't left claiming that work is under way.
    if (!onRegenerateMoodSlot)
        return;
    setStatus(text("devices_regenerating_moods"), false);
    onRegenerateMoodSlot(slot, [safe = Safe(this)](bool ok) {
        auto* view = safe.getComponent();
        if (view == nullptr)
            return;
        if (ok)
        {
            view->showNotice("devices_regenerate_success_title", text("devices_regenerate_success_message"));
            // Posted rather than called, so the refresh starts after the owner's completion call
            // has returned.
            juce::MessageManager::callAsync([safe] {
                if (auto* v = safe.getComponent())
                    v->refreshDevices();
            });
        }
        else
        {
            view->showError("devices_regenerate_failed_title", text("devices_regenerate_failed_message"));
        }
    });
}

// ---- language and targets -------------------------------------------------------------------

void MobileDevicesContentView::localeChanged()
{
    // Off the message thread the call is posted to run again there, and this pass ends before
    // touching any component.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDevicesContentView& view) { view.localeChanged(); }, false))
        return;
    MessageThreadRelay::runGuarded(relabelRunning, [this] {
        titleLabel.setText(text("devices_panel_title"));
        localNoticeLabel->setText(text("devices_local_mode_notice"), juce::dontSendNotification);
        closeButton->setTooltip(text("tooltip_mobileprofile_close"));
        refreshButton->setTooltip(text("tooltip_mobiledevices_refresh"));
        repaint();
    });
}

// Turns an id into a key of ASCII letters, digits and single underscores: "a1-b2--c3" becomes
// "a1_b2__c3" and then "a1_b2_c3". Different ids can give the same key if they differ only in
// punctuation.
juce::String MobileDevicesContentView::demoKeyFor(const juce::String& deviceUuid)
{
    const auto trimmed = deviceUuid.trim();
    if (trimmed.isEmpty())
        return "unknown";
    juce::String key;
    for (auto c : trimmed)
        key << (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                    ? juce::String::charToString(c)
                    : "_");
    // Repeated because one pass only shortens a long run: four underscores become two, and the
    // next pass makes them one.
    while (key.contains("__"))
        key = key.replace("__", "_");
    return key.trimCharactersAtStart("_").trimCharactersAtEnd("_");
}

void MobileDevicesContentView::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    const Safe safe(this);
    registerPanel(registry, MobileDemoTargetIds::Panel::devices, this,
                  "Mobile devices panel showing synced devices, device selection, and mood slot actions.");
    registerButton(
        registry, MobileDemoTargetIds::Button::devicesRefresh, refreshButton.get(),
        [safe] {
            if (auto* v = safe.getComponent())
                v->refreshDevices();
        },
        "Refresh the synced device list.");
    registerButton(
        registry, MobileDemoTargetIds::Button::devicesClose, closeButton.get(),
        [safe] {
            if (auto* v = safe.getComponent(); v != nullptr && v->onClose)
                v->onClose();
        },
        "Close the mobile devices panel.");
    registerPanel(
        registry, MobileDemoTargetIds::Panel::deviceCardList, cardList.get(),
        "Scrollable list of mobile device cards for selecting, renaming, deleting, and copying synced device moods.");

    // The list keeps a plain pointer to the registry and doesn't own it.
    cardList->demoRegistry = &registry;
    // Has to come before the loop: it drops the targets of cards that no longer exist, and run
    // later it would also remove the new ones, which share the prefix.
    registry.unregisterByPrefix("simple.deviceCard.");
    for (auto* card : cardList->cards)
        card->registerDemoTargets(registry, "simple.deviceCard." + demoKeyFor(card->getProps().deviceUuid));
    // The first card is registered a second time under a fixed key, so it can be reached without
    // knowing its device id.
    if (!cardList->cards.isEmpty())
        cardList->cards.getFirst()->registerDemoTargets(registry, "simple.deviceCard.first");
}
