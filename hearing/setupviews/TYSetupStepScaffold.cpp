/*
 * Provides the scrolling frame of a setup step: a viewport over a content component, an optional
 * header, the step's own rows and an optional fixed footer. resized() drives it all: it reserves
 * the footer, refreshes the theme if the compact mode changed, places the header, and hands the
 * remaining area to layoutScaffoldContent. The area works as a cursor whose top edge moves down
 * with each row, and its final position gives the content height. Changing header texts or header
 * visibility does not lay out, so a caller follows it with resized().
 */
#include "hearing/setupviews/TYSetupStepScaffold.h"

#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <algorithm>
#include <cmath>

TYSetupStepScaffold::TYSetupStepScaffold()
{
    contentComponent = std::make_unique<ContentComponent>(*this);
    viewport = std::make_unique<VerticalOnlyViewport>();
    viewport->setViewedComponent(contentComponent.get(), false);
    viewport->setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    applyViewportTheme();
    addAndMakeVisible(*viewport);

    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setFont(juce::Font(22.0f, juce::Font::bold));
    titleLabel.setJustification(juce::Justification::centred);
    titleLabel.setUnderline(false);
    contentComponent->addAndMakeVisible(titleLabel);

    subtitleLabel.setTextColour(TemplateConstantsV2::Text::SECONDARY);
    subtitleLabel.setFont(juce::Font(14.0f));
    subtitleLabel.setJustification(juce::Justification::centred);
    subtitleLabel.setUnderline(false);
    subtitleLabel.lineHeightFactor = 1.25f;
    subtitleLabel.setWrappedTextLayout(true);
    contentComponent->addAndMakeVisible(subtitleLabel);

    // The header stays hidden until a step sets its texts and calls setScaffoldHeaderVisible.
    headerVisible = false;
    titleLabel.setVisible(false);
    subtitleLabel.setVisible(false);
}

TYSetupStepScaffold::~TYSetupStepScaffold()
{
    // The viewport lets go of the content before either is deleted, so it never points at a
    // destroyed component.
    if (viewport != nullptr)
        viewport->setViewedComponent(nullptr, false);
    contentComponent.reset();
    viewport.reset();
}

bool TYSetupStepScaffold::isCompactLayout() const
{
    return CompactLayoutProvider::isCompactFor(this);
}

juce::Colour TYSetupStepScaffold::primaryColour() const
{
    return TemplateConstantsV2::Text::PRIMARY; // compact or not, the theme's text
}

void TYSetupStepScaffold::paintDivider(juce::Graphics& g, juce::Rectangle<int> bounds) const
{
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;
    g.setColour(primaryColour().withAlpha((juce::uint8) 0x2e));
    g.drawLine((float) bounds.getX(), (float) bounds.getY(), (float) bounds.getRight(), (float) bounds.getY(), 1.0f);
}

// With an area at x 10 and 300 wide, a box 180 wide lands at x 70. A box 44 high in a slot of 30
// starts 7 above the slot and ends 7 below it.
juce::Rectangle<int> TYSetupStepScaffold::takeCentredSlot(juce::Rectangle<int>& area, int slotHeight, int width,
                                                          int height)
{
    const auto slot = area.removeFromTop(slotHeight);
    return {area.getX() + (area.getWidth() - width) / 2, slot.getY() + (slot.getHeight() - height) / 2, width, height};
}

void TYSetupStepScaffold::setScaffoldHeaderVisible(bool visible)
{
    headerVisible = visible;
    // Visibility depends on the text at the time of the call, so set the texts first and call this
    // again whenever they change.
    titleLabel.setVisible(visible && titleLabel.getText().isNotEmpty());
    subtitleLabel.setVisible(visible && subtitleLabel.getText().isNotEmpty());
}

void TYSetupStepScaffold::setScaffoldScrollBarVisible(bool visible)
{
    if (visible == scrollBarVisible)
        return;
    scrollBarVisible = visible;
    applyViewportTheme();
    resized();
    repaint();
}

