// The hearing-profile chooser on a temporary library (three source folders, sub-folders, a file
// that is no CSV), the real processor's trees and a fake web service: the rows, their order and
// filter, what a choice writes into which slot (and what a failed one leaves alone), the tap, hold
// and double-click gestures, closing, embedding and the swipe veto.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "services/hearing/profiles/HearingProfileList.h"
#include "services/hearing/profiles/ServerProfileDriveRefresh.h"
#include "mobile/sound/MobileProfilePopup.h"
#include "mobile/sound/MobileProfilesPage.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ServerProfileService.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/drive/DriveTestSupport.h"
#include "tests/hearing/profiles/ProfileServicesFixture.h"
#include "tests/migration/MigrationFixtures.h"
#include "tests/support/PlainParameters.h"
#include "tests/support/StateDigest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace tessaly::test;

/** The web service: answers from the lists set, on the message thread, and counts requests. */
class PopupFakeService : public ServerProfileService
{
public:
    bool listOk = true;
    juce::Array<ProfileListEntry> list;
    bool profileOk = true;
    ONYR_HC::HearingProfileSlotData profile;
    juce::StringArray profileRequests;

    void getProfileListAsync(ListCallback callback) override
    {
        // The callback reads the fields when it runs and not when the request is made, so what a
        // test sets before pumping is what it gets. It holds a plain pointer to this object, which
        // is why the fixture pumps once more while the service is still alive.
        juce::MessageManager::callAsync([this, callback] { callback(listOk, list, {}); });
    }
    void getProfileAsync(const juce::String& id, Callback callback) override
    {
        // The request is recorded at once, before the answer is posted, so a test can count
        // requests even where the answer is later ignored.
        profileRequests.add(id);
        juce::MessageManager::callAsync([this, callback] { callback(profileOk, profile, profileOk ? "" : "down"); });
    }
};

juce::File popupWriteProfile(const juce::String& relative, const juce::String& rows = "1000,20,25\n2000,30,35\n")
{
    // The default rows are two points with the right ear before the left: at 1000 Hz 20 on the
    // right and 25 on the left. The header line has the same order, and the differing values
    // reveal swapped ears.
    auto file = HearingProfileList::libraryFolder().getChildFile(relative);
    file.getParentDirectory().createDirectory();
    file.replaceWithText("freqReducedClean,rightResultsClean,leftResultsClean\n" + rows);
    return file;
}

/** The points the correction manager holds for a slot, as (frequency, right, left). */
std::vector<std::array<float, 3>> popupSlotPoints(ConvolutionParameterManager& manager, int slot)
{
    std::vector<std::array<float, 3>> points;
    // Only the first `count` entries belong to the present profile. Entries behind them may be
    // left from a longer one and must not be compared.
    const int count = manager.snapshot.profileCount[slot].load();
    for (int i = 0; i < count; ++i)
        points.push_back({manager.snapshot.profileFrequencies[slot][i].load(),
                          manager.snapshot.profileRightDb[slot][i].load(),
                          manager.snapshot.profileLeftDb[slot][i].load()});
    return points;
}

struct ProfilePopup : ::testing::Test
{
    ProfilePopup()
    {
        // The members are already built when this body runs: the temporary home first, then the
        // processor. The library files written below therefore go into the temporary home.
        LocaleManager::getInstance().loadLocale("en");
        home.set("TESSALY_API_BASE_URL", LocalHttpServer::closedBaseUrl()); // no request leaves the machine
        popupWriteProfile("Factory/bass.csv");
        popupWriteProfile("Factory/Deep/Level2/Warm.csv");
        popupWriteProfile("User/Profile A [id=anon-42].csv");
        popupWriteProfile("User/zeta.csv");
        popupWriteProfile("Server/synced/Studio [id=srv-9f2c].csv");
        popupWriteProfile("Server/synced/ [id=srv-1].csv");
        // No line of this file gives a point: one has a word for a number, one has two values, one
        // has no number at all. "Mixed" has the same kinds of bad line between two good ones, the
        // second with blanks and a fourth value.
        popupWriteProfile("User/Junk.csv", "1000,abc,25\n2000,30\nx,y,z\n");
        popupWriteProfile("User/Mixed.csv", "500,1,2\n1000,abc,25\n2000,30\n4000, 40 ,45,99\n");
        // The content would pass as a profile row, so only the file's extension can keep it out of
        // the list.
        HearingProfileList::libraryFolder().getChildFile("User/notes.txt").replaceWithText("1000,1,1");
        service->list.add({"avg-1", "Women 20-29", "f", 20, 29, 5.5});
        service->profile.name = "Women 20-29";
        service->profile.frequencies.add(1000.0f);
        // Left and right differ (10 and 12) so that a check can tell whether the ears were swapped
        // on the way into the slot.
        service->profile.leftEarDb.add(10.0f);
        service->profile.rightEarDb.add(12.0f);
        ServerProfileService::setInstance(service);
        AppState::getInstance().setLoggedIn(true);
    }
    ~ProfilePopup() override
    {
        // The popup goes first, and the pump then delivers answers still queued while the service
        // exists. The service instance, the login and the token are shared by the process, so they
        // are reset for the tests that follow.
        popup.reset();
        pumpFor(20);
        ServerProfileService::setInstance(nullptr);
        AppState::getInstance().setLoggedIn(false);
        TempSession::setToken({});
    }

    // The two trees hold different things: the main one has the cloud mode and the drive
    // parameters of the slots, the correction one has each slot's name, path, reference and blob.
    juce::AudioProcessorValueTreeState& mainTree() { return processor.getMainTree(); }
    juce::ValueTree correctionState() { return processor.getConvolutionTree()->state; }

    MobileProfilePopup& make(bool cloud = true)
    {
        // The mode is set before the popup is built, so the first list is already filtered by it.
        // A second make() replaces the popup, and references to the old one end there.
        mainTree().state.setProperty("cloud_sync_mode", cloud, nullptr);
        auto& models = processor.models();
        popup = std::make_unique<MobileProfilePopup>(models.parameters, models.state,
                                                     processor.getConvolutionProcessor(), &models.services);
        popup->onClose = [this] { ++closes; };
        popup->setSize(390, 600);
        settle();
        return *popup;
    }

    /** Opens for a slot and waits for the scan and, when asked for, the average list. */
    void open(int slot)
    {
        popup->showForSlot(slot);
        settle();
    }

    void settle()
    {
        pumpUntil([this] { return !popup->isScanPending(); });
        // The scan has a flag to wait for. The average list does not, so a short further pump lets
        // the fake service's posted answer come in.
        pumpFor(30);
    }

    // Gives the filtered rows in display order as "SOURCE:name", so a single comparison covers the
    // filter, the order of the sources and the sorting inside each.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        for (const auto& e : popup->getFilteredProfiles())
            names.push_back((e.source + ":" + e.name).toStdString());
        return names;
    }

    // The index refers to the filtered list, which is what handleProfileChosen() and the table
    // take. It changes with the cloud mode and with each scan, so look it up right before use. A
    // hidden or missing name gives -1.
    int rowOf(const juce::String& name) const
    {
        const auto& list = popup->getFilteredProfiles();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    // Searches the unfiltered list, so it also finds user profiles that the cloud mode hides. The
    // pointer leads into the popup's own list and must not be kept across a new scan.
    const MobileProfilePopup::ProfileEntry* entry(const juce::String& name) const
    {
        for (const auto& e : popup->getAllProfiles())
            if (e.name == name)
                return &e;
        return nullptr;
    }

    // The home is declared ahead of the processor, so the processor is built inside the temporary
    // home and destroyed before it goes.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    std::shared_ptr<PopupFakeService> service = std::make_shared<PopupFakeService>();
    std::unique_ptr<MobileProfilePopup> popup;
    int closes = 0;
};

