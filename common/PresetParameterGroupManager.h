#pragma once

#include "common/PresetParameterGroups.h"

#include <juce_core/juce_core.h>

namespace PresetParameterGroups
{
// Resolves a limiter-side group identifier to its record in PRESET_GROUPS. Hearing-correction
// identifiers are looked up in PresetEQParameterGroups::EQ_PRESET_GROUPS by the caller first.
class PresetParameterGroupManager
{
public:
    /** A copy of the record of the upper-cased identifier; the "FULL_STATE" record for an
        identifier the table does not know. Should the table lack "FULL_STATE" as well, the
        answer is an empty record (no parameters), which callers treat as an unknown group. */
    static PresetGroupInfo getParameterGroup(const juce::String& groupId);
};
}
