#pragma once
// The views tessaly-snapshot can draw. Each view is one row of the table in SnapshotViews.cpp:
// its name, its default size, a factory that builds it with the real processor behind it, and an
// optional hook that fills it with demo data (--data demo).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ONYRLimiterAudioProcessor;
class ProcessorModels;

namespace Snapshot
{
/** What a view is built on: the processor's models; the processor itself only for the views that
    are its own editor and for figures measured by running blocks through it. */
struct Context
{
    ProcessorModels& models;
    ONYRLimiterAudioProcessor& processor;
};

struct View
{
    const char* name;
    int defaultWidth;
    int defaultHeight;
    std::function<std::unique_ptr<juce::Component>(Context&)> create;
    /** Fills the built view with demo data; empty when the view has none. */
    std::function<void(juce::Component&, Context&)> fillDemoData;
    /** Drawn with the home folder pointed at a fresh temporary one, so that the player's
        process-wide stores (queue, bookmarks, playlists, library) never rewrite the listener's
        files. */
    bool temporaryHome = false;
};

/** Every registered view, in table order. */
const std::vector<View>& views();

/** The view of that name, or null. */
const View* findView(const juce::String& name);
} // namespace Snapshot
