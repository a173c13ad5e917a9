/*
 * Holds a list of pages, each with a text tab, and keeps one of them current. A tab click goes
 * through setCurrentPage, which swaps the visible content, runs the pages' hidden and shown hooks
 * while the panel is open, and lays everything out again. Opening differs by host mode. The sheet
 * appears at once and holds back its page's shown hook until notifySheetOpened. The drawer first
 * captures what lies behind it, then slides on timer ticks and runs the hook when the slide ends.
 * slideProgress runs from 0 (away) to 1 (open) and decides the drawer's position, whether it
 * paints, and when its frosted copy may be taken again.
 */
#include "mobile/library/LibraryPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <cmath>

namespace
{
namespace TC = TemplateConstantsV2;

using Safe = juce::Component::SafePointer<LibraryPanel>;

const char* const closeIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path fill="#FFFFFF" )"
    R"(d="M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z"/></svg>)";

/** The sheet's rounded card behind everything. */
struct SheetCard : RoundedPanelBase
{
    // The card lies at the back and lets mouse clicks through, so a click on an empty part of the
    // sheet reaches the panel itself.
    SheetCard()
    {
        useMobileBacking = true;
        borderThickness = 1.4f;
        setInterceptsMouseClicks(false, false);
    }
};
} // namespace

// The panel starts hidden in both modes and show() is what makes it visible. The frosted card is
// set up here but not added as a child: paint() draws it by hand in drawer mode, while the sheet
// gets a SheetCard child instead.
LibraryPanel::LibraryPanel(HostMode mode) : hostMode(mode)
{
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    setInterceptsMouseClicks(true, true);

    auto settings = backgroundCard.getSettings();
    settings.enhancedEffects = false;
    settings.borderEnabled = false;
    settings.glowEnabled = false;
    settings.fallbackFillEnabled = false;
    settings.cornerRadius = 15.0f;
    settings.blurRadius = 16;
    settings.downsampleScale = 0.25f;
    settings.tint = TC::AudioPlayer::FROSTED_TINT;
    // The panel is named as the component to hide during a capture, so that the frosted picture
    // holds what is behind the drawer and not the drawer itself.
    settings.hideDuringCapture = this;
    backgroundCard.setSettings(settings);

    if (hostMode == HostMode::sheet)
    {
        sheetBackground = std::make_unique<SheetCard>();
        addAndMakeVisible(*sheetBackground);
        sheetBackground->toBack();
    }
    createCloseButton();
    setVisible(false);
}

// The timer and the locale registration are ended first, so neither can call into a panel whose
// pages are going away. The click handlers are then cleared and each page's content is taken out
// of the panel before the members are destroyed.
LibraryPanel::~LibraryPanel()
{
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    if (closeButton != nullptr)
        closeButton->onClick = nullptr;
    for (auto& page : pages)
    {
        if (page.tabButton != nullptr)
            page.tabButton->onClick = nullptr;
        if (page.content != nullptr)
            removeChildComponent(page.content.get());
    }
}

void LibraryPanel::createCloseButton()
{
    closeButton = std::make_unique<ToggleIconButtonComponent>();
    closeButton->setClickingTogglesState(false);
    closeButton->setIconFromSvg(closeIcon);
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton->onClick = [safe = Safe(this)] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        // The drawer moves itself, so it starts its own slide out before telling the host. The
        // sheet is moved by its host, so there the click only makes the request and the panel
        // stays shown until hide() is called.
        if (panel->hostMode == HostMode::drawer)
            panel->hide();
        if (panel->onCloseRequested)
            panel->onCloseRequested();
    };
    addAndMakeVisible(*closeButton);
}

