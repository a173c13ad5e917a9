// The landing overlay's four layouts: the full dialog page (hero beside a 480 px dialog column),
// the full choice page, and their compact (phone-sized) forms, in which the hero and the sign-in
// dialog scroll together; with the compact focus handling.

#include "account/landing/AnonymousLandingOverlay.h"

#include "account/landing/ColumnSteps.h"

#include "common/LocaleManager.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <cmath>

namespace
{
/** Makes child a visible child of parent unless it is one already. */
void moveTo(juce::Component* child, juce::Component& parent)
{
    // A child that already sits in parent keeps its visibility, hidden or not, while one that
    // changes parent comes out shown. The layouts that must not show a moved part therefore set
    // its visibility after this call.
    if (child != nullptr && child->getParentComponent() != &parent)
    {
        parent.addAndMakeVisible(child);
        child->setVisible(true);
    }
}

void hide(std::initializer_list<juce::Component*> components)
{
    // Null entries are skipped, as the dialogs and the scroll area may not exist yet when a layout
    // runs.
    for (auto* c : components)
        if (c != nullptr)
            c->setVisible(false);
}

void show(std::initializer_list<juce::Component*> components)
{
    for (auto* c : components)
        if (c != nullptr)
            c->setVisible(true);
}

// Gives the whole-number font size at which title fits share of fitW, and hands that width back in
// limit for the label's bounds. The size scales by limit over the width measured at baseSize, less
// 2 % for slack. With base 110, a measured width of 1000, fitW 728 and share 0.98, limit is 713
// and the size 76. Empty titles and titles that fit keep the base size.
int fittedTitleSize(const juce::String& title, float baseSize, float share, int fitW, int& limit)
{
    const float width = juce::Font(baseSize, juce::Font::bold).getStringWidthFloat(title);
    limit = (int) ((float) fitW * share);
    if (width <= 0.0f || width <= (float) limit)
        return (int) baseSize;
    // The floor of 18 can leave a long title wider than limit, so a caller that needs the title
    // whole has to measure it again at the returned size, as heroFitsBesideCard does.
    return (int) std::max((float) limit / width * baseSize * 0.98f, 18.0f);
}

juce::BorderSize<int> safeInsets()
{
    // Without a primary display the insets are zero, and the minimum margins in layoutCompact then
    // apply alone.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->safeAreaInsets;
    return {};
}
} // namespace

// Repeats the column arithmetic of layoutFullDialogPage, so a margin, share or base size changed
// in one must change in the other; otherwise the page chosen and the page drawn disagree. Below
// the cap of 760 the column is width - 600: a width of 859 gives 259 and is refused before any
// text is measured, while 1000 gives 400, with limits of 360 and 264 px for the two titles.
bool AnonymousLandingOverlay::heroFitsBesideCard(int width)
{
    // The hero's column of the full dialog page (layoutFullDialogPage), and its titles at the
    // sizes that page fits them to.
    const int colW = std::min(std::max(std::max(width - 80, 0) - 480, 0) - 40, 760);
    if (colW < narrowestHeroColumn)
        return false;
    const int fitW = std::max(colW, 152) - 32;
    auto& locale = LocaleManager::getInstance();
    for (const auto& [key, size, share] :
         {std::tuple{"landing_hero_title_top", 110.0f, 0.98f}, std::tuple{"landing_hero_title_bottom", 80.0f, 0.72f}})
    {
        int limit = 0;
        const auto title = locale.getString(key);
        const int fitted = fittedTitleSize(title, size, share, fitW, limit);
        // fittedTitleSize does not shrink below 18, so the title is measured again at the fitted
        // size; one that is still too wide sends the page to the compact form.
        if (juce::Font((float) fitted, juce::Font::bold).getStringWidthFloat(title) > (float) limit)
            return false;
    }
    return true;
}

bool AnonymousLandingOverlay::laysOutCompact() const noexcept
{
    // A width of 0, before the component has a size, does not count as narrow; only compactMode
    // selects the compact form then. The title measurement comes last in the condition, so it is
    // skipped whenever an earlier test has settled the answer.
    const int W = getWidth();
    // A page whose hero has no room beside the card (its title would be cut) is laid out as a
    // narrow window's, the hero above the card, whole; the choice page has the whole width.
    return compactMode || (W >= 1 && W <= widestNarrowPage) || (W >= 1 && !isChoicePage() && !heroFitsBesideCard(W));
}