TEST_F(ProfilePopup, ListsNamesIdsOrderAndFiltersByCloudMode)
{
    make(true);
    open(0);
    const auto* anon = entry("Profile A");
    ASSERT_NE(anon, nullptr);
    // Cloud mode is on, so this profile has no row, yet the scan still records it. The mode
    // filters what is shown and not what is read.
    EXPECT_EQ(anon->source, "USER");
    EXPECT_EQ(anon->anonProfileId, "anon-42");
    const auto* studio = entry("Studio");
    ASSERT_NE(studio, nullptr);
    // For a server file the "srv-" prefix is taken off the id, while the anonymous id above keeps
    // its "anon-". Code that compares either with stored ids has to respect this.
    EXPECT_EQ(studio->serverUuid, "9f2c");
    EXPECT_NE(entry(" [id=srv-1]"), nullptr) << "an id at the very start of the name is not cut";
    const auto* warm = entry("Warm");
    ASSERT_NE(warm, nullptr);
    EXPECT_EQ(warm->location, "Factory/Deep/Level2/Warm.csv");
    EXPECT_EQ(entry("notes"), nullptr);

    // Cloud on: AVERAGE, FACTORY, SERVER in that order, no USER row; the average's drive shows.
    const std::vector<std::string> cloudRows{"AVERAGE:Women 20-29", "FACTORY:bass", "FACTORY:Warm",
                                             "SERVER: [id=srv-1]", "SERVER:Studio"};
    EXPECT_EQ(rows(), cloudRows);
    // The bytes C2 A0 are a no-break space. The literal is split in two because a hexadecimal
    // escape takes in every hex digit that follows, so "\xa0dB" would swallow the "d" and the "B".
    EXPECT_EQ(popup->getFilteredProfiles().front().driveText, "5.5\xc2\xa0"
                                                              "dB");

    // Cloud off: the USER rows come back, the AVERAGE row goes.
    mainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    // Filtering works on the list already scanned, so changing the mode needs no new scan.
    popup->rebuildFilteredList();
    const std::vector<std::string> localRows{"FACTORY:bass", "FACTORY:Warm", "SERVER: [id=srv-1]", "SERVER:Studio",
                                             "USER:Junk",    "USER:Mixed",   "USER:Profile A",     "USER:zeta"};
    // "bass" comes before "Warm", so names are sorted ignoring case inside each source. Junk and
    // Mixed are listed too: the scan does not look at the contents, and a bad file is found out
    // only when it is chosen.
    EXPECT_EQ(rows(), localRows);

    // An empty average list removes the AVERAGE rows.
    mainTree().state.setProperty("cloud_sync_mode", true, nullptr);
    service->list.clear();
    // The average list is asked for on opening, so the emptied list takes effect with this call
    // and not before.
    open(0);
    EXPECT_EQ(rows().front(), "FACTORY:bass");
}

TEST_F(ProfilePopup, ScanRunsOffTheMessageThreadAndKeepsTheOldListMeanwhile)
{
    make(false);
    const auto before = rows();
    ASSERT_FALSE(before.empty());
    popupWriteProfile("Factory/aaa.csv");
    popup->loadProfileList();
    popup->loadProfileList(); // only the newest scan is taken
    // No messages have been pumped since the call, so the scan counts as pending at once and the
    // rows compared below are still the old ones.
    EXPECT_TRUE(popup->isScanPending());
    EXPECT_EQ(rows(), before) << "the list shown stays until the scan arrives";
    settle();
    EXPECT_EQ(rows().front(), "FACTORY:aaa");
}

TEST_F(ProfilePopup, FileProfileGoesIntoTheChosenSlotOnly)
{
    make(false);
    auto state = correctionState();
    state.setProperty("htProfile0Name", "Old P1", nullptr);
    // A reference to an average profile left in the slot is the trap here: a file choice has to
    // clear it, or the slot would name two origins at the same time.
    state.setProperty("htProfile1Ref", "avg-old", nullptr);
    open(1);
    EXPECT_EQ(popup->getTitleLabel().getText(), "SELECT PROFILE 2");
    popup->handleProfileChosen(rowOf("Warm"));
    // A file is read during the call itself, so the effects are checked without pumping. The
    // average profile, which comes from the service, behaves differently.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "Warm");
    EXPECT_EQ(state.getProperty("htProfile1Path").toString(), "Factory/Deep/Level2/Warm.csv");
    // Path and reference exclude each other: a file choice stores the path and a blob of its
    // points and empties the reference.
    EXPECT_EQ(state.getProperty("htProfile1Ref").toString(), "");
    EXPECT_TRUE(state.getProperty("profile1_blob").toString().isNotEmpty());
    EXPECT_EQ(state.getProperty("htProfile0Name").toString(), "Old P1") << "slot 0 untouched";
    // The state alone is not enough, since the sound is corrected from the manager's copy. Both
    // points must have arrived there, right ear first.
    EXPECT_EQ(popupSlotPoints(*processor.getConvolutionProcessor()->getManager(), 1),
              (std::vector<std::array<float, 3>>{{1000.0f, 20.0f, 25.0f}, {2000.0f, 30.0f, 35.0f}}));
}

TEST_F(ProfilePopup, ASpecialFileInPlaceOfAListedProfileNeitherHoldsTheWindowNorChangesTheSlot)
{
    make(false);
    auto state = correctionState();
    state.setProperty("htProfile0Name", "Kept", nullptr);
    open(0);
    const auto path = HearingProfileList::libraryFolder().getChildFile("User/zeta.csv");
    for (const auto& form : hostileFiles())
    {
        SCOPED_TRACE(form.what);
        // The listed file is replaced after the scan, so its row is still there and can be chosen
        // although it no longer leads to an ordinary profile.
        ASSERT_TRUE(form.make(path));
        // The choice runs on the message thread, so what it reads is held below a budget: a file
        // without an end or of great size would otherwise freeze the window.
        EXPECT_LT(bytesReadBy("choosing the profile", [&] { popup->handleProfileChosen(rowOf("zeta")); }),
                  messageThreadReadBudget);
        EXPECT_TRUE(popup->isVisible()) << "nothing was chosen";
        EXPECT_TRUE(popup->getNoticeLabel().isVisible());
        EXPECT_EQ(state.getProperty("htProfile0Name").toString(), "Kept");
    }
    // The other profiles are still there to choose.
    popup->handleProfileChosen(rowOf("Warm"));
    EXPECT_EQ(state.getProperty("htProfile0Name").toString(), "Warm");
}

