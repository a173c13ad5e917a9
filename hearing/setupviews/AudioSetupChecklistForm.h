#pragma once
// The listening checklist of the quick setup, shown between the profile form and the sound check:
// four tick boxes (volume at 100 %, noise cancellation or transparency off, do not disturb, a quiet
// room) with a note under the listening-mode item, then CONTINUE, a divider and the underlined
// link "View frequency response". The ticks only inform; continuing never depends on them.

#include "common/LocaleListener.h"
#include "hearing/setupviews/ProfileForm.h"
#include "hearing/setupviews/TYSetupStepScaffold.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class AudioSetupChecklistForm : public TYSetupStepScaffold, public LocaleListener
{
public:
    /** The link look of the profile form, with the text centred in the button. */
    class TextLinkButtonLookAndFeel : public ProfileForm::TextLinkButtonLookAndFeel
    {
    public:
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    AudioSetupChecklistForm();
    ~AudioSetupChecklistForm() override;

    std::function<void()> onContinue;
    std::function<void()> onViewFrequencyResponse;

    std::unique_ptr<HorizontalButton> continueButton;
    juce::TextButton frequencyResponseButton;
    TextLinkButtonLookAndFeel linkLookAndFeel;
    juce::ToggleButton volumeItem;
    juce::ToggleButton listeningModeItem;
    juce::ToggleButton doNotDisturbItem;
    juce::ToggleButton quietRoomItem;
    juce::Rectangle<int> dividerBounds;
    juce::String listeningModeNote;
    juce::Rectangle<int> noteBounds;

    /** The key's text in the current language (or the English table), else the fallback given:
        never the bracketed key of a missing text. */
    static juce::String localizedText(const char* key, const char* englishFallback);

    /** Sets the item's text and colours and adds it to the content. */
    void addChecklistItem(juce::ToggleButton& item, const juce::String& text);
    juce::TextLayout listeningModeNoteLayout(int width) const;

    void layoutScaffoldContent(juce::Rectangle<int>& area, bool compact) override;
    void paintScaffoldContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;

    void registerDemoTargets(TargetRegistry& registry);

private:
    void colourItem(juce::ToggleButton& item);
    void applyHeaderTexts();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioSetupChecklistForm)
};
