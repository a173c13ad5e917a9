// The preset panel's modes, its show and hide slide, its visibility rule and its painting.

#include "presets/browser/PresetPanel.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/AnimationCurves.h"

namespace TC = TemplateConstantsV2;

namespace
{
constexpr int slideFrameMs = 8; // about 120 frames a second
// At 8 ms a tick this is about 37 frames. Progress is worked out from the clock and not from a
// tick count, so a late tick skips ahead and does not lengthen the slide.
constexpr double slideDurationMs = 300.0;
} // namespace

// Maps progress to a position: 0 puts the panel just above the inset, 1 at rest below it. With a
// parent 700 high and an inset of 40 the height is 660, so the top goes from -620 through -290 at
// one half to 40. Without a parent the bounds stay as they are.
juce::Rectangle<int> PresetPanel::slideBoundsFor(float progress) const
{
    const auto* parent = getParentComponent();
    if (parent == nullptr)
        return getBounds();
    const int height = std::max(parent->getHeight() - topInset, 0);
    const int top = topInset - height + static_cast<int>(progress * static_cast<float>(height));
    return {0, top, parent->getWidth(), height};
}

// Opens the panel, at once in compact or embedded mode and otherwise by starting the slide. A call
// on a settled panel does nothing, while a call during the slide in starts it over from the top.
void PresetPanel::show()
{
    const bool stillSlidingIn = shown && !compactMode && !chromeHidden && slideProgress < 1.0f;
    if (shown && !stillSlidingIn)
        return;

    shown = true;
    slideProgress = 0.0f;
    // Progress is still 0 here, so in the normal mode setVisible() only notes that a refresh is
    // due, and the last tick of the slide carries it out.
    setVisible(true);
    toFront(false);

    if (compactMode || chromeHidden)
    {
        slideProgress = 1.0f;
        resized();
        repaint();
        // setVisible() skips the refresh when the chrome is hidden, so it is done here.
        if (chromeHidden)
            refreshPresetList();
        if (onShown)
            onShown();
        return;
    }

    if (auto* parent = getParentComponent())
    {
        // The starting position comes first, because the height read below is the one this sets.
        setBounds(slideBoundsFor(0.0f));
        const int width = parent->getWidth();
        const int height = getHeight();
        if (width >= 1 && height >= 1)
        {
            frostCard.setBounds(0, 0, width, height);
            // The old value is put back afterwards, so a capture inside another does not clear the
            // flag early. While it is set, setVisible() changes visibility and nothing else.
            const bool wasCapturing = capturingFrost;
            capturingFrost = true;
            // The area is where the panel will come to rest, not where it is now, so one capture
            // serves the whole slide.
            frostCard.captureBackgroundForArea(parent, {0, topInset, width, height});
            capturingFrost = wasCapturing;
        }
    }
    resized();
    applyExportHintColour();
    slidingIn = true;
    restartClockOnTick = true; // the clock starts at the first frame, after the capture
    startTimer(slideFrameMs);
}

// Compact and embedded panels are done at once and report through onHidden here; the normal mode
// reports at the end of its slide. An embedded panel keeps its visibility, which is left to its
// host.
void PresetPanel::hide()
{
    if (shown)
    {
        shown = false;
        if (compactMode)
        {
            slideProgress = 0.0f;
            if (!chromeHidden)
                setVisible(false);
            if (onHidden)
                onHidden();
        }
        else if (!chromeHidden)
        {
            startSlideOut();
        }
        else
        {
            slideProgress = 0.0f;
            if (onHidden)
                onHidden();
        }
        return;
    }
    if (!compactMode && !chromeHidden && slideProgress > 0.0f)
        startSlideOut();
}

void PresetPanel::startSlideOut()
{
    slidingIn = false;
    restartClockOnTick = false;
    // No capture comes before this slide, so the clock can start right away.
    slideStartMs = clock();
    startTimer(slideFrameMs);
}

void PresetPanel::timerCallback()
{
    // A panel taken out of its parent has nowhere to slide; the timer ends without calling onShown
    // or onHidden.
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    if (restartClockOnTick)
    {
        restartClockOnTick = false;
        slideStartMs = clock();
    }

    // 150 ms after the start this gives 0.5, which the curve then eases. The limits hold late
    // ticks at 1 and a clock that was set back at 0.
    const double t = juce::jlimit(0.0, 1.0, static_cast<double>(clock() - slideStartMs) / slideDurationMs);
    const float eased = AnimationCurves::cubicBezier(static_cast<float>(t));
    if (slidingIn)
    {
        slideProgress = eased;
        if (t >= 1.0)
        {
            // Set to exactly 1, since other methods take anything below that for a slide still
            // running.
            slideProgress = 1.0f;
            stopTimer();
            // The refresh put off by setVisible() comes before onShown, so the callback finds the
            // list renewed.
            if (refreshWhenShown)
            {
                refreshWhenShown = false;
                refreshPresetList();
            }
            if (onShown && getParentComponent() != nullptr)
                onShown();
        }
    }
    else
    {
        slideProgress = 1.0f - eased;
        if (t >= 1.0)
        {
            slideProgress = 0.0f;
            stopTimer();
            setVisible(false);
            // The next show() takes a new capture, so this one need not be kept while the panel is
            // hidden.
            frostCard.releaseCapturedBackground();
            if (onHidden && getParentComponent() != nullptr)
                onHidden();
        }
    }

    // The mode and the parent are checked again because the callbacks above may have changed them.
    if (!compactMode && !chromeHidden && getParentComponent() != nullptr)
        setBounds(slideBoundsFor(slideProgress));
    if (slideProgress > 0.0f)
    {
        toFront(false);
        if (onAnimationFrame)
            onAnimationFrame();
    }
    repaint();
}

