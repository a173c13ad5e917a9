// A sheet that reads and writes the test's parameters itself, each of the ways the check refuses.

#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"

void AuditionSheet::setEar(bool right)
{
    processor->getTree().getParameter("isRightEar")->setValueNotifyingHost(right ? 1.0f : 0.0f);
}

int AuditionSheet::toneIndex() const
{
    return juce::roundToInt(processor->getTree().getParameter(TessalyTestParameterIds::toneType)->getValue() * 3.0f);
}

void AuditionSheet::rewind()
{
    TestParameterAccess(processor->getTree()).writeNotifying("currentFDSampleNum", 1.0f);
}
