/*
 * Checks the application's fixed settings: how the service address is validated and completed, how
 * the environment overrides it, and a few names that other code relies on. Address cases go
 * through the resolver directly, while the environment test changes the process's own variable and
 * puts it back at the end. Input that cannot be used is expected to give the default address or an
 * empty name.
 */
#include <gtest/gtest.h>

#include "common/AppConstants.h"
#include "common/EssentialsJourneyFlags.h"
#include "common/LibraryPages.h"
#include "common/MacroDefaultNames.h"

#include <cstdlib>
#include <limits>
#include <string>

TEST(AppConstants, ServiceAddressIsASettingThatEndsInASlash)
{
    const juce::String fallback = AppConstants::defaultApiBaseUrl;
    EXPECT_TRUE(fallback.startsWith("https://"));
    EXPECT_TRUE(fallback.endsWith("/"));
    EXPECT_TRUE(AppConstants::API_BASE_URL.endsWith("/"));

    struct Case
    {
        const char* configured;
        const char* expected;
    };
    for (const auto& c : {
             Case{"", AppConstants::defaultApiBaseUrl},
             Case{"   ", AppConstants::defaultApiBaseUrl},
             Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
             Case{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
             Case{"http://localhost:9/base", "http://localhost:9/base/"},
             Case{"http://[::1]:5000/", "http://[::1]:5000/"},
             Case{"http://api.example.org/", "https://api.example.org/"}, // upgraded
             Case{"http://127.0.0.1.evil.example/", "https://127.0.0.1.evil.example/"},
             Case{"HTTPS://api.example.org/v2/", "https://api.example.org/v2/"},
             Case{"ftp://api.example.org/", AppConstants::defaultApiBaseUrl},
             Case{"api.example.org", AppConstants::defaultApiBaseUrl},
             Case{"https://user:pw@api.example.org/", AppConstants::defaultApiBaseUrl},
             Case{"https://api.example.org/?x=1", AppConstants::defaultApiBaseUrl},
             Case{"https://api.example.org/a b", AppConstants::defaultApiBaseUrl},
             Case{"https:///nohost", AppConstants::defaultApiBaseUrl},
             Case{"http://127.0.0.1:99999/", AppConstants::defaultApiBaseUrl},
         })
        EXPECT_EQ(AppConstants::resolveServiceUrl(c.configured, fallback, true), juce::String(c.expected))
            << c.configured;
}

TEST(AppConstants, EnvironmentOverridesTheServiceAddress)
{
    const char* old = std::getenv(AppConstants::apiBaseUrlVariable);
    // The value is copied because setenv may invalidate the pointer that getenv returned. After
    // this, the pointer serves only to tell whether the variable was set.
    const std::string saved = old != nullptr ? old : "";

    ::setenv(AppConstants::apiBaseUrlVariable, "http://127.0.0.1:4321", 1);
    EXPECT_EQ(AppConstants::apiBaseUrlFromEnvironment(), "http://127.0.0.1:4321/");
    ::setenv(AppConstants::apiBaseUrlVariable, "not an address", 1);
    EXPECT_EQ(AppConstants::apiBaseUrlFromEnvironment(), AppConstants::defaultApiBaseUrl);
    ::unsetenv(AppConstants::apiBaseUrlVariable);
    EXPECT_EQ(AppConstants::apiBaseUrlFromEnvironment(), AppConstants::defaultApiBaseUrl);

    // A variable that was not set before is already unset again at this point, so only an earlier
    // value needs restoring.
    if (old != nullptr)
        ::setenv(AppConstants::apiBaseUrlVariable, saved.c_str(), 1);
}

TEST(AppConstants, SmallCatalogues)
{
    EXPECT_EQ(EssentialsJourneyFlags::kFirstOpenSeen.toString(), "first_open_tour_seen");
    EXPECT_EQ(LibraryPages::presets, "presets");
    EXPECT_EQ(LibraryPages::profiles, "profiles");

    // The position in this list is the macro's index, so the order is checked along with the
    // names.
    const char* names[] = {"DRIVE", "CORRECTION", "INTENSITY", "SMOOTH", "MS WIDTH", "LOUD"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MacroDefaultNames::getDefaultDisplayName(i), names[i]);
    // 6 is the first index past the end. It and the negative or extreme ones must give an empty
    // name.
    for (int bad : {6, -1, 1000, std::numeric_limits<int>::min()})
        EXPECT_TRUE(MacroDefaultNames::getDefaultDisplayName(bad).isEmpty()) << bad;
}
