#pragma once

#include "ui/theme/ThemePassRule.h"

#include <span>

namespace Theme::Passes
{
/** Every shared colour (and the panel-backing flag) in the order the dark theme writes them; the
    onboarding ramp runs at its marker row, for a plain (unthemed) onboarding panel. */
std::span<const PassRow> darkPassRows() noexcept;

/** The onboarding colours, from the shared colours as they are when the ramp runs. */
std::span<const PassRow> onboardingRampRows() noexcept;

/** What a light background seed writes over the dark pass; the onboarding ramp runs again at its
    marker row, for a themed onboarding panel. */
std::span<const PassRow> lightPassRows() noexcept;
} // namespace Theme::Passes