void AnonymousLandingOverlay::resized()
{
    // The themed wave is asked for as soon as there is a size to draw it at, not at the first
    // paint: it is usually here by the time the page shows.
    heroPainter.ensureWaveLayer();
    // A desktop window as narrow as a phone gets the phone's page: the full page would put the
    // 480 px card past the window's right edge and the hero in slivers beside it.
    if (!laysOutCompact())
    {
        if (isChoicePage())
        {
            // The choice page keeps 40 px free on each side. The max calls keep the area from
            // turning negative in a window smaller than its margins.
            layoutTessalyChoicePanel({40, 40, std::max(getWidth() - 80, 0), std::max(getHeight() - 80, 0)}, false);
            hide({signupDialog.get(), termsDialog.get()});
            layoutOverlayChrome();
        }
        else
        {
            layoutFullDialogPage();
        }
        return;
    }
    // Remembers that the labels at the edges were restyled for a narrow window, so that
    // layoutOverlayChrome can undo it once the window is wide again.
    if (!compactMode)
        narrowFormShown = true;
    layoutCompact();
}

void AnonymousLandingOverlay::layoutFullDialogPage()
{
    const int W = getWidth(), H = getHeight();
    // A compact layout may have put the hero labels and the dialogs inside the scroll content.
    // They have to come back to the overlay itself, or they would stay invisible within the hidden
    // viewport.
    hide({compactViewport.get()});
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{heroTitleTopLabel.get(), heroTitleBottomLabel.get(),
                                                 heroDescriptionLabel.get(), signupDialog.get(), termsDialog.get()})
        moveTo(c, *this);

    // The card is 480 px wide and ends 40 px from the right edge; side is the width left of it,
    // within the outer margins. At W = 1200, cw is 1120, side 640, and the card runs from 680 to
    // 1160.
    const int cw = std::max(W - 80, 0);
    const int side = std::max(cw - 480, 0);
    int limit = 700;
    if (signupDialog != nullptr)
        limit = signupDialog->getMode() == AuthSignupDialog::anonymous ? 420
                : signupDialog->isSyncModeChoiceHidden()               ? 640
                                                                       : 700;
    // The card is centred between margins of 50 px and grows no taller than its mode's limit. With
    // a limit of 700, H = 900 gives a height of 700 at y = 100, and H = 600 gives 500 at y = 50.
    const int space = std::max(H - 100, 0);
    const int dh = std::min(space, limit);
    const int dy = (space - dh) / 2 + 50;
    const juce::Rectangle<int> dialogBounds(side + 40, dy, 480, dh);

    // The other views lay the card out too but keep it hidden, so its bounds are right when one of
    // these two is chosen.
    const bool dialogPage = currentView == View::SignUp || currentView == View::LogIn;
    if (signupDialog != nullptr)
    {
        // The flag has to change before setBounds, so that a layout set off by the new size
        // already uses it. setBounds calls resized() only when the size changes, hence the
        // explicit call below when the flag flipped.
        const bool moved = std::exchange(signupDialog->rulesBelowFields, false);
        signupDialog->setBounds(dialogBounds);
        if (moved)
            signupDialog->resized();
        signupDialog->setVisible(dialogPage);
    }
    if (termsDialog != nullptr)
    {
        termsDialog->setBounds(dialogBounds);
        termsDialog->setVisible(termsShown());
        if (termsShown())
            termsDialog->toFront(false);
    }

    // Stops 40 px short of the card: at W = 1200 the hero spans 40 to 640 and the card starts at
    // 680.
    heroArea = {40, 40, std::max(side - 40, 0), std::max(H - 80, 0)};
    const auto box = (H - 80 >= 1 && heroArea.getWidth() > 0) ? heroArea : getLocalBounds();

    show({heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get()});
    hide(
        {createAccountButton.get(), orLabel.get(), loginButton.get(), offlinePrefixLabel.get(), anonymousButton.get()});

    // The text column is at most 760 px wide and centred in box. With a hero 1000 px wide starting
    // at 40, colLeft is 40 + 500 - 380 = 160. box falls back to the whole overlay when the hero
    // area is empty, which keeps the later sizes usable.
    const int colW = std::min(box.getWidth(), 760);
    const int fitW = std::max(colW, 152) - 32;
    const int colLeft = box.getX() + box.getWidth() / 2 - colW / 2;

    auto& locale = LocaleManager::getInstance();
    int limitTop = 0, limitBottom = 0;
    const int topSize = fittedTitleSize(locale.getString("landing_hero_title_top"), 110.0f, 0.98f, fitW, limitTop);
    const int bottomSize =
        fittedTitleSize(locale.getString("landing_hero_title_bottom"), 80.0f, 0.72f, fitW, limitBottom);
    // The factor is 28 / 110, so the description shrinks in step with the top title: about 28 at
    // the full size of 110, about 20.4 at 80, and held at 18 from about 70 downwards.
    const float descSize = juce::jlimit(18.0f, 28.0f, (float) topSize * 0.25454545f);

    const juce::Font topFont((float) topSize, juce::Font::bold), bottomFont((float) bottomSize, juce::Font::bold);
    heroTitleTopLabel->setFont(topFont);
    heroTitleBottomLabel->setFont(bottomFont);
    heroDescriptionLabel->setFont(juce::Font(descSize, juce::Font::plain));
    heroDescriptionLabel->lineHeightFactor = 1.35f;

    const int hTop = (int) std::ceil(topFont.getHeight());
    const int hBottom = (int) std::ceil(bottomFont.getHeight());
    // Both gaps follow the top title's size down to a minimum: a size of 110 gives 5 and 30, a
    // size of 80 gives 4 and 24 (28 % would be 22).
    const int gapA = std::max((int) ((float) topSize * 0.05f), 4);
    const int gapB = std::max((int) ((float) topSize * 0.28f), 24);
    const int descW = std::min((int) ((float) colW * 0.92f), colW);
    const int descH = heroDescriptionLabel->getPreferredHeightForWidth(descW);

    // N is the height of the whole stack and then counts down what is left of it. As it starts as
    // the exact sum, each block gets its full height. A stack taller than box extends past it
    // above and below alike, since y is taken from the box's middle.
    int N = gapB + gapA + hTop + hBottom + descH;
    int y = box.getY() + box.getHeight() / 2 - N / 2;

    int used = std::min(N, hTop);
    heroTitleTopLabel->setBounds(colLeft + (colW - limitTop) / 2, y + (used - hTop) / 2, limitTop, hTop);
    y += used;
    N -= used;
    const int g = std::min(N, gapA);
    y += g;
    N -= g;
    used = std::min(N, hBottom);
    heroTitleBottomLabel->setBounds(colLeft + (colW - limitBottom) / 2, y + (used - hBottom) / 2, limitBottom, hBottom);
    y += used;
    N -= used;
    const int g2 = std::min(N, gapB);
    used = std::min(N - g2, descH);
    heroDescriptionLabel->setBounds(colLeft + (colW - descW) / 2, y + g2 + (used - descH) / 2, descW, descH);

    for (auto* label : {heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get()})
        label->setJustification(juce::Justification::centred);
    layoutOverlayChrome();
}

