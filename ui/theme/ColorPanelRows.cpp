// The colour editor's seed rows, its round theme buttons and its colour picker.

#include "ui/theme/ColorPanel.h"
#include "common/LocaleForms.h"
#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeColourText.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/TextRoom.h"

#include <cmath>
#include <limits>

namespace
{
namespace TC = TemplateConstantsV2;
} // namespace

// ---- what the rows share -------------------------------------------------------------------------

ColorPanel::SeedRow::SeedRow()
{
    nameLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    descriptionLabel.setFont(juce::Font(11.0f, juce::Font::plain));
    descriptionLabel.setJustificationType(juce::Justification::centredLeft);
    applyLabelColours();
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(descriptionLabel);
}

void ColorPanel::SeedRow::paint(juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour(TC::WhiteAlpha::A04);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 10.0f);
    g.setColour(TC::WhiteAlpha::A10);
    // A one-pixel stroke is centred on its path, so the half-pixel inset keeps all of it inside
    // the row. The jmax calls keep the size from going negative while the row has no bounds yet.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), 10.0f, 1.0f);
}

// setColour stores a copy in the label, so a changed theme colour reaches the two labels only when
// this runs again. The theme methods of the row types below call it for that reason.
void ColorPanel::SeedRow::applyLabelColours()
{
    nameLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    descriptionLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
}

juce::Rectangle<int> ColorPanel::SeedRow::contentArea() const
{
    return getLocalBounds().reduced(10, 8);
}

// Shrinks the caller's rectangle as well as returning the piece, so successive calls lay controls
// out from right to left. A request wider than what is left gets just the remainder: 38 asked of
// 30 gives 30 and leaves a width of 0.
juce::Rectangle<int> ColorPanel::SeedRow::cutFromRight(juce::Rectangle<int>& rest, int width)
{
    return rest.removeFromRight(juce::jmin(width, rest.getWidth()));
}

// Keeps the piece's x and width and replaces its y and height. Content at y 8 and 46 high gives 8
// + (46 - 28) / 2 = 17. Content lower than 28 gives a piece that sticks out above and below it.
juce::Rectangle<int> ColorPanel::SeedRow::centred28(juce::Rectangle<int> piece, juce::Rectangle<int> content)
{
    return piece.withY(content.getY() + (content.getHeight() - 28) / 2).withHeight(28);
}

// Takes what the row's controls have left, so resized() calls it last. The 10 is the gap to the
// nearest control. The name gets the top 22 and the description the remainder, which is empty in a
// row too low for both.
void ColorPanel::SeedRow::placeLabels(juce::Rectangle<int> rest)
{
    cutFromRight(rest, 10);
    nameLabel.setBounds(rest.removeFromTop(22));
    descriptionLabel.setBounds(rest);
}

// Returns the extra height the row needs, measured against the description's present bounds, so
// the row must have been laid out first. With a line of 13 and a label 15 high, a wanted height of
// 28 returns 13, while a wanted height of 60 is held to two lines, 26.
int ColorPanel::SeedRow::descriptionOverflow() const
{
    // The row takes the lines the words need at the description's own size (as long as two more
    // lines hold them) rather than set them smaller than the descriptions of the rows beside it.
    const auto box = descriptionLabel.getBorderSize().subtractedFrom(descriptionLabel.getLocalBounds()).toFloat();
    // The line count is left unlimited here, so the size of the box alone decides whether the text
    // has to shrink.
    if (!TextFit::layout(descriptionLabel.getText(), descriptionLabel.getFont(), box.getWidth(), box.getHeight(),
                         std::numeric_limits<int>::max())
             .shrunk)
        return 0;
    const int line = (int) std::ceil(descriptionLabel.getFont().getHeight());
    const int wanted = TextRoom::labelHeightToShowWhole(descriptionLabel, descriptionLabel.getWidth());
    return juce::jlimit(0, 2 * line, wanted - descriptionLabel.getHeight());
}

// ---- colour row ----------------------------------------------------------------------------------

