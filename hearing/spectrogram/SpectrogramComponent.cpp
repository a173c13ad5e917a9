// The spectrogram's data side: the feed, the frame analysis, the smoothing, the history ring, the
// settings and the component's own controls. Painting is in SpectrogramRendering.cpp, the geometry
// in SpectrogramProjection.cpp and the history slices in SpectrogramSlices.cpp.

#include "hearing/spectrogram/SpectrogramComponent.h"

#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/spectrogram/SpectrogramSettingTables.h"
#include "params/ParamIds.h"

#include <cmath>

namespace TC = TemplateConstantsV2;
namespace Settings = SpectrogramSettings;

namespace
{
// The position in this list is also the position in listenedParameters, the slot in pendingValues
// and the bit in pendingMask. A new entry has to go into both lists at the same place.
enum ParameterIndex
{
    History,
    Slices,
    Fade,
    Intensity,
    Projection,
    Placement,
    Yaw,
    Pitch,
    Roll,
    Depth,
    Perspective,
    Averaging,
    Release
};

// Gives the place of the id among the listened parameters, or -1 for one that is not listened to,
// which parameterChanged then drops.
int indexOfParameter(ParamId id)
{
    const auto& ids = SpectrogramComponent::listenedParameters();
    for (size_t i = 0; i < ids.size(); ++i)
        if (id == ids[i])
            return static_cast<int>(i);
    return -1;
}

// The settings that applyParameter refuses while the fixed view is embedded. Roll, projection,
// placement, perspective, averaging and release still get through.
bool ignoredInFixedView(int index)
{
    return index == History || index == Slices || index == Fade || index == Intensity || index == Yaw || index == Pitch
           || index == Depth;
}

// Choice parameters arrive as floats. Rounding keeps a value such as 2.9999 on choice 3, where a
// cast would give 2.
int roundedIndex(float v)
{
    return juce::roundToInt(v);
}

// This table, the keys and the start texts share the channel order that pushSample writes: stereo,
// left, right, mid, sides.
const char** channelTextTables[SpectrogramComponent::numChannels] = {LocaleStrings::fft_stereo, LocaleStrings::fft_left,
                                                                     LocaleStrings::fft_right, LocaleStrings::fft_mid,
                                                                     LocaleStrings::fft_sides};
const char* channelKeys[SpectrogramComponent::numChannels] = {"fft_stereo", "fft_left", "fft_right", "fft_mid",
                                                              "fft_sides"};
const char* channelStartTexts[SpectrogramComponent::numChannels] = {"Stereo", "L", "R", "Mid", "Sides"};
} // namespace

// The array is static, so the returned reference stays valid for the whole run. Its order is the
// one ParameterIndex counts on.
const std::array<ParamId, 13>& SpectrogramComponent::listenedParameters()
{
    static constexpr std::array<ParamId, 13> ids{
        Param::spectrogram_history,   Param::spectrogram_slices,      Param::spectrogram_fade,
        Param::spectrogram_intensity, Param::spectrogram_projection,  Param::spectrogram_placement,
        Param::spectrogram_yaw,       Param::spectrogram_pitch,       Param::spectrogram_roll,
        Param::spectrogram_depth,     Param::spectrogram_perspective, Param::spectrogram_averaging,
        Param::spectrogram_release};
    return ids;
}