void AnonymousLandingOverlay::layoutCompact()
{
    const int W = getWidth(), H = getHeight();
    // Without a size there is nothing to divide up, and everything below, the creation of the
    // scroll area included, waits for a later call.
    if (W < 1 || H < 1)
        return;
    const auto insets = safeInsets();
    const int t = insets.getTop(), b = insets.getBottom();
    // The content keeps 16 px free at each side. uH is the height the vertical steps are taken
    // from; each step is capped by what remains of it, so that a very low window yields zero
    // heights rather than negative ones.
    const int uW = W > 32 ? W - 32 : 0;
    const int uH = H > 16 ? H - 16 : 0;

    if (isChoicePage())
    {
        languagePicker->setBounds(W - 162, std::max(t, 4) + 4, 150, 35);
        languagePicker->setVisible(true);
        languagePicker->toFront(false);
        const int top = std::min(uH, std::max(t, 10) + 42);
        const int reserve = std::min(uH - top, std::max(b, 36) + 20);
        layoutTessalyChoicePanel({16, top + 8, uW, uH - top - reserve}, true);
        versionLabel->setVisible(false);
        copyrightLabel->setVisible(true);
        copyrightLabel->setJustificationType(juce::Justification::centred);
        copyrightLabel->setBounds(12, H - std::max(b, 8) - 36, W - 24, 36);
        return;
    }

    // A window wider than a phone's (the compact page of a window whose hero has no room beside
    // the card) keeps the full page's picker, which names every language whole.
    if (W >= 600)
        languagePicker->setBounds(W - 162, std::max(t, 4) + 8, 150, 35);
    else
        languagePicker->setBounds(W - 140, std::max(t, 4) + 4, 130, 32);
    languagePicker->setVisible(true);
    if (languagePicker->getParentComponent() != nullptr)
        languagePicker->toFront(false);
    const int top = std::min(uH, std::max(t, 12) + 28);
    const int y0 = top + 8;
    // At H = 800 without insets, top is 40, y0 48 and avail 728, so the usable column ends at 776.
    const int avail = (uH - top) - std::min(uH - top, std::max(b, 4) + 12);

    const int f = std::min(avail, 62);
    const int fy = y0 + avail - f;
    const int versionH = std::min(f, 16);
    versionLabel->setVisible(true);
    versionLabel->setJustificationType(juce::Justification::centredLeft);
    versionLabel->setBounds(16, fy, uW, versionH);
    const int g = std::min(f - versionH, 4);
    copyrightLabel->setVisible(true);
    copyrightLabel->setJustificationType(juce::Justification::topLeft);
    copyrightLabel->setBounds(16, fy + versionH + g, uW, std::min(f - versionH - g, 42));

    // The scroll area gets what lies above the footer less 8 px: 728 - 62 - 8 = 658 in the example
    // of H = 800.
    const int vh = (avail - f) - std::min(avail - f, 8);

    // Made once, at the first compact dialog or terms page, and then reused; the other layouts
    // only hide it.
    if (compactViewport == nullptr)
    {
        compactContent = std::make_unique<CompactScrollContent>();
        compactViewport = std::make_unique<juce::Viewport>();
        // No bars, but the wheel scrolls it (and a drag, below): what lies below the first screen
        // of a narrow window (the sign-up form's foot) is reached with the mouse as with a finger.
        compactViewport->setScrollBarsShown(false, false, true, false);
        compactViewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible(*compactViewport);
    }
    auto& content = *compactContent;
    // Covers only the first attachment, which happens even on the terms page. When the full page
    // has since taken the parts back, the branch for pages without terms below returns them to the
    // content.
    if (!compactContentAttached)
    {
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get(), signupDialog.get()})
            moveTo(c, content);
        compactContentAttached = true;
    }
    const bool terms = termsShown();
    // The terms card stands outside the scroll content, because the viewport is hidden while the
    // card shows.
    if (terms)
        moveTo(termsDialog.get(), *this);
    else
        for (juce::Component* c :
             std::initializer_list<juce::Component*>{heroTitleTopLabel.get(), heroTitleBottomLabel.get(),
                                                     heroDescriptionLabel.get(), signupDialog.get(), termsDialog.get()})
            moveTo(c, content);

    // false leaves the content owned by compactContent; the viewport must not delete it as well.
    if (compactViewport->getViewedComponent() != &content)
        compactViewport->setViewedComponent(&content, false);
    // A scroll area that was hidden (a full or a terms page before) shows its content from the top.
    const int notedY = compactViewport->isVisible() ? compactViewport->getViewPositionY() : 0;
    compactViewport->setBounds(16, y0, uW, vh);

    // The height the sign-in card is given in the scroll content, by mode, and less where the
    // sync-mode choice is hidden. layoutFullDialogPage has its own limits, which differ for login.
    int D = 700;
    if (signupDialog != nullptr)
    {
        const bool hidden = signupDialog->isSyncModeChoiceHidden();
        switch (signupDialog->getMode())
        {
            case AuthSignupDialog::signUp: D = hidden ? 640 : 700; break;
            case AuthSignupDialog::login: D = hidden ? 520 : 600; break;
            case AuthSignupDialog::anonymous: D = 420; break;
            case AuthSignupDialog::social: D = 460; break;
        }
    }
    // While a text editor has the focus the content gets 300 px more below the card, so that a
    // field near the foot can still be scrolled up to the place globalFocusChanged wants.
    const int U = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr ? 300 : 0;

    if (terms)
    {
        compactViewport->setVisible(false);
        // The top title is the one hero part the terms page shows, so it leaves the hidden scroll
        // content and stands above the card. With vh = 658 the steps are 12, 56 and 16, leaving
        // 574 for the card.
        moveTo(heroTitleTopLabel.get(), *this);
        heroTitleTopLabel->setFont(juce::Font(28.0f, juce::Font::bold));
        const int g1 = std::min(vh, 12);
        const int h1 = std::min(vh - g1, 56);
        heroTitleTopLabel->setBounds(16, y0 + g1, uW, h1);
        heroTitleTopLabel->setJustification(juce::Justification::centred);
        heroTitleTopLabel->setVisible(true);
        heroTitleTopLabel->toFront(false);
        hide({heroTitleBottomLabel.get(), heroDescriptionLabel.get()});
        const int g2 = std::min(vh - g1 - h1, 16);
        termsDialog->setBounds(16, y0 + g1 + h1 + g2, uW, vh - g1 - h1 - g2);
        termsDialog->setVisible(true);
        termsDialog->toFront(false);
        hide({signupDialog.get()});
        // The terms page has no hero, so the area of an earlier layout must not linger.
        heroArea = {};
        return;
    }

    compactViewport->setVisible(true);
    // 212 is the hero's 200 and the gap of 12 above the card. A login card of 600 needs 812, or
    // 1112 while a field is edited; a taller viewport stretches the content to its own height.
    const int contentH = std::max(D + U + 212, vh);
    content.setBounds(content.getX(), content.getY(), uW, contentH);
    // Puts back the scroll position noted before the bounds changed, limited to the new range.
    // With content of 812 in a viewport of 658, a noted 400 becomes 154, as happens when the extra
    // editing room goes away.
    compactViewport->setViewPosition(0, std::min(std::max(contentH - compactViewport->getHeight(), 0), notedY));
    const int heroH = std::min(contentH, 200);
    heroArea = {0, 0, uW, heroH};
    // In a page of 32 px or less uW is 0, so the labels are measured against the page itself.
    const int Lw = (uW >= 1 && contentH > 0) ? uW : W;
    const int Lh = (uW >= 1 && contentH > 0) ? heroH : H;
    heroTitleTopLabel->setFont(juce::Font(32.0f, juce::Font::bold));
    heroTitleBottomLabel->setFont(juce::Font(16.0f, juce::Font::bold));
    heroDescriptionLabel->setFont(juce::Font(13.0f, juce::Font::plain));
    // 164 is the sum of the labels (64, 44, 48) and two gaps of 4. In a hero of 200 they start at
    // 18, 86 and 134 and end at 182.
    int y = std::max((Lh - 164) / 2, 6);
    heroTitleTopLabel->setBounds(40, y, Lw - 80, 64);
    y += 68;
    heroTitleBottomLabel->setBounds(10, y, Lw - 20, 44);
    y += 48;
    heroDescriptionLabel->setBounds(10, y, Lw - 20, 48);
    for (auto* label : {heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get()})
        label->setJustification(juce::Justification::centred);
    hide({createAccountButton.get(), orLabel.get(), loginButton.get()});
    if (signupDialog != nullptr)
    {
        const int gap = std::min(contentH - heroH, 12);
        // As on the full page, the flag is set before setBounds and a flip forces a layout. Here
        // the value wanted is true, so the card has changed when the old value was false.
        const bool moved = !std::exchange(signupDialog->rulesBelowFields, true);
        signupDialog->setBounds(0, heroH + gap, uW, std::min(contentH - heroH - gap, D));
        if (moved)
            signupDialog->resized(); // at the same bounds too, now that its rules move
        signupDialog->setVisible(currentView == View::SignUp || currentView == View::LogIn);
    }
    hide({termsDialog.get()});
}

