// The layout of the sign-in dialog's four modes. A running area hands out rows from its top, each
// clamped to what is left, so that a low dialog squeezes its lowest rows first.

#include "account/signin/AuthSignupDialog.h"

#include <algorithm>

namespace
{
/** Takes n pixels (at most what is left) from the top of area. */
juce::Rectangle<int> take(juce::Rectangle<int>& area, int n)
{
    return area.removeFromTop(std::min(n, area.getHeight()));
}

/** A field label of 18 px, 2 px of space, and the 34 px row of its field, which is returned. */
juce::Rectangle<int> labelledRow(juce::Rectangle<int>& area, juce::Component& label)
{
    label.setBounds(take(area, 18));
    take(area, 2);
    return take(area, 34);
}

/** A row holding a field and its show/hide button on the right: 60 px, or what the button's
    longer text needs (up to a third of the row), the field giving up what the button takes. */
void placeFieldRow(juce::Rectangle<int> row, int x, int width, int v, juce::Component& field, HorizontalButton& toggle)
{
    const int toggleWidth = std::clamp(toggle.getWidthToShowWhole(34), 60, std::max(60, width / 3));
    field.setBounds(x, row.getY(), std::max(v - 5 - toggleWidth, 0), row.getHeight());
    toggle.setBounds(x + width - toggleWidth, row.getY(), toggleWidth, 34);
}
} // namespace

void AuthSignupDialog::resized()
{
    const int W = getWidth();
    closeButton.setBounds(W - 40, 10, 30, 30);
    closeButton.setVisible(!hostedInOverlay || onCloseRequested != nullptr);
    if (closeButton.isVisible())
        closeButton.toFront(false);

    const int v = std::min(W, 380) - 60;
    const int x = (W - v) / 2;
    const int width = std::max(v, 0);

    tabStrip.setVisible(mode != anonymous);
    if (mode != anonymous)
    {
        int t = std::max(std::min(W, 420), 41) - 40;
        // A narrow card in the landing page keeps the strip clear of its close control.
        if (hostedInOverlay && closeButton.isVisible())
            t = std::min(t, std::max(W - 88, 1));
        tabStrip.setBounds((W - t) / 2, 16, t, 40);
        tabStrip.selectedIndex = mode == login ? 2 : mode == social ? 1 : 0;
        tabStrip.repaint();
    }

    // Each mode shows its own group only; the sync row goes with the two e-mail forms.
    setSignupComponentsVisible(mode == signUp);
    setLoginComponentsVisible(mode == login);
    setSocialComponentsVisible(mode == social);
    setSyncModeComponentsVisible(mode == signUp || mode == login);
    offlineInfoText.setVisible(mode == anonymous);
    proceedButton.setVisible(mode == anonymous);

    switch (mode)
    {
        case signUp: layoutSignup(x, width); break;
        case login: layoutLogin(x, width); break;
        case anonymous: layoutAnonymous(x, width); break;
        case social: layoutSocial(x, width); break;
    }
}

void AuthSignupDialog::layoutSignup(int x, int width)
{
    const int v = std::min(getWidth(), 380) - 60;
    juce::Rectangle<int> area(x, 60, width, getHeight());
    take(area, 14);
    fullNameField.setBounds(labelledRow(area, fullNameLabel));
    take(area, 6);
    emailField.setBounds(labelledRow(area, emailLabel));
    take(area, 6);
    passwordField.setBounds(labelledRow(area, passwordLabel));
    take(area, 6);
    placeFieldRow(labelledRow(area, confirmLabel), x, width, v, confirmField, showHideButton);
    const auto placeRules = [&] {
        requirementsHeading.setBounds(take(area, 14));
        take(area, 2);
        requirementsList.setBounds(take(area, 30));
    };
    // In a narrow window's page the rules come right below the fields they are about: below
    // SIGN UP they lie past its first screen.
    const bool rulesFirst = rulesBelowFields;
    if (rulesFirst)
    {
        take(area, 10);
        placeRules();
    }
    layoutSyncBlock(area, width);
    signupButton.setBounds(take(area, 38));
    take(area, 20);
    loginLink.setBounds(take(area, 22));
    if (!rulesFirst)
    {
        take(area, 22);
        placeRules();
    }
}

