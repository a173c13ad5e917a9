/*
 * Builds and draws the onboarding's navigation column, either as a plain panel or as a drawer with
 * a frosted backdrop and a close cross. The owner pushes in the phase, pathway, step progress and
 * drawer mode, and hears of clicks through callbacks. Most changes end in resized(), which hands
 * out the height from top to bottom, lays out the info card and then renews the buttons' enabled
 * and selected state. Language and mute changes arrive through listeners that the constructor adds
 * and the destructor must remove.
 */
#include "onboarding/OnboardingNavigationPanel.h"

#include "ui/widgets/FrostedSlidePanelGlass.h"

#include <cmath>

#include "account/manual/UserManualWindow.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "onboarding/StandaloneForm.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "common/TextCase.h"
#include "params/ParamIds.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::String upper(const char* key)
{
    return TextCase::toUpperCase(text(key));
}

// A question mark in a circle, white, on a 24 x 24 view box.
const char* const helpOutlineSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M11 18h2v-2h-2v2zm1-16C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8zm0-14c-2.21 0-4 1.79-4 4h2c0-1.1.9-2 2-2s2 .9 2 2c0 2-3 1.75-3 5h2c0-2.25 3-2.5 3-5 0-2.21-1.79-4-4-4z"/></svg>)";

// Holds locale keys, not texts. The texts are looked up on use, so a language change needs only
// another updateForPhase().
struct PhaseText
{
    const char* titleKey;
    const char* infoKey;
};

/** The title and explanation keys of phases 1 to 9; other phases have none. */
const PhaseText* phaseText(int phase)
{
    // The order is the phase order, because the phase less one is the index: phase 1 reads entry 0
    // and phase 9 entry 8. Phases 0 and 10 give null. The limit of 9 below has to change along
    // with the number of entries.
    static const PhaseText table[] = {
        {"onboarding_nav_phase_pathway_title", "onboarding_nav_phase_pathway_info"},
        {"onboarding_nav_phase_soundcheck_title", "onboarding_nav_phase_soundcheck_info"},
        {"onboarding_nav_phase_setup_title", "onboarding_nav_phase_setup_info"},
        {"onboarding_nav_phase_test_title", "onboarding_nav_phase_test_info"},
        {"onboarding_nav_phase_results_title", "onboarding_nav_phase_results_info"},
        {"onboarding_nav_phase_demo_title", "onboarding_nav_phase_demo_info"},
        {"onboarding_nav_phase_choice_title", "onboarding_nav_phase_choice_info"},
        {"onboarding_nav_phase_explorer_title", "onboarding_nav_phase_explorer_info"},
        {"onboarding_nav_phase_complete_title", "onboarding_nav_phase_complete_info"},
    };
    return phase >= 1 && phase <= 9 ? &table[phase - 1] : nullptr;
}

// Gives the locale key of the column's title. A pathway without a case of its own gets the general
// title.
const char* pathwayTitleKey(int pathway)
{
    switch (pathway)
    {
        case OnboardingStateMachine::MoreAccurate: return "onboarding_nav_pathway_accuracy";
        case OnboardingStateMachine::QuickValue: return "onboarding_nav_pathway_quick";
        case OnboardingStateMachine::Explorer: return "onboarding_nav_pathway_explorer";
        case OnboardingStateMachine::Imported: return "onboarding_nav_pathway_imported";
        default: return "onboarding_nav_title";
    }
}

// Accepts null, so localeChanged() can pass buttons that were not made, such as the audio settings
// button in the plug-in. Both button states get the same label.
void setButtonLabel(HorizontalButton* button, const juce::String& label)
{
    if (button != nullptr)
        button->setStateTexts(label, label);
}

// Makes a push button: a click does not flip its toggle state.
std::unique_ptr<HorizontalButton> makeButton(const juce::String& label, float fontSize)
{
    auto button = std::make_unique<HorizontalButton>(label);
    button->setFontSize(fontSize);
    button->setClickingTogglesState(false);
    return button;
}

/** Takes min(left, h) from the running height. */
int take(int& left, int h)
{
    // With 25 left and 40 asked for, this gives 25 and leaves 0, and later requests give 0. A
    // negative request also gives 0, so the running height cannot grow or fall below zero.
    const int used = juce::jlimit(0, juce::jmax(left, 0), h);
    left -= used;
    return used;
}

