/*
 * Builds the body of a search page from a bar of scope chips, the result rows and a card about
 * streaming search. A chip click runs through setSelectedScope to the surface, which updates its
 * own query state and the list before it tells the owner; a row click is passed straight on. In
 * the other direction the owner hands in a query state, applied without calling it back, or a new
 * set of results. The three parts are sized by a layout mode whose numbers agree across their
 * enums. Locale changes that arrive off the message thread are posted over to it.
 */
#include "player/search/PlayerSearchSurface.h"

#include "common/LocaleManager.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
// surfaceMetrics fills these by position, so adding or moving a field means changing both of its
// initialiser lists in step.
struct SurfaceMetrics
{
    float inset, barHeight, sectionGap, chipGap, cardHeight, badgeHeight, firstBadge, secondBadge, badgeFont,
        textTopInset;
    int bodyLines;
};

// Mode 1 gets the desktop sizes; every other number falls back to the compact ones.
SurfaceMetrics surfaceMetrics(int mode)
{
    if (mode == 1)
        return {18.0f, 32.0f, 12.0f, 8.0f, 118.0f, 26.0f, 88.0f, 62.0f, 10.0f, 28.0f, 3};
    return {15.0f, 30.0f, 10.0f, 6.0f, 106.0f, 24.0f, 82.0f, 58.0f, 12.0f, 24.0f, 2};
}
} // namespace

// ---- scope bar ------------------------------------------------------------------------------

PlayerSearchScopeBar::PlayerSearchScopeBar()
{
    LocaleManager::getInstance().addLocaleListener(this);
    for (int k = 0; k < 4; ++k)
    {
        auto chip = std::make_unique<HorizontalButton>(PlayerSearchModelBuilder::scopeName((PlayerSearchScope) k));
        // A click must not flip the chip by itself: setSelectedScope alone decides which chip is
        // lit, so exactly one stays selected.
        chip->setClickingTogglesState(false);
        chip->setFontSize(12.0f);
        // The weak reference turns a click that outlives the bar into a no-op.
        chip->onClick = [safe = juce::WeakReference<PlayerSearchScopeBar>(this), k] {
            if (auto* bar = safe.get())
                bar->setSelectedScope((PlayerSearchScope) k, juce::sendNotification);
        };
        chip->setSelected(k == (int) selectedScope);
        addAndMakeVisible(*chip);
        chips[(size_t) k] = std::move(chip);
    }
}

PlayerSearchScopeBar::~PlayerSearchScopeBar()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void PlayerSearchScopeBar::setSelectedScope(PlayerSearchScope scope, juce::NotificationType notification)
{
    // The chips are set before the early return, so a click on the current scope still leaves the
    // right one lit, yet is not reported as a change.
    for (int k = 0; k < 4; ++k)
        chips[(size_t) k]->setSelected(k == (int) scope);
    if (scope == selectedScope)
        return;
    // Stored before the callback runs, so a listener that asks getSelectedScope already gets the
    // new value.
    selectedScope = scope;
    repaint();
    if (notification == juce::sendNotification && onScopeSelected)
        onScopeSelected(scope);
}

void PlayerSearchScopeBar::setLayoutMode(LayoutMode mode)
{
    if (mode == layoutMode)
        return;
    layoutMode = mode;
    for (auto& chip : chips)
        chip->setFontSize(12.0f);
    resized();
    repaint();
}

// The chip is as wide as its name plus 24 for padding, but at least 2.1 times its height. At
// height 32 the floor is 67.2: a name 40 wide would need 64 and gets 67.2, while one 50 wide gets
// 74.
float PlayerSearchScopeBar::getDesktopButtonWidth(PlayerSearchScope scope, float height)
{
    return std::max(2.1f * height,
                    juce::Font(12.0f).getStringWidthFloat(PlayerSearchModelBuilder::scopeName(scope)) + 24.0f);
}