SpectrogramComponent::SpectrogramComponent()
{
    for (auto& slot : pendingValues)
        slot.store(0.0f);

    // The transform and the window are made for the current fftOrder and fftSize, the same size
    // the buffers get below. analyseFrame relies on all of them agreeing.
    fft = std::make_unique<juce::dsp::FFT>(fftOrder);
    rebuildWindow(windowMethod);

    for (int c = 0; c < numChannels; ++c)
    {
        inputBuffers[(size_t) c].assign((size_t) fftSize, 0.0f);
        // Twice the frame length, because JUCE's frequency-only transform works in place and needs
        // 2N floats for N samples.
        fftBuffers[(size_t) c].assign((size_t) fftSize * 2, 0.0f);
        levelsDb[(size_t) c].assign((size_t) displayPointCount, analysisFloorDb);
        envelopeDb[(size_t) c].assign((size_t) displayPointCount, analysisFloorDb);
    }

    for (int c = 0; c < numChannels; ++c)
    {
        auto button = std::make_unique<HorizontalButton>(channelStartTexts[c]);
        button->setClickingTogglesState(true);
        button->setFontSize(12.0f);
        // The component listens to its own buttons, and the destructor has to undo this before
        // they go.
        button->addListener(this);
        addAndMakeVisible(*button);
        channelButtons[(size_t) c] = std::move(button);
    }

    // Owned here and only pointed to by the combo box, so the destructor detaches it before either
    // is destroyed.
    comboLookAndFeel = std::make_unique<ArrowOnlyComboBoxLookAndFeel>();
    dbRangeBox.setLookAndFeel(comboLookAndFeel.get());
    // Ids 1 to 5 stand for -20 to -100 dB, and the handler below computes the floor from the id in
    // the same way.
    for (int k = 1; k <= 5; ++k)
        dbRangeBox.addItem(juce::String(-20 * k) + " dB", k);
    dbRangeBox.setJustificationType(juce::Justification::centred);
    // The notification is asynchronous, so it arrives after the handler below has been assigned.
    // It then sets the floor to -100 dB, provided the component has a parent by that time.
    dbRangeBox.setSelectedId(5, juce::sendNotificationAsync);
    dbRangeBox.onChange = [safe = juce::WeakReference<SpectrogramComponent>(this)] {
        auto* self = safe.get();
        if (self == nullptr || self->getParentComponent() == nullptr)
            return;
        const int id = self->dbRangeBox.getSelectedId();
        if (id >= 1 && id <= 5)
            self->dbFloor = -20.0f * (float) id;
        self->repaint();
    };
    addAndMakeVisible(dbRangeBox);

    warpSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    warpSlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    warpSlider.setRange(-1.0, 1.0, 0.01);
    warpSlider.setValue(0.0, juce::dontSendNotification);
    warpSlider.setAlpha(1.0f);
    // The slider only displays the warp and ignores the mouse. Its value changes from code, and
    // the handler below passes it on.
    warpSlider.setInterceptsMouseClicks(false, false);
    warpSlider.onValueChange = [safe = juce::WeakReference<SpectrogramComponent>(this)] {
        auto* self = safe.get();
        if (self == nullptr || self->getParentComponent() == nullptr)
            return;
        const auto amount = juce::jlimit(-1.0f, 1.0f, (float) self->warpSlider.getValue());
        // Repaints only when the limited amount really differs, so repeated equal values cost
        // nothing.
        if (amount != self->warpAmount)
        {
            self->warpAmount = amount;
            self->repaint();
        }
    };
    addAndMakeVisible(warpSlider);

    titleLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    applyControlColours();

    startTimer(analysisTimerMs);
    // Follows the creation of the child components, because a new size makes JUCE call resized().
    setSize(defaultWidth, defaultHeight);
    resetSpectrogramHistory();
    LocaleManager::getInstance().addLocaleListener(this);
    // Registering reports only later changes of language, so the first texts are fetched by a
    // direct call.
    localeChanged();
    for (int c = 0; c < numChannels; ++c)
        channelButtons[(size_t) c]->setSelected(c == 0);
    for (auto& button : channelButtons)
        button->refreshThemeColours();
    // A new frame after three quarters of a frame length: 768 new samples at size 1024, so
    // neighbouring frames share 256. setFFTSize repeats this for its new size.
    hopSize = juce::roundToInt(0.75 * fftSize);
}

// Cuts off the sources of callbacks first: the parameters, the warp attachment, the timer, a
// pending update and the locale manager. The parameter listening ends before cancelPendingUpdate,
// as a later change could queue another update.
SpectrogramComponent::~SpectrogramComponent()
{
    removeSpectrogramParameterListeners();
    warpAttachment.reset();
    stopTimer();
    cancelPendingUpdate();
    LocaleManager::getInstance().removeLocaleListener(this);
    for (auto& button : channelButtons)
        button->removeListener(this);
    dbRangeBox.setLookAndFeel(nullptr);
}

