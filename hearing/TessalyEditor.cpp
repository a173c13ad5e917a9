#include "hearing/TessalyEditor.h"

#include "common/TemplateConstantsV2.h"
#include "hearing/TessalyProcessor.h"

TessalyEditor::TessalyEditor(TessalyProcessor& processor, juce::AudioProcessorValueTreeState* /*tree*/)
    : juce::AudioProcessorEditor(processor)
{
    setSize(1280, 800);
}

TessalyEditor::~TessalyEditor() = default;

void TessalyEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG);
}
