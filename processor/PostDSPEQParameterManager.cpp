#include "params/onyr_param_table.h"
#include "processor/PostDSPEQParameterManager.h"

#include "common/JoinThread.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <cmath>

PostDSPEQParameterManager::PostDSPEQParameterManager() : juce::Thread("PostDSPEQParameterManager") {}

PostDSPEQParameterManager::~PostDSPEQParameterManager()
{
    stopRequested.store(true);
    notify();
    joinThread(*this);
    masterReference.clear();
}

void PostDSPEQParameterManager::run()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::design, getThreadName().toStdString());
    // A design change wakes the thread (updateParameter notifies), which takes the change and
    // sleeps again until the next one or the stop.
    while (!threadShouldExit() && !stopRequested.load())
    {
        wait(-1);
        changePending.store(false);
    }
}

const std::vector<juce::String>& PostDSPEQParameterManager::getAllParameterIDs()
{
    static const std::vector<juce::String> ids{
        "postdsp_enabled",         "postdsp_gain_db",          "postdsp_wet_dry",        "postdsp_fir_size",
        "postdsp_use_sos_filters", "postdsp_fir_linear_phase", "postdsp_sos_oversample", "postdsp_sos_freq_spacing"};
    return ids;
}

bool PostDSPEQParameterManager::isDesignParameter(const juce::String& id)
{
    return isDesignRow(onyr_param_find(id.toRawUTF8()));
}

bool PostDSPEQParameterManager::isDesignRow(int32_t row)
{
    return row == ONYR_PARAM_postdsp_fir_size || row == ONYR_PARAM_postdsp_use_sos_filters
           || row == ONYR_PARAM_postdsp_fir_linear_phase || row == ONYR_PARAM_postdsp_sos_oversample
           || row == ONYR_PARAM_postdsp_sos_freq_spacing;
}

void PostDSPEQParameterManager::initializeFromVTS(juce::AudioProcessorValueTreeState& tree)
{
    for (const auto& id : getAllParameterIDs())
        if (auto* value = tree.getRawParameterValue(id))
            updateParameter(id, value->load());
}

void PostDSPEQParameterManager::updateParameter(const juce::String& id, float v)
{
    updateRow(onyr_param_find(id.toRawUTF8()), v);
}

void PostDSPEQParameterManager::updateRow(int32_t row, float v)
{
    const auto flag = [v] { return v > 0.5f ? 1 : 0; };
    switch (row)
    {
        case ONYR_PARAM_postdsp_enabled: enabled.store(flag()); break;
        case ONYR_PARAM_postdsp_gain_db: gainDb.store(std::clamp(v, -12.0f, 12.0f)); break;
        case ONYR_PARAM_postdsp_wet_dry: wetDry.store(std::clamp(v, 0.0f, 100.0f)); break;
        case ONYR_PARAM_postdsp_fir_size: firSizeIndex.store(std::clamp((int) std::trunc(v), 0, 4)); break;
        case ONYR_PARAM_postdsp_use_sos_filters: useSosFilters.store(flag()); break;
        case ONYR_PARAM_postdsp_fir_linear_phase: firLinearPhase.store(flag()); break;
        case ONYR_PARAM_postdsp_sos_oversample: sosOversample.store(std::clamp((int) std::trunc(v), 0, 2)); break;
        case ONYR_PARAM_postdsp_sos_freq_spacing: sosFreqSpacing.store(flag()); break;
        default: return;
    }
    if (isDesignRow(row))
    {
        changePending.store(true);
        notify();
    }
}

void PostDSPEQParameterManager::copyTo(PostDSPEQParameterSnapshot& s) const
{
    s.enabled.store(enabled.load());
    s.gainDb.store(gainDb.load());
    s.wetDry.store(wetDry.load());
    s.firSizeIndex.store(firSizeIndex.load());
    s.useSosFilters.store(useSosFilters.load());
    s.firLinearPhase.store(firLinearPhase.load());
    s.sosOversample.store(sosOversample.load());
    s.sosFreqSpacing.store(sosFreqSpacing.load());
}
