// The browser on the fixture library: entries and ids, their order, the filters (cloud mode,
// source, search), the drive column, selections cleared by every rebuild, the two-column and
// stacked layouts, and the slide on an injected clock.

#include "tests/hearing/browser/BrowserFixture.h"
#include "ui/widgets/HorizontalButton.h"

using namespace browsertest;

TEST_F(BrowserFixture, EntriesIdsAndOrder)
{
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    std::vector<std::string> all;
    for (const auto& e : p.getAllProfiles())
        all.push_back(
            (e.source + ":" + e.name + "|" + e.location + "|" + e.serverUuid + "|" + e.anonProfileId).toStdString());
    EXPECT_EQ(all, (std::vector<std::string>{
                       "FACTORY:bass|Factory/bass.csv||",
                       "FACTORY:h_default1|Factory/Default/h_default1.csv||",
                       "FACTORY:Treble and bass|Factory/Treble and bass.csv||",
                       "FACTORY:Warm|Factory/Deep/Level2/Warm.csv||",
                       "SERVER:Clinic|Server/synced/Clinic [id=srv-cd34].csv|cd34|",
                       "SERVER:Empty|Server/synced/Empty [id=srv-].csv||",
                       "SERVER:Test 3|Server/synced/Test 3 [id=srv-ab12 ].csv|ab12|",
                       "USER:Closed|User/Closed [id=anon-].csv||",
                       "USER:Home Test|User/Home Test [id=anon-7].csv||anon-7",
                       "USER:NoMarker|User/NoMarker.csv||",
                       "USER:Office|User/Office [id=anon-9].csv||anon-9",
                   }));
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/average-profiles/").size(), 0u) << "no cloud mode, no request";
    EXPECT_EQ(p.getAllProfiles()[8].filePath,
              library().getChildFile("User/Home Test [id=anon-7].csv").getFullPathName());

    // The local test's drive was found and mirrored into the drive store.
    double drive = 0;
    EXPECT_TRUE(ServerProfileDriveStore::readDriveDb("anon-7", drive));
    EXPECT_EQ(drive, 12.0);
}

TEST_F(BrowserFixture, FiltersAndDriveColumn)
{
    auto& p = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return p.getServerTests().size() == 2; }));
    settle();
    const auto cloud = rowNames();
    EXPECT_EQ(std::count_if(cloud.begin(), cloud.end(), [](const std::string& n) { return n.rfind("USER:", 0) == 0; }),
              0);
    EXPECT_EQ(cloud.front(), "AVERAGE:Men 60-69") << "average rows come first";
    EXPECT_EQ(cloud[1], "AVERAGE:Women 20-29");

    auto& model = p.getTableModel(0);
    EXPECT_EQ(model.cellText(rowOf("Women 20-29"), 3), "5.5 dB");
    EXPECT_EQ(model.cellText(rowOf("Men 60-69"), 3), "--");
    EXPECT_EQ(model.cellText(rowOf("Clinic"), 3), "6.5 dB") << "from the drive store";
    EXPECT_EQ(model.cellText(rowOf("Test 3"), 3), "2.0 dB") << "from the account's test list";
    EXPECT_EQ(model.cellText(rowOf("Empty"), 3), "--");
    EXPECT_EQ(model.cellText(rowOf("Women 20-29"), 1), "AVERAGE");
    EXPECT_EQ(model.cellText(rowOf("Women 20-29"), 4), "Server/Average/avg-f-20");

    // Search by location, case-insensitive.
    search("SYNCED");
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"SERVER:Clinic", "SERVER:Empty", "SERVER:Test 3"}));
    EXPECT_TRUE(p.clearSearchButton.isVisible());
    p.clearSearchButton.triggerClick();
    pumpFor(10);
    EXPECT_EQ(rowNames(), cloud);
    EXPECT_FALSE(p.clearSearchButton.isVisible());

    // Source buttons: one at a time; clicking the active one again shows every source.
    p.factoryFilterButton.triggerClick();
    pumpFor(10);
    EXPECT_EQ(p.getSourceFilter(), 1);
    EXPECT_EQ(rowNames().size(), 4u);
    p.serverFilterButton.triggerClick();
    pumpFor(10);
    EXPECT_FALSE(p.factoryFilterButton.getToggleState());
    EXPECT_EQ(rowNames().size(), 3u);
    p.serverFilterButton.triggerClick();
    pumpFor(10);
    EXPECT_EQ(p.getSourceFilter(), 0);
    EXPECT_EQ(rowNames(), cloud);

    // Cloud mode off: USER rows, no AVERAGE rows, the user filter button shows.
    EXPECT_FALSE(p.userFilterButton.isVisible());
    setCloudMode(false);
    pumpFor(20);
    EXPECT_TRUE(p.userFilterButton.isVisible());
    EXPECT_EQ(rowNames()[0], "FACTORY:bass");
    EXPECT_EQ(model.cellText(rowOf("Home Test"), 3), "12.0 dB");
    EXPECT_EQ(model.cellText(rowOf("NoMarker"), 3), "--");

    // Switching cloud mode on while the user filter is active clears the filter.
    p.userFilterButton.triggerClick();
    pumpFor(10);
    ASSERT_EQ(p.getSourceFilter(), 2);
    setCloudMode(true);
    pumpFor(20);
    EXPECT_EQ(p.getSourceFilter(), 0);
    EXPECT_FALSE(p.userFilterButton.getToggleState());
}