TEST_F(ProfilePopup, CsvLinesAreReadStrictly)
{
    // Each case: rows of the file, then the points the slot receives (frequency, right, left).
    struct Case
    {
        const char* name;
        const char* rows;
        std::vector<std::array<float, 3>> points;
    };
    // A line counts when its first three values are all numbers. "1000,20" is one short, and "2k"
    // and "abc" are no numbers, so those lines are dropped whole. " 40 " passes with its blanks,
    // and the fourth value 99 is ignored.
    const Case cases[] = {
        {"Plain", "1000, 20, 25\n", {{1000.0f, 20.0f, 25.0f}}},
        {"TwoValues", "1000,20\n2000,30,35\n", {{2000.0f, 30.0f, 35.0f}}},
        {"Junk", "500,1,2\n1000,abc,25\n2k,3,4\n4000, 40 ,45,99\n", {{500.0f, 1.0f, 2.0f}, {4000.0f, 40.0f, 45.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        popupWriteProfile(juce::String("Factory/") + c.name + ".csv", c.rows);
    }
    // A first line holding numbers is still the header.
    auto headerless = HearingProfileList::libraryFolder().getChildFile("Factory/Numbers.csv");
    // The first line is skipped whatever it holds, so "100,1,1" is lost and only the point at 200
    // remains.
    headerless.replaceWithText("100,1,1\n200,2,2\n");
    make(false);
    open(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each choice closes the popup, so it is shown again for the next case. There is no wait
        // for the scan: the old rows stay in place until a new list arrives, and rowOf() can use
        // them.
        popup->showForSlot(0);
        // The library has a second "Junk" under User. rowOf() takes the first match, and FACTORY
        // rows come before USER rows, so the file written by this test is the one chosen.
        popup->handleProfileChosen(rowOf(c.name));
        EXPECT_EQ(popupSlotPoints(*processor.getConvolutionProcessor()->getManager(), 0), c.points);
    }
    popup->showForSlot(0);
    popup->handleProfileChosen(rowOf("Numbers"));
    EXPECT_EQ(popupSlotPoints(*processor.getConvolutionProcessor()->getManager(), 0).size(), 1u);
}

TEST_F(ProfilePopup, FileWithoutAPointLeavesTheSlotAndShowsANotice)
{
    make(false);
    auto state = correctionState();
    state.setProperty("htProfile0Name", "Kept", nullptr);
    state.setProperty("htProfile0Ref", "avg-kept", nullptr);
    open(0);
    const juce::String unreadable[] = {"Junk"};
    for (const auto& name : unreadable)
    {
        // The file is read and checked before the slot is touched. As none of its lines gives a
        // point, name and reference keep their old values and the chooser stays open with a
        // notice.
        popup->handleProfileChosen(rowOf(name));
        EXPECT_TRUE(popup->isVisible()) << "nothing was chosen";
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(popup->getNoticeLabel().isVisible());
        EXPECT_EQ(state.getProperty("htProfile0Name").toString(), "Kept");
        EXPECT_EQ(state.getProperty("htProfile0Ref").toString(), "avg-kept");
    }
    // A file deleted after the scan reads the same.
    HearingProfileList::libraryFolder().getChildFile("Factory/bass.csv").deleteFile();
    // The row still comes from the last scan, so the choice reaches a path where there is no file
    // any more.
    popup->handleProfileChosen(rowOf("bass"));
    EXPECT_EQ(state.getProperty("htProfile0Name").toString(), "Kept");
    // Invalid rows do nothing at all.
    popup->handleProfileChosen(-1);
    // Both ends are covered, below the first row and beyond the last. -1 is also what rowOf()
    // returns for an unknown name.
    popup->handleProfileChosen(1000);
    EXPECT_EQ(closes, 0);
}

TEST_F(ProfilePopup, AverageProfileIsFetchedBeforeTheSlotChangesAndTheChooserCloses)
{
    make(true);
    auto state = correctionState();
    open(1);
    // These values are set after opening and stand for a profile already in use, so that a slot
    // cleared too early, before the answer, would show in the checks below.
    state.setProperty("htProfile1Name", "Before", nullptr);
    state.setProperty("profile1_blob", "blob-before", nullptr);
    auto& notice = popup->getNoticeLabel();

    // Failure: the slot is as it was, and the chooser stays open with the failure in view.
    service->profileOk = false;
    popup->handleProfileChosen(rowOf("Women 20-29"));
    EXPECT_TRUE(popup->isVisible()) << "open while the data is on its way";
    EXPECT_EQ(notice.getText(), juce::String(juce::CharPointer_UTF8("Fetching the average profile\xe2\x80\xa6")));
    // The answer was posted to the message thread, so nothing of it is visible until this pump.
    // The checks before it see the waiting state, those after it the failure.
    pumpFor(30);
    EXPECT_EQ(service->profileRequests, juce::StringArray("avg-1"));
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "Before");
    EXPECT_EQ(state.getProperty("profile1_blob").toString(), "blob-before");
    EXPECT_EQ(state.getProperty("htProfile1Ref").toString(), "");
    EXPECT_TRUE(popup->isVisible()) << "the chooser did not close as if the choice had worked";
    EXPECT_EQ(closes, 0);
    // On screen: the notice's text, drawn inside the popup, clear of the table.
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.getText(), "The average profile could not be fetched; the slot is unchanged.");
    EXPECT_FALSE(notice.getBounds().isEmpty());
    EXPECT_TRUE(popup->getLocalBounds().contains(notice.getBounds()));
    EXPECT_FALSE(notice.getBounds().intersects(popup->getTablePanel().getBounds()));
    const auto shown = render(*popup);
    // Renders the popup with and without the notice and compares the two. The pixels that differ
    // are what the notice really paints: there must be some, and all inside its bounds.
    notice.setVisible(false);
    const auto without = render(*popup);
    notice.setVisible(true);
    const auto drawn = differenceBounds(shown, without);
    EXPECT_FALSE(drawn.isEmpty()) << "the notice paints something";
    EXPECT_TRUE(notice.getBounds().contains(drawn));
    // Another row can be chosen at once: a file profile goes in and the chooser closes.
    popup->handleProfileChosen(rowOf("bass"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "bass");

    // Success: the chooser closes once the data is in; reference, name, empty path and blob, the
    // record installed in slot 1 only.
    service->profileOk = true;
    open(1);
    // Reopening clears the failure notice, so an old message does not hang over a new choice.
    EXPECT_FALSE(notice.isVisible());
    popup->handleProfileChosen(rowOf("Women 20-29"));
    EXPECT_EQ(state.getProperty("htProfile1Ref").toString(), "") << "written only once the data is in";
    EXPECT_TRUE(popup->isVisible());
    pumpFor(30);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(state.getProperty("htProfile1Ref").toString(), "avg-1");
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "Women 20-29");
    // An average profile is known by its reference alone. Path and blob are emptied, or the file
    // chosen just before would still be stored beside it.
    EXPECT_EQ(state.getProperty("htProfile1Path").toString(), "");
    EXPECT_EQ(state.getProperty("profile1_blob").toString(), "");
    EXPECT_EQ(state.getProperty("htProfile0Ref").toString(), "");
    const auto installed = popupSlotPoints(*processor.getConvolutionProcessor()->getManager(), 1);
    ASSERT_EQ(installed.size(), 1u);
    // Index 1 is the right ear in these triples, so the 12 set in the fixture is expected here and
    // not the left ear's 10.
    EXPECT_FLOAT_EQ(installed[0][1], 12.0f);

    // Data that arrives after the chooser was closed, or after another row was chosen, is for
    // a choice no longer standing: it changes nothing.
    state.setProperty("htProfile1Ref", "", nullptr);
    state.setProperty("htProfile1Name", "After", nullptr);
    open(1);
    popup->handleProfileChosen(rowOf("Women 20-29"));
    // Closing withdraws the pending choice. The answer still arrives during the pump and has to be
    // discarded, or a closed chooser would change the sound.
    click(popup->getCloseButton());
    pumpFor(30);
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "After");
    open(1);
    popup->handleProfileChosen(rowOf("Women 20-29"));
    // The file choice takes effect at once and replaces the pending one. If the late answer were
    // still applied, "Warm" would be overwritten by a choice the user has already given up.
    popup->handleProfileChosen(rowOf("Warm"));
    pumpFor(30);
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "Warm");
    EXPECT_EQ(state.getProperty("htProfile1Ref").toString(), "");

    // A result arriving after the popup is gone changes nothing.
    open(1);
    popup->handleProfileChosen(rowOf("Women 20-29"));
    // The request is still open when the popup is destroyed, so the callback must notice that its
    // owner is gone. `state` is a handle to the processor's tree and remains valid for the check.
    popup.reset();
    pumpFor(30);
    EXPECT_EQ(state.getProperty("htProfile1Name").toString(), "Warm");
}

