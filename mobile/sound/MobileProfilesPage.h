#pragma once
// The Library sheet's profiles page: two slot buttons, P1 and P2, with the name of the profile
// each correction slot holds (the selected one in the accent colour), and below them the
// embedded hearing-profile chooser for the selected slot.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include "processor/HearingProfileSlots.h"

#include <functional>
#include <memory>

class ConvolutionProcessor;
class ParameterModel;
class ProcessorModels;
class MobileProfilePopup;
class TargetRegistry;

class MobileProfilesPage : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** Over the processor's models, which outlive the page. */
    explicit MobileProfilesPage(ProcessorModels& models);
    ~MobileProfilesPage() override;

    /** After every showForSlot, with the slot shown. */
    std::function<void(int)> onSlotShown;
    /** After a profile was chosen in the popup and the page refreshed it, with the slot. */
    std::function<void(int)> onProfileClosed;

    /** Selects P2 for a slot above 0, else P1, and opens the chooser for it. */
    void showForSlot(int slot);
    /** Makes P2 (a slot above 0) or P1 the current slot and selects its button, without opening
        the chooser. */
    void selectSlot(int slot);
    void refreshSlotLabels();
    /** A stored name as shown: the part after the last "/" or "\", without a " [id=...]" tail. */
    static juce::String cleanProfileName(const juce::String& name);

    int getCurrentSlot() const noexcept { return currentSlot; }
    MobileProfilePopup* getPopup() const noexcept { return popup.get(); }
    HorizontalButton& getSlotButton(int slot) noexcept { return slot == 0 ? *slot1Button : *slot2Button; }
    ScrollingNameLabel& getNameLabel(int slot) noexcept { return slot == 0 ? slot1NameLabel : slot2NameLabel; }

    /** The page, its two slot buttons. */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    void slotNameChanged();
    void applySelection();
    void popupClosed();

    const ParameterModel& parameters;
    /** The slots' names, which the labels follow. */
    std::unique_ptr<HearingProfileSlots::Watch> slotWatch;
    std::unique_ptr<MobileProfilePopup> popup;
    std::unique_ptr<HorizontalButton> slot1Button, slot2Button;
    juce::Font nameFont{14.0f};
    ScrollingNameLabel slot1NameLabel, slot2NameLabel;
    int currentSlot = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobileProfilesPage)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileProfilesPage)
};
