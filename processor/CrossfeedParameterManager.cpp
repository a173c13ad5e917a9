#include "processor/CrossfeedParameterManager.h"

#include "common/JoinThread.h"
#include "processor/CrossfeedValueTreeState.h"

#include <algorithm>
#include <cmath>

namespace
{
int flag(float v)
{
    return v > 0.5f ? 1 : 0;
}

double clampD(float v, double lo, double hi)
{
    return std::clamp((double) v, lo, hi);
}
} // namespace

CrossfeedParameterManager::CrossfeedParameterManager() : juce::Thread("CrossfeedParameterManager") {}

CrossfeedParameterManager::~CrossfeedParameterManager()
{
    stopRequested.store(true);
    notify();
    joinThread(*this);
}

void CrossfeedParameterManager::run()
{
    // Nothing to do between a start and a stop: the thread sleeps until the stop wakes it.
    while (!threadShouldExit() && !stopRequested.load())
        wait(-1);
}

void CrossfeedParameterManager::initializeFromVTS(juce::AudioProcessorValueTreeState& tree)
{
    for (const auto& id : CrossfeedValueTreeState::getAllParameterIDs())
        if (auto* value = tree.getRawParameterValue(id))
            updateParameter(id, value->load());
}

bool CrossfeedParameterManager::updateParameter(const juce::String& id, float v)
{
    return updateParameters1(id, v) || updateParameters2(id, v) || updateParameters3(id, v);
}

bool CrossfeedParameterManager::updateParameters1(const juce::String& id, float v)
{
    auto& s = snapshot;
    if (id == "cf_enabled")
        s.cf_enabled.store(flag(v));
    else if (id == "cf_insertion_point")
        s.cf_insertion_point.store((int) std::trunc(v));
    else if (id == "cf_cutoff")
        s.cf_cutoff.store(clampD(v, 20, 8000));
    else if (id == "cf_highshelf")
        s.cf_highshelf.store(clampD(v, 20, 8000));
    else if (id == "cf_feedback_param_db")
        s.cf_feedback_param_db.store(clampD(v, 6, 20));
    else if (id == "cf_boost_db")
        s.cf_boost_db.store(clampD(v, 1, 10));
    else if (id == "cf_enable_fc")
        s.cf_enable_fc.store(flag(v));
    else if (id == "cf_approach")
        s.cf_approach.store((int) std::trunc(v));
    else if (id == "cf_focus")
        s.cf_focus.store(clampD(v, 0, 6));
    else if (id == "cf_width")
        s.cf_width.store(clampD(v, 0, 6));
    else
        return false;
    return true;
}

bool CrossfeedParameterManager::updateParameters2(const juce::String& id, float v)
{
    auto& s = snapshot;
    if (id == "cf_input")
        s.cf_input.store(clampD(v, -20, 20));
    else if (id == "cf_output")
        s.cf_output.store(clampD(v, -20, 20));
    else if (id == "cf_wetdry")
        s.cf_wetdry.store(clampD(v, 0, 100));
    else if (id == "cf_bypass")
        s.cf_bypass.store(flag(v));
    else if (id == "cf_Regulate")
        s.cf_Regulate.store(flag(v));
    else if (id == "cf_peak_smoother")
        s.cf_peak_smoother.store(clampD(v, 0.001, 1));
    else if (id == "cf_rms_smoother")
        s.cf_rms_smoother.store(clampD(v, 0.001, 1));
    else if (id == "cf_limiter_release")
        s.cf_limiter_release.store(clampD(v, 0, 1));
    else if (id == "cf_targetSampleRate")
        s.cf_targetSampleRate.store((int) std::trunc(v));
    else
        return false;
    return true;
}

bool CrossfeedParameterManager::updateParameters3(const juce::String& id, float v)
{
    auto& s = snapshot;
    if (id == "cf_legacyWarping")
        s.cf_legacyWarping.store(flag(v));
    else if (id == "cf_max_gain_db")
        s.cf_max_gain_db.store(clampD(v, 0, 24));
    else if (id == "cf_min_gain_db")
        s.cf_min_gain_db.store(clampD(v, -24, 0));
    else if (id == "cf_limiter_threshold")
        s.cf_limiter_threshold.store(clampD(v, 0.1, 1));
    else if (id == "cf_OutTrim")
        s.cf_OutTrim.store(clampD(v, 0, 2));
    else
        return false;
    return true;
}