ColorPanel::ColourRow::ColourRow() : colour(TC::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0xFF))
{
    hexEditor.setMultiLine(false);
    hexEditor.setReturnKeyStartsNewLine(false);
    // Nine characters hold a '#' and eight digits. The filter looks at characters and length, not
    // at form, so "##12" can still be typed and commitText has to parse the result.
    hexEditor.setInputRestrictions(9, "0123456789abcdefABCDEF#");
    hexEditor.setJustification(juce::Justification::centredLeft);
    // Return leaves the focus in the editor, so losing it later commits once more. Each commit of
    // a readable text notifies, even when the colour is the same, so a listener must accept
    // repeats.
    hexEditor.onReturnKey = [this] { commitText(); };
    hexEditor.onFocusLost = [this] { commitText(); };
    addAndMakeVisible(hexEditor);

    swatchButton.setClickingTogglesState(false);
    swatchButton.onClick = [this] {
        // The panel is looked up at the moment of the click, because the row has no parent yet
        // while it is being constructed. In a row outside a panel the click does nothing.
        if (auto* panel = findParentComponentOfClass<ColorPanel>())
            panel->showPickerForRow(*this);
    };
    addAndMakeVisible(swatchButton);

    // Colours the still empty editor from the starting colour. The hex text and the swatch's
    // colour arrive with the first setColour call.
    applyThemeColours();
}

ColorPanel::ColourRow::~ColourRow() = default;

juce::Colour ColorPanel::ColourRow::contrastColourFor(juce::Colour c)
{
    // The colour is the user's: the brightness rule would leave white below 4.5:1 on mid-bright
    // accents, so the hex text takes whichever of the two reads better.
    return Theme::higherContrastOf(c, juce::Colours::white, juce::Colours::black);
}

// Everything drawn over the editor's fill derives from one contrast colour, so text, selection,
// caret and outline stay visible on whatever colour the user picks. The alphas 0x38, 0x59 and 0x8C
// are about 22, 35 and 55 per cent, which makes the focused outline stronger than the resting one.
void ColorPanel::ColourRow::applyThemeColours()
{
    const auto contrast = contrastColourFor(colour);
    applyLabelColours();
    hexEditor.setColour(juce::TextEditor::backgroundColourId, colour);
    hexEditor.setColour(juce::TextEditor::textColourId, contrast);
    hexEditor.setColour(juce::TextEditor::highlightColourId, contrast.withAlpha((juce::uint8) 0x38));
    hexEditor.setColour(juce::TextEditor::highlightedTextColourId, contrast);
    hexEditor.setColour(juce::TextEditor::outlineColourId, contrast.withAlpha((juce::uint8) 0x59));
    hexEditor.setColour(juce::TextEditor::focusedOutlineColourId, contrast.withAlpha((juce::uint8) 0x8C));
    hexEditor.setColour(juce::CaretComponent::caretColourId, contrast);
    // Text already in the editor keeps the colour it was inserted with; setting textColourId alone
    // would change only what is typed afterwards.
    hexEditor.applyColourToAllText(contrast, true);
    hexEditor.repaint();
    repaint();
}

// The one place where the row's colour changes after construction, keeping the stored value, the
// hex text and the swatch in step. Alpha is forced to 0xFF, so a half-transparent red is stored as
// opaque red. Pass notify as false when loading a colour, so that onColourChanged does not report
// it as an edit.
void ColorPanel::ColourRow::setColour(juce::Colour newColour, bool notify)
{
    colour = newColour.withAlpha((juce::uint8) 0xFF);
    hexEditor.setText(Theme::Detail::seedHexText(colour), juce::dontSendNotification);
    swatchButton.setColour(juce::TextButton::buttonColourId, colour);
    swatchButton.setColour(juce::TextButton::buttonOnColourId, colour);
    swatchButton.repaint();
    // Comes after the new text is in place, since it recolours the text the editor holds at that
    // moment.
    applyThemeColours();
    if (notify && onColourChanged)
        onColourChanged(colour);
}

// A readable text becomes the row's colour and is rewritten in the standard spelling. An
// unreadable one, an unfinished entry for instance, is replaced by the text of the colour still
// stored, and nobody is notified.
void ColorPanel::ColourRow::commitText()
{
    juce::Colour parsed;
    if (Theme::Detail::parseCssHex(hexEditor.getText(), parsed))
        setColour(parsed, true);
    else
        hexEditor.setText(Theme::Detail::seedHexText(colour), juce::dontSendNotification);
}

