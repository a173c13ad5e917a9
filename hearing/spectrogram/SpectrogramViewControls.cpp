// The view-control panel of the spectrogram container: its rows (caption, typed value, relative
// slider), the mini slider look, the panel's paint and its place in the container.

#include "hearing/spectrogram/SharedSpectrogramContainer.h"

#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"

#include <cmath>
#include <cstdio>

namespace TC = TemplateConstantsV2;

using Container = SharedSpectrogramContainer;

// ---- Relative dragging ---------------------------------------------------------------------------

void Container::RelativeDragSlider::mouseDown(const juce::MouseEvent& event)
{
    // The press only records where the drag begins. The base class is not called, so the thumb
    // does not jump to the mouse.
    dragStartPosition = event.position;
    dragStartValue = getValue();
}

void Container::RelativeDragSlider::mouseDrag(const juce::MouseEvent& event)
{
    const double span = getMaximum() - getMinimum();
    if (span <= 0.0)
        return;
    const float dx = event.position.x - dragStartPosition.x;
    // 180 pixels cross the full range, or about 818 with Shift for finer control. On a range of 0
    // to 100, a drag of 45 pixels moves the value by 25, with Shift by 5.5.
    const double pixelsForRange = event.mods.isShiftDown() ? 818.1818181818181 : 180.0;
    // Measured from the start of the drag, not from the previous event, so rounding to the
    // slider's step does not build up. Shift is read anew each time and applies to the whole
    // distance.
    const double value = dragStartValue + (double) dx / pixelsForRange * span;
    setValue(juce::jlimit(getMinimum(), getMaximum(), value), juce::sendNotificationAsync);
}

void Container::RelativeDragSlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    // The base class returns the slider to the value given to setDoubleClickReturnValue; a
    // disabled slider stays where it is.
    if (isEnabled())
        juce::Slider::mouseDoubleClick(event);
}

// ---- A row ---------------------------------------------------------------------------------------

Container::SpectrogramViewControlRow::SpectrogramViewControlRow(const juce::String& name, MiniSliderLnF& lookAndFeel)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    // The slider has no text box of its own because valueLabel shows the number and takes typing.
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider.setBufferedToImage(true);
    slider.setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);

    nameLabel.setText(name, juce::dontSendNotification);
    nameLabel.setFont(juce::Font(11.0f, juce::Font::bold));
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(nameLabel);

    valueLabel.setFont(juce::Font(11.0f, juce::Font::bold));
    valueLabel.setJustificationType(juce::Justification::centredRight);
    // A single click opens the editor, and losing the focus keeps the typed text instead of
    // discarding it.
    valueLabel.setEditable(true, false, false);
    valueLabel.setMouseCursor(juce::MouseCursor::IBeamCursor);
    // Runs for typed text. updateValueText writes the label without a notification, so the two do
    // not call each other in a loop.
    valueLabel.onTextChange = [this] { commitTypedValue(); };
    addAndMakeVisible(valueLabel);

    slider.setLookAndFeel(&lookAndFeel);
    slider.onValueChange = [this] { updateValueText(); };
    addAndMakeVisible(slider);

    applyThemeColours();
}

Container::SpectrogramViewControlRow::~SpectrogramViewControlRow()
{
    // The look is borrowed and the slider holds a plain reference to it, so it is detached before
    // the slider goes.
    slider.setLookAndFeel(nullptr);
}

void Container::SpectrogramViewControlRow::mouseDoubleClick(const juce::MouseEvent&)
{
    // resetValue is kept inside the range by configureViewControlSlider. The notification arrives
    // later on the message thread and refreshes the read-out through onValueChange.
    slider.setValue(resetValue, juce::sendNotificationAsync);
}

void Container::SpectrogramViewControlRow::setTooltip(const juce::String& text)
{
    // Tooltips are looked up on the component under the mouse, and the children cover most of the
    // row, so each needs the text too.
    juce::SettableTooltipClient::setTooltip(text);
    nameLabel.setTooltip(text);
    valueLabel.setTooltip(text);
    slider.setTooltip(text);
}