void AnonymousLandingOverlay::layoutTessalyChoicePanel(juce::Rectangle<int> area, bool compact)
{
    const std::initializer_list<juce::Component*> moved{
        heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get(), createAccountButton.get(),
        orLabel.get(),           loginButton.get(),          offlinePrefixLabel.get(),   anonymousButton.get()};
    // The sign-in layouts may have left the hero labels in the scroll content, which is hidden
    // here, so all parts are brought back to the overlay before they are shown.
    for (auto* c : moved)
        moveTo(c, *this);
    hide({signupDialog.get(), termsDialog.get(), compactViewport.get()});
    show(moved);

    // The full column takes 78 % of the area up to 1100 px: an area of 1120 gives 873 and a
    // description of 628. The compact one stops at 420 and 360.
    const int w = compact ? std::min(420, area.getWidth()) : std::min(1100, (int) ((float) area.getWidth() * 0.78f));
    const int cx = area.getX() + area.getWidth() / 2;
    const int left = cx - w / 2;
    const int descW = compact ? std::min(360, w) : std::min(760, (int) ((float) w * 0.72f));

    // The full column's titles at their sizes where the column holds them, smaller (as the
    // sign-in page's hero fits them) where a narrow window's column does not.
    float topSize = compact ? 46.0f : 110.0f, bottomSize = compact ? 34.0f : 80.0f;
    if (!compact)
    {
        auto& locale = LocaleManager::getInstance();
        int limit = 0;
        // The labels span the whole column, so the share is 1 and the limit handed back is not
        // needed.
        topSize = (float) fittedTitleSize(locale.getString("landing_hero_title_top"), topSize, 1.0f, w, limit);
        bottomSize = (float) fittedTitleSize(locale.getString("landing_hero_title_bottom"), bottomSize, 1.0f, w, limit);
    }
    heroTitleTopLabel->setFont(juce::Font(topSize, juce::Font::bold));
    heroTitleBottomLabel->setFont(juce::Font(bottomSize, juce::Font::bold));
    heroDescriptionLabel->setFont(juce::Font(compact ? 17.0f : 28.0f, juce::Font::plain));
    heroDescriptionLabel->lineHeightFactor = 1.35f;

    // The full column is laid out for a description of up to two lines. Each line more moves the
    // whole column up by its height (as far as the area's top) rather than pushing ANONYMOUS
    // TESTING down into the picture's wave; the compact column has room below for them.
    const int dh = heroDescriptionLabel->getPreferredHeightForWidth(descW);
    const auto descriptionFont = heroDescriptionLabel->getFont();
    // Height of two lines: one at the font height and one at 1.35 times that. A font height of 28
    // gives 65.8, rounded up to 66; only what dh has beyond this lifts the column.
    const int twoLines = (int) std::ceil(descriptionFont.getHeight() * (1.0f + heroDescriptionLabel->lineHeightFactor));
    const int top = area.getY() + (int) ((float) area.getHeight() * (compact ? 0.06f : 0.1f));
    const int lift = compact ? 0 : std::min(std::max(dh - twoLines, 0), top - area.getY());
    // The column starts higher by lift and is taller by the same amount, so its lower end stays
    // where it was. In an area 820 high, top is 82 below the area's edge, which is also the most
    // it can be lifted.
    ColumnSteps column{top - lift, (int) ((float) area.getHeight() * (compact ? 0.88f : 0.78f)) + lift};
    const auto place = [&column, left, w](juce::Component& c, int wanted) {
        // y is read before take, as the part's top edge; the answer of take becomes the part's
        // height.
        const int y = column.y;
        c.setBounds(left, y, w, column.take(wanted));
    };

    place(*heroTitleTopLabel, compact ? 56 : 116);
    column.take(compact ? 4 : 6);
    place(*heroTitleBottomLabel, compact ? 44 : 86);
    column.take(compact ? 18 : 32);
    {
        const int y = column.y;
        const int h = column.take(dh);
        // The label keeps its full height dh and is centred on the space it was granted, so a
        // short column makes it overlap its neighbours evenly instead of cutting the text.
        heroDescriptionLabel->setBounds(left + (w - descW) / 2, y + (h - dh) / 2, descW, dh);
    }
    column.take(compact ? 30 : 40);

    if (createAccountButton != nullptr && orLabel != nullptr && loginButton != nullptr)
    {
        // The row is symmetrical about bx: buttons of 240 px, the 70 px label in the middle and 18
        // px between them, 586 px in all, whatever the column's width.
        const int bx = left + w / 2;
        if (!compact)
        {
            const int y = column.y;
            createAccountButton->setBounds(bx - 293, y, 240, 50);
            orLabel->setBounds(bx - 35, y, 70, 50);
            loginButton->setBounds(bx + 53, y, 240, 50);
            column.take(50);
        }
        else
        {
            // Stacked instead of side by side: 260 px wide in a column of 280 or more. Each button
            // stays 42 px high and is centred on the height that was left for it.
            const int bw = std::min(w, 280) - 20;
            const int x = left + (w - bw) / 2;
            int y = column.y;
            int h = column.take(42);
            createAccountButton->setBounds(x, y - (42 - h) / 2, bw, 42);
            column.take(8);
            y = column.y;
            orLabel->setBounds(left, y, w, column.take(24));
            column.take(8);
            y = column.y;
            h = column.take(42);
            loginButton->setBounds(x, y - (42 - h) / 2, bw, 42);
        }
    }
    column.take(compact ? 34 : 64);

    place(*offlinePrefixLabel, compact ? 26 : 30);
    const int g = std::min(column.remaining, compact ? 10 : 12);
    const int bh = compact ? 36 : 38;
    const int bw = compact ? 210 : 220;
    // The button keeps its height even when the column has run out. With 30 px remaining, a gap of
    // 12 leaves 18 for a height of 38, so the button moves up by 10 and overhangs both ends
    // equally.
    anonymousButton->setBounds(left + (w - bw) / 2, column.y + g + (std::min(column.remaining - g, bh) - bh) / 2, bw,
                               bh);
}

