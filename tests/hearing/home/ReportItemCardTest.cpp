/*
 * Checks a saved test's card, both alone and inside the scrolling list that builds it. The tests
 * press buttons through buttonClicked or triggerClick, catch the callbacks the card hands out for
 * progress, readiness and failure, and call these later to play the part of the service. Work that
 * is posted to the message thread shows its effect only after pumpFor. A large part concerns what
 * a card keeps when setItems runs again: a plain call makes new cards, while keepUnchanged leaves
 * a card in place if its record is the same or if it is in the middle of a delete question or a
 * resume.
 */
#include "hearing/home/HearingTestsPanel.h"
#include "tests/hearing/home/HomeTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <algorithm>
#include <thread>
#include <tuple>

namespace
{
using namespace tessaly::test;
using ReportItemCardTest = HomeTest;

TEST_F(ReportItemCardTest, ExtendIsOfferedOnlyForCompleteOnlineTestsConcludedHalfway)
{
    // The last two digits of the step decide, and they must be 04 or 06: 1404 leaves 4 and 6
    // leaves 6, while 105 leaves 5. The row with -96 guards the sign: C++ gives -96 % 100 = -96,
    // but a remainder forced to be positive would be 4 and would offer Extend wrongly.
    const struct
    {
        int step;
        bool completed, offline, offered;
    } cases[] = {
        {104, true, false, true},  {206, true, false, true}, {1404, true, false, true},  {105, true, false, false},
        {-96, true, false, false}, {104, true, true, false}, {104, false, false, false}, {6, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        ReportItemCard card(savedTest(1, "A", c.completed, c.step, c.offline));
        EXPECT_EQ(ReportItemCard::offersExtend(card.getProps()), c.offered);
        EXPECT_EQ(card.extendButton->isVisible(), c.offered);
        EXPECT_EQ(card.extendButton->isEnabled(), c.offered);
        // Resume and Results exclude each other: a card shows the one or the other by its
        // completed flag, whatever the step and the offline flag say.
        EXPECT_EQ(card.resumeButton->isVisible(), !c.completed);
        EXPECT_EQ(card.resultsButton->isVisible(), c.completed);
    }
}

TEST_F(ReportItemCardTest, DatesShowInLocalTimeOrCut)
{
    const auto local = juce::Time::fromISO8601("2026-03-05T10:20:30Z").formatted("%d %b %Y");
    // The day depends on the machine's time zone: 10:20 UTC is 00:20 on the 6th at UTC+14 and
    // 22:20 on the 4th at UTC-12.
    EXPECT_TRUE(local == "05 Mar 2026" || local == "06 Mar 2026" || local == "04 Mar 2026") << local;
    // Texts that are not read as a date fall back to their first ten characters, which drops the
    // time. Shorter ones stay whole, and a T at the very start does not cut the text down to
    // nothing.
    const struct
    {
        const char* in;
        juce::String out;
    } cases[] = {
        {"2026-03-05T10:20:30Z", local},
        {"05-03-2026T10:00", "05-03-2026"},
        {"2026/03/05 12:00", "2026/03/05"},
        {"2026-3-05", "2026-3-05"}, // nine characters, no T
        {"T2026", "T2026"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportItemCard::dateText(c.in), c.out) << c.in;

    // Each language's own order.
    const auto time = juce::Time::fromISO8601("2026-03-05T10:20:30Z");
    struct Order
    {
        const char* language;
        const char* format;
    };
    // The same instant is formatted on both sides, so the time zone cancels out. English comes
    // last, which leaves it loaded for the tests that follow.
    for (const auto& o :
         {Order{"de", "%d.%m.%Y"}, Order{"jp", "%Y/%m/%d"}, Order{"fr", "%d/%m/%Y"}, Order{"en", "%d %b %Y"}})
    {
        LocaleManager::getInstance().loadLocale(o.language);
        EXPECT_EQ(ReportItemCard::dateText("2026-03-05T10:20:30Z"), time.formatted(o.format)) << o.language;
    }
}

// The base height is 170; editing adds 20 and the progress row 34, independently of each other:
// 190, 204, and 170 + 20 + 34 = 224 with both.
TEST_F(ReportItemCardTest, HeightFollowsEditingAndProgressRow)
{
    ReportItemCard card(savedTest(1, "Mine"));
    card.setSize(375, card.getCardHeight());
    EXPECT_EQ(card.getCardHeight(), 170);
    card.buttonClicked(card.renameButton.get());
    EXPECT_EQ(card.getCardHeight(), 190);
    card.exitEditMode();
    // The progress row opens although no onInlineResume is set.
    card.startInlineResume();
    EXPECT_EQ(card.getCardHeight(), 204);
    card.buttonClicked(card.renameButton.get());
    EXPECT_EQ(card.getCardHeight(), 224);
    EXPECT_FALSE(card.titleLabel.isVisible());
    EXPECT_TRUE(card.saveButton.isVisible());

    // The pencil reached while editing (hidden, but a script can click it) leaves without saving.
    int renames = 0;
    card.onRename = [&](juce::String) { ++renames; };
    card.buttonClicked(card.renameButton.get());
    EXPECT_FALSE(card.isEditingName());
    EXPECT_EQ(renames, 0);
}

TEST_F(ReportItemCardTest, NamesAreTrimmedAndCheckedTheSameInEveryLocale)
{
    // A hex escape takes in as many hex digits as follow it, so the text right after one must not
    // start with a digit or a letter from a to f; the L of Lee ends it. The limit of 20 counts
    // characters, not bytes: twenty kana take 60 bytes in UTF-8 and are accepted.
    const struct
    {
        juce::String typed;
        bool accepted;
        juce::String saved;
    } cases[] = {
        {"  Studio Mix  ", true, "Studio Mix"},
        {"abcdefghij0123456789", true, "abcdefghij0123456789"},
        {"abcdefghij01234567890", false, {}},
        {"my_test", false, {}},
        {"my-test", false, {}},
        {"   ", false, {}},
        {"", false, {}},
        // Letters of every script, with their accents and vowel signs.
        {juce::String::fromUTF8("Ärzte Mühlheim"), true, juce::String::fromUTF8("Ärzte Mühlheim")},
        {juce::String::fromUTF8("Анна Петрова"), true, juce::String::fromUTF8("Анна Петрова")},
        {juce::String::fromUTF8("山田 花子"), true, juce::String::fromUTF8("山田 花子")},
        {juce::String::fromUTF8("テスト ー 二"), true, juce::String::fromUTF8("テスト ー 二")},
        {juce::String::fromUTF8("فاطمة ٢٠٢٤"), true, juce::String::fromUTF8("فاطمة ٢٠٢٤")},
        {juce::String::fromUTF8("Ελένη"), true, juce::String::fromUTF8("Ελένη")},
        {juce::String::fromUTF8("Joëlle Ñúñez"), true, juce::String::fromUTF8("Joëlle Ñúñez")},
        {juce::String::fromUTF8("ああああああああああああああああああああ"), true,
         juce::String::fromUTF8("ああああああああああああああああああああ")},              // 20 characters
        {juce::String::fromUTF8("あああああああああああああああああああああ"), false, {}}, // 21
        // Controls, separators other than the space, punctuation and symbols.
        {juce::String::fromUTF8("Anna\tLee"), false, {}},
        {juce::String::fromUTF8("Anna\x01Lee"), false, {}},
        {juce::String::fromUTF8("Anna\xc2\xa0Lee"), false, {}},      // no-break space
        {juce::String::fromUTF8("山田\xe3\x80\x80花子"), false, {}}, // ideographic space
        {juce::String::fromUTF8("Anna\xe2\x80\xa8Lee"), false, {}},  // line separator
        {juce::String::fromUTF8("Anna\xe2\x80\x8bLee"), false, {}},  // zero-width space
        {juce::String::fromUTF8("Anna\xe2\x80\xaeLee"), false, {}},  // right-to-left override
        {juce::String::fromUTF8("Анна, Петрова"), false, {}},
        {juce::String::fromUTF8("山田・花子"), false, {}},
        {juce::String::fromUTF8("Test \xe2\x99\xa5"), false, {}}, // a heart
    };
    auto parent = parentOfSize(800, 600);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ReportItemCard card(savedTest(1, "Old"));
        parent->addAndMakeVisible(card);
        juce::StringArray saved;
        card.onRename = [&](juce::String name) { saved.add(name); };
        card.buttonClicked(card.renameButton.get());
        // The text is set without a notification and handleSaveEdit is called directly, so the
        // check has to happen at saving and not rest on editor events.
        card.nameEditor.setText(c.typed, juce::dontSendNotification);
        card.handleSaveEdit();
        // A refused name must not reach onRename at all; an accepted one reaches it once, already
        // trimmed.
        EXPECT_EQ(saved.size(), c.accepted ? 1 : 0);
        if (c.accepted)
        {
            EXPECT_EQ(saved[0], c.saved);
            // The button stays disabled with its saving text because the handler in this test
            // gives no answer; an answer would end or restore the editing.
            EXPECT_FALSE(card.saveButton.isEnabled());
            EXPECT_EQ(card.saveButton.getButtonText(), english("report_card_saving_text"));
            EXPECT_EQ(card.errorDialog, nullptr);
        }
        else
        {
            ASSERT_NE(card.errorDialog, nullptr);
            EXPECT_EQ(card.errorDialog->getMessage(), english("report_card_error_invalid_name"));
        }
        // Holds in both cases: a refused name can be corrected, and an accepted one waits in edit
        // mode for the result.
        EXPECT_TRUE(card.isEditingName());
        parent->removeChildComponent(&card);
    }
}

TEST_F(ReportItemCardTest, RenameAnswerFromAnotherThreadReachesTheCardOnce)
{
    auto parent = parentOfSize(800, 600);
    HomeScrollView view;
    parent->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 600);
    std::function<void(bool)> done;
    // Keeps the answer callback instead of calling it, so the test can choose when and from which
    // thread the result arrives.
    view.onRenameTest = [&](int, juce::String, juce::String, std::function<void(bool)> onDone) { done = onDone; };

    for (const bool ok : {false, true})
    {
        SCOPED_TRACE(ok);
        // Makes a new card for this pass; references taken from the previous pass are no longer
        // valid after this call.
        view.setItems({savedTest(7, "Old")});
        auto& card = *view.getCards().front();
        card.buttonClicked(card.renameButton.get());
        card.nameEditor.setText("New", juce::dontSendNotification);
        card.handleSaveEdit();
        ASSERT_TRUE(done);
        std::thread worker([&] { done(ok); });
        // Joining first makes sure the answer has been given in full, so the check that follows
        // proves it was posted and not applied on the worker.
        worker.join();
        EXPECT_TRUE(card.isEditingName()); // nothing happens before the message thread runs it
        pumpFor(20);
        // Success closes the editor. Failure keeps it open, with Save enabled again and a message,
        // so the typed name is not lost.
        EXPECT_EQ(card.isEditingName(), !ok);
        if (!ok)
        {
            EXPECT_TRUE(card.saveButton.isEnabled());
            EXPECT_EQ(card.saveButton.getButtonText(), english("report_card_save_button"));
            ASSERT_NE(card.errorDialog, nullptr);
            EXPECT_EQ(card.errorDialog->getMessage(), english("report_card_error_save_failed"));
        }
    }

    // An answer for a card that was rebuilt away is dropped.
    view.setItems({savedTest(7, "Old")});
    // This callback came from the card of the last pass, which has been replaced since. The
    // present card has the same id 7, so matching by id alone would show the error on the wrong
    // card.
    auto callLater = done;
    view.setItems({savedTest(7, "Old")});
    callLater(false);
    pumpFor(20);
    EXPECT_EQ(view.getCards().front()->errorDialog, nullptr);
}

TEST_F(ReportItemCardTest, LateProgressAndReadyAfterARebuildChangeNothing)
{
    HomeScrollView view;
    view.setBounds(0, 0, 400, 600);
    ReportItemCard::ProgressFn progress;
    ReportItemCard::NotifyFn ready;
    // Copies of both callbacks are kept so that they outlive the card they were made for and can
    // be called after it has gone.
    view.onResumeTest = [&](int, int, ReportItemCard::ProgressFn p, ReportItemCard::NotifyFn r) {
        progress = p;
        ready = r;
    };
    view.setItems({savedTest(3, "A")});
    view.getCards().front()->startInlineResume();
    // No pump is needed here: progress and ready take effect within the call, unlike the rename
    // answer, which is posted.
    progress("Step one");
    EXPECT_EQ(view.getCards().front()->progressLabel.getText(), "Step one");
    ready();
    EXPECT_TRUE(view.getCards().front()->beginTestButton.isVisible());

    view.setItems({savedTest(3, "A")});
    auto& fresh = *view.getCards().front();
    // Both callbacks belong to the card before the rebuild. They must neither reach the new card,
    // though it stands for the same test 3, nor touch the one that was destroyed.
    progress("Too late");
    ready();
    EXPECT_FALSE(fresh.isShowingProgressRow());
    EXPECT_FALSE(fresh.beginTestButton.isVisible());
    EXPECT_NE(fresh.progressLabel.getText(), "Too late");
}

TEST_F(ReportItemCardTest, AListOfAChangeMadeElsewhereLeavesWhatAnUnchangedCardIsDoing)
{
    // One card's name is being typed, another's delete is being asked, while another window
    // changes the tests: the list built again for that change keeps both as they stand; a card
    // whose test changed is made anew, and one whose test went goes. A list built for any other
    // reason makes every card anew.
    auto parent = parentOfSize(800, 600);
    HomeScrollView view;
    parent->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 600);
    // Puts the list into the same state for both halves: the first card has half a name typed, the
    // second has its delete question open. The pointers returned belong to the view and hold until
    // it replaces those cards.
    const auto begin = [&] {
        view.setItems({savedTest(1, "Typed"), savedTest(2, "Asked"), savedTest(3, "Old"), savedTest(4, "Gone")});
        auto& typed = *view.getCards()[0];
        typed.buttonClicked(typed.renameButton.get());
        typed.nameEditor.setText("Half a na", juce::dontSendNotification);
        auto& asked = *view.getCards()[1];
        asked.buttonClicked(asked.deleteButton.get());
        return std::make_pair(&typed, &asked);
    };
    const std::vector<ReportItemCard::Props> changed{savedTest(1, "Typed"), savedTest(2, "Asked"),
                                                     savedTest(3, "Renamed elsewhere")};

