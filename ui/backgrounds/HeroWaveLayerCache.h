#pragma once

#include "ui/backgrounds/BackgroundImageRecolorer.h"
#include "ui/backgrounds/HeroStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace HeroBackground
{
/** The process-wide cache of themed wave images, one slot per wave art. Recolouring a
    multi-megapixel wave is slow, so builds run on a worker thread, at most one per wave art at a
    time: requests that arrive during a build are merged, the worker builds again with the latest
    requested style, and every waiter is called once, on the message thread, after the last build.
    Slots are never removed. The lock guards the slots and the cached anchors and is never held
    while an image is decoded or recoloured. */
class WaveLayerCache
{
public:
    static WaveLayerCache& getInstance();

    /** The themed wave of a style, computed on the calling thread: the embedded PNG as it is when
        the style needs no retint, otherwise recoloured towards the theme and lifted. Null when
        the wave art has no image or it does not decode. */
    juce::Image buildThemedWave(const Style& style);

    /** Without waiting: the embedded PNG when the style needs no retint, otherwise the slot's
        image when it was built for a style wave-layer equal to this one; else null. */
    juce::Image getWaveIfReady(const Style& style);

    /** Calls onReady at once when the wave is ready; otherwise records the request and starts the
        slot's worker unless it is already building (a request equal to the build under way only
        waits for it). onReady runs on the message thread. */
    void buildThemedWaveAsync(const Style& style, std::function<void()> onReady);

    /** Stores an image built on the calling thread as the slot's latest build. */
    void storeBuiltWave(const Style& style, const juce::Image& image);

    /** True when the slot's last build was for this style and gave no image (no data, or a PNG
        that does not decode): there is nothing to wait for. */
    bool buildGaveNothing(const Style& style);

    /** True while a worker builds a wave (its waiters are called after it ends). */
    bool isBuilding() const;

    /** Themed waves recoloured so far (by workers and on callers' threads). */
    int getBuildCount() const noexcept { return builds.load(); }

    /** Called on the worker thread before each build, for tests that hold a worker; empty by
        default. Set it while no worker runs. */
    void setWorkerHook(std::function<void()> hook) { workerHook = std::move(hook); }

private:
    WaveLayerCache() = default;

    struct Slot
    {
        juce::Image image;
        Style builtStyle;
        Style pendingStyle;
        Style buildingStyle; // what the worker is building now

        bool hasBuilt = false;
        bool rebuildRequested = false;
        bool building = false;
        std::vector<std::function<void()>> waiters;
    };

    void runWorker(const char* key);

    mutable juce::CriticalSection lock;
    std::map<const char*, Slot> slots;
    BackgroundImageRecolorer::SampledAnchors anchors;
    const char* anchorsSource = nullptr;
    bool anchorsValid = false;
    std::atomic<int> builds{0};
    std::function<void()> workerHook;

    JUCE_DECLARE_NON_COPYABLE(WaveLayerCache)
};
} // namespace HeroBackground
