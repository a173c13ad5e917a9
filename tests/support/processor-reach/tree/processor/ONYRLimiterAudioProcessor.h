#pragma once
// A stand-in of the processor's header: which of its members count as its getters.

class ONYRLimiterAudioProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Tessaly"; }
    juce::AudioProcessorValueTreeState& getMainTree() { return parameters; }
    juce::AudioProcessorValueTreeState* getConvolutionTree() { return convolutionTree.get(); }
    ProcessorModels& models() { return *modelSet; }
    /** A getter declared on two lines. */
    OnyrPortEngine* getPortEngine();
    bool isSelfTestRunning() const { return running; }
    struct Nested
    {
        int getInner() const; // a member of another class
    };

private:
    int getHidden() const;
};