    auto [typed, asked] = begin();
    const auto* old = view.getCards()[2].get();
    view.setItems(changed, HomeScrollView::Cards::keepUnchanged);
    ASSERT_EQ(view.getCards().size(), 3u);
    // Comparing addresses shows that the very same card object was kept; a new card with equal
    // contents would have lost its caret, its text or its box.
    EXPECT_EQ(view.getCards()[0].get(), typed);
    EXPECT_TRUE(typed->isEditingName());
    EXPECT_EQ(typed->nameEditor.getText(), "Half a na");
    EXPECT_EQ(view.getCards()[1].get(), asked);
    EXPECT_NE(asked->confirmDialog, nullptr);
    EXPECT_NE(view.getCards()[2].get(), old);
    EXPECT_EQ(view.getCards()[2]->getProps().name, "Renamed elsewhere");
    // Kept and newly made cards must end up under one common parent, or the kept ones would no
    // longer scroll with the rest.
    for (const auto& card : view.getCards())
        EXPECT_EQ(card->getParentComponent(), view.getCards()[0]->getParentComponent());

    std::tie(typed, asked) = begin();
    // The records of the first two cards are equal to those before, yet the default mode replaces
    // the cards, which ends the editing and closes the question.
    view.setItems(changed);
    EXPECT_FALSE(view.getCards()[0]->isEditingName());
    EXPECT_EQ(view.getCards()[1]->confirmDialog, nullptr);
}

