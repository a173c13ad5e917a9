// The demonstration targets of the setup view ("tessaly.setup.*"): the path card, the profile form,
// the device search, the wizard's cards, the checklist and the sound check. Actions, getters and
// setters hold a safe pointer to the panel that owns the control and look the control up each time,
// so that once the panel is gone an action does nothing, a setter changes nothing and a getter
// returns a void var.

#include "common/OnboardingDemoTargetIds.h"
#include "hearing/setupviews/AudioSetupChecklistForm.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "hearing/setupviews/PathSelectionCard.h"
#include "hearing/setupviews/ProfileForm.h"
#include "hearing/setupviews/TYSoundCheckPanel.h"
#include "hearing/setupviews/UnifiedDeviceSearch.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <cstdlib>

namespace Ids = OnboardingDemoTargetIds::Tessaly::Setup;
namespace Registration = OnboardingDemoRegistration;

namespace
{
/** A click of the button the panel holds at that moment; nothing once the panel or button is gone. */
template <typename Panel, typename Lookup>
std::function<void()> clickOf(Panel* panel, Lookup lookup)
{
    // The safe pointer is copied into the returned function and turns null when JUCE deletes the
    // panel, so the function may be kept longer than the panel. The lookup runs again at each call
    // and reads the panel's current button, which covers a button that was replaced or released
    // after registration. triggerClick posts the click to the message loop, so the button's
    // handler runs after this function has returned.
    juce::Component::SafePointer<Panel> safe(panel);
    return [safe, lookup] {
        if (auto* owner = safe.getComponent())
            if (juce::Button* button = lookup(*owner))
                button->triggerClick();
    };
}

/** The leading integer of a text, as atoi reads it. */
int leadingInteger(const juce::String& text)
{
    // Reading stops at the first character that is not part of the number, so "85 dB" gives 85,
    // while an empty text or one that starts with letters gives 0.
    return std::atoi(text.toRawUTF8());
}

// The caller decides whether the change is announced. The gender setter passes
// dontSendNotification and saves by itself, while the device dropdown passes sendNotificationSync
// and does nothing further.
void selectDropDownItem(RoundedDropDownContainer& dropDown, int index, juce::NotificationType notification)
{
    // The colours are synchronised after the selection, once at once and once more through the
    // scheduled call.
    dropDown.setSelectedItemIndex(index, notification);
    dropDown.syncComboThemeColours();
    dropDown.scheduleAsyncComboThemeSync();
}
} // namespace

// Which buttons become targets is settled at the moment of this call from what the card holds
// then. A button that is created or shown later is added only by another call.
void PathSelectionCard::registerDemoTargets(TargetRegistry& registry)
{
    Registration::registerSemantic(registry, Ids::pathSelection, this, "Choose the Tessaly hearing-test pathway.");
    // This check guards the registration alone. The lookup given to clickOf fetches the pointer
    // again at click time, and clickOf tests it there a second time.
    if (calibratedButton != nullptr)
        Registration::registerButton(registry, Ids::calibratedBtn, calibratedButton.get(),
                                     clickOf(this, [](PathSelectionCard& c) { return c.calibratedButton.get(); }),
                                     "Choose the calibrated Tessaly hearing-test path.");
    if (expressButton != nullptr)
        Registration::registerButton(registry, Ids::expressBtn, expressButton.get(),
                                     clickOf(this, [](PathSelectionCard& c) { return c.expressButton.get(); }),
                                     "Choose the express Tessaly hearing-test path.");
    // The start button also has to be visible here. Its click action tests only that the button
    // exists, so hiding it after registration does not stop the action.
    if (expressStartButton != nullptr && expressStartButton->isVisible())
        Registration::registerButton(registry, Ids::expressStartBtn, expressStartButton.get(),
                                     clickOf(this, [](PathSelectionCard& c) { return c.expressStartButton.get(); }),
                                     "Start the Tessaly hearing test from the express path.");
}

