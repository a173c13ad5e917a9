/*
 * Shows one background child, either live or as a still image that the container paints itself.
 * createBackground replaces the child, hands it the stored corners and audio ring, and ends in
 * syncSnapshotState, which chooses the mode, starts or stops the animation and shows or hides the
 * child. Resizes and pause changes lead back to syncSnapshotState, while theme, corner, ring and
 * content changes go straight to refreshSnapshotCache. Parameter callbacks post their work to the
 * message thread.
 */
#include "ui/backgrounds/DynamicBackgroundContainer.h"

#include "ui/backgrounds/BackgroundStyleBase.h"
#include "ui/backgrounds/BackgroundStyles.h"
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"

DynamicBackgroundContainer::DynamicBackgroundContainer(const ParameterModel& parameters, bool keep)
    : style(parameters.heldHandle(Param::backgroundStyle)), paused(parameters.heldHandle(Param::bgAnimationPaused)),
      keepPaused(keep)
{
    // A missing parameter, or one that is not a choice, leaves currentStyle at its initial 1.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(style.parameter()))
        currentStyle.store(choice->getIndex());
    createBackground(currentStyle.load());
    listening = style.listen(*this);
    listening.add(paused.listen(*this));
}

DynamicBackgroundContainer::DynamicBackgroundContainer(bool keep) : keepPaused(keep)
{
    createBackground(currentStyle.load());
}

DynamicBackgroundContainer::~DynamicBackgroundContainer()
{
    // Listeners go first; work already posted finds its copy of weakSelf null once the component
    // is gone.
    listening.reset();
    snapshot = {};
    background.reset();
}

void DynamicBackgroundContainer::createBackground(int style)
{
    if (background != nullptr)
        removeChildComponent(background.get());

    // The unsigned comparison covers both ends at once: -1 becomes a huge number and fails like a
    // value past the end, so style 1 is built.
    const bool known = (unsigned) style < (unsigned) BackgroundStyles::count;
    background = BackgroundStyles::create(static_cast<BackgroundStyle>(known ? style : 1), keepPaused);
    if (background == nullptr)
        return;

    background->setVisible(true);
    addChildComponent(background.get());
    background->setBounds(0, 0, getWidth(), getHeight());

    // A hidden background cannot show its own change, so the container has to take a new snapshot.
    // The SafePointer covers a call that comes after the container is gone.
    if (auto* styled = dynamic_cast<BackgroundStyleBase*>(background.get()))
        styled->onContentChanged = [self = juce::Component::SafePointer<DynamicBackgroundContainer>(this)] {
            if (self == nullptr)
                return;
            self->refreshSnapshotCache();
            self->repaint();
        };
    // Corners and ring go in before syncSnapshotState, which may take the snapshot at once and
    // would otherwise miss them.
    applyRoundedCornersToBackground();
    if (auto* spectrum = dynamic_cast<NoiseGrainBackgroundQuoz*>(background.get());
        spectrum != nullptr && audioFrameSource != nullptr)
        spectrum->setSampleRing(audioFrameSource);
    syncSnapshotState();
}

void DynamicBackgroundContainer::applyRoundedCornersToBackground()
{
    // Every background the factory builds is an animated background (the atmospheric ones
    // directly, the others through BackgroundStyleBase).
    if (auto* animated = dynamic_cast<AnimatedBackground*>(background.get()))
    {
        animated->roundedClip = roundedCorners;
        animated->cornerRadius = cornerRadius;
        animated->repaint();
    }
}

void DynamicBackgroundContainer::setRoundedCorners(bool enabled, float radius)
{
    roundedCorners = enabled;
    cornerRadius = radius;
    applyRoundedCornersToBackground();
    refreshSnapshotCache();
    repaint();
}

void DynamicBackgroundContainer::setAudioFrameSource(BackgroundAudioRing* ring)
{
    audioFrameSource = ring;
    if (auto* spectrum = dynamic_cast<NoiseGrainBackgroundQuoz*>(background.get()))
        spectrum->setSampleRing(ring);
    refreshSnapshotCache();
}

