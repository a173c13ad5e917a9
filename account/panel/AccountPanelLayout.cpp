// The account panel's three layouts (mobile column, desktop card, desktop section cards), the
// accordion's inner layout and the painting of the panel, its divider lines and the chevron.

#include "account/panel/AccountPanelComponent.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace TC = TemplateConstantsV2;

namespace
{
/** Rows cut from the top of what is left: each takes min(nominal, left). */
struct RowCutter
{
    int y;
    int left;

    int take(int nominal)
    {
        const int h = std::max(0, std::min(nominal, left));
        y += h;
        left -= h;
        return h;
    }
};

/** A link's text is set in its usual underlined font (0.7 of the link's height) when it fits the
    link's width, else in the largest size down to the kit's floor (80 %) at which it does, so that
    an address or a name is read whole instead of ending in "...". */
void fitLinkFont(juce::HyperlinkButton& link)
{
    const float natural = 0.7f * (float) link.getHeight(), floor = natural * 0.8f;
    const float room = (float) std::max(link.getWidth() - 4, 0);
    const auto width = [&link](float size) {
        return juce::Font(size, juce::Font::underlined).getStringWidthFloat(link.getButtonText());
    };
    float size = natural;
    while (size > floor && width(size) > room)
        size = std::max(floor, size - 0.5f);
    if (width(size) > room)
        size = natural; // too wide at any size allowed: kept at its usual size
    link.setFont(juce::Font(size, juce::Font::underlined), false, juce::Justification::centredLeft);
}

/** The width a link needs for its whole text at the font size `scale` of its usual one (0.7 of
    `height`), with the margin fitLinkFont keeps. */
int linkNeed(const juce::HyperlinkButton& link, int height, float scale)
{
    const juce::Font font(0.7f * (float) height * scale, juce::Font::underlined);
    return (int) std::ceil(font.getStringWidthFloat(link.getButtonText())) + 5;
}

bool isDark(juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b) < 0.55f;
}
} // namespace

void AccountPanelComponent::shareLinkRow(int& first, int& second, int third, int height) const
{
    // The three links keep their equal columns while each text fits its own. When one does not (the
    // support address is the longest), the row is shared out by what the texts need: at their usual
    // size when the row holds them so, else at the largest common size down to the kit's floor;
    // the website keeps the rest of the row.
    const std::array<const juce::HyperlinkButton*, 3> links{&contactEmailLink, &communityLink, &websiteLink};
    const std::array<int, 3> widths{first, second, third};
    bool allFit = true;
    for (size_t i = 0; i < links.size(); ++i)
        allFit = allFit && linkNeed(*links[i], height, 1.0f) <= widths[i];
    if (allFit)
        return;
    const int room = first + second + third;
    for (float scale = 1.0f; scale >= 0.8f - 0.001f; scale -= 0.025f)
    {
        const int a = linkNeed(contactEmailLink, height, scale), b = linkNeed(communityLink, height, scale),
                  c = linkNeed(websiteLink, height, scale);
        if (a + b + c > room)
            continue;
        const int spare = room - a - b - c;
        first = a + spare / 3;
        second = b + spare / 3;
        return;
    }
}

int AccountPanelComponent::emailLineHeight(int shown, int withNote, int width) const
{
    if (!accountEmailLabel.isVisible())
        return 0;
    // The note's lines at the size of the status line below it, rather than shrunk into the row.
    const auto border = accountEmailLabel.getBorderSize();
    const auto font = accountEmailLabel.getFont();
    const auto placed = TextFit::layout(accountEmailLabel.getText(), font, (float) (width - border.getLeftAndRight()),
                                        1.0e6f, std::numeric_limits<int>::max());
    const int needed = (int) std::ceil(font.getHeight() * (float) placed.lines.size()) + border.getTopAndBottom() + 2;
    return std::max(emailNoteShown ? withNote : shown, needed);
}

