#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 22: the crossfeed picture, three layers of artwork (an opaque base, an accent layer and a
    top layer) composed at the component's size. It shows the artwork with fixed brightness and
    alpha adjustments until the first theme change; from then on the base and accent layers are
    recoloured towards the theme's two accents on a worker thread, one job at a time, the old
    layers staying on screen until the new ones arrive and a job overtaken by another theme change
    being thrown away. It never animates: it is built locked. */
class CrossfeedImageBackground : public BackgroundStyleBase, public juce::ChangeListener
{
public:
    /** The embedded artwork. */
    CrossfeedImageBackground();
    /** Given layers (any of them may be null). */
    CrossfeedImageBackground(juce::Image base, juce::Image accent, juce::Image top);
    ~CrossfeedImageBackground() override;

    /** A copy with every pixel's brightness multiplied and, for images with alpha, the alpha
        multiplied (clamped); a null image for a null image. */
    static juce::Image adjustImage(const juce::Image& image, float brightnessFactor, float alphaFactor);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    /** Starts a recolouring job towards the current accents. */
    void refreshRemappedBackground();

    bool isRemapEnabled() const noexcept { return remapEnabled; }
    bool isRemapPending() const noexcept { return remapPending; }
    bool isRemapInFlight() const noexcept { return remapInFlight; }
    /** Jobs started and results that came back (taken or thrown away), for tests that wait. */
    int getRemapJobsStarted() const noexcept { return remapJobsStarted; }
    int getRemapResultsReceived() const noexcept { return remapResultsReceived; }
    const juce::Image& getBaseRemapped() const noexcept { return baseRemapped; }
    const juce::Image& getAccentRemapped() const noexcept { return accentRemapped; }
    /** The accents (secondary, primary) the remapped layers were made for. */
    std::pair<juce::Colour, juce::Colour> getRemappedColours() const noexcept { return remappedColours; }

private:
    void remapFinished(juce::Image baseResult, juce::Image accentResult, bool accentWasValid, juce::Colour purple,
                       juce::Colour pink);
    void composeFrame();

    juce::Image baseImage, accentImage, topImage;
    juce::Image baseAdjusted, accentAdjusted, topAdjusted;
    juce::Image baseRemapped, accentRemapped;
    juce::Image frame;
    juce::Rectangle<int> frameBounds;
    bool remapEnabled = false;
    bool remapPending = false;
    bool remapInFlight = false;
    bool frameDirty = true;

    int remapJobsStarted = 0;
    int remapResultsReceived = 0;
    std::pair<juce::Colour, juce::Colour> remappedColours;
};
