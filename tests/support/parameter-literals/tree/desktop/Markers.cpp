// Literals equal to an identifier that name no parameter, and markers.
#include "desktop/Markers.h"

juce::String Markers::routeName(int route)
{
    static const char* names[] = {"input", // not a parameter: the stored name of the input route
                                  "graphs"};
    return names[route];
}

void Markers::send(juce::DynamicObject& object, const juce::String& mode)
{
    object.setProperty("editor_mode", mode); // not a parameter: short
    object.setProperty("view", mode);        // not a parameter: the key of the view in the request
}
