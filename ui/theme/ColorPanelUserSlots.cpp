// The colour editor's four user slots: their button texts, the slot menu with its actions and the
// menu's look.

#include "ui/theme/ColorPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"
#include "common/TextCase.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace TC = TemplateConstantsV2;

// The ids start at 1 because PopupMenu reports 0 when the menu is dismissed without a choice.
enum SlotMenuItem
{
    loadItem = 1,
    saveCurrentItem = 2,
    clearItem = 3
};

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Shows a filled slot by a star: slot index 0 reads "U1*" when filled and "U1" when empty. Call it
// after any change to userSlots, as the buttons do not follow the array by themselves.
void ColorPanel::updateUserSlotButtonText()
{
    for (int k = 0; k < numUserSlots; ++k)
    {
        const auto label = "U" + juce::String(k + 1) + (userSlots[(size_t) k].has_value() ? "*" : "");
        auto& button = userSlotButtons[(size_t) k];
        // A button whose text is already right is left alone, so the method can be called freely.
        if (button.getButtonText() != label)
            button.setButtonText(label);
    }
}

// Offers only what the slot allows. An empty slot gets the save item alone; a filled one gets
// load, save with the overwrite suffix, and clear below a separator. The index is not checked
// here, so the caller must pass one from 0 to numUserSlots - 1.
juce::PopupMenu ColorPanel::buildUserSlotMenu(int slot)
{
    const bool filled = userSlots[(size_t) slot].has_value();
    const auto slotLabel = text("colorpanel_user_slot_prefix") + " " + juce::String(slot + 1);

    juce::PopupMenu menu;
    // The menu gets a plain pointer and the panel keeps ownership of the look.
    menu.setLookAndFeel(userSlotMenuLookAndFeel.get());
    if (filled)
        menu.addItem(loadItem, text("colorpanel_user_slot_load") + " " + slotLabel);
    menu.addItem(saveCurrentItem,
                 text("colorpanel_user_slot_save_current_to") + " " + slotLabel
                     + (filled ? " " + text("colorpanel_user_slot_overwrite_suffix") : juce::String()));
    if (filled)
    {
        menu.addSeparator();
        menu.addItem(clearItem, text("colorpanel_user_slot_clear") + " " + slotLabel);
    }
    return menu;
}

void ColorPanel::handleUserSlotClicked(int slot)
{
    // Must come before buildUserSlotMenu(), which indexes the slot array unchecked.
    if (slot < 0 || slot >= numUserSlots)
        return;
    auto menu = buildUserSlotMenu(slot);
    auto& button = userSlotButtons[(size_t) slot];
    // The false keeps the button from taking the keyboard focus.
    button.toFront(false);

    // Climbs to the outermost parent, so that the menu is a child of the whole window and is not
    // confined to the panel's bounds.
    juce::Component* topLevel = this;
    while (topLevel->getParentComponent() != nullptr)
        topLevel = topLevel->getParentComponent();

    // Returns at once; the choice arrives later in the callback. The target area is in screen
    // coordinates although the menu has a parent component.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea(button.getScreenBounds())
                           .withParentComponent(topLevel)
                           .withMinimumWidth(170)
                           .withMaximumNumColumns(1),
                       [safe = juce::Component::SafePointer<ColorPanel>(this), slot](int result) {
                           // The panel may be deleted while the menu is open, so the callback
                           // holds a SafePointer, which turns null in that case, and not a bare
                           // this.
                           userSlotMenuResult(safe, slot, result);
                       });
}