void TYSetupStepScaffold::applyViewportTheme()
{
    if (viewport == nullptr)
        return;
    // Hiding the bar also sets its thickness to 0, so it takes no width from the content.
    viewport->setScrollBarsShown(scrollBarVisible, false, false, false);
    viewport->setScrollBarThickness(scrollBarVisible ? scrollBarWidth : 0);
    auto& bar = viewport->getVerticalScrollBar();
    bar.setAutoHide(!scrollBarVisible);
    bar.setColour(juce::ScrollBar::thumbColourId,
                  TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x80));
    bar.setColour(juce::ScrollBar::trackColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x14));
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
}

void TYSetupStepScaffold::refreshThemeColours()
{
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    subtitleLabel.setTextColour(TemplateConstantsV2::Text::SECONDARY);
    applyViewportTheme();
    if (contentComponent != nullptr)
        contentComponent->repaint();
    repaint();
}

void TYSetupStepScaffold::resized()
{
    if (viewport == nullptr || contentComponent == nullptr)
        return;
    const bool compact = isCompactLayout();
    // The clamp keeps the footer within the step's height, so the viewport above it shrinks to
    // zero at worst.
    const int footerHeight = std::clamp(getScaffoldFooterHeight(compact), 0, getHeight());
    viewport->setBounds(getLocalBounds().withTrimmedBottom(footerHeight));

    // The first layout and each change of compact mode refresh the colours. Both flags are set
    // before the virtual call, so a resized() reached from an override would not start another
    // refresh.
    if (!themeInitialised || compact != lastCompactMode)
    {
        themeInitialised = true;
        lastCompactMode = compact;
        refreshThemeColours();
    }

    // With a visible width of 400, a shown bar of 14 and a padding of 8, the content is 386 wide
    // and the rows get 370. The area's height of 10000 is just room to take rows from, not the
    // final height.
    const int contentWidth = std::max(0, viewport->getMaximumVisibleWidth() - (scrollBarVisible ? scrollBarWidth : 0));
    const int padding = getScaffoldHorizontalPadding(compact);
    juce::Rectangle<int> area(padding, getScaffoldTopPadding(compact), std::max(0, contentWidth - 2 * padding), 10000);

    if (headerVisible)
    {
        titleLabel.setFont(juce::Font(compact ? 22.0f : 28.0f, juce::Font::bold));
        if (titleLabel.getText().isNotEmpty())
        {
            titleLabel.setBounds(area.removeFromTop(compact ? 32 : 40));
            area.removeFromTop(4);
        }
        else
        {
            titleLabel.setBounds({});
        }
        // The gap depends on what the header ends with. In compact mode a title and a subtitle
        // measured at 40 take 32 + 4 + 40 + 16 = 92, while a title alone takes 32 + 4 + 8 = 44.
        int gapAfter = compact ? 8 : 12;
        if (subtitleLabel.getText().isNotEmpty())
        {
            const int measured = subtitleLabel.getPreferredHeightForWidth(area.getWidth());
            const int height = compact ? juce::jlimit(28, 58, measured) : juce::jlimit(24, 48, measured);
            subtitleLabel.setBounds(area.removeFromTop(height));
            gapAfter = compact ? 16 : 24;
        }
        else
        {
            subtitleLabel.setBounds({});
        }
        area.removeFromTop(gapAfter);
    }

    layoutScaffoldContent(area, compact);
    // The footer is placed in the step's own coordinates but takes its left edge and width from
    // the area, so a step that narrows the area while placing its rows narrows the footer too.
    if (footerHeight > 0)
        layoutScaffoldFooter({area.getX(), getHeight() - footerHeight, area.getWidth(), footerHeight}, compact);

    // Keeping the current position preserves the scroll offset across a new layout. Rows ending at
    // 500 with a bottom padding of 8 give a height of 508, which scrolls in a viewport of 400.
    // Shorter content is stretched to fill the viewport.
    contentComponent->setBounds(contentComponent->getX(), contentComponent->getY(), contentWidth,
                                std::max(viewport->getHeight(), area.getY() + getScaffoldBottomPadding(compact)));
}
