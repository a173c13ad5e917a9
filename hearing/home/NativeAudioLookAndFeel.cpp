// The audio-settings dialog's look-and-feel (declared in NativeAudioSettingsDialog.h).

#include "hearing/home/NativeAudioSettingsDialog.h"

#include "ui/theme/ThemeContrast.h"

#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"

using LookAndFeel = NativeAudioSettingsDialog::NativeAudioLookAndFeel;

namespace
{
namespace P = TemplateConstantsV2::CorePalette;

juce::Colour primary()
{
    return TemplateConstantsV2::Text::PRIMARY;
}

// Runs from the top left corner to the bottom right of the given size, with a third colour
// halfway. The window border and the title bar each pass their own size, so each shows the whole
// range.
juce::ColourGradient frameGradient(float w, float h)
{
    juce::ColourGradient gradient(P::ACCENT_PURPLE, 0.0f, 0.0f, P::ACCENT_PINK_LIGHT, w, h, false);
    gradient.addColour(0.5, P::PURPLE_MAGENTA);
    return gradient;
}
} // namespace

LookAndFeel::~NativeAudioLookAndFeel() = default;

// Copies the colours into this look under JUCE's colour ids, for the parts that JUCE's own drawing
// paints. The dialog's show calls it once, when it makes the look.
void LookAndFeel::applyThemeColours()
{
    const auto background = TemplateConstantsV2::DialogOverlay::BACKGROUND;
    const std::pair<int, juce::Colour> table[] = {
        {juce::ResizableWindow::backgroundColourId, background},
        {juce::ResizableWindow::backgroundColourId, background},
        {juce::ComboBox::backgroundColourId, P::DARK_PURPLE_BLACK},
        {juce::ComboBox::textColourId, primary()},
        {juce::ComboBox::outlineColourId, P::ACCENT_PURPLE},
        {juce::ComboBox::arrowColourId, primary()},
        {juce::ComboBox::focusedOutlineColourId, P::ACCENT_PINK},
        {juce::PopupMenu::backgroundColourId, P::NEAR_BLACK.withAlpha(static_cast<juce::uint8>(0xF2))},
        {juce::PopupMenu::textColourId, primary()},
        {juce::PopupMenu::highlightedBackgroundColourId, P::ACCENT_PINK},
        {juce::PopupMenu::highlightedTextColourId, primary()},
        {juce::Label::textColourId, primary()},
        {juce::Label::backgroundColourId, TemplateConstantsV2::Button::TRANSPARENT_BG},
        {juce::TextButton::buttonColourId, P::DARK_PURPLE_BLACK},
        {juce::TextButton::buttonOnColourId, P::ACCENT_PINK},
        {juce::TextButton::textColourOffId, primary()},
        {juce::TextButton::textColourOnId, primary()},
        {juce::ListBox::backgroundColourId, P::DARK_PURPLE_BLACK},
        {juce::ListBox::textColourId, primary()},
        {juce::ListBox::outlineColourId, P::ACCENT_PURPLE},
        {juce::ToggleButton::textColourId, primary()},
        {juce::ToggleButton::tickColourId, P::ACCENT_PINK},
        {juce::ToggleButton::tickDisabledColourId, TemplateConstantsV2::GraphPalette::REF_DARK},
        {juce::AlertWindow::backgroundColourId, background},
        {juce::AlertWindow::textColourId, primary()},
        {juce::AlertWindow::outlineColourId, P::ACCENT_PURPLE},
        {juce::ScrollBar::backgroundColourId, P::DARK_PURPLE_BLACK},
        {juce::ScrollBar::thumbColourId, P::ACCENT_PURPLE},
        {juce::ScrollBar::trackColourId, P::DARK_PURPLE_BLACK},
        {juce::GroupComponent::outlineColourId, P::ACCENT_PURPLE},
        {juce::GroupComponent::textColourId, primary()},
    };
    for (const auto& [id, colour] : table)
        setColour(id, colour);
}

