// The inbox panel's Tips view: the registry's pro tips as a stack of cards that expand to their
// body (marking the tip read) and, for a tip with an action, offer a button to its panel.

#include "account/InboxPanel.h"
#include "ui/widgets/ExpandableCardPainting.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <set>

// Builds the cards anew from the registry each time, so their texts follow the current language
// and their unread marks follow readTips.
void InboxPanel::showTips()
{
    selectedId = {};
    titleLabel.setText(headerTitle("inbox_title"), juce::dontSendNotification);
    closeButton.setButtonText(localised("inbox_action_close"));

    // Whether a card is open is known only to the card itself, so the open ids are noted before
    // the cards are destroyed and applied to the new ones.
    std::set<juce::String> expandedIds;
    for (auto& card : tipCards)
    {
        if (card->expanded)
            expandedIds.insert(card->id);
        tipsContent.removeChildComponent(card.get());
    }
    tipCards.clear();

    const auto buttonText = DialogContrast::getContrastTextColour(TemplateConstantsV2::DialogOverlay::PILL_FILL);
    const auto primary = primaryTextColour();
    auto& locale = LocaleManager::getInstance();
    for (const auto& tip : registry.tips)
    {
        auto card = std::make_unique<TipCard>(
            tip.id, locale.getString(tip.titleKey), locale.getString(tip.bodyKey),
            tip.actionKey.isNotEmpty() ? locale.getString(tip.actionKey) : juce::String(), lookAndFeel());
        card->unread = registry.readTips.count(tip.id) == 0;
        card->expanded = expandedIds.count(tip.id) != 0;
        // The button shows only on an open card that has an action, the same rule mouseUp applies
        // after a click.
        card->actionButton.setVisible(card->expanded && card->hasAction);
        card->primaryColour = primary;
        card->secondaryColour = primary.withAlpha((juce::uint8) 0xBF);
        card->actionButton.setColour(juce::TextButton::textColourOffId, buttonText);
        card->actionButton.setColour(juce::TextButton::textColourOnId, buttonText);

        // The callbacks hold the panel weakly, so one that runs after the panel has gone does
        // nothing.
        const juce::WeakReference<InboxPanel> weak(this);
        card->onToggle = [weak](const juce::String& id) {
            if (auto* panel = weak.get())
                panel->onTipToggled(id);
        };
        card->onAction = [weak](const juce::String& id) {
            if (auto* panel = weak.get())
                panel->onTipAction(id);
        };
        tipsContent.addAndMakeVisible(*card);
        tipCards.push_back(std::move(card));
    }

    setVisibleFor(View::Tips);
    updateTabs();
}

void InboxPanel::onTipToggled(const juce::String& id)
{
    // The card has already flipped its state when it calls, so this reads the new state: opening
    // marks the tip read, closing does not.
    const auto expanded = std::any_of(tipCards.begin(), tipCards.end(), [&id](const std::unique_ptr<TipCard>& card) {
        return card->id == id && card->expanded;
    });
    // The insertion reports true only the first time, so the tip is saved and the listeners are
    // told once, however often the card is opened.
    if (expanded && registry.readTips.insert(id).second)
    {
        ProTips::saveRead(id);
        registry.notify();
    }
    // The card's height has changed whether it opened or closed, so the cards below it have to
    // move.
    stackTipCards();
}

void InboxPanel::onTipAction(const juce::String& id)
{
    juce::String panelName;
    for (const auto& tip : registry.tips)
        if (tip.id == id)
            panelName = tip.actionPanel;
    // An id that is not in the registry, or a tip without a panel, ends here and is not marked
    // read.
    if (panelName.isEmpty())
        return;

    if (registry.readTips.insert(id).second)
    {
        ProTips::saveRead(id);
        registry.notify();
    }
    // Closing hands the panel to its owner for deletion: only the copy is used afterwards.
    const auto openPanel = host.openPanel;
    // The id passed in belongs to one of the panel's cards, so it too must not be read from here
    // on.
    close();
    if (openPanel)
        openPanel(panelName);
}

// Closed cards of 40 stand at 0, 48 and 96. If the first opens to 150, the second moves to 158.
void InboxPanel::stackTipCards()
{
    const int width = std::max(tipsViewport.getWidth() - 10, 0);
    int y = 0;
    for (auto& card : tipCards)
    {
        const int height = card->heightForWidth(width);
        card->setBounds(0, y, width, height);
        y += height + 8;
    }
    // The position is kept because the viewport scrolls by moving its content, so restacking does
    // not jump to the top. The content is at least as tall as the viewport.
    tipsContent.setBounds(tipsContent.getX(), tipsContent.getY(), width, std::max(y, tipsViewport.getHeight()));
}

// ---- TipCard ---------------------------------------------------------------------------------

