#pragma once
// The two blocking requests behind the built-in ServerProfileService: GET
// "api/v1/average-profiles/" (the catalogue) and "api/v1/average-profiles/<reference>" (one
// profile), with the signed-in account's bearer token, a 5000 ms connection time-out and up to 5
// redirects, through the one web-service transport (WebRequest: the token never follows a
// redirect to another host). A 401 is reported like any other status; the session is left alone.
//
// The reference is one path segment: it is percent-escaped (everything but letters, digits and
// "-", "_", ".", "~"), and an empty reference, "." or ".." is refused without a request, so a
// reference read from a preset cannot steer the request to another path.
//
// Results: ok, or one of the texts "Not signed in", "Network connect failed",
// "HTTP <status>: <body>", "Invalid profile list response", "Invalid profile response",
// "Missing frequency/dB arrays in response", "Invalid profile reference".

#include "processor/ServerProfileService.h"

#include <memory>

namespace AverageProfileRequests
{
constexpr int timeoutMs = 5000;
constexpr int redirectsAllowed = 5;

struct ListResult
{
    bool ok = false;
    juce::Array<ServerProfileService::ProfileListEntry> entries;
    juce::String error;
};

struct ProfileResult
{
    bool ok = false;
    ONYR_HC::HearingProfileSlotData profile;
    juce::String error;
};

/** The catalogue's address under the configured base address. */
juce::String listAddress();
/** The profile's address, or empty for a reference that cannot be one path segment. */
juce::String profileAddress(const juce::String& refId);

/** Sends the request with this token (empty: nothing is sent) and reads the answer; blocks. */
ListResult fetchList(const juce::String& token);
ProfileResult fetchProfile(const juce::String& token, const juce::String& refId);

/** The answer bodies as the requests read them (drives recorded as a side effect). */
ListResult parseList(const juce::String& body);
ProfileResult parseProfile(const juce::String& body, const juce::String& refId);

/** The built-in ServerProfileService: each request runs on a thread of its own with the
        current session token (read once per request) and is delivered on the message thread; a
        thread that cannot be started fails the request as an unreachable service would. */
std::shared_ptr<ServerProfileService> makeWebService();
}
