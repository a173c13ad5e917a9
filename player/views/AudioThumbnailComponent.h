#pragma once
// The waveform of the demonstration audio card: the loaded track drawn over a horizontal scroll
// bar, with a position marker that follows the player while it plays. A click or drag moves the
// player to the pointed time, releasing the mouse starts it, the horizontal wheel and the scroll
// bar move the visible range. Files dropped on it are announced as a change (the card loads
// them). Everything runs on the message thread; the thumbnail cache reads audio on its own thread
// and reports back through change messages.

#include "common/ThreadPriority.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

class AudioThumbnailComponent : public juce::Component,
                                public juce::ChangeListener,
                                public juce::FileDragAndDropTarget,
                                public juce::ChangeBroadcaster,
                                public Theme::ThemeRefreshable,
                                public juce::ScrollBar::Listener,
                                public juce::Timer
{
public:
    static constexpr int samplesPerThumbnailSample = 512;
    static constexpr int scrollBarArea = 14; // the bottom strip; the bar is 2 px inside it
    static constexpr int cursorIntervalMs = 25;

    explicit AudioThumbnailComponent(AudioPlayerProcessor& player);
    ~AudioThumbnailComponent() override;

    /** Asked when a release of the mouse would start the track: false leaves it stopped (the
        place pressed is still taken). Empty: it always starts. */
    std::function<bool()> startAllowed;

    /** Shows the bytes (kept alive by the caller, not copied) as the track; the caller then sets
        the visible range to the whole track. */
    void setMemoryAudioSource(const void* data, size_t size);
    /** Shows the file or stream the URL names, and remembers the URL. */
    void setURL(const juce::URL& url);
    /** The URL of the track shown, or of the files last dropped on it. */
    const juce::URL& getLastDroppedURL() const noexcept { return url; }

    /** Shows 0 to the track's length, with the scroll bar's limits and range likewise. */
    void showWholeTrack();
    juce::Range<double> getVisibleRange() const noexcept { return visibleRange; }
    double getTotalLength() const { return thumbnail.getTotalLength(); }
    const juce::AudioThumbnail& getThumbnail() const noexcept { return thumbnail; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollbar; }
    /** The marker's rectangle; empty while it is hidden. */
    juce::Rectangle<float> getMarkerBounds() const;

    void updateCursorPosition();
    void applyThemeColours();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void timerCallback() override;
    void refreshThemeColours() override;

private:
    void setRange(juce::Range<double> range);
    void seekToMouse(const juce::MouseEvent& e);

    AudioPlayerProcessor& player;
    juce::AudioThumbnailCache thumbnailCache{5};
    // The cache reads on a thread of its own, which JUCE starts: it yields to the audio thread as
    // the metering does.
    ThreadPriority::TimeSliceLowering thumbnailThreadLowering{thumbnailCache.getTimeSliceThread(),
                                                              ThreadPriority::Kind::metering};
    juce::AudioThumbnail thumbnail;
    juce::URL url;
    juce::ScrollBar scrollbar{false};
    juce::Range<double> visibleRange{0.0, 10.0};
    juce::DrawableRectangle marker;
    juce::Rectangle<float> markerRect;
    bool markerShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioThumbnailComponent)
};