void PlayerSearchScopeBar::resized()
{
    const auto h = getHeight();
    if (layoutMode == Desktop)
    {
        // Desktop chips run from the left at their own widths and leave the rest of the bar empty.
        float x = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            const auto w = getDesktopButtonWidth((PlayerSearchScope) k, (float) h);
            chips[(size_t) k]->setBounds(juce::Rectangle<float>(x, 0.0f, w, (float) h).toNearestInt());
            x += w + surfaceMetrics(1).chipGap;
        }
        return;
    }
    // Compact chips share the width equally; 18 is the three gaps of 6 between them. A bar 318
    // wide gives chips of 75 at 0, 81, 162 and 243, the last ending at 318.
    const auto w = ((float) getWidth() - 18.0f) / 4.0f;
    for (int k = 0; k < 4; ++k)
        chips[(size_t) k]->setBounds(juce::Rectangle<float>((float) k * (w + 6.0f), 0.0f, w, (float) h).toNearestInt());
}

void PlayerSearchScopeBar::refreshThemeColours()
{
    for (auto& chip : chips)
        chip->refreshThemeColours();
    repaint();
}

void PlayerSearchScopeBar::localeChanged()
{
    // True means the call was handed to the message thread, where this method runs again; the
    // components are touched only there.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PlayerSearchScopeBar& bar) { bar.localeChanged(); }, false))
        return;
    for (int k = 0; k < 4; ++k)
    {
        const auto name = PlayerSearchModelBuilder::scopeName((PlayerSearchScope) k);
        chips[(size_t) k]->setStateTexts(name, name);
        chips[(size_t) k]->setFontSize(12.0f);
    }
    // Desktop widths depend on the names, so new texts need a new layout.
    resized();
    repaint();
}

// ---- placeholder card -----------------------------------------------------------------------

PlayerSearchPlaceholderCard::PlayerSearchPlaceholderCard()
{
    LocaleManager::getInstance().addLocaleListener(this);
    for (auto* badge : {&streamingBadge, &laterBadge})
        badge->setBadgeStyle(true, true, true);
    addAndMakeVisible(backdrop);
    addAndMakeVisible(streamingBadge);
    addAndMakeVisible(laterBadge);
    refreshLocalizedText();
}

PlayerSearchPlaceholderCard::~PlayerSearchPlaceholderCard()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

// Fetches the texts but does not repaint, which is left to the caller. A badge is touched only
// when its word really differs.
void PlayerSearchPlaceholderCard::refreshLocalizedText()
{
    const auto& locale = LocaleManager::getInstance();
    const auto streaming = locale.getString("dsppage_search_streaming_badge");
    const auto later = locale.getString("dsppage_search_later_badge");
    if (streamingBadge.getButtonText() != streaming)
        streamingBadge.setStateTexts(streaming, streaming);
    if (laterBadge.getButtonText() != later)
        laterBadge.setStateTexts(later, later);
    title = locale.getString("dsppage_search_streaming_coming");
    body = locale.getString("dsppage_search_streaming_body");
}

bool PlayerSearchPlaceholderCard::setLayoutMode(int mode)
{
    if (mode == layoutMode)
        return false;
    layoutMode = mode;
    resized();
    repaint();
    return true;
}

