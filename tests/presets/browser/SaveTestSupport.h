#pragma once
// The preset browser fixture for saving, resaving, deleting and exporting: the web service is a
// local server (every preset call answered with success unless a test says otherwise), the
// panel's notices and questions are read and answered, and the files of a folder are listed.

#include "tests/presets/browser/KindValuesFixture.h"

#include "net/AppState.h"
#include "net/TempSession.h"
#include "services/presets/PresetService.h"
#include "tests/support/LocalHttpServer.h"

#include <string>
#include <vector>

namespace browsertest
{
class SaveFixture : public KindValuesFixture
{
protected:
    SaveFixture()
    {
        programHome().set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        server.onPrefix("POST", "/api/v1/presets/", tessaly::test::HttpReply::json(200, R"({"success": true})"));
    }

    ~SaveFixture() override
    {
        panel.reset();
        tessaly::test::pumpFor(30); // answers still on their way find the panel gone
        TempSession::setToken({});
    }

    /** The panel, shown (so that posted questions open), with cloud sync as given. */
    PresetPanel& makeSavingPanel(bool cloudSync = true)
    {
        mainTree().state.setProperty("cloud_sync_mode", cloudSync, nullptr);
        auto& p = makePanel();
        p.setBounds(0, 0, 942, 600);
        p.shown = true;
        p.setVisible(true); // as a shown panel is: its boxes stand in it
        return p;
    }

    juce::String noticeTitle() const { return panel->noticeDialog ? panel->noticeDialog->getTitleText() : "<none>"; }
    juce::String noticeMessage() const
    {
        return panel->noticeDialog ? panel->noticeDialog->getMessageText() : "<none>";
    }

    /** Presses one button of the open overwrite question and runs what it posted. */
    void answerOverwrite(bool confirm)
    {
        ASSERT_NE(panel->confirmDialog, nullptr) << "no question open";
        auto& dialog = *panel->confirmDialog;
        (confirm ? dialog.getConfirmButton() : dialog.getCancelButton()).triggerClick();
        settle();
    }

    /** Waits until the server has seen count requests in all, then lets their answers arrive. */
    void awaitRequests(std::size_t count)
    {
        EXPECT_TRUE(server.waitForRequests(count, 10000)) << "requests seen: " << server.requestCount();
        tessaly::test::pumpUntil([] { return false; }, 150);
    }

    static juce::var bodyOf(const tessaly::test::RecordedRequest& request)
    {
        return juce::JSON::parse(juce::String::fromUTF8(request.body.c_str()));
    }

    /** The "*.xml" files directly in a folder, by file name. */
    static juce::StringArray xmlNamesIn(const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
            names.add(file.getFileName());
        names.sort(false);
        return names;
    }

    static std::unique_ptr<juce::XmlElement> rootOf(const juce::File& file)
    {
        return PresetService::parsePresetFile(file);
    }

    tessaly::test::LocalHttpServer server;
};
} // namespace browsertest
