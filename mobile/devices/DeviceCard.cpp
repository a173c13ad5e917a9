/*
 * Shows one device record and turns presses on it into callbacks. setProps stores the record, and
 * the buttons' visible, enabled and toggled states are derived from it together with the edit
 * mode, the active slot and the copy/paste mode. buttonClicked routes a press by that same state,
 * so a new rule for showing or enabling a button usually has to be repeated in several methods.
 * resized places some buttons by their visibility, so it has to run after that changes. Slots are
 * numbered 1 to 3 with 0 for none, while the arrays that hold them start at index 0.
 */
#include "mobile/devices/DeviceCard.h"
#include "common/LocaleDates.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
namespace TC = TemplateConstantsV2;

// Looks the key up on each call and caches nothing, so relabel gets the texts of the current
// language by asking for the same keys again.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The constants below hold bare shapes. This adds the root element, whose 24 by 24 view box is the
// space their coordinates are written in.
juce::String svg(const char* body)
{
    return juce::String(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="#FFFFFF">)")
           + body + "</svg>";
}

const char* const meditationPath =
    R"(<circle cx="12" cy="4" r="2"/><path d="M21 16v-2c-2.24 0-4.16-.96-5.6-2.68l-1.34-1.6A1.98 1.98 0 0 0 12.53 9h-1.05c-.59 0-1.15.26-1.53.71l-1.34 1.6C7.16 13.04 5.24 14 3 14v2c2.77 0 5.19-1.17 7-3.25V15l-3.88 1.55c-.67.27-1.12.93-1.12 1.66C5 19.2 5.8 20 6.79 20H9v-.5a2.5 2.5 0 0 1 2.5-2.5h3c.28 0 .5.22.5.5s-.22.5-.5.5h-3c-.83 0-1.5.67-1.5 1.5v.5h7.21c.99 0 1.79-.8 1.79-1.79 0-.73-.45-1.39-1.12-1.66L14 15v-2.25c1.81 2.08 4.23 3.25 7 3.25z"/>)";
const char* const walkingPath =
    R"(<path d="M13.5 5.5c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zM9.8 8.9L7 23h2.1l1.8-8 2.1 2v6h2v-7.5l-2.1-2 .6-3C14.8 12 16.8 13 19 13v-2c-1.9 0-3.5-1-4.3-2.4l-1-1.6c-.4-.6-1-1-1.7-1-.3 0-.5.1-.8.1L6 8.3V13h2V9.6l1.8-.7"/>)";
const char* const flamePath =
    R"(<path d="M13.5.67s.74 2.65.74 4.8c0 2.06-1.35 3.73-3.41 3.73-2.07 0-3.63-1.67-3.63-3.73l.03-.36C5.21 7.51 4 10.62 4 14c0 4.42 3.58 8 8 8s8-3.58 8-8C20 8.61 17.41 3.8 13.5.67zM11.71 19c-1.78 0-3.22-1.4-3.22-3.14 0-1.62 1.05-2.76 2.81-3.12 1.77-.36 3.6-1.21 4.62-2.58.39 1.29.59 2.65.59 4.04 0 2.65-2.15 4.8-4.8 4.8z"/>)";
const char* const pencilPath =
    R"(<path d="M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04a1 1 0 0 0 0-1.41l-2.34-2.34a1 1 0 0 0-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z"/>)";
const char* const trashPath =
    R"(<path d="M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z"/>)";
const char* const copyPath =
    R"(<path d="M16 1H4c-1.1 0-2 .9-2 2v14h2V3h12V1zm3 4H8c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h11c1.1 0 2-.9 2-2V7c0-1.1-.9-2-2-2zm0 16H8V7h11v14z"/>)";
const char* const pastePath =
    R"(<path d="M19 2h-4.18C14.4.84 13.3 0 12 0c-1.3 0-2.4.84-2.82 2H5c-1.1 0-2 .9-2 2v16c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-7 0c.55 0 1 .45 1 1s-.45 1-1 1-1-.45-1-1 .45-1 1-1zm7 18H5V4h2v3h10V4h2v16z"/>)";
