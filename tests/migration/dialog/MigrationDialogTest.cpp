// The migration dialog over registries of test migrations: its cards, rows and ticks, the run
// and sync-first flows, the refusal shown on a card, the layout at 520 wide, and the colours of
// both themes.

#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "migration/dialog/MigrationDialog.h"
#include "migration/dialog/MigrationDialogPreview.h"
#include "processor/migration/MigrationPreconditions.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/widgets/TextFit.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{
using namespace Migration;
using tessaly::test::pumpFor;

// The test names the inks by their own shade, so lightInk is what dark backgrounds should get and
// darkInk what light ones should get.
const juce::Colour lightInk = TemplateConstantsV2Default::Text::PRIMARY;
const juce::Colour darkInk = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;

// item("a", "g") gives the label "Preset a" under the header "Profile g", while an empty group
// gives an empty header label. The row is marked preselected even when it is not selectable, so
// the dialog itself has to leave such a row unticked.
Item item(const std::string& id, const std::string& group, bool selectable = true, bool offersCopy = false)
{
    Item row;
    row.id = id;
    row.label = "Preset " + id;
    row.groupKey = group;
    row.groupLabel = group.empty() ? "" : "Profile " + group;
    row.selectable = selectable;
    row.preselected = true;
    row.offersCopy = offersCopy;
    // Only a disabled row carries a reason. The dialog turns this key into the text of the row's
    // detail label.
    if (!selectable)
        row.disabledReasonKey = "migration_reclean_sync_profiles_first";
    return row;
}

/** A store whose lock can be held by "another process". */
class LockStore : public Store
{
public:
    // Nothing counts as done in this store, so whether a migration is pending depends on its own
    // detect and the fixture's done set.
    bool isRecordedDone(const std::string&) const override { return false; }
    void recordCompletion(const std::string&, const Result&) override {}
    void appendLog(const std::string&) override {}
    // The flag is read afresh at each call and releasing does nothing, so a test can block one
    // press and let the next one through by changing the flag between them.
    bool tryAcquireSharedLock() override { return !heldElsewhere; }
    void releaseSharedLock() override {}
    bool heldElsewhere = false;
};

// The migrations made by add() capture the fixture and read its lists when they are called. A test
// therefore steers detection, listing and results by changing listed and done, and reads what ran
// from runs.
class MigrationDialogTest : public tessaly::test::DialogTest
{
protected:
    // The made-up migrations below read the fixture's lists, on the test's thread only.
    MigrationDialogTest() { registry.everythingHere = true; }

    void TearDown() override
    {
        // The dialog goes first, while the parent it may sit in and the registry it listens to are
        // both still alive.
        dialog.reset();
        parent.reset();
        // A test may leave the light preview theme applied, and the theme is shared by the whole
        // process, so the default is put back for the next test.
        Theme::FactoryThemes::applyDefault();
        DialogTest::TearDown();
    }

    /** A manual migration with count items pending, listing items when given. */
    Definition& add(const std::string& id, int count, std::optional<std::vector<Item>> items = std::nullopt)
    {
        Definition definition;
        definition.id = id;
        definition.titleKey = "migration_reclean_title";
        definition.descriptionKey = "migration_reclean_description";
        definition.mode = Manual;
        // The count stays the same until a run puts the id into done. From then on detection gives
        // 0 and the card goes away at the next refresh.
        definition.detect = [this, id, count] { return done.count(id) != 0 ? 0 : count; };
        // Stands for a run without a selection. It reports 2 migrated whatever count was given,
        // and its two log lines are the ones the log view is checked against.
        definition.run = [this, id](Progress&) {
            runs.push_back(id + " all");
            done.insert(id);
            Result result;
            result.migrated = 2;
            result.log = {"first line", "second line"};
            return result;
        };
        // Without items both listItems and runSelected stay unset, which is what gives a card with
        // no rows and a button that runs everything.
        if (items)
        {
            // The lambda below reads this entry at each call instead of keeping a copy, so a test
            // can change the listing between two detections or while a sync is waiting.
            listed[id] = *items;
            definition.listItems = [this, id] { return listed[id]; };
            // Writes the selection out as one line, so a test can compare ids, order and copies at
            // once. Items a and b ticked, with a copied, give "r selected: a b copies: a".
            definition.runSelected = [this, id](Progress&, const Selection& selection) {
                std::string text = id + " selected:";
                for (const auto& itemId : selection.itemIds)
                    text += " " + itemId;
                text += " copies:";
                for (const auto& itemId : selection.copyItemIds)
                    text += " " + itemId;
                runs.push_back(text);
                done.insert(id);
                // An empty result, so a run with a selection is summed up as 0 migrated, 0
                // skipped, 0 failed however many items were ticked.
                return Result{};
            };
        }
        registry.add(std::move(definition));
        // The local definition has been moved from, so the reference is to the registry's own one.
        // The tests finish changing it before their next add, which matters if the container moves
        // its elements as it grows.
        return registry.definitions.back();
    }

