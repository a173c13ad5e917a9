/*
 * Fills a flat background and gives the placed widgets their stored bounds again on a resize;
 * place() calls resized() itself, so a new widget is laid out at once.
 */
#include "ui/widgets/PreviewBackdrop.h"

#include "common/TemplateConstantsV2.h"

PreviewBackdrop::PreviewBackdrop(int width, int height)
{
    setSize(width, height);
}

PreviewBackdrop::~PreviewBackdrop() = default;

void PreviewBackdrop::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG);
}

void PreviewBackdrop::resized()
{
    for (auto& [widget, bounds] : placed)
        widget->setBounds(bounds.isEmpty() ? getLocalBounds() : bounds);
}