bool DynamicBackgroundContainer::animationPausedByParameter() const
{
    return !paused.isValid() || paused.normalised() > 0.5f;
}

void DynamicBackgroundContainer::syncSnapshotState()
{
    if (background == nullptr)
        return;

    const bool wantSnapshot = keepPaused || animationPausedByParameter();
    if (wantSnapshot != snapshotMode)
    {
        snapshotMode = wantSnapshot;
        if (!wantSnapshot)
            snapshot = {};
    }

    if (snapshotMode)
    {
        // Stopped before the snapshot is taken. The hiding below is still needed, because
        // refreshSnapshotCache returns early, without hiding anything, while the container has no
        // size.
        pauseAnimation();
        refreshSnapshotCache();
        background->setVisible(false);
        return;
    }

    snapshot = {};
    background->setVisible(true);
    if (animationPausedByParameter() || snapshotMode || keepPaused)
        pauseAnimation();
    else
        resumeAnimation();
}

void DynamicBackgroundContainer::refreshSnapshotCache()
{
    // Outside snapshot mode the live child is what shows, so callers may call this without
    // checking the mode.
    if (!snapshotMode || background == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const juce::Rectangle<int> area(0, 0, getWidth(), getHeight());
    background->setVisible(true);
    background->setBounds(area);
    snapshot = background->createComponentSnapshot(area, true, 1.0f);
    background->setVisible(false);
}

void DynamicBackgroundContainer::pauseAnimation()
{
    if (auto* animated = dynamic_cast<AnimatedBackground*>(background.get()))
        animated->pauseAnimation();
}

void DynamicBackgroundContainer::resumeAnimation()
{
    if (auto* animated = dynamic_cast<AnimatedBackground*>(background.get()))
        animated->resumeAnimation();
}

void DynamicBackgroundContainer::paint(juce::Graphics& g)
{
    // In live mode nothing is drawn here, since the child covers the whole area.
    if (!snapshotMode || !snapshot.isValid())
        return;
    const auto transform = snapshot.getWidth() > 0 && snapshot.getHeight() > 0
                               ? juce::AffineTransform::scale((float) getWidth() / (float) snapshot.getWidth(),
                                                              (float) getHeight() / (float) snapshot.getHeight())
                               : juce::AffineTransform();
    g.drawImageTransformed(snapshot, transform);
}

void DynamicBackgroundContainer::resized()
{
    if (background != nullptr)
        background->setBounds(0, 0, getWidth(), getHeight());
    // Needed even when the mode stays the same: it takes the snapshot at the new size, and the
    // first one if the container was built without a size.
    syncSnapshotState();
}

void DynamicBackgroundContainer::refreshThemeColours()
{
    // The repaint serves the live mode and the new snapshot the still one.
    if (background != nullptr)
        background->repaint();
    refreshSnapshotCache();
    repaint();
}

void DynamicBackgroundContainer::parameterChanged(ParamId id, float newValue)
{
    const auto self = weakSelf; // a copy: the reference itself is made on the message thread
    if (id == Param::backgroundStyle)
    {
        const int style = (int) newValue;
        // exchange stores the new style and returns the old one in a single step, so a repeated
        // value posts no second build, whichever thread brings it.
        if (style == currentStyle.exchange(style))
            return;
        // Built whether or not the container has a parent yet: building needs none, and a
        // container shown later must not keep a background that no longer matches the parameter.
        juce::MessageManager::callAsync([self, style] {
            if (self == nullptr)
                return;
            self->createBackground(style);
            self->resized();
            self->repaint();
        });
    }
    else if (id == Param::bgAnimationPaused)
    {
        juce::MessageManager::callAsync([self] {
            if (self == nullptr)
                return;
            // newValue is not passed on: the handle is read again when this runs, so several
            // queued changes all end in the latest state.
            self->syncSnapshotState();
            self->repaint();
        });
    }
}
