// The guided device matching of the quick form, the recent-headphone banner, the deep-link
// headphone, the catalogue completions, the setup's demonstration targets and the language
// refresh of two views at once.

#include "tests/support/ParameterModelOver.h"
#include "common/OnboardingDemoTargetIds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/CalibratedSelection.h"
#include "hearing/setupviews/CommunityDatabaseSearch.h"
#include "hearing/setupviews/DeviceSelectionConfirm.h"
#include "tests/hearing/setup/SetupViewFixture.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace setuptest;
namespace TargetIds = OnboardingDemoTargetIds::Tessaly::Setup;

// The full name is maker, space and model, so an empty maker leaves a leading space in it.
// Catalogue entries leave the uuid empty; the user's own headphones carry one.
AutoEqService::DeviceIndexEntry device(const juce::String& manufacturer, const juce::String& model,
                                       const juce::String& source, const juce::String& uuid = {})
{
    AutoEqService::DeviceIndexEntry entry;
    entry.manufacturer = manufacturer;
    entry.model = model;
    entry.fullName = manufacturer + " " + model;
    entry.source = source;
    entry.uuid = uuid;
    return entry;
}

// The uuid serves as the model too, so own("linked", ...) is later expected under the name "Own
// linked". An empty used text stands for a headphone without a last use, and the level stays 0
// unless a case is about it.
UserHeadphoneService::Entry own(const juce::String& uuid, const juce::String& created, const juce::String& used = {},
                                float level = 0.0f)
{
    UserHeadphoneService::Entry entry;
    // The cast picks the base's assignment, so device() fills the inherited fields in one go and
    // the fields of the derived entry are set after it.
    static_cast<AutoEqService::DeviceIndexEntry&>(entry) = device("Own", uuid, "My headphones", uuid);
    entry.createdAt = created;
    entry.lastUsedAt = used;
    entry.defaultOneKhzDbVolume = level;
    return entry;
}

class GuidedMatchingTest : public SetupViewFixture
{
protected:
    GuidedMatchingTest()
    {
        AppState::getInstance().setOffline(true); // test creations stay in local files
        makeQuickView();
    }

    // Replaces the view by a new one, so a test can call it again between cases and start without
    // the earlier choice or step. The search gets its three lists directly here instead of from a
    // catalogue load.
    void makeQuickView()
    {
        makeView();
        view->processor = &tessaly;
        view->initialiseQuickSetupFlow();
        auto& search = *view->unifiedSearch;
        // The text "hd" occurs in all nine entries of the three lists: two own, three calibrated,
        // four community. That is more than the five rows offered, so the order of the sources
        // decides which ones are left out.
        search.setUserHeadphoneEntries(
            {device("Own", "HD One", "My headphones", "u-1"), device("Own", "HD Two", "My headphones", "u-2")});
        search.calibratedNames = {"Sennheiser HD 600", "Sennheiser HD 560S", "Beyer HD X"};
        search.communityDevices = {device("Sennheiser", "HD 600", "oratory1990"), device("AKG", "HD 1", "crinacle"),
                                   device("Philips", "HD 2", "Rtings"), device("Sony", "HD 3", "crinacle")};
    }

    ProfileForm& form() { return *view->quickProfileForm; }

    void type(const juce::String& text)
    {
        // A form restores the last saved headphone text, and setting the same text is no change.
        form().headphoneEditor.setText("-", juce::dontSendNotification);
        form().headphoneEditor.setText(text, juce::sendNotification);
        // Gives the form's reaction to the change time to run before the caller reads the rows.
        pumpFor(30);
    }

    juce::StringArray buttonTexts()
    {
        juce::StringArray texts;
        for (auto* button : form().matchButtons)
            texts.add(button->getButtonText());
        return texts;
    }

    // Members of this class are destroyed before those of its base, and the view lives in the
    // base. Without the reset in the destructor the view would outlive the processor it points to.
    TessalyProcessor tessaly;

public:
    // The view, which holds a pointer to this fixture's processor, goes before the processor.
    ~GuidedMatchingTest() override { view.reset(); }
};
} // namespace

