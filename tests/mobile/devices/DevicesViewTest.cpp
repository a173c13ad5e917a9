/*
 * Runs the devices sheet against a local HTTP server and checks what it sends, what it stores and
 * what it shows. Showing the view starts the fetch. The answer becomes cards, and the chosen
 * device is kept in the parameter tree's state, where a change from elsewhere is picked up as
 * well. Work finishes through the message queue, so the tests pump until a request, a status text
 * or a dialog appears, and pump for a fixed time where nothing may happen. Requests are counted
 * from the start of each test, so the expected totals include the first load.
 */
#include "tests/support/ParameterModelOver.h"
#include "account/signin/CustomErrorDialog.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "net/AppState.h"
#include "net/ClientDeviceId.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
const juce::String deviceA = "aaaaaaaa-1111-4111-8111-111111111111";
const juce::String deviceB = "bbbbbbbb-2222-4222-8222-222222222222";

// The tree is given just this one parameter. The selected device and the sync mode are plain
// properties on its state, set and read by name.
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"current_language", 1}, "language",
                                                      juce::NormalisableRange<float>(0.0f, 6.0f, 1.0f), 0.0f));
    return l;
}

/** The devices sheet in a 390 by 700 host, signed in against a loopback server that lists this
    installation and two other devices, A with slots 1 and 2 and B with none. */
class DevicesView : public ::testing::Test
{
protected:
    DevicesView()
    {
        // The order matters. The address, the token and the signed-in state are in place before
        // the view exists, and the cached id is dropped so that an earlier test's id is not
        // reused. listDevices writes self into its answer and so has to come after getOrCreate.
        LocaleManager::getInstance().initialize("en");
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TaskManager::getInstance().addRef();
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        ClientDeviceId::forgetCachedIdForTesting();
        self = ClientDeviceId::getOrCreate();
        listDevices(true);
        server.onPrefix("GET", "/api/v1/devices/by-uuid/", [](const RecordedRequest&) {
            return HttpReply::json(200,
                                   R"({"presets": [{"slot_index": 1, "subpreset_xml": "<MobileState name=\"one\"/>"},
                                                        {"slot_index": 2, "subpreset_xml": "<MobileState name=\"two\"/>"}]})");
        });
        server.onPrefix("PUT", "/api/v1/devices/by-uuid/", [this](const RecordedRequest& r) {
            // failPut is consulted for each request, so a test can make a path fail halfway
            // through. The success reply carries A's id whichever device was addressed.
            if (failPut.count(r.path) != 0)
                return HttpReply::text(500, "link refused");
            return HttpReply::json(200, R"({"uuid": ")" + deviceA.toStdString() + R"(", "name": "Renamed"})");
        });
        server.onPrefix("DELETE", "/api/v1/devices/by-uuid/", HttpReply::json(200, "{}"));
        server.on("POST", "/api/v1/presets/create",
                  HttpReply::json(200, R"({"success": true, "uuid": "cccccccc-3333-4333-8333-333333333333"})"));
        host.setSize(390, 700);
        view = std::make_unique<MobileDevicesContentView>(models.view());
        view->setBounds(0, 0, 390, 700);
        // Added without being made visible, because showing the view is what starts the fetch.
        // Tests can change the state or the server's answers first.
        host.addChildComponent(*view);
    }

    ~DevicesView() override
    {
        // The view goes first, while the models, the host and the server it works with still
        // exist. After that the task manager reference taken in the constructor is given back and
        // the token and cached id are cleared for the next test.
        view.reset();
        TaskManager::getInstance().release();
        TempSession::setToken({});
        ClientDeviceId::forgetCachedIdForTesting();
    }

    // Sets the answer to later list requests. An empty account is a successful reply with an empty
    // array and not an error. A also lists a slot index of 7, outside the three slots a card has.
    void listDevices(bool withDevices)
    {
        const auto json =
            !withDevices
                ? std::string("[]")
                : "[{\"uuid\": \"" + self.toStdString()
                      + "\", \"name\": \"This Mac\", \"created_at\": \"2026-01-02T03:04:05Z\"},"
                        "{\"uuid\": \""
                      + deviceA.toStdString()
                      + "\", \"name\": \"Phone A\", \"product\": \"QUOZ\", \"mood_slots\": ["
                        "{\"slot_index\": 1, \"mobile_state_preset_uuid\": \"p-a1\"}, {\"slot_index\": 2, \"mobile_state_preset_uuid\": \"p-a2\"},"
                        "{\"slot_index\": 7, \"mobile_state_preset_uuid\": \"ignored\"}]},"
                        "{\"uuid\": \""
                      + deviceB.toStdString() + "\", \"name\": \"Phone B\"}]";
        server.on("GET", "/api/v1/devices/", HttpReply::json(200, json));
    }

    /** Shows the view (which fetches) and waits for the list. */
    void showAndLoad()
    {
        view->setVisible(true);
        loaded();
    }
    // Matches "3 devices loaded" as well as "0 devices loaded", then pumps a little longer so that
    // follow-up work can settle. A failed ASSERT here returns from this helper and not from the
    // test that called it.
    void loaded()
    {
        ASSERT_TRUE(pumpUntil([this] { return view->getStatusLabel().getText().contains("loaded"); }, 5000))
            << view->getStatusLabel().getText();
        pumpFor(100);
    }
    // Searches the list afresh on each call. Ask again after a refresh instead of keeping the
    // reference, since the cards may have been replaced.
    DeviceCard& card(const juce::String& id)
    {
        for (auto* c : view->getCardList().cards)
            if (c->getProps().deviceUuid == id)
                return *c;
        // A reference has to be returned even when the card is missing. The static card outlives
        // the call, so the test is marked as failed without a dangling reference.
        static DeviceCard none;
        ADD_FAILURE() << "no card " << id;
        return none;
    }
    size_t count(const std::string& method, const std::string& path) const
    {
        return server.requestsTo(method, path).size();
    }
    std::string moodPresets(const juce::String& id) const
    {
        return "/api/v1/devices/by-uuid/" + id.toStdString() + "/mood-presets";
    }
    std::string slotLink(const juce::String& id, int slot) const
    {
        return "/api/v1/devices/by-uuid/" + id.toStdString() + "/mood-slots/" + std::to_string(slot);
    }
    juce::var property(const char* name) const { return tree.state.getProperty(name); }

    // The declaration order carries the dependencies: the tree is built on the processor and the
    // models on the tree. The view comes last and is destroyed before all of them, even without
    // the explicit reset.
    TempHome home;
    LocalHttpServer server;
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", layout()};
    ModelsOver models{tree};
    juce::Component host;
    juce::String self;
    std::set<std::string> failPut;
    std::unique_ptr<MobileDevicesContentView> view;
};
} // namespace

