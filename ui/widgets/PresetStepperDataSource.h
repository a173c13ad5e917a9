#pragma once

#include "common/ParameterModel.h"

#include <functional>

// What the quick preset steppers load their entries through. The loading itself belongs to the
// preset layer, which installs it at start-up (setLoader; app/registration/PresetStepperLoading.cpp
// installs PresetService::loadFullStatePresetSoft).
class PresetStepperDataSource
{
public:
    PresetStepperDataSource() = delete;

    using Loader = std::function<juce::String(const juce::File& presetFile, const ParameterModel& parameters)>;

    // Soft-loads a full-state preset into the model's trees through the installed loader.
    // Returns an empty text on success, else why the file did not load (nothing changed then);
    // without a loader nothing loads.
    static juce::String loadPresetSoft(const juce::File& presetFile, const ParameterModel& parameters);

    // Replaces the loader; message thread, once at start-up.
    static void setLoader(Loader loader);
};