#if TESSALY_STANDALONE_WINDOW
const juce::StringArray& audioSettingsTargetIds()
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding;
    static const juce::StringArray ids{
        Ids::audioSettingsDialog,          Ids::audioSettingsViewport,          Ids::audioSettingsDeviceSelector,
        Ids::Nav::audioSettingsMuteInput,  Ids::Nav::audioSettingsOutputDevice, Ids::Nav::audioSettingsInputDevice,
        Ids::Nav::audioSettingsSampleRate, Ids::Nav::audioSettingsBufferSize};
    return ids;
}
#endif
} // namespace

// ---- parts ---------------------------------------------------------------------------------------------

void OnboardingNavigationPanel::StepIndicator::paint(juce::Graphics& g)
{
    const int n = totalSteps;
    const int c = currentStep;
    // A single step has no progress to show, so nothing is drawn.
    if (n < 2)
        return;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    // Centres the row of 10 px dots with 8 px links between them. Four steps need 4 * 10 + 3 * 8 =
    // 64 px; in a width of 200 the first dot starts at 68 and the next at 86, 104 and 122.
    const float x0 = static_cast<float>(getWidth() - (10 * n + 8 * (n - 1))) / 2.0f;
    // 0x99 is 153 of 255, an opacity of 60 %. The cast selects the 8-bit overload of withAlpha()
    // over the one that takes a float from 0 to 1.
    const auto done = TemplateConstantsV2::Button::PINK_GRADIENT_1.withAlpha(static_cast<juce::uint8>(0x99));
    for (int i = 0; i < n; ++i)
    {
        const float x = x0 + 18.0f * static_cast<float>(i);
        // The link belongs to the dot on its left, so the last dot has none. It counts as done
        // once the current step lies beyond that dot.
        if (i < n - 1)
        {
            g.setColour(i < c ? done : TemplateConstantsV2::Onboarding::WHITE_OVERLAY_19);
            g.fillRect(x + 10.0f, cy - 1.0f, 8.0f, 2.0f);
        }
        // Steps count from 0. Dots before the current one are in the done colour, the current one
        // has the gradient and later ones are pale. A current step equal to the number of steps
        // shows every dot as done.
        if (i == c)
            g.setGradientFill(juce::ColourGradient(TemplateConstantsV2::Button::PINK_GRADIENT_1, x, cy - 5.0f,
                                                   TemplateConstantsV2::Button::PINK_GRADIENT_2, x + 10.0f, cy + 5.0f,
                                                   false));
        else
            g.setColour(i < c ? done : TemplateConstantsV2::Onboarding::WHITE_OVERLAY_25);
        g.fillEllipse(x, cy - 5.0f, 10.0f, 10.0f);
    }
}

OnboardingNavigationPanel::InfoCard::InfoCard()
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    surfaceStyle = NestedCard;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
}

// ---- construction --------------------------------------------------------------------------------------

