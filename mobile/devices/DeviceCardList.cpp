/*
 * Keeps a scrolling column of device cards and coordinates what involves more than one of them: a
 * single selection, a copy from one card to another, and their positions. setDevices builds the
 * cards and connects their callbacks, which either go on to the owner or come back into
 * selectDevice, handleCopy, endCopy and layoutCards. copySourceDeviceUuid names the card a copy
 * started from and is empty when none is running, so it has to change together with the modes of
 * the cards.
 */
#include "mobile/devices/DeviceCardList.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"

// The content takes no clicks itself but lets its children have them, so the cards work while a
// press in a gap goes through to what lies behind.
DeviceCardList::ContentComponent::ContentComponent()
{
    setInterceptsMouseClicks(false, true);
}

void DeviceCardList::ContentComponent::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::Button::TRANSPARENT_BG);
}

DeviceCardList::DeviceCardList()
{
    // The false keeps the viewport from deleting the content, which is a member of this class.
    viewport.setViewedComponent(&content, false);
    MobileScrollBarStyle::applyToViewport(viewport);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(viewport);
    // The desktop keeps a plain pointer to this listener, so the destructor has to remove it.
    juce::Desktop::getInstance().addFocusChangeListener(this);
    layoutCards();
}

// Takes things apart from the outside in: focus events stop first, then the content leaves the
// viewport and the cards leave the content, and only then are the cards deleted.
DeviceCardList::~DeviceCardList()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    viewport.setViewedComponent(nullptr, false);
    content.removeAllChildren();
    cards.clear();
}

// Rebuilds the cards from scratch, so an open rename, an active slot or a running copy does not
// survive a new set of records.
void DeviceCardList::setDevices(const juce::Array<DeviceCard::Props>& props)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [props](DeviceCardList& list) { list.setDevices(props); }, false))
        return;
    content.removeAllChildren();
    cards.clear();
    for (const auto& record : props)
    {
        auto* card = cards.add(std::make_unique<DeviceCard>());
        // Set before layoutCards gives the card its size, because resized places buttons by the
        // visibility decided here.
        card->setProps(record);
        const auto uuid = record.deviceUuid;
        // The callbacks hold the list through a SafePointer and the id by value, so they depend
        // neither on the record being read now nor on the list still existing.
        const juce::Component::SafePointer<DeviceCardList> safe(this);
        card->onDelete = [safe, uuid] {
            if (auto* list = safe.getComponent(); list != nullptr && list->onDeleteDevice)
                list->onDeleteDevice(uuid);
        };
        card->onRename = [safe, uuid](const juce::String& name) {
            if (auto* list = safe.getComponent(); list != nullptr && list->onSaveDeviceName)
                list->onSaveDeviceName(uuid, name);
        };
        card->onSlotClicked = [safe](int slot, const juce::String& id) {
            if (auto* list = safe.getComponent(); list != nullptr && list->onSlotSelected)
                list->onSlotSelected(slot, id);
        };
        card->onSelect = [safe](const juce::String& id) {
            if (auto* list = safe.getComponent())
            {
                // The cards show the new selection before the owner hears of it.
                list->selectDevice(id);
                if (list->onDeviceSelected)
                    list->onDeviceSelected(id);
            }
        };
        card->onCopy = [safe, uuid](int slot) {
            if (auto* list = safe.getComponent())
                list->handleCopy(uuid, slot);
        };
        card->onPaste = [safe, uuid](int slot) {
            if (auto* list = safe.getComponent())
            {
                if (list->onPasteMoods)
                    list->onPasteMoods(uuid, slot);
                if (safe != nullptr)
                    list->endCopy();
            }
        };
        card->onPasteWithinDevice = [safe, uuid](int from, int to) {
            if (auto* list = safe.getComponent())
            {
                if (list->onIntraDeviceCopy)
                    list->onIntraDeviceCopy(uuid, from, to);
                if (safe != nullptr)
                    list->endCopy();
            }
        };
        // Passes no id, because a card shows this button only for the device of this installation.
        card->onRegenerate = [safe](int slot) {
            if (auto* list = safe.getComponent(); list != nullptr && list->onRegenerateSlot)
                list->onRegenerateSlot(slot);
        };
        card->onLayoutChanged = [safe] {
            if (auto* list = safe.getComponent())
                list->layoutCards();
        };
        content.addAndMakeVisible(*card);
    }
    // The new cards start in mode none, so the remembered source must go as well. Otherwise the
    // next Copy on that device would count as its end.
    copySourceDeviceUuid.clear();
    layoutCards();
}

// Selects by comparison on each card, which also clears the previous choice. An id that matches no
// card leaves nothing selected.
void DeviceCardList::selectDevice(const juce::String& deviceUuid)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [deviceUuid](DeviceCardList& list) { list.selectDevice(deviceUuid); }, false))
        return;
    for (auto* card : cards)
        card->setSelected(card->getProps().deviceUuid == deviceUuid);
}

// Works as a switch. Copy on A with slot 2 active makes A the source and the other cards paste
// targets; a second press on A ends the copy without calling onCopyMoods.
void DeviceCardList::handleCopy(const juce::String& deviceUuid, int slot)
{
    if (copySourceDeviceUuid == deviceUuid)
    {
        endCopy();
        return;
    }
    copySourceDeviceUuid = deviceUuid;
    for (auto* card : cards)
    {
        if (card->getProps().deviceUuid == deviceUuid)
        {
            // Must come before the mode change, which reads it to decide whether A's own slots
            // accept a paste.
            card->copySourceSlot = slot;
            card->setCopyPasteMode(DeviceCard::CopyPasteMode::copySource);
        }
        else
        {
            card->setCopyPasteMode(DeviceCard::CopyPasteMode::pasteTarget);
        }
    }
    if (onCopyMoods)
        onCopyMoods(deviceUuid, slot);
}

// Returns the cards to normal, which also clears their active and source slots.
void DeviceCardList::endCopy()
{
    copySourceDeviceUuid.clear();
    for (auto* card : cards)
        card->setCopyPasteMode(DeviceCard::CopyPasteMode::none);
}

// Stacks the cards with gaps of 14. If the first of two is being edited, it spans 10 to 170, the
// second starts at 184 and ends at 314, and the content is 338 high.
void DeviceCardList::layoutCards()
{
    const int visibleWidth = viewport.getMaximumVisibleWidth();
    int y = 10;
    for (auto* card : cards)
    {
        const int height = card->isEditing() ? 160 : 130;
        // A visible width of 375 gives cards of 340. The minimum of 100 keeps the width from
        // turning negative before the list has a size.
        card->setBounds(10, y, juce::jmax(visibleWidth - 35, 100), height);
        y += height + 14;
    }
    content.setSize(visibleWidth, cards.isEmpty() ? 20 : y + 10);
}

void DeviceCardList::resized()
{
    // The viewport is sized first, because layoutCards takes the visible width from it.
    viewport.setBounds(getLocalBounds());
    layoutCards();
}
