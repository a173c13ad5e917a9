/*
 * Runs the settings card of the hearing test: four drop-downs that mirror the session's settings
 * and write the user's choices back to it. The session holds the values;
 * updateSettingsFromParameters() copies them into the drop-downs, and dropdownChanged() carries a
 * choice the other way. Both set isSyncing while they work, so a change made here does not come
 * back as another refresh. The component lives on between openings: show() and hide() switch
 * isOpen and the visibility, and show() reads the values again. Without an owner there is no
 * session, and the card can be opened but changes no setting.
 */
#include "hearing/testscreen/SettingsComponent.h"

#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "hearing/testscreen/TestSheet.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "common/TextCase.h"

#include <algorithm>

namespace
{
using TestSheet::Setting;

juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// ---- Close button -----------------------------------------------------------------------------

void SettingsComponent::DismissButtonLF::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                              const juce::Colour&, bool highlighted, bool)
{
    namespace Flow = TemplateConstantsV2::Onboarding::TYFlow;
    const float w = (float) button.getWidth();
    const float h = (float) button.getHeight();
    // Inset by half a pixel, so the one-pixel outline drawn along this edge stays inside the
    // button. The lower limit of 0 keeps a button without a size from giving a negative width or
    // height.
    const juce::Rectangle<float> shape(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f));
    // The corner radius is capped at half the shorter side. For the 30 by 30 button it is the
    // smaller of 0.8 * 29 = 23.2 and 14.5, so 14.5, which makes the shape a circle.
    const float radius =
        std::min(0.8f * std::max(h - 1.0f, 0.0f), std::min(shape.getWidth(), shape.getHeight()) / 2.0f);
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

SettingsComponent::SettingsComponent(TessalyProcessor* owner)
    : processor(owner), session(owner != nullptr ? HearingTestModel(*owner).session() : nullptr)
{
    // Added first, so that what setupUI() adds lies above it.
    addAndMakeVisible(backdropButton);
    backdropButton.setButtonText({});
    // Not seen at zero alpha, yet still clickable; the dimming comes from paint().
    backdropButton.setAlpha(0.0f);
    backdropButton.onClick = [this] { hide(); };
    // Builds the controls before the listeners are registered below, so a notification finds the
    // drop-downs in place.
    setupUI();
    if (session != nullptr)
        session->addSettingsListener(this);
    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
    // The card starts closed; show() opens it.
    setVisible(false);
}

SettingsComponent::~SettingsComponent()
{
    // Both registrations hold a pointer to this component, so they end before any member is
    // destroyed. The session one is undone under the same null test that guarded it in the
    // constructor.
    LocaleManager::getInstance().removeLocaleListener(this);
    if (session != nullptr)
        session->removeSettingsListener(this);
    // The button has to let go of dismissButtonLF before that look-and-feel is destroyed, which
    // JUCE checks for in debug builds.
    dismissButton.setLookAndFeel(nullptr);
}

// Runs once, from the constructor. The order of adding also sets what lies on top: the close
// button comes last, because the title's box reaches underneath it.
void SettingsComponent::setupUI()
{
    titleLabel.setText(TextCase::toUpperCase(localised("settings_title")));
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustification(juce::Justification::centredLeft);
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setUnderline(false);
    addAndMakeVisible(titleLabel);

    // The table holds the address of each unique_ptr, not the pointer inside, because the
    // drop-downs do not exist yet: the loop creates each one in its member. The setting in each
    // row decides both the caption and the items.
    const std::tuple<LabelComponent*, std::unique_ptr<RoundedDropDownContainer>*, Setting> rows[] = {
        {&toneTypeLabel, &toneTypeDropDown, Setting::toneType},
        {&calibrationLabel, &calibrationDropDown, Setting::calibration},
        {&speedLabel, &speedDropDown, Setting::speed},
        {&displayLabel, &displayDropDown, Setting::display}};
    for (const auto& [label, dropDown, setting] : rows)
    {
        label->setText(localised(TestSheet::captionKey(setting)));
        label->setFont(juce::Font(12.0f));
        label->setTextColour(TemplateConstantsV2::Text::PRIMARY);
        label->setJustification(juce::Justification::centredLeft);
        label->setUnderline(false);
        addAndMakeVisible(*label);
        *dropDown = std::make_unique<RoundedDropDownContainer>();
        (*dropDown)->setItems(TestSheet::items(setting));
        (*dropDown)->addListener(this);
        addAndMakeVisible(**dropDown);
    }

    addAndMakeVisible(dismissButton);
    dismissButton.setButtonText("X");
    dismissButton.setLookAndFeel(&dismissButtonLF);
    dismissButton.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.onClick = [this] { hide(); };

    // Comes last, as an index can only be selected once the drop-downs exist and have their items.
    if (session != nullptr)
        updateSettingsFromParameters();
}