void PresetPanel::setVisible(bool shouldBeVisible)
{
    juce::Component::setVisible(shouldBeVisible);
    if (!shouldBeVisible || capturingFrost)
        return;

    if (selectedMaster.isEmpty())
    {
        // The first showing without a choice opens on META with its META_PRESET subcategory.
        selectedMaster = "META";
        selectedSubcategory = selectedMaster == "EQ"     ? "EQ_FULL"
                              : selectedMaster == "META" ? "META_PRESET"
                                                         : "SIMPLE_L1";
    }
    if (compactMode)
    {
        if (!chromeHidden)
            refreshPresetList();
    }
    else if (!chromeHidden)
    {
        // During a slide the refresh is only noted, which keeps the rebuilding of the lists out of
        // the animation.
        if (slideProgress >= 1.0f)
            refreshPresetList();
        else
            refreshWhenShown = true;
    }
    toFront(true);
}

void PresetPanel::enterEmbeddedMode()
{
    if (chromeHidden)
        return;
    chromeHidden = true;
    if (titleBarLabel != nullptr)
        titleBarLabel->setVisible(false);
    if (titleBarCloseButton != nullptr)
        titleBarCloseButton->setVisible(false);
    stopTimer();
    slidingIn = false;
    restartClockOnTick = false;
    // A slide under way is settled at once in the direction it was heading.
    slideProgress = shown ? 1.0f : 0.0f;
    frostCard.releaseCapturedBackground();
    resized();
    repaint();
}

void PresetPanel::enterHeadlessMode()
{
    if (engineMode)
        return;
    engineMode = true;
    if (!chromeHidden)
        enterEmbeddedMode();
    // Only the layer for the dialogs stays visible, so they can still appear over a panel that
    // shows nothing else.
    for (auto* child : getChildren())
        if (child != &dialogLayer)
            child->setVisible(false);
    // Clicks pass through the panel itself but still reach its visible children.
    setInterceptsMouseClicks(false, true);
    resized();
    repaint();
}

void PresetPanel::setCompactMode(bool compact)
{
    if (compactMode == compact)
        return;
    compactMode = compact;
    stopTimer();
    slidingIn = false;
    restartClockOnTick = false;
    slideProgress = shown ? 1.0f : 0.0f;
    frostCard.releaseCapturedBackground();
    // The compact layout places only the source toggles, the four actions and two tables; the
    // rest stays out of sight while it lasts.
    if (!engineMode)
    {
        std::vector<juce::Component*> unplaced{
            titleBarLabel.get(),    titleBarCloseButton.get(), titleBarSettingsButton.get(), &titleLabel,
            closeButton.get(),      openButton.get(),          exportButton.get(),           &exportHintLabel,
            subcategoryTable.get(), limiterPass1Table.get(),   limiterPass2Table.get(),      &searchEditor,
            &searchLabel,           filterButton.get(),        clearSearchButton.get(),      &tableTitleLabels[0]};
        for (auto* child : unplaced)
            if (child != nullptr)
                child->setVisible(!compact);
        // The loop has just made the title bar visible again, which embedded mode does not allow.
        if (!compact && chromeHidden)
        {
            titleBarLabel->setVisible(false);
            titleBarCloseButton->setVisible(false);
        }
    }
    // The master rows differ between the modes, so all three levels are rebuilt in order, each
    // from the one above.
    buildMasterCategoryRows();
    populateSubcategories();
    populatePresets();
    resized();
    repaint();
}

void PresetPanel::paint(juce::Graphics& g)
{
    if (compactMode || chromeHidden || slideProgress <= 0.0f)
        return;

    const int width = getWidth();
    const int height = getHeight();
    frostCard.setBounds(0, 0, width, height);
    frostCard.paint(g);

    juce::ColourGradient gradient(TC::RoundedPanel::BORDER_GRADIENT_1, 0.0f, 0.0f, TC::RoundedPanel::BORDER_GRADIENT_4,
                                  static_cast<float>(width), static_cast<float>(height), false);
    gradient.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
    gradient.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(gradient);
    // The inset of 0.7 is half the stroke width of 1.4, so the whole border falls inside the
    // panel; at a width of 942 the rectangle is 940.6 wide.
    g.drawRoundedRectangle(0.7f, 0.7f, std::max(static_cast<float>(width) - 1.4f, 0.0f),
                           std::max(static_cast<float>(height) - 1.4f, 0.0f), 15.0f, 1.4f);

    // The line keeps 8 pixels free on both sides, so it is drawn only when the panel is wider than
    // 16.
    if (width - 8 > 8)
    {
        g.setColour(TC::Browser::SEPARATOR_LIGHT);
        g.fillRect(8, 36, width - 16, 1);
    }
}

// Renews the backdrop of a panel that is fully open in its normal mode. During a slide in, the
// capture taken by show() stays in use.
void PresetPanel::recaptureFrostIfSettled()
{
    auto* parent = getParentComponent();
    if (compactMode || chromeHidden || !shown || slideProgress < 1.0f || parent == nullptr)
        return;
    const int width = parent->getWidth();
    const int height = parent->getHeight() - topInset;
    if (width > 0 && height > 0)
    {
        frostCard.setBounds(0, 0, width, height);
        const bool wasCapturing = capturingFrost;
        capturingFrost = true;
        frostCard.captureBackgroundForArea(parent, {0, topInset, width, height});
        capturingFrost = wasCapturing;
        applyExportHintColour();
    }
    repaint();
}
