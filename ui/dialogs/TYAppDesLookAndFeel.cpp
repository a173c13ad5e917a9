#include "ui/dialogs/TYAppDesLookAndFeel.h"

#include "common/TemplateConstantsV2.h"

namespace TC = TemplateConstantsV2;

TYAppDesLookAndFeel::TYAppDesLookAndFeel()
{
    setColour(juce::ComboBox::focusedOutlineColourId, TC::Status::DIAGNOSTIC);
    setColour(juce::TooltipWindow::backgroundColourId, TC::TYDialog::TOOLTIP_BG);
}

TYAppDesLookAndFeel::~TYAppDesLookAndFeel() = default;

void TYAppDesLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    const auto thumb =
        isScrollbarVertical
            ? juce::Rectangle<float>((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize)
            : juce::Rectangle<float>((float) thumbStartPosition, (float) y, (float) thumbSize, (float) height);
    g.setColour(TC::CorePalette::ACCENT_PINK);
    g.fillRoundedRectangle(thumb, (isScrollbarVertical ? (float) width : (float) height) * 0.5f);
}
