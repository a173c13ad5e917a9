/*
 * Paints a combo box and its pop-up menu, choosing a row's form from its raw text and separator
 * flag. The dashes that mark a section are looked for in the stored text;
 * CustomPresetSaveDialog::shownTextFor then supplies the words that are measured and painted.
 * getIdealPopupMenuItemSize reserves the width that drawPopupMenuItem later insets, so their
 * margins and font have to change together. The closed field looks its colours up through the box,
 * while the menu's painting reads the palette itself.
 */
#include "presets/browser/PresetTypeDropdownLookAndFeel.h"

#include "presets/browser/CustomPresetSaveDialog.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;
namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
// The menu's ground follows the theme, while the section titles and the hairlines are fixed light
// tones made for a dark ground: on a light one they take their dark counterparts.
bool menuGroundIsLight()
{
    // The helper chooses between white and black for the given ground, so black coming back means
    // that the ground is light.
    return Theme::contrastColour(TC::CorePalette::DARK_PURPLE_BLACK, juce::Colours::white, juce::Colours::black)
           == juce::Colours::black;
}

juce::Colour sectionTitleColour()
{
    return Theme::readableOn(DO::POPUP_HEADER_TEXT.brighter(0.3f), {TC::CorePalette::DARK_PURPLE_BLACK});
}

/** The text of the highlighted row: whichever of white and near-black reads better on the pink
    (white reaches only 4.3:1 on it). */
juce::Colour highlightedTextColour()
{
    return Theme::higherContrastOf(TC::CorePalette::ACCENT_PINK, TemplateConstantsV2Default::Text::PRIMARY,
                                   TemplateConstantsV2Default::CorePalette::NEAR_BLACK);
}

juce::Colour hairlineColour()
{
    // 0x33 is 51 of 255, a fifth of full opacity, so the dark line stays faint on a light ground.
    return menuGroundIsLight() ? TemplateConstantsV2Default::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x33)
                               : DO::POPUP_SEPARATOR;
}
} // namespace

PresetTypeDropdownLookAndFeel::PresetTypeDropdownLookAndFeel()
{
    // The alpha below one keeps the menu window transparent, so its rounded corners show.
    setColour(juce::PopupMenu::backgroundColourId, DO::POPUP_BG.withAlpha((juce::uint8) 0xD9));
    // setColour stores the value of the moment: these ids keep the tones read at construction,
    // whereas the palette colours named in the drawing methods are read at each paint.
    setColour(juce::PopupMenu::textColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, TC::CorePalette::ACCENT_PINK);
    setColour(juce::PopupMenu::highlightedTextColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::headerTextColourId, DO::POPUP_HEADER_TEXT);
    setColour(juce::ComboBox::backgroundColourId, DO::FIELD_BG);
    setColour(juce::ComboBox::textColourId, TC::Text::PRIMARY);
    setColour(juce::ComboBox::outlineColourId, DO::FIELD_OUTLINE);
    setColour(juce::ComboBox::buttonColourId, TC::Text::COMBOBOX_BACKGROUND);
    setColour(juce::ComboBox::arrowColourId, TC::Text::PRIMARY);
    setColour(juce::ComboBox::focusedOutlineColourId, DO::FIELD_FOCUSED);
}

PresetTypeDropdownLookAndFeel::~PresetTypeDropdownLookAndFeel() = default;

bool PresetTypeDropdownLookAndFeel::isSectionHeader(const juce::String& text)
{
    // A bare "---" passes too, since the same three characters satisfy both tests.
    return text.startsWith("---") && text.endsWith("---");
}

juce::String PresetTypeDropdownLookAndFeel::sectionTitleOf(const juce::String& text)
{
    // "--- BASS ---" has 12 characters, so characters 3 to 8 are kept and trimmed to "BASS". For a
    // text shorter than six the end is held at 3, which gives an empty title.
    return text.substring(3, std::max(3, text.length() - 3)).trim();
}

void PresetTypeDropdownLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const float w = (float) width, h = (float) height;
    g.setColour(TC::CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 0xF2));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 8.0f);
    g.setGradientFill(
        juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE, 0.0f, 0.0f, TC::CorePalette::ACCENT_PINK, w, h, false));
    // The path lies half a pixel inside the edge and the stroke reaches 0.75 to each side, so the
    // border hugs the panel's rim. The limits keep a tiny menu from giving a negative size.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, w - 1.0f), std::max(0.0f, h - 1.0f), 8.0f, 1.5f);
}

