/*
 * Shows saved tests as a scrolling column of cards, with a line of text for a list that is
 * loading, failed or empty. setItems turns records into cards, keeping existing cards where it
 * can, connects new ones to the view's callbacks and lays out the column. setKnowledge says how
 * far the list can be relied on; setItems reads that value when it drops cards, so a changed state
 * should be set before the records. Records and cards are kept in the same order and number.
 * Layout runs from the status line to the viewport and then to the cards.
 */
#include "hearing/home/HomeScrollView.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/RowSize.h"

#include <algorithm>

HomeScrollView::ContentComponent::~ContentComponent()
{
    // Deletes the cards one by one from the back while the content component they are children of
    // still exists.
    while (!cards.empty())
        cards.pop_back();
    items.clear();
}

void HomeScrollView::ContentComponent::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::Button::TRANSPARENT_BG);
}

HomeScrollView::HomeScrollView() : content(std::make_unique<ContentComponent>(*this))
{
    // False leaves ownership with the content pointer; the viewport just shows the component, and
    // the destructor detaches it before it is deleted.
    viewport.setViewedComponent(content.get(), false);
    viewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    MobileScrollBarStyle::applyToViewport(viewport);
    addAndMakeVisible(viewport);

    statusLabel.setFont(juce::Font(14.0f));
    statusLabel.setTextColour(TemplateConstantsV2::Text::SECONDARY);
    statusLabel.setJustification(juce::Justification::centredTop);
    statusLabel.setUnderline(false);
    statusLabel.setWrappedTextLayout(true);
    // The label lies over the viewport, so clicks and drags have to pass through it to the cards
    // and the scrolling.
    statusLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(statusLabel);
    updateStatus();
    LocaleManager::getInstance().addLocaleListener(this);
}

HomeScrollView::~HomeScrollView()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    clearSavedTestCallbacks();
    viewport.setViewedComponent(nullptr, false);
}

// Binds the card to copies of the record's id, name, file name and step, and ignores the values
// the card passes itself. A card given a changed record therefore has to be connected again. The
// plain view pointer holds because the cards live inside the view's content.
void HomeScrollView::connect(ReportItemCard& card, const ReportItemCard::Props& record)
{
    auto* view = this;
    const int id = record.id;
    const auto name = record.name;
    const auto csv = record.profileCsvFileName;
    const int step = record.currentStep;
    // The answer to a rename can arrive after the card was replaced, so it is held weakly and
    // applied on the message thread.
    juce::WeakReference<ReportItemCard> weakCard(&card);

    card.onDelete = [view, id, csv] {
        if (view->onDeleteTest)
            view->onDeleteTest(id, csv);
    };
    card.onRename = [view, id, csv, weakCard](juce::String newName) {
        if (!view->onRenameTest)
            return;
        view->onRenameTest(id, std::move(newName), csv, [weakCard](bool ok) {
            juce::MessageManager::callAsync([weakCard, ok] {
                if (auto* target = weakCard.get())
                    target->applyRenameResult(ok);
            });
        });
    };
    // Uses the content's present width, so a card that grows or shrinks moves the ones below
    // without changing their width.
    card.onHeightChanged = [view] { view->layoutCards(view->content->getWidth()); };
    card.onInlineResume = [view, id, step](int, int, ProgressFn progress, NotifyFn ready) {
        if (view->onResumeTest)
            view->onResumeTest(id, step, std::move(progress), std::move(ready));
    };
    card.onBeginTest = [view, id](int) {
        if (view->onBeginTest)
            view->onBeginTest(id);
    };
    card.onViewResults = [view, id, name, csv](int, juce::String, juce::String) {
        if (view->onOpenResults)
            view->onOpenResults(id, name, csv);
    };
    card.onInlineExtend = [view, id, step](int, int, ProgressFn progress, NotifyFn reopened, NotifyFn ready,
                                           ProgressFn error) {
        // With no handler set, the card still gets an answer, an error with empty text, and is not
        // left waiting.
        if (view->onExtendTest)
            view->onExtendTest(id, step, std::move(progress), std::move(reopened), std::move(ready), std::move(error));
        else if (error)
            error({});
    };
}