// Draws two kinds of button, told apart by their text: the one reading "X" is the title bar's
// close button, the others are pills. The background colour JUCE passes in is ignored, so setting
// a button's own background colour has no effect here.
void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                       bool down)
{
    const float w = static_cast<float>(button.getWidth());
    const float h = static_cast<float>(button.getHeight());
    const juce::Rectangle<float> b(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f));

    // This text must match the one createDocumentWindowButton gives the button and the one
    // getTextButtonFont looks for. A button of 22 by 22 has a shape 21 wide, and as JUCE limits a
    // corner to half the side, the 12 draws a circle.
    if (button.getButtonText() == "X")
    {
        g.setColour(highlighted ? TemplateConstantsV2::Auth::CLOSE_BTN_BG_HOVER
                                : TemplateConstantsV2::Auth::CLOSE_BTN_BG);
        g.fillRoundedRectangle(b, 12.0f);
        g.setColour(highlighted ? primary() : primary().withAlpha(static_cast<juce::uint8>(0xAA)));
        g.drawRoundedRectangle(b, 12.0f, 1.0f);
        return;
    }

    // A button that is switched on looks the same as one being pressed.
    const bool active = down || button.getToggleState();
    // The outline is 1.4 thick and centred on this shape, so it reaches 0.7 beyond it. At a width
    // of 100 the shape runs from 1.2 to 98.8 and the line's outer edge from 0.5 to 99.5, the same
    // as b.
    const auto inner =
        juce::Rectangle<float>(1.2f, 1.2f, juce::jmax(w - 1.0f - 1.4f, 0.0f), juce::jmax(h - 1.0f - 1.4f, 0.0f));
    const float corner = b.getHeight() / 2.0f;
    const auto gradient = [&b](juce::Colour from, juce::Colour to) {
        return juce::ColourGradient(from, b.getX(), b.getY(), to, b.getRight(), b.getBottom(), false);
    };
    // Pressed or switched on wins over hovered. Both use the same two pinks, at about 90 percent
    // opacity (0xE6 of 255) and 70 percent (0xB2).
    if (active)
        g.setGradientFill(gradient(P::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0xE6)),
                                   P::ACCENT_PINK_BRIGHT.withAlpha(static_cast<juce::uint8>(0xE6))));
    else if (highlighted)
        g.setGradientFill(gradient(P::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0xB2)),
                                   P::ACCENT_PINK_BRIGHT.withAlpha(static_cast<juce::uint8>(0xB2))));
    else
        g.setGradientFill(gradient(P::DARK_PURPLE_BLACK, P::DARK_PURPLE_BLACK));
    g.fillRoundedRectangle(inner, corner);
    g.setGradientFill(active ? gradient(P::PURPLE_MEDIUM, P::PURPLE_VARIANT)
                             : gradient(P::ACCENT_PURPLE, P::ACCENT_PINK));
    g.drawRoundedRectangle(inner, corner, 1.4f);
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton& button, int)
{
    return juce::Font(button.getButtonText() == "X" ? 11.0f : 14.0f, juce::Font::bold);
}

// Draws only the text and the highlight. The tick, submenu, shortcut, icon and text colour
// arguments are ignored, so an item that relies on one of them shows no sign of it.
void LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                    const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour(primary().withAlpha(static_cast<juce::uint8>(0x33)));
        // One pixel high in the middle of the area, 5 in from each side: in an area 9 high it lies
        // 4 below the top.
        if (area.getHeight() > 0)
            g.fillRect(area.getX() + 5, area.getY() + (area.getHeight() - 1) / 2, juce::jmax(area.getWidth() - 10, 0),
                       1);
        return;
    }
    juce::Colour textColour = primary();
    // A disabled item gets no highlight under the mouse and keeps its half-faded text.
    if (isActive && isHighlighted)
    {
        g.setColour(P::ACCENT_PINK);
        g.fillRect(area);
    }
    else
    {
        textColour = primary().withAlpha(isActive ? 1.0f : 0.5f);
    }
    g.setColour(Theme::readableText(textColour));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    // The upper case, the font and the insets of 10 are what getIdealPopupMenuItemSize measures
    // with; change them in both places or items come out too narrow for their text.
    g.drawFittedText(
        TextCase::toUpperCase(text),
        {area.getX() + 10, area.getY(), juce::jmax(area.getWidth() - 20, 0), juce::jmax(area.getHeight(), 0)},
        juce::Justification::centredLeft, 1);
}