void AnonymousLandingOverlay::layoutOverlayChrome()
{
    // The full pages' edge lines, each 12 px from its side; layoutCompact places the same three
    // parts itself.
    const int W = getWidth(), H = getHeight();
    languagePicker->setBounds(W - 162, 12, 150, 35);
    languagePicker->setVisible(true);
    if (languagePicker->getParentComponent() != nullptr)
        languagePicker->toFront(false);
    copyrightLabel->setBounds(W - 412, H - 32, 400, 20);
    versionLabel->setBounds(12, H - 32, 200, 20);
    if (narrowFormShown)
    {
        // Widened past the narrow form: the edge lines are the full page's again.
        copyrightLabel->setJustificationType(juce::Justification::centredRight);
        versionLabel->setVisible(true);
        narrowFormShown = false;
    }
}

// ---- compact focus handling -----------------------------------------------------------------------

void AnonymousLandingOverlay::globalFocusChanged(juce::Component* focused)
{
    // Two steps follow a focus change: a text field of this page is scrolled into view at once,
    // and any change, the loss of focus included, queues another layout, which adds or drops the
    // extra editing room.
    if (laysOutCompact() && compactViewport != nullptr && compactContent != nullptr && focused != nullptr)
        if (auto* editor = dynamic_cast<juce::TextEditor*>(focused))
        {
            bool inside = false;
            // Climbs the parents, because focus changes anywhere in the program can arrive here; a
            // field outside the overlay must not scroll it.
            for (auto* p = editor->getParentComponent(); p != nullptr && !inside; p = p->getParentComponent())
                inside = p == compactContent.get() || p == this;
            if (inside)
            {
                // The content grows for the editing first, so that the field can reach its place.
                resized();
                // The field may be nested several components deep, so its bounds are converted
                // from its parent's coordinates to the content's. Its top then lands a third of
                // the way down the viewport: y = 700 in a height of 600 scrolls to 500.
                const int y = compactContent->getLocalArea(editor->getParentComponent(), editor->getBounds()).getY();
                compactViewport->setViewPosition(0, std::max(y - compactViewport->getHeight() / 3, 0));
            }
        }
    if (laysOutCompact() && isShowing())
    {
        // The overlay may be deleted before the posted call runs, so the call holds a weak
        // reference and does nothing once that is empty.
        juce::WeakReference<AnonymousLandingOverlay> weak(this);
        juce::MessageManager::callAsync([weak] {
            if (auto* self = weak.get())
                self->resized();
        });
    }
}

void AnonymousLandingOverlay::mouseDown(const juce::MouseEvent&)
{
    // A press on the page itself ends text entry in compactMode only; a window that is merely
    // narrow keeps the focus here. Presses on the scroll content go to CompactScrollContent
    // instead.
    if (!compactMode)
        return;
    if (auto* editor = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()))
        editor->giveAwayKeyboardFocus();
}

void AnonymousLandingOverlay::CompactScrollContent::mouseDown(const juce::MouseEvent& event)
{
    tapStart = event.getPosition();
}

void AnonymousLandingOverlay::CompactScrollContent::mouseUp(const juce::MouseEvent& event)
{
    // The cast drops the fraction, so a movement of (3, 9), 9.49 px, still counts as a tap, and
    // (6, 8), 10 px, as a drag.
    if ((int) tapStart.getDistanceFrom(event.getPosition()) > 9)
        return;
    // With the focus given away, the next compact layout finds no text editor and takes the 300 px
    // of editing room back.
    if (auto* editor = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()))
        editor->giveAwayKeyboardFocus();
}