// ---- Feed and analysis ---------------------------------------------------------------------------

void SpectrogramComponent::pushSample(float left, float right)
{
    // While disabled, samples are dropped before the lock is taken.
    if (!enabled)
        return;
    // Held for the sample and for any frame it completes, so that setFFTSize, rebuildWindow and
    // clearAnalysis cannot swap buffers, transform or window in the middle of an analysis.
    const juce::ScopedLock analysis(analysisLock);

    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f;
    const auto at = (size_t) sampleWriteIndex;
    // Channel 0, shown as stereo, carries the same half sum as channel 3, mid. With left 1 and
    // right 0, both get 0.5 and the side channel gets 0.5 too.
    inputBuffers[0][at] = mid;
    inputBuffers[1][at] = left;
    inputBuffers[2][at] = right;
    inputBuffers[3][at] = mid;
    inputBuffers[4][at] = side;
    // After the step the index points at the oldest sample, which is where analyseFrame starts
    // reading.
    if (++sampleWriteIndex >= fftSize)
        sampleWriteIndex = 0;

    // The frame is analysed on the calling thread, inside the call that delivers the last sample
    // of a hop.
    if (++samplesSinceFrame >= hopSize)
    {
        samplesSinceFrame = 0;
        analyseFrame();
    }
}

// Must run with analysisLock held, as pushSample does. It analyses all five channels and then
// stores one history row.
void SpectrogramComponent::analyseFrame()
{
    const int n = fftSize;
    // The lookup table depends on rate and size alone, so it is rebuilt only when one of them has
    // changed since the last frame.
    if (pointTableRate != sampleRate || pointTableSize != fftSize)
        rebuildPointTable();
    // Window power scaling: the level a full-scale sine reads is independent of the window.
    const float gain = ((float) n / 1024.0f) * (float) n / (1.25f * 1.25f * windowPower);
    for (int c = 0; c < numChannels; ++c)
    {
        auto* work = fftBuffers[(size_t) c].data();
        const auto* ring = inputBuffers[(size_t) c].data();
        // The frame is the newest N samples, oldest first: the ring from the write position on.
        const int tail = n - sampleWriteIndex;
        // With N = 1024 and the write position at 256, samples 256 to 1023 go first and 0 to 255
        // follow. At position 0 the second copy is empty.
        juce::FloatVectorOperations::copy(work, ring + sampleWriteIndex, tail);
        juce::FloatVectorOperations::copy(work + tail, ring, sampleWriteIndex);
        window->multiplyWithWindowingTable(work, (size_t) n);
        juce::FloatVectorOperations::multiply(work, gain, n);
        fft->performFrequencyOnlyForwardTransform(work, false);
        juce::FloatVectorOperations::clear(work + n, n);

        const int half = n / 2;
        // Scales bins 0 to N/2 - 1 and no others. For N = 1024, bins 1 to 510 get 2/N, while bins
        // 0 and 511 get 1/N. rebuildPointTable keeps its lookups inside this range.
        work[0] *= 1.0f / (float) n;
        juce::FloatVectorOperations::multiply(work + 1, 2.0f / (float) n, half - 2);
        work[half - 1] *= 1.0f / (float) n;
        updateDisplayPoints(c);
    }
    // Only after the loop, so the stored row holds this frame's levels.
    pushHistoryRow();
}

