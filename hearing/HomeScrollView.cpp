/*
 * Builds one owned card per record and stacks the cards from the top at full width.
 */
#include "hearing/HomeScrollView.h"

namespace
{
constexpr int cardHeight = 96;
constexpr int cardGap = 12;
} // namespace

void HomeScrollView::setItems(const std::vector<ReportItemCard::Props>& records)
{
    cards.clear();
    for (const auto& record : records)
    {
        cards.push_back(std::make_unique<ReportItemCard>(record));
        addAndMakeVisible(*cards.back());
    }
    ++updates;
    // Replacing cards leaves this component's size unchanged, so the layout must be requested
    // here.
    resized();
}

void HomeScrollView::resized()
{
    int y = 0;
    for (auto& card : cards)
    {
        card->setBounds(0, y, getWidth(), cardHeight);
        y += cardHeight + cardGap;
    }
}