    // Detection comes first because the dialog shows what the registry last found. When a dialog
    // is already open, the new one is built before the old one is destroyed, so for a moment both
    // are attached to the registry.
    void open(std::string onlyId = {}, std::string onlyGroup = {})
    {
        registry.refreshDetectionHere();
        dialog = std::make_unique<MigrationDialog>(registry, std::move(onlyId), std::move(onlyGroup));
    }

    // at() throws on a missing card instead of reading past the end. Fetch the card again after a
    // rebuild or a run, since the old reference may no longer be valid.
    MigrationDialog::Card& card(size_t index) { return *dialog->getCards().at(index); }

    // Indexes into the result skip headers: in a list with one group, items(c)[0] is the second
    // entry of c.rows. The pointers belong to the card and last only as long as its rows.
    static std::vector<MigrationDialog::Row*> items(MigrationDialog::Card& c)
    {
        std::vector<MigrationDialog::Row*> out;
        for (auto& row : c.rows)
            if (!row->isHeader)
                out.push_back(row.get());
        return out;
    }

    static MigrationDialog::Row& header(MigrationDialog::Card& c, size_t index = 0)
    {
        size_t seen = 0;
        // The && keeps seen from moving on item rows, so index counts headers alone. Index 1 is
        // the second group's header, however many items come before it.
        for (auto& row : c.rows)
            if (row->isHeader && seen++ == index)
                return *row;
        throw std::out_of_range("no such header");
    }

    // Declared before the dialog and so destroyed after it, which keeps the dialog's reference to
    // it valid to the end.
    Registry registry;
    std::unique_ptr<juce::Component> parent;
    std::unique_ptr<MigrationDialog> dialog;
    // The current listing of each migration by id, which may differ from what the dialog last
    // showed.
    std::map<std::string, std::vector<Item>> listed;
    // Ids whose run has finished. Clearing it makes those migrations pending again with their
    // first count.
    std::set<std::string> done;
    // One line for each run that really started, in order. A refused or dropped run leaves no line
    // here.
    std::vector<std::string> runs;
};

// The silent migration finds 5 things to do and still gets no card, so an empty dialog means
// nothing pending for the user to start, not nothing pending at all.
TEST_F(MigrationDialogTest, WithNothingPendingItIsTheTitleAndOneLine)
{
    Definition silent;
    silent.id = "silent";
    silent.mode = AutoSilent;
    silent.detect = [] { return 5; };
    silent.run = [](Progress&) { return Result{}; };
    registry.add(std::move(silent));
    open();
    EXPECT_EQ(dialog->getWidth(), 520);
    // The line runs from 58 to 78, then come 32 for the button row and 20 of margin: 78 + 32 + 20
    // = 130.
    EXPECT_EQ(dialog->getHeight(), 130);
    EXPECT_TRUE(dialog->getCards().empty());
    EXPECT_TRUE(dialog->getEmptyLabel().isVisible());
    EXPECT_EQ(dialog->getEmptyLabel().getText(), "Nothing to migrate.");
    EXPECT_EQ(dialog->getEmptyLabel().getBounds(), juce::Rectangle<int>(20, 58, 480, 20));
    EXPECT_FALSE(dialog->getCompletedLabel().isVisible());
    // No migration has run in this session, so there is no log to show.
    EXPECT_FALSE(dialog->getShowLogButton().isEnabled());
    EXPECT_EQ(dialog->getShowLogButton().getButtonText(), "Show log");
    EXPECT_EQ(dialog->getCloseButton().getButtonText(), "Close");

    // A filter on a migration that is not pending shows the same.
    add("2026-01-a-v1", 2);
    // The pending migration exists but has another id, so the filter leaves no card and the height
    // falls back to that of the empty dialog.
    open("2026-01-other-v1");
    EXPECT_EQ(dialog->getHeight(), 130);
}

TEST_F(MigrationDialogTest, ItKeepsTheKeyboardUntilItIsClosed)
{
    // A card with two ticked items: Tab goes round its ticks and buttons and never leaves.
    add("reclean", 2, std::vector<Item>{item("a", "1"), item("b", "1")});
    // The box below builds its own dialog without open(), so detection has to be run here or the
    // dialog would have no card to tab through.
    registry.refreshDetectionHere();
    const tessaly::test::AnswerBox box{"migrations",
                                       [this](juce::Component& view, juce::StringArray& answers) {
                                           auto shown = std::make_shared<MigrationDialog>(registry);
                                           // The answer list is held by reference and belongs to
                                           // the keyboard check, so it has to outlive the dialog
                                           // made here.
                                           shown->onClose = [&answers] { answers.add("closed"); };
                                           view.addAndMakeVisible(*shown);
                                           shown->setCentrePosition(view.getLocalBounds().getCentre());
                                           shown->toFront(true);
                                           return std::shared_ptr<juce::Component>(shown);
                                       },
                                       "closed", nullptr, "closed"};
    tessaly::test::checkTheBoxKeepsTheKeyboard(box);
    EXPECT_TRUE(runs.empty()) << "a key behind the dialog's own buttons ran a migration";
}