TEST_F(ProfilePopup, TapSelectsHoldOrDoubleClickChoosesHeaderNever)
{
    make(false);
    DesktopWindow window(390, 600);
    window.root.addAndMakeVisible(*popup);
    popup->setBounds(0, 0, 390, 600);
    open(0);
    auto* table = popup->getTable();
    ASSERT_NE(table, nullptr);
    const int headerBottom = table->getHeader().getBottom();
    const auto rowPoint = [&](int row) {
        // The point is in the table's coordinates: below the header, down by whole rows, then 10
        // pixels into the row. It is right only while the list is not scrolled.
        return juce::Point<float>(60.0f, static_cast<float>(headerBottom + row * MobileProfilePopup::rowHeight + 10));
    };
    auto& gestures = popup->getTableGestures();
    const auto press = [&](juce::Point<float> at) { gestures.mouseDown(mouseAt(*table, at)); };

    // A press released early only selects.
    press(rowPoint(1));
    pumpFor(100);
    gestures.mouseUp(mouseAt(*table, rowPoint(1), {}));
    // Waits longer than the hold time after the release. A hold timer that the release had failed
    // to stop would fire in here and close the chooser.
    pumpFor(MobileProfilePopup::holdMs + 100);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(popup->isVisible());

    // Moving 9 px cancels the hold; 8 px does not, and the held row is chosen and selected.
    struct DragCase
    {
        float distance;
        int closesAfter;
    };
    // The count of closings is cumulative, so the cancelled case must come first: after 9 pixels
    // it is still 0, after 8 pixels it becomes 1.
    for (const auto drag : {DragCase{9.0f, 0}, DragCase{8.0f, 1}})
    {
        SCOPED_TRACE(drag.distance);
        // A choice hides the popup, so it is shown again before each press.
        popup->setVisible(true);
        press(rowPoint(1));
        gestures.mouseDrag(mouseAt(*table, rowPoint(1).translated(drag.distance, 0.0f)));
        pumpFor(MobileProfilePopup::holdMs + 150);
        EXPECT_EQ(closes, drag.closesAfter);
    }
    EXPECT_EQ(table->getSelectedRow(), 1);
    EXPECT_EQ(correctionState().getProperty("htProfile0Name").toString(), popup->getFilteredProfiles()[1].name);

    // A press on the header never chooses.
    popup->setVisible(true);
    press({60.0f, static_cast<float>(headerBottom - 5)});
    pumpFor(MobileProfilePopup::holdMs + 150);
    EXPECT_EQ(closes, 1);

    // Double click chooses at once.
    table->getModel()->cellDoubleClicked(0, 2, mouseAt(*table, rowPoint(0)));
    EXPECT_EQ(closes, 2);
    // The double click went to the model directly with row 0, so the slot now holds the first
    // row's name instead of the row held before.
    EXPECT_EQ(correctionState().getProperty("htProfile0Name").toString(), popup->getFilteredProfiles()[0].name);
}

TEST_F(ProfilePopup, CloseEmbeddingTargetsAndSwipeVeto)
{
    make(false);
    open(0);
    click(popup->getCloseButton());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closes, 1);

    TargetRegistry floating(nullptr);
    popup->registerDemoTargets(floating);
    EXPECT_NE(floating.hasTarget(MobileDemoTargetIds::Button::profilePopupClose), false);

    // Floating: the refresh button left of the close button; embedded: in its place.
    EXPECT_EQ(popup->getDriveRefreshButton().getBounds(), juce::Rectangle<int>(310, 17, 30, 30));
    // Inside the two margins of 16 the floating title gives up 68 pixels for both buttons, which
    // leaves 290. Embedded there is one button and smaller margins, so the width below is 390 - 16
    // - 38 = 336.
    EXPECT_EQ(popup->getTitleLabel().getWidth(), 390 - 32 - 68);
    popup->setEmbedded();
    EXPECT_FALSE(popup->getCloseButton().isVisible());
    EXPECT_EQ(popup->getTablePanel().getX(), 8);
    EXPECT_EQ(popup->getDriveRefreshButton().getBounds(), juce::Rectangle<int>(352, 9, 30, 30));
    EXPECT_EQ(popup->getTitleLabel().getWidth(), 390 - 16 - 38);
    // A fresh registry is used because the targets depend on the mode at the time of registering:
    // embedded, there is no close button to offer.
    TargetRegistry embedded(nullptr);
    popup->registerDemoTargets(embedded);
    EXPECT_FALSE(embedded.hasTarget(MobileDemoTargetIds::Button::profilePopupClose));
    EXPECT_TRUE(embedded.hasTarget(MobileDemoTargetIds::Panel::profilePopup));

    // Embedded, the popup paints nothing of its own.
    popup->showForSlot(0);
    // The image starts fully transparent, so an alpha of 0 at a point outside the table panel
    // shows that paint() left the page behind it visible.
    juce::Image image(juce::Image::ARGB, 390, 600, true);
    {
        juce::Graphics g(image);
        popup->paint(g);
    }
    EXPECT_EQ(image.getPixelAt(4, 4).getAlpha(), 0);

    // Swipe: outside the table always, inside only at the top of the list.
    popup->setSize(390, 200); // fewer rows than fit, so the list scrolls
    auto* viewport = popup->getTable()->getViewport();
    const auto inside = popup->getTablePanel().getBounds().getCentre().toFloat();
    EXPECT_TRUE(popup->allowsSwipeDismiss(mouseAt(*popup, inside)));
    viewport->setViewPosition(0, 40);
    // Makes sure that the list really scrolled. In a popup tall enough for all rows the position
    // would stay 0, and the refusal checked next could not happen.
    ASSERT_GT(viewport->getViewPositionY(), 0);
    EXPECT_FALSE(popup->allowsSwipeDismiss(mouseAt(*popup, inside)));
    EXPECT_TRUE(popup->allowsSwipeDismiss(mouseAt(*popup, {2.0f, 2.0f})));

    // The selection target: -1 with nothing selected, out-of-range values do nothing.
    const auto& selection = MobileDemoTargetIds::Control::profilePopupSelection;
    EXPECT_EQ(static_cast<int>(embedded.getValue(selection)), -1);
    // Values beyond the list on either side are ignored, so the count of closings is unchanged.
    // The valid row 0 is chosen outright and not merely selected.
    embedded.setValue(selection, 99);
    embedded.setValue(selection, -2);
    EXPECT_EQ(closes, 1);
    embedded.setValue(selection, 0);
    EXPECT_EQ(closes, 2);
}
TEST_F(ProfilePopup, ProfilesPageSlotsNamesAndTheEmbeddedChooser)
{
    struct NameCase
    {
        const char* stored;
        const char* shown;
    };
    const NameCase names[] = {{"Path\\To/Name [id=anon-7]", "Name"},
                              {"Server/synced/My test [id=srv-42]", "My test"},
                              {"Factory\\Average", "Average"},
                              {" [id=x]", " [id=x]"},
                              {"A/B/", ""},
                              {"", ""}};
    // Both kinds of slash separate folders and the last part is the name. The id is cut off unless
    // it stands at the very start, where nothing would be left to show. "A/B/" ends in a slash and
    // gives an empty name.
    for (const auto& c : names)
        EXPECT_EQ(MobileProfilesPage::cleanProfileName(juce::String::fromUTF8(c.stored)),
                  juce::String::fromUTF8(c.shown))
            << c.stored;

    auto state = correctionState();
    state.setProperty("htProfile0Name", "Path\\To/Name [id=anon-7]", nullptr);
    state.setProperty("htProfile1Name", "", nullptr);
    mainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    MobileProfilesPage page(processor.models());
    page.setSize(390, 600);
    EXPECT_EQ(page.getNameLabel(0).getText(), "Name");
    // The bytes are an em dash in UTF-8, shown for a slot without a name so that the label is not
    // blank.
    EXPECT_EQ(page.getNameLabel(1).getText(), juce::String::fromUTF8("\xe2\x80\x94"));
    EXPECT_EQ(page.getSlotButton(1).getButtonText(), "PROFILE 2");
    ASSERT_NE(page.getPopup(), nullptr);
    EXPECT_TRUE(page.getPopup()->isEmbedded());
    EXPECT_FALSE(page.getPopup()->isVisible());

    std::vector<int> shown, closed;
    page.onSlotShown = [&](int s) { shown.push_back(s); };
    page.onProfileClosed = [&](int s) { closed.push_back(s); };
    // Slots outside the range are moved to the nearest end: 5 becomes 1 and -3 becomes 0. The
    // callback receives the corrected slot.
    for (const auto& [asked, expected] : {std::pair{5, 1}, std::pair{-3, 0}, std::pair{1, 1}})
    {
        page.showForSlot(asked);
        EXPECT_EQ(page.getCurrentSlot(), expected);
        EXPECT_EQ(page.getPopup()->getSlot(), expected);
        EXPECT_EQ(page.getSlotButton(expected).isSelected(), true);
        EXPECT_EQ(page.getSlotButton(1 - expected).isSelected(), false);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1}));

    // A slot name changed on the tree relabels at once; another property relabels nothing.
    state.setProperty("htProfile1Name", "Factory/Warm.csv", nullptr);
    EXPECT_EQ(page.getNameLabel(1).getText(), "Warm.csv");
    // The marker is a text the page would not write itself. If it survives the next property
    // change, the label was not rebuilt.
    page.getNameLabel(1).setText("marker");
    state.setProperty("htProfile1Path", "x", nullptr);
    EXPECT_EQ(page.getNameLabel(1).getText(), "marker");

    // Choosing keeps the embedded chooser on the page and reports the slot after a posted call.
    auto& chooser = *page.getPopup();
    pumpUntil([&] { return !chooser.isScanPending(); });
    const auto& rowsShown = chooser.getFilteredProfiles();
    int warm = -1;
    for (size_t i = 0; i < rowsShown.size(); ++i)
        if (rowsShown[i].name == "Warm")
            warm = static_cast<int>(i);
    ASSERT_GE(warm, 0);
    chooser.handleProfileChosen(warm);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(page.getNameLabel(1).getText(), "Warm");
    // The label has already changed, but the report to the page's owner is posted and comes with
    // the next pump. An owner that closes the page in the callback thus does not pull it away
    // while the chooser is still working.
    EXPECT_TRUE(closed.empty());
    pumpFor(20);
    EXPECT_EQ(closed, (std::vector<int>{1}));

    // Narrow and flat pages give zero sizes, never negative ones.
    page.setSize(20, 6);
    // After the margins are taken off, a width of 20 and a height of 6 leave less than nothing.
    // The sizes are held at 0, as a negative one would upset the layout of the children.
    EXPECT_EQ(page.getSlotButton(0).getWidth(), 0);
    EXPECT_EQ(page.getSlotButton(1).getWidth(), 0);
    EXPECT_EQ(page.getPopup()->getHeight(), 0);
}
/** Selects the named row and waits for nothing: selection changes are handled at once. */
void popupSelect(MobileProfilePopup& popup, int row)
{
    // A failed assertion leaves only this helper and not the test, which would then go on with the
    // earlier selection.
    ASSERT_GE(row, 0);
    popup.getTable()->selectRow(row);
}