void AccountPanelComponent::resized()
{
    dividerY.fill(-1);
    if (mobileLayout)
        layoutMobile();
    else
        layoutDesktop();
    layoutAccordion();
    for (auto* link : {&contactEmailLink, &communityLink, &websiteLink})
        fitLinkFont(*link);
    for (auto& card : sectionCards)
        card.toBack();
}

void AccountPanelComponent::layoutMobile()
{
    for (auto& card : sectionCards)
        card.setVisible(false);
    const int W = getWidth();
    const int w = std::max(W - 14, 0);
    const int x = 7;
    const int half = (w - 8) / 2;
    const int A = std::max(half, 120);
    const int B = A - 60;
    const int P = std::min(w - 80, A + 20);
    const int R = std::min(w, P);
    mobilePickerWidth = P;

    // The top row, filled from the right edge.
    int right = x + w;
    int c = w;
    if (closeButton->isVisible())
    {
        const int cw = std::min(w, 30);
        closeButton->setBounds(right - cw, 8, cw, 30);
        right -= cw;
        const int gap = std::min(w - cw, 8);
        right -= gap;
        c = w - cw - gap;
    }
    // The two pills are B wide, or as wide as their texts need to keep off their rounded ends,
    // taken from the title's room as far as the whole title leaves it; what they cannot have is
    // taken from both alike.
    const int titleNeed = (int) std::ceil(titleLabel.getFont().getStringWidthFloat(titleLabel.getText()))
                          + titleLabel.getBorderSize().getLeftAndRight() + 1;
    int logoutWant = std::max(B, logoutButton->getWidthClearOfEnds(30));
    int signInWant = std::max(B, signInButton->getWidthClearOfEnds(30));
    const int pillRoom = std::max(2 * B + 8, c - titleNeed);
    if (int over = logoutWant + 8 + signInWant - pillRoom; over > 0)
    {
        const auto give = [&over, B](int& want, int share) {
            const int taken = std::clamp(share, 0, want - B);
            want -= taken;
            over -= taken;
        };
        give(logoutWant, (over + 1) / 2);
        give(signInWant, over);
        give(logoutWant, over);
    }
    const int a = std::min(c, logoutWant + 8 + signInWant);
    const int logoutW = std::min(a, logoutWant);
    logoutButton->setBounds(right - logoutW, 8, logoutW, 30);
    const int gap = std::min(a - logoutW, 8);
    const int signInW = std::min(a - logoutW - gap, signInWant);
    signInButton->setBounds(right - logoutW - gap - signInW, 8, signInW, 30);
    titleLabel.setBounds(x, 8, c - a, 30);

    const int d = emailLineHeight(36, 72, w);
    accountEmailLabel.setBounds(x, 42, w, d);
    loginStatusLabel.setBounds(x, 42 + d, w, 36);
    dividerY[0] = 84 + d;
    int E = 70 + d; // signed out: the contact rows follow the first divider
    if (isLoggedIn)
    {
        emailOptInTitleLabel.setBounds(x, 90 + d, w, 16);
        emailOptInPicker->setBounds(x, 110 + d, R, 30);
        dividerY[1] = 146 + d;
        deleteAccountAccordion.setBounds(x, 152 + d, w, deleteAccountExpanded ? 157 : 39);
        E = deleteAccountAccordion.getBottom();
        dividerY[2] = E + 14;
    }

    const int k = std::min(w, half);
    const int g = std::min(w - k, 8);
    const int linkW = std::min(w - k - g, half);
    // The e-mail address takes from the caption's column what the caption leaves free, when its own
    // column is too narrow for it.
    const int captionNeed =
        (int) std::ceil(contactLabel.getFont().getStringWidthFloat(contactLabel.getText().toUpperCase()))
        + contactLabel.getBorderSize().getLeftAndRight();
    const int emailNeed =
        (int) std::ceil(juce::Font(14.0f, juce::Font::underlined).getStringWidthFloat(contactEmailLink.getButtonText()))
        + 4;
    const int shift = std::clamp(emailNeed - linkW, 0, std::max(k - captionNeed, 0));
    contactLabel.setBounds(x, E + 20, k - shift, 20);
    contactEmailLink.setBounds(x + k + g - shift, E + 20, linkW + shift, 20);
    communityLink.setBounds(x, E + 46, k, 20);
    websiteLink.setBounds(x + k + g, E + 46, linkW, 20);
    dividerY[3] = E + 72;
    dividerY[4] = E + 90;
    // The update button grows to the left, to keep its text off its rounded ends, as far as the
    // whole section title leaves it room.
    const int softwareNeed = (int) std::ceil(softwareLabel.getFont().getStringWidthFloat(softwareLabel.getText()))
                             + softwareLabel.getBorderSize().getLeftAndRight() + 1;
    const int updateW =
        std::clamp(checkForUpdatesButton->getWidthClearOfEnds(30), R, std::max(R, w - softwareNeed - 8));
    softwareLabel.setBounds(x, E + 102, std::max(w - updateW - std::min(w - updateW, 8), 0), 30);
    checkForUpdatesButton->setBounds(x + w - updateW, E + 102, updateW, 30);
    versionLabel.setBounds(x, E + 144, w, 15);
    copyrightLabel.setBounds(x, E + 159, w, 15);
    // A trademark notice wider than the column wraps onto as many 10-px lines as it needs.
    int footnoteTop = E + 174;
    for (auto* label : {&vstTrademarkLabel, &asioTrademarkLabel})
    {
        const int room = std::max(w - label->getBorderSize().getLeftAndRight(), 1);
        juce::AttributedString notice(label->getText());
        notice.setFont(label->getFont());
        juce::TextLayout lines;
        lines.createLayout(notice, (float) room);
        const int count = std::max(lines.getNumLines(), 1);
        const int h = count == 1 ? 18 : count * 11 + 4;
        label->setBounds(x, footnoteTop, w, h);
        footnoteTop += h;
    }

    const int needed = footnoteTop + 8;
    if (needed != contentHeight)
    {
        contentHeight = needed;
        if (onContentHeightChanged)
            onContentHeightChanged();
    }
}

