#pragma once
// What the player panel's floating cards share in their tests: a click outside the card dismisses
// the overlay, one on the card (its left and top edges included) does not, and before the first
// layout any click dismisses.

#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tessaly::test
{
template <typename Overlay>
void expectClicksOutsideTheCardDismiss(Overlay& overlay, juce::Rectangle<int> card)
{
    int dismissed = 0;
    overlay.onDismissRequested = [&] { ++dismissed; };
    overlay.setCardBounds({});
    overlay.mouseDown(mouseAt(overlay, card.getCentre().toFloat()));
    EXPECT_EQ(dismissed, 1) << "no card yet: any click dismisses";
    overlay.setCardBounds(card);
    const auto at = [](int x, int y) { return juce::Point<float>((float) x, (float) y); };
    for (const auto& [point, dismisses] :
         std::vector<std::pair<juce::Point<float>, bool>>{{at(card.getX(), card.getY()), false},
                                                          {at(card.getRight() - 1, card.getBottom() - 1), false},
                                                          {at(card.getRight(), card.getCentreY()), true},
                                                          {at(card.getX() - 1, card.getCentreY()), true},
                                                          {at(card.getCentreX(), card.getBottom()), true}})
    {
        const int before = dismissed;
        overlay.mouseDown(mouseAt(overlay, point));
        EXPECT_EQ(dismissed - before, dismisses ? 1 : 0) << point.toString();
    }
    overlay.onDismissRequested = nullptr;
}
} // namespace tessaly::test