void SpectrogramComponent::rebuildPointTable()
{
    // Where each display point reads the spectrum: a bin and the weight of the next one, or -1
    // at and above half the rate. Only scaled bins take part, so the top point before half the
    // rate reads the last scaled bin alone.
    const float nyquist = (float) (sampleRate * 0.5);
    const float binWidth = (float) (sampleRate / fftSize);
    const int lastScaledBin = fftSize / 2 - 1;
    pointBins.resize((size_t) displayPointCount);
    pointWeights.resize((size_t) displayPointCount);
    for (int j = 0; j < displayPointCount; ++j)
    {
        // Points are spaced evenly in pitch from 20 Hz to just below 20 kHz. Of 512 points, number
        // 256 lies at about 632 Hz, which at 48 kHz and size 1024 is position 13.49: bin 13 with a
        // weight of 0.49 for bin 14.
        const float f = 20.0f * std::pow(1000.0f, (float) j / (float) displayPointCount);
        int bin = -1;
        float t = 0.0f;
        if (f >= 0.0f && f < nyquist)
        {
            const float pos = f / binWidth;
            bin = (int) pos;
            t = pos - (float) bin;
            // Stops the interpolation from reaching the bin after the last scaled one. The zero
            // weight also tells updateDisplayPoints not to read it.
            if (bin >= lastScaledBin)
            {
                bin = lastScaledBin;
                t = 0.0f;
            }
        }
        pointBins[(size_t) j] = bin;
        pointWeights[(size_t) j] = t;
    }
    // Remembered so that analyseFrame can tell when the table no longer fits.
    pointTableRate = sampleRate;
    pointTableSize = fftSize;
}

// Smooths in two stages. The new magnitude is averaged with the previous level as linear
// amplitude, and the result in dB is then followed by an envelope with separate rates for rising
// and falling.
void SpectrogramComponent::updateDisplayPoints(int channel)
{
    const auto* m = fftBuffers[(size_t) channel].data();
    auto* levels = levelsDb[(size_t) channel].data();
    auto* envelope = envelopeDb[(size_t) channel].data();
    const int points = displayPointCount;

    for (int j = 0; j < points; ++j)
    {
        const int i = pointBins[(size_t) j];
        const float t = pointWeights[(size_t) j];
        // A point at or above half the rate reads as silence and so decays to the floor. With a
        // zero weight, bin i + 1 is not touched.
        const float fresh = i < 0 ? 0.0f : (t == 0.0f ? m[i] : m[i] * (1.0f - t) + m[i + 1] * t);
        // A level on the floor counts as zero amplitude, so silence adds no residue to the
        // average.
        const float previous = levels[j] > analysisFloorDb ? std::pow(10.0f, levels[j] / 20.0f) : 0.0f;
        // If the previous level is -20 dB, an amplitude of 0.1, and the new one is 0.3, a
        // coefficient of 0.5 gives 0.2, about -14 dB.
        const float mixed = previous * (1.0f - averagingCoeff) + fresh * averagingCoeff;
        float level = mixed > 0.0f ? juce::jmax(20.0f * std::log10(mixed), analysisFloorDb) : analysisFloorDb;
        level = juce::jlimit(-120.0f, 0.0f, level);
        float e = envelope[j];
        // Moves part of the way to the new level: from -40 towards -20 dB, a coefficient of 0.5
        // would give -30. The attack coefficient applies when rising, the release coefficient
        // otherwise.
        e += (level > e ? attackCoeff : releaseCoeff) * (level - e);
        envelope[j] = e;
        // The envelope's result is stored as the level too, so the next frame averages against the
        // smoothed value and not the raw one.
        levels[j] = e;
    }
}

// Stores only the selected channel. Rows recorded before a change of channel stay in the ring as
// they are.
void SpectrogramComponent::pushHistoryRow()
{
    const int s = juce::jlimit(0, numChannels - 1, selectedChannel);
    const auto& source = levelsDb[(size_t) s];
    if (source.empty())
        return;

    // Taken while analysisLock is already held, in setFFTSize as well as here. Code that needs
    // both must keep this order, or two threads could block each other.
    const juce::ScopedLock history(historyLock);
    const auto points = (size_t) displayPointCount;
    if (historyRows.empty() || historyRows.front().size() != points)
        historyRows.assign((size_t) historyCapacity, std::vector<float>(points, dbFloor));

    auto& row = historyRows[(size_t) historyWriteRow];
    row.resize(points, dbFloor);
    for (size_t j = 0; j < points; ++j)
    {
        const float v = j < source.size() ? source[j] : dbFloor;
        // A value that is not finite becomes the floor. The others are clamped to the floor and
        // ceiling in force now, so a later change of floor does not bring back what was cut.
        row[j] = std::isfinite(v) ? juce::jlimit(dbFloor, dbCeiling, v) : dbFloor;
    }
    // The write position wraps and the count stops at the capacity. Once the ring is full, the
    // next write replaces the oldest row.
    historyWriteRow = (historyWriteRow + 1) % historyCapacity;
    historyFilledRows = juce::jmin(historyFilledRows + 1, historyCapacity);
}