TEST_F(DevicesView, FetchSelectsThisInstallationAndDownloadsMoodPresetsOncePerDevice)
{
    juce::StringArray changes;
    view->onActiveDeviceChanged = [&](const juce::String&, const juce::String& name, bool mine) {
        changes.add(name + (mine ? " mine" : ""));
    };
    showAndLoad();
    // Nothing was stored beforehand, so the load selects this installation, writes its id and name
    // to the state and reports the change once, marked as mine.
    EXPECT_EQ(view->getStatusLabel().getText(), "3 devices loaded");
    ASSERT_EQ(view->getCardList().cards.size(), 3);
    EXPECT_TRUE(card(self).getProps().isThisDevice);
    EXPECT_TRUE(card(self).getProps().isSelected);
    EXPECT_TRUE(card(deviceA).getProps().hasSlot2);
    EXPECT_FALSE(card(deviceA).getProps().hasSlot3) << "slot index 7 is ignored";
    EXPECT_EQ(property("selected_device_uuid").toString(), self);
    EXPECT_EQ(property("selected_device_name").toString(), "This Mac");
    EXPECT_EQ(changes.joinIntoString("|"), "This Mac mine");
    // Selecting this installation on load downloads its presets too, without a click.
    EXPECT_TRUE(pumpUntil([&] { return count("GET", moodPresets(self)) == 1; }, 3000));

    // Choosing A downloads its presets once; choosing it again does not.
    card(deviceA).buttonClicked(&card(deviceA).selectButton);
    // The selection moves at once. Only the download has to be waited for.
    EXPECT_TRUE(card(deviceA).getProps().isSelected);
    EXPECT_FALSE(card(self).getProps().isSelected);
    ASSERT_TRUE(pumpUntil([&] { return count("GET", moodPresets(deviceA)) == 1; }, 3000));
    // Lets the first download finish before A is chosen again, so the second click meets a
    // completed download and not one still running. The 200 ms after it would show an unwanted
    // second request.
    pumpFor(100);
    card(deviceA).buttonClicked(&card(deviceA).selectButton);
    pumpFor(200);
    EXPECT_EQ(count("GET", moodPresets(deviceA)), 1u);
    EXPECT_EQ(property("selected_device_name").toString(), "Phone A");

    // A paste clears it: the next choice downloads again.
    view->handleCopyMoods(deviceA, 1);
    // The copy took slot 1 of A and the paste names slot 0, so the link goes to slot 1 of B.
    view->handlePasteMoods(deviceB, 0);
    ASSERT_TRUE(pumpUntil([&] { return view->getNoticeDialog() != nullptr; }, 5000));
    EXPECT_EQ(count("PUT", slotLink(deviceB, 1)), 1u) << "no slot chosen on the target: the source's slot";
    loaded();
    view->handleDeviceSelected(deviceA);
    // At least two and not exactly two, which leaves room for a read of A's presets made by the
    // copy itself.
    EXPECT_TRUE(pumpUntil([&] { return count("GET", moodPresets(deviceA)) >= 2; }, 3000));

    // A change made elsewhere moves the selection without a download.
    const auto before = count("GET", moodPresets(deviceB));
    // Setting the property directly stands for a change from outside the view. B's count is
    // compared with its earlier value because the paste may already have read from that device.
    tree.state.setProperty("selected_device_uuid", deviceB, nullptr);
    pumpFor(100);
    EXPECT_TRUE(card(deviceB).getProps().isSelected);
    EXPECT_EQ(count("GET", moodPresets(deviceB)), before);
}

