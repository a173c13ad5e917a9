/*
 * Gives each profile test a known starting state and turns short test descriptions into the JSON
 * that answers a list request. The members come up first, then the constructor points the base
 * address at the server and signs in; the destructor runs what is still queued before it signs
 * out. Tests feed testListJson to the server, read its recorded requests back through targets and
 * bodyOf, and look into the shared drive table with averageDrive, which takes the store's mutex.
 */
#pragma once
// The hearing-profile services' fixture: HOME in a temporary folder, the web service's base
// address pointed at a local HTTP server, a signed-in session, the message loop pumped by the
// test, and an empty average-profile drive store. Answers of the fake service are built by the
// helpers below.

#include "services/hearing/drive/AverageProfileDriveStore.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "tests/hearing/drive/DriveTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace profiletest
{
using namespace tessaly::test;

inline constexpr const char* signedInToken = "test-token";

/** One test of the account's list as the service sends it. */
struct ServiceTest
{
    ServiceTest(int idIn, std::string uuidIn, bool completedIn = true, std::string csvIn = "profile.csv",
                std::optional<double> driveIn = {}, bool recleanIn = false)
        : id(idIn), uuid(std::move(uuidIn)), completed(completedIn), csv(std::move(csvIn)), drive(driveIn),
          reclean(recleanIn)
    {
    }

    int id = 0;
    std::string uuid;
    bool completed = true;
    std::string csv = "profile.csv";
    std::optional<double> drive;
    bool reclean = false;
    std::string name = "Test";
};

inline std::string testListJson(const std::vector<ServiceTest>& tests)
{
    juce::Array<juce::var> items;
    for (const auto& t : tests)
    {
        // The object is reference counted: the var made from it below takes it over, so nothing
        // here deletes it.
        auto* o = new juce::DynamicObject();
        o->setProperty("id", t.id);
        o->setProperty("name", juce::String(t.name));
        o->setProperty("test_id", juce::String(t.uuid));
        o->setProperty("is_completed", t.completed);
        o->setProperty("profile_csv_filename", juce::String(t.csv));
        // A test without a drive is sent as "drive_db": null, not with the key left out.
        o->setProperty("drive_db", t.drive ? juce::var(*t.drive) : juce::var());
        o->setProperty("drive_needs_reclean", t.reclean);
        items.add(juce::var(o));
    }
    return juce::JSON::toString(juce::var(items), true).toStdString();
}

inline std::optional<double> averageDrive(const std::string& ref)
{
    const std::lock_guard<std::mutex> guard(AverageProfileDriveStore::mutex());
    const auto& table = AverageProfileDriveStore::table();
    const auto found = table.find(ref);
    return found == table.end() ? std::nullopt : std::optional<double>(found->second);
}

class ProfileServicesFixture : public ::testing::Test
{
protected:
    ProfileServicesFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken(signedInToken);
        AppState::getInstance().setLoggedIn(true);
        // The table is reached through static functions and outlasts the fixture, so entries of an
        // earlier test in the same process would still be found. The lock ends with the
        // constructor, leaving the mutex free for averageDrive.
        const std::lock_guard<std::mutex> guard(AverageProfileDriveStore::mutex());
        AverageProfileDriveStore::table().clear();
    }

    ~ProfileServicesFixture() override
    {
        // Messages already queued run here, while the session, the server and the temporary home
        // still exist.
        pumpFor(20);
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
    }

    std::vector<std::string> targets() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests())
            result.push_back(request.method + " " + request.target);
        return result;
    }

    static juce::var bodyOf(const RecordedRequest& request)
    {
        return juce::JSON::parse(juce::String::fromUTF8(request.body.c_str()));
    }

    // Declared first, so the message loop exists before the home and the server and is destroyed
    // after them.
    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    const std::string closedBase = LocalHttpServer::closedBaseUrl();
};
} // namespace profiletest
