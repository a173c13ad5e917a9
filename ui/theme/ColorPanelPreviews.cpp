/*
 * Builds four self-contained components showing the colour editor, its picker and its slot menu at
 * fixed sizes. Both panel builders go through one helper and differ only in size and in the
 * compact flag, while the picker is built with a callback that does nothing. The slot menu is no
 * real popup window: a small component calls the menu look's measuring and drawing methods itself,
 * first to find the menu's width and then to draw item by item. Each builder hands ownership of
 * its component to the caller.
 */
#include "ui/theme/ColorPanelPreviews.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/PreviewBackdrop.h"

#include <algorithm>

namespace
{
/** A panel that leaves the theme file alone: a picture never writes the listener's slots. */
std::unique_ptr<juce::Component> panelOnBackdrop(const ParameterModel& parameters, const StateModel& state, int width,
                                                 int height, bool compact)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(width, height);
    auto panel = std::make_unique<ColorPanel>(parameters, state);
    // The layout is chosen while the local pointer still owns the panel; after the move into
    // place() it is null.
    panel->setCompactLayout(compact);
    backdrop->place(std::move(panel));
    return backdrop;
}

/** The slot menu's items drawn in place, as the menu window lays them out. */
class SlotMenuPreview : public juce::Component
{
public:
    SlotMenuPreview() { setSize(ColorPanelPreviews::slotMenuWidth, ColorPanelPreviews::slotMenuHeight); }

    void paint(juce::Graphics& g) override
    {
        // Runs at the start of each paint, before anything is measured or drawn, so a picture uses
        // the colours in force when it is taken.
        look.applyThemeColours();
        const int border = look.getPopupMenuBorderSize();
        // The filled slot 2's items, worded as ColorPanel::buildUserSlotMenu words them.
        const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
        const auto slot = say("colorpanel_user_slot_prefix") + " 2";
        const struct
        {
            juce::String text;
            bool separator;
        } items[] = {{say("colorpanel_user_slot_load") + " " + slot, false},
                     {say("colorpanel_user_slot_save_current_to") + " " + slot + " "
                          + say("colorpanel_user_slot_overwrite_suffix"),
                      false},
                     {{}, true},
                     {say("colorpanel_user_slot_clear") + " " + slot, false}};
        // The menu as wide as its widest item, as the framework sizes it.
        int width = 0;
        // A first pass only measures. An item 200 wide in a border of 2 asks for a menu of 204,
        // and the widest such figure wins.
        for (const auto& item : items)
        {
            int idealWidth = 0, height = 0;
            look.getIdealPopupMenuItemSize(item.text, item.separator, -1, idealWidth, height);
            width = std::max(width, idealWidth + 2 * border);
        }
        // A long translation may ask for more than the component has, so its own width is the
        // upper limit.
        width = std::min(width, getWidth());
        // The background takes the component's full height, not the sum of the items, so
        // slotMenuHeight must follow any change to the item list or the item heights.
        look.drawPopupMenuBackground(g, width, getHeight());
        int y = border;
        bool first = true;
        for (const auto& item : items)
        {
            int idealWidth = 0, height = 0;
            // Measured again for the height alone. With the heights noted at slotMenuHeight the
            // items start at 2, 20, 38 (the separator) and 48, and the last ends at 66, just above
            // the lower border.
            look.getIdealPopupMenuItemSize(item.text, item.separator, -1, idealWidth, height);
            look.drawPopupMenuItem(g, {border, y, width - 2 * border, height}, item.separator, true,
                                   first && !item.separator, false, false, item.text, {}, nullptr, nullptr);
            first = false;
            y += height;
        }
    }

private:
    ColorPanel::UserSlotMenuLookAndFeel look;
};
} // namespace

namespace ColorPanelPreviews
{
std::unique_ptr<juce::Component> createPanel(const ParameterModel& parameters, const StateModel& state)
{
    return panelOnBackdrop(parameters, state, 480, 896, false);
}

std::unique_ptr<juce::Component> createCompactPanel(const ParameterModel& parameters, const StateModel& state)
{
    return panelOnBackdrop(parameters, state, 390, 820, true);
}

std::unique_ptr<juce::Component> createPicker()
{
    // The same 280 by 350 that the callout gives itself in its constructor; change the two
    // together.
    auto backdrop = std::make_unique<PreviewBackdrop>(280, 350);
    backdrop->place(std::make_unique<ColorPanel::ColourPickerCallout>(TemplateConstantsV2::CorePalette::ACCENT_PINK,
                                                                      [](juce::Colour) {}));
    return backdrop;
}

std::unique_ptr<juce::Component> createSlotMenu()
{
    return std::make_unique<SlotMenuPreview>();
}
} // namespace ColorPanelPreviews