TEST_F(MigrationDialogTest, PiecesSitWhereTheLayoutPutsThemAt520Wide)
{
    add("plain", 1);
    add("listed", 2, std::vector<Item>{item("a", "g"), item("b", "g")});
    add("copies", 2, std::vector<Item>{item("c", "h", true, true), item("d", "h", true, true)});
    auto& blocked = add("blocked", 1);
    // The check answers false, so the card is blocked, and the second function is the action
    // behind the button it offers.
    Precondition signIn = Preconditions::signIn([] { return false; }, [] {});
    blocked.preconditions.push_back(signIn);
    auto& bare = add("bare", 1);
    // This precondition fails too but has no action to offer, so its card shows neither button nor
    // hint and the status line gets the full width.
    bare.preconditions.push_back(Preconditions::desktop(false));
    open();
    ASSERT_EQ(dialog->getCards().size(), 5u);
    EXPECT_EQ(dialog->getWidth(), 520);

    struct Expected
    {
        const char* what;
        juce::Component& component;
        int x, width;
    };
    // The card references are taken once, as nothing below rebuilds the dialog.
    auto& plain = card(0);
    auto& list = card(1);
    auto& withCopies = card(2);
    auto& withButton = card(3);
    auto& withoutButton = card(4);
    // Content runs from 20 to 500. A 110 wide button starts at 390 and a 190 wide one at 310. The
    // status ends 10 before its button, so it is 390 - 10 - 20 = 360 or 310 - 10 - 20 = 280 wide.
    // Two wide buttons take 110 to 300 and 310 to 500, which moves the status above them at the
    // full 480.
    const std::vector<Expected> expected{
        {"primary, no rows", plain.primaryButton, 390, 110},
        {"status, no rows", plain.statusLabel, 20, 360},
        {"primary, rows", list.primaryButton, 310, 190},
        {"status, rows", list.statusLabel, 20, 280},
        {"copy button", withCopies.copyButton, 310, 190},
        {"primary beside it", withCopies.primaryButton, 110, 190},
        {"status above them", withCopies.statusLabel, 20, 480},
        {"precondition button", withButton.preconditionButton, 390, 110},
        {"blocked status", withButton.statusLabel, 20, 360},
        {"blocked status, no button", withoutButton.statusLabel, 20, 480},
        {"close", dialog->getCloseButton(), 390, 110},
        {"log button", dialog->getShowLogButton(), 250, 130},
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ(e.component.getX(), e.x) << e.what;
        EXPECT_EQ(e.component.getWidth(), e.width) << e.what;
    }
    EXPECT_EQ(withCopies.primaryButton.getY(), withCopies.copyButton.getY());
    EXPECT_EQ(withCopies.primaryButton.getY(), withCopies.statusLabel.getBottom());
    EXPECT_TRUE(withButton.hintLabel.isVisible());
    EXPECT_FALSE(withoutButton.preconditionButton.isVisible());
    EXPECT_FALSE(withoutButton.hintLabel.isVisible());

    // Rows: headers full width, items indented 12; the list is as high as its rows.
    EXPECT_EQ(list.listViewport.getBounds().getWidth(), 480);
    // One header and two items at 24 each make 72, which is below the height where a list starts
    // to scroll.
    EXPECT_EQ(list.listHeight, 72);
    EXPECT_EQ(header(list).checkBox.getBounds(), juce::Rectangle<int>(0, 0, 480, 24));
    // The second item lies below the header and the first item, at 2 * 24 = 48, and its indent of
    // 12 comes off the width: 480 - 12 = 468.
    EXPECT_EQ(items(list)[1]->checkBox.getBounds(), juce::Rectangle<int>(12, 48, 468, 24));

    // The pieces add up to the dialog's height: the bottom row ends 20 above the bottom.
    EXPECT_EQ(dialog->getCloseButton().getBottom(), dialog->getHeight() - 20);
    // While the log is closed its view has no area at all, so it takes no room in the sum of
    // heights.
    EXPECT_EQ(dialog->getLogView().getBounds(), juce::Rectangle<int>());
}

TEST_F(MigrationDialogTest, ALongListScrollsAndItsRowsLeaveRoomForTheBar)
{
    std::vector<Item> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(item(("i" + juce::String(i)).toStdString(), "g"));
    add("long", 12, many);
    open();
    auto& c = card(0);
    // Twelve items and a header need 13 * 24 = 312, so the list stops at 240, which is ten rows,
    // and scrolls the rest.
    EXPECT_EQ(c.listHeight, 240);
    EXPECT_TRUE(c.listViewport.isVerticalScrollBarShown());
    // The scroll bar takes 10 and the item indent 12. Were the bar's share left out, it would
    // cover the right end of each row.
    EXPECT_EQ(items(c)[0]->checkBox.getWidth(), 480 - 10 - 12);
    EXPECT_EQ(c.rowsHolder.getWidth(), 470);
    EXPECT_EQ(c.rowsHolder.getHeight(), 13 * 24);
}