void AccountPanelComponent::layoutDesktop()
{
    const int W = getWidth(), H = getHeight();
    for (auto& card : sectionCards)
        card.setVisible(cardStyle);
    closeButton->setBounds(W - 40, 10, 30, 30);
    // The two pills are 90 wide, or as wide as their texts need, taken from the title's room.
    const int logoutW = std::max(90, logoutButton->getWidthClearOfEnds(28));
    const int signInW = std::max(90, signInButton->getWidthClearOfEnds(28));
    logoutButton->setBounds(W - 48 - logoutW, 11, logoutW, 28);
    signInButton->setBounds(logoutButton->getX() - 8 - signInW, 11, signInW, 28);

    RowCutter rows{12, std::max(H - 24, 0)};
    titleLabel.setBounds(12, 12, std::clamp(signInButton->getX() - 20, 0, 200), rows.take(28));
    rows.take(12);
    const int accordionHeight = deleteAccountExpanded ? 145 : 39;

    if (!cardStyle)
    {
        const int C = std::max(W - 24, 0);
        const auto row = [&](juce::Component& c, int nominal, int width) {
            const int top = rows.y;
            c.setBounds(12, top, width, rows.take(nominal));
        };
        row(accountEmailLabel, emailLineHeight(22, 36, C), C);
        row(loginStatusLabel, 22, C);
        rows.take(18);
        dividerY[0] = rows.y;
        rows.take(18);
        if (isLoggedIn)
        {
            row(emailOptInTitleLabel, 16, C);
            rows.take(4);
            row(*emailOptInPicker, 30, std::min(C, 180));
            rows.take(18);
            dividerY[1] = rows.y;
            rows.take(18);
            row(deleteAccountAccordion, accordionHeight, C);
            rows.take(8);
            rows.take(18);
            dividerY[2] = rows.y;
            rows.take(18);
        }
        row(contactLabel, 18, C);
        rows.take(6);
        {
            const int top = rows.y, h = rows.take(24);
            const int m = std::max((C - 20) / 3, 80);
            int first = std::min(C, m);
            const int g1 = std::min(C - first, 10);
            int second = std::min(C - first - g1, m);
            const int g2 = std::min(C - first - g1 - second, 10);
            shareLinkRow(first, second, C - first - g1 - second - g2, h);
            contactEmailLink.setBounds(12, top, first, h);
            communityLink.setBounds(12 + first + g1, top, second, h);
            websiteLink.setBounds(12 + first + g1 + second + g2, top, C - first - g1 - second - g2, h);
        }
        rows.take(24);
        dividerY[4] = rows.y;
        rows.take(24);
        row(softwareLabel, 20, C);
        rows.take(6);
        row(*checkForUpdatesButton, 30, std::min(C, std::max(180, checkForUpdatesButton->getWidthClearOfEnds(30))));

        // The footer, from the bottom of the content area upwards.
        const int block = std::min(std::max(H - 24, 0), 90);
        int bottom = H - 12;
        for (auto* label : {&asioTrademarkLabel, &vstTrademarkLabel, &copyrightLabel, &versionLabel})
        {
            const int h = std::min(15, std::max(bottom - (H - 12 - block), 0));
            label->setBounds(12, bottom - h, C, h);
            bottom -= h;
        }
        return;
    }

    // Section cards at x 15, rows inside at x 27.
    const int cardW = std::max(W - 30, 0);
    const int i = std::max(W - 54, 0);
    int cardIndex = 0;
    const auto card = [&](int nominal) {
        const int top = rows.y;
        const int h = rows.take(nominal);
        sectionCards[(size_t) cardIndex++].setBounds(15, top, cardW, h);
        return top;
    };
    const auto gap = [&] { rows.take(5); };

    const int e = emailLineHeight(22, 36, i);
    int top = card(38 + e);
    accountEmailLabel.setBounds(27, top + 8, i, e);
    loginStatusLabel.setBounds(27, top + 8 + e, i, 22);
    gap();
    if (isLoggedIn)
    {
        top = card(66);
        emailOptInTitleLabel.setBounds(27, top + 8, i, 16);
        emailOptInPicker->setBounds(27, top + 28, std::min(i, 180), 30);
        gap();
        const int atop = rows.y;
        deleteAccountAccordion.setBounds(15, atop, cardW, rows.take(accordionHeight));
        gap();
    }
    else
        sectionCards[(size_t) cardIndex++].setVisible(false); // the e-mail card: nothing to show
    top = card(72);
    {
        const int r = std::min(i, 180);
        contactEmailLink.setBounds(27 + i - r, top + 8, r, 22);
        contactLabel.setBounds(27, top + 8, i - r - std::min(i - r, 8), 22);
        const int q = std::max((i - 10) / 2, 80);
        const int first = std::min(i, q);
        const int g = std::min(i - first, 10);
        communityLink.setBounds(27, top + 34, first, 24);
        websiteLink.setBounds(27 + first + g, top + 34, i - first - g, 24);
    }
    gap();
    top = card(74);
    softwareLabel.setBounds(27, top + 8, i, 20);
    checkForUpdatesButton->setBounds(27, top + 34,
                                     std::min(i, std::max(180, checkForUpdatesButton->getWidthClearOfEnds(30))), 30);
    gap();
    top = card(88);
    versionLabel.setBounds(27, top + 8, i, 15);
    copyrightLabel.setBounds(27, top + 23, i, 15);
    vstTrademarkLabel.setBounds(27, top + 38, i, 15);
    asioTrademarkLabel.setBounds(27, top + 53, i, 15);
}