// Each setter below changes the form and then calls saveToValueTreeState, so a value set through a
// target is stored as well as displayed. textField adds that step for its fields; the gender
// selector, registered separately, does it in its own setter.
void ProfileForm::registerDemoTargets(TargetRegistry& registry)
{
    juce::Component::SafePointer<ProfileForm> safe(this);
    Registration::registerPanel(registry, Ids::profileForm, this, "Profile and device details form for Tessaly setup.");

    // This helper captures by reference because it is used only during this call. The two
    // functions it hands to the registry outlive the call, so they copy the safe pointer and the
    // field's own get and set functions.
    const auto textField = [&](const juce::String& id, juce::Component* component,
                               std::function<juce::var(ProfileForm&)> get,
                               std::function<void(ProfileForm&, const juce::var&)> set,
                               const juce::String& description) {
        Registration::registerGetSet(
            registry, id, component, [safe, get]() -> juce::var { return safe != nullptr ? get(*safe) : juce::var(); },
            [safe, set](const juce::var& value) {
                // The form can be gone by the time a stored setter runs, and the field functions
                // take a plain reference, so the test has to come before them.
                if (safe == nullptr)
                    return;
                set(*safe, value);
                // Saving comes last so that it takes in the new value. The plain fields are set
                // without a notification, so the save is not left to a change handler.
                safe->saveToValueTreeState();
            },
            description, "state");
    };
    // A pointer to member names the editor without binding to one form; the form is supplied at
    // each call, after textField has checked it. The getter trims and the setter does not, so a
    // value set as " Ann " stays that way in the editor but reads back as "Ann".
    const auto plainField = [](TransparentTextEditor ProfileForm::*field) {
        return std::pair<std::function<juce::var(ProfileForm&)>, std::function<void(ProfileForm&, const juce::var&)>>(
            [field](ProfileForm& form) -> juce::var { return (form.*field).getText().trim(); },
            [field](ProfileForm& form, const juce::var& value) {
                (form.*field).setText(value.toString(), juce::dontSendNotification);
            });
    };

    // The pair holds the getter first and the setter second, the order in which textField takes
    // them.
    const auto name = plainField(&ProfileForm::nameEditor);
    textField(Ids::profileName, &nameEditor, name.first, name.second,
              "Name field shown in Tessaly setup profile form.");
    const auto email = plainField(&ProfileForm::emailEditor);
    textField(Ids::profileEmail, &emailEditor, email.first, email.second,
              "Email field shown in Tessaly setup profile form.");
    // The getter goes through getAgeValue and not through the raw text, so it returns the age as
    // the form itself reads it.
    textField(
        Ids::profileAge, &ageEditor, [](ProfileForm& form) -> juce::var { return form.getAgeValue(); },
        [](ProfileForm& form, const juce::var& value) {
            // The age is held to 18 to 99 before it reaches the editor: 7 becomes 18 and 120
            // becomes 99. Text without a number converts to 0 and so also ends at 18.
            form.ageEditor.setText(juce::String(juce::jlimit(18, 99, (int) value)), juce::dontSendNotification);
            // This works on the text just written, and textField saves only after it has run.
            form.normalizeAgeText();
        },
        "Age field in Tessaly setup profile form.");
    // The selector is registered directly because textField fixes the kind as "state" and this
    // target is a "comboBox". Its value is the item's index and not its text.
    Registration::registerGetSet(
        registry, Ids::profileGender, &genderDropDown,
        [safe]() -> juce::var {
            return safe != nullptr ? juce::var(safe->genderDropDown.getComboBox().getSelectedItemIndex()) : juce::var();
        },
        [safe](const juce::var& value) {
            if (safe == nullptr)
                return;
            // The index is clamped to 0 to 4, so -1 selects the first item and 9 the fifth; this
            // setter cannot clear the selection. The change is silent, which is why the save
            // follows explicitly.
            selectDropDownItem(safe->genderDropDown, juce::jlimit(0, 4, (int) value), juce::dontSendNotification);
            safe->saveToValueTreeState();
        },
        "Gender selector in Tessaly setup profile form.", "comboBox");
    // Unlike the plain fields, this editor is asked to send its change notice. Code that sets the
    // same field silently, as fillSetupFlow does, has to refresh the device matches itself.
    textField(
        Ids::profileHeadphone, &headphoneEditor,
        [](ProfileForm& form) -> juce::var { return form.headphoneEditor.getText().trim(); },
        [](ProfileForm& form, const juce::var& value) { form.headphoneEditor.setText(value.toString(), true); },
        "Headphone or earbuds field in Tessaly setup profile form.");
    const auto interfaceField = plainField(&ProfileForm::interfaceEditor);
    textField(Ids::profileInterface, &interfaceEditor, interfaceField.first, interfaceField.second,
              "Interface or headphone amp field in Tessaly setup profile form.");
    // The value lives in referenceLevelDb and not in an editor; the adjust button is only the
    // component this target is attached to. The same button is registered again below, under
    // another id, for its click.
    textField(
        Ids::profileReferenceLevel, &adjustReferenceLevelButton,
        [](ProfileForm& form) -> juce::var { return form.referenceLevelDb; },
        [](ProfileForm& form, const juce::var& value) {
            // The level is kept within 80 to 120, so 130 is stored as 120. The button's text is
            // made from the stored level and has to be refreshed afterwards, or it would go on
            // showing the old one.
            form.referenceLevelDb = juce::jlimit(80, 120, (int) value);
            form.updateCalibrationAdjustButtonText();
        },
        "Reference 1 kHz level for hardwired Tessaly setup.");

    // This button and the next three are direct members of the form, so they exist as long as it
    // does and need no null test. Their lookups return the member's address, and only the form
    // itself can be missing.
    Registration::registerButton(registry, Ids::profileHardwiredOptionsBtn, &hardwiredOptionsButton,
                                 clickOf(this, [](ProfileForm& f) { return &f.hardwiredOptionsButton; }),
                                 "Show hardwired device options in the Tessaly setup profile form.");
    Registration::registerButton(registry, Ids::profileCalibrationAdjustBtn, &adjustReferenceLevelButton,
                                 clickOf(this, [](ProfileForm& f) { return &f.adjustReferenceLevelButton; }),
                                 "Open the reference-level adjustment action in the Tessaly setup profile form.");
    Registration::registerButton(registry, Ids::profileCollapseHardwiredOptionsBtn, &hideHardwiredOptionsButton,
                                 clickOf(this, [](ProfileForm& f) { return &f.hideHardwiredOptionsButton; }),
                                 "Hide hardwired device options in the Tessaly setup profile form.");
    Registration::registerButton(registry, Ids::profileUnlistedDeviceBtn, &notListedButton,
                                 clickOf(this, [](ProfileForm& f) { return &f.notListedButton; }),
                                 "Choose the unlisted-device path in the Tessaly setup profile form.");
    // This button and the continue button are held by pointer and can be absent, so each is
    // registered only if it exists now.
    if (resetSelectionButton != nullptr)
        Registration::registerButton(
            registry, Ids::profileResetDeviceSelectionBtn, resetSelectionButton.get(),
            clickOf(this, [](ProfileForm& f) -> juce::Button* { return f.resetSelectionButton.get(); }),
            "Reset the selected device match in the Tessaly setup profile form.");
    if (continueButton != nullptr)
        Registration::registerButton(
            registry, Ids::createTestBtn, continueButton.get(),
            clickOf(this, [](ProfileForm& f) -> juce::Button* { return f.continueButton.get(); }),
            "Create or continue the Tessaly hearing test from the profile form.");
}

