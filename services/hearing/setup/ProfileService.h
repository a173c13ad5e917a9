#pragma once
// The signed-in listener's account profile as the hearing-test line needs it: sending the profile
// of the setup form to the service, reading it back, and keeping a copy in the hearing-test state
// tree (property "profile_json" of its child "Transient", where the setup form and the test
// screens read it).

#include "common/Liveness.h"
#include "net/UnsentSaves.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ProfileService
{
/** PUT "api/v1/profile/" with {"full_name", "email", "age", "gender" (upper-cased)}, waiting
        at most 5000 ms; call from a background thread. True for any 2xx answer. Otherwise false
        with error "No authentication token available" (signed out: nothing sent), "Failed to
        connect to profile update endpoint", "Profile update failed with HTTP status: <status>" or,
        when no answer came in time, "Unknown profile update error". The profile is the listener's
        kept work: kept on this computer before it goes (UnsentSaves), finished within a quit's
        finishing time, and sent at a later start when it got no answer. */
bool updateUserProfile(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender,
                       juce::String& error);

/** The save of the account profile with this body: one PUT "api/v1/profile/" under one key for
        every profile save, so a later profile replaces an earlier one still unsent. */
UnsentSaves::Save accountProfileSave(const juce::String& body);

/** The update's body text, members in the order above, in JUCE's multi-line layout. */
juce::String updateBody(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender);

/** Reads the profile through the account dispatcher (AuthTaskDispatcher::getProfile), whose
        callback arrives on the message thread, waiting up to 10 s; call from a background thread,
        never the message thread. The profile object, or void with error "No authentication token
        available", "Profile fetch failed or returned invalid data" or "Profile fetch timed out". */
juce::var fetchProfileFromServer(juce::String& error);

/** Fetches the profile on a thread of its own and, on the message thread, saves it into the
        tree and calls onComplete(true); onComplete(false) there when the fetch failed (the tree
        keeps its old profile) or treeAlive says the tree's owner went meanwhile (the tree is not
        touched). A null tree calls onComplete(false) at once on this thread. The thread never
        touches the tree. onComplete may be empty. */
void fetchAndSaveProfileToVTS(juce::AudioProcessorValueTreeState* tree, Liveness::Watch treeAlive,
                              std::function<void(bool)> onComplete);

/** Message thread. Stores the profile's JSON text as "Transient"."profile_json", creating the
        child (as the root's last child) when missing; the child's other properties (the saved-test
        list, the scoped anonymous marker) stay. Nothing happens for a null tree or a profile that
        is not a JSON object. */
void saveProfileToVTS(juce::AudioProcessorValueTreeState* tree, const juce::var& profile);
}