// Section title, separator and ordinary row are tested in that order, and the first two return
// early, so neither ever gets the highlight. The unnamed parameters are ignored: ticks, submenu
// arrows, shortcut texts, icons and per-row colours are not drawn.
void PresetTypeDropdownLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      bool isSeparator, bool, bool isHighlighted, bool, bool,
                                                      const juce::String& text, const juce::String&,
                                                      const juce::Drawable*, const juce::Colour*)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSectionHeader(text))
    {
        g.setFont(getPopupMenuFont().boldened());
        g.setColour(sectionTitleColour());
        // The dashes are removed after shownTextFor, so its result must still carry three at each
        // end: a plain "BASS" would be cut to nothing here.
        g.drawText(sectionTitleOf(CustomPresetSaveDialog::shownTextFor(text)), x + 10, y, std::max(0, w - 20),
                   std::max(0, h), juce::Justification::centredLeft, true);
        // True only for rows wider than 20, which keeps the line's width positive.
        if (x + 10 < x + w - 10)
        {
            g.setColour(hairlineColour());
            g.fillRect(x + 10, y + h - 2, w - 20, 1);
        }
        return;
    }

    if (isSeparator)
    {
        const int rowHeight = std::max(0, h);
        // A row 13 high gives 13 / 2 - 1 = 5, so the line sits just above the middle.
        const int lineTop = std::min(rowHeight, rowHeight / 2 - 1);
        g.setColour(hairlineColour());
        g.fillRect(x + 5, y + lineTop, std::max(0, w - 10), std::min(1, rowHeight - lineTop));
        return;
    }

    if (isHighlighted)
    {
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.fillRoundedRectangle((float) (x + 2), (float) (y + 1), (float) std::max(0, w - 4), (float) std::max(0, h - 2),
                               5.0f);
        // The graphics context is still set to the pink of the fill, so the text colour has to be
        // chosen after it.
        g.setColour(highlightedTextColour());
    }
    else
    {
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xE6));
    }
    g.setFont(getPopupMenuFont());
    // The text gives up 15 on each side, 30 of the 40 that getIdealPopupMenuItemSize adds. A text
    // that is still too long is squeezed or shortened on its single line.
    g.drawFittedText(CustomPresetSaveDialog::shownTextFor(text), {x + 15, y, std::max(0, w - 30), std::max(0, h)},
                     juce::Justification::centredLeft, 1);
}

juce::Font PresetTypeDropdownLookAndFeel::getPopupMenuFont()
{
    return juce::Font(14.0f, juce::Font::plain);
}

void PresetTypeDropdownLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                              int standardItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardItemHeight / 2;
        return;
    }
    // Rounding up keeps a fraction of a pixel from squeezing the text: 81.3 becomes 82, and the
    // row 122 wide. Section rows are measured the same way, in the plain face and before
    // sectionTitleOf removes any dashes.
    idealWidth =
        (int) std::ceil(getPopupMenuFont().getStringWidthFloat(CustomPresetSaveDialog::shownTextFor(text))) + 40;
    idealHeight = standardItemHeight > 0 ? standardItemHeight : 26;
}

int PresetTypeDropdownLookAndFeel::getPopupMenuBorderSize()
{
    // This margin keeps the row highlight clear of the panel's outline.
    return 5;
}

void PresetTypeDropdownLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int, int,
                                                 int, int, juce::ComboBox& box)
{
    const float bw = (float) box.getWidth(), bh = (float) box.getHeight();
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, bw, bh, 4.0f);
    // The focused outline colour serves here as the pressed state; keyboard focus is not looked
    // at.
    g.setColour(
        box.findColour(isButtonDown ? juce::ComboBox::focusedOutlineColourId : juce::ComboBox::outlineColourId));
    // A stroke of 1 centred half a pixel inside covers exactly the outermost pixels, so it stays
    // sharp.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, bw - 1.0f), std::max(0.0f, bh - 1.0f), 4.0f, 1.0f);

    // The chevron is placed from the right edge and ignores the button rectangle. At 200 by 34 it
    // runs from (178, 15) down to (185, 20) and up to (192, 15).
    const float a = (float) (width - 25), m = (float) height / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath(a + 3.0f, m - 2.0f);
    arrow.lineTo(a + 10.0f, m + 3.0f);
    arrow.lineTo(a + 17.0f, m - 2.0f);
    // withAlpha replaces the colour's own alpha, so a transparency set on the arrow colour has no
    // effect.
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(isButtonDown ? 1.0f : 0.6f));
    g.strokePath(arrow, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PresetTypeDropdownLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label ends at width - 22, exactly where the chevron begins: 8 to 178 in a box 200 wide.
    // Moving either means moving the other.
    label.setBounds(8, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box)); // repaints only when the font changes
}

void PresetTypeDropdownLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // Only a combo box's own label takes the special path. During editing the text belongs to the
    // editor, so that case goes to the kit as well.
    if (dynamic_cast<juce::ComboBox*>(label.getParentComponent()) == nullptr || label.isBeingEdited())
    {
        KitLookAndFeel::drawLabel(g, label);
        return;
    }
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(label.isEnabled() ? 1.0f : 0.5f));
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds()).toFloat();
    // Only the painted text is converted; the label keeps its stored text, which is what callers
    // of getText receive.
    TextFit::draw(g, CustomPresetSaveDialog::shownTextFor(label.getText()), area, getLabelFont(label),
                  label.getJustificationType(), 1, &label);
}

juce::PopupMenu::Options PresetTypeDropdownLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box,
                                                                                       juce::Label& label)
{
    // The qualified call goes straight to the framework's version, past any override in
    // KitLookAndFeel. A menu parented to the top-level component has to fit within its bounds.
    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu(box, label)
        .withParentComponent(box.getTopLevelComponent())
        .withTargetComponent(&box);
}