// Apart from the panel itself and the level editor, the controls here are held by pointer and may
// be missing, so their registration depends on what exists at this call.
void UnifiedDeviceSearch::registerDemoTargets(TargetRegistry& registry)
{
    juce::Component::SafePointer<UnifiedDeviceSearch> safe(this);
    Registration::registerSemantic(registry, Ids::deviceSearch, this,
                                   "Search for and confirm the device used during Tessaly setup.");
    if (calibratedDropdown != nullptr)
        Registration::registerGetSet(
            registry, Ids::deviceSearchCalibratedDropdown, calibratedDropdown.get(),
            [safe]() -> juce::var {
                // The panel can outlive its dropdown, so both are tested at each call. The empty
                // braces return a void var, which a caller can tell apart from a real index.
                if (safe == nullptr || safe->calibratedDropdown == nullptr)
                    return {};
                return safe->calibratedDropdown->getComboBox().getSelectedItemIndex();
            },
            [safe](const juce::var& value) {
                // Negative numbers are raised to 0; no upper limit is applied here. The
                // synchronous notification lets the dropdown's listeners act on the choice before
                // the setter returns, and this setter takes no other step to pass it on.
                if (safe != nullptr && safe->calibratedDropdown != nullptr)
                    selectDropDownItem(*safe->calibratedDropdown, std::max(0, (int) value), juce::sendNotificationSync);
            },
            "Calibrated-device dropdown within Tessaly unified device search.", "comboBox");
    if (notListedButton != nullptr)
        Registration::registerButton(
            registry, Ids::deviceSearchNotListedBtn, notListedButton.get(),
            clickOf(this, [](UnifiedDeviceSearch& s) -> juce::Button* { return s.notListedButton.get(); }),
            "Select the not-listed-device path within Tessaly device search.");
    // The level is kept as text in an editor, so the getter reads the number at its start: "85 dB"
    // returns 85, and an empty editor returns 0, not a void var.
    Registration::registerGetSet(
        registry, Ids::deviceSearchVolume, &levelEditor,
        [safe]() -> juce::var {
            return safe != nullptr ? juce::var(leadingInteger(safe->levelEditor.getText())) : juce::var();
        },
        [safe](const juce::var& value) {
            // Values are held to 0 to 999, so -4 becomes 0 and 1200 becomes 999. The change notice
            // is requested, and nothing is saved directly here.
            if (safe != nullptr)
                safe->levelEditor.setText(juce::String(juce::jlimit(0, 999, (int) value)), true);
        },
        "Reference 1 kHz volume input within Tessaly unified device search.", "state");
    if (submitButton != nullptr)
        Registration::registerButton(
            registry, Ids::deviceSearchSubmitBtn, submitButton.get(),
            clickOf(this, [](UnifiedDeviceSearch& s) -> juce::Button* { return s.submitButton.get(); }),
            "Submit the selected device within Tessaly unified device search.");
}

