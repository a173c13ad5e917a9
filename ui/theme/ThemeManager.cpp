/*
 * Owns the current seeds and palette and writes them into the shared colour constants that the
 * interface reads. A seed change rebuilds the palette, runs the colour passes and only then
 * notifies the listeners. Editors register their root components here, and each editor session
 * copies the seeds into its state. There is one instance per process, so all editors in it share
 * one theme.
 */
#include "ui/theme/ThemeManager.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeColourText.h"
#include "ui/theme/ThemeEngine.h"
#include "ui/theme/ThemePass.h"
#include "ui/theme/ThemePassTables.h"

#include <algorithm>

namespace Theme
{
ThemeManager& ThemeManager::getInstance()
{
    static ThemeManager instance;
    return instance;
}

// The palette is built from the seeds in the initialiser list, so the seeds member has to be
// declared before it. No change message is sent, as nothing can be listening yet.
ThemeManager::ThemeManager() : palette(ThemeEngine::buildPalette(seeds))
{
    applyPaletteToTemplateConstantsV2();
}

ThemeManager::~ThemeManager() = default;

void ThemeManager::setSeeds(const ThemeSeeds& newSeeds)
{
    // Equivalent seeds cause no rebuild and no message, so views do not repaint for nothing.
    if (newSeeds.isEquivalentTo(seeds))
        return;

    seeds = newSeeds;
    palette = ThemeEngine::buildPalette(seeds);
    applyPaletteToTemplateConstantsV2();
    // The message is delivered later on the message thread, and several sent close together may
    // arrive as one; listeners should read the current colours, not count changes.
    sendChangeMessage();
}

void ThemeManager::saveTo(const StateModel& state) const
{
    state.set(StateKeys::themeSeedBackgroundBase, Detail::seedHexText(seeds.backgroundBase));
    state.set(StateKeys::themeSeedPanelTint, Detail::seedHexText(seeds.panelTint));
    state.set(StateKeys::themeSeedAccentPrimary, Detail::seedHexText(seeds.accentPrimary));
    state.set(StateKeys::themeSeedAccentSecondary, Detail::seedHexText(seeds.accentSecondary));
    state.set(StateKeys::themeSeedPastelAmount, (double) seeds.pastelAmount);
    state.set(StateKeys::themeSeedSunlightBasePastel, (double) seeds.sunlightBasePastel);
    state.set(StateKeys::themeSeedSunlightStackedPastel, (double) seeds.sunlightStackedPastel);
    state.set(StateKeys::themeSeedSunlightPanelBacking, seeds.sunlightPanelBacking);
}

// The first session in the process returns to the default seeds; later ones keep whatever is
// current, so opening a second editor does not undo the user's theme. The state is only written,
// never read: seeds stored in it are replaced by the manager's.
void ThemeManager::beginEditorSession(const StateModel& state)
{
    if (!startupResetDone)
    {
        startupResetDone = true;
        setSeeds({});
    }
    saveTo(state);
}

void ThemeManager::registerEditorRoot(juce::Component* root)
{
    // Registering the same root twice keeps a single entry.
    const bool known = std::any_of(editorRoots.begin(), editorRoots.end(),
                                   [root](const auto& entry) { return entry.getComponent() == root; });
    if (!known)
        editorRoots.emplace_back(root);
}

void ThemeManager::unregisterEditorRoot(juce::Component* root)
{
    std::erase_if(editorRoots, [root](const auto& entry) {
        // Entries whose component has already been deleted give null and are cleared out on the
        // way.
        return entry.getComponent() == nullptr || entry.getComponent() == root;
    });
}

void ThemeManager::pruneEditorRoots()
{
    std::erase_if(editorRoots, [](const auto& entry) { return entry.getComponent() == nullptr; });
}

void ThemeManager::applyPaletteToTemplateConstantsV2()
{
    // The dark rows run for light themes too; the light rows then go on top, so a constant they
    // leave out keeps its value from the dark pass.
    Passes::PassRunner(seeds, palette).run(Passes::darkPassRows(), false);
    if (isLightSeed(seeds.backgroundBase))
        applyLightModeOverrides();
}

// setSeeds does not call this, so the caller runs it once the new constants are in place.
void ThemeManager::applyOnboardingRamp(bool themedPanel)
{
    Passes::PassRunner(seeds, palette).run(Passes::onboardingRampRows(), themedPanel);
}

void ThemeManager::applyLightModeOverrides()
{
    Passes::PassRunner(seeds, palette).run(Passes::lightPassRows(), true);

    namespace C = TemplateConstantsV2::CorePalette;
    namespace M = TemplateConstantsV2::MasterTint;
    // Copied back after the light pass, so that code reading the palette sees the same colours as
    // code reading the constants. Moved before the run, these lines would pick up the dark pass's
    // values.
    palette.darkBg = C::DARK_BG;
    palette.darkBgRaised = C::DARK_BG_RAISED;
    palette.darkPurpleBlack = C::DARK_PURPLE_BLACK;
    palette.backgroundColour1 = M::BACKGROUND_COLOR_1;
    palette.darkNavy = C::DARK_NAVY;
    palette.borderAccent1 = M::BORDER_ACCENT_1;
    palette.borderGray = juce::Colour(LightText::primary).withAlpha((juce::uint8) 0x2E);
    palette.textPrimary = juce::Colour(LightText::primary);
    palette.textSecondary = juce::Colour(LightText::secondary);
    palette.textHint = juce::Colour(LightText::hint);
    palette.accentPink = C::ACCENT_PINK;
    palette.accentPinkBright = C::ACCENT_PINK_BRIGHT;
    palette.accentPurple = C::ACCENT_PURPLE;
    palette.hoverPurple = C::HOVER_PURPLE;
    palette.purpleMagenta = C::PURPLE_MAGENTA;
    palette.leftChannel = C::LEFT_CHANNEL;
    palette.rightChannel = C::RIGHT_CHANNEL;
    palette.waveformPurple = C::WAVEFORM_PURPLE;
    palette.waveformPink = C::WAVEFORM_PINK;
}
} // namespace Theme
