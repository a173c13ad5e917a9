/*
 * Draws a settings panel on the left over a dimmed backdrop and keeps four drop-downs in step with
 * the processor's parameters. A choice goes through dropdownChanged into the parameter tree, and a
 * new tone type or calibration also moves the frequency selection row. Changes made elsewhere
 * arrive through parameterChanged, which posts a re-read for an open panel; show() re-reads
 * everything because a closed panel ignores them. isSyncing marks the panel's own reads and writes
 * so that the two directions don't feed each other. Without a processor the panel still lays out
 * and draws, but reads and writes no parameter.
 */
#include "hearing/SettingsComponent.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/TessalyProcessor.h"
#include "hearing/TessalyTestParameterIds.h"
#include "hearing/setup/LocaleRefresh.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <algorithm>

namespace
{
namespace Ids = TessalyTestParameterIds;

// One row of the panel. It has to stay an aggregate: brace initialisation then keeps the array
// behind itemKeys alive as long as the Setting, whereas a constructor taking the list would leave
// itemKeys dangling.
struct Setting
{
    const char* captionKey;
    const char* parameterId;
    // A key's position is the integer value its choice stands for, so reordering the keys changes
    // what gets stored. The last index is repeated as a literal in the sync, write and demo-target
    // code, and a new option needs those changed too.
    std::initializer_list<const char*> itemKeys;
};

const Setting toneTypeSetting{"settings_tone_type", Ids::toneType,
                              {"tone_option_pure", "tone_option_pulsed", "tone_option_noise", "tone_option_noise_pulsed"}};
const Setting calibrationSetting{"settings_calibration", Ids::calibrationType,
                                 {"cal_option_standard", "cal_option_enhanced"}};
const Setting speedSetting{"settings_speed", Ids::speedSetting,
                           {"speed_option_normal", "speed_option_medium", "speed_option_faster", "speed_option_hyper"}};
const Setting displaySetting{"settings_display", Ids::displaySetting,
                             {"display_option_all", "display_option_hide_some", "display_option_hide_all"}};

juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::StringArray itemsOf(const Setting& setting)
{
    juce::StringArray items;
    for (const auto* key : setting.itemKeys)
        items.add(localised(key));
    return items;
}

// The parameters that have a row here. The frequency selection index is written by this class but
// not listened to, since no drop-down shows it.
const char* const listenedParameters[] = {Ids::toneType, Ids::calibrationType, Ids::speedSetting, Ids::displaySetting};
} // namespace

// ---- Close button -----------------------------------------------------------------------------

void SettingsComponent::DismissButtonLF::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                              const juce::Colour&, bool highlighted, bool)
{
    namespace Flow = TemplateConstantsV2::Onboarding::TYFlow;
    const float w = (float)button.getWidth();
    const float h = (float)button.getHeight();
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // button.
    const juce::Rectangle<float> shape(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f));
    // The radius is capped at half the shorter side. For the 30 by 30 button the shape is 29 by
    // 29, so 0.8 x 29 = 23.2 is cut to 14.5 and the button comes out as a circle.
    const float radius = std::min(0.8f * std::max(h - 1.0f, 0.0f),
                                  std::min(shape.getWidth(), shape.getHeight()) / 2.0f);
    g.setColour(highlighted ? Flow::DISMISS_BG_HOVER : Flow::DISMISS_BG_NORMAL);
    g.fillRoundedRectangle(shape, radius);
    g.setColour(highlighted ? Flow::DISMISS_OUTLINE_HOVER : Flow::DISMISS_OUTLINE_NORMAL);
    g.drawRoundedRectangle(shape, radius, 1.0f);
}

juce::Font SettingsComponent::DismissButtonLF::getTextButtonFont(juce::TextButton&, int)
{
    return juce::Font(18.0f, juce::Font::bold);
}

// ---- Construction -----------------------------------------------------------------------------

