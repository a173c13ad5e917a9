/*
 * Paints a level bar and keeps the texts and layout of the section around it up to date.
 * updateMeters drives this: it passes its early exits, refreshes the texts when they are due,
 * calls the subclass's resized when the layout may have changed, and then requests a repaint of
 * the bar. The bar calls levelSource itself while painting, so the level is read then and not in
 * updateMeters. The cached value width links refresh and layout: the refresh measures it and the
 * row's layout reads it.
 */
#include "desktop/MeterSections.h"

#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"

#include <cmath>

void MeterSectionBase::MeterDisplay::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto area = getLocalBounds().toFloat();
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x16)));
    g.fillRoundedRectangle(area, 3.0f);
    const float db = levelSource ? levelSource() : -60.0f;
    // The range -60 to 0 dB maps linearly to an empty to full bar and is clamped outside it: -15
    // dB gives 45 / 60 = 0.75, so a meter 200 pixels high fills 150.
    const float fraction = juce::jlimit(0.0f, 1.0f, (db + 60.0f) / 60.0f);
    auto bar = area;
    bar =
        horizontal ? bar.removeFromLeft(area.getWidth() * fraction) : bar.removeFromBottom(area.getHeight() * fraction);
    // The gradient spans the whole area and not just the filled part, so a given level keeps its
    // colour however long the bar is.
    g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PURPLE, area.getBottomLeft(), CorePalette::ACCENT_PINK,
                                           horizontal ? area.getBottomRight() : area.getTopLeft(), false));
    g.fillRoundedRectangle(bar, 3.0f);
}

MeterSectionBase::MeterSectionBase(juce::String title) : titleText(std::move(title))
{
    for (auto* label : {&titleLabel, &valueLabel, &auxiliaryLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setFont(juce::Font(12.0f, juce::Font::bold));
        label->setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
        addAndMakeVisible(*label);
    }
    titleLabel.setText(titleText, juce::dontSendNotification);
    // A double click opens the editor, a single click does not, and losing the focus keeps the
    // typed text.
    valueLabel.setEditable(false, true, false);
    auxiliaryLabel.setVisible(false);
    addAndMakeVisible(meterDisplay);
}

MeterSectionBase::~MeterSectionBase() = default;

void MeterSectionBase::resetMeteringState()
{
    // Zero stands for "not refreshed yet" in updateMeters. The cached width is kept, so showing
    // the same value again does not force a layout by itself.
    lastRefreshMs = 0;
    cachedValueText.clear();
    cachedAuxiliaryText.clear();
}

void MeterSectionBase::updateMeters()
{
    if (!updatesEnabled)
        return;
    auto repaintMeter = [this] {
        ++meterDisplay.repaintRequests;
        meterDisplay.repaint();
    };
    if (!auxiliaryActive && !auxiliaryValue)
        return repaintMeter();
    if (slider == nullptr || !readoutEnabled)
    {
        auxiliaryLabel.setVisible(false);
        return repaintMeter();
    }
    const uint32_t now = millisecondCounter ? millisecondCounter() : juce::Time::getMillisecondCounter();
    // The unsigned subtraction survives the counter's wrap: from 4294967280 to 20 it gives 36,
    // which is still under 100.
    if (lastRefreshMs != 0 && static_cast<uint32_t>(now - lastRefreshMs) < 100u)
        return repaintMeter();
    lastRefreshMs = now;

    const bool auxiliary = auxiliaryActive && auxiliaryValue && auxiliaryActive();
    bool titleChanged = false;
    if (titleLabel.getText() != titleText)
    {
        titleLabel.setText(titleText, juce::dontSendNotification);
        titleChanged = true;
    }
    const auto valueText = LocaleNumbers::shown(slider->getValue(), 1);
    const auto auxiliaryText =
        auxiliary ? "A " + LocaleNumbers::shown(static_cast<double>(auxiliaryValue()), 1) : juce::String();

    bool valueChanged = false;
    const int widthBefore = cachedValueTextWidth;
    // Text being typed is left alone. The label is compared as well as the cache, because an edit
    // can change the label while the cache stays as it was.
    if (!valueLabel.isBeingEdited() && (cachedValueText != valueText || valueLabel.getText() != valueText))
    {
        cachedValueText = valueText;
        cachedValueTextWidth = static_cast<int>(std::ceil(valueLabel.getFont().getStringWidthFloat(valueText)));
        valueLabel.setText(valueText, juce::dontSendNotification);
        valueChanged = true;
    }
    bool auxiliaryChanged = false;
    if (cachedAuxiliaryText != auxiliaryText || auxiliaryLabel.getText() != auxiliaryText)
    {
        cachedAuxiliaryText = auxiliaryText;
        auxiliaryLabel.setText(auxiliaryText, juce::dontSendNotification);
        auxiliaryChanged = true;
    }
    const bool wasVisible = auxiliaryLabel.isVisible();
    auxiliaryLabel.setVisible(auxiliary);
    // A new value needs a layout only when its rounded-up width changes, which spares most
    // refreshes that only swap digits of equal width.
    if (titleChanged || auxiliaryChanged || wasVisible != auxiliary
        || (valueChanged && cachedValueTextWidth != widthBefore))
        resized();
    repaintMeter();
}

void MeterSectionWithSlider::resized()
{
    ++layoutCount;
    auto area = getLocalBounds();
    titleLabel.setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 18)));
    valueLabel.setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 18)));
    // The hidden auxiliary text gives its 16 pixels to the meter: at a height of 200 the meter
    // gets 164, or 148 with the text shown.
    if (auxiliaryLabel.isVisible())
        auxiliaryLabel.setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 16)));
    meterDisplay.setBounds(area.withSizeKeepingCentre(juce::jmin(area.getWidth(), 14), area.getHeight()));
}

MeterRowSectionWithSlider::MeterRowSectionWithSlider(juce::String title) : MeterSectionBase(std::move(title))
{
    meterDisplay.horizontal = true;
}

void MeterRowSectionWithSlider::resized()
{
    ++layoutCount;
    auto area = getLocalBounds();
    titleLabel.setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), 110)));
    // The value column follows the measured text but never drops below 40: a width of 47 gives 57,
    // a width of 20 gives 40.
    const int valueW = juce::jmax(40, cachedValueTextWidth + 10);
    valueLabel.setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), valueW)));
    if (auxiliaryLabel.isVisible())
        auxiliaryLabel.setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), 56)));
    meterDisplay.setBounds(area.withSizeKeepingCentre(area.getWidth(), juce::jmin(area.getHeight(), 10)));
}
