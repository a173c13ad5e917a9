#pragma once
// The data-call fixture with what the mood-slot tests share: this installation's device id, the
// shared mobile user folder, the mood-slot cache and a sample mood preset document.

#include "tests/net/cloud_data/CloudDataFixture.h"

#include "common/PathConstants.h"
#include "services/presets/MoodSlotCache.h"

#include <algorithm>

namespace tessaly::test
{
/** A mobile-state preset as the mood generator writes it. */
inline const char* sampleMoodXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n"
           R"(<MobilePreset format="full_state" version="1"><LIMITER_PARAMS drive="4.91" mobile_mood_smooth="0"/>)"
           R"(</MobilePreset>)";
}

class MoodSlotFixture : public CloudDataFixture
{
protected:
    juce::String thisDevice() const { return ClientDeviceId::getOrCreate(); }

    std::string slotsPath(const juce::String& device) const
    {
        return "/api/v1/devices/by-uuid/" + device.toStdString() + "/mood-slots";
    }

    static juce::File mobileFolder() { return PathConstants::getSharedMobileUserDirectory(); }

    /** The names of the files directly in the mobile folder, sorted. */
    static std::vector<std::string> mobileFiles()
    {
        std::vector<std::string> names;
        for (const auto& f : mobileFolder().findChildFiles(juce::File::findFiles, false, "*"))
            names.push_back(f.getFileName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    /** This installation's cache entry of a slot: (preset uuid, preset name). */
    static std::pair<juce::String, juce::String> cachedSlot(int slot) { return MoodSlotCache::getSlot(slot); }

    static juce::var cacheOf(const juce::String& device)
    {
        return juce::JSON::parse(MoodSlotCache::getCacheFile().loadFileAsString()).getProperty(device, {});
    }
};
}
