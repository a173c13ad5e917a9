/*
 * Shows a rotary slider with an editable read-out in its middle and a name below that is shrunk or
 * broken to fit. The slider holds the value: dragging, typing and a bound parameter all act on it,
 * and updateValueDisplay() writes the read-out from it without notifying, so the text does not
 * come back as typed input. Changes of size or name go through resized() to updateLabelLayout(),
 * which chooses the font and the line break. Colours are read from the theme when drawing or
 * refreshing, so a theme change needs refreshThemeColours().
 */
#include "ui/widgets/RotaryKnobContainer.h"

#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"

#include <algorithm>
#include <cmath>

namespace RK = TemplateConstantsV2::RotaryKnob;

namespace
{
juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}

// Rounded up, so that a fraction of a pixel counts as not fitting: 80.2 becomes 81 and is too wide
// for 80.
int widthIn(const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil(font.getStringWidthFloat(text));
}

/** The two lines a name that fits on no line is broken into. Up to 9 characters: halves (the
    shorter half first). Longer: words joined while a line stays within 9 characters; the first
    word that does not fit on line 1 starts line 2, the first that does not fit on line 2 ends the
    name. A first word of 10 or more characters is cut after its tenth character. */
void splitName(const juce::String& text, juce::String& line1, juce::String& line2)
{
    const int n = text.length();
    if (n <= 9)
    {
        // Integer division gives the first line the shorter part: seven characters split into
        // three and four.
        line1 = text.substring(0, n / 2);
        line2 = text.substring(n / 2);
        return;
    }
    juce::StringArray words;
    words.addTokens(text, " ", "");
    bool onSecondLine = false;
    for (const auto& word : words)
    {
        if (!onSecondLine)
        {
            const auto joined = line1.isEmpty() ? word : line1 + " " + word;
            // "LOW SHELF GAIN" gives "LOW SHELF" (exactly 9) and "GAIN". "HIGH SHELF FREQUENCY"
            // gives "HIGH" and "SHELF", and its last word is dropped.
            if (joined.length() <= 9)
            {
                line1 = joined;
                continue;
            }
            line2 = word;
            onSecondLine = true;
            continue;
        }
        const auto joined = line2 + " " + word;
        if (joined.length() > 9)
            break;
        line2 = joined;
    }
    if (line1.isEmpty())
    {
        line1 = text.substring(0, 10);
        line2 = text.substring(10);
    }
    else if (line2.isEmpty())
    {
        line2 = text.substring(10);
    }
}
} // namespace

//==============================================================================
RotaryKnobContainer::RotaryKnobLookAndFeel::RotaryKnobLookAndFeel(RotaryKnobContainer& ownerToUse) : owner(ownerToUse)
{
}

RotaryKnobContainer::RotaryKnobLookAndFeel::~RotaryKnobLookAndFeel() = default;

