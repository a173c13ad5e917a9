/*
 * Hosts one flow view at a time over its whole area and decides whether its own background is
 * painted. Moving to another parent, resizing and setFillWhenWide all lead to applyBackgroundRule,
 * so the choice follows the current layout. A press of the back button leaves through
 * onBackToHome, which the host sets. The constructor registers the panel as a locale listener and
 * the destructor takes it off again.
 */
#include "hearing/home/CombinedFlowPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/CompactLayoutProvider.h"

CombinedFlowPanel::CombinedFlowPanel()
{
    cornerRadius = 12.0f;
    borderThickness = 1.0f;
    transparentBackground = true;
    useMobileBacking = false;
    forceMobileBacking = false;
    repaint();

    addAndMakeVisible(titleLabel);
    titleLabel.setUnderline(false);
    titleLabel.setJustification(juce::Justification::centred);
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setText({});

    addAndMakeVisible(backButton);
    backButton.text = LocaleManager::getInstance().getString("combined_flow_back_to_home");
    backButton.repaint();
    backButton.onClick = [this] {
        if (onBackToHome)
            onBackToHome();
    };
    // Comes after both children are added: hideHeader skips a child that has no parent yet.
    hideHeader();
    LocaleManager::getInstance().addLocaleListener(this);
}

CombinedFlowPanel::~CombinedFlowPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    onBackToHome = nullptr;
    backButton.onClick = nullptr;
    // Members die in reverse order of declaration, which would keep the hosted view until after
    // backButton; here it goes while the panel is still whole.
    content.reset();
}

void CombinedFlowPanel::applyBackgroundRule()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    // Painted for just one combination: fillWhenWide true and compact false give false here, the
    // other three give true.
    transparentBackground = !fillWhenWide || compact;
    repaint();
    useMobileBacking = false;
    repaint();
    forceMobileBacking = false;
    repaint();
}

void CombinedFlowPanel::parentHierarchyChanged()
{
    applyBackgroundRule();
}

void CombinedFlowPanel::resized()
{
    applyBackgroundRule();
    if (!headerShown)
    {
        // Empty bounds keep the hidden header from taking room, so the hosted view gets the full
        // local bounds below.
        titleLabel.setBounds({});
        backButton.setBounds({});
    }
    if (content != nullptr)
        content->setBounds(getLocalBounds());
}

void CombinedFlowPanel::localeChanged()
{
    // The relabelling runs later on the message thread. By then the panel may be deleted or off
    // its parent, hence the safe pointer and the parent check.
    juce::Component::SafePointer<CombinedFlowPanel> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->getParentComponent() == nullptr)
            return;
        if (panel->backButton.getParentComponent() != nullptr)
        {
            const auto label = LocaleManager::getInstance().getString("combined_flow_back_to_home");
            if (panel->backButton.text == label || panel->backButton.text == "Back to Home")
                panel->backButton.text = label;
            // A text from another language stays: nothing else writes the back button's text.
            panel->backButton.repaint();
        }
        panel->repaint();
    });
}

void CombinedFlowPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::combinedFlow, this,
        "Tessaly combined flow container hosting setup, hearing test, and results subflows.");
    juce::Component::SafePointer<CombinedFlowPanel> safe(this);
    // The demonstration click goes through the button itself, not straight to onBackToHome, and is
    // dropped once the panel is gone.
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Button::flowAction, &backButton,
        [safe] {
            if (auto* panel = safe.getComponent();
                panel != nullptr && panel->backButton.getParentComponent() != nullptr)
                panel->backButton.triggerClick();
        },
        "Trigger the primary action button in the current Tessaly combined flow step.");
}
