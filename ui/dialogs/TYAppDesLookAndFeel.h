#pragma once

#include "ui/dialogs/AppDesLookAndFeel.h"

/** The look of the hearing-test line's ordinary controls: the kit's app look (sliders, tick boxes,
    toggle buttons, the 18 px text-button font) with the line's focus outline and tooltip colours
    and a scroll-bar thumb that is always drawn, whatever its size. The colour table keeps the
    palette of the moment of construction; the drawing reads the palette at every paint. */
class TYAppDesLookAndFeel : public AppDesLookAndFeel
{
public:
    TYAppDesLookAndFeel();
    ~TYAppDesLookAndFeel() override;

    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
};

/** The look of the home page's horizontal strip: the line's app look, whose pink pill thumb
    follows the current accent at every paint. */
class HomeViewportLookAndFeel : public TYAppDesLookAndFeel
{};