// Takes ownership of the content, which may be null for a tab without a component. The content is
// added invisible, and setCurrentPage or show() reveals it. The first page added becomes current
// without a call to onPageChanged. Demo targets cover only the pages present when
// registerDemoTargets runs, so pages belong before it.
void LibraryPanel::addPage(const juce::String& pageId, const juce::String& titleKey,
                           std::unique_ptr<juce::Component> content, PageHooks hooks)
{
    Page page;
    page.id = pageId;
    page.titleKey = titleKey;
    page.content = std::move(content);
    page.hooks = std::move(hooks);
    page.tabButton = std::make_unique<HorizontalButton>(LocaleManager::getInstance().getString(titleKey));
    page.tabButton->underlineIndicator = true;
    page.tabButton->setFontSize(hostMode == HostMode::sheet ? 16.0f : 14.0f);
    const int index = static_cast<int>(pages.size());
    // The handler keeps the page's index and not a pointer, because push_back can move the Page
    // objects. This holds as long as pages are only appended. For a page that can't be selected,
    // the loop puts the selected look back on the current tab.
    page.tabButton->onClick = [safe = Safe(this), index] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        if (index >= 0 && index < static_cast<int>(panel->pages.size()) && panel->pages[(size_t) index].selectable)
            panel->setCurrentPage(index, true);
        else
            for (size_t i = 0; i < panel->pages.size(); ++i)
                panel->pages[i].tabButton->setSelected(static_cast<int>(i) == panel->currentPage);
    };
    addAndMakeVisible(*page.tabButton);
    if (page.content != nullptr)
        addChildComponent(*page.content);
    pages.push_back(std::move(page));
    if (currentPage == -1)
        setCurrentPage(0, false);
    resized();
}

// An index out of range is ignored. Choosing the current page again refreshes its visibility, tab
// look and layout but runs no hook and no notification. While the panel is not shown, the page
// only becomes current: its content stays invisible and its hooks stay silent until show().
void LibraryPanel::setCurrentPage(int index, bool notify)
{
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return;
    const int old = currentPage;
    const bool same = index == old;
    if (old >= 0 && old < static_cast<int>(pages.size()) && !same)
    {
        // The old page's hidden hook runs before currentPage changes, so code called from it still
        // sees the old page as the current one.
        auto& previous = pages[(size_t) old];
        if (isShown && previous.hooks.onPageHidden)
            previous.hooks.onPageHidden();
        if (previous.content != nullptr)
            previous.content->setVisible(false);
    }
    currentPage = index;
    auto& page = pages[(size_t) index];
    if (isShown && page.content != nullptr)
    {
        page.content->setVisible(true);
        page.content->toFront(false);
    }
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i].tabButton->setSelected(static_cast<int>(i) == currentPage);
    // Layout comes after the content is made visible, because resized() gives bounds to visible
    // contents only.
    resized();
    if (!same && isShown && page.hooks.onPageShown)
    {
        // The shown hook is about to run for this page, so the one still owed from show() is
        // cancelled. Otherwise notifySheetOpened would run the same hook a second time.
        pageShownPending = false;
        page.hooks.onPageShown();
    }
    if (!same && notify && onPageChanged)
        onPageChanged(page.id);
    repaint();
}

// An unknown id or a page that can't be selected changes nothing. A real change is announced
// through onPageChanged, just as after a click on the tab.
void LibraryPanel::selectPageById(const juce::String& pageId)
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].id == pageId && pages[i].selectable)
        {
            setCurrentPage(static_cast<int>(i), true);
            return;
        }
}

void LibraryPanel::setTabTextWidth(int index, int width)
{
    if (index >= 0 && index < static_cast<int>(pages.size()))
    {
        pages[(size_t) index].tabTextWidth = width;
        resized();
    }
}

juce::String LibraryPanel::getCurrentPageId() const
{
    return currentPage >= 0 && currentPage < static_cast<int>(pages.size()) ? pages[(size_t) currentPage].id
                                                                            : juce::String();
}

