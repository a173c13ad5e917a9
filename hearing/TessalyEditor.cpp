/*
 * Sets up the editor with the home view showing and the saved-tests view hidden, then posts the
 * first account fetches so that they start after construction. A tree passed in takes the place of
 * the processor's own.
 */
#include "hearing/TessalyEditor.h"

#include "common/TemplateConstantsV2.h"
#include "hearing/TessalyProcessor.h"
#include "hearing/engine/ResumeSetupCore.h"
#include "hearing/setup/GettingSetupFlowView.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "ui/dialogs/CustomConfirmDialog.h"

TessalyEditor::TessalyEditor(TessalyProcessor& processor, juce::AudioProcessorValueTreeState* tree)
    : juce::AudioProcessorEditor(processor),
      tessalyProcessor(processor),
      testState(tree != nullptr ? *tree : processor.getTree())
{
    addAndMakeVisible(homeView);
    addChildComponent(savedTestsView);
    addChildComponent(backToHomeButton);
    addAndMakeVisible(newTestButton);
    // Calls resized() at once, which gives both views their first bounds.
    setSize(1280, 800);
    alive = true;

    // Once built, a signed-in listener's profile and saved tests are fetched.
    juce::WeakReference<TessalyEditor> weak(this);
    juce::MessageManager::callAsync([weak] {
        auto* editor = weak.get();
        // The sign-in state is checked when the posted call runs, not when the editor is built.
        if (editor == nullptr || !AppState::getInstance().isLoggedIn() || TempSession::getToken().isEmpty())
            return;
        editor->fetchAndSaveProfileToVTS();
        editor->fetchUserTestsAsync();
    });
}

TessalyEditor::~TessalyEditor()
{
    // Cleared before any member is destroyed, for work that checks the flag.
    alive = false;
}

void TessalyEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG);
}

void TessalyEditor::resized()
{
    // Both views fill the editor, so visibility decides which one shows.
    homeView.setBounds(getLocalBounds());
    savedTestsView.setBounds(getLocalBounds());
}

void TessalyEditor::updateTestViewStateUI()
{
    repaint();
    if (onViewStateChanged)
        onViewStateChanged();
}