// Draws the track over the full sweep, then the value arc and the dot at its tip. Line widths grow
// more slowly than the scale: the stroke is 11.2 at scale 1 but about 17, not 22.4, at scale 2.
// The inset of half a stroke plus 1 px keeps the thick arc inside the given area.
void RotaryKnobContainer::RotaryKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width,
                                                                  int height, float sliderPos, float startAngle,
                                                                  float endAngle, juce::Slider& slider)
{
    const float s = owner.getUiScale();
    const float stroke = 11.2f * std::pow(s, 0.6f);
    const float inset = stroke * 0.5f + 1.0f;
    const float bw = std::max((float) width - 2.0f * inset, 0.0f);
    const float bh = std::max((float) height - 2.0f * inset, 0.0f);
    const float cx = (float) x + inset + bw * 0.5f;
    const float cy = (float) y + inset + bh * 0.5f;
    const float radius = std::min(bw, bh) * 0.5f;
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    juce::Path track;
    track.addCentredArc(cx, cy, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour(RK::ARC_TRACK);
    g.strokePath(track, juce::PathStrokeType(stroke, joint, cap));

    // A disabled knob shows the bare track, without value or dot.
    if (!slider.isEnabled())
        return;

    // sliderPos runs from 0 to 1. With the constructor's angles of 1.2 pi and 2.8 pi, 0.5 gives 2
    // pi, which is straight up.
    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    juce::Path value;
    value.addCentredArc(cx, cy, radius, radius, 0.0f, startAngle, angle, true);
    g.setColour(RK::ARC_FILL);
    // 2 px thinner than the track, so 1 px of the track shows along both sides.
    g.strokePath(value, juce::PathStrokeType(stroke - 2.0f, joint, cap));

    const float dot = 5.6f * std::pow(s, 0.8f);
    // JUCE measures arc angles clockwise from 12 o'clock, while cos and sin start at 3 o'clock,
    // hence the quarter turn taken off. For 2 pi the tip is (cx, cy - radius), the top of the
    // circle.
    const juce::Point<float> tip(cx + radius * std::cos(angle - juce::MathConstants<float>::halfPi),
                                 cy + radius * std::sin(angle - juce::MathConstants<float>::halfPi));
    g.setColour(RK::TICK_MARKER);
    g.fillEllipse(juce::Rectangle<float>(dot, dot).withCentre(tip));
}

//==============================================================================
RotaryKnobContainer::RotaryKnobContainer(const juce::String& titleText)
    : knobLookAndFeel(std::make_unique<RotaryKnobLookAndFeel>(*this)), title(TextCase::toUpperCase(titleText))
{
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // A sweep of 1.6 pi (288 degrees) with the gap at the bottom; the last argument stops a drag
    // at the ends instead of letting it wrap round.
    knob.setRotaryParameters(1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    knob.setLookAndFeel(knobLookAndFeel.get());
    knob.setBufferedToImage(true);
    knob.setRange(0.0, 1.0, 0.01);
    // The notification is posted, not sent here, so the read-out does not wait for it:
    // updateValueDisplay() is called directly further down.
    knob.setValue(0.5, juce::sendNotificationAsync);
    knob.setNumDecimalPlacesToDisplay(decimalPlaces);
    knob.setMouseDragSensitivity(200);
    knob.setDoubleClickReturnValue(true, 0.5);
    knob.addListener(this);

    nameLabel.setText(title, juce::dontSendNotification);
    nameLabel.setBufferedToImage(true);
    nameLabel.setFont(boldFont(14.0f));
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setEditable(false, false, false);

    applyThemeColours();
    nameLabel.setColour(juce::Label::textColourId, RK::LABEL_TEXT);
    setupValueLabel();

    updateValueDisplay();
    addAndMakeVisible(knob);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueLabel);
    updateValueDisplay();
    LocaleManager::getInstance().addLocaleListener(this);
}

RotaryKnobContainer::~RotaryKnobContainer()
{
    // The attachment works on the knob, so it goes while the knob is still whole. The
    // look-and-feel is taken off at the end because JUCE requires that no component still uses one
    // when it is deleted.
    attachment.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    knob.removeListener(this);
    knob.setLookAndFeel(nullptr);
}

void RotaryKnobContainer::setupValueLabel()
{
    valueLabel.setJustificationType(juce::Justification::centred);
    valueLabel.setFont(boldFont(18.0f * std::pow(uiScale, 0.8f)));
    applyThemeColours();
    syncValueThemeColour();
    // A single click opens the editor, and losing the focus keeps the typed text instead of
    // discarding it, so clicking elsewhere also ends in valueTyped().
    valueLabel.setEditable(true, true, false);
    valueLabel.setInterceptsMouseClicks(true, false);
    valueLabel.onTextChange = [this] { valueTyped(); };
}

bool RotaryKnobContainer::parseTypedValue(const juce::String& text, double& value)
{
    // A number must lead: juce::String reads anything else as 0, which would apply 0 to the knob.
    // A decimal comma (as the read-out writes it in German or French) reads as a point.
    const auto trimmed = text.trimStart().replaceCharacter(',', '.');
    int i = 0;
    if (trimmed[i] == '+' || trimmed[i] == '-')
        ++i;
    // "-.5" passes, as a digit follows the point; "abc", "-" and an empty text do not. The
    // character after a point is read only when there is a point, so the index never passes the
    // end of the string.
    const bool leadingDigit = juce::CharacterFunctions::isDigit(trimmed[i])
                              || (trimmed[i] == '.' && juce::CharacterFunctions::isDigit(trimmed[i + 1]));
    if (!leadingDigit)
        return false;
    value = trimmed.getDoubleValue();
    return std::isfinite(value);
}

// A number outside the range is refused, not clamped: with a range of 0 to 1, typing 1.5 leaves
// the knob where it was. An accepted number that changes the value reaches sliderValueChanged()
// before setValue() returns, which formats the read-out.
void RotaryKnobContainer::valueTyped()
{
    double typed = 0.0;
    if (parseTypedValue(valueLabel.getText(), typed) && typed >= knob.getMinimum() && typed <= knob.getMaximum())
        knob.setValue(typed, juce::sendNotificationSync);
    else
        updateValueDisplay(); // refused: the read-out shows the current value again
}

void RotaryKnobContainer::localeChanged()
{
    updateValueDisplay(); // the decimal mark follows the language
}

void RotaryKnobContainer::updateValueDisplay()
{
    const double v = knob.getValue();
    // With no decimal places the value is rounded to a whole number, halves away from zero: 2.5
    // shows as 3 and -2.5 as -3.
    const auto text = decimalPlaces > 0
                          ? LocaleNumbers::fixed(v, decimalPlaces, LocaleManager::getInstance().getCurrentLanguage())
                          : juce::String((juce::int64) std::llround(v));
    if (text != valueLabel.getText())
        valueLabel.setText(text, juce::dontSendNotification);
}

void RotaryKnobContainer::attachToParameter(const ParameterHandle& handle)
{
    // The old binding is dropped before the new one is made, so the knob is never tied to two
    // parameters at once.
    attachment.reset();
    parameter = handle;
    handle.mark(*this);
    attachment = handle.attach(knob);
}

void RotaryKnobContainer::setLabelText(const juce::String& text)
{
    const auto upper = TextCase::toUpperCase(text);
    // Compared in capitals, so "Gain" after "GAIN" changes nothing. The title keeps the whole
    // name, since the label itself may hold a shortened text in two lines.
    if (upper == title)
        return;
    title = upper;
    nameLabel.setText(upper, juce::dontSendNotification);
    resized();
}

void RotaryKnobContainer::setRange(double minimum, double maximum, double interval)
{
    knob.setRange(minimum, maximum, interval);
    updateValueDisplay(); // the range may have moved the value without telling anyone
}

void RotaryKnobContainer::setValueSuffix(const juce::String& suffix)
{
    valueSuffix = suffix;
    knob.setTextValueSuffix(suffix);
}

void RotaryKnobContainer::setDecimalPlaces(int places)
{
    decimalPlaces = places;
    // A negative count is kept in decimalPlaces, where it shows whole numbers just as 0 does, but
    // the slider is given 0.
    knob.setNumDecimalPlacesToDisplay(std::max(places, 0));
    updateValueDisplay();
}

void RotaryKnobContainer::setValue(double value, juce::NotificationType notification)
{
    if (value != knob.getValue())
        knob.setValue(value, notification);
}

void RotaryKnobContainer::setTooltip(const juce::String& newTooltip)
{
    // JUCE asks the component under the mouse for its tip, and the children cover most of the
    // container, so they get the text too.
    juce::SettableTooltipClient::setTooltip(newTooltip);
    knob.setTooltip(newTooltip);
    valueLabel.setTooltip(newTooltip);
    nameLabel.setTooltip(newTooltip);
}

void RotaryKnobContainer::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &knob)
        updateValueDisplay();
}

