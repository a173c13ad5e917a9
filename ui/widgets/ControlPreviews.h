#pragma once

#include "common/ParameterModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The core controls on the theme's background, for off-screen pictures (tessaly-snapshot). The
    bound ones take the processor's parameter model, which must outlive them. */
namespace ControlPreviews
{
/** "transport-bar", 600 by 64: the hearing-test bar with all five toggles, audition on. */
std::unique_ptr<juce::Component> createTransportBar();

/** "ab-toggle", 240 by 32: the Original/Personal switch bound to "bypass". */
std::unique_ptr<juce::Component> createAbToggle(const ParameterModel& parameters);

/** Bypasses the processor through "bypass" and binds the preview's switch again, so that it shows
    Original at once. */
void showAbToggleOriginal(juce::Component& preview, const ParameterModel& parameters);

/** "dropdown", 240 by 270: the drop-down list in its three styles, bound to "backgroundStyle",
    "bypass" and "factory_drive_mode", the last one with its popup open. */
std::unique_ptr<juce::Component> createDropdowns(const ParameterModel& parameters);

/** "frosted-card", 440 by 268: a frosted card over a busy picture. */
std::unique_ptr<juce::Component> createFrostedCard();

/** "table", 400 by 300: a table of hearing profiles in the stylized frame. */
std::unique_ptr<juce::Component> createTable();

/** "knob", 120 by 140: the output knob of the demonstration player at -12 dB. */
std::unique_ptr<juce::Component> createKnob();
} // namespace ControlPreviews