TEST_F(ReportItemCardTest, ADeleteBeingAskedOutlivesAnotherWindowsChangeOfItsTestAndIsToldWhereItsTestWent)
{
    // Another window concludes the test whose delete is being asked here: the list of that change
    // holds it with its record changed. The box stays and its Delete deletes the test. Where the
    // test itself went meanwhile, the box goes with a word saying so.
    auto parent = parentOfSize(800, 600);
    HomeScrollView view;
    parent->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 600);
    std::vector<int> deleted;
    // Only notes the id and leaves the list as it is, so the card is still there after the delete
    // and can be used again below.
    view.onDeleteTest = [&](int id, const juce::String&) { deleted.push_back(id); };
    view.setItems({savedTest(3, "Mine", false, 903), savedTest(4, "Other")});
    auto* card = view.getCards().front().get();
    card->buttonClicked(card->deleteButton.get());
    ASSERT_TRUE(card->isAskingToDelete());
    auto* box = card->confirmDialog.get();

    // The record differs in both step and completed flag, so equality alone would not keep this
    // card; the open question does.
    view.setItems({savedTest(3, "Mine", true, 1406), savedTest(4, "Other")}, HomeScrollView::Cards::keepUnchanged);
    ASSERT_EQ(view.getCards().front().get(), card);
    ASSERT_EQ(card->confirmDialog.get(), box);
    EXPECT_EQ(box->getParentComponent(), parent.get());
    EXPECT_TRUE(card->getProps().completed) << "it shows the record as it is now";
    EXPECT_EQ(view.goneNotice, nullptr);
    // The click is posted, so the handler runs during the pump that follows.
    box->getConfirmButton().triggerClick();
    pumpFor(50);
    EXPECT_EQ(deleted, std::vector<int>{3});

    // A card that still names the test (its file cannot be read now) is no delete made elsewhere.
    card = view.getCards().front().get();
    // The question is opened again for the next case. The new record still has id 3 but is marked
    // unreadable, which counts as the test being present, so no notice may appear.
    card->buttonClicked(card->deleteButton.get());
    auto unreadable = savedTest(3, "Mine");
    unreadable.unreadable.is = true;
    view.setItems({unreadable, savedTest(4, "Other")}, HomeScrollView::Cards::keepUnchanged);
    EXPECT_EQ(view.goneNotice, nullptr);

    // A plain call starts afresh: it makes new cards and drops whatever question was still open.
    view.setItems({savedTest(3, "Mine", true, 1406), savedTest(4, "Other")});
    card = view.getCards().front().get();
    card->buttonClicked(card->deleteButton.get());
    ASSERT_TRUE(card->isAskingToDelete());
    // The list is known and no longer holds id 3, so the card and its box go and the notice takes
    // their place under the same parent.
    view.setItems({savedTest(4, "Other")}, HomeScrollView::Cards::keepUnchanged);
    ASSERT_EQ(view.getCards().size(), 1u);
    ASSERT_NE(view.goneNotice, nullptr);
    EXPECT_EQ(view.goneNotice->getParentComponent(), parent.get());
    EXPECT_EQ(view.goneNotice->getTitleText(), english("test_deleted_title"));
    EXPECT_EQ(view.goneNotice->getMessageText(), english("home_delete_test_gone"));
    // Dismissing the notice only closes it; the ids deleted so far must stay at the single 3 from
    // the earlier confirmation.
    view.goneNotice->getOkButton().triggerClick();
    pumpFor(50);
    EXPECT_EQ(view.goneNotice, nullptr);
    EXPECT_EQ(deleted, std::vector<int>{3}) << "nothing more is deleted";
}

