// The filter graph's controls: the user's view choice, the header bar's settings, the in-plot
// chrome and the relabelling on a language change.

#include "hearing/graph/FilterGraphChrome.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/graph/PanelIcons.h"
#include "processor/HearingCorrectionParameters.h"

#include <cmath>

namespace
{
namespace Colours = TemplateConstantsV2;

juce::String localized(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

void relabel(HorizontalButton& button, const juce::String& text)
{
    // Skips the button when the text is unchanged, so callers can relabel on every sync. Both
    // toggle states get the same text, so only the button's look tells on from off.
    if (button.getButtonText() != text)
        button.setStateTexts(text, text);
}
} // namespace

void FilterGraphPanel::Chrome::Popover::paint(juce::Graphics& g)
{
    // The fill is forced opaque because the popover lies over the curves and the grid, which would
    // otherwise show through behind its controls.
    g.setColour(Colours::RoundedPanel::DEFAULT_BACKGROUND.withAlpha(1.0f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
    RoundedPanelBase::paint(g);
}

FilterGraphPanel::Chrome::Chrome()
{
    chip.setClickingTogglesState(false);
    chip.setFontSize(12.0f);

    gear.setIconFromSvg(PanelIcons::gear());
    gear.setIconPadding(5.0f);
    // The gear flips its own toggle before onClick runs, so the click handler reads the state
    // already wanted. Code that closes the popover another way has to reset the toggle itself.
    gear.setClickingTogglesState(true);

    close.setIconFromSvg(PanelIcons::close());
    close.setIconPadding(6.0f);
    close.setClickingTogglesState(false);

    pills.setFontHeight(pillFontHeight);
    pills.setHorizontalPadding(pillPadding);

    for (auto* toggle : {&left, &right})
    {
        toggle->setClickingTogglesState(true);
        toggle->setFontSize(12.0f);
    }

    caption.setJustification(juce::Justification::centredLeft);
    caption.setFont(juce::Font(13.0f, juce::Font::bold));
    caption.setThemeColour([] { return Colours::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xCC)); });

    // These controls are children of the popover: they show, hide and move with it, and their
    // bounds are relative to its corner. The chip and gear belong to the panel instead.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&close, &pills, &left, &right, &caption})
        popover.addAndMakeVisible(c);
}

void FilterGraphPanel::Chrome::refreshThemeColours()
{
    for (auto* b : {&chip, &left, &right})
        b->refreshThemeColours();
    gear.refreshThemeColours();
    close.refreshThemeColours();
    pills.refreshThemeColours();
    caption.refreshThemeColours();
    popover.repaint();
}

juce::StringArray FilterGraphPanel::viewLabels() const
{
    // The order must match GraphDataType, since a pill's index is used directly as the view
    // number.
    return {localized("convo_target_short"), localized("convo_filter_short"), localized("convo_hearing_test_short")};
}

int FilterGraphPanel::headerPillCount() const
{
    // Never below 1, so that the upper limit of the clamps, count - 1, cannot fall below 0 while
    // the header has no labels.
    return std::max(header.getViewLabels().size(), 1);
}

void FilterGraphPanel::applyViewFromUser(int index)
{
    index = juce::jlimit(0, headerPillCount() - 1, index);
    // Null for a preview, for a graph without a parameter model, and when the parameter is missing
    // or is not a choice; all of these switch the view directly below.
    auto* choice = previewMode || parameters == nullptr
                       ? nullptr
                       : dynamic_cast<juce::AudioParameterChoice*>(parameters->parameter(Param::filterGraphData));
    if (choice == nullptr)
    {
        // Switched here: a preview listens to no parameter, so writing one would change nothing
        // it shows (and every other graph's view).
        if (index == currentView)
            syncViewControls();
        else
            setCurrentView(index);
        return;
    }
    // Nothing is written when the parameter already holds this view, so no change will come back;
    // the controls are synced here because the click may have moved a pill.
    if (choice->getIndex() == index)
    {
        syncViewControls();
        return;
    }
    // The host takes a value from 0 to 1; with three choices, index 1 is sent as 0.5. currentView
    // is left alone here and follows through the parameter's change.
    choice->setValueNotifyingHost(choice->convertTo0to1(static_cast<float>(index)));
}

void FilterGraphPanel::syncViewControls()
{
    // The pills may be fewer than the views, so their selection is clamped while the chip names
    // the real view. With one pill and currentView 2, pill 0 is selected and the chip shows the
    // third label.
    const int shown = juce::jlimit(0, headerPillCount() - 1, currentView);
    header.viewPills.setSelectedIndex(shown);
    header.selectedView = shown;
    if (chrome != nullptr)
    {
        chrome->pills.setSelectedIndex(shown);
        const auto labels = viewLabels();
        const auto text = juce::isPositiveAndBelow(currentView, labels.size()) ? labels[currentView] : juce::String();
        relabel(chrome->chip, text);
    }
    // The chip's width comes from its text, so the layout has to follow the relabelling.
    layoutInPlotChrome();
}

void FilterGraphPanel::setShowHeaderControls(bool show)
{
    showHeaderControls = show;
    // A preview gets pills and channel toggles only once it has been given a view count above 0;
    // the lock slot depends on show alone.
    const bool controls = show && (!previewMode || visibleViewCount > 0);
    header.showViewPills = controls;
    header.showChannelToggles = controls;
    header.reserveLockSlot = show;
    header.resized();
    resized();
    repaint();
}

void FilterGraphPanel::setVisibleViewCount(int count)
{
    if (count == visibleViewCount)
        return;
    visibleViewCount = count;
    header.showViewPills = showHeaderControls;
    header.showChannelToggles = showHeaderControls && (!previewMode || count > 0);
    header.reserveLockSlot = showHeaderControls;
    resized();
    repaint();
    // Rebuilds the pills, as the labels of a preview are cut to the new count there.
    localeChanged();
}

void FilterGraphPanel::setHeaderLayoutMode(int mode)
{
    headerLayoutMode = mode;
    if (header.layoutMode != mode)
    {
        header.layoutMode = mode;
        resized();
        repaint();
    }
}

void FilterGraphPanel::setLargeHeaderPills()
{
    if (!header.largePills)
    {
        header.largePills = true;
        header.viewPills.setFontHeight(14.0f);
        header.viewPills.setHorizontalPadding(16);
        header.resized();
    }
    resized();
}

void FilterGraphPanel::setInPlotChrome()
{
    if (inPlotChrome)
        return;
    inPlotChrome = true;
    showHeaderControls = false;
    header.showViewPills = false;
    header.showChannelToggles = false;
    header.reserveLockSlot = false;
    headerLayoutMode = GraphHeaderBar::hidden;
    header.layoutMode = GraphHeaderBar::hidden;
    resized();
    repaint();
}

void FilterGraphPanel::setShowSettingsButton(bool show)
{
    showSettingsButton = show;
    // The popover goes with its gear. popoverOpen and the gear's toggle must always change
    // together, here without a notification so that the gear's click handler does not run.
    if (!show && popoverOpen)
    {
        popoverOpen = false;
        if (chrome != nullptr)
            chrome->gear.setToggleState(false, juce::dontSendNotification);
    }
    layoutInPlotChrome();
    repaint();
}

void FilterGraphPanel::ensureInPlotChrome()
{
    showViewChip = true;
    // A repeated call keeps the existing controls with their callbacks and state.
    if (chrome != nullptr)
    {
        chrome->chip.setVisible(true);
        resized();
        return;
    }
    chrome = std::make_unique<Chrome>();
    auto& c = *chrome;
    // The callbacks hold a safe pointer, which turns null when the panel is deleted, so a late
    // click does nothing.
    juce::Component::SafePointer<FilterGraphPanel> safe(this);

    c.chip.onClick = [safe] {
        if (auto* panel = safe.getComponent())
            panel->applyViewFromUser((panel->currentView + 1) % 3);
    };
    c.gear.onClick = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        const bool open = panel->showSettingsButton && panel->chrome->gear.getToggleState();
        if (open != panel->popoverOpen)
        {
            panel->popoverOpen = open;
            panel->chrome->gear.setToggleState(open, juce::dontSendNotification);
            panel->layoutInPlotChrome();
            panel->repaint();
        }
    };
    c.close.onClick = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || !panel->popoverOpen)
            return;
        panel->popoverOpen = false;
        panel->chrome->gear.setToggleState(false, juce::dontSendNotification);
        panel->layoutInPlotChrome();
        panel->repaint();
    };
    c.pills.onSelectionChanged = [safe](int index) {
        if (auto* panel = safe.getComponent())
            panel->applyViewFromUser(index);
    };
    const auto channelClick = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        const bool l = panel->chrome->left.getToggleState(), r = panel->chrome->right.getToggleState();
        panel->setVisibleChannels(l, r);
    };
    c.left.onClick = channelClick;
    c.right.onClick = channelClick;
    // The toggles start from the panel's channel state, silently, so that channelClick does not
    // run during setup.
    c.left.setToggleState(showLeft, juce::dontSendNotification);
    c.right.setToggleState(showRight, juce::dontSendNotification);
    c.caption.setText(captionText);

    // Added hidden; layoutInPlotChrome decides what is visible. The chrome pointer is already set,
    // which localeChanged needs in order to fill in the texts.
    addChildComponent(c.chip);
    addChildComponent(c.gear);
    addChildComponent(c.popover);
    localeChanged();
    c.chip.setVisible(true);
    syncViewControls();
    resized();
}