namespace
{
// Decides whether a card can stay untouched, its callbacks included. A displayed or captured field
// missing from this comparison would leave a card with its old value after an update.
bool sameRecord(const ReportItemCard::Props& a, const ReportItemCard::Props& b)
{
    return a.id == b.id && a.name == b.name && a.creationDate == b.creationDate && a.sortKey == b.sortKey
           && a.completed == b.completed && a.offline == b.offline && a.profileKeptHere == b.profileKeptHere
           && a.imported == b.imported && a.currentStep == b.currentStep && a.profileCsvFileName == b.profileCsvFileName
           && a.hasDrive == b.hasDrive && a.driveDb == b.driveDb && a.unreadable.is == b.unreadable.is
           && a.unreadable.why == b.unreadable.why && a.unreadable.limit == b.unreadable.limit
           && a.unreadable.damaged == b.unreadable.damaged && a.waitingToBeSent == b.waitingToBeSent
           && a.keptSaveWhat == b.keptSaveWhat && a.openElsewhere == b.openElsewhere;
}

/** The same saved test, whatever its record says of it now. */
bool sameTest(const ReportItemCard::Props& a, const ReportItemCard::Props& b)
{
    // The id alone is not enough: id 7 offline and id 7 online are two tests. Unreadable files and
    // kept saves never match.
    return a.id == b.id && a.offline == b.offline && !a.unreadable.is && !b.unreadable.is && a.keptSaveWhat.isEmpty()
           && b.keptSaveWhat.isEmpty();
}
} // namespace

// Rebuilds the column in the order of the records. With keepUnchanged, cards for 41, 38 and 35
// given an unchanged 41 and a renamed 35 keep the first, make a new card for 35, and remove the
// old 35 and 38. Otherwise all cards are made anew.
void HomeScrollView::setItems(const std::vector<ReportItemCard::Props>& records, Cards cards)
{
    // The view's own items may be passed in to rebuild from them; they are then not copied onto
    // themselves.
    if (&records != &content->items)
        content->items = records;
    auto before = std::move(content->cards);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    content->cards.clear();
    for (const auto& record : content->items)
    {
        const auto same = std::find_if(before.begin(), before.end(), [&](const auto& card) {
            // A card already taken leaves a null pointer in the old list, so the null test keeps
            // two equal records from claiming the same card.
            return cards == Cards::keepUnchanged && card != nullptr && sameRecord(card->getProps(), record);
        });
        if (same != before.end())
        {
            // The component stays a child of the content throughout; just its owning pointer
            // moves.
            content->cards.push_back(std::move(*same));
            continue;
        }
        // A card of the test whose resume (or extend) is under way stays as it stands, its Begin
        // Test among it, and takes the record as it is now: its preparation's own saves change the
        // record (a waiting save sent) while it runs. So does a card whose delete box is being
        // answered (another window's conclusion changes the record): its Delete deletes the test.
        const auto busy = std::find_if(before.begin(), before.end(), [&](const auto& card) {
            return cards == Cards::keepUnchanged && card != nullptr
                   && (card->isShowingProgressRow() || card->isAskingToDelete()) && sameTest(card->getProps(), record);
        });
        if (busy != before.end())
        {
            auto& card = *busy;
            card->setProps(record);
            // The old callbacks hold the previous record's values, such as its step, and are
            // replaced here.
            connect(*card, record);
            content->cards.push_back(std::move(card));
            continue;
        }
        auto card = std::make_unique<ReportItemCard>();
        card->setProps(record);
        connect(*card, record);
        content->addAndMakeVisible(*card);
        content->cards.push_back(std::move(card));
    }
    for (auto& card : before)
        if (card != nullptr)
        {
            // The test whose delete was being asked went elsewhere meanwhile (no card names it
            // now): said so, where its box stood, rather than the box going without a word. A
            // card of a file that cannot be read now still names it (by its name, as it has no
            // id); a list of the account that did not come names none of the account's tests
            // gone: their card stays with its box.
            const auto& asked = card->getProps();
            const bool listed = std::any_of(content->items.begin(), content->items.end(), [&](const auto& record) {
                return record.offline == asked.offline && record.keptSaveWhat.isEmpty()
                       && (record.id == asked.id || (record.unreadable.is && record.name == asked.name));
            });
            if (cards == Cards::keepUnchanged && card->isAskingToDelete() && !asked.offline
                && knowledge != Knowledge::known)
            {
                // The record is put back along with its card, at the end of both lists, so that
                // they still match.
                content->items.push_back(asked);
                content->cards.push_back(std::move(card));
                continue;
            }
            if (cards == Cards::keepUnchanged && card->isAskingToDelete() && !listed)
            {
                auto* parent = card->dialogParent();
                goneNotice =
                    CustomNoticeDialog::show(parent, LocaleManager::getInstance().getString("test_deleted_title"),
                                             LocaleManager::getInstance().getString("home_delete_test_gone"),
                                             [safe = juce::Component::SafePointer<HomeScrollView>(this)] {
                                                 // The notice can outlive the view, so its closing
                                                 // callback checks that the view is still there
                                                 // before releasing it.
                                                 if (safe != nullptr)
                                                     safe->goneNotice.reset();
                                             });
            }
            // Taken off the content first; the card itself is deleted when the old list is cleared
            // below.
            content->removeChildComponent(card.get());
        }
    before.clear();
    ++updates;
    updateStatus();
    placeStatus();
    layoutCards(getWidth());
}

