// The hearing-test editor's layouts: the flow panel, the compact home accordion and the wide home
// in its vertically scrolling viewport (its sections side by side or wrapped), with the logo and
// the legal notice on every pass.

#include "hearing/editor/TessalyEditor.h"

#include "hearing/home/AccordionHeaderButton.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HowItWorksFlowView.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "ui/widgets/TYRoundedPanelBase.h"

namespace
{
// A section that is not a TYRoundedPanelBase is left alone without notice, so callers may pass a
// plain component. The repaint shows the new flag even when the section's bounds stay the same.
void setTransparentFlag(juce::Component& section, bool transparent)
{
    if (auto* panel = dynamic_cast<TYRoundedPanelBase*>(&section))
    {
        panel->setTransparent(transparent);
        panel->repaint();
    }
}

/** The information card's header and how-it-works view inside the card. */
void layoutInformationCard(TYRoundedPanelBase& card, AccordionHeaderButton& header, HowItWorksFlowView& view,
                           bool showView)
{
    // With a card 300 high the header takes 36, the view starts at 48 and gets max(12, 252) - 12 =
    // 240, which leaves 12 free below it. With a closed card 44 high the sum is max(12, -4) - 12 =
    // 0, so the height never goes negative.
    const int cw = card.getWidth();
    const int ch = card.getHeight();
    const int hh = std::min(ch, 36);
    header.setBounds(2, 0, std::max(0, cw - 4), std::max(0, hh));
    view.setBounds(0, hh + 12, cw, std::max(12, ch - hh - 12) - 12);
    view.setVisible(showView);
}
} // namespace

// Compact and wide homes share the same three sections but hang them on different parents, so a
// change of layout moves them here. The parent test matters: addAndMakeVisible would otherwise
// turn a hidden section visible on each pass. After a move the section is visible, so the caller
// has to set the final visibility afterwards.
void TessalyEditor::adoptSection(juce::Component& section, juce::Component& parent, bool transparent)
{
    if (section.getParentComponent() != &parent)
        parent.addAndMakeVisible(section);
    setTransparentFlag(section, transparent);
}