// Works from right to left: swatch, gap, hex field, labels. In a row 400 wide the content is 380;
// the swatch takes 38 (drawn 34 wide), the gap 10 and the hex field 100, which leaves 232, or 222
// for the labels after their own gap.
void ColorPanel::ColourRow::resized()
{
    const auto content = contentArea();
    auto rest = content;
    swatchButton.setBounds(cutFromRight(rest, 38).reduced(2));
    cutFromRight(rest, 10);
    hexEditor.setBounds(centred28(cutFromRight(rest, 100), content));
    placeLabels(rest);
}

// ---- amount rows ---------------------------------------------------------------------------------

ColorPanel::AmountRow::AmountRow(bool bipolar, int labelWidth) : signedAmount(bipolar), valueLabelWidth(labelWidth)
{
    valueLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    valueLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    valueLabel.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(valueLabel);

    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // The slider counts whole per cent while the row's value is a fraction, hence the factor of
    // 100 in both directions. A signed row runs from -100 to 100, an unsigned one from 0.
    slider.setRange(signedAmount ? -100.0 : 0.0, 100.0, 1.0);
    slider.setValue(0.0, juce::dontSendNotification);
    // Runs for changes made on the slider. setValue moves the slider without notification, so
    // values loaded by code do not come back through onValueChanged.
    slider.onValueChange = [this] {
        value = (float) (slider.getValue() / 100.0);
        updateValueLabel();
        if (onValueChanged)
            onValueChanged(value);
    };
    addAndMakeVisible(slider);

    applyThemeColours();
    updateValueLabel();
}

// Clamps to the row's range: 1.4 becomes 1, and -0.3 becomes 0 in an unsigned row. The value keeps
// its full precision although the slider steps in whole per cent, so 0.125 stays 0.125 until the
// user moves the slider.
void ColorPanel::AmountRow::setValue(float newValue)
{
    value = juce::jlimit(signedAmount ? -1.0f : 0.0f, 1.0f, newValue);
    slider.setValue(value * 100.0, juce::dontSendNotification);
    updateValueLabel();
}

// 0.125 reads as 12 per cent and 0.375 as 38. The sign is decided after rounding, so 0.004 in a
// signed row shows a plain zero without a plus.
void ColorPanel::AmountRow::updateValueLabel()
{
    const auto percent = (int) std::nearbyint(value * 100.0f); // halves to the even neighbour
    const juce::String sign = signedAmount && percent > 0 ? "+" : "";
    valueLabel.setText(sign + LocaleForms::percent((juce::int64) percent), juce::dontSendNotification);
}

void ColorPanel::AmountRow::applyThemeColours()
{
    applyLabelColours();
    valueLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    slider.setColour(juce::Slider::backgroundColourId, TC::Slider::TRACK_BACKGROUND);
    slider.setColour(juce::Slider::trackColourId, TC::CorePalette::ACCENT_PINK);
    slider.setColour(juce::Slider::thumbColourId, TC::CorePalette::ACCENT_PURPLE);
    repaint();
}

// Uses the stored sliderWidth as it stands. sliderWidthForName only works out a width, and a new
// one has to be stored before this runs to take effect.
void ColorPanel::AmountRow::resized()
{
    const auto content = contentArea();
    auto rest = content;
    valueLabel.setBounds(cutFromRight(rest, valueLabelWidth));
    cutFromRight(rest, 10);
    slider.setBounds(centred28(cutFromRight(rest, sliderWidth), content));
    placeLabels(rest);
}

int ColorPanel::AmountRow::sliderWidthForName() const
{
    // The slider gives up to a third of its 148 to a name that needs it to read at its size
    // ("Pastel de respaldo 1"), so that no row's name stands smaller than the others'.
    auto& name = const_cast<juce::Label&>(nameLabel); // the look's methods take labels as they are drawn
    auto& look = name.getLookAndFeel();
    const auto font = look.getLabelFont(name);
    const auto border = look.getLabelBorderSize(name);
    // The 10 is the gap between slider and value label; the further 10 in the loop is the gap
    // placeLabels leaves before the name. These figures and the name's height of 22 repeat the
    // layout code and must change with it.
    const int rest = contentArea().getWidth() - valueLabelWidth - 10;
    int width = 148;
    // Tries 148, 146 and so on down to 100, and stops at the first width that lets the name stand
    // on one line unshrunk. At 100 it gives up, so the name may still be set smaller there.
    while (width > 100
           && TextFit::layout(name.getText(), font, (float) (rest - width - 10 - border.getLeftAndRight()),
                              (float) (22 - border.getTopAndBottom()), 1)
                  .shrunk)
        width -= 2;
    return width;
}