// ---- Opening and closing ----------------------------------------------------------------------

void SettingsComponent::show()
{
    isOpen = true;
    // Changes made while the card was closed were dropped by testSettingChanged(), so the values
    // are read again before the card can be seen.
    updateSettingsFromParameters();
    refreshThemeColours();
    // Without a parent only the flag and the contents change; the visibility is left alone.
    if (getParentComponent() != nullptr)
    {
        setVisible(true);
        // false brings the card to the front without taking the keyboard focus.
        toFront(false);
    }
    repaint();
}

void SettingsComponent::hide()
{
    // Besides closing the card, this makes paint() draw nothing and lets a refresh already posted
    // by testSettingChanged() pass without effect.
    isOpen = false;
    if (getParentComponent() != nullptr)
        setVisible(false);
}

// ---- The settings -----------------------------------------------------------------------------

void SettingsComponent::updateSettingsFromParameters()
{
    // isSyncing also turns away a call made while another refresh or a choice is still in
    // progress.
    if (session == nullptr || isSyncing)
        return;
    isSyncing = true;
    const auto dropDowns = settingDropDowns();
    // Each setting's number is used as an index into the array from settingDropDowns(). The
    // selection is made without a notification, otherwise dropdownChanged() would write the values
    // just read back to the session.
    for (const auto setting : TestSheet::allSettings)
        if (auto* dropDown = dropDowns[static_cast<size_t>(setting)])
            dropDown->setSelectedItemIndex(session->setting(setting), juce::dontSendNotification);
    isSyncing = false;
}

// The order is part of the contract: updateSettingsFromParameters() indexes the result with the
// value of the Setting enum, so the entries have to stand in the enum's order. An entry is null
// until setupUI() has created its drop-down.
TestSheet::SettingDropDowns SettingsComponent::settingDropDowns() const
{
    return {toneTypeDropDown.get(), calibrationDropDown.get(), speedDropDown.get(), displayDropDown.get()};
}

// Carries the user's choice into the session. The drop-down that called is matched by its address,
// and one that is not among the four is ignored.
void SettingsComponent::dropdownChanged(RoundedDropDownContainer* container, int index)
{
    if (session == nullptr)
        return;
    const auto setting = TestSheet::settingOf(container, settingDropDowns());
    if (!setting.has_value())
        return;
    // Tone and calibration move the stimulus row, and only when they change.
    const bool choosesStimuli = *setting == Setting::toneType || *setting == Setting::calibration;
    // Choosing the tone type that is already set ends here, so the frequency selection does not
    // move. Choosing the same speed or display again still goes on to the session.
    if (choosesStimuli && session->setting(*setting) == index)
        return;
    // Held over both session calls, so that testSettingChanged() ignores notifications arriving
    // while they run: the drop-down already shows the new value.
    isSyncing = true;
    session->chooseSetting(*setting, index);
    // Has to follow chooseSetting(), since the frequency selection is to follow the new setting
    // and not the old one.
    if (choosesStimuli)
        session->followSettingsWithFrequencySelection();
    isSyncing = false;
}

// Hears of changes made elsewhere. It does not look at which setting changed, but reads all of
// them again.
void SettingsComponent::testSettingChanged(TestSetting)
{
    if (isSyncing)
        return;
    // The refresh is posted, so the component may be deleted, closed or without a parent when it
    // runs; all three are tested then, not now. A closed card can skip it because show() reads the
    // values again.
    juce::Component::SafePointer<SettingsComponent> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (safe != nullptr && safe->isOpen && safe->getParentComponent() != nullptr)
            safe->updateSettingsFromParameters();
    });
}

// ---- Layout and painting ----------------------------------------------------------------------

void SettingsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Kept in a member because paint() draws the card with the same width.
    panelWidth = TestSheet::widthFor(w);
    // On a screen narrower than the card the backdrop gets a width of 0 rather than a negative
    // one.
    backdropButton.setBounds(panelWidth, 0, std::max(0, w - panelWidth), h);
    dismissButton.setBounds(panelWidth - 40, 10, 30, 30);
    const int inner = std::max(0, panelWidth - 32);
    titleLabel.setBounds(16, 16, inner, 24);
    const std::pair<LabelComponent*, RoundedDropDownContainer*> rows[] = {
        {&toneTypeLabel, toneTypeDropDown.get()},
        {&calibrationLabel, calibrationDropDown.get()},
        {&speedLabel, speedDropDown.get()},
        {&displayLabel, displayDropDown.get()}};
    // Each row takes 60: a 20-high label, a gap of 4, a 28-high drop-down and 8 below it. The rows
    // start at 56, 116, 176 and 236, so the last drop-down spans 260 to 288.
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
    // 0x80 is 128 of 255, so the screen behind is covered with about half-opaque black. The
    // dimming goes with isOpen, not with the visibility alone.
    if (isOpen)
        TestSheet::paint(g, getWidth(), getHeight(), panelWidth, juce::Colours::black.withAlpha((juce::uint8) 0x80));
}

// ---- Theme and language -----------------------------------------------------------------------

void SettingsComponent::applyThemeColours()
{
    for (auto* label : {&titleLabel, &toneTypeLabel, &calibrationLabel, &speedLabel, &displayLabel})
        label->refreshThemeColours();
    for (auto* dropDown :
         {toneTypeDropDown.get(), calibrationDropDown.get(), speedDropDown.get(), displayDropDown.get()})
        if (dropDown != nullptr)
            dropDown->refreshThemeColours();
    // setColour() stores the colour in the button, so the value given in setupUI() would stay
    // after a theme change unless it is set again here.
    dismissButton.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::Text::PRIMARY);
}

void SettingsComponent::refreshThemeColours()
{
    // Kept apart from applyThemeColours() so that the colours are set first and one repaint
    // follows.
    applyThemeColours();
    repaint();
}

void SettingsComponent::localeChanged()
{
    // The work is handed over as a function that receives the component as view, so it captures
    // nothing, not even this.
    LocaleRefresh::post(*this, [](SettingsComponent& view) { view.relabel(); });
}

void SettingsComponent::relabel()
{
    titleLabel.setText(TextCase::toUpperCase(localised("settings_title")));
    // Here the rows hold plain pointers, unlike in setupUI(), because the drop-downs exist by now
    // and are only given new texts.
    const std::tuple<LabelComponent*, RoundedDropDownContainer*, Setting> rows[] = {
        {&toneTypeLabel, toneTypeDropDown.get(), Setting::toneType},
        {&calibrationLabel, calibrationDropDown.get(), Setting::calibration},
        {&speedLabel, speedDropDown.get(), Setting::speed},
        {&displayLabel, displayDropDown.get(), Setting::display}};
    for (const auto& [label, dropDown, setting] : rows)
        if (dropDown != nullptr)
            TestSheet::relabel(*label, *dropDown, setting);
    refreshThemeColours();
    repaint();
}

// ---- Demonstration targets --------------------------------------------------------------------

void SettingsComponent::registerDemoTargets(TargetRegistry& registry)
{
    namespace Test = OnboardingDemoTargetIds::Tessaly::Test;
    // The registered functions can outlive the card, so they reach it through this SafePointer and
    // do nothing once it is gone.
    juce::Component::SafePointer<SettingsComponent> safe(this);
    OnboardingDemoRegistration::registerPanel(registry, Test::settingsPanel, this,
                                              "Tessaly hearing-test settings overlay.");
    // The action clicks the real button instead of calling hide(), so a demonstration takes the
    // same path as a user's click. triggerClick() works asynchronously, so the card is still open
    // when the action returns.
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
    // Each row names its drop-down by pointer to member, so the functions below look it up in the
    // live component at each call. The number is the highest index allowed, one less than the
    // number of entries, and has to be changed along with the items in TestSheet.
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
        OnboardingDemoRegistration::registerGetSet(
            registry, *id, (this->*member).get(),
            [safe, member = member]() -> juce::var {
                // A card or drop-down that is gone reads as index 0. One that exists but has
                // nothing selected gives -1, as JUCE's combo box does.
                if (safe == nullptr || ((*safe).*member) == nullptr)
                    return 0;
                return ((*safe).*member)->getComboBox().getSelectedItemIndex();
            },
            [safe, member = member, last = last](const juce::var& value) {
                // The value is clamped to the entries of this control: with last = 3, a 7 becomes
                // 3 and a -2 becomes 0. The change is sent with a notification, unlike in
                // updateSettingsFromParameters(), so that it reaches dropdownChanged() and the
                // session as a user's choice would.
                if (safe == nullptr || ((*safe).*member) == nullptr)
                    return;
                ((*safe).*member)
                    ->setSelectedItemIndex(juce::jlimit(0, last, (int) value), juce::sendNotificationAsync);
            },
            description, "comboBox");
    }
}