// Reads the drive column from the filtered rows. The text for a missing row differs from anything
// a real row shows, so a failed check tells an absent row from an empty column.
juce::String popupDriveColumn(const MobileProfilePopup& popup, const juce::String& name)
{
    for (const auto& e : popup.getFilteredProfiles())
        if (e.name == name)
            return e.driveText;
    return "(no row)";
}

/** Dismisses the drive notice on screen, if any, as the listener would. */
void popupDismissNotice(MobileProfilePopup& popup)
{
    if (auto* notice = popup.getDriveNotice())
    {
        // Calling the handler asks for the notice to be closed, but it is removed only later,
        // hence the wait. A notice left standing would be mistaken for the result of the next
        // step.
        notice->onClose();
        pumpUntil([&] { return popup.getDriveNotice() == nullptr; });
    }
}

/** The refresh's waits between derivation and refetch, made immediate for a test's length. */
struct PopupImmediateWaits
{
    // The scheduler is shared by the process. The delay is ignored and the call only posted, so
    // the steps keep their order and still run on the message thread; the destructor puts the
    // normal scheduler back.
    PopupImmediateWaits()
    {
        ServerProfileDriveRefresh::setScheduler(
            [](int, std::function<void()> call) { juce::MessageManager::callAsync(std::move(call)); });
    }
    ~PopupImmediateWaits() { ServerProfileDriveRefresh::setScheduler(nullptr); }
};

// Counts the notices that are children of the popup, which shows whether a new one replaced the
// old or was laid on top of it.
int popupNoticeCount(const MobileProfilePopup& popup)
{
    int count = 0;
    for (auto* child : popup.getChildren())
        count += dynamic_cast<CustomNotificationDialog*>(child) != nullptr ? 1 : 0;
    return count;
}

