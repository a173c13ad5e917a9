// The standalone deliverable's application object, which JUCE's standalone entry point starts.

#include "app/standalone/CustomStandaloneFilterApp.h"

JUCE_CREATE_APPLICATION_DEFINE(CustomStandaloneFilterApp)
