/*
 * Turns a setting's float value into the matching atomic field of the snapshot. An identifier is
 * resolved to its engine row, and updateRow then tries three groups of comparisons until one
 * stores the value. Flags are cut at one half, choices are truncated to an index and the other
 * settings are clamped to their declared range. The thread takes no part in this: it sleeps until
 * the destructor stops it.
 */
#include "processor/CrossfeedParameterManager.h"

#include "common/JoinThread.h"
#include "common/ThreadPriority.h"
#include "processor/CrossfeedParameters.h"
#include "processor/CrossfeedValueTreeState.h"

#include <algorithm>
#include <cmath>

namespace
{
// Exactly 0.5 counts as off, and so does NaN, because the comparison is then false.
int flag(float v)
{
    return v > 0.5f ? 1 : 0;
}

/** A float setting kept inside its declared range. */
double clampD(float v, int row)
{
    // The row indexes the table unchecked, so it must be one of the crossfeed's own. It must also
    // be a float setting: flags and choices declare the range 0 to 0, which would turn each value
    // into 0. For cf_cutoff, 9000 becomes 8000 and 5 becomes 20.
    const auto& declared = CrossfeedParameters::of(row);
    return std::clamp((double) v, declared.min, declared.max);
}

constexpr bool is(int32_t row, int32_t expected)
{
    return row == expected;
}
} // namespace

CrossfeedParameterManager::CrossfeedParameterManager() : juce::Thread("CrossfeedParameterManager") {}

CrossfeedParameterManager::~CrossfeedParameterManager()
{
    // The flag goes up before the wake, so the woken loop finds it set and leaves instead of
    // waiting again.
    stopRequested.store(true);
    notify();
    joinThread(*this);
}

void CrossfeedParameterManager::run()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::design, getThreadName().toStdString());
    // Nothing to do between a start and a stop: the thread sleeps until the stop wakes it.
    while (!threadShouldExit() && !stopRequested.load())
        wait(-1);
}

void CrossfeedParameterManager::initializeFromVTS(juce::AudioProcessorValueTreeState& tree)
{
    // The raw values are in the setting's own units, not 0 to 1, which is what the clamps expect.
    // An identifier the tree does not know yields null and leaves its field at the default.
    for (const auto& id : CrossfeedValueTreeState::getAllParameterIDs())
        if (auto* value = tree.getRawParameterValue(id))
            updateParameter(id, value->load());
}

bool CrossfeedParameterManager::updateParameter(const juce::String& id, float v)
{
    return updateRow(onyr_param_find(id.toRawUTF8()), v);
}

bool CrossfeedParameterManager::updateRow(int32_t row, float v)
{
    // Each row stands in one group only, so the order decides just how many comparisons are made.
    // A row found in none stores nothing and gives false.
    return updateParameters1(row, v) || updateParameters2(row, v) || updateParameters3(row, v);
}

bool CrossfeedParameterManager::updateParameters1(int32_t row, float v)
{
    auto& s = snapshot;
    if (is(row, ONYR_PARAM_cf_enabled))
        s.cf_enabled.store(flag(v));
    else if (is(row, ONYR_PARAM_cf_insertion_point))
        s.cf_insertion_point.store((int) std::trunc(v));
    else if (is(row, ONYR_PARAM_cf_cutoff))
        s.cf_cutoff.store(clampD(v, ONYR_PARAM_cf_cutoff));
    else if (is(row, ONYR_PARAM_cf_highshelf))
        s.cf_highshelf.store(clampD(v, ONYR_PARAM_cf_highshelf));
    else if (is(row, ONYR_PARAM_cf_feedback_param_db))
        s.cf_feedback_param_db.store(clampD(v, ONYR_PARAM_cf_feedback_param_db));
    else if (is(row, ONYR_PARAM_cf_boost_db))
        s.cf_boost_db.store(clampD(v, ONYR_PARAM_cf_boost_db));
    else if (is(row, ONYR_PARAM_cf_enable_fc))
        s.cf_enable_fc.store(flag(v));
    else if (is(row, ONYR_PARAM_cf_approach))
        s.cf_approach.store((int) std::trunc(v));
    else if (is(row, ONYR_PARAM_cf_focus))
        s.cf_focus.store(clampD(v, ONYR_PARAM_cf_focus));
    else if (is(row, ONYR_PARAM_cf_width))
        s.cf_width.store(clampD(v, ONYR_PARAM_cf_width));
    else
        return false;
    return true;
}

bool CrossfeedParameterManager::updateParameters2(int32_t row, float v)
{
    // cf_targetSampleRate is stored as a truncated whole number, without a clamp: 2.9 gives 2.
    auto& s = snapshot;
    if (is(row, ONYR_PARAM_cf_input))
        s.cf_input.store(clampD(v, ONYR_PARAM_cf_input));
    else if (is(row, ONYR_PARAM_cf_output))
        s.cf_output.store(clampD(v, ONYR_PARAM_cf_output));
    else if (is(row, ONYR_PARAM_cf_wetdry))
        s.cf_wetdry.store(clampD(v, ONYR_PARAM_cf_wetdry));
    else if (is(row, ONYR_PARAM_cf_bypass))
        s.cf_bypass.store(flag(v));
    else if (is(row, ONYR_PARAM_cf_Regulate))
        s.cf_Regulate.store(flag(v));
    else if (is(row, ONYR_PARAM_cf_peak_smoother))
        s.cf_peak_smoother.store(clampD(v, ONYR_PARAM_cf_peak_smoother));
    else if (is(row, ONYR_PARAM_cf_rms_smoother))
        s.cf_rms_smoother.store(clampD(v, ONYR_PARAM_cf_rms_smoother));
    else if (is(row, ONYR_PARAM_cf_limiter_release))
        s.cf_limiter_release.store(clampD(v, ONYR_PARAM_cf_limiter_release));
    else if (is(row, ONYR_PARAM_cf_targetSampleRate))
        s.cf_targetSampleRate.store((int) std::trunc(v));
    else
        return false;
    return true;
}

bool CrossfeedParameterManager::updateParameters3(int32_t row, float v)
{
    auto& s = snapshot;
    // The ranges of cf_max_gain_db (0 to 24) and cf_min_gain_db (-24 to 0) meet only at 0, so the
    // two cannot cross, whichever is updated first.
    if (is(row, ONYR_PARAM_cf_legacyWarping))
        s.cf_legacyWarping.store(flag(v));
    else if (is(row, ONYR_PARAM_cf_max_gain_db))
        s.cf_max_gain_db.store(clampD(v, ONYR_PARAM_cf_max_gain_db));
    else if (is(row, ONYR_PARAM_cf_min_gain_db))
        s.cf_min_gain_db.store(clampD(v, ONYR_PARAM_cf_min_gain_db));
    else if (is(row, ONYR_PARAM_cf_limiter_threshold))
        s.cf_limiter_threshold.store(clampD(v, ONYR_PARAM_cf_limiter_threshold));
    else if (is(row, ONYR_PARAM_cf_OutTrim))
        s.cf_OutTrim.store(clampD(v, ONYR_PARAM_cf_OutTrim));
    else
        return false;
    return true;
}