TEST_F(ProfilePopup, DriveFieldFollowsTheSelectionOrTheSlot)
{
    // The drives come from two places: the local test file, found by the anonymous id, and the
    // store, found by the server id. Both must exist before the popup scans.
    drivetest::writeTest("a.json", R"({"name":"Profile A","anon_profile_id":"anon-42","drive_db":4.5})");
    drivetest::writeStore(R"([{"uuid":"srv-9f2c","source":"server","drive_db":6.5}])");

    // Per row: the field, whether the row can be edited, and the drive column. While a refresh
    // runs the stored value shows even where nothing can be edited, and nothing can be.
    struct RowCase
    {
        bool cloud;
        bool refreshing;
        const char* row;
        const char* field;
        bool enabled;
        const char* column;
    };
    // A row can be edited when an id ties it to a hearing test. "bass" and "zeta" have none, so a
    // typed drive would have nowhere to go. " [id=srv-1]" has an id but no drive yet: its field is
    // empty and still open for input.
    const RowCase cases[] = {
        {true, false, "Women 20-29", "", false,
         "5.5\xc2\xa0"
         "dB"},
        {true, false, "bass", "", false, "--"},
        {true, false, "Studio", "6.5", true,
         "6.5\xc2\xa0"
         "dB"},
        {true, false, " [id=srv-1]", "", true, "--"},
        {true, true, "Women 20-29", "5.5", false,
         "5.5\xc2\xa0"
         "dB"},
        {true, true, "Studio", "6.5", false,
         "6.5\xc2\xa0"
         "dB"},
        {false, false, "Profile A", "4.5", true,
         "4.5\xc2\xa0"
         "dB"},
        {false, false, "zeta", "", false, "--"},
    };
    // The popup is built once for each cloud mode, and cases of the other mode are skipped because
    // their rows are not shown in this one.
    for (const bool cloud : {true, false})
    {
        make(cloud);
        open(0);
        for (const auto& c : cases)
        {
            if (c.cloud != cloud)
                continue;
            SCOPED_TRACE(c.row);
            // Set before the row is selected, since a running refresh changes both the text in the
            // field and whether it may be edited. It is cleared again at the end of each case.
            popup->setDriveRefreshInFlight(c.refreshing);
            popupSelect(*popup, rowOf(c.row));
            EXPECT_EQ(popup->getDriveEditor().getText(), c.field);
            EXPECT_EQ(popup->getDriveSaveButton().isEnabled(), c.enabled);
            EXPECT_EQ(popup->getDriveResetButton().isEnabled(), c.enabled);
            EXPECT_EQ(popup->getDriveEditor().isReadOnly(), !c.enabled);
            EXPECT_NEAR(popup->getDriveSaveButton().getAlpha(), c.enabled ? 1.0f : 0.4f, 0.01f);
            EXPECT_EQ(popupDriveColumn(*popup, c.row), c.column);
            popup->setDriveRefreshInFlight(false);
        }
    }

    // No row selected: the slot's drive parameter (a drive of 0 shows nothing); a factory slot
    // shows nothing at all.
    popup->getTable()->deselectAllRows();
    struct SlotCase
    {
        const char* path;
        float parameter;
        const char* field;
    };
    // With no row selected the slot's stored path decides. The first two cases differ only in the
    // parameter, 3.0 against 0, and the last shows that a factory path keeps the field empty even
    // with a drive of 3.
    for (const auto& c :
         {SlotCase{"User/Profile A [id=anon-42].csv", 3.0f, "3.0"},
          SlotCase{"User/Profile A [id=anon-42].csv", 0.0f, ""}, SlotCase{"Factory/bass.csv", 3.0f, ""}})
    {
        SCOPED_TRACE(c.path);
        correctionState().setProperty("htProfile0Path", c.path, nullptr);
        setPlain(mainTree(), "htProfile0DriveDb", c.parameter);
        // The editor is refreshed by hand after both writes, so the check sees the pair of values
        // together and not the state between them.
        popup->refreshDriveEditorState();
        EXPECT_EQ(popup->getDriveEditor().getText(), c.field);
    }

    // A model without the main tree, so without the slot's drive parameter: the drive reads -1,
    // which shows nothing.
    const ParameterModel withoutMain(ParameterTrees{nullptr, processor.getConvolutionTree()});
    const StateModel correctionOnly(ParameterTrees{nullptr, processor.getConvolutionTree()});
    correctionState().setProperty("htProfile0Path", "User/Profile A [id=anon-42].csv", nullptr);
    // Built without a correction processor and without services as well. The two models are
    // declared before it because it uses them until it is destroyed.
    MobileProfilePopup bare(withoutMain, correctionOnly, nullptr, nullptr);
    EXPECT_TRUE(bare.getDriveSaveButton().isEnabled());
    EXPECT_EQ(bare.getDriveEditor().getText(), "");
    // Lets the popup's scan finish before the popup and its models go out of scope.
    pumpUntil([&] { return !bare.isScanPending(); });
}

TEST_F(ProfilePopup, TypedDrivesAreParsedAndShownOnEveryRowOfTheTest)
{
    drivetest::writeTest(
        "a.json", R"({"name":"Profile A","anon_profile_id":"anon-42","drive_db":4.5,"ir_recommended_drive_db":5})");
    // A second file with the same anonymous id. The drive belongs to the test and not to the file,
    // so an edit on one row must show on both.
    popupWriteProfile("User/Sub/Profile A again [id=anon-42].csv"); // the same local test
    make(false);
    open(0);
    auto& editor = popup->getDriveEditor();

    // Each typed text, then the notice it gives (none: stored) and the column of both rows.
    struct ParseCase
    {
        const char* typed;
        const char* notice;
        const char* column;
    };
    // The cases build on each other: the rejected texts must leave the 6.5 stored by "6.5db" in
    // place. The unit may follow with or without a blank and in either case. The limits 0 and 20
    // are themselves allowed, and "-0" is stored as 0.0.
    const ParseCase parses[] = {
        {"6.5 dB", "",
         "6.5\xc2\xa0"
         "dB"},
        {"7db", "",
         "7.0\xc2\xa0"
         "dB"},
        {"-0", "",
         "0.0\xc2\xa0"
         "dB"},
        {"6.5db", "",
         "6.5\xc2\xa0"
         "dB"},
        {"-1", "profile_browser_drive_db_range_message",
         "6.5\xc2\xa0"
         "dB"},
        {"6.5.1", "profile_browser_drive_db_invalid_message",
         "6.5\xc2\xa0"
         "dB"},
        {"abc", "profile_browser_drive_db_invalid_message",
         "6.5\xc2\xa0"
         "dB"},
        {"20.1", "profile_browser_drive_db_range_message",
         "6.5\xc2\xa0"
         "dB"},
        {"20", "",
         "20.0\xc2\xa0"
         "dB"},
    };
    popupSelect(*popup, rowOf("Profile A"));
    for (const auto& c : parses)
    {
        SCOPED_TRACE(c.typed);
        editor.setText(c.typed, false);
        popup->commitDriveEdit();
        // Accepted texts are stored in the background, so the result is read only when the edit is
        // no longer busy. Rejected ones are not busy, and the wait ends at once.
        pumpUntil([&] { return !popup->isDriveEditBusy(); });
        if (juce::String(c.notice).isEmpty())
        {
            EXPECT_EQ(popup->getDriveNotice(), nullptr);
        }
        else
        {
            ASSERT_NE(popup->getDriveNotice(), nullptr);
            EXPECT_EQ(popup->getDriveNotice()->getTitle(), "Drive dB");
            EXPECT_EQ(popup->getDriveNotice()->getMessage(), LocaleManager::getInstance().getString(c.notice));
        }
        // Removes the notice before the next case, which may expect that there is none.
        popupDismissNotice(*popup);
        EXPECT_EQ(popupDriveColumn(*popup, "Profile A"), c.column);
        EXPECT_EQ(popupDriveColumn(*popup, "Profile A again"), c.column);
    }

    // The text shown after a commit is the stored value: committing it again does nothing.
    EXPECT_EQ(editor.getText(), "20.0");
    // The field shows "20.0" where "20" was typed. Committing without a change must not start
    // another save, so the busy flag stays clear.
    popup->commitDriveEdit();
    EXPECT_FALSE(popup->isDriveEditBusy());

    // Reset restores the recommendation, but not while a server refresh runs.
    popup->setDriveRefreshInFlight(true);
    popup->resetDriveEdit();
    EXPECT_FALSE(popup->isDriveEditBusy());
    popup->setDriveRefreshInFlight(false);
    click(popup->getDriveResetButton());
    pumpUntil([&] { return !popup->isDriveEditBusy(); });
    EXPECT_EQ(popup->getDriveNotice(), nullptr);
    // The test file names 5 as its recommended drive, and Reset goes back to that and not to the
    // 4.5 with which the file began.
    EXPECT_EQ(editor.getText(), "5.0");
    EXPECT_EQ(popupDriveColumn(*popup, "Profile A again"), "5.0\xc2\xa0"
                                                           "dB");
}