const char* const regeneratePath =
    R"(<path d="M12 6V3L8 7l4 4V8c2.76 0 5 2.24 5 5s-2.24 5-5 5-5-2.24-5-5H5c0 3.87 3.13 7 7 7s7-3.13 7-7-3.13-7-7-7z"/><circle cx="12" cy="13" r="1.5"/>)";

// Index i belongs to slot i + 1, in the same order as slotIcons in the constructor and slotNames
// below.
constexpr const char* slotTooltips[] = {"tooltip_device_card_slot_smooth", "tooltip_device_card_slot_balanced",
                                        "tooltip_device_card_slot_aggressive"};
// Used in the descriptions built by registerDemoTargets, which are fixed English and do not go
// through text().
constexpr const char* slotNames[] = {"Relaxed", "Balanced", "Energetic"};

} // namespace

DeviceCard::NameFrame::NameFrame()
{
    cornerRadius = 14.0f;
    borderThickness = 1.0f;
    useMobileBacking = true;
}

// Creates and wires the child components once. Later methods change just their state, text, icon
// and visibility, so a control added here also needs its place in resized and, if it has a text,
// in relabel.
DeviceCard::DeviceCard() : saveButton(text("device_card_save_button")), cancelButton(text("device_card_cancel_button"))
{
    nameLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    detailLabel.setFont(juce::Font(13.0f));
    thisDeviceBadge.setText(text("device_card_this_device"), juce::dontSendNotification);
    thisDeviceBadge.setFont(juce::Font(12.0f, juce::Font::bold));
    moodSlotsLabel.setText(text("device_card_mood_slots"), juce::dontSendNotification);
    moodSlotsLabel.setFont(juce::Font(12.0f));
    // The labels let mouse events through, so a press on a text reaches the card beneath it
    // instead of stopping at the label.
    for (auto* label : {&nameLabel, &detailLabel, &thisDeviceBadge, &moodSlotsLabel})
    {
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    thisDeviceBadge.setVisible(false);

    const char* slotIcons[] = {meditationPath, walkingPath, flamePath};
    for (int i = 0; i < 3; ++i)
    {
        slotButtons[(size_t) i].setIconFromSvg(svg(slotIcons[i]));
        slotButtons[(size_t) i].setTooltip(text(slotTooltips[i]));
    }
    editButton.setIconFromSvg(svg(pencilPath));
    deleteButton.setIconFromSvg(svg(trashPath));
    copyPasteButton.setIconFromSvg(svg(copyPath));
    regenerateButton.setIconFromSvg(svg(regeneratePath));
    selectButton.setTooltip(text("tooltip_device_card_power"));
    editButton.setTooltip(text("tooltip_device_card_edit"));
    deleteButton.setTooltip(text("tooltip_device_card_delete"));
    copyPasteButton.setTooltip(text("tooltip_device_card_copy"));
    regenerateButton.setTooltip(text("tooltip_device_card_regenerate"));
    for (auto* b : {&editButton, &deleteButton, &copyPasteButton, &regenerateButton})
        b->setStyle(ToggleIconButtonComponent::AccentDisc);
    // A click must not flip the toggle state by itself, because that state shows selection, active
    // slot or copy mode and is set from code once the click has been handled.
    for (auto* b : {&slotButtons[0], &slotButtons[1], &slotButtons[2], &selectButton, &editButton, &deleteButton,
                    &copyPasteButton, &regenerateButton})
    {
        b->setClickingTogglesState(false);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    // Both stay hidden until setProps has a record: copy needs at least one filled slot,
    // regenerate needs this installation's device to be selected.
    copyPasteButton.setVisible(false);
    regenerateButton.setVisible(false);

    nameEditor.setMultiLine(false);
    nameEditor.setFont(juce::Font(16.0f));
    nameEditor.setEnabled(false);
    saveButton.setFontSize(14.0f);
    cancelButton.setFontSize(14.0f);
    // Added without being made visible, because these four belong to edit mode and enterEditMode
    // shows them.
    for (auto* c : std::initializer_list<juce::Component*>{&nameEditorFrame, &nameEditor, &saveButton, &cancelButton})
        addChildComponent(*c);
    saveButton.addListener(this);
    cancelButton.addListener(this);

    borderThickness = 1.0f;
    cornerRadius = 10.0f;
    transparentBackground = false;
    useMobileBacking = true;
    applyThemeColours();
}

// Unregisters the card while the buttons, which are its members, still exist.
DeviceCard::~DeviceCard()
{
    for (auto* b : allButtons())
        b->removeListener(this);
}

// Has to name each button the constructor registers with, since the destructor relies on this list
// to unregister.
std::vector<juce::Button*> DeviceCard::allButtons()
{
    return {&slotButtons[0], &slotButtons[1],  &slotButtons[2],   &selectButton, &editButton,
            &deleteButton,   &copyPasteButton, &regenerateButton, &saveButton,   &cancelButton};
}

// Runs from the constructor and again from relabel. The colours used in paint are read there on
// each call, so for those the repaint at the end is enough.
void DeviceCard::applyThemeColours()
{
    nameLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    detailLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    thisDeviceBadge.setColour(juce::Label::textColourId, TC::Status::AUTH_OK);
    // 0xB2 is 178 of 255, about 70 percent opaque. The placeholder below uses 0x80, about half.
    moodSlotsLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    nameEditor.setColour(juce::TextEditor::backgroundColourId, TC::Text::COMBOBOX_BACKGROUND);
    nameEditor.setColour(juce::TextEditor::outlineColourId, TC::Text::COMBOBOX_BACKGROUND);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, TC::Text::COMBOBOX_BACKGROUND);
    nameEditor.setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
    nameEditor.setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    // Setting textColourId affects text added later, so text already in the editor has to be
    // recoloured separately.
    nameEditor.applyColourToAllText(TC::Text::PRIMARY, true);
    nameEditor.setTextToShowWhenEmpty(text("device_card_name_placeholder"),
                                      TC::Text::PRIMARY.withAlpha((juce::uint8) 0x80));
    repaint();
}

// Prefers the localized short date and falls back to the raw text, so a time that cannot be parsed
// still shows something.
juce::String DeviceCard::formatDate(const juce::String& createdAt)
{
    const auto time = juce::Time::fromISO8601(createdAt);
    // A failed parse gives a time of 0 milliseconds, which is why 0 counts as no date. A real time
    // at or before the 1970 epoch takes the fallback too.
    if (time.toMilliseconds() > 0)
        return LocaleDates::shortDate(time);
    // The first ten characters of an ISO 8601 text are its yyyy-mm-dd part. Shorter text is
    // returned whole, so the seven characters of "2024-05" stay as they are.
    return createdAt.length() >= 10 ? createdAt.substring(0, 10) : createdAt;
}

// Replaces the whole record and drops the active slot. Edit mode and copy/paste mode are kept, and
// the visibility rules below take edit mode into account.
void DeviceCard::setProps(const Props& newProps)
{
    // When the relay takes the call over, this one ends here. The lambda holds its own copy of the
    // record, because the caller's reference may be gone by the time it runs.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [newProps](DeviceCard& card) { card.setProps(newProps); }, false))
        return;
    props = newProps;
    nameLabel.setText(props.deviceName, juce::dontSendNotification);
    // The escaped bytes are a bullet in UTF-8. They need CharPointer_UTF8 because a juce::String
    // built from a plain char pointer expects ASCII.
    detailLabel.setText(props.product + juce::String(juce::CharPointer_UTF8(" \xe2\x80\xa2 "))
                            + formatDate(props.createdAt),
                        juce::dontSendNotification);
    thisDeviceBadge.setVisible(props.isThisDevice && !editMode);
    selectButton.setToggleState(props.isSelected, juce::dontSendNotification);
    // A slot can be pressed when the device is selected and the slot holds a mood. With moods in
    // slots 1 and 3 of a selected device, slot 2 stays disabled.
    for (int n = 1; n <= 3; ++n)
        slotButtons[(size_t) n - 1].setEnabled(props.isSelected && props.hasSlot(n));
    copyPasteButton.setVisible(props.anySlot() && !editMode);
    regenerateButton.setVisible(props.isThisDevice && props.isSelected && !editMode);
    // Regenerate works on the active slot, and that is reset to none on the next line.
    setRegenerateEnabled(false);
    activeSlot = 0;
    for (auto& b : slotButtons)
        b.setToggleState(false, juce::dontSendNotification);
    repaint();
}

// The alpha is set by hand so that the disabled button looks faded, and the two have to change
// together.
void DeviceCard::setRegenerateEnabled(bool enabled)
{
    regenerateButton.setEnabled(enabled);
    regenerateButton.setAlpha(enabled ? 1.0f : 0.4f);
}

// Repeats the selection rules of setProps for a changed flag but keeps the active slot, so
// regenerate stays usable if a slot was already chosen.
void DeviceCard::setSelected(bool selected)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [selected](DeviceCard& card) { card.setSelected(selected); }, false))
        return;
    props.isSelected = selected;
    selectButton.setToggleState(selected, juce::dontSendNotification);
    for (int n = 1; n <= 3; ++n)
        slotButtons[(size_t) n - 1].setEnabled(selected && props.hasSlot(n));
    regenerateButton.setVisible(props.isThisDevice && selected && !editMode);
    setRegenerateEnabled(activeSlot > 0);
    // During a copy the visibility of this button belongs to setCopyPasteMode. Applying the normal
    // rule then would hide Paste on a card that has no moods.
    if (copyPasteMode == CopyPasteMode::none)
        copyPasteButton.setVisible(props.anySlot() && !editMode);
    // Regenerate may have appeared or gone, which moves the copy/paste button beside it.
    resized();
    repaint();
}

