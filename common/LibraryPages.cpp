#include "common/LibraryPages.h"

namespace LibraryPages
{
const juce::String presets{"presets"};
const juce::String profiles{"profiles"};
}
