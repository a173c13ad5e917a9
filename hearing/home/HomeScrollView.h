#pragma once
// The scrolling list of saved-test cards: one ReportItemCard per record in one column inside a
// vertical-only viewport without visible scroll bars. setItems builds a card for each record (or,
// when asked, keeps the one whose record is unchanged as it stands) and connects its actions to the
// view's six callbacks, adding the record's id, name, profile CSV file name and step code as they
// were when the list was built. A line above the cards says what the list does
// not know yet: that its first answer is on its way, or that the answer failed; only a list that is
// known to be empty says there are no tests.

#include "common/LocaleListener.h"
#include "hearing/home/ReportItemCard.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "hearing/home/SavedTestCallbacks.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/LabelComponent.h"

#include <functional>
#include <memory>
#include <vector>

class HomeScrollView : public juce::Component, public SavedTestCallbacks, public LocaleListener
{
public:
    class ContentComponent : public juce::Component
    {
    public:
        explicit ContentComponent(HomeScrollView& ownerView) : owner(&ownerView) {}
        ~ContentComponent() override;
        void paint(juce::Graphics& g) override;

        std::vector<ReportItemCard::Props> items;
        std::vector<std::unique_ptr<ReportItemCard>> cards;
        HomeScrollView* owner;
    };

    static constexpr int margin = 10;
    static constexpr int cardSpacing = 14;

    HomeScrollView();
    ~HomeScrollView() override;

    /** What setItems does with the cards shown before. */
    enum class Cards
    {
        anew,         // every card is made again: what any card was doing ends
        keepUnchanged // a card whose record is the same stays as it stands (a name being typed, its
                      // delete box, a resume under way): the list of a change made elsewhere. A card
                      // whose delete is being asked stays while its test is listed; where its test
                      // went, the listener is told so (goneNotice)
    };
    /** One card per record, in the order given, laid out at the view's own width. */
    void setItems(const std::vector<ReportItemCard::Props>& records, Cards cards = Cards::anew);

    /** What the list knows of the listener's tests. */
    enum class Knowledge
    {
        known,   // the cards are all there are: with none the list says so ("home_tests_empty")
        waiting, // its first answer is on its way ("home_tests_loading")
        failed   // its last answer did not come or held no list ("home_tests_failed")
    };
    /** The line above the cards follows it; a view starts known. */
    void setKnowledge(Knowledge knowledge);
    Knowledge getKnowledge() const noexcept { return knowledge; }

    const std::vector<std::unique_ptr<ReportItemCard>>& getCards() const noexcept { return content->cards; }
    /** How often setItems ran (the home views refresh on each). */
    int getUpdateCount() const noexcept { return updates; }

    /** Places the cards at list width `width` (100-wide cards below 125) and sizes the content. */
    void layoutCards(int width);

    void resized() override;
    void localeChanged() override;

    std::unique_ptr<ContentComponent> content;
    VerticalOnlyViewport viewport;
    /** What the list says of itself: waiting or failed above the cards, known and empty in
        their place. */
    LabelComponent statusLabel;
    /** "This test was deleted": the test whose delete the listener was being asked went elsewhere. */
    std::unique_ptr<CustomNoticeDialog> goneNotice;

private:
    void connect(ReportItemCard& card, const ReportItemCard::Props& record);
    /** The status line's text and visibility, and the place of the cards below it. */
    void updateStatus();
    /** The status line above the cards (the viewport below it) or in their place. */
    void placeStatus();

    Knowledge knowledge = Knowledge::known;

    int updates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HomeScrollView)
};
