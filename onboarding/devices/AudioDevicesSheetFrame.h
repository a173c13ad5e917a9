#pragma once
// What the two audio-devices sheets share (the desktop player's AudioDevicesPanel and the phone
// layout's MobileAudioDevicesPanel): the output-volume block above the compact audio-device
// settings on a card of the sheet's own, the 300 ms slide in and out with its 8 ms timer, the
// close at once, the dismissal by a click beside the card or by the compact panel's close button,
// and the language relay. Each sheet places its card and says where it slides from and whom it
// tells.
//
// Where no output-volume hook is installed (the plug-in) the sheet builds no block and the
// compact panel fills the card. Message thread; the language change may be asked from any thread
// and is posted there while the sheet exists.

#include "common/LocaleListener.h"
#include "settings/SystemOutputVolumeSection.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/SlideTimeline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CompactAudioSettingsPanel;

class AudioDevicesSheetFrame : public juce::Component,
                               public Theme::ThemeRefreshable,
                               public LocaleListener,
                               private juce::Timer
{
public:
    /** The sheet's output-volume block: fixed title and fallback, mute read at every paint. */
    class DesktopOutputSection : public SystemOutputVolumeSection
    {
    public:
        DesktopOutputSection(ViewModels models, OutputVolumeHook& hook)
            : SystemOutputVolumeSection(models, OutputVolumeOptions::deviceSheet(), hook)
        {
        }
    };

    ~AudioDevicesSheetFrame() override;

    /** Places the card for the slide's progress, then the block and the compact panel on it. */
    virtual void updateSheetLayout() = 0;

    bool isSheetShown() const noexcept { return isShown; }
    float getSlideProgress() const noexcept { return slideProgress; }
    /** A slide is under way (its 8 ms timer runs). */
    bool isSliding() const noexcept { return isTimerRunning(); }
    SlideTimeline& getSlideTimeline() noexcept { return slide; }

    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void localeChanged() override;
    void timerCallback() override;

    ViewModels models;
    std::unique_ptr<CompactAudioSettingsPanel> audioSettings;
    std::unique_ptr<DesktopOutputSection> outputSection;

protected:
    explicit AudioDevicesSheetFrame(ViewModels models);

    /** Builds the block (where a hook is installed) and the compact panel (in its embedded look
     *  when asked) into the card, and starts following the language. */
    void buildContents(juce::Component& card, bool embeddedLook);
    /** Stops the slide and the language, and frees the block and the compact panel. */
    void releaseContents();
    /** The block and the compact panel within the card's margins. */
    void layoutContents(const juce::Component& card);

    /** Starts sliding in; false when the sheet is already all the way in. */
    bool beginShow();
    /** Starts sliding out; false when the sheet is already all the way out. */
    bool beginHide();
    /** Out at once, without a slide. */
    void closeAtOnce();

    /** The component that slides; a click outside it dismisses the sheet. */
    virtual juce::Component* slidingCard() const = 0;
    /** Closes the sheet as a click beside the card or the compact panel's close button asks. */
    virtual void dismiss() = 0;
    /** After a slide out ended (the sheet is hidden by then). */
    virtual void slideOutEnded() {}

    float slideProgress = 0.0f;

private:
    bool isShown = false;
    bool slidingIn = false;
    SlideTimeline slide;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioDevicesSheetFrame)
};
