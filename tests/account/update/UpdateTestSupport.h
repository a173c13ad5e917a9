#pragma once
// What the update tests share: HOME in a temporary folder, the web service's base address on a
// loopback server, and release records.

#include "account/update/VersionCheckService.h"
#include "common/LocaleManager.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly::test
{
class UpdateFixture : public ::testing::Test
{
protected:
    UpdateFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        LocaleManager::getInstance().loadLocale("en");
    }

    /** An address on the loopback server. */
    juce::String address(const std::string& path) const { return juce::String(server.baseUrl() + path); }

    /** A base address whose port nobody listens on. */
    void serveRecord(const std::string& json) { server.on("GET", "/tessaly/version/", HttpReply::json(200, json)); }

    TempHome home;
    LocalHttpServer server;
};

/** A release record with notes and the two macOS addresses. */
inline VersionCheckService::VersionInfo releaseRecord(const juce::String& version = "1.0.0",
                                                      const juce::String& notes = "Faster start\nNew themes",
                                                      bool forced = false)
{
    VersionCheckService::VersionInfo info;
    info.currentVersion = version;
    info.releaseDate = "2025-03-01";
    info.releaseNotes = notes;
    info.updateMessage = "A new version is available!";
    info.downloadUrlMac = "https://downloads.example/Tessaly.pkg";
    info.downloadUrlMacAuv2 = "https://downloads.example/Tessaly-AU.pkg";
    info.forceUpdate = forced;
    info.isValid = true;
    return info;
}
} // namespace tessaly::test
