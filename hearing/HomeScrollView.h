#pragma once
// The scrolling list of saved-test cards on the hearing-test home and saved-tests panels.

#include "hearing/ReportItemCard.h"

#include <memory>
#include <vector>

class HomeScrollView : public juce::Component
{
public:
    /** Replaces the cards with one per record, in the order given. */
    void setItems(const std::vector<ReportItemCard::Props>& records);

    const std::vector<std::unique_ptr<ReportItemCard>>& getCards() const noexcept { return cards; }
    /** How often setItems ran (the home views refresh on each). */
    int getUpdateCount() const noexcept { return updates; }

    void resized() override;

private:
    std::vector<std::unique_ptr<ReportItemCard>> cards;
    int updates = 0;
};