void Container::SpectrogramViewControlRow::setCenterValue(double)
{
    // These properties are how a row asks drawLinearSlider for a fill that grows from a centre
    // mark. Setting them does not redraw the slider, hence the repaint.
    slider.getProperties().set("centeredFill", true);
    slider.getProperties().set("centerValue", 0.0);
    slider.repaint();
}

void Container::SpectrogramViewControlRow::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 15);
    // An empty read-out is measured as four digits, so the label has a usable width before the
    // first value arrives.
    const auto sample = valueLabel.getText().isEmpty() ? juce::String("0000") : valueLabel.getText();
    const int tw = (int) std::ceil(valueLabel.getFont().getStringWidthFloat(sample));
    // The value label follows its text, up to half the row or 30 pixels, whichever is more. In a
    // row of 94 a text of 30 gets 38, and one under 20 gets 28; the name has what is left.
    int vw = tw < 20 ? 28 : juce::jmin(juce::jmax(w / 2, 30), tw + 8);
    vw = juce::jmin(w, vw);
    valueLabel.setBounds(w - vw, 0, vw, top);
    nameLabel.setBounds(0, 0, w - vw, top);
    // One pixel stays free above and below: at height 46 the slider starts at 16 and is 29 high.
    // In a very low row the height stops at zero.
    slider.setBounds(0, top + 1, juce::jmax(w, 0), juce::jmax(h - top - 2, 0));
}

void Container::SpectrogramViewControlRow::updateValueText()
{
    // A value change during typing must not overwrite what the user has entered so far;
    // commitTypedValue refreshes the text afterwards.
    if (valueLabel.isBeingEdited())
        return;
    juce::String text;
    if (decimals > 0)
        text = LocaleNumbers::shown(slider.getValue(), decimals);
    else
    {
        char buffer[32];
        // Without fixed decimals up to six significant digits are shown and trailing zeros
        // dropped, so 12.50 reads 12.5.
        std::snprintf(buffer, sizeof(buffer), "%.6g", slider.getValue());
        text = LocaleNumbers::withShownMark(buffer);
    }
    // The label's width depends on its text, so a new text needs a new layout; an unchanged one
    // costs nothing.
    if (text != valueLabel.getText())
    {
        valueLabel.setText(text, juce::dontSendNotification);
        resized();
    }
}

void Container::SpectrogramViewControlRow::commitTypedValue()
{
    // A decimal comma, as the read-out writes it in some languages, reads as a point.
    const auto text = valueLabel.getText().trim().replaceCharacter(',', '.');
    // Text without a digit would be read as 0 and throw the slider to zero or its nearest limit,
    // so it is ignored.
    if (text.containsAnyOf("0123456789"))
    {
        auto characters = text.getCharPointer();
        const double value = juce::CharacterFunctions::readDoubleValue(characters);
        // A number too large for a double reads as infinity and is dropped; a finite one outside
        // the range lands on the nearest limit.
        if (std::isfinite(value))
            slider.setValue(juce::jlimit(slider.getMinimum(), slider.getMaximum(), value), juce::sendNotificationAsync);
    }
    // Needed even after setValue: with the slider already at a maximum of 10, typing 25 changes
    // nothing and sends no notification, and this call puts the 10 back. Rejected text is replaced
    // the same way.
    updateValueText();
}

void Container::SpectrogramViewControlRow::applyThemeColours()
{
    nameLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD1));
    valueLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xF0));
    valueLabel.setColour(juce::Label::textWhenEditingColourId, TC::AdaptTimeline::CONTROL_EDITOR_TEXT);
    valueLabel.setColour(juce::Label::backgroundWhenEditingColourId, TC::AdaptTimeline::CONTROL_EDITOR_BG);
    valueLabel.setColour(juce::Label::outlineWhenEditingColourId, TC::AdaptTimeline::CONTROL_EDITOR_OUTLINE);
    // The labels hold copies of their colours and had to be given new ones; the slider's look
    // reads the theme on each paint, so a repaint is enough.
    slider.repaint();
    valueLabel.repaint();
    repaint();
}