void RotaryKnobContainer::setAreaHeights(int knobAreaHeight, int nameLabelHeight)
{
    knobHeight = std::max(knobAreaHeight, 0);
    labelHeight = std::max(nameLabelHeight, 0);
    resized();
}

void RotaryKnobContainer::resized()
{
    const int w = getWidth(), h = getHeight();
    // At a height of 100 with a knob area of 80, the gap is 5 and the name starts at 85 with at
    // most 15 px. If the knob area takes the full height, gap and name height become 0 and
    // updateLabelLayout() returns early.
    const int k = std::min(h, knobHeight);
    knob.setBounds(0, 0, std::max(w, 0), k);
    // Centres the 50 by 20 read-out on the knob: at a width of 80 and a knob height of 80 it sits
    // at (15, 30).
    valueLabel.setBounds(w / 2 - 25, k / 2 - 10, 50, 20);
    const int gap = std::min(h - k, 5);
    nameLabel.setBounds(0, k + gap, w, std::min(h - k - gap, labelHeight));
    nameLabel.setJustificationType(juce::Justification::centred);
    updateLabelLayout();
}

// Finds the largest font at which the name fits, first on one line, then on two, and snaps it to a
// fixed set of heights. It measures the title and not the label's text, so an earlier line break
// does not affect the result.
void RotaryKnobContainer::updateLabelLayout()
{
    const auto bounds = nameLabel.getBounds();
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1 || title.isEmpty())
        return;

    const float s = uiScale;
    const int labelWidth = bounds.getWidth();
    const float labelH = (float) bounds.getHeight();
    float size = -1.0f;
    bool twoLines = false;
    juce::String line1, line2;

    // At scale 1 this tries 14, 13.5 and so on down to 11. The small tolerance keeps rounding
    // errors from losing the last step.
    for (int step = 0; 14.0f * s - 0.5f * s * (float) step >= 11.0f * s - 1.0e-4f; ++step)
    {
        const float candidate = 14.0f * s - 0.5f * s * (float) step;
        const auto font = boldFont(candidate);
        if (widthIn(font, title) <= labelWidth && font.getHeight() <= 2.0f * labelH)
        {
            size = candidate;
            break;
        }
    }
    if (size < 0.0f)
    {
        twoLines = true;
        splitName(title, line1, line2);
        // The two-line search goes on from 11 down to 8 in quarter steps, and here one line of the
        // font has to fit the label's height.
        for (int step = 0; 11.0f * s - 0.25f * s * (float) step >= 8.0f * s - 1.0e-4f; ++step)
        {
            const float candidate = 11.0f * s - 0.25f * s * (float) step;
            const auto font = boldFont(candidate);
            if (widthIn(font, line1) <= labelWidth && widthIn(font, line2) <= labelWidth && font.getHeight() <= labelH)
            {
                size = candidate;
                break;
            }
        }
        // Nothing fitted, so the smallest size is used and the name may be cut.
        if (size < 0.0f)
            size = 8.0f * s;
    }

    // 12.5 becomes 12 and 10.75 becomes 10. These limits do not grow with the scale, so 14 is the
    // largest size shown.
    const float snapped = size >= 13.0f ? 14.0f : size >= 11.0f ? 12.0f : size >= 9.0f ? 10.0f : 8.0f;
    if (const auto font = boldFont(snapped); nameLabel.getFont() != font)
        nameLabel.setFont(font);
    nameLabel.setJustificationType(juce::Justification::centred);

    if (twoLines)
    {
        nameLabel.setText(line1 + "\n" + line2, juce::dontSendNotification);
        // Makes room for both lines: at 12 the label becomes at least 26 px high, which can be
        // more than resized() gave it.
        nameLabel.setSize(bounds.getWidth(), std::max(bounds.getHeight(), (int) (2.2f * snapped)));
        return;
    }
    // An earlier pass may have left a broken name and a taller label, so both the text and the
    // bounds are set afresh.
    nameLabel.setText(title, juce::dontSendNotification);
    const int y = std::min(getHeight(), knobHeight + 5);
    nameLabel.setBounds(0, y, getWidth(), std::min(getHeight() - y, labelHeight));
}