// Does nothing more when the sheet is already shown or the drawer is fully open. A drawer that is
// still moving starts again from the top. Whatever page is current is made visible before
// resized(), which would otherwise leave it without bounds.
void LibraryPanel::show()
{
    showInProgress = true;
    if (isShown && (hostMode == HostMode::sheet || slideProgress >= 1.0f))
        return;
    isShown = true;
    slideProgress = 0.0f;
    setVisible(true);
    toFront(false);
    if (hostMode == HostMode::drawer && getParentComponent() != nullptr)
        placeDrawer();
    const bool validPage = currentPage >= 0 && currentPage < static_cast<int>(pages.size());
    if (validPage && pages[(size_t) currentPage].content != nullptr)
    {
        pages[(size_t) currentPage].content->setVisible(true);
        pages[(size_t) currentPage].content->toFront(false);
    }
    if (hostMode == HostMode::sheet)
    {
        slideProgress = 1.0f;
        resized();
        repaint();
        if (showInProgress)
        {
            // The sheet's host may still be moving it into place, so the page's shown hook is only
            // marked as owed here, while onShown runs right away. notifySheetOpened pays it later,
            // and hide() cancels it.
            showInProgress = false;
            pageShownPending = true;
        }
        else if (validPage && pages[(size_t) currentPage].hooks.onPageShown)
        {
            pages[(size_t) currentPage].hooks.onPageShown();
        }
        if (onShown)
            onShown();
        return;
    }
    // The backdrop is captured before the first frame of the slide, and only if the parent leaves
    // some area below topInset.
    if (auto* parent = getParentComponent();
        parent != nullptr && parent->getWidth() > 0 && parent->getHeight() > topInset)
        captureBackdrop();
    resized();
    slidingIn = true;
    // The timeline is started by the first timer tick and not here, so the time from this call to
    // that tick is not part of the slide.
    slideStartPending = true;
    startTimer(SlideTimeline::tickMs);
}

// The page's hidden hook runs at once in both modes. onHidden follows at once for the sheet, but
// for the drawer only when the slide out has finished and the panel is invisible.
void LibraryPanel::hide()
{
    if (!isShown && (hostMode == HostMode::sheet || slideProgress <= 0.0f))
        return;
    isShown = false;
    showInProgress = false;
    pageShownPending = false;
    if (currentPage >= 0 && currentPage < static_cast<int>(pages.size())
        && pages[(size_t) currentPage].hooks.onPageHidden)
        pages[(size_t) currentPage].hooks.onPageHidden();
    if (hostMode == HostMode::sheet)
    {
        slideProgress = 0.0f;
        setVisible(false);
        if (onHidden)
            onHidden();
        return;
    }
    slidingIn = false;
    slide.start(false);
    startTimer(SlideTimeline::tickMs);
}

void LibraryPanel::notifySheetOpened()
{
    if (!pageShownPending)
        return;
    pageShownPending = false;
    if (isShown && currentPage >= 0 && currentPage < static_cast<int>(pages.size())
        && pages[(size_t) currentPage].hooks.onPageShown)
        pages[(size_t) currentPage].hooks.onPageShown();
}

// The caller must have checked that there is a parent. With a parent 600 high and topInset 40, the
// drawer is 560 high. Its top is at -520 at progress 0, so its lower edge just touches the inset,
// at -240 halfway, and at 40 when open. The size stays the same during a slide, so only the
// position changes.
void LibraryPanel::placeDrawer()
{
    auto* parent = getParentComponent();
    const int pw = parent->getWidth();
    const int d = juce::jmax(0, parent->getHeight() - topInset);
    setBounds(0, topInset - d + static_cast<int>(slideProgress * static_cast<float>(d)), pw, d);
}

void LibraryPanel::timerCallback()
{
    // Without a parent there is nothing to slide over, so the ticks end without running the shown
    // or hidden callbacks.
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    if (slideStartPending)
    {
        slideStartPending = false;
        slide.start(true);
    }
    const auto step = slide.step();
    slideProgress = step.progress;
    const bool validPage = currentPage >= 0 && currentPage < static_cast<int>(pages.size());
    if (step.finished)
    {
        stopTimer();
        if (slidingIn)
        {
            slideProgress = 1.0f;
            // The parent may have been resized during the slide. The check needs progress at
            // exactly 1, which is why that is set just before.
            recaptureFrostIfStale();
            if (validPage && pages[(size_t) currentPage].hooks.onPageShown)
                pages[(size_t) currentPage].hooks.onPageShown();
            // The page hook above may have taken the panel out of its parent, so the parent is
            // asked for again before the host is told and before the drawer is placed.
            if (onShown && getParentComponent() != nullptr)
                onShown();
        }
        else
        {
            slideProgress = 0.0f;
            setVisible(false);
            backgroundCard.releaseCapturedBackground();
            if (onHidden && getParentComponent() != nullptr)
                onHidden();
        }
    }
    if (hostMode == HostMode::drawer && getParentComponent() != nullptr)
        placeDrawer();
    if (slideProgress > 0.0f)
    {
        // The drawer is brought to the front on each visible frame, and onSlideFrame runs after
        // that, so an order of components set by the host in that callback is the one that stays.
        toFront(false);
        if (onSlideFrame)
            onSlideFrame();
    }
    repaint();
}

