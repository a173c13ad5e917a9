/*
 * Shows a track's waveform with a playback cursor and a scroll bar, and turns presses and drags
 * into seeks. visibleRange, in seconds, is the shared state: painting, the cursor and mouse
 * seeking all map through it, and the wheel and the scroll bar move it. Loading a source does not
 * change that range, so showWholeTrack or setRange has to follow. The cursor is driven by a timer
 * that runs fast while something moves, slows down at rest and stops off screen until the next
 * paint.
 */
#include "player/views/AudioThumbnailComponent.h"

#include "common/LocaleManager.h"
#include "common/RestingBeat.h"
#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace
{
namespace Colours = TemplateConstantsV2;

/** Bytes that the caller keeps alive, read without copying; the cache keys them by address. */
class MemoryInputSource : public juce::InputSource
{
public:
    MemoryInputSource(const void* d, size_t s) : data(d), size(s) {}

    juce::InputStream* createInputStream() override { return new juce::MemoryInputStream(data, size, false); }
    // The name of the related file is ignored; the same bytes are served.
    juce::InputStream* createInputStreamFor(const juce::String&) override
    {
        return new juce::MemoryInputStream(data, size, false);
    }
    juce::int64 hashCode() const override { return (juce::int64)(juce::pointer_sized_int) data; }

private:
    const void* data;
    size_t size;
};
} // namespace

namespace
{
constexpr int restingIntervalMs = 500;
} // namespace

AudioThumbnailComponent::AudioThumbnailComponent(AudioPlayerProcessor& p)
    : player(p), thumbnail(samplesPerThumbnailSample, p.getFormatManager(), thumbnailCache)
{
    thumbnail.addChangeListener(this);
    scrollbar.setRangeLimits(visibleRange);
    scrollbar.setAutoHide(false);
    scrollbar.addListener(this);
    addAndMakeVisible(scrollbar);
    // Added hidden; updateCursorPosition decides when the marker shows.
    addChildComponent(marker);
    applyThemeColours();
    startTimer(cursorIntervalMs);
}

AudioThumbnailComponent::~AudioThumbnailComponent()
{
    stopTimer();
    scrollbar.removeListener(this);
    thumbnail.removeChangeListener(this);
}

void AudioThumbnailComponent::setMemoryAudioSource(const void* data, size_t size)
{
    // The thumbnail takes ownership of the source object, but the bytes stay with the caller and
    // must outlive their use here.
    thumbnail.setSource(new MemoryInputSource(data, size));
}

void AudioThumbnailComponent::setURL(const juce::URL& newURL)
{
    url = newURL;
    thumbnail.setSource(makeInputSource(newURL).release());
}

void AudioThumbnailComponent::showWholeTrack()
{
    const juce::Range<double> whole(0.0, std::max(0.0, thumbnail.getTotalLength()));
    // The limits come first, because the scroll bar clamps its current range to them. With nothing
    // loaded both are 0 to 0.
    scrollbar.setRangeLimits(whole);
    setRange(whole);
    repaint();
}

void AudioThumbnailComponent::setRange(juce::Range<double> range)
{
    visibleRange = range;
    // Silent, since visibleRange is already set and a notification would only come back through
    // scrollBarMoved.
    scrollbar.setCurrentRange(range, juce::dontSendNotification);
    updateCursorPosition();
    repaint();
}

juce::Rectangle<float> AudioThumbnailComponent::getMarkerBounds() const
{
    return markerShown ? markerRect : juce::Rectangle<float>();
}

void AudioThumbnailComponent::updateCursorPosition()
{
    // The marker shows during playback and also while the mouse is held, so a drag on a stopped
    // track has a visible cursor.
    markerShown = player.isTransportPlaying() || isMouseButtonDown();
    marker.setVisible(markerShown);
    const double span = visibleRange.getLength();
    // With 10 to 30 s in view across 400 pixels, position 15 gives 5 / 20 * 400 = 100, and the
    // marker spans 99.25 to 100.75. A position outside the view lands outside the component; an
    // empty range puts x at 0 and avoids dividing by zero.
    const float x = span > 0.0 ? (float) ((player.getPosition() - visibleRange.getStart()) / span * getWidth()) : 0.0f;
    const juce::Rectangle<float> rect(x - 0.75f, 0.0f, 1.5f, (float) (getHeight() - scrollbar.getHeight()));
    if (rect == markerRect)
        return;
    markerRect = rect;
    marker.setRectangle(juce::Parallelogram<float>(rect));
}

// Sets colours without repainting, so the constructor can use it too.
void AudioThumbnailComponent::applyThemeColours()
{
    scrollbar.setColour(juce::ScrollBar::thumbColourId, Colours::CorePalette::PURPLE_MAGENTA);
    scrollbar.setColour(juce::ScrollBar::trackColourId,
                        Colours::CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x20));
    scrollbar.setColour(juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    marker.setFill(Colours::CorePalette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 0xD9));
}

