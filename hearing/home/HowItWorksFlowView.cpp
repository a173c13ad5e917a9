/*
 * Fills a slide list with four cards whose texts are looked up as each card is made, so a new
 * language means making them again. The view listens to the locale manager for its whole life and
 * does the rebuild on a later message, several notices in a row sharing one.
 */
#include "hearing/home/HowItWorksFlowView.h"

#include "common/LocaleManager.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "common/TextCase.h"

HowItWorksFlowView::HowItWorksFlowView()
{
    addAndMakeVisible(slideList);
    addAllCards();
    LocaleManager::getInstance().addLocaleListener(this);
}

HowItWorksFlowView::~HowItWorksFlowView()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void HowItWorksFlowView::addAllCards()
{
    addCard("how_it_works_card1_title", "how_it_works_card1_text");
    addCard("how_it_works_card2_title", "how_it_works_card2_text");
    addCard("how_it_works_card3_title", "how_it_works_card3_text");
    addCard("how_it_works_card4_title", "how_it_works_card4_text");
}

void HowItWorksFlowView::addCard(const char* titleKey, const char* textKey)
{
    auto& locale = LocaleManager::getInstance();
    auto card = std::make_unique<SlideCard>();
    card->setTitle(TextCase::toUpperCase(locale.getString(titleKey)));
    card->setBody(locale.getString(textKey));
    card->setCustomContent(nullptr);
    card->repaint();
    slideList.addCard(std::move(card));
}

void HowItWorksFlowView::resized()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    slideList.leftInset = 9;
    slideList.rightInset = 15;
    slideList.bottomInset = compact ? 80 : 0;
    slideList.setBounds(getLocalBounds());
    slideList.doLayout();
}

void HowItWorksFlowView::localeChanged()
{
    // A rebuild already waiting will read the newest language when it runs.
    if (rebuildQueued)
        return;
    rebuildQueued = true;
    juce::WeakReference<HowItWorksFlowView> weak(this);
    juce::MessageManager::callAsync([weak] {
        auto* view = weak.get();
        if (view == nullptr)
            return;
        // Cleared before the parent check, so a view that is skipped while detached can still
        // queue a rebuild at the next change.
        view->rebuildQueued = false;
        if (view->getParentComponent() == nullptr)
            return;
        view->slideList.clearCards();
        view->slideList.doLayout();
        view->addAllCards();
        // Sets the insets and lays out the new cards.
        view->resized();
    });
}
