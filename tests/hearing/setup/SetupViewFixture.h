#pragma once
// The setup view's fixture: the setup services' fixture (temporary HOME, local HTTP server, signed
// in) plus the hearing-test parameter tree on a bare processor and a setup view shown inside a
// window-sized parent, so that its dialogs have a top-level component to sit in. Helpers read and
// write the tree, write the stored frequency responses the offline calibration reads, and wait for
// the view's posted steps.

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "common/HearingJsonFile.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/setup/DetachedThread.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "net/AppState.h"
#include "tests/hearing/setup/SetupServiceFixture.h"
#include "tests/support/BareAudioProcessor.h"

#include <chrono>
#include <future>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace setuptest
{
namespace Ids = TessalyTestParameterIds;

inline juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        o->setProperty(name, value);
    return juce::var(o);
}

inline juce::var array(std::initializer_list<double> values)
{
    juce::Array<juce::var> out;
    for (const double v : values)
        out.add(v);
    return out;
}

/** The member names of a JSON object, in their order. */
inline std::vector<juce::String> memberNames(const juce::var& value)
{
    std::vector<juce::String> names;
    if (auto* o = value.getDynamicObject())
        for (const auto& member : o->getProperties())
            names.push_back(member.name.toString());
    return names;
}

/** The record of a calibration array with that frequency; void when none. */
inline juce::var recordAt(const juce::var& records, int frequency)
{
    if (const auto* elements = records.getArray())
        for (const auto& element : *elements)
            if (static_cast<int>(element["frequency"]) == frequency)
                return element;
    return {};
}

class SetupViewFixture : public SetupServiceFixture
{
protected:
    SetupViewFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        window.setSize(1000, 800);
        makeView();
    }

    ~SetupViewFixture() override
    {
        view.reset();
        AppState::getInstance().setOffline(false);
        // The view's background jobs end, and what they posted runs (and finds no view).
        for (int round = 0; round < 10; ++round)
        {
            EXPECT_TRUE(DetachedThread::waitUntilIdle(20000)) << "a background job of the setup did not end";
            pumpFor(20);
            if (DetachedThread::running() == 0)
                break;
        }
    }

    void makeView()
    {
        view.reset();
        view = std::make_unique<GettingSetupFlowView>(HearingTestModel(tree, treeOwner.watch()));
        window.addAndMakeVisible(*view);
        view->setBounds(window.getLocalBounds());
        settleCatalogueLoad();
    }

    /** Lets the catalogue load the view started finish and apply its lists, then forgets its
        requests, so that a test sees only the requests of the steps it drives. */
    void settleCatalogueLoad()
    {
        if (view->cataloguePreload.valid())
        {
            EXPECT_EQ(view->cataloguePreload.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        }
        pumpFor(20);
        server.clearRequests();
    }

    TestParameterAccess params() { return TestParameterAccess(tree); }
    float value(const char* id) { return params().value(id); }
    int integer(const char* id) { return params().integer(id); }
    void set(const char* id, float plainValue) { params().writeNotifying(id, plainValue); }

    juce::var stateProperty(const char* name) { return tree.state.getProperty(name); }

    /** Types the profile into the view's form; genderItem 0 is "Prefer not to say". */
    void fillForm(const juce::String& name, const juce::String& email, const juce::String& age, int genderItem)
    {
        auto& form = *view->activeProfileForm;
        form.nameEditor.setText(name, juce::dontSendNotification);
        form.emailEditor.setText(email, juce::dontSendNotification);
        form.ageEditor.setText(age, juce::dontSendNotification);
        form.genderDropDown.setSelectedItemIndex(genderItem, juce::dontSendNotification);
    }

    /** State properties changed on a copy that is put back whole. */
    void setProperties(std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        auto copy = tree.copyState();
        for (const auto& [name, v] : properties)
            copy.setProperty(name, v, nullptr);
        tree.replaceState(copy);
    }

    void setStoredProfile(const juce::String& json)
    {
        tree.state.getOrCreateChildWithName("Transient", nullptr).setProperty("profile_json", json, nullptr);
    }

    juce::var storedProfile()
    {
        return juce::JSON::parse(tree.state.getChildWithName("Transient")["profile_json"].toString());
    }

    /** The open error dialog's title and message, "" when none is open. */
    juce::String dialogTitle() { return view->errorDialog != nullptr ? view->errorDialog->getTitle() : juce::String(); }
    juce::String dialogMessage()
    {
        return view->errorDialog != nullptr ? view->errorDialog->getMessage() : juce::String();
    }

    /** Writes a community device's response into cal/fr_data_<n>.json. */
    static void writeCommunityResponse(int fileIndex, int deviceId, const juce::var& response)
    {
        auto* root = new juce::DynamicObject();
        root->setProperty(juce::String(deviceId), response);
        cal().createDirectory();
        ASSERT_TRUE(TessalyLocalTestFile::writeRoot(cal().getChildFile("fr_data_" + juce::String(fileIndex) + ".json"),
                                                    juce::var(root)));
    }

    /** Writes an own headphone's cached response file. */
    static void writeOwnResponse(const juce::String& uuid, const juce::var& response)
    {
        UserHeadphoneService::Cache::dir().createDirectory();
        ASSERT_TRUE(TessalyLocalTestFile::writeRoot(UserHeadphoneService::Cache::responseFile(uuid), response));
    }

    /** A local test file in the tests folder holding the members given. */
    juce::File writeLocalTestFile(const juce::String& name, const juce::var& root)
    {
        TessalyLocalTestFile::folder().createDirectory();
        const auto file = TessalyLocalTestFile::folder().getChildFile(name);
        EXPECT_TRUE(TessalyLocalTestFile::writeRoot(file, root));
        return file;
    }

    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters",
                                            TessalyProcessor::createParameterLayout()};
    // What the tree's owner would end when it goes; the views' posted steps watch it.
    Liveness treeOwner;
    juce::Component window;
    std::unique_ptr<GettingSetupFlowView> view;
};
}
