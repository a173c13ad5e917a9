/*
 * Draws a bar with a three-line menu icon and, while the input is muted, a notice beside it; a
 * press near the left edge calls the menu callback. The mute state is a copy held in inputMuted:
 * listenToStandaloneWindow() reads the first value and muteInputStateChanged() brings the later
 * ones. The two bounds functions depend only on their arguments, and paint() takes its geometry
 * from them.
 */
#include "onboarding/OnboardingCompactTopBar.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "onboarding/StandaloneForm.h"

OnboardingCompactTopBar::OnboardingCompactTopBar()
{
    setOpaque(false);
}

OnboardingCompactTopBar::~OnboardingCompactTopBar()
{
    // The stored pointer is used only if it is still the current window; otherwise the window may
    // no longer exist and must not be touched.
    if (listenedWindow != nullptr && StandaloneWindowLink::get() == listenedWindow)
        listenedWindow->removeMuteInputListener(this);
}

void OnboardingCompactTopBar::listenToStandaloneWindow()
{
#if TESSALY_STANDALONE_WINDOW
    // May be called repeatedly: without a window it does nothing and can be tried again, and for a
    // known window it returns before adding the listener twice.
    auto* window = StandaloneWindowLink::get();
    if (window == nullptr || window == listenedWindow)
        return;
    listenedWindow = window;
    window->addMuteInputListener(this);
    // The listener hears of changes only, so the present state has to be fetched once.
    inputMuted = window->isInputMuted();
    repaint();
#endif
}

// The icon sits in a slot of up to 36 px after a 12 px margin, with 6 px free on each side of its
// bars. At a height of 48 the first bar is at 12 + 12 - 7 = 17 and the others at 23 and 29, so the
// three span 17 to 31 around the middle, 24.
juce::Rectangle<float> OnboardingCompactTopBar::menuBarBounds(int width, int height, int index)
{
    const int available = std::max(width - 24, 0);
    const int slot = std::min(available, 36);
    const float barWidth = (float) std::max(slot - 12, 0);
    const float firstY = (float) (12 + std::max(height - 24, 0) / 2 - 7);
    return {18.0f, firstY + 6.0f * (float) index, barWidth, 2.0f};
}

// Follows the menu slot after a 4 px gap. A width of 375 gives x = 52 and the full 80 px; a width
// of 100 leaves 76 - 36 - 4 = 36, and narrower bars go down to 0.
juce::Rectangle<int> OnboardingCompactTopBar::muteTextBounds(int width, int height)
{
    const int available = std::max(width - 24, 0);
    const int slot = std::min(available, 36);
    const int gap = std::min(available - slot, 4);
    return {12 + slot + gap, 0, std::min(available - slot - gap, 80), height};
}

void OnboardingCompactTopBar::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w >= 1)
    {
        g.setColour(TemplateConstantsV2::Onboarding::WHITE_OVERLAY_12);
        g.fillRect(0, h - 1, w, 1);
    }

    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    for (int i = 0; i < 3; ++i)
        if (const auto bar = menuBarBounds(w, h, i); bar.getWidth() > 0.0f)
            g.fillRoundedRectangle(bar, 1.0f);

    if (inputMuted)
    {
        // The bar is drawn over the editor's own background.
        g.setColour(Theme::readableOn(TemplateConstantsV2::Status::MUTE,
                                      {TemplateConstantsV2::CorePalette::NEAR_BLACK.withAlpha(1.0f)}, 5.0));
        g.setFont(juce::Font(13.0f, juce::Font::bold));
        g.drawText(LocaleManager::getInstance().getString("onboarding_topbar_mute_on"), muteTextBounds(w, h),
                   juce::Justification::centredLeft, false);
    }
}

void OnboardingCompactTopBar::mouseDown(const juce::MouseEvent& event)
{
    // Reacts to the press, not the release, over the full height of the bar; an unset callback is
    // skipped.
    if (event.x < menuHitWidth && onMenu)
        onMenu();
}

void OnboardingCompactTopBar::muteInputStateChanged(bool muted)
{
    // The value is captured by copy because the posted call runs after this one has returned.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [muted](OnboardingCompactTopBar& bar) { bar.muteInputStateChanged(muted); }))
        return;
    inputMuted = muted;
    repaint();
}

void OnboardingCompactTopBar::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding;
    using OnboardingDemoRegistration::callbackAction;
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::compactTopBar, this,
        "Compact onboarding top bar with the navigation menu, back, and progress affordances.");
    // The bar itself stands in as the component of both buttons, and each action is given a member
    // pointer, not a copy of the callback.
    OnboardingDemoRegistration::registerButton(registry, Ids::Compact::back, this,
                                               callbackAction(*this, &OnboardingCompactTopBar::onBack),
                                               "Go back from the compact onboarding top bar.");
    OnboardingDemoRegistration::registerButton(registry, Ids::Compact::hamburger, this,
                                               callbackAction(*this, &OnboardingCompactTopBar::onMenu),
                                               "Open compact onboarding navigation from the top bar hamburger button.");
}
