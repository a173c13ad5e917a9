#pragma once
// The scrolling column of device cards. It builds one card per record (every call rebuilds them
// all), turns the cards' callbacks into list callbacks carrying the device id, runs one mood copy
// at a time across the cards and keeps the chosen device's card selected. No service calls.

#include "mobile/devices/DeviceCard.h"
#include "ui/dialogs/VerticalOnlyViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TargetRegistry;

class DeviceCardList : public juce::Component, public juce::FocusChangeListener
{
public:
    DeviceCardList();
    ~DeviceCardList() override;

    std::function<void(const juce::String&)> onDeleteDevice;
    std::function<void(const juce::String&, const juce::String&)> onSaveDeviceName;
    std::function<void(int, const juce::String&)> onSlotSelected;
    std::function<void(const juce::String&)> onDeviceSelected;
    std::function<void(const juce::String&, int)> onCopyMoods;
    std::function<void(const juce::String&, int)> onPasteMoods;
    std::function<void(const juce::String&, int, int)> onIntraDeviceCopy;
    std::function<void(int)> onRegenerateSlot;

    /** Any thread. */
    void setDevices(const juce::Array<DeviceCard::Props>& props);
    /** Any thread. */
    void selectDevice(const juce::String& deviceUuid);

    void resized() override;
    void globalFocusChanged(juce::Component*) override {}

    /** The content's height and the cards' places follow their edit modes. */
    void layoutCards();

    struct ContentComponent : juce::Component
    {
        ContentComponent();
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent&) override {}
    };

    const juce::String& getCopySourceDeviceUuid() const noexcept { return copySourceDeviceUuid; }
    ContentComponent& getContent() noexcept { return content; }
    VerticalOnlyViewport& getViewport() noexcept { return viewport; }

    juce::OwnedArray<DeviceCard> cards;
    TargetRegistry* demoRegistry = nullptr;

private:
    void handleCopy(const juce::String& deviceUuid, int slot);
    void endCopy();

    ContentComponent content;
    VerticalOnlyViewport viewport;
    juce::String copySourceDeviceUuid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceCardList)
};