// Makes one slot the lit one. With 0 no n matches, so the three toggles go off. It does not call
// onSlotClicked, which is left to buttonClicked.
void DeviceCard::setActiveSlot(int slot)
{
    activeSlot = slot;
    for (int n = 1; n <= 3; ++n)
        slotButtons[(size_t) n - 1].setToggleState(n == slot, juce::dontSendNotification);
    if (regenerateButton.isVisible())
        setRegenerateEnabled(slot >= 1);
}

// Switches the card's part in a copy that spans the list. For copySource the caller sets
// copySourceSlot beforehand, because that branch reads it.
void DeviceCard::setCopyPasteMode(CopyPasteMode mode)
{
    copyPasteMode = mode;
    switch (mode)
    {
        case CopyPasteMode::pasteTarget:
            copyPasteButton.setIconFromSvg(svg(pastePath));
            copyPasteButton.setToggleState(false, juce::dontSendNotification);
            copyPasteButton.setEnabled(true);
            copyPasteButton.setVisible(true);
            // An empty slot can receive a mood and the target need not be selected, so the usual
            // two conditions are lifted here.
            for (auto& b : slotButtons)
                b.setEnabled(true);
            // Drops a slot chosen before the copy began, so the slot later handed to onPaste is
            // one picked as a target, or 0 if none was picked.
            setActiveSlot(0);
            break;
        case CopyPasteMode::copySource:
            copyPasteButton.setIconFromSvg(svg(copyPath));
            copyPasteButton.setToggleState(true, juce::dontSendNotification);
            copyPasteButton.setEnabled(true);
            copyPasteButton.setVisible(true);
            // With no active slot the copy is not tied to a single one, so each filled slot lights
            // up. With moods in 1 and 3, those two are lit.
            if (activeSlot == 0)
                for (int n = 1; n <= 3; ++n)
                    if (props.hasSlot(n))
                        slotButtons[(size_t) n - 1].setToggleState(true, juce::dontSendNotification);
            // A copy from a single slot can be pasted onto another slot of the same card, so the
            // filled slots have to accept presses even if the device is not selected.
            if (copySourceSlot >= 1)
                for (int n = 1; n <= 3; ++n)
                    slotButtons[(size_t) n - 1].setEnabled(props.hasSlot(n));
            break;
        // Ends the copy: brings back the rules of setProps, then forgets both the source slot and
        // the active slot.
        case CopyPasteMode::none:
        default:
            copyPasteButton.setIconFromSvg(svg(copyPath));
            copyPasteButton.setToggleState(false, juce::dontSendNotification);
            copyPasteButton.setEnabled(props.anySlot());
            copyPasteButton.setVisible(props.anySlot() && !editMode);
            for (int n = 1; n <= 3; ++n)
                slotButtons[(size_t) n - 1].setEnabled(props.isSelected && props.hasSlot(n));
            copySourceSlot = 0;
            setActiveSlot(0);
            break;
    }
    resized();
    repaint();
}

