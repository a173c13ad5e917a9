#pragma once
// This installation's client device id: a version-4 UUID created on first use and kept in the
// product folder's data/client_device_id.json, so that the web service can tell this
// installation apart from the account's other devices. Everything that needs the id asks
// ClientDeviceId::getOrCreate; nothing else reads the file.

#include <juce_core/juce_core.h>

namespace ClientDeviceId
{
/** The id, read from its file (or created and written) on the first call of the process and
        cached from then on. Any thread; reports no error: a missing, unreadable or malformed
        stored id is replaced by a new one, which is returned even when it cannot be written. */
juce::String getOrCreate();

/** <product folder>/data/client_device_id.json. */
juce::File getIdFile();

/** The work of getOrCreate without the cache: returns the well-formed id stored in the file,
        or creates a new id and writes the file holding it alone. */
juce::String readOrCreateIn(const juce::File& idFile);

/** Forgets the cached id, so that the next getOrCreate reads the file again. For tests that
        run several identities in one process. */
void forgetCachedIdForTesting();
}