// ---- The mini slider look ------------------------------------------------------------------------

void Container::MiniSliderLnF::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float p, float,
                                                float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float cy = (float) y + (float) height / 2.0f;
    const float a = slider.isEnabled() ? 1.0f : 0.45f;
    const auto faded = [a](juce::Colour c) {
        // Scales the colour's own alpha, so translucent colours keep their relation when disabled:
        // 200 becomes 90.
        return c.withAlpha((juce::uint8) juce::jmin(255, juce::roundToInt((float) c.getAlpha() * a)));
    };
    const float fx = (float) x, fw = (float) width;

    g.setColour(faded(TC::AdaptTimeline::CONTROL_SLIDER_TRACK));
    g.fillRoundedRectangle(fx, cy - 1.5f, fw, 3.0f, 1.5f);

    const double minimum = slider.getMinimum(), maximum = slider.getMaximum();
    const bool centred = (bool) slider.getProperties().getWithDefault("centeredFill", false);
    // An empty range would divide by zero below, so it gets the plain fill from the left.
    if (centred && minimum < maximum)
    {
        const double centreValue = (double) slider.getProperties().getWithDefault("centerValue", minimum);
        // A centre outside the range sticks to the nearest end. In -12 to 12 a centre of 0 lies at
        // the middle; in 2 to 10 it gives -0.25 and is held at the left edge.
        const float cx = fx + (float) juce::jlimit(0.0, 1.0, (centreValue - minimum) / (maximum - minimum)) * fw;
        g.setColour(faded(TC::AdaptTimeline::CONTROL_SLIDER_CENTER_LINE));
        g.fillRect(cx - 0.75f, cy - 6.0f, 1.5f, 12.0f);
        const float q = juce::jlimit(fx, fx + fw, p);
        // At the centre itself there is nothing to fill, and just the centre line shows.
        if (q != cx)
        {
            g.setColour(
                faded(q >= cx ? TC::AdaptTimeline::CONTROL_SLIDER_FILL : TC::AdaptTimeline::CONTROL_SLIDER_NEGATIVE));
            g.fillRoundedRectangle(juce::jmin(q, cx), cy - 1.5f, std::abs(q - cx), 3.0f, 1.5f);
        }
    }
    else
    {
        g.setColour(faded(TC::AdaptTimeline::CONTROL_SLIDER_FILL));
        g.fillRoundedRectangle(fx, cy - 1.5f, juce::jlimit(0.0f, fw, p - fx), 3.0f, 1.5f);
    }

    g.setColour(faded(TC::AdaptTimeline::CONTROL_SLIDER_THUMB_OUTER));
    // The thumb is drawn last so that it covers the end of the fill; the smaller inner disc leaves
    // a one-pixel ring of the outer colour.
    g.fillEllipse(p - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour(faded(TC::AdaptTimeline::CONTROL_SLIDER_THUMB_INNER));
    g.fillEllipse(p - 5.0f, cy - 5.0f, 10.0f, 10.0f);
}

// ---- The panel -----------------------------------------------------------------------------------

void Container::ViewControlPanel::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w < 1.0f || h < 1.0f)
        return;
    const auto scaled = [](juce::Colour c, float factor) { return c.withMultipliedAlpha(factor); };
    g.setGradientFill(juce::ColourGradient(scaled(TC::RoundedPanel::BG_GRADIENT_1, 0.76f), 0.0f, 0.0f,
                                           scaled(TC::RoundedPanel::BG_GRADIENT_2, 0.76f), w, h, false));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 15.0f);

    juce::ColourGradient border(scaled(TC::RoundedPanel::BORDER_GRADIENT_1, 0.78f), 0.0f, 0.0f,
                                scaled(TC::RoundedPanel::BORDER_GRADIENT_4, 0.78f), w, h, false);
    border.addColour(0.08, scaled(TC::RoundedPanel::BORDER_GRADIENT_2, 0.78f));
    border.addColour(0.87, scaled(TC::RoundedPanel::BORDER_GRADIENT_3, 0.78f));
    g.setGradientFill(border);
    // Inset by half a pixel so that most of the stroke falls inside the panel and is not clipped.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), 15.0f, 1.4f);
}

