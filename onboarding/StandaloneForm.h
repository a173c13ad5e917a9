#pragma once
// Which form of the onboarding views this translation unit is built as. TESSALY_STANDALONE_WINDOW
// 1: the standalone form, which talks to the application's main window (the audio-settings
// button and dialog, the input-mute row and the mute listeners), each only while a window link
// is installed and JUCE reports no plug-in wrapper; 0: the plug-in form, which leaves that code
// out. The one onboarding library serves both deliverables in the standalone form (inside the
// plug-in no window link exists); the plug-in form is built for its own tests
// (tests/onboarding/pluginform). Only source files include this.

#ifndef TESSALY_STANDALONE_WINDOW
#error "TESSALY_STANDALONE_WINDOW is set by the build (onboarding/CMakeLists.txt)"
#endif