// Swaps the name row and the action buttons for the editor with Save and Cancel. The detail line
// and the mood slots stay in view.
void DeviceCard::enterEditMode()
{
    editMode = true;
    nameEditor.setEnabled(true);
    // Starts from the stored name each time, so text left over from a cancelled edit does not
    // return. The false keeps the editor from sending a change message.
    nameEditor.setText(props.deviceName, false);
    for (auto* c : std::initializer_list<juce::Component*>{&nameLabel, &thisDeviceBadge, &editButton, &deleteButton,
                                                           &copyPasteButton, &regenerateButton})
        c->setVisible(false);
    for (auto* c : std::initializer_list<juce::Component*>{&nameEditorFrame, &nameEditor, &saveButton, &cancelButton})
        c->setVisible(true);
    // JUCE expects a component to be on screen before it takes the keyboard focus, which a card
    // not yet shown is not.
    if (isShowing())
        nameEditor.grabKeyboardFocus();
    nameEditor.selectAll();
    // The list answers by reading isEditing() to choose the card height, so editMode has to be set
    // before this call.
    if (onLayoutChanged)
        onLayoutChanged();
    // Called directly as well, because the rows must be rearranged even if no handler is set or
    // the new bounds equal the old.
    resized();
    repaint();
}

// Leaves edit mode without saving; the typed text is ignored. Visibility is worked out again from
// the record, since it may have changed during the edit.
void DeviceCard::exitEditMode()
{
    // Gives up the focus before the editor is disabled and hidden, so that typing does not stay
    // directed at it.
    if (nameEditor.hasKeyboardFocus(true))
        nameEditor.giveAwayKeyboardFocus();
    nameEditor.setEnabled(false);
    editMode = false;
    nameLabel.setVisible(true);
    editButton.setVisible(true);
    deleteButton.setVisible(true);
    thisDeviceBadge.setVisible(props.isThisDevice);
    // During a copy the button stays visible even without moods, because a paste target needs it.
    copyPasteButton.setVisible(props.anySlot() || copyPasteMode != CopyPasteMode::none);
    regenerateButton.setVisible(props.isThisDevice && props.isSelected);
    for (auto* c : std::initializer_list<juce::Component*>{&nameEditorFrame, &nameEditor, &saveButton, &cancelButton})
        c->setVisible(false);
    if (onLayoutChanged)
        onLayoutChanged();
    resized();
    repaint();
}

