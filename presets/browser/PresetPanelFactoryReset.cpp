// The preset panel's factory reset: after a confirmation, every limiter-side and macro parameter,
// the three side trees, the macro router and both graph-panel layouts return to their defaults,
// and the processor's run-time copies, the audio thread and the engine follow. Saved presets are
// not touched.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"

void PresetPanel::showFactoryResetConfirmation()
{
    auto& locale = LocaleManager::getInstance();
    confirmDialog = CustomConfirmDialog::show(
        &dialogLayer, locale.getString("presetpanel_factory_reset_title"),
        locale.getString("presetpanel_factory_reset_message"),
        [safe = juce::Component::SafePointer<PresetPanel>(this)](bool confirmed) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
                return;
            panel->confirmDialog.reset();
            if (confirmed)
                panel->performFactoryReset();
        },
        locale.getString("presetpanel_factory_reset_button"), locale.getString("common_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

void PresetPanel::performFactoryReset()
{
    presets.resetToFactory();
    if (!keepOpenAfterLoad)
    {
        hide();
        if (onClose)
            onClose();
    }
}