// Silences the rings, work buffers, levels and envelopes under the analysis lock. The history is
// separate, and setEnabled resets it with its own call.
void SpectrogramComponent::clearAnalysis()
{
    const juce::ScopedLock analysis(analysisLock);
    for (int c = 0; c < numChannels; ++c)
    {
        inputBuffers[(size_t) c].assign((size_t) fftSize, 0.0f);
        std::fill(fftBuffers[(size_t) c].begin(), fftBuffers[(size_t) c].end(), 0.0f);
        std::fill(levelsDb[(size_t) c].begin(), levelsDb[(size_t) c].end(), analysisFloorDb);
        std::fill(envelopeDb[(size_t) c].begin(), envelopeDb[(size_t) c].end(), analysisFloorDb);
    }
    sampleWriteIndex = 0;
    samplesSinceFrame = 0;
}

void SpectrogramComponent::setEnabled(bool shouldBeEnabled)
{
    // Setting the same state again returns here and so does not wipe the history.
    if (shouldBeEnabled == enabled)
        return;
    enabled = shouldBeEnabled;
    clearAnalysis();
    resetSpectrogramHistory();
    repaint();
    if (enabled)
        startTimer(analysisTimerMs);
    else
        stopTimer();
}

void SpectrogramComponent::resetSpectrogramHistory()
{
    const juce::ScopedLock history(historyLock);
    // Each row is as wide as the present number of display points and filled with the floor, so
    // unused rows hold the lowest level.
    historyRows.assign((size_t) historyCapacity, std::vector<float>((size_t) displayPointCount, dbFloor));
    historyWriteRow = 0;
    historyFilledRows = 0;
}

// Makes the window for the current fftSize, so setFFTSize has to update the size first. The lock
// may be taken again by the thread that already holds it, which setFFTSize relies on.
void SpectrogramComponent::rebuildWindow(int method)
{
    const juce::ScopedLock analysis(analysisLock);
    // Limited to JUCE's eight window kinds, 0 to 7, so an out-of-range number cannot reach the
    // cast.
    const auto kind = (juce::dsp::WindowingFunction<float>::WindowingMethod) juce::jlimit(0, 7, method);
    window.reset();
    window = std::make_unique<juce::dsp::WindowingFunction<float>>((size_t) fftSize, kind);
    windowMethod = (int) kind;

    // The window's power, measured once on a frame of ones rather than on every analysed frame.
    std::vector<float> ones((size_t) fftSize, 1.0f);
    // Multiplying ones by the window leaves the window's own values, whose squares are summed
    // below. A rectangular window of 1024 ones gives a power of 1024.
    window->multiplyWithWindowingTable(ones.data(), ones.size());
    double power = 0.0;
    for (float w : ones)
        power += (double) w * (double) w;
    // analyseFrame divides by this, so a zero sum is replaced by 1.
    windowPower = power > 0.0 ? (float) power : 1.0f;
}

void SpectrogramComponent::setFFTSize(int order, juce::dsp::WindowingFunction<float>::WindowingMethod method)
{
    // Only sizes 1024 and 2048 are possible: order 9 becomes 10 and order 12 becomes 11.
    order = juce::jlimit(10, 11, order);
    // The window method is ignored here as well; with an unchanged size it has to be set through
    // rebuildWindow.
    if (order == fftOrder)
        return;

    const juce::ScopedLock analysis(analysisLock);
    fftOrder = order;
    fftSize = 1 << order;
    fft = std::make_unique<juce::dsp::FFT>(order);
    rebuildWindow((int) method);

    for (int c = 0; c < numChannels; ++c)
    {
        inputBuffers[(size_t) c].resize((size_t) fftSize, 0.0f);
        fftBuffers[(size_t) c].resize((size_t) fftSize * 2, 0.0f);
    }
    // Half the frame size, so 2048 gives 1024 points. The levels, envelopes and history rows all
    // have to follow this count.
    displayPointCount = fftSize / 2;
    for (int c = 0; c < numChannels; ++c)
    {
        levelsDb[(size_t) c].resize((size_t) displayPointCount, analysisFloorDb);
        envelopeDb[(size_t) c].resize((size_t) displayPointCount, analysisFloorDb);
    }
    // Rows of the old width no longer fit the new point count, so the history starts empty.
    resetSpectrogramHistory();
    sampleWriteIndex = 0;
    samplesSinceFrame = 0;
    hopSize = juce::roundToInt(0.75 * fftSize);
    startTimer(analysisTimerMs);
}