// Measures the items' width, so it has to stay equal to the font drawPopupMenuItem sets.
juce::Font LookAndFeel::getPopupMenuFont()
{
    return juce::Font(14.0f, juce::Font::bold);
}

void LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                            int& idealWidth, int& idealHeight)
{
    // The base class sets both sizes first; a separator keeps them as they are.
    KitLookAndFeel::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    if (isSeparator)
        return;
    // A list opened from a drop-down takes its items' height from the drop-down's text: one whose
    // choice takes two or three lines lists its items at a row's height all the same.
    idealHeight = std::min(idealHeight, (int) pillHeight - 2);
    // The text as drawMenuItem draws it, between its insets of 10, and a pixel for rounding.
    const int drawn = (int) std::ceil(getPopupMenuFont().getStringWidthFloat(TextCase::toUpperCase(text))) + 1;
    // Only ever widens: a text 80.4 wide gives 81 + 1, and 102 with the insets, unless the base
    // class already asked for more.
    idealWidth = std::max(idealWidth, drawn + 20);
}

void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    drawPillComboBox(g, width, height, 22.0f, 8.0f);
}

// The chevron's two distances are measured from the box's right edge. With 22 and 8 in a box 200
// wide and 28 high, it starts at x 178, ends at 192 and has its tip at 185, between y 12 and 17.
void LookAndFeel::drawPillComboBox(juce::Graphics& g, int width, int height, float chevronLeft, float chevronRight)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Inset by half the outline's 1.4, so the line ends exactly at the box's edge and is not
    // clipped.
    const juce::Rectangle<float> r(0.7f, 0.7f, juce::jmax(w - 1.4f, 0.0f), juce::jmax(h - 1.4f, 0.0f));
    // A pill at a row's height; a box that holds a choice on more lines keeps a row's corners.
    const float corner = juce::jmin(h, pillHeight) / 2.0f;
    g.setColour(P::DARK_PURPLE_BLACK);
    g.fillRoundedRectangle(r, corner);
    g.setGradientFill(juce::ColourGradient(P::ACCENT_PURPLE, 0.0f, 0.0f, P::ACCENT_PINK, w, h, false));
    g.drawRoundedRectangle(r, corner, 1.4f);

    juce::Path arrow;
    arrow.startNewSubPath(w - chevronLeft, h / 2.0f - 2.0f);
    arrow.lineTo(w - (chevronLeft + chevronRight) / 2.0f, h / 2.0f + 3.0f);
    arrow.lineTo(w - chevronRight, h / 2.0f - 2.0f);
    g.setColour(primary());
    g.strokePath(arrow, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The dialog's caption column measures a drop-down's choice in this font to leave it room beside
// the arrow, so a change here also moves that column.
juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font(14.0f, juce::Font::bold);
}

// A label's own font is ignored. The dialog measures its captions and the height of its drop-down
// rows with this one, so a new size changes its layout as well.
juce::Font LookAndFeel::getLabelFont(juce::Label&)
{
    return juce::Font(14.0f);
}

// Paints the whole window area in order: the background first, as it would cover the rest, then a
// frame 2 thick, one pixel in from the edge, and last a faint glow over the inside.
void LookAndFeel::drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                            juce::ResizableWindow&)
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    g.setColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
    g.fillRect(0, 0, w, h);
    g.setGradientFill(frameGradient(fw, fh));
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, juce::jmax(fw - 2.0f, 0.0f), juce::jmax(fh - 2.0f, 0.0f)), 2.0f);
    // A radial gradient from the centre that fades to nothing at 0.6 of the height: in a window
    // 500 high it ends 300 from the middle.
    g.setGradientFill(juce::ColourGradient(P::PURPLE_MAGENTA.withAlpha(static_cast<juce::uint8>(0x20)), fw / 2.0f,
                                           fh / 2.0f, P::PURPLE_MAGENTA.withAlpha(static_cast<juce::uint8>(0)),
                                           fw / 2.0f + 0.6f * fh, fh / 2.0f, true));
    g.fillRect(juce::Rectangle<float>(2.0f, 2.0f, juce::jmax(fw - 4.0f, 0.0f), juce::jmax(fh - 4.0f, 0.0f)));
}