// Checks the name and hands it to the owner. Neither the record nor the name label changes here; a
// new name shows once setProps brings it.
void DeviceCard::handleSaveEdit()
{
    const auto name = nameEditor.getText().trim();
    // The length is taken after trimming, so spaces at the ends do not count: "  Kitchen  " passes
    // as 7 characters. Names of 1 to 50 characters are accepted, and a refused one leaves the
    // editor open with its text.
    if (name.isEmpty() || name.length() > maxNameLength)
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, text("device_card_error_title"),
                                               text("device_card_error_invalid_name"));
        return;
    }
    // Blocks a second request while the first is pending. renameFailed turns the button on again.
    saveButton.setEnabled(false);
    const auto saving = text("device_card_saving_text");
    if (saveButton.getButtonText() != saving)
    {
        saveButton.setButtonText(saving);
        saveButton.repaint();
    }
    // Comes last, so no member is used after a handler that may rebuild the list of cards.
    if (onRename)
        onRename(name);
}

void DeviceCard::renameFailed()
{
    saveButton.setButtonText(text("device_card_save_button"));
    saveButton.setEnabled(true);
    saveButton.repaint();
}

// Finds the pressed button by address. The slots are checked first and return from inside the
// loop, so the chain below handles just the other buttons.
void DeviceCard::buttonClicked(juce::Button* button)
{
    for (int n = 1; n <= 3; ++n)
    {
        if (button != &slotButtons[(size_t) n - 1])
            continue;
        // Outside a copy, the slots of an unselected device do nothing.
        if (!(props.isSelected || copyPasteMode != CopyPasteMode::none))
            return;
        if (props.hasSlot(n))
        {
            // During a copy from one slot, pressing another filled slot pastes within the card.
            // With source 1 and a press on 3 the callback gets (1, 3) and the active slot does not
            // move. Pressing the source slot itself falls through to a normal choice.
            if (copyPasteMode == CopyPasteMode::copySource && copySourceSlot >= 1 && copySourceSlot != n)
            {
                if (onPasteWithinDevice)
                    onPasteWithinDevice(copySourceSlot, n);
                return;
            }
            setActiveSlot(n);
            if (onSlotClicked)
                onSlotClicked(n, props.deviceUuid);
        }
        else if (copyPasteMode == CopyPasteMode::pasteTarget)
        {
            // An empty slot can be chosen only as the destination of a paste; in the other modes
            // the press is dropped.
            setActiveSlot(n);
            if (onSlotClicked)
                onSlotClicked(n, props.deviceUuid);
        }
        return;
    }
    if (button == &selectButton)
    {
        if (onSelect)
            onSelect(props.deviceUuid);
    }
    else if (button == &regenerateButton)
    {
        // Slot 0 means nothing is chosen, so there is nothing to regenerate.
        if (activeSlot >= 1 && onRegenerate)
            onRegenerate(activeSlot);
    }
    else if (button == &copyPasteButton)
    {
        // One button serves both actions, and the mode decides which. On the copy source it calls
        // onCopy again, which the list takes as the end of the copy.
        if (copyPasteMode == CopyPasteMode::pasteTarget)
        {
            if (onPaste)
                onPaste(activeSlot);
        }
        else if (onCopy)
            onCopy(activeSlot);
    }
    else if (button == &editButton)
    {
        editMode ? exitEditMode() : enterEditMode();
    }
    else if (button == &deleteButton)
    {
        if (onDelete)
            onDelete();
    }
    else if (button == &saveButton)
        handleSaveEdit();
    else if (button == &cancelButton)
        exitEditMode();
}

