// The preset panel's two largest loads: a full-state preset (the limiter side of the main tree as
// id and value pairs) and a meta preset (every sound section, the macros with their router and
// both graph-panel layouts), with the tables' blink after a full-state load.

#include "presets/browser/PresetPanel.h"

#include "common/TemplateConstantsV2.h"
#include "services/presets/PresetFilenameUtils.h"

namespace TC = TemplateConstantsV2;

void PresetPanel::blinkTables()
{
    const auto blinkColour = TC::Text::COMBOBOX_BACKGROUND;
    setColour(juce::ListBox::textColourId, blinkColour);
    setColour(juce::ListBox::backgroundColourId, lookAndFeel.findColour(juce::ListBox::backgroundColourId));
    for (auto* child : getChildren())
        if (auto* list = dynamic_cast<juce::TableListBox*>(child))
            list->setColour(juce::ListBox::textColourId, blinkColour);

    callAfterDelay(50, [safe = juce::Component::SafePointer<PresetPanel>(this)] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
            return;
        const auto normal = panel->lookAndFeel.findColour(juce::ListBox::textColourId);
        panel->setColour(juce::ListBox::textColourId, normal);
        for (auto* child : panel->getChildren())
            if (auto* list = dynamic_cast<juce::TableListBox*>(child))
                list->setColour(juce::ListBox::textColourId, normal);
        panel->toFront(true);
        panel->repaint();
    });
}

bool PresetPanel::loadFullStatePreset(const PresetInfo& info)
{
    blinkTables();
    juce::String name;
    if (!presets.loadFullState(info.file, name))
    {
        showLoadError("presetpanel_load_error_failed", info);
        return false;
    }
    markCurrentPreset(PresetFilenameUtils::stripIdToken(name), "FULL_STATE", info.file);
    return true;
}

bool PresetPanel::loadMetaPreset(const PresetInfo& info)
{
    if (!presets.loadMeta(info.file, info.isFactory))
    {
        showLoadError("presetpanel_load_error_meta_failed", info);
        return false;
    }
    markCurrentPreset(info.name, "META_PRESET", info.file);
    return true;
}
