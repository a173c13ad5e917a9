#pragma once

#include "common/StateModel.h"
#include "ui/theme/ThemePalette.h"
#include "ui/theme/ThemeSeeds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Theme
{
/** The one owner of the theme. It holds the seeds and their palette, writes both into the shared
    colour constants (TemplateConstantsV2) on every change, tells its change listeners, stores the
    seeds in a state tree, and keeps the top-level editors whose component trees are walked after
    a change. Message thread only: the constants are plain globals read by paint code there. */
class ThemeManager : public juce::ChangeBroadcaster
{
public:
    /** The process-wide manager, created on first use. Creating it writes the default theme into
        the shared constants (no change message). */
    static ThemeManager& getInstance();

    ~ThemeManager() override;

    const ThemeSeeds& getSeeds() const noexcept { return seeds; }
    const ThemePalette& getPalette() const noexcept { return palette; }

    /** Takes new seeds: unless they are equal to the current ones (amounts within 0.0001),
        rebuilds the palette, rewrites the shared constants and posts one change message (several
        calls before the message loop runs are delivered as one callback). */
    void setSeeds(const ThemeSeeds& newSeeds);

    /** Writes the eight seeds into the state by their keys (StateKeys::themeSeed...: colours as
        "#RRGGBB", alpha not kept; amounts as doubles; the backing flag as a bool). A state without
        a main tree is left alone. */
    void saveTo(const StateModel& state) const;

    /** Set once per process by the first top-level editor, which resets the theme to its
        defaults; later editors only store the current seeds. */
    bool isStartupResetDone() const noexcept { return startupResetDone; }
    void markStartupResetDone() noexcept { startupResetDone = true; }

    /** What a top-level editor does with the theme when it is built: the first one of the process
        marks the start-up reset done and puts the default seeds in place; every editor then stores
        the current seeds in its state. The colour theme file, which holds the listener's user
        slots, is left as it is. */
    void beginEditorSession(const StateModel& state);

    /** Top-level editors, in registration order; a deleted one reads as null until pruned. */
    void registerEditorRoot(juce::Component* root);
    void unregisterEditorRoot(juce::Component* root);
    void pruneEditorRoots();
    const std::vector<juce::Component::SafePointer<juce::Component>>& getEditorRoots() const noexcept
    {
        return editorRoots;
    }

    /** The dark pass over the shared constants (with the onboarding ramp), then the light pass
        when the raw background seed is light. */
    void applyPaletteToTemplateConstantsV2();

    /** The onboarding colours from the shared colours as they are now; `themedPanel` gives the
        onboarding panel the theme's darkPurpleBlack in place of black. */
    void applyOnboardingRamp(bool themedPanel);

    /** The light pass, then the palette entries that it redefines. */
    void applyLightModeOverrides();

private:
    ThemeManager();

    ThemeSeeds seeds;
    ThemePalette palette;
    bool startupResetDone = false;
    std::vector<juce::Component::SafePointer<juce::Component>> editorRoots;

    JUCE_DECLARE_NON_COPYABLE(ThemeManager)
};
} // namespace Theme
