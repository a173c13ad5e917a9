#include "app/MasterEditor.h"

#include "account/landing/AnonymousLandingOverlay.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/TYCustomErrorDialog.h"
#include "player/ChildWindowHelper.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/theme/ThemeManager.h"

MasterEditor::MasterEditor(ONYRLimiterAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), owner(processor)
{
    LocaleManager::getInstance().initialize("en");
    // The first editor of the process starts the theme from its defaults; the user slots of the
    // colour theme file stay.
    auto& theme = Theme::ThemeManager::getInstance();
    theme.beginEditorSession(owner.getMainTree().state);
    theme.pruneEditorRoots();
    theme.registerEditorRoot(this);
    // The landing page covers the editor at start until the listener has chosen how to start.
    landingOverlay = std::make_unique<AnonymousLandingOverlay>(owner.getMainTree());
    const auto hideOverlay = [safe = juce::Component::SafePointer<MasterEditor>(this)] {
        if (safe != nullptr && safe->landingOverlay != nullptr)
            safe->landingOverlay->setVisible(false);
    };
    landingOverlay->onAccountReady = hideOverlay;
    landingOverlay->onContinueWithoutAccount = hideOverlay;
    addAndMakeVisible(*landingOverlay);

    // The views join as they are built; the editor starts in the onboarding view, at its size.
    setSize(960, 840);

    // Stimulus-load failures of the hearing test reach the listener here, whichever view is shown.
    if (auto* tessaly = owner.getTessalyProcessor())
        tessaly->setSampleLoadErrorCallback([safe = juce::Component::SafePointer<MasterEditor>(this)](const juce::String& text) {
            if (safe != nullptr && text.isNotEmpty())
                safe->showSampleLoadError(text);
        });
}

MasterEditor::~MasterEditor()
{
    landingOverlay.reset();
    Theme::ThemeManager::getInstance().unregisterEditorRoot(this);
    ChildWindowHelper::detachChildWindowsForParent(this);
    if (auto* tessaly = owner.getTessalyProcessor())
        tessaly->setSampleLoadErrorCallback({});
}

void MasterEditor::showSampleLoadError(const juce::String& text)
{
    sampleLoadErrorDialog = TYCustomErrorDialog::show(this, LocaleManager::getInstance().getString("test_error_title"),
                                                      text, {}, 500, 300);
    sampleLoadErrorDialog->setAlwaysOnTop(true);
}

void MasterEditor::resized()
{
    if (landingOverlay == nullptr)
        return;
    // The phone-sized landing page goes with the mobile editor mode (1).
    const auto* editorMode = owner.getMainTree().getRawParameterValue("editor_mode");
    const bool compact = editorMode != nullptr && juce::roundToInt(editorMode->load()) == 1;
    if (landingOverlay->compactMode != compact)
    {
        landingOverlay->compactMode = compact;
        if (!compact)
            landingOverlay->compactContentAttached = false;
        landingOverlay->repaint();
    }
    landingOverlay->setBounds(getLocalBounds());
    if (landingOverlay->isVisible())
        landingOverlay->toFront(false);
}

void MasterEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG_RAISED);
}