// Works from top to bottom, each step taking its space from what the one before left over. It
// depends only on the size and the state flags, so code that changes a flag such as flowPanelShown
// can call it directly, as completeReturnToHome does.
void TessalyEditor::resized()
{
    // The size is set before the children exist (the constructor's order).
    if (topNavigation == nullptr || legalNoticeLabel == nullptr || bottomSafeArea == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const bool compact = isCompactMode();
    const bool embedded = embeddedInOnboarding;
    // Embedded in onboarding, the editor gives up its margins, top bar, safe areas, logo and
    // notice, and the navigation starts at the very top.
    const int m = embedded ? 0 : 20;

    // 1. Safe areas (compact, not embedded) and the usable area.
    juce::Rectangle<int> area(0, 0, w, h);
    if (compact && !embedded)
    {
        if (topSafeArea != nullptr)
        {
            // Capped at the window height so that the remaining area cannot become negative.
            // layoutLogoAndNotice repeats this sum with the same 15, so a change here has to be
            // made there too, or the logo leaves its place under the safe area.
            const int t = std::min(h, static_cast<int>(topSafeArea->getEffectiveHeight()) + 15);
            topSafeArea->setBounds(0, 0, w, t);
            topSafeArea->setVisible(true);
            area = {0, t, w, h - t};
        }
        if (bottomSafeArea != nullptr)
        {
            // Measured against what the top area has left, so the two safe areas cannot overlap in
            // a very low window.
            const int b = std::min(area.getHeight(), static_cast<int>(bottomSafeArea->getEffectiveHeight()));
            bottomSafeArea->setBounds(0, area.getBottom() - b, w, b);
            bottomSafeArea->setVisible(true);
            area.setHeight(area.getHeight() - b);
        }
    }
    else
    {
        if (topSafeArea != nullptr)
            topSafeArea->setVisible(false);
        if (bottomSafeArea != nullptr)
            bottomSafeArea->setVisible(false);
    }

    // 2. Top bar.
    const int barH = embedded ? 0 : std::min(area.getHeight(), 60);
    topBar->setVisible(!embedded);
    topBar->setBounds(0, area.getY(), w, barH);

    // 3. Navigation.
    const int contentW = std::max(0, w - 2 * m);
    // The rest loses 60 in the wide layout and 28 in the compact one, clamped at each step;
    // embedded loses nothing. In a wide 960 x 840 window it goes 840 - 60 = 780, then 740, then
    // 720. The navigation sits at 68, the content starts at 124 and is 60 + 720 - 124 = 656 high,
    // ending at 780, above the legal notice at 808.
    int rest = std::max(0, area.getHeight() - barH);
    rest = std::max(0, rest - (embedded ? 0 : (compact ? 20 : 40)));
    rest = std::max(0, rest - (embedded ? 0 : (compact ? 8 : 20)));
    const int navY = area.getY() + barH + (embedded ? 0 : (compact ? 6 : 8));
    const int navH = compact ? 34 : 40;
    auto& nav = *topNavigation;
    // A wide layout too narrow for the navigation's full labels takes its compact row (icons and
    // short labels) at the wide height.
    const bool compactNavigation = compact || contentW < twoHomeColumnsFrom;
    // Fonts and button layout are touched only when the mode flips, not on each resize.
    if (nav.compactMode != compactNavigation)
    {
        nav.compactMode = compactNavigation;
        for (auto* button : {&nav.testAnonymouslyButton, &nav.informationButton, &nav.setupButton, &nav.testButton,
                             &nav.resultsButton, &nav.demonstrationButton})
        {
            button->setFontSize(compactNavigation ? 11.0f : 14.0f);
            button->repaint();
        }
        // setBounds below calls resized only if the size changes, so the buttons are laid out here
        // explicitly for the new mode.
        nav.resized();
    }
    nav.setBounds(m, navY, contentW, navH);

    // 4. Content area.
    const int contentY = navY + (compact ? 46 : 56);
    // Can be negative in a low window. The raw value goes on to the home layouts, which clamp it
    // themselves, and contentHc is the clamped copy used for bounds.
    const int contentH = area.getY() + barH + rest - contentY;
    const int contentHc = std::max(0, contentH);
    for (auto* button : {compactNavTakeNewTestButton.get(), compactNavTestAnonymouslyButton.get(),
                         compactNavOpenPluginButton.get(), compactNavReturnHomeButton.get()})
        button->setVisible(false);

    if (flowPanelShown)
    {
        // 5. The flow panel replaces the home.
        homeViewport->setVisible(false);
        // Hiding the viewport covers the sections only while they sit in homeStrip. After a
        // compact pass they are direct children of the editor and have to be hidden one by one.
        informationCard->setVisible(false);
        hearingTestsPanel->setVisible(false);
        resultsPanel->setVisible(false);
        flowPanel->setBounds(m, contentY, contentW, contentHc);
        flowPanel->setVisible(true);
    }
    else
    {
        flowPanel->setVisible(false);
        if (compact)
            layoutCompactHome(m, contentY, contentW, contentH);
        else
            layoutWideHome(m, contentY, contentW, contentH);
    }
    layoutLogoAndNotice(compact);
}

// Shows one of two screens: the results alone while compactResultsShown is set, or an accordion in
// which compactOpenSection picks the open part, 0 for the information card and any other value for
// the hearing tests.
void TessalyEditor::layoutCompactHome(int m, int contentY, int contentW, int contentH)
{
    const int contentHc = std::max(0, contentH);
    homeViewport->setVisible(false);
    for (auto* section :
         std::initializer_list<juce::Component*>{informationCard.get(), hearingTestsPanel.get(), resultsPanel.get()})
        adoptSection(*section, *this, true);

    auto& nav = *topNavigation;
    // The button can have another parent or none; its toggle state is changed here only while the
    // navigation holds it.
    const bool takeInNav = nav.takeNewTestButton.getParentComponent() == &nav;
    if (compactResultsShown)
    {
        if (takeInNav)
            nav.takeNewTestButton.setToggleState(true, juce::dontSendNotification);
        nav.showOpenPlugin = false;
        nav.openPluginButton.setVisible(false);
        nav.compactOpenPluginButton.setVisible(false);
        // Runs before the buttons are hidden and takeNewTestButton is stretched, so that the
        // settings below have the last word over the navigation's own layout.
        nav.resized();
        for (juce::Component* button :
             {static_cast<juce::Component*>(&nav.testAnonymouslyButton),
              static_cast<juce::Component*>(&nav.informationButton), static_cast<juce::Component*>(&nav.setupButton),
              static_cast<juce::Component*>(&nav.testButton), static_cast<juce::Component*>(&nav.resultsButton),
              static_cast<juce::Component*>(&nav.demonstrationButton),
              static_cast<juce::Component*>(&nav.compactReturnButton)})
            button->setVisible(false);
        // The button becomes the one control of this row, with 4 pixels free on either side.
        // handleTakeNewTest tests compactResultsShown first, so while this screen is up it leads
        // out of the results instead of starting a test.
        nav.takeNewTestButton.setBounds(4, 0, std::max(0, nav.getWidth() - 8), std::max(0, nav.getHeight()));
        nav.takeNewTestButton.setVisible(true);
        informationCard->setVisible(false);
        hearingTestsPanel->setVisible(false);
        resultsPanel->setBounds(m, contentY, contentW, contentHc);
        resultsPanel->setVisible(true);
        return;
    }

    if (takeInNav)
        nav.takeNewTestButton.setToggleState(false, juce::dontSendNotification);
    // Brings back the step and plugin buttons that fit viewState, since the results screen above
    // may have hidden them in an earlier pass.
    updateTestViewStateUI();
    resultsPanel->setVisible(false);

    const bool infoOpen = compactOpenSection == 0;
    // The 54 are the closed section's 44 plus the gap of 10. With contentH 500 the open section
    // gets 446, and 446 + 10 + 44 fills the 500 again, whichever one is open. At 54 or less the
    // open section shrinks to 0.
    const int avail = std::max(contentH, 54) - 54;
    const int infoH = std::min(contentHc, infoOpen ? avail : 44);
    const int testsH = infoOpen ? 44 : avail;
    const int gap = std::min(contentHc - infoH, 10);
    informationCard->setBounds(m, contentY, contentW, infoH);
    howItWorksHeader->setInteractive(true);
    howItWorksHeader->setExpanded(infoOpen);
    // Has to follow informationCard->setBounds, because the header and view are placed from the
    // card's current size. The same order holds in layoutWideHome.
    layoutInformationCard(*informationCard, *howItWorksHeader, *howItWorksView, infoOpen);
    hearingTestsPanel->setBounds(m, contentY + infoH + gap, contentW, testsH);
    hearingTestsPanel->setHeaderInteractive(true);
    hearingTestsPanel->setContentVisible(!infoOpen);
    informationCard->setVisible(true);
    hearingTestsPanel->setVisible(true);
}

// Both thresholds are inclusive, and the larger one is tested first, so a width exactly at
// threeHomeColumnsFrom gives three columns.
int TessalyEditor::homeColumnsFor(int contentWidth)
{
    return contentWidth >= threeHomeColumnsFrom ? 3 : contentWidth >= twoHomeColumnsFrom ? 2 : 1;
}

// Places the sections in homeStrip, the component that scrolls inside homeViewport. Columns are
// chosen from the full content width, before a scroll bar takes its share, so the bar's appearance
// cannot change the column count.
void TessalyEditor::layoutWideHome(int m, int contentY, int contentW, int contentH)
{
    const int contentHc = std::max(0, contentH);
    for (auto* section :
         std::initializer_list<juce::Component*>{informationCard.get(), hearingTestsPanel.get(), resultsPanel.get()})
        adoptSection(*section, *homeStrip, false);
    // Wide shows the results beside or below the other sections, so the compact results screen is
    // given up. Returning to a compact size then starts with the accordion.
    compactResultsShown = false;

    homeViewport->setBounds(m, contentY, contentW, contentHc);
    homeViewport->setVisible(true);

    // The sections fill the width in one row when it holds all three, and otherwise wrap into
    // rows that scroll vertically, each at least minimumHomeSectionHeight high.
    constexpr int gap = 20;
    const int columns = homeColumnsFor(contentW);
    const int rows = columns == 3 ? 1 : columns == 2 ? 2 : 3;
    // The 24 are 12 pixels above the first row and 12 below the last. Raising contentH to 24 first
    // keeps the height from going negative.
    const int innerH = std::max(contentH, 24) - 24;
    const int sectionH = rows == 1 ? innerH : std::max(innerH, minimumHomeSectionHeight);
    // For contentH 656 innerH is 632. One row gives 24 + 632 = 656, which fits exactly. Two rows
    // of 632 give 24 + 1264 + 20 = 1308 and scroll. A single row scrolls only when contentH is
    // below 24.
    const int stripH = 24 + rows * sectionH + (rows - 1) * gap;
    const bool scrolls = stripH > contentHc;
    // The scroll bar's width and 4 pixels are kept free only when the strip is taller than the
    // viewport, so the bar does not cover the right-hand section.
    const int stripW = std::max(0, contentW - (scrolls ? homeViewport->getScrollBarThickness() + 4 : 0));
    homeStrip->setSize(stripW, std::max(stripH, contentHc));

    if (columns == 3)
    {
        // The test list takes 34 percent of the width without gaps, held between 320 and 460. A
        // strip of 1200 gives 1160 * 34 / 100 = 394, side columns of (1200 - 394 - 40) / 2 = 383
        // and results at x 817, ending at 1200. The results width is taken as the remainder, so a
        // pixel lost in the halving goes there.
        const int listW = juce::jlimit(320, 460, (stripW - 2 * gap) * 34 / 100);
        const int sideW = std::max(0, (stripW - listW - 2 * gap) / 2);
        informationCard->setBounds(0, 12, sideW, innerH);
        hearingTestsPanel->setBounds(sideW + gap, 12, listW, innerH);
        const int resultsX = sideW + gap + listW + gap;
        resultsPanel->setBounds(resultsX, 12, std::max(0, stripW - resultsX), innerH);
    }
    else if (columns == 2)
    {
        // The right column takes the remainder and so absorbs an odd pixel. The results fill the
        // whole second row.
        const int leftW = std::max(0, (stripW - gap) / 2);
        informationCard->setBounds(0, 12, leftW, sectionH);
        hearingTestsPanel->setBounds(leftW + gap, 12, std::max(0, stripW - leftW - gap), sectionH);
        resultsPanel->setBounds(0, 12 + sectionH + gap, stripW, sectionH);
    }
    else
    {
        // Stacked in one column, the test list comes first and the information card second, unlike
        // the left-to-right order of the wider layouts.
        hearingTestsPanel->setBounds(0, 12, stripW, sectionH);
        informationCard->setBounds(0, 12 + sectionH + gap, stripW, sectionH);
        resultsPanel->setBounds(0, 12 + 2 * (sectionH + gap), stripW, sectionH);
    }
    // After a resize the strip may be shorter than the old scroll position allows. The view is
    // pulled back to the last full page: for a strip of 1308 in a viewport of 656 that is 652.
    if (homeViewport->getViewPositionY() > homeStrip->getHeight() - contentHc)
        homeViewport->setViewPosition(0, std::max(0, homeStrip->getHeight() - contentHc));

    // Nothing collapses in the wide home, so both headers stop reacting and both contents are
    // opened, whatever the accordion left behind.
    howItWorksHeader->setInteractive(false);
    howItWorksHeader->setExpanded(true);
    layoutInformationCard(*informationCard, *howItWorksHeader, *howItWorksView, true);
    hearingTestsPanel->setHeaderInteractive(false);
    hearingTestsPanel->setContentVisible(true);
    hearingTestsPanel->setVisible(true);
    resultsPanel->setVisible(true);
    informationCard->setVisible(true);
}

// Needs only the editor's size, the safe areas and the mode, so it serves the flow panel and both
// homes alike. Embedded, it hides the two and places nothing.
void TessalyEditor::layoutLogoAndNotice(bool compact)
{
    const int w = getWidth();
    const int h = getHeight();
    logoDrawable->setVisible(!embeddedInOnboarding);
    legalNoticeLabel->setVisible(!embeddedInOnboarding);
    if (embeddedInOnboarding)
        return;

    // x is the height still available to the logo and top its upper edge. In compact mode both
    // move down by the top safe area and its 15 pixels.
    int x = std::max(0, h - 10);
    int top = 11;
    if (compact && topSafeArea != nullptr)
    {
        const int t = std::min(x, static_cast<int>(topSafeArea->getEffectiveHeight()) + 15);
        x -= t;
        top = t + 11;
    }
    const auto bounds = logoDrawable->getDrawableBounds();
    // The drawing's height is the divisor for the proportions below, so an empty drawing is
    // skipped.
    if (bounds.getHeight() > 0.0f)
    {
        // With enough height h0 is 30, which gives a logo 36 high in the wide layout and 22 in the
        // compact one (21.6 rounded). The width follows the drawing's proportions: one of 200 x 50
        // becomes 144 x 36. In a very low window h0 can drop below zero, which the test for at
        // least one pixel catches.
        const int h0 = std::min(x, 36) - 6;
        const int hL = std::min(x - 2, juce::roundToInt((compact ? 0.72 : 1.2) * h0));
        const int wL = juce::roundToInt(hL * bounds.getWidth() / bounds.getHeight());
        if (wL >= 1 && hL >= 1)
            logoDrawable->setTransformToFit(
                juce::Rectangle<float>(10.0f, static_cast<float>(top), static_cast<float>(wL), static_cast<float>(hL)),
                juce::RectanglePlacement(9));
    }

    int y0 = h;
    if (compact && bottomSafeArea != nullptr)
        y0 -= static_cast<int>(bottomSafeArea->getEffectiveHeight());
    // The notice is anchored bottom right, 12 pixels from both edges: in a 960 x 840 window it
    // spans 548 to 948 and 808 to 828. In compact mode the bottom edge is that of the area above
    // the safe area.
    legalNoticeLabel->setBounds(w - 412, y0 - 32, 400, 20);
}
