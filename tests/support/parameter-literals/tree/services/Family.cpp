// Families of parameters joined from pieces of text, and tested against a piece.
#include "services/Family.h"

// Identifiers are put together at run time from a family or table name, fixed pieces of text and
// numbers; isKnob instead tests the start of one.
double Family::crossover(const juce::XmlElement& element, const juce::String& family, int n)
{
    return element.getDoubleAttribute("cvBandFreq" + family + juce::String(n), 0.0);
}

IdList Family::points(const std::string& table)
{
    IdList ids;
    // With table "T" the ids run from TPoint0Drive to TPoint5Drive.
    for (int k = 0; k < 6; ++k)
        ids.push_back(table + "Point" + std::to_string(k) + "Drive");
    return ids;
}

bool Family::isKnob(const juce::String& id)
{
    return id.startsWith("macro_knob_");
}

juce::String Family::band(const juce::String& family, int b, int p)
{
    // Family "X", b 2 and p 3 give bandParamXB2P3.
    return juce::String("bandParam") + family + "B" + juce::String(b) + "P" + juce::String(p);
}

std::string Family::reduction(const std::string& table, int k)
{
    return table + "Point" + std::to_string(k) + std::string("Reduction");
}