// Cuts rows from the top of the area and the button strip from the bottom. The order of the cuts
// is the layout, because each one shrinks what the next receives.
void DeviceCard::resized()
{
    auto area = getLocalBounds().reduced(12);
    // Each helper limits its cut to the space left, so a card that is too small gets empty slices.
    const auto take = [&area](int h) { return area.removeFromTop(juce::jmin(h, area.getHeight())); };
    const auto left = [](juce::Rectangle<int>& row, int w) {
        return row.removeFromLeft(juce::jmin(w, row.getWidth()));
    };
    const auto right = [](juce::Rectangle<int>& row, int w) {
        return row.removeFromRight(juce::jmin(w, row.getWidth()));
    };
    const auto centred = [](juce::Rectangle<int> slice, int n) {
        return juce::Rectangle<int>(n, n).withCentre(slice.getCentre());
    };

    if (!editMode)
    {
        auto top = take(24);
        selectButton.setBounds(centred(left(top, 25), 25));
        // The returned slice is dropped on purpose: cutting it off leaves a gap. The other calls
        // with an unused result do the same.
        left(top, 8);
        // The name gets what the badge leaves. On a card 300 wide the margins leave 276 and the
        // select button with its gap takes 33, so the name has 243, or 145 once 98 go to the badge
        // and its gap.
        if (props.isThisDevice)
        {
            thisDeviceBadge.setBounds(right(top, 90));
            right(top, 8);
        }
        nameLabel.setBounds(top);
        take(2);
    }
    else
    {
        auto top = take(30);
        nameEditorFrame.setBounds(top);
        nameEditor.setBounds(top.reduced(8, 4));
        take(4);
    }
    detailLabel.setBounds(take(18));
    take(8);
    auto slots = take(28);
    moodSlotsLabel.setBounds(left(slots, 80));
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            left(slots, 8);
        slotButtons[(size_t) i].setBounds(centred(left(slots, 28), 28));
    }
    take(8);
    // At the list's normal height of 130, 106 remain inside the margins and the rows above use 88,
    // so the strip is 18 high and the 28 px buttons extend 5 px past it on both sides. In edit
    // mode 160 leaves 136, the rows use 96, and the strip gets its full 30.
    auto bottom = area.removeFromBottom(juce::jmin(30, area.getHeight()));
    if (!editMode)
    {
        deleteButton.setBounds(centred(right(bottom, 28), 28));
        right(bottom, 8);
        editButton.setBounds(centred(right(bottom, 28), 28));
        // A hidden regenerate button takes no space, so copy/paste moves to the left edge. Code
        // that changes either visibility needs a new layout afterwards.
        if (regenerateButton.isVisible())
        {
            regenerateButton.setBounds(centred(left(bottom, 28), 28));
            left(bottom, 8);
        }
        if (copyPasteButton.isVisible())
            copyPasteButton.setBounds(centred(left(bottom, 28), 28));
    }
    else
    {
        cancelButton.setBounds(juce::Rectangle<int>(90, 26).withCentre(right(bottom, 90).getCentre()));
        right(bottom, 8);
        saveButton.setBounds(juce::Rectangle<int>(90, 26).withCentre(right(bottom, 90).getCentre()));
    }
}