OnboardingNavigationPanel::OnboardingNavigationPanel(const ParameterModel& parametersToUse)
    : parameters(parametersToUse)
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    surfaceStyle = HeroSubtle;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;

    // Paired with removeLocaleListener() in the destructor; the locale manager is a singleton that
    // outlives the panel.
    LocaleManager::getInstance().addLocaleListener(this);

    frostedBackdrop.setSettings(frostedSlidePanelGlass(frostedBackdrop.getSettings(), 0.035f, 0x6b, this));

    titleLabel.setText(text("onboarding_nav_title"), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(28.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    addAndMakeVisible(stepIndicator);

    phaseTitleLabel.setText(text("onboarding_nav_choose_path"), juce::dontSendNotification);
    phaseTitleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    phaseTitleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(phaseTitleLabel);

    addAndMakeVisible(infoCard);
    infoLabel.setText(text("onboarding_nav_welcome_info"), juce::dontSendNotification);
    infoLabel.setFont(juce::Font(16.0f));
    infoLabel.setJustificationType(juce::Justification::centredTop);
    // The label is a child of the card, as are the help button and the help panel below, so
    // layoutInfoCard() places them in the card's own coordinates.
    infoCard.addAndMakeVisible(infoLabel);

    // The button callbacks share this weak pointer, so a click handled after the panel has gone
    // does nothing.
    const auto safe = juce::Component::SafePointer<OnboardingNavigationPanel>(this);
    returnHomeButton = makeButton(upper("tessaly_nav_return_home"), 16.0f);
    returnHomeButton->onClick = [safe] {
        // Returning home needs both flags, while the learn-more and account callbacks test only
        // the unlocked one. The buttons themselves are disabled unless both flags are set.
        if (safe != nullptr && safe->phaseAllowsNavigation && safe->productNavigationUnlocked && safe->onReturnHome)
            safe->onReturnHome();
    };
    learnMoreButton = makeButton(upper("tessaly_nav_learn_more"), 16.0f);
    learnMoreButton->onClick = [safe] {
        if (safe != nullptr && safe->productNavigationUnlocked && safe->onLearnMore)
            safe->onLearnMore();
    };
    accountButton = makeButton(upper("tessaly_nav_account"), 16.0f);
    accountButton->onClick = [safe] {
        if (safe != nullptr && safe->productNavigationUnlocked && safe->onAccount)
            safe->onAccount();
    };
    for (auto* button : {returnHomeButton.get(), learnMoreButton.get(), accountButton.get()})
        addAndMakeVisible(button);

    manualButton = std::make_unique<ToggleIconButtonComponent>();
    manualButton->setStyle(0);
    manualButton->setClickingTogglesState(false);
    manualButton->setIconFromSvg(helpOutlineSvg);
    manualButton->setIconPadding(8.0f);
    manualButton->setTooltip(text("tooltip_verticaltabbar_manual"));
    manualButton->onClick = [safe] {
        if (safe != nullptr)
            safe->openUserManual();
    };
    addAndMakeVisible(*manualButton);

#if TESSALY_STANDALONE_WINDOW
    // The audio settings button is made only when the code runs as a standalone application.
    // Elsewhere it stays null, and the code that uses it checks for that.
    if (!StandaloneWindowLink::isPluginWrapper())
    {
        audioSettingsButton = makeButton(upper("top_bar_audio_settings_button"), 16.0f);
        audioSettingsButton->onClick = [safe] {
            if (safe != nullptr)
                safe->handleAudioSettingsClick();
        };
        addAndMakeVisible(*audioSettingsButton);

        muteIndicatorLabel.setFont(juce::Font(12.0f));
        muteIndicatorLabel.setJustificationType(juce::Justification::centred);
        muteIndicatorLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Onboarding::DEV_YELLOW);
        addAndMakeVisible(muteIndicatorLabel);
        muteIndicatorLabel.toBack();
        if (auto* window = StandaloneWindowLink::get())
        {
            // The window is remembered so that the destructor can tell whether the current window
            // is still the one this panel listens to.
            listenedWindow = window;
            window->addMuteInputListener(this);
            // Reads the state once by hand, so that an input muted before the panel existed is
            // shown from the start.
            applyMuteState(window->isInputMuted());
        }
        else
        {
            muteIndicatorLabel.setVisible(false);
        }
    }
#else
    muteIndicatorLabel.setVisible(false);
#endif

    audioHelpButton = makeButton(text("onboarding_nav_audio_help"), 12.0f);
    audioHelpButton->onClick = [safe] {
        if (safe != nullptr)
            safe->toggleAudioHelp();
    };
    infoCard.addAndMakeVisible(*audioHelpButton);

    audioHelpPanel = std::make_unique<AudioSettingsHelpPanel>();
    // The panel's close control and the help button share one toggle, so audioHelpVisible is the
    // single record of which of the two is on view.
    audioHelpPanel->onClose = [safe] {
        if (safe != nullptr)
            safe->toggleAudioHelp();
    };
    infoCard.addAndMakeVisible(*audioHelpPanel);

    applyLabelColours();
    // Fills in the texts and runs the first layout, so it has to come after all children have been
    // made. The phase title and info text set above are replaced by those of currentPhase, and
    // left empty if that phase has none.
    localeChanged();
}

OnboardingNavigationPanel::~OnboardingNavigationPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // The stored pointer is used only if it is still the current window. A window that has been
    // replaced or closed may already be destroyed, and calling it would be an access to freed
    // memory.
    if (listenedWindow != nullptr && listenedWindow == StandaloneWindowLink::get())
        listenedWindow->removeMuteInputListener(this);
    // The callbacks go first, so nothing that happens during the rest of the teardown can reach
    // the owner.
    onCloseRequested = nullptr;
    onReturnHome = nullptr;
    onLearnMore = nullptr;
    onAccount = nullptr;
    onCompactAudioSettings = nullptr;
    for (juce::Button* button :
         {static_cast<juce::Button*>(returnHomeButton.get()), static_cast<juce::Button*>(learnMoreButton.get()),
          static_cast<juce::Button*>(accountButton.get()), static_cast<juce::Button*>(manualButton.get()),
          static_cast<juce::Button*>(audioSettingsButton.get()), static_cast<juce::Button*>(audioHelpButton.get())})
        if (button != nullptr)
        {
            button->onClick = nullptr;
            // A JUCE component must not keep a look-and-feel that is destroyed before it, so the
            // buttons let go of theirs here.
            button->setLookAndFeel(nullptr);
        }
