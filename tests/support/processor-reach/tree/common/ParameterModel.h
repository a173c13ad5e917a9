// The model over the trees is made of them: its own files do not count.
struct ParameterTrees
{
    juce::AudioProcessorValueTreeState* main = nullptr;
};