TEST_F(BrowserFixture, ASourceNameTooWideForItsColumnIsSetSmallerWithinTheSqueeze)
{
    struct Case
    {
        const char* language;
        const char* key;
    };
    const Case cases[] = {{"en", "profile_browser_factory"},
                          {"ru", "profile_browser_factory"},
                          {"jp", "profile_browser_factory"},
                          {"fr", "profile_browser_user"},
                          {"de", "profile_browser_average"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.language) + " " + c.key);
        LocaleManager::getInstance().loadLocale(c.language);
        const auto text = LocaleManager::getInstance().getString(c.key);
        const float size = HearingProfileBrowserPanel::ProfileTableModel::sourceFontSize(text, 75);
        const float floor = HorizontalButton::smallestFontSize(12.0f); // the kit's floor
        EXPECT_GE(size, floor);
        EXPECT_LE(size, 12.0f);
        // Painted in 55 px: it fits there, or at the floor it fits with at most the usual squeeze.
        const float width = juce::Font(size).getStringWidthFloat(text);
        EXPECT_TRUE(width <= 55.0f || (size == floor && width <= 55.0f / 0.7f)) << size << " px, " << width;
    }
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(BrowserFixture, SelectionsAreClearedByEveryRebuild)
{
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    click(0, rowOf("Home Test"));
    EXPECT_EQ(p.getSelectedRow(0), rowOf("Home Test"));
    EXPECT_EQ(p.getActiveSlot(), 0);
    EXPECT_TRUE(p.renameButton.isEnabled());
    EXPECT_EQ(p.renameButton.getAlpha(), 1.0f);

    search("o");
    EXPECT_EQ(p.getSelectedRow(0), -1);
    EXPECT_EQ(p.getActiveSlot(), -1);
    EXPECT_FALSE(p.renameButton.isEnabled());
    EXPECT_NEAR(p.deleteButton.getAlpha(), 0.35f, 0.01f);

    // A factory row is no management target; the load button needs a selection.
    click(1, rowOf("bass") >= 0 ? rowOf("bass") : 0);
    EXPECT_FALSE(p.renameButton.isEnabled());
    p.loadButton1.triggerClick();
    pumpFor(10);
    EXPECT_TRUE(chosen.empty()) << "nothing is selected in table 1";
}

