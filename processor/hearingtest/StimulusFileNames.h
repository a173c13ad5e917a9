#pragma once
// File names of the stimulus sets, made from the resource names of the stimulus tables.
//
// Mono set files (set rates 44100 and 48000) serve both ears: the set prefix ("mono44_" or
// "mono_") followed by the right-ear form of the resource name, "_wav" turned into ".wav"
// (mono_rfdsample2_125.wav for both "rfdsample2_125_wav" and "lfdsample2_125_wav"). Stereo files
// carry the resource name itself (lfdsample2_125.wav).

#include <juce_core/juce_core.h>

namespace StimulusFileNames
{
/** The right-ear form of a resource name: a leading "lfd", "lfn", "plf_" or "pln_" becomes "rfd",
    "rfn", "prf_" or "prn_" (tested in this order) and targetChannel is 0 (left); any other name
    stays as it is and targetChannel is 1 (right). */
juce::String rightEarForm(const juce::String& resourceName, int& targetChannel);

/** "mono44_" for 44100, "mono_" for 48000; empty for the rates without a mono set. */
juce::String monoPrefix(int setRate);

/** The mono set file of an entry: a final ".wav" first becomes "_wav", then the right-ear form
    (which fixes targetChannel), then the prefix, and a final "_wav" becomes ".wav". */
juce::String monoFileName(int setRate, const juce::String& resourceName, int& targetChannel);

/** The stereo file of an entry: a final "_wav" becomes ".wav"; a name ending in neither "_wav"
    nor ".wav" gets ".wav" appended. */
juce::String stereoFileName(const juce::String& resourceName);
} // namespace StimulusFileNames