void HomeScrollView::setKnowledge(Knowledge newKnowledge)
{
    if (newKnowledge == knowledge)
        return;
    knowledge = newKnowledge;
    updateStatus();
    resized();
}

void HomeScrollView::updateStatus()
{
    const char* key = knowledge == Knowledge::waiting  ? "home_tests_loading"
                      : knowledge == Knowledge::failed ? "home_tests_failed"
                                                       : "home_tests_empty";
    statusLabel.setText(LocaleManager::getInstance().getString(key));
    // A failed list with three cards shows the line above them, a known list with three cards
    // hides it, and a known empty list shows it alone.
    statusLabel.setVisible(knowledge != Knowledge::known || content->items.empty());
}

void HomeScrollView::localeChanged()
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<HomeScrollView>(this)] {
        if (safe != nullptr)
        {
            safe->updateStatus();
            // The text in the new language may wrap to another height, which moves the viewport
            // and the cards.
            safe->resized();
        }
    });
}

void HomeScrollView::layoutCards(int width)
{
    // A width of 400 gives cards of 375. Below 125 they stay at 100, the same value the
    // subtraction gives at 125, so there is no jump.
    const int cardWidth = width < 125 ? 100 : width - 25;
    int y = margin;
    for (auto& card : content->cards)
    {
        const int h = card->getCardHeight();
        card->setBounds(margin, y, cardWidth, h);
        y += h + cardSpacing;
    }
    // The cards' action buttons read at one size down the list, the largest at which each fits.
    std::vector<HorizontalButton*> actions;
    for (auto& card : content->cards)
        for (auto* button : card->actionButtons())
            actions.push_back(button);
    RowSize::shareButtons(ReportItemCard::actionFontSize, actions);
    // The height is the top margin, each card with the spacing after it, and a bottom margin; the
    // viewport scrolls over this size.
    content->setSize(width, y + margin);
}

void HomeScrollView::resized()
{
    // Goes first because it sets the viewport's bounds, from which the visible width for the cards
    // is read.
    placeStatus();
    if (content != nullptr)
        layoutCards(viewport.getMaximumVisibleWidth());
}

void HomeScrollView::placeStatus()
{
    auto area = getLocalBounds();
    const auto noteArea = area.reduced(margin + 6, margin + 14);
    if (statusLabel.isVisible() && !content->items.empty())
    {
        // Above the cards, which move down below it.
        const int noteHeight = statusLabel.getPreferredHeightForWidth(noteArea.getWidth());
        statusLabel.setBounds(noteArea.withHeight(noteHeight));
        // Removes everything down to the lower edge of the text, its offset from the top included,
        // but no more than the height there is, so a tiny view leaves the viewport empty.
        area.removeFromTop(juce::jmin(area.getHeight(), noteArea.getY() + noteHeight));
    }
    else
        statusLabel.setBounds(noteArea);
    viewport.setBounds(area);
}
