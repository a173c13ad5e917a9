#pragma once
// Where the now-playing reader learns what another application plays, and how it steers that
// application: the media-bridge helper's reports where a helper is installed (commands would go
// through the MediaRemote framework, which this platform lacks), else the MPRIS players of the
// desktop's session bus (processor/player/linux/MprisNowPlayingSource.h), else a source that reports that
// nothing is available.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class NowPlayingSource
{
public:
    /** One report of the playing application. */
    struct Report
    {
        juce::String title, artist, album;
        double duration = 0.0; // seconds
        double elapsed = 0.0;  // seconds, valid at timestamp
        bool playing = false;
        juce::String bundleId;
        double timestamp = 0.0; // seconds since 1970-01-01 UTC
        juce::String artwork;   // the image file's bytes in Base64, empty when none
    };

    using ReportHandler = std::function<void(const Report&)>;
    using ClearHandler = std::function<void()>;

    virtual ~NowPlayingSource() = default;

    /** Starts delivering reports; the handlers may run on any thread. Returns false when the
        source cannot run here (getStatus() then says why). Called at most once. */
    virtual bool start(ReportHandler onReport, ClearHandler onCleared) = 0;

    /** One-line diagnostic of the last start. */
    virtual juce::String getStatus() const = 0;

    /** Sends a transport command (2 play/pause, 4 next, 5 previous) to the application with the
        given bundle identifier (empty when unknown). Returns false when the command is dropped. */
    virtual bool sendCommand(int command, const juce::String& bundleId) = 0;

    /** The media-bridge source when a helper folder qualifies, else the MPRIS reader when a
        session bus answers, else the unavailable one. */
    static std::unique_ptr<NowPlayingSource> createDefault();
};

/** The source where no system now-playing service exists: never reports, drops every command. */
class UnavailableNowPlayingSource : public NowPlayingSource
{
public:
    bool start(ReportHandler, ClearHandler) override { return false; }
    juce::String getStatus() const override { return "not available"; }
    bool sendCommand(int, const juce::String&) override { return false; }
};