InboxPanel::TipCard::TipCard(juce::String idIn, juce::String titleIn, juce::String bodyIn, juce::String actionLabel,
                             juce::LookAndFeel& buttonLookAndFeel)
    : id(std::move(idIn)), title(std::move(titleIn)), body(std::move(bodyIn))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Without a label the button is never added as a child, so the card is text only.
    if (actionLabel.isNotEmpty())
    {
        hasAction = true;
        actionButton.setButtonText(actionLabel);
        actionButton.setLookAndFeel(&buttonLookAndFeel);
        actionButton.onClick = [this] {
            if (onAction)
                onAction(id);
        };
        addChildComponent(actionButton);
    }
}

InboxPanel::TipCard::~TipCard()
{
    // The look is borrowed from the panel, so the button lets go of it before it is destroyed.
    actionButton.setLookAndFeel(nullptr);
}

// Used both to measure and to paint, so the text wraps the same way in bodyHeight as on screen.
juce::AttributedString InboxPanel::TipCard::attributedBody() const
{
    juce::AttributedString styled;
    styled.setJustification(juce::Justification::topLeft);
    styled.setWordWrap(juce::AttributedString::byWord);
    styled.setLineSpacing(0.0f);
    styled.append(body, juce::Font(15.0f), primaryColour.withAlpha((juce::uint8) 0xE0));
    return styled;
}

int InboxPanel::TipCard::bodyHeight(int width) const
{
    juce::TextLayout layout;
    // The 20 taken off are the margins of 10 on either side that paint leaves. Very narrow cards
    // are measured at a width of 1, so the layout never gets zero or less.
    layout.createLayout(attributedBody(), width < 22 ? 1.0f : (float) (width - 20), 10000000.0f);
    return (int) std::ceil(layout.getHeight()) + 2;
}

int InboxPanel::TipCard::heightForWidth(int width) const
{
    if (!expanded)
        return 40;
    // The 50 are the title strip of 40 and a margin of 10; an action adds 30 for the button and 10
    // above it. A body of 60 with an action gives 150: text from 40 to 100, button from 110 to
    // 140.
    return bodyHeight(width) + (hasAction ? 90 : 50);
}

void InboxPanel::TipCard::mouseEnter(const juce::MouseEvent&)
{
    // The card's painting depends on whether the mouse is over it, so entering and leaving both
    // redraw it.
    repaint();
}

void InboxPanel::TipCard::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void InboxPanel::TipCard::mouseUp(const juce::MouseEvent& event)
{
    // A press that turned into a drag is not a click and leaves the card as it is.
    if (event.mouseWasDraggedSinceMouseDown())
        return;
    expanded = !expanded;
    actionButton.setVisible(expanded && hasAction);
    resized();
    repaint();
    // Called last, after the card's own state is settled, because the panel restacks the cards
    // from it and may notify the registry's listeners.
    if (onToggle)
        onToggle(id);
}

void InboxPanel::TipCard::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<float> card(0.5f, 0.5f, (float) std::max(w - 1, 0), (float) std::max(h - 1, 0));

    ExpandableCardPainting::paint(g, card, primaryColour, isMouseOver(true), expanded);

    const int inner = std::max(w - 20, 0);
    const int lead = std::min(inner, 20);
    const int rest = inner - lead;
    int titleWidth = rest;
    auto titleColour = primaryColour.withAlpha((juce::uint8) 0xD1);
    if (unread)
    {
        // The unread dot sits at the right margin and the title gives way to it. In a card 300
        // wide the dot spans 282 to 290, and the title runs from 30 to 274, 16 less than for a
        // read tip.
        const int d = std::min(rest, 8);
        g.setColour(TemplateConstantsV2::Status::INFO);
        g.fillEllipse((float) (10 + inner - d - (8 - d) / 2), 16.0f, 8.0f, 8.0f);
        titleWidth = rest - d - std::min(rest - d, 8);
        titleColour = primaryColour;
    }
    g.setColour(titleColour);
    TextFit::draw(g, title, juce::Rectangle<int>(lead + 10, 0, titleWidth, 40).toFloat(),
                  juce::Font(15.0f, juce::Font::bold), juce::Justification::centredLeft, 2, this);

    if (expanded)
    {
        // The body starts below the title strip and has the side margins bodyHeight measured with.
        const int top = std::min(h, 40);
        juce::TextLayout layout;
        layout.createLayout(attributedBody(), (float) std::max(w - 20, 0), 10000000.0f);
        layout.draw(g, juce::Rectangle<float>(10.0f, (float) top, (float) std::max(w - 20, 0), (float) (h - top)));
    }
}

void InboxPanel::TipCard::resized()
{
    if (!hasAction || !expanded)
        return;
    // Placed from the bottom edge up, so the button keeps its margin of 10 whatever the body's
    // height. In a card too low for it, the button shrinks instead of leaving the card at the top.
    const int b = std::max(getHeight() - 10, 0);
    const int bh = std::min(b, 30);
    actionButton.setBounds(10, b - bh, std::min(std::max(getWidth() - 20, 0), 190), bh);
}
