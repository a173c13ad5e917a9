/*
 * Keeps one loader for the whole program in a function-local static, made on first use, so
 * installing it does not depend on the order of static initialisation.
 */
#include "ui/widgets/PresetStepperDataSource.h"

namespace
{
PresetStepperDataSource::Loader& installedLoader()
{
    static PresetStepperDataSource::Loader loader;
    return loader;
}
} // namespace

juce::String PresetStepperDataSource::loadPresetSoft(const juce::File& presetFile, const ParameterModel& parameters)
{
    if (const auto& loader = installedLoader())
        return loader(presetFile, parameters);
    return "No preset loader is installed";
}

void PresetStepperDataSource::setLoader(Loader loader)
{
    installedLoader() = std::move(loader);
}
