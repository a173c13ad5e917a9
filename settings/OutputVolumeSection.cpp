#include "settings/OutputVolumeSection.h"

OutputVolumeOptions OutputVolumeOptions::playerPopup()
{
    OutputVolumeOptions o;
    o.orientation = Orientation::vertical;
    return o;
}

OutputVolumeOptions OutputVolumeOptions::deviceSheet()
{
    OutputVolumeOptions o;
    o.localisedTitle = false;
    o.localisedFallback = false;
    o.muteReadAtPaint = true;
    o.sliderTooltip = false;
    o.syncWhenShown = false;
    return o;
}

OutputVolumeOptions OutputVolumeOptions::settingsDrawer()
{
    OutputVolumeOptions o = deviceSheet();
    o.localisedTitle = true;
    o.localisedFallback = true;
    return o;
}

namespace OutputVolumeSectionFactory
{
namespace
{
Factory& installed()
{
    static Factory factory;
    return factory;
}
} // namespace

void install(Factory factory)
{
    installed() = std::move(factory);
}

bool isInstalled()
{
    return static_cast<bool>(installed());
}

std::unique_ptr<OutputVolumeSection> create(juce::AudioProcessorValueTreeState& mainTree, const OutputVolumeOptions& options)
{
    return installed() ? installed()(mainTree, options) : nullptr;
}
} // namespace OutputVolumeSectionFactory
