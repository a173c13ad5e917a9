#include "params/onyr_param_table.h"
#include "processor/CrossfeedProcessor.h"

#include "processor/CrossfeedValueTreeState.h"

#include <algorithm>
#include <cstring>

CrossfeedProcessor::CrossfeedProcessor(juce::AudioProcessorValueTreeState& t, CrossfeedParameterManager& m)
    : tree(t), manager(m), kernel(std::make_unique<crossfeed_process_State>())
{
    std::memset(kernel.get(), 0, sizeof(crossfeed_process_State));
    crossfeed_process_init(kernel.get());
    kernelReady.store(true);
    for (const auto& id : CrossfeedValueTreeState::getAllParameterIDs())
        listening.add(tree, id, *this);
    manager.snapshot.copyTo(settings);
    enabled.store(settings.cf_enabled.load() != 0);
    preLimiter.store(settings.cf_insertion_point.load() == 1 ? 1 : 0);
}

CrossfeedProcessor::~CrossfeedProcessor()
{
    listening.reset();
    if (kernelReady.exchange(false))
        crossfeed_process_terminate(&kernel->converters);
}

void CrossfeedProcessor::parameterChanged(const juce::String& id, float value)
{
    parameterChangedAt(onyr_param_find(id.toRawUTF8()), value);
}

void CrossfeedProcessor::parameterChangedAt(int32_t row, float value)
{
    // The row its listener found once: this may run on the audio thread.
    manager.updateRow(row, value);
    if (row == ONYR_PARAM_cf_targetSampleRate)
        rateChanged.store(true);
    if (row == ONYR_PARAM_cf_enabled)
        enabled.store(value > 0.5f);
    else if (row == ONYR_PARAM_cf_insertion_point)
        preLimiter.store((int) value == 1 ? 1 : 0);
    if ((row == ONYR_PARAM_cf_enabled || row == ONYR_PARAM_cf_targetSampleRate || row == ONYR_PARAM_cf_bypass)
        && onLatencyChanged)
        onLatencyChanged();
}

void CrossfeedProcessor::takeOverManagerSnapshot()
{
    const int previousRate = settings.cf_targetSampleRate.load();
    manager.snapshot.copyTo(settings);
    enabled.store(settings.cf_enabled.load() != 0);
    preLimiter.store(settings.cf_insertion_point.load() == 1 ? 1 : 0);
    if (settings.cf_targetSampleRate.load() != previousRate)
        rateChanged.store(true);
}

void CrossfeedProcessor::resetState()
{
    crossfeed_process_terminate(&kernel->converters);
    crossfeed_process_init(kernel.get());
    kernelReady.store(true);
}

void CrossfeedProcessor::processBlock(juce::AudioBuffer<float>& buffer)
{
    if ((!enabled.load() && !filterWhileOff.load(std::memory_order_relaxed)) || !kernelReady.load())
        return;
    // A rate change is rare: loaded first, exchanged only when raised.
    if (rateChanged.load(std::memory_order_acquire) && rateChanged.exchange(false))
        resetState();
    manager.snapshot.copyTo(settings);
    const auto* modifiers = macroModifiers.load(std::memory_order_acquire);
    if (macroModifiersActive.load() && modifiers != nullptr && applyCrossfeedMacroModifiers)
        applyCrossfeedMacroModifiers(settings, *modifiers);

    const int n = buffer.getNumSamples();
    if (n <= 0 || buffer.getNumChannels() < 2)
        return;
    const auto& s = settings;
    const double fs = hostSampleRate.load();
    float* l = buffer.getWritePointer(0);
    float* r = buffer.getWritePointer(1);
    for (int start = 0; start < n; start += CROSSFEED_MAX_ROWS)
    {
        const int m = std::min(CROSSFEED_MAX_ROWS, n - start);
        crossfeed_widen(l + start, m, stagingIn);
        crossfeed_widen(r + start, m, stagingIn + m);
        const unsigned inSize[2] = {(unsigned) m, 2};
        unsigned outSize[2] = {0, 0};
        crossfeed_process(kernel.get(), stagingIn, inSize, stagingOut, outSize, 0, 0, 0, fs, s.cf_cutoff.load(),
                          s.cf_highshelf.load(), s.cf_feedback_param_db.load(), s.cf_boost_db.load(),
                          s.cf_enable_fc.load(), s.cf_approach.load(), s.cf_focus.load(), s.cf_width.load(),
                          s.cf_input.load(), s.cf_output.load(), s.cf_wetdry.load(), s.cf_bypass.load(),
                          s.cf_Regulate.load(), s.cf_peak_smoother.load(), s.cf_rms_smoother.load(),
                          s.cf_limiter_release.load(), s.cf_targetSampleRate.load(), s.cf_legacyWarping.load(),
                          s.cf_max_gain_db.load(), s.cf_min_gain_db.load(), s.cf_limiter_threshold.load(),
                          s.cf_OutTrim.load());
        ++calls;
        const int k = std::min(m, (int) outSize[0]);
        crossfeed_narrow(stagingOut, k, l + start);
        crossfeed_narrow(stagingOut + outSize[0], k, r + start);
    }
}