void LibraryPanel::captureBackdrop()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int pw = parent->getWidth();
    const int h = parent->getHeight() - topInset;
    if (pw < 1 || h < 1)
        return;
    backgroundCard.setBounds(0, 0, pw, h);
    // The card's own bounds start at the panel's origin, while the captured area is given in the
    // parent's coordinates, below topInset. capturedArea keeps the size for the check in
    // recaptureFrostIfStale.
    backgroundCard.captureBackgroundForArea(parent, {0, topInset, pw, h});
    capturedArea = {0, 0, pw, h};
}

void LibraryPanel::recaptureFrostIfStale()
{
    if (hostMode != HostMode::drawer || !isShown || slideProgress < 1.0f || getParentComponent() == nullptr)
        return;
    if (capturedArea.getPosition() != juce::Point<int>() || capturedArea.getWidth() != getWidth()
        || capturedArea.getHeight() != getHeight() || !backgroundCard.hasCapturedBackground())
        captureBackdrop();
    repaint();
}

// A theme change leaves the size as it was, so recaptureFrostIfStale would keep the old picture.
// The open drawer therefore captures again without that check.
void LibraryPanel::refreshThemeColours()
{
    if (hostMode == HostMode::drawer && isShown && slideProgress >= 1.0f && getParentComponent() != nullptr)
        captureBackdrop();
    repaint();
}

void LibraryPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const bool drawer = hostMode == HostMode::drawer;
    const int t = juce::jmin(h, drawer ? 44 : 52);
    const int b = drawer ? 30 : 34;
    const int tabHeight = drawer ? 36 : 40;
    const int maxExtra = drawer ? 28 : 32;
    const int minWidth = drawer ? 90 : 104;

    if (sheetBackground != nullptr)
        sheetBackground->setBounds(getLocalBounds());
    int available = juce::jmax(0, w - 24);
    if (closeButton != nullptr && showCloseButton)
    {
        closeButton->setBounds(available + 12 - b, (t - b) / 2, b, b);
        available = available < b + 12 ? 0 : available - b - 12;
    }

    int n = 0, sum = 0;
    for (auto& page : pages)
    {
        if (page.tabButton == nullptr)
            continue;
        // A negative width means not measured yet. The result is kept until localeChanged sets it
        // back to -1, so ordinary resizes don't measure text again.
        if (page.tabTextWidth < 0)
            page.tabTextWidth = static_cast<int>(
                std::ceil(tabFont.getStringWidthFloat(LocaleManager::getInstance().getString(page.titleKey))));
        ++n;
        sum += page.tabTextWidth;
    }
    int extra = maxExtra;
    if (n >= 1)
    {
        // Shares the spare room out as padding per tab, between 12 and maxExtra. n tabs have n - 1
        // gaps of 8, hence the + 8. In a drawer 400 wide with the close button, 334 is available.
        // Texts of 60 and 70 give (334 - 146 + 8) / 2 = 98, cut to 28, so the tabs are 90 (the
        // minimum) and 98 wide. At width 200 only 134 is left, the padding falls to 12, and the
        // second tab, wanting 82, is cut to the 54 that remain.
        const int q = (available - (sum + 8 * n) + 8) / n;
        extra = q < 12 ? 12 : juce::jmin(maxExtra, q);
    }
    const int limit = available + 12;
    int x = 12;
    for (auto& page : pages)
    {
        if (page.tabButton == nullptr)
            continue;
        const int wanted =
            extra < maxExtra ? page.tabTextWidth + extra : juce::jmax(minWidth, page.tabTextWidth + extra);
        page.tabButton->setBounds(x, (t - tabHeight) / 2, juce::jlimit(0, wanted, juce::jmax(0, limit - x)), tabHeight);
        x += wanted + 8;
    }
    for (auto& page : pages)
        if (page.content != nullptr && page.content->isVisible())
            page.content->setBounds(0, t, w, h - t);
    recaptureFrostIfStale();
}

