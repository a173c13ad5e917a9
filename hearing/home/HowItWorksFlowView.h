#pragma once
// Four explanatory cards about the hearing test in a vertical slide list: the main test, the
// speed, display and tone options, tips for clear responses and the optional custom tests. The
// titles are upper-cased in every language; a language change rebuilds the cards.

#include "common/LocaleListener.h"
#include "hearing/setupviews/SlideList.h"

class HowItWorksFlowView : public juce::Component, public LocaleListener
{
public:
    HowItWorksFlowView();
    ~HowItWorksFlowView() override;

    /** Appends one card with the localised, upper-cased title and the localised text. */
    void addCard(const char* titleKey, const char* textKey);

    const std::vector<std::unique_ptr<SlideCard>>& getCards() const noexcept { return slideList.cards; }

    void resized() override;
    void localeChanged() override;

    SlideList slideList;

private:
    void addAllCards();

    bool rebuildQueued = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HowItWorksFlowView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HowItWorksFlowView)
};