void ColorPanel::userSlotMenuResult(juce::Component::SafePointer<ColorPanel> safe, int slot, int result)
{
    auto* panel = safe.getComponent();
    if (panel == nullptr || slot < 0 || slot >= numUserSlots)
        return;
    // A reference, so the assignments below change the slot in the panel itself.
    auto& stored = panel->userSlots[(size_t) slot];
    switch (result)
    {
        case loadItem:
            // Checked again because the slot may have changed between building the menu and the
            // choice.
            if (!stored.has_value())
                return;
            // The seeds are copied first, since both following calls work from workingSeeds. This
            // branch leaves the slots as they are.
            panel->workingSeeds = *stored;
            panel->syncRowsFromSeeds();
            panel->applyWorkingSeeds(true);
            return;
        case saveCurrentItem:
            // The slot is filled before saveToFile(), which writes the slots from memory along
            // with the working seeds.
            stored = panel->workingSeeds;
            panel->updateUserSlotButtonText();
            panel->saveToFile();
            return;
        case clearItem:
            // An emptied slot is written as a null entry and not left out, so the slots after it
            // keep their positions when loadUserSlots() reads the file.
            stored.reset();
            panel->updateUserSlotButtonText();
            panel->saveToFile();
            return;
        // Takes the 0 of a dismissed menu and changes nothing.
        default: return;
    }
}

// ---- the menu's look ---------------------------------------------------------------------------

ColorPanel::UserSlotMenuLookAndFeel::UserSlotMenuLookAndFeel()
{
    applyThemeColours();
}

// setColour() stores copies, so this has to run again after the shared colours change, or the menu
// keeps the old theme. The alpha 0x80 is 128 of 255, about half opaque.
void ColorPanel::UserSlotMenuLookAndFeel::applyThemeColours()
{
    setColour(juce::PopupMenu::backgroundColourId, TC::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x80));
    setColour(juce::PopupMenu::textColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, TC::CorePalette::ACCENT_PINK);
    setColour(juce::PopupMenu::highlightedTextColourId, TC::Text::PRIMARY);
}

juce::Font ColorPanel::UserSlotMenuLookAndFeel::getPopupMenuFont()
{
    // Used for measuring as well as drawing; a different font in only one of the two would cut
    // texts off or leave gaps.
    return juce::Font(14.0f, juce::Font::bold);
}

void ColorPanel::UserSlotMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                                    int standardMenuItemHeight, int& idealWidth,
                                                                    int& idealHeight)
{
    // The base class sets both sizes first; only the width is then raised, and separators keep
    // theirs.
    KitLookAndFeel::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    if (isSeparator)
        return;
    // The text's inset of 10 at each side and the item's pixel at each side, as drawPopupMenuItem
    // places it.
    const int drawn =
        (int) std::ceil(getPopupMenuFont().getStringWidthFloat(TextCase::toUpperCase(text))) + 2 * 10 + 2 + 1;
    // The text is measured in upper case, as it is drawn. A text 100.3 wide gives 101 + 20 + 2 + 1
    // = 124, so a base width of 110 becomes 124 while one of 150 stays.
    idealWidth = std::max(idealWidth, drawn);
}

void ColorPanel::UserSlotMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, (float) width, (float) height);
    g.setColour(TC::CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 0xF2));
    g.fillRoundedRectangle(area, 8.0f);
    g.setGradientFill(juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE, 0.0f, 0.0f, TC::CorePalette::ACCENT_PINK,
                                           (float) width, (float) height, false));
    g.drawRoundedRectangle(area, 8.0f, 1.4f);
}

