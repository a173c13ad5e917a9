#pragma once
// The full-window layer a walkthrough lays over the editor: it dims everything, cuts rounded
// holes around the spotlighted targets (found through the TargetRegistry, so the holes follow
// targets that move or scroll), outlines them, shows a label and, while a step waits for the
// listener and no narration card is attached, a step bar with Stop, Next and Skip. Clicks and a
// few keys become onNext, onSkip and onStop. Targets in other windows get an
// ExternalWindowSpotlightOverlay in their window instead of a hole.
//
// Message thread only.

#include "ui/demo/ExternalWindowSpotlightOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TargetRegistry;

class DemoOverlayManager : public juce::Component, public juce::Timer
{
public:
    static constexpr int timerPeriodMs = 16;
    static constexpr int holeMargin = 8;
    static constexpr float holeCornerRadius = 8.0f;
    static constexpr float outlineThickness = 2.0f;
    static constexpr float cardHoleCornerRadius = 15.0f;
    static constexpr float transitionMs = 200.0f;
    static constexpr float defaultTargetAlpha = 0.25f;

    std::function<void()> onNext, onSkip, onStop;

    explicit DemoOverlayManager(TargetRegistry* registry);
    ~DemoOverlayManager() override;

    /** On: visible, takes every click and the keyboard, fades the dim in from 0 to 0.25. Off:
        clears the spotlight and hides at once. Nothing when unchanged. */
    void setDemoMode(bool on);
    bool isDemoMode() const noexcept { return demoMode; }

    /** Shows new targets with the label; the holes move from the old targets to the new ones
        over 200 ms. An empty list clears the spotlight but keeps the label. */
    void setSpotlight(const juce::StringArray& ids, const juce::String& label);
    /** Removes identifiers, label, holes and outlines in other windows. */
    void clearSpotlight();
    void setLabel(const juce::String& label);
    void setStepProgress(int stepIndex, int stepCount);
    void setAwaitingUser(bool awaiting);
    void setLabelHidden(bool hidden);
    /** The dim opacity the fade goes to, clamped to 0..1. */
    void setOverlayAlpha(float alpha);
    /** The narration card (a child of this overlay) gets its own hole and hides the step bar. */
    void setNarrationCard(juce::Component* card);

    /** The hole rectangles of the targets, relative to this overlay, neighbours split apart. */
    std::vector<juce::Rectangle<float>> buildTargetHoles(const juce::StringArray& ids) const;

    const juce::StringArray& getSpotlightIds() const noexcept { return spotlightIds; }
    const juce::String& getLabel() const noexcept { return label; }
    bool isAwaitingUser() const noexcept { return awaitingUser; }
    bool isLabelHidden() const noexcept { return labelHidden; }
    float getCurrentAlpha() const noexcept { return currentAlpha; }
    float getTargetAlpha() const noexcept { return targetAlpha; }
    float getTransition() const noexcept { return transition; }
    float getProgress() const noexcept { return progress; }
    const std::vector<juce::Rectangle<float>>& getFromHoles() const noexcept { return fromHoles; }
    const std::vector<juce::Rectangle<float>>& getToHoles() const noexcept { return toHoles; }
    /** The holes as painted now (during a transition, between the old and the new ones). */
    std::vector<juce::Rectangle<float>> getHolesToDraw() const;
    /** The outlines placed in other windows and still alive. */
    std::vector<ExternalWindowSpotlightOverlay*> getExternalOverlays() const;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    /** One 16 ms step: fade, hole transition, holes rebuilt from the targets' current bounds. */
    void timerCallback() override;

private:
    void paintStepBar(juce::Graphics& g);

    TargetRegistry* registry;
    const juce::Colour dimColour, outlineColour;

    bool demoMode = false;
    bool awaitingUser = false;
    juce::StringArray spotlightIds;
    juce::String label;
    bool labelHidden = false;
    float currentAlpha = 0.0f, targetAlpha = defaultTargetAlpha;
    std::vector<juce::Rectangle<float>> fromHoles, toHoles;
    float transition = 1.0f;
    float progress = 0.0f;
    int stepIndex = 0, stepCount = 0;
    juce::Component::SafePointer<juce::Component> narrationCard;
    std::vector<std::unique_ptr<ExternalWindowSpotlightOverlay>> externalOverlays;
};