void PlayerSearchPlaceholderCard::resized()
{
    const auto m = surfaceMetrics(layoutMode);
    const auto w = (float) getWidth(), h = (float) getHeight();
    backdrop.setBounds(getLocalBounds());
    // The panel fills the whole card, so it has to lie behind the badges or it would cover them.
    backdrop.toBack();
    // c is the width still free between side margins of 12; each badge and the gap take their part
    // from it in turn, and it never drops below zero.
    auto c = std::max(w - 24.0f, 0.0f);
    const auto bh = std::min(std::max(h - 24.0f, 0.0f), m.badgeHeight);
    // Each badge keeps its width, or takes the width its word needs at full size where the
    // language's word is longer ("Plus tard", "Em breve").
    const auto widthFor = [bh](HorizontalButton& badge, float given) {
        // A little shrinking keeps the given width; a word set visibly smaller takes its own.
        const auto needed = (float) badge.getWidthToShowWhole(juce::roundToInt(bh));
        // With a given width of 88, a word needing 95 keeps 88, since 0.9 * 95 is 85.5; one
        // needing 100 gets its full 100, since 90 exceeds 88.
        return needed * 0.9f > given ? needed : given;
    };
    // The fonts are set first because widthFor measures the badges' words.
    streamingBadge.setFontSize(m.badgeFont);
    laterBadge.setFontSize(m.badgeFont);
    // When space runs short the first badge is served first. On a compact card 160 wide with short
    // words, c starts at 136, the first badge takes 82 and the gap 6, and the second gets the
    // remaining 48 instead of 58.
    const auto w1 = std::min(c, widthFor(streamingBadge, m.firstBadge));
    streamingBadge.setBounds(juce::Rectangle<float>(12.0f, 12.0f, w1, bh).toNearestInt());
    streamingBadge.toFront(false);
    c -= w1;
    const auto gap = std::min(c, 6.0f);
    c -= gap;
    laterBadge.setBounds(
        juce::Rectangle<float>(12.0f + w1 + gap, 12.0f, std::min(c, widthFor(laterBadge, m.secondBadge)), bh)
            .toNearestInt());
    laterBadge.toFront(false);
}

void PlayerSearchPlaceholderCard::paint(juce::Graphics&) {}

// The texts are drawn here and not in paint, because children are painted after paint and the
// backdrop child covers the whole card.
void PlayerSearchPlaceholderCard::paintOverChildren(juce::Graphics& g)
{
    const auto m = surfaceMetrics(layoutMode);
    PlayerHomeCard::Model model;
    model.style = PlayerHomeCard::TextOnly;
    model.title = title;
    model.subtitle = body;
    model.textTopInset = m.textTopInset;
    model.titleMaxLines = 2;
    model.bodyMaxLines = m.bodyLines;
    model.accentColour = TemplateConstantsV2::CorePalette::ACCENT_PINK;
    PlayerHomeCard::draw(g, getLocalBounds().toFloat(), model);
}

void PlayerSearchPlaceholderCard::refreshThemeColours()
{
    streamingBadge.refreshThemeColours();
    laterBadge.refreshThemeColours();
    backdrop.repaint();
    repaint();
}

void PlayerSearchPlaceholderCard::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PlayerSearchPlaceholderCard& card) { card.localeChanged(); }, false))
        return;
    refreshLocalizedText();
    repaint();
}

// ---- surface --------------------------------------------------------------------------------

PlayerSearchSurface::PlayerSearchSurface()
{
    scopeBar.setLayoutMode(PlayerSearchScopeBar::Compact);
    resultsList.setLayoutMode(PlayerSearchResultsList::Compact);
    placeholderCard.setLayoutMode(0);
    scopeBar.onScopeSelected = [safe = juce::WeakReference<PlayerSearchSurface>(this)](PlayerSearchScope scope) {
        if (auto* surface = safe.get())
        {
            // The surface takes the scope before the owner hears of it, so an owner that reads
            // getQueryState in its callback sees the new one.
            surface->takeScope(scope);
            if (surface->onScopeChanged)
                surface->onScopeChanged(scope);
        }
    };
    resultsList.onResultSelected =
        [safe = juce::WeakReference<PlayerSearchSurface>(this)](const PlayerSearchResult& row, int index) {
            if (auto* surface = safe.get(); surface != nullptr && surface->onResultSelected)
                surface->onResultSelected(row, index);
        };
    addAndMakeVisible(scopeBar);
    addAndMakeVisible(resultsList);
    addAndMakeVisible(placeholderCard);
}

PlayerSearchSurface::~PlayerSearchSurface()
{
    // The callbacks are dropped before the members are destroyed, so nothing fired during teardown
    // reaches the surface or its owner.
    scopeBar.onScopeSelected = nullptr;
    resultsList.onResultSelected = nullptr;
    onScopeChanged = nullptr;
    onResultSelected = nullptr;
}

// Shared by a chip click and setQueryState. The list's texts are refreshed only when its scope
// really changes, as its header names the scope.
void PlayerSearchSurface::takeScope(PlayerSearchScope scope)
{
    queryState.scope = scope;
    if (resultsList.scope != scope)
    {
        resultsList.scope = scope;
        resultsList.refreshLocalizedText();
        resultsList.repaint();
    }
}

