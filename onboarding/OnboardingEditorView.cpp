/*
 * Wraps the onboarding editor in a view that takes the editor's initial size, and registers a
 * factory that makes such a view for a processor.
 */
#include "onboarding/OnboardingEditorView.h"

OnboardingEditorView::OnboardingEditorView(ONYRLimiterAudioProcessor& processor) : editor(processor)
{
    addAndMakeVisible(editor);
    setSize(editor.getWidth(), editor.getHeight());
}

void OnboardingEditorView::install()
{
    OnboardingView::setFactory([](ONYRLimiterAudioProcessor& processor) -> std::unique_ptr<OnboardingView> {
        return std::make_unique<OnboardingEditorView>(processor);
    });
}