TEST_F(DevicesView, AStoredDeviceThatIsGoneFallsBackToThisInstallation)
{
    listDevices(true);
    // The stored id is not among the three listed devices. It is set before the view is shown, so
    // the very first load has to replace both the id and the old name.
    tree.state.setProperty("selected_device_uuid", "dddddddd-4444-4444-8444-444444444444", nullptr);
    tree.state.setProperty("selected_device_name", "Old", nullptr);
    showAndLoad();
    EXPECT_EQ(property("selected_device_uuid").toString(), self);
    EXPECT_EQ(property("selected_device_name").toString(), "This Mac");

    // An empty account leaves the selection alone; a refresh while fetching is dropped.
    listDevices(false);
    // The second call comes while the first is still fetching. With the initial load that makes
    // two list requests, where three would mean that the call had not been dropped.
    view->refreshDevices();
    view->refreshDevices();
    loaded();
    EXPECT_EQ(view->getStatusLabel().getText(), "0 devices loaded");
    EXPECT_EQ(count("GET", "/api/v1/devices/"), 2u);
    // An empty list offers nothing to fall back to, so the stored selection stays as it was.
    EXPECT_EQ(property("selected_device_uuid").toString(), self);
}

TEST_F(DevicesView, RenameAndRemoveAfterTheConfirm)
{
    showAndLoad();
    auto& a = card(deviceA);
    a.enterEditMode();
    a.nameEditor.setText("  Kitchen  ", false);
    a.buttonClicked(&a.saveButton);
    ASSERT_TRUE(pumpUntil([&] { return count("PUT", "/api/v1/devices/by-uuid/" + deviceA.toStdString()) == 1; }, 3000));
    EXPECT_NE(server.requestsTo("PUT", "/api/v1/devices/by-uuid/" + deviceA.toStdString())[0].body.find("Kitchen"),
              std::string::npos);
    // One list request from the first load and one after the rename. The card a belongs to the old
    // list from here on, so it is looked up again below.
    ASSERT_TRUE(pumpUntil([&] { return count("GET", "/api/v1/devices/") == 2; }, 3000)) << "a rename refreshes";
    loaded();

    // A failed rename stays open with its Save back.
    failPut.insert("/api/v1/devices/by-uuid/" + deviceA.toStdString());
    auto& again = card(deviceA);
    again.enterEditMode();
    again.nameEditor.setText("Hall", false);
    again.buttonClicked(&again.saveButton);
    // The same path now answers 500. The card has to survive the failure still open, with Save
    // usable, so that the typed name can be sent again.
    ASSERT_TRUE(pumpUntil([&] { return view->isStatusError(); }, 3000));
    EXPECT_TRUE(view->getStatusLabel().getText().startsWith("Rename failed: ")) << view->getStatusLabel().getText();
    EXPECT_TRUE(again.isEditing());
    EXPECT_TRUE(again.saveButton.isEnabled());
    EXPECT_EQ(again.saveButton.getButtonText(), "Save");

    card(deviceB).buttonClicked(&card(deviceB).deleteButton);
    ASSERT_NE(view->getConfirmDialog(), nullptr);
    // Time for a request that should not happen: the click on delete may only open the question.
    pumpFor(100);
    EXPECT_EQ(count("DELETE", "/api/v1/devices/by-uuid/" + deviceB.toStdString()), 0u) << "nothing before the answer";
    view->getConfirmDialog()->getConfirmButton().triggerClick();
    ASSERT_TRUE(
        pumpUntil([&] { return count("DELETE", "/api/v1/devices/by-uuid/" + deviceB.toStdString()) == 1; }, 3000));
    // The status "Device removed" can be replaced quickly by that of the following refresh, so a
    // third list request is accepted as well. The first load and the successful rename account for
    // the other two, and the failed rename added none.
    ASSERT_TRUE(pumpUntil(
        [&] { return view->getStatusLabel().getText() == "Device removed" || count("GET", "/api/v1/devices/") == 3; },
        3000));
    pumpFor(200);
    EXPECT_EQ(view->getConfirmDialog(), nullptr);
}

