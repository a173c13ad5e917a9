#pragma once
// The synced-devices sheet and one device card as tessaly-snapshot draws them. The demonstration
// data gives the sheet three cards (this computer, a selected phone with two moods, a tablet);
// the card is drawn editing its name when given 160 px of height or more.

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace DevicesPreviews
{
std::unique_ptr<juce::Component> createDevicesView(ViewModels models);
void fillDevicesDemo(juce::Component& view);

std::unique_ptr<juce::Component> createDeviceCard();
} // namespace DevicesPreviews