void AuthSignupDialog::layoutLogin(int x, int width)
{
    const int v = std::min(getWidth(), 380) - 60;
    juce::Rectangle<int> area(x, 60, width, getHeight());
    take(area, 14);
    loginEmailField.setBounds(labelledRow(area, loginEmailLabel));
    take(area, 6);
    placeFieldRow(labelledRow(area, loginPasswordLabel), x, width, v, loginPasswordField, loginShowHideButton);
    layoutSyncBlock(area, width);
    signInButton.setBounds(take(area, 38));
    take(area, 20);
    forgotPasswordLink.setBounds(take(area, 22));
    take(area, 6);
    backLink.setBounds(take(area, 22));
}

void AuthSignupDialog::layoutSyncBlock(juce::Rectangle<int>& area, int width)
{
    if (syncModeChoiceHidden)
    {
        dividerOne = dividerTwo = {};
        take(area, 20);
        return;
    }
    take(area, 10);
    dividerOne = take(area, 1);
    take(area, 10);
    syncModeLabel.setBounds(take(area, 18));
    take(area, 2);
    auto row = take(area, 34);
    const int half = (width - 40) / 2;
    cloudChoice.setBounds(row.removeFromLeft(std::min(width, half)));
    row.removeFromLeft(std::min(row.getWidth(), 4));
    localChoice.setBounds(row.removeFromLeft(std::min(row.getWidth(), half)));
    row.removeFromLeft(std::min(row.getWidth(), 4));
    syncInfoButton.setBounds(row.getX(), row.getY() + 4, std::max(std::min(row.getWidth(), 30), 0),
                             std::max(row.getHeight() - 8, 0));
    take(area, 6);
    syncRequiredNotice.setBounds(take(area, 16));
    take(area, 6);
    privacyLink.setBounds(take(area, 16));
    take(area, 10);
    dividerTwo = take(area, 1);
    take(area, 20);
}

void AuthSignupDialog::layoutAnonymous(int x, int width)
{
    const int H = getHeight();
    const int h = std::min(H - 68, 220);
    offlineInfoText.setBounds(x, 60, width, h);
    juce::Rectangle<int> area(x, 60 + h, width, std::max(H - h, 0));
    take(area, 20);
    proceedButton.setBounds(take(area, 38));
}

void AuthSignupDialog::layoutSocial(int x, int width)
{
    dividerOne = dividerTwo = {};

    const int W = getWidth(), H = getHeight();
    const int c = std::max(std::min(W, 420), 41) - 40;
    const int cardX = (W - c) / 2;
    const int top = std::min(H, 60);
    const int T = std::max(socialHeadline.getPreferredHeightForWidth(c), 36) + 4;
    const int K = socialFootnote.getPreferredHeightForWidth(c) + 4;
    const bool hasStatus = socialBusy && socialStatusText.getText().isNotEmpty();
    const int S = hasStatus ? (socialCancelShown ? 90 : 68) : 0;
    const int M = hasStatus ? S + 30 : 40;
    const int F = (H - top) - T - K - 152;
    const int G = std::max(F, M);
    const int shownFootnote = F < M ? std::max(F + K - M, 0) : K;
    int spacer = G / 4;
    int gap = spacer;
    if (hasStatus && S > G / 4)
    {
        gap = std::max((G - S) / 3, 10);
        spacer = S;
    }

    juce::Rectangle<int> area(x, top, width, std::max(H - top, 0));
    take(area, gap);
    socialHeadline.setBounds(cardX, area.getY(), c, T);
    take(area, T);
    take(area, gap);
    const int b = std::min(width, 300);
    const int buttonX = x + (width - b) / 2;
    for (auto* button : {&appleButton, &googleButton, &phoneButton})
    {
        const auto row = take(area, 44);
        button->setBounds(buttonX, row.getY() + (row.getHeight() - 44) / 2, b, 44);
        if (button != &phoneButton)
            take(area, 10);
    }
    auto space = take(area, spacer);
    socialFootnote.setBounds(cardX, space.getBottom(), c, shownFootnote);

    const int statusHeight = socialBusy && socialCancelShown ? 70 : 48;
    const int s = std::min(space.getHeight(), statusHeight);
    auto status = space.withSizeKeepingCentre(space.getWidth(), s);
    socialStatusText.setBounds(x, status.getY(), width, std::min(s, 48));
    fitSocialStatusFont();
    status.removeFromTop(std::min(s, 48));
    socialCancelButton.setBounds(x + (width - 120) / 2, status.getY() + (std::min(status.getHeight(), 22) - 22) / 2,
                                 120, 22);
    socialCancelButton.setVisible(socialBusy && socialCancelShown);
    appleButton.setVisible(true);
    googleButton.setVisible(true);
}