TEST_F(ProfilePopup, SaveTwiceStartsOneCommitAndFailuresKeepTheRows)
{
    LocalHttpServer server;
    // Replaces the closed address set by the fixture, so this test's requests reach the local
    // server.
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    TempSession::setToken("popup-token");
    // The list ties the id "9f2c" from the file name to the test number 5, which the PATCH address
    // needs. Saving a server drive therefore takes one lookup and one PATCH.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, profiletest::testListJson({{5, "9f2c"}})));
    // The delay keeps the first save running long enough for the second save and the reset below
    // to meet it.
    server.on("PATCH", "/api/v1/hearing-test-drive/5", HttpReply::json(200, R"({"drive_db":6.5})").withDelay(150));
    popupWriteProfile("Server/synced/Old/Studio again [id=srv-9f2c].csv"); // the same server test
    popupWriteProfile("User/Ghost [id=anon-77].csv");                      // no local test behind it
    drivetest::writeStore(R"([{"uuid":"srv-9f2c","source":"server","drive_db":3}])");
    correctionState().setProperty("htProfile1Path", "Server/synced/Studio [id=srv-9f2c].csv", nullptr);
    make(false);
    open(0);
    auto& editor = popup->getDriveEditor();

    popupSelect(*popup, rowOf("Studio"));
    EXPECT_EQ(editor.getText(), "3.0");
    editor.setText("6.5", false);
    click(popup->getDriveSaveButton());
    EXPECT_TRUE(popup->isDriveEditBusy());
    EXPECT_FALSE(popup->getDriveSaveButton().isEnabled());
    editor.setText("7", false);
    // A second save with another value and a reset are both tried while the first is busy. Neither
    // may be queued or sent; otherwise the drive would end at something other than 6.5.
    popup->commitDriveEdit(); // a second Save (or Return) while the first runs
    popup->resetDriveEdit();
    ASSERT_TRUE(pumpUntil([&] { return !popup->isDriveEditBusy(); }, 10000));
    // Gives a request that should not exist time to reach the server before the requests are
    // counted.
    pumpFor(200);
    EXPECT_EQ(server.requestsTo("PATCH", "/api/v1/hearing-test-drive/5").size(), 1u);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/hearing-test/test/").size(), 1u);
    EXPECT_EQ(popup->getDriveNotice(), nullptr);
    EXPECT_EQ(popupDriveColumn(*popup, "Studio"), "6.5\xc2\xa0"
                                                  "dB");
    EXPECT_EQ(popupDriveColumn(*popup, "Studio again"), "6.5\xc2\xa0"
                                                        "dB");
    EXPECT_EQ(popupDriveColumn(*popup, " [id=srv-1]"), "--");
    // Slot 1 uses the edited profile through its path, so its drive parameter has to move along
    // with the store from 3 to 6.5.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "htProfile1DriveDb"), 6.5f) << "the slot drives follow the store";
    EXPECT_TRUE(popup->getDriveSaveButton().isEnabled());

    // Local storage failing (status 3) has its own notice; a failed call or a test the account
    // does not list the other. The rows keep their drives.
    server.on("PATCH", "/api/v1/hearing-test-drive/5", HttpReply::json(500, "down"));
    struct FailCase
    {
        const char* row;
        const char* notice;
    };
    // Three ways to fail: "Ghost" has an anonymous id without a local test, "Studio" is answered
    // with status 500, and the id "srv-1" is not in the account's list. The last two share the
    // server notice.
    for (const auto& c : {FailCase{"Ghost", "profile_browser_drive_db_local_error_message"},
                          FailCase{"Studio", "profile_browser_drive_db_server_error_message"},
                          FailCase{" [id=srv-1]", "profile_browser_drive_db_server_error_message"}})
    {
        SCOPED_TRACE(c.row);
        popupSelect(*popup, rowOf(c.row));
        editor.setText("9", false);
        popup->commitDriveEdit();
        ASSERT_TRUE(pumpUntil([&] { return !popup->isDriveEditBusy(); }, 10000));
        ASSERT_NE(popup->getDriveNotice(), nullptr);
        EXPECT_EQ(popup->getDriveNotice()->getMessage(), LocaleManager::getInstance().getString(c.notice));
        popupDismissNotice(*popup);
    }
    // The value 9 was typed and refused, so the column still shows the last drive that was saved.
    EXPECT_EQ(popupDriveColumn(*popup, "Studio"), "6.5\xc2\xa0"
                                                  "dB");
    EXPECT_EQ(popupDriveColumn(*popup, "Ghost"), "--");
}

TEST_F(ProfilePopup, ServerDrivesRefreshOnceAtATimeAndAFailureReplacesItsNotice)
{
    LocalHttpServer server;
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    TempSession::setToken("popup-token");
    // Lives to the end of the test, so every refresh below runs without the usual pauses between
    // its passes.
    const PopupImmediateWaits immediateWaits;
    const std::string listPath = "/api/v1/hearing-test/test/";
    // Test 6 has no drive yet: the first opening asks the service to derive it.
    server.on(
        "GET", listPath,
        HttpReply::json(200, profiletest::testListJson({{5, "9f2c", true, "a.csv", 8.0}, {6, "77aa", true, "b.csv"}})));
    server.onPrefix("POST", "/api/v1/hearing-test-drive/", HttpReply::json(200, R"({"drive_db":4})"));
    // The stored 3 differs from the 8.0 in the server's list, so the checks can tell whether the
    // refresh really replaced it.
    drivetest::writeStore(R"([{"uuid":"srv-9f2c","source":"server","drive_db":3}])");
    correctionState().setProperty("htProfile0Path", "Server/synced/Studio [id=srv-9f2c].csv", nullptr);

    // Signed out: nothing is fetched and the button stays dimmed.
    AppState::getInstance().setLoggedIn(false);
    make(true);
    open(0);
    auto& button = popup->getDriveRefreshButton();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_NEAR(button.getAlpha(), 0.35f, 0.01f);
    EXPECT_FALSE(popup->wasDriveSnapshotRequested());
    // The flag is set by hand as if the refresh had begun. Signed out, the call has to end it
    // straight away, or the button would stay locked with no request under way.
    popup->setDriveRefreshInFlight(true);
    popup->refreshServerDriveData(2);
    EXPECT_FALSE(popup->isDriveRefreshInFlight()) << "declined at once";
    EXPECT_EQ(server.requestCount(), 0u);

    // Signed in: the first opening fetches the snapshot, derives the missing drive and refetches.
    AppState::getInstance().setLoggedIn(true);
    open(0);
    EXPECT_TRUE(popup->wasDriveSnapshotRequested());
    // Waits for two things: the second fetch of the list and the end of the refresh. The flag
    // alone would not show that the list was read again after the derivation.
    ASSERT_TRUE(pumpUntil(
        [&] { return server.requestsTo("GET", listPath).size() >= 2 && !popup->isDriveRefreshInFlight(); }, 10000));
    pumpFor(50);
    // The canned list has no drive for test 6 at any time, so the refresh asks for it once in each
    // pass and then stops. Without a limit it would go on asking.
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/hearing-test-drive/6").size(), 2u) << "two derivation passes";
    EXPECT_EQ(popup->getDriveNotice(), nullptr);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_NEAR(button.getAlpha(), 1.0f, 0.01f);
    EXPECT_EQ(popupDriveColumn(*popup, "Studio"), "8.0\xc2\xa0"
                                                  "dB");
    // The slot points at the refreshed profile, so its parameter takes the new drive as well and
    // not only the row.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "htProfile0DriveDb"), 8.0f);

    // Later openings fetch no snapshot, even after signing out and in again.
    const auto fetched = server.requestsTo("GET", listPath).size();
    AppState::getInstance().setLoggedIn(false);
    AppState::getInstance().setLoggedIn(true);
    // The snapshot is fetched once in the popup's life. Signing in again does not reset this, and
    // the number of list requests stays the same.
    open(0);
    pumpFor(100);
    EXPECT_EQ(server.requestsTo("GET", listPath).size(), fetched);

    // A failing refresh: a second click while it runs does nothing; its notice names the fault;
    // a second failure replaces the notice.
    server.on("GET", listPath, HttpReply::json(503, "busy").withDelay(100));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        // Clears the record so that the count below belongs to this attempt alone.
        server.clearRequests();
        click(button);
        EXPECT_TRUE(popup->isDriveRefreshInFlight());
        EXPECT_FALSE(button.isEnabled());
        // The answer is delayed by 100 ms, so this click falls into the running refresh. The
        // single request counted afterwards shows that it was ignored.
        click(button);
        ASSERT_TRUE(pumpUntil([&] { return !popup->isDriveRefreshInFlight(); }, 10000));
        EXPECT_EQ(server.requestsTo("GET", listPath).size(), 1u);
        ASSERT_NE(popup->getDriveNotice(), nullptr);
        EXPECT_EQ(popup->getDriveNotice()->getTitle(), "Refresh Failed");
        EXPECT_EQ(popup->getDriveNotice()->getMessage(),
                  LocaleManager::getInstance().getString("profile_browser_drive_refresh_fetch_error_message"));
        // The first attempt's notice is left open on purpose. After the second failure there must
        // still be one notice and not two stacked on each other.
        EXPECT_EQ(popupNoticeCount(*popup), 1);
    }
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "htProfile0DriveDb"), 8.0f) << "a failed refresh leaves the slots";

    // Cloud sync off: the button is dimmed.
    mainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    // Clearing the flag makes the button work out its state again, now with the cloud mode off.
    popup->setDriveRefreshInFlight(false);
    EXPECT_FALSE(button.isEnabled());
}
} // namespace