#if TESSALY_STANDALONE_WINDOW
    // The settings dialog is not a child of this panel, so it has to be closed explicitly.
    if (auto* window = StandaloneWindowLink::get())
        window->closeAudioSettings(audioSettingsDialog);
#endif
    frostedBackdrop.stopTimer();
    if (audioHelpPanel != nullptr)
        audioHelpPanel->onClose = nullptr;
}

// ---- state from the owner ------------------------------------------------------------------------------

void OnboardingNavigationPanel::updateForPhase(OnboardingStateMachine::Phase phase)
{
    // Kept so that localeChanged() can apply the same phase again in the new language.
    currentPhase = phase;
    // A phase without an entry blanks both texts. The layout has to run as well, because the phase
    // decides whether the step indicator takes up a row.
    const auto* entry = phaseText(phase);
    phaseTitleLabel.setText(entry != nullptr ? text(entry->titleKey) : juce::String(), juce::dontSendNotification);
    infoLabel.setText(entry != nullptr ? text(entry->infoKey) : juce::String(), juce::dontSendNotification);
    resized();
    repaint();
}

void OnboardingNavigationPanel::updateForPathway(OnboardingStateMachine::Pathway pathway)
{
    currentPathway = pathway;
    // With no pathway chosen, the title stays as it is.
    if (pathway != OnboardingStateMachine::None)
        titleLabel.setText(text(pathwayTitleKey(pathway)), juce::dontSendNotification);
}

void OnboardingNavigationPanel::setStepProgress(int currentStep, int totalSteps)
{
    // The dots are placed while painting, so a new count needs a repaint but no layout.
    stepIndicator.currentStep = currentStep;
    stepIndicator.totalSteps = totalSteps;
    stepIndicator.repaint();
}

void OnboardingNavigationPanel::setDrawerMode(bool drawer)
{
    // Without a change there is nothing to do, which spares another capture of the backdrop.
    if (drawer == drawerMode)
        return;
    drawerMode = drawer;
    updateDrawerFrostedBackdrop();
    resized();
    repaint();
}

bool OnboardingNavigationPanel::isCompactLayout() const
{
    // The parameter's raw value is a float, so it is rounded before the comparison: 1 means
    // compact. If the parameter is missing, the layout counts as wide.
    if (const auto* value = parameters.raw(Param::editor_mode))
        return juce::roundToInt(value->load()) == 1;
    return false;
}

void OnboardingNavigationPanel::applyTessalyProductNavigationState()
{
    // Both flags must be set. Changing either has no effect on the buttons until this method or
    // resized() runs.
    const bool enabled = productNavigationUnlocked && phaseAllowsNavigation;
    for (juce::Component* control :
         {static_cast<juce::Component*>(returnHomeButton.get()), static_cast<juce::Component*>(learnMoreButton.get()),
          static_cast<juce::Component*>(accountButton.get()), static_cast<juce::Component*>(manualButton.get())})
        if (control != nullptr)
        {
            control->setEnabled(enabled);
            // The alpha follows the enabled state, so a locked button also looks faded.
            control->setAlpha(enabled ? 1.0f : 0.4f);
        }
    const bool compact = isCompactLayout();
    // The position in this array is the tab number: 0 for home, 1 for learn more, 2 for the
    // account. Reordering it would highlight the wrong button. In the compact layout none is
    // selected.
    HorizontalButton* product[] = {returnHomeButton.get(), learnMoreButton.get(), accountButton.get()};
    for (int tab = 0; tab < 3; ++tab)
        if (product[tab] != nullptr)
            product[tab]->setSelected(!compact && selectedProductTab == tab);
}

// ---- actions ---------------------------------------------------------------------------------------------

void OnboardingNavigationPanel::toggleAudioHelp()
{
    // The switch itself happens in layoutInfoCard(), which resized() reaches; here only the flag
    // is turned.
    audioHelpVisible = !audioHelpVisible;
    resized();
    repaint();
}

