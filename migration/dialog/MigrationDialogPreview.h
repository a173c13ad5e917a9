#pragma once
// The migration dialog as a picture: the dialog centred on the theme's background, as a creator
// places it. Over the registry given (the processor's), or, after fillDemo, over a registry of
// its own with four pending migrations in their different states and one run of this session.

#include "processor/migration/MigrationRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace MigrationDialogPreview
{
/** The preview's size with the demo registry. */
inline constexpr int demoWidth = 552;
inline constexpr int demoHeight = 838;

std::unique_ptr<juce::Component> create(Migration::Registry& registry);

/** Puts the dialog of a preview made by create over the demo registry. */
void fillDemo(juce::Component& preview);

/** Fills a registry with the demo's migrations and run record (ids, texts and items of the real
    migrations; no files are read or written). */
void fillDemoRegistry(Migration::Registry& registry);
} // namespace MigrationDialogPreview