// ---- Settings ------------------------------------------------------------------------------------

void SpectrogramComponent::removeSpectrogramParameterListeners()
{
    // Letting go of this object is what ends the parameter listening; the destructor does it
    // first.
    parameterListening.reset();
}

void SpectrogramComponent::parameterChanged(ParamId id, float newValue)
{
    const int index = indexOfParameter(id);
    if (index < 0)
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyParameter(index, newValue);
        return;
    }
    // Another thread (host automation, a state restored by the host): the fields belong to the
    // message thread, which paints from them; hand the latest value over.
    pendingValues[index].store(newValue, std::memory_order_relaxed);
    // The value is stored before its bit is set. The release here pairs with the acquire in
    // handleAsyncUpdate, so whoever sees the bit also sees that value or a newer one.
    pendingMask.fetch_or(1u << index, std::memory_order_release);
    triggerAsyncUpdate();
}

void SpectrogramComponent::handleAsyncUpdate()
{
    // Takes all waiting bits and clears them in one step, so a change that arrives afterwards sets
    // its bit anew and triggers another update. Several changes of one parameter in between
    // collapse into its latest value.
    const auto mask = pendingMask.exchange(0, std::memory_order_acquire);
    for (int index = 0; index < (int) listenedParameters().size(); ++index)
        if ((mask & (1u << index)) != 0)
            applyParameter(index, pendingValues[index].load(std::memory_order_relaxed));
}

// Called on the message thread. Choice settings arrive as an index and are looked up in their
// tables, while the view angles, depth and perspective arrive as the value itself.
void SpectrogramComponent::applyParameter(int index, float v)
{
    if (embeddedFixedView && ignoredInFixedView(index))
        return;

    switch (index)
    {
        case History:
        {
            const int rows = Settings::clampedEntry(Settings::historyRows, roundedIndex(v));
            historyVisibleRows = juce::jlimit(8, historyCapacity, rows);
            break;
        }
        case Slices:
            sliceCount = juce::jlimit(40, 360, Settings::clampedEntry(Settings::sliceCounts, roundedIndex(v)));
            break;
        case Fade: fade = juce::jlimit(0.05f, 1.0f, Settings::clampedEntry(Settings::fades, roundedIndex(v))); break;
        case Intensity:
            intensity = juce::jlimit(0.0f, 1.0f, Settings::clampedEntry(Settings::intensities, roundedIndex(v)));
            break;
        case Projection: projectionMode = v >= 0.5f ? True3D : Classic; break;
        case Placement: placement = juce::jlimit(0, 3, roundedIndex(v)); break;
        // The four view values share one branch: the index picks the field to write, then all four
        // are limited again, which leaves those already in range unchanged. A yaw of 200 becomes
        // 180.
        case Yaw:
        case Pitch:
        case Roll:
        case Depth:
            (index == Yaw ? yawDegrees : index == Pitch ? pitchDegrees : index == Roll ? rollDegrees : viewDepth) = v;
            yawDegrees = juce::jlimit(-180.0f, 180.0f, yawDegrees);
            pitchDegrees = juce::jlimit(-180.0f, 180.0f, pitchDegrees);
            rollDegrees = juce::jlimit(0.0f, 360.0f, rollDegrees);
            viewDepth = juce::jlimit(0.0f, 540.0f, viewDepth);
            break;
        case Perspective: perspective = juce::jlimit(0.5f, 2.5f, v); break;
        case Averaging:
            // An index past the end of the table is ignored and the old time stays. These two
            // cases return without a repaint, since they only affect frames analysed later.
            if ((int) v >= 0 && (int) v < (int) Settings::averagingTimes.size())
                setAveragingTime(Settings::averagingTimes[(size_t) (int) v]);
            return;
        case Release:
            if ((int) v >= 0 && (int) v < (int) Settings::releaseTimes.size())
                setReleaseTime(Settings::releaseTimes[(size_t) (int) v]);
            return;
        default: return;
    }
    repaint();
}

