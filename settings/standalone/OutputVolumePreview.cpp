/*
 * Shows the output-volume section over a dynamic background, in the form that suits the
 * component's shape. The section does not exist until the first resize to a non-empty size, and a
 * change of orientation replaces it.
 */
#include "settings/standalone/OutputVolumePreview.h"

#include "processor/player/standalone/StandaloneOutputVolume.h"
#include "settings/SystemOutputVolumeSection.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"

namespace OutputVolumePreview
{
namespace
{
class Host : public juce::Component
{
public:
    explicit Host(ViewModels modelsToUse) : models(modelsToUse), backdrop(modelsToUse.parameters, true)
    {
        addAndMakeVisible(backdrop);
    }
    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        // An empty size says nothing about the shape, so no section is built for it.
        if (getWidth() <= 0 || getHeight() <= 0)
            return;
        // A square counts as horizontal: 300 by 300 gives the settings drawer's form.
        const auto wanted = getWidth() >= getHeight() ? OutputVolumeOptions::Orientation::horizontal
                                                      : OutputVolumeOptions::Orientation::vertical;
        // The chosen options must report the wanted orientation, or each resize would build a new
        // section.
        if (section == nullptr || section->getOptions().orientation != wanted)
        {
            auto options = wanted == OutputVolumeOptions::Orientation::vertical ? OutputVolumeOptions::playerPopup()
                                                                                : OutputVolumeOptions::settingsDrawer();
            section = std::make_unique<SystemOutputVolumeSection>(models, options, volume);
            addAndMakeVisible(*section);
        }
        section->setBounds(getLocalBounds());
    }
    ViewModels models;
    StandaloneOutputVolume volume{[] { return juce::String(); }}; // the system's default output
    DynamicBackgroundContainer backdrop;                          // what the block sits on in its hosts
    // Declared last, so it is destroyed before the volume it was built with.
    std::unique_ptr<SystemOutputVolumeSection> section;
};
} // namespace

std::unique_ptr<juce::Component> create(ViewModels models)
{
    return std::make_unique<Host>(models);
}
} // namespace OutputVolumePreview