void PlayerSearchSurface::setLayoutMode(LayoutMode mode)
{
    if (mode == layoutMode)
        return;
    layoutMode = mode;
    // The casts hold only while all the LayoutMode enums keep Compact at 0 and Desktop at 1;
    // surfaceMetrics relies on the same numbers.
    scopeBar.setLayoutMode((PlayerSearchScopeBar::LayoutMode) mode);
    resultsList.setLayoutMode((PlayerSearchResultsList::LayoutMode) mode);
    placeholderCard.setLayoutMode((int) mode);
    resized();
    repaint();
}

void PlayerSearchSurface::setQueryState(const PlayerSearchQueryState& state)
{
    queryState = state;
    // Sent without notification, so the owner's own change does not come back to it through
    // onScopeChanged. That also skips the chip callback, which is why takeScope is called directly
    // below.
    scopeBar.setSelectedScope(state.scope, juce::dontSendNotification);
    takeScope(state.scope);
}

void PlayerSearchSurface::setResults(std::vector<PlayerSearchResult> results)
{
    resultsList.results = std::move(results);
    // The rows must exist and their models match the new results before the list is laid out.
    resultsList.ensureResultSurfaces();
    resultsList.rebuildResultModels();
    // Called outright because setBounds triggers no layout when the size stays the same, and new
    // results usually leave it unchanged.
    resultsList.resized();
    resultsList.repaint();
    resized();
}

void PlayerSearchSurface::resized()
{
    const auto m = surfaceMetrics(layoutMode);
    const auto p = m.inset;
    const auto W = std::max((float) getWidth() - 2.0f * p, 0.0f);
    const auto H = std::max((float) getHeight() - 2.0f * p, 0.0f);
    // Height is handed out from the top: the bar, then the gap, then R for the rest. Each share is
    // capped by what is left, so a surface that is too small yields zero heights and not negative
    // ones.
    const auto e = std::min(H, m.barHeight);
    scopeBar.setBounds(juce::Rectangle<float>(p, p, W, e).toNearestInt());
    const auto g = std::min(H - e, m.sectionGap);
    const auto y = p + e + g;
    const auto R = H - e - g;
    if (!showPlaceholder)
    {
        resultsList.setBounds(juce::Rectangle<float>(p, y, W, R).toNearestInt());
        placeholderCard.setVisible(false);
        placeholderCard.setBounds({});
        return;
    }
    if (layoutMode == Desktop && W >= 720.0f)
    {
        // The card takes 32 percent of the width, up to 280. W is at least 720 here, so the share
        // starts at 230.4 and reaches the cap at 875. A surface 1000 wide has W = 964: the card
        // gets 280 at x 702, and the list 672 from x 18, with 12 between them.
        const auto B = std::min(W, juce::jlimit(220.0f, 280.0f, 0.32f * W));
        resultsList.setBounds(juce::Rectangle<float>(p, y, W - B - std::min(W - B, 12.0f), R).toNearestInt());
        placeholderCard.setBounds(juce::Rectangle<float>(p + W - B, y, B, std::min(R, m.cardHeight)).toNearestInt());
    }
    else
    {
        // Stacked, the card is served before the list and sits at the bottom. A compact surface
        // 600 high has R = 530 from y 55: the card takes 106 at y 479, and the list the 414 above
        // the gap of 10.
        const auto C = std::min(R, m.cardHeight);
        resultsList.setBounds(juce::Rectangle<float>(p, y, W, R - C - std::min(R - C, m.sectionGap)).toNearestInt());
        placeholderCard.setBounds(juce::Rectangle<float>(p, y + R - C, W, C).toNearestInt());
    }
    placeholderCard.setVisible(true);
}

void PlayerSearchSurface::refreshThemeColours()
{
    scopeBar.refreshThemeColours();
    resultsList.refreshThemeColours();
    placeholderCard.refreshThemeColours();
    repaint();
}