TEST_F(MigrationDialogTest, InASmallParentTheCardsScrollAndTheBottomRowStaysWhole)
{
    add("a", 1);
    add("b", 1);
    add("c", 1);
    // A finished run is entered by hand so that result lines follow the cards and the body has
    // more to scroll.
    registry.sessions.push_back({"a", Result{}});
    parent = tessaly::test::parentOfSize(400, 260);
    open();
    parent->addAndMakeVisible(*dialog);
    // The dialog was built before it had a parent, so it has to be laid out again to take the
    // parent's size into account.
    dialog->rebuild();
    // A margin of 16 is kept on each side: 400 - 32 = 368 and 260 - 32 = 228.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(16, 16, 368, 228));

    // The bottom row keeps its height inside the dialog; the body above it scrolls.
    for (auto* button : {&dialog->getCloseButton(), &dialog->getShowLogButton()})
    {
        EXPECT_EQ(button->getHeight(), 32);
        EXPECT_EQ(button->getBottom(), dialog->getHeight() - 20);
    }
    auto& body = dialog->getBody();
    EXPECT_EQ(body.getBottom(), dialog->getCloseButton().getY() - 6) << "a line its edge cuts keeps off the rings";
    EXPECT_TRUE(body.getVerticalScrollBar().isVisible());
    const auto& last = card(2);
    EXPECT_EQ(last.titleLabel.getHeight(), 20);
    EXPECT_EQ(last.primaryButton.getHeight(), 32);
    const auto* lastLine = dialog->getResultLabels().back().get();
    EXPECT_EQ(lastLine->getHeight(), 20);

    // Scrolled to its end, the last result line shows whole above the bottom row.
    body.setViewPosition(0, body.getViewedComponent()->getHeight());
    // The line's own bounds are relative to the scrolled content, so they are converted to the
    // dialog's coordinates before being compared with the body's edge.
    const auto shown = dialog->getLocalArea(lastLine->getParentComponent(), lastLine->getBounds());
    EXPECT_GE(shown.getY(), 0);
    EXPECT_LE(shown.getBottom(), body.getBottom());

    // Opened, the log takes its place above the bottom row and the body yields it.
    dialog->getShowLogButton().onClick();
    pumpFor(10);
    // The reserved height includes the gap of 10 between the log and the bottom row, so the view
    // itself is that much lower.
    EXPECT_EQ(dialog->getLogView().getHeight(), MigrationDialog::logHeight - 10);
    EXPECT_EQ(dialog->getLogView().getBottom(), dialog->getCloseButton().getY() - 10);
    EXPECT_EQ(body.getBottom(), dialog->getLogView().getY() - 6);
}

