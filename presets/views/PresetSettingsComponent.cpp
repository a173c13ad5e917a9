/*
 * Shows one parameter as a drop-down list on a card and keeps the two in step. A pick travels
 * through dropdownChanged to the parameter handle; a parameter change travels through
 * parameterChanged to a posted selectCurrentMode, which moves the list silently, so the loop ends
 * there. A language change refills the list and then selects the current row again. Callbacks that
 * can run after the card has gone hold a copy of the safe pointer and test it first.
 */
#include "presets/views/PresetSettingsComponent.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "services/presets/PresetService.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
const char* const kCloseIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M18.3 5.71a1 1 0 0 0-1.41 0L12 10.59 7.11 5.7A1 1 0 0 0 5.7 7.11L10.59 12 5.7 16.89"
    "a1 1 0 1 0 1.41 1.41L12 13.41l4.89 4.89a1 1 0 0 0 1.41-1.41L13.41 12l4.89-4.89a1 1 0 0 0 0-1.4z\"/></svg>";
}

// The safe pointer is set before the body runs, because the close button's callback copies it
// there.
PresetSettingsComponent::PresetSettingsComponent(const ParameterModel& parametersToUse)
    : parameters(parametersToUse), driveMode(parametersToUse.heldHandle(Param::factory_drive_mode)), self(this)
{
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    setInterceptsMouseClicks(true, true);

    // The settings are edited as a copy and handed back whole, so those not named here keep their
    // values.
    auto look = glassCard.getSettings();
    look.blurRadius = 24;
    look.cornerRadius = 15.0f;
    look.borderThickness = 1.4f;
    look.tint = juce::Colours::transparentBlack;
    look.fallbackStyle = 1;
    look.borderStyle = 1;
    look.enhancedEffects = true;
    look.hideDuringCapture = this; // the card paints the frosted surface; it is not a child
    glassCard.setSettings(look);

    closeButton = std::make_unique<ToggleIconButtonComponent>();
    // The button is a plain action, so a click must not leave it switched on.
    closeButton->setClickingTogglesState(false);
    closeButton->setIconFromSvg(kCloseIconSvg);
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    // onClose is looked up at the click, so the host may set it after construction or leave it
    // empty.
    closeButton->onClick = [card = self] {
        if (card != nullptr && card->onClose)
            card->onClose();
    };
    addAndMakeVisible(*closeButton);

    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    driveLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    driveLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(driveLabel);

    driveDropdown = std::make_unique<RoundedDropDownContainer>();
    driveDropdown->setFontHeight(13.0f);
    driveDropdown->addListener(this);
    // The list writes the drive mode by hand: it stands for that parameter.
    driveMode.mark(*driveDropdown);
    addAndMakeVisible(*driveDropdown);

    descriptionLabel.setFont(juce::Font(12.5f));
    descriptionLabel.setJustificationType(juce::Justification::topLeft);
    descriptionLabel.setMinimumHorizontalScale(0.9f);
    addAndMakeVisible(descriptionLabel);

    // Listening starts before the first selection. A change that lands between the two posts a
    // selection of its own, so the list cannot stay on an old value.
    listening = driveMode.listen(*this);

    updateLocalizedText();
    selectCurrentMode();
    applyThemeColours();
    // setSize leads to resized, which places the children, so it comes after they have been made
    // and filled.
    setSize(440, 268);
}

PresetSettingsComponent::~PresetSettingsComponent()
{
    // The sources of callbacks are cut off while the widgets still exist. A selection that
    // parameterChanged has already posted may run later; it finds its safe pointer null and does
    // nothing.
    LocaleManager::getInstance().removeLocaleListener(this);
    listening.reset();
    if (driveDropdown != nullptr)
        driveDropdown->removeListener(this);
}

void PresetSettingsComponent::selectCurrentMode()
{
    // The mode number is used directly as the row index. Without the silent flag this move could
    // come back through dropdownChanged as if the user had picked the row.
    if (driveDropdown != nullptr)
        driveDropdown->setSelectedItemIndex(PresetService::getFactoryDriveMode(parameters), juce::dontSendNotification);
}

void PresetSettingsComponent::paint(juce::Graphics& g)
{
    glassCard.paint(g);
}

