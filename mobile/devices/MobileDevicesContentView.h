#pragma once
// The phone layout's sheet of the account's synced listening devices: one card per device, each
// with its three mood slots. From it the listener picks the active device ("selected_device_uuid"
// and "selected_device_name"), renames and removes devices, copies mood presets to another device
// or to another slot of the same device, and regenerates a slot. In local mode ("cloud_sync_mode"
// false) it shows only a notice. Every service call goes through the network dispatcher; results
// arrive on the message thread behind a safe pointer.

#include "common/LocaleListener.h"
#include "mobile/devices/DeviceCardList.h"
#include "net/DeviceInfo.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

class CustomConfirmDialog;
class CustomErrorDialog;
class CustomNotificationDialog;
class TargetRegistry;

class MobileDevicesContentView : public RoundedPanelBase, public LocaleListener
{
public:
    explicit MobileDevicesContentView(ViewModels models);
    ~MobileDevicesContentView() override;

    std::function<void()> onClose;
    std::function<void(const juce::String&, const juce::String&, bool)> onActiveDeviceChanged;
    std::function<void(int, std::function<void(bool)>)> onRegenerateMoodSlot;

    void setShowCloseButton(bool show);
    void refreshDevices();
    void handleDeviceSelected(const juce::String& deviceUuid);
    void updateLocalModeState();
    void registerDemoTargets(TargetRegistry& registry);

    void handleSaveDeviceName(const juce::String& deviceUuid, const juce::String& newName);
    void handleDeleteDevice(const juce::String& deviceUuid);
    void handleCopyMoods(const juce::String& sourceDeviceUuid, int slot);
    void handlePasteMoods(const juce::String& targetDeviceUuid, int targetSlot);
    void handleIntraDeviceCopy(const juce::String& deviceUuid, int fromSlot, int toSlot);
    void handleRegenerateSlot(int slot);

    /** A device id as a target key: letters and digits, single underscores between runs. */
    static juce::String demoKeyFor(const juce::String& deviceUuid);
    /** The copied preset's text: named after its slot, with the target slot's id and next
        version, or without either for an empty slot. Empty when the text does not parse. */
    static juce::String prepareSlotCopy(const juce::String& sourceXml, int toSlot, const juce::String& targetPresetUuid,
                                        int targetVersion);
    static juce::String slotPresetName(int slot);

    void mouseDown(const juce::MouseEvent&) override {}
    void visibilityChanged() override;
    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void localeChanged() override;
    /** The active device changed in the state: the list follows it (on the message thread). */
    void activeDeviceStored();

    LabelComponent& getTitleLabel() noexcept { return titleLabel; }
    DeviceCardList& getCardList() noexcept { return *cardList; }
    ToggleIconButtonComponent& getCloseButton() noexcept { return *closeButton; }
    ToggleIconButtonComponent& getRefreshButton() noexcept { return *refreshButton; }
    juce::Label& getStatusLabel() noexcept { return *statusLabel; }
    juce::Label& getLocalNoticeLabel() noexcept { return *localNoticeLabel; }
    bool isStatusError() const noexcept { return statusIsError; }
    bool isLocalMode() const noexcept { return localMode; }
    const juce::String& getThisDeviceUuid() const noexcept { return thisDeviceUuid; }
    CustomConfirmDialog* getConfirmDialog() const noexcept { return confirmDialog.get(); }
    CustomNotificationDialog* getNoticeDialog() const noexcept { return noticeDialog.get(); }
    CustomErrorDialog* getErrorDialog() const noexcept { return errorDialog.get(); }

private:
    void setStatus(const juce::String& text, bool error);
    void showNotice(const char* titleKey, const juce::String& message);
    void showError(const char* titleKey, const juce::String& message);
    void applyDevices(const juce::Array<DeviceInfo>& devices);
    void clearPendingCopy();
    juce::String slotPresetOf(const juce::String& deviceUuid, int slot) const;
    const StateModel& state() const { return models.state; }

    ViewModels models;
    StateListening cloudListening, deviceListening; // the cloud mode, the active device
    LabelComponent titleLabel;
    std::unique_ptr<DeviceCardList> cardList;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    std::unique_ptr<ToggleIconButtonComponent> refreshButton;
    std::unique_ptr<juce::Label> statusLabel;
    std::unique_ptr<juce::Label> localNoticeLabel;
    juce::String thisDeviceUuid;
    bool isRefreshing = false;
    bool localMode = false;
    bool showCloseButton = false;
    bool statusIsError = false;
    juce::String selectedDeviceUuid;
    juce::String moodPresetsFetchedFor;
    juce::String pendingCopyDeviceUuid;
    int pendingCopySlot = 0;
    juce::String pendingCopyPresetUuid;
    std::map<juce::String, juce::String> deviceNames;
    std::map<juce::String, juce::Array<MoodSlotInfo>> deviceMoodSlots;
    std::unique_ptr<CustomConfirmDialog> confirmDialog;
    std::unique_ptr<CustomNotificationDialog> noticeDialog;
    std::unique_ptr<CustomErrorDialog> errorDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDevicesContentView)
};