TEST_F(ReportItemCardTest, ADeleteBeingAskedIsNotToldGoneByAListThatCannotSay)
{
    // A local test file that cannot be read now has a card of its name and no id; an account's
    // list that did not come holds the local tests only. Neither says the asked test went: its
    // box stays (the account's test with its card), and no "This test was deleted" is told.
    auto parent = parentOfSize(800, 600);
    HomeScrollView view;
    parent->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 600);
    // Id 0 with the name of the asked test: the list can connect the two only by name, as the ids
    // 0 and 7 differ.
    auto unreadable = savedTest(0, "Dusk", false, 0, true);
    unreadable.unreadable.is = true;
    const auto asked = [&](const ReportItemCard::Props& record) {
        // Knowledge is set back for each use because the middle case leaves it at failed, which
        // would change the outcome of the last one.
        view.setKnowledge(HomeScrollView::Knowledge::known);
        view.setItems({record, savedTest(8, "Dawn", false, 0, true)});
        auto* card = view.getCards().front().get();
        card->buttonClicked(card->deleteButton.get());
        return card;
    };
    auto* local = asked(savedTest(7, "Dusk", false, 0, true));
    ASSERT_TRUE(local->isAskingToDelete());
    view.setItems({unreadable, savedTest(8, "Dawn", false, 0, true)}, HomeScrollView::Cards::keepUnchanged);
    EXPECT_EQ(view.goneNotice, nullptr) << "a file that cannot be read is told deleted";

    auto* account = asked(savedTest(3, "Evening"));
    auto* box = account->confirmDialog.get();
    // Set before the items, so that the list already knows it is incomplete when it finds test 3
    // missing and decides against the notice.
    view.setKnowledge(HomeScrollView::Knowledge::failed);
    view.setItems({savedTest(8, "Dawn", false, 0, true)}, HomeScrollView::Cards::keepUnchanged);
    EXPECT_EQ(view.goneNotice, nullptr) << "a list that did not come is told as the test deleted";
    // One card comes from the new list and one is held over for its open question; the one held
    // over is placed last.
    ASSERT_EQ(view.getCards().size(), 2u);
    EXPECT_EQ(view.getCards().back().get(), account);
    EXPECT_EQ(account->confirmDialog.get(), box);
    EXPECT_TRUE(account->isAskingToDelete());

    // A whole list that holds the asked test only by a save of it kept on this computer no longer
    // lists the test: the box goes with a word.
    account = asked(savedTest(3, "Evening"));
    // The id and the name match, but a filled keptSaveWhat marks the record as a kept save and not
    // as the listed test, so it does not count as finding the test.
    auto kept = savedTest(3, "Evening");
    kept.keptSaveWhat = "quit_finishing_test_progress";
    view.setItems({kept, savedTest(8, "Dawn", false, 0, true)}, HomeScrollView::Cards::keepUnchanged);
    EXPECT_NE(view.goneNotice, nullptr) << "the box went without a word";
}

