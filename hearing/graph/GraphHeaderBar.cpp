/*
 * Lays out the strip above the filter graph and passes pill and toggle clicks on to its owner's
 * callbacks. The same settings and labels feed the width estimate, the mode choice, the preferred
 * height and resized, so the pixel sums in these methods must change together. The owner asks for
 * a height at its width, sets the bounds, and can then read lockSlotBounds to place its own
 * button.
 */
#include "hearing/graph/GraphHeaderBar.h"

#include "common/TemplateConstantsV2.h"

#include <cmath>

GraphHeaderBar::GraphHeaderBar()
{
    // The bar itself lets clicks through to what lies behind it, while its pills and toggles still
    // receive theirs.
    setInterceptsMouseClicks(false, true);

    viewPills.setFontHeight(pillFontHeight());
    viewPills.setHorizontalPadding(pillPadding());
    viewPills.onSelectionChanged = [this](int index) {
        // Stored before the callback, so a handler that reads selectedView sees the new view.
        selectedView = index;
        if (onViewChanged)
            onViewChanged(index);
    };
    addAndMakeVisible(viewPills);

    for (auto* toggle : {&leftToggle, &rightToggle})
    {
        toggle->setClickingTogglesState(true);
        toggle->setFontSize(12.0f);
        toggle->setToggleState(true, juce::dontSendNotification);
        // Clicking flips the toggle before onClick runs, so both states read here are current.
        toggle->onClick = [this] {
            if (onChannelsChanged)
                onChannelsChanged(leftToggle.getToggleState(), rightToggle.getToggleState());
        };
        addAndMakeVisible(*toggle);
    }

    captionLabel.setJustification(juce::Justification::centred);
    captionLabel.setFont(juce::Font(13.0f, juce::Font::bold));
    captionLabel.setThemeColour(
        [] { return TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xCC)); });
    // Added hidden; resized shows it once there is a caption to show.
    addChildComponent(captionLabel);
}

GraphHeaderBar::~GraphHeaderBar() = default;

void GraphHeaderBar::setViewLabels(const juce::StringArray& newLabels)
{
    labels = newLabels;
    viewPills.setSegments(newLabels);
}

// Going between empty and non-empty text changes hasCaption, and with it the minimum width and
// height, but no layout is started here.
void GraphHeaderBar::setCaptionText(const juce::String& text)
{
    captionLabel.setText(text);
}

int GraphHeaderBar::pillsWidth(const juce::StringArray& texts, float fontHeight, int padding)
{
    const juce::Font font(fontHeight, juce::Font::bold);
    int sum = 0;
    // Each text is rounded up to whole pixels before its padding is added on both sides, so
    // fractions can't add up to a clipped label.
    for (const auto& text : texts)
        sum += static_cast<int>(std::ceil(font.getStringWidthFloat(text))) + 2 * padding;
    return std::max(sum, 2 * padding * texts.size());
}

int GraphHeaderBar::fullLayoutMinimumWidth() const
{
    // Mirrors the sums in resized. With small pills and the lock slot, 58 is 16 for the margins,
    // 26 for the slot and two gaps of 8. The toggles add 26 + 8 + 26 = 60, and the caption 158, a
    // gap of 8 and 150 for text.
    int width;
    if (reserveLockSlot)
        width = showViewPills ? (largePills ? 68 : 58) : showChannelToggles ? (largePills ? 60 : 50) : 16;
    else
        width = showViewPills ? 24 : 16;
    if (showViewPills)
        width += pillsWidth(labels, pillFontHeight(), pillPadding());
    if (hasCaption())
        width += 158;
    if (showChannelToggles)
        width += largePills ? 80 : 60;
    return width;
}

int GraphHeaderBar::resolvedMode(int width) const
{
    // A width equal to the minimum still gets one row.
    if (layoutMode == automatic)
        return fullLayoutMinimumWidth() > width ? stacked : full;
    return layoutMode;
}

int GraphHeaderBar::preferredHeight(int width) const
{
    const bool row = showViewPills || showChannelToggles;
    switch (resolvedMode(width))
    {
        case full: return row ? (largePills ? 48 : 38) : (hasCaption() ? 30 : 0);
        case stacked:
            // Small pills with a caption give 32 + 22 + 6 = 60. In resized that leaves 48 inside
            // the margins: 26 for the row, a gap of 4, 18 for the caption.
            return row ? (largePills ? 42 : 32) + (hasCaption() ? 22 : 0) + 6 : 6 + (hasCaption() ? 18 : 0) + 6;
        default: return 0;
    }
}

void GraphHeaderBar::resized()
{
    const int W = getWidth(), H = getHeight();
    const int mode = resolvedMode(W);
    // Cleared first, so that no old square survives when the bar is hidden, has no row or reserves
    // no slot.
    lockSlotBounds = {};
    if (mode == hidden)
    {
        viewPills.setVisible(false);
        leftToggle.setVisible(false);
        rightToggle.setVisible(false);
        captionLabel.setVisible(false);
        return;
    }
    viewPills.setVisible(showViewPills);
    leftToggle.setVisible(showChannelToggles);
    rightToggle.setVisible(showChannelToggles);
    captionLabel.setVisible(hasCaption());

    const int rowHeight = largePills ? 36 : 26;
    const int avail = std::max(H - 12, 0);
    const bool hasRow = showViewPills || showChannelToggles;
    juce::Rectangle<int> row;
    int captionTop = 6, rest = avail;
    if (hasRow)
    {
        row = {8, 6, std::max(W - 16, 0), std::min(avail, rowHeight)};
        captionTop = row.getHeight() + 6;
        rest = avail - row.getHeight();
        if (reserveLockSlot)
        {
            const int slot = std::min(row.getWidth(), rowHeight);
            // Centres an 18 px square in the slot: a 26 px slot puts it at x = 12, y = 10.
            lockSlotBounds = {8 + (slot - 18) / 2, 6 + (row.getHeight() - 18) / 2, 18, 18};
            row.removeFromLeft(slot);
            row.removeFromLeft(std::min(8, row.getWidth()));
        }
    }

    if (hasRow && showChannelToggles)
    {
        // The toggles are cut off the right end before the pills get their share, so in a narrow
        // bar the pills shrink first. R goes first and so ends up rightmost.
        rightToggle.setBounds(row.removeFromRight(std::min(row.getWidth(), rowHeight)));
        row.removeFromRight(std::min(8, row.getWidth()));
        leftToggle.setBounds(row.removeFromRight(std::min(row.getWidth(), rowHeight)));
        row.removeFromRight(std::min(8, row.getWidth()));
    }
    if (hasRow && showViewPills)
    {
        viewPills.setBounds(
            row.removeFromLeft(std::min(pillsWidth(labels, pillFontHeight(), pillPadding()), row.getWidth())));
        row.removeFromLeft(std::min(8, row.getWidth()));
    }

    if (mode == full && hasRow)
        captionLabel.setBounds(row.getWidth() > 24 ? row : juce::Rectangle<int>());
    else
    {
        const int offset = hasRow ? std::min(rest, 4) : 0;
        captionLabel.setBounds(12, captionTop + offset, std::max(W - 24, 0), std::min(std::max(rest - offset, 0), 18));
    }
}

void GraphHeaderBar::refreshThemeColours()
{
    viewPills.refreshThemeColours();
    leftToggle.refreshThemeColours();
    rightToggle.refreshThemeColours();
    captionLabel.refreshThemeColours();
    repaint();
}