TEST_F(BrowserFixture, ColumnsStackBelow716Pixels)
{
    auto& p = makePanel(716, 660);
    EXPECT_EQ(p.tableFrame1.getY(), p.tableFrame2.getY()) << "side by side";
    EXPECT_EQ(p.tableFrame2.getX() - p.tableFrame1.getRight(), 16);
    EXPECT_EQ(p.loadButton2.getRight(), 716 - 8);

    p.setSize(715, 660);
    EXPECT_EQ(p.tableFrame1.getX(), p.tableFrame2.getX()) << "stacked";
    EXPECT_GT(p.tableFrame2.getY(), p.tableFrame1.getBottom());
    EXPECT_EQ(p.profile2Label.getY() - p.tableFrame1.getBottom(), 16);

    // The toolbar cluster: 390 px, 544 with the refresh-presets button.
    p.setSize(1000, 660);
    EXPECT_EQ(p.deleteButton.getRight(), 1000 - 8 - 4);
    EXPECT_EQ(p.driveDbLabel.getX(), 1000 - 8 - 390) << "the label takes what is left of 390 px";
    EXPECT_FALSE(p.refreshPresetsButton.isVisible());

    // A longer translation widens its button (and the cluster) rather than run onto its outline.
    LocaleManager::getInstance().loadLocale("de");
    p.localeChanged();
    for (auto* button : {&p.renameButton, &p.deleteButton})
    {
        const juce::Font font(button->getFontSize(), juce::Font::bold);
        EXPECT_GE(button->getTextRoom() + 0.5f, font.getStringWidthFloat(button->getButtonText()))
            << button->getButtonText();
        EXPECT_GE(button->getWidth(), 80);
    }
    EXPECT_EQ(p.renameButton.getRight() + 4, p.deleteButton.getX());
    EXPECT_LE(p.driveDbLabel.getX() + p.driveDbLabel.getWidth(), p.driveResetButton.getX());
    LocaleManager::getInstance().loadLocale("en");
    p.localeChanged();
    EXPECT_EQ(p.driveDbLabel.getX(), 1000 - 8 - 390);

    // With cloud mode the server filter follows the factory one after 12 px.
    EXPECT_FALSE(p.userFilterButton.isVisible());
    EXPECT_EQ(p.serverFilterButton.getX() - p.factoryFilterButton.getRight(), 12);
}

TEST_F(BrowserFixture, SlideOnAnInjectedClock)
{
    juce::int64 now = 1000;
    DesktopWindow window(1200, 800);
    auto& p = makePanel();
    p.setClock([&now] { return now; });
    window.root.addAndMakeVisible(p);
    p.panelWidth = 1000;
    p.shown = true;
    p.setVisible(true);
    p.slidingIn = true;
    p.slideStartPending = true;
    p.timerCallback();
    EXPECT_EQ(p.slideProgress, 0.0f);
    EXPECT_EQ(p.getX(), 1200);
    now += 150;
    p.timerCallback();
    EXPECT_GT(p.slideProgress, 0.5f) << "eased: more than half way at half the time";
    EXPECT_LT(p.slideProgress, 1.0f);
    now += 150;
    p.timerCallback();
    EXPECT_EQ(p.slideProgress, 1.0f);
    EXPECT_EQ(p.getBounds(), juce::Rectangle<int>(200, 40, 1000, 760));
    EXPECT_FALSE(p.isTimerRunning());

    // Close during nothing else: after 300 ms the panel is hidden and onClose has run once.
    p.slideOut();
    EXPECT_FALSE(p.shown);
    now += 299;
    p.timerCallback();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(closes, 0);
    now += 1;
    p.timerCallback();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.slideProgress, 0.0f);
    EXPECT_EQ(closes, 1);

    // Nothing is painted while the panel is fully out.
    const auto image = render(p);
    EXPECT_EQ(image.getPixelAt(500, 5).getAlpha(), 0);
    window.root.removeChildComponent(&p);
}