// The four checklist items share one helper and differ only in the member they point to, so a
// further item needs just an id, a member pointer and a description.
void AudioSetupChecklistForm::registerDemoTargets(TargetRegistry& registry)
{
    juce::Component::SafePointer<AudioSetupChecklistForm> safe(this);
    Registration::registerSemantic(registry, Ids::checklist, this,
                                   "Audio setup checklist shown before the Tessaly sound check.");
    Registration::registerButton(registry, Ids::checklistFrequencyResponseBtn, &frequencyResponseButton,
                                 clickOf(this, [](AudioSetupChecklistForm& f) { return &f.frequencyResponseButton; }),
                                 "Open frequency-response guidance from the Tessaly setup checklist.");
    if (continueButton != nullptr)
        Registration::registerButton(
            registry, Ids::checklistContinueBtn, continueButton.get(),
            clickOf(this, [](AudioSetupChecklistForm& f) -> juce::Button* { return f.continueButton.get(); }),
            "Continue from the Tessaly setup checklist.");

    // The helper's own captures are references that last for this call only; the stored functions
    // copy the safe pointer and the member pointer instead.
    const auto toggle = [&](const juce::String& id, juce::ToggleButton AudioSetupChecklistForm::*item,
                            const juce::String& description) {
        Registration::registerGetSet(
            registry, id, &(this->*item),
            [safe, item]() -> juce::var {
                // The dereference binds tighter than the member-pointer operator, so this reads as
                // the item of the form that the safe pointer refers to.
                return safe != nullptr ? juce::var((*safe.*item).getToggleState()) : juce::var();
            },
            [safe, item](const juce::var& value) {
                // The notification is synchronous, so the item's listeners have run when the
                // setter returns. JUCE sends it only if the state really changes; setting an item
                // that is already on to on triggers nothing.
                if (safe != nullptr)
                    (*safe.*item).setToggleState((bool) value, juce::sendNotificationSync);
            },
            description, "toggle");
    };
    toggle(Ids::checklistVolumeToggle, &AudioSetupChecklistForm::volumeItem,
           "Confirm volume is set correctly before Tessaly sound check.");
    toggle(Ids::checklistListeningModeToggle, &AudioSetupChecklistForm::listeningModeItem,
           "Confirm listening mode is set correctly before Tessaly sound check.");
    toggle(Ids::checklistDndToggle, &AudioSetupChecklistForm::doNotDisturbItem,
           "Confirm do-not-disturb or silent mode is enabled before Tessaly sound check.");
    toggle(Ids::checklistQuietRoomToggle, &AudioSetupChecklistForm::quietRoomItem,
           "Confirm you are in a quiet room before Tessaly sound check.");
}