// The coefficient is worked out here once, because updateDisplayPoints uses it for every point of
// every frame.
void SpectrogramComponent::setAveragingTime(float seconds)
{
    averagingTime = seconds;
    averagingCoeff = Settings::smoothingCoefficient(seconds);
}

// Affects falling levels only; rising ones use attackCoeff.
void SpectrogramComponent::setReleaseTime(float seconds)
{
    releaseTime = seconds;
    releaseCoeff = Settings::smoothingCoefficient(seconds);
}

// ---- Controls ------------------------------------------------------------------------------------

void SpectrogramComponent::buttonClicked(juce::Button* button)
{
    // Makes the five buttons exclusive: the clicked one is selected and the others are cleared,
    // whatever toggle state the click itself left.
    for (int c = 0; c < numChannels; ++c)
        if (button == channelButtons[(size_t) c].get())
        {
            selectedChannel = c;
            for (int other = 0; other < numChannels; ++other)
                channelButtons[(size_t) other]->setSelected(other == c);
            break;
        }
    repaint();
}

void SpectrogramComponent::timerCallback()
{
    // The timer only redraws. Analysis is driven by the samples arriving in pushSample, not by
    // this clock.
    repaint();
}

void SpectrogramComponent::localeChanged()
{
    for (int c = 0; c < numChannels; ++c)
    {
        // With parameters bound, the language stored there decides the button texts; without them
        // the locale manager's does. Both button states get the same text.
        const auto text = parameters != nullptr
                              ? LocaleStrings::getLocalizedText(channelTextTables[c], parameters->language())
                              : LocaleManager::getInstance().getString(channelKeys[c]);
        channelButtons[(size_t) c]->setStateTexts(text, text);
    }
    titleLabel.setText(LocaleManager::getInstance().getString("spectrogram_title"), juce::dontSendNotification);
    resized(); // the title shows only where its new text fits
    repaint();
}

void SpectrogramComponent::applyControlColours()
{
    titleLabel.setColour(juce::Label::textColourId,
                         useFixedWhiteText ? TemplateConstantsV2Default::Text::PRIMARY : TC::Text::PRIMARY);
    // Background and text share one colour, so the arrow is what marks the box.
    dbRangeBox.setColour(juce::ComboBox::backgroundColourId, TC::Button::TRANSPARENT_BG);
    dbRangeBox.setColour(juce::ComboBox::textColourId, TC::Button::TRANSPARENT_BG);
    dbRangeBox.setColour(juce::ComboBox::arrowColourId, TC::Text::PRIMARY);
    // The warp slider is a quiet marker of the warp under its hot zone.
    warpSlider.setColour(juce::Slider::backgroundColourId, TC::Graph::GRID_LINE.withAlpha((juce::uint8) 0x30));
    warpSlider.setColour(juce::Slider::trackColourId, TC::Graph::GRID_LINE.withAlpha((juce::uint8) 0x60));
    warpSlider.setColour(juce::Slider::thumbColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x80));
}

// Switches the title between the theme's text colour and the fixed default one, and has the
// buttons refresh as well. An unchanged flag returns early, without a repaint.
void SpectrogramComponent::setUseFixedWhiteText(bool useWhite)
{
    if (useWhite == useFixedWhiteText)
        return;
    useFixedWhiteText = useWhite;
    for (auto& button : channelButtons)
        button->refreshThemeColours();
    applyControlColours();
    repaint();
}

// JUCE components keep a copy of a colour given to setColour, so after a change of theme the
// colours have to be handed over again, as here.
void SpectrogramComponent::refreshThemeColours()
{
    for (auto& button : channelButtons)
        button->refreshThemeColours();
    applyControlColours();
    repaint();
}