void LibraryPanel::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (hostMode == HostMode::drawer)
    {
        if (slideProgress <= 0.0f)
            return;
        // The card is no child of the panel, so it gets its bounds here, just before it is drawn.
        backgroundCard.setBounds(0, 0, getWidth(), getHeight());
        backgroundCard.paint(g);
        juce::ColourGradient border(TC::RoundedPanel::BORDER_GRADIENT_1, 0.0f, 0.0f,
                                    TC::RoundedPanel::BORDER_GRADIENT_4, w, h, false);
        border.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
        border.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
        g.setGradientFill(border);
        // The inset of 0.7 is half the stroke of 1.4, which keeps the outline inside the bounds.
        // The radius matches the card's cornerRadius of 15.
        g.drawRoundedRectangle(0.7f, 0.7f, juce::jmax(w - 1.4f, 0.0f), juce::jmax(h - 1.4f, 0.0f), 15.0f, 1.4f);
    }
    // The line is drawn only if the width is above 16, so its own width is positive. Its height
    // comes from tabBarHeight(), whose 44 and 52 must agree with the bar height in resized().
    if (getWidth() - 8 > 8)
    {
        g.setColour(TC::Browser::SEPARATOR_LIGHT);
        g.fillRect(8, tabBarHeight(), getWidth() - 16, 1);
    }
}

void LibraryPanel::localeChanged()
{
    for (auto& page : pages)
        if (page.tabButton != nullptr)
        {
            const auto label = LocaleManager::getInstance().getString(page.titleKey);
            page.tabButton->setStateTexts(label, label);
            page.tabTextWidth = -1;
        }
    resized();
    repaint();
}

void LibraryPanel::registerDemoTargets(TargetRegistry& registry)
{
    const bool sheet = hostMode == HostMode::sheet;
    const Safe safe(this);
    DemoTargetRegistration::registerPanel(
        registry, sheet ? "simple.panel.librarySheet" : "panel.library", this,
        sheet
            ? "Library sheet (Stage 6): tabbed Presets / Profiles container hosted in the module sheet below the top bar."
            : "Library drawer: tabbed container for the preset browser and hearing profile browser.");
    DemoTargetRegistration::registerGetSet(
        registry, sheet ? "simple.control.librarySheetTab" : "control.library.tab", this,
        [safe]() -> juce::var {
            auto* panel = safe.getComponent();
            return panel != nullptr ? juce::var(panel->getCurrentPageId()) : juce::var();
        },
        [safe](const juce::var& value) {
            if (auto* panel = safe.getComponent())
                panel->selectPageById(value.toString());
        },
        sheet ? "Selected Library sheet tab (page id: presets / profiles)."
              : "Selected Library tab (page id, e.g. presets / profiles).",
        "state");
    if (closeButton != nullptr)
        DemoTargetRegistration::registerButton(
            registry, sheet ? "simple.button.librarySheetClose" : "button.library.close", closeButton.get(),
            [safe] {
                if (auto* panel = safe.getComponent(); panel != nullptr && panel->closeButton != nullptr)
                    panel->closeButton->triggerClick();
            },
            sheet ? "Library sheet close (X): dismisses the sheet (same as swiping it down)."
                  : "Library drawer close (X) button.");
    for (const auto& page : pages)
        if (page.tabButton != nullptr)
        {
            // The id is copied into the handler because the page reference is only good until the
            // vector changes.
            const auto id = page.id;
            DemoTargetRegistration::registerButton(
                registry, (sheet ? "simple.button.librarySheetTab." : "button.library.tab.") + id, page.tabButton.get(),
                [safe, id] {
                    if (auto* panel = safe.getComponent())
                        panel->selectPageById(id);
                },
                (sheet ? "Library sheet tab: " : "Library tab: ") + id);
        }
}
