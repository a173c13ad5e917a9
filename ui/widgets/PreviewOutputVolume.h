#pragma once
// The output device the off-screen pictures show (tessaly-snapshot): a named device at 60 % that
// nothing changes, so the volume strips and blocks draw the same on every machine.

#include "common/OutputVolumeHook.h"

struct PreviewOutputVolume : OutputVolumeHook
{
    juce::String currentOutputDeviceName() override { return "Built-in Audio Analog Stereo"; }
    void setTargetDeviceName(const juce::String&) override {}
    State queryState() override { return {true, 0.6f, false}; }
    void setVolume(float) override {}

    /** The one the pictures share. */
    static PreviewOutputVolume& instance()
    {
        static PreviewOutputVolume volume;
        return volume;
    }
};
