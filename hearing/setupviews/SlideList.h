#pragma once
// A vertically scrolling column of SlideCards at the full width, 15 px apart, each as tall as its
// content asks: a custom content's integer property "preferredHeight", else its own height, else
// 200; a text card as tall as its text. The list shows no scroll bar (wheel and drag scroll it).

#include "hearing/setupviews/SlideCard.h"
#include "ui/dialogs/VerticalOnlyViewport.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SlideList : public juce::Component
{
public:
    SlideList();
    ~SlideList() override;

    VerticalOnlyViewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<SlideCard>> cards;
    /** Called when the last card asks to advance. */
    std::function<void()> onReachedEnd;
    int leftInset = 15;
    int rightInset = 15;
    int bottomInset = 0;

    /** Takes the card, wires its advance to the next card, shows it and lays out. */
    void addCard(std::unique_ptr<SlideCard> card);
    void clearCards();
    /** Places the cards and sizes the content; owners call it after an inset or a content's
        "preferredHeight" changed. */
    void doLayout();
    void resized() override;

    /** The "preferredHeight" of a component when it holds a number (fraction dropped). */
    static std::optional<int> preferredHeightOf(const juce::Component& component);

    /** The gap between cards. */
    static constexpr int cardGap = 15;

private:
    void advanceFrom(size_t index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlideList)
};
