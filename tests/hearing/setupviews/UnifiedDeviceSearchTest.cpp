// The device search: the result builder, the debounce, the level field, choices and their texts,
// the banner, the reset, the heights and the result rows.

#include "common/ExternalOpener.h"
#include "hearing/setupviews/UnifiedDeviceSearch.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace setupviewtest;
using Entry = AutoEqService::DeviceIndexEntry;

// Exercises the search view by writing its members and calling its handlers directly, so no
// message loop or real typing is involved. Entries built by device() go into the three sources
// (own headphones, calibrated names, community database). A search merges them into searchResults,
// the rows are built from those, and a chosen row, drop-down entry, banner or link ends in
// onDeviceChosen, which the fixture records. Timing is simulated by moving lastEditMs into the
// past. Layout is checked through the preferredHeight property that the view publishes.
Entry device(const juce::String& manufacturer, const juce::String& model, const juce::String& source = "oratory1990",
             const juce::String& uuid = {})
{
    Entry e;
    e.manufacturer = manufacturer;
    e.model = model;
    e.fullName = Entry::joinedName(manufacturer, model);
    e.source = source;
    e.uuid = uuid;
    return e;
}

// Flattens results into plain strings, marking calibrated ones with "C:", so that one joined
// string checks order, kind and count together. A calibrated name and a community device with the
// same text stay distinguishable this way.
juce::StringArray names(const juce::Array<UnifiedDeviceSearch::SearchResult>& results)
{
    juce::StringArray out;
    for (const auto& r : results)
        out.add((r.isCalibrated ? "C:" : "") + r.fullName);
    return out;
}

// Holds the view inside a sized parent and records the last name and source passed to
// onDeviceChosen. chosenCount tells a repeated identical choice apart from no choice, which the
// strings alone could not show.
class DeviceSearchTest : public ::testing::Test
{
protected:
    juce::Component parent;
    UnifiedDeviceSearch search;
    // These hold the arguments of the latest callback, so a test that needs to see a fresh call
    // must first overwrite them or compare chosenCount.
    juce::String chosenName, chosenSource;
    int chosenCount = 0;

    DeviceSearchTest()
    {
        parent.setSize(800, 800);
        parent.addAndMakeVisible(search);
        search.setBounds(0, 0, 760, 700);
        search.onDeviceChosen = [this](const juce::String& name, const juce::String& source, const Entry&) {
            chosenName = name;
            chosenSource = source;
            ++chosenCount;
        };
    }
    // The view publishes its wanted height as a component property, not by resizing itself; the
    // bounds set in the constructor stay as they are.
    int preferred() const { return (int) search.getProperties()["preferredHeight"]; }
};

