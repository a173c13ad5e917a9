#pragma once

#include "ui/theme/ThemeSeeds.h"

namespace Theme::FactoryThemes
{
inline constexpr int count = 10;

/** The light factory theme used wherever one fixed light theme is needed (off-screen pictures of
    the views in their light form). */
inline constexpr int lightPreview = 8;

/** The seeds of factory theme `number` (1 to 10); any other number gives the default theme, which
    is also theme 1. Themes 8 and 10 have light backgrounds. */
ThemeSeeds seeds(int number);

/** Puts the light preview theme in place through the theme manager. */
void applyLightPreview();

/** Puts the default (dark) seeds back through the theme manager. */
void applyDefault();
} // namespace Theme::FactoryThemes