TEST_F(DevicesView, AllSlotsPasteWithOneFailureGivesOnePartialError)
{
    showAndLoad();
    // One link fails, slot 2 of B. The link for slot 1 is still answered normally.
    failPut.insert(slotLink(deviceB, 2));
    view->handleCopyMoods(deviceA, 0);
    // A copy of the whole set keeps its own slot numbers, so the 3 given here has no effect: A's
    // slots 1 and 2 go to B's slots 1 and 2, and slot 3 gets no request.
    view->handlePasteMoods(deviceB, 3);
    ASSERT_TRUE(pumpUntil([&] { return view->getErrorDialog() != nullptr; }, 5000));
    EXPECT_EQ(count("PUT", slotLink(deviceB, 1)), 1u);
    EXPECT_EQ(count("PUT", slotLink(deviceB, 2)), 1u);
    EXPECT_EQ(count("PUT", slotLink(deviceB, 3)), 0u);
    EXPECT_EQ(view->getErrorDialog()->getMessage(), "Some mood slots failed to copy to the target device.");
    // With one slot failed the result is an error, and the success notice must not appear beside
    // it.
    EXPECT_EQ(view->getNoticeDialog(), nullptr);

    // A source without slots cannot be copied from.
    view->handleCopyMoods(deviceB, 0);
    // The server lists B without slots, so a copy of its whole set finds nothing. This is reported
    // when pasting, not when copying.
    view->handlePasteMoods(deviceA, 0);
    EXPECT_EQ(view->getErrorDialog()->getMessage(), "Source device has no mood slots to copy.");
    view->handlePasteMoods(deviceA, 0); // the failed copy was cleared
    EXPECT_EQ(view->getErrorDialog()->getMessage(), "Source device has no mood slots to copy.");
}

