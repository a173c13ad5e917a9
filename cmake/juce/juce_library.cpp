// Anchor translation unit of the shared JUCE library; JUCE's module sources are added by CMake.
#include <juce_core/juce_core.h>