void PresetSettingsComponent::resized()
{
    // The glass card gets no layout of its own as a child would, so its bounds must follow the
    // component here.
    glassCard.setBounds(getLocalBounds());
    // At 440 by 268 the margins of 20 leave 400 by 228. The rows and gaps take 30 + 14 + 18 + 6 +
    // 34 + 12 = 114 from the top, and the description gets the other 114. Each step is limited to
    // the height still left, so a smaller card loses its lowest parts first and no height turns
    // negative.
    const int cw = std::max(getWidth() - 40, 0);
    const int ch = std::max(getHeight() - 40, 0);
    juce::Rectangle<int> content(20, 20, cw, ch);

    auto header = content.removeFromTop(std::min(30, content.getHeight()));
    if (closeButton != nullptr)
    {
        // The button sits flush right and centred in the header: x is 20 + 400 - 24 = 396 and y is
        // 20 + 3 = 23. The title stops 32 short of the right edge, which leaves a gap of 8.
        closeButton->setBounds(20 + cw - 24, 20 + (header.getHeight() - 24) / 2, 24, 24);
        titleLabel.setBounds(header.withWidth(std::max(cw - 32, 0)));
    }
    else
    {
        titleLabel.setBounds(header);
    }
    content.removeFromTop(std::min(14, content.getHeight()));
    driveLabel.setBounds(content.removeFromTop(std::min(18, content.getHeight())));
    content.removeFromTop(std::min(6, content.getHeight()));
    if (driveDropdown != nullptr)
        driveDropdown->setBounds(content.removeFromTop(std::min(34, content.getHeight())));
    else
        content.removeFromTop(std::min(34, content.getHeight()));
    content.removeFromTop(std::min(12, content.getHeight()));
    descriptionLabel.setBounds(content);
}

void PresetSettingsComponent::refreshThemeColours()
{
    applyThemeColours();
}

void PresetSettingsComponent::applyThemeColours()
{
    // Labels store the colour they are given, so a theme change reaches them only when these calls
    // run again.
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    driveLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD9));
    descriptionLabel.setColour(juce::Label::textColourId, TC::Text::HINT);
    if (closeButton != nullptr)
        closeButton->refreshThemeColours();
    if (driveDropdown != nullptr)
        driveDropdown->refreshThemeColours();
    repaint();
}

void PresetSettingsComponent::updateLocalizedText()
{
    // The language comes from the parameter model at each call; the locale manager only signals
    // that it is time to read it.
    const auto text = [this](const char** table) {
        return LocaleStrings::getLocalizedText(table, parameters.language());
    };
    titleLabel.setText(text(LocaleStrings::presetsettings_title), juce::dontSendNotification);
    driveLabel.setText(text(LocaleStrings::presetsettings_factory_drive_label), juce::dontSendNotification);
    descriptionLabel.setText(text(LocaleStrings::presetsettings_factory_drive_desc), juce::dontSendNotification);
    if (closeButton != nullptr)
        closeButton->setTooltip(text(LocaleStrings::presetsettings_close_tooltip));
    if (driveDropdown != nullptr)
    {
        // The order carries meaning: dropdownChanged writes the row's index as the parameter
        // value, 0 for baseline, 1 for neutral and 2 for personalized. A reordered list would
        // change what a pick stores.
        driveDropdown->setItems({text(LocaleStrings::presetsettings_mode_baseline),
                                 text(LocaleStrings::presetsettings_mode_neutral),
                                 text(LocaleStrings::presetsettings_mode_personalized)});
        driveDropdown->setTooltip(text(LocaleStrings::presetsettings_factory_drive_label));
        // The rows have just been replaced, so the selection is set again from the parameter.
        selectCurrentMode();
    }
}

void PresetSettingsComponent::localeChanged()
{
    // Off the message thread the call posts itself and leaves; the posted call passes this test
    // and does the work.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PresetSettingsComponent& view) { view.localeChanged(); }, false))
        return;
    updateLocalizedText();
    repaint();
}

void PresetSettingsComponent::dropdownChanged(RoundedDropDownContainer* source, int selectedIndex)
{
    // The separate null test matters when there is no list, since a null source would then equal
    // it. The index must name one of the three rows.
    if (source != driveDropdown.get() || source == nullptr || selectedIndex < 0 || selectedIndex > 2)
        return;
    // The choice number itself is written, so the last row gives 2.0 and not a fraction of the
    // range.
    driveMode.set((float) selectedIndex);
}

// The value passed in is ignored. After several quick changes each posted call reads the parameter
// afresh, so the list ends on the newest.
void PresetSettingsComponent::parameterChanged(ParamId, float)
{
    // Whatever the thread: the list is moved on the message thread, from the parameter read there.
    juce::MessageManager::callAsync([card = self] {
        if (card != nullptr)
            card->selectCurrentMode();
    });
}

void PresetSettingsComponent::registerDemoTargets(TargetRegistry& registry)
{
    LegacyDemoRegistration::registerPanel(registry, LegacyDemoTargetIds::Panel::presetSettings, this,
                                          "Preset settings card opened from the preset browser gear button.");
    if (closeButton != nullptr)
        LegacyDemoRegistration::registerButton(registry, LegacyDemoTargetIds::Button::presetSettingsClose,
                                               closeButton.get(),
                                               [card = self] {
                                                   // The registry may hold this action longer than the
                                                   // card lives, hence both tests. It goes through the
                                                   // button's own click and so takes the same path as a
                                                   // user's.
                                                   if (card != nullptr && card->closeButton != nullptr)
                                                       card->closeButton->triggerClick();
                                               },
                                               {});
    if (driveDropdown != nullptr)
        LegacyDemoRegistration::registerBoundControl(registry, LegacyDemoTargetIds::Control::factoryDriveMode,
                                                     driveDropdown.get(), {}, "slider");
}
