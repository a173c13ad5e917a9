#pragma once
// A new local test file (TessalyLocalTestFile) for a test taken without the web service:
// <product>/data/tests/anonymous-test-<local time %Y%m%d-%H%M%S>.json, holding the creation members
// id, mode ("anonymous"), createdAt, name, email, age, gender, device, deviceSource,
// oneKhzDbVolume and userHeadphoneUuid, in that order.
//
// The local id comes from the local calendar values of the creation instant:
//   (year mod 100) x 1 000 000 + (day of the year from 0, less 1) x 1440 + hour x 60 + minute + second
// (1 January 2026, 00:00:00 gives 25 998 560). Two creations can meet on a name (the same second)
// or on an id (10:01:00 and 10:00:01 of one day): an existing file is never replaced; a name that
// is taken gets the suffix "-2", "-3", ..., and an id that a local test file already holds gives
// way to the next free one.

#include <juce_core/juce_core.h>

namespace LocalTestFileCreation
{
/** What the setup knows of the test when it creates the file. */
struct Fields
{
    juce::String name;
    juce::String email;
    int age = 18;
    juce::String gender;
    juce::String device;
    juce::String deviceSource;
    int oneKhzDbVolume = 112;
    juce::String userHeadphoneUuid;
};

struct Created
{
    juce::File file; // the full path the file was (or was to be) written to
    int id = 0;      // the local id in the file
    bool written = false;
};

/** The local id of an instant (local time); -1440 when the instant has no local time. */
int localIdAt(juce::Time instant);

/** "anonymous-test-" + the local time as %Y%m%d-%H%M%S + ".json". */
juce::String fileNameAt(juce::Time instant);

/** Any thread. Makes the tests folder when it is missing, then, under the local test files'
        lock, chooses a free name and a free id and writes the file (atomically, the folder's usual
        text form). */
Created create(const Fields& fields, juce::Time instant);
}