// Frames the bar on the top, left and right only; the bottom gets a thinner line with its own
// gradient. The text is the window's name, centred over the full width, and the icon is not drawn.
void LookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int, int,
                                             const juce::Image*, bool)
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    g.setColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
    g.fillRect(0, 0, w, h);
    g.setGradientFill(frameGradient(fw, fh));
    g.fillRect(0, 0, w, 2);
    g.fillRect(0, 0, 2, h);
    g.fillRect(w - 2, 0, 2, h);
    g.setGradientFill(juce::ColourGradient(P::ACCENT_PURPLE, 0.0f, fh - 1.0f, P::ACCENT_PINK, fw, fh - 1.0f, false));
    g.fillRect(0, h - 1, w, 1);
    g.setColour(Theme::readableText(primary()));
    g.setFont(juce::Font(18.0f, juce::Font::bold));
    g.drawText(window.getName(), 0, 0, w, h, juce::Justification::centred, true);
}

// Returns a new button that the window takes ownership of. Only the close button is made here;
// other types go straight to LookAndFeel_V4.
juce::Button* LookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        auto* button = new juce::TextButton("X");
        // Set on the button itself, which takes precedence over the look's colour for the same id.
        button->setColour(juce::TextButton::textColourOffId, primary());
        button->setColour(juce::TextButton::textColourOnId, primary());
        return button;
    }
    return juce::LookAndFeel_V4::createDocumentWindowButton(buttonType);
}

// Places the close button alone, and only if the window has one. In a bar 500 by 40 it sits at x
// 474, y 9, which leaves 4 to its right.
void LookAndFeel::positionDocumentWindowButtons(juce::DocumentWindow&, int, int, int titleBarW, int titleBarH,
                                                juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    if (closeButton != nullptr)
        closeButton->setBounds(titleBarW - 26, (titleBarH - 22) / 2, 22, 22);
}

// Draws the frame with its top line at 7.5, the middle of a caption band 15 high, then clears the
// part of the line behind the caption. The caption always starts at the left, whatever position is
// asked for.
void LookAndFeel::drawGroupComponentOutline(juce::Graphics& g, int w, int h, const juce::String& text,
                                            const juce::Justification&, juce::GroupComponent&)
{
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The text's width plus 8 to spare. A text 60 wide gives 68: the cleared patch runs from 5 to
    // 77 and the caption has 7 to 75.
    const float t = text.isNotEmpty() ? juce::Font(15.0f).getStringWidthFloat(text) + 8.0f : 0.0f;
    const juce::Rectangle<float> r(3.0f, 7.5f, juce::jmax(fw - 6.0f, 0.0f), juce::jmax(fh - 10.5f, 0.0f));
    g.setGradientFill(
        juce::ColourGradient(P::ACCENT_PURPLE, 3.0f, 7.5f, P::ACCENT_PINK, r.getRight(), r.getBottom(), false));
    g.drawRect(r, 1.0f);
    if (text.isNotEmpty())
    {
        // Has to come after the frame, since it hides the line by painting the background over it.
        g.setColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
        g.fillRect(juce::Rectangle<float>(5.0f, 0.0f, t + 4.0f, 15.0f));
        g.setColour(Theme::readableText(primary()));
        g.setFont(juce::Font(15.0f, juce::Font::bold));
        g.drawText(text, 7, 0, juce::roundToInt(t), 15, juce::Justification::centredLeft, true);
    }
}