TEST_F(MigrationDialogTest, CountsReadInTheLanguagesPluralForms)
{
    add("one", 1);
    add("three", 3);
    Result earlier;
    earlier.migrated = 1;
    registry.sessions.push_back({"one", earlier});
    struct Case
    {
        const char* language;
        const char* one;
        const char* three;
        const char* summary;
    };
    // Some literals are split right after an escape because a hex escape in C++ takes in every hex
    // digit that follows. Without the break, the a of "avant" or the c of "chec" would become part
    // of the character code.
    const Case cases[] = {
        {"en", "1 preset carries hearing values from before unheard tones were handled.",
         "3 presets carry hearing values from before unheard tones were handled.", "1 migrated, 0 skipped, 0 failed"},
        {"fr",
         "1 preset contient des valeurs auditives d\xe2\x80\x99"
         "avant la prise en compte des sons non entendus.",
         "3 presets contiennent des valeurs auditives d\xe2\x80\x99"
         "avant la prise en compte des sons non entendus.",
         "1 migr\xc3\xa9, 0 ignor\xc3\xa9, 0 en \xc3\xa9"
         "chec"},
        {"ru",
         "1 \xd0\xbf\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82 \xd1\x81\xd0\xbe\xd0\xb4\xd0\xb5\xd1\x80"
         "\xd0\xb6\xd0\xb8\xd1\x82",
         "3 \xd0\xbf\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82\xd0\xb0 \xd1\x81\xd0\xbe\xd0\xb4\xd0\xb5"
         "\xd1\x80\xd0\xb6\xd0\xb0\xd1\x82",
         nullptr},
    };
    open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        // Only the language changes between the cases. Detection is not run again, so the rebuild
        // alone has to fetch the texts anew.
        LocaleManager::getInstance().loadLocale(c.language);
        dialog->rebuild();
        EXPECT_TRUE(card(0).descriptionLabel.getText().startsWith(juce::String::fromUTF8(c.one)));
        EXPECT_TRUE(card(1).descriptionLabel.getText().startsWith(juce::String::fromUTF8(c.three)));
        ASSERT_EQ(dialog->getResultLabels().size(), 2u);
        // A case without a summary checks only the plural forms of the card texts.
        if (c.summary != nullptr)
        {
            EXPECT_TRUE(dialog->getResultLabels()[0]->getText().endsWith(juce::String::fromUTF8(c.summary)));
        }
        // The migration is still pending after its recorded run, and the second result line
        // repeats the description its card shows, with the same count.
        EXPECT_EQ(dialog->getResultLabels()[1]->getText(), card(0).descriptionLabel.getText());
    }
    // The locale manager is shared by the whole process, and other tests compare English texts.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(MigrationDialogTest, TicksFollowHeadersAndButtonsAndSurviveARebuild)
{
    add("r", 4,
        std::vector<Item>{item("a", "g1", true, true), item("b", "g1", true, false), item("c", "g2", false, true),
                          item("d", "g2", false, true)});
    open();
    auto& c = card(0);
    auto rows = items(c);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0]->checkBox.getToggleState());
    EXPECT_FALSE(rows[2]->checkBox.getToggleState());
    EXPECT_FALSE(rows[2]->checkBox.isEnabled());
    EXPECT_EQ(rows[2]->detailLabel.getText(), "Hearing profile not on this device yet \xe2\x80\x94 sync first");
    // A header whose items are all disabled is unticked and disabled.
    EXPECT_FALSE(header(c, 1).checkBox.getToggleState());
    EXPECT_FALSE(header(c, 1).checkBox.isEnabled());
    EXPECT_TRUE(header(c, 0).checkBox.getToggleState());
    // All four rows ask to be preselected, but c and d are not selectable, so only a and b are
    // counted.
    EXPECT_EQ(c.primaryButton.getButtonText(), "Refresh 2, no copies");
    EXPECT_EQ(c.copyButton.getButtonText(), "Refresh 2, keep copies");
    // One item that offers a copy is enough for the second button, although b offers none.
    EXPECT_TRUE(c.copyButton.isVisible());

    // Unticking one item unticks its header and lowers the count.
    rows[1]->checkBox.triggerClick();
    pumpFor(10);
    EXPECT_FALSE(header(c, 0).checkBox.getToggleState());
    EXPECT_EQ(c.primaryButton.getButtonText(), "Refresh 1, no copies");

    // The header unticks the rest: nothing ticked, both buttons off.
    header(c, 0).checkBox.triggerClick(); // ticks all (it was unticked)
    pumpFor(10);
    EXPECT_TRUE(rows[1]->checkBox.getToggleState());
    // The header is ticked now, so this click clears the whole group, where the one before filled
    // it.
    header(c, 0).checkBox.triggerClick();
    pumpFor(10);
    EXPECT_FALSE(rows[0]->checkBox.getToggleState());
    EXPECT_FALSE(c.primaryButton.isEnabled());
    EXPECT_FALSE(c.copyButton.isEnabled());

    // Tick only "b"; a press of the log button rebuilds, and the tick stays.
    items(c)[1]->checkBox.triggerClick();
    pumpFor(10);
    dialog->rebuild();
    auto& again = card(0);
    EXPECT_FALSE(items(again)[0]->checkBox.getToggleState());
    EXPECT_TRUE(items(again)[1]->checkBox.getToggleState());

    // An item no longer listed (at the next detection) loses its tick; listed again, it starts
    // from its preselection.
    listed["r"] = {item("b", "g1")};
    // No rebuild is called here or below: the registry tells the dialog about the new detection
    // and the cards follow.
    registry.refreshDetectionHere();
    listed["r"] = {item("a", "g1", true, true), item("b", "g1")};
    registry.refreshDetectionHere();
    // Item a was unticked before it left the list, so a tick here shows that the old choice was
    // dropped and not kept for its return.
    EXPECT_TRUE(items(card(0))[0]->checkBox.getToggleState());
}

TEST_F(MigrationDialogTest, ARunIsPostedWithTheTickedItemsAndTheCardMakesWayForItsResult)
{
    add("r", 3,
        std::vector<Item>{item("a", "g", true, true), item("b", "g", true, false), item("c", "g", false, true)});
    open();
    // onClick is called directly, so the handler has finished on the next line and the waiting
    // state can be seen before any message is pumped.
    card(0).copyButton.onClick();
    EXPECT_EQ(card(0).statusLabel.getText(), "Migrating\xe2\x80\xa6");
    EXPECT_FALSE(card(0).primaryButton.isEnabled());
    EXPECT_FALSE(items(card(0))[0]->checkBox.isEnabled());
    EXPECT_TRUE(runs.empty()); // not inside the click
    pumpFor(20);
    // Item c offers a copy but cannot be ticked, so it is in neither list. Item b is ticked but
    // offers no copy, so it is only in the first.
    EXPECT_EQ(runs, std::vector<std::string>{"r selected: a b copies: a"});
    EXPECT_TRUE(dialog->getCards().empty());
    EXPECT_TRUE(dialog->getCompletedLabel().isVisible());
    EXPECT_EQ(dialog->getCompletedLabel().getText(), "Completed this session");
    // A known migration gives two labels for its run, the summary and one line below it.
    ASSERT_EQ(dialog->getResultLabels().size(), 2u);
    EXPECT_EQ(dialog->getResultLabels()[0]->getText(),
              "Refresh hearing profiles in presets \xe2\x80\x94 0 migrated, 0 skipped, 0 failed");
}