void OnboardingNavigationPanel::openUserManual()
{
    // UserManualWindow::open makes the window on the current language ("en" when there is none),
    // or brings the one open to the front.
    UserManualWindow::open();
}

void OnboardingNavigationPanel::handleAudioSettingsClick()
{
    // Does nothing while the panel is not part of a component tree.
    if (getParentComponent() == nullptr)
        return;
    // In the compact layout the owner's callback takes over, if one is set, and no dialog is
    // opened here.
    if (isCompactLayout() && onCompactAudioSettings)
    {
        onCompactAudioSettings();
        return;
    }
#if TESSALY_STANDALONE_WINDOW
    // The plug-in has no window of its own, whatever link the process holds.
    auto* window = StandaloneWindowLink::isPluginWrapper() ? nullptr : StandaloneWindowLink::get();
    if (window == nullptr)
        return;
    // The dialog has to be shown before its targets are registered, as the registration passes on
    // the dialog's component.
    window->showAudioSettings(*this, audioSettingsDialog);
    registerAudioSettingsDialogTargets();
#endif
}

void OnboardingNavigationPanel::registerAudioSettingsDialogTargets()
{
    // Without a registry there is nothing to register with yet. registerDemoTargets() makes up for
    // it when the dialog is already open.
    if (targetRegistry == nullptr)
        return;
#if TESSALY_STANDALONE_WINDOW
    if (auto* window = StandaloneWindowLink::get())
        window->registerAudioSettingsTargets(*targetRegistry, audioSettingsDialog.getComponent(),
                                             audioSettingsTargetIds());
#endif
}

// ---- mute indicator ----------------------------------------------------------------------------------------

void OnboardingNavigationPanel::applyMuteState(bool muted)
{
    // The indicator belongs to the audio settings button, so without that button it is left
    // untouched.
    if (audioSettingsButton == nullptr)
        return;
    muteIndicatorLabel.setText(muted ? text("mute_input_indicator") : juce::String(), juce::dontSendNotification);
    muteIndicatorLabel.setVisible(muted);
    // The button ripples for as long as the input is muted.
    audioSettingsButton->setRippleEnabled(muted);
}

void OnboardingNavigationPanel::muteInputStateChanged(bool muted)
{
    // A call from another thread is posted with its own copy of the state, and this call ends
    // there.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [muted](OnboardingNavigationPanel& panel) { panel.muteInputStateChanged(muted); }))
        return;
    if (audioSettingsButton == nullptr)
        return;
    applyMuteState(muted);
    // The indicator takes a row only while visible, so the rest of the column moves by 22 px: 20
    // for the row and 2 for the gap.
    resized();
}

// ---- language and theme ------------------------------------------------------------------------------------

void OnboardingNavigationPanel::localeChanged()
{
    // A call from another thread posts itself to the message thread, since what follows changes
    // components.
    if (MessageThreadRelay::postIfOffMessageThread(*this,
                                                   [](OnboardingNavigationPanel& panel) { panel.localeChanged(); }))
        return;
    // The flag is static, so all panels share it. It is there because the update below itself sets
    // texts and runs layouts.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        setButtonLabel(returnHomeButton.get(), upper("tessaly_nav_return_home"));
        setButtonLabel(learnMoreButton.get(), upper("tessaly_nav_learn_more"));
        setButtonLabel(accountButton.get(), upper("tessaly_nav_account"));
        setButtonLabel(audioSettingsButton.get(), upper("top_bar_audio_settings_button"));
        // Comes after the audio settings label is set, because resized() derives that button's
        // width from its text.
        resized();
        setButtonLabel(audioHelpButton.get(), text("onboarding_nav_audio_help"));
        if (manualButton != nullptr)
            manualButton->setTooltip(text("tooltip_verticaltabbar_manual"));
        // A hidden indicator needs no text now: applyMuteState() looks it up in the language of
        // the moment when it next appears.
        if (muteIndicatorLabel.isVisible())
            muteIndicatorLabel.setText(text("mute_input_indicator"), juce::dontSendNotification);
        // Applying the stored phase and pathway again is what translates their titles and the info
        // text.
        updateForPhase(static_cast<OnboardingStateMachine::Phase>(currentPhase));
        updateForPathway(static_cast<OnboardingStateMachine::Pathway>(currentPathway));
        applyLabelColours();
        repaint();
    });
}