TEST_F(DevicesView, CopyWithinADeviceTakesTheTargetSlotsIdentity)
{
    const juce::String source =
        R"(<?xml version="1.0"?><MobileState name="one" preset_uuid="p-a1" version="3" gain="0.5"/>)";
    // The copy keeps the source's settings, such as the gain, but takes the target's identity:
    // slot 2's name, the id p-a2 and version 4 + 1 = 5. The source's own id p-a1 and version 3
    // must not come along, or the copy would pass for the source preset.
    auto into = juce::parseXML(MobileDevicesContentView::prepareSlotCopy(source, 2, "p-a2", 4));
    ASSERT_NE(into, nullptr);
    EXPECT_EQ(into->getStringAttribute("name"), "Balanced Mood");
    EXPECT_EQ(into->getStringAttribute("preset_uuid"), "p-a2");
    EXPECT_EQ(into->getIntAttribute("version"), 5);
    EXPECT_EQ(into->getStringAttribute("gain"), "0.5");
    EXPECT_TRUE(into->getStringAttribute("client_updated_at").isNotEmpty());
    // An empty target has no id and version 0. Both attributes are removed, so nothing of the
    // source's identity remains.
    auto empty = juce::parseXML(MobileDevicesContentView::prepareSlotCopy(source, 3, {}, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getStringAttribute("name"), "Aggressive Mood");
    EXPECT_FALSE(empty->hasAttribute("preset_uuid"));
    EXPECT_FALSE(empty->hasAttribute("version"));
    // Text that does not parse gives an empty string, which callers can test for.
    EXPECT_TRUE(MobileDevicesContentView::prepareSlotCopy("<broken", 1, {}, 0).isEmpty());

    showAndLoad();
    view->handleIntraDeviceCopy(deviceA, 1, 1);
    view->handleIntraDeviceCopy(deviceA, 1, 4);
    EXPECT_EQ(view->getErrorDialog(), nullptr) << "same slot or outside 1 to 3: nothing";
    view->handleIntraDeviceCopy(deviceA, 1, 2);
    // The server lists slot 1 of A, but a copy within a device reads its source from the local
    // folder, and nothing there holds that preset yet.
    ASSERT_NE(view->getErrorDialog(), nullptr) << "no local file holds the source";
    EXPECT_EQ(view->getErrorDialog()->getMessage(), "Source device has no mood slots to copy.");

    const auto folder = PathConstants::getSharedMobileUserDirectory();
    folder.createDirectory();
    // The two files carry p-a1 and p-a2, the ids the server lists for A's slots 1 and 2. That is
    // what ties a file to its slot.
    folder.getChildFile("one.xml").replaceWithText(source);
    folder.getChildFile("two.xml").replaceWithText(R"(<MobileState name="two" preset_uuid="p-a2" version="4"/>)");
    view->handleIntraDeviceCopy(deviceA, 1, 2);
    ASSERT_TRUE(pumpUntil([&] { return count("PUT", slotLink(deviceA, 2)) == 1; }, 5000));
    const auto body = server.requests();
    bool sentVersion = false;
    // All recorded bodies are searched, because the preset's text need not travel in the PUT that
    // links the slot.
    for (const auto& r : body)
        sentVersion = sentVersion || (r.body.find("Balanced Mood") != std::string::npos);
    EXPECT_TRUE(sentVersion) << "the copy goes out under the slot's name";
}

TEST_F(DevicesView, LocalModeAndTargetKeys)
{
    // Local mode is set before the view is shown, since showing it would otherwise fetch straight
    // away.
    tree.state.setProperty("cloud_sync_mode", false, nullptr);
    pumpFor(50);
    view->setVisible(true);
    pumpFor(200);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(view->getCardList().isVisible());
    EXPECT_TRUE(view->getLocalNoticeLabel().isVisible());
    EXPECT_FALSE(view->getRefreshButton().isEnabled());
    EXPECT_EQ(view->getStatusLabel().getText(), "");
    tree.state.setProperty("cloud_sync_mode", true, nullptr);
    pumpFor(100);
    EXPECT_TRUE(view->getCardList().isVisible());
    // Returning to cloud mode brings the list back but leaves it unfetched, so the explicit
    // refresh further down is needed before there are cards to register.
    EXPECT_EQ(server.requestCount(), 0u) << "switching back does not fetch";

    struct Case
    {
        const char* id;
        const char* key;
    };
    // A run of other characters becomes a single underscore and those at the ends are dropped, so
    // "  -x--y-  " gives "x_y". "---" is not blank and yet leaves nothing, which gives an empty
    // key, while blank or empty ids give "unknown".
    const Case cases[] = {{"aaaaaaaa-1111-4111", "aaaaaaaa_1111_4111"},
                          {"  -x--y-  ", "x_y"},
                          {"---", ""},
                          {"   ", "unknown"},
                          {"", "unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(MobileDevicesContentView::demoKeyFor(c.id), c.key) << c.id;

    view->refreshDevices();
    loaded();
    // The registry is handed a raw pointer, so the parameter model is declared first and outlives
    // it.
    const auto registryParameters = tessaly::test::modelOver(tree);
    TargetRegistry registry(registryParameters.get());
    view->registerDemoTargets(registry);
    // The card targets are named after the loaded devices, and the first card can also be reached
    // as "first" without knowing its id.
    for (const auto& id : {juce::String("simple.panel.devices"), juce::String("simple.button.devicesRefresh"),
                           juce::String("simple.button.devicesClose"), juce::String("simple.panel.deviceCardList"),
                           "simple.deviceCard." + MobileDevicesContentView::demoKeyFor(deviceA) + ".slot1",
                           juce::String("simple.deviceCard.first.select")})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
}

TEST_F(DevicesView, SpecialFilesAmongTheMoodFilesAreNotWaitedForAndTheCopyStillGoesOut)
{
    showAndLoad();
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    folder.createDirectory();
    const auto& forms = hostileFiles();
    // The names a0.xml, a1.xml and so on sort ahead of one.xml, so a scan in name order meets the
    // special files first.
    for (size_t i = 0; i < forms.size(); ++i)
        ASSERT_TRUE(forms[i].make(folder.getChildFile("a" + juce::String((int) i) + ".xml"))) << forms[i].what;
    // Only special files so far: no source is found, at once.
    EXPECT_LT(bytesReadBy("the copy", [&] { view->handleIntraDeviceCopy(deviceA, 1, 2); }), messageThreadReadBudget);
    // The error is there as soon as the call returns, without pumping, so the search for a source
    // ends within the call itself.
    ASSERT_NE(view->getErrorDialog(), nullptr);
    EXPECT_EQ(view->getErrorDialog()->getMessage(), "Source device has no mood slots to copy.");

    folder.getChildFile("one.xml").replaceWithText(R"(<MobileState name="one" preset_uuid="p-a1" gain="0.5"/>)");
    // The special files are still in the folder. The copy has to get past them to one.xml and stay
    // within the same read budget.
    EXPECT_LT(bytesReadBy("the copy", [&] { view->handleIntraDeviceCopy(deviceA, 1, 2); }), messageThreadReadBudget);
    ASSERT_TRUE(pumpUntil([&] { return count("PUT", slotLink(deviceA, 2)) == 1; }, 5000));
    // The word gain appears only in one.xml among the files written here, so finding it in a
    // request shows where the text came from.
    bool sentSource = false;
    for (const auto& r : server.requests())
        sentSource = sentSource || r.body.find("gain") != std::string::npos;
    EXPECT_TRUE(sentSource) << "the copy carries the regular file's text";
}

TEST_F(DevicesView, ADeviceIsRemovedOnlyOnceTheKeyboardIsMovedToRemove)
{
    // The view in a window on the desktop, its question answered with the window's keys: nothing is
    // asked of the service until the keyboard is moved to the confirm.
    host.addToDesktop(0);
    // The host is a visible desktop window here, so that its keys and keyboard focus can be used.
    host.setVisible(true);
    showAndLoad();
    const auto removal = "/api/v1/devices/by-uuid/" + deviceB.toStdString();
    // The shared check is given the window, a way to open the question, a test that nothing has
    // been removed yet and the label of the cancel button.
    checkOnlyAMoveToTheConfirmDestroys(
        host,
        [&]() -> juce::Component* {
            // The card is looked up inside the lambda, so each time the question is opened it uses
            // the card that is in the list at that moment.
            card(deviceB).buttonClicked(&card(deviceB).deleteButton);
            return view->getConfirmDialog();
        },
        [&] { return count("DELETE", removal) == 0; },
        LocaleManager::getInstance().getString("device_card_delete_cancel"));
    // Taken off the desktop before the fixture starts to destroy the view.
    host.removeFromDesktop();
}