TEST_F(MigrationDialogTest, AMigrationWithoutAListRunsEverythingAndItsLogOpensBelow)
{
    auto& definition = add("plain", 3);
    definition.actionKey = "migration_action_migrate_count"; // its "{count}" is dropped
    add("2026-01-unknown-v1", 1); // gets a run record, then vanishes from the registry's view
    open();
    EXPECT_EQ(card(0).primaryButton.getButtonText(), "Migrate");
    EXPECT_TRUE(card(0).primaryButton.isEnabled());
    EXPECT_EQ(card(1).primaryButton.getButtonText(), "Migrate");
    card(0).primaryButton.onClick();
    pumpFor(20);
    EXPECT_EQ(runs, std::vector<std::string>{"plain all"});

    // A record whose id the registry does not know shows the id and one line.
    registry.sessions.push_back({"2026-01-gone-v1", Result{}});
    dialog->rebuild();
    const auto heightClosed = dialog->getHeight();
    // Two labels come from the run of "plain" and one from the unknown id, which has no definition
    // to take a second line from.
    ASSERT_EQ(dialog->getResultLabels().size(), 3u);
    EXPECT_TRUE(dialog->getResultLabels()[2]->getText().startsWith("2026-01-gone-v1 \xe2\x80\x94 0 migrated"));

    ASSERT_TRUE(dialog->getShowLogButton().isEnabled());
    dialog->getShowLogButton().onClick();
    pumpFor(10);
    // With no parent to limit it, the dialog grows by the log's full share and does not take the
    // room from the cards.
    EXPECT_EQ(dialog->getHeight(), heightClosed + 150);
    EXPECT_EQ(dialog->getShowLogButton().getButtonText(), "Hide log");
    // Line ends are made alike first, so the check does not depend on which kind the view gives
    // back.
    EXPECT_EQ(dialog->getLogView().getText().replace("\r\n", "\n"), "first line\nsecond line\n");
    const auto log = dialog->getLogView().getBounds();
    EXPECT_EQ(log.getX(), 20);
    EXPECT_EQ(log.getWidth(), 480);
    EXPECT_EQ(log.getBottom(), dialog->getCloseButton().getY() - 10);
}

TEST_F(MigrationDialogTest, BlockedAndFilteredCardsOfferNoRun)
{
    bool asked = false;
    auto& blocked = add("blocked", 2, std::vector<Item>{item("a", "g")});
    blocked.preconditions.push_back(Preconditions::signIn([] { return false; }, [&asked] { asked = true; }));
    add("other", 1, std::vector<Item>{item("b", "elsewhere")});
    // Only items of group "g" are shown. The first card has one, while the second migration is
    // pending only in another group.
    open({}, "g");

    auto& b = card(0);
    EXPECT_EQ(b.statusLabel.getText(), "You must be signed in so the change also reaches your cloud presets.");
    EXPECT_FALSE(b.primaryButton.isVisible());
    EXPECT_FALSE(b.copyButton.isVisible());
    EXPECT_FALSE(items(b)[0]->checkBox.isEnabled());
    EXPECT_EQ(b.hintLabel.getText(), "If you do not use cloud sync, sign in once to complete the migration.");
    EXPECT_EQ(b.preconditionButton.getButtonText(), "Sign in");
    b.preconditionButton.onClick();
    pumpFor(10);
    EXPECT_TRUE(asked);

    auto& filtered = card(1);
    // The filtered card stays in place and says there is nothing to do here, though its migration
    // is still pending elsewhere.
    EXPECT_TRUE(filtered.nothingToDo);
    EXPECT_EQ(filtered.statusLabel.getText(), "Nothing to do here \xe2\x80\x94 already refreshed.");
    EXPECT_FALSE(filtered.primaryButton.isVisible());
    EXPECT_FALSE(filtered.listViewport.isVisible());
    // The button is hidden, so the run is asked for directly: the dialog has to turn it down by
    // itself and not rely on the button being out of reach.
    dialog->runMigration("other", MigrationDialog::CopyMode::noCopy);
    pumpFor(10);
    EXPECT_TRUE(runs.empty());
}