// Sets the label colours from the current theme values. The labels keep the colours they are
// given, so this has to run again after a theme change.
void OnboardingNavigationPanel::applyLabelColours()
{
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    phaseTitleLabel.setColour(juce::Label::textColourId,
                              TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xcc)));
    infoLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::SECONDARY);
}

void OnboardingNavigationPanel::refreshThemeColours()
{
    applyLabelColours();
    stepIndicator.repaint();
    if (audioHelpButton != nullptr)
        audioHelpButton->refreshThemeColours();
    if (manualButton != nullptr)
        manualButton->refreshThemeColours();
    if (audioHelpPanel != nullptr)
        audioHelpPanel->refreshThemeColours();
    // The backdrop holds a captured picture of the parent, which would still show the old theme's
    // colours.
    if (drawerMode)
        updateDrawerFrostedBackdrop();
    repaint();
}

// ---- drawer ---------------------------------------------------------------------------------------------------

juce::Rectangle<int> OnboardingNavigationPanel::closeHitSquare() const
{
    // The square at the top right that closes the drawer, inside the 10 px margin. At a width of
    // 300 it starts at x = 10 + 280 - 24 = 266 and covers 24 px from there and 24 px down from y =
    // 10. A panel too small for that gets a smaller square, never one of negative size.
    const int cw = juce::jmax(getWidth() - 20, 0);
    const int ch = juce::jmax(getHeight() - 20, 0);
    const int side = juce::jmin(cw, 24);
    return {10 + cw - side, 10, side, juce::jmin(ch, 24)};
}

void OnboardingNavigationPanel::mouseDown(const juce::MouseEvent& event)
{
    // Reacts to the press, not the release, and only in drawer mode, as the cross is not drawn
    // otherwise.
    if (drawerMode && closeHitSquare().contains(event.getPosition()) && onCloseRequested)
        onCloseRequested();
}

void OnboardingNavigationPanel::paint(juce::Graphics& g)
{
    if (drawerMode)
    {
        // The backdrop is painted by hand and before the base class, so the panel's own surface
        // and its content come to lie above it.
        frostedBackdrop.setBounds(getLocalBounds());
        frostedBackdrop.paint(g);
    }
    RoundedPanelBase::paint(g);
}

void OnboardingNavigationPanel::paintContent(juce::Graphics& g)
{
    if (!drawerMode)
        return;
    // Places the cross in the same corner as closeHitSquare(). At a width of 300 its box starts at
    // 10 + 280 - 28 = 262, so the lines run from x = 268 to 284 and from y = 16 to 32, inside the
    // square that takes the press. A change to one needs the other checked.
    const int cw = juce::jmax(getWidth() - 20, 0);
    const int ch = juce::jmax(getHeight() - 20, 0);
    const int s = juce::jmin(cw, 28);
    const int t = juce::jmin(ch, 28);
    const float x0 = static_cast<float>(10 + cw - s);
    // A span under 12 px draws as a point.
    const float spanX = static_cast<float>(juce::jmax(s - 12, 0));
    const float spanY = static_cast<float>(juce::jmax(t - 12, 0));
    g.setColour(TemplateConstantsV2::Onboarding::TEXT_PRIMARY_85);
    g.drawLine(x0 + 6.0f, 16.0f, x0 + 6.0f + spanX, 16.0f + spanY, 1.5f);
    g.drawLine(x0 + 6.0f + spanX, 16.0f, x0 + 6.0f, 16.0f + spanY, 1.5f);
}

void OnboardingNavigationPanel::updateDrawerFrostedBackdrop()
{
    // Leaving drawer mode stops the backdrop's timer, so no work goes on for a picture that is no
    // longer painted.
    if (!drawerMode)
    {
        frostedBackdrop.stopTimer();
        return;
    }
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // Both rectangles are in the parent's coordinates. Only the part of the drawer that lies
    // within the parent can be captured, and a drawer wholly outside it leaves the previous
    // picture as it is.
    const auto area = getBounds().getIntersection(parent->getLocalBounds());
    if (area.isEmpty())
        return;
    frostedBackdrop.setBounds(getLocalBounds());
    frostedBackdrop.captureBackgroundForArea(parent, area);
}

// ---- layout -------------------------------------------------------------------------------------------------------

