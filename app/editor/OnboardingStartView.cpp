#include "app/editor/OnboardingStartView.h"

#include "app/MasterEditor.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

void styleButton(juce::TextButton& button)
{
    using namespace TemplateConstantsV2;
    button.setColour(juce::TextButton::buttonColourId, CorePalette::DARK_CONTROL);
    button.setColour(juce::TextButton::textColourOffId, Text::PRIMARY);
}
} // namespace

OnboardingStartView::OnboardingStartView() : hero(*this, 1.0f, false, {})
{
    for (auto* button : {&hearingTestButton, &blackoutButton})
    {
        styleButton(*button);
        addAndMakeVisible(*button);
    }
    hearingTestButton.onClick = [this] {
        if (auto* editor = findParentComponentOfClass<MasterEditor>())
            editor->switchToTessaly();
    };
    blackoutButton.onClick = [this] {
        if (auto* editor = findParentComponentOfClass<MasterEditor>())
            editor->switchToBlackout();
    };
    LocaleManager::getInstance().addLocaleListener(this);
    localeChanged();
}

OnboardingStartView::~OnboardingStartView()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void OnboardingStartView::registerDemoTargets(TargetRegistry& registry)
{
    OnboardingDemoRegistration::registerButton(
        registry, hearingTestTarget, &hearingTestButton, [this] { hearingTestButton.triggerClick(); },
        "Start the hearing test");
    OnboardingDemoRegistration::registerButton(
        registry, blackoutTarget, &blackoutButton, [this] { blackoutButton.triggerClick(); }, "Switch the screen dark");
}

void OnboardingStartView::showHearingTestHome()
{
    // The start page has no hearing-test home of its own: the hearing-test view is that home.
    if (auto* editor = findParentComponentOfClass<MasterEditor>())
        editor->switchToTessaly();
}

void OnboardingStartView::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    hero.paint(g, getLocalBounds());
    const auto column = getLocalBounds().reduced(40, 0);
    const int middle = getHeight() / 2;
    g.setColour(Text::PRIMARY);
    g.setFont(juce::Font(34.0f, juce::Font::bold));
    g.drawFittedText(text("onboarding_start_title"), column.withY(middle - 64).withHeight(44),
                     juce::Justification::centred, 1);
    g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    g.setFont(juce::Font(16.0f));
    g.drawFittedText(text("onboarding_start_body"), column.withY(middle - 12).withHeight(44),
                     juce::Justification::centredTop, 2);
}

void OnboardingStartView::resized()
{
    constexpr int buttonWidth = 200, buttonHeight = 40, gap = 16;
    const bool stacked = getWidth() < 2 * buttonWidth + gap + 40;
    const int top = getHeight() / 2 + 48;
    if (stacked)
    {
        const int x = (getWidth() - buttonWidth) / 2;
        hearingTestButton.setBounds(x, top, buttonWidth, buttonHeight);
        blackoutButton.setBounds(x, top + buttonHeight + gap, buttonWidth, buttonHeight);
    }
    else
    {
        const int x = (getWidth() - (2 * buttonWidth + gap)) / 2;
        hearingTestButton.setBounds(x, top, buttonWidth, buttonHeight);
        blackoutButton.setBounds(x + buttonWidth + gap, top, buttonWidth, buttonHeight);
    }
    hero.ensureWaveLayer();
}

void OnboardingStartView::localeChanged()
{
    hearingTestButton.setButtonText(text("onboarding_start_hearing_test"));
    blackoutButton.setButtonText(text("onboarding_start_blackout"));
    repaint();
}
