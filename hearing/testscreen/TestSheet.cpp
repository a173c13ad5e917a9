#include "hearing/testscreen/TestSheet.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

namespace TestSheet
{
namespace
{
struct Row
{
    const char* captionKey;
    std::initializer_list<const char*> itemKeys;
};

const Row& rowOf(Setting setting) noexcept
{
    static const Row rows[] = {
        {"settings_tone_type",
         {"tone_option_pure", "tone_option_pulsed", "tone_option_noise", "tone_option_noise_pulsed"}},
        {"settings_calibration", {"cal_option_standard", "cal_option_enhanced"}},
        {"settings_speed", {"speed_option_normal", "speed_option_medium", "speed_option_faster", "speed_option_hyper"}},
        {"settings_display", {"display_option_all", "display_option_hide_some", "display_option_hide_all"}}};
    static_assert(std::size(rows) == std::size(allTestSettings));
    return rows[static_cast<int>(setting)];
}
} // namespace

std::optional<Setting> settingOf(const juce::Component* dropDown, const SettingDropDowns& dropDowns) noexcept
{
    for (const auto setting : allTestSettings)
        if (dropDown != nullptr && dropDowns[static_cast<size_t>(setting)] == dropDown)
            return setting;
    return std::nullopt;
}

const char* captionKey(Setting setting) noexcept
{
    return rowOf(setting).captionKey;
}

juce::StringArray items(Setting setting)
{
    juce::StringArray texts;
    for (const auto* key : rowOf(setting).itemKeys)
        texts.add(LocaleManager::getInstance().getString(key));
    return texts;
}

void relabel(LabelComponent& caption, RoundedDropDownContainer& dropDown, Setting setting)
{
    caption.setText(LocaleManager::getInstance().getString(captionKey(setting)));
    const int selected = dropDown.getComboBox().getSelectedItemIndex();
    dropDown.setItems(items(setting));
    dropDown.setSelectedItemIndex(selected, juce::dontSendNotification);
    dropDown.syncComboThemeColours();
}

void paint(juce::Graphics& g, int width, int height, int sheetWidth, juce::Colour backdrop)
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    const int p = sheetWidth, h = height;
    g.setColour(backdrop);
    g.fillRect(p, 0, width - p, h);

    const juce::Rectangle<float> sheet(1.0f, 1.0f, (float) std::max(p - 2, 0), (float) std::max(h - 2, 0));
    g.setColour(TemplateConstantsV2::Onboarding::TYFlow::PANEL_BG);
    g.fillRoundedRectangle(sheet, 12.0f);

    juce::ColourGradient border(Palette::ACCENT_PURPLE, 0.0f, 0.0f, Palette::ACCENT_PINK_LIGHT, (float) p, (float) h,
                                false);
    border.addColour(0.5, Palette::PURPLE_MAGENTA);
    g.setGradientFill(border);
    g.drawRoundedRectangle(sheet, 12.0f, 2.0f);

    const float cx = (float) (p / 2);
    const float cy = (float) (h / 2);
    g.setGradientFill(juce::ColourGradient(Palette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x30), cx, cy,
                                           Palette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0), cx + 0.6f * (float) h,
                                           cy, true));
    g.fillRoundedRectangle({2.0f, 2.0f, (float) std::max(p - 4, 0), (float) std::max(h - 4, 0)}, 10.0f);
}
} // namespace TestSheet