TEST_F(ProfilePopup, PresetsOfTheSelectedProfileAreCountedOncePerOpening)
{
    make(false);
    // Atomic so that the counter may be called on another thread while the test reads it here.
    std::atomic<int> counts{0};
    const auto profileA =
        HearingProfileList::libraryFolder().getChildFile("User/Profile A [id=anon-42].csv").getFullPathName();
    // The counter is replaced before opening, since opening is what starts the count. It returns
    // the number of presets under the profile's full path, so the popup must look it up by that
    // path and not by the name.
    popup->presetCounter = [&counts, profileA] {
        ++counts;
        return std::map<juce::String, int>{{profileA, 3}};
    };
    open(0);
    pumpUntil([this] { return !popup->isPresetRecountPending(); });
    EXPECT_EQ(counts.load(), 1);

    auto& button = popup->getRefreshPresetsButton();
    popup->getTable()->selectRow(rowOf("Profile A"));
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.getButtonText(), "REFRESH 3 PRESETS");
    // The right edge is 16 from the side: 390 - 16 - 240 = 134. From the bottom come the margin of
    // 16, the drive row of 36, a gap of 8 and the button's own 36, which gives 504.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(390 - 16 - 240, 600 - 16 - 36 - 8 - 36, 240, 36))
        << "right-aligned above the drive row";
    popup->getTable()->selectRow(rowOf("zeta"));
    EXPECT_FALSE(button.isVisible());
    popup->getTable()->selectRow(rowOf("Profile A"));
    EXPECT_TRUE(button.isVisible());
    // Three selections have passed since opening and the count has run once. Counting reads the
    // preset library, which would be too slow to repeat for each tap on a row.
    EXPECT_EQ(counts.load(), 1); // selections only look the count up
}

TEST_F(ProfilePopup, RefreshPresetsCountsThePresetsToRecleanAndOpensTheirDialog)
{
    // Three presets refer to Profile A and none to "bass", so the real counter should offer the
    // button for the first row and hide it for the second.
    for (const char* name : {"One", "Two", "Three"})
        migrationtest::writeFullPreset(
            juce::String(name) + ".xml", {{"preset_uuid", juce::Uuid().toString()}, {"name", name}},
            {"User/Profile A [id=anon-42].csv", migrationtest::blobOf(migrationtest::rawPoints())});
    make(false);
    DesktopWindow window(390, 600);
    // The popup is placed in a window because the dialog attaches to the outermost component,
    // which would otherwise be the popup itself.
    window.root.addAndMakeVisible(*popup);
    popup->setBounds(0, 0, 390, 600);
    open(0);
    ASSERT_TRUE(pumpUntil([this] { return !popup->isPresetRecountPending(); }, 10000));

    auto& button = popup->getRefreshPresetsButton();
    popupSelect(*popup, rowOf("Profile A"));
    ASSERT_TRUE(button.isVisible());
    EXPECT_EQ(button.getButtonText(), "REFRESH 3 PRESETS");
    popupSelect(*popup, rowOf("bass"));
    EXPECT_FALSE(button.isVisible());

    // The re-clean dialog opens over the outermost component, inside its edges.
    popupSelect(*popup, rowOf("Profile A"));
    click(button);
    pumpFor(20);
    auto* dialog = popup->getMigrationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParentComponent(), &window.root);
    EXPECT_LE(dialog->getWidth(), 390 - 32);
    EXPECT_EQ(dialog->getBounds().getCentre(), window.root.getLocalBounds().getCentre());
    popup.reset(); // the dialog goes with the popup
    // An empty root shows that both the popup and its dialog have gone. A dialog left behind would
    // sit over the window with no owner.
    EXPECT_EQ(window.root.getNumChildComponents(), 0);
}

// The state blob after each choice, held against the digests it had when the chooser wrote the
// slot properties key by key itself.
TEST_F(ProfilePopup, ChoicesStoreTheStateTheyStoredBefore)
{
    // Each digest covers the whole stored state and not just the slots, so any change to what is
    // saved, or to the order in which it is saved, is likely to show here and needs a deliberate
    // update.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"start", "32333:dad680f4aa46106c"},
        {"file into slot 2", "32344:4fa81b69753a6d33"},
        {"average into slot 1", "31282:af051f550a5b0630"},
        {"server file into slot 1", "32349:f4e6b3be445fcf0c"},
        {"average into slot 2", "31295:8ff531b1d5b570df"},
    };
    make(true);
    // "Studio" must be listed while the cloud mode is on, or its step would pass -1, choose
    // nothing and leave a digest that is hard to interpret.
    ASSERT_GE(rowOf("Studio"), 0);
    const auto digest = [this] {
        juce::MemoryBlock blob;
        processor.getStateInformation(blob);
        return digestOf(blob, home.root);
    };
    StepDigests digests{{"start", digest()}};
    const struct
    {
        const char* step;
        int slot;
        const char* row;
    } choices[] = {{"file into slot 2", 1, "Warm"},
                   {"average into slot 1", 0, "Women 20-29"},
                   {"server file into slot 1", 0, "Studio"},
                   {"average into slot 2", 1, "Women 20-29"}};
    // The steps run on one processor, and each starts from the state the last one left, so their
    // order belongs to the expected digests. The step names count slots from 1, the slot field
    // from 0.
    for (const auto& choice : choices)
    {
        open(choice.slot);
        popup->handleProfileChosen(rowOf(choice.row));
        // The average profiles need this pump, as they are written only when the service's answer
        // arrives; a file choice is already complete by now.
        pumpFor(30);
        digests.emplace_back(choice.step, digest());
    }
    // Compared after the last step, so a difference in one of them does not stop the later ones
    // from being taken.
    expectDigests(digests, expected);
}