// Both buttons are optional and are looked up again at each click. Playing and stopping share one
// target, so the effect of a click depends on the panel's state at that time.
void TYSoundCheckPanel::registerDemoTargets(TargetRegistry& registry)
{
    Registration::registerSemantic(registry, Ids::soundCheck, this,
                                   "Tessaly sound-check step shown before starting the hearing test.");
    if (playButton != nullptr)
        Registration::registerButton(
            registry, Ids::soundCheckPlayBtn, playButton.get(),
            clickOf(this, [](TYSoundCheckPanel& p) -> juce::Button* { return p.playButton.get(); }),
            "Play or stop the Tessaly sound-check sample.");
    if (continueButton != nullptr)
        Registration::registerButton(
            registry, Ids::soundCheckContinueBtn, continueButton.get(),
            clickOf(this, [](TYSoundCheckPanel& p) -> juce::Button* { return p.continueButton.get(); }),
            "Continue from the Tessaly sound-check step.");
}

// This gathers the targets of the nested panels and adds the view's own cards. Its visibility
// tests look at the present step only, so after a step change it has to run again before a newly
// shown panel has targets.
void GettingSetupFlowView::registerDemoTargets(TargetRegistry& registry)
{
    pathSelectionCard.registerDemoTargets(registry);
    // The form has to be visible as well as present, while the device search below needs only to
    // exist.
    if (activeProfileForm != nullptr && activeProfileForm->isVisible())
        activeProfileForm->registerDemoTargets(registry);
    if (unifiedSearch != nullptr)
        unifiedSearch->registerDemoTargets(registry);

    Registration::registerSemantic(registry, Ids::frequencyResponse, frequencyResponseCard,
                                   "Frequency-response setup step in the Tessaly hearing-test flow.");
    Registration::registerSemantic(registry, Ids::submitCard, submitCard,
                                   "Final confirmation card before starting the Tessaly hearing test.");
    if (finalSubmitButton != nullptr)
    {
        // Here the button itself is watched and not the view that holds it. The action goes quiet
        // when this button is deleted, but it would not follow a replacement; a new button needs a
        // new registration.
        juce::Component::SafePointer<juce::Button> button(finalSubmitButton);
        Registration::registerButton(
            registry, Ids::startBtn, finalSubmitButton,
            [button] {
                if (button != nullptr)
                    button->triggerClick();
            },
            "Start the Tessaly hearing test.");
    }
    Registration::registerSemantic(registry, Ids::volumeBluetooth, bluetoothVolumeCard,
                                   "Bluetooth volume setup card for the Tessaly hearing test.");
    Registration::registerSemantic(registry, Ids::volumeOther, otherVolumeCard,
                                   "Non-Bluetooth volume setup card for the Tessaly hearing test.");

    // A checklist or sound check that exists but is hidden is left out, so its controls are not
    // offered while another step is on screen.
    if (quickChecklist != nullptr && quickChecklist->isVisible())
        quickChecklist->registerDemoTargets(registry);
    if (quickSoundCheck != nullptr && quickSoundCheck->isVisible())
        quickSoundCheck->registerDemoTargets(registry);
}
