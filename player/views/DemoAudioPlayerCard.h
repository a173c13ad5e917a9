#pragma once
// The small player of the onboarding: plays the embedded demonstration track, or an audio file of
// the listener's, through an AudioPlayerProcessor, with the track's two lines, a waveform with a
// playback cursor, a progress bar with elapsed and total time, play or pause, restart and next
// buttons, a load link and an output-gain knob bound to "demoOutputGain". Audio files dropped on
// it are loaded; its controls register as demonstration targets.
//
// Two layouts from one computation (layoutFor), used by both resized and paint: compact below
// 131 px of height (artwork, buttons and link in the middle, knob on the right, title below) and
// regular from 131 px (artwork and two lines, waveform row, progress row, then buttons with the
// link on the left half and the knob on the right half).
//
// Threads: the message thread only. The card never starts playback by itself: only the play
// button (always from 0:00) and a release of the mouse on the waveform do, and neither while the
// card is told that nothing can be heard (setNothingPlays): it then says so in place of the
// track's second line (its title in the compact layout) and on the play button, and keeps showing
// play.

#include "common/LocaleListener.h"
#include "params/ParamIds.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "player/views/AudioThumbnailComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RotaryKnobContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ParameterModel.h"

#include <functional>
#include <memory>

class TargetRegistry;

class DemoAudioPlayerCard : public RoundedPanelBase,
                            public juce::Timer,
                            public juce::ChangeListener,
                            public juce::FileDragAndDropTarget,
                            public LocaleListener,
                            public Theme::ThemeRefreshable,
                            public juce::Slider::Listener
{
public:
    /** Which texts the two track lines show. */
    enum TrackLabelMode
    {
        Empty = 0,     // nothing loaded yet
        UserFile = 1,  // the file name, "loaded file"
        DemoTrack = 2, // the demonstration track's title and artist
        DemoFailed = 3 // the demonstration track could not be read
    };

    /** Where everything lies at a size (card coordinates). Buttons and knob are whole pixels. */
    struct Layout
    {
        bool compact = false;
        juce::Rectangle<float> artwork, title, subtitle, waveform, progressRow, loadLink;
        juce::Rectangle<int> restartButton, playButton, nextButton, knob;
    };

    static constexpr int compactBelowHeight = 131;
    static constexpr int timerIntervalMs = 33;
    static constexpr int restingIntervalMs = 500;
    static constexpr ParamId gainParameter = Param::demoOutputGain;
    static constexpr const char* audioFilePatterns = "*.wav;*.mp3;*.aiff;*.flac;*.m4a;*.ogg";

    static const juce::String playIconSvg, pauseIconSvg, skipBackIconSvg, skipForwardIconSvg;

    DemoAudioPlayerCard(AudioPlayerProcessor& player, const ParameterModel* parameters);
    ~DemoAudioPlayerCard() override;

    /** Called after each click of the play button, once the transport has changed. */
    std::function<void()> onPlayPauseClicked;
    /** Called after a track was loaded. */
    std::function<void()> onTrackLoaded;
    /** Called when the play button or the waveform would have started the track while nothing
        can be heard (setNothingPlays). */
    std::function<void()> onPlayRefused;

    /** Why nothing can be heard (no audio output is open), in a few words; empty once something
        can. While it is set the track does not start (a playing one stops) and the card shows the
        reason. */
    void setNothingPlays(const juce::String& reason);
    const juce::String& getNothingPlays() const noexcept { return nothingPlays; }

    // Settings of the owner. Whoever changes showSkipButtons also shows or hides the restart and
    // next buttons, whoever clears showWaveform also hides the waveform; then it calls resized().
    bool showWaveform = true;
    bool showSkipButtons = false;
    bool showLoadButton = true;

    /** Loads the embedded demonstration track (mode 2, looping, stopped); mode 3 when no format
        reads it, leaving the player as it was. */
    void loadDemoTrack();
    /** Loads a user file (mode 1, looping, stopped); false changes nothing. */
    bool loadAudioFile(const juce::File& file);
    /** Opens the asynchronous file chooser; a chosen file is loaded with loadAudioFile. */
    void selectAudioFile();
    /** Stops the player where it stands (nothing when it does not play). */
    void stopPlayback();
    /** Rewrites title and subtitle from trackLabelMode. */
    void updateTrackLabelsForCurrentMode();

    /** Registers the card and its controls under baseId (see the .cpp for the list). */
    void registerDemoTargets(TargetRegistry& registry, const juce::String& baseId, const juce::String& description);

    static Layout layoutFor(int width, int height, bool showWaveform, bool showSkipButtons);
    /** "m:ss" of whole seconds (minutes not capped). */
    static juce::String formatTime(double seconds);
    static bool isAudioFileName(const juce::String& path);

    int getTrackLabelMode() const noexcept { return trackLabelMode; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    bool isDragOver() const noexcept { return dragOver; }
    juce::Rectangle<float> getLoadLinkBounds() const noexcept { return loadLinkBounds; }

    AudioThumbnailComponent& getWaveform() noexcept { return *waveform; }
    RotaryKnobContainer& getOutputGainKnob() noexcept { return *outputGain; }
    bool isOutputGainBound() const noexcept { return gainAttachment != nullptr; }
    ToggleIconButtonComponent& getPlayButton() noexcept { return *playButton; }
    bool isShowingPauseIcon() const noexcept { return showingPause; }
    ToggleIconButtonComponent& getRestartButton() noexcept { return *restartButton; }
    ToggleIconButtonComponent& getNextButton() noexcept { return *nextButton; }
    /** The chooser of the last selectAudioFile, or null. */
    juce::FileChooser* getFileChooser() noexcept { return fileChooser.get(); }

    void paintContent(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

private:
    void relabel();
    void playOrPause();
    void restart();
    /** After a user file or a file dropped on the waveform was installed in the player. */
    void showLoadedFile(const juce::File& file);
    void paintArtwork(juce::Graphics& g, const Layout& layout) const;
    void paintRegularRows(juce::Graphics& g, const Layout& layout) const;
    void paintLoadLink(juce::Graphics& g, const Layout& layout);

    AudioPlayerProcessor& player;
    const ParameterModel* parameters;
    juce::String title, subtitle;
    juce::String nothingPlays;
    int trackLabelMode = Empty;
    bool dragOver = false;
    bool showingPause = false; // the play button shows the pause glyph
    std::unique_ptr<AudioThumbnailComponent> waveform;
    std::unique_ptr<RotaryKnobContainer> outputGain;
    std::unique_ptr<ParameterHandle::SliderAttachment> gainAttachment;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<ToggleIconButtonComponent> playButton, restartButton, nextButton;
    juce::Rectangle<float> loadLinkBounds;
    juce::Component::SafePointer<juce::Component> suspendedViewport;

    JUCE_DECLARE_NON_COPYABLE(DemoAudioPlayerCard)
};
