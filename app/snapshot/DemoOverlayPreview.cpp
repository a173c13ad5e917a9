/*
 * Draws a made-up view of plain painted shapes and plays a short demo script over it, so the demo
 * overlay can be shown without a real view. The constructor registers the shapes under fixed ids,
 * and the script's spotlights look for those same ids. The walkthrough then steps the runner and
 * the overlay by hand. Size changes pass through the layout method, which keeps the overlay over
 * the whole view.
 */
#include "app/snapshot/DemoOverlayPreview.h"

#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
namespace Palette = TemplateConstantsV2::CorePalette;

// The spotlight ids must match the ones registered in the constructor letter for letter; the
// compiler checks neither them nor the JSON.
const char* const walkthrough = R"({
    "scriptId": "snapshot.overlay", "autoRestore": false,
    "steps": [
        {"stepId": "intro", "labelKey": "demo_preview_intro", "waitForUser": true},
        {"stepId": "transport", "labelKey": "demo_preview_transport",
         "spotlight": ["button.preview.play", "button.preview.loop", "column.preview.levels"], "waitForUser": true},
        {"stepId": "graph", "spotlight": ["panel.preview.graph"], "waitForUser": true},
        {"stepId": "end", "waitForUser": true}]})";
} // namespace

/** A painted stand-in for a control or panel of a real view. */
class DemoOverlayPreview::Shape : public juce::Component
{
public:
    enum class Kind
    {
        Column,
        Graph,
        Pill
    };

    explicit Shape(Kind k) : kind(k) {}

    void paint(juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        if (kind == Kind::Pill)
        {
            g.setColour(Palette::ACCENT_PURPLE);
            g.fillRoundedRectangle(area, area.getHeight() / 2.0f);
            return;
        }
        g.setColour(Palette::DARK_BG);
        g.fillRoundedRectangle(area, 12.0f);
        // A 1 px line is centred on its path, so the half pixel inset keeps the outline inside the
        // bounds.
        g.setColour(Palette::DARK_CONTROL_ACTIVE);
        g.drawRoundedRectangle(area.reduced(0.5f), 12.0f, 1.0f);

        const auto inner = area.reduced(20.0f);
        if (kind == Kind::Column)
        {
            const float levels[] = {0.35f, 0.6f, 0.85f, 0.5f};
            // At the laid-out width of 200 the inner area is 160, so each slot is 40 wide and each
            // bar 28, with 12 between bars.
            const auto width = inner.getWidth() / 4.0f;
            for (int i = 0; i < 4; ++i)
            {
                const auto bar = juce::Rectangle<float>(inner.getX() + width * (float) i + 6.0f, inner.getY(),
                                                        width - 12.0f, inner.getHeight());
                g.setColour(Palette::DARK_CONTROL);
                g.fillRoundedRectangle(bar, 4.0f);
                // The gradient spans the full bar, not the filled part, so a low level shows
                // mostly the purple end.
                g.setGradientFill(juce::ColourGradient(Palette::ACCENT_PINK, bar.getX(), bar.getY(),
                                                       Palette::ACCENT_PURPLE, bar.getX(), bar.getBottom(), false));
                g.fillRoundedRectangle(bar.withTop(bar.getBottom() - bar.getHeight() * levels[i]), 4.0f);
            }
            return;
        }
        juce::Path curve;
        for (int i = 0; i <= 64; ++i)
        {
            const auto x = inner.getX() + inner.getWidth() * (float) i / 64.0f;
            // The last factor damps the wave from 1 at the left to a third at the right (1 -
            // 64/96), and the swing stays within 0.3 of the height.
            const auto y = inner.getCentreY()
                           - inner.getHeight() * 0.3f * std::sin((float) i / 64.0f * 5.0f) * (1.0f - (float) i / 96.0f);
            if (i == 0)
                curve.startNewSubPath(x, y);
            else
                curve.lineTo(x, y);
        }
        g.setColour(Palette::ACCENT_PINK);
        g.strokePath(curve, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

private:
    Kind kind;
};

DemoOverlayPreview::DemoOverlayPreview(ProcessorModels& models)
    : registry(std::make_unique<TargetRegistry>(&models.parameters)),
      column(std::make_unique<Shape>(Shape::Kind::Column)), graph(std::make_unique<Shape>(Shape::Kind::Graph)),
      play(std::make_unique<Shape>(Shape::Kind::Pill)), loop(std::make_unique<Shape>(Shape::Kind::Pill)),
      overlay(std::make_unique<DemoOverlayManager>(registry.get())),
      runner(std::make_unique<DemoScriptRunner>(*registry, *overlay))
{
    for (auto* shape : {column.get(), graph.get(), play.get(), loop.get()})
        addAndMakeVisible(*shape);
    // Added after the shapes so that it lies in front of them, and left hidden at first.
    addChildComponent(*overlay);

    registry->registerSpotlightOnly("column.preview.levels", column.get());
    registry->registerSpotlightOnly("panel.preview.graph", graph.get());
    registry->registerButton("button.preview.play", play.get(), [] {});
    registry->registerButton("button.preview.loop", loop.get(), [] {});
    setSize(960, 840);
}

DemoOverlayPreview::~DemoOverlayPreview()
{
    // The runner was built on references to the registry and the overlay, so it goes first, then
    // the overlay, which holds the registry's pointer.
    runner.reset();
    overlay.reset();
}

void DemoOverlayPreview::runDemoWalkthrough()
{
    if (!runner->loadScript(BoundedParse::parseJson(walkthrough)))
        return;
    runner->start();
    // The opening step waits for the user; this call stands in for that user.
    runner->continueAfterUser();
    // Calls the timer callback directly, so these 20 ticks need no running message loop.
    for (int i = 0; i < 20; ++i)
        overlay->timerCallback();
}

void DemoOverlayPreview::paint(juce::Graphics& g)
{
    g.fillAll(Palette::DARK_BG_RAISED);
    // The top bar behind the two controls.
    g.setColour(Palette::DARK_BG);
    g.fillRoundedRectangle(juce::Rectangle<float>(16.0f, 16.0f, (float) getWidth() - 32.0f, 56.0f), 12.0f);
}

void DemoOverlayPreview::resized()
{
    const int w = getWidth(), h = getHeight();
    // Two controls 12 px apart: their padded holes meet and are split between them.
    loop->setBounds(w - 124, 28, 88, 32);
    play->setBounds(w - 224, 28, 88, 32);
    // At 840 high this gives 652, ending 100 px above the bottom; below 188 the height stops at
    // zero instead of going negative.
    column->setBounds(16, 88, 200, juce::jmax(0, h - 188));
    graph->setBounds(232, 88, juce::jmax(0, w - 248), juce::jmax(0, (h - 188) / 2));
    overlay->setBounds(getLocalBounds());
}
