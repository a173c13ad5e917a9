#pragma once
// The one editor of both deliverables: hosts the top views and switches between them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class AnonymousLandingOverlay;
class ONYRLimiterAudioProcessor;
class TYCustomErrorDialog;

class MasterEditor : public juce::AudioProcessorEditor
{
public:
    /** The top views, in their stored order. */
    enum class ActiveView
    {
        Main = 0,
        Simple = 1,
        Onboarding = 2,
        Tessaly = 3,
        Blackout = 4
    };

    explicit MasterEditor(ONYRLimiterAudioProcessor& processor);
    ~MasterEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    ActiveView getActiveView() const noexcept { return activeView; }
    ONYRLimiterAudioProcessor& getProcessor() noexcept { return owner; }
    /** The hearing-test stimulus-load error shown over the editor; null when none was shown. */
    TYCustomErrorDialog* getSampleLoadErrorDialog() noexcept { return sampleLoadErrorDialog.get(); }
    /** The landing page over the editor (terms, start choices, sign-in); hidden once the listener
        has started with or without an account. */
    AnonymousLandingOverlay* getLandingOverlay() noexcept { return landingOverlay.get(); }

private:
    /** Shows the text in an error dialog over the editor, replacing the previous one. */
    void showSampleLoadError(const juce::String& text);

    ONYRLimiterAudioProcessor& owner;
    ActiveView activeView = ActiveView::Onboarding;
    std::unique_ptr<TYCustomErrorDialog> sampleLoadErrorDialog;
    std::unique_ptr<AnonymousLandingOverlay> landingOverlay;
};