void AccountPanelComponent::layoutAccordion()
{
    const int aw = deleteAccountAccordion.getWidth(), ah = deleteAccountAccordion.getHeight();
    const int iw = std::max(aw - 20, 0), ih = std::max(ah - 16, 0);
    const int hh = std::min(ih, 23);
    const int bw = std::min(iw, std::max(iw / 3, 56));
    deleteAccountHeaderLabel.setBounds(10, 8, iw - bw, hh);
    deleteAccountHeaderButton.setBounds(10 + iw - bw, 8, bw, hh);

    juce::Component* body[] = {&deleteAccountInfoLabel, &deleteAccountConfirmToggle, deleteAccountButton.get()};
    if (!deleteAccountExpanded)
    {
        for (auto* c : body)
        {
            c->setVisible(false);
            c->setBounds({});
        }
        return;
    }
    for (auto* c : body)
        c->setVisible(true);
    RowCutter rows{8 + hh, ih - hh};
    {
        const int top = rows.y;
        deleteAccountInfoLabel.setBounds(10, top, iw, rows.take(mobileLayout ? 40 : 36));
    }
    rows.take(4);
    {
        const int top = rows.y;
        deleteAccountConfirmToggle.setBounds(10, top, iw, rows.take(mobileLayout ? 36 : 28));
    }
    rows.take(8);
    {
        const int top = rows.y;
        deleteAccountButton->setBounds(10, top, std::min(iw, mobileLayout ? mobilePickerWidth : 200), rows.take(30));
    }
    updateDeleteAccountButtonState();
}