void ColorPanel::UserSlotMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                            bool isSeparator, bool isActive, bool isHighlighted,
                                                            bool isTicked, bool hasSubMenu,
                                                            const juce::String& itemText,
                                                            const juce::String& shortcutKeyText, const juce::Drawable*,
                                                            const juce::Colour*)
{
    if (isSeparator)
    {
        const int x = area.getX() + 5;
        const int width = juce::jmax(area.getWidth() - 10, 0);
        // The dark and light lines lie next to each other around the middle: in a row 10 high
        // starting at 0, they take y = 4 and y = 5.
        const int y = area.getY() + area.getHeight() / 2 - 1;
        g.setColour(TC::Text::SEPARATOR_DARK);
        g.fillRect(x, y, width, 1);
        g.setColour(TC::Text::SEPARATOR_LIGHT);
        g.fillRect(x, y + 1, width, 1);
        return;
    }

    // A disabled item under the mouse is not lit, so it does not look as if it could be chosen.
    const bool lit = isActive && isHighlighted;
    // On the lit accent, the text of the two that reads better on it.
    const auto textColour =
        !isActive ? TC::Text::DISABLED
        : lit     ? Theme::higherContrastOf(TC::CorePalette::ACCENT_PINK, juce::Colours::white, juce::Colours::black)
                  : TC::Text::PRIMARY;
    // Leaves one pixel free at each side, so an area 170 wide gives a box of 168. The jmax calls
    // keep a tiny area from giving negative sizes.
    const juce::Rectangle<float> item((float) area.getX() + 1.0f, (float) area.getY(),
                                      (float) juce::jmax(area.getWidth() - 2, 0),
                                      (float) juce::jmax(area.getHeight(), 0));
    g.setColour(lit ? TC::CorePalette::ACCENT_PINK : TC::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x8C));
    g.fillRoundedRectangle(item, 5.0f);
    if (lit)
    {
        g.setGradientFill(juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE, item.getX(), item.getY(),
                                               TC::CorePalette::ACCENT_PINK, item.getRight(), item.getBottom(), false));
        g.drawRoundedRectangle(item, 5.0f, 1.0f);
    }

    int inset = 10;
    if (isTicked)
    {
        // Makes room for the tick, which is drawn in a square at the left. With a height of 24 the
        // inset is 29 and s is 16, and the tick runs through (3.2, 8), (8, 12.8) and (12.8, 3.2)
        // from its origin.
        inset = area.getHeight() + 5;
        const float s = (float) juce::jmax(area.getHeight() - 8, 0);
        const float ox = (float) area.getX() + 4.0f;
        const float oy = (float) area.getY() + 4.0f;
        const float half = (float) ((int) s / 2);
        juce::Path tick;
        tick.startNewSubPath(ox + 0.2f * s, oy + half);
        tick.lineTo(ox + half, oy + s - 0.2f * s);
        tick.lineTo(ox + s - 0.2f * s, oy + 0.2f * s);
        g.setColour(textColour);
        g.strokePath(tick, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    auto font = getPopupMenuFont();
    juce::Rectangle<int> textArea(area.getX() + inset, area.getY(), juce::jmax(area.getWidth() - 2 * inset, 0),
                                  juce::jmax(area.getHeight(), 0));
    g.setColour(textColour);
    if (hasSubMenu)
    {
        // The arrow scales with the font and its tip lies 3 pixels inside the text area. For an
        // ascent of 10, a is 6: the triangle is 3.6 wide and 6 high, and the text loses 11 pixels.
        const float a = 0.6f * font.getAscent();
        const float r = (float) (textArea.getRight() - 3);
        const float c = (float) (textArea.getY() + textArea.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle(r - 0.6f * a, c - 0.5f * a, r, c, r - 0.6f * a, c + 0.5f * a);
        g.fillPath(arrow);
        // The jmin stops the width at zero when the area is narrower than the arrow's share.
        textArea.setWidth(textArea.getWidth() - juce::jmin(textArea.getWidth(), (int) a + 5));
    }

    TextFit::draw(g, TextCase::toUpperCase(itemText), textArea.toFloat(), font, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is drawn at three quarters of the item font, 10.5 for 14, within the right
        // half of the row.
        g.setFont(font.withHeight(font.getHeight() * 0.75f));
        const auto right = area.withTrimmedLeft(area.getWidth() / 2);
        g.drawText(TextCase::toUpperCase(shortcutKeyText), right, juce::Justification::centredRight, true);
    }
}

void ColorPanel::UserSlotMenuLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g,
                                                                     const juce::Rectangle<int>& area,
                                                                     const juce::String& sectionName)
{
    // Headers use the same side inset of 10 as unticked items, so their texts line up at the left.
    g.setColour(TC::Text::HINT);
    TextFit::draw(g, TextCase::toUpperCase(sectionName),
                  juce::Rectangle<int>(area.getX() + 10, area.getY() + 2, juce::jmax(area.getWidth() - 20, 0),
                                       juce::jmax(area.getHeight() - 4, 0))
                      .toFloat(),
                  getPopupMenuFont().boldened(), juce::Justification::centredLeft, 1);
}