TEST_F(MigrationDialogTest, TheSyncFirstStepDecidesWhatRuns)
{
    auto& definition = add("r", 2, std::vector<Item>{item("a", "g"), item("b", "g")});
    bool succeed = false;
    std::function<void(bool)> answer;
    // Keeps the dialog's callback without answering, so the sync stays open until the test calls
    // answer and can change the listing in between.
    definition.syncFirst = [&](std::function<void(bool)> done) { answer = std::move(done); };
    open();

    // A failed sync, answered from another thread, leaves the card in its failed state.
    card(0).primaryButton.onClick();
    EXPECT_EQ(card(0).statusLabel.getText(), "Syncing with your account first\xe2\x80\xa6");
    ASSERT_TRUE(answer);
    // The thread is joined before messages are pumped, so the answer has been given by then and
    // the status is checked on the test's own thread.
    std::thread([&] { answer(succeed); }).join();
    pumpFor(20);
    EXPECT_EQ(card(0).statusLabel.getText(), "Could not sync with your account. Check your connection and try again.");
    EXPECT_TRUE(card(0).primaryButton.isEnabled());
    EXPECT_TRUE(runs.empty());

    // Succeeding, with "a" gone from the listing meanwhile: only "b" runs.
    card(0).primaryButton.onClick();
    // Changed after the press and before the answer. Both a and b were ticked, so a run of b alone
    // shows that the selection is matched against the listing as it is after the sync.
    listed["r"] = {item("b", "g")};
    answer(true);
    pumpFor(20);
    EXPECT_EQ(runs, std::vector<std::string>{"r selected: b copies:"});

    // Every ticked item gone: nothing runs, and the card shows what is listed now.
    done.clear();
    listed["r"] = {item("b", "g"), item("c", "g")};
    registry.refreshDetectionHere();
    dialog->rebuild();
    items(card(0))[1]->checkBox.triggerClick(); // only "b" stays ticked
    pumpFor(10);
    card(0).primaryButton.onClick();
    // The ticked b disappears during the sync while the unticked c stays. Running c would change
    // something the user had left out.
    listed["r"] = {item("c", "g")};
    answer(true);
    pumpFor(20);
    // The one entry is the earlier run of b.
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(card(0).statusLabel.getText(), "Ready to migrate.");
}

TEST_F(MigrationDialogTest, ARefusedRunSaysWhyOnItsCard)
{
    // The registry and the test share the store, so the test can free the lock while the dialog is
    // open.
    auto store = std::make_shared<LockStore>();
    store->heldElsewhere = true;
    registry.store = store;
    add("2026-09-soft-column-presets-v1", 2);
    open();
    card(0).primaryButton.onClick();
    pumpFor(20);
    // The refused run did not mark the migration as done, so its card stays and can carry the
    // reason.
    ASSERT_EQ(dialog->getCards().size(), 1u);
    EXPECT_EQ(card(0).statusLabel.getText(),
              "2026-09-soft-column-presets-v1: shared migration lock held by another instance; try again");
    EXPECT_TRUE(card(0).primaryButton.isEnabled());

    // The other process is done: the same button now runs it.
    store->heldElsewhere = false;
    card(0).primaryButton.onClick();
    pumpFor(20);
    // A single entry: the refused press did not start the migration.
    EXPECT_EQ(runs, std::vector<std::string>{"2026-09-soft-column-presets-v1 all"});
}

TEST_F(MigrationDialogTest, CloseLeavesTheParentAndPostsOnClose)
{
    add("a", 1);
    parent = tessaly::test::parentOfSize(800, 600);
    open();
    parent->addAndMakeVisible(*dialog);
    dialog->rebuild();
    // With a width of 520 in a parent 800 wide, the left edge comes to 280 / 2 = 140.
    EXPECT_EQ(dialog->getPosition(), juce::Point<int>((800 - 520) / 2, (600 - dialog->getHeight()) / 2));
    bool closed = false;
    dialog->onClose = [&] { closed = true; };
    dialog->getCloseButton().onClick();
    pumpFor(10);
    // Closing only takes the dialog out of its parent. The fixture still owns it, so it can be
    // read here and is deleted below.
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_TRUE(closed);
    // Deleting it removes its registry listener.
    dialog.reset();
    // A listener left behind would be called on a deleted dialog here.
    registry.notify();
}

TEST_F(MigrationDialogTest, TextsTakeTheContrastColourOfTheBackground)
{
    struct Case
    {
        const char* what;
        juce::Colour background;
        juce::Colour ink;
    };
    // The background is a global that can be changed, so it is put back at the end. The loop uses
    // only EXPECT checks, which let the test go on to that line after a failure.
    const auto saved = TemplateConstantsV2::DialogOverlay::BACKGROUND;
    // Item b is not selectable, which gives the card a detail label whose colour can be checked.
    auto& blocked = add("blocked", 1, std::vector<Item>{item("a", "g"), item("b", "g", false)});
    blocked.preconditions.push_back(Preconditions::desktop(false));
    // The grey of 0.56 is only a little above the middle and still has to get the dark ink, so the
    // change of ink lies below it.
    for (const auto& c :
         {Case{"dark", juce::Colour(0xff101018), lightInk}, Case{"light", juce::Colour(0xfff2f0f8), darkInk},
          Case{"just light enough", juce::Colour::greyLevel(0.56f), darkInk}})
    {
        // Set before open(), so the new dialog takes its colours from this background.
        TemplateConstantsV2::DialogOverlay::BACKGROUND = c.background;
        open();
        auto& b = card(0);
        EXPECT_EQ(b.titleLabel.findColour(juce::Label::textColourId), c.ink) << c.what;
        // The description uses the title's ink at 191 of 255, about three quarters, so it follows
        // the background and stays quieter than the title.
        EXPECT_EQ(b.descriptionLabel.findColour(juce::Label::textColourId),
                  c.ink.withAlpha(static_cast<juce::uint8>(191)))
            << c.what;
        EXPECT_EQ(b.statusLabel.findColour(juce::Label::textColourId), TemplateConstantsV2::Status::ATTENTION)
            << c.what;
        EXPECT_EQ(items(b)[1]->detailLabel.findColour(juce::Label::textColourId),
                  TemplateConstantsV2::Status::ATTENTION)
            << c.what;
        // Disabled ticks use the same ink at 102 of 255, which is 40 percent.
        EXPECT_EQ(items(b)[0]->checkBox.findColour(juce::ToggleButton::tickDisabledColourId),
                  c.ink.withAlpha(static_cast<juce::uint8>(102)))
            << c.what;

        // The painted surface and title.
        const auto image = tessaly::test::render(*dialog);
        // The point lies above the title, where only the surface is painted. Just the side of half
        // brightness is compared, since the painted colour need not equal the constant.
        EXPECT_EQ(image.getPixelAt(dialog->getWidth() / 2, 12).withAlpha(1.0f).getBrightness() < 0.5f,
                  c.background.getBrightness() < 0.5f)
            << c.what;
        EXPECT_TRUE(tessaly::test::containsColour(image, {20, 20, 120, 30}, c.ink)) << c.what;
    }
    TemplateConstantsV2::DialogOverlay::BACKGROUND = saved;
}