// ---- toggle row ----------------------------------------------------------------------------------

ColorPanel::ToggleRow::ToggleRow()
{
    toggleButton.setClickingTogglesState(true);
    toggleButton.setToggleState(false, juce::dontSendNotification);
    applyThemeColours();
    // The button has already flipped its own state when onClick runs, so the handler reads the new
    // state and does not invert anything itself.
    toggleButton.onClick = [this] {
        state = toggleButton.getToggleState();
        updateButtonText();
        if (onToggled)
            onToggled(state);
    };
    addAndMakeVisible(toggleButton);
    updateButtonText();
}

// For states set by code: the button changes without notification and onToggled is not called.
void ColorPanel::ToggleRow::setState(bool newState)
{
    state = newState;
    toggleButton.setToggleState(state, juce::dontSendNotification);
    updateButtonText();
}

// The wording depends on state, so it is refreshed after each change of state and also after a
// change of language.
void ColorPanel::ToggleRow::updateButtonText()
{
    toggleButton.setButtonText(
        LocaleManager::getInstance().getString(state ? "colorpanel_toggle_on" : "colorpanel_toggle_off"));
}

void ColorPanel::ToggleRow::applyThemeColours()
{
    applyLabelColours();
    toggleButton.setColour(juce::TextButton::buttonColourId, TC::WhiteAlpha::A04);
    toggleButton.setColour(juce::TextButton::buttonOnColourId,
                           TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x59));
    toggleButton.setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY);
    toggleButton.setColour(juce::TextButton::textColourOnId, TC::Text::PRIMARY);
    repaint();
}

void ColorPanel::ToggleRow::resized()
{
    const auto content = contentArea();
    auto rest = content;
    toggleButton.setBounds(centred28(cutFromRight(rest, 86), content));
    placeLabels(rest);
}

// ---- theme buttons -------------------------------------------------------------------------------

