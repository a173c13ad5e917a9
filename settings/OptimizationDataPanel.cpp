/*
 * Frames an OptimizationPanel with a title and a close button and passes locale, theme and show
 * events on to them. The constructor creates both children before its first localeChanged and
 * refreshThemeColours, since those dereference them. Geometry comes from
 * DrawerCloseButton::headerFor, and whatever remains below the header goes to the read-out.
 */
#include "settings/OptimizationDataPanel.h"

#include "common/LocaleManager.h"
#include "processor/ProcessorModels.h"
#include "common/LocaleStrings.h"
#include "settings/DrawerCloseButton.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"

OptimizationDataPanel::OptimizationDataPanel(ProcessorModels& models) : parameters(models.parameters)
{
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    setInterceptsMouseClicks(true, true);

    title.setFont(juce::Font(15.0f, juce::Font::bold));
    title.setJustificationType(juce::Justification::centredLeft);
    title.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(title);

    // Takes a pointer to the member, not a copy of the callback, so an owner may set or replace
    // onCloseRequested after construction.
    closeButton = DrawerCloseButton::create(*this, &OptimizationDataPanel::onCloseRequested);
    addAndMakeVisible(*closeButton);

    panel = std::make_unique<OptimizationPanel>(models);
    addAndMakeVisible(*panel);

    localeChanged();
    refreshThemeColours();
}

OptimizationDataPanel::~OptimizationDataPanel()
{
    // Leaving the listener list comes first, because localeChanged uses the button and the panel
    // destroyed below.
    LocaleManager::getInstance().removeLocaleListener(this);
    closeButton->onClick = nullptr;
    onCloseRequested = nullptr;
    panel.reset();
    closeButton.reset();
}

void OptimizationDataPanel::prepareToShow()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](OptimizationDataPanel& d) { d.prepareToShow(); }, false))
        return;
    // The read-out's own timer runs only while it is showing, so its figures may be old just
    // before a slide-in.
    panel->updateMetricsDisplay();
}

void OptimizationDataPanel::resized()
{
    const auto header = DrawerCloseButton::headerFor(getWidth(), getHeight());
    const auto& content = header.content;
    const int head = header.headHeight;
    const int closeW = juce::jmin(content.getWidth(), 30);
    const auto closeArea = juce::Rectangle<int>(content.getRight() - closeW, content.getY(), closeW, head);
    // The button keeps its 30 by 30 size even when the header is smaller, and then overhangs the
    // area evenly.
    closeButton->setBounds(closeArea.withSizeKeepingCentre(30, 30));
    const int titleW = content.getWidth() - closeW;
    title.setBounds(content.getX(), content.getY(), titleW - juce::jmin(titleW, 8), head);
    // The gap gives way before the panel height can go negative. At a height of 60 the content is
    // 36 and the head 34, leaving a gap of 2 and a panel height of 0.
    const int gap = juce::jmin(content.getHeight() - head, 12);
    panel->setBounds(content.getX(), content.getY() + head + gap, content.getWidth(), content.getHeight() - head - gap);
}

void OptimizationDataPanel::refreshThemeColours()
{
    title.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    closeButton->refreshThemeColours();
    panel->repaint();
    repaint();
}

void OptimizationDataPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](OptimizationDataPanel& d) { d.localeChanged(); }, false))
        return;
    title.setText(LocaleStrings::getLocalizedText(LocaleStrings::optimization_data_panel_title, parameters.language()),
                  juce::dontSendNotification);
    closeButton->setTooltip(
        LocaleStrings::getLocalizedText(LocaleStrings::account_overlay_dismiss_button, parameters.language()));
    panel->localeChanged();
}

void OptimizationDataPanel::registerDemoTargets(TargetRegistry& registry)
{
    LegacyDemoRegistration::registerPanel(registry, "panel.optimizationData", this,
                                          "Optimization data drawer opened from the bottom menu.");
    if (closeButton != nullptr)
        LegacyDemoRegistration::registerButton(
            registry, "button.optimizationData.close", closeButton.get(),
            DemoTargetRegistration::callbackAction(*this, &OptimizationDataPanel::onCloseRequested), {});
    if (panel != nullptr)
        panel->registerDemoTargets(registry);
}