SettingsComponent::SettingsComponent(TessalyProcessor* owner) : processor(owner)
{
    addAndMakeVisible(backdropButton);
    backdropButton.setButtonText({});
    // A fully transparent JUCE component still receives clicks, so this button catches those
    // beside the panel while paint() draws the dimming.
    backdropButton.setAlpha(0.0f);
    backdropButton.onClick = [this] { hide(); };
    setupUI();
    if (auto* parameters = tree())
        for (const auto* id : listenedParameters)
            parameters->addParameterListener(id, this);
    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
    setVisible(false);
}

SettingsComponent::~SettingsComponent()
{
    // Both registrations hold a raw pointer to this object, so they have to end before it goes.
    LocaleManager::getInstance().removeLocaleListener(this);
    if (auto* parameters = tree())
        for (const auto* id : listenedParameters)
            parameters->removeParameterListener(id, this);
    // The button must let go of dismissButtonLF before that member is destroyed; JUCE asserts when
    // a look-and-feel dies while still in use.
    dismissButton.setLookAndFeel(nullptr);
}

// Null without a processor. integerValue and writeNormalised use the result unchecked, so their
// callers test processor first.
juce::AudioProcessorValueTreeState* SettingsComponent::tree() const
{
    return processor != nullptr ? &processor->getTree() : nullptr;
}

void SettingsComponent::setupUI()
{
    titleLabel.setText(localised("settings_title").toUpperCase());
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustification(juce::Justification::centredLeft);
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setUnderline(false);
    addAndMakeVisible(titleLabel);

    // Holds the address of each unique_ptr rather than the drop-down itself, because the
    // drop-downs are only created in the loop below.
    const std::tuple<LabelComponent*, std::unique_ptr<RoundedDropDownContainer>*, const Setting*> rows[] = {
        {&toneTypeLabel, &toneTypeDropDown, &toneTypeSetting},
        {&calibrationLabel, &calibrationDropDown, &calibrationSetting},
        {&speedLabel, &speedDropDown, &speedSetting},
        {&displayLabel, &displayDropDown, &displaySetting}};
    for (const auto& [label, dropDown, setting] : rows)
    {
        label->setText(localised(setting->captionKey));
        label->setFont(juce::Font(12.0f));
        label->setTextColour(TemplateConstantsV2::Text::PRIMARY);
        label->setJustification(juce::Justification::centredLeft);
        label->setUnderline(false);
        addAndMakeVisible(*label);
        *dropDown = std::make_unique<RoundedDropDownContainer>();
        (*dropDown)->setItems(itemsOf(*setting));
        (*dropDown)->addListener(this);
        addAndMakeVisible(**dropDown);
    }

    addAndMakeVisible(dismissButton);
    dismissButton.setButtonText("X");
    dismissButton.setLookAndFeel(&dismissButtonLF);
    dismissButton.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.onClick = [this] { hide(); };

    if (processor != nullptr)
        updateSettingsFromParameters();
}

// ---- Opening and closing ----------------------------------------------------------------------

void SettingsComponent::show()
{
    // Set even without a parent: paint() and the posted parameter re-read both depend on this
    // flag, not on visibility alone.
    isOpen = true;
    // Catches up with parameter changes that were ignored while the panel was closed.
    updateSettingsFromParameters();
    refreshThemeColours();
    if (getParentComponent() != nullptr)
    {
        setVisible(true);
        // False brings the panel forward without taking the keyboard focus.
        toFront(false);
    }
    repaint();
}

void SettingsComponent::hide()
{
    isOpen = false;
    if (getParentComponent() != nullptr)
        setVisible(false);
}

// ---- Parameters -------------------------------------------------------------------------------

int SettingsComponent::integerValue(const char* parameterId) const
{
    auto* parameter = tree()->getParameter(parameterId);
    const auto range = tree()->getParameterRange(parameterId);
    // getValue() is normalised to 0..1, so the parameter's own range turns it back into its real
    // value before rounding.
    return juce::roundToInt(range.convertFrom0to1(parameter->getValue()));
}

void SettingsComponent::writeNormalised(const char* parameterId, float normalised)
{
    // Takes a value already in 0..1 and informs the host and the tree's listeners, this component
    // included; dropdownChanged sets isSyncing around it for that reason.
    tree()->getParameter(parameterId)->setValueNotifyingHost(normalised);
}

