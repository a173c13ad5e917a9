// The preset steppers of the widget kit load their entries through the preset layer: installed
// during static initialisation of this object (tessaly_preset_stepper_loading), which both
// deliverables and the steppers' tests link.

#include "services/presets/PresetService.h"
#include "ui/widgets/PresetStepperDataSource.h"

namespace
{

struct Registration
{
    Registration()
    {
        PresetStepperDataSource::setLoader([](const juce::File& presetFile, const ParameterModel& parameters) {
            return PresetService::loadFullStatePresetSoft(presetFile, parameters);
        });
    }
};

const Registration registration;

} // namespace