TEST_F(DeviceSearchTest, ResultsListOwnThenCalibratedThenCommunityDevices)
{
    for (int i = 0; i < 4; ++i)
        search.userHeadphones.add(device("Own", "HD " + juce::String(i), "My headphones", "u" + juce::String(i)));
    search.calibratedNames = {"Sennheiser HD 600", "Sennheiser HD 650", "Beyer HD 6x", "Airpods"};
    for (int i = 0; i < 9; ++i)
        search.communityDevices.add(device("Maker", "HD " + juce::String(10 + i)));
    search.communityDevices.add(device("Sennheiser", "HD 600")); // the database's copy of a calibrated name

    // Own entries come first, then calibrated, then community, and the limit cuts the tail. Here 4
    // own and 3 matching calibrated names leave 10 - 7 = 3 places for community devices. "Airpods"
    // does not contain "hd" and is skipped.
    const auto all = search.buildSearchResults("hd", 10);
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(names(all).joinIntoString("|"),
              "Own HD 0|Own HD 1|Own HD 2|Own HD 3|C:Sennheiser HD 600|C:Sennheiser HD 650|C:Beyer HD 6x|"
              "Maker HD 10|Maker HD 11|Maker HD 12");

    struct Case
    {
        const char* query;
        int limit;
        const char* expected;
    };
    // The query is matched as one substring without regard to case, spaces included: "hd6" does
    // not find "HD 600". An empty or blank query lists the own headphones alone, although the
    // limit would allow more. The full name "sennheiser hd 600" gives one row, because the
    // community entry with the same name as a matching calibrated one is left out.
    const Case cases[] = {
        {"", 10, "Own HD 0|Own HD 1|Own HD 2|Own HD 3"},
        {"   ", 10, "Own HD 0|Own HD 1|Own HD 2|Own HD 3"},
        {"HD 6", 10, "C:Sennheiser HD 600|C:Sennheiser HD 650|C:Beyer HD 6x"},
        {"hd6", 10, ""},
        {"sennheiser hd 600", 10, "C:Sennheiser HD 600"},
        {"air", 10, "C:Airpods"},
        {"maker", 5, "Maker HD 10|Maker HD 11|Maker HD 12|Maker HD 13|Maker HD 14"},
        {"own", 2, "Own HD 0|Own HD 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(names(search.buildSearchResults(c.query, c.limit)).joinIntoString("|"), c.expected);
    }

    // 4 own, 3 calibrated and 9 community matches: 4, 3 and the first 3 community devices.
    search.calibratedNames = {"Cal HD A", "Cal HD B", "Cal HD C"};
    // Takes out the "Sennheiser HD 600" copy, which was added last, so that exactly the nine
    // "Maker" devices remain.
    search.communityDevices.removeLast();
    const auto mixed = search.buildSearchResults("hd", 10);
    EXPECT_EQ(names(mixed).joinIntoString("|"), "Own HD 0|Own HD 1|Own HD 2|Own HD 3|C:Cal HD A|C:Cal HD B|C:Cal HD C|"
                                                "Maker HD 10|Maker HD 11|Maker HD 12");

    // Without a matching calibrated name the database's copy is listed.
    search.communityDevices.add(device("Sennheiser", "HD 600"));
    // The calibrated list now holds just the "Cal HD" names, so nothing suppresses the community
    // entry and it appears without the "C:" mark.
    EXPECT_EQ(names(search.buildSearchResults("sennheiser", 10)).joinIntoString("|"), "Sennheiser HD 600");
    // A calibrated name of a single word goes whole into the manufacturer and leaves the model
    // empty.
    const auto airpods = UnifiedDeviceSearch::calibratedEntry("Airpods");
    EXPECT_EQ(airpods.manufacturer, "Airpods");
    EXPECT_EQ(airpods.model, "");
}

TEST_F(DeviceSearchTest, TheSearchRunsAQuarterSecondAfterTheLastKeystroke)
{
    search.calibratedNames = {"Sennheiser HD 600"};
    // Setting the text silently and then calling the handler makes exactly one edit, whose time is
    // stored in lastEditMs.
    search.searchInput.setText("hd", juce::dontSendNotification);
    search.textEditorTextChanged(search.searchInput);
    EXPECT_TRUE(search.searchPending);
    EXPECT_TRUE(search.isTimerRunning());
    search.timerCallback(); // too early
    EXPECT_TRUE(search.searchResults.isEmpty());
    // Moving the edit time back replaces waiting: 249 ms leaves the search pending, and the
    // further 1 ms below completes the 250 ms at which it runs.
    search.lastEditMs -= 249;
    search.timerCallback();
    EXPECT_TRUE(search.searchResults.isEmpty());
    search.lastEditMs -= 1;
    search.timerCallback();
    EXPECT_EQ(search.searchResults.size(), 1);
    // Once the search has run, the pending flag is cleared and the timer stops, so an idle view
    // gets no more ticks.
    EXPECT_FALSE(search.searchPending);
    EXPECT_FALSE(search.isTimerRunning());

    // While submitting, a due search waits: the ticks only turn the spinner.
    search.searchInput.setText("zzz", juce::dontSendNotification);
    search.textEditorTextChanged(search.searchInput);
    search.beginSubmitting();
    search.lastEditMs -= 1000;
    search.timerCallback();
    // "zzz" matches nothing, so a search that had run would have emptied the list; the one old
    // result shows that it was held back even though it was 1000 ms overdue.
    EXPECT_EQ(search.searchResults.size(), 1);

    // Return and Escape change nothing.
    search.textEditorReturnKeyPressed(search.searchInput);
    search.textEditorEscapeKeyPressed(search.searchInput);
    EXPECT_EQ(search.searchInput.getText(), "zzz");
}

TEST_F(DeviceSearchTest, TheLevelFieldReadsItsLeadingDigits)
{
    // Starts at a value that no case expects, so a callback that never fires is noticed at the
    // first row. Neighbouring rows expect different levels for the same reason.
    int told = -1;
    search.onLevelChanged = [&told](int level) { told = level; };
    // An empty field falls back to the default of 112, "250" is limited to 200, and leading zeros
    // are dropped, so "007" reads 7. Zero is a valid level and is not taken for an empty field.
    const std::pair<const char*, int> cases[] = {{"", 112}, {"250", 200}, {"007", 7}, {"0", 0}, {"98", 98}};
    for (const auto& [typed, level] : cases)
    {
        SCOPED_TRACE(typed);
        search.levelEditor.setText(typed, juce::dontSendNotification);
        search.textEditorTextChanged(search.levelEditor);
        EXPECT_EQ(search.referenceLevel, level);
        EXPECT_EQ(told, level);
    }
}

TEST_F(DeviceSearchTest, EachKindOfChoiceNamesItselfAndSetsTheLevelRows)
{
    // This entry carries both measurement flags and a level with a fraction, so selecting it
    // exercises the suffix of the label as well as the rounding.
    auto own = device("Sennheiser", "HD 650", "My headphones", "u-650");
    own.measuredOnBk5128 = true;
    own.transferApplied = true;
    own.defaultOneKhzDbVolume = 98.6f;
    // The drop-down puts a placeholder at index 0, so "Other One" gets index 1 and the second
    // entry index 2, as checked after it is selected.
    search.setUserHeadphoneEntries({device("Other", "One", "My headphones", "u-1"), own});
    // Differs from both the default 112 and the 99 expected later, which makes it visible whether
    // a choice keeps or replaces the level.
    search.referenceLevel = 105;

    search.selectDevice(device("AKG", "K371"), false);
    EXPECT_EQ(search.selectionLabel.getText(), "AKG K371");
    // The callback receives the name of the group the device belongs to, not the entry's own
    // source, which here is "oratory1990".
    EXPECT_EQ(chosenSource, "Community database");
    EXPECT_EQ(search.referenceLevel, 105); // a community device keeps the level
    EXPECT_TRUE(search.levelEditor.isVisible());
    // Choosing a device that is not one of the user's own leaves the own list on its placeholder.
    EXPECT_EQ(search.userDropdown->getComboBox().getSelectedItemIndex(), 0);

    search.selectDevice(own, false);
    EXPECT_EQ(search.selectionLabel.getText(), "Sennheiser HD 650 (B&K 5128, corrected)");
    EXPECT_EQ(chosenSource, "My headphones");
    // The stored 98.6 is rounded to the nearest whole number; cutting it off would give 98. The
    // text field has to follow, as it shows the same level.
    EXPECT_EQ(search.referenceLevel, 99);
    EXPECT_EQ(search.levelEditor.getText(), "99");
    EXPECT_EQ(search.userDropdown->getComboBox().getSelectedItemIndex(), 2);

    search.selectDevice(UnifiedDeviceSearch::calibratedEntry("Sennheiser HD 600"), true);
    EXPECT_EQ(search.selectionLabel.getText(), "Sennheiser HD 600 (Calibrated)");
    EXPECT_EQ(chosenSource, "Calibrated headphones");
    // A calibrated device has no level for the user to enter, so the field and its help text go
    // away, while submitting stays possible.
    EXPECT_FALSE(search.levelEditor.isVisible());
    EXPECT_FALSE(search.levelHelpLabel.isVisible());
    EXPECT_TRUE(search.submitButton->isEnabled());

    search.searchInput.setText("typed", juce::dontSendNotification);
    // Calling onClick directly runs the handler before the next line, whereas triggerClick would
    // post the click to the message loop.
    search.notListedButton->onClick();
    EXPECT_EQ(chosenName, "UNKNOWN UNKNOWN");
    EXPECT_EQ(chosenSource, "Calibrated headphones");
    // The entry is marked "User" although the group reported to the callback is that of the
    // calibrated headphones.
    EXPECT_EQ(search.selectedEntry.source, "User");
    EXPECT_EQ(search.selectionLabel.getText(), "Unknown Device (Generic calibration will be used)");
    EXPECT_EQ(search.searchInput.getText(), "typed"); // left in place

    // The drop-downs choose through their handlers; the placeholders choose nothing.
    search.calibratedNames = {"Sennheiser HD 600"};
    // Refills the calibrated drop-down from calibratedNames, which was assigned directly and so
    // has not reached the box yet.
    search.updateFootnote();
    const int before = chosenCount;
    // The index is set silently and onChange called by hand, so the handler runs once and at once.
    // Index 0 is the placeholder, hence the unchanged count.
    search.calibratedDropdown->setSelectedItemIndex(0, juce::dontSendNotification);
    search.calibratedDropdown->getComboBox().onChange();
    EXPECT_EQ(chosenCount, before);
    search.calibratedDropdown->setSelectedItemIndex(1, juce::dontSendNotification);
    search.calibratedDropdown->getComboBox().onChange();
    EXPECT_EQ(chosenName, "Sennheiser HD 600");
    search.calibratedNames.clear();
    search.updateFootnote();
    EXPECT_EQ(search.calibratedDropdown->getComboBox().getItemText(0), "Calibrated Devices: None loaded");
}

TEST_F(DeviceSearchTest, TheBannerOffersAHeadphoneOnce)
{
    // Puts the view into the state of an open banner without going through whatever normally
    // decides to show it. The flag, the three components and the height have to be set together,
    // because the height is recomputed from the state and not from a visibility change.
    const auto offer = [this](const juce::String& uuid) {
        search.bannerEntry = device("Recent", "One", "My headphones", uuid);
        search.bannerVisible = true;
        // The casts give the label and the two buttons one common pointer type, which the braced
        // list needs.
        for (juce::Component* c :
             {(juce::Component*) &search.bannerLabel, (juce::Component*) search.bannerUseButton.get(),
              (juce::Component*) search.bannerDismissButton.get()})
            c->setVisible(true);
        search.updatePreferredHeight();
    };
    offer("recent-1");
    // An open banner adds 46 pixels: 550 becomes 596, and dismissing it returns to 550.
    EXPECT_EQ(preferred(), 596);
    EXPECT_EQ(search.bannerUseButton->getButtonText(), "Use it");
    EXPECT_EQ(search.bannerDismissButton->getButtonText(), "Not now");
    search.bannerDismissButton->onClick();
    EXPECT_FALSE(search.bannerVisible);
    EXPECT_FALSE(search.bannerLabel.isVisible());
    // Dismissed ids are reached through a static function, so they are not tied to this one view.
    // That is why the second offer uses another uuid.
    EXPECT_TRUE(UnifiedDeviceSearch::dismissedRecentBannerUuids().contains("recent-1"));
    EXPECT_EQ(preferred(), 550);

    offer("recent-2");
    search.bannerUseButton->onClick();
    EXPECT_EQ(chosenName, "Recent One");
    // Accepting the offer selects the device but does not record the uuid as dismissed.
    EXPECT_FALSE(UnifiedDeviceSearch::dismissedRecentBannerUuids().contains("recent-2"));
}

TEST_F(DeviceSearchTest, TheResetReturnsToNoSelection)
{
    search.selectDevice(device("AKG", "K371"), false);
    // Moves the level away from the default, so that the 112 found after the reset proves it was
    // restored.
    search.levelEditor.setText("90", juce::dontSendNotification);
    search.textEditorTextChanged(search.levelEditor);
    search.beginSubmitting();
    EXPECT_FALSE(search.submitButton->isEnabled());
    // The disabled button has two looks: 0.6 opacity while submitting and 0.4, checked further
    // down, when nothing is selected.
    EXPECT_NEAR(search.submitButton->getAlpha(), 0.6f, 0.01f);
    // A successful end replaces the button with the confirmation label; the reset has to undo that
    // swap as well.
    search.endSubmitting(true);
    EXPECT_FALSE(search.submitButton->isVisible());
    EXPECT_TRUE(search.confirmedLabel.isVisible());

    // A marker that the reset must overwrite: it reports an empty name through onDeviceChosen, so
    // listeners learn that the selection is gone.
    chosenName = "x";
    search.resetSelection();
    EXPECT_EQ(chosenName, "");
    EXPECT_FALSE(search.hasSelection);
    EXPECT_EQ(search.referenceLevel, 112);
    EXPECT_EQ(search.levelEditor.getText(), "112");
    EXPECT_EQ(search.selectionLabel.getText(), "No device selected");
    EXPECT_TRUE(search.submitButton->isVisible());
    EXPECT_FALSE(search.submitButton->isEnabled());
    EXPECT_NEAR(search.submitButton->getAlpha(), 0.4f, 0.01f);
    EXPECT_FALSE(search.confirmedLabel.isVisible());
    EXPECT_FALSE(search.levelEditor.isVisible());
}

TEST_F(DeviceSearchTest, HeightsFollowTheRowsTheBannerAndTheOwnList)
{
    // Results stand two to a line. Each line takes 32 pixels plus 8 for the whole box, so 3
    // results fill two lines and need 2 * 32 + 8 = 72. Five lines would need 168 but are capped at
    // 160, and an empty list still keeps 32.
    const std::pair<int, int> containers[] = {{0, 32},  {1, 40},  {2, 40},  {3, 72},  {4, 72},  {5, 104},
                                              {6, 104}, {7, 136}, {8, 136}, {9, 160}, {10, 160}};
    for (const auto& [rows, height] : containers)
        EXPECT_EQ(UnifiedDeviceSearch::resultsHeightFor(rows), height) << rows;

    EXPECT_EQ(preferred(), 550);
    search.bannerVisible = true;
    search.updatePreferredHeight();
    EXPECT_EQ(preferred(), 596);
    search.bannerVisible = false;
    search.setUserHeadphoneEntries({device("Own", "One", "My headphones", "u")}); // the rows list it
    EXPECT_TRUE(search.userDropdown->isVisible());
    EXPECT_EQ(search.searchResults.size(), 1);
    // The parts add up: 550 for the base, 42 for the own drop-down and 150 while results are
    // listed. Without results 592 remains, and the banner's 46 makes that 638.
    EXPECT_EQ(preferred(), 742);
    search.searchResults.clear();
    search.updatePreferredHeight();
    EXPECT_EQ(preferred(), 592);
    search.bannerVisible = true;
    search.updatePreferredHeight();
    EXPECT_EQ(preferred(), 638);

    for (int i = 0; i < 3; ++i)
        search.searchResults.add({});
    // Rebuilds the rows from searchResults without running a search, so three blank results are
    // enough to check the geometry.
    search.updateResultLabels();
    EXPECT_EQ(search.resultsContainer.getHeight(), 72);
    // Two equal columns share the width left after a gap of 12. Rows fill from left to right and
    // then downwards, so the second sits at column + 12 and the third starts the next line at y
    // 32.
    const int column = (search.resultsContainer.getWidth() - 12) / 2;
    EXPECT_EQ(search.resultLabels[1]->getBounds(), juce::Rectangle<int>(column + 12, 0, column, 32));
    EXPECT_EQ(search.resultLabels[2]->getBounds(), juce::Rectangle<int>(0, 32, column, 32));
}

TEST_F(DeviceSearchTest, RowsShowTheirKindAndAClickWithoutDragChooses)
{
    auto own = device("Own", "One", "My headphones", "u");
    own.measuredOnBk5128 = true;
    // The warning code is turned into readable text in the badge; with transferApplied set
    // instead, the selection label above says "corrected".
    own.transferWarning = "over_ear_no_transfer";
    search.userHeadphones = {own};
    search.calibratedNames = {"Own Calibrated"};
    search.communityDevices = {device("Own", "Community", "crinacle")};
    // All three names contain "own", giving one row of each kind in the order of the sources.
    // Calling performSearch directly skips the delay.
    search.searchInput.setText("own", juce::dontSendNotification);
    search.performSearch();
    ASSERT_EQ(search.resultLabels.size(), 3);
    // The marks are built from their code points, which keeps the comparison independent of the
    // encoding of this source file.
    const juce::String star = juce::String::charToString((juce::juce_wchar) 0x2605) + " ";
    const juce::String check = juce::String::charToString((juce::juce_wchar) 0x2713) + " ";
    EXPECT_EQ(search.resultLabels[0]->displayName(), star + "Own One");
    EXPECT_EQ(search.resultLabels[0]->badgeText(), "B&K 5128, over-ear: not corrected");
    EXPECT_EQ(search.resultLabels[1]->displayName(), check + "Own Calibrated");
    // A calibrated row shows its check mark and no badge, while a community row names the source
    // of its measurement.
    EXPECT_EQ(search.resultLabels[1]->badgeText(), "");
    EXPECT_EQ(search.resultLabels[2]->displayName(), "Own Community");
    EXPECT_EQ(search.resultLabels[2]->badgeText(), "crinacle");

    // Refers to a row that a successful choice removes, so the drag is tried first and the
    // reference is not used after the click.
    auto& row = *search.resultLabels[2];
    const auto now = juce::Time::getCurrentTime();
    // A release at x 5 after a press at x 40, flagged as dragged: 35 pixels of movement that must
    // not count as a click.
    const juce::MouseEvent dragged(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 1.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, &row, &row, now, {40.0f, 5.0f}, now, 1, true);
    row.mouseUp(dragged);
    EXPECT_EQ(chosenCount, 0);
    row.mouseUp(tessaly::test::mouseAt(row, {5.0f, 5.0f}, {}));
    EXPECT_EQ(chosenName, "Own Community");
    EXPECT_TRUE(search.searchResults.isEmpty()); // a choice empties the rows
    EXPECT_EQ(search.resultLabels.size(), 0);
}

TEST_F(DeviceSearchTest, TheLinksOpenTheirSettings)
{
    // Takes the place of the system's opener and notes the addresses, so that no browser starts
    // during the test. Returning true reports success to the caller.
    struct Recorder : ExternalOpener
    {
        juce::StringArray urls;
        bool openUrl(const juce::String& address) override
        {
            urls.add(address);
            return true;
        }
        bool openFile(const juce::File&) override { return false; }
        bool revealFile(const juce::File&) override { return false; }
    } recorder;
    // Declared after the recorder and therefore destroyed before it, so the default opener does
    // not point at a dead object.
    ExternalOpener::ScopedDefault scoped(recorder);
    ::setenv("TESSALY_HEADPHONE_RESPONSE_URL", "http://127.0.0.1:9/headphone-response", 1);
    // The variable is set after the view was built and still takes effect, so the address is
    // looked up no earlier than that. It is unset again right away to keep it from reaching other
    // tests.
    search.addMeasurementLink.onClick();
    ::unsetenv("TESSALY_HEADPHONE_RESPONSE_URL");
    search.licenceLink.onClick();
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], "http://127.0.0.1:9/headphone-response");
    // The second link has no override here, so the check is limited to the scheme of its address.
    EXPECT_TRUE(recorder.urls[1].startsWith("https://"));
}
} // namespace