// The 28 rows form four blocks of seven: tone types 1 and 3 add 7, calibration 1 adds 14, and the
// place within the block is kept. With tone type 3, calibration 1 and current index 9 the result
// is 7 + 14 + 2 = 23. The highest row is 7 + 14 + 6 = 27, which is why the index is normalised by
// 27.
int SettingsComponent::frequencySelectionFor(int toneType, int calibration, int currentIndex)
{
    return (toneType == 1 || toneType == 3 ? 7 : 0) + (calibration == 1 ? 14 : 0) + currentIndex % 7;
}

void SettingsComponent::updateFrequencySelectionIndex()
{
    if (processor == nullptr)
        return;
    // Tone type and calibration are read back from the tree, so a caller must write the changed
    // parameter before calling this.
    const int row = frequencySelectionFor(integerValue(Ids::toneType), integerValue(Ids::calibrationType),
                                          (int)(tree()->getParameter(Ids::frequencySelectionIndex)->getValue() * 27.0f));
    // While the state carries this property, whatever its value, the stored index stays as it is
    // and the computed row is dropped.
    if (tree()->state.hasProperty("preserveFSI"))
        return;
    writeNormalised(Ids::frequencySelectionIndex, (float)row / 27.0f);
}

void SettingsComponent::updateSettingsFromParameters()
{
    // dropdownChanged holds isSyncing during its writes, so a re-read can't reset the drop-downs
    // in the middle of a choice.
    if (processor == nullptr || isSyncing)
        return;
    isSyncing = true;
    const std::tuple<RoundedDropDownContainer*, const char*, int> rows[] = {
        {toneTypeDropDown.get(), Ids::toneType, 3},
        {calibrationDropDown.get(), Ids::calibrationType, 1},
        {speedDropDown.get(), Ids::speedSetting, 3},
        {displayDropDown.get(), Ids::displaySetting, 2}};
    // The third value is the last valid index of each list, and a parameter value outside it is
    // clamped. Selecting without notification keeps this refresh from coming back as a choice
    // through dropdownChanged.
    for (const auto& [dropDown, id, last] : rows)
        if (dropDown != nullptr)
            dropDown->setSelectedItemIndex(juce::jlimit(0, last, integerValue(id)), juce::dontSendNotification);
    isSyncing = false;
}

void SettingsComponent::dropdownChanged(RoundedDropDownContainer* container, int index)
{
    if (processor == nullptr)
        return;
    // Parameter listeners are called during the write itself, so the flag makes parameterChanged
    // ignore the changes caused here.
    isSyncing = true;
    if (container == toneTypeDropDown.get())
    {
        // Choosing the current tone type again writes nothing and leaves the frequency selection
        // row untouched.
        if (integerValue(Ids::toneType) != index)
        {
            // Dividing by the last index normalises the choice: index 2 of the four tone types is
            // written as 2/3.
            writeNormalised(Ids::toneType, (float)index / 3.0f);
            updateFrequencySelectionIndex();
        }
    }
    else if (container == calibrationDropDown.get())
    {
        if (integerValue(Ids::calibrationType) != index)
        {
            // With two options the index is already the normalised value, 0 or 1.
            writeNormalised(Ids::calibrationType, (float)index);
            updateFrequencySelectionIndex();
        }
    }
    else if (container == speedDropDown.get())
        writeNormalised(Ids::speedSetting, (float)index / 3.0f);
    else if (container == displayDropDown.get())
        writeNormalised(Ids::displaySetting, (float)index / 2.0f);
    isSyncing = false;
}

// Can be called off the message thread, for instance during host automation, so the drop-downs are
// touched only in the posted call.
void SettingsComponent::parameterChanged(const juce::String&, float)
{
    if (isSyncing)
        return;
    juce::Component::SafePointer<SettingsComponent> safe(this);
    juce::MessageManager::callAsync([safe] {
        // The panel may have been deleted, closed or taken off its parent before the posted call
        // runs. Several queued calls do no harm, as each reads the current values.
        if (safe != nullptr && safe->isOpen && safe->getParentComponent() != nullptr)
            safe->updateSettingsFromParameters();
    });
}