// Paints in layers from back to front, so the order matters. Child components are drawn after this
// and stay above all of it.
void DeviceCard::paint(juce::Graphics& g)
{
    RoundedPanelBase::paint(g);
    const auto bounds = getLocalBounds().toFloat();
    // A fully transparent colour would change nothing, so the fill is skipped. The overlay further
    // down is tested the same way.
    if (TC::MobileUI::DEVICE_CARD_SURFACE_WASH.getAlpha() != 0)
    {
        g.setColour(TC::MobileUI::DEVICE_CARD_SURFACE_WASH);
        g.fillRoundedRectangle(bounds, 10.0f);
    }
    if (props.isSelected)
    {
        g.setGradientFill(juce::ColourGradient(TC::MobileUI::PINK_GRAD_1, 0.0f, 0.0f, TC::MobileUI::PINK_GRAD_2,
                                               bounds.getWidth(), bounds.getHeight(), false));
        g.drawRoundedRectangle(bounds, 10.0f, 2.0f);
        // A glow along the top edge that fades over the first 20 px, or over the card's height if
        // that is less.
        g.setGradientFill(juce::ColourGradient(TC::MobileUI::DEVICE_ACCENT_PINK_FAINT, 0.0f, 0.0f,
                                               TC::Text::COMBOBOX_BACKGROUND, 0.0f, 20.0f, false));
        g.fillRoundedRectangle(bounds.withHeight(juce::jmin(20.0f, bounds.getHeight())), 10.0f);
    }
    if (props.isThisDevice)
    {
        // The stripe keeps 6 px free above and below, so a card 130 high gets one of 118. The
        // lower bound of 0 covers cards under 12 px.
        const float h = juce::jmax(bounds.getHeight() - 12.0f, 0.0f);
        g.setGradientFill(juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE, 0.0f, 6.0f, TC::CorePalette::ACCENT_PINK,
                                               0.0f, 6.0f + h, false));
        g.fillRoundedRectangle(4.0f, 6.0f, 3.0f, h, 1.5f);
    }
    // Painted last so that it also tints the stripe of this installation's card while the card is
    // not selected.
    if (!props.isSelected && TC::MobileUI::DEVICE_CARD_OVERLAY.getAlpha() != 0)
    {
        g.setColour(TC::MobileUI::DEVICE_CARD_OVERLAY);
        g.fillRoundedRectangle(bounds, 10.0f);
    }
}

