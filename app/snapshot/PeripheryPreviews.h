#pragma once

#include "common/ParameterModel.h"
#include "common/VisualisationFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The widget kit's periphery on the theme's background, for off-screen pictures
    (tessaly-snapshot). The bound ones take the processor's parameter model (and feed), which must
    outlive them. */
namespace PeripheryPreviews
{
/** "preset-settings", 440 by 268: the preset settings card over a captured backdrop. */
std::unique_ptr<juce::Component> createPresetSettings(const ParameterModel& parameters);

/** "stepper-tiles", 760 by 180: value, bipolar, toggle, segment and preset-list tiles. */
std::unique_ptr<juce::Component> createStepperTiles(const ParameterModel& parameters);

/** "stepper-rows", 390 by 300: a collapsed and an expanded value row, a dual-toggle row and the
    preset row. */
std::unique_ptr<juce::Component> createStepperRows(const ParameterModel& parameters);

/** "tab-row", 300 by 32: the library view's three tabs, the second selected. */
std::unique_ptr<juce::Component> createTabRow();

/** "nested-toggle-pill", 160 by 40: the settings page's reset pill with its chevron toggle. */
std::unique_ptr<juce::Component> createNestedTogglePill();

/** "adapt-strip", 1200 by 400: the adaptive-gain timeline overlay with its advanced bands. */
std::unique_ptr<juce::Component> createAdaptStrip(const ParameterModel& parameters, AdaptiveStateFeed& feed);
} // namespace PeripheryPreviews