void AudioThumbnailComponent::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void AudioThumbnailComponent::resized()
{
    // The scroll bar comes first because the marker's height is measured from it. The margin of 2
    // on both sides is what paint adds back as 4.
    scrollbar.setBounds(getLocalBounds().removeFromBottom(scrollBarArea).reduced(2));
    // Clearing the stored rectangle makes updateCursorPosition place the marker anew even if the
    // numbers come out the same.
    markerRect = {};
    updateCursorPosition();
}

void AudioThumbnailComponent::paint(juce::Graphics& g)
{
    if (!isTimerRunning())
        startTimer(cursorIntervalMs); // shown again: the first tick finds out what moves
    g.fillAll(Colours::Transport::COMPONENT_BG);
    if (thumbnail.getTotalLength() > 0.0)
    {
        auto area = getLocalBounds();
        area.removeFromBottom(scrollbar.getHeight() + 4);
        g.setColour(Colours::Transport::THUMB_AREA_BG);
        g.fillRect(area);
        g.setColour(Colours::MasterTint::BACKGROUND_COLOR_2);
        thumbnail.drawChannels(g, area.reduced(2), visibleRange.getStart(), visibleRange.getEnd(), 1.0f);
        return;
    }
    auto& locale = LocaleManager::getInstance();
    g.setColour(Colours::Transport::THUMB_AREA_BG);
    g.setFont(14.0f);
    g.drawFittedText(locale.getString("demo_player_no_audio") + "\n" + locale.getString("demo_player_drag_audio"),
                     getLocalBounds(), juce::Justification::centred, 2);
}

void AudioThumbnailComponent::seekToMouse(const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return; // the player itself ignores a position while it knows no sample rate
    // The reverse of the mapping in updateCursorPosition: x = 100 of 400 over 10 to 30 s gives 15
    // s. A drag past the left edge can go below zero, so the result is held at 0; no upper limit
    // is applied here.
    const double seconds = visibleRange.getStart() + (e.position.x / getWidth()) * visibleRange.getLength();
    player.setPlaybackPosition(std::max(seconds, 0.0));
}

void AudioThumbnailComponent::mouseDown(const juce::MouseEvent& e)
{
    startTimer(cursorIntervalMs); // the cursor follows the press from the first frame
    seekToMouse(e);
}

void AudioThumbnailComponent::mouseDrag(const juce::MouseEvent& e)
{
    seekToMouse(e);
}

void AudioThumbnailComponent::mouseUp(const juce::MouseEvent&)
{
    // An unset startAllowed counts as permission. If it refuses, the seek stays but playback does
    // not start.
    if (!startAllowed || startAllowed())
        player.startPlayback();
    // A quick tick follows the release, so the marker soon hides if nothing plays.
    startTimer(cursorIntervalMs);
}

void AudioThumbnailComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const double total = thumbnail.getTotalLength();
    // Written as a negation so that a length that is not a number is turned away too.
    if (!(total > 0.0))
        return;
    const double length = visibleRange.getLength();
    // Only sideways movement counts. With 20 s in view, a deltaX of 0.5 moves the start back by 1
    // s.
    double start = visibleRange.getStart() - wheel.deltaX * length / 10.0;
    // In a 60 s track that view can start no later than 40. If the view is longer than the track,
    // the inner max keeps the upper limit at 0.
    start = juce::jlimit(0.0, std::max(0.0, total - length), start);
    setRange({start, start + length});
}

void AudioThumbnailComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The thumbnail reports here as it loads, so the waveform fills in step by step.
    repaint();
}

bool AudioThumbnailComponent::isInterestedInFileDrag(const juce::StringArray&)
{
    return true;
}

void AudioThumbnailComponent::filesDropped(const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    // Only the first file counts, and it is not loaded here: the address is stored and listeners
    // are told, while the waveform stays until a source is set.
    url = juce::URL(juce::File(files[0]));
    sendChangeMessage();
}

void AudioThumbnailComponent::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &scrollbar)
        return;
    // The length is kept and only the start moves. The bar already stands there, so setRange is
    // not needed.
    visibleRange = visibleRange.movedToStartAt(newRangeStart);
    updateCursorPosition();
    repaint();
}

void AudioThumbnailComponent::timerCallback()
{
    // Runs first because the choice of pace below reads the markerShown it sets.
    updateCursorPosition();
    // Off screen the timer stops, and the next paint starts it again. On screen the cursor moves
    // only while the track plays or is dragged; otherwise a look now and then finds a playback
    // started elsewhere.
    if (!isShowing())
        stopTimer();
    else if (!markerShown)
        startTimer(RestingBeat::msUntilNext(restingIntervalMs));
    else if (getTimerInterval() != cursorIntervalMs)
        startTimer(cursorIntervalMs);
}