void ColorPanel::PresetCircleButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // A held button looks switched on before the click is complete.
    const bool on = down || getToggleState();
    auto fill = findColour(on ? buttonOnColourId : buttonColourId);
    if (highlighted)
        fill = fill.brighter(0.08f);
    const bool disabled = !isEnabled(); // false also when a parent is disabled
    if (disabled)
        fill = fill.withMultipliedAlpha(0.45f);

    // Inset by one pixel so that the outline, half a pixel to each side of the edge, is not
    // clipped by the component's bounds.
    const auto ellipse = juce::Rectangle<float>(1.0f, 1.0f, juce::jmax((float) getWidth() - 2.0f, 0.0f),
                                                juce::jmax((float) getHeight() - 2.0f, 0.0f));
    g.setColour(fill);
    g.fillEllipse(ellipse);

    auto text = findColour(on ? textColourOnId : textColourOffId);
    // withAlpha replaces the alpha, and the ring is drawn before the text is dimmed. A disabled
    // button therefore keeps its ring at full strength while fill and text drop to 45 per cent.
    g.setColour(text.withAlpha((juce::uint8) 0x42));
    g.drawEllipse(ellipse, 1.0f);

    if (disabled)
        text = text.withMultipliedAlpha(0.45f);
    g.setColour(text);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawFittedText(getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

// ---- colour picker -------------------------------------------------------------------------------

namespace
{
/** The framework's preview names the colour in black or white by perceived brightness, which
    leaves white below 4.5:1 on mid-bright colours: its label takes the better of the two. */
void relabelColourPreview(juce::ColourSelector& selector)
{
    // Contrast needs an opaque colour, so a translucent one is first laid over white:
    // half-transparent black is judged as mid grey.
    const auto colour = juce::Colours::white.overlaidWith(selector.getCurrentColour());
    const auto text = Theme::higherContrastOf(colour, juce::Colours::white, juce::Colours::black);
    // The preview's label sits two levels down, inside a child of the selector. The sliders are
    // skipped because their text boxes are labels too, and those take their colour from
    // selectorLook.
    for (auto* child : selector.getChildren())
        for (auto* grandChild :
             dynamic_cast<juce::Slider*>(child) != nullptr ? juce::Array<juce::Component*>() : child->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(grandChild))
            {
                label->setColour(juce::Label::textColourId, text);
                label->setColour(juce::Label::textWhenEditingColourId, text);
            }
}
} // namespace

// Wraps the framework's selector with a dismiss button. No alpha slider is asked for, in keeping
// with the opaque colours the rows store.
ColorPanel::ColourPickerCallout::ColourPickerCallout(juce::Colour initialColour,
                                                     std::function<void(juce::Colour)> colourChanged)
    : selector(juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                   | juce::ColourSelector::showColourspace,
               4, 7),
      dismissButton("X"), onColourChanged(std::move(colourChanged))
{
    selector.setName(LocaleManager::getInstance().getString("colorpanel_theme_colour_picker"));
    // Listening first: the framework posts a change message only while someone listens, and the
    // row hears of the colour it opened with once that message arrives.
    selector.addChangeListener(this);
    selector.setCurrentColour(initialColour, juce::sendNotification);
    // The change message arrives later, and the callout may be drawn before it, so the opening
    // colour is relabelled here directly.
    relabelColourPreview(selector);
    selector.setColour(juce::ColourSelector::backgroundColourId, TC::CorePalette::DARK_PURPLE_BLACK);
    selector.setColour(juce::ColourSelector::labelTextColourId, TC::Text::PRIMARY);
    // The sliders are private to the selector, so their text boxes are coloured through a look.
    // The colours are set before the look is attached because a slider rebuilds its text box at
    // that moment.
    selectorLook.setColour(juce::Slider::textBoxTextColourId, TC::Text::PRIMARY);
    selectorLook.setColour(juce::Slider::textBoxBackgroundColourId, TC::Button::TRANSPARENT_BG);
    selectorLook.setColour(juce::Slider::textBoxOutlineColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x40));
    selector.setLookAndFeel(&selectorLook);
    addAndMakeVisible(selector);

    dismissButton.setColour(juce::TextButton::buttonColourId, TC::Button::TRANSPARENT_BG);
    dismissButton.setColour(juce::TextButton::buttonOnColourId, TC::Button::TRANSPARENT_BG);
    dismissButton.setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY);
    dismissButton.setColour(juce::TextButton::textColourOnId, TC::Text::PRIMARY);
    dismissButton.onClick = [this] {
        if (auto close = onClose) // a copy: closing deletes this callout and its onClose
            close();
    };
    addAndMakeVisible(dismissButton);

    // Last, because it triggers resized(), which places the two children set up above.
    setSize(280, 350);
}

// Detaches the look before the members are destroyed, since a look must not go while a component
// still uses it.
ColorPanel::ColourPickerCallout::~ColourPickerCallout()
{
    selector.removeChangeListener(this);
    selector.setLookAndFeel(nullptr);
}

// Reads the selector's current colour instead of counting messages, since several quick changes
// can arrive as one. It also runs once for the opening colour.
void ColorPanel::ColourPickerCallout::changeListenerCallback(juce::ChangeBroadcaster*)
{
    relabelColourPreview(selector);
    if (onColourChanged)
        onColourChanged(selector.getCurrentColour().withAlpha((juce::uint8) 0xFF));
}

// At 280 by 350 the inner area is 260 by 330. The button takes 30 by 30 at the top right, and
// after a gap of 4 the selector gets 260 by 296. The jmin calls keep each cut within what is left.
void ColorPanel::ColourPickerCallout::resized()
{
    auto inner = getLocalBounds().reduced(10);
    auto buttonRow = inner.removeFromTop(juce::jmin(30, inner.getHeight()));
    dismissButton.setBounds(buttonRow.removeFromRight(juce::jmin(30, inner.getWidth())));
    inner.removeFromTop(juce::jmin(4, inner.getHeight()));
    selector.setBounds(inner);
}

void ColorPanel::ColourPickerCallout::paint(juce::Graphics& g)
{
    paintDialogSurface(g, getLocalBounds().toFloat());
    paintDialogBorder(g, getLocalBounds().toFloat());
}
