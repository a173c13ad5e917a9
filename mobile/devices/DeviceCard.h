#pragma once
// One synced listening device: its name, product and date, a "This Device" badge for this
// installation, three mood slots, and select, rename (inline), delete, copy/paste and regenerate.
// The card keeps only the record it was given and calls no service: every action leaves through
// a callback, which its list (DeviceCardList) turns into a list-level callback with the device id.

#include "ui/widgets/LocaleFollowing.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class TargetRegistry;

class DeviceCard : public RoundedPanelBase, public juce::Button::Listener
{
public:
    struct Props
    {
        juce::String deviceUuid;
        juce::String deviceName;
        juce::String product;
        juce::String createdAt; // ISO 8601
        bool isThisDevice = false;
        bool isSelected = false;
        bool hasSlot1 = false, hasSlot2 = false, hasSlot3 = false;
        juce::String slot1Preset, slot2Preset, slot3Preset;

        bool hasSlot(int slot) const noexcept
        {
            return slot == 1 ? hasSlot1 : slot == 2 ? hasSlot2 : slot == 3 && hasSlot3;
        }
        bool anySlot() const noexcept { return hasSlot1 || hasSlot2 || hasSlot3; }
    };

    enum class CopyPasteMode : int
    {
        none = 0,
        copySource = 1,
        pasteTarget = 2
    };

    static constexpr int maxNameLength = 50;

    DeviceCard();
    ~DeviceCard() override;

    std::function<void()> onDelete;
    std::function<void(const juce::String&)> onRename;
    std::function<void()> onLayoutChanged;
    std::function<void(int, const juce::String&)> onSlotClicked;
    std::function<void(const juce::String&)> onSelect;
    std::function<void(int)> onCopy;
    std::function<void(int)> onPaste;
    std::function<void(int, int)> onPasteWithinDevice;
    std::function<void(int)> onRegenerate;

    /** Any thread. */
    void setProps(const Props& props);
    /** Any thread. */
    void setSelected(bool selected);
    void setActiveSlot(int slot);
    void setCopyPasteMode(CopyPasteMode mode);
    void enterEditMode();
    void exitEditMode();
    /** The owner's rename failed: Save reads "Save" again and can be pressed again. */
    void renameFailed();
    void registerDemoTargets(TargetRegistry& registry, const juce::String& prefix);

    const Props& getProps() const noexcept { return props; }
    bool isEditing() const noexcept { return editMode; }
    int getActiveSlot() const noexcept { return activeSlot; }
    CopyPasteMode getCopyPasteMode() const noexcept { return copyPasteMode; }

    /** The date part of the detail line for a stored time text. */
    static juce::String formatDate(const juce::String& createdAt);

    int copySourceSlot = 0;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The texts of the language in use. */
    void relabel();
    void buttonClicked(juce::Button* button) override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}

    juce::Label nameLabel, detailLabel, thisDeviceBadge, moodSlotsLabel;
    std::array<ToggleIconButtonComponent, 3> slotButtons;
    ToggleIconButtonComponent selectButton, editButton, deleteButton, copyPasteButton, regenerateButton;
    /** The rounded frame behind the rename editor. */
    struct NameFrame : RoundedPanelBase
    {
        NameFrame();
    };
    NameFrame nameEditorFrame;
    juce::TextEditor nameEditor;
    HorizontalButton saveButton, cancelButton;

private:
    void applyThemeColours();
    void handleSaveEdit();
    void setRegenerateEnabled(bool enabled);
    std::vector<juce::Button*> allButtons();

    Props props;
    bool editMode = false;
    int activeSlot = 0;
    CopyPasteMode copyPasteMode = CopyPasteMode::none;
    /** Relabels on a language change while the card is in a list. Last: it stops first. */
    LocaleFollowing localeFollowing{*this, [this] {
                                        if (getParentComponent() != nullptr)
                                            relabel();
                                    }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceCard)
};