// ---- Layout and painting ----------------------------------------------------------------------

void SettingsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A third of the width, but at least 300. At a width of 1280 the panel takes 426 and the
    // backdrop button 854; at 240 the panel keeps 300 and the backdrop button shrinks to nothing.
    panelWidth = std::max(w / 3, 300);
    backdropButton.setBounds(panelWidth, 0, std::max(0, w - panelWidth), h);
    dismissButton.setBounds(panelWidth - 40, 10, 30, 30);
    const int inner = std::max(0, panelWidth - 32);
    titleLabel.setBounds(16, 16, inner, 24);
    const std::pair<LabelComponent*, RoundedDropDownContainer*> rows[] = {
        {&toneTypeLabel, toneTypeDropDown.get()},
        {&calibrationLabel, calibrationDropDown.get()},
        {&speedLabel, speedDropDown.get()},
        {&displayLabel, displayDropDown.get()}};
    // Rows start 60 apart, at 56, 116, 176 and 236: a 20-high caption, a gap of 4, a 28-high
    // drop-down and 8 before the next row.
    int y = 56;
    for (const auto& [label, dropDown] : rows)
    {
        label->setBounds(16, y, inner, 20);
        if (dropDown != nullptr)
            dropDown->setBounds(16, y + 24, inner, 28);
        y += 60;
    }
}

void SettingsComponent::paint(juce::Graphics& g)
{
    // Dimming and panel appear only after show(), even if an owner makes the component visible by
    // itself.
    if (!isOpen)
        return;
    namespace Palette = TemplateConstantsV2::CorePalette;
    const int w = getWidth();
    const int h = getHeight();
    const int p = panelWidth;
    // The uint8 cast selects the 0 to 255 overload of withAlpha, not the float one; 0x80 is about
    // half opaque.
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x80));
    g.fillRect(p, 0, w - p, h);

    // Inset by 1 so that the two-pixel border, centred on this edge, isn't clipped by the
    // component.
    const juce::Rectangle<float> panel(1.0f, 1.0f, (float)std::max(p - 2, 0), (float)std::max(h - 2, 0));
    g.setColour(TemplateConstantsV2::Onboarding::TYFlow::PANEL_BG);
    g.fillRoundedRectangle(panel, 12.0f);

    juce::ColourGradient border(Palette::ACCENT_PURPLE, 0.0f, 0.0f, Palette::ACCENT_PINK_LIGHT, (float)p, (float)h, false);
    border.addColour(0.5, Palette::PURPLE_MAGENTA);
    g.setGradientFill(border);
    g.drawRoundedRectangle(panel, 12.0f, 2.0f);

    const float cx = (float)(p / 2);
    const float cy = (float)(h / 2);
    // A radial glow from the panel's centre that fades out at 0.6 of the height, so at 480 pixels
    // for a height of 800. Its shape is inset by 2 and starts where the border ends.
    g.setGradientFill(juce::ColourGradient(Palette::PURPLE_MAGENTA.withAlpha((juce::uint8)0x30), cx, cy,
                                           Palette::PURPLE_MAGENTA.withAlpha((juce::uint8)0), cx + 0.6f * (float)h, cy,
                                           true));
    g.fillRoundedRectangle({2.0f, 2.0f, (float)std::max(p - 4, 0), (float)std::max(h - 4, 0)}, 10.0f);
}

// ---- Theme and language -----------------------------------------------------------------------

void SettingsComponent::applyThemeColours()
{
    for (auto* label : {&titleLabel, &toneTypeLabel, &calibrationLabel, &speedLabel, &displayLabel})
        label->refreshThemeColours();
    for (auto* dropDown : {toneTypeDropDown.get(), calibrationDropDown.get(), speedDropDown.get(), displayDropDown.get()})
        if (dropDown != nullptr)
            dropDown->refreshThemeColours();
    // setColour stores a copy in the button, so a theme change has no effect on its text until the
    // colours are set again.
    dismissButton.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::Text::PRIMARY);
}

void SettingsComponent::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void SettingsComponent::localeChanged()
{
    LocaleRefresh::post(*this, [](SettingsComponent& view) { view.relabel(); });
}

