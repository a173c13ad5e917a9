// The processor owns the trees: its own lookups by text are not a view's.
void own(juce::AudioProcessorValueTreeState& tree)
{
    tree.getParameter(ParamIds::drive);
}
