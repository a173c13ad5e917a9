#pragma once
// The hearing-profile browser's fixture: a temporary home holding a generated profile library
// ("Factory", "User", "Server/synced", some nested), local test files and a drive-store file; the
// real processor for the trees and the migration registry; the web service played by the local
// server (average profiles, the account's tests); the message loop pumped by the test.

#include "common/LocaleManager.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ServerProfileService.h"
#include "tests/hearing/drive/DriveTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace browsertest
{
using namespace tessaly::test;

inline juce::File library()
{
    return HearingProfileList::libraryFolder();
}

inline juce::File writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text);
    return file;
}

inline const char* const csvHeader = "freqReducedClean,rightResultsClean,leftResultsClean\n";

inline juce::File writeProfile(const juce::String& relative, const juce::String& rows = "1000,20,25\n2000,30,35\n")
{
    return writeFile(library().getChildFile(relative), juce::String(csvHeader) + rows);
}

/** The library, test files and drive store every browser test starts from. */
inline void writeLibrary()
{
    writeProfile("Factory/bass.csv");
    writeProfile("Factory/Treble and bass.csv");
    writeProfile("Factory/Default/h_default1.csv");
    writeProfile("Factory/Deep/Level2/Warm.csv");
    writeProfile("User/Home Test [id=anon-7].csv");
    writeProfile("User/Office [id=anon-9].csv");
    writeProfile("User/NoMarker.csv");
    writeProfile("User/Closed [id=anon-].csv");
    writeProfile("Server/synced/Test 3 [id=srv-ab12 ].csv");
    writeProfile("Server/synced/Empty [id=srv-].csv");
    writeProfile("Server/synced/Clinic [id=srv-cd34].csv");
    writeFile(library().getChildFile("User/notes.txt"), "not a profile");

    drivetest::writeTest("home.json", R"({"name":"Home Test","title":"Home Test","anon_profile_id":"anon-7",)"
                                      R"("drive_db":12,"forecast_drive_db":4.5})");
    drivetest::writeTest("office.json", R"({"name":"Office","anon_profile_id":"anon-9"})");
    // Another test of the same name: rename and delete of "Home Test" must leave it alone.
    drivetest::writeTest("a-other.json", R"({"name":"Home Test","anon_profile_id":"anon-8","drive_db":3})");
    drivetest::writeStore(R"([{"uuid":"srv-cd34","source":"server","drive_db":6.5}])");
}

inline std::string averageListJson()
{
    return R"([{"ref_id":"avg-f-20","display_name":"Women 20-29","gender":"f","drive_db":5.5},)"
           R"({"ref_id":"avg-m-60","display_name":"Men 60-69","gender":"m","drive_db":null}])";
}

inline std::string accountTestsJson()
{
    return R"([{"id":31,"test_id":"cd34","name":"Clinic","is_completed":true,"profile_csv_filename":"c.csv","drive_db":6.5},)"
           R"({"id":32,"test_id":"ab12","name":"Test 3","is_completed":true,"profile_csv_filename":"t.csv","drive_db":2}])";
}

class BrowserFixture : public ::testing::Test
{
protected:
    BrowserFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        ServerProfileService::setInstance(nullptr);
        server.on("GET", "/api/v1/average-profiles/", HttpReply::json(200, averageListJson()));
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, accountTestsJson()));
        writeLibrary();
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
    }

    ~BrowserFixture() override
    {
        panel.reset();
        pumpFor(20);
        processor.reset();
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
    }

    juce::AudioProcessorValueTreeState& mainTree() { return processor->getMainTree(); }
    juce::AudioProcessorValueTreeState& correctionTree() { return *processor->getConvolutionTree(); }

    void setCloudMode(bool on) { mainTree().state.setProperty("cloud_sync_mode", on, nullptr); }

    /** A browser on the processor's trees that records what it hands to the owner. */
    HearingProfileBrowserPanel& makePanel(int width = 1000, int height = 660)
    {
        panel = std::make_unique<HearingProfileBrowserPanel>(
            processor->models(),
            [this](int slot, const ONYR_HC::HearingProfileSlotData& d) {
                chosen.push_back({slot, d});
            },
            [this](int slot, const ONYR_HC::HearingProfileSlotData& d) {
                averages.push_back({slot, d});
            },
            false);
        panel->onClose = [this] { ++closes; };
        panel->setSize(width, height);
        return *panel;
    }

    /** Waits for the answers the panel asked for when it was made or reloaded: the average list
     *  (whose arrival rebuilds the rows and clears the selections) when it was asked for, then
     *  lets what the answers started run. */
    void settle(int ms = 150)
    {
        // The library is walked beside the message thread; its rows arrive there.
        if (panel != nullptr)
            pumpUntil([this] { return !panel->isListing(); });
        if (panel != nullptr && panel->cloudMode() && panel->signedIn())
            pumpUntil([this] { return hasAverageEntries(); });
        pumpFor(ms);
    }

    bool hasAverageEntries() const
    {
        for (const auto& e : panel->getAllProfiles())
            if (e.source == "AVERAGE")
                return true;
        return false;
    }

    std::vector<std::string> rowNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : panel->getFilteredProfiles())
            names.push_back((e.source + ":" + e.name).toStdString());
        return names;
    }

    int rowOf(const juce::String& name) const
    {
        const auto& rows = panel->getFilteredProfiles();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    /** Types into the search field as the listener does (its change message is posted). */
    void search(const juce::String& text)
    {
        panel->searchEditor.setText(text, true);
        pumpFor(10);
    }

    void click(int table, int row) { panel->getTableModel(table).cellClicked(row, 2, mouseAt(*panel, {1, 1})); }

    TempHome home;
    LocalHttpServer server;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    std::unique_ptr<HearingProfileBrowserPanel> panel;
    std::vector<std::pair<int, ONYR_HC::HearingProfileSlotData>> chosen, averages;
    int closes = 0;
};
} // namespace browsertest