// One view goes through the whole life of the match block: rows offered, a row chosen, the choice
// moved to the unlisted option, no match, no text. The order matters, since each part starts from
// the state the one before it left.
TEST_F(GuidedMatchingTest, TypingOffersTheFirstFiveMatchesAndAChoiceDimsTheOthers)
{
    // The spaces around the text check that the query is trimmed before it is stored and shown in
    // the title.
    type("  hd  ");
    EXPECT_EQ(view->pendingMatchQuery, "hd");
    EXPECT_TRUE(view->guidedEntryActive);
    // Own headphones come first and the calibrated ones fill the remaining three rows, so none of
    // the community entries gets one.
    EXPECT_EQ(buttonTexts(),
              juce::StringArray({"Own HD One", "Own HD Two", "Sennheiser HD 600", "Sennheiser HD 560S", "Beyer HD X"}));
    EXPECT_EQ(form().matchTitleLabel.getText(), "Possible matches for \"hd\"");
    EXPECT_TRUE(form().notListedButton.isVisible());

    // Counted from 0 this is the third row, Sennheiser HD 600. A click from triggerClick is
    // delivered later as a message, so its effects can be read only after the pump.
    form().matchButtons[2]->triggerClick();
    pumpFor(30);
    EXPECT_TRUE(view->pendingMatchReady);
    EXPECT_EQ(form().quickStatusLabel.getText(), "Ready to continue.");
    EXPECT_EQ(form().matchHelpLabel.getText(),
              "Device locked in: Sennheiser HD 600 (Calibrated). Press \"Continue\" to prepare the setup.");
    // The rows set back are dimmed, from 0.38 up only as far as their text still reads.
    const auto setBack = [](const juce::Component& row) { return row.getAlpha() >= 0.38f && row.getAlpha() < 1.0f; };
    for (int i = 0; i < form().matchButtons.size(); ++i)
        if (i == 2)
            EXPECT_EQ(form().matchButtons[i]->getAlpha(), 1.0f);
        else
            EXPECT_TRUE(setBack(*form().matchButtons[i])) << i << " " << form().matchButtons[i]->getAlpha();
    // The not-listed row's grey text reads on its fill only at full strength: it is not dimmed.
    EXPECT_EQ(form().notListedButton.getAlpha(), 1.0f);

    // The unlisted option takes the place of the chosen device: the third row, at full strength
    // until now, has to be dimmed with the other four.
    form().notListedButton.triggerClick();
    pumpFor(30);
    EXPECT_TRUE(view->unlistedDeviceChosen);
    EXPECT_EQ(form().matchHelpLabel.getText(),
              "Device locked in: My device is not listed. Press \"Continue\" to prepare the setup.");
    for (auto* button : form().matchButtons)
        EXPECT_TRUE(setBack(*button)) << button->getAlpha();
    EXPECT_EQ(form().notListedButton.getAlpha(), 1.0f);

    // No catalogue match, then an empty text hides the block.
    type("zzz");
    // A query without a match keeps the title as its message and drops only the rows; it takes an
    // empty text to hide the title as well.
    EXPECT_EQ(form().matchTitleLabel.getText(), "No matches found for \"zzz\"");
    EXPECT_TRUE(form().matchButtons.isEmpty());
    type("");
    EXPECT_FALSE(form().deviceMatchesVisible);
    EXPECT_FALSE(form().matchTitleLabel.isVisible());
    // With the text gone the earlier "Ready to continue." must be gone too, as no choice stands
    // any more.
    EXPECT_EQ(form().quickStatusLabel.getText(), "Select a match, or continue with a generic device.");
}

