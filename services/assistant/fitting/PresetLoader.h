#pragma once

#include "services/assistant/fitting/PresetVersionList.h"

namespace OnyrChat
{
// Applies a preset version to wherever sound is made.
class PresetLoader
{
public:
    virtual ~PresetLoader() = default;
    // True when the version is now applied.
    virtual bool loadPreset(const PresetVersion& version) = 0;
};
} // namespace OnyrChat
