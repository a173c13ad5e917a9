#pragma once
// The narration card in tessaly-snapshot, over a painted stand-in of a view that its frosted
// backdrop blurs: a narration waiting for the listener (step 3 of 10), the consent card, the
// playlist of five walkthroughs or its empty custom-tutorials tab, and the playback-speed popup.
// Each is laid out again for the size it is drawn at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DemoSpeechPanel;

class LearnPanelPreview : public juce::Component
{
public:
    enum class Show
    {
        Narration,
        Card,
        Playlist,
        TutorialsTab,
        SpeedPopup
    };

    explicit LearnPanelPreview(Show what);
    ~LearnPanelPreview() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void present();
    juce::Rectangle<int> spotlightArea() const;

    Show show;
    juce::Component host; // the panel's parent, as the spotlight overlay is in the editor
    std::unique_ptr<DemoSpeechPanel> panel;
};