void OnboardingNavigationPanel::resized()
{
    // Hands out the height inside a 10 px margin from top to bottom, with the info card taking
    // what the fixed rows leave. At a height of 600 in the wide form, without drawer or mute row
    // but with the step indicator, 580 px are available. The rows above the card use 153 and the
    // buttons reserve 155, so the card gets 272.
    const int w = juce::jmax(getWidth() - 20, 0);
    const bool compact = isCompactLayout();
    HorizontalButton* product[] = {returnHomeButton.get(), learnMoreButton.get(), accountButton.get()};
    for (auto* button : product)
        if (button != nullptr)
            button->setVisible(!compact);
    if (manualButton != nullptr)
        manualButton->setVisible(!compact);

    int available = juce::jmax(getHeight() - 20, 0);
    int y = 10;
    // `y` and `available` change together, here and in gap(). When the height runs out, later rows
    // shrink to nothing at the bottom and do not overlap or turn negative.
    const auto row = [&](int nominal) {
        const int h = take(available, nominal);
        const int top = y;
        y += h;
        return juce::Rectangle<int>(10, top, w, h);
    };
    const auto gap = [&](int nominal) { y += take(available, nominal); };

    if (drawerMode)
    {
        // Leaves a row free for the close cross; the returned rectangle is not needed.
        row(24);
        gap(2);
    }

    // The row is taken even when there is no audio settings button, so the parts below keep the
    // same positions with and without it.
    const auto settingsRow = row(30);
    if (audioSettingsButton != nullptr && audioSettingsButton->isVisible())
    {
        // 150 wide, or as wide as a longer word needs to keep off the pill's rounded ends (German,
        // Russian), up to the column's width.
        const int needed = audioSettingsButton->getWidthClearOfEnds(settingsRow.getHeight());
        audioSettingsButton->setBounds(settingsRow.withWidth(juce::jmin(w, juce::jmax(150, needed))));
    }
    gap(5);

    if (muteIndicatorLabel.isVisible())
    {
        muteIndicatorLabel.setBounds(row(20));
        gap(2);
    }

    titleLabel.setBounds(row(50));

    // The first two steps show no indicator, and its row and gap are then given to the card.
    const bool indicatorShown =
        currentPhase != OnboardingStateMachine::PathwaySelection && currentPhase != OnboardingStateMachine::SoundCheck;
    stepIndicator.setVisible(indicatorShown);
    if (indicatorShown)
    {
        stepIndicator.setBounds(row(30));
        gap(4);
    }

    phaseTitleLabel.setBounds(row(24));
    gap(10);

    // Works out in advance what the buttons below will use: 40 for the first, 50 for each further
    // one with its 10 px gap, and 15 between card and buttons. Three buttons make 40 + 50 + 50 +
    // 15 = 155. These numbers must match the rows and gaps handed out further down.
    int reserve = 0;
    if (!compact)
    {
        int existing = 0;
        for (auto* button : product)
            if (button != nullptr)
                reserve += existing++ == 0 ? 40 : 50;
        if (existing > 0)
            reserve += 15;
    }
    // If less is left than the reserve, the card gets a height of 0 and the buttons share what
    // remains, the last ones being cut first.
    infoCard.setBounds(10, y, w, juce::jmax(available - reserve, 0));
    y += infoCard.getHeight();
    available -= infoCard.getHeight();
    layoutInfoCard();

    if (!compact)
    {
        gap(15);
        bool above = false;
        juce::Rectangle<int> accountRow;
        for (auto* button : product)
        {
            if (button == nullptr)
                continue;
            // The gap goes before each button except the first one present, so a missing button
            // leaves no double gap.
            if (above)
                gap(10);
            const auto bounds = row(40);
            button->setBounds(bounds);
            if (button == accountButton.get())
                accountRow = bounds;
            above = true;
        }
        // The account button shares its row with the square manual button. In a row of 280 px the
        // manual button takes the last 40, a gap takes 10 and the account button keeps 230.
        if (manualButton != nullptr && accountButton != nullptr)
        {
            const int m = juce::jmin(accountRow.getWidth(), 40);
            const int rw = accountRow.getWidth();
            accountButton->setBounds(accountRow.getX(), accountRow.getY(), rw - m - juce::jmin(rw - m, 10),
                                     accountRow.getHeight());
            manualButton->setBounds(accountRow.getX() + rw - m, accountRow.getY(), m, accountRow.getHeight());
        }
    }

    // The compact or wide form may have changed since the last layout, and the selected look
    // depends on it.
    applyTessalyProductNavigationState();
    // The backdrop is captured for the panel's present area, so a new size needs a new capture.
    if (drawerMode)
        updateDrawerFrostedBackdrop();
}