void SettingsComponent::relabel()
{
    titleLabel.setText(localised("settings_title").toUpperCase());
    const std::tuple<LabelComponent*, RoundedDropDownContainer*, const Setting*> rows[] = {
        {&toneTypeLabel, toneTypeDropDown.get(), &toneTypeSetting},
        {&calibrationLabel, calibrationDropDown.get(), &calibrationSetting},
        {&speedLabel, speedDropDown.get(), &speedSetting},
        {&displayLabel, displayDropDown.get(), &displaySetting}};
    for (const auto& [label, dropDown, setting] : rows)
    {
        label->setText(localised(setting->captionKey));
        if (dropDown != nullptr)
        {
            // The selection is read before the items are replaced and put back silently, so a
            // language change keeps the choice and writes no parameter.
            const int selected = dropDown->getComboBox().getSelectedItemIndex();
            dropDown->setItems(itemsOf(*setting));
            dropDown->setSelectedItemIndex(selected, juce::dontSendNotification);
        }
    }
    refreshThemeColours();
    repaint();
}

// ---- Demonstration targets --------------------------------------------------------------------

void SettingsComponent::registerDemoTargets(TargetRegistry& registry)
{
    namespace Test = OnboardingDemoTargetIds::Tessaly::Test;
    // The registered callbacks may outlive this component, so they hold a SafePointer and do
    // nothing once it is gone.
    juce::Component::SafePointer<SettingsComponent> safe(this);
    OnboardingDemoRegistration::registerPanel(registry, Test::settingsPanel, this,
                                              "Tessaly hearing-test settings overlay.");
    OnboardingDemoRegistration::registerButton(
        registry, Test::settingsBackdropDismiss, &backdropButton,
        [safe] {
            if (safe != nullptr)
                safe->backdropButton.triggerClick();
        },
        "Dismiss the Tessaly hearing-test settings overlay by clicking outside the panel.");
    OnboardingDemoRegistration::registerButton(
        registry, Test::settingsDismissBtn, &dismissButton,
        [safe] {
            if (safe != nullptr)
                safe->dismissButton.triggerClick();
        },
        "Close the Tessaly hearing-test settings overlay.");

    using Member = std::unique_ptr<RoundedDropDownContainer> SettingsComponent::*;
    // Pointers to members let each callback look up its drop-down when it runs, instead of keeping
    // a raw pointer to it.
    const std::tuple<const juce::String*, Member, int, const char*> dropDowns[] = {
        {&Test::settingsToneType, &SettingsComponent::toneTypeDropDown, 3,
         "Tone type control in the Tessaly hearing-test settings overlay."},
        {&Test::settingsCalibrationType, &SettingsComponent::calibrationDropDown, 1,
         "Calibration mode control in the Tessaly hearing-test settings overlay."},
        {&Test::settingsSpeed, &SettingsComponent::speedDropDown, 3,
         "Speed control in the Tessaly hearing-test settings overlay."},
        {&Test::settingsDisplay, &SettingsComponent::displayDropDown, 2,
         "Display mode control in the Tessaly hearing-test settings overlay."}};
    for (const auto& [id, member, last, description] : dropDowns)
    {
        if ((this->*member) == nullptr)
            continue;
        // The init-captures copy the structured bindings, which C++17 lambdas can't capture by
        // name. The getter reports 0 when the panel or drop-down is gone. The setter clamps, so 9
        // for the tone type selects 3, and it notifies, so the change reaches the parameter
        // through dropdownChanged as a listener's own choice does.
        OnboardingDemoRegistration::registerGetSet(
            registry, *id, (this->*member).get(),
            [safe, member = member]() -> juce::var {
                if (safe == nullptr || ((*safe).*member) == nullptr)
                    return 0;
                return ((*safe).*member)->getComboBox().getSelectedItemIndex();
            },
            [safe, member = member, last = last](const juce::var& value) {
                if (safe == nullptr || ((*safe).*member) == nullptr)
                    return;
                ((*safe).*member)->setSelectedItemIndex(juce::jlimit(0, last, (int)value), juce::sendNotificationAsync);
            },
            description, "comboBox");
    }
}