void RotaryKnobContainer::applyThemeColours()
{
    nameLabel.setColour(juce::Label::textColourId, RK::LABEL_TEXT);
    nameLabel.setColour(juce::Label::backgroundColourId, RK::LABEL_BACKGROUND);
    valueLabel.setColour(juce::Label::textColourId, RK::VALUE_TEXT);
    // Text, background and outline have separate colours while editing; giving them the same
    // values keeps the look when the editor opens.
    valueLabel.setColour(juce::Label::textWhenEditingColourId, RK::VALUE_TEXT);
    valueLabel.setColour(juce::Label::backgroundColourId, RK::VALUE_BACKGROUND);
    valueLabel.setColour(juce::Label::backgroundWhenEditingColourId, RK::VALUE_BACKGROUND);
    valueLabel.setColour(juce::Label::outlineColourId, RK::VALUE_OUTLINE);
    valueLabel.setColour(juce::Label::outlineWhenEditingColourId, RK::VALUE_OUTLINE);
}

// Writes a colour only where it differs from the theme's, so the call from paint() usually changes
// nothing.
void RotaryKnobContainer::syncValueThemeColour()
{
    for (const auto id : {juce::Label::textColourId, juce::Label::textWhenEditingColourId})
        if (valueLabel.findColour(id) != RK::VALUE_TEXT)
            valueLabel.setColour(id, RK::VALUE_TEXT);
}

// Draws nothing itself, as the children do the drawing. It brings the label text colours up to
// date if the theme changed without a call to refreshThemeColours().
void RotaryKnobContainer::paint(juce::Graphics&)
{
    if (nameLabel.findColour(juce::Label::textColourId) != RK::LABEL_TEXT)
        nameLabel.setColour(juce::Label::textColourId, RK::LABEL_TEXT);
    syncValueThemeColour();
}

void RotaryKnobContainer::refreshThemeColours()
{
    applyThemeColours();
    if (nameLabel.findColour(juce::Label::textColourId) != RK::LABEL_TEXT)
        nameLabel.setColour(juce::Label::textColourId, RK::LABEL_TEXT);
    syncValueThemeColour();
    // An editor that is already open has its own colours, including the caret's, and would keep
    // the old theme until it closed.
    if (auto* editor = valueLabel.getCurrentTextEditor())
    {
        editor->setColour(juce::TextEditor::textColourId, RK::VALUE_TEXT);
        editor->setColour(juce::TextEditor::backgroundColourId, RK::VALUE_BACKGROUND);
        editor->setColour(juce::TextEditor::outlineColourId, RK::VALUE_OUTLINE);
        editor->setColour(juce::TextEditor::focusedOutlineColourId, RK::VALUE_OUTLINE);
        editor->setColour(juce::CaretComponent::caretColourId, RK::VALUE_TEXT);
        editor->repaint();
    }
    nameLabel.repaint();
    valueLabel.repaint();
    // The knob is buffered to an image, so its arcs would stay in the old colours until something
    // else made it redraw.
    knob.repaint();
    repaint();
}