TEST_F(ReportItemCardTest, ExtendRunsOnceAndFailureRestoresTheCard)
{
    auto parent = parentOfSize(800, 600);
    ReportItemCard card(savedTest(5, "Done", true, 104));
    parent->addAndMakeVisible(card);
    int calls = 0;
    ReportItemCard::NotifyFn reopened;
    ReportItemCard::ProgressFn failed;
    card.onInlineExtend = [&](int, int, auto, ReportItemCard::NotifyFn r, auto, ReportItemCard::ProgressFn e) {
        ++calls;
        reopened = r;
        failed = e;
    };
    card.startInlineExtend();
    // The second call comes while the first is still under way and must not reach the handler
    // again.
    card.startInlineExtend();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(card.extendButton->isEnabled());
    EXPECT_EQ(card.progressLabel.getText(), english("report_card_extend_reopening_text"));

    // Reopening turns the record into one in progress, but the progress row is still showing, so
    // neither Resume nor Results may come back yet.
    reopened();
    EXPECT_FALSE(card.getProps().completed);
    EXPECT_EQ(card.statusLabel.getText(), english("report_card_status_in_progress"));
    EXPECT_FALSE(card.resumeButton->isVisible());
    EXPECT_FALSE(card.resultsButton->isVisible());

    // An empty text makes the card use its default message. The failure also takes the progress
    // row away, though the test had already been reopened.
    failed({});
    EXPECT_FALSE(card.isShowingProgressRow());
    ASSERT_NE(card.errorDialog, nullptr);
    EXPECT_EQ(card.errorDialog->getMessage(), english("report_card_error_extend_failed"));
}