TEST_F(MigrationDialogTest, TheDemoKeepsItsButtonsWholeInEveryLanguageAndTheme)
{
    for (const bool light : {false, true})
    {
        if (light)
            Theme::FactoryThemes::applyLightPreview();
        else
            Theme::FactoryThemes::applyDefault();
        // Gives messages posted by the theme change time to run before a dialog is built on it.
        pumpFor(10);
        for (const auto& language : LocaleManager::languageCodes())
        {
            SCOPED_TRACE(language + (light ? " light" : " dark"));
            LocaleManager::getInstance().loadLocale(language);
            Registry unused;
            auto preview = MigrationDialogPreview::create(unused);
            preview->setSize(MigrationDialogPreview::demoWidth, MigrationDialogPreview::demoHeight);
            MigrationDialogPreview::fillDemo(*preview);
            MigrationDialog* shown = nullptr; // beside the sheet it lays behind itself
            for (auto* child : preview->getChildren())
                if (auto* dialog = dynamic_cast<MigrationDialog*>(child))
                    shown = dialog;
            // The lines below use the pointer, so the test has to stop here if the preview holds
            // no dialog.
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getCards().size(), 4u);
            EXPECT_EQ(shown->getResultLabels().size(), 2u);
            EXPECT_TRUE(preview->getLocalBounds().contains(shown->getBounds()));
            for (auto* button : {&shown->getCloseButton(), &shown->getShowLogButton()})
            {
                EXPECT_EQ(button->getHeight(), 32);
                EXPECT_TRUE(shown->getLocalBounds().contains(button->getBounds()));
                // Its text reads whole in the pill, as the look fits it.
                const auto font = MigrationDialog::lookAndFeel().textFontOf(*button);
                // The pill keeps 40 of the width and 8 of the height free of text. A button of 110
                // by 32 leaves 70 by 24, in which the text may take two lines.
                EXPECT_FALSE(TextFit::layout(button->getButtonText(), font, (float) (button->getWidth() - 40),
                                             (float) (button->getHeight() - 8), 2)
                                 .cut)
                    << button->getButtonText();
            }
            // The pair of a card that offers copies reads at one size, neither set visibly smaller
            // than the look's (Portuguese "Atualizar 3, manter cópias" beside "…sem cópias").
            for (const auto& card : shown->getCards())
                if (card->offersCopies)
                {
                    std::vector<float> sizes;
                    for (auto* button : {&card->primaryButton, &card->copyButton})
                    {
                        const auto font = MigrationDialog::lookAndFeel().textFontOf(*button);
                        // These buttons get one line only, so a long text has to shrink. The
                        // height of the font that fits is kept so the pair can be compared.
                        sizes.push_back(TextFit::layout(button->getButtonText(), font,
                                                        (float) (button->getWidth() - 40),
                                                        (float) (button->getHeight() - 8), 1)
                                            .font.getHeight());
                        // The text may lose a tenth of its size at most: a font 15 high may go
                        // down to 13.5.
                        EXPECT_GE(sizes.back(), 0.9f * font.getHeight()) << button->getButtonText();
                    }
                    // Both could pass the check above and still look uneven. Beside 14, a size of
                    // 13.2 passes, as the limit is 13.16, and 13 does not.
                    EXPECT_GE(std::min(sizes[0], sizes[1]), 0.94f * std::max(sizes[0], sizes[1]));
                }
            // English fits the picture without scrolling.
            if (language == "en")
            {
                EXPECT_FALSE(shown->getBody().getVerticalScrollBar().isVisible());
            }
            // The expected ink is worked out from the background of the theme now applied, so the
            // same line serves both themes.
            EXPECT_EQ(shown->getCards()[0]->titleLabel.findColour(juce::Label::textColourId),
                      DialogContrast::getContrastTextColour(TemplateConstantsV2::DialogOverlay::BACKGROUND));
        }
    }
    // Only the language is put back here. The theme is restored by TearDown.
    LocaleManager::getInstance().loadLocale("en");
}

} // namespace
