/*
 * Builds the hearing-test editor once, in the constructor, and afterwards passes size, layout mode
 * and demo registration on to it. Events travel the other way: the editor calls the relays that
 * connectRelays() installed, and these call the panel's own hooks where the owner has set them.
 * The editor pointer stays null without a hearing-test processor, so the methods that use it test
 * it first.
 */
#include "onboarding/TessalyPanel.h"

#include "common/OnboardingDemoTargetIds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/MobileTopSafeArea.h"

TessalyPanel::TessalyPanel(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    surfaceStyle = HeroSubtle;
    borderThickness = 0.0f;
    updateLayoutFlags();

    auto* tessaly = models.hearingTest();
    if (tessaly == nullptr)
        return;

    const auto host = models.view();
    editor = std::make_unique<TessalyEditor>(*tessaly, &host);
    connectRelays(*editor, *this);
    // Inside onboarding the results lead on to personalisation, and the onboarding view carries
    // the audio settings itself.
    if (editor->resultsPanel != nullptr)
        editor->resultsPanel->setOnboardingMode(true);
    if (editor->topBar != nullptr)
    {
        editor->topBar->audioControlsHidden = true;
        // Setting the flag moves nothing by itself, so the bar is laid out again by hand.
        editor->topBar->resized();
    }
    // The onboarding view shows the output volume in its own top strip.
    if (editor->topSafeArea != nullptr)
        editor->topSafeArea->setVolumeStripSuppressed(true);
    editor->updateTestViewStateUI();
    addAndMakeVisible(*editor);
}

TessalyPanel::~TessalyPanel()
{
    // The hooks are emptied before the editor goes, so nothing it raises while being torn down can
    // reach the owner.
    onSetupStarted = nullptr;
    onTestStarted = nullptr;
    onResultsShown = nullptr;
    onReturnedHome = nullptr;
    onContinueWithTest = nullptr;
    editor.reset();
}

void TessalyPanel::updateLayoutFlags()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    // Compact layout wants a transparent panel without backing, any other the reverse; the repaint
    // depends on a flag really changing.
    if (transparentBackground != compact || useMobileBacking == compact || !mobileBackingLightThemeOnly)
    {
        transparentBackground = compact;
        useMobileBacking = !compact;
        mobileBackingLightThemeOnly = true;
        repaint();
    }
}

void TessalyPanel::resized()
{
    updateLayoutFlags();
    if (editor == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    // A 400 by 300 panel gives the editor 388 by 296 in compact layout and 396 by 296 otherwise.
    if (transparentBackground)
        editor->setBounds(6, 2, juce::jmax(0, w - 12), juce::jmax(0, h - 4));
    else
        editor->setBounds(2, 2, juce::jmax(0, w - 4), juce::jmax(0, h - 4));
}

void TessalyPanel::parentHierarchyChanged()
{
    // The constructor runs before the panel has a parent, so the layout mode is asked for again
    // here.
    updateLayoutFlags();
}

void TessalyPanel::relayContinueWithTest()
{
    if (!onContinueWithTest)
        return;
    onContinueWithTest(editor != nullptr ? editor->hearingTest.store().continuingTestId() : 0);
}

void TessalyPanel::registerDemoTargets(TargetRegistry& registry)
{
    OnboardingDemoRegistration::registerPanel(
        registry, OnboardingDemoTargetIds::Onboarding::tessalyPanel, this,
        "Embedded Tessaly hearing test surface hosted inside the onboarding editor.");
    if (editor != nullptr)
        editor->registerDemoTargets(registry);
}