// ---- painting ----------------------------------------------------------------------------------------------

void AccountPanelComponent::paint(juce::Graphics& g)
{
    const auto dividers = [&](juce::Colour colour, int inset, int minWidth, bool skipThird) {
        if (getWidth() < minWidth)
            return;
        g.setColour(colour);
        for (size_t i = 0; i < dividerY.size(); ++i)
            if (!(skipThird && i == 3) && dividerY[i] >= 1 && dividerY[i] < getHeight() - 1)
                g.fillRect(inset, dividerY[i], getWidth() - 2 * inset, 1);
    };

    if (mobileLayout)
    {
        // Only while it shows: signed out it is hidden where it stood.
        const auto accordion = deleteAccountAccordion.getBounds().toFloat();
        if (!cardStyle && deleteAccountAccordion.isVisible() && accordion.getWidth() > 0 && accordion.getHeight() > 0)
        {
            g.setColour(TC::MobileUI::SUB_CARD_FILL);
            g.fillRoundedRectangle(accordion, 14.0f);
            g.setColour(TC::MobileUI::SUB_CARD_BORDER);
            g.drawRoundedRectangle(accordion.reduced(0.5f), 14.0f, 1.0f);
        }
        dividers(TC::Auth::DIVIDER.withAlpha(0.12f), 7, 15, false);
    }
    else if (!cardStyle)
    {
        DialogFrame::paintCardSurface(g, getWidth(), getHeight());
        dividers(TC::Auth::DIVIDER, 12, 25, true);
    }
}

void AccountPanelComponent::paintOverChildren(juce::Graphics& g)
{
    // The chevron at the right end of the accordion's header, while the accordion shows (signed
    // out it is hidden, though it keeps its place from the signed-in layout).
    const auto button = getLocalArea(&deleteAccountAccordion, deleteAccountHeaderButton.getBounds()).toFloat();
    if (!deleteAccountAccordion.isVisible() || button.getWidth() <= 0 || button.getHeight() <= 0)
        return;
    const float cx = button.getRight() - 14.0f, cy = button.getCentreY();
    const float dy = deleteAccountExpanded ? -2.8f : 2.8f;
    juce::Path chevron;
    chevron.startNewSubPath(cx - 7.0f, cy - dy);
    chevron.lineTo(cx, cy + dy);
    chevron.lineTo(cx + 7.0f, cy - dy);
    g.setColour(TC::Text::PRIMARY.withAlpha(0.85f));
    g.strokePath(chevron, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void AccountPanelComponent::DeleteAccountAccordionPanel::paint(juce::Graphics& g)
{
    RoundedPanelBase::paint(g);
    if (!isDark(TC::Text::PRIMARY))
        return;
    g.setColour(TC::Text::PRIMARY.withAlpha(0.32f));
    g.drawRoundedRectangle(0.75f, 0.75f, std::max(getWidth() - 1.5f, 0.0f), std::max(getHeight() - 1.5f, 0.0f), 15.0f,
                           1.5f);
}
