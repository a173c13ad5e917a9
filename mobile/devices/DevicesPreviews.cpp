/*
 * Builds a real devices view or a single card and fills it with made-up records. The props helper
 * turns a few arguments into the record that both the card host and the list take. fillDevicesDemo
 * expects the component made by createDevicesView: it casts back to that type and does nothing for
 * any other.
 */
#include "mobile/devices/DevicesPreviews.h"

#include "common/LocaleManager.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "common/Plurals.h"

namespace DevicesPreviews
{
namespace
{
DeviceCard::Props props(const juce::String& uuid, const char* name, const char* product, bool self, bool selected,
                        int slots)
{
    DeviceCard::Props p;
    p.deviceUuid = uuid;
    p.deviceName = name;
    p.product = product;
    p.createdAt = "2026-03-14T09:30:00Z";
    p.isThisDevice = self;
    p.isSelected = selected;
    // slots is a count filled from the first slot up: 2 sets hasSlot1 and hasSlot2 and leaves
    // hasSlot3 false.
    p.hasSlot1 = slots >= 1;
    p.hasSlot2 = slots >= 2;
    p.hasSlot3 = slots >= 3;
    return p;
}

/** A card that enters its rename when the host is tall enough for it. */
class CardHost : public juce::Component
{
public:
    CardHost()
    {
        card.setProps(props(juce::Uuid().toDashedString(), "Living room speakers", "QUOZ", true, true, 2));
        addAndMakeVisible(card);
    }
    void resized() override
    {
        // The isEditing check keeps a later resize from entering the rename a second time.
        if (getHeight() >= 160 && !card.isEditing())
            card.enterEditMode();
        card.setBounds(getLocalBounds());
    }
    DeviceCard card;
};
} // namespace

std::unique_ptr<juce::Component> createDevicesView(ViewModels models)
{
    auto view = std::make_unique<MobileDevicesContentView>(models);
    view->setShowCloseButton(true);
    return view;
}

void fillDevicesDemo(juce::Component& component)
{
    auto* view = dynamic_cast<MobileDevicesContentView*>(&component);
    if (view == nullptr)
        return;
    const auto phone = juce::Uuid().toDashedString();
    view->getCardList().setDevices({props(view->getThisDeviceUuid(), "This computer", "QUOZ", true, false, 3),
                                    props(phone, "Pixel 7", "QUOZ mobile", false, false, 2),
                                    props(juce::Uuid().toDashedString(), "Tablet", "QUOZ mobile", false, false, 0)});
    // The phone's id is random on each call, so it is held in a local to name the same card here
    // as in the list above.
    view->getCardList().selectDevice(phone);
    view->getStatusLabel().setText(Plurals::format("devices_status_loaded", 3), juce::dontSendNotification);
}

std::unique_ptr<juce::Component> createDeviceCard()
{
    return std::make_unique<CardHost>();
}
} // namespace DevicesPreviews