void OnboardingNavigationPanel::layoutInfoCard()
{
    // Fills the card inside a 15 px inset with either the help panel or the info text above its
    // help button. It relies on the card having its bounds already, so resized() calls it right
    // after setting them.
    const int iw = juce::jmax(infoCard.getWidth() - 30, 0);
    int ih = juce::jmax(infoCard.getHeight() - 30, 0);
    if (audioHelpVisible && audioHelpPanel != nullptr)
    {
        // The help panel takes the whole inner area, so the text and the button are hidden beneath
        // it.
        audioHelpPanel->setBounds(15, 15, iw, ih);
        audioHelpPanel->setVisible(true);
        infoLabel.setVisible(false);
        if (audioHelpButton != nullptr)
            audioHelpButton->setVisible(false);
        return;
    }
    if (audioHelpPanel != nullptr)
        audioHelpPanel->setVisible(false);
    if (audioHelpButton != nullptr)
    {
        // The button sits at the bottom centre and the text gets the rest. In a card of 280 x 272
        // the inner area is 250 x 242, so the button is at x = 80, y = 221, and the text keeps 242
        // - 36 - 10 = 196 px.
        const int bh = juce::jmin(ih, 36);
        audioHelpButton->setBounds((iw - 120) / 2 + 15, 15 + ih - bh, 120, bh);
        audioHelpButton->setVisible(true);
        ih -= bh;
        ih -= juce::jmin(ih, 10);
    }
    infoLabel.setBounds(15, 15, iw, ih);
    infoLabel.setVisible(true);
}

// ---- demonstration targets ---------------------------------------------------------------------------------------

void OnboardingNavigationPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding;
    // The registry is kept by pointer because the settings dialog and the help panel register
    // their targets later, when they open. It therefore has to stay alive for as long as this
    // panel can open them.
    targetRegistry = &registry;
    const auto safe = juce::Component::SafePointer<OnboardingNavigationPanel>(this);
    // Passes a pointer to the callback member, not a copy of the function, so registering does not
    // depend on the owner having set the callback by then.
    const auto call = [this](std::function<void()> OnboardingNavigationPanel::*callback) {
        return OnboardingDemoRegistration::callbackAction(*this, callback);
    };

    OnboardingDemoRegistration::registerPanel(
        registry, Ids::navigation, this,
        "Onboarding navigation column with restart, audio settings, help, account, and progress controls.");
    OnboardingDemoRegistration::registerButton(registry, Ids::Nav::restartOnboarding, returnHomeButton.get(),
                                               call(&OnboardingNavigationPanel::onReturnHome),
                                               "Return home from the hearing-test-only onboarding navigation.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Nav::tessalyLearnMore, learnMoreButton.get(), call(&OnboardingNavigationPanel::onLearnMore),
        "Open learn-more marketing content from the hearing-test onboarding navigation.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Nav::tessalyAccount, accountButton.get(), call(&OnboardingNavigationPanel::onAccount),
        "Open product account content from the hearing-test onboarding navigation.");
    // Goes through handleAudioSettingsClick() as a real click does, so the compact layout and the
    // dialog's own targets are dealt with as well.
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Nav::audioSettings, audioSettingsButton.get(),
        [safe] {
            if (safe != nullptr)
                safe->handleAudioSettingsClick();
        },
        "Open onboarding audio settings.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Nav::audioHelp, audioHelpButton.get(),
        [safe] {
            if (safe == nullptr)
                return;
            // The toggle can also close the help, so the panel's targets are registered only if it
            // is open afterwards.
            safe->toggleAudioHelp();
            if (safe->audioHelpVisible && safe->targetRegistry != nullptr && safe->audioHelpPanel != nullptr)
                safe->audioHelpPanel->registerDemoTargets(*safe->targetRegistry);
        },
        "Open audio setup help from onboarding.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::Nav::stepIndicator, &stepIndicator,
                                                 "Progress indicator for the current onboarding phase.");

    // Covers what was opened before there was a registry: a visible help panel here, and an open
    // settings dialog below.
    if (audioHelpPanel != nullptr && audioHelpPanel->isVisible())
        audioHelpPanel->registerDemoTargets(registry);
    if (audioSettingsDialog != nullptr)
        registerAudioSettingsDialogTargets();
}
