#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The transparent layer a view keeps in front of its content, at its full size, as the parent of
    its dialogs. While it holds a dialog it takes every click that misses the dialog, so the view
    beneath cannot be used; while empty, or while none of its dialogs is drawn (no size yet), it lets
    every click through. It keeps its dialogs centred at the size they ask for (and no larger than
    itself less 32 px each way) when it is resized (DialogFrame::fitToParent). It draws nothing. */
class DialogOverlayLayer : public juce::Component
{
public:
    DialogOverlayLayer();
    ~DialogOverlayLayer() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void childrenChanged() override;

    /** Empty (or holding no drawn dialog), the layer is never hit, even where the framework did not report a removal (it does
        not for a dialog removed while hidden) and the click flags are stale. */
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics&) override;
    void resized() override;
};