TEST_F(ReportItemCardTest, ConfirmedDeleteRaisesOnDeleteOnceAndTheDialogGoes)
{
    for (const bool confirm : {true, false})
    {
        SCOPED_TRACE(confirm);
        auto parent = parentOfSize(800, 600);
        ReportItemCard card(savedTest(9, "Gone"));
        parent->addAndMakeVisible(card);
        int deletes = 0;
        card.onDelete = [&] { ++deletes; };
        card.buttonClicked(card.deleteButton.get());
        ASSERT_NE(card.confirmDialog, nullptr);
        EXPECT_EQ(card.confirmDialog->getParentComponent(), parent.get());
        EXPECT_EQ(card.confirmDialog->getTitle(), english("report_card_delete_title"));
        card.confirmDialog->onResult(confirm);
        // The dialog must still exist for this second answer: it goes later, during the pump, and
        // not inside its own callback. One answer counts, so a confirmed delete is raised once.
        card.confirmDialog->onResult(confirm);
        pumpFor(20);
        EXPECT_EQ(deletes, confirm ? 1 : 0);
        EXPECT_EQ(card.confirmDialog, nullptr);
    }
}

TEST_F(ReportItemCardTest, TheDeleteQuestionSaysWhereTheTestGoes)
{
    // A local test file leaves this computer, with its hearing profile only where it has one (a
    // test in progress has none yet); a web-service test leaves the account, and this computer
    // too where its hearing profile is kept here.
    const struct
    {
        bool offline, profileKeptHere;
        const char* key;
        // This computer is named if the test is offline or its profile is kept here, the account
        // if the test is not offline, and the profile if it is kept here. A web-service test with
        // a kept profile therefore mentions all three.
        bool saysComputer, saysAccount, saysProfile;
    } cases[] = {{true, false, "report_card_delete_message_local_test", true, false, false},
                 {true, true, "report_card_delete_message_local", true, false, true},
                 {false, false, "report_card_delete_message", false, true, false},
                 {false, true, "report_card_delete_message_both", true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        auto parent = parentOfSize(800, 600);
        auto props = savedTest(9, "Kept", true, 104);
        props.offline = c.offline;
        props.profileKeptHere = c.profileKeptHere;
        ReportItemCard card(props);
        parent->addAndMakeVisible(card);
        card.buttonClicked(card.deleteButton.get());
        ASSERT_NE(card.confirmDialog, nullptr);
        const auto message = card.confirmDialog->getMessage();
        EXPECT_EQ(message, english(c.key));
        // The key is compared first; these checks then look at the English wording itself, so a
        // text that loses one of the places fails even under the right key.
        EXPECT_EQ(message.contains("this computer"), c.saysComputer) << message;
        EXPECT_EQ(message.contains("online account"), c.saysAccount) << message;
        EXPECT_EQ(message.contains("profile"), c.saysProfile) << message;
    }
}

TEST_F(ReportItemCardTest, ButtonRowLaysOutFromTheRight)
{
    ReportItemCard open(savedTest(1, "A"));
    open.setBounds(0, 0, 375, 170);
    // The row ends 12 from the right edge, at 363, and is filled leftwards with gaps of 5: delete
    // from 333, rename from 298, then Resume from 293 - 120 = 173. The 28 high buttons sit 1 lower
    // than the 30 high ones, which centres them on the same line.
    EXPECT_EQ(open.deleteButton->getBounds(), juce::Rectangle<int>(333, 126, 30, 30));
    EXPECT_EQ(open.renameButton->getBounds(), juce::Rectangle<int>(298, 126, 30, 30));
    EXPECT_EQ(open.resumeButton->getBounds(), juce::Rectangle<int>(173, 127, 120, 28));

    ReportItemCard extendable(savedTest(2, "B", true, 206));
    extendable.setBounds(0, 0, 375, 170);
    // Row 351 wide, less 30 + 5 + 30 + 5 leaves 281: B = (281 - 5) / 2 = 138, limited to 120.
    EXPECT_EQ(extendable.resultsButton->getBounds(), juce::Rectangle<int>(173, 127, 120, 28));
    // The second wide button follows the same way: 173 - 5 - 120 = 48.
    EXPECT_EQ(extendable.extendButton->getBounds(), juce::Rectangle<int>(48, 127, 120, 28));
    EXPECT_TRUE(extendable.resumeButton->getBounds().isEmpty());

    // Editing, Save and Cancel are 100 wide, or grow to the left as far as their texts need to
    // keep off their rounded ends (Enregistrer, Сохранить), 5 apart from the right edge.
    for (const char* language : {"en", "fr", "ru", "de"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        ReportItemCard editing(savedTest(3, "C"));
        editing.setBounds(0, 0, 375, 190);
        editing.buttonClicked(editing.renameButton.get());
        EXPECT_EQ(editing.cancelButton.getRight(), 363);
        EXPECT_EQ(editing.saveButton.getRight(), editing.cancelButton.getX() - 5);
        for (auto* button : {&editing.saveButton, &editing.cancelButton})
        {
            EXPECT_EQ(button->getWidth(), std::max(100, button->getWidthClearOfEnds(28))) << button->getButtonText();
            // The shown size equals the set size, so the text fits because the button grew and not
            // because the letters were shrunk.
            EXPECT_FLOAT_EQ(button->getShownFontSize(), button->getFontSize());
        }
    }
    // The language is shared by the whole process; without this the tests that run later would
    // read German texts.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(ReportItemCardTest, CardTargetsFollowWhatTheCardShows)
{
    TargetRegistry registry(nullptr);
    ReportItemCard card(savedTest(-3, "Neg"));
    card.registerDemoTargets(registry);
    const juce::String prefix = "tessaly.savedTest.-3";
    EXPECT_TRUE(registry.hasTarget(prefix + ".card"));
    EXPECT_TRUE(registry.hasTarget(prefix + ".resumeBtn"));
    EXPECT_FALSE(registry.hasTarget(prefix + ".resultsBtn"));
    EXPECT_FALSE(registry.hasTarget(prefix + ".saveEditBtn"));

    // A fresh registry is used because the first one still holds the targets registered before
    // editing began, and the absence of editBtn and resumeBtn could not be seen in it.
    TargetRegistry editing(nullptr);
    card.buttonClicked(card.renameButton.get());
    card.registerDemoTargets(editing);
    EXPECT_TRUE(editing.hasTarget(prefix + ".saveEditBtn"));
    EXPECT_TRUE(editing.hasTarget(prefix + ".cancelEditBtn"));
    EXPECT_FALSE(editing.hasTarget(prefix + ".editBtn"));
    EXPECT_FALSE(editing.hasTarget(prefix + ".resumeBtn"));

    // The trigger clicks the button as a user would: the pencil, posted, leaves edit mode.
    EXPECT_TRUE(editing.trigger(prefix + ".cancelEditBtn"));
    // The triggered click is posted, so edit mode ends only once messages have run.
    pumpFor(10);
    EXPECT_FALSE(card.isEditingName());
}
} // namespace

// This test stands after the unnamed namespace has closed; its short names still resolve, because
// an unnamed namespace passes its names and using directives on to the enclosing scope.
TEST_F(ReportItemCardTest, ACardWhoseResumeIsUnderWayKeepsItsBeginTestAcrossAListOfAChangeMadeElsewhere)
{
    // The resume sends the save that waited: the list of that change (another window's list
    // sees it too) holds the test with its record changed. Its card goes on with the resume:
    // Begin Test stays, and pressing it begins the test at the record's new step.
    auto parent = parentOfSize(800, 600);
    HomeScrollView view;
    parent->addAndMakeVisible(view);
    view.setBounds(0, 0, 400, 600);
    ReportItemCard::NotifyFn ready;
    view.onResumeTest = [&](int, int, ReportItemCard::ProgressFn, ReportItemCard::NotifyFn r) { ready = r; };
    std::vector<int> begun;
    view.onBeginTest = [&](int id) { begun.push_back(id); };
    // Starts as a save that waits to be sent at step 903; the second list brings the same id with
    // the flag cleared and step 1403. The card has to take over the new record without losing its
    // progress row.
    auto waiting = savedTest(3, "Mine", false, 903);
    waiting.waitingToBeSent = true;
    view.setItems({waiting, savedTest(4, "Other")});
    auto* card = view.getCards().front().get();
    card->startInlineResume();
    ready();
    ASSERT_TRUE(card->beginTestButton.isVisible());

    auto sent = savedTest(3, "Mine", false, 1403);
    view.setItems({sent, savedTest(4, "Other")}, HomeScrollView::Cards::keepUnchanged);
    // The same object must survive although its record changed, since the handlers already given
    // out for the resume belong to it.
    ASSERT_EQ(view.getCards().front().get(), card);
    EXPECT_FALSE(card->getProps().waitingToBeSent) << "it shows the record as it is now";
    EXPECT_EQ(card->getProps().currentStep, 1403);
    EXPECT_TRUE(card->isShowingProgressRow());
    ASSERT_TRUE(card->beginTestButton.isVisible());
    card->buttonClicked(&card->beginTestButton);
    EXPECT_EQ(begun, std::vector<int>{3});

    // A card whose test went, or a list made for another reason, ends what it was doing.
    view.setItems({savedTest(4, "Other")}, HomeScrollView::Cards::keepUnchanged);
    // An unfinished resume does not hold a card whose test is gone from the list.
    EXPECT_EQ(view.getCards().size(), 1u);
    view.setItems({sent, savedTest(4, "Other")});
    view.getCards().front()->startInlineResume();
    // The same records again, but in the default mode: even an equal record gets a new card, so
    // the resume started just before is dropped.
    view.setItems({sent, savedTest(4, "Other")});
    EXPECT_FALSE(view.getCards().front()->isShowingProgressRow());
}
