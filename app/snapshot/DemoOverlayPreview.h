#pragma once
// A test page for the spotlight overlay in tessaly-snapshot: a few panels and controls registered
// in a TargetRegistry over the processor's trees, with the overlay laid over them. With demo data
// a short walkthrough runs on it and stops on its second step, which spotlights two neighbouring
// controls and a column and waits for the listener (the step bar shows).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorModels;
class DemoOverlayManager;
class DemoScriptRunner;
class TargetRegistry;

class DemoOverlayPreview : public juce::Component
{
public:
    explicit DemoOverlayPreview(ProcessorModels& models);
    ~DemoOverlayPreview() override;

    /** Starts the walkthrough and brings it to its second step, the dim fully faded in. */
    void runDemoWalkthrough();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Shape;

    std::unique_ptr<TargetRegistry> registry;
    std::unique_ptr<Shape> column, graph, play, loop;
    std::unique_ptr<DemoOverlayManager> overlay;
    std::unique_ptr<DemoScriptRunner> runner;
};