void FilterGraphPanel::layoutInPlotChrome()
{
    if (chrome == nullptr)
        return;
    auto& c = *chrome;
    const auto plot = grid.getPlotBounds().toNearestInt();
    const int w0 = plot.getWidth(), h0 = plot.getHeight();
    // Leaves a margin of 8 on each side of the plot: a plot 400 wide gives 384. A tiny plot gives
    // 0, not a negative width.
    const int avail = std::max(w0 - 16, 0), left = plot.getX() + 8, top = plot.getY() + 8;

    c.gear.setVisible(showSettingsButton);
    int usable = avail;
    if (showSettingsButton)
    {
        const int g = std::min(avail, 28);
        c.gear.setBounds(left + avail - g, top, g, 28);
        usable = avail - g;
    }

    c.chip.setVisible(showViewChip);
    if (showViewChip)
    {
        const int text = static_cast<int>(
            std::ceil(juce::Font(12.0f, juce::Font::bold).getStringWidthFloat(c.chip.getButtonText())));
        // The text gets 28 of extra width but stops short of the gear: with 384 available and the
        // gear shown, at most 356. One pixel down centres the 26 high chip on the 28 high gear
        // row.
        c.chip.setBounds(left, top + 1, std::min(text + 28, usable), 26);
    }

    c.popover.setVisible(popoverOpen);
    if (popoverOpen)
    {
        // 55% of the plot width, held between 200 and 320 but never wider than the space
        // available: 400 gives 220, 800 gives 320, and 150 gives only 134.
        const int u = std::min(avail, juce::jlimit(200, 320, juce::roundToInt(0.55f * static_cast<float>(w0))));
        const int v = std::min(std::max(h0 - 16, 0), 150);
        c.popover.setBounds(left + avail - u, top, u, v);
        // The popover shares the gear's top right corner and covers it, which is why it has a
        // close button of its own.
        c.popover.toFront(false);

        // Padding of 10 on each side. A popover of 220 by 150 leaves 200 by 130, with a first row
        // 28 high; the figures below continue this example.
        const int iw = std::max(u - 20, 0), ih = std::max(v - 20, 0), r1 = std::min(ih, 28);
        const int closeSide = std::min(iw, 24);
        // The button stays 24 square and is centred on its slot even when the slot is narrower;
        // here it sits at x 186, y 12.
        c.close.setBounds(10 + iw - closeSide - (24 - closeSide) / 2, 10 + (r1 - 24) / 2, 24, 24);
        // The pills get what the close button and a gap of 8 leave, here 168, or less if their
        // labels need less.
        const int pillRoom = iw - closeSide - std::min(8, iw - closeSide);
        c.pills.setBounds(
            10, 10,
            std::min(GraphHeaderBar::pillsWidth(viewLabels(), Chrome::pillFontHeight, Chrome::pillPadding), pillRoom),
            r1);

        // The channel row starts at 10 + 28 + 8 = 46. Gaps and heights are cut to the room left,
        // so a low popover shrinks its rows to 0 instead of going negative.
        const int rowGap = std::min(8, ih - r1);
        const int y2 = 10 + r1 + rowGap;
        const int r2 = std::min(ih - r1 - rowGap, 28);
        const int lw = std::min(iw, 28);
        c.left.setBounds(10, y2, lw, r2);
        const int afterLeft = iw - lw;
        const int gap = std::min(6, afterLeft);
        const int rw = std::min(28, afterLeft - gap);
        c.right.setBounds(10 + lw + gap, y2, rw, r2);

        const int rest = iw - lw - gap - rw;
        const int n = std::min(10, rest);
        // The 18 wide lock button is centred in a slot of 28, or in whatever is left if that is
        // less. Here 138 remain, so the spare width is 10, split 5 and 5.
        const int o = rest - n < 28 ? rest - n - 18 : 10;
        // The lock button belongs to the grid, which fills the panel, so the popover's position is
        // added to its offset within the popover. While the popover is closed, placeLockButton
        // places it instead.
        grid.setLockButtonBounds(
            {c.popover.getX() + 10 + lw + gap + rw + n + o / 2, c.popover.getY() + y2 + (r2 - 18) / 2, 18, 18});

        // ih + 10 is the lower inner edge, 140 here. The row ends at 74, so the caption starts at
        // 82 with its full height of 22; with less room the gap is kept first and the caption
        // shrinks.
        const int captionTop = y2 + r2;
        const int captionGap = std::min(std::max(ih + 10 - captionTop, 0), 8);
        c.caption.setBounds(10, captionTop + captionGap, iw,
                            std::min(std::max(ih + 10 - captionTop - captionGap, 0), 22));
    }
    else
        placeLockButton();
}

void FilterGraphPanel::localeChanged()
{
    auto labels = viewLabels();
    // Only a preview drops pills, from the end: a count of 2 keeps target and filter. The second
    // argument is a number of items, which JUCE limits to those present.
    if (previewMode && visibleViewCount > 0)
        labels.removeRange(visibleViewCount, labels.size());
    header.setViewLabels(labels);
    relabel(header.leftToggle, localized("graph_left_channel"));
    relabel(header.rightToggle, localized("graph_right_channel"));
    if (chrome != nullptr)
    {
        chrome->pills.setSegments(labels);
        relabel(chrome->left, localized("graph_left_channel"));
        relabel(chrome->right, localized("graph_right_channel"));
        chrome->gear.setTooltip(localized("graph_settings_tooltip"));
        chrome->chip.setTooltip(localized("graph_view_chip_tooltip"));
    }
    header.resized();
    // Must come after the new labels are set, since the selection is clamped to the header's label
    // count; it also puts the chip's text into the new language.
    syncViewControls();
    resized();
    repaint();
}