// A choice belongs to the query it was made for. Continue takes the chosen device while the text
// is unchanged, and otherwise falls back to the generic "UNKNOWN UNKNOWN" from the calibrated
// source.
TEST_F(GuidedMatchingTest, ContinueUsesTheCandidateOnlyWhileTheTextIsTheOneItWasChosenFor)
{
    struct Case
    {
        const char* name;
        int candidate;         // -1: none, -2: the unlisted option
        const char* editAfter; // appended after the choice
        const char* device;
        const char* source;
    };
    // The candidates are row numbers for the query "hd": 0 is the first own headphone, 2 the first
    // calibrated one. In the edited case the text becomes "hdx" after row 2 was chosen, so the
    // result must equal that of choosing nothing.
    const Case cases[] = {
        {"calibrated", 2, "", "Sennheiser HD 600", "Calibrated headphones"},
        {"own", 0, "", "Own HD One", "My headphones"},
        {"edited after the choice", 2, "x", "UNKNOWN UNKNOWN", "Calibrated headphones"},
        {"unlisted", -2, "", "UNKNOWN UNKNOWN", "Calibrated headphones"},
        {"nothing chosen", -1, "", "UNKNOWN UNKNOWN", "Calibrated headphones"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Continue moves the view on to step 1, so each case needs a new view that is still at the
        // form.
        makeQuickView();
        type("hd");
        ASSERT_EQ(form().matchButtons.size(), 5) << buttonTexts().joinIntoString("|");
        if (c.candidate >= 0)
            form().matchButtons[c.candidate]->triggerClick();
        else if (c.candidate == -2)
            form().notListedButton.triggerClick();
        pumpFor(30);
        // Only a case with something to append types again. Retyping "hd" in the others would send
        // a second change after the choice and blur what is being tested.
        if (*c.editAfter != 0)
            type("hd" + juce::String(c.editAfter));
        form().continueButton->triggerClick();
        pumpFor(30);
        EXPECT_EQ(view->selectedDeviceName, c.device);
        EXPECT_EQ(view->selectedDeviceSource, c.source);
        EXPECT_EQ(view->quickSetupStep, 1);
        // The submit starts some time after Continue, so the wait ends at its flag, or fails after
        // ten seconds. The name is then checked again to show that starting the submit did not
        // swap the device.
        ASSERT_TRUE(pumpUntil([&] { return view->expressDeviceSubmitStarted; }, 10000));
        EXPECT_EQ(view->selectedDeviceName, c.device) << "the express path submits the device kept";
        // Lets the queued work of this case finish before the next one replaces the view.
        ASSERT_TRUE(drainWorker());
        pumpFor(50);
    }

    // A community candidate.
    makeQuickView();
    // The table cannot reach a community entry, because own and calibrated names take all five
    // rows for "hd". This query occurs in one community entry only.
    type("philips");
    ASSERT_EQ(buttonTexts(), juce::StringArray({"Philips HD 2"}));
    form().matchButtons[0]->triggerClick();
    pumpFor(30);
    form().continueButton->triggerClick();
    pumpFor(30);
    EXPECT_EQ(view->selectedDeviceSource, "Community database");
}

// The layout cuts its rows off the top of the area it is given by reference. As the area starts at
// 0, its new top edge is the height used.
TEST_F(GuidedMatchingTest, TheMatchBlockTakesItsRowsFromTheTop)
{
    // Three entries contain this maker, two calibrated and one community, but the HD 600 stands in
    // both lists and gets a single row. The expected heights below hold for these two rows.
    type("sennheiser");
    ASSERT_EQ(form().matchButtons.size(), 2);
    for (const auto& [compact, height] : {std::pair{false, 182}, std::pair{true, 190}})
    {
        // The area is far taller than the block needs, so the height is not cut short by lack of
        // room.
        juce::Rectangle<int> area(0, 0, 500, 1000);
        form().layoutDeviceMatchResults(area, compact);
        EXPECT_EQ(area.getY(), height) << compact;
    }
}

// The banner offers the newest headphone that was created within the last day, has no last use and
// was not dismissed.
TEST_F(GuidedMatchingTest, TheRecentBannerOffersTheNewestUnusedHeadphoneOfTheLastDay)
{
    // JUCE counts months from 0, so the 5 is June. The view's clock is fixed to this moment, which
    // keeps the ages below exact however long the test runs.
    const auto now = juce::Time(2026, 5, 10, 12, 0);
    view->clock = [now] { return now; };
    const auto ago = [&](int hours) { return (now - juce::RelativeTime::hours(hours)).toISO8601(true); };
    // The list of dismissed headphones belongs to the class, not to one view, so it outlasts this
    // test. The uuid is added only if absent, so a repeated run does not pile up copies.
    UnifiedDeviceSearch::dismissedRecentBannerUuids().addIfNotAlreadyThere("dismissed");
    struct Case
    {
        const char* name;
        juce::Array<UserHeadphoneService::Entry> entries;
        const char* offered;
    };
    // In the first case the older headphone stands first, so taking the first entry would offer
    // "three" instead of "two". The 25 hours of the second case are one more than the day allows.
    const Case cases[] = {
        {"two recent", {own("three", ago(3)), own("two", ago(2))}, "two"},
        {"too old", {own("old", ago(25))}, ""},
        {"used", {own("used", ago(1), ago(1))}, ""},
        {"dismissed", {own("dismissed", ago(1))}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A banner left by the case before would otherwise still be showing and spoil the cases
        // that expect none.
        view->unifiedSearch->hideBanner();
        view->userHeadphoneEntries = c.entries;
        view->maybeShowRecentBanner();
        // An empty text in the table means that no banner may show; the uuid is compared only
        // where one is expected.
        EXPECT_EQ(view->unifiedSearch->bannerVisible, *c.offered != 0);
        if (*c.offered != 0)
        {
            EXPECT_EQ(view->unifiedSearch->bannerEntry.uuid, c.offered);
        }
    }
}

// A linked headphone brings its own level as the reference level. Halves go to the even neighbour,
// so 86.5 gives 86 but 87.5 gives 88, and a level of 0 gives 112 instead of being taken as it is.
TEST_F(GuidedMatchingTest, TheDeepLinkHeadphoneTakesItsRoundedLevelOrShowsWhyNot)
{
    for (const auto& [level, expected] :
         {std::pair{86.4f, 86}, std::pair{86.5f, 86}, std::pair{87.5f, 88}, std::pair{0.0f, 112}})
    {
        SCOPED_TRACE(level);
        makeQuickView();
        view->userHeadphoneEntries = {own("deep", "2026-01-01T00:00:00Z", {}, level)};
        view->pendingUserHeadphoneUuid = "deep";
        view->resolvePendingUserHeadphone();
        EXPECT_EQ(view->referenceLevel, expected);
        EXPECT_EQ(view->selectedDeviceSource, "My headphones");
        EXPECT_EQ(view->quickSetupStep, 1);
        // The waiting uuid is used up by the lookup, so a later call does not apply the same link
        // again.
        EXPECT_TRUE(view->pendingUserHeadphoneUuid.isEmpty());
    }
    // An uuid that is not among the user's headphones ends in a dialog, with the choice of paths
    // still on screen.
    makeQuickView();
    view->userHeadphoneEntries = {own("other", "2026-01-01T00:00:00Z")};
    view->pendingUserHeadphoneUuid = "missing";
    view->resolvePendingUserHeadphone();
    EXPECT_EQ(dialogTitle(), "Headphone response not found");
    EXPECT_TRUE(view->pathSelectionCard.isVisible());
}

// Checks the splitting of names, the community search and the confirmation panel one after the
// other, with no view step between them.
TEST_F(GuidedMatchingTest, TheCompletionsSplitTheCalibratedNamesAndTheUnusedPanelsKeepTheirRules)
{
    // The Sony name is expected among the earbuds and the Beats name among the headphones. The
    // generic device goes to the headphones alone when the flag is false and to both lists when it
    // is true; each list opens with its "Select.." row.
    const juce::StringArray names{"Beats Studio 3", "Sony WF-1000XM4", "UNKNOWN UNKNOWN"};
    const auto offline = CalibratedSelection::splitCalibratedNames(names, false);
    EXPECT_EQ(offline.headphones, juce::StringArray({"Select..", "Beats Studio 3", "UNKNOWN UNKNOWN"}));
    EXPECT_EQ(offline.earbuds, juce::StringArray({"Select..", "Sony WF-1000XM4"}));
    const auto online = CalibratedSelection::splitCalibratedNames(names, true);
    EXPECT_TRUE(online.headphones.contains("UNKNOWN UNKNOWN"));
    EXPECT_TRUE(online.earbuds.contains("UNKNOWN UNKNOWN"));

    CommunityDatabaseSearch community;
    juce::Component host;
    host.addAndMakeVisible(community.selectionLabel);
    // The same maker is written in two cases and one maker is empty, since the steps below differ
    // in how they treat both.
    community.devices = {device("SENNHEISER", "HD 600", "oratory1990"), device("sennheiser", "HD 650", "crinacle"),
                         device("", "Nameless", "Rtings"), device("AKG", "K371", "oratory1990")};
    community.rebuildManufacturers();
    // Makers are merged without regard to case and the first spelling is kept, so four devices
    // give three makers. The empty one stays and sorts first.
    EXPECT_EQ(community.allManufacturers, juce::StringArray({"", "AKG", "SENNHEISER"}));
    community.performSearch();
    EXPECT_EQ(community.results.size(), 4);
    // The text search ignores case, so both spellings of the maker are found, with HD 600 and HD
    // 650. The letter filter further down does not.
    community.queryEditor.setText("sennheiser hd 6");
    community.performSearch();
    EXPECT_EQ(community.results.size(), 2);
    community.queryEditor.setText("oratory");
    community.performSearch();
    EXPECT_EQ(community.results.size(), 2) << "the source text matches";
    community.queryEditor.clear();
    community.letterFilter = 'S';
    community.performSearch();
    EXPECT_EQ(community.results.size(), 1) << "case matters for the letter, an empty maker never passes";
    community.selectedRow = 0;
    community.letterFilter = 'Z';
    community.performSearch();
    EXPECT_EQ(community.selectedRow, 0) << "no result list box";
    EXPECT_EQ(community.selectionLabel.getText(), "No device selected.");

    DeviceSelectionConfirm confirm;
    // The panel is put by hand into the state of a running submit. The reset brings the button
    // back but leaves it disabled and dimmed, so ending the processing alone does not allow
    // another submit.
    confirm.processing = true;
    confirm.processingIndicator.setVisible(true);
    confirm.resetProcessingState();
    EXPECT_FALSE(confirm.processing);
    EXPECT_TRUE(confirm.submitButton->isVisible());
    EXPECT_FALSE(confirm.submitButton->isEnabled());
    EXPECT_EQ(confirm.submitButton->getAlpha(), 0.4f);
    EXPECT_FALSE(confirm.processingIndicator.isVisible());
}

// Follows the demonstration targets from registration through value changes to the end of their
// view, with one registry that outlives the view.
TEST_F(GuidedMatchingTest, TheTargetsExistUnderTheirConditionsClampAndDieWithTheView)
{
    // The registry gets a bare pointer to these parameters, so they are declared before it and
    // destroyed after it.
    const auto registryParameters = tessaly::test::modelOver(tree);
    TargetRegistry registry(registryParameters.get());
    view->registerDemoTargets(registry);
    for (const auto* id : TargetIds::allIds)
    {
        // These groups are not registered in the quick flow at all, while the hidden ones below
        // are only absent at its first step. The remaining ids must be present.
        const bool never = id->startsWith("tessaly.setup.calibratedSelection")
                           || id->startsWith("tessaly.setup.communitySearch")
                           || id->startsWith("tessaly.setup.deviceConfirm");
        const bool hidden = id->startsWith("tessaly.setup.checklist") || id->startsWith("tessaly.setup.soundCheck")
                            || *id == TargetIds::expressStartBtn;
        EXPECT_EQ(registry.hasTarget(*id), !never && !hidden) << *id;
    }

    struct Case
    {
        const juce::String& id;
        juce::var value;
        juce::var readBack;
    };
    // Each pair goes past both ends of a range: age 18 to 99, gender 0 to 4, level 80 to 120,
    // volume 0 to 999. The last age written is 150, so 99 is left for the checks after the loop
    // and at the end.
    const Case cases[] = {
        {TargetIds::profileAge, 5, 18},
        {TargetIds::profileAge, 150, 99},
        {TargetIds::profileGender, 7, 4},
        {TargetIds::profileGender, -3, 0},
        {TargetIds::profileReferenceLevel, 200, 120},
        {TargetIds::profileReferenceLevel, 50, 80},
        {TargetIds::deviceSearchVolume, 1500, 999},
        {TargetIds::deviceSearchVolume, -5, 0},
    };
    for (const auto& c : cases)
    {
        // A value out of range is clamped and not refused, so the setter still reports success.
        EXPECT_TRUE(registry.setValue(c.id, c.value)) << c.id;
        EXPECT_EQ(registry.getValue(c.id), c.readBack) << c.id << " " << c.value.toString();
    }
    EXPECT_EQ(form().ageEditor.getText(), "99");
    EXPECT_EQ(stateProperty("userAge").toString(), "99");

    // The checklist's group on a view whose checklist is showing; a toggle set to its own state
    // runs no click.
    view->showQuickStep(1);
    // The checklist's targets were left out of the first registration, as it was not showing then,
    // so the view registers again after the step change.
    view->registerDemoTargets(registry);
    ASSERT_TRUE(registry.hasTarget(TargetIds::checklistVolumeToggle));
    int clicks = 0;
    // This takes the place of any handler the item had, so the counter sees the clicks and nothing
    // else follows from them.
    view->quickChecklist->volumeItem.onClick = [&] { ++clicks; };
    registry.setValue(TargetIds::checklistVolumeToggle, false);
    EXPECT_EQ(clicks, 0);
    registry.setValue(TargetIds::checklistVolumeToggle, true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(registry.getValue(TargetIds::checklistVolumeToggle), juce::var(true));

    // After the view is gone nothing runs.
    view.reset();
    // The registry still knows the ids, but a trigger now reports failure and a getter returns a
    // void value instead of reaching into the destroyed view.
    EXPECT_FALSE(registry.trigger(TargetIds::checklistContinueBtn));
    EXPECT_TRUE(registry.getValue(TargetIds::profileAge).isVoid());
    registry.setValue(TargetIds::profileAge, 40);
    EXPECT_EQ(stateProperty("userAge").toString(), "99") << "a setter of a gone view changes nothing";
}

// Both views work on the same state tree, and one language change has to reach each of them, not
// just the first to refresh.
TEST_F(GuidedMatchingTest, TwoViewsAreBothRelabelledAfterOneLanguageChange)
{
    juce::Component secondWindow;
    GettingSetupFlowView second{HearingTestModel(tree, treeOwner.watch()), false};
    secondWindow.addAndMakeVisible(second);
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(50);
    const auto germanSummary = LocaleManager::getInstance().getString("setup_summary_current");
    // If the German texts had not loaded, the summary check below would compare English with
    // English and pass for nothing.
    ASSERT_NE(germanSummary, "SETUP SUMMARY");
    for (auto* v : {view.get(), &second})
    {
        EXPECT_EQ(v->section1TitleLabel->getText(), "1. NEUEN TEST ERSTELLEN");
        EXPECT_EQ(v->detailsCard->title.text, "Ihre Angaben");
        EXPECT_TRUE(v->summaryLabel->getText().startsWith(germanSummary));
    }
    // The locale manager is shared by the whole process, so English is restored for the tests that
    // follow, and the way back is checked as well.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(50);
    EXPECT_EQ(second.section1TitleLabel->getText(), "1. CREATE A NEW TEST");
}

// The same result is applied twice, first without and then with a waiting link, because a link
// takes the place of the banner.
TEST_F(GuidedMatchingTest, TheCatalogueResultFillsTheSearchAndBothFormsThenAppliesTheDeepLink)
{
    const auto now = juce::Time::getCurrentTime();
    view->clock = [now] { return now; };
    AutoEqPreloadResult result;
    result.headphonesLoaded = true;
    result.headphones.add(CalibratedHeadphone{"Sennheiser", "HD 600"});
    // The blank model checks that the joined name is trimmed: "Sony" and not "Sony" with spaces
    // after it.
    result.headphones.add(CalibratedHeadphone{"Sony", " "});
    result.devicesLoaded = true;
    result.devices = {device("AKG", "K371", "oratory1990")};
    result.userHeadphonesLoaded = true;
    result.userHeadphones = {own("recent", (now - juce::RelativeTime::hours(1)).toISO8601(true)),
                             own("linked", "2026-01-01T00:00:00Z", {}, 90.0f)};

    // First without a deep link: the recent headphone is offered.
    view->applyCataloguePreload(result);
    auto& search = *view->unifiedSearch;
    EXPECT_EQ(search.calibratedNames, juce::StringArray({"Sennheiser HD 600", "Sony"}));
    ASSERT_EQ(search.communityDevices.size(), 1);
    EXPECT_EQ(search.userHeadphones.size(), 2);
    EXPECT_EQ(view->deviceIndexEntries.size(), 1);
    EXPECT_TRUE(search.bannerVisible);
    EXPECT_EQ(search.bannerEntry.uuid, "recent");
    // The details card and the quick form each have a form of their own, and both must get the
    // list. The loop variable hides the fixture's form(), hence the this-> in front of it.
    for (auto* form : {dynamic_cast<ProfileForm*>(view->detailsCard->customContent.get()), &this->form()})
    {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->myHeadphoneEntries.size(), 2);
        EXPECT_TRUE(form->myHeadphonesVisible);
        EXPECT_TRUE(form->myHeadphonesDropDown.isVisible());
    }

    // With a deep link waiting: the banner goes and the linked headphone takes the express path.
    view->pendingUserHeadphoneUuid = "linked";
    // The flag says whether a list arrived, and clearing it stands for a load in which the
    // community devices failed.
    result.devicesLoaded = false;
    view->applyCataloguePreload(result);
    EXPECT_EQ(search.communityDevices.size(), 1) << "a list that did not arrive keeps what the search had";
    EXPECT_FALSE(search.bannerVisible);
    EXPECT_EQ(view->selectedDeviceName, "Own linked");
    // The linked headphone was made with a level of 90, which replaces the reference level just as
    // in the deep-link test above.
    EXPECT_EQ(view->referenceLevel, 90);
    EXPECT_EQ(view->quickSetupStep, 1);
}