void Container::configureViewControlSlider(SpectrogramViewControlRow& row, const juce::String& text, double min,
                                           double max, double step, double value, int decimals)
{
    row.nameLabel.setText(text, juce::dontSendNotification);
    // The range comes first because setValue and the limits of resetValue depend on it.
    row.slider.setRange(min, max, step);
    row.resetValue = juce::jlimit(min, max, row.resetValue);
    row.updateValueText();
    row.decimals = decimals;
    row.slider.setNumDecimalPlacesToDisplay(juce::jmax(decimals, 0));
    row.updateValueText();
    // Set silently, so setting up a row does not look like a user's change. onValueChange does not
    // run either, which is why the read-out is updated by hand.
    row.slider.setValue(value, juce::dontSendNotification);
    row.updateValueText();
    row.resetValue = juce::jlimit(row.slider.getMinimum(), row.slider.getMaximum(), value);
    // The slider's own double-click and the row's mouseDoubleClick thereby return to the same
    // value.
    row.slider.setDoubleClickReturnValue(true, row.resetValue);
    row.setTooltip(text);
    if (viewControlPanel != nullptr)
        viewControlPanel->addAndMakeVisible(row);
}

void Container::layOutViewControlPanel()
{
    // Needs viewControlPanel and its rows to exist already, as neither is checked here.
    const int cw = getWidth(), chh = getHeight();
    // The smaller ratio to 900 by 520 sets the scale: 720 by 520 gives 0.8, while 1800 by 1040
    // gives 2 and is held at 1.35. An empty container counts as 1.
    const float s =
        cw < 1 || chh < 1 ? 1.0f : juce::jlimit(0.8f, 1.35f, juce::jmin((float) cw / 900.0f, (float) chh / 520.0f));
    // Each measure has its own limits after scaling, so at 0.8 a row of 46 comes to 37 but is kept
    // at 42.
    const auto scaled = [s](float v, int lo, int hi) { return juce::jlimit(lo, hi, juce::roundToInt(v * s)); };
    const int outer = scaled(8.0f, 6, 12), inner = scaled(8.0f, 7, 11), gap = scaled(4.0f, 3, 6);
    const int topOffset = scaled(46.0f, 42, 58), bottomReserve = scaled(18.0f, 12, 28);
    const int panelWidth = scaled(112.0f, 96, 132), rowHeight = scaled(46.0f, 42, 52), side = scaled(9.0f, 8, 12);

    const int aw = juce::jmax(0, cw - 2 * outer), ah = juce::jmax(0, chh - 2 * outer);
    const int t = juce::jmin(ah, topOffset);
    const int rest = ah - t;
    const int width = juce::jmin(aw, panelWidth);
    // At scale 1 the rows need 16 + 230 + 16 = 262 pixels; a lower container cuts this to what
    // remains above the bottom reserve. Five rows and four gaps are written out here while the
    // loop below uses numViewControls, so the two must change together.
    const int height = juce::jmin(rest - juce::jmin(rest, bottomReserve), 2 * inner + 5 * rowHeight + 4 * gap);
    // Held to the right edge: 900 wide at scale 1 puts the panel at 8 + 884 - 112 = 780, which
    // leaves the outer margin of 8.
    viewControlPanel->setBounds(outer + aw - width, outer + t, width, height);

    int y = inner;
    // The height still to hand out, served from the top. With 100 pixels, rows of 46 and gaps of
    // 4, two rows and their gaps use it all and the later rows get height zero.
    int share = juce::jmax(0, height - 2 * inner);
    for (int r = 0; r < numViewControls; ++r)
    {
        const int rh = juce::jmin(share, rowHeight);
        viewControlRows[(size_t) r]->setBounds(side, y, juce::jmax(0, width - 2 * side), rh);
        viewControlRows[(size_t) r]->setVisible(true);
        share -= rh;
        y += rh;
        if (r < numViewControls - 1)
        {
            const int g = juce::jmin(share, gap);
            share -= g;
            y += g;
        }
    }
}
