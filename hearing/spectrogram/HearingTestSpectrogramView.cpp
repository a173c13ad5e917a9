// The test screen's spectrogram: the bare plot with the screen's fixed settings.

#include "hearing/spectrogram/HearingTestSpectrogramView.h"

#include "hearing/spectrogram/SpectrogramSettingTables.h"

namespace Settings = SpectrogramSettings;

// Strips a shared spectrogram down to its plot, loads the screen's stored item numbers into it and
// feeds it stereo pairs from a ring. Construction hides the controls and turns the container's
// view controls off before the settings are applied. Later, the owner calls drainFeed repeatedly.
// Setting wideLayout triggers nothing by itself: applySpectrogramSettings must run again for the
// scale, and resized for the margins.
HearingTestSpectrogramView::HearingTestSpectrogramView(const ParameterModel* parameters)
    : container(std::make_unique<SharedSpectrogramContainer>(parameters, false, false))
{
    auto& s = container->spectrogram;
    for (auto& button : s.channelButtons)
        button->setVisible(false);
    s.dbRangeBox.setVisible(false);
    s.warpSlider.setVisible(false);
    s.titleLabel.setVisible(false);
    s.controlRowVisible = false;
    s.titleVisible = false;
    s.embeddedFixedView = true;
    container->disableViewControls();
    s.setEnabled(true);
    applySpectrogramSettings();
    addAndMakeVisible(*container);
}

HearingTestSpectrogramView::~HearingTestSpectrogramView() = default;

void HearingTestSpectrogramView::applySpectrogramSettings()
{
    auto& s = container->spectrogram;
    // Items count from 1 and methods from 0, so the stored 3 gives method 2, Hann; an item outside
    // 1 to 8 falls back to 5, Blackman-Harris.
    const int method = windowItem >= 1 && windowItem <= 8 ? windowItem - 1 : 5;
    s.setFFTSize(fftOrderSetting, (juce::dsp::WindowingFunction<float>::WindowingMethod) method);
    s.rebuildWindow(method);

    s.setAveragingTime(Settings::entryOr(Settings::averagingTimes, averagingItem - 1, 0.1f));
    s.setReleaseTime(Settings::entryOr(Settings::releaseTimes, releaseItem - 1, 0.2f));
    s.dbFloor = Settings::entryOr(Settings::dbFloors, dbFloorItem - 1, -100.0f);
    s.dbCeiling = 0.0f;
    s.historyVisibleRows = juce::jmin(s.historyCapacity, Settings::entryOr(Settings::historyRows, historyItem - 1, 60));
    // The screen offers the first seven slice counts only.
    s.sliceCount = slicesItem >= 1 && slicesItem <= 7 ? Settings::sliceCounts[(size_t) (slicesItem - 1)] : 80;
    s.fade = Settings::entryOr(Settings::fades, fadeItem - 1, 0.38f);
    // Steps 1 to 7 cover 0.4 to 1.0, so the stored 6 gives 0.9; other steps are held at those
    // ends.
    s.intensity = juce::jlimit(0.4f, 1.0f, 0.3f + 0.1f * (float) intensityStep);
    s.yawDegrees = -18.0f;
    s.pitchDegrees = 16.0f;
    s.rollDegrees = 0.0f;
    s.viewDepth = 360.0f;
    s.perspective = 1.15f;
    s.historyDepthScale = 2.22f;
    // The wide layout uses 0.9 and ignores viewScaleSetting.
    s.fixedViewScale = juce::jlimit(0.5f, 1.4f, wideLayout ? 0.9f : viewScaleSetting);
    s.fixedViewHeightFactor = juce::jlimit(0.5f, 1.75f, viewHeightSetting);
    s.repaint();
}

int HearingTestSpectrogramView::drainFeed(SharedVisualization::TYSharedFFTBuffer& ring)
{
    // The limit equals drainBuffer's size, so one read cannot overrun it.
    const int count = ring.read(drainBuffer.data(), maxPairsPerDrain);
    auto& s = container->spectrogram;
    for (int i = 0; i < count; ++i)
        s.pushSample(drainBuffer[(size_t) i].left, drainBuffer[(size_t) i].right);
    return count;
}

void HearingTestSpectrogramView::resized()
{
    auto bounds = getLocalBounds();
    if (wideLayout)
    {
        // A view 400 wide leaves the container x = 25 and width 370; the minimums keep a very
        // narrow view from going negative.
        bounds.removeFromLeft(juce::jmin(bounds.getWidth(), 25));
        bounds.removeFromRight(juce::jmin(bounds.getWidth(), 5));
    }
    container->setBounds(bounds);
}