// Sets the translated texts again after a language change. The keys have to match those in the
// constructor, or a text would switch meaning with the language.
void DeviceCard::relabel()
{
    for (auto [button, key] :
         {std::pair{&saveButton, "device_card_save_button"}, std::pair{&cancelButton, "device_card_cancel_button"}})
        if (button->getButtonText() != text(key))
        {
            button->setButtonText(text(key));
            button->repaint();
        }
    thisDeviceBadge.setText(text("device_card_this_device"), juce::dontSendNotification);
    moodSlotsLabel.setText(text("device_card_mood_slots"), juce::dontSendNotification);
    for (int i = 0; i < 3; ++i)
        slotButtons[(size_t) i].setTooltip(text(slotTooltips[i]));
    selectButton.setTooltip(text("tooltip_device_card_power"));
    editButton.setTooltip(text("tooltip_device_card_edit"));
    deleteButton.setTooltip(text("tooltip_device_card_delete"));
    copyPasteButton.setTooltip(text("tooltip_device_card_copy"));
    regenerateButton.setTooltip(text("tooltip_device_card_regenerate"));
    // Needed for more than colours: the editor's placeholder is a translated text and is set in
    // there.
    applyThemeColours();
    repaint();
}

// Registers the card and its buttons under ids that start with the prefix. Optional buttons are
// included by their visibility at this moment, so one that appears later is not added by this
// call.
void DeviceCard::registerDemoTargets(TargetRegistry& registry, const juce::String& prefix)
{
    using namespace MobileDemoRegistration;
    // The registry may keep the action longer than the card lives, so it holds a SafePointer and
    // does nothing once the button is gone.
    const auto click = [](juce::Button& button) {
        return [safe = juce::Component::SafePointer<juce::Button>(&button)] {
            if (auto* b = safe.getComponent())
                b->triggerClick();
        };
    };
    registerPanel(registry, prefix, this,
                  "Device card showing one synced listening device, its mood slots, and edit or selection controls.");
    registerButton(registry, prefix + ".select", &selectButton, click(selectButton),
                   "Select this device as the active listening target.");
    registerButton(registry, prefix + ".edit", &editButton, click(editButton), "Rename this synced device.");
    registerButton(registry, prefix + ".delete", &deleteButton, click(deleteButton),
                   "Delete this synced device from the mobile devices list.");
    if (copyPasteButton.isVisible())
        registerButton(registry, prefix + ".copyPaste", &copyPasteButton, click(copyPasteButton),
                       "Copy or paste mood assignments for this device.");
    if (regenerateButton.isVisible())
        registerButton(registry, prefix + ".regenerate", &regenerateButton, click(regenerateButton),
                       "Regenerate mood slots for the current device.");
    // Ids count from 1 like the slots: index 0 gives ".slot1" with the name "Relaxed".
    for (int i = 0; i < 3; ++i)
        if (slotButtons[(size_t) i].isVisible())
            registerButton(registry, prefix + ".slot" + juce::String(i + 1), &slotButtons[(size_t) i],
                           click(slotButtons[(size_t) i]),
                           juce::String("Select the ") + slotNames[i] + " mood slot on this device card.");
}
