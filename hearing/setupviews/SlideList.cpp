/*
 * Stacks cards in a vertically scrolling column and moves the view from one to the next. Each
 * card's onAdvance leads to advanceFrom, which scrolls to the following card or, at the last one,
 * calls onReachedEnd. Adding, clearing and resizing all end in doLayout, which sizes the cards
 * from their content and then the scrolled component from their sum.
 */
#include "hearing/setupviews/SlideList.h"

#include "ui/widgets/MobileScrollBarStyle.h"

#include <algorithm>

SlideList::SlideList()
{
    addAndMakeVisible(viewport);
    viewport.setScrollBarsShown(true, false);
    viewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    viewport.setViewedComponent(&content, false);
    viewport.onScrollSettled = [](int) {};
    MobileScrollBarStyle::applyToViewport(viewport);
}

SlideList::~SlideList()
{
    onReachedEnd = nullptr;
    viewport.setViewedComponent(nullptr, false);
    while (!cards.empty())
        cards.pop_back();
}

std::optional<int> SlideList::preferredHeightOf(const juce::Component& component)
{
    const auto& value = component.getProperties()["preferredHeight"];
    // Text and other non-numeric values count as no preference, and a double of 120.7 becomes 120.
    if (value.isInt() || value.isInt64() || value.isDouble())
        return (int) value;
    return std::nullopt;
}

void SlideList::addCard(std::unique_ptr<SlideCard> card)
{
    // The callback keeps the card's position, which stays right because cards are appended here
    // and cleared as a whole.
    const size_t index = cards.size();
    card->onAdvance = [this, index] { advanceFrom(index); };
    content.addAndMakeVisible(*card);
    cards.push_back(std::move(card));
    doLayout();
}

void SlideList::clearCards()
{
    // The children are detached before the cards that own them are deleted.
    content.removeAllChildren();
    while (!cards.empty())
        cards.pop_back();
    doLayout();
}

void SlideList::advanceFrom(size_t index)
{
    if (index + 1 < cards.size())
        viewport.setViewPosition(0, cards[index + 1]->getY());
    else if (onReachedEnd)
        onReachedEnd();
}

void SlideList::doLayout()
{
    const int width = viewport.getMaximumVisibleWidth();
    const int cardWidth = std::max(0, width - leftInset - rightInset);
    int y = 0;
    for (auto& card : cards)
    {
        int inner = 0;
        if (card->customContent != nullptr)
        {
            if (const auto preferred = preferredHeightOf(*card->customContent))
                inner = *preferred;
            else
                inner = card->customContent->getHeight() > 0 ? card->customContent->getHeight() : 200;
        }
        else
        {
            inner = card->body.getPreferredHeightForWidth(std::max(0, cardWidth - 2 * card->inset));
        }
        const int titleRow =
            card->showTitle ? card->titleRowHeight(std::max(0, cardWidth - 2 * card->inset)) + card->titleGap : 0;
        const int cardHeight = inner + 2 * card->inset + titleRow;
        card->setBounds(leftInset, y, cardWidth, cardHeight);
        y += cardHeight + cardGap;
    }
    // The gap after the last card is taken off again. Two text cards with text 50 high, inset 15
    // and a title row of 32 + 8 are 120 each: the second starts at 135, y ends at 270 and the
    // total is 255 plus bottomInset.
    const int total = y > 0 ? y - cardGap + bottomInset : 0;
    content.setBounds(content.getX(), content.getY(), width, std::max(total, getHeight()));
}

void SlideList::resized()
{
    // The viewport goes first because doLayout takes its width from it.
    viewport.setBounds(getLocalBounds());
    doLayout();
}
