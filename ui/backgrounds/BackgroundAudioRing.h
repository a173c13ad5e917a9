#pragma once
// The ring of recent output frames that feeds the spectrum background: one of the processor's
// display rings (filled on the audio thread, slot sequence words odd while written), handed over
// by the view that hosts the background. The background is its one reader and keeps its own read
// index; it never takes a lock and never waits for the audio thread.

#include "common/DisplaySampleRing.h"

using BackgroundAudioRing = DisplaySampleRing;
